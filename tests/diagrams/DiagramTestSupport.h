#pragma once
// Shared pieces of the diagram tests: the application object, hand-made range
// tables and pixel reading.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <initializer_list>
#include <string>

#include "core/ComparisonState.h"
#include "platform/qt/Canvas.h"

namespace mirvanta::test {

// Fonts and widgets need the application object; one for the whole test program.
// Never destroyed: at exit Qt Test's pointing device would outlive it and crash.
inline QApplication& App() {
  static int argc = 1;
  static char name[] = "diagram_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

struct RangeSpec {
  Pos Start, Length;
  bool Applied = false;
};

// Ranges as the scan leaves them: SchemeTop 42 (or 8 at byte 0) and 68 apart.
inline void SetRanges(ComparisonState& State, Pos FileLength, std::initializer_list<RangeSpec> Specs) {
  State.FileLength = FileLength;
  State.Ranges.clear();
  for (const RangeSpec& s : Specs) {
    TRange r;
    r.Start = s.Start;
    r.Length = s.Length;
    r.Applied = s.Applied;
    State.Ranges.push_back(r);
  }
  for (std::size_t i = 0; i < State.Ranges.size(); ++i)
    State.Ranges[i].SchemeTop =
        i == 0 ? (State.Ranges[0].Start > 0 ? 42 : 8) : State.Ranges[i - 1].SchemeTop + 68;
  State.LastRange = static_cast<Pos>(State.Ranges.size()) - 1;
  State.CurrentRange = 0;
}

// Fills SchemeTop and LastRange after Ranges were filled some other way.
inline void FinishTable(ComparisonState& State) {
  for (std::size_t i = 0; i < State.Ranges.size(); ++i)
    State.Ranges[i].SchemeTop =
        i == 0 ? (State.Ranges[0].Start > 0 ? 42 : 8) : State.Ranges[i - 1].SchemeTop + 68;
  State.LastRange = static_cast<Pos>(State.Ranges.size()) - 1;
}

inline QImage WhiteImage(int Width, int Height) {
  App();
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The colour value (0x00BBGGRR) of a pixel.
inline TColor PixelColor(const QImage& Image, int X, int Y) {
  const QRgb p = Image.pixel(X, Y);
  return static_cast<TColor>(qBlue(p)) << 16 | static_cast<TColor>(qGreen(p)) << 8 |
         static_cast<TColor>(qRed(p));
}

}  // namespace mirvanta::test
