#pragma once
// The texts of mirvanta --bisect, UTF-8. A name goes between the quotes of a
// ...Before / ...After pair.

namespace mirvanta::texts {

// Progress, one line before each run, and the count of runs (always the last line).
inline constexpr const char* kBisectRunBefore = "Запуск ";
inline constexpr const char* kBisectRunApplied = ": применено участков ";
inline constexpr const char* kBisectRunOf = " из ";
inline constexpr const char* kBisectRunLeft = ", кандидатов осталось ";
inline constexpr const char* kBisectRunCount = "Запусков программы: ";

inline constexpr const char* kBisectOnlyLengthBefore = "Файлы '";
inline constexpr const char* kBisectOnlyLengthAnd = "' и '";
inline constexpr const char* kBisectOnlyLengthAfter =
    "' различаются только длиной (более длинный оканчивается нулевыми байтами): участков "
    "несовпадения нет, искать нечего";

inline constexpr const char* kBisectEffectWithNothingBefore =
    "Проверка не пройдена: эффект есть и без изменений — программа ответила «эффект есть» "
    "для файла '";
inline constexpr const char* kBisectEffectWithNothingAfter =
    "' без единого применённого участка. Поиск невозможен";
// The same checks over --ranges or beside --keep.
inline constexpr const char* kBisectEffectWithNoneSearchedAfter =
    "' без единого применённого участка поиска (участки --keep применены). Поиск невозможен";
inline constexpr const char* kBisectNoEffectWithAllSearchedAfter =
    "' со всеми применёнными участками поиска (и участками --keep). Поиск невозможен";
inline constexpr const char* kBisectNoEffectWithAllBefore =
    "Проверка не пройдена: эффекта нет и при всех участках — программа ответила «эффекта "
    "нет» для файла '";
inline constexpr const char* kBisectNoEffectWithAllAfter =
    "' со всеми применёнными участками. Поиск невозможен";
inline constexpr const char* kBisectCannotDecide =
    "Набор участков определить не удалось: программа слишком часто отвечала «не "
    "определить» (код 125)";

inline constexpr const char* kBisectListPastEndBefore = "В списке ";
inline constexpr const char* kBisectListPastEndMiddle = " указан участок ";
inline constexpr const char* kBisectListPastEndAfter = ", а всего участков ";
inline constexpr const char* kBisectBothListsBefore = "Участок ";
inline constexpr const char* kBisectBothListsAfter =
    " указан и в --ranges, и в --keep: участок поиска не может оставаться применённым";
inline constexpr const char* kBisectNoCandidates =
    "Участков для поиска не осталось: все участки указаны в --keep";
// Runs made, then the candidates left.
inline constexpr const char* kBisectMaxRunsBefore =
    "Поиск прерван: достигнут предел числа запусков (--max-runs): ";
inline constexpr const char* kBisectMaxRunsAfter = ". Кандидатов осталось: ";
// Before the command that writes the patch without the found set.
inline constexpr const char* kBisectPatchWithout =
    "Патч всех участков, кроме найденных (OUT — имя патча .ips, .bps или .ups): ";

inline constexpr const char* kBisectProgramBefore = "Программа '";
inline constexpr const char* kBisectTimeoutMiddle = "' не завершилась за ";
inline constexpr const char* kBisectTimeoutAfter = " с и была остановлена. Поиск прерван";
inline constexpr const char* kBisectAbortCodeMiddle = "' завершилась с кодом ";
inline constexpr const char* kBisectAbortCodeAfter = " (128 и больше). Поиск прерван";
inline constexpr const char* kBisectAbortSignalMiddle = "' завершена сигналом ";
inline constexpr const char* kBisectAbortSignalAfter = ". Поиск прерван";
inline constexpr const char* kBisectStartFailedBefore = "Не удалось запустить программу '";
inline constexpr const char* kBisectStartFailedAfter = "': ";
inline constexpr const char* kBisectWaitFailedBefore =
    "Не удалось дождаться завершения программы '";
inline constexpr const char* kBisectWaitFailedAfter = "': ";
inline constexpr const char* kBisectNotAProgram = "это не программа (в начале файла нет строки #!)";
// After what another program did to the pair, told by the core.
inline constexpr const char* kBisectPairChangedAfter =
    ". Поиск прерван: запустите его заново, когда файлы не будут меняться другими программами";
inline constexpr const char* kBisectInterrupted = "Поиск прерван сигналом завершения";

inline constexpr const char* kBisectJournalBefore =
    "Не удалось создать журнал отмены в папке '";
inline constexpr const char* kBisectJournalAfter = "': ";
inline constexpr const char* kBisectChangeBefore = "Ошибка при изменении файла '";
inline constexpr const char* kBisectChangeAfter = "': ";
inline constexpr const char* kBisectRestoredBefore = "Файл '";
inline constexpr const char* kBisectRestoredAfter = "' возвращён в исходное состояние";
inline constexpr const char* kBisectNotRestoredBefore = "Не удалось вернуть файл '";
inline constexpr const char* kBisectNotRestoredMiddle = "' в исходное состояние: ";
inline constexpr const char* kBisectNotRestoredAfter =
    ". Журнал отмены сохранён: файл будет восстановлен при следующем запуске окна программы";

// A test program that changed the pair: the search stops, and says what it found.
// A file 1 whose length the test program changed (after kBisectNotRestoredMiddle and
// the length): what the put-back could not do, and what is left of the journal.
inline constexpr const char* kBisectPastEnd = "; участков за концом файла, которые нельзя восстановить: ";
inline constexpr const char* kBisectZerosLeft =
    "; за исходным концом файла остались добавленные для сравнения нулевые байты, а за ними — "
    "байты, дописанные программой";
inline constexpr const char* kBisectJournalKeptBefore = ". Журнал отмены сохранён: '";
inline constexpr const char* kBisectJournalNamedAfter =
    "' (в нём исходные байты этих участков; окно программы при следующем запуске назовёт его)";
inline constexpr const char* kBisectJournalCutAfter =
    "': при следующем запуске окно программы предложит вернуть файлу исходную длину";
inline constexpr const char* kBisectWithinLengthBack =
    ". Все участки в пределах этой длины восстановлены, журнал отмены удалён";

inline constexpr const char* kBisectChangedBefore = "Программа '";
inline constexpr const char* kBisectReplaced1Middle = "' заменила или удалила файл '";
inline constexpr const char* kBisectReplaced1After =
    "': по этому имени теперь другой файл или ничего. Поиск прерван";
inline constexpr const char* kBisectChanged2Middle = "' изменила файл '";
inline constexpr const char* kBisectChanged2After =
    "', который при поиске не должен изменяться. Поиск прерван";
inline constexpr const char* kBisectLengthMiddle = "' изменила длину файла '";
inline constexpr const char* kBisectLengthWas = "': было ";
inline constexpr const char* kBisectLengthNow = " байт, стало ";
inline constexpr const char* kBisectLengthAfter = ". Поиск прерван";
inline constexpr const char* kBisectRangesMiddle = "' изменила в файле '";
inline constexpr const char* kBisectRangesRange = "' байты участка ";
inline constexpr const char* kBisectRangesStart = " (начало ";
inline constexpr const char* kBisectRangesLength = ", длина ";
inline constexpr const char* kBisectRangesClose = ")";
inline constexpr const char* kBisectRangesMore = " и ещё участков: ";
inline constexpr const char* kBisectRangesAfter = ". Поиск прерван";
// After kBisectRangesMiddle and file 1's name: a byte between the ranges, or its block.
inline constexpr const char* kBisectOutsideClose = "' ";
inline constexpr const char* kBisectOutsideAt = "байты вне участков: первый изменённый байт по смещению ";
inline constexpr const char* kBisectOutsideBlock = "байты вне участков в блоке от смещения ";
inline constexpr const char* kBisectOutsideBlockTo = " до ";
// The ranges are back, the bytes between them as the program left them.
inline constexpr const char* kBisectRangesBackBefore = "Участки файла '";
inline constexpr const char* kBisectRangesBackMiddle =
    "' возвращены в исходное состояние, но программа изменила в нём ";
inline constexpr const char* kBisectRangesBackAfter =
    ". Эти байты остались такими, какими их оставила программа: журнал отмены хранит только "
    "байты участков";
// Why the put-back is not complete (after kBisectNotRestoredMiddle).
inline constexpr const char* kBisectNotBackReplaced = "по этому имени теперь другой файл или ничего";
inline constexpr const char* kBisectNotBackLength = "длина файла ";
inline constexpr const char* kBisectNotBackLengthInstead = " байт вместо ";
inline constexpr const char* kBisectNotBackRange = "байты участка ";
inline constexpr const char* kBisectNotBackRangeAfter = " не совпадают с исходными";

}  // namespace mirvanta::texts
