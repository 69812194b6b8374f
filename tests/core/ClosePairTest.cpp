// Letting a pair go: the two questions with each answer, the files on disk afterwards,
// and releasing the state for the next pair.
#include <cerrno>

#include "core/CoreTestSupport.h"

namespace mirvanta::test {
namespace {

enum class Extended { None, File1, File2 };

struct CloseCase {
  const char* Name;
  Extended Ext;
  bool ApplyLast;  // apply the last range (inside the extension when there is one)
  std::vector<TModalResult> Answers;
  bool Result, Restored, Cut;
};

void PrintTo(const CloseCase& C, std::ostream* Out) { *Out << C.Name; }

const CloseCase kCloseCases[] = {
    {"NoChangesEqualLengths", Extended::None, false, {}, true, false, false},
    {"ChangesCancel", Extended::None, true, {mrCancel}, false, false, false},
    {"ChangesYes", Extended::None, true, {mrYes}, true, true, false},
    {"ChangesNo", Extended::None, true, {mrNo}, true, false, false},
    {"File1Extended_Cancel", Extended::File1, true, {mrCancel}, false, false, false},
    {"File1Extended_YesCancel", Extended::File1, true, {mrYes, mrCancel}, false, true, false},
    {"File1Extended_YesNo", Extended::File1, true, {mrYes, mrNo}, true, true, false},
    {"File1Extended_YesYes", Extended::File1, true, {mrYes, mrYes}, true, true, true},
    {"File1Extended_NoYes", Extended::File1, true, {mrNo, mrYes}, true, false, true},
    {"File2Extended_NoYes", Extended::File2, true, {mrNo, mrYes}, true, false, true},
    {"File2Extended_NothingApplied_Cancel", Extended::File2, false, {mrCancel}, false, false, false},
    {"File2Extended_NothingApplied_No", Extended::File2, false, {mrNo}, true, false, false},
};

class ClosePairCases : public testing::TestWithParam<CloseCase> {};

TEST_P(ClosePairCases, AsksAndLeavesTheFilesAsAnswered) {
  const CloseCase& c = GetParam();
  TempDir dir;
  const std::string p1 = dir / "one.bin", p2 = dir / "two.bin";
  const Bytes base = Pattern(48), other = WithDiffs(base, {5, 30});
  const Bytes f1 = c.Ext == Extended::File1 ? Bytes(base.begin(), base.begin() + 40) : base;
  const Bytes f2 = c.Ext == Extended::File2 ? Bytes(other.begin(), other.begin() + 40) : other;
  WriteFile(p1, f1);
  WriteFile(p2, f2);
  const Bytes loaded1 = Padded(f1, 48), loaded2 = Padded(f2, 48);
  const int fds = OpenFdCount();

  ComparisonState s;
  FakePrompts ui;
  if (c.Ext != Extended::None) ui.Answers = {mrOk};
  ASSERT_TRUE(ScanDifferences(s, ui, p1, p2, 2));
  if (c.ApplyLast) ToggleRange(s, s.LastRange);
  ui.Log.clear();
  ui.Answers.assign(c.Answers.begin(), c.Answers.end());

  const std::vector<TRange> ranges = s.Ranges;
  const Bytes store = s.Buffer1;
  Bytes expected1 = c.Restored ? loaded1 : WithApplied(loaded1, loaded2, ranges);
  Bytes expected2 = loaded2;
  if (c.Cut) (c.Ext == Extended::File1 ? expected1 : expected2).resize(40);

  std::vector<std::string> expectedLog;
  bool cancelled = false;
  if (c.ApplyLast) {
    expectedLog.push_back(std::string(texts::kChangedBefore) + "one.bin" + texts::kChangedAfter);
    if (c.Answers[0] == mrYes) expectedLog.push_back("#repaint");
    cancelled = c.Answers[0] == mrCancel;
  }
  if (c.Ext != Extended::None && !cancelled)
    expectedLog.push_back(std::string(texts::kExtendedBefore) +
                          (c.Ext == Extended::File1 ? "one.bin" : "two.bin") + texts::kExtendedAfter);

  EXPECT_EQ(ClosePair(s, ui, [&] { ui.Mark("repaint"); }), c.Result);
  EXPECT_EQ(ui.Texts(), expectedLog);
  for (const auto& e : ui.Log)
    if (e.Question) {
      EXPECT_EQ(e.Buttons, TMsgDlgButtons::YesNoCancel);
    }
  EXPECT_EQ(ReadFile(p1), expected1);
  EXPECT_EQ(ReadFile(p2), expected2);
  for (Pos k = 0; k <= s.LastRange; ++k)
    EXPECT_EQ(s.Ranges[k].Applied, !c.Restored && ranges[k].Applied) << "range " << k;

  // ClosePair closes the files or nothing; the releasing is its caller's business.
  EXPECT_EQ(s.File1.IsOpen(), !c.Result);
  EXPECT_EQ(s.File2.IsOpen(), !c.Result);
  if (c.Result) {
    EXPECT_EQ(OpenFdCount(), fds);
  }
  EXPECT_EQ(s.LastRange, static_cast<Pos>(ranges.size()) - 1);
  EXPECT_EQ(s.Buffer1, store);
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosePairCases, testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ClosePair, WithoutPairAsksNothing) {
  ComparisonState s;
  FakePrompts ui;
  int repaints = 0;
  EXPECT_TRUE(ClosePair(s, ui, [&] { ++repaints; }));
  EXPECT_TRUE(ui.Log.empty());
  EXPECT_EQ(repaints, 0);
}

// A failed restore ends ClosePair at that step: no repaint, no closing.
TEST(ClosePair, FailedRestoreLeavesThePairLoaded) {
  TempDir dir;
  const Bytes f1 = Pattern(32), f2 = WithDiffs(f1, {4, 20});
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", f2);
  ComparisonState s;
  FakePrompts ui;
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 0));
  ToggleRange(s, 1);
  ui.Answers = {mrYes};
  int code = 0;
  {
    FaultHookGuard hook([](ByteFile::Op op, const ByteFile&) { return op == ByteFile::Op::Write ? EIO : 0; });
    code = RaisedCode([&] { ClosePair(s, ui, [&] { ui.Mark("repaint"); }); });
  }
  EXPECT_EQ(code, ErrnoToInOutCode(EIO));
  EXPECT_EQ(ui.Log.size(), 1u);
  EXPECT_TRUE(s.File1.IsOpen());
  EXPECT_TRUE(s.File2.IsOpen());
  EXPECT_TRUE(s.Ranges[1].Applied);
  EXPECT_EQ(s.LastRange, 1);

  ui.Answers = {mrYes};
  EXPECT_TRUE(ClosePair(s, ui, [] {}));
  EXPECT_EQ(ReadFile(dir / "1.bin"), f1);
}

// A close that fails has still let the file go (the system frees the descriptor).
// Everything was synced before it, so the failure is reported and the pair is let go
// all the same: no dead handle is left for later commands to fail on.
TEST(ClosePair, FailedCloseIsReportedAndUnloadsThePair) {
  TempDir dir;
  const Bytes f1 = Pattern(32);
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", WithDiffs(f1, {4}));
  const int fds = OpenFdCount();
  ComparisonState s;
  FakePrompts ui;
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 0));
  ToggleRange(s, 0);
  ui.Answers = {mrYes};
  int code = 0;
  {
    // The descriptor goes away under the close, so the close itself fails.
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
      if (op == ByteFile::Op::Close && &f == &s.File1) ::close(f.Handle());
      return 0;
    });
    code = RaisedCode([&] { ClosePair(s, ui, [] {}); });
  }
  EXPECT_NE(code, -1);
  EXPECT_FALSE(PairOpen(s));
  EXPECT_FALSE(s.Journal.Active());
  EXPECT_EQ(ReadFile(dir / "1.bin"), f1);
  EXPECT_EQ(OpenFdCount(), fds);
}

// The restore of the unload is durable: a failing sync keeps the pair loaded and the
// journal, and the unload can be repeated.
TEST(ClosePair, FailedSyncKeepsThePairLoaded) {
  TempDir dir;
  const Bytes f1 = Pattern(32);
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", WithDiffs(f1, {4}));
  ComparisonState s;
  FakePrompts ui;
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 0));
  ToggleRange(s, 0);
  ui.Answers = {mrYes};
  {
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
      return op == ByteFile::Op::Sync && &f == &s.File1 ? EIO : 0;
    });
    EXPECT_EQ(RaisedCode([&] { ClosePair(s, ui, [] {}); }), ErrnoToInOutCode(EIO));
  }
  EXPECT_TRUE(PairOpen(s));
  EXPECT_TRUE(s.Journal.Active());
  EXPECT_TRUE(ClosePair(s, ui, [] {}));
  EXPECT_FALSE(PairOpen(s));
  EXPECT_EQ(ReadFile(dir / "1.bin"), f1);
}

TEST(ReleasePair, EmptiesTheTableAndKeepsNamesAndSettings) {
  TempDir dir;
  const Bytes f1 = Pattern(32);
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", WithDiffs(f1, {4, 20}));
  ComparisonState s;
  FakePrompts ui;
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 0));
  s.ShowHex = false;
  s.ExternalProgram = "/usr/bin/true";
  s.CurrentRange = 1;
  ASSERT_TRUE(ClosePair(s, ui, [] {}));
  ReleasePair(s);
  EXPECT_EQ(s.LastRange, -1);
  EXPECT_TRUE(s.Ranges.empty());
  EXPECT_TRUE(s.Buffer1.empty());
  EXPECT_EQ(s.FileName1, dir / "1.bin");
  EXPECT_EQ(s.FileName2, dir / "2.bin");
  EXPECT_EQ(s.ChanceMatchLimit, 0);
  EXPECT_FALSE(s.ShowHex);
  EXPECT_EQ(s.ExternalProgram, "/usr/bin/true");
  EXPECT_TRUE(ClosePair(s, ui, [] {}));
  EXPECT_TRUE(ui.Log.empty());

  // The next pair numbers its ranges from 0 and has a store of its own.
  const Bytes g2 = WithDiffs(f1, {9, 10, 11});
  WriteFile(dir / "2.bin", g2);
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 1));
  ExpectLoaded(s, f1, g2, 1);
  EXPECT_EQ(s.ShowHex, false);
  EXPECT_EQ(s.ExternalProgram, "/usr/bin/true");
}

}  // namespace
}  // namespace mirvanta::test
