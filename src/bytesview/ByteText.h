#pragma once
// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
// The text columns: bytes read as ASCII, Windows-1251, Shift-JIS (Qt's codecs) or
// through a table file, and a typed text turned back into bytes for finding.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "bytesview/TextTable.h"

namespace mirvanta {

enum class TextKind { Ascii, Windows1251, ShiftJis, Table };

// One character cell of a text column: the bytes Column .. Column + Span - 1 of the
// row read as Text ("." for a byte nothing reads).
struct TextCell {
  int Column = 0, Span = 1;
  QString Text;
};

class ByteText {
 public:
  explicit ByteText(TextKind Kind = TextKind::Ascii,
                    std::shared_ptr<const TextTable> Table = nullptr);

  TextKind Kind() const { return Kind_; }
  // The bytes after a row a character may take from the next one.
  int LookAhead() const;
  // Cells for the Count bytes of a row at Data; Data holds Available >= Count bytes,
  // the rest for a character that starts in the row and runs past its end.
  std::vector<TextCell> Cells(const std::uint8_t* Data, int Count, std::size_t Available) const;
  // False when some of Text cannot be written this way.
  bool Encode(const QString& Text, std::vector<std::uint8_t>& Out) const;

 private:
  TextKind Kind_;
  std::shared_ptr<const TextTable> Table_;
  QString Single_[256];  // one-byte characters; empty: a dot
};

}  // namespace mirvanta
