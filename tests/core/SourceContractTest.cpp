// Every byte source keeps one contract: its Length, exact reads anywhere within it,
// ERangeError outside it (nothing written), EInOutError when the file under it has
// been cut short (never other bytes), and the same bytes from two threads at once.
#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "core/ByteSource.h"
#include "core/CoreTestSupport.h"
#include "core/PatchedFile.h"
#include "core/RangeSetPatch.h"
#include "patches/PatchTestSupport.h"
#include "patches/Patches.h"
#include "platform/RangeError.h"

namespace mirvanta::test {
namespace {

// File 1 and file 2 as loaded by the window: equal lengths, four ranges.
const Bytes& One() {
  static const Bytes Bytes1 = Pattern(6000);
  return Bytes1;
}
const Bytes& Two() {
  static const Bytes Bytes2 = WithDiffs(Pattern(6000), {0, 1, 700, 701, 702, 3000, 5999});
  return Bytes2;
}

void Truncate(const std::string& Path, Pos Length) { ASSERT_EQ(::truncate(Path.c_str(), Length), 0); }

// A fixture holds a source and the bytes it must read. Cut() shortens the file under
// it, when there is one.
struct MemoryCase {
  static constexpr bool kOnDisk = false;
  MemorySource Held{Two()};
  Bytes Want = Two();
  const ByteSource& Source() const { return Held; }
  void Cut() {}
};

struct SpanCase {
  static constexpr bool kOnDisk = false;
  Bytes Want = Two();
  SpanSource View{Want};
  const ByteSource& Source() const { return View; }
  void Cut() {}
};

struct MemoryTargetCase {
  static constexpr bool kOnDisk = false;
  MemoryTarget Target;
  Bytes Want = Two();
  MemoryTargetCase() {
    // Built as an applied patch builds it: copied from a source, then written over.
    Target.CopySource(SpanSource(One()), static_cast<Pos>(One().size()));
    Target.WriteAt(0, Two().data(), static_cast<Pos>(Two().size()));
  }
  const ByteSource& Source() const { return Target; }
  void Cut() {}
};

// A file on disk, the bytes past its first 100.
struct SliceCase {
  static constexpr bool kOnDisk = true;
  TempDir Dir;
  ByteFile File;
  std::unique_ptr<SliceSource> Slice;
  Bytes Want{Two().begin() + 100, Two().end()};
  SliceCase() {
    WriteFile(Dir / "two.bin", Two());
    EXPECT_TRUE(File.OpenReadOnly(Dir / "two.bin"));
    Slice = std::make_unique<SliceSource>(std::make_shared<FileSource>(File, static_cast<Pos>(Two().size())), 100,
                                          static_cast<Pos>(Want.size()));
  }
  const ByteSource& Source() const { return *Slice; }
  void Cut() { Truncate(Dir / "two.bin", 150); }
};

// A pair loaded as the window loads it, file 2 named by Name2 (a file or a patch).
struct LoadedPair {
  TempDir Dir;
  FakePrompts P;
  ComparisonState S;
  explicit LoadedPair(const std::string& Name2, const Bytes& Content2) {
    WriteFile(Dir / "one.bin", One());
    WriteFile(Dir / Name2, Content2);
    EXPECT_TRUE(LoadAnsweringOk(S, P, Dir / "one.bin", Dir / Name2, 4));
  }
  ~LoadedPair() { ReleasePair(S); }
};

struct File1Case : LoadedPair {
  static constexpr bool kOnDisk = true;
  std::unique_ptr<ByteSource> Read = File1Source(S);
  Bytes Want = One();
  File1Case() : LoadedPair("two.bin", Two()) {}
  const ByteSource& Source() const { return *Read; }
  void Cut() { Truncate(Dir / "one.bin", 10); }
};

struct File2Case : LoadedPair {
  static constexpr bool kOnDisk = true;
  std::unique_ptr<ByteSource> Read = File2Source(S);
  Bytes Want = Two();
  File2Case() : LoadedPair("two.bin", Two()) {}
  const ByteSource& Source() const { return *Read; }
  void Cut() { Truncate(Dir / "two.bin", 10); }
};

// File 2 a patch whose result is shorter than file 1: the result, then zeros up to
// file 1's length. What is file 1's of the result is read from file 1.
Bytes ShortResult() {
  Bytes Result = Two();
  Result.resize(5000);
  return Result;
}

struct PatchedFile2Case : LoadedPair {
  static constexpr bool kOnDisk = true;
  std::unique_ptr<ByteSource> Read;
  Bytes Want = Padded(ShortResult(), One().size());
  // Written from the differing spans: the equal stretches stay file 1's.
  PatchedFile2Case() : LoadedPair("two.bps", Written(PatchFormat::Bps, InputOf(One(), ShortResult()))) {
    EXPECT_TRUE(File2IsPatched(S));
    EXPECT_EQ(S.File2DiskLength, 5000);
    Read = File2Source(S);
  }
  const ByteSource& Source() const { return *Read; }
  void Cut() { Truncate(Dir / "one.bin", 10); }
};

// File 1 with two ranges applied on disk, read as it was at the opening.
struct File1AtOpeningCase : LoadedPair {
  static constexpr bool kOnDisk = true;
  std::unique_ptr<ByteSource> Read;
  Bytes Want = One();
  File1AtOpeningCase() : LoadedPair("two.bin", Two()) {
    EXPECT_GE(S.LastRange, 2);
    ToggleRange(S, 0);
    ToggleRange(S, 2);
    Read = File1AtOpeningSource(S);
  }
  const ByteSource& Source() const { return *Read; }
  void Cut() { Truncate(Dir / "one.bin", 10); }
};

// File 2's bytes of the ranges from a store rather than the disk.
struct File2KeptCase : LoadedPair {
  static constexpr bool kOnDisk = true;
  Bytes Kept;
  std::unique_ptr<ByteSource> Read;
  Bytes Want = Two();
  File2KeptCase() : LoadedPair("two.bin", Two()) {
    Kept.resize(S.Buffer1.size());
    for (const TRange& R : LoadedRanges(S))
      std::copy_n(Two().begin() + R.Start, R.Length, Kept.begin() + R.StoreOffset);
    Read = File2KeptSource(S, Kept);
  }
  const ByteSource& Source() const { return *Read; }
  void Cut() { Truncate(Dir / "two.bin", 10); }
};

// The target of a patch of chosen ranges: file 1 at the opening with file 2's bytes
// over every range, which is file 2.
struct RangeSetTargetCase : LoadedPair {
  static constexpr bool kOnDisk = true;
  PatchInput Input;
  Bytes Want = Two();
  RangeSetTargetCase() : LoadedPair("two.bin", Two()) {
    Input = RangeSetPatch(S, std::vector<std::uint8_t>(static_cast<std::size_t>(S.LastRange + 1), 1));
  }
  const ByteSource& Source() const { return *Input.Target; }
  void Cut() { Truncate(Dir / "one.bin", 10); }
};

template <class Case>
class SourceContract : public ::testing::Test {
 protected:
  Case C;
  const ByteSource& Source() const { return C.Source(); }
  // Into a buffer of other bytes: a source must write every byte it is asked for.
  Bytes Read(Pos At, Pos Count) const {
    Bytes Out(static_cast<std::size_t>(Count), 0xEE);
    Source().ReadAt(At, Out.data(), Count);
    return Out;
  }
  Bytes Want(Pos At, Pos Count) const { return {C.Want.begin() + At, C.Want.begin() + At + Count}; }
};

using Cases = ::testing::Types<MemoryCase, SpanCase, MemoryTargetCase, SliceCase, File1Case, File2Case,
                               PatchedFile2Case, File1AtOpeningCase, File2KeptCase, RangeSetTargetCase>;
TYPED_TEST_SUITE(SourceContract, Cases);

TYPED_TEST(SourceContract, ReadsExactlyItsBytesAnywhere) {
  const Pos N = this->Source().Length();
  ASSERT_EQ(N, static_cast<Pos>(this->C.Want.size()));
  EXPECT_EQ(this->Read(0, N), this->C.Want);
  // Pieces at the edges, across the ranges, and empty ones up to the very end.
  for (const auto& [At, Count] : std::vector<std::pair<Pos, Pos>>{
           {0, 1}, {N - 1, 1}, {1, 2}, {650, 100}, {2999, 3}, {4990, 20}, {0, 0}, {N, 0}, {N / 2, 0}})
    EXPECT_EQ(this->Read(At, Count), this->Want(At, Count)) << At << "+" << Count;
  Random R(7);
  for (int k = 0; k < 200; ++k) {
    const Pos At = R.Between(0, N), Count = R.Between(0, N - At);
    ASSERT_EQ(this->Read(At, Count), this->Want(At, Count)) << At << "+" << Count;
  }
}

TYPED_TEST(SourceContract, RefusesReadsOutsideItWritingNothing) {
  const Pos N = this->Source().Length();
  for (const auto& [At, Count] : std::vector<std::pair<Pos, Pos>>{
           {N, 1}, {N - 1, 2}, {N + 1, 0}, {0, N + 1}, {-1, 1}, {-1, 0}, {0, -1}, {INT64_MAX, 1}}) {
    Bytes Out(static_cast<std::size_t>(N) + 2, 0xEE);
    EXPECT_THROW(this->Source().ReadAt(At, Out.data(), Count), ERangeError) << At << "+" << Count;
    EXPECT_EQ(Out, Bytes(Out.size(), 0xEE)) << At << "+" << Count;
  }
}

TYPED_TEST(SourceContract, AFileCutShortFailsNeverReadsOtherBytes) {
  if constexpr (!TypeParam::kOnDisk) {
    GTEST_SKIP() << "no file under it";
  } else {
    const Pos N = this->Source().Length();
    this->C.Cut();
    Bytes Out(static_cast<std::size_t>(N));
    EXPECT_THROW(this->Source().ReadAt(0, Out.data(), N), EInOutError);
    // The part still on disk reads as before.
    EXPECT_EQ(this->Read(0, 10), this->Want(0, 10));
  }
}

TYPED_TEST(SourceContract, TwoThreadsReadTheSameBytes) {
  const Pos N = this->Source().Length();
  const auto ReadAll = [&](std::uint64_t Seed, bool& Same) {
    Random R(Seed);
    Same = true;
    for (int k = 0; k < 300 && Same; ++k) {
      const Pos At = R.Between(0, N), Count = R.Between(0, std::min<Pos>(N - At, 1500));
      Same = this->Read(At, Count) == this->Want(At, Count);
    }
  };
  bool SameA = false, SameB = false;
  std::thread A(ReadAll, 1, std::ref(SameA)), B(ReadAll, 2, std::ref(SameB));
  A.join();
  B.join();
  EXPECT_TRUE(SameA);
  EXPECT_TRUE(SameB);
}

}  // namespace
}  // namespace mirvanta::test
