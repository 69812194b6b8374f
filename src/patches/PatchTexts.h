/*
 * Holds the user-facing messages of the patch writers and readers as Phrase constants, one per
 * condition. The ones with "%s" are filled by WithHex, where each "%s" takes the next number
 * passed, in order; a thrower must pass as many numbers as the text has "%s", in the order the
 * sentence reads them.
 */
#pragma once
#include "platform/Language.h"
// The messages of the patch writers and readers, UTF-8. A "%s" stands for a number
// in upper-case hex; every text ends without a full stop (the error box adds it).

namespace mirvanta::texts {

// Writers
inline constexpr Phrase kIpsOffsetTooFar =
    "Формат IPS не может записать изменение по смещению %s: его смещения не больше FFFFFF "
    "(16 МиБ − 1). Сохраните патч в формате BPS";
// Takes one number: the target length that WriteIps would have to write after "EOF" and that does
// not fit in 24 bits.
inline constexpr Phrase kIpsLengthTooLarge =
    "Формат IPS не может укоротить файл до длины %s: длина после усечения не больше FFFFFF "
    "(16 МиБ − 1). Сохраните патч в формате BPS";

// IPS reader
inline constexpr Phrase kIpsNoHeader = "Это не патч IPS: в начале нет заголовка PATCH";
inline constexpr Phrase kIpsCutShort = "Патч IPS слишком короткий: он обрывается до метки EOF";
inline constexpr Phrase kIpsTrailing = "Патч IPS повреждён: после метки EOF лишние байты";

// BPS reader
inline constexpr Phrase kBpsNoHeader = "Это не патч BPS: в начале нет заголовка BPS1";
inline constexpr Phrase kBpsTooShort =
    "Патч BPS слишком короткий: в нём нет даже длин файлов и контрольных сумм";
inline constexpr Phrase kBpsNotForThisFile =
    "Патч BPS сделан для другого файла и не применяется к нему: его команды выходят за конец файла";
inline constexpr Phrase kBpsMalformed = "Патч BPS повреждён: его команды выходят за границы файлов";
inline constexpr Phrase kBpsPatchCrc = "Патч BPS повреждён: его контрольная сумма не совпадает";
// Two numbers: the source file's actual length first, then the length the patch expects.
inline constexpr Phrase kBpsSourceLength =
    "Патч BPS сделан для другого файла: длина исходного файла %s, а патч ждёт %s (hex)";
inline constexpr Phrase kBpsSourceCrc =
    "Патч BPS сделан для другого файла: контрольная сумма исходного файла не совпадает";
inline constexpr Phrase kBpsTargetCrc =
    "Патч BPS не дал ожидаемого файла: контрольная сумма результата не совпадает";

// UPS reader
inline constexpr Phrase kUpsNoHeader = "Это не патч UPS: в начале нет заголовка UPS1";
inline constexpr Phrase kUpsTooShort =
    "Патч UPS слишком короткий: в нём нет даже длин файлов и контрольных сумм";
inline constexpr Phrase kUpsMalformed = "Патч UPS повреждён: его участки выходят за границы файлов";
inline constexpr Phrase kUpsPatchCrc = "Патч UPS повреждён: его контрольная сумма не совпадает";
// Takes no number. It names both directions because a UPS patch may be applied either way, so it
// is used only when neither end matches file 1.
inline constexpr Phrase kUpsOtherFile =
    "Патч UPS сделан для другого файла: ни длина и контрольная сумма исходного файла, ни "
    "длина и контрольная сумма результата не совпадают с файлом 1";
inline constexpr Phrase kUpsTargetCrc =
    "Патч UPS не дал ожидаемого файла: контрольная сумма результата не совпадает";

// VCDIFF (xdelta) reader
inline constexpr Phrase kVcdiffNoHeader = "Это не патч xdelta (VCDIFF): в начале нет его метки D6 C3 C4 00";
inline constexpr Phrase kVcdiffTooShort = "Патч xdelta слишком короткий: он обрывается до конца заголовка";
inline constexpr Phrase kVcdiffVersion =
    "Патч xdelta другой версии формата VCDIFF (%s): программа читает только версию 0";
inline constexpr Phrase kVcdiffMalformed = "Патч xdelta повреждён: его заголовок или окна нарушают формат VCDIFF";
inline constexpr Phrase kVcdiffWindowMalformed =
    "Патч xdelta повреждён: окно %s нарушает формат VCDIFF (его команды выходят за границы окна)";
inline constexpr Phrase kVcdiffCodeTable =
    "Патч xdelta со своей таблицей команд (VCD_CODETABLE) не поддерживается: сделайте его "
    "программой xdelta3";
// Three numbers, in order: the window's index, its length and the largest window allowed.
inline constexpr Phrase kVcdiffWindowTooLarge =
    "Патч xdelta повреждён или слишком велик: окно %s длиной %s байт (hex), а окно не больше %s";
inline constexpr Phrase kVcdiffUnknownSecondary =
    "Патч xdelta сжат неизвестным вторичным методом (номер %s, hex)";
inline constexpr Phrase kVcdiffFgk =
    "Патч xdelta сжат вторичным методом FGK, который программа не читает: пересоздайте патч "
    "программой xdelta3 с параметром -S lzma, -S djw или -S none";
inline constexpr Phrase kVcdiffSecondaryBroken =
    "Патч xdelta повреждён: сжатый участок окна не распаковывается";
inline constexpr Phrase kVcdiffTargetAdler =
    "Патч xdelta повреждён: контрольная сумма Adler32 окна %s не совпадает";
inline constexpr Phrase kVcdiffSourceAdler =
    "Патч xdelta сделан для другого файла: контрольная сумма Adler32 окна %s, взятого из "
    "файла 1, не совпадает";
// Three numbers: the window's index, the offset in file 1 it needs to reach, and file 1's length.
inline constexpr Phrase kVcdiffSourceShort =
    "Патч xdelta сделан для другого файла: окну %s нужны байты файла 1 до смещения %s, а его "
    "длина %s (hex)";
inline constexpr Phrase kVcdiffUnpacked =
    "Патч xdelta сделан программой xdelta3 между распакованными копиями сжатых файлов: "
    "программа такой патч не применяет. Пересоздайте его программой xdelta3 с параметром -D";
inline constexpr Phrase kVcdiffNoSecondary =
    "Патч xdelta повреждён: участок окна сжат, а метод сжатия в заголовке не указан";
// Beside file 2's name: the names xdelta3 wrote in the patch, or its header as it stands.
inline constexpr Phrase kVcdiffNamesSource = "Патч xdelta сделан из файла '";
// kVcdiffNamesSource opens a quoted source name; this closes that quote and opens the quoted
// target name.
inline constexpr Phrase kVcdiffNamesTarget = "' в файл '";
inline constexpr Phrase kVcdiffHeaderText = "Заголовок патча xdelta: '";

// PPF reader
inline constexpr Phrase kPpfNoHeader = "Это не патч PPF: в начале нет заголовка PPF10, PPF20 или PPF30";
// ReadLayout throws this when the patch does not begin with "PPF", or when the byte after it is
// not '1' to '3' or is not followed by '0'.
inline constexpr Phrase kPpfTooShort = "Патч PPF слишком короткий: в нём нет даже заголовка";
// ForEachRecord hands this to its PatchStream, so a record header or record data that runs past
// the records' end throws it.
inline constexpr Phrase kPpfCutShort = "Патч PPF повреждён: его последняя запись обрывается";
// Thrown only for PPF3, when the image-type, block-check or undo byte of the header is above 1.
inline constexpr Phrase kPpfBadHeader =
    "Патч PPF повреждён: в его заголовке неизвестный тип образа или флаг";
// FindDiz throws this when the end marker is present but no begin marker is found at the stated
// length or within 64 KiB before the end marker, or when the begin marker would fall inside the
// header or block check.
inline constexpr Phrase kPpfBadDiz = "Патч PPF повреждён: у описания FILE_ID.DIZ в его конце нет начала";
// AnotherFile fills this for PPF2 with file 1's length and then the length stored at header byte
// 56.
inline constexpr Phrase kPpfSourceLength =
    "Патч PPF сделан для другого файла: длина файла 1 %s, а патч ждёт %s (hex)";
// One number: the block-check offset, which for PPF3 depends on the image-type byte. It is also
// used when file 1 is too short to hold the 1024 bytes at that offset.
inline constexpr Phrase kPpfBlockCheck =
    "Патч PPF сделан для другого файла: 1024 байта файла 1 по смещению %s (hex) не совпадают с "
    "блоком проверки патча";

// Writers
inline constexpr Phrase kPpfCannotCut =
    "Формат PPF не может укоротить файл до длины %s (hex): его записи только заменяют и "
    "дописывают байты. Сохраните патч в формате BPS или xdelta";

// Any reader
inline constexpr Phrase kPatchTooLarge =
    "Патч повреждён или слишком велик: результат длиной %s байт (hex) не поместится на диске";
// Two numbers: the declared result length, then the honest limit. These match EResultTooLarge's
// Declared and Honest fields.
inline constexpr Phrase kResultNotHonest =
    "Патч объявляет результат длиной %s байт (hex), а патч такой длины честно даёт не больше "
    "%s байт (hex)";

}  // namespace mirvanta::texts
