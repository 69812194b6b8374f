#pragma once
// The interface language, and the texts that follow it. Russian is the default and the
// texts' source: every constant of the ...Texts.h headers is its Russian text, and the
// catalogue built from translations/mirvanta_<lang>.ts gives the other languages.
#include <string>
#include <string_view>

namespace mirvanta {

enum class Language { Russian, English };

void SetLanguage(Language L);
Language CurrentLanguage();

// The text in the current language; a text with no translation stays Russian.
const std::string& Tr(const char* Russian);

// A text constant: its Russian source, read in the current language wherever it is used
// as a string.
class Phrase {
 public:
  constexpr Phrase(const char* Russian) : Source(Russian) {}
  operator const std::string&() const { return Tr(Source); }
  const std::string& str() const { return Tr(Source); }
  const char* c_str() const { return Tr(Source).c_str(); }
  constexpr const char* Russian() const { return Source; }

 private:
  const char* Source;
};

inline std::string operator+(const Phrase& A, const std::string& B) { return A.str() + B; }
inline std::string operator+(const std::string& A, const Phrase& B) { return A + B.str(); }
inline std::string operator+(std::string&& A, const Phrase& B) { return std::move(A) += B.str(); }
inline std::string operator+(const Phrase& A, const char* B) { return A.str() + B; }
inline std::string operator+(const char* A, const Phrase& B) { return A + B.str(); }
inline std::string operator+(const Phrase& A, const Phrase& B) { return A.str() + B.str(); }
inline std::string operator+(const Phrase& A, char B) { return A.str() + B; }

inline bool operator==(const Phrase& A, const std::string& B) { return A.str() == B; }
inline bool operator==(const Phrase& A, std::string_view B) { return A.str() == B; }
inline bool operator==(const Phrase& A, const char* B) { return A.str() == B; }

// "ru" or "en" (the --lang values and the remembered choice); false for anything else.
bool ParseLanguage(std::string_view Name, Language& L);
const char* LanguageName(Language L);

// The language the user's settings ask for, as gettext reads them: the first non-empty of
// LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG; English when it starts with "en",
// Russian for every other language and for C/POSIX. Get returns a variable or nullptr.
Language EnvironmentLanguage(const char* (*Get)(const char* Name));
Language EnvironmentLanguage();

}  // namespace mirvanta
