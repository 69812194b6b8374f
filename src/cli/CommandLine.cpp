#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>
#include <charconv>
#include <cmath>

#include "cli/CliTexts.h"
#include "cli/NameText.h"

namespace mirvanta {

namespace {

// The options that take a value, by every name they answer to.
bool TakesValue(const std::string& Name) {
  return Name == "L" || Name == "tolerance" || Name == "report" || Name == "patch" ||
         Name == "format" || Name == "emulator" || Name == "timeout";
}

bool IsFlag(const std::string& Name) {
  return Name == "bisect" || Name == "help" || Name == "h" || Name == "version" || Name == "raw";
}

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
std::size_t SplitAtDashes(const std::vector<std::string>& Arguments, std::string& Problem) {
  for (std::size_t i = 0; i < Arguments.size(); ++i) {
    const std::string& a = Arguments[i];
    if (a == "--") return i;
    if (a.size() < 2 || a[0] != '-') continue;
    const bool isLong = a[1] == '-';
    const std::string body = a.substr(isLong ? 2 : 1);
    const auto equals = body.find('=');
    const std::string name = body.substr(0, equals);
    if (!isLong && name.size() > 1 && name[0] == 'L') continue;  // "-L5"
    if (TakesValue(name) && equals == std::string::npos) {
      if (i + 1 == Arguments.size()) {
        if (Problem.empty()) Problem = texts::kMissingValueBefore + a + texts::kMissingValueAfter;
      } else {
        ++i;
      }
    } else if (IsFlag(name) && equals != std::string::npos && Problem.empty()) {
      Problem = texts::kNoValueBefore + a.substr(0, a.find('=')) + texts::kNoValueAfter;
    }
  }
  return Arguments.size();
}

bool ParseTolerance(const std::string& Text, std::int32_t& Out) {
  long long value = 0;
  const char* end = Text.data() + Text.size();
  const auto [stop, error] = std::from_chars(Text.data(), end, value);
  if (error != std::errc() || stop != end || Text.empty() || value < 0 || value > kMaxTolerance)
    return false;
  Out = static_cast<std::int32_t>(value);
  return true;
}

bool ParseSeconds(const std::string& Text, double& Out) {
  const char* end = Text.data() + Text.size();
  const auto [stop, error] = std::from_chars(Text.data(), end, Out);
  return error == std::errc() && stop == end && !Text.empty() && std::isfinite(Out) && Out > 0;
}

// An option given without the command it belongs to.
std::string OnlyWith(const char* Option, const char* Command) {
  return std::string(texts::kOnlyWithBefore) + Option + texts::kOnlyWithMiddle + Command;
}

std::string OptionName(const QString& Name) {
  return (Name.size() == 1 ? "-" : "--") + Name.toStdString();
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
  std::string problem;
  const std::size_t split = SplitAtDashes(Arguments, problem);

  QStringList list{QStringLiteral("mirvanta")};
  for (std::size_t i = 0; i < split; ++i) list << NameToQString(Arguments[i]);

  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  const QCommandLineOption tolerance(QStringList{"L", "tolerance"}, {}, "N");
  const QCommandLineOption emulator("emulator", {}, "PROGRAM");
  const QCommandLineOption report("report", {}, "OUT");
  const QCommandLineOption patch("patch", {}, "OUT");
  const QCommandLineOption format("format", {}, "FORMAT");
  const QCommandLineOption bisect("bisect");
  const QCommandLineOption timeout("timeout", {}, "SECONDS");
  const QCommandLineOption help(QStringList{"h", "help"});
  const QCommandLineOption version("version");
  const QCommandLineOption raw("raw");
  parser.addOptions({tolerance, emulator, report, patch, format, bisect, timeout, help, version, raw});
  const bool parsed = parser.parse(list);

  // Asked for help, one gets it whatever else the line holds.
  if (parser.isSet(help)) return Only(CommandMode::Help);
  if (parser.isSet(version)) return Only(CommandMode::Version);
  if (!parser.unknownOptionNames().isEmpty())
    return Trouble(texts::kUnknownOptionBefore + OptionName(parser.unknownOptionNames().first()) +
                   texts::kUnknownOptionAfter);
  if (!problem.empty()) return Trouble(problem);
  if (!parsed) return Trouble(texts::kBadCommandLine + parser.errorText().toStdString());

  for (const QCommandLineOption* o : {&tolerance, &emulator, &report, &patch, &format, &timeout})
    if (parser.values(*o).size() > 1)
      return Trouble(texts::kTwiceBefore + OptionName(o->names().last()) + texts::kTwiceAfter);

  CommandLine c;
  const int commands = int{parser.isSet(report)} + int{parser.isSet(patch)} + int{parser.isSet(bisect)};
  if (commands > 1) return Trouble(texts::kOneCommand);
  if (parser.isSet(report)) c.Mode = CommandMode::Report;
  if (parser.isSet(patch)) c.Mode = CommandMode::Patch;
  if (parser.isSet(bisect)) c.Mode = CommandMode::Bisect;

  if (parser.isSet(tolerance)) {
    const std::string text = QStringToName(parser.value(tolerance));
    if (!ParseTolerance(text, c.Tolerance))
      return Trouble(texts::kToleranceBefore + text + texts::kToleranceAfter);
  }
  if (parser.isSet(format)) {
    if (c.Mode != CommandMode::Patch)
      return Trouble(OnlyWith("--format", "--patch"));
    c.Format = QStringToName(parser.value(format).toLower());
    if (c.Format != "ips" && c.Format != "bps" && c.Format != "ups")
      return Trouble(texts::kFormatBefore + QStringToName(parser.value(format)) + texts::kFormatAfter);
  }
  if (parser.isSet(timeout)) {
    if (c.Mode != CommandMode::Bisect)
      return Trouble(OnlyWith("--timeout", "--bisect"));
    const std::string text = QStringToName(parser.value(timeout));
    if (!ParseSeconds(text, c.TimeoutSeconds))
      return Trouble(texts::kTimeoutBefore + text + texts::kTimeoutAfter);
  }
  if (parser.isSet(emulator)) {
    if (c.Mode != CommandMode::Window) return Trouble(texts::kEmulatorInWindow);
    c.Emulator = QStringToName(parser.value(emulator));
  }
  c.Raw = parser.isSet(raw);
  if (c.Mode == CommandMode::Report) c.Output = QStringToName(parser.value(report));
  if (c.Mode == CommandMode::Patch) c.Output = QStringToName(parser.value(patch));

  for (const QString& file : parser.positionalArguments()) c.Files.push_back(QStringToName(file));
  if (c.Mode == CommandMode::Window ? c.Files.size() != 0 && c.Files.size() != 2 : c.Files.size() != 2)
    return Trouble(c.Mode == CommandMode::Window ? texts::kTwoFilesOrNone : texts::kTwoFiles);

  if (split < Arguments.size()) {
    if (c.Mode != CommandMode::Bisect) return Trouble(texts::kProgramOnlyBisect);
    c.Program.assign(Arguments.begin() + static_cast<std::ptrdiff_t>(split) + 1, Arguments.end());
  }
  if (c.Mode == CommandMode::Bisect && c.Program.empty()) return Trouble(texts::kBisectNeedsProgram);
  return c;
}

CommandLine ParseCommandLine(int Argc, const char* const* Argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < Argc; ++i) arguments.emplace_back(Argv[i]);
  return ParseCommandLine(arguments);
}

}  // namespace mirvanta
