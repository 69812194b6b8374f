#pragma once
// The two diagrams of the main window, as widgets: the schematic (Panel1 with
// PaintBox1 and ScrollBar1) and the absolute diagram (Panel2 with PaintBox2).
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/ComparisonState.h"
#include "platform/Types.h"

class QEvent;
class QScrollBar;
class QWheelEvent;
class QWidget;

namespace mirvanta {

class SchemeBox;
class BarBox;
struct SchemeScroll;
class BarIndex;

// The two diagrams of the main window: Panel1 with PaintBox1 and ScrollBar1 (the schematic),
// Panel2 with PaintBox2 (the absolute diagram).
class Diagrams : public QObject {
  Q_OBJECT
 public:
  // Creates Panel1 (with PaintBox1 and ScrollBar1) and Panel2 (with PaintBox2) as children of
  // Parent, the main window's client area (739 x 405 at design size, menu bar not included), at
  // their designed geometry. Installs an event filter on Parent: on a resize it applies the
  // anchors (panels, ScrollBar1, PaintBox2 keep their bottom distance) and then runs FormResize.
  // Takes State.OnRangesFound for as long as it lives (State must outlive it): the
  // bars and their index are built while a pair loads, and FormResize takes them.
  Diagrams(ComparisonState& State, QWidget* Parent);
  ~Diagrams() override;

  QFrame* Panel1() const;
  QWidget* PaintBox1() const;
  QScrollBar* ScrollBar1() const;
  QFrame* Panel2() const;
  QWidget* PaintBox2() const;

  // PaintBox1.Height := Height (64-bit; the widget itself stays panel-high).
  void SetSchemeHeight(Pos Height);
  // Bars, scroll bar set-up, ScrollBar1Change, RepaintDiagrams.
  void FormResize();
  // Synchronous repaint of both paint boxes. Also takes in the ranges' Applied
  // flags, which bulk commands change behind the diagrams' back.
  void RepaintDiagrams();
  // Keyboard: what a click on the absolute diagram hitting Index does (select or
  // toggle, repaint, scroll the box into view); may throw EInOutError.
  void SelectRange(Pos Index);
  // The empty state: PaintBox1 height 1 and top 0, ScrollBar1 hidden, PaintBox2 white.
  void Reset();

  // Shift with a pick: exactly CurrentRange..Index become the selection, nothing is
  // toggled and CurrentRange stays; Index is remembered as the end the keys move on
  // from. Repaints, and brings Index's box into view as a bar click does. A pick
  // without Shift (a click, SelectRange) lets the selection go after its work.
  void ExtendSelection(Pos Index);
  // The far end of the selection the last extension made, while that selection
  // stands; else CurrentRange.
  Pos SelectionEnd() const;
  // The same while that selection stands, else -1: the end the diagrams mark.
  Pos ShiftEnd() const;
  // Set by the window: run after every pick, with or without Shift, also when its
  // toggle failed (the counts it shows may have moved).
  std::function<void()> OnPicked;

  // Set by the window: ShowRangeInfo; run when a click selects another range.
  std::function<void()> OnRangeSelected;

  // The schematic's scroll state in its own 64-bit units (Position, Max, ...),
  // and PaintBox1's height and top.
  const SchemeScroll& Scroll() const;
  Pos SchemeBoxHeight() const;
  Pos SchemeBoxTop() const;
  // Sets ScrollBar1.Position as code does (raises ScrollBar1Change).
  void SetScrollPosition(Pos Position);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  friend class SchemeBox;
  friend class BarBox;

  void ApplyAnchors();
  void ScrollBar1Change();
  void SyncScrollBarWidget();
  void ScrollBarMoved(int Value);
  // The wheel over PaintBox1 or ScrollBar1: the arrow step per notch.
  void SchemeWheel(QWheelEvent* Event);
  void PaintBox1MouseDown(Pos Y);
  void PaintBox2MouseDown(Pos Y);
  void PaintBox1ShiftDown(Pos Y);
  void PaintBox2ShiftDown(Pos Y);
  void MarkSpanTo(Pos Index);
  // Brings range Index's box into view on a schematic that scrolls.
  void ScrollToBox(Pos Index);
  template <class Work>
  void Picking(Work W);
  void SelectOrToggle(Pos Index);
  void RepaintBoth();
  void RangesFound(TRange* First, Pos Count, Pos FirstIndex);

  ComparisonState& State_;
  QWidget* Parent_;
  QFrame* Panel1_;
  QWidget* Client1_;
  SchemeBox* PaintBox1_;
  QScrollBar* ScrollBar1_;
  QFrame* Panel2_;
  QWidget* Client2_;
  BarBox* PaintBox2_;
  std::unique_ptr<SchemeScroll> Scroll_;
  std::unique_ptr<BarIndex> Bars_;
  Pos SchemeHeight_ = 1;  // PaintBox1.Height
  Pos SchemeTop_ = 0;     // PaintBox1.Top
  bool SyncingScrollBar_ = false;
  Pos SelectionEnd_ = -1;
  std::uint64_t SelectionEndAt_ = 0;  // State.SelectionChanges when it was set
  int WheelRest_ = 0;  // angle delta short of a full notch
  // Bars computed and the index built during the last load, for this panel height.
  bool Prepared_ = false;
  int PreparedHeight_ = 0;
  Pos PreparedLength_ = 0;
  QPointer<QFrame> Panel1Guard_, Panel2Guard_;
};

}  // namespace mirvanta
