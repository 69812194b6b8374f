/*
 * Shows the program's message boxes as plain text with line breaks turned into LF. Each box
 * belongs to the given window or else the active one, and its buttons carry fixed English
 * captions.
 */
#include "QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace mirvanta {

namespace {

// The texts break lines with CR or CR LF; a label breaks them at LF.
QString BoxText(const std::string& Text) {
  QString T = QString::fromStdString(Text);
  // CR LF is replaced first, so that it becomes one LF rather than two.
  T.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  T.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return T;
}

QWidget* BoxOwner(QWidget* Owner) {
  return Owner ? Owner : QApplication::activeWindow();
}

}  // namespace

void KeepButtonTexts(QMessageBox& Box) {
  struct Named {
    QMessageBox::StandardButton Button;
    const char* Text;
  };
  // Only buttons present in the box are renamed, because button() gives null for the others.
  static constexpr Named Names[] = {{QMessageBox::Ok, "OK"},
                                    {QMessageBox::Cancel, "Cancel"},
                                    {QMessageBox::Yes, "&Yes"},
                                    {QMessageBox::No, "&No"}};
  for (const Named& N : Names)
    if (QAbstractButton* B = Box.button(N.Button)) B->setText(QString::fromLatin1(N.Text));
}

void QtPrompts::ShowMessage(const std::string& Text) {
  QMessageBox Box(QMessageBox::NoIcon, QStringLiteral("Mirvanta"), BoxText(Text),
                  QMessageBox::Ok, BoxOwner(Owner));
  Box.setTextFormat(Qt::PlainText);  // file names may hold '<' or '&'
  KeepButtonTexts(Box);
  Box.exec();
}

TModalResult QtPrompts::MessageDlg(const std::string& Text, TMsgDlgButtons Buttons) {
  // YesNoCancel gives Yes/No/Cancel with Yes as default. YesNoDefaultNo gives Yes/No with No as
  // default and for Esc. Any other value gives OK/Cancel with OK as default.
  const bool YesNo = Buttons == TMsgDlgButtons::YesNoCancel;
  const bool NoFirst = Buttons == TMsgDlgButtons::YesNoDefaultNo;
  QMessageBox Box(QMessageBox::Information, QStringLiteral("Information"), BoxText(Text),
                  YesNo    ? (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                  : NoFirst ? (QMessageBox::Yes | QMessageBox::No)
                            : (QMessageBox::Ok | QMessageBox::Cancel),
                  BoxOwner(Owner));
  Box.setTextFormat(Qt::PlainText);
  KeepButtonTexts(Box);
  Box.setDefaultButton(YesNo ? QMessageBox::Yes : NoFirst ? QMessageBox::No : QMessageBox::Ok);
  // The close box answers the same as Esc.
  Box.setEscapeButton(NoFirst ? QMessageBox::No : QMessageBox::Cancel);
  Box.exec();
  // A box closed with Cancel, or with no recognised button clicked, answers mrCancel.
  switch (Box.standardButton(Box.clickedButton())) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
  }
}

}  // namespace mirvanta
