// Mirvanta: compares two versions of a file byte by byte and carries differing
// ranges of the second into the first, one range at a time, and back.
#include "core/ComparisonState.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtPrompts.h"
#include "windows/Icon.h"
#include "windows/MainModule.h"
#include "windows/PreModule.h"

int main(int argc, char** argv) {
  mirvanta::Application App(argc, argv);
  App.setWindowIcon(mirvanta::MirvantaIcon());

  mirvanta::ComparisonState State;
  mirvanta::QtPrompts Prompts;
  mirvanta::TForm1 Form1(State, Prompts);
  mirvanta::TForm2 Form2(State, Prompts, &Form1);
  Form1.AttachForm2(&Form2);
  Form1.show();
  return App.exec();
}
