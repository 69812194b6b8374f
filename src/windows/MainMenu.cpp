// The main window's menu: its items, when they may be used, and what they do.
#include "platform/qt/UiText.h"
#include "MainModule.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "platform/qt/NameText.h"
#include "windows/LanguageMenu.h"
#include "core/core.h"
#include "diagrams/Diagrams.h"
#include "platform/PathText.h"
#include "platform/qt/Guarded.h"
#include "windows/AppSettings.h"
#include "windows/AppliedPatch.h"
#include "windows/BytesTexts.h"
#include "windows/BytesWindow.h"
#include "windows/Controls.h"
#include "windows/LoadProgressDialog.h"
#include "windows/SearchWindow.h"
#include "windows/StartMessages.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

namespace {
// The phrase the progress dialog shows while RunBulkCommand runs a command; it is passed by
// address, and a namespace-scope constant outlives every dialog that points at it.
const Phrase kWritingRanges = "Запись участков в файл . . .";

// Adds an item under its translated caption. A Default item is drawn bold, which each menu here
// uses for its first item.
QAction* AddItem(QMenu* Menu, const Phrase& Caption, bool Enabled, bool Default = false) {
  QAction* A = Menu->addAction(UiText(Caption));
  A->setEnabled(Enabled);
  if (Default) {
    QFont F = A->font();
    F.setBold(true);
    A->setFont(F);
  }
  return A;
}
}  // namespace

// Items that need a loaded pair start disabled, and UpdateItems enables them later; only opening
// files, choosing the program and the base item start enabled. The order of the AddItem calls is
// the order on screen.
void TForm1::BuildMenu() {
  N1 = menuBar()->addMenu(UiText(texts::kMenuControl));
  N_FilesIn = AddItem(N1, texts::kMenuFilesIn, true, true);
  N_EmulIn = AddItem(N1, texts::kMenuEmulIn, true);
  N_TXT = AddItem(N1, texts::kMenuTxt, false);
  N_Patch = AddItem(N1, texts::kMenuPatch, false);
  N1_0 = N1->addSeparator();
  N_AllRangesToRight = AddItem(N1, texts::kMenuAllRangesToRight, false);
  N_AllRangesInvertion = AddItem(N1, texts::kMenuAllRangesInvertion, false);
  N1_1 = N1->addSeparator();
  N_SelectionToLeft = AddItem(N1, texts::kMenuSelectionToLeft, false);
  N_SelectionToRight = AddItem(N1, texts::kMenuSelectionToRight, false);
  N_SelectAll = AddItem(N1, texts::kMenuSelectAll, false);
  N_SelectApplied = AddItem(N1, texts::kMenuSelectApplied, false);
  N_Search = AddItem(N1, texts::kMenuSearch, false);
  N_Bytes = AddItem(N1, texts::kMenuBytes, false);
  N_Bytes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  N_GoTo = AddItem(N1, texts::kMenuGoTo, false);
  N_GoTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  N_PatchWithoutSelected = AddItem(N1, texts::kMenuPatchWithoutSelected, false);
  N2 = menuBar()->addMenu(UiText(texts::kMenuBaseHex));
  // The whole base menu stays unusable until UpdateItems enables it with a loaded pair, so
  // N_HexDec can be enabled inside it from the start.
  N2->menuAction()->setEnabled(false);
  N_HexDec = AddItem(N2, texts::kMenuHexDec, true, true);
  AddLanguageMenu(menuBar(), Ask);

  connect(N_FilesIn, &QAction::triggered, this, [this] { N_FilesInClick(); });
  connect(N_EmulIn, &QAction::triggered, this, [this] { N_EmulInClick(); });
  connect(N_TXT, &QAction::triggered, this, [this] { N_TXTClick(); });
  connect(N_Patch, &QAction::triggered, this, [this] { N_PatchClick(); });
  // A click on a diagram toggles a range without telling the window.
  connect(N1, &QMenu::aboutToShow, this, [this] { UpdatePatchItem(); });
  connect(N_AllRangesToRight, &QAction::triggered, this, [this] { N_AllRangesToRightClick(); });
  connect(N_AllRangesInvertion, &QAction::triggered, this,
          [this] { N_AllRangesInvertionClick(); });
  connect(N_HexDec, &QAction::triggered, this, [this] { N_HexDecClick(); });
  connect(N_SelectionToLeft, &QAction::triggered, this, [this] { N_SelectionToLeftClick(); });
  connect(N_SelectionToRight, &QAction::triggered, this, [this] { N_SelectionToRightClick(); });
  connect(N_SelectAll, &QAction::triggered, this, [this] { N_SelectAllClick(); });
  connect(N_SelectApplied, &QAction::triggered, this, [this] { N_SelectAppliedClick(); });
  connect(N_Search, &QAction::triggered, this, [this] { N_SearchClick(); });
  connect(N_Bytes, &QAction::triggered, this, [this] { N_BytesClick(); });
  connect(N_GoTo, &QAction::triggered, this, [this] { N_GoToClick(); });
  connect(N_PatchWithoutSelected, &QAction::triggered, this, [this] { N_PatchWithoutSelectedClick(); });
}

// LastRange -1 means no pair is loaded. For example, with a pair loaded and the search holding the
// ranges, the report, select-all, select-applied, bytes and go-to items stay enabled, while the
// bulk commands, the selection moves, search and file opening are disabled.
void TForm1::UpdateItems() {
  const bool Loaded = State.LastRange != -1;
  N_FilesIn->setEnabled(!RangesLocked);
  for (QAction* Item : {N_TXT, N_SelectAll, N_SelectApplied, N_Bytes, N_GoTo})
    Item->setEnabled(Loaded);
  for (QAction* Item : {N_AllRangesToRight, N_AllRangesInvertion, N_SelectionToLeft,
                        N_SelectionToRight, N_Search})
    Item->setEnabled(Loaded && !RangesLocked);
  N2->menuAction()->setEnabled(Loaded);
  // The button needs both a loaded pair and a chosen program; the tooltip shows the program's name
  // even when that name is empty.
  Button_ShellExecute->setEnabled(Loaded && !State.ExternalProgram.empty());
  Button_ShellExecute->setToolTip(NameToQString(State.ExternalProgram));
}

// The caption and the patch item are refreshed after the guarded block, with the new applied and
// selected counts.
void TForm1::RunBulkCommand(const std::function<void()>& Command) {
  Guarded([&] {
    {
      // The inner block ends the progress dialog before the diagrams are repainted.
      LoadProgressDialog Progress(State, this, std::chrono::milliseconds(500), &kWritingRanges);
      Command();
    }
    Diagram->RepaintDiagrams();
  });
  UpdateCaption();
}

void TForm1::N_AllRangesToRightClick() {
  RunBulkCommand([&] { RestoreAllRanges(State); });
}

void TForm1::N_AllRangesInvertionClick() {
  RunBulkCommand([&] { ToggleAllRanges(State); });
}

// Each selection command returns at once when no pair is loaded, even when it is reached other
// than through its enabled item.
void TForm1::N_SelectionToLeftClick() {
  if (State.LastRange == -1) return;
  RunBulkCommand([&] { ApplySelection(State); });
}

void TForm1::N_SelectionToRightClick() {
  if (State.LastRange == -1) return;
  RunBulkCommand([&] { RestoreSelection(State); });
}

// These change only the selection, so no progress dialog is used; RangesChanged repaints and
// refreshes the caption.
void TForm1::N_SelectAllClick() {
  if (State.LastRange == -1) return;
  Guarded([&] { SelectAll(State); });
  RangesChanged();
}

void TForm1::N_SelectAppliedClick() {
  if (State.LastRange == -1) return;
  Guarded([&] { SelectApplied(State); });
  RangesChanged();
}

void TForm1::N_SearchClick() {
  // Search is a QPointer, so it reads null again once the window object is destroyed; while that
  // window exists, a second click does nothing.
  if (State.LastRange == -1 || Search) return;
  Search = new SearchWindow(State, Ask, *this);
  Search->show();
  Search->Start();
}

void TForm1::N_BytesClick() {
  if (State.LastRange == -1) return;
  // The window is created once and then reused, so the two connections are made only once and
  // never doubled.
  if (!Bytes) {
    Bytes = new BytesWindow(State, Ask, *this);
    connect(this, &TForm1::CurrentRangeShown, Bytes, &BytesWindow::FollowCurrentRange);
    connect(this, &TForm1::RangesShown, Bytes, &BytesWindow::RangesChanged);
  }
  Bytes->show();
  Bytes->raise();
  Bytes->activateWindow();
  Bytes->FollowCurrentRange();
}

void TForm1::N_GoToClick() {
  N_BytesClick();
  // The null test covers the case where N_BytesClick returned before creating the window.
  if (Bytes) Bytes->FocusGoTo();
}

void TForm1::N_EmulInClick() {
  Guarded([&] {
    // The file dialog opens in the folder of the program already chosen; a cancel leaves
    // everything as it was.
    if (!State.ExternalProgram.empty())
      OpenDialogEmul.InitialDir = ExtractFileDir(State.ExternalProgram);
    if (!OpenDialogEmul.Execute(this)) return;
    State.ExternalProgram = OpenDialogEmul.FileName;
    // Stored under kEmulatorKey, which RecallExternalProgram reads at the next start.
    AppSettings().setValue(QString::fromLatin1(kEmulatorKey), NameToQString(State.ExternalProgram));
    UpdateItems();
  });
}

void TForm1::Button_ShellExecuteClick() {
  Guarded([&] {
    // With a pair loaded, CheckPairOnDisk runs before the program is started with file 1's name.
    if (State.LastRange != -1) CheckPairOnDisk(State);
    StartOrTell(State.ExternalProgram, State.FileName1, Ask);
  });
}

void TForm1::N_HexDecClick() {
  Guarded([&] {
    State.ShowHex = !State.ShowHex;
    // Each click flips the base; the menu's title names the new one, and the diagrams are redrawn
    // in it.
    N2->setTitle(UiText(State.ShowHex ? texts::kMenuBaseHex : texts::kMenuBaseDec));
    Diagram->RepaintDiagrams();
  });
}

}  // namespace mirvanta
