#pragma once
// The guided search window: which of the candidate ranges bring an effect about.
// Each step writes the engine's subset of the candidates to file 1 (the other
// candidates restored, every range outside the search as it was when the search
// started), starts the external program with file 1 and asks for the answer.
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/ComparisonState.h"
#include "platform/Prompts.h"
#include "search/CandidateMap.h"
#include "search/GuidedSearch.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mirvanta {

class TForm1;

class SearchWindow : public QWidget {
  Q_OBJECT
 public:
  // Over the selected ranges, or all of them when none is selected. Modeless; the
  // main window's range-changing commands stay locked until this window closes.
  SearchWindow(ComparisonState& State, Prompts& Ask, TForm1& Form1);

  // The first step: the check with none of the candidates applied.
  void Start();
  void AnswerClick(Reply R);
  // Takes the last answer back and brings file 1 to that step's subset again.
  void UndoClick();
  // Stops: before the end file 1 goes back to what it was before the search;
  // after it the outcome stays. Closes the window.
  void FinishClick();
  // After a set was found: the applied ranges saved as a patch, as the main menu does.
  void SavePatchClick();
  // After a set was found: the patch of every range of the comparison but the found
  // ones, the ranges outside the search included; file 1 is not changed.
  void SaveWithoutClick();
  // After a set was found: a new search over the candidates not found, with the
  // ranges found (and everything outside) kept as they now are.
  void SearchMoreClick();

  // Every this many steps the window asks whether to go on.
  void SetStepCap(Pos Steps) { StepCap = NextCap = Steps; }

  const GuidedSearch& Engine() const { return Search; }
  // Candidate i of the engine is range Candidates()[i].
  const std::vector<Pos>& Candidates() const { return Map.Ranges(); }

  QLabel* Label_Step;
  QLabel* Label_Context;
  QLabel* Label_Text;
  QListWidget* List_Steps;
  QPushButton* Button_Present;
  QPushButton* Button_Absent;
  QPushButton* Button_Skip;
  QPushButton* Button_Undo;
  QPushButton* Button_Finish;
  QPushButton* Button_SavePatch;
  QPushButton* Button_SearchMore;
  QPushButton* Button_SaveWithout;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  // The current state of every range becomes the fixed context; Candidates are searched.
  void Begin(std::vector<Pos> Candidates);
  // Brings every range to Wanted through the core; false when a write failed
  // (reported in the error box). Select: these ranges then become the selection.
  // The diagrams and the counts are shown afresh.
  bool Write(const std::vector<std::uint8_t>& Wanted, const std::vector<Pos>* Select = nullptr);
  void ShowStep();
  void Conclude();
  void ShowSteps();
  // False when the user chose to stop at the cap (the window is then closed).
  bool GoOnAtCap();

  ComparisonState& State;
  Prompts& Ask;
  TForm1& Form1;
  CandidateMap Map;
  std::vector<std::uint8_t> Before;  // every range's Applied flag before this search
  GuidedSearch Search;
  // The subset the current step applied, as the step list tells it.
  QString StepSubset;
  QStringList Lines;    // one a step answered in this search
  QStringList Earlier;  // the lines of the searches before it in this window
  Pos StepCap = 1000;
  Pos NextCap = 1000;
  bool Closed = false;
};

}  // namespace mirvanta
