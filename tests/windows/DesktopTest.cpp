// How the program sits on a Russian desktop: Qt's own dialogs in Russian while the
// message boxes keep their button texts, the file dialog's columns wide enough for
// their texts, and the tolerance field drawn at its designed place.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "WindowsTestSupport.h"
#include "platform/qt/Guarded.h"
#include "support/DialogAnswers.h"
#include "windows/Controls.h"

namespace mirvanta::test {
namespace {

using Texts = std::map<QMessageBox::StandardButton, QString>;

TEST(Desktop, MessageBoxesKeepTheirButtonTextsWhileQtSpeaksRussian) {
  EnsureApp();
  // Qt's own texts are Russian here, so the boxes below would be too.
  ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));

  QtPrompts Prompts;
  ModalScript Script;
  Script.Box(QMessageBox::Ok);
  Prompts.ShowMessage("plain");
  Script.Box(QMessageBox::Cancel);
  EXPECT_EQ(Prompts.MessageDlg("ok or cancel", TMsgDlgButtons::OkCancel), mrCancel);
  Script.Box(QMessageBox::No);
  EXPECT_EQ(Prompts.MessageDlg("yes, no or cancel", TMsgDlgButtons::YesNoCancel), mrNo);
  Script.BoxEscape();  // Esc answers the default, No
  EXPECT_EQ(Prompts.MessageDlg("yes or no", TMsgDlgButtons::YesNoDefaultNo), mrNo);
  Script.Box(QMessageBox::Ok);
  ReportException(std::make_exception_ptr(std::runtime_error("Disk full")));
  ASSERT_TRUE(Script.Done());

  const QString Ok = "OK", Cancel = "Cancel", Yes = "&Yes", No = "&No";
  const Texts Expected[] = {{{QMessageBox::Ok, Ok}},
                            {{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}},
                            {{QMessageBox::Yes, Yes}, {QMessageBox::No, No},
                             {QMessageBox::Cancel, Cancel}},
                            {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}},
                            {{QMessageBox::Ok, Ok}}};
  ASSERT_EQ(Script.Boxes.size(), std::size(Expected));
  for (std::size_t i = 0; i < std::size(Expected); ++i) {
    EXPECT_EQ(Script.Boxes[i].ButtonTexts, Expected[i]) << Script.Boxes[i].Text.toStdString();
    EXPECT_EQ(Script.Boxes[i].Title,
              QString::fromLatin1(i >= 1 && i <= 3 ? "Information" : "Mirvanta"));
  }
  EXPECT_EQ(Script.Boxes[3].Default, QMessageBox::No);
}

QString LabelText(QWidget* Dialog, const char* Name) {
  auto* L = Dialog->findChild<QLabel*>(QString::fromLatin1(Name));
  return L ? L->text() : QStringLiteral("(none)");
}

// Qt's dialogs keep their column widths and modes in the user's settings: the
// test starts from none and leaves none behind.
struct FreshQtSettings {
  TempDir Dir;
  FreshQtSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(Dir.Path));
  }
  ~FreshQtSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
};

// The tests' stand-in for the boxes answers by the rule in DialogAnswers.h: each button
// of the real box, and Esc, give exactly the answers the rule allows, Esc the one it names.
TEST(Desktop, TheStandInsRuleOfAnswersIsTheRealBoxs) {
  EnsureApp();
  QtPrompts Prompts;
  for (TMsgDlgButtons Buttons :
       {TMsgDlgButtons::OkCancel, TMsgDlgButtons::YesNoCancel, TMsgDlgButtons::YesNoDefaultNo}) {
    SCOPED_TRACE(ButtonsName(Buttons));
    ModalScript Script;
    qsizetype Count = 0;
    Script.On<QMessageBox>([&](QMessageBox* Box) {
      Count = Box->buttons().size();
      Box->buttons()[0]->click();
    });
    std::set<TModalResult> Real{Prompts.MessageDlg("?", Buttons)};
    for (qsizetype i = 1; i < Count; ++i) {
      Script.On<QMessageBox>([i](QMessageBox* Box) { Box->buttons()[i]->click(); });
      Real.insert(Prompts.MessageDlg("?", Buttons));
    }
    Script.BoxEscape();
    const TModalResult Esc = Prompts.MessageDlg("?", Buttons);
    ASSERT_TRUE(Script.Done());
    std::set<TModalResult> Allowed;
    for (TModalResult A : {mrNone, mrOk, mrCancel, mrYes, mrNo})
      if (CanAnswer(Buttons, A)) Allowed.insert(A);
    EXPECT_EQ(Real, Allowed);
    EXPECT_EQ(Esc, EscapeAnswer(Buttons));
  }
}

TEST(Desktop, FileDialogSpeaksRussianAndItsColumnsFitTheirTexts) {
  Program P;
  FreshQtSettings Settings;
  TempDir Dir;
  WriteBytes(Dir / "a.bin", Bytes(4096));
  WriteBytes(Dir / "note.txt", Bytes(3, 'x'));
  WriteBytes(Dir / "large.bin", {});
  std::filesystem::resize_file(Dir / "large.bin", 123456789);
  QDir(QString::fromStdString(Dir.Path)).mkdir(QStringLiteral("folder"));
  P.State.FileName1 = Dir / "a.bin";  // the dialog opens in its folder

  ModalScript Script;
  QStringList Labels, Buttons;
  int Rows = 0;
  Script.On<TForm2>([](TForm2* D) { D->Button_Choice1->click(); });
  Script.On<QFileDialog>([&](QFileDialog* F) {
    Labels << LabelText(F, "lookInLabel") << LabelText(F, "fileNameLabel")
           << LabelText(F, "fileTypeLabel");
    if (auto* Box = F->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
      for (auto Which : {QDialogButtonBox::Open, QDialogButtonBox::Cancel})
        if (QPushButton* B = Box->button(Which)) Buttons << B->text();
    auto* View = F->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!View) return F->reject();
    QHeaderView* Header = View->header();
    auto Fits = [&](const QModelIndex& I) {
      return View->visualRect(I).width() >= View->sizeHintForIndex(I).width();
    };
    // The folder is read in the background, and the columns widen as its rows come in.
    WaitFor([&] {
      if (View->model()->rowCount(View->rootIndex()) < 4) return false;
      for (int Column = 1; Column < Header->count(); ++Column) {
        if (Header->sectionSize(Column) < Header->sectionSizeHint(Column)) return false;
        for (int Row = 0; Row < 4; ++Row)
          if (!Fits(View->model()->index(Row, Column, View->rootIndex()))) return false;
      }
      return true;
    });
    Rows = View->model()->rowCount(View->rootIndex());
    for (int Column = 1; Column < Header->count(); ++Column) {
      EXPECT_GE(Header->sectionSize(Column), Header->sectionSizeHint(Column)) << Column;
      for (int Row = 0; Row < Rows; ++Row) {
        const QModelIndex I = View->model()->index(Row, Column, View->rootIndex());
        EXPECT_GE(View->visualRect(I).width(), View->sizeHintForIndex(I).width())
            << Column << " " << I.data().toString().toStdString();
      }
    }
    F->reject();
  });
  Script.On<TForm2>([](TForm2* D) { D->Button_Cancel->click(); });
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(Rows, 4);
  EXPECT_EQ(Labels, QStringList({"Перейти к:", "&Имя файла:", "Типы файлов:"}));
  EXPECT_EQ(Buttons, QStringList({"&Открыть", "Отмена"}));
}

TEST(Desktop, SpinEdit1IsDrawnAtItsDesignedPlaceAndSize) {
  Program P;
  TForm2& D = P.Form2;
  D.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&D));
  EXPECT_EQ(D.SpinEdit1->geometry(), QRect(583, 200, 59, 22));
  const QImage Shown = D.Panel1->grab().toImage();
  D.hide();
  const QRgb Face = Shown.pixel(575, 210);
  const QRgb Outline = Shown.pixel(583, 210);  // the frame's left side
  ASSERT_NE(Outline, Face);
  // The outline runs along rows 200 and 221 and columns 583 and 641 (its corners
  // are rounded), with the dialog's face right outside.
  for (int X = 586; X <= 638; ++X) {
    EXPECT_EQ(Shown.pixel(X, 199), Face) << X;
    EXPECT_EQ(Shown.pixel(X, 200), Outline) << X;
    EXPECT_EQ(Shown.pixel(X, 221), Outline) << X;
    EXPECT_EQ(Shown.pixel(X, 222), Face) << X;
  }
  for (int Y = 203; Y <= 218; ++Y) {
    EXPECT_EQ(Shown.pixel(582, Y), Face) << Y;
    EXPECT_EQ(Shown.pixel(583, Y), Outline) << Y;
    EXPECT_EQ(Shown.pixel(641, Y), Outline) << Y;
    EXPECT_EQ(Shown.pixel(642, Y), Face) << Y;
  }
}

}  // namespace
}  // namespace mirvanta::test
