#pragma once
// The bytes view's model without widgets, the other half: src/bytesview/.
// The bytes of both files side by side, 16 a row: the offset, file 1's hex and text,
// file 2's hex and text. Reads only the rows it shows, at every paint.
#include <QWidget>
#include <functional>

#include "bytesview/ByteText.h"
#include "bytesview/ViewRows.h"
#include "core/ComparisonState.h"

class QScrollBar;

namespace mirvanta {

class BytesView : public QWidget {
  Q_OBJECT
 public:
  BytesView(const ComparisonState& State, QScrollBar* ScrollBar, QWidget* Parent);

  void SetText(ByteText Text);
  const ByteText& Text() const { return Text_; }

  Pos Top() const { return Top_; }
  Pos Cursor() const { return Cursor_; }
  Pos VisibleRows() const;
  RowGeometry Geometry() const;
  // The first row's top and a row's height in pixels, and the character width.
  int HeaderHeight() const { return LineHeight_; }
  int LineHeight() const { return LineHeight_; }
  int CharWidth() const { return CharWidth_; }
  RowLayout Layout() const;
  // The pixel at the middle of the hex cell of Offset in File (1 or 2), as now scrolled.
  QPoint CellCentre(Pos Offset, int File) const;

  void ScrollTo(Pos Top);
  // Puts the cursor at Offset and scrolls it into view: a jump puts a far offset a
  // quarter down the view, a step scrolls no more than it must.
  void MoveCursor(Pos Offset, bool Jump = true);
  // Marks the bytes a find hit (Length 0: none).
  void MarkFound(ByteRange Found);  // empty: none
  Pos FoundStart() const { return Found_.Empty() ? -1 : Found_.Start; }
  // The pair was loaded, unloaded or scrolled from outside: the scroll bar set anew.
  void Refresh();

  // A click on a byte (its offset), or Enter on the cursor's; the cursor is already there.
  std::function<void(Pos)> OnByteClicked;
  // The cursor moved (keys, clicks, go to, find).
  std::function<void()> OnCursorMoved;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  bool Loaded() const { return State_.LastRange != -1 && State_.FileLength > 0; }
  void SyncScrollBar();
  void ScrollBarMoved(int Value);
  void PaintRow(QPainter& P, const ViewRow& Row, const ViewRow* Next, int Y, const RowLayout& L);

  const ComparisonState& State_;
  QScrollBar* ScrollBar_;
  ByteText Text_;
  Pos Top_ = 0, Cursor_ = 0;
  ByteRange Found_;
  int CharWidth_ = 7, LineHeight_ = 13;
  int WheelRest_ = 0;
  bool Syncing_ = false;
};

}  // namespace mirvanta
