#include "Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <climits>

namespace mirvanta {

QFont WindowFont() {
  QFont F;
  F.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
  F.setPixelSize(11);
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
  T.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  T.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return T;
}

TButton::TButton(const QString& Caption, QWidget* Parent) : QPushButton(Caption, Parent) {
  setAutoDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* Event) {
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
  interpretText();
  return value();
}

QValidator::State TSpinEdit::validate(QString& Text, int&) const {
  static const QRegularExpression Integer(QStringLiteral("^\\s*[+-]?\\d*\\s*$"));
  return Integer.match(Text).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

int TSpinEdit::valueFromText(const QString& Text) const {
  bool Ok = false;
  const int V = Text.trimmed().toInt(&Ok);
  return std::clamp(Ok ? V : 0, minimum(), maximum());
}

void TSpinEdit::fixup(QString& Text) const { Text = QString::number(valueFromText(Text)); }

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

QLabel* MakeLabel(const QString& Caption, QWidget* Parent, int Left, int Top, int Width,
                  int Height) {
  auto* Label = new QLabel(Caption, Parent);
  Label->setWordWrap(true);
  Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label->setGeometry(Left, Top, Width, Height);
  return Label;
}

}  // namespace mirvanta
