/*
 * Helpers that give Qt widgets the fonts, face colour and keyboard behaviour of the designed
 * forms. The two fonts are set in pixels. Memo text is converted to plain newlines. The button is
 * pressed by Enter only while it has the focus. The spin box accepts any integer while typing and
 * clamps it afterwards. Narrow lowers a control's font stretch step by step until its text fits
 * the control's current size, so MakeLabel sets the geometry before narrowing, and
 * NarrowToFitLines measures whatever text and width the memo has when it is called.
 */
#include "Controls.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QStylePainter>
#include <algorithm>
#include <climits>

namespace mirvanta {

QFont WindowFont() {
  QFont F;
  F.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
  // A pixel size does not change with the screen's DPI setting, so the text keeps the designed
  // widths.
  F.setPixelSize(11);
  // DejaVu Sans runs wider than the designed face; narrowed, the texts keep
  // the designed line breaks.
  if (!QFontInfo(F).family().startsWith(QStringLiteral("MS Sans"))) F.setStretch(QFont::SemiCondensed);
  return F;
}

QFont FixedFont() {
  QFont F;
  F.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono")});
  F.setStyleHint(QFont::TypeWriter);
  F.setFixedPitch(true);
  F.setPixelSize(11);
  return F;
}

QColor BtnFace() { return QApplication::palette().color(QPalette::Window); }

QString FromUtf8(const std::string& S) { return QString::fromStdString(S); }

QString MemoText(const std::string& Text) {
  QString T = FromUtf8(Text);
  // CR LF is replaced before a lone CR; otherwise each CR LF would become two line breaks. For
  // example, "a\r\nb\rc" becomes "a\nb\nc".
  T.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  T.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return T;
}

TButton::TButton(const QString& Caption, QWidget* Parent) : QPushButton(Caption, Parent) {
  // With autoDefault off, the button never becomes a dialog's default button.
  setAutoDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* Event) {
  // Only an unmodified Return or Enter clicks the button; Ctrl+Enter and the like go on to
  // QPushButton.
  if (!Event->modifiers() && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)) {
    click();
    return;
  }
  QPushButton::keyPressEvent(Event);
}

WordWrapButton::WordWrapButton(const QString& Caption, QWidget* Parent)
    : TButton(Caption, Parent) {}

void WordWrapButton::paintEvent(QPaintEvent*) {
  QStylePainter P(this);
  QStyleOptionButton Option;
  initStyleOption(&Option);
  // With the text cleared, the style draws only the bevel. The caption is then drawn wrapped
  // inside the contents rectangle, with the & mnemonic kept.
  Option.text.clear();
  P.drawControl(QStyle::CE_PushButton, Option);
  const QRect Inside = style()->subElementRect(QStyle::SE_PushButtonContents, &Option, this);
  style()->drawItemText(&P, Inside, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                        palette(), isEnabled(), text(), QPalette::ButtonText);
}

TSpinEdit::TSpinEdit(int MinValue, int MaxValue, QWidget* Parent) : QSpinBox(Parent) {
  setRange(MinValue, MaxValue);
  setSingleStep(1);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TSpinEdit::Value() {
  // interpretText passes the typed text through valueFromText first, so value() returns the
  // clamped number even before the focus leaves.
  interpretText();
  return value();
}

QValidator::State TSpinEdit::validate(QString& Text, int&) const {
  // Accepts an optional sign, digits and surrounding spaces, which includes empty text or a lone
  // sign. Everything else is refused as it is typed.
  static const QRegularExpression Integer(QStringLiteral("^\\s*[+-]?\\d*\\s*$"));
  return Integer.match(Text).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

int TSpinEdit::valueFromText(const QString& Text) const {
  bool Ok = false;
  const int V = Text.trimmed().toInt(&Ok);
  // Unparsable text reads as 0 and is then clamped. With a range of 5..10, "" gives 5 and "42"
  // gives 10.
  return std::clamp(Ok ? V : 0, minimum(), maximum());
}

// The text is rewritten to the clamped number, so the box never shows a value outside the range.
void TSpinEdit::fixup(QString& Text) const { Text = QString::number(valueFromText(Text)); }

void TSpinEdit::paintEvent(QPaintEvent* Event) {
  // Fusion draws a spin box's frame a row inside its top and bottom edges; drawn
  // two rows taller and a row higher it fills the box as designed.
  if (style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
    QSpinBox::paintEvent(Event);
    return;
  }
  QStyleOptionSpinBox Option;
  initStyleOption(&Option);
  // The frame is two pixels taller, and the painter is moved up one pixel.
  Option.rect.adjust(0, 0, 0, 2);
  QPainter P(this);
  P.translate(0, -1);
  style()->drawComplexControl(QStyle::CC_SpinBox, &Option, &P, this);
}

QPlainTextEdit* MakeMemo(QWidget* Parent, bool ReadOnly, bool Border) {
  auto* Memo = new QPlainTextEdit(Parent);
  Memo->setReadOnly(ReadOnly);
  Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (!Border) Memo->setFrameShape(QFrame::NoFrame);
  QPalette P = Memo->palette();
  P.setColor(QPalette::Base, BtnFace());
  Memo->setPalette(P);
  // The edit control's tab stops: every 8 average character widths.
  Memo->setTabStopDistance(8 * Memo->fontMetrics().averageCharWidth());
  return Memo;
}

namespace {
// Stretch is a percentage of normal width, lowered in steps of 3 and never below 66.
constexpr int kStretchStep = 3;
constexpr int kNarrowest = 66;

template <class Fits>
void Narrow(QWidget* W, Fits&& Fit) {
  QFont F = W->font();
  // A stretch of 0 means the font's default width, taken here as 100.
  int Stretch = F.stretch() > 0 ? F.stretch() : 100;
  // Starting from 100, the steps go 97, 94, … down to 67. The next step, 64, would fall below 66,
  // so the loop stops at 67 even if the text still does not fit.
  while (!Fit(QFontMetrics(F)) && Stretch - kStretchStep >= kNarrowest) {
    Stretch -= kStretchStep;
    F.setStretch(Stretch);
  }
  // The font is set only when it changed, which spares the widget a needless font change and
  // relayout.
  if (F != W->font()) W->setFont(F);
}
}  // namespace

void NarrowToFitLines(QPlainTextEdit* Memo) {
  const QStringList Lines = Memo->toPlainText().split(QLatin1Char('\n'));
  // Counts the document margin on both sides plus 2 pixels.
  const qreal Margins = 2 * Memo->document()->documentMargin() + 2;
  int Width = Memo->width() - 2 * Memo->frameWidth();
  // A scroll bar takes room only when its policy shows it always. MakeMemo turns it off, so by
  // default nothing is subtracted.
  if (Memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
    Width -= Memo->verticalScrollBar()->sizeHint().width();
  const int Room = Width - static_cast<int>(Margins);
  Narrow(Memo, [&](const QFontMetrics& M) {
    for (const QString& L : Lines)  // a rule of dashes wraps wherever it must
      if (L.trimmed().contains(QLatin1Char(' ')) && M.horizontalAdvance(L) > Room) return false;
    return true;
  });
  Memo->setTabStopDistance(8 * Memo->fontMetrics().averageCharWidth());
}

void NarrowToFitCaption(QLabel* Label) {
  const QRect Box(0, 0, Label->width(), Label->height());
  Narrow(Label, [&](const QFontMetrics& M) {
    // The caption fits when its wrapped height does not exceed the label's height.
    return M.boundingRect(Box, Qt::TextWordWrap, Label->text()).height() <= Box.height();
  });
}

QLabel* MakeLabel(const QString& Caption, QWidget* Parent, int Left, int Top, int Width,
                  int Height) {
  auto* Label = new QLabel(Caption, Parent);
  // The caption wraps at the top left of the fixed box. The geometry is set before narrowing
  // because narrowing measures against it.
  Label->setWordWrap(true);
  Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label->setGeometry(Left, Top, Width, Height);
  NarrowToFitCaption(Label);
  return Label;
}

}  // namespace mirvanta
