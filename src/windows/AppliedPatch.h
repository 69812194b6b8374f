#pragma once
// Saving the patch of the ranges the user applied (core/RangeSetPatch.h makes it) or of
// a chosen set. No widgets here.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteSource.h"
#include "core/ComparisonState.h"
#include "core/RangeSetPatch.h"
#include "patches/Patches.h"
#include "platform/Prompts.h"

namespace mirvanta {

// The name the patch is saved under and its format: the extension (.ips, .bps, .ups)
// decides; otherwise the save dialog's filter entry (1 IPS, 2 BPS, 3 UPS), and a name without any
// extension gets that format's.
std::string PatchFileName(const std::string& Chosen, int FilterIndex, PatchFormat& Format);

// Saves the patch at Name through AskAndReplaceFile. Refuses (a message, false) a name
// that leads to file 1 or file 2 or to a folder or other non-file, and a patch the
// format cannot hold; asks before replacing a file. Failures of file operations throw
// EInOutError; nothing half-written is left at Name.
bool SaveAppliedRangesPatch(const ComparisonState& S, Prompts& P, const std::string& Name,
                            PatchFormat Format);

// The same for the patch of the ranges Chosen marks (one entry a range,
// core/RangeSetPatch.h), made from file 1 as it was at the opening and file 2: file 1
// is not changed.
bool SaveRangeSetPatch(const ComparisonState& S, Prompts& P, const std::string& Name,
                       PatchFormat Format, const std::vector<std::uint8_t>& Chosen);

}  // namespace mirvanta
