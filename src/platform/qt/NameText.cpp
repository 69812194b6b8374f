/*
 * Converts file names between bytes and QString so that the round trip returns the same bytes.
 * Decoding keeps valid UTF-8 and escapes each other byte from 0x80 up as one code unit. Encoding
 * writes UTF-8 and turns escape units back into their bytes.
 */
#include "platform/qt/NameText.h"

namespace mirvanta {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + a byte 0x80..0xFF

// The code point of the valid UTF-8 sequence at Bytes[I], and its length; 0 when
// the bytes there are no valid sequence (overlong forms and surrogates included).
int DecodeOne(std::string_view Bytes, std::size_t I, char32_t& Code) {
  const auto lead = static_cast<unsigned char>(Bytes[I]);
  int length;
  char32_t least;
  if ((lead & 0xE0) == 0xC0) {
    // The lead byte sets the length and the smallest code point that length may carry. C0 80
    // decodes to 0, is below 0x80, and is rejected as overlong.
    length = 2, Code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, Code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, Code = lead & 0x07, least = 0x10000;
  } else {
    // A continuation byte (0x80..0xBF) or a byte from 0xF8 cannot start a sequence.
    return 0;
  }
  // A sequence cut short by the end of the bytes counts as invalid.
  if (I + static_cast<std::size_t>(length) > Bytes.size()) return 0;
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(Bytes[I + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (next & 0x3F);
  }
  if (Code < least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& Out, char32_t Code) {
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Code >> 18));
    Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

}  // namespace

QString NameToQString(std::string_view Bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(Bytes.size()));
  for (std::size_t i = 0; i < Bytes.size();) {
    const auto byte = static_cast<unsigned char>(Bytes[i]);
    char32_t code = byte;
    // On a rejected sequence only its first byte is escaped and decoding resumes at the next, so
    // valid text right after a bad byte still reads as itself.
    const int length = byte < 0x80 ? 1 : DecodeOne(Bytes, i, code);
    if (length == 0) {
      out += QChar(static_cast<char16_t>(kEscapeBase + byte));
      ++i;
      continue;
    }
    // Code points beyond U+FFFF take a surrogate pair.
    if (code >= 0x10000) {
      out += QChar(QChar::highSurrogate(code));
      out += QChar(QChar::lowSurrogate(code));
    } else {
      out += QChar(static_cast<char16_t>(code));
    }
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string QStringToName(const QString& Text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(Text.size()));
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const char16_t unit = Text[i].unicode();
    // A proper pair becomes its four-byte UTF-8 sequence again.
    if (QChar::isHighSurrogate(unit) && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      AppendUtf8(out, QChar::surrogateToUcs4(unit, Text[i + 1].unicode()));
      ++i;
    } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      out += static_cast<char>(unit - kEscapeBase);
    } else if (QChar::isSurrogate(unit)) {
      AppendUtf8(out, 0xFFFD);  // a lone surrogate no name can have come from
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace mirvanta
