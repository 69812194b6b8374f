// The bytes view's model without widgets, the other half: src/bytesview/.
#include "platform/qt/UiText.h"
#include "windows/BytesView.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/ByteSource.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "windows/BytesTexts.h"
#include "windows/Controls.h"

namespace mirvanta {

namespace {

// The 256 byte texts, made once rather than for every byte of every paint.
const QString& ByteHex(std::uint8_t B) {
  // Built on the first call, two hex digits per byte, and then shared by every paint.
  static const auto kTexts = [] {
    std::array<QString, 256> t;
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = QString::fromStdString(IntToHex(b, 2));
    return t;
  }();
  return kTexts[B];
}
constexpr int kMargin = 4;
// A cell's text squeezed past this many characters a byte could not be read.
constexpr int kMostCharsPerByte = 4;

// What of Text a cell of Span bytes shows: the whole, or its start and "…".
QString CellText(const QString& Text, int Span) {
  // For example, Span 2 allows 8 characters: a 10-character text keeps its first 7 plus the
  // ellipsis.
  const int Most = kMostCharsPerByte * Span;
  if (Text.size() <= Most) return Text;
  int Keep = Most - 1;
  // If the 7th kept unit is the first half of a surrogate pair, only 6 are kept, so the cut never
  // splits a pair.
  if (Text.at(Keep - 1).isHighSurrogate()) --Keep;  // never half a character
  return Text.left(Keep) + QChar(0x2026);
}
// A scroll bar has int steps: past this many rows, one step covers several.
constexpr Pos kMaxSteps = Pos{1} << 30;

// Cell colours. Back tries them in this order: found, current and applied, current, applied, in a
// range, white.
const QColor kDiffers(0xC0, 0x00, 0x00);
const QColor kExtension(0xA0, 0xA0, 0xA0);
const QColor kOffsetText(0x60, 0x60, 0x60);
const QColor kRangeBack(0xEC, 0xEC, 0xEC);
const QColor kCurrentBack(0xFF, 0xEE, 0x99);
const QColor kAppliedBack(0xC8, 0xF0, 0xC8);
const QColor kCurrentAppliedBack(0x9C, 0xDC, 0x8C);
const QColor kFoundBack(0x30, 0x60, 0xC0);
const QColor kCursorFrame(0x00, 0x00, 0x80);
}  // namespace

BytesView::BytesView(const ComparisonState& State, QScrollBar* ScrollBar, QWidget* Parent)
    : QWidget(Parent), State_(State), ScrollBar_(ScrollBar) {
  setObjectName(QStringLiteral("BytesView"));
  setFont(FixedFont());
  const QFontMetrics M(font());
  // Both are kept at 1 or more, because VisibleRows and mousePressEvent divide by them.
  CharWidth_ = std::max(1, M.horizontalAdvance(QLatin1Char('0')));
  LineHeight_ = std::max(1, M.height() + 2);
  setFocusPolicy(Qt::StrongFocus);
  // Nothing shows through, because paintEvent fills the whole rectangle white first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(Layout().Width() * CharWidth_ + 2 * kMargin, 8 * LineHeight_);
  connect(ScrollBar_, &QScrollBar::valueChanged, this, [this](int V) { ScrollBarMoved(V); });
}

void BytesView::SetText(ByteText Text) {
  Text_ = std::move(Text);
  update();
}

RowGeometry BytesView::Geometry() const { return RowGeometry{Loaded() ? State_.FileLength : 0}; }

RowLayout BytesView::Layout() const {
  return RowLayout{RowLayout::DigitsFor(Loaded() ? State_.FileLength : 0)};
}

Pos BytesView::VisibleRows() const {
  // At least one row, even when the widget is shorter than the header.
  return std::max(1, (height() - HeaderHeight()) / LineHeight_);
}

QPoint BytesView::CellCentre(Pos Offset, int File) const {
  const RowLayout L = Layout();
  // Each byte takes three characters, two digits and a gap; the extra CharWidth_ below is the
  // middle of the two digits.
  const int Char = (File == 1 ? L.Hex1() : L.Hex2()) + 3 * static_cast<int>(Offset % kBytesPerRow);
  const Pos Row = RowGeometry::RowOf(Offset) - Top_;
  return {kMargin + Char * CharWidth_ + CharWidth_,
          HeaderHeight() + static_cast<int>(Row) * LineHeight_ + LineHeight_ / 2};
}

void BytesView::ScrollTo(Pos Top) {
  // When the clamped top equals the current one, the scroll bar sync and the repaint are skipped.
  const Pos Clamped = Geometry().ClampTop(Top, VisibleRows());
  if (Clamped == Top_) return;
  Top_ = Clamped;
  SyncScrollBar();
  update();
}

void BytesView::MoveCursor(Pos Offset, bool Jump) {
  const RowGeometry G = Geometry();
  // Nothing is loaded or the length is 0, so there is no byte for the cursor.
  if (G.Length <= 0) return;
  Cursor_ = std::clamp<Pos>(Offset, 0, G.Length - 1);
  const Pos Row = RowGeometry::RowOf(Cursor_), Visible = VisibleRows();
  // A jump leaves the choice of top to TopToShow. A step scrolls only when the row is off screen:
  // to the top edge when above, the bottom edge when below.
  if (Jump)
    ScrollTo(G.TopToShow(Cursor_, Top_, Visible));
  else if (Row < Top_)
    ScrollTo(Row);
  else if (Row >= Top_ + Visible)
    ScrollTo(Row - Visible + 1);
  update();
  if (OnCursorMoved) OnCursorMoved();
}

void BytesView::MarkFound(ByteRange Found) {
  Found_ = Found;
  update();
}

void BytesView::Refresh() {
  // The length or the height may have changed, so the top is clamped again; after an unload the
  // cursor and the find mark are reset.
  Top_ = Geometry().ClampTop(Top_, VisibleRows());
  if (!Loaded()) {
    Cursor_ = 0;
    MarkFound({});
  }
  SyncScrollBar();
  update();
}

void BytesView::SyncScrollBar() {
  const Pos Max = Geometry().LastTopRow(VisibleRows());
  // The range is capped at 2^30 steps and the value is scaled past that. With Max 2^31 rows, top
  // 2^30 gives value 2^29.
  const Pos Steps = std::min(Max, kMaxSteps);
  // The valueChanged this causes must not come back through ScrollBarMoved and replace Top_ with a
  // rounded value.
  Syncing_ = true;
  ScrollBar_->setRange(0, static_cast<int>(Steps));
  ScrollBar_->setPageStep(static_cast<int>(std::min<Pos>(VisibleRows(), kMaxSteps)));
  ScrollBar_->setValue(Max <= kMaxSteps
                           ? static_cast<int>(Top_)
                           : static_cast<int>(std::llround(static_cast<long double>(Top_) *
                                                           Steps / Max)));
  Syncing_ = false;
}

void BytesView::ScrollBarMoved(int Value) {
  if (Syncing_) return;
  const Pos Max = Geometry().LastTopRow(VisibleRows());
  // This is the inverse of the scaling in SyncScrollBar: value 2^29 with Max 2^31 gives top 2^30.
  // Past the cap, one step moves the top by Max / 2^30 rows.
  const Pos Top = Max <= kMaxSteps ? Value
                                   : static_cast<Pos>(std::llround(static_cast<long double>(Value) *
                                                                   Max / kMaxSteps));
  Top_ = Geometry().ClampTop(Top, VisibleRows());
  update();
}

void BytesView::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  Refresh();
}

void BytesView::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), Qt::white);
  P.setFont(font());
  const RowLayout L = Layout();
  const QFontMetrics M(font());
  const int Base = M.ascent() + 1;

  // The header: which column is which file.
  P.setPen(kOffsetText);
  // The caption is cut to end before the first hex column.
  P.drawText(kMargin, Base, UiText(texts::kHeaderOffset).left(L.Hex1() - 1));
  if (Loaded()) {
    // Each file name is elided in the middle to fit the span from file 1's hex column to the end
    // of its text column.
    const int Width = (L.Text1() + kBytesPerRow - L.Hex1()) * CharWidth_;
    for (int File : {1, 2}) {
      const std::string& Name = File == 1 ? State_.FileName1 : State_.FileName2;
      const QString Caption = UiText(texts::kHeaderFile)
                                  .arg(File)
                                  .arg(QString::fromStdString(ExtractFileName(Name)));
      P.drawText(kMargin + (File == 1 ? L.Hex1() : L.Hex2()) * CharWidth_, Base,
                 M.elidedText(Caption, Qt::ElideMiddle, Width));
    }
  }
  if (!Loaded()) return;

  std::vector<ViewRow> Rows;
  try {
    // Two rows more than fit whole: the partly shown bottom row, and one after it that serves only
    // as Next for the text look-ahead.
    Rows = ReadRows(State_, *File1Source(State_), *File2Source(State_), Top_, VisibleRows() + 2);
  } catch (const std::exception& Error) {
    // Told in the view itself: a box from a paint would come back with every repaint.
    P.setPen(kDiffers);
    P.drawText(kMargin, HeaderHeight() + Base, QString::fromUtf8(Error.what()) + QLatin1Char('.'));
    return;
  }
  // One row more than fits whole: the partly shown one at the bottom.
  const std::size_t Shown = std::min(Rows.size(), static_cast<std::size_t>(VisibleRows() + 1));
  for (std::size_t i = 0; i < Shown; ++i)
    PaintRow(P, Rows[i], i + 1 < Rows.size() ? &Rows[i + 1] : nullptr,
             HeaderHeight() + static_cast<int>(i) * LineHeight_, L);
}

void BytesView::PaintRow(QPainter& P, const ViewRow& Row, const ViewRow* Next, int Y,
                         const RowLayout& L) {
  const QFontMetrics M(font());
  const int Base = Y + M.ascent() + 1;
  auto X = [&](int Char) { return kMargin + Char * CharWidth_; };

  P.setPen(kOffsetText);
  P.drawText(X(0), Base, QString::fromStdString(IntToHex(Row.Offset, L.OffsetDigits)));

  // Count stops at the first cell without kCellPresent, so a short last row paints only its bytes.
  int Count = 0;
  while (Count < kBytesPerRow && (Row.Flags[Count] & kCellPresent)) ++Count;

  auto Found = [&](int c) {
    const Pos At = Row.Offset + c;
    return Found_.Contains(At);
  };
  auto Back = [&](int c) -> QColor {
    const std::uint8_t F = Row.Flags[c];
    if (Found(c)) return kFoundBack;
    if ((F & kCellCurrent) && (F & kCellApplied)) return kCurrentAppliedBack;
    if (F & kCellCurrent) return kCurrentBack;
    if (F & kCellApplied) return kAppliedBack;
    if (F & kCellInRange) return kRangeBack;
    return Qt::white;
  };
  auto Ink = [&](int c, int File) -> QColor {
    const std::uint8_t F = Row.Flags[c];
    if (Found(c)) return Qt::white;
    if (F & (File == 1 ? kCellExtension1 : kCellExtension2)) return kExtension;
    if (F & kCellDiffers) return kDiffers;
    return Qt::black;
  };

  for (int File : {1, 2}) {
    const auto& Bytes = File == 1 ? Row.Bytes1 : Row.Bytes2;
    const int Hex = File == 1 ? L.Hex1() : L.Hex2();
    const int TextAt = File == 1 ? L.Text1() : L.Text2();
    for (int c = 0; c < Count; ++c) {
      // A range's cells join up over the gaps between pairs.
      const bool Joined = c + 1 < Count && Back(c + 1) == Back(c);
      P.fillRect(X(Hex + 3 * c), Y, (Joined ? 3 : 2) * CharWidth_, LineHeight_, Back(c));
      P.fillRect(X(TextAt + c), Y, CharWidth_, LineHeight_, Back(c));
      P.setPen(Ink(c, File));
      P.drawText(X(Hex + 3 * c), Base, ByteHex(Bytes[c]));
    }

    // The text column, a character over the bytes it is made of.
    std::array<std::uint8_t, 2 * kBytesPerRow> Data{};
    std::copy_n(Bytes.begin(), Count, Data.begin());
    std::size_t Available = Count;
    // Only a full row borrows bytes from the next one, at most LookAhead and never more than a
    // row. This lets a character that starts near the row's end be decoded; Cells gets the row's
    // own count and the total available separately.
    if (Next && Count == kBytesPerRow) {
      const auto& More = File == 1 ? Next->Bytes1 : Next->Bytes2;
      int n = 0;
      while (n < std::min(Text_.LookAhead(), int(kBytesPerRow)) && (Next->Flags[n] & kCellPresent)) ++n;
      std::copy_n(More.begin(), n, Data.begin() + Count);
      Available += n;
    }
    for (const TextCell& Cell : Text_.Cells(Data.data(), Count, Available)) {
      P.setPen(Ink(Cell.Column, File));
      // A character whose span runs past the row's end is drawn in this row's cells only.
      const int InRow = std::min(Cell.Span, Count - Cell.Column);
      const int Room = InRow * CharWidth_;
      const QString Shown = CellText(Cell.Text, InRow);
      const int Width = M.horizontalAdvance(Shown);
      // When a text is too wide, it is scaled horizontally by Room / Width, so a 10-pixel text in
      // 7 pixels is drawn at 0.7 width.
      if (Width <= Room) {
        P.drawText(X(TextAt + Cell.Column), Base, Shown);
      } else {  // squeezed into its cells rather than over the next ones
        P.save();
        P.translate(X(TextAt + Cell.Column), Base);
        P.scale(static_cast<qreal>(Room) / Width, 1.0);
        P.drawText(0, 0, Shown);
        P.restore();
      }
    }

    // The frame is drawn only when the cursor is in this row and on a present cell.
    if (RowGeometry::RowOf(Cursor_) == RowGeometry::RowOf(Row.Offset) && Cursor_ - Row.Offset < Count) {
      const int c = static_cast<int>(Cursor_ - Row.Offset);
      P.setPen(kCursorFrame);
      P.setBrush(Qt::NoBrush);
      P.drawRect(X(Hex + 3 * c) - 1, Y, 2 * CharWidth_ + 1, LineHeight_ - 1);
      P.drawRect(X(TextAt + c), Y, CharWidth_ - 1, LineHeight_ - 1);
    }
  }
}

void BytesView::mousePressEvent(QMouseEvent* Event) {
  setFocus(Qt::MouseFocusReason);
  if (Event->button() != Qt::LeftButton || !Loaded()) return;
  const QPoint At = Event->position().toPoint();
  if (At.y() < HeaderHeight() || At.x() < kMargin) return;
  // Hit.File of 0 means the click was not on a byte column; a negative OffsetAt means the click
  // was past the end of the file.
  const Pos Row = Top_ + (At.y() - HeaderHeight()) / LineHeight_;
  const RowLayout::Hit Hit = Layout().At((At.x() - kMargin) / CharWidth_);
  if (!Hit.File) return;
  const Pos Offset = Geometry().OffsetAt(Row, Hit.Column);
  if (Offset < 0) return;
  // The clicked row is already on screen, so the cursor is set without MoveCursor's scrolling.
  Cursor_ = Offset;
  update();
  if (OnCursorMoved) OnCursorMoved();
  if (OnByteClicked) OnByteClicked(Offset);
}

void BytesView::wheelEvent(QWheelEvent* Event) {
  // Deltas add up until they reach 120, one notch, so small touchpad steps are not lost. Each
  // notch scrolls three rows, with positive deltas scrolling back. The remainder keeps its sign,
  // because the division truncates toward zero.
  WheelRest_ += Event->angleDelta().y();
  const int Notches = WheelRest_ / 120;
  WheelRest_ -= Notches * 120;
  if (Notches) ScrollTo(Top_ - 3 * Notches);
  Event->accept();
}

void BytesView::keyPressEvent(QKeyEvent* Event) {
  if (!Loaded()) return QWidget::keyPressEvent(Event);
  const bool Ctrl = Event->modifiers() & Qt::ControlModifier;
  // A page is one row fewer than fits, so one row stays in view; it is at least one row.
  const Pos Page = kBytesPerRow * std::max<Pos>(1, VisibleRows() - 1);
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    if (OnByteClicked) OnByteClicked(Cursor_);
    return;
  }
  Pos To = Cursor_;
  switch (Event->key()) {
    case Qt::Key_Left: To -= 1; break;
    case Qt::Key_Right: To += 1; break;
    case Qt::Key_Up: To -= kBytesPerRow; break;
    case Qt::Key_Down: To += kBytesPerRow; break;
    case Qt::Key_PageUp: To -= Page; break;
    case Qt::Key_PageDown: To += Page; break;
    // Home goes to the start of the cursor's row, or with Ctrl to offset 0. End goes to the end of
    // the row, which MoveCursor clamps to the last byte of a short last row.
    case Qt::Key_Home: To = Ctrl ? 0 : Cursor_ - Cursor_ % kBytesPerRow; break;
    case Qt::Key_End:
      To = Ctrl ? State_.FileLength - 1 : Cursor_ - Cursor_ % kBytesPerRow + kBytesPerRow - 1;
      break;
    default: return QWidget::keyPressEvent(Event);
  }
  // A step off either end stays at it rather than wrapping into the next row.
  if (To < 0) To = Cursor_ % kBytesPerRow;
  // Down past the end leaves the cursor where it was; other keys past the end are clamped by
  // MoveCursor to the last byte.
  if (To >= State_.FileLength && Event->key() == Qt::Key_Down) To = Cursor_;
  MoveCursor(To, false);
}

}  // namespace mirvanta
