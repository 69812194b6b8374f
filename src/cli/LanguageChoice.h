#pragma once
// Which language the program speaks: --lang, else the choice remembered from the
// window's menu, else the user's environment (see EnvironmentLanguage).
#include <optional>
#include <string>

#include "platform/Language.h"

namespace mirvanta {

// Option: the --lang value ("" when not given; an invalid one is passed over here and
// refused by the parse).
Language DecideLanguage(const std::string& Option, std::optional<Language> Remembered,
                        Language Environment);

// $XDG_CONFIG_HOME/mirvanta/mirvanta.conf (~/.config without it): the window's settings.
std::string SettingsFilePath();
// Where the settings file has an Interface/Language of "ru" or "en".
std::optional<Language> RememberedLanguage(const std::string& SettingsFile);
inline constexpr const char* kLanguageKey = "Interface/Language";

// Decides and sets the language for the program's arguments (argv[1..]).
void ChooseLanguage(int Argc, const char* const* Argv);

}  // namespace mirvanta
