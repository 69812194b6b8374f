/*
 * Turns the arguments into a CommandLine in two passes over the same words. SplitAtDashes finds
 * the "--" that starts the bisect program and records early errors. WalkOptions then gathers each
 * option's values under its long name, along with the positional files. ParseCommandLine checks
 * the results in a fixed order: help and version first, then unknown options, malformed values,
 * repeats, the single command, each option's value and the command it belongs to, the file count
 * and the program. Every failure returns a Trouble CommandLine carrying a message from CliTexts.h,
 * so nothing here throws on bad input.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "cli/CliTexts.h"
#include "cli/RangeLists.h"

namespace mirvanta {

namespace {

// The options that take a value, by every name they answer to.
bool TakesValue(const std::string& Name) {
  // Both the short and the long name are listed. An option added here must also join the repeat
  // check in ParseCommandLine; otherwise a second occurrence would go unnoticed, because Value
  // takes the last one.
  return Name == "L" || Name == "tolerance" || Name == "report" || Name == "patch" ||
         Name == "format" || Name == "emulator" || Name == "timeout" || Name == "ranges" ||
         Name == "keep" || Name == "exclude" || Name == "max-runs" || Name == "encoding" ||
         Name == "lang";
}

// Options that take no value. A name that is neither here nor in TakesValue counts as unknown.
bool IsFlag(const std::string& Name) {
  return Name == "bisect" || Name == "help" || Name == "h" || Name == "version" || Name == "raw" ||
         Name == "allow-large-result" || Name == "ignore-checksum" || Name == "skip-header";
}

// A CommandLine with only Mode set; every other field keeps its default.
CommandLine Only(CommandMode Mode) {
  CommandLine c;
  c.Mode = Mode;
  return c;
}

CommandLine Trouble(std::string Message) {
  CommandLine c = Only(CommandMode::Trouble);
  c.Message = std::move(Message);
  return c;
}

// Where "--" ends the options (Arguments.size() when it does not), and what is wrong
// before it that the parser would only say in English. Walks the options as the parser
// does: a value option without "=" takes the next argument, "-L5" holds its value.
// Compacted is a single-dash word of several letters: read as compacted options,
// "-dash" would be -d -a -s -h, that is a request for help.
std::size_t SplitAtDashes(const std::vector<std::string>& Arguments, std::string& Problem,
                          std::string& Compacted) {
  for (std::size_t i = 0; i < Arguments.size(); ++i) {
    const std::string& a = Arguments[i];
    // Only the first "--" counts. Words after it are never looked at, so "prog --help" after it
    // does not ask for help.
    if (a == "--") return i;
    // A lone "-" and any word not starting with '-' are positional, and this pass skips them.
    if (a.size() < 2 || a[0] != '-') continue;
    const bool isLong = a[1] == '-';
    const std::string body = a.substr(isLong ? 2 : 1);
    const auto equals = body.find('=');
    const std::string name = body.substr(0, equals);
    // A multi-letter single-dash word is let through only when it starts with L. "-L5" and "-Lh"
    // are both read as -L with a value.
    if (!isLong && name.size() > 1 && name[0] == 'L') continue;  // "-L5"
    if (!isLong && name.size() > 1) {
      // Only the first such word is kept; ParseCommandLine refuses it before anything else, so
      // "-hv" is an error and not a request for help.
      if (Compacted.empty()) Compacted = texts::kUnknownOptionBefore + a + texts::kUnknownOptionAfter;
      continue;
    }
    // With '=', the value sits in the same argument and nothing more is consumed.
    if (TakesValue(name) && equals == std::string::npos) {
      if (i + 1 == Arguments.size()) {
        if (Problem.empty()) Problem = texts::kMissingValueBefore + a + texts::kMissingValueAfter;
      } else {
        // Skips the value so it is not read as an option: "--emulator -x" keeps "-x" as the
        // emulator, and "--timeout -- 5" takes "--" as the value and does not split there.
        ++i;
      }
    } else if (IsFlag(name) && equals != std::string::npos && Problem.empty()) {
      Problem = texts::kNoValueBefore + a.substr(0, a.find('=')) + texts::kNoValueAfter;
    }
  }
  // No "--" was found, so every argument belongs to the options.
  return Arguments.size();
}

bool ParseTolerance(const std::string& Text, std::int32_t& Out) {
  long long value = 0;
  const char* end = Text.data() + Text.size();
  // from_chars accepts '-' but not '+' or spaces; a value too large for long long fails with
  // result_out_of_range and is refused.
  const auto [stop, error] = std::from_chars(Text.data(), end, value);
  if (error != std::errc() || stop != end || Text.empty() || value < 0 || value > kMaxTolerance)
    return false;
  Out = static_cast<std::int32_t>(value);
  return true;
}

bool ParseSeconds(const std::string& Text, double& Out) {
  const char* end = Text.data() + Text.size();
  // from_chars uses '.' whatever the locale and accepts exponents, so "1e3" means 1000 seconds;
  // "inf" and "nan" parse but fail isfinite.
  const auto [stop, error] = std::from_chars(Text.data(), end, Out);
  return error == std::errc() && stop == end && !Text.empty() && std::isfinite(Out) && Out > 0;
}

// An option given without the command it belongs to.
std::string OnlyWith(const char* Option, const std::string& Command) {
  return std::string(texts::kOnlyWithBefore) + Option + texts::kOnlyWithMiddle + Command;
}

// The options as given, walked as the usual parsers walk them: "--name=value",
// "--name value", single-letter options compacted ("-hL5"); anything else that is not
// an option is positional. Kept as their exact bytes: names need not be UTF-8.
struct GivenOptions {
  // Keyed by long name, so "-L 3" and "--tolerance 4" land in one vector, which the repeat check
  // counts.
  std::map<std::string, std::vector<std::string>> Values;  // by long name; a flag's are empty
  std::vector<std::string> Positional;
  std::string Unknown, MissingValue;  // the first of each, as written ("-x", "--frob")

  // A flag counts as set through its entry, whose vector stays empty.
  bool IsSet(const char* Name) const { return Values.count(Name) != 0; }
  // The last occurrence. Call it only for a value option that IsSet: at() throws for a missing
  // name.
  const std::string& Value(const char* Name) const { return Values.at(Name).back(); }
};

// Only -L and -h have short forms.
std::string LongName(const std::string& Name) {
  if (Name == "L") return "tolerance";
  if (Name == "h") return "help";
  return Name;
}

GivenOptions WalkOptions(const std::vector<std::string>& Arguments, std::size_t Split) {
  GivenOptions g;
  // Keeps the first unknown or missing option only.
  const auto note = [](std::string& First, std::string Shown) {
    if (First.empty()) First = std::move(Shown);
  };
  // A value option without its value in the same argument takes the next one.
  const auto takeNext = [&](std::size_t& I, const std::string& Name, const std::string& Shown) {
    // The value must come before Split, so a value option right before "--" counts as missing a
    // value instead of taking "--".
    if (I + 1 < Split)
      g.Values[LongName(Name)].push_back(Arguments[++I]);
    else
      note(g.MissingValue, Shown);
  };
  for (std::size_t i = 0; i < Split; ++i) {
    const std::string& a = Arguments[i];
    if (a.size() < 2 || a[0] != '-') {
      g.Positional.push_back(a);
    } else if (a[1] == '-') {
      const std::string body = a.substr(2);
      const auto equals = body.find('=');
      const std::string name = body.substr(0, equals);
      if (TakesValue(name) && equals != std::string::npos)
        g.Values[LongName(name)].push_back(body.substr(equals + 1));
      else if (TakesValue(name))
        takeNext(i, name, a);
      else if (IsFlag(name))
        g.Values[LongName(name)];  // a value after '=' is refused by SplitAtDashes
      else
        note(g.Unknown, "--" + name);
    } else {
      // Each letter is an option. A value option takes the rest of the word, with one leading '='
      // dropped, and ends the word: "-L=5" gives "5".
      for (std::size_t k = 1; k < a.size(); ++k) {
        const std::string name(1, a[k]);
        if (TakesValue(name)) {
          const std::string rest = a.substr(k + 1);
          if (rest.empty())
            takeNext(i, name, "-" + name);
          else
            g.Values[LongName(name)].push_back(rest[0] == '=' ? rest.substr(1) : rest);
          break;
        }
        if (IsFlag(name))
          g.Values[LongName(name)];
        else
          note(g.Unknown, "-" + name);
      }
    }
  }
  return g;
}

// Only A to Z change; other bytes pass unchanged, so "--format IPS" matches while a name that is
// not ASCII is still shown as given.
std::string AsciiLower(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

}  // namespace

// Without Qt: the headless commands start without loading it.
CommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
  std::string problem, compacted;
  const std::size_t split = SplitAtDashes(Arguments, problem, compacted);
  // Refused before the help check, since reading such a word letter by letter could find an h.
  if (!compacted.empty()) return Trouble(compacted);
  const GivenOptions given = WalkOptions(Arguments, split);

  // Asked for help, one gets it whatever else the line holds.
  if (given.IsSet("help")) return Only(CommandMode::Help);
  if (given.IsSet("version")) return Only(CommandMode::Version);
  // An unknown option is reported before a flag with a value or a missing value.
  if (!given.Unknown.empty())
    return Trouble(texts::kUnknownOptionBefore + given.Unknown + texts::kUnknownOptionAfter);
  if (!problem.empty()) return Trouble(problem);
  if (!given.MissingValue.empty())
    return Trouble(texts::kMissingValueBefore + given.MissingValue + texts::kMissingValueAfter);

  // Only value options are checked for repeats; "--raw --raw" is accepted.
  for (const char* o : {"tolerance", "emulator", "report", "patch", "format", "encoding", "timeout",
                        "ranges", "keep", "exclude", "max-runs", "lang"})
    if (given.IsSet(o) && given.Values.at(o).size() > 1)
      return Trouble(texts::kTwiceBefore + std::string("--") + o + texts::kTwiceAfter);

  // c.Mode keeps CommandLine's default when no command is given.
  CommandLine c;
  // int{bool} turns each test into 0 or 1; more than one command is refused before any option is
  // checked against a mode.
  const int commands = int{given.IsSet("report")} + int{given.IsSet("patch")} + int{given.IsSet("bisect")};
  if (commands > 1) return Trouble(texts::kOneCommand);
  if (given.IsSet("report")) c.Mode = CommandMode::Report;
  if (given.IsSet("patch")) c.Mode = CommandMode::Patch;
  if (given.IsSet("bisect")) c.Mode = CommandMode::Bisect;

  // Allowed with every mode, the window included.
  if (given.IsSet("tolerance")) {
    const std::string& text = given.Value("tolerance");
    if (!ParseTolerance(text, c.Tolerance))
      return Trouble(texts::kToleranceBefore + text + texts::kToleranceAfter);
  }
  if (given.IsSet("format")) {
    // The mode is checked before the value, so "--format xyz" with --report is reported as the
    // wrong command.
    if (c.Mode != CommandMode::Patch)
      return Trouble(OnlyWith("--format", "--patch"));
    c.Format = AsciiLower(given.Value("format"));
    // Compared in lower case, but the message shows the text as given.
    if (c.Format != "ips" && c.Format != "bps" && c.Format != "ups" && c.Format != "xdelta" && c.Format != "ppf")
      return Trouble(texts::kFormatBefore + given.Value("format") + texts::kFormatAfter);
  }
  if (given.IsSet("encoding")) {
    if (c.Mode != CommandMode::Report) return Trouble(OnlyWith("--encoding", "--report"));
    c.Encoding = AsciiLower(given.Value("encoding"));
    if (c.Encoding != "utf-8" && c.Encoding != "cp1251")
      return Trouble(texts::kEncodingBefore + given.Value("encoding") + texts::kEncodingAfter);
  }
  if (given.IsSet("timeout")) {
    if (c.Mode != CommandMode::Bisect)
      return Trouble(OnlyWith("--timeout", "--bisect"));
    const std::string& text = given.Value("timeout");
    if (!ParseSeconds(text, c.TimeoutSeconds))
      return Trouble(texts::kTimeoutBefore + text + texts::kTimeoutAfter);
  }
  // --ranges chooses the search's candidates or the patch's ranges; --exclude the
  // patch's ranges left out.
  const struct {
    // The option's name without the leading dashes.
    const char* Option;
    std::vector<IndexSpan>* Spans;
    // Whether the current mode accepts this list; With names the command for OnlyWith.
    bool Allowed;
    Phrase With;
  } lists[] = {
      {"ranges", &c.Ranges, c.Mode == CommandMode::Bisect || c.Mode == CommandMode::Patch,
       texts::kRangesWith},
      {"keep", &c.Keep, c.Mode == CommandMode::Bisect, "--bisect"},
      {"exclude", &c.Exclude, c.Mode == CommandMode::Patch, "--patch"},
  };
  // Checked before any list is parsed, so the conflict is reported even when a list is malformed.
  if (given.IsSet("ranges") && given.IsSet("exclude")) return Trouble(texts::kRangesOrExclude);
  // Checked in the order ranges, keep, exclude; the first failure is the one reported.
  for (const auto& [option, spans, allowed, with] : lists) {
    if (!given.IsSet(option)) continue;
    const std::string name = std::string("--") + option;
    if (!allowed) return Trouble(OnlyWith(name.c_str(), with));
    const std::string& text = given.Value(option);
    if (!ParseRangeList(text, *spans))
      return Trouble(texts::kListBefore + name + texts::kListMiddle + text + texts::kListAfter);
  }
  if (given.IsSet("max-runs")) {
    if (c.Mode != CommandMode::Bisect) return Trouble(OnlyWith("--max-runs", "--bisect"));
    const std::string& text = given.Value("max-runs");
    if (!ParsePositive(text, c.MaxRuns))
      return Trouble(texts::kMaxRunsBefore + text + texts::kMaxRunsAfter);
  }
  // chosen is only a check; Lang keeps the text as given.
  if (given.IsSet("lang")) {
    Language chosen;
    if (!ParseLanguage(given.Value("lang"), chosen))
      return Trouble(texts::kBadLanguageBefore + given.Value("lang") + texts::kBadLanguageAfter);
    c.Lang = given.Value("lang");
  }
  if (given.IsSet("emulator")) {
    if (c.Mode != CommandMode::Window) return Trouble(texts::kEmulatorInWindow);
    c.Emulator = given.Value("emulator");
  }
  // These flags are accepted with every mode and are not checked against it.
  c.Raw = given.IsSet("raw");
  c.AllowLargeResult = given.IsSet("allow-large-result");
  c.IgnoreChecksum = given.IsSet("ignore-checksum");
  c.SkipHeader = given.IsSet("skip-header");
  // Safe to call Value here: the mode is Report only when --report IsSet.
  if (c.Mode == CommandMode::Report) c.Output = given.Value("report");
  if (c.Mode == CommandMode::Patch) c.Output = given.Value("patch");

  // The files in the order given; a lone "-" can be one of them.
  c.Files = given.Positional;
  if (c.Mode == CommandMode::Window && c.Files.size() != 0 && c.Files.size() != 2) {
    CommandLine t = Trouble(texts::kTwoFilesOrNone);
    t.ForWindow = true;
    return t;
  }
  if (c.Mode != CommandMode::Window && c.Files.size() != 2) return Trouble(texts::kTwoFiles);

  // "--" was given. Even with nothing after it, a command other than --bisect is refused.
  if (split < Arguments.size()) {
    if (c.Mode != CommandMode::Bisect) return Trouble(texts::kProgramOnlyBisect);
    // Starts after "--", so any later "--" belongs to the program's arguments.
    c.Program.assign(Arguments.begin() + static_cast<std::ptrdiff_t>(split) + 1, Arguments.end());
  }
  if (c.Mode == CommandMode::Bisect && c.Program.empty()) return Trouble(texts::kBisectNeedsProgram);
  return c;
}

// Ignores every problem the split finds, so --lang is read even from a line that fails to parse;
// returns the last --lang given, or an empty string.
std::string GivenLanguage(const std::vector<std::string>& Arguments) {
  std::string problem, compacted;
  const GivenOptions given = WalkOptions(Arguments, SplitAtDashes(Arguments, problem, compacted));
  return given.IsSet("lang") ? given.Values.at("lang").back() : std::string();
}

CommandLine ParseCommandLine(int Argc, const char* const* Argv) {
  std::vector<std::string> arguments;
  // Starts at 1 to skip the program's own name; each argument is copied as bytes.
  for (int i = 1; i < Argc; ++i) arguments.emplace_back(Argv[i]);
  return ParseCommandLine(arguments);
}

}  // namespace mirvanta
