#pragma once
// The undo journal: what puts file 1 (and a file extended at the opening) back,
// on disk and synced before the file itself changes. One journal per loaded pair,
// locked while its program runs, so that only an abandoned one is ever recovered.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ByteFile.h"
#include "platform/ByteRange.h"
#include "platform/EInOutError.h"
#include "platform/Types.h"

namespace mirvanta {

struct ComparisonState;
class Prompts;

// $XDG_STATE_HOME/mirvanta (default ~/.local/state/mirvanta, the home taken from the
// account when HOME is not set).
std::string JournalFolder();
// A journal's name ends so; a journal being made starts so, until it is complete.
inline constexpr const char* kJournalSuffix = ".journal";
inline constexpr const char* kJournalTempPrefix = ".new-";
// File 1's bytes are checked against what was written in cells of this size, on file
// positions that are its multiples: a write cut short by a kill stops between such
// pages, so each cell is whole one way or the other after any one write.
inline constexpr Pos kJournalCheckBlock = 4096;

// A failure to write the journal: an error of its folder, not of the pair's files.
class EJournalError : public EInOutError {
 public:
  EJournalError(int ErrorCode, const std::string& Text) : EInOutError(ErrorCode, Text) {}
};

// Another running instance holds file 1: nothing of it may change here.
class EFileBusy : public EInOutError {
 public:
  EFileBusy(int ErrorCode, const std::string& Text) : EInOutError(ErrorCode, Text) {}
};

// What a journal's header records of the pair at its opening.
struct JournalHeader {
  std::string FileName1, FileName2;
  ByteFile::Identity Id1, Id2;
  Pos Length1 = 0, Length2 = 0;  // before any extension; Length2 -1: file 2 is not extended
  Pos Extended1 = -1;            // file 1's length after its extension; -1: not extended
  std::uint64_t CreatedNs = 0;
};

// The header of a new journal for the pair S holds open: its names and identities,
// the given lengths, stamped now.
JournalHeader NewJournalHeader(const ComparisonState& S, Pos Length1, Pos Length2,
                               Pos Extended1 = -1);

class UndoJournal {
 public:
  UndoJournal() = default;
  UndoJournal(const UndoJournal&) = delete;
  UndoJournal& operator=(const UndoJournal&) = delete;
  // Leaves the file where it is: only a clean unload removes it.
  ~UndoJournal();

  // Creates, locks and syncs a new journal for the pair before anything is changed.
  // Raises EFileBusy when a running instance holds the same file 1.
  void Begin(const JournalHeader& Header);
  // Opens the abandoned journal at Path to append to it (the caller holds its lock):
  // a torn record at its end is cut first, so that what follows is read.
  void Resume(const std::string& Path);
  bool Active() const { return File.IsOpen(); }
  const std::string& Path() const { return Name; }
  // File 1's original length: its check cells split there.
  Pos CellSplit() const { return Split; }

  // Adds a piece of file 1 at [Start, Start + Count) to the step's record: Written, what
  // it holds after the step (or between two of its writes), and Original, its original
  // bytes when they are not journaled yet (else null). Pieces go in position order
  // within a group; NewGroup starts another group (a cell change always does). Not
  // yet durable.
  void Add(Pos Start, const std::uint8_t* Original, const std::uint8_t* Written, Pos Count,
           bool NewGroup = false);
  // Whether the step's record holds anything yet.
  bool RecordOpen() const { return Open; }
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
  void AddPiece(Pos Start, const std::uint8_t* Original, const std::uint8_t* Written, Pos Count,
                bool NewGroup);
  void Absorb(const std::uint8_t* Bytes, Pos Count);
  void HashReady(bool All);
  void EndGroup();
  void CloseRecord();
  // A failed write of the journal, told by its folder rather than by file 1.
  EJournalError WriteFailed(const EInOutError& E) const;

  ByteFile File;
  std::string Name;
  Pos End = 0;
  Pos Durable = 0;  // End as of the last successful sync
  Pos Split = 0;    // file 1's original length: the cells split there
  // Bytes from End on, not yet written; kept across steps, so no step takes fresh memory.
  std::vector<std::uint8_t> Pending;
  // The open record: where it begins, how far its checksum has come, the end of its
  // last piece, the open group's cell and bytes, and the sums of its closed groups.
  bool Open = false;
  Pos RecordAt = 0, HashedTo = 0, Prev = 0, GroupCell = -1;
  std::uint64_t Hash = 0;
  std::vector<std::uint8_t> Group, Sums;
};

// One journal found at start whose program no longer runs (its lock was free).
struct AbandonedJournal {
  std::string Path;
  JournalHeader Header;
  // With Records: the pieces that carry original bytes (tests and tools; recovery
  // streams them instead).
  struct Span {
    ByteRange Bytes;  // in file 1
    Pos Offset = 0;   // of the original bytes in the journal file
  };
  std::vector<Span> Spans;
};

// Reads a journal's header and, with Records, every complete record; false when the
// file is not a journal (or its header is torn).
bool ReadJournal(const std::string& Path, AbandonedJournal& Out, bool Records = true);

// At start: every abandoned journal whose file 1 still differs from its original is
// offered for recovery (Yes: put it back and remove the journal; No: remove it;
// Cancel: keep it); those whose files are intact are removed unasked. A journal whose
// file cannot be found, or whose file 1 holds at a journaled place neither what was
// written there nor the original, is named and kept unless the user removes it.
// Journals of running programs are never touched. Failures raise EInOutError, the
// journal then kept.
void OfferRecovery(Prompts& P);
// The same for the one journal at Path; File1Name, when given, is where file 1 is now
// (an opening names it), else the journal's own name for it.
void OfferJournal(Prompts& P, const std::string& Path, const std::string& File1Name = {});

// What recovery finds of a journal's files now.
enum class RecoveryCheck {
  Intact,     // nothing to put back
  Changed,    // file 1 (or an extension) holds what the journal's program wrote
  Foreign,    // file 1 holds something else at a journaled place: nothing may be written
  Missing,    // file 1 is not at its name
};

// Puts the journal's files back (bytes and lengths) and syncs them; idempotent. Writes
// nothing unless every journaled place holds what was written or the original; the
// check found.
RecoveryCheck RecoverJournal(const AbandonedJournal& J);

// Who else has the file at Name (device and inode Id) as file 1.
struct File1Claim {
  enum class Kind { None, Running, Abandoned } How = Kind::None;
  std::string JournalPath;
  bool Moved = false;  // Abandoned: found by device and inode, the journal naming another path
};
// Abandoned: a journal of a program that ended without unloading names the file (by
// device and inode, or by name) and the file differs from its original there.
File1Claim FindFile1Claim(const std::string& Name, const ByteFile::Identity& Id);
// The message that refuses an opening of file 1 because of Claim.
std::string File1ClaimText(const std::string& Name, const File1Claim& Claim);

}  // namespace mirvanta
