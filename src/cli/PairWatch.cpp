#include "cli/PairWatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ByteSource.h"
#include "platform/Checksum.h"
#include "platform/EInOutError.h"

namespace mirvanta {

namespace {

// Ranges closer than this are read in one go; a read is at most kChunk bytes.
constexpr Pos kJoinGap = 4096;
constexpr Pos kChunk = Pos{1} << 20;

// Hands Take(index, offset in the range, bytes, count) every piece of the ranges that
// lies below Limit, read from Source in few large reads; Skip(index) leaves one out.
template <class SkipF, class TakeF>
void ReadRanges(const ComparisonState& S, const ByteSource& Source, Pos Limit, SkipF Skip,
                TakeF Take) {
  const Pos n = std::min<Pos>(S.LastRange + 1, static_cast<Pos>(S.Ranges.size()));
  std::vector<std::uint8_t> buffer;
  const auto endOf = [&](Pos I) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(I)];
    return std::min(r.Start + r.Length, Limit);
  };
  for (Pos i = 0; i < n;) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
    if (r.Start >= Limit) break;
    if (Skip(i) || endOf(i) <= r.Start) {
      ++i;
      continue;
    }
    if (endOf(i) - r.Start > kChunk) {  // a large range alone, piece by piece
      buffer.resize(static_cast<std::size_t>(kChunk));
      for (Pos at = r.Start; at < endOf(i); at += kChunk) {
        const Pos count = std::min(kChunk, endOf(i) - at);
        Source.ReadAt(at, buffer.data(), count);
        Take(i, at - r.Start, buffer.data(), count);
      }
      ++i;
      continue;
    }
    Pos last = i, end = endOf(i);
    while (last + 1 < n) {
      const TRange& next = S.Ranges[static_cast<std::size_t>(last + 1)];
      if (next.Start >= Limit || next.Start - end > kJoinGap || endOf(last + 1) - r.Start > kChunk)
        break;
      ++last;
      end = std::max(end, endOf(last));
    }
    buffer.resize(static_cast<std::size_t>(end - r.Start));
    Source.ReadAt(r.Start, buffer.data(), end - r.Start);
    for (Pos k = i; k <= last; ++k) {
      const TRange& q = S.Ranges[static_cast<std::size_t>(k)];
      if (!Skip(k) && endOf(k) > q.Start)
        Take(k, 0, buffer.data() + (q.Start - r.Start), endOf(k) - q.Start);
    }
    i = last + 1;
  }
}

std::uint32_t Crc(std::uint32_t Sum, const std::uint8_t* Data, Pos Count) {
  return SumCrc32(Sum, Data, static_cast<std::size_t>(Count));
}

struct stat StatOf(const ByteFile& F) {
  struct stat st {};
  if (::fstat(F.Handle(), &st) != 0) RaiseLastOSError(errno);
  return st;
}

bool SameFileAt(const std::string& Name, const ByteFile::Identity& Id) {
  ByteFile::Identity now;
  return IdentityAt(Name, now) && now == Id;
}

}  // namespace

void PairWatch::Start(const ComparisonState& S) {
  const struct stat st = StatOf(S.File2);
  Size2 = st.st_size;
  Modified2 = st.st_mtim;
  Sums2.assign(S.Ranges.size(), 0);
  // Past its end on disk file 2 reads as zeros (in memory only).
  const Pos onDisk = S.File2DiskLength >= 0 ? S.File2DiskLength : S.FileLength;
  ReadRanges(S, *File2Source(S), onDisk, [](Pos) { return false; },
             [&](Pos I, Pos, const std::uint8_t* Data, Pos Count) {
               Sums2[static_cast<std::size_t>(I)] = Crc(Sums2[static_cast<std::size_t>(I)], Data, Count);
             });
  static const std::uint8_t zeros[4096] = {};
  for (std::size_t i = 0; i < S.Ranges.size(); ++i) {
    const TRange& r = S.Ranges[i];
    for (Pos at = std::max(r.Start, onDisk); at < r.Start + r.Length;) {
      const Pos count = std::min<Pos>(sizeof zeros, r.Start + r.Length - at);
      Sums2[i] = Crc(Sums2[i], zeros, count);
      at += count;
    }
  }
}

PairChange PairWatch::Check(const ComparisonState& S, Pos Length, bool With2) const {
  PairChange c;
  if (!SameFileAt(S.FileName1, S.Id1)) {
    c.What = PairChange::Kind::File1Replaced;
    return c;
  }
  bool changed2 = false;
  if (With2) {
    const struct stat st2 = StatOf(S.File2);
    // A patched result has no name to be replaced under; the patch is never read again.
    const bool replaced2 = S.PatchFormatName.empty() && !SameFileAt(S.FileName2, S.Id2);
    changed2 = replaced2 || st2.st_size != Size2 ||
               st2.st_mtim.tv_sec != Modified2.tv_sec || st2.st_mtim.tv_nsec != Modified2.tv_nsec;
  }
  const Pos size1 = S.File1.Size();
  // An applied range is checked whole by its checksum, a restored one byte by byte.
  std::vector<std::uint32_t> sums(S.Ranges.size(), 0);
  const auto skip = [&](Pos I) { return S.Ranges[static_cast<std::size_t>(I)].Torn; };
  const Pos limit = std::min(Length, size1);
  ReadRanges(S, *File1Source(S), limit, skip, [&](Pos I, Pos Offset, const std::uint8_t* Data, Pos Count) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(I)];
    if (r.Applied) {
      sums[static_cast<std::size_t>(I)] = Crc(sums[static_cast<std::size_t>(I)], Data, Count);
    } else if (std::memcmp(S.Buffer1.data() + r.StoreOffset + Offset, Data,
                           static_cast<std::size_t>(Count)) != 0) {
      if (c.Ranges.empty() || c.Ranges.back() != I) c.Ranges.push_back(I);
    }
  });
  for (std::size_t i = 0; i < S.Ranges.size(); ++i) {
    const TRange& r = S.Ranges[i];
    if (r.Torn || !r.Applied || r.Length == 0) continue;
    // Cut short by the new end: the whole range cannot hold what was written.
    if (r.Start + r.Length > limit || sums[i] != Sums2[i]) c.Ranges.push_back(static_cast<Pos>(i));
  }
  std::sort(c.Ranges.begin(), c.Ranges.end());
  // The ranges are found all the same, so that the put-back covers them.
  if (changed2) {
    c.What = PairChange::Kind::File2Changed;
  } else if (size1 != Length) {
    c.What = PairChange::Kind::File1Length;
    c.Expected = Length;
    c.Found = size1;
  } else if (!c.Ranges.empty()) {
    c.What = PairChange::Kind::File1Ranges;
  }
  return c;
}

}  // namespace mirvanta
