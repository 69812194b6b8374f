#pragma once
// A patch written to a file so that the name holds either its old content or the
// whole new patch, never a part of one.
#include <string>

#include "patches/Patches.h"

namespace mirvanta {

// Writes the patch into a new temporary file in Name's folder, syncs it and renames
// it over Name (a symlink at Name is replaced, never followed). A file replaced keeps
// its permissions; a new one gets 0666 less the umask. A failure of a file operation
// throws EInOutError, and EPatchError (IPS past 16 MiB) passes through; either way the
// temporary file is removed and Name is untouched.
void WritePatchFile(const std::string& Name, PatchFormat Format, const PatchInput& Input);

}  // namespace mirvanta
