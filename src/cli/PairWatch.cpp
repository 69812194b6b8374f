#include "cli/PairWatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/ByteSource.h"
#include "platform/Checksum.h"
#include "platform/EInOutError.h"
#include "core/StateFacts.h"

namespace mirvanta {

namespace {

// Ranges closer than this are read in one go; a read is at most kChunk bytes.
constexpr Pos kJoinGap = 4096;
constexpr Pos kChunk = Pos{1} << 20;
constexpr Pos kBlock = kWatchBlock;

// Hands Take(index, offset in the range, bytes, count) every piece of the ranges that
// lies below Limit, read from Source in few large reads; Skip(index) leaves one out.
template <class SkipF, class TakeF>
void ReadRanges(const ComparisonState& S, const ByteSource& Source, Pos Limit, SkipF Skip,
                TakeF Take) {
  const Pos n = RangeCount(S);
  std::vector<std::uint8_t> buffer;
  const auto endOf = [&](Pos I) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(I)];
    return std::min(r.Bytes().End(), Limit);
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

struct stat StatOf(const ByteFile& F) {
  struct stat st {};
  if (::fstat(F.Handle(), &st) != 0) RaiseLastOSError(errno);
  return st;
}

PairWatch::Signals SignalsOf(const ByteFile& F) {
  const struct stat st = StatOf(F);
  return {st.st_size, st.st_mtim, st.st_ctim};
}

bool SameFileAt(const std::string& Name, const ByteFile::Identity& Id) {
  ByteFile::Identity now;
  return IdentityAt(Name, now) && now == Id;
}

bool Before(const timespec& A, const timespec& B) {
  return A.tv_sec != B.tv_sec ? A.tv_sec < B.tv_sec : A.tv_nsec < B.tv_nsec;
}

// Until the clock the file system stamps times from has passed At: a write within
// the tick of our own would leave the times as they were. Bounded, should the clock
// have been set back.
void WaitPast(const timespec& At) {
  for (int i = 0; i < 50; ++i) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (Before(At, now)) return;
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
}

// Hands Take(from, to) each stretch of [At, End) that lies in no range, in order. R is
// the first range that may reach past At, carried from call to call as At grows.
template <class TakeF>
void ForEachOutside(const ComparisonState& S, Pos& R, Pos At, Pos End, TakeF Take) {
  const Pos n = RangeCount(S);
  const auto endOf = [&](Pos I) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(I)];
    return r.Bytes().End();
  };
  while (R < n && endOf(R) <= At) ++R;
  Pos p = At;
  for (Pos k = R; p < End; ++k) {
    const Pos stop = k < n ? std::min(End, S.Ranges[static_cast<std::size_t>(k)].Start) : End;
    if (stop > p) Take(p, stop);
    if (k >= n) break;
    p = std::max(p, endOf(k));
  }
}

// Hands Block(index, sum) the CRC32 of each block's bytes in no range, over
// [0, S.FileLength) of Source, while it returns true.
template <class BlockF>
void SumOutside(const ComparisonState& S, const ByteSource& Source, BlockF Block) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kBlock));
  Pos r = 0;
  for (Pos at = 0, i = 0; at < S.FileLength; at += kBlock, ++i) {
    const Pos count = std::min(kBlock, S.FileLength - at);
    std::uint32_t sum = 0;
    bool read = false;
    ForEachOutside(S, r, at, at + count, [&](Pos From, Pos To) {
      if (!read) Source.ReadAt(at, buffer.data(), count);
      read = true;
      sum = SumCrc32(sum, buffer.data() + (From - at), static_cast<std::size_t>(To - From));
    });
    if (!Block(i, sum)) return;
  }
}

// CRC32 of file 2's bytes in each range, as the comparison sees them.
std::vector<std::uint32_t> RangeSums2(const ComparisonState& S) {
  std::vector<std::uint32_t> sums(S.Ranges.size(), 0);
  // Past its end on disk file 2 reads as zeros (in memory only).
  const Pos onDisk = S.File2DiskLength >= 0 ? S.File2DiskLength : S.FileLength;
  ReadRanges(S, *File2Source(S), onDisk, [](Pos) { return false; },
             [&](Pos I, Pos, const std::uint8_t* Data, Pos Count) {
               auto& sum = sums[static_cast<std::size_t>(I)];
               sum = SumCrc32(sum, Data, static_cast<std::size_t>(Count));
             });
  static const std::uint8_t zeros[4096] = {};
  for (std::size_t i = 0; i < S.Ranges.size(); ++i) {
    const TRange& r = S.Ranges[i];
    for (Pos at = std::max(r.Start, onDisk); at < r.Bytes().End();) {
      const Pos count = std::min<Pos>(sizeof zeros, r.Bytes().End() - at);
      sums[i] = SumCrc32(sums[i], zeros, static_cast<std::size_t>(count));
      at += count;
    }
  }
  return sums;
}

}  // namespace

bool PairWatch::Signals::operator==(const Signals& O) const {
  return Size == O.Size && Modified.tv_sec == O.Modified.tv_sec &&
         Modified.tv_nsec == O.Modified.tv_nsec && Changed.tv_sec == O.Changed.tv_sec &&
         Changed.tv_nsec == O.Changed.tv_nsec;
}

void PairWatch::Start(const ComparisonState& S) {
  Seen1 = SignalsOf(S.File1);
  Seen2 = SignalsOf(S.File2);
  Sums2 = RangeSums2(S);
  // Between the ranges the files are equal: one table stands for both.
  Outside.clear();
  SumOutside(S, *File2Source(S), [&](Pos, std::uint32_t Sum) {
    Outside.push_back(Sum);
    return true;
  });
}

void PairWatch::Wrote(const ComparisonState& S) {
  Seen1 = SignalsOf(S.File1);
  // The change times: unlike the modification time, no program can set them.
  WaitPast(Before(Seen1.Changed, Seen2.Changed) ? Seen2.Changed : Seen1.Changed);
}

bool PairWatch::File2Same(const ComparisonState& S) {
  const Signals now = SignalsOf(S.File2);
  if (now == Seen2) return true;
  if (now.Size != Seen2.Size) return false;
  // A patched result is an unnamed file of ours, and it reads file 1 where the patch
  // wrote nothing: its content says nothing of file 2.
  bool same = !S.PatchFormatName.empty();
  if (!same) {
    same = true;
    SumOutside(S, *File2Source(S), [&](Pos I, std::uint32_t Sum) {
      same = Sum == Outside[static_cast<std::size_t>(I)];
      return same;
    });
    same = same && RangeSums2(S) == Sums2;
  }
  if (same) Seen2 = now;  // touched, not changed
  return same;
}

Pos PairWatch::FirstOutsideChange(const ComparisonState& S, bool File2Trusted, bool& Exact) const {
  const auto source = File1Source(S);
  Pos block = -1;
  SumOutside(S, *source, [&](Pos I, std::uint32_t Sum) {
    if (Sum == Outside[static_cast<std::size_t>(I)]) return true;
    block = I;
    return false;
  });
  if (block < 0) return -1;
  // The byte itself from file 2, equal to file 1 there; a patched result reads file 1.
  const Pos at = block * kBlock, count = std::min(kBlock, S.FileLength - at);
  std::vector<std::uint8_t> one(static_cast<std::size_t>(count)), two;
  source->ReadAt(at, one.data(), count);
  Exact = File2Trusted && S.PatchFormatName.empty();
  if (Exact) {
    two.resize(one.size());
    File2Source(S)->ReadAt(at, two.data(), count);
  }
  Pos found = -1, r = 0;
  ForEachOutside(S, r, at, at + count, [&](Pos From, Pos To) {
    for (Pos p = From; p < To && found < 0; ++p)
      if (!Exact || one[static_cast<std::size_t>(p - at)] != two[static_cast<std::size_t>(p - at)])
        found = p;
  });
  if (found < 0) {  // not in file 2's bytes: a change this block's sum alone tells
    Exact = false;
    ForEachOutside(S, r, at, at + count, [&](Pos From, Pos) {
      if (found < 0) found = From;
    });
  }
  return found;
}

PairChange PairWatch::Check(const ComparisonState& S, Pos Length, bool With2) {
  PairChange c;
  if (!SameFileAt(S.FileName1, S.Id1)) {
    c.What = PairChange::Kind::File1Replaced;
    return c;
  }
  bool changed2 = false;
  if (With2) {
    // A patched result has no name to be replaced under; the patch is never read again.
    const bool replaced2 = S.PatchFormatName.empty() && !SameFileAt(S.FileName2, S.Id2);
    changed2 = replaced2 || !File2Same(S);
  }
  const Signals now1 = SignalsOf(S.File1);
  const Pos size1 = now1.Size;
  // An applied range is checked whole by its checksum, a restored one byte by byte.
  std::vector<std::uint32_t> sums(S.Ranges.size(), 0);
  const auto skip = [&](Pos I) { return S.Ranges[static_cast<std::size_t>(I)].Torn; };
  const Pos limit = std::min(Length, size1);
  ReadRanges(S, *File1Source(S), limit, skip, [&](Pos I, Pos Offset, const std::uint8_t* Data, Pos Count) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(I)];
    if (r.Applied) {
      auto& sum = sums[static_cast<std::size_t>(I)];
      sum = SumCrc32(sum, Data, static_cast<std::size_t>(Count));
    } else if (std::memcmp(S.Buffer1.data() + r.StoreOffset + Offset, Data,
                           static_cast<std::size_t>(Count)) != 0) {
      if (c.Ranges.empty() || c.Ranges.back() != I) c.Ranges.push_back(I);
    }
  });
  for (std::size_t i = 0; i < S.Ranges.size(); ++i) {
    const TRange& r = S.Ranges[i];
    if (r.Torn || !r.Applied || r.Length == 0) continue;
    // Cut short by the new end: the whole range cannot hold what was written.
    if (r.Bytes().End() > limit || sums[i] != Sums2[i]) c.Ranges.push_back(static_cast<Pos>(i));
  }
  std::sort(c.Ranges.begin(), c.Ranges.end());
  // Between the ranges only when the size or the times moved since our last write.
  if (With2 && size1 == Length && Length == S.FileLength && !(now1 == Seen1)) {
    c.OutsideAt = FirstOutsideChange(S, !changed2, c.Exact);
    if (c.OutsideAt < 0 && c.Ranges.empty()) Seen1 = now1;
  }
  // The ranges are found all the same, so that the put-back covers them.
  if (changed2) {
    c.What = PairChange::Kind::File2Changed;
  } else if (size1 != Length) {
    c.What = PairChange::Kind::File1Length;
    c.Expected = Length;
    c.Found = size1;
  } else if (c.OutsideAt >= 0 &&
             (c.Ranges.empty() || c.OutsideAt < S.Ranges[static_cast<std::size_t>(c.Ranges.front())].Start)) {
    c.What = PairChange::Kind::File1Outside;
  } else if (!c.Ranges.empty()) {
    c.What = PairChange::Kind::File1Ranges;
  }
  return c;
}

}  // namespace mirvanta
