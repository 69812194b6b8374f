#include <algorithm>
#include <bit>
#include <optional>
#include <system_error>

#include "core/PatchedFile.h"
#include "core/StreamScanParts.h"
#include "core/Walk.h"
#include "platform/Checksum.h"

namespace mirvanta::scan {

namespace {

// Reads [Begin, End) of the side's file into Out (File1Bytes: file 1's bytes from
// Begin on, for a patched result). A file shorter than the common length (opened
// read-only, so never extended) reads as zero bytes from Physical on; a file cut
// below Physical meanwhile still fails with a short read.
void ReadPadded(const FileSide& Side, std::uint8_t* Out, Pos Begin, Pos End,
                const std::uint8_t* File1Bytes = nullptr) {
  const Pos stored = std::clamp<Pos>(Side.Physical, Begin, End);
  if (stored > Begin) {
    if (Side.Patched) {
      const SpanSource file1({File1Bytes, static_cast<std::size_t>(stored - Begin)});
      PatchedResultSource(*Side.Patched, file1, Side.File, stored, Begin).ReadAt(Begin, Out, stored - Begin);
    } else {
      Side.File.ReadExactAt(Out, stored - Begin, Begin);
    }
  }
  std::fill(Out + (stored - Begin), Out + (End - Begin), std::uint8_t{0});
}

// A sparse pair's file 2 is summed from file 1's sum and the few blocks where the
// two differ, at a cost of its own for each run of differing blocks: past these
// many runs, or differing blocks, summing file 2's bytes costs less.
constexpr Pos kMostDifferenceRuns = 4;
constexpr Pos kMostDifferenceBlocks = 64;

// File 2's CRC32 over [Skip, Skip + Own) of a window, from file 1's and the XOR of
// the blocks Differs marks there; nothing when that would cost more.
std::optional<std::uint32_t> Crc2ByDifference(std::uint32_t Crc1, const std::uint8_t* A, const std::uint8_t* B,
                                              Pos Skip, Pos Own, const std::uint64_t* Differs) {
  const Pos end = Skip + Own, blocks = (end + 63) / 64;
  const auto marked = [&](Pos J) { return (Differs[J >> 6] >> (J & 63)) & 1; };
  Pos runs = 0, marks = 0;
  std::uint64_t carry = 0;
  for (Pos w = 0; w < (blocks + 63) / 64; ++w) {
    std::uint64_t bits = Differs[w];
    if (blocks - 64 * w < 64) bits &= (std::uint64_t{1} << (blocks - 64 * w)) - 1;
    runs += std::popcount(bits & ~((bits << 1) | carry));
    marks += std::popcount(bits);
    carry = bits >> 63;
    if (runs > kMostDifferenceRuns || marks > kMostDifferenceBlocks) return std::nullopt;
  }
  DifferenceCrc difference;
  std::uint8_t x[64 * kMostDifferenceBlocks];
  for (Pos j = Skip / 64; j < blocks;) {
    if (!marked(j)) {
      ++j;
      continue;
    }
    Pos e = j;
    while (e < blocks && marked(e)) ++e;
    const Pos from = std::max(Skip, 64 * j), to = std::min(end, 64 * e);
    for (Pos i = from; i < to; ++i) x[i - from] = A[i] ^ B[i];
    if (to > from) difference.Add(from - Skip, x, to - from);
    j = e;
  }
  return Crc1 ^ difference.Over(Own);
}

}  // namespace

void ReadWindow(const WindowPlan& Plan, const FileSide& Side1, const FileSide& Side2, Pos K,
                std::uint8_t* A, std::uint8_t* B) {
  ReadPadded(Side1, A, Plan.ReadBegin(K), Plan.ReadEnd(K));
  ReadPadded(Side2, B, Plan.ReadBegin(K), Plan.ReadEnd(K), A);
}

Pos OwnBytes(const WindowPlan& Plan, const FileSide& Side, Pos K) {
  return std::max<Pos>(0, std::min(Plan.To(K), Side.Physical) - Plan.From(K));
}

WindowSums SumWindow(const WindowPlan& Plan, const FileSide& Side1, const FileSide& Side2, Pos K,
                     const std::uint8_t* A, const std::uint8_t* B, Summing Which,
                     const std::uint64_t* Differs) {
  const Pos skip = Plan.From(K) - Plan.ReadBegin(K);
  const Pos own1 = OwnBytes(Plan, Side1, K), own2 = OwnBytes(Plan, Side2, K);
  WindowSums w;
  if (Which.One) w.Crc1 = SumCrc32(0, A + skip, static_cast<std::size_t>(own1));
  if (!Which.Two) return w;
  std::optional<std::uint32_t> derived;
  if (Which.One && Differs && own1 == own2) derived = Crc2ByDifference(w.Crc1, A, B, skip, own1, Differs);
  w.Crc2 = derived ? *derived : SumCrc32(0, B + skip, static_cast<std::size_t>(own2));
  return w;
}

AheadReaders::AheadReaders(const WindowPlan& Plan, FileSide Side1, FileSide Side2, Summing Sum)
    : Plan(Plan),
      Side1(Side1),
      Side2(Side2),
      Sum(Sum),
      Words(DifferWords(Plan.BufferBytes())),
      Buffers(kSlots * 2 * Plan.BufferBytes()) {
  for (Pos k = 0; k < kSlots; ++k) {
    Slot& s = Slots[k];
    s.Bytes = Buffers.Data() + static_cast<std::size_t>(k) * 2 * Plan.BufferBytes();
    s.Differs.reset(new std::uint64_t[Words]);
    s.AllDiffer.reset(new std::uint64_t[Words]);
  }
}

AheadReaders::~AheadReaders() {
  {
    std::lock_guard lock(M);
    Stop = true;
  }
  SpaceFree.notify_all();
  if (Helper.joinable()) Helper.join();
}

bool AheadReaders::Start() {
  try {
    Helper = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

AheadReaders::Window AheadReaders::Get(Pos K) {
  Slot& s = SlotOf(K);
  std::unique_lock lock(M);
  while (s.Window != K && !s.Error) {
    if (NextToRead < Plan.Count() && NextToRead < Consumed + kSlots && !Stop) {
      const Pos k = NextToRead++;
      lock.unlock();
      FillOrKeepError(k);
      lock.lock();
    } else {
      DataReady.wait(lock);
    }
  }
  if (s.Error) std::rethrow_exception(s.Error);
  return {s.Bytes, s.Bytes + Plan.BufferBytes(), s.Differs.get(), s.AllDiffer.get(), s.Sums};
}

void AheadReaders::Done(Pos K) {
  bool wake;
  {
    std::lock_guard lock(M);
    Consumed = K + 1;
    wake = HelperWaits && NextToRead < Consumed + kSlots / 2;
  }
  if (wake) SpaceFree.notify_one();
}

void AheadReaders::Fill(Slot& S, Pos K) {
  std::uint8_t* a = S.Bytes;
  std::uint8_t* b = a + Plan.BufferBytes();
  ReadWindow(Plan, Side1, Side2, K, a, b);
  MarkDifferences(a, b, Plan.ReadEnd(K) - Plan.ReadBegin(K), S.Differs.get(), S.AllDiffer.get());
  if (Sum) S.Sums = SumWindow(Plan, Side1, Side2, K, a, b, Sum, S.Differs.get());
}

void AheadReaders::FillOrKeepError(Pos K) {
  Slot& s = SlotOf(K);
  std::exception_ptr error;
  try {
    Fill(s, K);
  } catch (...) {
    error = std::current_exception();
  }
  {
    std::lock_guard lock(M);
    if (error) {
      s.Error = error;
      Stop = true;  // reads past a failure are never needed
    } else {
      s.Window = K;
    }
  }
  DataReady.notify_one();
}

void AheadReaders::Run() {
  for (;;) {
    Pos k;
    {
      std::unique_lock lock(M);
      // Once the ring is full, wait until half of it is free again: fewer wake-ups.
      if (NextToRead >= Consumed + kSlots) {
        HelperWaits = true;
        SpaceFree.wait(lock, [&] { return Stop || NextToRead < Consumed + kSlots / 2; });
        HelperWaits = false;
      }
      if (Stop || NextToRead >= Plan.Count()) return;
      k = NextToRead++;
    }
    FillOrKeepError(k);
  }
}

}  // namespace mirvanta::scan
