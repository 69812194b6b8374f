#include "PaintBoxes.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "BarIndex.h"
#include "BarPainter.h"
#include "Diagrams.h"
#include "SchemePainter.h"
#include "SelectionMarks.h"
#include "platform/qt/Guarded.h"

namespace mirvanta {

namespace {
const TFont kSchemeFont = {"Courier", -11, clWindowText};
const TFont kBarFont = {"Estrangelo Edessa", -11, clWindowText};

// Before the handler: a direct repaint clears the box with the canvas's brush
// (white after every paint); the paint cycle sets the box's font and white
// brush, and the panel's white lies beneath.
void StartPaint(Canvas& C, bool Direct, const TFont& BoxFont, const QWidget& Box, const QRect& Exposed) {
  if (Direct) {
    C.FillRect(0, 0, Box.width(), Box.height());
    return;
  }
  C.Font = BoxFont;
  C.Brush.Color = clWhite;
  C.FillRect(Exposed.left(), Exposed.top(), Exposed.right() + 1, Exposed.bottom() + 1);
}
}  // namespace

SchemeBox::SchemeBox(Diagrams* Owner, QWidget* Parent) : QWidget(Parent), Owner_(Owner) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  Canvas_.Font = kSchemeFont;
  // A click takes the keyboard from a button, so that Space toggles the range again.
  setFocusPolicy(Qt::ClickFocus);
}

void SchemeBox::paintEvent(QPaintEvent* Event) {
  QPainter painter(this);
  Canvas_.Begin(painter);
  GuardedPaint([&] {
    StartPaint(Canvas_, Direct_, kSchemeFont, *this, Event->rect());
    // PaintBox1 is Height rows from row Top of this widget; below it is the panel.
    const Pos top = Owner_->SchemeTop_, height = Owner_->SchemeHeight_;
    const Pos visible = std::clamp<Pos>(top + height, 0, this->height());
    painter.setClipRect(0, 0, width(), static_cast<int>(visible));
    PaintBox1Paint(Canvas_, Owner_->State_, height, top, this->height());
    PaintSchemeSelection(Canvas_, Owner_->State_, top, this->height());
    PaintSchemeSelectionEnd(Canvas_, Owner_->State_, Owner_->ShiftEnd(), top, this->height());
  });
  Canvas_.End();
}

void SchemeBox::mousePressEvent(QMouseEvent* Event) {
  const Pos y = static_cast<Pos>(std::floor(Event->position().y())) - Owner_->SchemeTop_;
  if (y < 0 || y >= Owner_->SchemeHeight_) return;  // the panel, not the box
  if (Event->modifiers() & Qt::ShiftModifier)
    Guarded([&] { Owner_->PaintBox1ShiftDown(y); });
  else
    Guarded([&] { Owner_->PaintBox1MouseDown(y); });
}

void SchemeBox::wheelEvent(QWheelEvent* Event) { Owner_->SchemeWheel(Event); }

BarBox::BarBox(Diagrams* Owner, QWidget* Parent) : QWidget(Parent), Owner_(Owner) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  Canvas_.Font = kBarFont;
  // A click takes the keyboard from a button, so that Space toggles the range again.
  setFocusPolicy(Qt::ClickFocus);
}

void BarBox::paintEvent(QPaintEvent* Event) {
  QPainter painter(this);
  Canvas_.Begin(painter);
  GuardedPaint([&] {
    StartPaint(Canvas_, Direct_, kBarFont, *this, Event->rect());
    ComparisonState& state = Owner_->State_;
    if (state.LastRange != -1) {
      BarIndex& index = *Owner_->Bars_;
      // A table FormResize has not seen yet, or flags changed by a command that
      // failed before its repaint.
      index.TakeInApplied(state);
      PaintBox2Paint(Canvas_, state, Owner_->Panel2_->height(), index);
      PaintBarSelection(Canvas_, state, index);
      PaintBarSelectionEnd(Canvas_, state, Owner_->ShiftEnd(), index.Rows());
    }
  });
  Canvas_.End();
}

void BarBox::mousePressEvent(QMouseEvent* Event) {
  const Pos y = static_cast<Pos>(std::floor(Event->position().y()));
  if (Event->modifiers() & Qt::ShiftModifier)
    Guarded([&] { Owner_->PaintBox2ShiftDown(y); });
  else
    Guarded([&] { Owner_->PaintBox2MouseDown(y); });
}

}  // namespace mirvanta
