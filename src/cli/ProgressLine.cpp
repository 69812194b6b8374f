#include "cli/ProgressLine.h"

#include <string>

#include "cli/CliTexts.h"
#include "cli/Headless.h"

namespace mirvanta {

ProgressLine::ProgressLine(ComparisonState& S, int TheFd) : State(S), Fd(TheFd) {
  if (::isatty(Fd)) State.OnLoadProgress = [this](Pos Done, Pos Total) { Show(Done, Total); };
}

ProgressLine::~ProgressLine() {
  State.OnLoadProgress = nullptr;
  if (Shown >= 0) WriteAll(Fd, "\r\033[K");
}

void ProgressLine::Show(Pos Done, Pos Total) {
  const int percent = Total > 0 ? static_cast<int>(Done * 100 / Total) : 100;
  if (percent == Shown) return;
  Shown = percent;
  // A terminal that will not take the line costs the user nothing but the line.
  WriteAll(Fd, std::string("\r") + texts::kReadingProgress + std::to_string(percent) + " %");
}

}  // namespace mirvanta
