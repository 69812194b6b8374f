#pragma once
// Ranges named by their report numbers on the command line ("3-40,57"), and the command
// that names them back.
#include <cstdint>
#include <string>
#include <vector>

#include "core/IndexSpan.h"
#include "platform/Types.h"

namespace mirvanta {

// A whole number of 1 or more, in decimal digits only: a range's report number, a count.
bool ParsePositive(const std::string& Text, std::int64_t& Out);

// "3-40,57": report numbers and runs of them, separated by commas, appended to Out as
// spans of indices; false (Out then partly filled) when the text is not such a list.
bool ParseRangeList(const std::string& Text, std::vector<IndexSpan>& Out);

// Sets Bit in Marks (one entry a range) for every range Spans names; false, the
// message printed naming Option, when a span reaches past the last range.
bool MarkListedRanges(const std::vector<IndexSpan>& Spans, const char* Option,
                      std::vector<std::uint8_t>& Marks, std::uint8_t Bit);

// Name as one word for a POSIX shell: as it is when it holds only characters no shell
// reads specially, else in single quotes (a quote inside as '\'').
std::string ShellQuoted(const std::string& Name);

// The command line that writes the patch of every range but Found (indices), the pair
// named by its full paths, with OUT standing for the patch's name. PairFlags: the
// options that made the pair what it is (--raw, --skip-header, ...), given on as they are.
std::string PatchWithoutCommand(const std::vector<Pos>& Found, std::int32_t Tolerance,
                                const std::vector<std::string>& PairFlags, const std::string& File1,
                                const std::string& File2);

}  // namespace mirvanta
