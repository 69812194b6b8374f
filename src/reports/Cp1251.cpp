#include "reports/Cp1251.h"

#include <QString>
#include <QStringEncoder>

namespace mirvanta {

std::string ToWindows1251(const std::string& Utf8) {
  const QString text = QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
  QStringEncoder encoder("windows-1251");
  QByteArray bytes = encoder(text);
  if (!encoder.hasError()) return bytes.toStdString();

  // The encoder marks a character it cannot map with 0x1A, which a name may also
  // hold in its own right; go character by character to tell them apart.
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    QStringEncoder one("windows-1251");
    const QByteArray b = one(QStringView(text).mid(i, n));
    if (one.hasError() || b.size() != 1 || text[i] == QChar::ReplacementCharacter)
      out += '?';
    else
      out += b[0];
    i += n;
  }
  return out;
}

}  // namespace mirvanta
