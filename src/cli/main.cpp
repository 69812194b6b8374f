// Mirvanta: compares two versions of a file byte by byte and carries differing
// ranges of the second into the first, one range at a time, and back.
//
// The command line alone: the headless commands, --help and --version run here
// without Qt; the window is handed over to mirvanta-window.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "cli/LanguageChoice.h"
#include "cli/StartWindow.h"
#include "core/PatchedFile.h"

// A standard stream closed by whoever started us must not be taken by the first file
// opened, or the report and the messages would be written into it. Standard output
// then refuses writes, so that it is told as closed; the others lead nowhere.
static void HoldStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

int main(int argc, char** argv) {
  HoldStandardStreams();
  mirvanta::ChooseLanguage(argc, argv);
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
