/*
 * Draws the window canvas onto a QPainter lent between Begin and End, so each call that paints
 * must come between them. Pen, Brush and Font are plain fields read at every call, so a change
 * takes effect on the next draw. Rectangles and thin lines are built from filled one-pixel runs
 * and points with antialiasing off, which gives exact pixel coverage. Text uses a cache of font
 * data per name and height: texts made only of digits and A-F are placed from cached glyphs on
 * whole pixels, and any other text goes through Qt's own layout.
 */
#include "Canvas.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace mirvanta {

// A system colour (top bit set) resolves by its low byte: 15 gives the button face and any other
// index gives black. Otherwise the red and blue bytes swap, so clMaroon 0x000080 becomes 0x800000.
std::uint32_t ColorToRgb(TColor Color) {
  if (Color & 0x80000000u) {
    switch (Color & 0xFF) {
      case 15: return 0xF0F0F0;  // button face
      default: return 0x000000;  // window text and the rest
    }
  }
  return ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
}

// Maps the windows' font names onto DejaVu families; any other name passes through for Qt to
// match.
QString FontFamilyFor(const std::string& Name) {
  if (Name == "Courier" || Name == "Lucida Console" || Name == "Courier New")
    return QStringLiteral("DejaVu Sans Mono");
  if (Name == "Estrangelo Edessa" || Name == "MS Sans Serif")
    return QStringLiteral("DejaVu Sans");
  return QString::fromStdString(Name);
}

namespace {
// Forces full opacity by setting alpha 0xFF above the RGB.
QColor ToQColor(TColor Color) { return QColor::fromRgb(ColorToRgb(Color) | 0xFF000000u); }
}  // namespace

void Canvas::Begin(QPainter& Painter) {
  Painter_ = &Painter;
  // With antialiasing off, fills and points land on whole pixels.
  Painter_->setRenderHint(QPainter::Antialiasing, false);
}

void Canvas::End() { Painter_ = nullptr; }

void Canvas::FillRect(int X1, int Y1, int X2, int Y2) {
  // The right and bottom edges are left out: FillRect(0,0,10,5) covers x 0..9 and y 0..4. An empty
  // or inverted extent draws nothing.
  if (X2 <= X1 || Y2 <= Y1) return;
  Painter_->fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), ToQColor(Brush.Color));
}

void Canvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  // Corners may come in either order. After sorting, a zero width or height draws nothing.
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X2 <= X1 || Y2 <= Y1) return;
  if (Pen.Width <= 1) {
    // The brush fills the inside, then four one-pixel bands in the pen colour draw the outline,
    // all within X1..X2-1 and Y1..Y2-1.
    FillRect(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1);
    const QColor pen = ToQColor(Pen.Color);
    Painter_->fillRect(QRect(X1, Y1, X2 - X1, 1), pen);
    Painter_->fillRect(QRect(X1, Y2 - 1, X2 - X1, 1), pen);
    Painter_->fillRect(QRect(X1, Y1, 1, Y2 - Y1), pen);
    Painter_->fillRect(QRect(X2 - 1, Y1, 1, Y2 - Y1), pen);
    return;
  }
  // A wide pen is centred on the outline.
  FillRect(X1, Y1, X2, Y2);
  Painter_->setPen(QPen(ToQColor(Pen.Color), Pen.Width, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
  Painter_->setBrush(Qt::NoBrush);
  // The half-pixel offset puts the stroke through the centres of the outermost pixels:
  // Rectangle(0,0,10,10) strokes at 0.5 and 9.5.
  Painter_->drawRect(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1, Y2 - Y1 - 1));
}

void Canvas::MoveTo(int X, int Y) {
  PenX_ = X;
  PenY_ = Y;
}

void Canvas::LineTo(int X, int Y) {
  const int x0 = PenX_, y0 = PenY_;
  PenX_ = X;
  PenY_ = Y;
  // A zero-length move draws nothing but has still updated the pen position.
  if (x0 == X && y0 == Y) return;
  const QColor color = ToQColor(Pen.Color);
  if (Pen.Width > 1) {
    // A wide pen draws the whole stroke with round ends, end point included.
    Painter_->setPen(QPen(color, Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter_->drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(X + 0.5, Y + 0.5));
    return;
  }
  // A thin line leaves out its last pixel.
  if (y0 == Y) {
    // Going right covers x0..X-1 and going left covers X+1..x0, so pixel X is left out either way:
    // 2 to 5 fills 2, 3 and 4.
    const int from = X > x0 ? x0 : X + 1, to = X > x0 ? X - 1 : x0;
    Painter_->fillRect(QRect(from, Y, to - from + 1, 1), color);
    return;
  }
  if (x0 == X) {
    const int from = Y > y0 ? y0 : Y + 1, to = Y > y0 ? Y - 1 : y0;
    Painter_->fillRect(QRect(X, from, 1, to - from + 1), color);
    return;
  }
  Painter_->setPen(QPen(color, 1));
  // Bresenham's algorithm with the error term dx+dy, where dy is negative. The loop stops on
  // reaching (X,Y) before plotting it, so (0,0) to (2,1) plots (0,0) and (1,1) only.
  const int dx = std::abs(X - x0), dy = -std::abs(Y - y0);
  const int sx = x0 < X ? 1 : -1, sy = y0 < Y ? 1 : -1;
  int err = dx + dy, x = x0, y = y0;
  while (x != X || y != Y) {
    Painter_->drawPoint(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

// The map key includes the signed height, so -11 and 11 get separate entries of the same pixel
// size. The returned reference stays valid while others are added, because std::map nodes do not
// move.
const Canvas::FontData& Canvas::CurrentFont() {
  auto key = std::make_pair(Font.Name, Font.Height);
  auto it = Fonts_.find(key);
  if (it != Fonts_.end()) return it->second;
  FontData& d = Fonts_[key];
  d.Font = QFont(FontFamilyFor(Font.Name));
  d.Font.setPixelSize(std::max(1, std::abs(Font.Height)));
  const QFontMetrics metrics(d.Font);
  d.Height = metrics.height();
  d.Ascent = metrics.ascent();
  d.Raw = QRawFont::fromFont(d.Font);
  // Without a raw font no character is marked as a figure, so all text takes Qt's layout.
  if (!d.Raw.isValid()) return d;
  for (const char* c = "0123456789ABCDEF"; *c; ++c) {
    const QList<quint32> glyphs = d.Raw.glyphIndexesForString(QString(QLatin1Char(*c)));
    // A character the font lacks (no glyph, or glyph 0) stays a non-figure.
    if (glyphs.size() != 1 || glyphs[0] == 0) continue;
    const QList<QPointF> advances = d.Raw.advancesForGlyphIndexes(glyphs);
    const QRectF ink = d.Raw.boundingRect(glyphs[0]);
    const double advance = advances[0].x();
    const auto u = static_cast<unsigned char>(*c);
    d.Glyph[u] = glyphs[0];
    d.Advance[u] = advance;
    d.InkLeft[u] = static_cast<int>(std::floor(ink.left()));
    d.InkRight[u] = static_cast<int>(std::ceil(ink.right()));
    // A figure's ink must lie within the line box, from Ascent above the baseline to Height-Ascent
    // below it.
    d.Figure[u] = ink.top() >= -d.Ascent && ink.bottom() <= d.Height - d.Ascent;
  }
  return d;
}

// Sums the cached advances and rounds up once; empty text gives 0. A single byte from 128 up, or
// any non-figure, sends the whole text to QFontMetrics instead.
int Canvas::TextWidth(const std::string& Text) {
  const FontData& d = CurrentFont();
  double width = 0;
  for (char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 128 || !d.Figure[u])
      return QFontMetrics(d.Font).horizontalAdvance(QString::fromStdString(Text));
    width += d.Advance[u];
  }
  return static_cast<int>(std::ceil(width));
}

int Canvas::TextHeight() { return CurrentFont().Height; }

// Returns false and draws nothing when a character is not a figure or ink would cross the box.
// TextOut then lays the text out through Qt.
bool Canvas::DrawFigure(const FontData& Data, int X, int Y, const std::string& Text) {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(static_cast<qsizetype>(Text.size()));
  positions.reserve(static_cast<qsizetype>(Text.size()));
  double advance = 0;
  int inkLeft = 0, inkRight = 0;
  for (char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 128 || !Data.Figure[u]) return false;
    // Rounding the running total keeps errors from building up: advances of 6.4 place glyphs at 0,
    // 6 and 13.
    const int x = static_cast<int>(std::lround(advance));  // whole pixels: sharp and predictable
    glyphs.push_back(Data.Glyph[u]);
    positions.push_back(QPointF(x, 0));
    inkLeft = std::min(inkLeft, x + Data.InkLeft[u]);
    inkRight = std::max(inkRight, x + Data.InkRight[u]);
    advance += Data.Advance[u];
  }
  const int width = static_cast<int>(std::ceil(advance));
  if (inkLeft < 0 || inkRight > width) return false;  // would leave its box: the clipped way
  // The box has the same width TextWidth reports for this text, and one line of height.
  Painter_->fillRect(QRect(X, Y, width, Data.Height), ToQColor(Brush.Color));
  QGlyphRun run;
  run.setRawFont(Data.Raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  Painter_->setPen(ToQColor(Font.Color));
  // Glyph positions are relative to the baseline, hence the Ascent added to the top Y.
  Painter_->drawGlyphRun(QPointF(X, Y + Data.Ascent), run);
  return true;
}

void Canvas::TextOut(int X, int Y, const std::string& Text) {
  // The log records the state at the time of the call, whichever drawing path follows.
  if (TextLog) TextLog->push_back({X, Y, Text, Font.Name, Font.Color, Brush.Color});
  const FontData& d = CurrentFont();
  // Empty text skips the figure path; its fallback box has zero width and paints nothing.
  if (!Text.empty() && DrawFigure(d, X, Y, Text)) return;
  const QString text = QString::fromStdString(Text);
  // The box is as wide as the text's advance, so the brush covers exactly what was drawn.
  const QRect box(X, Y, QFontMetrics(d.Font).horizontalAdvance(text), d.Height);
  Painter_->fillRect(box, ToQColor(Brush.Color));
  // Glyphs stay inside their rectangle, so a later text over the same box hides
  // an earlier one entirely.
  Painter_->setFont(d.Font);
  Painter_->setPen(ToQColor(Font.Color));
  Painter_->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace mirvanta
