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

// Until VCDIFF is read
inline constexpr const char* kVcdiffNotRead = "Патчи VCDIFF (xdelta) пока только записываются";

// Any reader
inline constexpr const char* kPatchTooLarge =
    "Патч повреждён или слишком велик: результат длиной %s байт (hex) не поместится на диске";
inline constexpr const char* kResultNotHonest =
    "Патч объявляет результат длиной %s байт (hex), а патч такой длины честно даёт не больше "
    "%s байт (hex)";

}  // namespace mirvanta::texts
