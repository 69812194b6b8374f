#pragma once
// A drawing surface with the canvas semantics the windows are written for:
// pen, brush and font are state that outlives a paint; rectangles leave out
// their right and bottom edge; a thin line stops one pixel short of its end;
// text stands on an opaque rectangle in the brush colour.
#include <QFont>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QPainter;

namespace mirvanta {

// Colour values 0x00BBGGRR; a set top bit names a system colour.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clWindowText = 0x80000008;

// The RGB a colour value stands for (system colours resolved).
std::uint32_t ColorToRgb(TColor Color);  // 0x00RRGGBB, as QRgb without alpha

// The installed family that stands in for a font named by the windows.
QString FontFamilyFor(const std::string& Name);

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

struct TBrush {
  TColor Color = clWhite;
};

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels
  TColor Color = clWindowText;
};

// One TextOut as the canvas saw it; tests read these since glyphs depend on fonts.
struct TextOutCall {
  int X = 0, Y = 0;
  std::string Text;
  std::string FontName;
  TColor FontColor = 0, BrushColor = 0;
  bool operator==(const TextOutCall&) const = default;
};

class Canvas {
 public:
  TPen Pen;
  TBrush Brush;
  TFont Font;
  // When set, every TextOut is appended here as well as drawn.
  std::vector<TextOutCall>* TextLog = nullptr;

  // Drawing goes to Painter until End; the state above stays.
  void Begin(QPainter& Painter);
  void End();

  void Rectangle(int X1, int Y1, int X2, int Y2);
  void FillRect(int X1, int Y1, int X2, int Y2);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void TextOut(int X, int Y, const std::string& Text);
  int TextWidth(const std::string& Text);
  int TextHeight();

 private:
  // A font with what a figure needs, worked out once: figures (digits and
  // A-F) are drawn glyph by glyph, without shaping each text anew.
  struct FontData {
    QFont Font;
    QRawFont Raw;
    int Height = 0, Ascent = 0;
    std::array<quint32, 128> Glyph{};
    std::array<double, 128> Advance{};
    std::array<int, 128> InkLeft{}, InkRight{};  // from the glyph's origin
    std::array<bool, 128> Figure{};              // drawn glyph by glyph
  };
  const FontData& CurrentFont();
  bool DrawFigure(const FontData& Data, int X, int Y, const std::string& Text);

  QPainter* Painter_ = nullptr;
  int PenX_ = 0, PenY_ = 0;
  std::map<std::pair<std::string, int>, FontData> Fonts_;
};

}  // namespace mirvanta
