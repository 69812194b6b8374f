#pragma once
// The information texts of the main window and the text report. Texts are UTF-8 with
// CR LF between lines and none after the last; the report file itself is Windows-1251.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ComparisonState.h"
#include "platform/Prompts.h"
#include "platform/SafeReplace.h"
#include "reports/Cp1251.h"
#include "reports/ReportTexts.h"

namespace mirvanta {

// Memo1 while a pair is loaded. DecimalSeparator is the user's (',' under Russian settings).
std::string GeneralInfoText(const ComparisonState&, char DecimalSeparator);
// The same with the sum of the range lengths given (right after a scan it is the
// size of the saved-bytes store), sparing a pass over a table of millions of ranges.
std::string GeneralInfoText(const ComparisonState&, char DecimalSeparator, Pos TotalBytes);
// After file 2's name when it is a patch: how it was applied ("" otherwise).
std::string PatchNote(const ComparisonState&);
// File 1 looks headered and an IPS patch was applied from its first byte: the
// information ends with a word on --skip-header.
bool IpsMaybeForBareImage(const ComparisonState&);
// Whether the general information may not fit its box (a hint or a patch's description).
bool InfoMayScroll(const ComparisonState&);
// Memo2: the figures of Ranges[CurrentRange].
std::string RangeInfoText(const ComparisonState&, char DecimalSeparator);
// One line of Memo3: the two bytes before the range, then Count bytes from Start, with a
// bar before the range and one after it when it ends within the line.
std::string HeadBytesLine(const std::array<std::uint8_t, 18>& Head, Pos Start, Pos Length,
                          Pos Count);
// Memo3: the head-byte lines of Ranges[CurrentRange] in file 1 and file 2.
std::string HeadBytesText(const ComparisonState&);

// The report's bytes (Windows-1251, CR LF after every line), handed to Sink in pieces
// of about a megabyte. Both the window and the command line write these bytes; the
// command line may ask for the same lines in UTF-8 (for a terminal).
enum class ReportEncoding { Windows1251, Utf8 };
void BuildTextReport(const ComparisonState&, const ContentSink& Sink,
                     ReportEncoding Encoding = ReportEncoding::Windows1251);
std::string TextReportBytes(const ComparisonState&);

// The files a report or a patch may never replace: the pair's open files and the
// files their names lead to now.
std::vector<ByteFile::Identity> PairIdentities(const ComparisonState&);

// Writes the report of the loaded pair to FileName, creating or replacing the file
// atomically (the old file stays whole when writing fails; a symlink at the name is
// replaced, not followed). Throws EReplaceRefused when FileName is no regular file or
// leads to file 1 or file 2, EInOutError with the system's code when writing fails.
void WriteTextReport(const ComparisonState&, const std::string& FileName);
// The message for a refused report name (its full path); empty for None.
std::string ReportRefusalText(ReplaceRefusal Why, const std::string& Name);

// The non-widget half of N_TXTClick.
// Name with ".txt" added when its last path component has no extension.
std::string WithDefaultExtension(const std::string& Name);
// Everything N_TXTClick does after the save dialog returned Name: adds the extension,
// refuses a name that is no regular file or is file 1 or file 2 (a message through
// Prompts), asks kReplaceQuestion when something has the name, writes the report.
// False when nothing was written (refused or declined).
bool SaveTextReport(const ComparisonState&, Prompts&, const std::string& Name);

}  // namespace mirvanta
