#pragma once
// Messages about starting: the external program that would not start, and a
// command line for the window that cannot be followed.
#include <string>

#include "cli/CommandLine.h"
#include "platform/Prompts.h"

namespace mirvanta {

// "Ошибка при запуске внешней программы" with the program's name and why, by the
// errno StartExternalProgram gave.
std::string StartFailedText(const std::string& Program, int Error);
// Starts Program with Argument; when it will not start, says why in a box. True when started.
bool StartOrTell(const std::string& Program, const std::string& Argument, Prompts& Ask);

// True when the window's command line is faulty in a way a desktop launcher
// causes (one file handed over): such a message must reach the user as a box.
bool TroubleForTheWindow(const CommandLine& Line);
// A display to show a box on: DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set.
bool DisplayAvailable();
// The message on standard error and in a box over no window; the exit status (2).
int ShowCommandLineTrouble(const CommandLine& Line, Prompts& Ask);

}  // namespace mirvanta
