// A patch named as file 2 in the window: loaded through the dialog, its ranges toggled
// on file 1, and the patch of what was kept saved and applied by our own readers.
#include <QMenu>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "WindowsTestSupport.h"
#include "core/PatchedFile.h"
#include "patches/Patches.h"
#include "patches/Xdelta3.h"
#include "reports/reports.h"
#include "windows/Controls.h"

namespace mirvanta::test {
namespace {

Bytes BpsOf(const Bytes& From, const Bytes& To) {
  PatchInput In;
  In.Source = std::make_shared<SpanSource>(From);
  In.Target = std::make_shared<SpanSource>(To);
  In.Spans = {{0, static_cast<Pos>(To.size())}};
  Bytes Patch;
  WritePatch(PatchFormat::Bps, In, [&](const std::uint8_t* D, std::size_t N) { Patch.insert(Patch.end(), D, D + N); });
  return Patch;
}

TEST(PatchIn, OpenToggleAndSaveWhatWasKept) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  WriteBytes(Dir / "a.bin", SampleFile1());
  const Bytes Patch = BpsOf(SampleFile1(), SampleFile2());
  WriteBytes(Dir / "b.bps", Patch);
  ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bps", Script));
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(P.State.LastRange, 2);
  EXPECT_EQ(P.State.PatchFormatName, "BPS");
  EXPECT_NE(GeneralInfoText(P.State, Separator()).find("b.bps  (патч BPS, применён к файлу 1)"),
            std::string::npos);

  P.ClickBar(1);  // selected
  P.ClickBar(1);  // applied
  ASSERT_TRUE(P.State.Ranges[1].Applied);
  Bytes Want = SampleFile1();
  for (std::size_t i = 0x800; i < 0x804; ++i) Want[i] ^= 0x55;
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Want);

  Script.File(QString::fromStdString(Dir / "kept.ups"));
  emit P.Form1.N1->aboutToShow();
  P.Form1.N_Patch->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ApplyUps(SampleFile1(), ReadBytes(Dir / "kept.ups")), Want);
  EXPECT_EQ(ReadBytes(Dir / "b.bps"), Patch);

  // Unloading restores file 1 and leaves nothing in the cache folder.
  Script.On<TForm2>([](TForm2* D) { D->Button_FilesOut->click(); });
  Script.Box(QMessageBox::Yes);
  Script.On<TForm2>([](TForm2* D) { D->Button_Cancel->click(); });
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), SampleFile1());
  std::error_code Ignored;
  EXPECT_TRUE(std::filesystem::is_empty(PatchedFolder(), Ignored));
}

// A patch made for another file (a bad dump): the real box asks, No the default; No
// and Esc leave the dialog open with nothing loaded, Yes loads the patch's changes on
// this file and the information says so.
TEST(PatchIn, APatchForAnotherFileIsAskedAboutNoTheDefault) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  Bytes Other = SampleFile1();
  Other[5] ^= 1;
  WriteBytes(Dir / "a.bin", SampleFile1());
  WriteBytes(Dir / "b.bps", BpsOf(Other, SampleFile2()));
  const std::string A = Dir / "a.bin", B = Dir / "b.bps";
  const auto Name = [A, B](TForm2* D) {
    D->Edit1->setText(QString::fromStdString(A));
    D->Edit2->setText(QString::fromStdString(B));
    D->Button_OK->click();
  };
  Script.On<TForm2>(Name);
  Script.Box(QMessageBox::No);
  Script.On<TForm2>(Name);
  Script.BoxEscape();
  Script.On<TForm2>([](TForm2* D) { D->Button_Cancel->click(); });  // the dialog stays open
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 2u);
  for (const BoxSeen& Box : Script.Boxes) {
    EXPECT_EQ(Box.Title, QStringLiteral("Information"));
    EXPECT_EQ(Box.Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(Box.Default, QMessageBox::No);
    EXPECT_EQ(Box.ButtonTexts.at(QMessageBox::No), QStringLiteral("&No"));
    for (const QString& Part : {QString::fromStdString(A), QString::fromStdString(B),
                                QStringLiteral("сделан для другого файла: он ждёт файл длиной 4096 байт, CRC32 "),
                                QStringLiteral("всё равно?")})
      EXPECT_TRUE(Box.Text.contains(Part)) << Box.Text.toStdString();
  }
  EXPECT_EQ(P.State.LastRange, -1);
  EXPECT_FALSE(P.State.File1.IsOpen());

  ASSERT_TRUE(P.Load(A, B, Script, {QMessageBox::Yes}));
  ASSERT_TRUE(Script.Done());
  EXPECT_TRUE(P.State.PatchForAnotherFile);
  EXPECT_NE(P.Form1.Memo1->toPlainText().toStdString().find(
                "b.bps  (патч BPS, сделан для другого файла, применён к файлу 1 по выбору пользователя)"),
            std::string::npos)
      << P.Form1.Memo1->toPlainText().toStdString();
  EXPECT_EQ(ReadBytes(A), SampleFile1());
}

// An xdelta patch made by xdelta3: the information names the files it was made
// between, on a line of its own, and the box scrolls should that not fit.
TEST(PatchIn, AnXdeltaPatchNamesItsFiles) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  WriteBytes(Dir / "a.bin", SampleFile1());
  WriteBytes(Dir / "b.bin", SampleFile2());
  ASSERT_EQ(RunXdelta3({"-e", "-f", "-s", Dir / "a.bin", Dir / "b.bin", Dir / "p.xdelta"}), 0);
  ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "p.xdelta", Script));
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(P.State.LastRange, 2);
  const std::string Text = P.Form1.Memo1->toPlainText().toStdString();
  EXPECT_NE(Text.find("p.xdelta  (патч xdelta, применён к файлу 1)\nПатч xdelta сделан из файла '"), std::string::npos)
      << Text;
  EXPECT_NE(Text.find("b.bin'"), std::string::npos) << Text;
  EXPECT_EQ(P.Form1.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

}  // namespace
}  // namespace mirvanta::test
