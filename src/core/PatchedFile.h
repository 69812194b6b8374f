#pragma once
// File 2 named as a patch (IPS, BPS, UPS, xdelta): file 1 as it is at the opening with the
// patch applied. Only what the patch writes is kept (in memory, or in an unnamed file
// of the cache folder that only the pair's handle keeps alive); the rest of the result
// is read from file 1, so a patch of a few bytes costs a few bytes however large the
// file. The patch is read once, file 1 only read, neither written.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ComparisonState.h"
#include "platform/ByteSource.h"
#include "platform/EInOutError.h"

namespace mirvanta {

// Where a patched result's bytes are: what the patch wrote, kept in memory; below
// FromFile1 elsewhere, file 1's bytes at the same place (the toggles never change
// those: a range writes them with the values they hold); past it, zeros. A patch that
// writes more than kPatchedInMemory, its bytes and a toll for each piece, makes the
// cache file the whole result instead: file 1 copied in, the patch's bytes over it.
constexpr Pos kPatchedInMemory = Pos{64} << 20;
constexpr Pos kPieceToll = 128;  // what a piece costs in memory beside its bytes

struct PatchedResult {
  struct Piece {
    Pos End = 0;
    std::vector<std::uint8_t> Bytes;
  };
  Pos FromFile1 = 0;
  std::map<Pos, Piece> Written;  // by start; apart (written back to front, they touch)
  bool Whole = false;            // the cache file holds the whole result; no pieces
  Pos InMemory = 0;              // the pieces' bytes and tolls
  Pos Copied = 0;                // bytes copied into pieces so far: what writing cost

  // The patch wrote Data, Count bytes, at At (not once Whole: they go to the cache file).
  void MarkWritten(Pos At, const std::uint8_t* Data, Pos Count);
  // Makes the cache file, as long as the result already, the whole result.
  void MakeWhole(const ByteFile& File1, ByteFile& Cache);
  // The result is cut to Length.
  void CutTo(Pos Length);
};

// A patched result's first Length bytes, read through R (which must not change
// meanwhile): the parts that are file 1's from File1, which holds file 1's bytes from
// File1At on (0: file 1 whole); the whole result from Cache once R is Whole. Safe from
// several threads at once.
class PatchedResultSource final : public ByteSource {
 public:
  PatchedResultSource(const PatchedResult& R, const ByteSource& File1, const ByteFile& Cache, Pos Length,
                      Pos File1At = 0)
      : R(R), File1(File1), Cache(Cache), Size(Length), File1At(File1At) {}
  Pos Length() const override { return Size; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override;

 private:
  const PatchedResult& R;
  const ByteSource& File1;
  const ByteFile& Cache;
  Pos Size, File1At;
};

// $XDG_CACHE_HOME/mirvanta (default ~/.cache/mirvanta, the home taken from the account
// when HOME is not set); empty when no home is known.
std::string PatchedFolder();

// A failure of the cache folder or of the result's file in it, not of the pair's
// files: what() names the folder.
class ECacheError : public EInOutError {
 public:
  ECacheError(const std::string& Folder, const std::string& Why, int Code = kFileAccessDenied);
};

enum class File2Opening { Opened, NotOpened, Refused, TooLarge, ForAnotherFile };

// What the user agreed to after a first opening asked: a result longer than the patch
// honestly makes, a patch made for another file.
struct File2Consent {
  bool LargeResult = false, AnotherFile = false;
};

// Opens file 2 of the pair (S.FileName2, expanded) into S.File2; S.File1 is open.
// When FileName2 is a patch by its extension and its first bytes, file 1 does not
// itself start with that magic and S.RawFile2 is false, S.File2 holds the patched
// result and S.PatchFormatName / S.PatchReversed / S.PatchHeader / ... say how.
// A BPS or UPS patch whose source is file 1 without a copier's header (file 1 looks
// headered) is applied past the header. NotOpened: file 2 cannot be opened (the
// caller's message). Refused: the patch does not apply; Message names the patch and
// file 1 and says why. TooLarge: the patch's result would be longer than a patch of
// its length honestly makes (HonestResultLength), Message likewise; it is built when
// S.AllowLargeResult or Consent.LargeResult. ForAnotherFile: its checksums name another
// file, unless S.IgnorePatchChecksum or Consent.AnotherFile; Message names both files'
// lengths and CRC32s. Failures of file operations while building throw EInOutError
// (ECacheError for the cache folder and the result's file).
File2Opening OpenFile2(ComparisonState& S, bool ReadOnly, std::string& Message, const File2Consent& Consent = {});

// What the cache folder's file system reads as having free, in bytes; tests set it
// (an empty hook reads the file system).
using CacheRoomHook = std::function<Pos(const std::string& Folder)>;
void SetCacheRoomHook(CacheRoomHook Hook);

// Whether file 2 is a patched result rather than a file of the user's.
inline bool File2IsPatched(const ComparisonState& S) { return !S.PatchFormatName.empty(); }

// Removes patched results a killed run of the program left in the cache folder.
void RemoveAbandonedPatchedFiles();

}  // namespace mirvanta
