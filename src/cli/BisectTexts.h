#pragma once
#include "platform/Language.h"
// The texts of mirvanta --bisect, UTF-8. A name goes between the quotes of a
// ...Before / ...After pair.

namespace mirvanta::texts {

// Progress, one line before each run, and the count of runs (always the last line).
inline constexpr Phrase kBisectRunBefore = "Запуск ";
inline constexpr Phrase kBisectRunApplied = ": применено участков ";
inline constexpr Phrase kBisectRunOf = " из ";
inline constexpr Phrase kBisectRunLeft = ", кандидатов осталось ";
inline constexpr Phrase kBisectRunCount = "Запусков программы: ";

inline constexpr Phrase kBisectOnlyLengthBefore = "Файлы '";
inline constexpr Phrase kBisectOnlyLengthAnd = "' и '";
inline constexpr Phrase kBisectOnlyLengthAfter =
    "' различаются только длиной (более длинный оканчивается нулевыми байтами): участков "
    "несовпадения нет, искать нечего";

inline constexpr Phrase kBisectEffectWithNothingBefore =
    "Проверка не пройдена: эффект есть и без изменений — программа ответила «эффект есть» "
    "для файла '";
inline constexpr Phrase kBisectEffectWithNothingAfter =
    "' без единого применённого участка. Поиск невозможен";
// The same checks over --ranges or beside --keep.
inline constexpr Phrase kBisectEffectWithNoneSearchedAfter =
    "' без единого применённого участка поиска (участки --keep применены). Поиск невозможен";
inline constexpr Phrase kBisectNoEffectWithAllSearchedAfter =
    "' со всеми применёнными участками поиска (и участками --keep). Поиск невозможен";
inline constexpr Phrase kBisectNoEffectWithAllBefore =
    "Проверка не пройдена: эффекта нет и при всех участках — программа ответила «эффекта "
    "нет» для файла '";
inline constexpr Phrase kBisectNoEffectWithAllAfter =
    "' со всеми применёнными участками. Поиск невозможен";
inline constexpr Phrase kBisectCannotDecide =
    "Набор участков определить не удалось: программа слишком часто отвечала «не "
    "определить» (код 125)";

inline constexpr Phrase kBisectListPastEndBefore = "В списке ";
inline constexpr Phrase kBisectListPastEndMiddle = " указан участок ";
inline constexpr Phrase kBisectListPastEndAfter = ", а всего участков ";
inline constexpr Phrase kBisectBothListsBefore = "Участок ";
inline constexpr Phrase kBisectBothListsAfter =
    " указан и в --ranges, и в --keep: участок поиска не может оставаться применённым";
inline constexpr Phrase kBisectNoCandidates =
    "Участков для поиска не осталось: все участки указаны в --keep";
// Runs made, then the candidates left.
inline constexpr Phrase kBisectMaxRunsBefore =
    "Поиск прерван: достигнут предел числа запусков (--max-runs): ";
inline constexpr Phrase kBisectMaxRunsAfter = ". Кандидатов осталось: ";
// Before the command that writes the patch without the found set.
inline constexpr Phrase kBisectPatchWithout =
    "Патч всех участков, кроме найденных (OUT — имя патча .ips, .bps или .ups): ";

inline constexpr Phrase kBisectProgramBefore = "Программа '";
inline constexpr Phrase kBisectTimeoutMiddle = "' не завершилась за ";
inline constexpr Phrase kBisectTimeoutAfter = " с и была остановлена. Поиск прерван";
inline constexpr Phrase kBisectAbortCodeMiddle = "' завершилась с кодом ";
inline constexpr Phrase kBisectAbortCodeAfter = " (128 и больше). Поиск прерван";
inline constexpr Phrase kBisectAbortSignalMiddle = "' завершена сигналом ";
inline constexpr Phrase kBisectAbortSignalAfter = ". Поиск прерван";
inline constexpr Phrase kBisectStartFailedBefore = "Не удалось запустить программу '";
inline constexpr Phrase kBisectStartFailedAfter = "': ";
inline constexpr Phrase kBisectWaitFailedBefore =
    "Не удалось дождаться завершения программы '";
inline constexpr Phrase kBisectWaitFailedAfter = "': ";
inline constexpr Phrase kBisectNotAProgram = "это не программа (в начале файла нет строки #!)";
// After what another program did to the pair, told by the core.
inline constexpr Phrase kBisectPairChangedAfter =
    ". Поиск прерван: запустите его заново, когда файлы не будут меняться другими программами";
inline constexpr Phrase kBisectInterrupted = "Поиск прерван сигналом завершения";

inline constexpr Phrase kBisectJournalBefore =
    "Не удалось создать журнал отмены в папке '";
inline constexpr Phrase kBisectJournalAfter = "': ";
inline constexpr Phrase kBisectChangeBefore = "Ошибка при изменении файла '";
inline constexpr Phrase kBisectChangeAfter = "': ";
inline constexpr Phrase kBisectRestoredBefore = "Файл '";
inline constexpr Phrase kBisectRestoredAfter = "' возвращён в исходное состояние";
inline constexpr Phrase kBisectNotRestoredBefore = "Не удалось вернуть файл '";
inline constexpr Phrase kBisectNotRestoredMiddle = "' в исходное состояние: ";
inline constexpr Phrase kBisectNotRestoredAfter =
    ". Журнал отмены сохранён: файл будет восстановлен при следующем запуске окна программы";

// A test program that changed the pair: the search stops, and says what it found.
// A file 1 whose length the test program changed (after kBisectNotRestoredMiddle and
// the length): what the put-back could not do, and what is left of the journal.
inline constexpr Phrase kBisectPastEnd = "; участков за концом файла, которые нельзя восстановить: ";
inline constexpr Phrase kBisectZerosLeft =
    "; за исходным концом файла остались добавленные для сравнения нулевые байты, а за ними — "
    "байты, дописанные программой";
inline constexpr Phrase kBisectJournalKeptBefore = ". Журнал отмены сохранён: '";
inline constexpr Phrase kBisectJournalNamedAfter =
    "' (в нём исходные байты этих участков; окно программы при следующем запуске назовёт его)";
inline constexpr Phrase kBisectJournalCutAfter =
    "': при следующем запуске окно программы предложит вернуть файлу исходную длину";
inline constexpr Phrase kBisectWithinLengthBack =
    ". Все участки в пределах этой длины восстановлены, журнал отмены удалён";

inline constexpr Phrase kBisectChangedBefore = "Программа '";
inline constexpr Phrase kBisectReplaced1Middle = "' заменила или удалила файл '";
inline constexpr Phrase kBisectReplaced1After =
    "': по этому имени теперь другой файл или ничего. Поиск прерван";
inline constexpr Phrase kBisectChanged2Middle = "' изменила файл '";
inline constexpr Phrase kBisectChanged2After =
    "', который при поиске не должен изменяться. Поиск прерван";
inline constexpr Phrase kBisectLengthMiddle = "' изменила длину файла '";
inline constexpr Phrase kBisectLengthWas = "': было ";
inline constexpr Phrase kBisectLengthNow = " байт, стало ";
inline constexpr Phrase kBisectLengthAfter = ". Поиск прерван";
inline constexpr Phrase kBisectRangesMiddle = "' изменила в файле '";
inline constexpr Phrase kBisectRangesRange = "' байты участка ";
inline constexpr Phrase kBisectRangesStart = " (начало ";
inline constexpr Phrase kBisectRangesLength = ", длина ";
inline constexpr Phrase kBisectRangesClose = ")";
inline constexpr Phrase kBisectRangesMore = " и ещё участков: ";
inline constexpr Phrase kBisectRangesAfter = ". Поиск прерван";
// After kBisectRangesMiddle and file 1's name: a byte between the ranges, or its block.
inline constexpr Phrase kBisectOutsideClose = "' ";
inline constexpr Phrase kBisectOutsideAt = "байты вне участков: первый изменённый байт по смещению ";
inline constexpr Phrase kBisectOutsideBlock = "байты вне участков в блоке от смещения ";
inline constexpr Phrase kBisectOutsideBlockTo = " до ";
// The ranges are back, the bytes between them as the program left them.
inline constexpr Phrase kBisectRangesBackBefore = "Участки файла '";
inline constexpr Phrase kBisectRangesBackMiddle =
    "' возвращены в исходное состояние, но программа изменила в нём ";
inline constexpr Phrase kBisectRangesBackAfter =
    ". Эти байты остались такими, какими их оставила программа: журнал отмены хранит только "
    "байты участков";
// Why the put-back is not complete (after kBisectNotRestoredMiddle).
inline constexpr Phrase kBisectNotBackReplaced = "по этому имени теперь другой файл или ничего";
inline constexpr Phrase kBisectNotBackLength = "длина файла ";
inline constexpr Phrase kBisectNotBackLengthInstead = " байт вместо ";
inline constexpr Phrase kBisectNotBackRange = "байты участка ";
inline constexpr Phrase kBisectNotBackRangeAfter = " не совпадают с исходными";

}  // namespace mirvanta::texts
