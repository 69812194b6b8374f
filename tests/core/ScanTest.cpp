// The difference scan: the range table, head bytes, the saved-bytes store, places on
// the schematic, the identical-files outcome and a file that shrinks while it is read.
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <thread>

#include "core/CoreTestSupport.h"
#include "core/StreamScan.h"
#include "core/Walk.h"

namespace mirvanta::test {
namespace {

struct ScanCase {
  const char* Name;
  Pos N, L;
  std::vector<Pos> Diffs;
  std::vector<RefRange> Expected;
};

void PrintTo(const ScanCase& C, std::ostream* Out) { *Out << C.Name; }

std::vector<Pos> AllPositions(Pos N) {
  std::vector<Pos> v;
  for (Pos i = 0; i < N; ++i) v.push_back(i);
  return v;
}

const ScanCase kScanCases[] = {
    {"L2_EqualByteAbsorbed_LastClosedAtEnd", 10, 2, {1, 3, 4, 8}, {{1, 4}, {8, 1}}},
    {"L3_OneRange", 10, 3, {1, 3, 4, 8}, {{1, 8}}},
    {"SeparatedByExactlyL", 20, 5, {2, 8}, {{2, 7}}},
    {"SeparatedByLPlus1", 20, 5, {2, 9}, {{2, 1}, {9, 1}}},
    {"L0_EveryEqualByteSplits", 10, 0, {2, 3, 5, 7, 8}, {{2, 2}, {5, 1}, {7, 2}}},
    {"HugeL_FileShorterThanL", 20, 999998, {3, 17}, {{3, 15}}},
    {"EveryByteDiffers", 50, 4, AllPositions(50), {{0, 50}}},
    {"LastByteOnly", 30, 32, {29}, {{29, 1}}},
    {"PositionZero", 30, 32, {0}, {{0, 1}}},
    {"StartOne", 30, 32, {1, 20}, {{1, 20}}},
    {"OneByteFile", 1, 0, {0}, {{0, 1}}},
};

class ScanExamples : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanExamples, BuildsTheRangeTable) {
  const ScanCase& c = GetParam();
  TempDir dir;
  const Bytes f1 = Pattern(c.N), f2 = WithDiffs(f1, c.Diffs);
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", f2);
  ComparisonState s;
  FakePrompts ui;
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", static_cast<std::int32_t>(c.L)));
  EXPECT_TRUE(ui.Log.empty());
  EXPECT_EQ(Describe(s.Ranges), Describe(c.Expected));
  ExpectLoaded(s, f1, f2, c.L);
  EXPECT_TRUE(MappingsUnder(dir.Path).empty()) << "the scan left a file mapped";
  EXPECT_EQ(ReadFile(dir / "1.bin"), f1);
  EXPECT_EQ(ReadFile(dir / "2.bin"), f2);
}

INSTANTIATE_TEST_SUITE_P(Worked, ScanExamples, testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class ScanTest : public testing::Test {
 protected:
  bool Scan(const Bytes& F1, const Bytes& F2, std::int32_t L) {
    WriteFile(Dir / "1.bin", F1);
    WriteFile(Dir / "2.bin", F2);
    return ScanDifferences(S, Ui, Dir / "1.bin", Dir / "2.bin", L);
  }

  TempDir Dir;
  FakePrompts Ui;
  ComparisonState S;
};

TEST_F(ScanTest, OffsetsAndPlacesOfTheFirstExample) {
  const Bytes f1 = Pattern(10);
  ASSERT_TRUE(Scan(f1, WithDiffs(f1, {1, 3, 4, 8}), 2));
  ASSERT_EQ(S.Ranges.size(), 2u);
  EXPECT_EQ(S.Ranges[0].StoreOffset, 0);
  EXPECT_EQ(S.Ranges[1].StoreOffset, 4);
  EXPECT_EQ(S.Ranges[0].SchemeTop, 42);
  EXPECT_EQ(S.Ranges[1].SchemeTop, 110);
  EXPECT_EQ(S.Buffer1, (Bytes{f1[1], f1[2], f1[3], f1[4], f1[8]}));
}

TEST_F(ScanTest, HeadsStopAtTheEdgesOfTheFile) {
  const Bytes f1 = Pattern(30);
  const Bytes f2 = WithDiffs(f1, {0, 29});
  ASSERT_TRUE(Scan(f1, f2, 0));
  ASSERT_EQ(S.Ranges.size(), 2u);
  const TRange& first = S.Ranges[0];
  const TRange& last = S.Ranges[1];
  EXPECT_EQ(first.SchemeTop, 8);
  for (int j = 0; j < 18; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(first.Head1[j], j < 2 ? 0 : f1[j - 2]);
    EXPECT_EQ(first.Head2[j], j < 2 ? 0 : f2[j - 2]);
    EXPECT_EQ(last.Head1[j], j < 3 ? f1[27 + j] : 0);
    EXPECT_EQ(last.Head2[j], j < 3 ? f2[27 + j] : 0);
  }
}

TEST_F(ScanTest, EveryByteDiffersStoresAllOfFile1) {
  const Bytes f1 = Pattern(64);
  ASSERT_TRUE(Scan(f1, WithDiffs(f1, AllPositions(64)), 0));
  ASSERT_EQ(S.Ranges.size(), 1u);
  EXPECT_EQ(S.Ranges[0].SchemeTop, 8);
  EXPECT_EQ(S.Buffer1, f1);
}

// The scan maps the files a window at a time; ranges, tolerated runs and heads that
// cross a window's edge come out as from one pass.
TEST(ScanWindows, RangesAndHeadsAcrossWindowEdges) {
  struct Case {
    Pos L;
    std::vector<Pos> Diffs;
  } cases[] = {
      {20, {4090, 4100}},          // a tolerated run across the edge
      {5, {4094, 4101}},           // a run of L + 1 ending just after the edge
      {5, {4094, 4100}},           // a run of exactly L across the edge
      {0, {4095, 4096}},           // a range across the edge at L = 0
      {3, {4096}},                 // a range opening on the edge, heads from before it
      {40, {4080, 8191, 8192}},    // open over a whole window
      {0, {4095, 8192, 12287}},    // each at a window's last or first byte
      {999998, {4000}},            // held open to the end: the bytes saved past it dropped
      {999998, {10, 12200}},       // a tolerated run over whole windows
  };
  struct WindowReset {
    ~WindowReset() { SetScanWindow(0); }
  } reset;
  SetScanWindow(4096);
  TempDir dir;
  const Bytes f1 = Pattern(3 * 4096);
  for (const auto& c : cases) {
    SCOPED_TRACE("L " + std::to_string(c.L) + ", first difference " + std::to_string(c.Diffs[0]));
    const Bytes f2 = WithDiffs(f1, c.Diffs);
    WriteFile(dir / "1.bin", f1);
    WriteFile(dir / "2.bin", f2);
    ComparisonState s;
    FakePrompts ui;
    ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", static_cast<std::int32_t>(c.L)));
    ExpectLoaded(s, f1, f2, c.L);
  }
}

std::uint32_t ZlibCrc(const Bytes& B) {
  return static_cast<std::uint32_t>(crc32(0, B.data(), static_cast<uInt>(B.size())));
}

// A pair opened read-only is not extended: the shorter file reads as zeros past its
// end, exactly as the same pair extended on disk.
TEST(ScanUnextended, ShorterFileReadsAsZerosPastItsEnd) {
  struct Case {
    bool File1Shorter;
    Pos Short, Window;
  } cases[] = {
      {false, 3 * 4096 - 100, 4096},  // ends inside a window
      {true, 3 * 4096 - 100, 4096},
      {false, 2 * 4096 + 5, 4096},    // ends in the margin read past a window's edge
      {false, 2 * 4096 - 5, 4096},    // ends in the margin before an edge
      {true, 2 * 4096, 4096},         // ends on an edge
      {false, 0, 4096},               // empty
      {true, 7, 0},                   // one default window
  };
  struct WindowReset {
    ~WindowReset() { SetScanWindow(0); }
  } reset;
  TempDir dir;
  const Pos n = 3 * 4096 + 17;
  for (const auto& c : cases) {
    SCOPED_TRACE("file " + std::string(c.File1Shorter ? "1" : "2") + " of " + std::to_string(c.Short));
    SetScanWindow(c.Window);
    const Bytes full = Pattern(n, 1);
    Bytes other = WithDiffs(full, {3, std::max<Pos>(c.Short - 1, 0), n - 1});
    // Zeros in the other file's tail: equal stretches after the short file's end.
    for (Pos i = c.Short + 8; i < std::min(n - 1, c.Short + 30); ++i) other[static_cast<std::size_t>(i)] = 0;
    const Bytes cut(full.begin(), full.begin() + c.Short);
    const Bytes& f1 = c.File1Shorter ? cut : other;
    const Bytes& f2 = c.File1Shorter ? other : cut;
    WriteFile(dir / "1.bin", f1);
    WriteFile(dir / "2.bin", f2);
    WriteFile(dir / "1x.bin", Padded(f1, static_cast<std::size_t>(n)));
    WriteFile(dir / "2x.bin", Padded(f2, static_cast<std::size_t>(n)));
    ScanExtras plain, sums{.KeepSavedBytes = false, .SumFile1 = true, .SumFile2 = true};
    ScanExtras first{.KeepSavedBytes = false, .SumFile1 = true};
    auto scan = [&](ComparisonState& S, const char* Name1, const char* Name2, ScanExtras& Extras) {
      ASSERT_TRUE(S.File1.OpenReadOnly(dir / Name1));
      ASSERT_TRUE(S.File2.OpenReadOnly(dir / Name2));
      S.FileLength = n;
      S.SizeDelta = static_cast<Pos>(f1.size()) - static_cast<Pos>(f2.size());
      S.ChanceMatchLimit = 3;
      ScanFiles(S, Extras);
    };
    ComparisonState unextended, extended, lean;
    scan(unextended, "1.bin", "2.bin", plain);
    scan(extended, "1x.bin", "2x.bin", plain);
    // As the headless commands scan: no saved bytes, both files' CRC32 on the way.
    scan(lean, "1.bin", "2.bin", sums);
    ComparisonState leaner;
    scan(leaner, "1.bin", "2.bin", first);
    ASSERT_FALSE(extended.Ranges.empty());
    ASSERT_EQ(Describe(unextended.Ranges), Describe(extended.Ranges));
    ASSERT_EQ(Describe(lean.Ranges), Describe(extended.Ranges));
    for (std::size_t k = 0; k < extended.Ranges.size(); ++k) {
      EXPECT_EQ(unextended.Ranges[k].StoreOffset, extended.Ranges[k].StoreOffset);
      EXPECT_EQ(lean.Ranges[k].StoreOffset, extended.Ranges[k].StoreOffset);
      EXPECT_EQ(unextended.Ranges[k].Head1, extended.Ranges[k].Head1);
      EXPECT_EQ(unextended.Ranges[k].Head2, extended.Ranges[k].Head2);
      EXPECT_EQ(lean.Ranges[k].Head1, extended.Ranges[k].Head1);
      EXPECT_EQ(lean.Ranges[k].Head2, extended.Ranges[k].Head2);
    }
    EXPECT_EQ(unextended.Buffer1, extended.Buffer1);
    EXPECT_TRUE(lean.Buffer1.empty());
    EXPECT_EQ(sums.Crc1, ZlibCrc(f1));
    EXPECT_EQ(sums.Crc2, ZlibCrc(f2));
    EXPECT_EQ(first.Crc1, ZlibCrc(f1));
    EXPECT_EQ(Describe(leaner.Ranges), Describe(extended.Ranges));
    EXPECT_EQ(ReadFile(dir / "1.bin"), f1) << "a file opened read-only was changed";
    EXPECT_EQ(ReadFile(dir / "2.bin"), f2);
  }
}

// Both files' CRC32 on the way, over pairs whose windows hold from none to many runs
// of differences (file 2's sum is made from file 1's where they are few), with runs
// across window edges and in the bytes read past them.
TEST(ScanSums, AgreeWithZlibWhateverTheDifferences) {
  struct WindowReset {
    ~WindowReset() { SetScanWindow(0); }
  } reset;
  const Pos window = 4096, n = 16 * window + 100;
  struct Layout {
    const char* Name;
    double RunsAWindow;
    Pos LongestRun;
  } layouts[] = {
      {"none", 0, 1}, {"one", 0.5, 8}, {"few", 3, 40}, {"at the limit", 4, 64}, {"many", 9, 30},
      {"long runs", 1, 3000},
  };
  TempDir dir;
  Random r(41);
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.Name);
    SetScanWindow(window);
    Bytes a(static_cast<std::size_t>(n));
    for (auto& v : a) v = r.Byte();
    Bytes b = a;
    const Pos runs = static_cast<Pos>(l.RunsAWindow * static_cast<double>(n / window));
    for (Pos k = 0; k < runs; ++k) {
      const Pos at = r.Between(0, n - 1), end = std::min(n, at + r.Between(1, l.LongestRun));
      for (Pos i = at; i < end; ++i) b[static_cast<std::size_t>(i)] ^= static_cast<std::uint8_t>(r.Between(1, 255));
    }
    // Differences on both sides of a window's edge and at the very ends.
    if (runs > 0)
      for (Pos i : {Pos{0}, window - 1, window, 3 * window - 20, 3 * window + 15, n - 1})
        b[static_cast<std::size_t>(i)] ^= 0x5A;
    WriteFile(dir / "1.bin", a);
    WriteFile(dir / "2.bin", b);
    ComparisonState s;
    ASSERT_TRUE(s.File1.OpenReadOnly(dir / "1.bin"));
    ASSERT_TRUE(s.File2.OpenReadOnly(dir / "2.bin"));
    s.FileLength = n;
    ScanExtras sums{.KeepSavedBytes = false, .KeepFile2Bytes = true, .SumFile1 = true, .SumFile2 = true};
    ScanFiles(s, sums);
    EXPECT_EQ(sums.Crc1, ZlibCrc(a));
    EXPECT_EQ(sums.Crc2, ZlibCrc(b));
    // As --patch scans: file 2's bytes of every range kept as well.
    EXPECT_TRUE(s.Buffer1.empty());
    Pos kept = 0;
    for (const TRange& t : s.Ranges) {
      ASSERT_EQ(t.StoreOffset, kept);
      kept += t.Length;
      ASSERT_TRUE(std::equal(b.begin() + t.Start, b.begin() + t.Start + t.Length,
                             sums.File2Bytes.begin() + t.StoreOffset));
    }
    EXPECT_EQ(static_cast<Pos>(sums.File2Bytes.size()), kept);
  }
}

// Each 64-byte block (the last may be short) is marked as its bytes say.
TEST(WalkMarks, MarksAgreeWithTheBytes) {
  Random r(23);
  for (int round = 0; round < 40; ++round) {
    const Pos n = r.Between(1, 9000);
    Bytes a(static_cast<std::size_t>(n)), b(a.size());
    for (Pos i = 0; i < n;) {
      const Pos end = std::min(n, i + r.Between(1, 200));
      const Pos kind = r.Between(0, 2);
      for (; i < end; ++i) {
        const auto k = static_cast<std::size_t>(i);
        a[k] = r.Byte();
        const bool differs = kind == 1 || (kind == 2 && r.Chance(0.02));
        b[k] = differs ? static_cast<std::uint8_t>(a[k] ^ r.Between(1, 255)) : a[k];
      }
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", length " + std::to_string(n));
    std::vector<std::uint64_t> differs(DifferWords(n), ~std::uint64_t{0}), all(DifferWords(n), ~std::uint64_t{0});
    MarkDifferences(a.data(), b.data(), n, differs.data(), all.data());
    for (Pos block = 0; block < static_cast<Pos>(64 * differs.size()); ++block) {
      Pos differing = 0;
      const Pos from = std::min(n, 64 * block), to = std::min(n, from + 64);
      for (Pos i = from; i < to; ++i) differing += a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)];
      const auto bit = [&](const std::vector<std::uint64_t>& w) { return (w[block >> 6] >> (block & 63)) & 1; };
      ASSERT_EQ(bit(differs), differing > 0 ? 1u : 0u) << "block " << block;
      // Only whole blocks count as differing throughout.
      ASSERT_EQ(bit(all), to - from == 64 && differing == 64 ? 1u : 0u) << "block " << block;
    }
  }
}

// The blocks marked equal or differing throughout are only passed over unread: the
// marked walk finds the plain walk's ranges and saved bytes, whatever the blocks hold.
TEST(WalkMarks, MarkedWalkFindsThePlainWalksRanges) {
  Random r(17);
  for (int round = 0; round < 60; ++round) {
    const Pos n = r.Between(1, 20000);
    Bytes a(static_cast<std::size_t>(n)), b(a.size());
    // Stretches that are equal, differ in every byte, or differ here and there.
    for (Pos i = 0; i < n;) {
      const Pos end = std::min(n, i + r.Between(1, 700));
      const Pos kind = r.Between(0, 2);
      for (; i < end; ++i) {
        const auto k = static_cast<std::size_t>(i);
        a[k] = r.Byte();
        const bool differs = kind == 1 || (kind == 2 && r.Chance(0.1));
        b[k] = differs ? static_cast<std::uint8_t>(a[k] ^ r.Between(1, 255)) : a[k];
      }
    }
    const Pos L = r.Between(0, 40);
    SCOPED_TRACE("round " + std::to_string(round) + ", L " + std::to_string(L));
    std::vector<std::uint64_t> differs(DifferWords(n)), all(DifferWords(n));
    MarkDifferences(a.data(), b.data(), n, differs.data(), all.data());
    std::vector<std::uint8_t> plainStore, markedStore;
    std::vector<TRange> plain, marked;
    DifferenceWalker plainWalk(n, L, plainStore, plain);
    plainWalk.Walk(a.data(), b.data(), 0, 0, n);
    plainWalk.Finish();
    DifferenceWalker markedWalk(n, L, markedStore, marked);
    markedWalk.Walk(a.data(), b.data(), 0, 0, n, differs.data(), all.data());
    markedWalk.Finish();
    ASSERT_EQ(Describe(marked), Describe(plain));
    ASSERT_EQ(markedStore, plainStore);

    // File 2's bytes instead, up to a limit: whole ranges, the first ones, exactly.
    const Pos most = r.Between(0, static_cast<Pos>(plainStore.size()));
    std::vector<std::uint8_t> kept;
    std::vector<TRange> same;
    DifferenceWalker keptWalk(n, L, kept, same, KeptBytes::File2, most);
    keptWalk.Walk(a.data(), b.data(), 0, 0, n, differs.data(), all.data());
    keptWalk.Finish();
    ASSERT_EQ(Describe(same), Describe(plain));
    Pos whole = 0;
    for (const TRange& t : same) {
      if (t.StoreOffset + t.Length > most) break;
      ASSERT_EQ(t.StoreOffset, whole);
      whole += t.Length;
      ASSERT_TRUE(std::equal(kept.begin() + t.StoreOffset, kept.begin() + t.StoreOffset + t.Length,
                             b.begin() + t.Start))
          << "range at " << t.Start;
    }
    ASSERT_EQ(static_cast<Pos>(kept.size()), whole);
  }
}

int ThreadCount() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)e;
    ++n;
  }
  return n;
}

// The files are read by threads of their own; progress and ranges are handed over on
// the calling thread only, each range once, in order and final.
TEST(ScanThreads, HandsOverEveryRangeOnceOnTheCallingThread) {
  struct WindowReset {
    ~WindowReset() { SetScanWindow(0); }
  } reset;
  SetScanWindow(4096);
  TempDir dir;
  const Pos n = 40 * 4096 + 100;
  const Bytes f1 = Pattern(n);
  std::vector<Pos> diffs;
  for (Pos p = 7; p < n; p += p % 3 == 0 ? 2 : 29) diffs.push_back(p);
  for (Pos p = 20 * 4096 - 40; p < 22 * 4096 + 40; ++p) diffs.push_back(p);  // across windows
  std::sort(diffs.begin(), diffs.end());
  diffs.erase(std::unique(diffs.begin(), diffs.end()), diffs.end());
  const Bytes f2 = WithDiffs(f1, diffs);
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", f2);
  const int threads = ThreadCount();
  const auto caller = std::this_thread::get_id();

  ComparisonState s;
  FakePrompts ui;
  std::vector<TRange> handed;
  bool elsewhere = false;
  int runs = 0, reports = 0;
  s.OnLoadProgress = [&](Pos, Pos) {
    elsewhere |= std::this_thread::get_id() != caller;
    ++reports;
  };
  s.OnRangesFound = [&](TRange* First, Pos Count, Pos FirstIndex) {
    elsewhere |= std::this_thread::get_id() != caller;
    EXPECT_EQ(FirstIndex, static_cast<Pos>(handed.size()));
    handed.insert(handed.end(), First, First + Count);
    ++runs;
  };
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 3));
  ExpectLoaded(s, f1, f2, 3);
  EXPECT_FALSE(elsewhere) << "a callback ran on another thread";
  EXPECT_GT(runs, 10) << "the ranges should come window by window";
  EXPECT_GE(reports, 2);
  ASSERT_EQ(handed.size(), s.Ranges.size());
  for (std::size_t k = 0; k < handed.size(); ++k) {
    SCOPED_TRACE(k);
    handed[k].SchemeTop = s.Ranges[k].SchemeTop;  // placed by the caller afterwards
    EXPECT_EQ(std::memcmp(&handed[k], &s.Ranges[k], sizeof(TRange)), 0);
  }
  EXPECT_EQ(ThreadCount(), threads) << "a reader thread was left running";
}

// A reader's failure is raised on the calling thread for the window where reading
// the files in turn (file 1, then file 2) meets it first; the readers are joined
// and nothing stays open.
TEST(ScanThreads, ReaderFailuresComeOutInReadingOrder) {
  struct Case {
    const char* Name;
    int FailWindow1, Errno1;  // the window whose read fails, -1 none
    int FailWindow2, Errno2;
    int Expected;
  } cases[] = {
      {"file 2 only", -1, 0, 5, EACCES, ErrnoToInOutCode(EACCES)},
      {"file 1 only", 7, EIO, -1, 0, ErrnoToInOutCode(EIO)},
      {"both at one window: file 1 first", 5, EIO, 5, EACCES, ErrnoToInOutCode(EIO)},
      {"file 2 at an earlier window", 9, EIO, 4, EACCES, ErrnoToInOutCode(EACCES)},
      {"file 1 at an earlier window", 3, EIO, 4, EACCES, ErrnoToInOutCode(EIO)},
      {"short read of file 2", -1, 0, 6, -1, kReadBeyondEndOfFile},
      {"first window", 0, EIO, 0, EACCES, ErrnoToInOutCode(EIO)},
  };
  struct WindowReset {
    ~WindowReset() { SetScanWindow(0); }
  } reset;
  SetScanWindow(4096);
  TempDir dir;
  const Bytes f1 = Pattern(16 * 4096);
  WriteFile(dir / "1.bin", f1);
  WriteFile(dir / "2.bin", WithDiffs(f1, {5, 30000}));
  const int fds = OpenFdCount(), threads = ThreadCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ComparisonState s;
    FakePrompts ui;
    int code = 0;
    {
      // Called from the reader threads: it only reads.
      FaultHookGuard hook([&](ByteFile::Op Op, const ByteFile& F) {
        if (Op != ByteFile::Op::Read) return 0;
        const Pos window = (ByteFile::HookedReadPosition() + 16) / 4096;
        if (&F == &s.File1) return window == c.FailWindow1 ? c.Errno1 : 0;
        return window == c.FailWindow2 ? c.Errno2 : 0;
      });
      code = RaisedCode([&] { ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 0); });
    }
    EXPECT_EQ(code, c.Expected);
    EXPECT_EQ(s.LastRange, -1);
    EXPECT_TRUE(s.Ranges.empty());
    EXPECT_FALSE(s.File1.IsOpen());
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_EQ(ThreadCount(), threads);
  }
}

struct IdenticalCase {
  bool File1Shorter;
  TModalResult Answer;
};

void PrintTo(const IdenticalCase& C, std::ostream* Out) {
  *Out << (C.File1Shorter ? "file 1" : "file 2") << " extended, answer " << C.Answer;
}

class IdenticalAfterExtension : public testing::TestWithParam<IdenticalCase> {};

// The longer file's tail is all zeros, so the extension makes the pair identical.
TEST_P(IdenticalAfterExtension, OffersToCutTheExtensionBack) {
  const auto [file1Shorter, answer] = GetParam();
  TempDir dir;
  const Bytes shortContent = Pattern(10), longContent = Padded(Pattern(10), 15);
  const std::string p1 = dir / (file1Shorter ? "short.bin" : "long.bin");
  const std::string p2 = dir / (file1Shorter ? "long.bin" : "short.bin");
  WriteFile(dir / "short.bin", shortContent);
  WriteFile(dir / "long.bin", longContent);
  const int fds = OpenFdCount();

  ComparisonState s;
  FakePrompts ui;
  ui.Answers = {mrOk, answer};
  EXPECT_FALSE(ScanDifferences(s, ui, p1, p2, 3));
  ASSERT_EQ(ui.Log.size(), 3u);
  EXPECT_TRUE(ui.Log[0].Question);
  EXPECT_FALSE(ui.Log[1].Question);
  EXPECT_EQ(ui.Log[1].Text, texts::kIdentical);
  EXPECT_TRUE(ui.Log[2].Question);
  EXPECT_EQ(ui.Log[2].Buttons, TMsgDlgButtons::OkCancel);
  EXPECT_EQ(ui.Log[2].Text, std::string(texts::kExtendedBefore) + "short.bin" + texts::kExtendedAfter);

  EXPECT_EQ(ReadFile(dir / "short.bin"), answer == mrOk ? shortContent : longContent);
  EXPECT_EQ(ReadFile(dir / "long.bin"), longContent);
  EXPECT_EQ(s.SizeDelta, file1Shorter ? -5 : 5);
  EXPECT_EQ(s.FileLength, 15);
  EXPECT_EQ(s.ChanceMatchLimit, 3);
  EXPECT_EQ(s.LastRange, -1);
  EXPECT_TRUE(s.Ranges.empty());
  EXPECT_TRUE(s.Buffer1.empty());
  EXPECT_FALSE(s.File1.IsOpen());
  EXPECT_FALSE(s.File2.IsOpen());
  EXPECT_EQ(OpenFdCount(), fds);
}

INSTANTIATE_TEST_SUITE_P(Answers, IdenticalAfterExtension,
                         testing::Values(IdenticalCase{true, mrOk}, IdenticalCase{true, mrCancel},
                                         IdenticalCase{false, mrOk}, IdenticalCase{false, mrCancel}));

// A failed close in the identical-files outcome is raised, and still nothing stays open.
TEST_F(ScanTest, FailingCloseOfIdenticalFilesLeavesNothingOpen) {
  const int fds = OpenFdCount();
  int code = 0;
  {
    FaultHookGuard hook([&](ByteFile::Op op, const ByteFile& f) {
      return op == ByteFile::Op::Close && &f == &S.File1 ? EIO : 0;
    });
    code = RaisedCode([&] { Scan(Pattern(20), Pattern(20), 0); });
  }
  EXPECT_EQ(code, ErrnoToInOutCode(EIO));
  EXPECT_EQ(Ui.Texts(), std::vector<std::string>{texts::kIdentical});
  EXPECT_FALSE(S.File1.IsOpen());
  EXPECT_FALSE(S.File2.IsOpen());
  EXPECT_EQ(OpenFdCount(), fds);
  EXPECT_EQ(S.LastRange, -1);
}

// Another program cuts a file short while the scan reads it (from the progress callback,
// which the scan calls as it streams). Sparse files keep the test light on disk.
struct ShrinkCase {
  const char* Name;
  bool ShrinkFile1;
  Pos Size1, Size2;
  Pos CutTo = 4096;
};

void PrintTo(const ShrinkCase& C, std::ostream* Out) { *Out << C.Name; }

class ShrinkDuringScan : public testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkDuringScan, RaisesShortReadAndLeavesNothingOpen) {
  const ShrinkCase& c = GetParam();
  TempDir dir;
  const std::string p1 = dir / "1.bin", p2 = dir / "2.bin";
  auto make = [](const std::string& Path, Pos Size, std::uint8_t Marker) {
    WriteFile(Path, {});
    std::filesystem::resize_file(Path, static_cast<std::uintmax_t>(Size));
    std::fstream f(Path, std::ios::in | std::ios::out | std::ios::binary);
    for (Pos at : {Pos{100}, Size / 2, Size - 1}) {
      f.seekp(at);
      f.put(static_cast<char>(Marker));
    }
  };
  make(p1, c.Size1, 0x11);
  make(p2, c.Size2, 0x22);
  const int fds = OpenFdCount();
  const std::string shrinking = c.ShrinkFile1 ? p1 : p2;

  ComparisonState s;
  FakePrompts ui;
  ui.Answers = {mrOk};
  int calls = 0;
  s.OnLoadProgress = [&](Pos, Pos) {
    if (calls++ == 0) std::filesystem::resize_file(shrinking, static_cast<std::uintmax_t>(c.CutTo));
  };
  const int code = RaisedCode([&] { ScanDifferences(s, ui, p1, p2, 8); });
  ASSERT_GT(calls, 0) << "the scan never reported its progress";
  EXPECT_EQ(code, kReadBeyondEndOfFile);
  EXPECT_FALSE(s.File1.IsOpen());
  EXPECT_FALSE(s.File2.IsOpen());
  EXPECT_EQ(OpenFdCount(), fds) << "a file was left open";
  EXPECT_TRUE(MappingsUnder(dir.Path).empty()) << "a file was left mapped";
  EXPECT_EQ(s.LastRange, -1);
  EXPECT_TRUE(s.Ranges.empty());
  if (!c.ShrinkFile1) {
    EXPECT_EQ(FileSize(p1), c.Size1) << "the extension of file 1 was not cut back";
  }

  // The state is fit for the next attempt.
  make(shrinking, c.ShrinkFile1 ? c.Size1 : c.Size2, c.ShrinkFile1 ? 0x11 : 0x22);
  s.OnLoadProgress = nullptr;
  ui.Answers = {mrOk};
  ASSERT_TRUE(ScanDifferences(s, ui, p1, p2, 8));
  EXPECT_EQ(s.Ranges[0].Start, 100);
  EXPECT_EQ(s.Ranges[0].StoreOffset, 0);
  s.File1.Close();
  s.File2.Close();
}

constexpr Pos kMiB = 1 << 20;
INSTANTIATE_TEST_SUITE_P(Files, ShrinkDuringScan,
                         testing::Values(ShrinkCase{"File2", false, 64 * kMiB, 64 * kMiB},
                                         ShrinkCase{"File1", true, 64 * kMiB, 64 * kMiB},
                                         ShrinkCase{"File2AfterFile1WasExtended", false, 60 * kMiB, 64 * kMiB},
                                         // the page that holds the new end stays readable
                                         ShrinkCase{"File2WithinItsLastPage", false, 64 * kMiB + 1000,
                                                    64 * kMiB + 1000, 64 * kMiB + 500}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace mirvanta::test
