/*
 * Holds the interface phrases of the main window, the search window, the file selection dialog and
 * the start-failure messages as compile-time constants. Several carry %1…%n placeholders that
 * callers fill in order with QString::arg. The file-filter strings alternate description and
 * pattern, separated by '|'.
 */
#pragma once
#include "platform/Language.h"
// The captions of the two windows, UTF-8.

namespace mirvanta::texts {

// TForm1
inline constexpr Phrase kForm1Caption = " Mirvanta 1.1";
inline constexpr Phrase kShellExecuteCaption = "Запустить файл через внешнюю программу";
// The & before a letter marks the menu mnemonic, so letters marked in one menu should stay
// distinct.
inline constexpr Phrase kMenuControl = "&Управление";
inline constexpr Phrase kMenuFilesIn = "&Загрузить и сравнить файлы . . .";
inline constexpr Phrase kMenuEmulIn = "&Определить внешнюю программу . . .";
inline constexpr Phrase kMenuTxt = "&Результаты -> в txt-файл . . .";
inline constexpr Phrase kMenuPatch = "Результаты -> в па&тч . . .";
inline constexpr Phrase kMenuAllRangesToRight = "&Все участки переместить направо";
inline constexpr Phrase kMenuAllRangesInvertion = "&Переключить все участки";
inline constexpr Phrase kMenuSelectionToLeft = "Выделенные участки переместить на&лево";
inline constexpr Phrase kMenuSelectionToRight = "Выделенные участки переместить напр&аво";
inline constexpr Phrase kMenuSelectAll = "Выделить вс&е участки";
inline constexpr Phrase kMenuSelectApplied = "Выделить &участки, перемещённые налево";
inline constexpr Phrase kMenuSearch = "Пои&ск участков . . .";
inline constexpr Phrase kMenuPatchWithoutSelected = "Результаты без вы&деленных -> в патч . . .";
// The counts after the caption while a pair is loaded: applied and selected ranges.
inline constexpr Phrase kCaptionCounts = " — применено: %1, выделено: %2";
inline constexpr Phrase kMenuBaseHex = "&с.с.: hex";
inline constexpr Phrase kMenuBaseDec = "&с.с.: dec";
inline constexpr Phrase kMenuHexDec = "&Сменить систему счисления";
inline constexpr Phrase kEmulTitle = "Определите программу для запуска файла";
// Description and pattern alternate, so this string holds two filters.
inline constexpr Phrase kEmulFilter = "Все файлы|*.*|Исполняемые файлы (*.exe)|*.exe";
inline constexpr Phrase kPatchTitle = "Определите файл для сохранения патча";
// Where an entry has several patterns, they are separated by "; " inside one pattern field.
inline constexpr Phrase kPatchFilter =
    "Патчи IPS (*.ips)|*.ips|Патчи BPS (*.bps)|*.bps|Патчи UPS (*.ups)|*.ups|"
    "Патчи xdelta (*.xdelta, *.vcdiff)|*.xdelta; *.vcdiff|Патчи PPF (*.ppf)|*.ppf";
inline constexpr Phrase kPatchOverPairFile =
    "Патч нельзя записать на место сравниваемого файла. Выберите другое имя.";
// The language menu reads alike in every language, so that anyone finds the way back;
// each language is named in itself.
inline constexpr const char* kMenuLanguage = "Язык / &Language";
inline constexpr const char* kLanguageRussian = "&Русский";
inline constexpr const char* kLanguageEnglish = "&English";
inline constexpr const char* kLanguageNextStart =
    "Язык интерфейса сменится при следующем запуске программы.\n\n"
    "The interface language changes at the next start of the program.";
inline constexpr Phrase kPatchNotAFile =
    "Под этим именем уже есть папка или особый файл, а не обычный файл. Выберите другое имя.";
// StartFailedText appends " '" + program + "': " and then one of the reasons below.
inline constexpr Phrase kStartFailed = "Ошибка при запуске внешней программы";
// Why, after the program's name.
inline constexpr Phrase kStartFailedNotFound = "файл не найден";
// Chosen only for EACCES when stat reports a directory.
inline constexpr Phrase kStartFailedFolder = "это папка, а не программа";
// Chosen for EACCES on a non-directory, and for EPERM.
inline constexpr Phrase kStartFailedNotExecutable =
    "нет права на запуск (файл не помечен как исполняемый или недоступен)";
// Chosen for ENOEXEC.
inline constexpr Phrase kStartFailedNotAProgram =
    "файл не является программой, которую может запустить система";
// Chosen for ENOMEM and EAGAIN.
inline constexpr Phrase kStartFailedNoMemory = "недостаточно памяти";
// Ends in a space because the errno number is appended directly after it.
inline constexpr Phrase kStartFailedError = "системная ошибка ";

// SearchWindow
inline constexpr Phrase kSearchCaption = "Поиск участков";
// The first three captions map to Reply::Present, Reply::Absent and Reply::Skip.
inline constexpr Phrase kPresentCaption = "Эффект есть";
inline constexpr Phrase kAbsentCaption = "Эффекта нет";
inline constexpr Phrase kSkipCaption = "Не понять";
// Enabled from step 1 on, and after the end.
inline constexpr Phrase kUndoCaption = "Отменить ответ";
inline constexpr Phrase kFinishCaption = "Закончить";
inline constexpr Phrase kSavePatchCaption = "Сохранить патч . . .";
inline constexpr Phrase kSearchMoreCaption = "Искать ещё";
inline constexpr Phrase kSaveWithoutCaption = "Патч без найденных . . .";
// Step, candidates left of all, steps to go.
inline constexpr Phrase kSearchProgress =
    "Шаг %1.  Осталось кандидатов: %2 из %3.  Ещё шагов (примерно): %4";
// After the checks: the candidates among which the next needed range lies.
inline constexpr Phrase kSearchBlock = "Очередной нужный участок — среди %1 из них.";
// After the end: steps made, candidates left of all.
inline constexpr Phrase kSearchDoneProgress = "Сделано шагов: %1.  Осталось кандидатов: %2 из %3.";
// Ranges outside the search, and how many of them are applied.
inline constexpr Phrase kSearchContext =
    "Участков вне поиска: %1, из них перемещено налево: %2. Они остаются как есть на каждом "
    "шаге и после поиска.";
// Shown at step 0, when none of the candidates is applied.
inline constexpr Phrase kSearchCheck1 =
    "Проверка 1 из 2: ни один из участков поиска не перемещён налево. Эффекта быть не должно.";
// Shown at step 1. %1 is the candidate count.
inline constexpr Phrase kSearchCheck2 =
    "Проверка 2 из 2: налево перемещены все участки поиска (%1). Эффект должен быть.";
// Used from step 2 on. %1 is the subset size and %2 the candidate count.
inline constexpr Phrase kSearchSubset =
    "Налево перемещено участков: %1 из %2 (остальные на месте).";
// Added only when StartOrTell reports that the program started.
inline constexpr Phrase kSearchStarted = "Файл 1 запущен через внешнюю программу.";
// Added only when no program is set. A program that failed to start gets neither line.
inline constexpr Phrase kSearchNoProgram =
    "Внешняя программа не определена: запустите файл 1 сами.";
// Together with the next phrase, shown only when the step's write succeeded.
inline constexpr Phrase kSearchQuestion = "Есть ли эффект?";
inline constexpr Phrase kSearchFinishNote =
    "«Закончить» прервёт поиск и вернёт файл 1 в то состояние, в котором он был до поиска.";
// Used both for a failed step write and for a failed write at the end.
inline constexpr Phrase kSearchWriteFailed =
    "Участки не удалось записать в файл 1, поэтому ответить на этот шаг нельзя. «Отменить "
    "ответ» вернёт предыдущий шаг, «Закончить» — состояние файла 1 до поиска.";
// The list of steps: step, ranges of the search applied, of all, their numbers, the answer.
inline constexpr Phrase kSearchLine = "%1. Налево %2 из %3%4 — %5";
// Fills kSearchLine's %4 only for 1 to 8 ranges. Otherwise %4 becomes empty.
inline constexpr Phrase kSearchLineNumbers = " (№ %1)";
// These three fill kSearchLine's %5 when an answer is given.
inline constexpr Phrase kSearchLinePresent = "эффект есть";
inline constexpr Phrase kSearchLineAbsent = "эффекта нет";
inline constexpr Phrase kSearchLineSkip = "не понять";
// A finished search in the list, before the lines of the next one.
inline constexpr Phrase kSearchLineFound = "Найдено: № %1. Поиск следующего набора:";
// Asked every so many steps while the search goes on.
inline constexpr Phrase kSearchTooLong =
    "Сделано шагов: %1, а поиск не закончен. Так бывает, когда ответы противоречат друг "
    "другу: эффект появляется не всегда или зависит не только от участков.\n\n"
    "Продолжить поиск? «Отмена» закончит его и вернёт файл 1 в то состояние, в котором он "
    "был до поиска.";
// The count of ranges found and their numbers.
inline constexpr Phrase kSearchFound =
    "Поиск закончен. Найдено участков: %1 (№ %2).\n\nОни перемещены налево и выделены, "
    "участки вне поиска остались как были. «Сохранить патч» запишет патч всех перемещённых "
    "налево участков, «Патч без найденных» — патч всех участков, кроме найденных (файл 1 "
    "при этом не меняется); «Искать ещё» найдёт другой набор среди остальных участков "
    "поиска, оставив найденные на месте.";
// Shown for the status EffectWithNothingApplied.
inline constexpr Phrase kSearchEffectWithNothing =
    "Эффект есть и тогда, когда ни один из участков поиска не перемещён налево: его вызывают "
    "не они. Искать нечего.";
// Shown for the status NoEffectWithAllApplied.
inline constexpr Phrase kSearchNoEffectWithAll =
    "Эффекта нет даже тогда, когда налево перемещены все участки поиска: его не вызвать ни "
    "одним их набором. Искать нечего.";
// Shown for any other status that is not Found.
inline constexpr Phrase kSearchCannotDecide =
    "Ответы «Не понять» не оставили шагов, которые могли бы решить поиск. Найти участки "
    "не удалось.";
// Shown when rewriting Before succeeded at the end of a search that found nothing.
inline constexpr Phrase kSearchNothingChanged = "Файл 1 возвращён в то состояние, в котором он был до поиска.";
// Added below every final message.
inline constexpr Phrase kSearchCloseNote =
    "«Закончить» закроет окно; «Отменить ответ» вернёт последний шаг.";

// TForm2
inline constexpr Phrase kForm2Caption = "Окно выбора файлов для сравнения";
inline constexpr Phrase kName1Label =
    "Введите имя первого файла. Именно его будет представлять диаграмма и на него будут накладываться изменения";
inline constexpr Phrase kName2Label = "Введите имя файла, с которым будет сравниваться первый файл";
inline constexpr Phrase kToleranceLabel =
    "Количествово байт, считающихся совпадающими случайно (другими словами, cчитать совпадающие байты несовпадающими, если те расположены между несовпадающими в количестве не более далее указанного)";
inline constexpr Phrase kLoadedLabel =
    "В данный момент память программы занята сравниваемыми файлами. Если вы хотите сравнить другую пару файлов, Вам вначале необходимо выгрузить текущие. (При закрытии программы выгрузка осуществляется автоматически.)";
inline constexpr Phrase kChoiceCaption = "Выбор . . .";
inline constexpr Phrase kOKCaption = "Загрузить и сравнить";
inline constexpr Phrase kFilesOutCaption = "Выгрузить файлы";
inline constexpr Phrase kCancelCaption = "Отмена";
inline constexpr Phrase kChoiceTitle = "Выберите файл для сравнения";
// The two adjacent literals join into one string, so the patch entry continues the list after the
// last '|'.
inline constexpr Phrase kChoiceFilter =
    "Все файлы|*.*|NES (*.nes)|*.nes|GameBoy (*.gb, *.gbc)|*.gb; *.gbc|SNES (*.smc, *.sfc, *.fig)|*.smc; *.sfc; *.fig|Sega Genesis (*.smd, *.bin)|*.smd; *.bin|GBA (*.gba)|*.gba|"
    "Патчи (*.ips, *.bps, *.ups, *.xdelta, *.vcdiff, *.ppf)|*.ips; *.bps; *.ups; *.xdelta; *.vcdiff; *.ppf";

}  // namespace mirvanta::texts
