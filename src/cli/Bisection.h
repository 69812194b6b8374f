#pragma once
// The search behind mirvanta --bisect, shared by the files that make it up: the
// search and its printing (Bisect.cpp), file 1's preparation and put-back
// (BisectPutBack.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Bisect.h"
#include "cli/PairWatch.h"
#include "core/core.h"
#include "search/CandidateMap.h"

namespace mirvanta::bisect {

// How a search ended, before file 1 is put back.
enum class Outcome { Found, Trouble };

class Bisection {
 public:
  explicit Bisection(const BisectOptions& O) : Options(O) {}

  int Run();

 private:
  // Opens and scans the pair; nothing on disk changes yet.
  bool Open();
  // The candidates and the kept ranges from the lists, against the ranges found.
  bool Choose();

  // Lists given: the checks are of the searched ranges, not of the whole file.
  bool Narrowed() const { return !Options.Ranges.empty() || !Options.Keep.empty(); }

  bool Extended() const { return Size1 < S.FileLength; }  // file 1 extended with zeros

  // The journal first, then a shorter file 1 extended with zeros to the common length.
  bool Prepare();
  Outcome Search();
  // After a run: the pair as the search left it, else the change is told and the
  // ranges it touched are marked to be put back in full.
  bool PairAsWritten(const std::string& Program);
  Outcome Interrupted();
  // File 1 back as it was, length included, synced; then the journal goes. A failure
  // keeps the journal, which the window's next start offers back. Says so when Tell.
  bool PutBack(bool Tell);
  // The test program cut or grew file 1 and it cannot have its length back: says what
  // was put back and what is left, and keeps the journal only for what the window's
  // next start can still do with it (it names the ranges past a new end, and offers to
  // cut the extension's zeros together with the bytes appended after them).
  bool LengthNotBack(Pos Length, Pos Left);
  bool NotPutBack(const std::string& Why);
  void CloseQuietly();
  // The count of runs is always the last line on standard error.
  int Finish(int Status);

  const BisectOptions& Options;
  ComparisonState S;
  PairWatch Watch;
  Pos Size1 = 0;           // file 1's length on disk before the search
  Pos ChangedOutside = -1;  // where a run changed file 1 between the ranges, if one did
  bool OutsideExact = true;
  bool Journaled = false;  // the journal exists: everything from here goes back
  Pos Runs = 0;
  std::vector<Pos> Found;
  CandidateMap Map;  // the candidates, and the kept ranges applied at every step
};

}  // namespace mirvanta::bisect
