// The report command through the real save dialog and the replace question.
#include <QMenu>

#include "WindowsTestSupport.h"
#include "reports/reports.h"

namespace mirvanta::test {
namespace {

TEST(Report, SaveDialogNamesTheFileAndTheQuestionGuardsAnExistingOne) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  ASSERT_TRUE(P.LoadSample(Dir, Script));
  WriteTextReport(P.State, Dir / "expected.txt");
  const Bytes Expected = ReadBytes(Dir / "expected.txt");

  // A name typed without an extension gets .txt.
  Script.File(QString::fromStdString(Dir / "report"));
  P.Form1.N_TXT->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(Dir / "report.txt"), Expected);
  ASSERT_EQ(Script.FileDialogs.size(), 1u);
  const FileDialogSeen& D = Script.FileDialogs[0];
  EXPECT_EQ(D.ObjectName, QStringLiteral("SaveDialog1"));
  EXPECT_TRUE(D.Save);
  EXPECT_EQ(D.Title, QStringLiteral("Определите файл для сохранения информации"));
  EXPECT_EQ(D.Filters, (QStringList{"Все файлы (*)", "Текстовые файлы (*.txt)"}));
  EXPECT_EQ(D.SelectedFilter, QStringLiteral("Текстовые файлы (*.txt)"));
  EXPECT_EQ(D.FileNameBox, QStringLiteral("Участки несовпадения.txt"));

  // An existing file: Cancel leaves it as it is, OK replaces it whole.
  const Bytes Old(10000, 'x');
  WriteBytes(Dir / "old.txt", Old);
  Script.File(QString::fromStdString(Dir / "old.txt"));
  Script.Box(QMessageBox::Cancel);
  P.Form1.N_TXT->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(Dir / "old.txt"), Old);
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_EQ(Script.Boxes[0].Text,
            QStringLiteral("Указанный Вами файл уже существует. Хотите его заменить?"));
  EXPECT_EQ(Script.Boxes[0].Buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(Script.Boxes[0].Default, QMessageBox::Ok);
  // The dialog offers the name last chosen.
  EXPECT_EQ(Script.FileDialogs[1].Directory, QString::fromStdString(Dir.Path));
  EXPECT_EQ(Script.FileDialogs[1].FileNameBox, QStringLiteral("report.txt"));

  Script.File(QString::fromStdString(Dir / "old.txt"));
  Script.Box(QMessageBox::Ok);
  P.Form1.N_TXT->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(Dir / "old.txt"), Expected);

  // Cancelling the dialog writes nothing.
  Script.FileCancel();
  P.Form1.N_TXT->trigger();
  EXPECT_TRUE(Script.Done());
}

}  // namespace
}  // namespace mirvanta::test
