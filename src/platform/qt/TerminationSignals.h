#pragma once
class QCoreApplication;

namespace mirvanta {

// SIGTERM, SIGHUP and SIGINT end the program promptly: the request is noted for the
// long writes to stop between blocks, and the event loop exits with 128 + the signal.
// No close query runs, so a loaded pair's undo journal stays for the next start. A
// signal ignored when the program starts (nohup) stays ignored.
void CatchTerminationSignals(QCoreApplication& App);
// The signal that requested the end, 0 while none did.
int CaughtTerminationSignal();

}  // namespace mirvanta
