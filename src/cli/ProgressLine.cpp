#include "cli/ProgressLine.h"

#include <cerrno>
#include <string>

#include "cli/CliTexts.h"

namespace mirvanta {

ProgressLine::ProgressLine(ComparisonState& S, int TheFd) : State(S), Fd(TheFd) {
  if (::isatty(Fd)) State.OnLoadProgress = [this](Pos Done, Pos Total) { Show(Done, Total); };
}

ProgressLine::~ProgressLine() {
  State.OnLoadProgress = nullptr;
  if (Shown >= 0) Put("\r\033[K");
}

void ProgressLine::Show(Pos Done, Pos Total) {
  const int percent = Total > 0 ? static_cast<int>(Done * 100 / Total) : 100;
  if (percent == Shown) return;
  Shown = percent;
  Put(std::string("\r") + texts::kReadingProgress + std::to_string(percent) + " %");
}

// A terminal that will not take the line costs the user nothing but the line.
void ProgressLine::Put(const std::string& Text) const {
  const char* p = Text.data();
  std::size_t left = Text.size();
  while (left > 0) {
    const ssize_t n = ::write(Fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace mirvanta
