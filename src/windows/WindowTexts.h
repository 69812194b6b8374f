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
inline constexpr const char* kMenuAllRangesToRight = "&Все участки переместить направо";
inline constexpr const char* kMenuAllRangesInvertion = "&Переключить все участки";
inline constexpr const char* kMenuSelectionToLeft = "Выделенные участки переместить на&лево";
inline constexpr const char* kMenuSelectionToRight = "Выделенные участки переместить напр&аво";
inline constexpr const char* kMenuSelectAll = "Выделить вс&е участки";
inline constexpr const char* kMenuSelectApplied = "Выделить &участки, перемещённые налево";
// The counts after the caption while a pair is loaded: applied and selected ranges.
inline constexpr const char* kCaptionCounts = " — применено: %1, выделено: %2";
inline constexpr const char* kMenuBaseHex = "&с.с.: hex";
inline constexpr const char* kMenuBaseDec = "&с.с.: dec";
inline constexpr const char* kMenuHexDec = "&Сменить систему счисления";
inline constexpr const char* kEmulTitle = "Определите программу для запуска файла";
inline constexpr const char* kEmulFilter = "Все файлы|*.*|Исполняемые файлы (*.exe)|*.exe";
inline constexpr const char* kStartFailed = "Ошибка при запуске внешней программы";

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
    "Все файлы|*.*|NES (*.nes)|*.nes|GameBoy (*.gb, *.gbc)|*.gb; *.gbc|SNES (*.smc, *.fig)|*.smc; *.fig|Sega Genesis (*.smd, *.bin)|*.smd; *.bin|GBA (*.gba)|*.gba";

}  // namespace mirvanta::texts
