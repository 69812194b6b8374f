// From the culprits to the patch a translator ships: the new user's case in miniature.
// A file 1 and an IPS that grows it as file 2; two of its changes together bring the
// effect about, and the change into the grown part is kept applied outside the search.
// The search window's "Патч без найденных", the main menu's patch of all but the
// selection and `--bisect` followed by the command it prints all give file 2 with the
// two culprits put back to file 1, and the same bytes.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "ShellRun.h"
#include "WindowsTestSupport.h"
#include "core/Selection.h"
#include "core/core.h"
#include "patches/IndependentApply.h"
#include "patches/PatchTestSupport.h"
#include "windows/SearchWindow.h"

namespace mirvanta::test {
namespace {

constexpr Pos kChanges = 10;  // 3 bytes at 0x200 * k, k = 1..10; then the grown part
constexpr Pos kLength1 = 6000;
constexpr Pos kCulpritA = 2, kCulpritB = 6, kKept = kChanges;  // by index

Pos ChangeAt(Pos Index) { return 0x200 * (Index + 1); }

class NewUsersCase : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(Folder);
    for (Pos i = 0; i < kLength1; ++i) One[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 251 + 1);
    Result = One;
    for (Pos k = 0; k < kChanges; ++k)
      for (Pos i = 0; i < 3; ++i) Result[static_cast<std::size_t>(ChangeAt(k) + i)] ^= 0x5A;
    // The translation grows the image; its last 32 bytes are zeros.
    for (int i = 0; i < 200; ++i) Result.push_back(static_cast<std::uint8_t>(0x80 + i % 100));
    Result.resize(Result.size() + 32, 0);
    Ips = Written(PatchFormat::Ips, InputOf(One, Result));
    WriteBytes(File1, One);
    WriteBytes(PatchIn, Ips);
    // What the translator ships: everything but the two culprits.
    Release = Result;
    for (Pos c : {kCulpritA, kCulpritB})
      std::copy_n(One.begin() + ChangeAt(c), 3, Release.begin() + ChangeAt(c));
  }

  // File 1 on disk holds both culprits as file 2 has them.
  bool Effect() const {
    const Bytes Now = ReadBytes(File1);
    for (Pos c : {kCulpritA, kCulpritB})
      if (!std::equal(Now.begin() + ChangeAt(c), Now.begin() + ChangeAt(c) + 3, Result.begin() + ChangeAt(c)))
        return false;
    return true;
  }

  // The test program of --bisect: the same question asked by cmp.
  std::string EffectScript() const {
    const std::string Path = Folder + "/effect.sh";
    std::ofstream S(Path);
    S << "if";
    for (Pos c : {kCulpritA, kCulpritB}) {
      const std::string Want = Folder + "/want" + std::to_string(c);
      WriteBytes(Want, Bytes(Result.begin() + ChangeAt(c), Result.begin() + ChangeAt(c) + 3));
      S << (c == kCulpritA ? " " : " && ") << "cmp -s -i " << ChangeAt(c) << ":0 -n 3 \"$1\" "
        << ForShell(Want);
    }
    S << "; then exit 1; fi\nexit 0\n";
    return Path;
  }

  TempDir Dir;
  const std::string Folder = Dir / "new user's files";
  const std::string File1 = Folder + "/game.bin", PatchIn = Folder + "/translation.ips";
  Bytes One = Bytes(kLength1), Result, Ips, Release;
};

TEST_F(NewUsersCase, BisectThenThePrintedCommandThenTheSearchWindowGiveOnePatch) {
  // The command line: the search, then the command it prints with a name for OUT.
  const ShellRun Bisect = RunShell("mirvanta --bisect --keep 11 " + ForShell(File1) + " " + ForShell(PatchIn) +
                                       " -- sh " + ForShell(EffectScript()),
                                   Folder);
  ASSERT_EQ(Bisect.Exit, 1) << Bisect.Err;
  EXPECT_EQ(Bisect.Out, "3\t600\t3\n7\tE00\t3\n");
  EXPECT_EQ(ReadBytes(File1), One);
  std::vector<std::string> Lines;
  for (std::size_t At = 0, End; (End = Bisect.Err.find('\n', At)) != std::string::npos; At = End + 1)
    Lines.push_back(Bisect.Err.substr(At, End - At));
  ASSERT_GE(Lines.size(), 2u);
  EXPECT_TRUE(Lines.back().starts_with("Запусков программы: ")) << Lines.back();
  const std::string& Told = Lines[Lines.size() - 2];
  const std::size_t Command = Told.find("mirvanta --patch OUT --exclude 3,7 ");
  ASSERT_NE(Command, std::string::npos) << Told;
  EXPECT_EQ(Told.substr(Command), "mirvanta --patch OUT --exclude 3,7 '" + Folder.substr(0, Folder.find('\'')) +
                                      "'\\''s files/game.bin' '" + Folder.substr(0, Folder.find('\'')) +
                                      "'\\''s files/translation.ips'");
  std::string Line = Told.substr(Command);
  Line.replace(Line.find("OUT"), 3, ForShell(Folder + "/line.ips"));
  const ShellRun Patch = RunShell(Line, Dir / "");
  ASSERT_EQ(Patch.Exit, 1) << Patch.Err;
  const Bytes FromLine = ReadBytes(Folder + "/line.ips");
  EXPECT_EQ(ApplyIndependently(PatchFormat::Ips, One, FromLine), Release);

  // The window: the change into the grown part applied, the search over the others.
  Program P;
  ModalScript Script;
  ASSERT_TRUE(P.Load(File1, PatchIn, Script, {QMessageBox::Ok}));
  ASSERT_EQ(P.State.LastRange, kChanges);
  P.ClickBar(kKept);
  P.ClickBar(kKept);
  ASSERT_TRUE(P.State.Ranges[kKept].Applied);
  SelectSpan(P.State, 0, kChanges - 1);
  P.Form1.N_Search->trigger();
  QPointer<SearchWindow> W = P.Form1.Search;
  ASSERT_TRUE(W);
  EXPECT_FALSE(W->Button_SaveWithout->isEnabled());
  for (int Step = 0; !W->Engine().Done(); ++Step) {
    ASSERT_LT(Step, 20);
    EXPECT_FALSE(W->Button_SaveWithout->isEnabled());
    QTest::mouseClick(Effect() ? W->Button_Present : W->Button_Absent, Qt::LeftButton);
  }
  ASSERT_EQ(W->Engine().Status(), SearchStatus::Found);
  const Bytes Found = ReadBytes(File1);

  // Beside "Сохранить патч", its text whole.
  QPushButton* Save = W->Button_SaveWithout;
  EXPECT_TRUE(Save->isEnabled());
  EXPECT_EQ(Save->text(), QStringLiteral("Патч без найденных . . ."));
  EXPECT_GE(Save->width(), Save->sizeHint().width());
  EXPECT_EQ(Save->y(), W->Button_SearchMore->y());
  EXPECT_EQ(Save->x(), W->Button_Undo->x());
  EXPECT_EQ(W->width(), 480) << "the window keeps its size, its buttons their places";
  Script.File(QString::fromStdString(Folder + "/window.ips"));
  QTest::mouseClick(Save, Qt::LeftButton);
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(File1), Found) << "file 1 is not changed";
  EXPECT_EQ(ReadBytes(Folder + "/window.ips"), FromLine);

  // The found ranges are the selection: the menu's patch of all but it is the same.
  W->FinishClick();
  Script.File(QString::fromStdString(Folder + "/menu.ips"));
  emit P.Form1.N1->aboutToShow();
  P.Form1.N_PatchWithoutSelected->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(File1), Found);
  EXPECT_EQ(ReadBytes(Folder + "/menu.ips"), FromLine);
  EXPECT_EQ(ReadBytes(PatchIn), Ips);
}

TEST(PatchWithoutSelected, LastInTheMenuEnabledWhileARangeIsNotSelected) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  QAction* Item = P.Form1.N_PatchWithoutSelected;
  EXPECT_EQ(P.Form1.N1->actions().back(), Item);
  EXPECT_EQ(Item->text(), QStringLiteral("Результаты без вы&деленных -> в патч . . ."));
  const auto Enabled = [&] {
    emit P.Form1.N1->aboutToShow();
    return Item->isEnabled();
  };
  EXPECT_FALSE(Enabled());
  ASSERT_TRUE(P.LoadSample(Dir, Script));
  EXPECT_TRUE(Enabled());  // nothing selected: the patch of every range
  P.Form1.N_SelectAllClick();
  EXPECT_FALSE(Enabled());
  SetSelected(P.State, 1, false);
  EXPECT_TRUE(Enabled());

  // Ranges 1 and 3 selected, none applied: the patch of range 2 alone; file 1 stays.
  Script.File(QString::fromStdString(Dir / "rest.bps"));
  Item->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), SampleFile1());
  Bytes Want = SampleFile1();
  const Bytes Two = SampleFile2();
  std::copy_n(Two.begin() + 0x800, 4, Want.begin() + 0x800);
  EXPECT_EQ(ApplyIndependently(PatchFormat::Bps, SampleFile1(), ReadBytes(Dir / "rest.bps")), Want);
}

}  // namespace
}  // namespace mirvanta::test
