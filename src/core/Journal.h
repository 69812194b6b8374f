#pragma once
// The undo journal: what puts file 1 (and a file extended at the opening) back,
// on disk and synced before the file itself changes. One journal per loaded pair,
// locked while its program runs, so that only an abandoned one is ever recovered.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ByteFile.h"
#include "platform/Types.h"

namespace mirvanta {

struct ComparisonState;
class Prompts;

// $XDG_STATE_HOME/mirvanta (default ~/.local/state/mirvanta).
std::string JournalFolder();
// A journal's name ends so; a journal being made starts so, until it is complete.
inline constexpr const char* kJournalSuffix = ".journal";
inline constexpr const char* kJournalTempPrefix = ".new-";

// What a journal's header records of the pair at its opening.
struct JournalHeader {
  std::string FileName1, FileName2;
  ByteFile::Identity Id1, Id2;
  Pos Length1 = 0, Length2 = 0;  // before any extension; Length2 -1: file 2 is not extended
  std::uint64_t CreatedNs = 0;
};

// The header of a new journal for the pair S holds open: its names and identities,
// the given lengths, stamped now.
JournalHeader NewJournalHeader(const ComparisonState& S, Pos Length1, Pos Length2);

class UndoJournal {
 public:
  UndoJournal() = default;
  UndoJournal(const UndoJournal&) = delete;
  UndoJournal& operator=(const UndoJournal&) = delete;
  // Leaves the file where it is: only a clean unload removes it.
  ~UndoJournal();

  // Creates, locks and syncs a new journal for the pair before anything is changed.
  void Begin(const JournalHeader& Header);
  bool Active() const { return File.IsOpen(); }
  const std::string& Path() const { return Name; }

  // Appends the original bytes of file 1 at [Start, Start + Count), which hold Ranges
  // mismatch ranges; not yet durable.
  void Add(Pos Start, const std::uint8_t* Original, Pos Count, Pos Ranges);
  // Makes everything added so far durable; file 1 may change only after this.
  void Sync();
  // The clean end: removes the journal (a failure to remove is not an error of the
  // unload: an intact file 1 makes a left journal harmless at the next start).
  void Remove() noexcept;
  // Lets the journal go without removing it (a failed opening keeps nothing to undo
  // only after it has undone its extension; otherwise the file stays for recovery).
  void Abandon() noexcept;

 private:
  void Create(const JournalHeader& Header);
  void Flush();

  ByteFile File;
  std::string Name;
  Pos End = 0;
  Pos Durable = 0;  // End as of the last successful sync
  std::vector<std::uint8_t> Pending;
};

// One journal found at start whose program no longer runs (its lock was free).
struct AbandonedJournal {
  std::string Path;
  JournalHeader Header;
  // The file as read; each record's original bytes are a stretch of it.
  std::vector<std::uint8_t> Bytes;
  struct Span {
    Pos Start = 0, Ranges = 0;
    std::size_t Offset = 0;
    Pos Count = 0;
  };
  std::vector<Span> Spans;
  const std::uint8_t* Original(const Span& S) const { return Bytes.data() + S.Offset; }
};

// Reads a journal's header and, with Records, every complete record; false when the
// file is not a journal (or its header is torn).
bool ReadJournal(const std::string& Path, AbandonedJournal& Out, bool Records = true);

// At start: every abandoned journal whose file 1 still differs from its original is
// offered for recovery (Yes: put it back and remove the journal; No: remove it;
// Cancel: keep it); those whose files are intact or gone are removed unasked.
// Journals of running programs are never touched. Failures raise EInOutError, the
// journal then kept.
void OfferRecovery(Prompts& P);

// Puts the journal's files back (bytes and lengths) and syncs them; idempotent.
void RecoverJournal(const AbandonedJournal& J);

}  // namespace mirvanta
