// Mirvanta: compares two versions of a file byte by byte and carries differing
// ranges of the second into the first, one range at a time, and back.
#include <QTimer>

#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "cli/LanguageChoice.h"
#include "core/ComparisonState.h"
#include "core/Journal.h"
#include "core/PatchedFile.h"
#include "platform/qt/Application.h"
#include "platform/qt/Guarded.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/TerminationSignals.h"
#include "windows/Icon.h"
#include "windows/MainModule.h"
#include "windows/PreModule.h"
#include "windows/StartMessages.h"

int main(int argc, char** argv) {
  // Decided before any application object exists: the headless commands, --help and
  // a faulty command line need no display. The language first, so that the parse's
  // messages and the application's translators follow it.
  mirvanta::ChooseLanguage(argc, argv);
  const mirvanta::CommandLine Line = mirvanta::ParseCommandLine(argc, argv);
  // Patched results a killed run left behind; a running one's have no names.
  mirvanta::RemoveAbandonedPatchedFiles();
  // One file from a desktop launcher: nobody reads standard error there, so a box.
  if (mirvanta::TroubleForTheWindow(Line) && mirvanta::DisplayAvailable()) {
    mirvanta::Application App(argc, argv);
    mirvanta::QtPrompts Prompts;
    return mirvanta::ShowCommandLineTrouble(Line, Prompts);
  }
  if (Line.Mode != mirvanta::CommandMode::Window) return mirvanta::RunHeadless(Line);

  mirvanta::Application App(argc, argv);
  App.setWindowIcon(mirvanta::MirvantaIcon());

  mirvanta::CatchTerminationSignals(App);

  mirvanta::ComparisonState State;
  State.ChanceMatchLimit = Line.Tolerance;  // 32 unless given
  State.RawFile2 = Line.Raw;
  State.AllowLargeResult = Line.AllowLargeResult;
  State.IgnorePatchChecksum = Line.IgnoreChecksum;
  State.SkipPatchHeader = Line.SkipHeader;
  mirvanta::QtPrompts Prompts;
  // A file 1 left changed by a run that ended without unloading is offered back first.
  mirvanta::Guarded([&] { mirvanta::OfferRecovery(Prompts); });
  // Ended while the recovery asked: its box closed as Cancel, the journal kept; the
  // window does not come up.
  if (const int signal = mirvanta::CaughtTerminationSignal()) return 128 + signal;
  mirvanta::TForm1 Form1(State, Prompts);
  mirvanta::TForm2 Form2(State, Prompts, &Form1);
  Form1.AttachForm2(&Form2);
  if (!Line.Emulator.empty()) Form1.SetExternalProgram(Line.Emulator);
  Form1.show();
  // Once the window is up, so that the questions of the opening stand over it.
  if (Line.Files.size() == 2)
    QTimer::singleShot(0, &Form1, [&] {
      Form1.OpenPairAtStart(Line.Files[0], Line.Files[1], State.ChanceMatchLimit);
    });
  return App.exec();
}
