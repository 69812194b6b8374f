// Mirvanta: compares two versions of a file byte by byte and carries differing
// ranges of the second into the first, one range at a time, and back.
//
// The command line alone: the headless commands, --help and --version run here
// without Qt; the window is handed over to mirvanta-window.
#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "cli/StartWindow.h"
#include "core/PatchedFile.h"

int main(int argc, char** argv) {
  const mirvanta::CommandLine Line = mirvanta::ParseCommandLine(argc, argv);
  // A faulty window line (one file from a desktop launcher) is told in a box, so the
  // window program says it.
  if (Line.Mode != mirvanta::CommandMode::Window && !Line.ForWindow) {
    // Patched results a killed run left behind; a running one's have no names.
    mirvanta::RemoveAbandonedPatchedFiles();
    return mirvanta::RunHeadless(Line);
  }
  return mirvanta::StartWindow(argv);
}
