#pragma once
#include <unistd.h>

#include "core/ComparisonState.h"

namespace mirvanta {

// How far the scan has read, on standard error while it is a terminal: one line
// rewritten in place ("... 37 %"), erased when the scan is over. Nothing at all
// when the output goes to a file or a pipe.
class ProgressLine {
 public:
  explicit ProgressLine(ComparisonState& S, int Fd = STDERR_FILENO);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

 private:
  void Show(Pos Done, Pos Total);

  ComparisonState& State;
  const int Fd;
  int Shown = -1;  // the percent on the line, -1 before any
};

}  // namespace mirvanta
