#pragma once
// The Russian texts of the information panels and the report, UTF-8.
#include "platform/Language.h"

namespace mirvanta {

// Memo1 before the first load (57 lines) and Memo2 beside it (5 lines); CR LF between
// lines, none after the last.
extern const Phrase kBriefHelpText;
extern const Phrase kNoteText;

// Label1's caption above Memo3.
inline constexpr Phrase kRangeHeadLabel =
    "16 первых байт каждого участка + 2 предваряющих байта (в момент загрузки файлов в "
    "программу)";

// SaveDialog1 of N_TXTClick. The filter is in the designer's form, "name|masks|...";
// kReportFilterIndex (1-based) picks the text-file entry.
inline constexpr Phrase kReportDefaultName = "Участки несовпадения.txt";
inline constexpr Phrase kReportDefaultExt = "txt";
inline constexpr Phrase kReportFilter = "Все файлы|*.*|Текстовые файлы (*.txt)|*.txt";
inline constexpr int kReportFilterIndex = 2;
inline constexpr Phrase kReportTitle = "Определите файл для сохранения информации";
inline constexpr Phrase kReplaceQuestion =
    "Указанный Вами файл уже существует. Хотите его заменить?";
// A report name that must not be replaced: the name's full path goes between the quotes.
inline constexpr Phrase kReportNotAFileBefore = "Файл '";
inline constexpr Phrase kReportNotAFileAfter =
    "' не является обычным файлом (это папка, устройство или канал). Отчёт можно записать "
    "только в обычный файл";
inline constexpr Phrase kReportPairFileBefore = "Файл '";
inline constexpr Phrase kReportPairFileAfter =
    "' является одним из сравниваемых файлов. Отчёт не может быть записан на его место";

namespace texts {

// After file 2's name when it is a patch: "  (патч UPS, применён в обратную сторону)",
// "  (патч BPS, сделан для другого файла, применён к файлу 1 по выбору пользователя)".
inline constexpr Phrase kPatchBefore = "  (патч ";
inline constexpr Phrase kPatchForAnotherFile = ", сделан для другого файла";
inline constexpr Phrase kPatchApplied = ", применён к файлу 1";
inline constexpr Phrase kPatchReversed = ", применён в обратную сторону";
inline constexpr Phrase kPatchPastHeader = " после заголовка копировщика в 512 байт";
inline constexpr Phrase kPatchByChoice = " по выбору пользователя";
inline constexpr Phrase kPatchAfter = ")";
// The last lines of the information when file 1 looks headered and an IPS patch was
// applied from its first byte.
inline constexpr Phrase kIpsMaybeHeadered =
    "Длина файла 1 на 512 больше кратной 1024: возможно, в начале файла заголовок "
    "копировщика. Если патч IPS сделан для файла без заголовка, загрузите файлы, запустив "
    "программу с параметром --skip-header";
// Lines of the report's header after its first when file 2 is a patch applied so.
inline constexpr Phrase kReportReversed = "Патч UPS применён в обратную сторону.";
inline constexpr Phrase kReportReversedPpf =
    "Патч PPF применён в обратную сторону: файл 1 уже содержал его изменения, взяты данные отмены.";
inline constexpr Phrase kReportForAnotherFilePpf =
    "Патч сделан для другого файла (длина или блок проверки не совпадают) и применён по выбору "
    "пользователя.";
// Before a patch's own description, after the information's last line.
inline constexpr Phrase kPatchDescription = "Описание патча:";
inline constexpr Phrase kReportPastHeader =
    "Патч применён к файлу 1 после заголовка копировщика (первые 512 байт не изменены).";
inline constexpr Phrase kReportForAnotherFile =
    "Патч сделан для другого файла (контрольные суммы не совпадают) и применён по выбору "
    "пользователя.";
inline constexpr Phrase kGeneralHead =
    "                      === ОБЩАЯ ИНФОРМАЦИЯ ===\r\nСравниваемые файлы:\r\n";
inline constexpr Phrase kChanceMatch = "Количествово байт, считающихся совпадающими случайно: ";
inline constexpr Phrase kFileLength = "Длина каждого из сравниваемых файлов: ";
inline constexpr Phrase kRangeCount = "Всего обнаружено участков несовпадения: ";
inline constexpr Phrase kTotalBytes = "Всего байт в несовпадающих участках: ";
inline constexpr Phrase kTotalRatio = "Их отношение к длине файла: ";

inline constexpr Phrase kRangeHead = "            === ИНФОРМАЦИЯ ОБ УЧАСТКЕ № ";
inline constexpr Phrase kFirstByte = "Индекс первого байта: \t";
inline constexpr Phrase kLastByte = "Индекс последнего байта: \t";
inline constexpr Phrase kRangeLength = "Длина участка, байт: \t";
inline constexpr Phrase kRangeRatio = "Отношение к длине файла: \t";

inline constexpr Phrase kReportBetween = "Участки несовпадения между файлами '";
inline constexpr Phrase kReportAnd = "' и '";
inline constexpr Phrase kReportLimit = "' при установленном пределе случайного совпадения = ";
inline constexpr Phrase kReportUnits = " (dec). (Адреса и длины - hex.)";
inline constexpr Phrase kReportColumns =
    " № участка   первый байт   последний байт    длина";

}  // namespace texts
}  // namespace mirvanta
