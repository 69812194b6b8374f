#pragma once
// The bytes view's model without widgets, the other half: src/bytesview/.
// The texts of the bytes window, UTF-8.

namespace mirvanta::texts {

inline constexpr const char* kMenuBytes = "&Байты участка . . .";
inline constexpr const char* kMenuGoTo = "Пере&йти к смещению или участку . . .";
inline constexpr const char* kBytesCaption = "Байты участка";
inline constexpr const char* kTextLabel = "Текст:";
inline constexpr const char* kTextTableItem = "Таблица . . .";
inline constexpr const char* kGoToLabel = "Перейти:";
inline constexpr const char* kFindLabel = "Найти:";
inline constexpr const char* kFindHexItem = "байты (hex)";
inline constexpr const char* kFindTextItem = "текст";
inline constexpr const char* kFindIn1Item = "в файле 1";
inline constexpr const char* kFindIn2Item = "в файле 2";
inline constexpr const char* kFindBackCaption = "Назад";
inline constexpr const char* kFindNextCaption = "Вперёд";
inline constexpr const char* kHeaderOffset = "Смещение";
// The file's number and name.
inline constexpr const char* kHeaderFile = "Файл %1: %2";
// The offset in hex, then where it lies.
inline constexpr const char* kCursorAt = "Смещение %1h: %2.";
inline constexpr const char* kFoundAt = "Найдено по смещению %1h: %2.";
inline constexpr const char* kInRange = "участок № %1";
inline constexpr const char* kOutsideRanges = "вне участков";
inline constexpr const char* kNotFoundForward = "Дальше не найдено.";
inline constexpr const char* kNotFoundBack = "Раньше не найдено.";
inline constexpr const char* kFindTip =
    "Байты — пары шестнадцатеричных цифр (A9 00 8D), ?? — любой байт; текст — в кодировке "
    "текстовых колонок. Не больше 256 байт.";
inline constexpr const char* kFinding = "Идёт поиск… Esc — остановить.";
inline constexpr const char* kFindStopCaption = "Остановить";
inline constexpr const char* kFindStoppedText = "Поиск остановлен.";
inline constexpr const char* kTableTitle = "Выберите файл таблицы";
inline constexpr const char* kTableFilter = "Таблицы (*.tbl)|*.tbl|Все файлы|*.*";
inline constexpr const char* kTableUnreadable = "Не удалось прочитать файл таблицы \"%1\".";
inline constexpr const char* kTableNoEntries =
    "В файле таблицы \"%1\" нет ни одной строки вида XX=текст.";
// The file, then the lines left out and why (the parts below, joined by "; ").
inline constexpr const char* kTableBadLines =
    "В файле таблицы \"%1\" не прочитаны строки %2. Остальные строки прочитаны.";
// The numbers of the lines.
inline constexpr const char* kTableUnreadableLines = "%1: ожидается XX=текст";
// The numbers of the lines, then the longest text in characters.
inline constexpr const char* kTableLongLines = "%1: текст длиннее %2 знаков";
// The file, then the parts above, when no line could be read.
inline constexpr const char* kTableNothingRead =
    "В файле таблицы \"%1\" ни одна строка не прочитана — строки %2.";
// After the reason a remembered table was not read.
inline constexpr const char* kTableFellBack = "Текст показан в ASCII.";

}  // namespace mirvanta::texts
