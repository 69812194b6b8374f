/*
 * Builds the messages around starting things: the reason an external program failed to start,
 * worked out from its errno; the launch that reports its own failure in a box; and the checks and
 * output used when a window command line is faulty.
 */
#include "windows/StartMessages.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "cli/CliTexts.h"
#include "cli/Headless.h"
#include "platform/qt/ExternalProgram.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

std::string StartFailedText(const std::string& Program, int Error) {
  std::string why;
  struct stat st {};
  // EACCES on a directory is told apart through stat before the general EACCES test, which would
  // otherwise catch it.
  if (Error == EACCES && ::stat(Program.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    why = texts::kStartFailedFolder;
  else if (Error == EACCES || Error == EPERM)
    why = texts::kStartFailedNotExecutable;
  else if (Error == ENOENT || Error == ENOTDIR)
    why = texts::kStartFailedNotFound;
  else if (Error == ENOEXEC)
    why = texts::kStartFailedNotAProgram;
  else if (Error == ENOMEM || Error == EAGAIN)
    why = texts::kStartFailedNoMemory;
  std::string text = std::string(texts::kStartFailed) + " '" + Program + "': ";
  // Any unlisted errno falls back to the generic phrase followed by the number, for example "…: "
  // + kStartFailedError + "5".
  return !why.empty() ? text + why : text + texts::kStartFailedError + std::to_string(Error);
}

bool StartOrTell(const std::string& Program, const std::string& Argument, Prompts& Ask) {
  int error = 0;
  if (StartExternalProgram(Program, Argument, &error)) return true;
  Ask.ShowMessage(StartFailedText(Program, error));
  return false;
}

bool TroubleForTheWindow(const CommandLine& Line) {
  return Line.Mode == CommandMode::Trouble && Line.ForWindow;
}

bool DisplayAvailable() {
  // The first variable with a non-empty value is enough. A variable that is set but empty does not
  // count.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

int ShowCommandLineTrouble(const CommandLine& Line, Prompts& Ask) {
  // Written to standard error as well as shown in a box, so both terminal and launcher users see
  // it.
  PrintError(Line.Message);
  PrintError(texts::kSeeHelp);
  Ask.ShowMessage(Line.Message);
  return kExitTrouble;
}

}  // namespace mirvanta
