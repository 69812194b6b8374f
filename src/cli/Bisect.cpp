#include "cli/Bisect.h"

#include "cli/CliTexts.h"
#include "cli/Headless.h"

namespace mirvanta {

// FIXME: the search engine is not in yet; until then the command says so.
int RunBisect(const BisectOptions&) {
  PrintError(texts::kBisectNotYet);
  return kExitTrouble;
}

}  // namespace mirvanta
