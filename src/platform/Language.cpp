/*
 * Keeps the interface language in an atomic. Russian source texts map to English through a hash
 * table built once from the generated catalogue. Texts missing from it are stored for good, so Tr
 * can always return a reference.
 */
#include "platform/Language.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/Catalogue.h"

namespace mirvanta {

namespace {

std::atomic<Language> Current{Language::Russian};

struct Entry {
  std::string Russian, English;
};

const std::unordered_map<std::string_view, Entry>& Table() {
  static const auto Built = [] {
    std::unordered_map<std::string_view, Entry> T;
    // Keys view the catalogue's own strings; when a Russian text repeats, emplace keeps its first
    // English text.
    for (const CatalogueEntry& E : EnglishCatalogue()) T.emplace(E.Russian, Entry{E.Russian, E.English});
    return T;
  }();
  return Built;
}

}  // namespace

void SetLanguage(Language L) { Current.store(L); }
Language CurrentLanguage() { return Current.load(); }

const std::string& Tr(const char* Russian) {
  const auto& T = Table();
  if (const auto It = T.find(Russian); It != T.end())
    return CurrentLanguage() == Language::English ? It->second.English : It->second.Russian;
  // A text the catalogue lacks stays Russian; kept for good so the reference lives on.
  static std::mutex Guard;
  // std::less<> allows lookup by string_view without building a string, and map nodes never move,
  // so references handed out earlier survive later inserts.
  static std::map<std::string, std::string, std::less<>> Untranslated;
  const std::lock_guard Lock(Guard);
  const auto It = Untranslated.find(std::string_view(Russian));
  if (It != Untranslated.end()) return It->second;
  return Untranslated.emplace(Russian, Russian).first->second;
}

bool ParseLanguage(std::string_view Name, Language& L) {
  if (Name == "ru") L = Language::Russian;
  else if (Name == "en") L = Language::English;
  else return false;
  return true;
}

const char* LanguageName(Language L) { return L == Language::English ? "en" : "ru"; }

Language EnvironmentLanguage(const char* (*Get)(const char* Name)) {
  for (const char* Name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = Get(Name);
    if (!Value || !*Value) continue;
    std::string_view V(Value);
    // LANGUAGE is a list ("en_GB:ru"); its first entry decides.
    if (std::string_view(Name) == "LANGUAGE") V = V.substr(0, V.find(':'));
    // A LANGUAGE of ":ru" has an empty first entry and falls through to LC_ALL.
    if (V.empty()) continue;
    // Only the first two letters count: "en_GB.UTF-8" is English and "C" is Russian.
    return V.substr(0, 2) == "en" ? Language::English : Language::Russian;
  }
  return Language::Russian;
}

Language EnvironmentLanguage() {
  return EnvironmentLanguage([](const char* Name) -> const char* { return std::getenv(Name); });
}

}  // namespace mirvanta
