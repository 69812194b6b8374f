#include "Diagrams.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "BarIndex.h"
#include "DiagramLayout.h"
#include "PaintBoxes.h"
#include "core/core.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Guarded.h"

namespace mirvanta {

namespace {

// Design geometry: the client area is 405 rows high; panels keep 5 rows below them.
constexpr int kPanelBottomGap = 5;
constexpr int kPanelBorder = 2;  // single border and lowered bevel
// ScrollBar1 and PaintBox2 reach 3 rows below their panel's client area.
constexpr int kOverhang = 3;
// QScrollBar holds an int; beyond this (less room for a page step) the scroll
// bar counts in larger units.
constexpr Pos kScrollBarLimit = std::numeric_limits<int>::max() - 0x10000;
// One notch of a mouse wheel, in QWheelEvent::angleDelta units.
constexpr int kWheelNotch = 120;

// How many rows of the schematic one unit of the scroll bar widget stands for.
Pos ScrollBarUnit(const SchemeScroll& Scroll) {
  const Pos m = std::max<Pos>(0, LargestScrollPosition(Scroll));
  return m <= kScrollBarLimit ? 1 : (m + kScrollBarLimit - 1) / kScrollBarLimit;
}

QFrame* MakePanel(QWidget* Parent, int Left, int Width) {
  auto* panel = new QFrame(Parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(kPanelBorder);
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, Qt::white);
  panel->setPalette(p);
  panel->setGeometry(Left, 0, Width, 400);
  return panel;
}

QWidget* MakeClient(QFrame* Panel) {
  auto* client = new QWidget(Panel);
  client->setGeometry(Panel->contentsRect());
  return client;
}

}  // namespace

Diagrams::Diagrams(ComparisonState& State, QWidget* Parent)
    : QObject(Parent),
      State_(State),
      Parent_(Parent),
      Scroll_(std::make_unique<SchemeScroll>()),
      Bars_(std::make_unique<BarIndex>()) {
  Panel1_ = MakePanel(Parent, 388, 210);
  Client1_ = MakeClient(Panel1_);
  PaintBox1_ = new SchemeBox(this, Client1_);
  PaintBox1_->setGeometry(1, 0, 204, Client1_->height());
  ScrollBar1_ = new QScrollBar(Qt::Vertical, Client1_);
  ScrollBar1_->setGeometry(189, 0, 20, Client1_->height() + kOverhang);
  ScrollBar1_->setSingleStep(static_cast<int>(Scroll_->SmallChange));
  ScrollBar1_->setVisible(false);
  Panel2_ = MakePanel(Parent, 605, 128);
  Client2_ = MakeClient(Panel2_);
  PaintBox2_ = new BarBox(this, Client2_);
  PaintBox2_->setGeometry(1, 0, 125, Client2_->height() + kOverhang);
  SyncScrollBarWidget();
  connect(ScrollBar1_, &QScrollBar::valueChanged, this, &Diagrams::ScrollBarMoved);
  ScrollBar1_->installEventFilter(this);  // its wheel steps as the schematic's
  Panel1Guard_ = Panel1_;
  Panel2Guard_ = Panel2_;
  Parent->installEventFilter(this);
  if (Parent->testAttribute(Qt::WA_Resized)) ApplyAnchors();
  State_.OnRangesFound = [this](TRange* First, Pos Count, Pos FirstIndex) {
    RangesFound(First, Count, FirstIndex);
  };
}

Diagrams::~Diagrams() {
  State_.OnRangesFound = nullptr;
  // The panels' boxes call back into this object; they go with it, unless the
  // parent has taken them down already.
  delete Panel1Guard_.data();
  delete Panel2Guard_.data();
}

QFrame* Diagrams::Panel1() const { return Panel1_; }
QWidget* Diagrams::PaintBox1() const { return PaintBox1_; }
QScrollBar* Diagrams::ScrollBar1() const { return ScrollBar1_; }
QFrame* Diagrams::Panel2() const { return Panel2_; }
QWidget* Diagrams::PaintBox2() const { return PaintBox2_; }
const SchemeScroll& Diagrams::Scroll() const { return *Scroll_; }
Pos Diagrams::SchemeBoxHeight() const { return SchemeHeight_; }
Pos Diagrams::SchemeBoxTop() const { return SchemeTop_; }

bool Diagrams::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Parent_ && Event->type() == QEvent::Resize) {
    ApplyAnchors();
    Guarded([this] { FormResize(); });
  }
  if (Watched == ScrollBar1_ && Event->type() == QEvent::Wheel) {
    SchemeWheel(static_cast<QWheelEvent*>(Event));
    return true;
  }
  return QObject::eventFilter(Watched, Event);
}

void Diagrams::ApplyAnchors() {
  const int panel = std::max(2 * kPanelBorder + 1, Parent_->height() - kPanelBottomGap);
  Panel1_->setGeometry(Panel1_->x(), Panel1_->y(), Panel1_->width(), panel);
  Panel2_->setGeometry(Panel2_->x(), Panel2_->y(), Panel2_->width(), panel);
  Client1_->setGeometry(Panel1_->contentsRect());
  Client2_->setGeometry(Panel2_->contentsRect());
  const int client = Client1_->height();
  PaintBox1_->setGeometry(1, 0, 204, client);
  ScrollBar1_->setGeometry(189, 0, 20, client + kOverhang);
  PaintBox2_->setGeometry(1, 0, 125, Client2_->height() + kOverhang);
}

void Diagrams::SetSchemeHeight(Pos Height) {
  SchemeHeight_ = Height;
  PaintBox1_->update();
}

// On the loading thread while the scan runs; no paint, nothing shown. Each range
// is still in the cache here, where a pass after the load would read the whole
// table from memory twice (bars, then index) before the first click is answered.
void Diagrams::RangesFound(TRange* First, Pos Count, Pos FirstIndex) {
  if (FirstIndex == 0) {
    Prepared_ = true;
    PreparedHeight_ = Panel2_->height();
    PreparedLength_ = State_.FileLength;
    Bars_->Begin(State_.AppliedChanges);
  }
  if (!Prepared_) return;
  try {
    ComputeBarsOf(First, Count, PreparedLength_, PreparedHeight_);
    Bars_->Add(First, Count, FirstIndex);
  } catch (...) {
    // FormResize computes them again and raises what is wrong there.
    Prepared_ = false;
    Bars_->Invalidate();
  }
}

void Diagrams::FormResize() {
  if (State_.LastRange == -1) return;
  const bool prepared = Prepared_ && PreparedHeight_ == Panel2_->height() &&
                        PreparedLength_ == State_.FileLength && Bars_->Adopt(State_);
  Prepared_ = false;
  if (!prepared) {
    ComputeBars(State_, Panel2_->height());
    Bars_->Rebuild(State_);
  }
  SetUpSchemeScroll(*Scroll_, Client1_->height(), SchemeHeight_);
  ScrollBar1Change();
  RepaintDiagrams();
}

void Diagrams::ScrollBar1Change() {
  ClampScrollPosition(*Scroll_);
  SchemeTop_ = -Scroll_->Position;
  SyncScrollBarWidget();
  PaintBox1_->update();
}

void Diagrams::SetScrollPosition(Pos Position) {
  // The scroll bar keeps its position within Min..Max and reports only a change.
  Position = std::clamp<Pos>(Position, 0, Scroll_->Max);
  if (Position == Scroll_->Position) return;
  Scroll_->Position = Position;
  ScrollBar1Change();
}

void Diagrams::SyncScrollBarWidget() {
  const SchemeScroll& s = *Scroll_;
  // The widget's own range ends at the largest position, where the schematic
  // would pull it back to anyway.
  const Pos m = std::max<Pos>(0, LargestScrollPosition(s));
  const Pos unit = ScrollBarUnit(s);
  SyncingScrollBar_ = true;
  ScrollBar1_->setRange(0, static_cast<int>((m + unit - 1) / unit));
  ScrollBar1_->setPageStep(static_cast<int>(std::max<Pos>(1, s.PageSize / unit)));
  ScrollBar1_->setSingleStep(static_cast<int>(std::max<Pos>(1, (s.SmallChange + unit / 2) / unit)));
  ScrollBar1_->setValue(static_cast<int>((s.Position + unit / 2) / unit));
  ScrollBar1_->setVisible(s.Visible);
  SyncingScrollBar_ = false;
}

void Diagrams::ScrollBarMoved(int Value) {
  if (SyncingScrollBar_) return;
  const Pos m = std::max<Pos>(0, LargestScrollPosition(*Scroll_));
  const Pos unit = ScrollBarUnit(*Scroll_);
  Guarded([&] { SetScrollPosition(std::min(Value * unit, m)); });
}

void Diagrams::SchemeWheel(QWheelEvent* Event) {
  Event->accept();
  // Some desktops turn a vertical wheel with Shift into a horizontal one.
  const QPoint Angle = Event->angleDelta();
  const int Delta = Angle.y() != 0 ? Angle.y() : (Event->modifiers() & Qt::ShiftModifier) ? Angle.x() : 0;
  if (State_.LastRange == -1 || !Scroll_->Visible || Delta == 0) return;
  // A fine wheel sends parts of a notch; they add up until a notch is full.
  if ((WheelRest_ < 0 && Delta > 0) || (WheelRest_ > 0 && Delta < 0)) WheelRest_ = 0;
  WheelRest_ += Delta;
  const int Notches = WheelRest_ / kWheelNotch;
  WheelRest_ -= Notches * kWheelNotch;
  if (Notches == 0) return;
  // A notch moves the desktop's wheel lines in ranges (three by default), with Shift a
  // page: what the panel shows.
  const Pos Step = (Event->modifiers() & Qt::ShiftModifier)
                       ? std::max<Pos>(1, Panel1_->contentsRect().height())
                       : std::max(1, QApplication::wheelScrollLines()) * kSchemePitch;
  const Pos m = std::max<Pos>(0, LargestScrollPosition(*Scroll_));
  Guarded([&] { SetScrollPosition(std::clamp<Pos>(Scroll_->Position - Notches * Step, 0, m)); });
}

void Diagrams::RepaintBoth() {
  PaintBox1_->Direct_ = true;
  PaintBox1_->repaint();
  PaintBox1_->Direct_ = false;
  PaintBox2_->Direct_ = true;
  PaintBox2_->repaint();
  PaintBox2_->Direct_ = false;
}

void Diagrams::RepaintDiagrams() {
  RepaintBoth();  // the bars' paint takes in the Applied flags
}

void Diagrams::SelectOrToggle(Pos Index) {
  if (Index == State_.CurrentRange) {
    // Whatever the toggle got done before a failure is what the bars show.
    struct Resync {
      Diagrams* D;
      Pos I;
      ~Resync() { D->Bars_->SyncRange(D->State_, I); }
    } resync{this, Index};
    ToggleRange(State_, Index);
  } else {
    State_.CurrentRange = Index;
    if (OnRangeSelected) OnRangeSelected();
  }
}

template <class Work>
void Diagrams::Picking(Work W) {
  try {
    W();
  } catch (...) {
    if (OnPicked) OnPicked();
    throw;
  }
  if (OnPicked) OnPicked();
}

void Diagrams::PaintBox1MouseDown(Pos Y) {
  if (State_.LastRange == -1) return;
  const Pos i = SchemeRangeAt(State_, Y);
  if (i < 0) return;
  Picking([&] {
    SelectOrToggle(i);
    ClearSelection(State_);
    RepaintBoth();
  });
}

void Diagrams::PaintBox2MouseDown(Pos Y) {
  if (State_.LastRange == -1) return;
  const Pos i = BarRangeAt(State_, Y);
  if (i < 0) return;
  SelectRange(i);
}

void Diagrams::SelectRange(Pos Index) {
  if (State_.LastRange == -1 || Index < 0 || Index > State_.LastRange) return;
  Picking([&] {
    SelectOrToggle(Index);
    ClearSelection(State_);
    RepaintBoth();
    ScrollToBox(Index);
  });
}

void Diagrams::MarkSpanTo(Pos Index) {
  SelectSpan(State_, State_.CurrentRange, Index);
  SelectionEnd_ = Index;
  SelectionEndAt_ = State_.SelectionChanges;
  RepaintBoth();
}

void Diagrams::PaintBox1ShiftDown(Pos Y) {
  if (State_.LastRange == -1) return;
  const Pos i = SchemeRangeAt(State_, Y);
  if (i < 0) return;
  // The box is on screen already: no scrolling, as for a plain click here.
  Picking([&] { MarkSpanTo(i); });
}

void Diagrams::PaintBox2ShiftDown(Pos Y) {
  if (State_.LastRange == -1) return;
  const Pos i = BarRangeAt(State_, Y);
  if (i < 0) return;
  ExtendSelection(i);
}

void Diagrams::ExtendSelection(Pos Index) {
  if (State_.LastRange == -1 || Index < 0 || Index > State_.LastRange) return;
  Picking([&] {
    MarkSpanTo(Index);
    ScrollToBox(Index);
  });
}

void Diagrams::ScrollToBox(Pos Index) {
  if (!Scroll_->Visible) return;
  if (auto p = ScrollIntoView(*Scroll_, State_.Ranges[Index].SchemeTop)) SetScrollPosition(*p);
}

Pos Diagrams::ShiftEnd() const {
  const bool stands = SelectionEnd_ >= 0 && SelectionEnd_ <= State_.LastRange &&
                      SelectionEndAt_ == State_.SelectionChanges;
  return stands ? SelectionEnd_ : -1;
}

Pos Diagrams::SelectionEnd() const {
  const Pos end = ShiftEnd();
  return end >= 0 ? end : State_.CurrentRange;
}

void Diagrams::Reset() {
  SelectionEnd_ = -1;
  SchemeHeight_ = 1;
  SchemeTop_ = 0;
  Scroll_->Visible = false;
  ScrollBar1_->setVisible(false);
  WheelRest_ = 0;
  Bars_->Invalidate();
  PaintBox1_->update();
  PaintBox2_->Direct_ = true;
  PaintBox2_->repaint();
  PaintBox2_->Direct_ = false;
}

}  // namespace mirvanta
