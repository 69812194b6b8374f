// The windows in English: nothing Russian left on them, and every English text fits
// the control the Russian one was laid out for.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <set>

#include "WindowsTestSupport.h"
#include "platform/qt/Application.h"
#include "windows/BytesWindow.h"
#include "windows/Controls.h"
#include "windows/SearchWindow.h"

namespace mirvanta::test {
namespace {

// Switches the application to English on construction and back to Russian on destruction, so
// whatever is built while it lives speaks English.
struct EnglishFirst {
  EnglishFirst() {
    EnsureApp();
    UseLanguage(Language::English);
  }
  ~EnglishFirst() { UseLanguage(Language::Russian); }
};

// The windows built in English, loaded, with the search and bytes windows open.
struct EnglishProgram : testing::Test {
  // Declared first, so Program P is built after the switch to English and destroyed before the
  // switch back.
  EnglishFirst Lang;
  Program P;
  TempDir Dir;
  ModalScript Script;
  // Any failed ASSERT here stops the test before its body, so Windows() never returns a null
  // search or bytes window.
  void SetUp() override {
    ASSERT_TRUE(P.LoadSample(Dir, Script));
    P.Form1.N_SelectAll->trigger();
    P.Form1.N_Search->trigger();
    ASSERT_TRUE(P.Form1.Search);
    P.Form1.N_GoTo->trigger();
    ASSERT_TRUE(P.Form1.Bytes);
  }
  void TearDown() override {
    if (P.Form1.Search) P.Form1.Search->FinishClick();
  }
  std::vector<QWidget*> Windows() {
    return {&P.Form1, &P.Form2, P.Form1.Search, P.Form1.Bytes};
  }
};

// U+0400 to U+04FF is Unicode's Cyrillic block; one such character is enough, so "Отмена" is
// caught and "Cancel" passes.
bool HasCyrillic(const QString& T) {
  for (QChar c : T)
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  return false;
}

// Every text a user can read on W: its title, captions, items, menus and tips; the
// language menu names each language in itself and is left out.
void CollectTexts(QWidget* W, QStringList& Out) {
  // findChildren searches recursively, so nested controls are covered as well as the window's
  // direct children.
  Out << W->windowTitle() << W->toolTip();
  for (QWidget* C : W->findChildren<QWidget*>()) {
    // Walks from the child up through every parent, so a widget anywhere inside the language menu
    // is skipped, not only the menu itself.
    bool InLanguageMenu = false;
    for (QObject* O = C; O; O = O->parent())
      InLanguageMenu = InLanguageMenu || O->objectName() == QLatin1String("LanguageMenu");
    if (InLanguageMenu) continue;
    Out << C->toolTip() << C->whatsThis() << C->statusTip();
    if (auto* L = qobject_cast<QLabel*>(C)) Out << L->text();
    if (auto* B = qobject_cast<QAbstractButton*>(C)) Out << B->text();
    if (auto* Box = qobject_cast<QComboBox*>(C))
      for (int i = 0; i < Box->count(); ++i) Out << Box->itemText(i);
    if (auto* M = qobject_cast<QMenu*>(C)) {
      Out << M->title();
      // Menu items are actions, not widgets, so their texts are read here; an item that opens the
      // language menu is left out.
      for (QAction* A : M->actions())
        if (!A->menu() || A->menu()->objectName() != QLatin1String("LanguageMenu"))
          Out << A->text() << A->toolTip();
    }
  }
}

TEST_F(EnglishProgram, NoRussianLeftOnAnyWindow) {
  for (QWidget* W : Windows()) {
    QStringList Texts;
    CollectTexts(W, Texts);
    SCOPED_TRACE(W->metaObject()->className());
    // More than 10 characters in all proves texts were collected, so the Cyrillic check below
    // cannot pass on nothing.
    EXPECT_GT(Texts.join(QString()).size(), 10);
    for (const QString& T : Texts) EXPECT_FALSE(HasCyrillic(T)) << T.toStdString();
  }
  // The memos' information and the caption of the loaded window too.
  for (const QString& T : {P.Form1.windowTitle(), P.Form1.Memo1->toPlainText(),
                           P.Form1.Memo2->toPlainText(), P.Form1.Memo3->toPlainText()})
    EXPECT_FALSE(HasCyrillic(T)) << T.toStdString();
}

TEST_F(EnglishProgram, EveryTextFitsItsControl) {
  for (QWidget* W : Windows()) {
    for (QWidget* C : W->findChildren<QWidget*>()) {
      // Measured against W rather than the screen, so hidden controls are skipped even while W
      // itself is not shown.
      if (!C->isVisibleTo(W)) continue;
      const QFontMetrics Fm = C->fontMetrics();
      const QRect Room = C->contentsRect();
      QString T;
      bool Wrapped = false;
      int Margin = 0;
      if (auto* L = qobject_cast<QLabel*>(C)) {
        T = L->text();
        Wrapped = L->wordWrap();
      } else if (auto* B = qobject_cast<QPushButton*>(C)) {
        // The ampersand only marks the access key and is not drawn, so it is not measured.
        T = B->text().remove(QLatin1Char('&'));
        Wrapped = qobject_cast<WordWrapButton*>(C) != nullptr;
        Margin = 6;  // the button's frame
      } else if (auto* Box = qobject_cast<QComboBox*>(C)) {
        for (int i = 0; i < Box->count(); ++i)
          if (Fm.horizontalAdvance(Box->itemText(i)) > Room.width() - 20)
            ADD_FAILURE() << "clipped item: " << Box->itemText(i).toStdString();
        continue;
      } else {
        continue;
      }
      if (T.isEmpty()) continue;
      SCOPED_TRACE(T.toStdString());
      if (Wrapped) {
        // The 100000-pixel height leaves only the width binding: with room 80×30 and margin 6, the
        // text wraps at 74 pixels and must then be at most 30 high.
        const QRect Need = Fm.boundingRect(QRect(0, 0, Room.width() - Margin, 100000),
                                           Qt::TextWordWrap, T);
        EXPECT_LE(Need.height(), Room.height());
      } else {
        EXPECT_LE(Fm.horizontalAdvance(T) + Margin, Room.width());
      }
    }
  }
  // The menu bar's titles in one row, as in Russian.
  QMenuBar* Bar = P.Form1.menuBar();
  // A size hint no wider than the window means the bar needs no second row.
  EXPECT_LE(Bar->sizeHint().width(), P.Form1.width());
}

TEST_F(EnglishProgram, MenuAccessKeysStayUnique) {
  // The menu bar's titles form the first list and each top menu's items one more; keys need only
  // differ within one list.
  std::vector<QList<QAction*>> Menus{P.Form1.menuBar()->actions()};
  for (QAction* Top : P.Form1.menuBar()->actions())
    if (Top->menu()) Menus.push_back(Top->menu()->actions());
  for (const QList<QAction*>& Items : Menus) {
    std::set<QChar> Seen;
    for (QAction* Item : Items) {
      if (Item->isSeparator()) continue;
      const int At = Item->text().indexOf(QLatin1Char('&'));
      // The character after the first ampersand is the key, lowercased so "&File" and "&find"
      // count as a clash.
      ASSERT_GE(At, 0) << Item->text().toStdString();
      EXPECT_TRUE(Seen.insert(Item->text()[At + 1].toLower()).second) << Item->text().toStdString();
    }
  }
}

TEST(EnglishWindows, RussianAgainAfterSwitchingBack) {
  {
    // Within the block P is destroyed before Lang switches back, so the second Program is built in
    // Russian.
    EnglishFirst Lang;
    Program P;
    EXPECT_EQ(P.Form1.N1->title(), QStringLiteral("&Control"));
  }
  Program P;
  EXPECT_EQ(P.Form1.N1->title(), QStringLiteral("&Управление"));
}

}  // namespace
}  // namespace mirvanta::test
