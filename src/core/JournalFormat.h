#pragma once
// The journal's file format, shared by the writer and the recovery.
//
// A header: "MVJ2", its length, the pair's names, identities and lengths, a checksum.
// Then records, each one range's original bytes (or a part of a range): its kind,
// start and length, the original bytes, one checksum of the bytes written over them
// per check block, and a checksum of the whole record.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Journal.h"

namespace mirvanta {

inline constexpr char kRecordKind = 'R';
// A range applied again: only the checksums of what is written now (file 2 may have
// changed since its originals were journaled).
inline constexpr char kWrittenKind = 'W';
inline constexpr std::size_t kRecordHead = 1 + 2 * sizeof(std::int64_t);

// A checksum that tells a torn record from a whole one, at memory speed.
std::uint64_t Checksum(std::uint64_t Seed, const std::uint8_t* Data, std::size_t Count);

// The check blocks of [Start, Start + Count): pieces of kJournalCheckBlock pages.
Pos CheckBlockCount(Pos Start, Pos Count);
// Where the check block holding At ends, at most at End.
inline Pos CheckBlockEnd(Pos At, Pos End) {
  return std::min(End, (At / kJournalCheckBlock + 1) * kJournalCheckBlock);
}
// The checksum of Bytes as the block at At holds them.
std::uint64_t BlockSum(Pos At, const std::uint8_t* Bytes, Pos Count);
// One BlockSum per check block of the bytes Written at [Start, Start + Count), into
// Out (8 bytes a block) or as a vector.
void WrittenSumsInto(Pos Start, const std::uint8_t* Written, Pos Count, std::uint8_t* Out);
std::vector<std::uint8_t> WrittenSums(Pos Start, const std::uint8_t* Written, Pos Count);
// A record's checksum: its head, its original bytes (none: Original null), its written sums.
std::uint64_t RecordChecksum(const std::uint8_t* Head, const std::uint8_t* Original, Pos Count,
                             const std::uint8_t* Sums, std::size_t SumsSize);
inline std::uint64_t RecordChecksum(const std::uint8_t* Head, const std::uint8_t* Original,
                                    Pos Count, const std::vector<std::uint8_t>& Sums) {
  return RecordChecksum(Head, Original, Count, Sums.data(), Sums.size());
}

std::vector<std::uint8_t> JournalHeaderBytes(const JournalHeader& H);
// False when the open file Fd does not start with a whole journal header. RecordsAt:
// where its first record begins.
bool ReadJournalHeader(int Fd, JournalHeader& Out, Pos* RecordsAt = nullptr);

// Exactly Count bytes of the open file Fd at At; false at the end of the file.
bool ReadAt(int Fd, void* Out, Pos Count, Pos At);

// Reads of a file by position through a window of it kept in memory: a journal of
// millions of small records is read in large pieces, not a system call a record.
class CachedReader {
 public:
  explicit CachedReader(int Fd) : Fd(Fd) {}
  // Exactly Count bytes at At; false at the end of the file.
  bool Read(void* Out, Pos Count, Pos At);

 private:
  int Fd;
  Pos Start = 0;
  std::vector<std::uint8_t> Window;
};

// One record as found in a journal file.
struct JournalRecord {
  Pos Start = 0, Count = 0;
  bool HasOriginals = true;           // false: a kWrittenKind record
  Pos Offset = 0;                     // of the original bytes in the journal file
  std::vector<std::uint64_t> Written;  // one BlockSum per check block
};
// Calls Each for every whole record of the open journal Fd in order, up to the first
// torn one (nothing after it ever reached file 1), reading a piece at a time; false
// when the header is not whole. Each returns false to stop.
bool ForEachRecord(int Fd, const std::function<bool(const JournalRecord&)>& Each);

// Calls Each for every journal in Folder with an open descriptor, and whether a
// running program holds it. Journals being made are left out.
void ForEachJournal(const std::string& Folder,
                    const std::function<void(const std::string& Path, int Fd, bool Running)>& Each);

}  // namespace mirvanta
