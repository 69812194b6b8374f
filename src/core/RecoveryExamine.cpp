// The reading side of recovery: what a journal's files hold now against what the
// journal says, and putting the originals back. A journal is streamed, never held:
// its memory is a bit a changed piece, in pages kept only where one is set.
#include "core/RecoveryParts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "core/CoreTexts.h"
#include "core/JournalFormat.h"
#include "platform/EInOutError.h"

namespace mirvanta::recovery {

namespace {

constexpr Pos kPiece = Pos{1} << 20;
// Originals go back in runs joined across gaps this short (file 1's own bytes there,
// read just before), not a write a piece.
constexpr Pos kJoinGap = 64;

// The pieces of file 1 that hold what a group of the journal wrote there: a bit at
// each piece's start. A page holds a table of bits only when a piece starts inside
// it; one whose only piece starts on its first byte (a large range's) needs none.
class PieceSet {
 public:
  void Set(Pos At) {
    const auto page = static_cast<std::size_t>(At / kJournalCheckBlock);
    const auto bit = static_cast<std::size_t>(At % kJournalCheckBlock);
    if (page >= Pages.size()) Pages.resize(page + 1, kNone);
    std::uint32_t& p = Pages[page];
    if (p == kNone && bit == 0) {
      p = kFirstOnly;
      return;
    }
    if (p == kNone || p == kFirstOnly) {
      Bits.emplace_back();
      Bits.back().fill(0);
      if (p == kFirstOnly) Bits.back()[0] = 1;
      p = static_cast<std::uint32_t>(Bits.size() + 1);
    }
    Bits[p - 2][bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  bool Test(Pos At) const {
    const auto page = static_cast<std::size_t>(At / kJournalCheckBlock);
    const auto bit = static_cast<std::size_t>(At % kJournalCheckBlock);
    if (page >= Pages.size() || Pages[page] == kNone) return false;
    if (Pages[page] == kFirstOnly) return bit == 0;
    return Bits[Pages[page] - 2][bit / 64] >> (bit % 64) & 1;
  }

 private:
  static constexpr std::uint32_t kNone = 0, kFirstOnly = 1;
  std::vector<std::uint32_t> Pages;
  std::vector<std::array<std::uint64_t, kJournalCheckBlock / 64>> Bits;
};

// Every group whose pieces file 1 still holds as the group's step left them: their
// pieces go into Held.
void FindHeldGroups(int JournalFd, ByteFile& F1, Pos Split, PieceSet& Held) {
  const Pos size1 = F1.Size();
  CachedReader journal(JournalFd), sums(JournalFd), file1(F1.Handle());
  std::vector<Pos> starts;
  std::vector<std::uint8_t> now;
  ForEachRecord(JournalFd, [&](const JournalRecord& R) {
    Pos sumAt = R.SumsAt, cell = -1;
    bool whole = true;
    const auto endGroup = [&] {
      if (cell < 0) return;
      std::uint64_t sum = 0;
      if (!sums.Read(&sum, 8, sumAt)) throw EInOutError(kReadBeyondEndOfFile);
      sumAt += 8;
      if (whole && Checksum(static_cast<std::uint64_t>(cell), now.data(), now.size()) == sum)
        for (const Pos s : starts) Held.Set(s);
      starts.clear();
      now.clear();
      whole = true;
    };
    PieceWalk walk(journal, R.At);
    JournalPiece p;
    while (walk.Next(p)) {
      for (Pos from = p.Start; from < p.Start + p.Count;) {
        const Pos end = CellEnd(from, p.Start + p.Count, Split);
        const Pos c = CellStart(from, Split);
        if (c != cell || (p.NewGroup && from == p.Start)) {
          endGroup();
          cell = c;
        }
        starts.push_back(from);
        const std::uint8_t* bytes = end <= size1 ? file1.Peek(from, end - from) : nullptr;
        if (bytes)
          now.insert(now.end(), bytes, bytes + (end - from));
        else
          whole = false;  // cut short since: not what any step left
        from = end;
      }
    }
    endGroup();
    return true;
  });
}

// True when [From, To) of F holds only zero bytes.
bool AllZero(ByteFile& F, Pos From, Pos To) {
  std::vector<std::uint8_t> piece;
  for (Pos at = From; at < To; at += kPiece) {
    const Pos n = std::min(kPiece, To - at);
    piece.resize(static_cast<std::size_t>(n));
    F.ReadExactAt(piece.data(), n, at);
    if (std::any_of(piece.begin(), piece.end(), [](std::uint8_t b) { return b != 0; })) return false;
  }
  return true;
}

// The extension of file 1 holds, cell by cell, the opening's zeros or what a step
// left there.
bool ExtensionIsOurs(ByteFile& F1, Pos From, Pos To, const PieceSet& Held) {
  for (Pos at = From; at < To;) {
    const Pos end = CellEnd(at, To, From);
    if (!Held.Test(at) && !AllZero(F1, at, end)) return false;
    at = end;
  }
  return true;
}

// A piece of a file 1 now shorter than its original length that ends past the end:
// cut away by another program, not there to check or to put back.
bool ReachesPastShorterEnd(Pos Start, Pos Count, Pos Size1, Pos Length1) {
  return Size1 < Length1 && Start < Length1 && Start + Count > Size1;
}

}  // namespace

bool OpenAt(ByteFile& F, const std::string& Name, bool Write) {
  ByteFile::Identity now;
  if (!IdentityAt(Name, now)) return false;
  if (!(Write ? F.Open(Name) : F.OpenReadOnly(Name))) RaiseLastOSError(F.LastOpenErrno());
  return true;
}

Findings Examine(const AbandonedJournal& J, int JournalFd, const std::string& Name1) {
  Findings out;
  ByteFile f1;
  if (!OpenAt(f1, Name1, false)) {
    out.How = RecoveryCheck::Missing;
    return out;
  }
  const Pos size1 = f1.Size();
  const Pos length1 = J.Header.Length1;
  // The extension's end is in the header: past it, bytes another program appended.
  out.Size1 = size1;
  out.Known = std::max(length1, J.Header.Extended1);
  out.Cut1 = std::min(size1, out.Known) > length1;
  out.Tail = std::max<Pos>(0, size1 - out.Known);
  PieceSet held;
  FindHeldGroups(JournalFd, f1, length1, held);
  // Every piece that is not its original any more must be held by a group.
  bool foreign = false;
  Pos lastChangedEnd = -1, lastBeyondEnd = -1;
  CachedReader journal(JournalFd), originals(JournalFd), file1(f1.Handle());
  ForEachRecord(JournalFd, [&](const JournalRecord& R) {
    PieceWalk walk(journal, R.At);
    JournalPiece p;
    while (walk.Next(p)) {
      if (p.OriginalAt < 0) continue;
      if (ReachesPastShorterEnd(p.Start, p.Count, size1, length1)) {
        // Named instead; a range split over two pieces counts once.
        if (p.Start != lastBeyondEnd && ++out.Beyond == 1) out.BeyondAt = p.Start;
        lastBeyondEnd = p.Start + p.Count;
        continue;
      }
      bool changed = false;
      for (Pos from = p.Start; from < p.Start + p.Count;) {
        const Pos end = CellEnd(from, p.Start + p.Count, length1);
        const std::uint8_t* now = end <= size1 ? file1.Peek(from, end - from) : nullptr;
        const std::uint8_t* original = originals.Peek(p.OriginalAt + (from - p.Start), end - from);
        if (!original) throw EInOutError(kReadBeyondEndOfFile);
        const bool differs =
            now && std::memcmp(now, original, static_cast<std::size_t>(end - from)) != 0;
        // Below the original end: shorter than the original is not what any of ours
        // left. The extension is checked whole and cut anyway; it only counts.
        if (from < length1 && (!now || (differs && !held.Test(from)))) {
          foreign = true;
          return false;
        }
        changed = changed || differs;
        from = end;
      }
      if (changed) {
        // A range split over two pieces counts once.
        if (p.Start != lastChangedEnd) ++out.ChangedRanges;
        lastChangedEnd = p.Start + p.Count;
      }
    }
    return true;
  });
  if (!foreign && J.Header.Extended1 > length1)
    foreign = !ExtensionIsOurs(f1, length1, std::min(J.Header.Extended1, size1), held);
  if (foreign) {
    out.How = RecoveryCheck::Foreign;
    return out;
  }
  // File 2's extension is zeros: cut only when it still is.
  ByteFile f2;
  if (J.Header.Length2 >= 0 && OpenAt(f2, J.Header.FileName2, false)) {
    // File 2 was extended to file 1's length: still the same file at that length, or
    // only zeros past its own length.
    const Pos size2 = f2.Size();
    out.Cut2 = size2 > J.Header.Length2 &&
               ((f2.Id() == J.Header.Id2 && size2 == J.Header.Length1) ||
                AllZero(f2, J.Header.Length2, size2));
  }
  if (out.ChangedRanges > 0 || out.Cut1 || out.Cut2 || out.Beyond > 0)
    out.How = RecoveryCheck::Changed;
  return out;
}

namespace {

struct Piece {
  Pos Start, Count, OriginalAt;
};

// The runs of pieces the write-back writes in one go each (pieces close together,
// file 1's own bytes between them), in its order.
// Limit: how far originals go back (the original length, or the known end when the
// file keeps a tail); pieces past the end of a file cut shorter are left out.
void ForEachRun(int JournalFd, Pos Length1, Pos Size1, Pos Limit,
                const std::function<void(const std::vector<Piece>&)>& Run) {
  std::vector<Piece> run;
  CachedReader journal(JournalFd);
  ForEachRecord(JournalFd, [&](const JournalRecord& R) {
    PieceWalk walk(journal, R.At);
    JournalPiece p;
    while (walk.Next(p)) {
      if (p.OriginalAt < 0 || p.Start >= Limit || ReachesPastShorterEnd(p.Start, p.Count, Size1, Length1))
        continue;
      // Never past the limit: the part past the original length is cut unless a tail
      // is kept, and writing it could grow a file on a full disk.
      const Pos count = std::min({p.Start + p.Count, Limit, Size1}) - p.Start;
      if (count <= 0) continue;
      if (!run.empty() && (p.Start < run.back().Start + run.back().Count ||
                           p.Start - (run.back().Start + run.back().Count) > kJoinGap ||
                           p.Start + count - run.front().Start > kPiece)) {
        Run(run);
        run.clear();
      }
      run.push_back({p.Start, count, p.OriginalAt});
    }
    if (!run.empty()) Run(run);
    run.clear();
    return true;
  });
}

}  // namespace

void WriteBack(const AbandonedJournal& J, int JournalFd, const std::string& Name1, const Findings& F,
               bool CutTail) {
  ByteFile f1;
  if (!OpenAt(f1, Name1, true)) RaiseLastOSError(ENOENT);
  // Claimed while written: an instance loading it meanwhile is refused.
  if (!f1.Claim())
    throw EFileBusy(kFileAccessDenied, File1ClaimText(Name1, {File1Claim::Kind::Running, {}}));
  const Pos length1 = J.Header.Length1;
  const Pos size1 = f1.Size();
  const bool keepTail = F.Tail > 0 && !CutTail;
  const Pos limit = keepTail ? F.Known : length1;
  std::vector<std::uint8_t> bytes;
  const auto readRun = [&](const std::vector<Piece>& Run) {
    const Pos begin = Run.front().Start, end = Run.back().Start + Run.back().Count;
    bytes.resize(static_cast<std::size_t>(end - begin));
    f1.ReadExactAt(bytes.data(), end - begin, begin);
    return begin;
  };
  {
    // What each run holds now goes to the journal first: a recovery killed between
    // two of its writes leaves runs that are either original or as they were, and
    // the next one knows both.
    UndoJournal log;
    log.Resume(J.Path);
    ForEachRun(JournalFd, length1, size1, limit, [&](const std::vector<Piece>& Run) {
      const Pos begin = readRun(Run);
      for (std::size_t k = 0; k < Run.size(); ++k)
        log.Add(Run[k].Start, nullptr, bytes.data() + (Run[k].Start - begin), Run[k].Count, k == 0);
    });
    log.Sync();
  }
  CachedReader originals(JournalFd);
  ForEachRun(JournalFd, length1, size1, limit, [&](const std::vector<Piece>& Run) {
    const Pos begin = readRun(Run);
    for (const Piece& p : Run)
      if (!originals.Read(bytes.data() + (p.Start - begin), p.Count, p.OriginalAt))
        throw EInOutError(kReadBeyondEndOfFile);
    f1.Seek(begin);
    f1.WriteExact(bytes.data(), Run.back().Start + Run.back().Count - begin);
  });
  if (!keepTail && f1.Size() > length1) {
    f1.Seek(length1);
    f1.Truncate();
  }
  f1.Sync();
  f1.Close();
  // File 2 is opened for writing only when it must be cut: it may be read-only.
  ByteFile f2;
  if (F.Cut2 && OpenAt(f2, J.Header.FileName2, true) && f2.Size() > J.Header.Length2) {
    f2.Seek(J.Header.Length2);
    f2.Truncate();
    f2.Sync();
    f2.Close();
  }
}

}  // namespace mirvanta::recovery
