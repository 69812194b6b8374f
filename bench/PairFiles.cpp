/*
 * Generates deterministic pairs of byte buffers or files for the benchmarks, and resets or reads
 * this process's peak resident memory. MakeChunk seeds a xorshift generator from the chunk's byte
 * offset alone. Because of this, MakePair (in memory) and WritePair (streamed in 16 MiB chunks)
 * produce the same bytes for the same kind and length. The second buffer is derived from the first
 * according to the PairKind. The memory functions use Linux /proc files.
 */
#include "PairFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace mirvanta::bench {

namespace {

// Each call advances the 64-bit state by three shift-xor steps and returns the new state.
struct XorShift {
  std::uint64_t s;
  std::uint64_t operator()() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

// Whole 8-byte draws are copied in host byte order, then each tail byte takes the low byte of one
// more draw; N = 13 uses one word plus 5 single draws.
void Fill(XorShift& R, std::uint8_t* P, std::size_t N) {
  std::size_t i = 0;
  for (; i + 8 <= N; i += 8) {
    const std::uint64_t v = R();
    __builtin_memcpy(P + i, &v, 8);
  }
  for (; i < N; ++i) P[i] = static_cast<std::uint8_t>(R());
}

// Produces chunk k of the pair (chunks are independent, so files stream out).
void MakeChunk(PairKind Kind, std::uint64_t Offset, std::size_t N, std::uint8_t* A, std::uint8_t* B) {
  // The seed depends only on Offset, so any chunk can be produced alone and in any order.
  XorShift r{0x9E3779B97F4A7C15ull ^ (Offset * 0x100000001B3ull + 1)};
  Fill(r, A, N);
  switch (Kind) {
    case PairKind::Sparse: {
      __builtin_memcpy(B, A, N);
      // One stretch of 1..16 differing bytes per 100 KiB on average.
      const std::uint64_t every = 100 * 1024;
      // Gaps between stretch starts run from 1 to 2 * every, averaging about every.
      for (std::uint64_t at = r() % every; at < N; at += 1 + r() % (2 * every)) {
        const std::uint64_t len = 1 + r() % 16;
        // Stretches are clipped at the chunk's end, so none crosses into the next chunk.
        for (std::uint64_t k = 0; k < len && at + k < N; ++k) B[at + k] = static_cast<std::uint8_t>(~A[at + k]);
      }
      break;
    }
    case PairKind::AllDiffer:
      for (std::size_t i = 0; i < N; ++i) B[i] = static_cast<std::uint8_t>(~A[i]);
      break;
    case PairKind::Independent:
      Fill(r, B, N);
      break;
    case PairKind::Alternating:
      // Parity is taken within the chunk; kChunk is even, so it matches the parity of the offset
      // in the whole file.
      for (std::size_t i = 0; i < N; ++i) B[i] = static_cast<std::uint8_t>(i % 2 ? A[i] : ~A[i]);
      break;
  }
}

constexpr std::size_t kChunk = std::size_t{16} << 20;

}  // namespace

void MakePair(PairKind Kind, std::uint64_t Length, std::vector<std::uint8_t>& A,
              std::vector<std::uint8_t>& B) {
  A.resize(Length);
  B.resize(Length);
  for (std::uint64_t off = 0; off < Length; off += kChunk) {
    // The last chunk may be shorter: a Length of 20 MiB gives chunks of 16 MiB and then 4 MiB.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, Length - off));
    MakeChunk(Kind, off, n, A.data() + off, B.data() + off);
  }
}

PairPaths WritePair(PairKind Kind, std::uint64_t Length, const std::string& Folder) {
  std::filesystem::create_directories(Folder);
  // The names are fixed, so a second pair written to the same Folder replaces the first.
  PairPaths p{Folder + "/file1.bin", Folder + "/file2.bin"};
  std::ofstream f1(p.File1, std::ios::binary), f2(p.File2, std::ios::binary);
  std::vector<std::uint8_t> a(kChunk), b(kChunk);
  for (std::uint64_t off = 0; off < Length; off += kChunk) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, Length - off));
    MakeChunk(Kind, off, n, a.data(), b.data());
    f1.write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(n));
    f2.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(n));
  }
  // A stream's failure state sticks, so one check after all the writes catches a failure in any
  // chunk.
  if (!f1 || !f2) throw std::runtime_error("cannot write the benchmark files in " + Folder);
  return p;
}

void ResetPeakMemory() {
  // On Linux, writing 5 to clear_refs resets the VmHWM peak that PeakMemory reads.
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::uint64_t PeakMemory() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      std::uint64_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
    // Skips the rest of a line that is not VmHWM, up to 4096 characters.
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

std::int64_t XdeltaPairMiB() {
  const char* Set = std::getenv("MIRVANTA_BENCH_XDELTA_MIB");
  // atoll returns 0 for text it cannot parse, so an unset, unparsable or non-positive value gives
  // 1024.
  const std::int64_t MiB = Set ? std::atoll(Set) : 0;
  return MiB > 0 ? MiB : 1024;
}

}  // namespace mirvanta::bench
