// Applying and restoring ranges in file 1 on disk, singly and in bulk, and what a
// failed read or write leaves behind.
#include <cerrno>

#include "core/CoreTestSupport.h"

namespace mirvanta::test {
namespace {

// Four ranges at L = 2: 3+4, 20+1, 40+2, 63+1 (the last one ends the file).
class ToggleTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(P1, F1);
    WriteFile(P2, F2);
    ASSERT_TRUE(ScanDifferences(S, Ui, P1, P2, 2));
    ASSERT_EQ(Describe(S.Ranges), "3+4 20+1 40+2 63+1 ");
  }

  // File 1 on disk must show file 2's bytes over the applied ranges and its own elsewhere.
  void ExpectFile1(const Bytes& Source2) {
    EXPECT_EQ(ReadFile(P1), WithApplied(F1, Source2, S.Ranges));
  }
  void ExpectFile1() { ExpectFile1(F2); }

  std::vector<bool> AppliedFlags() const {
    std::vector<bool> v;
    for (const auto& r : S.Ranges) v.push_back(r.Applied);
    return v;
  }

  TempDir Dir;
  const std::string P1 = Dir / "1.bin", P2 = Dir / "2.bin";
  const Bytes F1 = Pattern(64);
  const Bytes F2 = WithDiffs(F1, {3, 4, 6, 20, 40, 41, 63});
  FakePrompts Ui;
  ComparisonState S;
};

TEST_F(ToggleTest, ToggleTwiceGivesBackTheFileAndTheFlag) {
  const std::vector<TRange> before = S.Ranges;
  for (Pos k = 0; k <= S.LastRange; ++k) {
    SCOPED_TRACE("range " + std::to_string(k));
    ToggleRange(S, k);
    EXPECT_TRUE(S.Ranges[k].Applied);
    ExpectFile1();  // only this range's bytes changed, not its close neighbours
    ToggleRange(S, k);
    EXPECT_FALSE(S.Ranges[k].Applied);
    EXPECT_EQ(ReadFile(P1), F1);
  }
  ToggleAllRanges(S);
  for (std::size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(S.Ranges[k].Head1, before[k].Head1) << "heads show the contents as loaded";
    EXPECT_EQ(S.Ranges[k].Head2, before[k].Head2);
  }
  EXPECT_EQ(ReadFile(P2), F2);
}

// A toggle touches only its range: an application reads file 2 once and writes file 1
// once; a restore only writes file 1 once. The range's original bytes go to the
// journal, synced, before its first application only; a later one journals only the
// checksums of what it writes.
TEST_F(ToggleTest, ToggleIsOneReadAndOneWrite) {
  int reads1 = 0, reads2 = 0, writes1 = 0, writes2 = 0, cuts = 0, journal = 0, syncs = 0;
  bool journaledFirst = false;
  FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
    const bool one = &f == &S.File1, two = &f == &S.File2;
    if (op == ByteFile::Op::Read) ++(one ? reads1 : reads2);
    if (op == ByteFile::Op::Write) {
      if (one) journaledFirst = journaledFirst || (writes1 == 0 && syncs == 1);
      ++(one ? writes1 : two ? writes2 : journal);
    }
    if (op == ByteFile::Op::Sync && !one && !two) ++syncs;
    if (op == ByteFile::Op::Truncate) ++cuts;
    return 0;
  });
  ToggleRange(S, 0);
  EXPECT_EQ(reads2, 1);
  EXPECT_EQ(writes1, 1);
  EXPECT_EQ(journal, 1);
  EXPECT_TRUE(journaledFirst) << "file 1 was written before the journal was synced";
  ToggleRange(S, 0);
  const int journalBefore = journal;
  ToggleRange(S, 0);
  EXPECT_EQ(reads2, 2);
  EXPECT_EQ(writes1, 3);
  // Applied again: only the checksums of what is written now, synced first.
  EXPECT_EQ(journal, journalBefore + 1);
  EXPECT_EQ(syncs, 2);
  EXPECT_EQ(reads1, 0);
  EXPECT_EQ(writes2, 0);
  EXPECT_EQ(cuts, 0);
}

TEST_F(ToggleTest, BulkCommands) {
  int writes = 0;
  {
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile&) {
      writes += op == ByteFile::Op::Write;
      return 0;
    });
    RestoreAllRanges(S);
  }
  EXPECT_EQ(writes, 0) << "nothing applied, nothing to write";

  ToggleRange(S, 1);
  ToggleRange(S, 3);
  const std::vector<bool> mix = AppliedFlags();
  ToggleAllRanges(S);
  EXPECT_EQ(AppliedFlags(), (std::vector<bool>{true, false, true, false}));
  ExpectFile1();
  ToggleAllRanges(S);
  EXPECT_EQ(AppliedFlags(), mix);
  ExpectFile1();

  RestoreAllRanges(S);
  EXPECT_EQ(AppliedFlags(), (std::vector<bool>(4, false)));
  EXPECT_EQ(ReadFile(P1), F1);
}

// A bulk command writes close ranges as one block: a byte between them that another
// program changed in file 2 meanwhile must not be carried into file 1, nor taken for
// file 1's original by the journal.
TEST_F(ToggleTest, BulkCommandsLeaveTheBytesBetweenRangesAlone) {
  Bytes now2 = F2;
  now2[10] ^= 0x77;
  now2[30] ^= 0x77;
  WriteFile(P2, now2);
  ApplyRangeSet(S, {0, 1, 0, 0});
  ExpectFile1(now2);
  ToggleAllRanges(S);
  ExpectFile1(now2);
  RestoreAllRanges(S);
  EXPECT_EQ(ReadFile(P1), F1);
  ToggleAllRanges(S);
  const std::string journal = S.Journal.Path();
  S.Journal.Abandon();  // killed
  S.File1.CloseQuietly();
  S.File2.CloseQuietly();
  Ui.Answers = {mrYes};
  OfferJournal(Ui, journal);
  EXPECT_EQ(ReadFile(P1), F1);
}

TEST(ToggleWithoutPair, BulkCommandsDoNothing) {
  ComparisonState s;
  RestoreAllRanges(s);
  ToggleAllRanges(s);
  EXPECT_EQ(s.LastRange, -1);
  EXPECT_TRUE(s.Ranges.empty());
}

// A bulk command joins two ranges in one write only when fewer than 64 bytes lie
// between them, as the README says.
TEST(ToggleJoin, RangesJoinOnlyAcrossAGapUnder64Bytes) {
  for (const auto& [gap, writes] : {std::pair<Pos, int>{63, 1}, {64, 2}}) {
    SCOPED_TRACE("gap " + std::to_string(gap));
    TempDir dir;
    const Bytes one = Pattern(200);
    WriteFile(dir / "1.bin", one);
    WriteFile(dir / "2.bin", WithDiffs(one, {10, 11 + gap}));
    FakePrompts ui;
    ComparisonState s;
    ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 2));
    ASSERT_EQ(s.LastRange, 1);
    int counted = 0;
    {
      FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
        counted += op == ByteFile::Op::Write && &f == &s.File1;
        return 0;
      });
      ApplyRangeSet(s, {1, 1});
    }
    EXPECT_EQ(counted, writes);
    UnloadAnsweringYes(s, ui);
  }
}

// Another program changed file 2: the next application copies what is on disk now.
TEST_F(ToggleTest, ApplicationReadsFile2AsItIsOnDisk) {
  Bytes now2 = F2;
  now2[3] = 0x5A;
  now2[5] = 0x5B;
  WriteFile(P2, now2);
  ToggleRange(S, 0);
  ExpectFile1(now2);
  ToggleRange(S, 0);
  EXPECT_EQ(ReadFile(P1), F1);
}

TEST(ToggleExtension, RangeInsideTheZeroExtensionRestoresZeros) {
  TempDir dir;
  const Bytes f1 = Pattern(40), f2 = WithDiffs(Pattern(48), {10});
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", f2);
  ComparisonState s;
  FakePrompts ui;
  ui.Answers = {mrOk};
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 4));
  ASSERT_EQ(Describe(s.Ranges), "10+1 40+8 ");
  EXPECT_EQ(s.Buffer1.size(), 9u);
  ToggleRange(s, 1);
  Bytes expected = Padded(f1, 48);
  std::copy(f2.begin() + 40, f2.end(), expected.begin() + 40);
  EXPECT_EQ(ReadFile(dir / "1.bin"), expected);
  ToggleRange(s, 1);
  EXPECT_EQ(ReadFile(dir / "1.bin"), Padded(f1, 48));
}

// File 2 was cut short by another program: the application fails as a short read
// before anything is written.
TEST_F(ToggleTest, File2ShortenedBeforeAnApplication) {
  for (Pos cut : {Pos{0}, Pos{40}, Pos{41}}) {
    SCOPED_TRACE("file 2 cut to " + std::to_string(cut));
    std::filesystem::resize_file(P2, static_cast<std::uintmax_t>(cut));
    EXPECT_EQ(RaisedCode([&] { ToggleRange(S, 2); }), kReadBeyondEndOfFile);
    EXPECT_FALSE(S.Ranges[2].Applied);
    EXPECT_EQ(ReadFile(P1), F1) << "file 1 must be untouched";
    WriteFile(P2, F2);
  }
  ToggleRange(S, 2);
  EXPECT_TRUE(S.Ranges[2].Applied);
  ExpectFile1();
}

struct WriteFault {
  const char* Name;
  int Fault;  // positive: the write fails with this errno; negative: it is short
  int Code;
};

void PrintTo(const WriteFault& F, std::ostream* Out) { *Out << F.Name; }

class FailingWrite : public ToggleTest, public testing::WithParamInterface<std::tuple<WriteFault, bool>> {};

// A failed write keeps Applied, so the next toggle repeats the same direction in full.
TEST_P(FailingWrite, KeepsAppliedAndTheNextToggleRepeatsInFull) {
  const auto [fault, restoring] = GetParam();
  if (restoring) ToggleRange(S, 0);
  const bool applied = S.Ranges[0].Applied;
  {
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
      return op == ByteFile::Op::Write && &f == &S.File1 ? fault.Fault : 0;
    });
    EXPECT_EQ(RaisedCode([&] { ToggleRange(S, 0); }), fault.Code);
  }
  EXPECT_EQ(S.Ranges[0].Applied, applied);
  if (fault.Fault > 0) ExpectFile1();  // refused before a byte was written

  ToggleRange(S, 0);
  EXPECT_EQ(S.Ranges[0].Applied, !applied);
  ExpectFile1();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingWrite,
    testing::Combine(testing::Values(WriteFault{"DiskFull", ENOSPC, kDiskFull},
                                     WriteFault{"OtherError", EIO, ErrnoToInOutCode(EIO)},
                                     WriteFault{"ShortWrite", -1, kDiskFull}),
                     testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "_Restore" : "_Apply");
    });

// A bulk command writes close ranges as one block: a write cut short leaves every
// range of the block marked, so that "restore all" puts back even the bytes of ranges
// that never counted as applied.
TEST_F(ToggleTest, FailedBulkWriteIsRestoredInFull) {
  {
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
      return op == ByteFile::Op::Write && &f == &S.File1 ? -1 : 0;
    });
    EXPECT_EQ(RaisedCode([&] { ToggleAllRanges(S); }), kDiskFull);
  }
  EXPECT_EQ(AppliedFlags(), (std::vector<bool>(4, false)));
  EXPECT_NE(ReadFile(P1), F1);  // half of the block holds file 2's bytes
  EXPECT_TRUE(AnyRangeChanged(S));
  RestoreAllRanges(S);
  EXPECT_EQ(ReadFile(P1), F1);
  EXPECT_FALSE(AnyRangeChanged(S));
}

// The smallest case: one range of two bytes, the application cut short after one.
TEST(FailedWrite, ApplicationCutShortIsRestoredByRestoreAll) {
  TempDir dir;
  WriteFile(dir / "1", {0, 0});
  WriteFile(dir / "2", {1, 1});
  ComparisonState s;
  FakePrompts ui;
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1", dir / "2", 0));
  {
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
      return op == ByteFile::Op::Write && &f == &s.File1 ? -1 : 0;
    });
    EXPECT_EQ(RaisedCode([&] { ToggleRange(s, 0); }), kDiskFull);
  }
  EXPECT_EQ(ReadFile(dir / "1"), (Bytes{1, 0}));
  EXPECT_FALSE(s.Ranges[0].Applied);
  RestoreAllRanges(s);
  EXPECT_EQ(ReadFile(dir / "1"), (Bytes{0, 0}));
  ui.Answers = {mrYes};
  EXPECT_TRUE(ClosePair(s, ui, [] {}));
  EXPECT_EQ(ReadFile(dir / "1"), (Bytes{0, 0}));
}

// Ranges far apart are separate blocks: a failure in the second block leaves the
// first one done and only the second's ranges uncertain.
TEST(FailedWrite, BulkFailureKeepsEveryRangeKnown) {
  TempDir dir;
  const Bytes f1 = Pattern(3 * 65536);
  const Bytes f2 = WithDiffs(f1, {100, 101, 70000, 140000});
  WriteFile(dir / "1", f1);
  WriteFile(dir / "2", f2);
  ComparisonState s;
  FakePrompts ui;
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1", dir / "2", 0));
  ASSERT_EQ(Describe(s.Ranges), "100+2 70000+1 140000+1 ");
  int writes = 0;
  {
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
      if (op != ByteFile::Op::Write || &f != &s.File1) return 0;
      return ++writes == 2 ? EIO : 0;
    });
    EXPECT_NE(RaisedCode([&] { ToggleAllRanges(s); }), -1);
  }
  EXPECT_TRUE(s.Ranges[0].Applied);
  EXPECT_FALSE(s.Ranges[1].Applied);
  EXPECT_TRUE(s.Ranges[1].Torn);
  EXPECT_FALSE(s.Ranges[2].Applied);
  EXPECT_FALSE(s.Ranges[2].Torn);
  EXPECT_EQ(ReadFile(dir / "1"), WithApplied(f1, f2, s.Ranges));
  ToggleAllRanges(s);
  EXPECT_EQ(ReadFile(dir / "1"), WithDiffs(f1, {70000, 140000}));
  RestoreAllRanges(s);
  EXPECT_EQ(ReadFile(dir / "1"), f1);
}

}  // namespace
}  // namespace mirvanta::test
