/*
 * A modeless window that walks the user through a guided search over candidate ranges of the
 * loaded pair. Begin records every range's Applied flag in Before and builds the CandidateMap and
 * a fresh GuidedSearch. Each ShowStep asks the engine for a subset, writes it to file 1 through
 * Write and may start the external program. AnswerClick feeds the reply back and either shows the
 * next step or calls Conclude. Conclude keeps the found set, or puts Before back. closeEvent puts
 * Before back if the search was cut short and unlocks the main window's ranges, once only.
 */
#include "SearchWindow.h"

#include "platform/qt/UiText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/core.h"
#include "platform/qt/Guarded.h"
#include "windows/StartMessages.h"
#include "windows/Controls.h"
#include "windows/MainModule.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

namespace {

// Converts a phrase into the interface language, so the .arg chains below work on a QString.
QString Text(const Phrase& T) { return UiText(T); }

// The numbers of the first Shown ranges, and "…" when there are more.
QString RangeNumbers(const std::vector<Pos>& Ranges, std::size_t Shown = 20) {
  // Numbers are shown 1-based: ranges {0, 4, 9} read "1, 5, 10".
  QStringList l;
  for (std::size_t i = 0; i < Ranges.size() && i < Shown; ++i)
    l << QString::number(Ranges[i] + 1);
  // With 21 ranges and Shown 20, the first 20 numbers are listed, then "…".
  if (Ranges.size() > Shown) l << QStringLiteral("…");
  return l.join(QStringLiteral(", "));
}

// A step's numbers are listed while they fit on its line.
constexpr std::size_t kNumbersInLine = 8;

}  // namespace

// Parented to Form1 but flagged Qt::Window, so it is a separate top-level window owned by the main
// window. Search(1) is only a placeholder engine until Begin replaces it.
SearchWindow::SearchWindow(ComparisonState& State, Prompts& Ask, TForm1& Form1)
    : QWidget(&Form1, Qt::Window), State(State), Ask(Ask), Form1(Form1), Search(1) {
  setObjectName(QStringLiteral("SearchWindow"));
  setWindowTitle(Text(texts::kSearchCaption));
  // The object is deleted after it closes, so closeEvent is the last point where file 1 can be
  // restored.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(WindowFont());

  Label_Step = new QLabel(this);
  Label_Step->setWordWrap(true);
  Label_Context = new QLabel(this);
  Label_Context->setWordWrap(true);
  Label_Text = new QLabel(this);
  Label_Text->setWordWrap(true);
  Label_Text->setMinimumHeight(120);
  Label_Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  List_Steps = new QListWidget(this);
  List_Steps->setSelectionMode(QAbstractItemView::NoSelection);
  List_Steps->setFocusPolicy(Qt::NoFocus);
  // Each button gets this window as parent, so it is freed with the window.
  auto Button = [this](const Phrase& Caption) { return new QPushButton(Text(Caption), this); };
  Button_Present = Button(texts::kPresentCaption);
  Button_Absent = Button(texts::kAbsentCaption);
  Button_Skip = Button(texts::kSkipCaption);
  Button_Undo = Button(texts::kUndoCaption);
  Button_SavePatch = Button(texts::kSavePatchCaption);
  Button_SearchMore = Button(texts::kSearchMoreCaption);
  Button_SaveWithout = Button(texts::kSaveWithoutCaption);
  Button_Finish = Button(texts::kFinishCaption);

  auto* Grid = new QGridLayout(this);
  Grid->addWidget(Label_Step, 0, 0, 1, 3);
  Grid->addWidget(Label_Context, 1, 0, 1, 3);
  Grid->addWidget(Label_Text, 2, 0, 1, 3);
  Grid->addWidget(List_Steps, 3, 0, 1, 3);
  Grid->addWidget(Button_Present, 4, 0);
  Grid->addWidget(Button_Absent, 4, 1);
  Grid->addWidget(Button_Skip, 4, 2);
  Grid->addWidget(Button_Undo, 5, 0);
  Grid->addWidget(Button_SavePatch, 5, 1);
  Grid->addWidget(Button_SearchMore, 6, 1);
  Grid->addWidget(Button_SaveWithout, 6, 0);
  Grid->addWidget(Button_Finish, 5, 2);
  resize(480, 420);

  // The three answer buttons share AnswerClick and differ only in the Reply they pass.
  connect(Button_Present, &QPushButton::clicked, this, [this] { AnswerClick(Reply::Present); });
  connect(Button_Absent, &QPushButton::clicked, this, [this] { AnswerClick(Reply::Absent); });
  connect(Button_Skip, &QPushButton::clicked, this, [this] { AnswerClick(Reply::Skip); });
  connect(Button_Undo, &QPushButton::clicked, this, [this] { UndoClick(); });
  connect(Button_Finish, &QPushButton::clicked, this, [this] { FinishClick(); });
  connect(Button_SavePatch, &QPushButton::clicked, this, [this] { SavePatchClick(); });
  connect(Button_SearchMore, &QPushButton::clicked, this, [this] { SearchMoreClick(); });
  connect(Button_SaveWithout, &QPushButton::clicked, this, [this] { SaveWithoutClick(); });

  // The search starts at once over the selection, or over all ranges. The first step is shown only
  // when Start is called.
  Begin(SelectedRangesOrAll(State));
  // The main window's own toggling would make the answers refer to other bytes.
  Form1.LockRanges(true);
}

// The sum of all flags minus the candidates' flags gives the applied ranges outside the search.
// Example: flags 1,0,1,1,0 and candidates {2,4} give 3 − 1 − 0 = 2. Each candidate must be a valid
// index into Before.
void SearchWindow::Begin(std::vector<Pos> Candidates) {
  Before.clear();
  Pos Applied = 0;
  for (const TRange& r : LoadedRanges(State)) {
    Before.push_back(r.Applied);
    Applied += Before.back();
  }
  for (Pos c : Candidates) Applied -= Before[static_cast<std::size_t>(c)];
  Map = CandidateMap(std::move(Candidates), Before);
  // The engine is given at least one candidate even when the list is empty.
  Search = GuidedSearch(std::max<Pos>(1, Map.Count()));
  Lines.clear();
  // The step cap restarts with every new search, because the new engine counts steps from 0.
  NextCap = StepCap;
  Label_Context->setText(Text(texts::kSearchContext)
                             .arg(RangeCount(State) - Map.Count())
                             .arg(Applied));
}

// Kept apart from the constructor so the caller can set the step cap first.
void SearchWindow::Start() { ShowStep(); }

// Ok becomes true only once ApplyRangeSet has returned inside Guarded. The selection is touched
// only after a successful write.
bool SearchWindow::Write(const std::vector<std::uint8_t>& Wanted, const std::vector<Pos>* Select) {
  bool Ok = false;
  Guarded([&] {
    ApplyRangeSet(State, Wanted);
    Ok = true;
    if (Select) {
      ClearSelection(State);
      for (Pos i : *Select) SetSelected(State, i, true);
    }
  });
  // Runs whether or not the write succeeded, so the main window shows whatever state file 1 now
  // has.
  Form1.RangesChanged();
  return Ok;
}

// Earlier searches' lines come first, then this search's, scrolled to the newest.
void SearchWindow::ShowSteps() {
  List_Steps->clear();
  List_Steps->addItems(Earlier);
  List_Steps->addItems(Lines);
  List_Steps->scrollToBottom();
}

// Every step rewrites all ranges: the subset applied, the other candidates as in Before, and the
// ranges outside the search as they were.
void SearchWindow::ShowStep() {
  const std::vector<Pos> Subset = Search.NextSubset();
  const bool Written = Write(Map.Wanted(Subset));
  // Only %1–%4 are filled here. The %5 answer is added in AnswerClick. Numbers appear only for 1
  // to 8 ranges: 3 ranges give " (№ 4, 7, 9)", while 9 ranges leave %4 empty.
  StepSubset = Text(texts::kSearchLine)
                   .arg(Search.Step() + 1)
                   .arg(Subset.size())
                   .arg(Map.Count())
                   .arg(!Subset.empty() && Subset.size() <= kNumbersInLine
                            ? Text(texts::kSearchLineNumbers).arg(RangeNumbers(Map.RangesOf(Subset)))
                            : QString());

  QStringList Parts;
  const Pos Step = Search.Step();
  // Step 0 applies none of the candidates and step 1 applies all of them. Together they are the
  // two checks before the real search.
  if (Step == 0)
    Parts << Text(texts::kSearchCheck1);
  else if (Step == 1)
    Parts << Text(texts::kSearchCheck2).arg(Map.Count());
  else
    Parts << Text(texts::kSearchSubset).arg(Subset.size()).arg(Map.Count());
  if (!Written) {
    Parts << Text(texts::kSearchWriteFailed);
  } else {
    bool Started = false;
    // If the program is set but will not start, StartOrTell has already shown a box, so no line is
    // added for it.
    if (!State.ExternalProgram.empty()) {
      Guarded([&] {
        CheckPairOnDisk(State);
        Started = StartOrTell(State.ExternalProgram, State.FileName1, Ask);
      });
    }
    if (Started) Parts << Text(texts::kSearchStarted);
    else if (State.ExternalProgram.empty()) Parts << Text(texts::kSearchNoProgram);
    Parts << Text(texts::kSearchQuestion);
    Parts << Text(texts::kSearchFinishNote);
  }
  QString Progress = Text(texts::kSearchProgress)
                         .arg(Step + 1)
                         .arg(Search.CandidatesLeft())
                         .arg(Map.Count())
                         .arg(Search.EstimatedStepsLeft());
  // The block line appears only from step 2 on, after both checks.
  if (Step >= 2 && Search.BlockLeft() > 0)
    Progress += QStringLiteral("\n") + Text(texts::kSearchBlock).arg(Search.BlockLeft());
  Label_Step->setText(Progress);
  Label_Text->setText(Parts.join(QStringLiteral("\n\n")));
  ShowSteps();
  // A failed write disables the answers and leaves only Undo and Finish useful.
  for (QPushButton* b : {Button_Present, Button_Absent, Button_Skip}) b->setEnabled(Written);
  Button_Undo->setEnabled(Step > 0);
  // The save and search-more buttons come on only in Conclude.
  Button_SavePatch->setEnabled(false);
  Button_SearchMore->setEnabled(false);
  Button_SaveWithout->setEnabled(false);
}

bool SearchWindow::GoOnAtCap() {
  // With StepCap 1000, the question comes at step 1000. OK moves the next cap to 2000.
  if (Search.Step() < NextCap) return true;
  const std::string Question = Text(texts::kSearchTooLong).arg(Search.Step()).toStdString();
  if (Ask.MessageDlg(Question, TMsgDlgButtons::OkCancel) == mrOk) {
    NextCap = Search.Step() + StepCap;
    return true;
  }
  // Cancel closes the window. The search is not done, so closeEvent writes Before back.
  close();
  return false;
}

void SearchWindow::AnswerClick(Reply R) {
  // Ignored after the end, although the method stays public.
  if (Search.Done()) return;
  const Phrase Answer = R == Reply::Present  ? texts::kSearchLinePresent
                       : R == Reply::Absent ? texts::kSearchLineAbsent
                                            : texts::kSearchLineSkip;
  // Recorded before Search.Answer, while StepSubset still describes the step being answered.
  Lines << StepSubset.arg(Text(Answer));
  Search.Answer(R);
  if (Search.Done())
    Conclude();
  else if (GoOnAtCap())
    ShowStep();
}

void SearchWindow::UndoClick() {
  // When the engine has nothing to undo, the list and file 1 stay as they are.
  if (!Search.Undo()) return;
  if (!Lines.isEmpty()) Lines.removeLast();
  // Rewrites the previous step's subset to file 1. After Conclude, this replaces the outcome.
  ShowStep();
}

void SearchWindow::Conclude() {
  QString Message;
  const bool Found = Search.Status() == SearchStatus::Found;
  if (Found) {
    // Written, the ranges found become the selection.
    const std::vector<Pos> Ranges = Map.RangesOf(Search.Found());
    // The found ranges are written applied and become the selection. On failure only the error
    // text is shown.
    if (Write(Map.Wanted(Search.Found()), &Ranges))
      Message = Text(texts::kSearchFound).arg(Ranges.size()).arg(RangeNumbers(Ranges));
    else
      Message = Text(texts::kSearchWriteFailed);
  } else {
    switch (Search.Status()) {
      case SearchStatus::EffectWithNothingApplied:
        Message = Text(texts::kSearchEffectWithNothing);
        break;
      case SearchStatus::NoEffectWithAllApplied:
        Message = Text(texts::kSearchNoEffectWithAll);
        break;
      default:
        Message = Text(texts::kSearchCannotDecide);
        break;
    }
    // A search that ends without a find writes Before back in every case, and the message says
    // whether that worked.
    Message += QStringLiteral("\n\n") +
               (Write(Before) ? Text(texts::kSearchNothingChanged) : Text(texts::kSearchWriteFailed));
  }
  // Uses Step without +1 because no step is pending any more.
  Label_Step->setText(Text(texts::kSearchDoneProgress)
                          .arg(Search.Step())
                          .arg(Search.CandidatesLeft())
                          .arg(Map.Count()));
  Label_Text->setText(Message + QStringLiteral("\n\n") + Text(texts::kSearchCloseNote));
  ShowSteps();
  for (QPushButton* b : {Button_Present, Button_Absent, Button_Skip}) b->setEnabled(false);
  // Undo stays available so the last answer can be reconsidered after the end.
  Button_Undo->setEnabled(true);
  Button_SavePatch->setEnabled(Found);
  Button_SaveWithout->setEnabled(Found);
  // Offered only if candidates remain: 3 found of 10 leaves 7 to search.
  Button_SearchMore->setEnabled(Found && static_cast<Pos>(Search.Found().size()) < Map.Count());
}

void SearchWindow::SavePatchClick() {
  // Delegates to the main window's patch command, which works from file 1's current applied state,
  // that is, the found set.
  if (Search.Status() == SearchStatus::Found) Form1.N_PatchClick();
}

void SearchWindow::SaveWithoutClick() {
  if (Search.Status() != SearchStatus::Found) return;
  // Every range of the comparison starts chosen, and the found ones are cleared. Example: 6
  // ranges, found {1,4} gives 1,0,1,1,0,1. File 1 is only read.
  std::vector<std::uint8_t> Chosen(static_cast<std::size_t>(RangeCount(State)), 1);
  for (Pos r : Map.RangesOf(Search.Found())) Chosen[static_cast<std::size_t>(r)] = 0;
  Form1.SaveRangeSetPatchAs(Chosen);
}

void SearchWindow::SearchMoreClick() {
  if (Search.Status() != SearchStatus::Found) return;
  const std::vector<Pos> Found = Map.RangesOf(Search.Found());
  std::vector<Pos> Rest = Map.RangesNotIn(Search.Found());
  if (Rest.empty()) return;
  // The finished search's lines move to Earlier, followed by a line with the numbers found.
  Earlier << Lines << Text(texts::kSearchLineFound).arg(RangeNumbers(Found));
  // Begin snapshots the present state, found ranges applied. A later Finish therefore returns file
  // 1 to this state, not to the one before the first search.
  Begin(std::move(Rest));
  ShowStep();
}

void SearchWindow::FinishClick() { close(); }

void SearchWindow::closeEvent(QCloseEvent* Event) {
  // close() can come from Finish, from the cap question or from the window frame. The flag makes
  // the restore and the unlock happen only once.
  if (!Closed) {
    Closed = true;
    // A concluded search keeps its outcome. Only an unfinished one puts file 1 back.
    if (!Search.Done()) Write(Before);
    Form1.LockRanges(false);
  }
  Event->accept();
}

}  // namespace mirvanta
