/*
 * Adds a menu of two checkable, mutually exclusive languages to the menu bar. Picking one saves
 * its name in the settings. A message appears only when the pick differs from the language the
 * program is running in now.
 */
#include "windows/LanguageMenu.h"

#include <QActionGroup>

#include "cli/LanguageChoice.h"
#include "windows/AppSettings.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

QMenu* AddLanguageMenu(QMenuBar* Bar, Prompts& Ask) {
  QMenu* Menu = Bar->addMenu(QString::fromUtf8(texts::kMenuLanguage));
  Menu->setObjectName(QStringLiteral("LanguageMenu"));
  // The group lets only one of the actions stay checked. It is parented to Menu, so it goes with
  // the menu.
  auto* Group = new QActionGroup(Menu);
  const struct {
    Language L;
    const char* Name;
  } Items[] = {{Language::Russian, texts::kLanguageRussian},
               {Language::English, texts::kLanguageEnglish}};
  // Builds the program's icon from the XPM image compiled into the program.
  for (const auto& Item : Items) {
    QAction* A = Menu->addAction(QString::fromUtf8(Item.Name));
    A->setCheckable(true);
    // The running language is the one checked, whatever the settings may hold after an earlier
    // pick in this session.
    A->setChecked(Item.L == CurrentLanguage());
    Group->addAction(A);
    // Ask is captured by reference, so it must outlive the menu. L is copied into the lambda for
    // each item.
    QObject::connect(A, &QAction::triggered, Menu, [L = Item.L, &Ask] {
      AppSettings().setValue(QString::fromLatin1(kLanguageKey), QString::fromLatin1(LanguageName(L)));
      if (L != CurrentLanguage()) Ask.ShowMessage(texts::kLanguageNextStart);
    });
  }
  return Menu;
}

}  // namespace mirvanta
