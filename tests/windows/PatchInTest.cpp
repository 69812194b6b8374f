// A patch named as file 2 in the window: loaded through the dialog, its ranges toggled
// on file 1, and the patch of what was kept saved and applied by our own readers.
#include <QMenu>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "WindowsTestSupport.h"
#include "core/PatchedFile.h"
#include "patches/Patches.h"
#include "reports/reports.h"
#include "windows/Controls.h"

namespace mirvanta::test {
namespace {

Bytes BpsOf(const Bytes& From, const Bytes& To) {
  PatchInput In;
  In.SourceLength = static_cast<Pos>(From.size());
  In.TargetLength = static_cast<Pos>(To.size());
  In.ReadSource = [&](Pos At, std::uint8_t* Out, Pos N) { std::copy_n(From.begin() + At, N, Out); };
  In.ReadTarget = [&](Pos At, std::uint8_t* Out, Pos N) { std::copy_n(To.begin() + At, N, Out); };
  In.Spans = {{0, static_cast<Pos>(To.size())}};
  Bytes Patch;
  WritePatch(PatchFormat::Bps, In, [&](const std::uint8_t* D, std::size_t N) { Patch.insert(Patch.end(), D, D + N); });
  return Patch;
}

TEST(PatchIn, OpenToggleAndSaveWhatWasKept) {
  TempFolder Dir;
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

TEST(PatchIn, APatchForAnotherFileIsRefusedWithBothNames) {
  TempFolder Dir;
  Program P;
  ModalScript Script;
  Bytes Other = SampleFile1();
  Other[5] ^= 1;
  WriteBytes(Dir / "a.bin", SampleFile1());
  WriteBytes(Dir / "b.bps", BpsOf(Other, SampleFile2()));
  const std::string A = Dir / "a.bin", B = Dir / "b.bps";
  Script.On<TForm2>([A, B](TForm2* D) {
    D->Edit1->setText(QString::fromStdString(A));
    D->Edit2->setText(QString::fromStdString(B));
    D->Button_OK->click();
  });
  Script.Box(QMessageBox::Ok);
  Script.On<TForm2>([](TForm2* D) { D->Button_Cancel->click(); });  // the dialog stays open
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 1u);
  const QString Text = Script.Boxes[0].Text;
  EXPECT_TRUE(Text.contains(QString::fromStdString(Dir / "a.bin"))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QString::fromStdString(Dir / "b.bps"))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("сделан для другого файла"))) << Text.toStdString();
  EXPECT_EQ(P.State.LastRange, -1);
  EXPECT_FALSE(P.State.File1.IsOpen());
}

}  // namespace
}  // namespace mirvanta::test
