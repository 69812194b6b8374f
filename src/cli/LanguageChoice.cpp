/*
 * Picks the language at start-up: a valid --lang value, else the one saved in the window's
 * settings file, else the environment's; ChooseLanguage gathers all three and sets the result.
 */
#include "cli/LanguageChoice.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "cli/CommandLine.h"
#include "core/PrivateFolder.h"

namespace mirvanta {

Language DecideLanguage(const std::string& Option, std::optional<Language> Remembered,
                        Language Environment) {
  if (Language L; ParseLanguage(Option, L)) return L;
  return Remembered ? *Remembered : Environment;
}

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string folder =
      config && config[0] == '/' ? std::string(config) : AccountHome() + "/.config";
  return folder + "/mirvanta/mirvanta.conf";
}

// Qt's INI file as the window writes it: "[Interface]" then "Language=en".
std::optional<Language> RememberedLanguage(const std::string& SettingsFile) {
  std::ifstream In(SettingsFile);
  std::string Line, Section;
  while (std::getline(In, Line)) {
    // Lines ending in CR LF still match.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
      Section = Line.substr(1, Line.size() - 2);
      continue;
    }
    const std::string Key = std::string(kLanguageKey);
    // Lines before any section never match; a line without '=' is taken whole as the key.
    if (Section + "/" + Line.substr(0, Line.find('=')) != Key) continue;
    Language L;
    // A missing file reads no lines and gives nullopt; an unparsable value lets the scan go on to
    // later lines.
    if (ParseLanguage(Line.substr(Line.find('=') + 1), L)) return L;
  }
  return std::nullopt;
}

void ChooseLanguage(int Argc, const char* const* Argv) {
  const std::vector<std::string> Arguments(Argv + (Argc > 0 ? 1 : 0), Argv + Argc);
  SetLanguage(DecideLanguage(GivenLanguage(Arguments), RememberedLanguage(SettingsFilePath()),
                             EnvironmentLanguage()));
}

}  // namespace mirvanta
