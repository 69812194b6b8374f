#pragma once
// The program's arguments: the window with an optional pair, or one of the headless
// commands (--report, --patch, --bisect), --help and --version.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Bisect.h"

namespace mirvanta {

enum class CommandMode { Window, Report, Patch, Bisect, Help, Version, Trouble };

// Names and the program's arguments are kept as their exact bytes.
struct CommandLine {
  CommandMode Mode = CommandMode::Window;
  std::int32_t Tolerance = kDefaultTolerance;  // -L, --tolerance
  std::string Emulator;          // --emulator (window)
  std::string Output;            // OUT of --report / --patch; "-" is standard output
  std::string Format;            // --format: "ips", "bps", "ups", "xdelta" or "ppf" (any case given); "" for none
  std::string Encoding;          // --encoding of --report: "utf-8" or "cp1251"; "" for none
  bool Raw = false;              // --raw: a patch named as FILE2 is compared as a file
  bool AllowLargeResult = false;  // --allow-large-result: such a patch's result built however long
  bool IgnoreChecksum = false;   // --ignore-checksum: a patch made for another file applies
  bool SkipHeader = false;       // --skip-header: a patch applies past FILE1's copier header
  std::vector<std::string> Files;  // FILE1 FILE2, or none (window only)
  double TimeoutSeconds = 0;     // --timeout (bisect); 0 when not given
  std::vector<std::string> Program;  // PROGRAM ARG... after "--" (bisect)
  std::vector<IndexSpan> Ranges, Keep;  // --ranges (bisect, patch), --keep (bisect)
  std::vector<IndexSpan> Exclude;       // --exclude (patch)
  std::int64_t MaxRuns = kDefaultMaxRuns;  // --max-runs (bisect)
  std::string Lang;              // --lang: "ru" or "en"; "" for none
  std::string Message;           // Trouble: what is wrong, in Russian
  bool ForWindow = false;        // Trouble: the window was asked for with one file (a launcher)
};

// Arguments without the program's own name (argv[1..]).
CommandLine ParseCommandLine(const std::vector<std::string>& Arguments);
CommandLine ParseCommandLine(int Argc, const char* const* Argv);
// The --lang value as given (valid or not), before the rest is looked at: the messages
// of the parse itself are told in the language it chooses.
std::string GivenLanguage(const std::vector<std::string>& Arguments);

inline constexpr std::int32_t kMaxTolerance = 999998;

}  // namespace mirvanta
