/*
 * Answers the modal windows that code under test opens, driven by a timer that checks the active
 * modal widget every 10 ms. Box, BoxEscape, File, FileCancel and On append steps to a queue, and
 * each tick matches only the front step against the top modal widget. A matching step's action is
 * queued through the event loop, while the widget sits in Busy so that later ticks cannot hand it
 * to another step. The Record helpers copy what a box or file dialog showed into Boxes and
 * FileDialogs before the action answers it. A top widget that no step takes within kGiveUpMs is
 * logged in Unexpected and closed, and Done reports it along with any unused steps.
 */
#include "ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>

namespace mirvanta::test {

namespace {
constexpr int kPollMs = 10;
constexpr qint64 kGiveUpMs = 5000;  // an unanswered modal window is closed after this

// Default is the standard button of the default button. ButtonTexts is keyed by standard button,
// so a test can check a label such as the one on No.
BoxSeen Record(QMessageBox* Box) {
  BoxSeen S;
  S.Title = Box->windowTitle();
  S.Text = Box->text();
  S.Icon = Box->icon();
  S.Buttons = Box->standardButtons();
  S.Default = Box->standardButton(Box->defaultButton());
  for (QAbstractButton* B : Box->buttons()) S.ButtonTexts[Box->standardButton(B)] = B->text();
  return S;
}

// The directory is stored as an absolute path so it can be compared with a folder built from the
// temp dir. FileNameBox stays empty when no child named fileNameEdit is found.
FileDialogSeen Record(QFileDialog* Dialog) {
  FileDialogSeen S;
  S.ObjectName = Dialog->objectName();
  S.Title = Dialog->windowTitle();
  S.Directory = Dialog->directory().absolutePath();
  if (auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    S.FileNameBox = Edit->text();
  S.Filters = Dialog->nameFilters();
  S.SelectedFilter = Dialog->selectedNameFilter();
  S.Save = Dialog->acceptMode() == QFileDialog::AcceptSave;
  return S;
}
}  // namespace

// Polling starts at construction. Steps added later are served whenever the event loop runs,
// including inside the modal loop of the code under test.
ModalScript::ModalScript() {
  connect(&Timer, &QTimer::timeout, this, &ModalScript::Poll);
  Timer.start(kPollMs);
}

ModalScript::~ModalScript() { Timer.stop(); }

// If the box lacks the requested button, it is rejected instead, so the script still moves on. The
// box is recorded in either case.
void ModalScript::Box(QMessageBox::StandardButton Answer) {
  Steps.push_back({[](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                   [this, Answer](QWidget* w) {
                     auto* B = qobject_cast<QMessageBox*>(w);
                     Boxes.push_back(Record(B));
                     if (QAbstractButton* Button = B->button(Answer))
                       Button->click();
                     else
                       B->reject();
                   },
                   "QMessageBox"});
}

// A real Esc key press is sent instead of calling reject, so the box's own escape handling decides
// the result, as with the Ok/Cancel length question in LoadFlow.
void ModalScript::BoxEscape() {
  Steps.push_back({[](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                   [this](QWidget* w) {
                     auto* B = qobject_cast<QMessageBox*>(w);
                     Boxes.push_back(Record(B));
                     QKeyEvent Esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                     QApplication::sendEvent(B, &Esc);
                   },
                   "QMessageBox (Esc)"});
}

// If no name edit is found, the dialog is accepted with whatever it already holds.
void ModalScript::File(const QString& TypedName) {
  Steps.push_back({[](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                   [this, TypedName](QWidget* w) {
                     auto* D = qobject_cast<QFileDialog*>(w);
                     FileDialogs.push_back(Record(D));
                     auto* Edit = D->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                     if (Edit) Edit->setText(TypedName);
                     static_cast<QDialog*>(D)->accept();
                   },
                   "QFileDialog"});
}

void ModalScript::FileCancel() {
  Steps.push_back({[](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                   [this](QWidget* w) {
                     auto* D = qobject_cast<QFileDialog*>(w);
                     FileDialogs.push_back(Record(D));
                     D->reject();
                   },
                   "QFileDialog (cancel)"});
}

void ModalScript::Poll() {
  QWidget* Top = QApplication::activeModalWidget();
  // A widget whose queued action has not run yet is skipped, so the next step cannot take the same
  // window during the ticks before that action runs.
  if (!Top || !Top->isVisible() || Busy.count(Top)) return;
  if (!Steps.empty() && Steps.front().Matches(Top)) {
    // The step is copied before it is popped because the queued lambda must own it.
    Step S = Steps.front();
    Steps.pop_front();
    Busy.insert(Top);
    // The widget may close before the queued call runs. QPointer then skips the action, while the
    // raw pointer still lets Busy be cleared.
    QPointer<QWidget> Target(Top);
    // The action is queued rather than run inside the timer slot, so an action that opens another
    // modal window returns control to the event loop, where later ticks serve the new window.
    QMetaObject::invokeMethod(
        this,
        [this, S, Target, Raw = Top] {
          if (Target) S.Act(Target);
          Busy.erase(Raw);
        },
        Qt::QueuedConnection);
    // Taking a widget ends any wait started on an unmatched one.
    Waiting.clear();
    return;
  }
  // Not what the script expects (yet): give it a while, then close it.
  if (Waiting != Top) {
    Waiting = Top;
    WaitingFor.start();
    return;
  }
  if (WaitingFor.elapsed() < kGiveUpMs) return;
  // The record names the widget's class, the box text if it is a box, and the step that was
  // expected, so the failure in Done says what went wrong.
  QString Seen = QString::fromLatin1(Top->metaObject()->className());
  if (auto* B = qobject_cast<QMessageBox*>(Top)) Seen += QStringLiteral(": ") + B->text();
  if (!Steps.empty()) Seen += QStringLiteral(" (expected ") + Steps.front().What + ")";
  Unexpected << Seen;
  Waiting.clear();
  // Dialogs are rejected and other widgets closed, so the code under test can go on instead of
  // hanging.
  if (auto* D = qobject_cast<QDialog*>(Top)) D->reject();
  else Top->close();
}

::testing::AssertionResult ModalScript::Done() const {
  // Unexpected windows are reported first, since a step left over is usually a consequence of one.
  if (!Unexpected.isEmpty())
    return ::testing::AssertionFailure()
           << "unexpected modal windows: " << Unexpected.join(QStringLiteral("; ")).toStdString();
  if (!Steps.empty())
    return ::testing::AssertionFailure() << Steps.size() << " step(s) left, next: "
                                         << Steps.front().What;
  return ::testing::AssertionSuccess();
}

}  // namespace mirvanta::test
