#pragma once

namespace mirvanta {

// The window is a program of its own (mirvanta-window: installed in libexec/mirvanta,
// beside this one in the build), so that the headless commands never load the widget
// libraries. Replaces this process with it, with the same arguments: the same process
// id, signals ignored stay ignored. Returns only when it could not be started (the
// message printed), with the exit status.
int StartWindow(char** Argv);

}  // namespace mirvanta
