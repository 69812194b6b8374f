#pragma once
// The commands that run without a window. Exit status as cmp's.
#include <cstdint>
#include <string>

#include "cli/CommandLine.h"
#include "core/ComparisonState.h"
#include "core/StreamScan.h"

namespace mirvanta {

inline constexpr int kExitSame = 0;     // the files are identical; nothing written
inline constexpr int kExitDiffer = 1;   // they differ; the output was written
inline constexpr int kExitTrouble = 2;  // a message on standard error

// All of Text to Fd, going on after an interrupted write; false when it failed.
bool WriteAll(int Fd, const std::string& Text);

// Text and a line end on standard error, in UTF-8.
void PrintError(const std::string& Text);

// Everything but the window: --help, --version, a faulty command line, --report,
// --patch and --bisect. Needs no display and no application object.
int RunHeadless(const CommandLine& Line);
// Scans the open pair as the window does, a shorter file counted as extended with
// zeros in memory; false (the message printed) when reading failed. Extras, when
// given, says what else the scan does and takes its sums.
bool ScanOpenPair(ComparisonState& S, std::int32_t Tolerance, ScanExtras* Extras = nullptr);

// Opens file 2 of a pair whose file 1 is open (S.FileName2 expanded, S.RawFile2 set):
// the file read-only, or a patch applied to file 1. False when it failed: the message
// is printed and file 1 closed.
bool OpenHeadlessFile2(ComparisonState& S);

// False (the message printed) when another running instance holds file 1, or a
// journal of one that ended without unloading still has file 1 changed: a half-applied
// file is never scanned.
bool File1Unclaimed(const ComparisonState& S);
// The message of a failed write to standard output; Errno as ErrnoToInOutCode gives it.
std::string StdoutErrorText(int Errno, const std::string& Detail);

int RunReport(const CommandLine& Line);
int RunPatch(const CommandLine& Line);

}  // namespace mirvanta
