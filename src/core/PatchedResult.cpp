// A patched result's bytes: what the patch wrote, kept in memory over file 1, or the
// whole result in the cache file.
#include "core/PatchedFile.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/EInOutError.h"

namespace mirvanta {

void PatchedResultSource::ReadAt(Pos At, std::uint8_t* Out, Pos Count) const {
  CheckReadSpan(*this, At, Count);
  if (Count == 0) return;
  if (R.Whole) {
    Cache.ReadExactAt(Out, Count, At);
    return;
  }
  const Pos end = At + Count;
  for (Pos p = At; p < end;) {
    const auto next = R.Written.upper_bound(p);
    if (next != R.Written.begin()) {
      const auto here = std::prev(next);
      if (here->second.End > p) {
        const Pos n = std::min(here->second.End, end) - p;
        std::memcpy(Out + (p - At), here->second.Bytes.data() + (p - here->first), static_cast<std::size_t>(n));
        p += n;
        continue;
      }
    }
    const Pos stop = next == R.Written.end() ? end : std::min(end, next->first);
    const Pos fromFile1 = std::clamp(R.FromFile1, p, stop);
    if (fromFile1 > p) File1.ReadAt(p - File1At, Out + (p - At), fromFile1 - p);
    std::fill(Out + (fromFile1 - At), Out + (stop - At), std::uint8_t{0});
    p = stop;
  }
}

void PatchedResult::MarkWritten(Pos At, const std::uint8_t* Data, Pos Count) {
  if (Count <= 0) return;
  // A piece that holds At or ends there grows to take the bytes up to the next piece,
  // the pieces further on take theirs, and the gaps between them become pieces of
  // their own. A piece never swallows the ones after it: written back to front, that
  // would copy the merged piece again at every write.
  const Pos end = At + Count;
  auto it = Written.upper_bound(At);
  if (it != Written.begin() && std::prev(it)->second.End >= At) --it;
  for (Pos p = At; p < end;) {
    if (it != Written.end() && it->first <= p) {
      Piece& piece = it->second;
      const auto next = std::next(it);
      const Pos stop = next == Written.end() ? end : std::min(end, next->first);
      if (stop > piece.End) {
        const std::size_t before = piece.Bytes.capacity();
        if (piece.Bytes.size() + static_cast<std::size_t>(stop - piece.End) > before)
          Copied += static_cast<Pos>(piece.Bytes.size());  // moved by the growth
        piece.Bytes.resize(static_cast<std::size_t>(stop - it->first));
        InMemory += stop - piece.End;
        piece.End = stop;
      }
      std::memcpy(piece.Bytes.data() + (p - it->first), Data + (p - At), static_cast<std::size_t>(stop - p));
      Copied += stop - p;
      p = stop;
      it = next;
    } else {
      const Pos stop = it == Written.end() ? end : std::min(end, it->first);
      Piece fresh;
      fresh.End = stop;
      fresh.Bytes.assign(Data + (p - At), Data + (stop - At));
      InMemory += stop - p + kPieceToll;
      Copied += stop - p;
      it = std::next(Written.emplace_hint(it, p, std::move(fresh)));
      p = stop;
    }
  }
}

void PatchedResult::MakeWhole(const ByteFile& File1, ByteFile& Cache) {
  // In the kernel where the file systems allow it: no copy passes through us.
  loff_t from = 0, to = 0;
  while (from < FromFile1) {
    const ssize_t n = ::copy_file_range(File1.Handle(), &from, Cache.Handle(), &to,
                                        static_cast<std::size_t>(FromFile1 - from), 0);
    if (n > 0) continue;
    if (n == 0) throw EInOutError(100);
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) RaiseLastOSError(errno);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<Pos>(FromFile1 - from, Pos{1} << 20)));
    for (Pos at = from; at < FromFile1;) {
      const Pos count = std::min<Pos>(FromFile1 - at, static_cast<Pos>(block.size()));
      File1.ReadExactAt(block.data(), count, at);
      Cache.Seek(at);
      Cache.WriteExact(block.data(), count);
      at += count;
    }
    break;
  }
  for (const auto& [start, piece] : Written) {
    Cache.Seek(start);
    Cache.WriteExact(piece.Bytes.data(), static_cast<Pos>(piece.Bytes.size()));
  }
  Written.clear();
  InMemory = 0;
  Whole = true;
}

void PatchedResult::CutTo(Pos Length) {
  FromFile1 = std::min(FromFile1, Length);
  for (auto it = Written.lower_bound(Length); it != Written.end();) {
    InMemory -= static_cast<Pos>(it->second.Bytes.size()) + kPieceToll;
    it = Written.erase(it);
  }
  if (Written.empty()) return;
  auto& [start, piece] = *Written.rbegin();
  if (piece.End <= Length) return;
  piece.End = Length;
  InMemory -= static_cast<Pos>(piece.Bytes.size()) - (Length - start);
  piece.Bytes.resize(static_cast<std::size_t>(Length - start));
}

}  // namespace mirvanta
