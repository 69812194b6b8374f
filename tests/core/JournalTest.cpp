// The undo journal: recovery after the program ended without unloading, and kills
// of a real child process at every write, sync and cut it makes.
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include "CoreTestSupport.h"

namespace mirvanta::test {
namespace {

struct RecoveryCase {
  const char* Name;
  TModalResult Answer;
  bool Restored, JournalKept;
};

class RecoveryAnswers : public JournalTest, public testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoveryAnswers, AsksNamingFile1AndDoesWhatWasAnswered) {
  const RecoveryCase c = GetParam();
  const Bytes f1 = Pattern(1000), f2 = WithDiffs(Pattern(1200), {5, 6, 300, 900, 1100});
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  Bytes changed;
  Pos applied = 0;
  {
    ComparisonState s;
    Ui.Answers = {mrOk};
    ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
    ToggleRange(s, 0);
    ToggleAllRanges(s);  // the first range back, the others applied
    changed = ReadFile(Dir / "1.bin");
    applied = s.LastRange;
    Crash(s);
  }
  ASSERT_EQ(Journals().size(), 1u);
  FakePrompts ui;
  ui.Answers = {c.Answer};
  OfferRecovery(ui);
  ASSERT_EQ(ui.Log.size(), 1u);
  EXPECT_EQ(ui.Log[0].Buttons, TMsgDlgButtons::YesNoCancel);
  const std::string ranges = std::to_string(applied);
  EXPECT_EQ(ui.Log[0].Text, std::string("Работа программы была прервана, когда файл\r\n") +
                                std::string(Dir / "1.bin") + "\r\nбыл изменён (участков: " +
                                ranges + "). Восстановить его исходное содержимое?");
  EXPECT_EQ(ReadFile(Dir / "1.bin"), c.Restored ? f1 : changed);
  EXPECT_EQ(Journals().size(), c.JournalKept ? 1u : 0u);
  EXPECT_EQ(ReadFile(Dir / "2.bin"), f2);
}

INSTANTIATE_TEST_SUITE_P(Answers, RecoveryAnswers,
                         testing::Values(RecoveryCase{"Yes", mrYes, true, false},
                                         RecoveryCase{"No", mrNo, false, false},
                                         RecoveryCase{"Cancel", mrCancel, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// An intact file's journal goes unasked; one whose file is not where it was is named
// and kept (the default) until the file is back; a running program's is not touched.
TEST_F(JournalTest, IntactFilesGoUnaskedMissingOnesAreKeptRunningOnesUntouched) {
  const Bytes f1 = Pattern(500), f2 = WithDiffs(f1, {10, 200});
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  // Applied and restored again before the end: nothing to recover.
  {
    ComparisonState s;
    ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
    ToggleAllRanges(s);
    RestoreAllRanges(s);
    Crash(s);
  }
  // File 1 moved away since (a folder renamed, a drive not mounted).
  std::filesystem::create_directories(Dir / "away");
  WriteFile(Dir / "away/3.bin", f1);
  Bytes changed;
  {
    ComparisonState s;
    ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "away/3.bin", Dir / "2.bin", 0));
    ToggleAllRanges(s);
    changed = ReadFile(Dir / "away/3.bin");
    Crash(s);
  }
  std::filesystem::rename(Dir / "away", Dir / "moved");
  ASSERT_EQ(Journals().size(), 2u);
  // A program that still runs keeps its journal locked.
  WriteFile(Dir / "4.bin", f1);
  ComparisonState running;
  ASSERT_TRUE(ScanDifferences(running, Ui, Dir / "4.bin", Dir / "2.bin", 0));
  ToggleAllRanges(running);
  for (const TModalResult keep : {mrYes, mrCancel}) {
    FakePrompts ui;
    ui.Answers = {keep};
    OfferRecovery(ui);
    ASSERT_EQ(ui.Log.size(), 1u);
    EXPECT_NE(ui.Log[0].Text.find(std::string(Dir / "away/3.bin")), std::string::npos);
    EXPECT_NE(ui.Log[0].Text.find(".journal"), std::string::npos) << "the journal is named";
    EXPECT_EQ(ui.Log[0].Buttons, TMsgDlgButtons::YesNoCancel);
    EXPECT_EQ(Journals().size(), 2u) << "kept, and the running program's untouched";
  }
  EXPECT_EQ(ReadFile(Dir / "moved/3.bin"), changed);
  // Back in its place: recovered.
  std::filesystem::rename(Dir / "moved", Dir / "away");
  FakePrompts back;
  back.Answers = {mrYes};
  OfferRecovery(back);
  EXPECT_EQ(back.Log.size(), 1u);
  EXPECT_EQ(ReadFile(Dir / "away/3.bin"), f1);
  EXPECT_EQ(Journals().size(), 1u);
  Ui.Answers = {mrYes};
  EXPECT_TRUE(ClosePair(running, Ui, [] {}));
  EXPECT_TRUE(Journals().empty());
  EXPECT_EQ(ReadFile(Dir / "4.bin"), f1);
}

// The user may let a journal of a missing file go: No removes it.
TEST_F(JournalTest, AJournalOfAMissingFileIsRemovedOnlyWhenAsked) {
  const Bytes f1 = Pattern(300), f2 = WithDiffs(f1, {10});
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  {
    ComparisonState s;
    ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
    ToggleAllRanges(s);
    Crash(s);
  }
  std::filesystem::remove(Dir / "1.bin");
  FakePrompts ui;
  ui.Answers = {mrNo};
  OfferRecovery(ui);
  EXPECT_EQ(ui.Log.size(), 1u);
  EXPECT_TRUE(Journals().empty());
}

// Killed after the opening extended the shorter file 2 and before anything was
// applied: the question names file 2, and Yes cuts it back.
TEST_F(JournalTest, AnExtensionLeftBehindIsOfferedForTheExtendedFile) {
  const Bytes f1 = Pattern(300), f2 = WithDiffs(Pattern(200), {10});
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  {
    ComparisonState s;
    Ui.Answers = {mrOk};
    ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
    ASSERT_EQ(FileSize(Dir / "2.bin"), 300);
    Crash(s);
  }
  FakePrompts ui;
  ui.Answers = {mrYes};
  OfferRecovery(ui);
  ASSERT_EQ(ui.Log.size(), 1u);
  EXPECT_NE(ui.Log[0].Text.find(std::string(Dir / "2.bin") + "\r\nбыл изменён (участков: 0)"),
            std::string::npos);
  EXPECT_EQ(ReadFile(Dir / "2.bin"), f2);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
  EXPECT_TRUE(Journals().empty());
}

// Without a place for the journal nothing is changed: the opening fails before the
// extension, and the message names the folder.
TEST_F(JournalTest, NoJournalNoChange) {
  const Bytes f1 = Pattern(100), f2 = WithDiffs(Pattern(150), {3});
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  WriteFile(Dir / "plain", {});
  ::setenv("XDG_STATE_HOME", (Dir / "plain").c_str(), 1);  // a file, not a folder
  ComparisonState s;
  Ui.Answers = {mrOk};
  try {
    ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0);
    ADD_FAILURE() << "loaded without a journal";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(Dir / "plain"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
  EXPECT_FALSE(s.File1.IsOpen());
}

// A file 1 that is there but cannot be written keeps its journal for the next start,
// and the failure names it.
TEST_F(JournalTest, UnwritableFile1KeepsItsJournal) {
  const Bytes f1 = Pattern(100), f2 = WithDiffs(f1, {3, 60});
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  {
    ComparisonState s;
    ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
    ToggleAllRanges(s);
    Crash(s);
  }
  if (std::system(("chattr +i '" + std::string(Dir / "1.bin") + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no immutable attribute here";
  FakePrompts ui;
  ui.Answers = {mrYes};
  try {
    OfferRecovery(ui);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(Dir / "1.bin"), std::string::npos) << e.what();
  }
  std::system(("chattr -i '" + std::string(Dir / "1.bin") + "'").c_str());
  EXPECT_EQ(Journals().size(), 1u);
  FakePrompts again;
  again.Answers = {mrYes};
  OfferRecovery(again);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
  EXPECT_TRUE(Journals().empty());
}

// A range larger than a journal block goes to the journal in one record, by a click
// as by a bulk command split over batches.
TEST_F(JournalTest, LargeRangesAreRecoveredWhole) {
  const Bytes f1 = Pattern(20 << 20);
  Bytes f2 = f1;
  for (std::size_t i = 1000; i < (18u << 20); ++i) f2[i] ^= 0x11;
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  for (const bool bulk : {false, true}) {
    {
      ComparisonState s;
      ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
      ASSERT_EQ(s.LastRange, 0);
      if (bulk)
        ToggleAllRanges(s);
      else
        ToggleRange(s, 0);
      ASSERT_EQ(ReadFile(Dir / "1.bin"), f2);
      Crash(s);
    }
    FakePrompts ui;
    ui.Answers = {mrYes};
    OfferRecovery(ui);
    EXPECT_EQ(ui.Log.size(), 1u);
    EXPECT_EQ(ReadFile(Dir / "1.bin"), f1) << (bulk ? "bulk" : "click");
    EXPECT_TRUE(Journals().empty());
  }
}

// Replaced by another program after the load: nothing goes into the orphaned file.
TEST_F(JournalTest, ReplacedFile1IsRefusedBeforeAnyWrite) {
  const Bytes f1 = Pattern(64), f2 = WithDiffs(f1, {3, 40});
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  ComparisonState s;
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  WriteFile(Dir / "new.bin", f1);
  std::filesystem::rename(Dir / "new.bin", Dir / "1.bin");
  for (auto command : {+[](ComparisonState& x) { ToggleRange(x, 0); },
                       +[](ComparisonState& x) { ToggleAllRanges(x); }}) {
    try {
      command(s);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(Dir / "1.bin")), std::string::npos);
    }
  }
  EXPECT_FALSE(s.Ranges[0].Applied);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
  std::filesystem::remove(Dir / "1.bin");
  EXPECT_THROW(CheckPairOnDisk(s), EInOutError);
}

// A failed sync of the journal may leave its unsynced pages lost on the disk while
// they still read back whole: a record appended after them, whose range was then
// written, must not sit behind that hole, which ends the journal for the recovery.
TEST_F(JournalTest, RecordsAfterAFailedSyncAreRecovered) {
  const Bytes f1 = Pattern(64), f2 = WithDiffs(f1, {3, 40});
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  ComparisonState s;
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  const std::string journal = s.Journal.Path();
  const Pos synced = FileSize(journal);
  {
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
      return op == ByteFile::Op::Sync && &f != &s.File1 && &f != &s.File2 ? EIO : 0;
    });
    EXPECT_NE(RaisedCode([&] { ToggleRange(s, 0); }), -1);
  }
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
  // The disk after such a failure and a crash: zeros where the lost pages were.
  if (FileSize(journal) > synced) {
    std::fstream f(journal, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(synced);
    const std::string zeros(static_cast<std::size_t>(FileSize(journal) - synced), '\0');
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  ToggleRange(s, 1);
  ASSERT_NE(ReadFile(Dir / "1.bin"), f1);
  Crash(s);
  FakePrompts ui;
  ui.Answers = {mrYes};
  OfferRecovery(ui);
  EXPECT_EQ(ui.Log.size(), 1u);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
  EXPECT_TRUE(Journals().empty());
}

// The recovery cuts back only what the opening extended: a file 2 that grew since
// (another program appended to it) keeps its bytes, and one that needs no cut is not
// opened for writing, so a file 2 that cannot be written (the command line's is only
// read) does not fail the recovery of file 1.
TEST_F(JournalTest, RecoveryCutsOnlyWhatTheOpeningExtended) {
  for (const bool extended2 : {false, true}) {
    SCOPED_TRACE(extended2 ? "file 2 extended and cut back" : "file 2 never extended");
    const Bytes f1 = Pattern(3000), f2 = WithDiffs(Pattern(extended2 ? 2500 : 3000), {10, 2000});
    WriteFile(Dir / "1.bin", f1);
    WriteFile(Dir / "2.bin", f2);
    {
      ComparisonState s;
      Ui.Answers = {mrOk};
      ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
      ToggleAllRanges(s);
      if (extended2) RestoreFileLength(s);
      Crash(s);
    }
    ASSERT_EQ(ReadFile(Dir / "2.bin"), f2);
    Bytes grown2 = f2;
    if (!extended2) {
      grown2.insert(grown2.end(), {7, 7, 7});
      WriteFile(Dir / "2.bin", grown2);
    }
    const bool immutable =
        std::system(("chattr +i '" + std::string(Dir / "2.bin") + "' 2>/dev/null").c_str()) == 0;
    FakePrompts ui;
    ui.Answers = {mrYes};
    EXPECT_EQ(RaisedCode([&] { OfferRecovery(ui); }), -1);
    if (immutable) std::system(("chattr -i '" + std::string(Dir / "2.bin") + "'").c_str());
    EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
    EXPECT_EQ(ReadFile(Dir / "2.bin"), grown2);
    EXPECT_TRUE(Journals().empty());
  }
}

// A child process runs a session and is killed before its Nth change of a file (a
// write, a cut or a sync, the journal's included), for every N until the session
// ends by itself; each time the next start's recovery gives both files back exactly.
struct KillCase {
  const char* Name;
  Pos Size1, Size2;
  bool Dense = false;  // ranges three bytes apart across a page's end and file 1's end
};

class KillPoints : public JournalTest, public testing::WithParamInterface<KillCase> {};

bool IsChange(ByteFile::Op Op) {
  return Op == ByteFile::Op::Write || Op == ByteFile::Op::Truncate || Op == ByteFile::Op::Sync;
}

// Runs Work in a child killed before its KillAt-th change; true when it was killed.
template <class F>
bool RunKilledAt(int KillAt, F&& Work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int changes = 0;
    ByteFile::SetFaultHook([&](ByteFile::Op op, const ByteFile&) {
      if (IsChange(op) && ++changes == KillAt) ::raise(SIGKILL);
      return 0;
    });
    Work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_P(KillPoints, RecoveryGivesBackBothFilesAfterAKillAnywhere) {
  const KillCase c = GetParam();
  Bytes f1 = Pattern(c.Size1), f2 = Pattern(c.Size2);
  for (Pos p = 7; p < std::min(c.Size1, c.Size2); p += 997) f2[static_cast<std::size_t>(p)] ^= 0x5A;
  for (Pos p = 3000; p < 3040 && p < c.Size2; ++p) f2[static_cast<std::size_t>(p)] ^= 0xFF;
  if (c.Dense)
    for (const Pos from : {Pos{4000}, std::min(c.Size1, c.Size2) - 90})
      for (Pos p = from; p < from + 180 && p < c.Size2; p += 3) f2[static_cast<std::size_t>(p)] ^= 0x3C;
  const auto session = [&] {
    ComparisonState s;
    FakePrompts ui;
    ui.Answers = {mrYes, mrYes};  // put file 1 back, cut its extension
    if (c.Size1 != c.Size2) ui.Answers.push_front(mrOk);  // the length question
    if (!ScanDifferences(s, ui, Dir / "1.bin", Dir / "2.bin", 0)) ::_exit(3);
    ToggleRange(s, 1);
    ToggleRange(s, 2);
    ToggleRange(s, 1);
    ToggleAllRanges(s);
    ToggleRange(s, 0);
    RestoreAllRanges(s);
    ToggleAllRanges(s);
    if (!ClosePair(s, ui, [] {})) ::_exit(4);
  };
  int points = 0;
  for (int killAt = 1;; ++killAt) {
    WriteFile(Dir / "1.bin", f1);
    WriteFile(Dir / "2.bin", f2);
    const bool killed = RunKilledAt(killAt, session);
    // Half of the time the recovery itself is killed once before it is run again.
    if (killed && killAt % 2 == 0) {
      RunKilledAt(1 + killAt / 2 % 5, [] {
        FakePrompts ui;
        ui.Answers = {mrYes};
        OfferRecovery(ui);
      });
    }
    FakePrompts ui;
    ui.Answers.assign(4, mrYes);
    OfferRecovery(ui);
    ASSERT_EQ(ReadFile(Dir / "1.bin"), f1) << "killed before change " << killAt;
    ASSERT_EQ(ReadFile(Dir / "2.bin"), f2) << "killed before change " << killAt;
    ASSERT_TRUE(Journals().empty()) << "killed before change " << killAt;
    if (!killed) break;
    ++points;
  }
  RecordProperty("KillPoints", points);
  EXPECT_GT(points, 10);
}

INSTANTIATE_TEST_SUITE_P(Pairs, KillPoints,
                         testing::Values(KillCase{"File1Shorter", 20000, 24000},
                                         KillCase{"File2Shorter", 24000, 20000},
                                         KillCase{"SameLength", 24000, 24000},
                                         KillCase{"DenseFile1Shorter", 20000, 24000, true},
                                         KillCase{"DenseFile2Shorter", 24000, 20000, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace mirvanta::test
