#include "LoadProgressDialog.h"

#include "platform/qt/UiText.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressDialog>
#include <algorithm>

namespace mirvanta {

namespace {
constexpr int kSteps = 1000;  // the bar's own scale: file sizes exceed an int
constexpr std::chrono::milliseconds kPumpEvery(30);
const Phrase kReading = "Чтение и сравнение файлов . . .";

// Stays up until the reading ends: neither Esc nor the close box take it away.
class ReadingDialog : public QProgressDialog {
 public:
  using QProgressDialog::QProgressDialog;

 protected:
  void keyPressEvent(QKeyEvent* Event) override { Event->accept(); }
  void closeEvent(QCloseEvent* Event) override { Event->ignore(); }
};
}  // namespace

LoadProgressDialog::LoadProgressDialog(ComparisonState& State, QWidget* Owner,
                           std::chrono::milliseconds Delay, const Phrase* Label,
                           std::function<Clock::time_point()> Now)
    : State(State), Owner(Owner), Delay(Delay), Label(Label ? *Label : kReading), Now(std::move(Now)) {
  State.OnLoadProgress = [this](Pos Done, Pos Total) { Update(Done, Total); };
}

LoadProgressDialog::~LoadProgressDialog() {
  State.OnLoadProgress = nullptr;
  if (Box) Box->hide();
}

void LoadProgressDialog::Update(Pos Done, Pos Total) {
  if (Total <= 0) return;
  // The clock starts with the reading, not with the questions before it.
  const Clock::time_point now = Now();
  if (!Started) Started = now;
  if (!Box) {
    if (now - *Started < Delay || Done >= Total) return;
    Box = std::make_unique<ReadingDialog>(Owner);
    Box->setWindowTitle(QStringLiteral("Mirvanta"));
    Box->setLabelText(UiText(Label));
    Box->setCancelButton(nullptr);  // the reading cannot be broken off halfway
    Box->setRange(0, kSteps);
    Box->setMinimumDuration(0);
    Box->setAutoClose(false);
    Box->setAutoReset(false);
    Box->setWindowModality(Qt::ApplicationModal);
    Box->show();
    LastPump.reset();
  }
  const double Share = static_cast<double>(Done) / static_cast<double>(Total);
  Box->setValue(static_cast<int>(kSteps * std::min(1.0, std::max(0.0, Share))));
  const bool Over = Done >= Total;
  if (Over || !LastPump || now - *LastPump >= kPumpEvery) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LastPump = now;
  }
  // The reading is over: what follows (a message, a question) stands over the dialog alone.
  if (Over) Box->hide();
}

}  // namespace mirvanta
