/*
 * Compile-time Phrase constants for the command line's user-facing messages, in Russian. A caller
 * builds each message by concatenating a Before phrase, the name or value as given, and the
 * matching After phrase; some pairs also have a Middle or And piece. Several After phrases end in
 * ": " so that an exception's text or the system's reason follows directly, as Bisection::Prepare
 * does with kReadErrorAfter and e.what(). kHelp is the one multi-line text: the usage printed for
 * --help.
 */
#pragma once
#include "platform/Language.h"
// The texts of the command line, UTF-8. A name goes between the quotes of a
// ...Before / ...After pair; the messages end without a full stop, as the window's do.

namespace mirvanta::texts {

// One literal joined from adjacent pieces, each line ending in a newline. It covers the window,
// --report, --patch, --bisect and --help/--version. The defaults it states for --tolerance (32)
// and --max-runs (1000) repeat kDefaultTolerance and kDefaultMaxRuns from Bisect.h, and its exit
// codes repeat RunBisect's, so a change there must be made here too.
inline constexpr Phrase kHelp =
    "Использование:\n"
    "  mirvanta [-L N] [--raw] [--emulator ПРОГРАММА] [--lang ru|en] [ФАЙЛ1 ФАЙЛ2]\n"
    "      окно программы; с ФАЙЛ1 ФАЙЛ2 пара открывается при запуске так же, как из окна\n"
    "      выбора файлов\n"
    "  mirvanta --report ВЫХОД [--encoding utf-8|cp1251] [-L N] ФАЙЛ1 ФАЙЛ2\n"
    "      записать текстовый отчёт об участках несовпадения в ВЫХОД (\"-\" — стандартный\n"
    "      вывод)\n"
    "  mirvanta --patch ВЫХОД [--format ips|bps|ups|xdelta|ppf]\n"
    "                  [--ranges СПИСОК | --exclude СПИСОК] [-L N] ФАЙЛ1 ФАЙЛ2\n"
    "      записать патч, превращающий ФАЙЛ1 в ФАЙЛ2 (длина тоже); формат — по расширению\n"
    "      ВЫХОДА (.ips, .bps, .ups, .xdelta или .vcdiff, .ppf) или по --format (для \"-\"\n"
    "      обязателен); с --ranges — патч только этих участков, с --exclude — всех,\n"
    "      кроме этих (длина — как у патча из окна)\n"
    "  mirvanta --bisect [-L N] [--timeout СЕКУНДЫ] [--max-runs N] [--ranges СПИСОК]\n"
    "                   [--keep СПИСОК] ФАЙЛ1 ФАЙЛ2 -- ПРОГРАММА [АРГУМЕНТ...]\n"
    "      найти наименьший набор участков, вызывающий эффект; ПРОГРАММА получает полный\n"
    "      путь к ФАЙЛУ1 последним аргументом и отвечает кодом выхода: 0 — эффекта нет,\n"
    "      125 — не определить, другой код меньше 128 — эффект есть, 128 и больше —\n"
    "      прервать поиск; найденные участки выводятся по одному в строке: номер,\n"
    "      начало и длина (шестнадцатеричные) через табуляцию; вывод ПРОГРАММЫ идёт в\n"
    "      стандартный поток ошибок, её стандартный ввод пуст; ФАЙЛ1 изменяется только\n"
    "      на время поиска и по его окончании (также по Ctrl+C и SIGTERM) такой же,\n"
    "      как был\n"
    "  mirvanta --help | --version\n"
    "\n"
    "Параметры:\n"
    "  -L, --tolerance N     количество байт, считающихся совпадающими случайно\n"
    "                        (0..999998, по умолчанию 32)\n"
    "  --emulator ПРОГРАММА  внешняя программа для запуска файла 1\n"
    "  --format ips|bps|ups|xdelta|ppf\n"
    "                        формат патча (xdelta — VCDIFF, как у xdelta3; ppf — PPF 3.0)\n"
    "  --raw                 сравнивать патч, указанный как ФАЙЛ2, как обычный файл\n"
    "  --allow-large-result  строить результат патча, указанного как ФАЙЛ2, даже когда он\n"
    "                        длиннее, чем честно даёт патч такой длины (файл 1, тысяча\n"
    "                        байт на байт патча и 16 МиБ); без него окно спрашивает,\n"
    "                        а команды без окна отказываются\n"
    "  --ignore-checksum     применять патч BPS, UPS, xdelta или PPF, сделанный для\n"
    "                        другого файла (в окне без этого параметра задаётся вопрос)\n"
    "  --skip-header         применять патч после первых 512 байт ФАЙЛА1 (заголовка\n"
    "                        копировщика); для IPS, у которого нет контрольных сумм\n"
    "  --encoding utf-8|cp1251\n"
    "                        кодировка отчёта (по умолчанию Windows-1251, как у отчёта\n"
    "                        из окна; UTF-8, когда стандартный вывод — терминал)\n"
    "  --timeout СЕКУНДЫ     наибольшее время одного запуска ПРОГРАММЫ при поиске\n"
    "                        (по умолчанию без ограничения; дольше — поиск прерван)\n"
    "  --max-runs N          наибольшее число запусков ПРОГРАММЫ при поиске, проверки\n"
    "                        тоже (по умолчанию 1000; больше — поиск прерван)\n"
    "  --ranges СПИСОК       искать только среди этих участков (по умолчанию среди всех,\n"
    "                        кроме --keep); СПИСОК — номера участков, как в отчёте, и\n"
    "                        промежутки через запятую: 3-40,57; с --patch — записать\n"
    "                        в патч только эти участки\n"
    "  --keep СПИСОК         эти участки применены на каждом шаге поиска; остальные\n"
    "                        участки вне поиска не применяются\n"
    "  --exclude СПИСОК      с --patch: записать в патч все участки, кроме этих\n"
    "  --lang ru|en          язык интерфейса (по умолчанию — выбранный в меню окна, иначе\n"
    "                        LANGUAGE, LC_ALL, LC_MESSAGES или LANG: английский для en*)\n"
    "  -h, --help            эта справка\n"
    "  --version             версия программы\n"
    "\n"
    "Команды --report, --patch и --bisect работают без окна и не изменяют ФАЙЛ1 и ФАЙЛ2\n"
    "(файл короче другого считается дополненным нулевыми байтами только в памяти;\n"
    "--bisect изменяет ФАЙЛ1 лишь на время поиска).\n"
    "Код выхода, как у cmp: 0 — файлы одинаковы (ничего не записано), 1 — файлы\n"
    "различаются и результат записан, 2 — ошибка (сообщение в стандартном потоке ошибок);\n"
    "для --bisect 2 — также неудачная проверка, прерванный поиск (в том числе после\n"
    "--max-runs запусков) или сигнал завершения.\n"
    "\n"
    "ФАЙЛОМ2 может быть патч IPS, BPS, UPS или xdelta (имя оканчивается на .ips, .bps,\n"
    ".ups, .xdelta, .vcdiff или .delta, содержимое начинается с PATCH, BPS1, UPS1 или\n"
    "байтов D6 C3 C4 00): тогда ФАЙЛ2 — это ФАЙЛ1 с применённым патчем (сам патч и\n"
    "ФАЙЛ1 при этом не изменяются). Патч BPS, UPS или xdelta, сделанный для другого\n"
    "файла, отклоняется (сообщение называет длины и контрольные суммы), если\n"
    "не указан --ignore-checksum; патч UPS, сделанный из другой версии ФАЙЛА1 в ФАЙЛ1,\n"
    "применяется в обратную сторону. Патч, объявляющий результат длиннее, чем честно\n"
    "даёт патч такой длины, отклоняется без --allow-large-result. Когда длина ФАЙЛА1 на\n"
    "512 больше кратной 1024, а патч BPS или UPS сделан для ФАЙЛА1 без первых 512 байт\n"
    "(заголовка копировщика), патч применяется после заголовка, и патч, записанный из\n"
    "такой пары, тоже сделан для файла без заголовка.\n";

inline constexpr Phrase kSeeHelp = "Справка: mirvanta --help";
// Begins with ". " so it can be appended straight after a refusal message, which carries no full
// stop of its own.
inline constexpr Phrase kAllowLargeResult =
    ". Чтобы построить такой результат всё равно, укажите --allow-large-result";

// The command line itself
inline constexpr Phrase kUnknownOptionBefore = "Неизвестный параметр командной строки '";
// Closes the quote that kUnknownOptionBefore opens; between them goes the first unknown option as
// written, such as "-x" or "--frob", with any "=value" dropped.
inline constexpr Phrase kUnknownOptionAfter = "'";
// Between this and kMissingValueAfter goes the option as written: the whole argument from
// SplitAtDashes, or "-L"/"--ranges" from WalkOptions.
inline constexpr Phrase kMissingValueBefore = "Не указано значение параметра '";
inline constexpr Phrase kMissingValueAfter = "'";
// SplitAtDashes puts only the part before '=' here, so "--raw=1" is reported as '--raw'.
inline constexpr Phrase kNoValueBefore = "Параметр '";
inline constexpr Phrase kNoValueAfter = "' не принимает значения";
// ParseCommandLine puts "--" and the long name here, so "-L 3 -L 4" is reported as '--tolerance'.
inline constexpr Phrase kTwiceBefore = "Параметр '";
inline constexpr Phrase kTwiceAfter = "' указан более одного раза";
inline constexpr Phrase kBadCommandLine = "Ошибка в командной строке: ";
inline constexpr Phrase kOneCommand = "Параметры --report, --patch и --bisect нельзя указывать вместе";
inline constexpr Phrase kTwoFiles = "Нужно указать два файла: ФАЙЛ1 и ФАЙЛ2";
// Used only when no command is given and the number of files is neither 0 nor 2; that Trouble is
// marked ForWindow.
inline constexpr Phrase kTwoFilesOrNone =
    "Для окна укажите два файла (ФАЙЛ1 и ФАЙЛ2) или ни одного";
inline constexpr Phrase kToleranceBefore = "Недопустимое значение допуска '";
// The range stated here must match the bound that ParseTolerance checks against kMaxTolerance.
inline constexpr Phrase kToleranceAfter = "': нужно целое число от 0 до 999998";
inline constexpr Phrase kTimeoutBefore = "Недопустимое значение --timeout '";
// ParseSeconds refuses zero, negative, infinite and NaN values, and any text left after the
// number.
inline constexpr Phrase kTimeoutAfter = "': нужно положительное число секунд";
// ParseCommandLine puts "--ranges", "--keep" or "--exclude" between this and kListMiddle, and the
// refused list between kListMiddle and kListAfter.
inline constexpr Phrase kListBefore = "Недопустимое значение ";
inline constexpr Phrase kListMiddle = " '";
inline constexpr Phrase kListAfter =
    "': нужны номера участков и промежутки через запятую, например 3-40,57";
inline constexpr Phrase kMaxRunsBefore = "Недопустимое значение --max-runs '";
inline constexpr Phrase kMaxRunsAfter = "': нужно целое положительное число";
// Pairs with kFormatAfter below, with the encoding pair declared in between.
inline constexpr Phrase kFormatBefore = "Неизвестный формат патча '";
inline constexpr Phrase kEncodingBefore = "Неизвестная кодировка отчёта '";
inline constexpr Phrase kEncodingAfter = "': допустимы utf-8 и cp1251";
inline constexpr Phrase kFormatAfter = "': допустимы ips, bps, ups, xdelta и ppf";
// OnlyWith joins this, the option, kOnlyWithMiddle and the command's name, and adds nothing after
// it.
inline constexpr Phrase kOnlyWithBefore = "Параметр '";
inline constexpr Phrase kOnlyWithMiddle = "' используется только с ";
// The command text for --ranges, which is the only list option allowed with two commands.
inline constexpr Phrase kRangesWith = "--bisect и --patch";
inline constexpr Phrase kRangesOrExclude =
    "Параметры --ranges и --exclude нельзя указывать вместе";
inline constexpr Phrase kBadLanguageBefore = "Неизвестный язык интерфейса '";
inline constexpr Phrase kBadLanguageAfter = "': допустимы ru и en";
// Used when --emulator comes with any command; it is accepted only in window mode.
inline constexpr Phrase kEmulatorInWindow =
    "Параметр '--emulator' используется только для окна, без --report, --patch и --bisect";
inline constexpr Phrase kProgramOnlyBisect =
    "Программа после '--' используется только с --bisect";
inline constexpr Phrase kBisectNeedsProgram = "Для --bisect укажите программу после '--'";
inline constexpr Phrase kStdoutNeedsFormat =
    "Для вывода патча в стандартный вывод (\"-\") укажите --format ips, bps, ups, xdelta "
    "или ppf";
// Between this and kNoFormatAfter goes the output name whose extension names no format.
inline constexpr Phrase kNoFormatBefore = "Формат патча не определить по имени '";
inline constexpr Phrase kNoFormatAfter =
    "': укажите расширение .ips, .bps, .ups, .xdelta, .vcdiff или .ppf или параметр --format";

// Running the commands
inline constexpr Phrase kReadErrorBefore = "Ошибка при чтении файлов '";
// Goes between file 1's and file 2's names; kReadErrorAfter is followed by the exception's text.
inline constexpr Phrase kReadErrorAnd = "' и '";
inline constexpr Phrase kReadErrorAfter = "': ";
// The scan's progress on a terminal, followed by the percent of bytes read.
inline constexpr Phrase kReadingProgress = "Чтение и сравнение файлов . . . ";
// The window's program could not be started; then the system's reason.
inline constexpr Phrase kNoWindowBefore = "Не удалось запустить окно программы '";
inline constexpr Phrase kNoWindowAfter = "': ";
inline constexpr Phrase kReadFileBefore = "Ошибка при чтении файла '";
inline constexpr Phrase kReadFileAfter = "': ";
inline constexpr Phrase kWriteErrorBefore = "Ошибка при записи файла '";
inline constexpr Phrase kWriteErrorAfter = "': ";
// Followed by the reason the write failed.
inline constexpr Phrase kStdoutError = "Ошибка при записи в стандартный вывод: ";
inline constexpr Phrase kStdoutReaderGone =
    "стандартный вывод закрыт: программа, которая его читала, завершилась";
inline constexpr Phrase kStdoutClosed = "стандартный вывод закрыт";
// Also used as the reason after kBisectNotRestoredMiddle when Bisection::PutBack catches
// std::bad_alloc.
inline constexpr Phrase kOutOfMemory = "Недостаточно памяти";
// After the message of a patch made for another file.
inline constexpr Phrase kIgnoreChecksumHint =
    ". Чтобы применить патч всё равно, укажите --ignore-checksum";
// Refuses a patch output that is a folder, a device or a pipe.
inline constexpr Phrase kPatchNotAFileBefore = "Файл '";
inline constexpr Phrase kPatchNotAFileAfter =
    "' не является обычным файлом (это папка, устройство или канал). Патч можно записать "
    "только в обычный файл";
// Refuses a patch output that would overwrite one of the compared files.
inline constexpr Phrase kPatchPairFileBefore = "Файл '";
inline constexpr Phrase kPatchPairFileAfter =
    "' является одним из сравниваемых файлов. Патч не может быть записан на его место";

}  // namespace mirvanta::texts
