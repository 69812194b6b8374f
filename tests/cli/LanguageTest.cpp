// English beside Russian: which language is chosen, that every text has its English,
// and that the headless program speaks it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "CliTestSupport.h"
#include "cli/LanguageChoice.h"
#include "platform/Catalogue.h"

namespace mirvanta::test {
namespace {

// Any byte in D0..D3 anywhere counts; the text is not decoded as a whole.
bool HasCyrillic(const std::string& T) {
  // UTF-8 lead bytes D0..D3 begin U+0400..U+04FF.
  for (unsigned char c : T)
    if (c >= 0xD0 && c <= 0xD3) return true;
  return false;
}

// Deterministic bytes that vary position by position: the i >> 5 term shifts the series every 32
// bytes. With Seed 3, byte 0 is 21 and byte 1 is 31 + 21 = 52; the cast keeps the low 8 bits.
Bytes Pattern(std::size_t Size, unsigned Seed) {
  Bytes B(Size);
  for (std::size_t i = 0; i < Size; ++i) B[i] = static_cast<std::uint8_t>(i * 31 + Seed * 7 + (i >> 5));
  return B;
}

// True when no byte is 0x80 or above, so an empty string is ASCII too.
bool IsAscii(const std::string& T) {
  for (unsigned char c : T)
    if (c >= 0x80) return false;
  return true;
}

// DecideLanguage takes --lang first, then the remembered choice, then the environment; a bad
// --lang is passed over. In the environment LANGUAGE, LC_ALL, LC_MESSAGES and LANG are consulted
// in that order and empty values are skipped; only an English locale gives English, and anything
// else, unset, C and POSIX included, gives Russian.
TEST(Language, ChosenByOptionThenRememberedThenEnvironment) {
  using Env = std::map<std::string, std::string>;
  // A variable with static storage can be used in a lambda without capturing it, so Get stays
  // captureless and the process environment is never touched.
  static Env Current;
  const auto Get = [](const char* Name) -> const char* {
    const auto It = Current.find(Name);
    return It == Current.end() ? nullptr : It->second.c_str();
  };
  const Language Ru = Language::Russian, En = Language::English;
  const struct {
    Env Vars;
    std::string Option;
    std::optional<Language> Remembered;
    Language Expected;
  } Cases[] = {
      {{}, "", std::nullopt, Ru},                                       // nothing set
      {{{"LANG", "C"}}, "", std::nullopt, Ru},                          // C/POSIX
      {{{"LANG", "C.UTF-8"}}, "", std::nullopt, Ru},
      {{{"LANG", "POSIX"}}, "", std::nullopt, Ru},
      {{{"LANG", "ru_RU.UTF-8"}}, "", std::nullopt, Ru},
      {{{"LANG", "de_DE.UTF-8"}}, "", std::nullopt, Ru},                // any other language
      {{{"LANG", "en_US.UTF-8"}}, "", std::nullopt, En},
      {{{"LANG", "en_GB"}}, "", std::nullopt, En},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "", std::nullopt, Ru},
      {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}}, "", std::nullopt, Ru},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, "", std::nullopt, En},
      {{{"LANGUAGE", "en_GB:ru"}, {"LANG", "ru_RU.UTF-8"}}, "", std::nullopt, En},
      {{{"LANGUAGE", "ru:en"}, {"LANG", "en_US.UTF-8"}}, "", std::nullopt, Ru},
      {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, "", std::nullopt, En},  // empty: the next
      {{{"LANGUAGE", ":en"}, {"LANG", "ru_RU.UTF-8"}}, "", std::nullopt, Ru},
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, "", std::nullopt, En},
      {{{"LANG", "en_US.UTF-8"}}, "", Ru, Ru},                          // remembered wins
      {{{"LANG", "ru_RU.UTF-8"}}, "", En, En},
      {{{"LANG", "ru_RU.UTF-8"}}, "en", Ru, En},                        // --lang wins
      {{{"LANG", "en_US.UTF-8"}}, "ru", En, Ru},
      {{{"LANG", "en_US.UTF-8"}}, "de", std::nullopt, En},              // a bad --lang is passed over
  };
  // Each case replaces the whole map, so no variable carries over from the case before.
  for (const auto& C : Cases) {
    Current = C.Vars;
    std::string Trace = C.Option + "|";
    for (const auto& [Name, Value] : C.Vars) Trace += Name + "=" + Value + " ";
    SCOPED_TRACE(Trace);
    EXPECT_EQ(DecideLanguage(C.Option, C.Remembered, EnvironmentLanguage(Get)), C.Expected);
  }
}

// Only Language under [Interface] counts, with LF or CRLF line ends; an unknown value, another
// section, an empty file or no file gives no remembered choice.
TEST(Language, RememberedChoiceReadFromTheWindowsSettings) {
  TempDir Dir;
  const std::string File = Dir / "mirvanta.conf";
  const struct {
    const char* Contents;
    std::optional<Language> Expected;
  } Cases[] = {
      {"[Emulator]\nProgram=/usr/bin/x\n\n[Interface]\nLanguage=en\n", Language::English},
      {"[Interface]\r\nLanguage=ru\r\n", Language::Russian},
      {"[Interface]\nLanguage=de\n", std::nullopt},
      {"[Other]\nLanguage=en\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Contents);
    // The temporary stream truncates and writes the file, and closes it at the end of the
    // statement, before it is read.
    std::ofstream(File, std::ios::binary) << C.Contents;
    EXPECT_EQ(RememberedLanguage(File), C.Expected);
  }
  EXPECT_EQ(RememberedLanguage(Dir / "none.conf"), std::nullopt);
}

// The Russian source of every Phrase constant of the program's texts, read from the sources.
std::map<std::string, std::string> PhraseConstants() {
  // Keyed by constant name; the same name in a later file replaces the earlier text.
  std::map<std::string, std::string> Found;
  const std::string Root = MIRVANTA_SOURCE_DIR "/src/";
  for (const char* File :
       {"bytesview/BytesViewTexts.h", "cli/BisectTexts.h", "cli/CliTexts.h", "core/CoreTexts.h",
        "patches/PatchTexts.h", "reports/ReportTexts.h", "reports/ReportTexts.cpp",
        "windows/BytesTexts.h", "windows/WindowTexts.h", "windows/MainMenu.cpp",
        "windows/LoadProgressDialog.cpp"}) {
    std::ifstream In(Root + File);
    std::stringstream All;
    All << In.rdbuf();
    const std::string Source = All.str();
    // Captures the name k… and one or more adjacent string literals up to the semicolon, so texts
    // split over several literals are read whole.
    const std::regex Constant(R"(Phrase (k\w+)\s*=\s*((?:\s*"(?:[^"\\]|\\.)*")+)\s*;)");
    // The body of one literal: any character but a quote or backslash, or a backslash with the
    // character after it.
    const std::regex Literal(R"re("((?:[^"\\]|\\.)*)")re");
    for (auto It = std::sregex_iterator(Source.begin(), Source.end(), Constant);
         It != std::sregex_iterator(); ++It) {
      std::string Text;
      const std::string Literals = (*It)[2];
      for (auto L = std::sregex_iterator(Literals.begin(), Literals.end(), Literal);
           L != std::sregex_iterator(); ++L) {
        const std::string Raw = (*L)[1];
        // Undoes escapes: \n, \r and \t become their control characters and any other escaped
        // character stands for itself, so "a\"b" "c" reads as a"bc.
        for (std::size_t i = 0; i < Raw.size(); ++i) {
          if (Raw[i] != '\\') {
            Text += Raw[i];
            continue;
          }
          // The literal pattern only matches a backslash together with a following character, so
          // ++i stays inside Raw.
          const char E = Raw[++i];
          Text += E == 'n' ? '\n' : E == 'r' ? '\r' : E == 't' ? '\t' : E;
        }
      }
      Found[(*It)[1]] = Text;
    }
  }
  return Found;
}

// A multiset, so counts matter: "%1 %1" has different holes from "%1", and %s is counted like the
// numbered holes.
std::multiset<std::string> Holes(const std::string& T) {
  std::multiset<std::string> H;
  const std::regex Hole(R"(%[0-9s])");
  for (auto It = std::sregex_iterator(T.begin(), T.end(), Hole); It != std::sregex_iterator(); ++It)
    H.insert(It->str());
  return H;
}

// Each constant whose Russian text has Cyrillic must be in the English catalogue with an English
// text that has no Cyrillic, the same placeholders and the same number of '&'.
TEST(Language, EveryRussianTextHasItsEnglishWithTheSameHoles) {
  std::map<std::string, std::string> English;
  for (const CatalogueEntry& E : EnglishCatalogue()) English[E.Russian] = E.English;
  const auto Constants = PhraseConstants();
  // Guards against a pattern that reads nothing, which would let the loop below pass with no
  // checks.
  ASSERT_GT(Constants.size(), 300u);  // the reading of the sources works
  for (const auto& [Name, Russian] : Constants) {
    // Texts with no Cyrillic, such as plain format strings, need no English entry.
    if (!HasCyrillic(Russian)) continue;
    SCOPED_TRACE(Name);
    const auto It = English.find(Russian);
    ASSERT_NE(It, English.end()) << "no English for " << Name;
    EXPECT_FALSE(HasCyrillic(It->second)) << It->second;
    EXPECT_EQ(Holes(It->second), Holes(Russian));
    EXPECT_EQ(std::count(It->second.begin(), It->second.end(), '&'),
              std::count(Russian.begin(), Russian.end(), '&'));  // menu accelerators
  }
}

// Each line, prepended with --lang en, must print something and no Cyrillic on either stream; a
// report found with exit 1 must be pure ASCII even in the default encoding.
TEST(Language, HeadlessCommandsSpeakEnglish) {
  TempDir Dir;
  const Bytes Base = Pattern(4000, 3);
  Bytes Other = Base;
  Other[10] ^= 1;
  Other[2000] ^= 1;
  WriteBytes(Dir / "a.bin", Base);
  WriteBytes(Dir / "b.bin", Other);
  // Help, reports in both encodings, a patch with no --format, a missing file, an unknown option,
  // a bad tolerance and three bisect outcomes.
  const std::vector<std::vector<std::string>> Lines = {
      {"--help"},
      {"--report", "-", "a.bin", "b.bin"},
      {"--report", "-", "--encoding", "utf-8", "a.bin", "b.bin"},
      {"--patch", "-", "a.bin", "b.bin"},
      {"--report", "-", "a.bin", "missing.bin"},
      {"--bogus"},
      {"-L", "x", "--report", "-", "a.bin", "b.bin"},
      {"--bisect", "a.bin", "b.bin", "--", "/bin/true"},   // the first check fails
      {"--bisect", "a.bin", "b.bin", "--", "/bin/false"},  // effect even without changes
      {"--bisect", "a.bin", "b.bin", "--", "sh", "-c", "! cmp -s \"$1\" b.bin", "sh"},
  };
  for (const auto& Line : Lines) {
    std::vector<std::string> WithLang = Line;
    WithLang.insert(WithLang.begin(), {"--lang", "en"});
    SCOPED_TRACE(Line[0] + " " + (Line.size() > 1 ? Line[1] : ""));
    const RunResult R = RunMirvanta(WithLang, Dir.Path);
    EXPECT_FALSE(HasCyrillic(R.Out)) << R.Out;
    EXPECT_FALSE(HasCyrillic(R.Err)) << R.Err;
    EXPECT_FALSE(R.Out.empty() && R.Err.empty());
    if (Line[0] == "--report" && R.Exit == 1) {
      EXPECT_TRUE(IsAscii(R.Out));
    }
  }
}

// The default report must equal the one from --lang ru; the English one must have as many lines,
// the same lines from the fourth on, and a column header the same length.
TEST(Language, RussianReportUnchangedEnglishOneKeepsItsLayout) {
  TempDir Dir;
  const Bytes Base = Pattern(4000, 5);
  Bytes Other = Base;
  for (int i : {7, 300, 301, 3999}) Other[i] ^= 0x5A;
  WriteBytes(Dir / "a.bin", Base);
  WriteBytes(Dir / "b.bin", Other);
  const RunResult Ru = RunMirvanta({"--report", "-", "a.bin", "b.bin"}, Dir.Path);
  const RunResult RuByOption = RunMirvanta({"--lang", "ru", "--report", "-", "a.bin", "b.bin"}, Dir.Path);
  const RunResult En = RunMirvanta({"--lang", "en", "--report", "-", "a.bin", "b.bin"}, Dir.Path);
  ASSERT_EQ(Ru.Exit, 1);
  ASSERT_EQ(En.Exit, 1);
  EXPECT_EQ(RuByOption.Out, Ru.Out);
  // Line for line the same, the range lines byte for byte.
  const auto Lines = [](const std::string& T) {
    std::vector<std::string> L;
    std::stringstream S(T);
    for (std::string Line; std::getline(S, Line);) L.push_back(Line);
    return L;
  };
  const auto RuLines = Lines(Ru.Out), EnLines = Lines(En.Out);
  ASSERT_EQ(RuLines.size(), EnLines.size());
  for (std::size_t i = 3; i < RuLines.size(); ++i) EXPECT_EQ(EnLines[i], RuLines[i]);
  // The columns' header as wide as the Russian one in characters (cp1251: one byte each).
  EXPECT_EQ(EnLines[2].size(), RuLines[2].size());
}

// The remembered choice is read from mirvanta.conf under XDG_CONFIG_HOME, so the test writes it
// there and removes it, then steers the choice through LANGUAGE.
TEST(Language, RememberedChoiceAndEnvironmentReachTheProgram) {
  TempDir Dir;
  WriteBytes(Dir / "a.bin", Pattern(100, 1));
  // std::string is built from getenv's result, so XDG_CONFIG_HOME must be set for the test.
  const std::string Folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/mirvanta";
  std::filesystem::create_directories(Folder);
  const std::string Conf = Folder + "/mirvanta.conf";
  std::ofstream(Conf) << "[Interface]\nLanguage=en\n";
  // Language=en in the settings turns the unknown-option message into English; --lang ru below
  // wins over it.
  EXPECT_EQ(RunMirvanta({"--bogus"}, Dir.Path).Err.substr(0, 7), "Unknown");
  EXPECT_TRUE(HasCyrillic(RunMirvanta({"--lang", "ru", "--bogus"}, Dir.Path).Err));
  std::filesystem::remove(Conf);
  // With the file gone, nothing here asks for English and the message is back in Russian.
  EXPECT_TRUE(HasCyrillic(RunMirvanta({"--bogus"}, Dir.Path).Err));
  ::setenv("LANGUAGE", "en_US", 1);
  // Run with LANGUAGE set to en_US; it is set back to ru straight after so later runs in this
  // process are not steered to English.
  const RunResult ByEnvironment = RunMirvanta({"--bogus"}, Dir.Path);
  ::setenv("LANGUAGE", "ru", 1);
  EXPECT_EQ(ByEnvironment.Err.substr(0, 7), "Unknown");
  // A bad --lang is trouble, told in the language otherwise chosen.
  const RunResult Bad = RunMirvanta({"--lang", "fr", "--report", "-", "a.bin", "a.bin"}, Dir.Path);
  // DecideLanguage passes over a bad --lang, but the program still refuses the line with exit 2,
  // in Russian as chosen without it.
  EXPECT_EQ(Bad.Exit, 2);
  EXPECT_TRUE(HasCyrillic(Bad.Err));
}

}  // namespace
}  // namespace mirvanta::test
