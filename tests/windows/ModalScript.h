#pragma once
// Answers the modal windows a test provokes: message boxes, file dialogs, the file
// selection dialog. Each step acts, in order, on the modal widget on top once no
// earlier step is still busy with it. Its action runs from the event loop (queued),
// so a step may itself open further modal windows that later steps answer.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <set>

class QFileDialog;

namespace mirvanta::test {

struct BoxSeen {
  QString Title, Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  QMessageBox::StandardButton Default = QMessageBox::NoButton;
  std::map<QMessageBox::StandardButton, QString> ButtonTexts;
};

struct FileDialogSeen {
  QString ObjectName, Title, Directory, FileNameBox, SelectedFilter;
  QStringList Filters;
  bool Save = false;
};

class ModalScript : public QObject {
  Q_OBJECT
 public:
  ModalScript();
  ~ModalScript() override;

  // A message box: recorded, then answered with the button.
  void Box(QMessageBox::StandardButton Answer);
  // A message box closed as the user would with Esc.
  void BoxEscape();
  // A file dialog: recorded, then the name typed and confirmed, or cancelled.
  void File(const QString& TypedName);
  void FileCancel();
  // Any other modal widget of class W.
  template <class W>
  void On(std::function<void(W*)> Act) {
    Steps.push_back({[](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                     [Act](QWidget* w) { Act(qobject_cast<W*>(w)); }, W::staticMetaObject.className()});
  }

  bool Finished() const { return Steps.empty(); }
  // Everything went as scripted: all steps used, nothing unexpected closed.
  ::testing::AssertionResult Done() const;

  std::vector<BoxSeen> Boxes;
  std::vector<FileDialogSeen> FileDialogs;
  QStringList Unexpected;

 private:
  struct Step {
    std::function<bool(QWidget*)> Matches;
    std::function<void(QWidget*)> Act;
    const char* What;
  };
  void Poll();

  std::deque<Step> Steps;
  std::set<QWidget*> Busy;
  QPointer<QWidget> Waiting;  // the top modal widget no step has taken yet
  QElapsedTimer WaitingFor;
  QTimer Timer;
};

}  // namespace mirvanta::test
