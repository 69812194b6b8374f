#pragma once
// The guided search window: which of the candidate ranges bring an effect about.
// Each step writes the engine's subset to file 1 (every other range restored),
// starts the external program with file 1 and asks for the answer.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/ComparisonState.h"
#include "platform/Prompts.h"
#include "search/GuidedSearch.h"

class QLabel;
class QPushButton;

namespace mirvanta {

class TForm1;

class SearchWindow : public QWidget {
  Q_OBJECT
 public:
  // Over the selected ranges, or all of them when none is selected. Modeless; the
  // main window's range-changing commands stay locked until this window closes.
  SearchWindow(ComparisonState& State, Prompts& Ask, TForm1& Form1);

  // The first step: the check with nothing applied.
  void Start();
  void AnswerClick(Reply R);
  // Takes the last answer back and brings file 1 to that step's subset again.
  void UndoClick();
  // Stops: before the end file 1 goes back to what it was before the search;
  // after it the outcome stays. Closes the window.
  void FinishClick();

  const GuidedSearch& Engine() const { return Search; }
  // Candidate i of the engine is range Candidates()[i].
  const std::vector<Pos>& Candidates() const { return Cands; }

  QLabel* Label_Step;
  QLabel* Label_Text;
  QPushButton* Button_Present;
  QPushButton* Button_Absent;
  QPushButton* Button_Skip;
  QPushButton* Button_Undo;
  QPushButton* Button_Finish;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  // Brings every range to Wanted through the core; false when a write failed
  // (reported in the error box). SelectWritten: the applied ranges then become the
  // selection. The diagrams and the counts are shown afresh.
  bool Write(const std::vector<std::uint8_t>& Wanted, bool SelectWritten = false);
  // One entry a range: 1 for the ranges of these candidates.
  std::vector<std::uint8_t> WantedOf(const std::vector<Pos>& Subset) const;
  void ShowStep();
  void Conclude();

  ComparisonState& State;
  Prompts& Ask;
  TForm1& Form1;
  std::vector<Pos> Cands;
  std::vector<std::uint8_t> Before;  // every range's Applied flag before the search
  GuidedSearch Search;
  bool Closed = false;
};

}  // namespace mirvanta
