// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
#include "bytesview/ByteText.h"

#include <optional>

#include <QStringDecoder>
#include <QStringEncoder>

namespace mirvanta {

namespace {

// Every kind other than Windows1251 gets Shift_JIS.
const char* CodecName(TextKind Kind) {
  return Kind == TextKind::Windows1251 ? "windows-1251" : "Shift_JIS";
}

// Empty text, a replacement character, a control or an unassigned code point counts as not
// printable, and such a cell is shown as a dot.
bool Printable(const QString& T) {
  if (T.isEmpty()) return false;
  for (QChar c : T)
    if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control ||
        c.category() == QChar::Other_NotAssigned)
      return false;
  return true;
}

// Decodes with Decoder, made on first use and kept while it meets no error: making
// one costs some thirty times a short decode. After an error it is made afresh, as
// resetting does not clear the error of every codec.
QString Decode(std::optional<QStringDecoder>& Decoder, TextKind Kind, const std::uint8_t* Data, int Count) {
  if (Decoder)
    Decoder->resetState();
  else
    Decoder.emplace(CodecName(Kind));
  QString T = Decoder->decode(QByteArrayView(reinterpret_cast<const char*>(Data), Count));
  if (!Decoder->hasError()) return T;
  // Dropping the decoder makes the next call build a new one; the empty result fails Printable.
  Decoder.reset();
  return QString();
}

QString Decode(TextKind Kind, const std::uint8_t* Data, int Count) {
  std::optional<QStringDecoder> Decoder;
  return Decode(Decoder, Kind, Data, Count);
}

bool ShiftJisLead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool ShiftJisTrail(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace

// A Table kind without a table falls back to Ascii, so Table_ is set whenever Kind_ is Table.
ByteText::ByteText(TextKind Kind, std::shared_ptr<const TextTable> Table)
    : Kind_(Kind), Table_(std::move(Table)) {
  if (Kind_ == TextKind::Table && !Table_) Kind_ = TextKind::Ascii;
  // Single_ is filled once for all 256 bytes: printable ASCII as itself, Windows-1251 bytes from
  // 0x80 up, and Shift_JIS single bytes 0xA1–0xDF. Every other byte stays empty and is shown as a
  // dot.
  for (int b = 0; b < 256; ++b) {
    const std::uint8_t Byte = static_cast<std::uint8_t>(b);
    QString T;
    if (b >= 0x20 && b < 0x7F)
      T = QString(QChar(b));
    else if (Kind_ == TextKind::Windows1251 && b >= 0x80)
      T = Decode(Kind_, &Byte, 1);
    else if (Kind_ == TextKind::ShiftJis && b >= 0xA1 && b <= 0xDF)
      T = Decode(Kind_, &Byte, 1);
    Single_[b] = Printable(T) ? T : QString();
  }
}

// The bytes past a row's end that a caller must make readable: one for a Shift_JIS trail byte, the
// longest key minus one for a table.
int ByteText::LookAhead() const {
  if (Kind_ == TextKind::ShiftJis) return 1;
  if (Kind_ == TextKind::Table) return std::max(0, Table_->LongestKey() - 1);
  return 0;
}

std::vector<TextCell> ByteText::Cells(const std::uint8_t* Data, int Count,
                                      std::size_t Available) const {
  std::vector<TextCell> Out;
  const QString Dot = QStringLiteral(".");
  std::optional<QStringDecoder> Decoder;  // one for the row's double-byte characters
  for (int i = 0; i < Count;) {
    if (Kind_ == TextKind::Table) {
      // Available may exceed Count, so a table key or a Shift_JIS pair starting near the row's end
      // can use the bytes after it, and the cell can reach past Count. A table byte with no key
      // becomes a dot, even if it is ASCII.
      const TextTable::Match M = Table_->Longest(Data + i, Available - i);
      if (M.Length > 0) {
        Out.push_back({i, M.Length, QString::fromStdString(*M.Text)});
        i += M.Length;
        continue;
      }
    } else if (Kind_ == TextKind::ShiftJis && ShiftJisLead(Data[i]) &&
               static_cast<std::size_t>(i) + 1 < Available && ShiftJisTrail(Data[i + 1])) {
      // A pair that decodes to nothing printable becomes a dot that takes only the lead byte, and
      // the next cell starts at the trail byte.
      const QString T = Decode(Decoder, Kind_, Data + i, 2);
      if (Printable(T)) {
        Out.push_back({i, 2, T});
        i += 2;
        continue;
      }
    } else if (!Single_[Data[i]].isEmpty()) {
      Out.push_back({i, 1, Single_[Data[i]]});
      ++i;
      continue;
    }
    Out.push_back({i, 1, Dot});
    ++i;
  }
  return Out;
}

// Appends to Out rather than replacing it. For Ascii, any character at 0x80 or above fails before
// toLatin1; other kinds fail when the encoder reports an error, and Out is then left as it was.
bool ByteText::Encode(const QString& Text, std::vector<std::uint8_t>& Out) const {
  if (Kind_ == TextKind::Table) return Table_->Encode(Text.toStdString(), Out);
  QByteArray Bytes;
  if (Kind_ == TextKind::Ascii) {
    for (QChar c : Text)
      if (c.unicode() >= 0x80) return false;
    Bytes = Text.toLatin1();
  } else {
    QStringEncoder Encoder(CodecName(Kind_));
    Bytes = Encoder.encode(Text);
    if (Encoder.hasError()) return false;
  }
  Out.insert(Out.end(), Bytes.begin(), Bytes.end());
  return true;
}

}  // namespace mirvanta
