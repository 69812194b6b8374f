#pragma once
// The messages of the patch writers and readers, UTF-8. A "%s" stands for a number
// in upper-case hex; every text ends without a full stop (the error box adds it).

namespace mirvanta::texts {

// Writers
inline constexpr const char* kIpsOffsetTooFar =
    "Формат IPS не может записать изменение по смещению %s: его смещения не больше FFFFFF "
    "(16 МиБ − 1). Сохраните патч в формате BPS";
inline constexpr const char* kIpsLengthTooLarge =
    "Формат IPS не может укоротить файл до длины %s: длина после усечения не больше FFFFFF "
    "(16 МиБ − 1). Сохраните патч в формате BPS";

// IPS reader
inline constexpr const char* kIpsNoHeader = "Это не патч IPS: в начале нет заголовка PATCH";
inline constexpr const char* kIpsCutShort = "Патч IPS слишком короткий: он обрывается до метки EOF";
inline constexpr const char* kIpsTrailing = "Патч IPS повреждён: после метки EOF лишние байты";

// BPS reader
inline constexpr const char* kBpsNoHeader = "Это не патч BPS: в начале нет заголовка BPS1";
inline constexpr const char* kBpsTooShort =
    "Патч BPS слишком короткий: в нём нет даже длин файлов и контрольных сумм";
inline constexpr const char* kBpsNotForThisFile =
    "Патч BPS сделан для другого файла и не применяется к нему: его команды выходят за конец файла";
inline constexpr const char* kBpsMalformed = "Патч BPS повреждён: его команды выходят за границы файлов";
inline constexpr const char* kBpsPatchCrc = "Патч BPS повреждён: его контрольная сумма не совпадает";
inline constexpr const char* kBpsSourceLength =
    "Патч BPS сделан для другого файла: длина исходного файла %s, а патч ждёт %s (hex)";
inline constexpr const char* kBpsSourceCrc =
    "Патч BPS сделан для другого файла: контрольная сумма исходного файла не совпадает";
inline constexpr const char* kBpsTargetCrc =
    "Патч BPS не дал ожидаемого файла: контрольная сумма результата не совпадает";

// UPS reader
inline constexpr const char* kUpsNoHeader = "Это не патч UPS: в начале нет заголовка UPS1";
inline constexpr const char* kUpsTooShort =
    "Патч UPS слишком короткий: в нём нет даже длин файлов и контрольных сумм";
inline constexpr const char* kUpsMalformed = "Патч UPS повреждён: его участки выходят за границы файлов";
inline constexpr const char* kUpsPatchCrc = "Патч UPS повреждён: его контрольная сумма не совпадает";
inline constexpr const char* kUpsOtherFile =
    "Патч UPS сделан для другого файла: ни длина и контрольная сумма исходного файла, ни "
    "длина и контрольная сумма результата не совпадают с файлом 1";
inline constexpr const char* kUpsTargetCrc =
    "Патч UPS не дал ожидаемого файла: контрольная сумма результата не совпадает";

// VCDIFF (xdelta) reader
inline constexpr const char* kVcdiffNoHeader = "Это не патч xdelta (VCDIFF): в начале нет его метки D6 C3 C4 00";
inline constexpr const char* kVcdiffTooShort = "Патч xdelta слишком короткий: он обрывается до конца заголовка";
inline constexpr const char* kVcdiffVersion =
    "Патч xdelta другой версии формата VCDIFF (%s): программа читает только версию 0";
inline constexpr const char* kVcdiffMalformed = "Патч xdelta повреждён: его заголовок или окна нарушают формат VCDIFF";
inline constexpr const char* kVcdiffWindowMalformed =
    "Патч xdelta повреждён: окно %s нарушает формат VCDIFF (его команды выходят за границы окна)";
inline constexpr const char* kVcdiffCodeTable =
    "Патч xdelta со своей таблицей команд (VCD_CODETABLE) не поддерживается: сделайте его "
    "программой xdelta3";
inline constexpr const char* kVcdiffWindowTooLarge =
    "Патч xdelta повреждён или слишком велик: окно %s длиной %s байт (hex), а окно не больше %s";
inline constexpr const char* kVcdiffUnknownSecondary =
    "Патч xdelta сжат неизвестным вторичным методом (номер %s, hex)";
inline constexpr const char* kVcdiffFgk =
    "Патч xdelta сжат вторичным методом FGK, который программа не читает: пересоздайте патч "
    "программой xdelta3 с параметром -S lzma, -S djw или -S none";
inline constexpr const char* kVcdiffSecondaryBroken =
    "Патч xdelta повреждён: сжатый участок окна не распаковывается";
inline constexpr const char* kVcdiffTargetAdler =
    "Патч xdelta повреждён: контрольная сумма Adler32 окна %s не совпадает";
inline constexpr const char* kVcdiffSourceAdler =
    "Патч xdelta сделан для другого файла: контрольная сумма Adler32 окна %s, взятого из "
    "файла 1, не совпадает";
inline constexpr const char* kVcdiffSourceShort =
    "Патч xdelta сделан для другого файла: окну %s нужны байты файла 1 до смещения %s, а его "
    "длина %s (hex)";
inline constexpr const char* kVcdiffUnpacked =
    "Патч xdelta сделан программой xdelta3 между распакованными копиями сжатых файлов: "
    "программа такой патч не применяет. Пересоздайте его программой xdelta3 с параметром -D";
inline constexpr const char* kVcdiffNoSecondary =
    "Патч xdelta повреждён: участок окна сжат, а метод сжатия в заголовке не указан";
// Beside file 2's name: the names xdelta3 wrote in the patch, or its header as it stands.
inline constexpr const char* kVcdiffNamesSource = "Патч xdelta сделан из файла '";
inline constexpr const char* kVcdiffNamesTarget = "' в файл '";
inline constexpr const char* kVcdiffHeaderText = "Заголовок патча xdelta: '";

// PPF reader
inline constexpr const char* kPpfNoHeader = "Это не патч PPF: в начале нет заголовка PPF10, PPF20 или PPF30";
inline constexpr const char* kPpfTooShort = "Патч PPF слишком короткий: в нём нет даже заголовка";
inline constexpr const char* kPpfCutShort = "Патч PPF повреждён: его последняя запись обрывается";
inline constexpr const char* kPpfBadHeader =
    "Патч PPF повреждён: в его заголовке неизвестный тип образа или флаг";
inline constexpr const char* kPpfBadDiz = "Патч PPF повреждён: у описания FILE_ID.DIZ в его конце нет начала";
inline constexpr const char* kPpfSourceLength =
    "Патч PPF сделан для другого файла: длина файла 1 %s, а патч ждёт %s (hex)";
inline constexpr const char* kPpfBlockCheck =
    "Патч PPF сделан для другого файла: 1024 байта файла 1 по смещению %s (hex) не совпадают с "
    "блоком проверки патча";

// Writers
inline constexpr const char* kPpfCannotCut =
    "Формат PPF не может укоротить файл до длины %s (hex): его записи только заменяют и "
    "дописывают байты. Сохраните патч в формате BPS или xdelta";

// Any reader
inline constexpr const char* kPatchTooLarge =
    "Патч повреждён или слишком велик: результат длиной %s байт (hex) не поместится на диске";
inline constexpr const char* kResultNotHonest =
    "Патч объявляет результат длиной %s байт (hex), а патч такой длины честно даёт не больше "
    "%s байт (hex)";

}  // namespace mirvanta::texts
