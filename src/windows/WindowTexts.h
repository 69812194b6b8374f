#pragma once
// The captions of the two windows, UTF-8.

namespace mirvanta::texts {

// TForm1
inline constexpr const char* kForm1Caption = " Mirvanta 1.1";
inline constexpr const char* kShellExecuteCaption = "Запустить файл через внешнюю программу";
inline constexpr const char* kMenuControl = "&Управление";
inline constexpr const char* kMenuFilesIn = "&Загрузить и сравнить файлы . . .";
inline constexpr const char* kMenuEmulIn = "&Определить внешнюю программу . . .";
inline constexpr const char* kMenuTxt = "&Результаты -> в txt-файл . . .";
inline constexpr const char* kMenuPatch = "Результаты -> в па&тч . . .";
inline constexpr const char* kMenuAllRangesToRight = "&Все участки переместить направо";
inline constexpr const char* kMenuAllRangesInvertion = "&Переключить все участки";
inline constexpr const char* kMenuSelectionToLeft = "Выделенные участки переместить на&лево";
inline constexpr const char* kMenuSelectionToRight = "Выделенные участки переместить напр&аво";
inline constexpr const char* kMenuSelectAll = "Выделить вс&е участки";
inline constexpr const char* kMenuSelectApplied = "Выделить &участки, перемещённые налево";
inline constexpr const char* kMenuSearch = "Пои&ск участков . . .";
inline constexpr const char* kMenuPatchWithoutSelected = "Результаты без вы&деленных -> в патч . . .";
// The counts after the caption while a pair is loaded: applied and selected ranges.
inline constexpr const char* kCaptionCounts = " — применено: %1, выделено: %2";
inline constexpr const char* kMenuBaseHex = "&с.с.: hex";
inline constexpr const char* kMenuBaseDec = "&с.с.: dec";
inline constexpr const char* kMenuHexDec = "&Сменить систему счисления";
inline constexpr const char* kEmulTitle = "Определите программу для запуска файла";
inline constexpr const char* kEmulFilter = "Все файлы|*.*|Исполняемые файлы (*.exe)|*.exe";
inline constexpr const char* kPatchTitle = "Определите файл для сохранения патча";
inline constexpr const char* kPatchFilter =
    "Патчи IPS (*.ips)|*.ips|Патчи BPS (*.bps)|*.bps|Патчи UPS (*.ups)|*.ups|"
    "Патчи xdelta (*.xdelta, *.vcdiff)|*.xdelta; *.vcdiff|Патчи PPF (*.ppf)|*.ppf";
inline constexpr const char* kPatchOverPairFile =
    "Патч нельзя записать на место сравниваемого файла. Выберите другое имя.";
inline constexpr const char* kPatchNotAFile =
    "Под этим именем уже есть папка или особый файл, а не обычный файл. Выберите другое имя.";
inline constexpr const char* kStartFailed = "Ошибка при запуске внешней программы";
// Why, after the program's name.
inline constexpr const char* kStartFailedNotFound = "файл не найден";
inline constexpr const char* kStartFailedFolder = "это папка, а не программа";
inline constexpr const char* kStartFailedNotExecutable =
    "нет права на запуск (файл не помечен как исполняемый или недоступен)";
inline constexpr const char* kStartFailedNotAProgram =
    "файл не является программой, которую может запустить система";
inline constexpr const char* kStartFailedNoMemory = "недостаточно памяти";
inline constexpr const char* kStartFailedError = "системная ошибка ";

// SearchWindow
inline constexpr const char* kSearchCaption = "Поиск участков";
inline constexpr const char* kPresentCaption = "Эффект есть";
inline constexpr const char* kAbsentCaption = "Эффекта нет";
inline constexpr const char* kSkipCaption = "Не понять";
inline constexpr const char* kUndoCaption = "Отменить ответ";
inline constexpr const char* kFinishCaption = "Закончить";
inline constexpr const char* kSavePatchCaption = "Сохранить патч . . .";
inline constexpr const char* kSearchMoreCaption = "Искать ещё";
inline constexpr const char* kSaveWithoutCaption = "Патч без найденных . . .";
// Step, candidates left of all, steps to go.
inline constexpr const char* kSearchProgress =
    "Шаг %1.  Осталось кандидатов: %2 из %3.  Ещё шагов (примерно): %4";
// After the checks: the candidates among which the next needed range lies.
inline constexpr const char* kSearchBlock = "Очередной нужный участок — среди %1 из них.";
// After the end: steps made, candidates left of all.
inline constexpr const char* kSearchDoneProgress = "Сделано шагов: %1.  Осталось кандидатов: %2 из %3.";
// Ranges outside the search, and how many of them are applied.
inline constexpr const char* kSearchContext =
    "Участков вне поиска: %1, из них перемещено налево: %2. Они остаются как есть на каждом "
    "шаге и после поиска.";
inline constexpr const char* kSearchCheck1 =
    "Проверка 1 из 2: ни один из участков поиска не перемещён налево. Эффекта быть не должно.";
inline constexpr const char* kSearchCheck2 =
    "Проверка 2 из 2: налево перемещены все участки поиска (%1). Эффект должен быть.";
inline constexpr const char* kSearchSubset =
    "Налево перемещено участков: %1 из %2 (остальные на месте).";
inline constexpr const char* kSearchStarted = "Файл 1 запущен через внешнюю программу.";
inline constexpr const char* kSearchNoProgram =
    "Внешняя программа не определена: запустите файл 1 сами.";
inline constexpr const char* kSearchQuestion = "Есть ли эффект?";
inline constexpr const char* kSearchFinishNote =
    "«Закончить» прервёт поиск и вернёт файл 1 в то состояние, в котором он был до поиска.";
inline constexpr const char* kSearchWriteFailed =
    "Участки не удалось записать в файл 1, поэтому ответить на этот шаг нельзя. «Отменить "
    "ответ» вернёт предыдущий шаг, «Закончить» — состояние файла 1 до поиска.";
// The list of steps: step, ranges of the search applied, of all, their numbers, the answer.
inline constexpr const char* kSearchLine = "%1. Налево %2 из %3%4 — %5";
inline constexpr const char* kSearchLineNumbers = " (№ %1)";
inline constexpr const char* kSearchLinePresent = "эффект есть";
inline constexpr const char* kSearchLineAbsent = "эффекта нет";
inline constexpr const char* kSearchLineSkip = "не понять";
// A finished search in the list, before the lines of the next one.
inline constexpr const char* kSearchLineFound = "Найдено: № %1. Поиск следующего набора:";
// Asked every so many steps while the search goes on.
inline constexpr const char* kSearchTooLong =
    "Сделано шагов: %1, а поиск не закончен. Так бывает, когда ответы противоречат друг "
    "другу: эффект появляется не всегда или зависит не только от участков.\n\n"
    "Продолжить поиск? «Отмена» закончит его и вернёт файл 1 в то состояние, в котором он "
    "был до поиска.";
// The count of ranges found and their numbers.
inline constexpr const char* kSearchFound =
    "Поиск закончен. Найдено участков: %1 (№ %2).\n\nОни перемещены налево и выделены, "
    "участки вне поиска остались как были. «Сохранить патч» запишет патч всех перемещённых "
    "налево участков, «Патч без найденных» — патч всех участков, кроме найденных (файл 1 "
    "при этом не меняется); «Искать ещё» найдёт другой набор среди остальных участков "
    "поиска, оставив найденные на месте.";
inline constexpr const char* kSearchEffectWithNothing =
    "Эффект есть и тогда, когда ни один из участков поиска не перемещён налево: его вызывают "
    "не они. Искать нечего.";
inline constexpr const char* kSearchNoEffectWithAll =
    "Эффекта нет даже тогда, когда налево перемещены все участки поиска: его не вызвать ни "
    "одним их набором. Искать нечего.";
inline constexpr const char* kSearchCannotDecide =
    "Ответы «Не понять» не оставили шагов, которые могли бы решить поиск. Найти участки "
    "не удалось.";
inline constexpr const char* kSearchNothingChanged = "Файл 1 возвращён в то состояние, в котором он был до поиска.";
inline constexpr const char* kSearchCloseNote =
    "«Закончить» закроет окно; «Отменить ответ» вернёт последний шаг.";

// TForm2
inline constexpr const char* kForm2Caption = "Окно выбора файлов для сравнения";
inline constexpr const char* kName1Label =
    "Введите имя первого файла. Именно его будет представлять диаграмма и на него будут накладываться изменения";
inline constexpr const char* kName2Label = "Введите имя файла, с которым будет сравниваться первый файл";
inline constexpr const char* kToleranceLabel =
    "Количествово байт, считающихся совпадающими случайно (другими словами, cчитать совпадающие байты несовпадающими, если те расположены между несовпадающими в количестве не более далее указанного)";
inline constexpr const char* kLoadedLabel =
    "В данный момент память программы занята сравниваемыми файлами. Если вы хотите сравнить другую пару файлов, Вам вначале необходимо выгрузить текущие. (При закрытии программы выгрузка осуществляется автоматически.)";
inline constexpr const char* kChoiceCaption = "Выбор . . .";
inline constexpr const char* kOKCaption = "Загрузить и сравнить";
inline constexpr const char* kFilesOutCaption = "Выгрузить файлы";
inline constexpr const char* kCancelCaption = "Отмена";
inline constexpr const char* kChoiceTitle = "Выберите файл для сравнения";
inline constexpr const char* kChoiceFilter =
    "Все файлы|*.*|NES (*.nes)|*.nes|GameBoy (*.gb, *.gbc)|*.gb; *.gbc|SNES (*.smc, *.sfc, *.fig)|*.smc; *.sfc; *.fig|Sega Genesis (*.smd, *.bin)|*.smd; *.bin|GBA (*.gba)|*.gba|"
    "Патчи (*.ips, *.bps, *.ups, *.xdelta, *.vcdiff, *.ppf)|*.ips; *.bps; *.ups; *.xdelta; *.vcdiff; *.ppf";

}  // namespace mirvanta::texts
