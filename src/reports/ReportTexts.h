#pragma once
// The Russian texts of the information panels and the report, UTF-8.
#include <string>

namespace mirvanta {

// Memo1 before the first load (57 lines) and Memo2 beside it (5 lines); CR LF between
// lines, none after the last.
extern const std::string kBriefHelpText;
extern const std::string kNoteText;

// Label1's caption above Memo3.
inline constexpr const char* kRangeHeadLabel =
    "16 первых байт каждого участка + 2 предваряющих байта (в момент загрузки файлов в "
    "программу)";

// SaveDialog1 of N_TXTClick. The filter is in the designer's form, "name|masks|...";
// kReportFilterIndex (1-based) picks the text-file entry.
inline constexpr const char* kReportDefaultName = "Участки несовпадения.txt";
inline constexpr const char* kReportDefaultExt = "txt";
inline constexpr const char* kReportFilter = "Все файлы|*.*|Текстовые файлы (*.txt)|*.txt";
inline constexpr int kReportFilterIndex = 2;
inline constexpr const char* kReportTitle = "Определите файл для сохранения информации";
inline constexpr const char* kReplaceQuestion =
    "Указанный Вами файл уже существует. Хотите его заменить?";
// A report name that must not be replaced: the name's full path goes between the quotes.
inline constexpr const char* kReportNotAFileBefore = "Файл '";
inline constexpr const char* kReportNotAFileAfter =
    "' не является обычным файлом (это папка, устройство или канал). Отчёт можно записать "
    "только в обычный файл";
inline constexpr const char* kReportPairFileBefore = "Файл '";
inline constexpr const char* kReportPairFileAfter =
    "' является одним из сравниваемых файлов. Отчёт не может быть записан на его место";

namespace texts {

// After file 2's name when it is a patch: "  (патч UPS, применён в обратную сторону)",
// "  (патч BPS, сделан для другого файла, применён к файлу 1 по выбору пользователя)".
inline constexpr const char* kPatchBefore = "  (патч ";
inline constexpr const char* kPatchForAnotherFile = ", сделан для другого файла";
inline constexpr const char* kPatchApplied = ", применён к файлу 1";
inline constexpr const char* kPatchReversed = ", применён в обратную сторону";
inline constexpr const char* kPatchPastHeader = " после заголовка копировщика в 512 байт";
inline constexpr const char* kPatchByChoice = " по выбору пользователя";
inline constexpr const char* kPatchAfter = ")";
// The last lines of the information when file 1 looks headered and an IPS patch was
// applied from its first byte.
inline constexpr const char* kIpsMaybeHeadered =
    "Длина файла 1 на 512 больше кратной 1024: возможно, в начале файла заголовок "
    "копировщика. Если патч IPS сделан для файла без заголовка, загрузите файлы, запустив "
    "программу с параметром --skip-header";
// Lines of the report's header after its first when file 2 is a patch applied so.
inline constexpr const char* kReportReversed = "Патч UPS применён в обратную сторону.";
inline constexpr const char* kReportReversedPpf =
    "Патч PPF применён в обратную сторону: файл 1 уже содержал его изменения, взяты данные отмены.";
inline constexpr const char* kReportForAnotherFilePpf =
    "Патч сделан для другого файла (длина или блок проверки не совпадают) и применён по выбору "
    "пользователя.";
// Before a patch's own description, after the information's last line.
inline constexpr const char* kPatchDescription = "Описание патча:";
inline constexpr const char* kReportPastHeader =
    "Патч применён к файлу 1 после заголовка копировщика (первые 512 байт не изменены).";
inline constexpr const char* kReportForAnotherFile =
    "Патч сделан для другого файла (контрольные суммы не совпадают) и применён по выбору "
    "пользователя.";
inline constexpr const char* kGeneralHead =
    "                      === ОБЩАЯ ИНФОРМАЦИЯ ===\r\nСравниваемые файлы:\r\n";
inline constexpr const char* kChanceMatch = "Количествово байт, считающихся совпадающими случайно: ";
inline constexpr const char* kFileLength = "Длина каждого из сравниваемых файлов: ";
inline constexpr const char* kRangeCount = "Всего обнаружено участков несовпадения: ";
inline constexpr const char* kTotalBytes = "Всего байт в несовпадающих участках: ";
inline constexpr const char* kTotalRatio = "Их отношение к длине файла: ";

inline constexpr const char* kRangeHead = "            === ИНФОРМАЦИЯ ОБ УЧАСТКЕ № ";
inline constexpr const char* kFirstByte = "Индекс первого байта: \t";
inline constexpr const char* kLastByte = "Индекс последнего байта: \t";
inline constexpr const char* kRangeLength = "Длина участка, байт: \t";
inline constexpr const char* kRangeRatio = "Отношение к длине файла: \t";

inline constexpr const char* kReportBetween = "Участки несовпадения между файлами '";
inline constexpr const char* kReportAnd = "' и '";
inline constexpr const char* kReportLimit = "' при установленном пределе случайного совпадения = ";
inline constexpr const char* kReportUnits = " (dec). (Адреса и длины - hex.)";
inline constexpr const char* kReportColumns =
    " № участка   первый байт   последний байт    длина";

}  // namespace texts
}  // namespace mirvanta
