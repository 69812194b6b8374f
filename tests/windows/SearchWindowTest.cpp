// The guided search window driven through its buttons on a real pair, with an
// external program of the test's own that keeps a copy of what it was given: the
// answers come from the bytes that program saw.
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <bit>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "WindowsTestSupport.h"
#include "core/Selection.h"
#include "core/core.h"
#include "platform/ByteFile.h"
#include "windows/SearchWindow.h"

namespace mirvanta::test {
namespace {

// One range for each of the eight stretches SetUp changes.
constexpr int kRanges = 8;

void Click(QPushButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
// bit_width(X - 1) is the ceiling of log2 X for X of 2 or more: X = 21 gives bit_width(20) = 5,
// and X = 16 gives bit_width(15) = 4.
Pos CeilLog2Of(Pos X) { return X <= 1 ? 0 : static_cast<Pos>(std::bit_width(static_cast<std::uint64_t>(X - 1))); }

class SearchPair : public ::testing::Test {
 protected:
  // Two starts as a copy of file 1. XOR with 0xA5 changes every byte it touches, and the 0xFC
  // equal bytes between stretches keep them as separate ranges.
  void SetUp() override {
    // Eight differing stretches of 4 bytes, at 0x100, 0x200, ... 0x800.
    for (int k = 1; k <= kRanges; ++k)
      for (int i = 0; i < 4; ++i) Two[0x100 * k + i] ^= 0xA5;
    WriteBytes(File1, One);
    WriteBytes(Dir / "b.bin", Two);
    // An assertion in SetUp ends the test before its body if loading fails.
    ASSERT_TRUE(P.Load(File1, Dir / "b.bin", Script));
    ASSERT_EQ(P.State.LastRange, kRanges - 1);
  }
  // Every queued dialog answer must have been used by the end of each test.
  void TearDown() override { EXPECT_TRUE(Script.Done()); }

  // A program that copies its argument to seen.N and then appends it to runs.log.
  void UseRecordingProgram() {
    // The script numbers its copy by the lines already in runs.log and appends its own line only
    // after copying. A line counted by Runs therefore means its copy is complete, and two runs at
    // once would pick the same number.
    const std::string Path = Dir / "emu";
    std::ofstream(Path) << "#!/bin/sh\n"
                           "d=\"$(dirname \"$0\")\"\n"
                           "n=$(cat \"$d/runs.log\" 2>/dev/null | wc -l)\n"
                           "cp \"$1\" \"$d/seen.$n\"\n"
                           "echo \"$1\" >> \"$d/runs.log\"\n";
    // owner_all replaces the permissions, making the script executable by its owner.
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
    P.State.ExternalProgram = Path;
  }
  // The program runs apart from the test, so the log is polled until it has AtLeast lines. After a
  // timeout, the lines read so far are returned for the caller's assertion to report.
  QStringList Runs(int AtLeast) const {
    QFile F(QString::fromStdString(Dir / "runs.log"));
    QStringList Lines;
    WaitFor([&] {
      // Before the first run the log does not exist, which only means waiting longer.
      if (!F.open(QIODevice::ReadOnly)) return false;
      Lines = QString::fromUtf8(F.readAll()).split('\n', Qt::SkipEmptyParts);
      F.close();
      return Lines.size() >= AtLeast;
    });
    return Lines;
  }

  // File 1 with exactly the ranges in Set applied.
  Bytes With(const std::set<Pos>& Set) const {
    Bytes B = One;
    for (Pos i : Set) {
      const TRange& R = P.State.Ranges[i];
      std::copy(Two.begin() + R.Start, Two.begin() + R.Start + R.Length, B.begin() + R.Start);
    }
    return B;
  }
  // The flag is a pointer to a bool member of TRange: Applied, unless another is passed.
  std::set<Pos> Flagged(bool TRange::*Flag = &TRange::Applied) const {
    std::set<Pos> s;
    // LastRange is the index of the last range, so the bound is inclusive.
    for (Pos i = 0; i <= P.State.LastRange; ++i)
      if (P.State.Ranges[i].*Flag) s.insert(i);
    return s;
  }
  std::set<Pos> Selection() const {
    std::set<Pos> s;
    for (Pos i = 0; i <= P.State.LastRange; ++i)
      if (IsSelected(P.State, i)) s.insert(i);
    return s;
  }
  // The ranges the search window's current step applies.
  std::set<Pos> StepSet() const {
    std::set<Pos> s;
    // NextSubset yields positions in the candidate list, and Candidates maps them to range
    // numbers.
    for (Pos c : W->Engine().NextSubset()) s.insert(W->Candidates()[c]);
    return s;
  }
  void Open() {
    P.Form1.N_Search->trigger();
    W = P.Form1.Search;
    ASSERT_TRUE(W);
    ASSERT_TRUE(W->isVisible());
  }
  // True only when all four main window commands are off, as they are while a search runs.
  bool Locked() const {
    return !P.Form1.N_FilesIn->isEnabled() && !P.Form1.N_AllRangesInvertion->isEnabled() &&
           !P.Form1.N_SelectionToLeft->isEnabled() && !P.Form1.N_Search->isEnabled();
  }
  QString Text() const { return W->Label_Text->text(); }
  QStringList StepLines() const {
    QStringList l;
    for (int i = 0; i < W->List_Steps->count(); ++i) l << W->List_Steps->item(i)->text();
    return l;
  }
  static std::set<Pos> Joined(std::set<Pos> A, const std::set<Pos>& B) {
    A.insert(B.begin(), B.end());
    return A;
  }

  TempDir Dir;
  // Declared after Dir because it is built from it.
  const std::string File1 = Dir / "a.bin";
  // Two starts equal to file 1; SetUp makes it differ.
  Bytes One = SampleFile1(), Two = SampleFile1();
  Program P;
  ModalScript Script;
  // The QPointer becomes null when the window is deleted, which the tests wait for after Finish.
  QPointer<SearchWindow> W;
};

TEST_F(SearchPair, FindsTheRangeThatNeedsAKeptOneByWhatTheProgramSaw) {
  UseRecordingProgram();
  constexpr Pos kCulprit = 4, kKept = 7;
  const TRange& C = P.State.Ranges[kCulprit];
  const TRange& K = P.State.Ranges[kKept];
  // Range 7 is applied and outside the selection: the effect needs it with range 4,
  // so it must stay applied at every step and after.
  P.ClickBar(7);
  P.ClickBar(7);
  // Ranges 1 to 6 are searched. Ranges 0 and 7 stay outside, and of those only 7 is applied, as
  // the context label states.
  SelectSpan(P.State, 1, 6);
  Open();
  EXPECT_EQ(W->windowTitle(), QStringLiteral("Поиск участков"));
  EXPECT_EQ(W->Candidates(), (std::vector<Pos>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(W->Label_Context->text(),
            QStringLiteral("Участков вне поиска: 2, из них перемещено налево: 1. Они остаются как "
                           "есть на каждом шаге и после поиска."));
  EXPECT_TRUE(Locked());
  EXPECT_FALSE(W->Button_Undo->isEnabled());

  // The main window cannot toggle meanwhile, by click or by Space.
  P.ClickBar(2);
  // Outside a search, two clicks on a bar and Space would apply range 2; here they must change
  // nothing.
  P.ClickBar(2);
  P.Key(P.Form1.Memo1, Qt::Key_Space);
  EXPECT_EQ(Flagged(), std::set<Pos>{kKept});

  bool Undone = false;
  int Answers = 0, Run = 0;  // a step shown is a run of the program
  while (!W->Engine().Done()) {
    ASSERT_LT(Answers, 12);
    const std::set<Pos> Set = StepSet();
    // Every step applies its subset plus the kept range, both in the flags and on disk.
    EXPECT_EQ(Flagged(), Joined(Set, {kKept})) << Run;
    EXPECT_EQ(ReadBytes(File1), With(Joined(Set, {kKept}))) << Run;
    EXPECT_EQ(W->List_Steps->count(), W->Engine().Step()) << "one line an answer";
    // Each shown step has run the program once, so the Run-th step finds Run + 1 log lines and its
    // copy in seen.Run.
    const QStringList Lines = Runs(Run + 1);
    ASSERT_EQ(Lines.size(), Run + 1);
    EXPECT_EQ(Lines.back().toStdString(), File1);
    const Bytes Seen = ReadBytes(Dir / ("seen." + std::to_string(Run)));
    EXPECT_EQ(Seen, With(Joined(Set, {kKept}))) << Run;
    const Pos Step = W->Engine().Step();
    EXPECT_TRUE(W->Label_Step->text().startsWith(QStringLiteral("Шаг %1.").arg(Step + 1)));
    // The first two steps are the checks: no candidate applied, then all applied.
    if (Step < 2) {
      EXPECT_TRUE(Text().startsWith(QStringLiteral("Проверка %1 из 2").arg(Step + 1)));
    }
    const auto Has = [&](const TRange& R) {
      return std::equal(Seen.begin() + R.Start, Seen.begin() + R.Start + R.Length,
                        Two.begin() + R.Start);
    };
    // The answer follows what the program saw: the effect needs both range 4 and range 7.
    const bool Effect = Has(C) && Has(K);
    // At step 2 the opposite answer is given once and then undone.
    if (Step == 2 && !Undone) {
      // A wrong answer taken back: its next step is shown, then this one again.
      Undone = true;
      Click(Effect ? W->Button_Absent : W->Button_Present);
      ASSERT_EQ(W->Engine().Step(), 3);
      ASSERT_EQ(W->List_Steps->count(), 3);
      EXPECT_TRUE(StepLines().back().endsWith(Effect ? QStringLiteral("эффекта нет")
                                                     : QStringLiteral("эффект есть")));
      ASSERT_EQ(Runs(Run + 2).size(), Run + 2);  // one run at a time: they count their copies
      // Undo returns to step 2 and writes its subset to file 1 again.
      Click(W->Button_Undo);
      ASSERT_EQ(W->Engine().Step(), 2);
      EXPECT_EQ(W->List_Steps->count(), 2);
      EXPECT_EQ(ReadBytes(File1), With(Joined(StepSet(), {kKept})));
      // Step 2, shown again after the undo, runs the program a third time. The next copy is
      // therefore seen.(Run + 2), and Run moves on by 2.
      Run += 2;
      continue;
    }
    Click(Effect ? W->Button_Present : W->Button_Absent);
    ++Answers;
    ++Run;
  }
  EXPECT_TRUE(Undone);
  // The two checks and at most ceil(log2 6) + 1 questions.
  EXPECT_LE(Answers, 2 + 3 + 1);
  EXPECT_EQ(Runs(Run).size(), Run) << "no run once the search has ended";
  ASSERT_EQ(W->Engine().Status(), SearchStatus::Found);
  // Found leaves the culprit applied and selected, and the kept range applied outside the
  // selection.
  EXPECT_EQ(Flagged(), (std::set<Pos>{kCulprit, kKept}));
  EXPECT_EQ(Selection(), std::set<Pos>{kCulprit});
  EXPECT_EQ(ReadBytes(File1), With({kCulprit, kKept}));
  // Report numbers count from 1, so range 4 shows as № 5.
  EXPECT_TRUE(Text().startsWith(QStringLiteral("Поиск закончен. Найдено участков: 1 (№ 5).")));
  EXPECT_EQ(W->Label_Step->text(),
            QStringLiteral("Сделано шагов: %1.  Осталось кандидатов: 1 из 6.").arg(Answers));
  EXPECT_FALSE(W->Button_Present->isEnabled());
  // The title counts the applied ranges 4 and 7, and the one selected.
  EXPECT_EQ(P.Form1.windowTitle(), QStringLiteral(" Mirvanta 1.1 — применено: 2, выделено: 1"));
  EXPECT_TRUE(W->Button_SavePatch->isEnabled());
  EXPECT_TRUE(W->Button_SearchMore->isEnabled());

  // Closing keeps what was found and gives the main window back.
  Click(W->Button_Finish);
  // The window deletes itself after Finish; the QPointer turning null shows it.
  EXPECT_TRUE(WaitFor([&] { return W.isNull(); }));
  EXPECT_FALSE(Locked());
  EXPECT_EQ(ReadBytes(File1), With({kCulprit, kKept}));
}

TEST_F(SearchPair, FinishingMidwayRestoresFile1) {
  UseRecordingProgram();
  // Ranges 1 and 5 are applied before the search. With nothing selected, they are candidates like
  // the rest.
  P.ClickBar(1);
  P.ClickBar(1);
  P.ClickBar(5);
  P.ClickBar(5);
  const Bytes Before = ReadBytes(File1);
  ASSERT_EQ(Before, With({1, 5}));
  Open();  // over all ranges: none selected
  EXPECT_EQ(W->Candidates().size(), std::size_t{kRanges});
  // The answers: no effect with nothing applied, effect with all applied, then no effect for the
  // first subset.
  Click(W->Button_Absent);
  Click(W->Button_Present);
  Click(W->Button_Absent);
  ASSERT_FALSE(W->Engine().Done());
  // Mid-search, file 1 holds only the step's subset; ranges 1 and 5 are applied only if they are
  // in it.
  EXPECT_EQ(ReadBytes(File1), With(StepSet()));
  EXPECT_NE(ReadBytes(File1), Before);
  EXPECT_TRUE(Text().contains(QStringLiteral("«Закончить» прервёт поиск и вернёт файл 1")));
  Click(W->Button_Finish);
  EXPECT_EQ(ReadBytes(File1), Before);
  EXPECT_EQ(Flagged(), (std::set<Pos>{1, 5}));
  EXPECT_EQ(Selection(), std::set<Pos>{});
  EXPECT_FALSE(Locked());
  // Three answers mean four steps shown, each run once.
  EXPECT_EQ(Runs(4).size(), 4);
}

TEST_F(SearchPair, AFailedWriteShowsTheErrorBoxAndTakesNoAnswer) {
  Open();
  // While the hook is set, every write to file 1 fails with ENOSPC; other files and operations go
  // on.
  ByteFile::SetFaultHook([this](ByteFile::Op O, const ByteFile& F) {
    return O == ByteFile::Op::Write && &F == &P.State.File1 ? ENOSPC : 0;
  });
  Script.Box(QMessageBox::Ok);
  Click(W->Button_Absent);  // the second check cannot be written
  // The hook is cleared at once, so the undo and the steps after it can write.
  ByteFile::SetFaultHook(nullptr);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_EQ(Script.Boxes[0].Text, QStringLiteral("Disk full."));
  EXPECT_TRUE(Text().contains(QStringLiteral("Участки не удалось записать в файл 1")));
  for (QPushButton* B : {W->Button_Present, W->Button_Absent, W->Button_Skip})
    EXPECT_FALSE(B->isEnabled());
  // Taken back, the check before is written again and may be answered.
  Click(W->Button_Undo);
  EXPECT_TRUE(W->Button_Present->isEnabled());
  // The first check has nothing applied, so file 1 holds its original bytes.
  EXPECT_EQ(ReadBytes(File1), One);
  Click(W->Button_Absent);
  // The second check applies all eight ranges.
  EXPECT_EQ(ReadBytes(File1), With({0, 1, 2, 3, 4, 5, 6, 7}));
  Click(W->Button_Finish);
  EXPECT_EQ(ReadBytes(File1), One);
  EXPECT_EQ(Flagged(), std::set<Pos>{});
}

TEST_F(SearchPair, ClosingTheMainWindowEndsTheSearchFirst) {
  Open();
  // After the first check is answered, the second applies every range.
  Click(W->Button_Absent);
  ASSERT_EQ(Flagged().size(), std::size_t{kRanges});
  EXPECT_TRUE(P.Form1.close());  // nothing applied once the search is over: no question
  EXPECT_EQ(ReadBytes(File1), One);
  // The window is either deleted or hidden.
  EXPECT_FALSE(W && W->isVisible());
}

TEST_F(SearchPair, WrongChecksSayWhyAndLeaveFile1AsBefore) {
  // No program chosen: the user runs file 1 themselves.
  struct Case {
    // Member pointers to the buttons, pressed in order on each fresh window.
    std::vector<QPushButton* SearchWindow::*> Answers;
    SearchStatus Status;
    const char* Message;
  };
  const Case Cases[] = {
      {{&SearchWindow::Button_Present}, SearchStatus::EffectWithNothingApplied,
       "Эффект есть и тогда, когда ни один из участков поиска не перемещён налево"},
      {{&SearchWindow::Button_Absent, &SearchWindow::Button_Absent},
       SearchStatus::NoEffectWithAllApplied,
       "Эффекта нет даже тогда, когда налево перемещены все участки поиска"},
      {{&SearchWindow::Button_Skip}, SearchStatus::CannotDecide,
       "Ответы «Не понять» не оставили шагов"},
  };
  // Range 3 is applied beforehand. As nothing is selected it is searched too, and it must be
  // applied again after each failed search.
  P.ClickBar(3);
  P.ClickBar(3);
  const Bytes Before = ReadBytes(File1);
  for (const Case& K : Cases) {
    Open();
    EXPECT_TRUE(Text().contains(QStringLiteral("Внешняя программа не определена")));
    for (auto B : K.Answers) Click((*W).*B);
    EXPECT_EQ(W->Engine().Status(), K.Status);
    EXPECT_TRUE(Text().startsWith(QString::fromUtf8(K.Message))) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("Файл 1 возвращён в то состояние")));
    EXPECT_EQ(ReadBytes(File1), Before);
    EXPECT_EQ(Flagged(), std::set<Pos>{3});
    for (QPushButton* B : {W->Button_Present, W->Button_Absent, W->Button_Skip})
      EXPECT_FALSE(B->isEnabled());
    Click(W->Button_Finish);
    // Each case waits for its window to be deleted before the next one opens.
    EXPECT_TRUE(WaitFor([&] { return W.isNull(); }));
    EXPECT_EQ(ReadBytes(File1), Before);
  }
  // No program was set, so nothing ran.
  EXPECT_FALSE(std::filesystem::exists(Dir / "runs.log"));
}

TEST_F(SearchPair, EveryAnswerIsListedAndTheCapAsksWhetherToGoOn) {
  P.ClickBar(3);
  P.ClickBar(3);
  Open();  // over all ranges: none selected
  // A cap of 3 makes the third answer ask whether to go on.
  W->SetStepCap(3);
  Click(W->Button_Absent);
  Click(W->Button_Present);
  // The subset shown before Skip is the one the third line must list.
  const std::set<Pos> Skipped = StepSet();
  // Ok goes on past the cap.
  Script.Box(QMessageBox::Ok);
  Click(W->Button_Skip);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_TRUE(Script.Boxes[0].Text.startsWith(QStringLiteral("Сделано шагов: 3, а поиск не закончен.")));
  QString Numbers;
  // Numbers in the list count from 1 and ascend, as the set orders them.
  for (Pos i : Skipped) Numbers += (Numbers.isEmpty() ? "" : ", ") + QString::number(i + 1);
  EXPECT_EQ(StepLines(), (QStringList{QStringLiteral("1. Налево 0 из 8 — эффекта нет"),
                                      QStringLiteral("2. Налево 8 из 8 (№ 1, 2, 3, 4, 5, 6, 7, 8) — эффект есть"),
                                      QStringLiteral("3. Налево %1 из 8 (№ %2) — не понять")
                                          .arg(Skipped.size())
                                          .arg(Numbers)}));
  // Gone on: asked again three steps later; stopping there puts file 1 back.
  Click(W->Button_Absent);
  Click(W->Button_Absent);
  ASSERT_FALSE(W->Engine().Done());
  EXPECT_EQ(ReadBytes(File1), With(StepSet()));
  // Cancel at the next cap, after six steps, ends the search and closes the window. File 1 returns
  // to range 3 alone.
  Script.Box(QMessageBox::Cancel);
  Click(W->Button_Absent);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 2u);
  EXPECT_TRUE(Script.Boxes[1].Text.startsWith(QStringLiteral("Сделано шагов: 6")));
  EXPECT_TRUE(WaitFor([&] { return W.isNull(); }));
  EXPECT_FALSE(Locked());
  EXPECT_EQ(ReadBytes(File1), With({3}));
}

TEST_F(SearchPair, AfterASetIsFoundASecondIsSearchedWithTheFirstKeptAndSavedAsAPatch) {
  // Answers from the set each step applied; file 1 checked at every step.
  const auto Answer = [&](Pos Needed, const std::set<Pos>& Context) {
    while (!W->Engine().Done()) {
      const std::set<Pos> Set = StepSet();
      EXPECT_EQ(ReadBytes(File1), With(Joined(Set, Context)));
      Click(Set.count(Needed) ? W->Button_Present : W->Button_Absent);
    }
  };
  Open();
  EXPECT_EQ(W->Label_Context->text(),
            QStringLiteral("Участков вне поиска: 0, из них перемещено налево: 0. Они остаются как "
                           "есть на каждом шаге и после поиска."));
  Answer(2, {});
  ASSERT_EQ(W->Engine().Status(), SearchStatus::Found);
  const int FirstLines = W->List_Steps->count();
  // Searching more takes the found range out of the candidates and keeps it applied.
  Click(W->Button_SearchMore);
  EXPECT_EQ(W->Candidates(), (std::vector<Pos>{0, 1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(W->Label_Context->text(),
            QStringLiteral("Участков вне поиска: 1, из них перемещено налево: 1. Они остаются как "
                           "есть на каждом шаге и после поиска."));
  // No further search is offered while one runs.
  EXPECT_FALSE(W->Button_SearchMore->isEnabled());
  // The line after the first search's lines marks the switch, naming range 2 as № 3.
  EXPECT_EQ(StepLines().value(FirstLines), QStringLiteral("Найдено: № 3. Поиск следующего набора:"));
  Answer(5, {2});
  ASSERT_EQ(W->Engine().Status(), SearchStatus::Found);
  EXPECT_EQ(Flagged(), (std::set<Pos>{2, 5}));
  EXPECT_EQ(Selection(), std::set<Pos>{5});
  EXPECT_EQ(ReadBytes(File1), With({2, 5}));

  // The patch holds every applied range: both sets.
  Script.File(QString::fromStdString(Dir / "found.ips"));
  Click(W->Button_SavePatch);
  ASSERT_TRUE(Script.Done());
  const Bytes Patch = ReadBytes(Dir / "found.ips");
  ASSERT_GE(Patch.size(), 5u);
  // An IPS file starts with the five bytes PATCH.
  EXPECT_EQ(std::string(Patch.begin(), Patch.begin() + 5), "PATCH");
  Click(W->Button_Finish);
  // Finishing after a success keeps both found ranges applied.
  EXPECT_EQ(ReadBytes(File1), With({2, 5}));
}

// The user's question as asked: range 214 applied, ranges 50-70 searched for the one
// that brings the effect with it.
TEST(SearchWindowContext, FindsRange58ThatNeedsRange214AmongRanges50To70) {
  TempDir Dir;
  // 222 blocks of 0x100 bytes. Blocks 1 to 220 get a 4-byte change, giving 220 ranges and an
  // unchanged tail.
  Bytes One(0x100 * 222), Two;
  // The cast wraps the pattern modulo 256.
  for (std::size_t i = 0; i < One.size(); ++i) One[i] = static_cast<std::uint8_t>(i * 13 + 5);
  Two = One;
  for (int k = 1; k <= 220; ++k)
    for (int i = 0; i < 4; ++i) Two[0x100 * k + i] ^= 0x3C;
  WriteBytes(Dir / "a.bin", One);
  WriteBytes(Dir / "b.bin", Two);
  Program P;
  ModalScript Script;
  ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bin", Script));
  ASSERT_EQ(P.State.LastRange, 219);
  constexpr Pos kKept = 213, kNeeded = 57;  // report numbers 214 and 58
  // ToggleRange applies range 213 directly, without bar clicks.
  ToggleRange(P.State, kKept);
  // Indexes 49 to 69 give 21 candidates.
  SelectSpan(P.State, 49, 69);
  P.Form1.N_Search->trigger();
  QPointer<SearchWindow> W = P.Form1.Search;
  ASSERT_TRUE(W);
  const auto Applied = [&](const Bytes& File, Pos I) {
    const TRange& R = P.State.Ranges[I];
    return std::equal(File.begin() + R.Start, File.begin() + R.Start + R.Length, Two.begin() + R.Start);
  };
  while (!W->Engine().Done()) {
    ASSERT_LT(W->Engine().Step(), 20);
    const Bytes File = ReadBytes(Dir / "a.bin");
    for (Pos I = 0; I <= P.State.LastRange; ++I) {
      const bool Searched = I >= 49 && I <= 69;
      if (!Searched) {
        // Outside the search, only range 213 may be applied at any step.
        ASSERT_EQ(Applied(File, I), I == kKept) << I;
      }
    }
    Click(Applied(File, kNeeded) && Applied(File, kKept) ? W->Button_Present : W->Button_Absent);
  }
  ASSERT_EQ(W->Engine().Status(), SearchStatus::Found);
  // ceil(log2 21) is 5, so the search may take at most 5 + 3 = 8 steps.
  EXPECT_LE(W->Engine().Step(), CeilLog2Of(21) + 3);
  const Bytes File = ReadBytes(Dir / "a.bin");
  for (Pos I = 0; I <= P.State.LastRange; ++I)
    EXPECT_EQ(Applied(File, I), I == kKept || I == kNeeded) << I;
  EXPECT_TRUE(W->Label_Text->text().startsWith(QStringLiteral("Поиск закончен. Найдено участков: 1 (№ 58).")));
  EXPECT_TRUE(IsSelected(P.State, kNeeded));
  // Only the found range stays selected.
  EXPECT_EQ(P.State.SelectedCount, 1);
  W->FinishClick();
  EXPECT_TRUE(Script.Done());
}

}  // namespace
}  // namespace mirvanta::test
