// The bytes view's model without widgets, the other half: src/bytesview/.
// The bytes window's find: started on a thread of its own, shown while it runs, stopped
// by Esc, the button or a close.
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "platform/qt/UiText.h"
#include "bytesview/ByteFind.h"
#include "bytesview/BytesViewTexts.h"
#include "core/ByteSource.h"
#include "platform/qt/Guarded.h"
#include "windows/BytesFindRun.h"
#include "windows/BytesTexts.h"
#include "windows/BytesView.h"
#include "windows/BytesWindow.h"
#include "windows/MainModule.h"
#include "windows/SearchWindow.h"

namespace mirvanta {

void BytesWindow::FindClick(bool Forward) {
  Guarded([&] {
    // Only one find runs at a time, and none at all without ranges.
    if (State.LastRange == -1 || Running) return;
    std::string Error;
    BytePattern Pattern;
    // Item 0 is hex. Text is encoded with the view's current text encoding, so it matches bytes as
    // the text column reads them.
    if (FindKind->currentIndex() == 0) {
      Pattern = ParseHexPattern(FindEdit->text().toStdString(), Error);
    } else if (FindEdit->text().isEmpty()) {
      Error = texts::kFindEmpty;
    } else if (!View->Text().Encode(FindEdit->text(), Pattern.Bytes)) {
      Error = texts::kFindNotEncodable;
    } else if (Pattern.Size() > kLongestPattern) {
      Error = texts::kFindTooLong;
    } else {
      // A text pattern has no wildcard bytes: Any gets one false entry per byte.
      Pattern.Any.assign(Pattern.Bytes.size(), false);
    }
    if (!Error.empty()) {
      Ask.ShowMessage(Error);
      return;
    }
    std::unique_ptr<ByteSource> Source =
        FindFile->currentIndex() == 0 ? File1Source(State) : File2Source(State);
    const Pos Cursor = View->Cursor();
    // Searching forward from the start of the last match begins one byte later, so that Next does
    // not find the same match again. Searching back starts at the cursor itself.
    const Pos From = Forward && View->FoundStart() == Cursor ? Cursor + 1 : Cursor;
    Running = std::make_unique<FindRun>(std::move(Source), std::move(Pattern), Forward, From, this,
                                        [this] { FindEnded(); });
    ShowFinding(true);
  });
}

void BytesWindow::StopFind() {
  if (Running) Running->Stop();
}

void BytesWindow::FindEnded() {
  // EndFindNow has already reset Running, or the run has not yet finished; either way there is
  // nothing to do.
  if (!Running || !Running->Finished()) return;  // the end of a run already waited for
  // Running is moved out first, so Finding() is false before the results are shown.
  const std::unique_ptr<FindRun> Run = std::move(Running);
  ShowFinding(false);
  Guarded([&] {
    const Pos Hit = Run->Result();
    // kFindStopped is a negative result of its own; any other negative result means nothing was
    // found.
    if (Hit == kFindStopped) {
      Status->setText(UiText(texts::kFindStoppedText));
      return;
    }
    if (Hit < 0) {
      Status->setText(UiText(Run->Forward() ? texts::kNotFoundForward : texts::kNotFoundBack));
      return;
    }
    // The match is marked before the cursor moves, so the status reads kFoundAt rather than
    // kCursorAt.
    View->MarkFound({Hit, Run->PatternSize()});
    View->MoveCursor(Hit);
    ShowCursorPlace(texts::kFoundAt);
  });
}

void BytesWindow::EndFindNow() {
  if (!Running) return;
  // Once Running is null, a FindEnded that arrives later returns at its guard.
  Running.reset();
  ShowFinding(false);
  Status->setText(UiText(texts::kFindStoppedText));
}

void BytesWindow::ShowFinding(bool On) {
  // The bar goes back to 0 both when a find starts and when it ends.
  FindProgress->setValue(0);
  FindProgress->setVisible(On);
  FindStop->setVisible(On);
  FindBack->setEnabled(!On);
  FindNext->setEnabled(!On);
  StopKey->setEnabled(On);
  if (On) {
    Status->setText(UiText(texts::kFinding));
    ProgressTimer->start();
  } else {
    ProgressTimer->stop();
  }
  // The main window's ranges stay locked exactly while a find is shown running.
  HoldRanges(On);
}

void BytesWindow::HoldRanges(bool Hold) {
  if (Hold && !HoldingRanges) {
    // HoldingRanges stays false here, so HoldRanges(false) leaves the search window's lock alone.
    // The connection takes the lock over only if a find is still running when the search window
    // goes.
    if (Form1.Search) {
      // The search window holds them; once it is gone, this window does.
      connect(Form1.Search, &QObject::destroyed, this, [this] {
        if (Running) HoldRanges(true);
      });
      return;
    }
    HoldingRanges = true;
    Form1.LockRanges(true);
  } else if (!Hold && HoldingRanges) {
    HoldingRanges = false;
    Form1.LockRanges(false);
  }
}

void BytesWindow::closeEvent(QCloseEvent* Event) {
  EndFindNow();
  QWidget::closeEvent(Event);
}

bool BytesWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // The base result is returned, so the main window still receives its Close.
  if (Watched == &Form1 && Event->type() == QEvent::Close) EndFindNow();
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace mirvanta
