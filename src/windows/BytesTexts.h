#pragma once
// The bytes view's model without widgets, the other half: src/bytesview/.
#include "platform/Language.h"
// The texts of the bytes window, UTF-8.

namespace mirvanta::texts {

inline constexpr Phrase kMenuBytes = "&Байты участка . . .";
inline constexpr Phrase kMenuGoTo = "Пере&йти к смещению или участку . . .";
inline constexpr Phrase kBytesCaption = "Байты участка";
inline constexpr Phrase kTextLabel = "Текст:";
inline constexpr Phrase kTextTableItem = "Таблица . . .";
inline constexpr Phrase kGoToLabel = "Перейти:";
inline constexpr Phrase kFindLabel = "Найти:";
inline constexpr Phrase kFindHexItem = "байты (hex)";
inline constexpr Phrase kFindTextItem = "текст";
inline constexpr Phrase kFindIn1Item = "в файле 1";
inline constexpr Phrase kFindIn2Item = "в файле 2";
inline constexpr Phrase kFindBackCaption = "Назад";
inline constexpr Phrase kFindNextCaption = "Вперёд";
inline constexpr Phrase kHeaderOffset = "Смещение";
// The file's number and name.
inline constexpr Phrase kHeaderFile = "Файл %1: %2";
// The offset in hex, then where it lies.
inline constexpr Phrase kCursorAt = "Смещение %1h: %2.";
inline constexpr Phrase kFoundAt = "Найдено по смещению %1h: %2.";
inline constexpr Phrase kInRange = "участок № %1";
inline constexpr Phrase kOutsideRanges = "вне участков";
inline constexpr Phrase kNotFoundForward = "Дальше не найдено.";
inline constexpr Phrase kNotFoundBack = "Раньше не найдено.";
inline constexpr Phrase kFindTip =
    "Байты — пары шестнадцатеричных цифр (A9 00 8D), ?? — любой байт; текст — в кодировке "
    "текстовых колонок. Не больше 256 байт.";
inline constexpr Phrase kFinding = "Идёт поиск… Esc — остановить.";
inline constexpr Phrase kFindStopCaption = "Остановить";
inline constexpr Phrase kFindStoppedText = "Поиск остановлен.";
inline constexpr Phrase kTableTitle = "Выберите файл таблицы";
inline constexpr Phrase kTableFilter = "Таблицы (*.tbl)|*.tbl|Все файлы|*.*";
inline constexpr Phrase kTableUnreadable = "Не удалось прочитать файл таблицы \"%1\".";
inline constexpr Phrase kTableNoEntries =
    "В файле таблицы \"%1\" нет ни одной строки вида XX=текст.";
// The file, then the lines left out and why (the parts below, joined by "; ").
inline constexpr Phrase kTableBadLines =
    "В файле таблицы \"%1\" не прочитаны строки %2. Остальные строки прочитаны.";
// The numbers of the lines.
inline constexpr Phrase kTableUnreadableLines = "%1: ожидается XX=текст";
// The numbers of the lines, then the longest text in characters.
inline constexpr Phrase kTableLongLines = "%1: текст длиннее %2 знаков";
// The file, then the parts above, when no line could be read.
inline constexpr Phrase kTableNothingRead =
    "В файле таблицы \"%1\" ни одна строка не прочитана — строки %2.";
// After the reason a remembered table was not read.
inline constexpr Phrase kTableFellBack = "Текст показан в ASCII.";

}  // namespace mirvanta::texts
