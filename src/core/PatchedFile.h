#pragma once
// File 2 named as a patch (IPS, BPS, UPS): file 1 as it is at the opening with the
// patch applied, built in an unnamed file of the cache folder that only the pair's
// handle keeps alive. The patch is read once, file 1 only read, neither written.
#include <string>

#include "core/ComparisonState.h"

namespace mirvanta {

// $XDG_CACHE_HOME/mirvanta (default ~/.cache/mirvanta).
std::string PatchedFolder();

enum class File2Opening { Opened, NotOpened, Refused };

// Opens file 2 of the pair (S.FileName2, expanded) into S.File2; S.File1 is open.
// When FileName2 is a patch by its extension and its first bytes, file 1 does not
// itself start with that magic and S.RawFile2 is false, S.File2 holds the patched
// result and S.PatchFormatName / S.PatchReversed say so. NotOpened: file 2 cannot be
// opened (the caller's message). Refused: the patch does not apply; Message names the
// patch and file 1 and says why. Failures of file operations while building throw
// EInOutError.
File2Opening OpenFile2(ComparisonState& S, bool ReadOnly, std::string& Message);

// Whether file 2 is a patched result rather than a file of the user's.
inline bool File2IsPatched(const ComparisonState& S) { return !S.PatchFormatName.empty(); }

// Removes patched results a killed run of the program left in the cache folder.
void RemoveAbandonedPatchedFiles();

}  // namespace mirvanta
