// The bytes view on large files: a scroll step and a go-to on a 4 GiB sparse pair
// (the rows shown, read through the byte sources and read as text), and finding a
// 16-byte string in 1 GiB against grep -c -F on the same bytes, and a pattern of 254
// wildcards between two bytes against a fixed 2-byte one on 256 MiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "PairFiles.h"
#include "bytesview/ByteFind.h"
#include "bytesview/ByteText.h"
#include "bytesview/GoTo.h"
#include "bytesview/ViewRows.h"
#include "core/ByteSource.h"
#include "core/ComparisonState.h"

using namespace mirvanta;
using namespace mirvanta::bench;

namespace {

constexpr Pos kGiB = Pos{1} << 30;
constexpr Pos kRows = 40;  // a tall window's rows
const char kNeedle[] = "MirvantaFindMe!!";

void MustWrite(int Fd, const void* Data, std::size_t Count, Pos At) {
  if (::pwrite(Fd, Data, Count, At) != static_cast<ssize_t>(Count)) std::abort();
}

// Two sparse files of 4 GiB, a 16-byte range every MiB: 4096 ranges.
struct SparsePair {
  const mirvanta::test::TempDir Temp;
  const std::string Folder = Temp.Path;
  ComparisonState S;
  SparsePair() {
    const std::string A = Folder + "/a.bin", B = Folder + "/b.bin";
    const Pos Length = 4 * kGiB;
    const int Fa = ::open(A.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    const int Fb = ::open(B.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    if (Fa < 0 || Fb < 0 || ::ftruncate(Fa, Length) || ::ftruncate(Fb, Length)) std::abort();
    const std::uint8_t Diff[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (Pos At = 0x1000; At < Length; At += Pos{1} << 20) {
      MustWrite(Fb, Diff, sizeof Diff, At);
      TRange R;
      R.Start = At;
      R.Length = 16;
      S.Ranges.push_back(R);
    }
    ::close(Fa);
    ::close(Fb);
    S.File1.OpenReadOnly(A);
    S.File2.OpenReadOnly(B);
    S.FileLength = Length;
    S.LastRange = static_cast<Pos>(S.Ranges.size()) - 1;
  }
  ~SparsePair() {
    S.File1.CloseQuietly();
    S.File2.CloseQuietly();
  }
};

SparsePair& Sparse() {
  static SparsePair P;
  return P;
}

// What a paint needs: the rows and both text columns.
std::size_t ShowRows(const ComparisonState& S, const ByteSource& One, const ByteSource& Two,
                     const ByteText& Text, Pos Top) {
  std::size_t Cells = 0;
  for (const ViewRow& Row : ReadRows(S, One, Two, Top, kRows + 2)) {
    Cells += Text.Cells(Row.Bytes1.data(), kBytesPerRow, kBytesPerRow).size();
    Cells += Text.Cells(Row.Bytes2.data(), kBytesPerRow, kBytesPerRow).size();
  }
  return Cells;
}

void BM_ScrollStep(benchmark::State& St) {
  SparsePair& P = Sparse();
  const auto One = File1Source(P.S), Two = File2Source(P.S);
  const ByteText Text(TextKind::Windows1251);
  const RowGeometry G{P.S.FileLength};
  Pos Top = G.RowCount() / 2;
  for (auto _ : St) {
    Top = G.ClampTop(Top + 1, kRows);  // one row down, as an arrow key or the wheel
    benchmark::DoNotOptimize(ShowRows(P.S, *One, *Two, Text, Top));
  }
  St.SetLabel("4 GiB sparse pair, 4096 ranges; target <= 5 ms");
}

void BM_GoTo(benchmark::State& St) {
  SparsePair& P = Sparse();
  const auto One = File1Source(P.S), Two = File2Source(P.S);
  const ByteText Text(TextKind::Windows1251);
  const RowGeometry G{P.S.FileLength};
  std::mt19937_64 Random(18);
  Pos Top = 0;
  for (auto _ : St) {
    const Pos Offset = static_cast<Pos>(Random() % static_cast<std::uint64_t>(P.S.FileLength));
    char Typed[32];
    std::snprintf(Typed, sizeof Typed, "0x%llX", static_cast<unsigned long long>(Offset));
    const GoToPlace Place = FindGoToPlace(P.S, Typed);
    Top = G.TopToShow(Place.Offset, Top, kRows);
    benchmark::DoNotOptimize(ShowRows(P.S, *One, *Two, Text, Top));
  }
  St.SetLabel("4 GiB sparse pair, 4096 ranges; target <= 5 ms");
}

// 1 GiB of random bytes with the needle once, near the end.
struct RandomFile {
  const mirvanta::test::TempDir Temp;
  const std::string Folder = Temp.Path;
  std::string Path = Folder + "/big.bin";
  Pos Length = kGiB;
  Pos NeedleAt = kGiB - 4096 + 7;
  RandomFile() {
    const int F = ::open(Path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (F < 0) std::abort();
    std::vector<std::uint64_t> Block(1 << 17);  // 1 MiB
    std::uint64_t X = 0x9E3779B97F4A7C15ull;
    for (Pos At = 0; At < Length; At += 1 << 20) {
      for (auto& W : Block) {  // xorshift: fast and plenty random for this
        X ^= X << 13, X ^= X >> 7, X ^= X << 17;
        W = X;
      }
      MustWrite(F, Block.data(), 1 << 20, At);
    }
    MustWrite(F, kNeedle, 16, NeedleAt);
    ::close(F);
  }
};

RandomFile& Big() {
  static RandomFile F;
  return F;
}

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& Path) { File.OpenReadOnly(Path); }
  Pos Length() const override { return File.Size(); }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    File.ReadExactAt(Out, Count, At);
  }

 private:
  ByteFile File;
};

double GrepSeconds(const std::string& Path) {
  const std::string Cmd = std::string("grep -c -F -a -- '") + kNeedle + "' '" + Path + "' > /dev/null";
  double Best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(Cmd.c_str()) != 0) return 0;
    Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return Best;
}

void BM_Find16In1GiB(benchmark::State& St) {
  RandomFile& F = Big();
  const FileSource Source(F.Path);
  BytePattern Pattern;
  Pattern.Bytes.assign(kNeedle, kNeedle + 16);
  Pattern.Any.assign(16, false);
  const double Grep = GrepSeconds(F.Path);  // also brings the file into the cache
  double Total = 0;
  for (auto _ : St) {
    const auto t0 = std::chrono::steady_clock::now();
    const Pos Hit = FindForward(Source, Pattern, 0);
    Total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (Hit != F.NeedleAt) St.SkipWithError("needle not found where it was put");
  }
  const double Mean = Total / static_cast<double>(St.iterations());
  St.SetBytesProcessed(St.iterations() * F.Length);
  St.counters["grep_s"] = Grep;
  St.counters["ratio_to_grep"] = Grep > 0 ? Mean / Grep : 0;
  St.SetLabel("target ratio_to_grep <= 1.5");
}

// 256 MiB of zeros (sparse): every start passes the leading 00, none the whole pattern.
struct ZeroFile {
  const mirvanta::test::TempDir Temp;
  const std::string Folder = Temp.Path;
  std::string Path = Folder + "/zeros.bin";
  ZeroFile() {
    const int F = ::open(Path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (F < 0 || ::ftruncate(F, Pos{256} << 20)) std::abort();
    ::close(F);
  }
};

double FindSeconds(const ByteSource& Source, const BytePattern& Pattern) {
  const auto t0 = std::chrono::steady_clock::now();
  if (FindForward(Source, Pattern, 0) != -1) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// 00 ??x254 52 against the fixed 00 52 over the same bytes.
void BM_FindWildcards256MiB(benchmark::State& St) {
  static ZeroFile F;
  const FileSource Source(F.Path);
  BytePattern Fixed, Wide;
  Fixed.Bytes = {0x00, 0x52};
  Fixed.Any.assign(2, false);
  Wide.Bytes.assign(256, 0);
  Wide.Bytes.back() = 0x52;
  Wide.Any.assign(256, true);
  Wide.Any.front() = Wide.Any.back() = false;
  FindSeconds(Source, Fixed);  // the file's pages in the cache for both
  double FixedTotal = 0, WideTotal = 0;
  for (auto _ : St) {
    FixedTotal += FindSeconds(Source, Fixed);
    WideTotal += FindSeconds(Source, Wide);
  }
  St.counters["fixed_s"] = FixedTotal / static_cast<double>(St.iterations());
  St.counters["wildcards_s"] = WideTotal / static_cast<double>(St.iterations());
  St.counters["ratio_to_fixed"] = FixedTotal > 0 ? WideTotal / FixedTotal : 0;
  St.SetLabel("256 MiB of zeros; target ratio_to_fixed <= 3");
}

}  // namespace

BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find16In1GiB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindWildcards256MiB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
