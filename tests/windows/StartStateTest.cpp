// Both windows as the program comes up, control by control, and what a visit of the
// dialog that ends in Cancel leaves.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "WindowsTestSupport.h"
#include "diagrams/Diagrams.h"
#include "reports/reports.h"
#include "windows/Controls.h"

namespace mirvanta::test {
namespace {

// One row of expected state for one control: geometry in its parent's coordinates, visibility as
// seen from its own top-level window, the enabled flag, and optionally its text.
struct Placed {
  const char* Name;
  QWidget* Widget;
  QRect Geometry;
  bool Visible, Enabled;
  const char* Text;  // nullptr: not checked
};

// Picks the text by the widget's concrete type, trying label, push button, line edit and plain
// text edit in turn. Any other widget gives an empty QString, so a row that sets Text on such a
// widget passes only when Text is empty.
QString TextOf(QWidget* W) {
  if (auto* L = qobject_cast<QLabel*>(W)) return L->text();
  if (auto* B = qobject_cast<QPushButton*>(W)) return B->text();
  if (auto* E = qobject_cast<QLineEdit*>(W)) return E->text();
  if (auto* M = qobject_cast<QPlainTextEdit*>(W)) return M->toPlainText();
  return {};
}

// Each row is checked with EXPECT rather than ASSERT, so one wrong control does not hide the
// others. SCOPED_TRACE adds the row's name to every failure it reports.
void CheckAll(const std::vector<Placed>& Table) {
  for (const Placed& P : Table) {
    SCOPED_TRACE(P.Name);
    EXPECT_EQ(P.Widget->geometry(), P.Geometry);
    // isVisibleTo(window()) depends only on the hidden flags of the control and its ancestors up
    // to the window. A control hidden by design, such as Label1 or Memo3, therefore reads false
    // even though the window itself is shown.
    EXPECT_EQ(P.Widget->isVisibleTo(P.Widget->window()), P.Visible);
    EXPECT_EQ(P.Widget->isEnabled(), P.Enabled);
    if (P.Text) {
      EXPECT_EQ(TextOf(P.Widget), QString::fromUtf8(P.Text));
    }
  }
}

TEST(StartState, MainWindowAsDesigned) {
  Program P;
  TForm1& F = P.Form1;
  EXPECT_EQ(F.windowTitle(), QStringLiteral(" Mirvanta 1.1"));
  EXPECT_EQ(F.Client->size(), QSize(739, 405));
  EXPECT_EQ(F.pos(), QPoint(254, 135));
  // Equal minimum and maximum widths of 739 fix the width. A minimum height equal to the current
  // height lets the window grow taller but never shrink below its starting height.
  EXPECT_EQ(F.minimumWidth(), 739);
  EXPECT_EQ(F.maximumWidth(), 739);
  EXPECT_EQ(F.minimumHeight(), F.height());

  // The std::string copies are needed because CheckAll receives only their c_str() pointers. They
  // must outlive the table, so they cannot be temporaries built inside the initializer.
  const std::string Help = MemoText(kBriefHelpText).toStdString();
  const std::string Note = MemoText(kNoteText).toStdString();
  // The ScrollBar1 row takes its expected geometry from the widget itself, so only its visibility
  // and enabled flag are really checked.
  CheckAll({
      {"Label1", F.Label1, {8, 340, 369, 33}, false, true, kRangeHeadLabel.Russian()},
      {"Button_ShellExecute", F.Button_ShellExecute, {208, 0, 169, 41}, true, false,
       "Запустить файл через внешнюю программу"},
      {"Memo1", F.Memo1, {8, 48, 369, 185}, true, true, Help.c_str()},
      {"Memo2", F.Memo2, {8, 256, 369, 81}, true, true, Note.c_str()},
      {"Memo3", F.Memo3, {4, 371, 377, 28}, false, true, ""},
      {"Panel1", F.Pictures().Panel1(), {388, 0, 210, 400}, true, true, nullptr},
      {"Panel2", F.Pictures().Panel2(), {605, 0, 128, 400}, true, true, nullptr},
      {"ScrollBar1", F.Pictures().ScrollBar1(), F.Pictures().ScrollBar1()->geometry(), false,
       true, nullptr},
  });
  // Memo1 always shows its vertical scroll bar and Memo2 never does; both memos are read-only,
  // while Memo3 accepts input.
  EXPECT_EQ(F.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(F.Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(F.Memo1->isReadOnly());
  EXPECT_TRUE(F.Memo2->isReadOnly());
  EXPECT_FALSE(F.Memo3->isReadOnly());
  EXPECT_EQ(F.Memo3->palette().color(QPalette::Text), QColor(0, 0, 0xDF));
  EXPECT_TRUE(F.Memo3->font().fixedPitch());
  EXPECT_EQ(F.font().pixelSize(), 11);
  // With no pair loaded, the scheme box starts at a height of 1.
  EXPECT_EQ(F.Pictures().SchemeBoxHeight(), 1);

  // The menu: captions, order, enabled items and the bold default items.
  const QList<QAction*> Bar = F.menuBar()->actions();
  // ASSERT stops the test before Bar[1] and Bar[2] are indexed when the bar has fewer than three
  // menus.
  ASSERT_EQ(Bar.size(), 3);  // the language menu last
  EXPECT_EQ(Bar[2]->text(), QStringLiteral("Язык / &Language"));
  EXPECT_EQ(Bar[0]->text(), QStringLiteral("&Управление"));
  EXPECT_TRUE(Bar[0]->isEnabled());
  EXPECT_EQ(Bar[1]->text(), QStringLiteral("&с.с.: hex"));
  EXPECT_FALSE(Bar[1]->isEnabled());
  const QList<QAction*> Items = F.N1->actions();
  // The 16 items include the separator N1_0. Comparing the QList against Expected then checks
  // their exact order, not only which items are present.
  ASSERT_EQ(Items.size(), 16);
  const QList<QAction*> Expected = {F.N_FilesIn, F.N_EmulIn, F.N_TXT, F.N_Patch, F.N1_0,
                                    F.N_AllRangesToRight, F.N_AllRangesInvertion,
                                    F.N1_1, F.N_SelectionToLeft, F.N_SelectionToRight,
                                    F.N_SelectAll, F.N_SelectApplied, F.N_Search,
                                    F.N_Bytes, F.N_GoTo, F.N_PatchWithoutSelected};
  EXPECT_EQ(Items, Expected);
  EXPECT_EQ(F.N_FilesIn->text(), QStringLiteral("&Загрузить и сравнить файлы . . ."));
  EXPECT_EQ(F.N_EmulIn->text(), QStringLiteral("&Определить внешнюю программу . . ."));
  EXPECT_EQ(F.N_TXT->text(), QStringLiteral("&Результаты -> в txt-файл . . ."));
  EXPECT_TRUE(F.N1_0->isSeparator());
  // Removing '&' makes the check ignore where the mnemonic marker sits in the caption.
  EXPECT_EQ(F.N_AllRangesToRight->text().remove('&'),
            QStringLiteral("Все участки переместить направо"));
  EXPECT_EQ(F.N_AllRangesInvertion->text().remove('&'),
            QStringLiteral("Переключить все участки"));
  // N_HexDec is not one of N1's 16 items, yet its caption, enabled flag and bold font are checked
  // like theirs.
  EXPECT_EQ(F.N_HexDec->text(), QStringLiteral("&Сменить систему счисления"));
  EXPECT_TRUE(F.N_FilesIn->isEnabled());
  EXPECT_TRUE(F.N_EmulIn->isEnabled());
  EXPECT_FALSE(F.N_TXT->isEnabled());
  EXPECT_FALSE(F.N_Patch->isEnabled());
  EXPECT_FALSE(F.N_AllRangesToRight->isEnabled());
  EXPECT_FALSE(F.N_AllRangesInvertion->isEnabled());
  EXPECT_EQ(F.N_Search->text().remove('&'), QStringLiteral("Поиск участков . . ."));
  EXPECT_FALSE(F.N_Search->isEnabled());
  EXPECT_FALSE(F.N_Bytes->isEnabled());
  EXPECT_FALSE(F.N_GoTo->isEnabled());
  EXPECT_FALSE(F.N_PatchWithoutSelected->isEnabled());
  EXPECT_TRUE(F.N_HexDec->isEnabled());
  // The bold font marks the default items: N_FilesIn and N_HexDec are bold, and N_EmulIn is not.
  EXPECT_TRUE(F.N_FilesIn->font().bold());
  EXPECT_TRUE(F.N_HexDec->font().bold());
  EXPECT_FALSE(F.N_EmulIn->font().bold());
}

TEST(StartState, DialogAsDesigned) {
  Program P;
  TForm2& D = P.Form2;
  // Form2 stays hidden until the menu handler opens it.
  EXPECT_FALSE(D.isVisible());
  EXPECT_EQ(D.windowTitle(), QStringLiteral("Окно выбора файлов для сравнения"));
  EXPECT_EQ(D.size(), QSize(649, 284));
  EXPECT_EQ(D.pos(), QPoint(231, 136));
  EXPECT_FALSE(D.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(D.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(D.SpinEdit1->minimum(), 0);
  // The tolerance field accepts 0 to 999998; the clamping test below relies on these bounds.
  EXPECT_EQ(D.SpinEdit1->maximum(), 999998);

  // Panel2's single border takes 2 pixels a side; its children sit inside it.
  EXPECT_EQ(D.Panel2->contentsRect(), QRect(2, 2, 529, 57));
  // Label4 and Button_FilesOut are children of Panel2, so their geometry is relative to Panel2 and
  // shifted by its frame width. With a width of 2, Label4 is expected at (10, 10).
  const int E = D.Panel2->frameWidth();
  CheckAll({
      {"Panel1", D.Panel1, {0, 0, 649, 281}, true, true, nullptr},
      {"Label1", D.Label1, {8, 16, 601, 17}, true, true,
       "Введите имя первого файла. Именно его будет представлять диаграмма и на него будут "
       "накладываться изменения"},
      {"Label3", D.Label3, {8, 184, 633, 33}, true, true, nullptr},
      {"Label2", D.Label2, {8, 88, 633, 15}, true, true,
       "Введите имя файла, с которым будет сравниваться первый файл"},
      {"Button_Choice1", D.Button_Choice1, {557, 56, 84, 25}, true, true, "Выбор . . ."},
      {"Button_Choice2", D.Button_Choice2, {557, 136, 84, 25}, true, true, "Выбор . . ."},
      {"Edit1", D.Edit1, {8, 32, 633, 21}, true, true, nullptr},
      {"Edit2", D.Edit2, {8, 104, 633, 21}, true, true, nullptr},
      {"SpinEdit1", D.SpinEdit1, {583, 200, 59, 22}, true, true, nullptr},
      {"Button_OK", D.Button_OK, {158, 248, 137, 25}, true, true, "Загрузить и сравнить"},
      {"Panel2", D.Panel2, {58, 112, 533, 61}, false, true, nullptr},
      {"Label4", D.Label4, {E + 8, E + 8, 441, 41}, false, true, nullptr},
      {"Button_FilesOut", D.Button_FilesOut, {E + 440, E + 8, 81, 41}, false, true,
       "Выгрузить файлы"},
      {"Button_Cancel", D.Button_Cancel, {354, 248, 137, 25}, true, true, "Отмена"},
  });
  // Label3 keeps the designer's spelling, Latin "c" in "cчитать" included.
  EXPECT_TRUE(D.Label3->text().startsWith(QStringLiteral("Количествово байт")));
  // Appending U+0447 as a QChar keeps the Latin c of the literal and the Cyrillic letter after it
  // apart in the source.
  EXPECT_TRUE(D.Label3->text().contains(QStringLiteral("словами, c") + QChar(0x447)));

  // Tab order: the choice buttons, the fields, the load button, then Cancel.
  const std::vector<QWidget*> Order = {D.Button_Choice1, D.Button_Choice2, D.Edit1, D.Edit2,
                                       D.SpinEdit1,      D.Button_OK,      D.Button_FilesOut,
                                       D.Button_Cancel};
  // For each pair of neighbours in Order, the loop walks the focus chain from the first widget. It
  // skips widgets that take no focus and the first widget's own children, such as a spin box's
  // inner editor, so only the next focusable control is compared.
  for (std::size_t i = 0; i + 1 < Order.size(); ++i) {
    QWidget* Next = Order[i]->nextInFocusChain();
    while (Next != Order[i + 1] &&
           (Next->focusPolicy() == Qt::NoFocus || Order[i]->isAncestorOf(Next)))
      Next = Next->nextInFocusChain();
    // Streaming i names the failing pair of neighbours in the message.
    EXPECT_EQ(Next, Order[i + 1]) << i;
  }
}

TEST(StartState, FirstVisitShowsEmptyNamesAndTolerance32ThenCancelChangesNothing) {
  Program P;
  ModalScript Script;
  // The "?" and -1 sentinels tell a handler that never ran apart from one that read empty fields
  // or a zero.
  QString Seen1 = "?", Seen2 = "?";
  int SeenTolerance = -1;
  // The handler runs while the dialog is open, before N_FilesInClick returns.
  Script.On<TForm2>([&](TForm2* D) {
    Seen1 = D->Edit1->text();
    Seen2 = D->Edit2->text();
    SeenTolerance = D->SpinEdit1->value();
    // Typing a name before pressing Cancel lets the second visit show whether the typed text
    // survives.
    D->Edit1->setText("typed.bin");
    D->Button_Cancel->click();
  });
  P.Form1.N_FilesInClick();
  // Done() confirms that every scripted step was used up.
  EXPECT_TRUE(Script.Done());
  EXPECT_EQ(Seen1, QString());
  EXPECT_EQ(Seen2, QString());
  // On the first visit the tolerance field holds 32.
  EXPECT_EQ(SeenTolerance, 32);
  EXPECT_EQ(P.State.FileName1, "");  // only the load button stores names
  // After Cancel the main window is as it started: both memos keep their start texts and N_TXT
  // stays disabled.
  EXPECT_EQ(P.Form1.Memo1->toPlainText(), MemoText(kBriefHelpText));
  EXPECT_EQ(P.Form1.Memo2->toPlainText(), MemoText(kNoteText));
  EXPECT_FALSE(P.Form1.N_TXT->isEnabled());

  // The next visit fills the fields again from the state, not from what was typed.
  Script.On<TForm2>([&](TForm2* D) {
    Seen1 = D->Edit1->text();
    D->Button_Cancel->click();
  });
  P.Form1.N_FilesInClick();
  EXPECT_TRUE(Script.Done());
  // The field is empty again although "typed.bin" was typed on the first visit.
  EXPECT_EQ(Seen1, QString());
}

TEST(StartState, EscPressesNoButtonOfTheDialog) {
  Program P;
  ModalScript Script;
  bool StillOpen = false;
  Script.On<TForm2>([&](TForm2* D) {
    // Esc is pressed on a field, on the spin box and on Cancel itself, then Return in Edit1. None
    // of these may close the dialog, so StillOpen must be true before the Cancel click closes it.
    for (QWidget* W : {static_cast<QWidget*>(D->Edit1), static_cast<QWidget*>(D->SpinEdit1),
                       static_cast<QWidget*>(D->Button_Cancel)}) {
      W->setFocus();
      QTest::keyClick(W, Qt::Key_Escape);
    }
    D->Edit1->setFocus();
    QTest::keyClick(D->Edit1, Qt::Key_Return);
    StillOpen = D->isVisible();
    D->Button_Cancel->click();
  });
  P.Form1.N_FilesInClick();
  EXPECT_TRUE(Script.Done());
  EXPECT_TRUE(StillOpen);
  // A LastRange of -1 shows that no pair was loaded, so Return in Edit1 did not act as the load
  // button.
  EXPECT_EQ(P.State.LastRange, -1);
}

TEST(StartState, EnterPressesTheFocusedButtonOnly) {
  Program P;
  ModalScript Script;
  Script.On<TForm2>([&](TForm2* D) {
    D->Button_Cancel->setFocus();
    // Return on the focused Cancel must close the dialog; otherwise N_FilesInClick would not
    // return and Done() would not be reached.
    QTest::keyClick(D->Button_Cancel, Qt::Key_Return);
  });
  P.Form1.N_FilesInClick();  // returns only when Cancel was pressed
  EXPECT_TRUE(Script.Done());
}

TEST(StartState, ToleranceIsClampedWhenTheFieldLosesTheFocus) {
  Program P;
  struct Case {
    const char* Typed;
    int Value;
  };
  // Typed texts with the value each must end as. For example, "1234567" is above the maximum and
  // becomes 999998, "-5" and "" become 0, and "99999999999" ends as 0 rather than at the maximum.
  const Case Cases[] = {{"-5", 0}, {"1234567", 999998}, {"", 0}, {"999998", 999998},
                        {"17", 17}, {"99999999999", 0}};
  ModalScript Script;
  std::vector<std::pair<int, QString>> Seen;
  Script.On<TForm2>([&](TForm2* D) {
    for (const Case& C : Cases) {
      D->SpinEdit1->setFocus();
      // Setting the inner editor's text directly puts out-of-range entries into the field.
      // Clamping is expected only when focus moves away on the next line.
      D->SpinEdit1->findChild<QLineEdit*>()->setText(QString::fromUtf8(C.Typed));
      D->Edit1->setFocus();  // the focus leaves the field
      // Both the value and the shown text are recorded, and both must equal the clamped number.
      Seen.emplace_back(D->SpinEdit1->value(), D->SpinEdit1->text());
    }
    D->Button_Cancel->click();
  });
  P.Form1.N_FilesInClick();
  EXPECT_TRUE(Script.Done());
  // ASSERT guards the index into Cases in the loop below.
  ASSERT_EQ(Seen.size(), std::size(Cases));
  for (std::size_t i = 0; i < Seen.size(); ++i) {
    EXPECT_EQ(Seen[i].first, Cases[i].Value) << Cases[i].Typed;
    EXPECT_EQ(Seen[i].second, QString::number(Cases[i].Value)) << Cases[i].Typed;
  }
}

}  // namespace
}  // namespace mirvanta::test
