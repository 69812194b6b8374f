/*
 * Shared helpers for the window tests: byte file reading and writing, two 4096-byte sample files
 * that differ in three runs, and Program, which ties the main window to the file dialog and drives
 * them. Program::Load queues a dialog visit that fills both names and presses the load button,
 * plus any message box answers, then opens the dialog through the menu handler. ClickBar and
 * ClickBox aim the mouse at a range from the coordinates stored in the state. The destructor
 * closes both files without asking, so a test ends with no questions left pending.
 */
#include "WindowsTestSupport.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <iterator>

#include "diagrams/Diagrams.h"
#include "platform/qt/Application.h"

namespace mirvanta::test {

void EnsureApp() {
  static int Argc = 1;
  static char Name[] = "windows_tests";
  static char* Argv[] = {Name, nullptr};
  // Never destroyed: at exit the input devices Qt Test made would outlive it.
  static Application* App = new Application(Argc, Argv);
  (void)App;
}

void WriteBytes(const std::string& Path, const Bytes& Data) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

Bytes ReadBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

Bytes SampleFile1() {
  Bytes B(4096);
  // The values stay below 251; for example, i = 40 gives 280 % 251 = 29.
  for (std::size_t i = 0; i < B.size(); ++i) B[i] = static_cast<std::uint8_t>(i * 7 % 251);
  return B;
}

Bytes SampleFile2() {
  Bytes B = SampleFile1();
  // The three differing runs are 16 bytes from 0x100, 4 bytes from 0x800, and the last 16 bytes
  // from 0xFF0 to the end.
  for (std::size_t i = 0x100; i < 0x110; ++i) B[i] ^= 0xFF;
  for (std::size_t i = 0x800; i < 0x804; ++i) B[i] ^= 0x55;
  for (std::size_t i = 0xFF0; i < 0x1000; ++i) B[i] ^= 0x0F;
  return B;
}

Program::Program() {
  // The dialog is attached before the window is shown, so N_FilesInClick has a dialog to open.
  Form1.AttachForm2(&Form2);
  Form1.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form1));
}

Program::~Program() {
  // Let go of the pair without the questions: the test is over.
  State.File1.CloseQuietly();
  State.File2.CloseQuietly();
  State.LastRange = -1;
  Form1.hide();
}

bool Program::LoadSample(const TempDir& Dir, ModalScript& Script) {
  WriteBytes(Dir / "a.bin", SampleFile1());
  WriteBytes(Dir / "b.bin", SampleFile2());
  return Load(Dir / "a.bin", Dir / "b.bin", Script);
}

bool Program::Load(const std::string& Name1, const std::string& Name2, ModalScript& Script,
                   std::initializer_list<QMessageBox::StandardButton> Answers) {
  Script.On<TForm2>([Name1, Name2](TForm2* F) {
    F->Edit1->setText(QString::fromStdString(Name1));
    F->Edit2->setText(QString::fromStdString(Name2));
    F->Button_OK->click();
  });
  for (QMessageBox::StandardButton A : Answers) Script.Box(A);
  Form1.N_FilesInClick();
  // Success means at least one range and a closed dialog, so loading two identical files reads as
  // a failure.
  return State.LastRange >= 0 && !Form2.isVisible();
}

int Program::BarY(std::size_t I) const {
  const TRange& R = State.Ranges.at(I);
  // Aims at the middle row of the bar; for example, BarTop 10 and BarBottom 20 give (10 + 20 - 1)
  // / 2 = 14.
  return (R.BarTop + R.BarBottom - 1) / 2;
}

int Program::BoxY(std::size_t I) const {
  return static_cast<int>(State.Ranges.at(I).SchemeTop + 17 + Form1.Pictures().SchemeBoxTop());
}

void Program::ClickBar(std::size_t I) {
  QTest::mouseClick(Form1.Pictures().PaintBox2(), Qt::LeftButton, {}, QPoint(60, BarY(I)));
}

void Program::ClickBox(std::size_t I) {
  QTest::mouseClick(Form1.Pictures().PaintBox1(), Qt::LeftButton, {}, QPoint(100, BoxY(I)));
}

void Program::Key(QWidget* Target, int K) {
  Target->setFocus();
  QTest::keyClick(Target, static_cast<Qt::Key>(K));
}

char Separator() {
  const QString P = QLocale().decimalPoint();
  // Falls back to '.' when the locale's decimal point is not a single ASCII character.
  return P.size() == 1 && P[0].unicode() < 0x80 ? static_cast<char>(P[0].unicode()) : '.';
}

}  // namespace mirvanta::test
