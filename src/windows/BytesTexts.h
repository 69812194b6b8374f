#pragma once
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
inline constexpr const char* kTableTitle = "Выберите файл таблицы";
inline constexpr const char* kTableFilter = "Таблицы (*.tbl)|*.tbl|Все файлы|*.*";
inline constexpr const char* kTableUnreadable = "Не удалось прочитать файл таблицы \"%1\".";
inline constexpr const char* kTableNoEntries =
    "В файле таблицы \"%1\" нет ни одной строки вида XX=текст.";
// The file, then the numbers of the lines left out.
inline constexpr const char* kTableBadLines =
    "В файле таблицы \"%1\" не прочитаны строки %2: ожидается XX=текст. Остальные строки "
    "прочитаны.";

}  // namespace mirvanta::texts
