// Recovery at the edges of file 1's length: bytes another program appended after the
// kill are never cut unasked, and a file cut shorter gets back what is within it.
#include <unistd.h>

#include "KilledSession.h"
#include "platform/NumberText.h"

namespace mirvanta::test {
namespace {

class RecoveryEdges : public KilledSessionTest {
 protected:
  void Append(const Bytes& Tail) {
    Bytes now = ReadFile(Dir / "1.bin");
    now.insert(now.end(), Tail.begin(), Tail.end());
    WriteFile(Dir / "1.bin", now);
  }
  static Bytes Joined(Bytes A, const Bytes& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
  }
  const Bytes F1 = Pattern(5000);
  const Bytes F2 = WithDiffs(F1, {10, 11, 2000, 4096, 4999});
  const Bytes Tail = Bytes(32, 0xAB);
};

// The recovery says the file grew since and asks apart about the appended bytes: kept
// by default, cut only on No, nothing done on Cancel. Also when the opening extended
// file 1: the extension's zeros are told from the bytes after them.
TEST_F(RecoveryEdges, AppendedBytesAreNeverCutUnasked) {
  const Bytes short1 = Pattern(3000);
  // File 2 ends in zeros: the extension reaches past its last range.
  const Bytes long2 = Joined(WithDiffs(Pattern(5000), {20}), Bytes(1000, 0));
  const Bytes extended = Joined(short1, Bytes(3000, 0));
  struct Case {
    const char* Name;
    bool Extended;
    TModalResult TailAnswer;
    bool JournalKept;
  };
  for (const Case& c : {Case{"kept", false, mrYes, false}, Case{"cut", false, mrNo, false},
                        Case{"cancelled", false, mrCancel, true}, Case{"extended, kept", true, mrYes, false},
                        Case{"extended, cut", true, mrNo, false}}) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(Dir / "state/mirvanta");
    if (c.Extended)
      AppliedAndKilled(short1, long2);
    else
      AppliedAndKilled(F1, F2);
    const Bytes loaded = c.Extended ? extended : F1;
    const Bytes original = c.Extended ? short1 : F1;
    Append(Tail);
    const Bytes before = ReadFile(Dir / "1.bin");
    FakePrompts ui;
    ui.Answers = {mrYes, c.TailAnswer};
    OfferRecovery(ui);
    ASSERT_EQ(ui.Log.size(), 2u);
    EXPECT_NE(ui.Log[0].Text.find("дописано байт: 32"), std::string::npos) << ui.Log[0].Text;
    EXPECT_NE(ui.Log[1].Text.find("Сохранить эти байты"), std::string::npos) << ui.Log[1].Text;
    EXPECT_NE(ui.Log[1].Text.find("0x" + IntToHex(static_cast<Pos>(loaded.size()))), std::string::npos)
        << ui.Log[1].Text;
    const Bytes expected = c.TailAnswer == mrYes   ? Joined(loaded, Tail)
                           : c.TailAnswer == mrNo ? original
                                                  : before;
    EXPECT_TRUE(ReadFile(Dir / "1.bin") == expected);
    EXPECT_EQ(Journals().size(), c.JournalKept ? 1u : 0u);
  }
  // Nothing of the killed session left, only bytes appended: nothing to ask or cut.
  std::filesystem::remove_all(Dir / "state/mirvanta");
  AppliedAndKilled(F1, F2);
  WriteFile(Dir / "1.bin", Joined(F1, Tail));
  FakePrompts ui;
  OfferRecovery(ui);
  EXPECT_TRUE(ui.Log.empty());
  EXPECT_TRUE(ReadFile(Dir / "1.bin") == Joined(F1, Tail));
  EXPECT_TRUE(Journals().empty());
}

// Cut shorter by another program: every range within the new length goes back, the
// rest is named and its journal kept until the user lets it go.
TEST_F(RecoveryEdges, AShorterFileGetsBackWhatIsWithinIt) {
  AppliedAndKilled(F1, F2);
  ASSERT_EQ(::truncate((Dir / "1.bin").c_str(), 3000), 0);
  const Bytes within(F1.begin(), F1.begin() + 3000);
  {
    FakePrompts ui;
    ui.Answers = {mrYes, mrYes};
    OfferRecovery(ui);
    ASSERT_EQ(ui.Log.size(), 2u);
    EXPECT_NE(ui.Log[0].Text.find("участков: 2"), std::string::npos) << ui.Log[0].Text;
    EXPECT_NE(ui.Log[0].Text.find("было 5000 байт, стало 3000"), std::string::npos) << ui.Log[0].Text;
    for (const char* part : {"участки за его концом (2, первый с позиции 0x1000)", ".journal",
                             "Сохранить журнал"})
      EXPECT_NE(ui.Log[1].Text.find(part), std::string::npos) << ui.Log[1].Text;
    EXPECT_TRUE(ReadFile(Dir / "1.bin") == within);
    EXPECT_EQ(Journals().size(), 1u);
  }
  // The next start has nothing to write: it names the journal, and No lets it go.
  FakePrompts ui;
  ui.Answers = {mrNo};
  OfferRecovery(ui);
  ASSERT_EQ(ui.Log.size(), 1u);
  EXPECT_NE(ui.Log[0].Text.find("стало 3000"), std::string::npos) << ui.Log[0].Text;
  EXPECT_TRUE(ReadFile(Dir / "1.bin") == within);
  EXPECT_TRUE(Journals().empty());
}

}  // namespace
}  // namespace mirvanta::test
