#pragma once
// What recovery finds of a journal's files now and the writing back, shared by the
// offering at start and the checks of who owns file 1.
#include <unistd.h>

#include <string>

#include "core/Journal.h"
#include "platform/ByteFile.h"

namespace mirvanta::recovery {

// What the journal's files hold now, against what the journal says.
struct Findings {
  RecoveryCheck How = RecoveryCheck::Intact;
  Pos ChangedRanges = 0;
  bool Cut1 = false, Cut2 = false;  // file 1's extension left; file 2's extension left
  Pos Size1 = 0;   // file 1's length now
  Pos Known = 0;   // the end of file 1 as the journal's program left it, extension included
  Pos Tail = 0;    // bytes past Known: appended by another program, never cut unasked
  // A file 1 now shorter than its original: the ranges past its end (not restorable)
  // and where the first begins.
  Pos Beyond = 0, BeyondAt = -1;
};

// Opens the file at Name; false when nothing is there. A file that is there but
// cannot be opened raises EInOutError: its journal stays.
bool OpenAt(ByteFile& F, const std::string& Name, bool Write);

// The journal at Path opened for reading; raises EInOutError.
int OpenJournal(const std::string& Path);
struct Fd {
  int Value;
  ~Fd() { ::close(Value); }
};

// Compares file 1 at Name1 (and file 2, when it was extended) with the journal. The
// journal is streamed, never held: its memory is a bit a changed piece.
Findings Examine(const AbandonedJournal& J, int JournalFd, const std::string& Name1);
// Writes the originals back and cuts what the opening extended; only after Examine
// found nothing foreign. CutTail: the bytes another program appended past the known
// end go too (the user's answer); otherwise the file keeps its length and the
// extension gets its zeros back.
void WriteBack(const AbandonedJournal& J, int JournalFd, const std::string& Name1, const Findings& F,
               bool CutTail);
// Examines again and, when the files hold what the journal's program left, writes the
// originals back. CutTail: the length of the tail the user agreed to cut; a tail of any
// other length (grown or cut since the question) is kept.
Findings Recover(const AbandonedJournal& J, const std::string& Name1, Pos CutTail = -1);
// True when another open handle claims the file at Name (with Id, when given: the
// file the caller means), whatever journal folder its instance uses.
bool HeldByAnother(const std::string& Name, const ByteFile::Identity* Id = nullptr);
// Removes a journal the user or a completed recovery let go; a failure says so.
void RemoveJournal(const std::string& Path);

}  // namespace mirvanta::recovery
