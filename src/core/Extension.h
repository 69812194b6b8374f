#pragma once
// The zero extension of the shorter file: who was extended, and undoing it.
#include <string>

#include "core/ComparisonState.h"

namespace mirvanta {

// The file this pair's opening extended (file 2 when SizeDelta > 0, else file 1), and
// its length before the extension (-1 when the lengths were equal).
ByteFile& ExtendedFile(ComparisonState& S);
Pos LengthBeforeExtension(const ComparisonState& S);

// Whether this pair's opening extended a file on disk (a patched result is never
// extended: it reads as zeros past its end).
bool ExtendedOnDisk(const ComparisonState& S);

// "При загрузке в программу файл '<name>' был увеличен в размере. ..." for the
// file this pair's opening extended (file 2 when SizeDelta > 0, else file 1).
std::string ExtendedFileQuestion(const ComparisonState& S);

// Undoes an opening that failed after both files were opened: cuts the file it
// extended back to OriginalLength (when >= 0) and closes both files. Never throws.
void AbandonOpening(ComparisonState& S, Pos OriginalLength) noexcept;

}  // namespace mirvanta
