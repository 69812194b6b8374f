#pragma once
// The reading side of recovery: what a journal's files hold now against what the
// journal says, and putting the originals back. A journal is streamed, never held:
// its memory is a bit a changed piece, in pages kept only where one is set.
#include <string>

#include "core/Journal.h"
#include "platform/ByteFile.h"

namespace mirvanta {

// Opens the file at Name; false when nothing is there. A file that is there but
// cannot be opened raises EInOutError: its journal stays.
bool OpenAt(ByteFile& F, const std::string& Name, bool Write);

struct Findings {
  RecoveryCheck How = RecoveryCheck::Intact;
  Pos ChangedRanges = 0;
  bool Cut1 = false, Cut2 = false;  // file 1 longer than its original; file 2's extension left
};

// What the files hold now; file 1 at Name1.
Findings Examine(const AbandonedJournal& J, int JournalFd, const std::string& Name1);
// Writes the originals back and cuts what the opening extended; only after Examine
// found nothing foreign.
void WriteBack(const AbandonedJournal& J, int JournalFd, const std::string& Name1, const Findings& F);

}  // namespace mirvanta
