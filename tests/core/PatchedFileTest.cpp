// A patch named as file 2: file 1 with the patch applied, built in the cache folder
// without a name, compared and toggled as a real file 2; refused when it does not fit.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/CoreTestSupport.h"
#include "core/PatchedFile.h"
#include "patches/PatchTestSupport.h"
#include "patches/Patches.h"

namespace mirvanta::test {
namespace {

Bytes RandomBytes(Random& R, std::size_t N) {
  Bytes Out(N);
  for (auto& B : Out) B = R.Byte();
  return Out;
}

std::vector<std::string> NamesIn(const std::string& Folder) {
  std::vector<std::string> Out;
  std::error_code Ignored;
  for (const auto& E : std::filesystem::directory_iterator(Folder, Ignored))
    Out.push_back(E.path().filename().string());
  return Out;
}

std::vector<std::pair<Pos, Pos>> RangesOf(const ComparisonState& S) {
  std::vector<std::pair<Pos, Pos>> Out;
  for (Pos i = 0; i <= S.LastRange; ++i) Out.emplace_back(S.Ranges[i].Start, S.Ranges[i].Length);
  return Out;
}

bool Load(ComparisonState& S, FakePrompts& P, const std::string& A, const std::string& B) {
  return LoadAnsweringOk(S, P, A, B, 4);
}

class PatchAsFile2 : public ::testing::TestWithParam<PatchFormat> {};

// Shorter, equal and longer results: the same ranges as the real pair; toggling reads
// the result (the patch is gone by then); nothing is left in the cache folder.
TEST_P(PatchAsFile2, ComparesAndTogglesAsTheRealPair) {
  const PatchFormat Format = GetParam();
  for (Pos Length2 : {Pos{9000}, Pos{10000}, Pos{12345}}) {
    TempDir Dir;
    const Bytes One = Pattern(10000);
    Bytes Two = WithDiffs(Pattern(10000), {0, 1, 500, 501, 502, 7000, 9999});
    Two.resize(static_cast<std::size_t>(Length2), 0x5A);
    WriteFile(Dir / "one.bin", One);
    WriteFile(Dir / "two.bin", Two);
    const std::string PatchName = Dir / (std::string("p.") + PatchExtension(Format));
    const Bytes Patch = PatchOf(Format, One, Two);
    WriteFile(PatchName, Patch);

    FakePrompts P;
    ComparisonState Real;
    ASSERT_TRUE(Load(Real, P, Dir / "one.bin", Dir / "two.bin"));
    const auto Expected = RangesOf(Real);
    UnloadAnsweringYes(Real, P);
    ASSERT_EQ(ReadFile(Dir / "two.bin"), Two);

    ComparisonState S;
    const std::size_t Before = P.Log.size();
    ASSERT_TRUE(Load(S, P, Dir / "one.bin", PatchName)) << Length2;
    // Only a longer result extends file 1 on disk and asks first.
    EXPECT_EQ(P.Log.size() - Before, Length2 > 10000 ? 1u : 0u) << Length2;
    EXPECT_EQ(RangesOf(S), Expected) << Length2;
    EXPECT_EQ(S.PatchFormatName, PatchFormatName(Format));
    EXPECT_EQ(S.FileName2, PatchName);
    EXPECT_TRUE(NamesIn(PatchedFolder()).empty());
    std::filesystem::remove(PatchName);

    ToggleAllRanges(S);
    Bytes Now = ReadFile(Dir / "one.bin"), Want = Two;
    Want.resize(std::max(One.size(), Two.size()), 0);
    EXPECT_EQ(Now, Want) << Length2;
    UnloadAnsweringYes(S, P);
    EXPECT_EQ(ReadFile(Dir / "one.bin"), One);
    EXPECT_FALSE(std::filesystem::exists(PatchName));
    for (const auto& E : P.Log) EXPECT_TRUE(E.Question) << E.Text;  // no message
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PatchAsFile2,
                         ::testing::Values(PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups));

// The result's map of where its bytes are, against a plain copy of the result: writes
// that overlap, touch, extend and follow cuts, kept in memory and then with the whole
// result in the cache file, read whole and in pieces both ways.
TEST(PatchedResultMap, ReadsWhatWasWritten) {
  TempDir Dir;
  Random R(7);
  const Bytes One = RandomBytes(R, 20000);
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "cache.bin", {});
  ByteFile File1, Cache;
  ASSERT_TRUE(File1.OpenReadOnly(Dir / "one.bin"));
  ASSERT_TRUE(Cache.Open(Dir / "cache.bin"));
  for (int Round = 0; Round < 20; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    PatchedResult Result;
    Result.FromFile1 = static_cast<Pos>(One.size());
    Bytes Want = One;
    Cache.Seek(0);
    Cache.Truncate();
    const auto check = [&] {
      const auto n = static_cast<Pos>(Want.size());
      Bytes Got(Want.size());
      const FileSource Under1(File1, static_cast<Pos>(One.size()));
      PatchedResultSource(Result, Under1, Cache, n).ReadAt(0, Got.data(), n);
      ASSERT_EQ(Got, Want);
      for (int k = 0; k < 20; ++k) {
        const Pos At = R.Between(0, n), Count = R.Between(0, n - At);
        Bytes Part(static_cast<std::size_t>(Count)), Under(static_cast<std::size_t>(Count));
        for (Pos i = 0; i < Count; ++i)
          Under[static_cast<std::size_t>(i)] = At + i < static_cast<Pos>(One.size()) ? One[static_cast<std::size_t>(At + i)] : 0;
        const SpanSource Held(Under);
        PatchedResultSource(Result, Held, Cache, At + Count, At).ReadAt(At, Part.data(), Count);
        ASSERT_TRUE(std::equal(Part.begin(), Part.end(), Want.begin() + At)) << At << "+" << Count;
      }
    };
    for (int Op = 0; Op < 60; ++Op) {
      if (Op == 40) {
        Result.MakeWhole(File1, Cache);
        EXPECT_TRUE(Result.Written.empty());
      }
      if (R.Chance(0.1)) {
        const Pos Length = R.Between(0, static_cast<Pos>(Want.size()));
        Result.CutTo(Length);
        Want.resize(static_cast<std::size_t>(Length));
        Cache.Seek(Length);
        Cache.Truncate();
      } else {
        const Pos At = R.Between(0, 25000), Count = R.Between(1, R.Chance(0.2) ? 3000 : 40);
        const Bytes Data = RandomBytes(R, static_cast<std::size_t>(Count));
        if (At + Count > static_cast<Pos>(Want.size())) Want.resize(static_cast<std::size_t>(At + Count), 0);
        std::copy(Data.begin(), Data.end(), Want.begin() + At);
        if (Cache.Size() < static_cast<Pos>(Want.size())) {
          Cache.Seek(static_cast<Pos>(Want.size()));
          Cache.Truncate();
        }
        if (Result.Whole) {
          Cache.Seek(At);
          Cache.WriteExact(Data.data(), Count);
        } else {
          Result.MarkWritten(At, Data.data(), Count);
        }
      }
      check();
      // Apart (touching at most), and counted with a toll each: many small pieces cost their share.
      Pos Counted = 0;
      for (auto It = Result.Written.begin(); It != Result.Written.end(); ++It) {
        Counted += static_cast<Pos>(It->second.Bytes.size()) + kPieceToll;
        if (std::next(It) != Result.Written.end()) {
          ASSERT_LE(It->second.End, std::next(It)->first);
        }
      }
      ASSERT_EQ(Result.InMemory, Counted);
    }
  }
}

// A patch of scattered changes, each a piece of its own, past what is kept in memory:
// the whole result goes to the cache file, and the pair is the real pair all the same.
TEST(PatchAsFile2, ManyScatteredChangesBuildTheWholeResult) {
  TempDir Dir;
  const Pos Length = kPatchedInMemory / (1 + kPieceToll) * 2 + 4096;
  const Bytes One = Pattern(Length);
  Bytes Two = One;
  for (Pos i = 0; i < Length; i += 2) Two[static_cast<std::size_t>(i)] ^= 0x5A;
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "two.bin", Two);
  WriteFile(Dir / "p.ups", PatchOf(PatchFormat::Ups, One, Two));
  FakePrompts P;
  ComparisonState Real, S;
  ASSERT_TRUE(Load(Real, P, Dir / "one.bin", Dir / "two.bin"));
  const auto Expected = RangesOf(Real);
  UnloadAnsweringYes(Real, P);
  ASSERT_TRUE(Load(S, P, Dir / "one.bin", Dir / "p.ups"));
  ASSERT_TRUE(S.Patched);
  EXPECT_TRUE(S.Patched->Whole);
  EXPECT_EQ(RangesOf(S), Expected);
  ToggleAllRanges(S);
  EXPECT_EQ(ReadFile(Dir / "one.bin"), Two);
  UnloadAnsweringYes(S, P);
  EXPECT_EQ(ReadFile(Dir / "one.bin"), One);
}

// Asked whether to open it anyway, answered No (the default).
TEST(PatchAsFile2, APatchForAnotherFileOpensNothing) {
  TempDir Dir;
  const Bytes One = Pattern(3000), Other = Pattern(3000, 7);
  WriteFile(Dir / "one.bin", One);
  for (PatchFormat F : {PatchFormat::Bps, PatchFormat::Ups}) {
    const std::string Name = Dir / (std::string("p.") + PatchExtension(F));
    WriteFile(Name, PatchOf(F, Other, WithDiffs(Other, {5})));
    FakePrompts P;
    P.Answers = {mrNo};
    ComparisonState S;
    const auto Journals = NamesIn(JournalFolder());
    EXPECT_FALSE(ScanDifferences(S, P, Dir / "one.bin", Name, 4));
    ASSERT_EQ(P.Texts().size(), 1u);
    const std::string Text = P.Texts()[0];
    EXPECT_NE(Text.find(Name), std::string::npos) << Text;
    EXPECT_NE(Text.find(Dir / "one.bin"), std::string::npos) << Text;
    EXPECT_NE(Text.find("сделан для другого файла"), std::string::npos) << Text;
    EXPECT_FALSE(PairOpen(S));
    EXPECT_EQ(NamesIn(JournalFolder()), Journals);
  }
  // A broken one likewise.
  WriteFile(Dir / "cut.ips", {'P', 'A', 'T', 'C', 'H', 0, 0});
  FakePrompts P;
  ComparisonState S;
  EXPECT_FALSE(ScanDifferences(S, P, Dir / "one.bin", Dir / "cut.ips", 4));
  ASSERT_EQ(P.Texts().size(), 1u);
  EXPECT_NE(P.Texts()[0].find("обрывается"), std::string::npos) << P.Texts()[0];
  EXPECT_FALSE(PairOpen(S));
  EXPECT_EQ(ReadFile(Dir / "one.bin"), One);
}

// UPS made from the other version into ours: applied backwards, and the state says so.
TEST(PatchAsFile2, UpsFromTheOtherSideIsAppliedBackwards) {
  TempDir Dir;
  const Bytes One = Pattern(5000), Two = WithDiffs(Pattern(5000), {10, 4000});
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "p.ups", PatchOf(PatchFormat::Ups, Two, One));
  FakePrompts P;
  ComparisonState S;
  ASSERT_TRUE(Load(S, P, Dir / "one.bin", Dir / "p.ups"));
  EXPECT_TRUE(S.PatchReversed);
  EXPECT_EQ(RangesOf(S), (std::vector<std::pair<Pos, Pos>>{{10, 1}, {4000, 1}}));
  UnloadAnsweringYes(S, P);
}

// A PPF3 as file 2: its description reaches the pair, and on a file 1 that already
// holds its changes its undo data makes file 2 the original.
TEST(PatchAsFile2, PpfDescriptionAndUndoData) {
  TempDir Dir;
  const Bytes One = Pattern(5000), Two = WithDiffs(Pattern(5000), {10, 4000});
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "two.bin", Two);
  WriteFile(Dir / "p.PPF", PatchOf(PatchFormat::Ppf, One, Two));
  for (const char* File1 : {"one.bin", "two.bin"}) {
    FakePrompts P;
    ComparisonState S;
    ASSERT_TRUE(Load(S, P, Dir / File1, Dir / "p.PPF")) << File1;
    EXPECT_EQ(S.PatchFormatName, "PPF");
    EXPECT_EQ(S.PatchReversed, std::string(File1) == "two.bin");
    EXPECT_EQ(S.PatchDescription, "Mirvanta");
    EXPECT_EQ(RangesOf(S), (std::vector<std::pair<Pos, Pos>>{{10, 1}, {4000, 1}}));
    UnloadAnsweringYes(S, P);
  }
}

// --raw, a name without the extension, or a file 1 that is itself such a patch: the
// two files are compared as they are.
TEST(PatchAsFile2, ComparedAsAFileWhenAskedOrWhenItIsNotAPatch) {
  TempDir Dir;
  const Bytes One = Pattern(3000), Two = WithDiffs(Pattern(3000), {100});
  const Bytes Patch = PatchOf(PatchFormat::Ips, One, Two);
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "p.ips", Patch);
  WriteFile(Dir / "p.dat", Patch);
  WriteFile(Dir / "q.ips", Pattern(40));  // named so, not one
  Bytes PatchLike = Patch;
  PatchLike[20] ^= 1;
  WriteFile(Dir / "also.ips", PatchLike);
  struct Case {
    std::string File1, File2;
    bool Raw;
  };
  for (const Case& C : {Case{"one.bin", "p.ips", true}, Case{"one.bin", "p.dat", false},
                        Case{"one.bin", "q.ips", false}, Case{"also.ips", "p.ips", false}}) {
    FakePrompts P;
    ComparisonState S;
    S.RawFile2 = C.Raw;
    ASSERT_TRUE(Load(S, P, Dir / C.File1, Dir / C.File2)) << C.File2;
    EXPECT_TRUE(S.PatchFormatName.empty()) << C.File1 << " " << C.File2;
    UnloadAnsweringYes(S, P);
  }
  EXPECT_EQ(ReadFile(Dir / "p.ips"), Patch);
}

// An environment variable set for a while, put back as it was.
class EnvSet {
 public:
  EnvSet(const char* Name, const std::string* Value) : Name(Name) {
    if (const char* v = std::getenv(Name)) Old = v;
    Had = std::getenv(Name) != nullptr;
    Value ? ::setenv(Name, Value->c_str(), 1) : ::unsetenv(Name);
  }
  ~EnvSet() { Had ? ::setenv(Name, Old.c_str(), 1) : ::unsetenv(Name); }

 private:
  const char* Name;
  std::string Old;
  bool Had = false;
};

// The cache folder keeps to the journal folder's rules: the account's own home when
// HOME is not set; a link or someone else's folder refused and left as it is; a
// failure there told as the cache folder's, nothing opened.
TEST(PatchAsFile2, TheCacheFolderIsAsCarefulAsTheJournals) {
  {
    EnvSet Cache("XDG_CACHE_HOME", nullptr), Home("HOME", nullptr);
    const std::string Folder = PatchedFolder();
    EXPECT_NE(Folder.rfind("/tmp/", 0), 0u) << Folder;
    EXPECT_TRUE(Folder.ends_with("/.cache/mirvanta")) << Folder;
  }
  TempDir Dir;
  const Bytes One = Pattern(3000);
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "p.ips", PatchOf(PatchFormat::Ips, One, WithDiffs(One, {5})));
  namespace fs = std::filesystem;
  fs::create_directories(Dir / "shared");
  ::chmod((Dir / "shared").c_str(), 01777);
  fs::create_directories(Dir / "link");
  fs::create_directory_symlink(Dir / "shared", Dir / "link/mirvanta");
  fs::create_directories(Dir / "foreign/mirvanta");
  ::chmod((Dir / "foreign/mirvanta").c_str(), 0777);
  const bool Root = ::geteuid() == 0;
  if (Root) {
    ASSERT_EQ(::chown((Dir / "foreign/mirvanta").c_str(), 65534, 65534), 0);
  }
  struct Case {
    std::string Root;     // XDG_CACHE_HOME
    std::string Told;     // a part of the message
    std::string Untouched;  // a folder whose mode stays
    mode_t Mode;
  };
  std::vector<Case> Cases = {
      {Dir / "link", "' — символическая ссылка", Dir / "shared", 01777},
      {Dir / "one.bin", "", Dir / "one.bin", 0},  // a file where the folder would be
  };
  if (Root)
    Cases.push_back({Dir / "foreign", "' принадлежит другому пользователю", Dir / "foreign/mirvanta", 0777});
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Root);
    EnvSet Cache("XDG_CACHE_HOME", &C.Root);
    FakePrompts P;
    ComparisonState S;
    std::string Text;
    try {
      ScanDifferences(S, P, Dir / "one.bin", Dir / "p.ips", 4);
    } catch (const ECacheError& E) {
      Text = E.what();
    }
    EXPECT_TRUE(Text.starts_with(std::string(texts::kCacheFailedBefore) + C.Root + "/mirvanta'"))
        << Text;
    EXPECT_NE(Text.find(C.Told), std::string::npos) << Text;
    EXPECT_FALSE(PairOpen(S));
    struct stat St {};
    ASSERT_EQ(::stat(C.Untouched.c_str(), &St), 0);
    if (C.Mode) {
      EXPECT_EQ(St.st_mode & 07777, C.Mode);
    }
  }
  EXPECT_TRUE(fs::is_empty(Dir / "shared"));
  EXPECT_EQ(ReadFile(Dir / "one.bin"), One);
}

TEST(PatchAsFile2, ResultsOfADeadRunAreRemovedAtStart) {
  const std::string Folder = PatchedFolder();
  std::filesystem::create_directories(Folder);
  const pid_t Child = ::fork();
  if (Child == 0) ::_exit(0);
  ::waitpid(Child, nullptr, 0);
  const std::string Dead = Folder + "/patched-" + std::to_string(Child) + "-0";
  const std::string Alive = Folder + "/patched-" + std::to_string(::getpid()) + "-99";
  WriteFile(Dead, Pattern(10));
  WriteFile(Alive, Pattern(10));
  RemoveAbandonedPatchedFiles();
  EXPECT_FALSE(std::filesystem::exists(Dead));
  EXPECT_TRUE(std::filesystem::exists(Alive));
  std::filesystem::remove(Alive);
}

}  // namespace
}  // namespace mirvanta::test
