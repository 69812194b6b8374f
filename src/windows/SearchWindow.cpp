#include "SearchWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "core/core.h"
#include "platform/qt/ExternalProgram.h"
#include "platform/qt/Guarded.h"
#include "windows/StartMessages.h"
#include "windows/Controls.h"
#include "windows/MainModule.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

namespace {

std::vector<Pos> CandidateRanges(const ComparisonState& S) {
  std::vector<Pos> c;
  for (Pos i = 0; i <= S.LastRange; ++i)
    if (S.SelectedCount == 0 || IsSelected(S, i)) c.push_back(i);
  return c;
}

QString Text(const char* T) { return QString::fromUtf8(T); }

// The numbers the window shows for the ranges found, the first few of them.
QString RangeNumbers(const std::vector<Pos>& Ranges) {
  constexpr std::size_t kShown = 20;
  QStringList l;
  for (std::size_t i = 0; i < Ranges.size() && i < kShown; ++i)
    l << QString::number(Ranges[i] + 1);
  if (Ranges.size() > kShown) l << QStringLiteral("…");
  return l.join(QStringLiteral(", "));
}

}  // namespace

SearchWindow::SearchWindow(ComparisonState& State, Prompts& Ask, TForm1& Form1)
    : QWidget(&Form1, Qt::Window),
      State(State),
      Ask(Ask),
      Form1(Form1),
      Cands(CandidateRanges(State)),
      Search(std::max<Pos>(1, static_cast<Pos>(Cands.size()))) {
  setObjectName(QStringLiteral("SearchWindow"));
  setWindowTitle(Text(texts::kSearchCaption));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(WindowFont());
  for (Pos i = 0; i <= State.LastRange; ++i)
    Before.push_back(State.Ranges[static_cast<std::size_t>(i)].Applied);

  Label_Step = new QLabel(this);
  Label_Text = new QLabel(this);
  Label_Text->setWordWrap(true);
  Label_Text->setMinimumHeight(120);
  Label_Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto Button = [this](const char* Caption) { return new QPushButton(Text(Caption), this); };
  Button_Present = Button(texts::kPresentCaption);
  Button_Absent = Button(texts::kAbsentCaption);
  Button_Skip = Button(texts::kSkipCaption);
  Button_Undo = Button(texts::kUndoCaption);
  Button_Finish = Button(texts::kFinishCaption);

  auto* Grid = new QGridLayout(this);
  Grid->addWidget(Label_Step, 0, 0, 1, 3);
  Grid->addWidget(Label_Text, 1, 0, 1, 3);
  Grid->addWidget(Button_Present, 2, 0);
  Grid->addWidget(Button_Absent, 2, 1);
  Grid->addWidget(Button_Skip, 2, 2);
  Grid->addWidget(Button_Undo, 3, 0);
  Grid->addWidget(Button_Finish, 3, 2);
  resize(480, 260);

  connect(Button_Present, &QPushButton::clicked, this, [this] { AnswerClick(Reply::Present); });
  connect(Button_Absent, &QPushButton::clicked, this, [this] { AnswerClick(Reply::Absent); });
  connect(Button_Skip, &QPushButton::clicked, this, [this] { AnswerClick(Reply::Skip); });
  connect(Button_Undo, &QPushButton::clicked, this, [this] { UndoClick(); });
  connect(Button_Finish, &QPushButton::clicked, this, [this] { FinishClick(); });

  // The main window's own toggling would make the answers refer to other bytes.
  Form1.LockRanges(true);
}

void SearchWindow::Start() { ShowStep(); }

bool SearchWindow::Write(const std::vector<std::uint8_t>& Wanted, bool SelectWritten) {
  bool Ok = false;
  Guarded([&] {
    ApplyRangeSet(State, Wanted);
    Ok = true;
    if (SelectWritten) SelectApplied(State);
  });
  Form1.RangesChanged();
  return Ok;
}

std::vector<std::uint8_t> SearchWindow::WantedOf(const std::vector<Pos>& Subset) const {
  std::vector<std::uint8_t> Wanted(static_cast<std::size_t>(State.LastRange + 1), 0);
  for (Pos c : Subset) Wanted[static_cast<std::size_t>(Cands[static_cast<std::size_t>(c)])] = 1;
  return Wanted;
}

void SearchWindow::ShowStep() {
  const std::vector<Pos> Subset = Search.NextSubset();
  const bool Written = Write(WantedOf(Subset));

  QStringList Lines;
  const Pos Step = Search.Step();
  if (Step == 0)
    Lines << Text(texts::kSearchCheck1);
  else if (Step == 1)
    Lines << Text(texts::kSearchCheck2).arg(Cands.size());
  else
    Lines << Text(texts::kSearchSubset).arg(Subset.size()).arg(Cands.size());
  if (!Written) {
    Lines << Text(texts::kSearchWriteFailed);
  } else {
    bool Started = false;
    if (!State.ExternalProgram.empty()) {
      Guarded([&] {
        CheckPairOnDisk(State);
        int error = 0;
        if (!StartExternalProgram(State.ExternalProgram, State.FileName1, &error))
          Ask.ShowMessage(StartFailedText(State.ExternalProgram, error));
        else
          Started = true;
      });
    }
    if (Started) Lines << Text(texts::kSearchStarted);
    else if (State.ExternalProgram.empty()) Lines << Text(texts::kSearchNoProgram);
    Lines << Text(texts::kSearchQuestion);
    Lines << Text(texts::kSearchFinishNote);
  }
  Label_Step->setText(Text(texts::kSearchProgress)
                          .arg(Step + 1)
                          .arg(Search.CandidatesLeft())
                          .arg(Cands.size())
                          .arg(Search.EstimatedStepsLeft()));
  Label_Text->setText(Lines.join(QStringLiteral("\n\n")));
  for (QPushButton* b : {Button_Present, Button_Absent, Button_Skip}) b->setEnabled(Written);
  Button_Undo->setEnabled(Step > 0);
}

void SearchWindow::AnswerClick(Reply R) {
  if (Search.Done()) return;
  Search.Answer(R);
  if (Search.Done())
    Conclude();
  else
    ShowStep();
}

void SearchWindow::UndoClick() {
  if (Search.Undo()) ShowStep();
}

void SearchWindow::Conclude() {
  QString Message;
  if (Search.Status() == SearchStatus::Found) {
    // Written, the ranges found are exactly the applied ones: they become the selection.
    if (Write(WantedOf(Search.Found()), true)) {
      std::vector<Pos> Ranges;
      for (Pos c : Search.Found()) Ranges.push_back(Cands[static_cast<std::size_t>(c)]);
      Message = Text(texts::kSearchFound).arg(Ranges.size()).arg(RangeNumbers(Ranges));
    } else {
      Message = Text(texts::kSearchWriteFailed);
    }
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
    Message += QStringLiteral("\n\n") +
               (Write(Before) ? Text(texts::kSearchNothingChanged) : Text(texts::kSearchWriteFailed));
  }
  Label_Step->setText(Text(texts::kSearchDoneProgress)
                          .arg(Search.Step())
                          .arg(Search.CandidatesLeft())
                          .arg(Cands.size()));
  Label_Text->setText(Message + QStringLiteral("\n\n") + Text(texts::kSearchCloseNote));
  for (QPushButton* b : {Button_Present, Button_Absent, Button_Skip}) b->setEnabled(false);
  Button_Undo->setEnabled(true);
}

void SearchWindow::FinishClick() { close(); }

void SearchWindow::closeEvent(QCloseEvent* Event) {
  if (!Closed) {
    Closed = true;
    if (!Search.Done()) Write(Before);
    Form1.LockRanges(false);
  }
  Event->accept();
}

}  // namespace mirvanta
