#pragma once
// The whole program in a test: the comparison state, real message boxes, both
// windows shown on the offscreen platform, and real files in a temporary folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ModalScript.h"
#include "WaitFor.h"
#include "core/ComparisonState.h"
#include "platform/qt/QtPrompts.h"
#include "support/TempDir.h"
#include "windows/AppSettings.h"
#include "windows/MainModule.h"
#include "windows/PreModule.h"

namespace mirvanta::test {

using Bytes = std::vector<std::uint8_t>;

// The application object of the program, made once for the test executable.
void EnsureApp();

void WriteBytes(const std::string& Path, const Bytes& Data);
Bytes ReadBytes(const std::string& Path);

// 4096 bytes, and the same with three differing stretches: 0x100..0x10F,
// 0x800..0x803 and 0xFF0..0xFFF (the end of the file).
Bytes SampleFile1();
// The user's decimal separator, as the window takes it.
char Separator();
Bytes SampleFile2();

struct Program {
  // Every Program starts without an external program an earlier test chose.
  struct AppFirst {
    AppFirst() {
      EnsureApp();
      AppSettings().remove(QString::fromLatin1(kEmulatorKey));
    }
  } App;
  ComparisonState State;
  QtPrompts Prompts;
  TForm1 Form1{State, Prompts};
  TForm2 Form2{State, Prompts, &Form1};

  Program();
  ~Program();

  // Loads the pair through the menu and the dialog (names typed, load pressed);
  // Answers go to the boxes the loading shows. True when the window is loaded.
  bool Load(const std::string& Name1, const std::string& Name2, ModalScript& Script,
            std::initializer_list<QMessageBox::StandardButton> Answers = {});
  // Writes the sample pair as a.bin and b.bin into Dir and loads it.
  bool LoadSample(const TempDir& Dir, ModalScript& Script);
  // The y of range I's bar on PaintBox2, and of its box on PaintBox1 as now scrolled.
  int BarY(std::size_t I) const;
  int BoxY(std::size_t I) const;
  void ClickBar(std::size_t I);
  void ClickBox(std::size_t I);
  // A key pressed while Target has the focus.
  void Key(QWidget* Target, int Key);
};

}  // namespace mirvanta::test
