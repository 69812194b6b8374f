// The journal's records: many ranges of a step share one record, the zero extension
// is checked cell by cell, and a journal of an older build is named and kept.
#include "CoreTestSupport.h"

namespace mirvanta::test {
namespace {

class JournalRecords : public JournalTest {
 protected:
  // Loads the pair, applies what Work does, and is killed.
  template <class F>
  void KilledAfter(const Bytes& F1, const Bytes& F2, F&& Work) {
    WriteFile(Dir / "1.bin", F1);
    WriteFile(Dir / "2.bin", F2);
    ComparisonState s;
    FakePrompts ui;
    ASSERT_TRUE(LoadAnsweringOk(s, ui, Dir / "1.bin", Dir / "2.bin", 0));
    Work(s);
    Crash(s);
  }
  // A recovery answered Yes: the first question's text.
  std::string RecoverYes() {
    FakePrompts ui;
    ui.Answers = {mrYes, mrYes};
    OfferRecovery(ui);
    return ui.Log.empty() ? std::string() : ui.Log[0].Text;
  }
};

// File 1 of 50,000 bytes extended to 100,000: another program's bytes in the extension
// (between the ranges written there, over one of them, or where nothing was written)
// are foreign: nothing is cut or written and the journal is named and kept. Without
// them the recovery cuts the extension and gives back every range.
TEST_F(JournalRecords, BytesOfAnotherProgramInTheExtensionAreForeign) {
  const Bytes f1 = Pattern(50000);
  Bytes f2 = Pattern(100000);
  for (Pos p = 3; p < 100000; p += 7000) f2[static_cast<std::size_t>(p)] ^= 0x77;
  struct Case {
    const char* Name;
    Pos At;  // -1: no foreign bytes
    bool Applied;
  };
  for (const Case c : {Case{"none", -1, true}, Case{"gap", 60000, true},
                       Case{"over a range", 56000 - 10, true}, Case{"nothing applied", 60000, false}}) {
    SCOPED_TRACE(c.Name);
    KilledAfter(f1, f2, [&](ComparisonState& s) {
      if (c.Applied) ToggleAllRanges(s);
    });
    Bytes now = ReadFile(Dir / "1.bin");
    ASSERT_EQ(now.size(), 100000u);
    if (c.At >= 0) {
      for (Pos k = 0; k < 40; ++k) now[static_cast<std::size_t>(c.At + k)] = 0xEE;
      WriteFile(Dir / "1.bin", now);
    }
    const std::string text = RecoverYes();
    if (c.At < 0) {
      EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
      EXPECT_TRUE(Journals().empty());
      continue;
    }
    EXPECT_NE(text.find("другая программа"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(Dir / "1.bin"), now) << "nothing written, nothing cut";
    ASSERT_EQ(Journals().size(), 1u);
    std::filesystem::remove(std::filesystem::path(Dir / "state") / "mirvanta" / Journals()[0]);
  }
}

// Ranges that share pages, applied and restored in every mix by clicks and bulk
// commands, and killed after each step: the recovery takes every state a page was
// left in, and counts each changed range once.
TEST_F(JournalRecords, MixedPagesAreRecoveredAfterEveryStep) {
  const Bytes f1 = Pattern(30000);
  std::vector<Pos> at;
  for (Pos p = 4000; p < 4300; p += 3) at.push_back(p);  // across a page's end
  for (Pos p = 9000; p < 30000; p += 700) at.push_back(p);
  const Bytes f2 = WithDiffs(f1, at);
  const std::vector<std::function<void(ComparisonState&)>> steps = {
      [](ComparisonState& s) { ToggleAllRanges(s); },
      [](ComparisonState& s) { ToggleRange(s, 3); },   // a restore beside applied ranges
      [](ComparisonState& s) { ToggleRange(s, 50); },  // across the page's end
      [](ComparisonState& s) {
        std::vector<std::uint8_t> half(static_cast<std::size_t>(s.LastRange + 1));
        for (std::size_t i = 0; i < half.size(); i += 2) half[i] = 1;
        ApplyRangeSet(s, half);
      },
      [](ComparisonState& s) { ToggleAllRanges(s); },
  };
  for (std::size_t upto = 1; upto <= steps.size(); ++upto) {
    SCOPED_TRACE("killed after step " + std::to_string(upto));
    Bytes changed;
    Pos applied = 0;
    KilledAfter(f1, f2, [&](ComparisonState& s) {
      for (std::size_t k = 0; k < upto; ++k) steps[k](s);
      changed = ReadFile(Dir / "1.bin");
      for (const TRange& r : s.Ranges) applied += r.Applied ? 1 : 0;
    });
    ASSERT_NE(changed, f1);
    const std::string text = RecoverYes();
    EXPECT_NE(text.find("(участков: " + std::to_string(applied) + ")"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(Dir / "1.bin"), f1);
    EXPECT_TRUE(Journals().empty());
  }
}

// A journal left by an older build, in the format before this one, is neither read
// nor silently removed: it is named and kept (the default), or removed when asked.
TEST_F(JournalRecords, AJournalOfAnOlderFormatIsNamedAndKept) {
  const auto folder = std::filesystem::path(Dir / "state") / "mirvanta";
  std::filesystem::create_directories(folder);
  const std::string old = (folder / "1-2.journal").string();
  Bytes content = {'M', 'V', 'J', '2'};
  content.resize(200, 7);
  WriteFile(old, content);
  for (const TModalResult answer : {mrYes, mrCancel, mrNo}) {
    FakePrompts ui;
    ui.Answers = {answer};
    OfferRecovery(ui);
    ASSERT_EQ(ui.Log.size(), 1u);
    EXPECT_NE(ui.Log[0].Text.find(old), std::string::npos) << ui.Log[0].Text;
    EXPECT_EQ(Journals().size(), answer == mrNo ? 0u : 1u);
  }
}

}  // namespace
}  // namespace mirvanta::test
