#pragma once
// File names as the system has them (any bytes but NUL) in a QString and back, without
// loss. Valid UTF-8 reads as itself; each byte of an invalid sequence becomes the lone
// surrogate U+DC80..U+DCFF and turns back into that byte. (Qt's own decodeName
// replaces such bytes with U+FFFD, and the name would lead to another file.)
#include <QString>
#include <string>
#include <string_view>

namespace mirvanta {

QString NameToQString(std::string_view Bytes);
std::string QStringToName(const QString& Text);

}  // namespace mirvanta
