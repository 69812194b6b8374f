#pragma once
// Small stand-ins for the designer's controls that Qt lacks as such.
#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <string>

class QFrame;
class QLabel;

namespace mirvanta {

// "MS Sans Serif" at 11 pixels, the font of both windows.
QFont WindowFont();
// "Lucida Console" at 11 pixels, fixed width.
QFont FixedFont();
// The colour of buttons and dialog faces.
QColor BtnFace();

QString FromUtf8(const std::string& S);
// A text with CR LF (or CR) between lines as the lines of a memo.
QString MemoText(const std::string& Text);

// A push button as on the designer's platform: never a dialog's default button,
// pressed by Enter or Space only while it has the focus.
class TButton : public QPushButton {
  Q_OBJECT
 public:
  TButton(const QString& Caption, QWidget* Parent);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

// A button whose caption wraps onto several lines.
class WordWrapButton : public TButton {
  Q_OBJECT
 public:
  WordWrapButton(const QString& Caption, QWidget* Parent);

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

// A spin box over MinValue..MaxValue whose text may leave the range while typed:
// when it loses the focus the value is clamped, and a text that is no integer reads
// as 0 (then clamped).
class TSpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  TSpinEdit(int MinValue, int MaxValue, QWidget* Parent);
  // The value as the text reads now, clamped (what a focus loss would leave).
  int Value();

 protected:
  QValidator::State validate(QString& Text, int& Position) const override;
  int valueFromText(const QString& Text) const override;
  void fixup(QString& Text) const override;
  void paintEvent(QPaintEvent* Event) override;
};

// A memo: word-wrapped plain text on a flat face.
QPlainTextEdit* MakeMemo(QWidget* Parent, bool ReadOnly, bool Border);

// The designed face is narrower than its stand-in: these narrow a control's font
// (down to a limit) until its text fits its designed size, so that the designed
// line breaks hold. A memo's lines are measured one by one; a caption as wrapped.
void NarrowToFitLines(QPlainTextEdit* Memo);
void NarrowToFitCaption(QLabel* Label);

// A label of fixed size that wraps its caption, narrowed to fit.
QLabel* MakeLabel(const QString& Caption, QWidget* Parent, int Left, int Top, int Width,
                  int Height);

}  // namespace mirvanta
