#pragma once
// The journal's file format, shared by the writer and the recovery.
//
// A header: "MVJ3", its length, the pair's names, identities and lengths (file 1's
// extended length included), a checksum. Then records, each one step's writes: pieces
// of file 1 in groups, one checksum of what a group holds after the step, the original
// bytes of pieces journaled for the first time, and a checksum of the whole record.
// A group lies in one check cell and is a state the step leaves there (or passes
// through between its writes); recovery accepts a cell whose changed pieces all belong
// to groups that still hold what was written.
//
// A record: 'S', pieces, a zero byte, one 8-byte sum a group, the record's checksum
// (chained over pieces of kRecordPiece bytes from the 'S'). A piece: a varint
// (zigzag(start - previous piece's end) << 5 | length code << 2 | new group << 1 |
// originals), the length as a varint when its code is 0 (else the code is the length,
// 1..7), then its original bytes when it has them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Journal.h"

namespace mirvanta {

inline constexpr char kStepKind = 'S';
inline constexpr Pos kRecordPiece = Pos{1} << 20;

// A checksum that tells a torn record from a whole one, at memory speed.
std::uint64_t Checksum(std::uint64_t Seed, const std::uint8_t* Data, std::size_t Count);

// Check cells: kJournalCheckBlock pages, the one holding file 1's original end split
// there (the extension beyond it is checked apart). Where the cell holding At ends,
// at most at End.
inline Pos CellEnd(Pos At, Pos End, Pos Split) {
  Pos e = (At / kJournalCheckBlock + 1) * kJournalCheckBlock;
  if (At < Split) e = std::min(e, Split);
  return std::min(End, e);
}
inline Pos CellStart(Pos At, Pos Split) {
  const Pos s = At / kJournalCheckBlock * kJournalCheckBlock;
  return At >= Split && s < Split ? Split : s;
}

// A varint piece head, and reading one back (false past End or when malformed).
void PutPieceHead(std::vector<std::uint8_t>& Out, Pos Gap, Pos Count, bool NewGroup, bool Originals);
struct PieceHead {
  Pos Gap = 0, Count = 0;
  bool NewGroup = false, Originals = false;
};
bool GetPieceHead(const std::uint8_t*& P, const std::uint8_t* End, PieceHead& Out);

std::vector<std::uint8_t> JournalHeaderBytes(const JournalHeader& H);
// False when the open file Fd does not start with a whole journal header of this
// format. RecordsAt: where its first record begins.
bool ReadJournalHeader(int Fd, JournalHeader& Out, Pos* RecordsAt = nullptr);

// Exactly Count bytes of the open file Fd at At; false at the end of the file.
bool ReadAt(int Fd, void* Out, Pos Count, Pos At);

// Reads of a file by position through a window of it kept in memory: a journal of
// millions of small pieces is read in large pieces, not a system call a piece.
class CachedReader {
 public:
  explicit CachedReader(int Fd) : Fd(Fd) {}
  // Exactly Count bytes at At; false at the end of the file.
  bool Read(void* Out, Pos Count, Pos At);
  // Count (at most a window) bytes at At in place, valid until the next call; null at
  // the end of the file.
  const std::uint8_t* Peek(Pos At, Pos Count);

 private:
  int Fd;
  Pos Start = 0;
  std::vector<std::uint8_t> Window;
};

// One piece of a record, and where in the journal its original bytes are (-1: none).
struct JournalPiece {
  Pos Start = 0, Count = 0, OriginalAt = -1;
  bool NewGroup = false;
};
// Calls Each for every piece of the whole record at At of the open journal, in order.
class PieceWalk {
 public:
  PieceWalk(CachedReader& Journal, Pos At) : Journal(Journal), At(At + 1) {}
  // False at the record's end (or a malformed piece).
  bool Next(JournalPiece& Out);
  Pos End() const { return At; }  // after the last piece read: the terminator

 private:
  CachedReader& Journal;
  Pos At;
  Pos Prev = 0;
};

// One whole record: where it begins, and where its group sums are.
struct JournalRecord {
  Pos At = 0, SumsAt = 0, Groups = 0;
};
// Calls Each for every whole record of the open journal Fd in order, up to the first
// torn one (nothing after it ever reached file 1), reading a piece at a time; false
// when the header is not whole. Each returns false to stop.
bool ForEachRecord(int Fd, const std::function<bool(const JournalRecord&)>& Each,
                   JournalHeader* Header = nullptr);

// Calls Each for every journal in Folder with an open descriptor, and whether a
// running program holds it. Journals being made are left out.
void ForEachJournal(const std::string& Folder,
                    const std::function<void(const std::string& Path, int Fd, bool Running)>& Each);

}  // namespace mirvanta
