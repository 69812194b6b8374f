#pragma once
// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
#include "platform/Language.h"
// The bytes view's messages, UTF-8.

namespace mirvanta::texts {

inline constexpr Phrase kGoToUnclear =
    "Не понять, куда перейти. Смещение пишется десятичным числом или шестнадцатеричным с 0x "
    "или h (0x3D5DF, 3D5DFh), номер участка — с № или # (№ 214).";
// The file's length in hex.
inline constexpr Phrase kGoToPastEnd = "Смещение за концом файла (длина файла %1h).";
// The count of ranges.
inline constexpr Phrase kGoToNoSuchRange = "Участка с таким номером нет: их всего %1.";
inline constexpr Phrase kFindUnclearHex =
    "Не понять байты для поиска: пишите пары шестнадцатеричных цифр (A9 00 8D), ?? — любой "
    "байт.";
inline constexpr Phrase kFindEmpty = "Нечего искать.";
inline constexpr Phrase kFindTooLong =
    "Искать можно не больше 256 байт за раз, считая и ??. Сократите образец.";
inline constexpr Phrase kFindAllAny = "Нужен хотя бы один байт, кроме ??.";
inline constexpr Phrase kFindNotEncodable =
    "Этот текст нельзя записать в выбранной кодировке или таблице.";

}  // namespace mirvanta::texts
