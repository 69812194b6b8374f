// Mirvanta: compares two versions of a file byte by byte and carries differing
// ranges of the second into the first, one range at a time, and back.
#include "core/ComparisonState.h"
#include "platform/qt/Application.h"
#include "core/Journal.h"
#include "platform/qt/Guarded.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/TerminationSignals.h"
#include "windows/Icon.h"
#include "windows/MainModule.h"
#include "windows/PreModule.h"

int main(int argc, char** argv) {
  mirvanta::Application App(argc, argv);
  App.setWindowIcon(mirvanta::MirvantaIcon());

  mirvanta::CatchTerminationSignals(App);

  mirvanta::ComparisonState State;
  mirvanta::QtPrompts Prompts;
  // A file 1 left changed by a run that ended without unloading is offered back first.
  mirvanta::Guarded([&] { mirvanta::OfferRecovery(Prompts); });
  mirvanta::TForm1 Form1(State, Prompts);
  mirvanta::TForm2 Form2(State, Prompts, &Form1);
  Form1.AttachForm2(&Form2);
  Form1.show();
  return App.exec();
}
