// The journal knows file 1 by what it holds: a file moved, replaced, saved by rename
// or written by another program is never given bytes that are not its own, and one
// file 1 has one owner at a time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "KilledSession.h"
#include "core/JournalFormat.h"
#include "core/Extension.h"

namespace mirvanta::test {
namespace {

class JournalIdentity : public KilledSessionTest {
 protected:
  const Bytes F1 = Pattern(5000);
  const Bytes F2 = WithDiffs(F1, {10, 11, 2000, 4096, 4999});
};

// What stands at file 1's name when the recovery is offered, after a session that
// applied every range was killed: the recovery gives back file 1's own bytes only.
struct ReplacedCase {
  const char* Name;
  // Puts a file at the name, given what the killed session left there; what it holds.
  Bytes (*Replace)(const TempDir& Dir, const Bytes& Left);
  // What file 1 must hold after a Yes, from the original and what Replace put there.
  Bytes (*Expected)(const Bytes& Original, const Bytes& Put);
  const char* Question;  // a part of the one question asked; null: not looked at
  std::size_t JournalsLeft;
};

const ReplacedCase kReplacedCases[] = {
    // ext4 gives a deleted file's inode to the next new one: a file that holds neither
    // the original nor what was written is not touched, not even cut, and its journal
    // is named and kept.
    {"UnrelatedFileIsNeverWritten",
     [](const TempDir& Dir, const Bytes&) {
       const Bytes stranger = Pattern(40000, 7);
       std::filesystem::remove(Dir / "1.bin");
       WriteFile(Dir / "1.bin", stranger);
       return stranger;
     },
     [](const Bytes&, const Bytes& Put) { return Put; }, "изменила другая программа", 1},
    // Saved by rename (another inode, the same bytes): recovered by content.
    {"FileSavedByRenameIsRecovered",
     [](const TempDir& Dir, const Bytes& Left) {
       WriteFile(Dir / "1.new", Left);
       std::filesystem::rename(Dir / "1.new", Dir / "1.bin");
       return Left;
     },
     [](const Bytes& Original, const Bytes&) { return Original; }, "участков: 4", 0},
    // Another program wrote between the ranges after they were applied: the recovery
    // puts back only the ranges' bytes, and its write stays.
    {"BytesBetweenRangesWrittenByAnotherProgramStay",
     [](const TempDir& Dir, const Bytes& Left) {
       Bytes changed = Left;
       changed[1000] ^= 0x33;  // between ranges, in the span a bulk block covers
       WriteFile(Dir / "1.bin", changed);
       return changed;
     },
     [](const Bytes& Original, const Bytes&) {
       Bytes expected = Original;
       expected[1000] ^= 0x33;
       return expected;
     },
     nullptr, 0},
};

class ReplacedFile1 : public JournalIdentity, public testing::WithParamInterface<ReplacedCase> {};

TEST_P(ReplacedFile1, RecoveryWritesOnlyFile1sOwnBytes) {
  const ReplacedCase& c = GetParam();
  const Bytes put = c.Replace(Dir, AppliedAndKilled(F1, F2));
  FakePrompts ui;
  ui.Answers = {mrYes};
  OfferRecovery(ui);
  if (c.Question) {
    ASSERT_EQ(ui.Log.size(), 1u);
    EXPECT_NE(ui.Log[0].Text.find(c.Question), std::string::npos) << ui.Log[0].Text;
  }
  EXPECT_EQ(ReadFile(Dir / "1.bin"), c.Expected(F1, put));
  EXPECT_EQ(Journals().size(), c.JournalsLeft);
}

INSTANTIATE_TEST_SUITE_P(AtTheName, ReplacedFile1, testing::ValuesIn(kReplacedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Killed in the middle of a block's write: each page is whole one way or the other,
// and the recovery takes the mix.
TEST_F(JournalIdentity, AHalfWrittenLargeRangeIsRecovered) {
  Bytes f2 = F1;
  f2.resize(20000);
  Bytes f1 = Pattern(20000);
  for (std::size_t i = 100; i < 19000; ++i) f2[i] = static_cast<std::uint8_t>(f1[i] ^ 0x5A);
  const Bytes changed = AppliedAndKilled(f1, f2);
  Bytes half = changed;
  std::copy(f1.begin() + 8192, f1.end(), half.begin() + 8192);  // pages from 8192 on not written
  WriteFile(Dir / "1.bin", half);
  FakePrompts ui;
  ui.Answers = {mrYes};
  OfferRecovery(ui);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
}

// A second opening of a file 1 that a running instance holds (by device and inode:
// a hard link's name is the same file) is refused before anything changes.
TEST_F(JournalIdentity, ASecondOwnerIsRefused) {
  WriteFile(Dir / "1.bin", F1);
  WriteFile(Dir / "2.bin", F2);
  ASSERT_EQ(::link((Dir / "1.bin").c_str(), (Dir / "link.bin").c_str()), 0);
  ComparisonState first;
  ASSERT_TRUE(ScanDifferences(first, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  ToggleRange(first, 0);
  const Bytes now = ReadFile(Dir / "1.bin");
  for (const char* name : {"1.bin", "link.bin"}) {
    ComparisonState second;
    FakePrompts ui;
    EXPECT_FALSE(ScanDifferences(second, ui, Dir / name, Dir / "2.bin", 0));
    ASSERT_EQ(ui.Log.size(), 1u);
    EXPECT_FALSE(ui.Log[0].Question);
    EXPECT_NE(ui.Log[0].Text.find("уже загружен в другой работающей копии"), std::string::npos);
    EXPECT_NE(ui.Log[0].Text.find(first.Journal.Path()), std::string::npos);
    EXPECT_FALSE(second.File1.IsOpen());
    EXPECT_EQ(FindFile1Claim(Dir / name, first.Id1).How, File1Claim::Kind::Running);
  }
  // Even past the check (two openings at once), the journal's own check refuses.
  ComparisonState racing;
  racing.FileName1 = Dir / "1.bin";
  racing.Id1 = first.Id1;
  EXPECT_THROW(racing.Journal.Begin(NewJournalHeader(racing, 5000, -1)), EFileBusy);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), now);
  EXPECT_EQ(Journals().size(), 1u);
  Ui.Answers = {mrYes};
  EXPECT_TRUE(ClosePair(first, Ui, [] {}));
  EXPECT_EQ(FindFile1Claim(Dir / "1.bin", first.Id1).How, File1Claim::Kind::None);
}

// An instance with its journals in another folder (another XDG_STATE_HOME, a HOME
// under sudo) finds no journal of the first, and is refused by the claim on the file.
TEST_F(JournalIdentity, TheOwnerIsOneWhateverTheFolders) {
  WriteFile(Dir / "1.bin", F1);
  WriteFile(Dir / "2.bin", F2);
  ComparisonState first;
  ASSERT_TRUE(ScanDifferences(first, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  ToggleRange(first, 0);
  const Bytes now = ReadFile(Dir / "1.bin");
  ::setenv("XDG_STATE_HOME", (Dir / "other").c_str(), 1);
  ComparisonState second;
  FakePrompts ui;
  EXPECT_FALSE(ScanDifferences(second, ui, Dir / "1.bin", Dir / "2.bin", 0));
  ASSERT_EQ(ui.Log.size(), 1u);
  EXPECT_NE(ui.Log[0].Text.find("уже загружен в другой работающей копии"), std::string::npos)
      << ui.Log[0].Text;
  EXPECT_FALSE(second.File1.IsOpen());
  EXPECT_EQ(FindFile1Claim(Dir / "1.bin", first.Id1).How, File1Claim::Kind::Running);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), now);
  ::setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1);
  Ui.Answers = {mrYes};
  EXPECT_TRUE(ClosePair(first, Ui, [] {}));
  // Let go with the pair: the other folder's instance may load it now.
  ::setenv("XDG_STATE_HOME", (Dir / "other").c_str(), 1);
  ASSERT_TRUE(ScanDifferences(second, ui, Dir / "1.bin", Dir / "2.bin", 0));
  ui.Answers = {};
  EXPECT_TRUE(ClosePair(second, ui, [] {}));
}

// Opening a file 1 whose journal was abandoned offers the recovery first: Cancel keeps
// the journal and loads nothing; Yes puts the file back and then loads it.
TEST_F(JournalIdentity, AnAbandonedJournalIsOfferedBeforeTheOpening) {
  const Bytes changed = AppliedAndKilled(F1, F2);
  {
    ComparisonState s;
    FakePrompts ui;
    ui.Answers = {mrCancel};
    EXPECT_FALSE(ScanDifferences(s, ui, Dir / "1.bin", Dir / "2.bin", 0));
    ASSERT_EQ(ui.Log.size(), 2u);
    EXPECT_NE(ui.Log[0].Text.find("Восстановить его исходное содержимое?"), std::string::npos);
    EXPECT_NE(ui.Log[1].Text.find("Файлы не загружены"), std::string::npos);
    EXPECT_NE(ui.Log[1].Text.find(".journal"), std::string::npos);
    EXPECT_EQ(ReadFile(Dir / "1.bin"), changed);
    EXPECT_EQ(Journals().size(), 1u);
  }
  ComparisonState s;
  FakePrompts ui;
  ui.Answers = {mrYes};
  ASSERT_TRUE(ScanDifferences(s, ui, Dir / "1.bin", Dir / "2.bin", 0));
  EXPECT_EQ(ui.Log.size(), 1u);
  EXPECT_EQ(s.LastRange, 3) << "the pair as it was before the killed session";
  EXPECT_EQ(ReadFile(Dir / "1.bin"), F1);
  ui.Answers = {mrYes};
  EXPECT_TRUE(ClosePair(s, ui, [] {}));
  EXPECT_TRUE(Journals().empty());
}

// File 1 cut by another program after the load: no write grows it back with zeros.
TEST_F(JournalIdentity, AChangedLengthRefusesEveryWrite) {
  WriteFile(Dir / "1.bin", F1);
  WriteFile(Dir / "2.bin", F2);
  ComparisonState s;
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  ToggleRange(s, 0);
  ASSERT_EQ(::truncate((Dir / "1.bin").c_str(), 3000), 0);
  const Bytes cut = ReadFile(Dir / "1.bin");
  for (auto command : {+[](ComparisonState& x) { ToggleRange(x, 3); },
                       +[](ComparisonState& x) { ToggleRange(x, 0); },
                       +[](ComparisonState& x) { ToggleAllRanges(x); },
                       +[](ComparisonState& x) { RestoreAllRanges(x); }}) {
    try {
      command(s);
      ADD_FAILURE() << "written";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find("было 5000 байт, стало 3000"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(Dir / "1.bin"), cut);
  }
  Crash(s);
}

// Another program cuts file 1 in the middle of a bulk command: the command stops
// before its next batch, the flags as the disk has them, and the file is not grown
// back; a step of a search that writes nothing is refused all the same.
TEST_F(JournalIdentity, EveryBatchChecksTheLength) {
  constexpr Pos kMiB = Pos{1} << 20;
  // Four ranges of 8 MiB far apart: a bulk command writes them in two batches of two.
  const auto startOf = [](Pos K) { return 1000 + K * (8 * kMiB + 4096); };
  const Bytes f1 = Pattern(33 * kMiB);
  Bytes f2 = f1;
  for (Pos k = 0; k < 4; ++k)
    for (Pos i = startOf(k); i < startOf(k) + 8 * kMiB; ++i) f2[static_cast<std::size_t>(i)] ^= 0xFF;
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  ComparisonState s;
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  ASSERT_EQ(s.LastRange, 3);
  const Pos cutAt = startOf(2) + 100;
  s.OnLoadProgress = [&](Pos Done, Pos) {
    if (Done > 0 && FileSize(Dir / "1.bin") > cutAt) {
      ASSERT_EQ(::truncate((Dir / "1.bin").c_str(), cutAt), 0);
    }
  };
  try {
    ToggleAllRanges(s);
    ADD_FAILURE() << "the second batch was written";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("стало " + std::to_string(cutAt)), std::string::npos) << e.what();
  }
  s.OnLoadProgress = {};
  EXPECT_EQ(FileSize(Dir / "1.bin"), cutAt);
  Bytes expected(f2.begin(), f2.begin() + startOf(2));
  expected.insert(expected.end(), f1.begin() + startOf(2), f1.begin() + cutAt);
  EXPECT_TRUE(ReadFile(Dir / "1.bin") == expected);
  for (Pos k = 0; k < 4; ++k) {
    EXPECT_EQ(s.Ranges[static_cast<std::size_t>(k)].Applied, k < 2) << k;
    EXPECT_FALSE(s.Ranges[static_cast<std::size_t>(k)].Torn) << k;
  }
  EXPECT_THROW(ApplyRangeSet(s, {1, 1, 0, 0}), EInOutError);
  Crash(s);
}

// A restore needs file 1 and its journal only: with file 2 replaced or unreadable,
// applied and torn ranges go back all the same.
TEST_F(JournalIdentity, RestoresDoNotNeedFile2) {
  WriteFile(Dir / "1.bin", F1);
  WriteFile(Dir / "2.bin", F2);
  ComparisonState s;
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  ToggleAllRanges(s);
  s.Ranges[1].Torn = true;
  WriteFile(Dir / "new2.bin", Pattern(5000, 3));
  std::filesystem::rename(Dir / "new2.bin", Dir / "2.bin");
  ToggleRange(s, 0);  // a restore: file 1 alone
  EXPECT_FALSE(s.Ranges[0].Applied);
  EXPECT_THROW(ToggleRange(s, 0), EInOutError) << "an application needs file 2 as loaded";
  FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
    return &f == &s.File2 && op == ByteFile::Op::Read ? EIO : 0;
  });
  RestoreRange(s, 1);
  EXPECT_FALSE(s.Ranges[1].Torn);
  ToggleRange(s, 2);
  RestoreAllRanges(s);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), F1);
  EXPECT_FALSE(AnyRangeChanged(s));
  Ui.Answers = {};
  EXPECT_TRUE(ClosePair(s, Ui, [] {}));
}

// A full disk under the journal is the journal's folder's error, not file 1's.
TEST_F(JournalIdentity, AFullJournalDiskNamesTheJournalFolder) {
  WriteFile(Dir / "1.bin", F1);
  WriteFile(Dir / "2.bin", F2);
  ComparisonState s;
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
    return &f != &s.File1 && &f != &s.File2 && (op == ByteFile::Op::Write || op == ByteFile::Op::Sync)
               ? ENOSPC
               : 0;
  });
  for (auto command : {+[](ComparisonState& x) { ToggleRange(x, 0); },
                       +[](ComparisonState& x) { ToggleAllRanges(x); }}) {
    try {
      command(s);
      ADD_FAILURE() << "no error";
    } catch (const EJournalError& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(std::string(Dir / "state/mirvanta")), std::string::npos) << text;
      EXPECT_EQ(text.find("1.bin"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(ReadFile(Dir / "1.bin"), F1);
  Crash(s);
}

// The unload's Yes with a full disk: the ranges in the zero extension of a shorter
// file 1 go back without a write there (it is about to be cut).
TEST_F(JournalIdentity, TheUnloadWritesNoZerosIntoTheExtension) {
  const Bytes f1 = Pattern(4000);
  Bytes f2 = WithDiffs(Pattern(40000), {10});
  for (std::size_t i = 8192; i < 8300; ++i) f2[i] = 0x77;
  for (std::size_t i = 30000; i < 30010; ++i) f2[i] = 0x66;
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", f2);
  ComparisonState s;
  Ui.Answers = {mrOk};
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  ToggleAllRanges(s);
  const Pos original = LengthBeforeExtension(s);
  ASSERT_EQ(original, 4000);
  FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
    return &f == &s.File1 && op == ByteFile::Op::Write && f.Position() >= original ? ENOSPC : 0;
  });
  Ui.Answers = {mrYes, mrYes};
  EXPECT_TRUE(ClosePair(s, Ui, [] {}));
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
}

// Journals are read a piece at a time: a huge sparse one neither fails the start
// nor hides the others.
TEST_F(JournalIdentity, AHugeSparseJournalHidesNothing) {
  const Bytes changed = AppliedAndKilled(F1, F2);
  WriteFile(Dir / "3.bin", F1);
  {
    ComparisonState s;
    ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "3.bin", Dir / "2.bin", 0));
    ToggleRange(s, 0);
    const std::string journal = s.Journal.Path();
    Crash(s);
    if (::truncate(journal.c_str(), Pos{40} << 30) != 0) GTEST_SKIP() << "no sparse files here";
  }
  FakePrompts ui;
  ui.Answers = {mrYes, mrYes};
  OfferRecovery(ui);
  EXPECT_EQ(ui.Log.size(), 2u);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), F1);
  EXPECT_EQ(ReadFile(Dir / "3.bin"), F1);
  EXPECT_TRUE(Journals().empty());
  (void)changed;
}

// Without XDG_STATE_HOME and HOME the journals go to the account's own home, and the
// folder is the user's alone.
TEST_F(JournalIdentity, TheFolderIsTheUsersOwn) {
  const char* home = std::getenv("HOME");
  const std::string keepHome = home ? home : "";
  ::unsetenv("XDG_STATE_HOME");
  ::unsetenv("HOME");
  const std::string folder = JournalFolder();
  if (!keepHome.empty()) ::setenv("HOME", keepHome.c_str(), 1);
  EXPECT_NE(folder.rfind("/tmp/", 0), 0u) << folder;
  EXPECT_TRUE(folder.ends_with("/.local/state/mirvanta")) << folder;
  ::setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1);
  std::filesystem::create_directories(Dir / "state/mirvanta");
  ::chmod((Dir / "state/mirvanta").c_str(), 0777);
  WriteFile(Dir / "1.bin", F1);
  WriteFile(Dir / "2.bin", F2);
  ComparisonState s;
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  struct stat st {};
  ASSERT_EQ(::stat((Dir / "state/mirvanta").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  Ui.Answers = {};
  EXPECT_TRUE(ClosePair(s, Ui, [] {}));
}

// Bytes passed to write() by this process so far.
Pos WrittenSoFar() {
  std::ifstream io("/proc/self/io");
  for (std::string key; io >> key;) {
    Pos value = 0;
    io >> value;
    if (key == "wchar:") return value;
  }
  return -1;
}

// A step of a search over close ranges writes the ranges that change state, not the
// span between them, and journals only the ranges' bytes.
TEST_F(JournalIdentity, AStepWritesOnlyTheRangesThatChange) {
  const Bytes f1 = Pattern(1 << 20);
  std::vector<Pos> at;
  for (Pos p = 500; p < (1 << 20); p += 1000)
    for (Pos k = 0; k < 5; ++k) at.push_back(p + k);
  WriteFile(Dir / "1.bin", f1);
  WriteFile(Dir / "2.bin", WithDiffs(f1, at));
  ComparisonState s;
  ASSERT_TRUE(ScanDifferences(s, Ui, Dir / "1.bin", Dir / "2.bin", 0));
  ASSERT_GT(s.LastRange, 1000);
  std::vector<std::uint8_t> wanted(static_cast<std::size_t>(s.LastRange + 1));
  for (std::size_t i = 0; i < wanted.size(); i += 2) wanted[i] = 1;
  const Pos journal0 = FileSize(s.Journal.Path());
  const Pos before = WrittenSoFar();
  ApplyRangeSet(s, wanted);
  const Pos written = WrittenSoFar() - before;
  const Pos journaled = FileSize(s.Journal.Path()) - journal0;
  const Pos rangeBytes = 5 * static_cast<Pos>(wanted.size() / 2 + 1);
  EXPECT_LT(written, 20 * rangeBytes) << "file 1 and journal together";
  EXPECT_LT(journaled, 10 * rangeBytes);
  std::fill(wanted.begin(), wanted.end(), 0);
  ApplyRangeSet(s, wanted);
  EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
  Ui.Answers = {};
  EXPECT_TRUE(ClosePair(s, Ui, [] {}));
}

}  // namespace
}  // namespace mirvanta::test
