#pragma once
// A request to end the program (SIGTERM, SIGHUP, Ctrl+C), set from a signal handler.
// Long writes look at it between their blocks, so the program ends promptly with no
// range half-written and the undo journal kept.

namespace mirvanta {

void RequestTermination() noexcept;  // async-signal-safe
bool TerminationRequested() noexcept;

}  // namespace mirvanta
