// Mirvanta: compares two versions of a file byte by byte and carries differing
// ranges of the second into the first, one range at a time, and back.
//
// The command line alone: the headless commands, --help and --version run here
// without Qt; the window is handed over to mirvanta-window.
#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "cli/StartWindow.h"

int main(int argc, char** argv) {
  const mirvanta::CommandLine Line = mirvanta::ParseCommandLine(argc, argv);
  // A faulty window line (one file from a desktop launcher) is told in a box, so the
  // window program says it.
  if (Line.Mode != mirvanta::CommandMode::Window && !Line.ForWindow)
    return mirvanta::RunHeadless(Line);
  return mirvanta::StartWindow(argv);
}
