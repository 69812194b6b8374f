/*
 * Splits the fixed help and note texts at CRLF and pins their line counts, chosen lines, and
 * exactly which lines end in a space or are empty. SplitCrLf keeps the piece after the last CRLF,
 * so a text that ended in CRLF would give an extra empty line and break the counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/reports.h"

namespace mirvanta {
namespace {

// Splits only at CRLF pairs, so a lone CR or LF stays inside a line, where BriefHelpLines rejects
// it; N separators give N + 1 lines.
std::vector<std::string> SplitCrLf(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const auto at = Text.find("\r\n", from);
    // With no separator left, npos as the length takes the rest of the text, which is empty when
    // the text ends in CRLF.
    lines.push_back(Text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return lines;
    from = at + 2;
  }
}

TEST(FixedTexts, BriefHelpLines) {
  const auto lines = SplitCrLf(kBriefHelpText);
  ASSERT_EQ(lines.size(), 57u);
  for (const auto& l : lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
  EXPECT_EQ(lines[0], std::string(32, ' ') + "=== КРАТКАЯ СПРАВКА ===");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[4],
            "работы через меню \"Управление\" -> \"Загрузить и сравнить файлы\" ");
  EXPECT_EQ(lines[45], std::string(117, '-'));
  EXPECT_EQ(lines[40], "\"Управление\" -> \"Определить внешнюю программу\".");
  EXPECT_EQ(lines[54], "Программа: Mirvanta");
  EXPECT_EQ(lines[56], "Год создания: 2008");
  // The laid-out lines keep their trailing space.
  EXPECT_EQ(lines[2], "    Эта программа позволяет сравнить две версии файла, а также ");
}

TEST(FixedTexts, NoteLines) {
  const auto lines = SplitCrLf(kNoteText);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Я не могу проконтролировать использование Mirvanta, но позвольте ");
  EXPECT_EQ(lines[4], "творчестве.");
}

// A trailing space or an empty line lost in an edit would go unseen on screen.
TEST(FixedTexts, TrailingSpacesAndEmptyLines) {
  const std::vector<int> spaced = {3,  4,  5,  6,  7,  8,  9,  10, 13, 14, 16, 17,
                                   18, 19, 20, 22, 23, 26, 27, 28, 29, 30, 31, 32,
                                   33, 34, 37, 38, 39, 40, 42, 43, 48, 49, 50, 51};
  const std::vector<int> empty = {2, 12, 25, 36, 45, 47, 53, 54};
  const auto help = SplitCrLf(kBriefHelpText);
  ASSERT_EQ(help.size(), 57u);
  std::vector<int> spacedSeen, emptySeen;
  for (int i = 0; i < 57; ++i) {
    const std::string& l = help[static_cast<std::size_t>(i)];
    // An empty line is recorded only as empty, so back() is never called on it.
    if (l.empty()) emptySeen.push_back(i + 1);
    else if (l.back() == ' ') spacedSeen.push_back(i + 1);
  }
  EXPECT_EQ(spacedSeen, spaced);
  EXPECT_EQ(emptySeen, empty);
  const auto note = SplitCrLf(kNoteText);
  ASSERT_EQ(note.size(), 5u);
  // The note's first four lines end in a space and its last one does not.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(note[static_cast<std::size_t>(i)].back(), ' ') << i + 1;
  EXPECT_NE(note[4].back(), ' ');
}

}  // namespace
}  // namespace mirvanta
