#pragma once
// Shared pieces of the core tests: real files in the shared temporary folder, loading
// and unloading through the shared stand-in for the boxes, and checks that nothing was
// left open.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace mirvanta::test {

using Bytes = std::vector<std::uint8_t>;

// Seeded choices, so that a failure of a random test repeats.
class Random {
 public:
  explicit Random(std::uint64_t Seed) : Engine(Seed) {}
  Pos Between(Pos Lo, Pos Hi) { return std::uniform_int_distribution<Pos>(Lo, Hi)(Engine); }
  bool Chance(double P) { return std::bernoulli_distribution(P)(Engine); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Between(0, 255)); }

 private:
  std::mt19937_64 Engine;
};

// Loads the pair as the dialog does, answering OK to the length question.
inline bool LoadAnsweringOk(ComparisonState& S, FakePrompts& P, const std::string& A,
                            const std::string& B, std::int32_t Tolerance) {
  P.Answers = {mrOk};
  const bool loaded = ScanDifferences(S, P, A, B, Tolerance);
  P.Answers.clear();
  return loaded;
}

// Unloads the pair, answering Yes to putting file 1 back and to cutting its length.
inline void UnloadAnsweringYes(ComparisonState& S, FakePrompts& P) {
  P.Answers = {mrYes, mrYes};
  ASSERT_TRUE(ClosePair(S, P, {}));
  ReleasePair(S);
  P.Answers.clear();
}

inline void WriteFile(const std::string& Path, const Bytes& Data) {
  std::ofstream f(Path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
  if (!f) throw std::runtime_error("cannot write " + Path);
}

inline Bytes ReadFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline Pos FileSize(const std::string& Path) {
  return static_cast<Pos>(std::filesystem::file_size(Path));
}

// Bytes 1..250 over and over: no zero byte, so a head element left 0 stands out.
inline Bytes Pattern(Pos N, int Seed = 0) {
  Bytes b(static_cast<std::size_t>(N));
  for (Pos i = 0; i < N; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i + Seed) % 250 + 1);
  return b;
}

// A copy of Base with the bytes at the given positions changed (never to 0 or equal).
inline Bytes WithDiffs(Bytes Base, const std::vector<Pos>& Positions) {
  for (Pos p : Positions) Base[static_cast<std::size_t>(p)] ^= 0xFF;
  return Base;
}

inline int OpenFdCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

// Lines of /proc/self/maps that map a file under Folder.
inline std::vector<std::string> MappingsUnder(const std::string& Folder) {
  std::vector<std::string> out;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(Folder) != std::string::npos) out.push_back(line);
  return out;
}

// Clears the fault hook of ByteFile however the test ends.
struct FaultHookGuard {
  explicit FaultHookGuard(ByteFile::FaultHook Hook) { ByteFile::SetFaultHook(std::move(Hook)); }
  ~FaultHookGuard() { ByteFile::SetFaultHook(nullptr); }
  FaultHookGuard(const FaultHookGuard&) = delete;
  FaultHookGuard& operator=(const FaultHookGuard&) = delete;
};

// The error code of the EInOutError that Fn raises; -1 when it raises none.
template <typename F>
int RaisedCode(F&& Fn) {
  try {
    Fn();
  } catch (const EInOutError& e) {
    return e.ErrorCode;
  }
  return -1;
}

// File 1's content with the given ranges showing file 2's bytes.
inline Bytes WithApplied(const Bytes& Loaded1, const Bytes& Source2, const std::vector<TRange>& Ranges) {
  Bytes out = Loaded1;
  for (const auto& r : Ranges)
    if (r.Applied)
      std::copy(Source2.begin() + r.Start, Source2.begin() + r.Start + r.Length, out.begin() + r.Start);
  return out;
}

// The contents as loaded: the shorter file padded with zero bytes.
inline Bytes Padded(Bytes B, std::size_t N) {
  B.resize(std::max(B.size(), N), 0);
  return B;
}

// The byte walk written plainly, one byte at a time, as the reference for the scan.
struct RefRange {
  Pos Start = 0, Length = 0;
};

inline std::vector<RefRange> ReferenceWalk(const Bytes& A, const Bytes& B, Pos L) {
  std::vector<RefRange> out;
  bool inRange = false;
  Pos run = 0;
  const Pos n = static_cast<Pos>(A.size());
  for (Pos i = 0; i < n; ++i) {
    if (A[static_cast<std::size_t>(i)] != B[static_cast<std::size_t>(i)]) {
      if (!inRange) {
        out.push_back({i, 0});
        inRange = true;
      }
      run = 0;
    } else if (inRange) {
      ++run;
      if (run > L) {
        inRange = false;
        out.back().Length = i - out.back().Start - L;
      }
    }
  }
  if (inRange) out.back().Length = n - out.back().Start - run;
  return out;
}

// "start+length" of each range, for readable failure messages.
template <typename R>
std::string Describe(const std::vector<R>& Ranges) {
  std::ostringstream s;
  for (const auto& r : Ranges) s << r.Start << "+" << r.Length << " ";
  return s.str();
}

// Everything a successful scan of the contents as loaded must leave behind.
inline void ExpectLoaded(const ComparisonState& S, const Bytes& Loaded1, const Bytes& Loaded2, Pos L) {
  const auto ref = ReferenceWalk(Loaded1, Loaded2, L);
  ASSERT_FALSE(ref.empty()) << "the test expects at least one range";
  const Pos n = static_cast<Pos>(Loaded1.size());
  ASSERT_EQ(Describe(S.Ranges), Describe(ref));
  EXPECT_EQ(S.LastRange, static_cast<Pos>(ref.size()) - 1);
  EXPECT_EQ(S.FileLength, n);
  EXPECT_EQ(S.ChanceMatchLimit, L);
  EXPECT_EQ(S.CurrentRange, 0);
  EXPECT_TRUE(S.File1.IsOpen());
  EXPECT_TRUE(S.File2.IsOpen());

  Bytes store;
  Pos top = ref[0].Start > 0 ? 42 : 8;
  for (std::size_t k = 0; k < S.Ranges.size(); ++k) {
    const TRange& r = S.Ranges[k];
    SCOPED_TRACE("range " + std::to_string(k));
    EXPECT_EQ(r.StoreOffset, static_cast<Pos>(store.size()));
    EXPECT_EQ(r.SchemeTop, top);
    EXPECT_FALSE(r.Applied);
    EXPECT_EQ(r.BarTop, 0);
    EXPECT_EQ(r.BarBottom, 0);
    std::array<std::uint8_t, 18> h1{}, h2{};
    for (Pos j = 0; j < 18; ++j) {
      const Pos p = r.Start - 2 + j;
      if (p >= 0 && p < n) {
        h1[static_cast<std::size_t>(j)] = Loaded1[static_cast<std::size_t>(p)];
        h2[static_cast<std::size_t>(j)] = Loaded2[static_cast<std::size_t>(p)];
      }
    }
    EXPECT_EQ(r.Head1, h1);
    EXPECT_EQ(r.Head2, h2);
    store.insert(store.end(), Loaded1.begin() + r.Start, Loaded1.begin() + r.Start + r.Length);
    top += 68;
  }
  // The scan streams the files: Buffer1 is exactly the store, Buffer2 is not kept.
  EXPECT_EQ(S.Buffer1.size(), store.size());
  EXPECT_TRUE(S.Buffer1 == store) << "Buffer1 is not the saved-bytes store";
  EXPECT_TRUE(S.Buffer2.empty()) << "Buffer2 holds " << S.Buffer2.size() << " bytes";
}

// Each test keeps its journals in a folder of its own.
class JournalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* before = std::getenv("XDG_STATE_HOME")) StateBefore = before;
    std::filesystem::create_directories(Dir / "state");
    ::setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1);
  }
  std::vector<std::string> Journals() const {
    std::vector<std::string> names;
    const auto folder = std::filesystem::path(Dir / "state") / "mirvanta";
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".journal") names.push_back(e.path().filename().string());
    return names;
  }
  // What a killed program leaves: the changed files and an unlocked journal.
  static void Crash(ComparisonState& S) {
    S.Journal.Abandon();
    S.File1.CloseQuietly();
    S.File2.CloseQuietly();
  }

  void TearDown() override {
    if (!StateBefore.empty()) ::setenv("XDG_STATE_HOME", StateBefore.c_str(), 1);
  }

  TempDir Dir;
  FakePrompts Ui;
  std::string StateBefore;
};

}  // namespace mirvanta::test
