#pragma once
// The information texts of the main window and the text report. Texts are UTF-8 with
// CR LF between lines and none after the last; the report file itself is Windows-1251.
#include <array>
#include <cstdint>
#include <string>

#include "core/ComparisonState.h"
#include "platform/Prompts.h"
#include "reports/Cp1251.h"
#include "reports/ReportTexts.h"

namespace mirvanta {

// Memo1 while a pair is loaded. DecimalSeparator is the user's (',' under Russian settings).
std::string GeneralInfoText(const ComparisonState&, char DecimalSeparator);
// The same with the sum of the range lengths given (right after a scan it is the
// size of the saved-bytes store), sparing a pass over a table of millions of ranges.
std::string GeneralInfoText(const ComparisonState&, char DecimalSeparator, Pos TotalBytes);
// Memo2: the figures of Ranges[CurrentRange].
std::string RangeInfoText(const ComparisonState&, char DecimalSeparator);
// One line of Memo3: the two bytes before the range, then Count bytes from Start, with a
// bar before the range and one after it when it ends within the line.
std::string HeadBytesLine(const std::array<std::uint8_t, 18>& Head, Pos Start, Pos Length,
                          Pos Count);
// Memo3: the head-byte lines of Ranges[CurrentRange] in file 1 and file 2.
std::string HeadBytesText(const ComparisonState&);

// Writes the report of the loaded pair to FileName (UTF-8), creating or replacing the
// file. Throws EInOutError with the system's code when creating, writing or closing fails.
void WriteTextReport(const ComparisonState&, const std::string& FileName);

// The non-widget half of N_TXTClick.
// Name with ".txt" added when its last path component has no extension.
std::string WithDefaultExtension(const std::string& Name);
// True when a file (not a folder) of that name exists: the replace question is due.
bool ReportWouldReplace(const std::string& Name);
// Everything N_TXTClick does after the save dialog returned Name: adds the extension,
// asks kReplaceQuestion through Prompts when the file exists, writes the report.
// False when the user declined the replacement (nothing is written).
bool SaveTextReport(const ComparisonState&, Prompts&, const std::string& Name);

}  // namespace mirvanta
