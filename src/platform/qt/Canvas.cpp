#include "Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <cstdlib>
#include <utility>

namespace mirvanta {

std::uint32_t ColorToRgb(TColor Color) {
  if (Color & 0x80000000u) {
    switch (Color & 0xFF) {
      case 15: return 0xF0F0F0;  // button face
      default: return 0x000000;  // window text and the rest
    }
  }
  return ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
}

QString FontFamilyFor(const std::string& Name) {
  if (Name == "Courier" || Name == "Lucida Console" || Name == "Courier New")
    return QStringLiteral("DejaVu Sans Mono");
  if (Name == "Estrangelo Edessa" || Name == "MS Sans Serif")
    return QStringLiteral("DejaVu Sans");
  return QString::fromStdString(Name);
}

namespace {
QColor ToQColor(TColor Color) { return QColor::fromRgb(ColorToRgb(Color) | 0xFF000000u); }
}  // namespace

void Canvas::Begin(QPainter& Painter) {
  Painter_ = &Painter;
  Painter_->setRenderHint(QPainter::Antialiasing, false);
}

void Canvas::End() { Painter_ = nullptr; }

void Canvas::FillRect(int X1, int Y1, int X2, int Y2) {
  if (X2 <= X1 || Y2 <= Y1) return;
  Painter_->fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), ToQColor(Brush.Color));
}

void Canvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X2 <= X1 || Y2 <= Y1) return;
  if (Pen.Width <= 1) {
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

const QFont& Canvas::CurrentFont() {
  auto key = std::make_pair(Font.Name, Font.Height);
  auto it = Fonts_.find(key);
  if (it == Fonts_.end()) {
    QFont f(FontFamilyFor(Font.Name));
    f.setPixelSize(std::max(1, std::abs(Font.Height)));
    it = Fonts_.emplace(std::move(key), f).first;
  }
  return it->second;
}

int Canvas::TextWidth(const std::string& Text) {
  return QFontMetrics(CurrentFont()).horizontalAdvance(QString::fromStdString(Text));
}

int Canvas::TextHeight() { return QFontMetrics(CurrentFont()).height(); }

void Canvas::TextOut(int X, int Y, const std::string& Text) {
  if (TextLog) TextLog->push_back({X, Y, Text, Font.Name, Font.Color, Brush.Color});
  const QFont& font = CurrentFont();
  const QString text = QString::fromStdString(Text);
  const QFontMetrics metrics(font);
  const QRect box(X, Y, metrics.horizontalAdvance(text), metrics.height());
  Painter_->fillRect(box, ToQColor(Brush.Color));
  // Glyphs stay inside their rectangle, so a later text over the same box hides
  // an earlier one entirely.
  Painter_->setFont(font);
  Painter_->setPen(ToQColor(Font.Color));
  Painter_->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace mirvanta
