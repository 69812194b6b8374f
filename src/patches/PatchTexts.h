#pragma once
#include "platform/Language.h"
// The messages of the patch writers and readers, UTF-8. A "%s" stands for a number
// in upper-case hex; every text ends without a full stop (the error box adds it).

namespace mirvanta::texts {

// Writers
inline constexpr Phrase kIpsOffsetTooFar =
    "Формат IPS не может записать изменение по смещению %s: его смещения не больше FFFFFF "
    "(16 МиБ − 1). Сохраните патч в формате BPS";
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
inline constexpr Phrase kUpsOtherFile =
    "Патч UPS сделан для другого файла: ни длина и контрольная сумма исходного файла, ни "
    "длина и контрольная сумма результата не совпадают с файлом 1";
inline constexpr Phrase kUpsTargetCrc =
    "Патч UPS не дал ожидаемого файла: контрольная сумма результата не совпадает";

// Any reader
inline constexpr Phrase kPatchTooLarge =
    "Патч повреждён или слишком велик: результат длиной %s байт (hex) не поместится на диске";
inline constexpr Phrase kResultNotHonest =
    "Патч объявляет результат длиной %s байт (hex), а патч такой длины честно даёт не больше "
    "%s байт (hex)";

}  // namespace mirvanta::texts
