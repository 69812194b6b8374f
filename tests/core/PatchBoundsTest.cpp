// A patch as file 2 bounded by the work it asks: records in any order cost what they
// write, the cache folder's room is counted for what is really kept there, and a
// result longer than the patch honestly makes is built only when the user wants it.
#include <sys/mount.h>

#include "core/CoreTestSupport.h"
#include "core/PatchedFile.h"
#include "patches/PatchTestSupport.h"
#include "patches/Patches.h"
#include "platform/NumberText.h"

namespace mirvanta::test {
namespace {

constexpr Pos kMiB = Pos{1} << 20;

std::uint8_t Byte(Pos V) { return static_cast<std::uint8_t>(V); }

// An IPS of Count runs of 1 KiB that touch one another, written in the order asked.
Bytes TouchingRuns(Pos Count, bool Descending) {
  Bytes P = Text("PATCH");
  for (Pos k = 0; k < Count; ++k) {
    const Pos i = Descending ? Count - 1 - k : k;
    const Pos At = 0x100 + i * 1024;
    P.insert(P.end(), {Byte(At >> 16), Byte(At >> 8), Byte(At), 0, 0, 0x04, 0x00, Byte(i % 251 + 1)});
  }
  return Cat({P, Text("EOF")});
}

// File 2 as the patch makes it, read whole.
Bytes Result(const ComparisonState& S) {
  Bytes Out(static_cast<std::size_t>(S.File2.Size()));
  const FileSource File1(S.File1, S.File1.Size());
  PatchedResultSource(*S.Patched, File1, S.File2, static_cast<Pos>(Out.size())).ReadAt(0, Out.data(), static_cast<Pos>(Out.size()));
  return Out;
}

// Opens file 1 and the patch as file 2 as a headless command does.
File2Opening OpenWithPatch(ComparisonState& S, const std::string& One, const std::string& Patch,
                           std::string& Message) {
  S.FileName1 = One;
  S.FileName2 = Patch;
  EXPECT_TRUE(S.File1.OpenReadOnly(One));
  return OpenFile2(S, true, Message);
}

// Records written back to front cost what they cost front to back: each byte is
// copied about once, and the result is the same.
TEST(PatchBounds, RecordsInDescendingOrderAreWrittenOnce) {
  TempDir Dir;
  constexpr Pos kRuns = 8000;
  const Bytes One = Pattern(kRuns * 1024 + 4096);
  Bytes Want = One;
  for (Pos i = 0; i < kRuns; ++i)
    std::fill_n(Want.begin() + 0x100 + i * 1024, 1024, Byte(i % 251 + 1));
  WriteFile(Dir / "one.bin", One);
  for (bool Descending : {false, true}) {
    SCOPED_TRACE(Descending ? "descending" : "ascending");
    WriteFile(Dir / "p.ips", TouchingRuns(kRuns, Descending));
    ComparisonState S;
    std::string Message;
    ASSERT_EQ(OpenWithPatch(S, Dir / "one.bin", Dir / "p.ips", Message), File2Opening::Opened) << Message;
    EXPECT_TRUE(Result(S) == Want);
    EXPECT_LE(S.Patched->Copied, 3 * kRuns * 1024);  // the writes and a growing piece's moves
    S.File1.Close();
    S.File2.Close();
  }
}

// The cache folder on a small file system: a tmpfs mounted for the test where it can
// be, else its free room read as that small.
class SmallCache {
 public:
  SmallCache(const TempDir& Dir, Pos Room) : Path(Dir / "cache") {
    std::filesystem::create_directories(Path);
    Mounted = ::mount("tmpfs", Path.c_str(), "tmpfs", 0, ("size=" + std::to_string(Room)).c_str()) == 0;
    if (!Mounted) SetCacheRoomHook([Room](const std::string&) { return Room; });
    if (const char* Was = std::getenv("XDG_CACHE_HOME")) Before = Was;
    ::setenv("XDG_CACHE_HOME", Path.c_str(), 1);
  }
  ~SmallCache() {
    if (Before.empty())
      ::unsetenv("XDG_CACHE_HOME");
    else
      ::setenv("XDG_CACHE_HOME", Before.c_str(), 1);
    if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
    SetCacheRoomHook({});
  }
  std::string Path, Before;
  bool Mounted = false;
};

// Only what goes to the cache file counts: a byte kept in memory fits however large
// file 1; a result the cache file must hold whole is refused when it cannot.
TEST(PatchBounds, TheRoomCheckCountsWhatTheCacheFileKeeps) {
  TempDir Dir;
  const SmallCache Cache(Dir, 8 * kMiB);
  const Bytes Big = Pattern(20 * kMiB);
  WriteFile(Dir / "big.bin", Big);
  WriteFile(Dir / "one.ips", Cat({Text("PATCH"), {0x00, 0x10, 0x00, 0x00, 0x01, 0xEE}, Text("EOF")}));
  FakePrompts P;
  ComparisonState S;
  ASSERT_TRUE(LoadAnsweringOk(S, P, Dir / "big.bin", Dir / "one.ips", 4)) << testing::PrintToString(P.Texts());
  ASSERT_EQ(S.LastRange, 0);
  EXPECT_EQ(S.Ranges[0].Start, 0x1000);
  UnloadAnsweringYes(S, P);

  // Scattered changes past what memory keeps: the whole result, 9 MiB, would go to
  // the cache file.
  const Bytes One = Pattern(9 * kMiB);
  Bytes Two = One;
  for (Pos i = 0; i < kPatchedInMemory / (1 + kPieceToll) * 2 + 4096; i += 2) Two[static_cast<std::size_t>(i)] ^= 0x5A;
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "p.ups", PatchOf(PatchFormat::Ups, One, Two));
  FakePrompts Q;
  ComparisonState T;
  EXPECT_FALSE(ScanDifferences(T, Q, Dir / "one.bin", Dir / "p.ups", 4));
  ASSERT_EQ(Q.Texts().size(), 1u);
  EXPECT_NE(Q.Texts()[0].find("не поместится на диске"), std::string::npos) << Q.Texts()[0];
  EXPECT_FALSE(PairOpen(T));
  EXPECT_TRUE(std::filesystem::is_empty(Cache.Path + "/mirvanta"));
}

// A UPS that changes byte 10 of file 1 and extends it with zeros to Length bytes: a
// patch of a few dozen bytes.
Bytes LongerByZeros(const Bytes& One, Pos Length) {
  Bytes Target = WithDiffs(One, {10});
  Target.resize(static_cast<std::size_t>(Length), 0);
  return Written(PatchFormat::Ups, InputOf(One, Target));
}

// The window asks before it builds a result longer than the patch honestly makes, No
// the default; No opens nothing, Yes opens the pair, and --allow-large-result asks not.
TEST(PatchBounds, ALongerResultThanThePatchMakesIsBuiltWhenTheUserWantsIt) {
  TempDir Dir;
  const Bytes One = Pattern(1000);
  const Pos Length = 18 * kMiB;
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "p.ups", LongerByZeros(One, Length));
  {
    FakePrompts P;
    P.Answers = {mrNo};
    ComparisonState S;
    EXPECT_FALSE(ScanDifferences(S, P, Dir / "one.bin", Dir / "p.ups", 4));
    ASSERT_EQ(P.Log.size(), 1u);
    EXPECT_EQ(P.Log[0].Buttons, TMsgDlgButtons::YesNoDefaultNo);
    EXPECT_NE(P.Log[0].Text.find(Dir / "p.ups"), std::string::npos) << P.Log[0].Text;
    EXPECT_NE(P.Log[0].Text.find(IntToHex(Length)), std::string::npos) << P.Log[0].Text;
    EXPECT_FALSE(PairOpen(S));
    EXPECT_EQ(ReadFile(Dir / "one.bin"), One);
  }
  for (bool Allowed : {false, true}) {
    FakePrompts P;
    P.Answers = Allowed ? std::deque<TModalResult>{mrOk} : std::deque<TModalResult>{mrYes, mrOk};
    ComparisonState S;
    S.AllowLargeResult = Allowed;
    ASSERT_TRUE(ScanDifferences(S, P, Dir / "one.bin", Dir / "p.ups", 4));
    EXPECT_EQ(P.Log.size(), Allowed ? 1u : 2u);
    EXPECT_EQ(S.FileLength, Length);
    ASSERT_EQ(S.LastRange, 0);
    EXPECT_EQ(S.Ranges[0].Start, 10);
    UnloadAnsweringYes(S, P);
    EXPECT_EQ(ReadFile(Dir / "one.bin"), One);
  }
}

// A patch both made for another file and longer than it honestly makes asks each
// question once, whichever it meets first; a No to either opens nothing.
TEST(PatchBounds, ANearMissThatIsAlsoTooLongAsksBoth) {
  TempDir Dir;
  const Bytes Made = Pattern(1000);
  Bytes Bad = Made;
  Bad[500] ^= 1;
  WriteFile(Dir / "bad.bin", Bad);
  WriteFile(Dir / "p.ups", LongerByZeros(Made, 18 * kMiB));
  for (TModalResult Second : {mrNo, mrYes}) {
    FakePrompts P;
    P.Answers = {mrYes, Second, mrOk};
    ComparisonState S;
    EXPECT_EQ(ScanDifferences(S, P, Dir / "bad.bin", Dir / "p.ups", 4), Second == mrYes);
    ASSERT_GE(P.Log.size(), 2u);
    EXPECT_NE(P.Log[0].Text.find(IntToHex(18 * kMiB)), std::string::npos) << P.Log[0].Text;
    EXPECT_NE(P.Log[1].Text.find("сделан для другого файла"), std::string::npos) << P.Log[1].Text;
    for (std::size_t i : {0u, 1u}) EXPECT_EQ(P.Log[i].Buttons, TMsgDlgButtons::YesNoDefaultNo);
    if (Second == mrYes) {
      EXPECT_TRUE(S.PatchForAnotherFile);
      EXPECT_EQ(S.FileLength, 18 * kMiB);
      UnloadAnsweringYes(S, P);
    } else {
      EXPECT_EQ(P.Log.size(), 2u);
      EXPECT_FALSE(PairOpen(S));
    }
    EXPECT_EQ(ReadFile(Dir / "bad.bin"), Bad);
  }
}

}  // namespace
}  // namespace mirvanta::test
