// Range selections: the marks and their counts, the count of applied ranges, and
// applying or restoring exactly the selected ranges in file 1 on disk.
#include <cerrno>

#include "core/CoreTestSupport.h"
#include "core/StreamScan.h"
#include "platform/RangeError.h"

namespace mirvanta::test {
namespace {

// Four ranges at L = 2: 3+4, 20+1, 40+2, 63+1.
class SelectionTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(P1, F1);
    WriteFile(P2, F2);
    ASSERT_TRUE(ScanDifferences(S, Ui, P1, P2, 2));
    ASSERT_EQ(S.LastRange, 3);
    ResetSelection(S);
  }

  std::vector<int> Marks() const { return {S.Selected.begin(), S.Selected.end()}; }
  std::vector<bool> AppliedFlags() const {
    std::vector<bool> v;
    for (const auto& r : S.Ranges) v.push_back(r.Applied);
    return v;
  }
  Pos Applied() const {
    return std::count_if(S.Ranges.begin(), S.Ranges.end(), [](const TRange& r) { return r.Applied; });
  }

  TempDir Dir;
  const std::string P1 = Dir / "1.bin", P2 = Dir / "2.bin";
  const Bytes F1 = Pattern(64);
  const Bytes F2 = WithDiffs(F1, {3, 4, 6, 20, 40, 41, 63});
  FakePrompts Ui;
  ComparisonState S;
};

TEST_F(SelectionTest, MarksAndTheirCountFollowEveryCommand) {
  EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(S.SelectedCount, 0);

  SelectSpan(S, 3, 1);  // either order, both ends included
  EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(S.SelectedCount, 3);
  SelectSpan(S, 0, 1);  // replaces, never adds
  EXPECT_EQ(Marks(), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(S.SelectedCount, 2);
  SetSelected(S, 3, true);
  SetSelected(S, 3, true);  // already set: counted once
  SetSelected(S, 0, false);
  EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(S.SelectedCount, 2);
  SelectAll(S);
  EXPECT_EQ(S.SelectedCount, 4);
  ToggleRange(S, 2);
  SelectApplied(S);
  EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(S.SelectedCount, 1);
  ClearSelection(S);
  EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(S.SelectedCount, 0);

  const std::uint64_t changes = S.SelectionChanges;
  SetSelected(S, 1, false);  // no change, no count of one
  EXPECT_EQ(S.SelectionChanges, changes);
  SelectSpan(S, 2, 2);
  EXPECT_GT(S.SelectionChanges, changes);

  EXPECT_THROW(SelectSpan(S, 0, 4), ERangeError);
  EXPECT_THROW(SetSelected(S, -1, true), ERangeError);
  EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(SelectionTest, MarksOfAnotherTableCountAsNone) {
  // A table loaded without ResetSelection: the marks are fitted, never read past.
  S.Selected.assign(2, 1);
  S.SelectedCount = 2;
  EXPECT_FALSE(IsSelected(S, 3));
  SetSelected(S, 3, true);
  EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(S.SelectedCount, 1);
}

TEST_F(SelectionTest, ALoadBringsEmptyMarksThatTheFirstClicksUseInPlace) {
  SelectAll(S);
  ClosePair(S, Ui, {});
  // Read window by window (the marks made ready beside the table) or in one go.
  struct WindowReset {
    ~WindowReset() { SetScanWindow(0); }
  } reset;
  for (const Pos window : {Pos{4096}, Pos{0}}) {
    SCOPED_TRACE("window " + std::to_string(window));
    SetScanWindow(window);
    const Bytes big = Pattern(3 * 4096);
    const std::string B1 = Dir / "b1.bin", B2 = Dir / "b2.bin";
    WriteFile(B1, big);
    WriteFile(B2, WithDiffs(big, {5, 4095, 4096, 9000, 12287}));
    const std::uint64_t changes = S.SelectionChanges;
    ASSERT_TRUE(ScanDifferences(S, Ui, B1, B2, 0));
    ASSERT_EQ(S.LastRange, 3);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(S.SelectedCount, 0);
    EXPECT_GT(S.SelectionChanges, changes);  // a view drops what it drew of the old marks
    const std::uint8_t* marks = S.Selected.data();
    ClearSelection(S);
    SetSelected(S, 2, true);
    ResetSelection(S);
    SelectSpan(S, 1, 3);
    EXPECT_EQ(S.Selected.data(), marks);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 1, 1}));
    ASSERT_TRUE(ClosePair(S, Ui, {}));  // gives file 1 up for the next loading
  }
}

TEST_F(SelectionTest, ASearchRunsOverTheSelectionOrEveryRangeAndAPatchTakesTheRest) {
  EXPECT_EQ(SelectedRangesOrAll(S), (std::vector<Pos>{0, 1, 2, 3}));
  EXPECT_EQ(UnselectedRanges(S), (Bytes{1, 1, 1, 1}));
  SelectSpan(S, 1, 2);
  EXPECT_EQ(SelectedRangesOrAll(S), (std::vector<Pos>{1, 2}));
  EXPECT_EQ(UnselectedRanges(S), (Bytes{1, 0, 0, 1}));
}

TEST_F(SelectionTest, AppliedCountFollowsTogglesAndBulkCommands) {
  EXPECT_EQ(CountApplied(S), 0);
  ToggleRange(S, 1);
  EXPECT_EQ(CountApplied(S), 1);
  ToggleRange(S, 1);
  ToggleRange(S, 3);
  EXPECT_EQ(CountApplied(S), 1);  // two flips between counts
  ToggleAllRanges(S);
  EXPECT_EQ(CountApplied(S), 3);
  ToggleRange(S, 0);
  EXPECT_EQ(CountApplied(S), Applied());
  RestoreAllRanges(S);
  EXPECT_EQ(CountApplied(S), 0);
}

// What --bisect does to the state between and after its runs: a step, a range the test
// program wrote over, a put-back within a length it cut. The count never goes stale.
TEST_F(SelectionTest, AppliedCountStaysTrueThroughSearchStepsAndThePutBack) {
  EXPECT_EQ(CountApplied(S), 0);
  ApplyRangeSet(S, {1, 0, 1, 0});
  EXPECT_EQ(CountApplied(S), 2);

  Bytes changed = ReadFile(P1);
  changed[40] ^= 0xFF;  // the test program writes over applied range 2
  WriteFile(P1, changed);
  MarkRangesTorn(S, {2});
  EXPECT_EQ(CountApplied(S), 2);
  ApplyRangeSet(S, {0, 1, 1, 0});  // range 2 stays applied, written again in full
  EXPECT_EQ(ReadFile(P1), WithApplied(F1, F2, S.Ranges));
  EXPECT_EQ(CountApplied(S), 2);
  EXPECT_EQ(CountApplied(S), Applied());

  // The program cut file 1 inside range 2: what lies within the new end goes back.
  std::filesystem::resize_file(P1, 41);
  EXPECT_EQ(RestoreRangesWithin(S, 41), 1);
  MarkRangesTornPast(S, 41);
  EXPECT_EQ(ReadFile(P1), Bytes(F1.begin(), F1.begin() + 41));
  EXPECT_EQ(CountApplied(S), 1);
  EXPECT_EQ(CountApplied(S), Applied());
  EXPECT_TRUE(S.Ranges[2].Torn && S.Ranges[3].Torn && !S.Ranges[1].Torn);
}

TEST_F(SelectionTest, ApplyAndRestoreChangeExactlyTheSelectedRangesOnDisk) {
  ToggleRange(S, 3);  // applied, not selected: stays so
  SelectSpan(S, 0, 1);
  SetSelected(S, 2, false);
  ApplySelection(S);
  EXPECT_EQ(AppliedFlags(), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(ReadFile(P1), WithApplied(F1, F2, S.Ranges));
  EXPECT_EQ(CountApplied(S), 3);
  ApplySelection(S);  // nothing left to write
  EXPECT_EQ(AppliedFlags(), (std::vector<bool>{true, true, false, true}));

  SelectSpan(S, 1, 3);
  RestoreSelection(S);
  EXPECT_EQ(AppliedFlags(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(ReadFile(P1), WithApplied(F1, F2, S.Ranges));
  EXPECT_EQ(CountApplied(S), 1);
  EXPECT_EQ(S.SelectedCount, 3);  // the selection stays for the next command
  EXPECT_EQ(ReadFile(P2), F2);
}

// The selection's ranges lie close together and are written as one block: a failed
// write leaves none counted as applied, and the next command finishes the job.
TEST_F(SelectionTest, AFailedWriteStopsTheCommandAndTheCountStaysTrue) {
  SelectAll(S);
  {
    FaultHookGuard hook([&](ByteFile::Op o, const ByteFile& f) {
      return o == ByteFile::Op::Write && &f == &S.File1 ? ENOSPC : 0;
    });
    EXPECT_EQ(RaisedCode([&] { ApplySelection(S); }), 101);
  }
  EXPECT_EQ(AppliedFlags(), (std::vector<bool>(4, false)));
  EXPECT_EQ(CountApplied(S), 0);
  ApplySelection(S);
  EXPECT_EQ(ReadFile(P1), F2);
  EXPECT_EQ(CountApplied(S), 4);
}

}  // namespace
}  // namespace mirvanta::test
