#include "DiagramLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/RangeError.h"
#include "core/StateFacts.h"

namespace mirvanta {

namespace {
const TRange* Begin(const ComparisonState& State) { return State.Ranges.data(); }
const TRange* End(const ComparisonState& State) {
  return State.Ranges.data() + RangeCount(State);
}
}  // namespace

Pos SchemeHeight(const ComparisonState& State) {
  const Pos last = State.LastRange;
  Pos h = 34 * (2 * last + 3);
  if (State.Ranges[0].Start == 0) h -= 34;
  const TRange& r = State.Ranges[last];
  if (r.Bytes().End() == State.FileLength) h -= 34;
  return h + 16;
}

Pos SchemeRangeAt(const ComparisonState& State, Pos Y) {
  if (State.LastRange < 0) return -1;
  // The last range whose box begins at or above Y, by binary search on
  // SchemeTop. The boxes stand a pitch apart, so the range that the pitch
  // points at settles it in two reads; the search covers any other table.
  const TRange* const b = Begin(State);
  const TRange* const e = End(State);
  const Pos count = e - b;
  const Pos guess = std::clamp<Pos>((Y - b->SchemeTop) / kSchemePitch, 0, count - 1);
  const TRange* it;
  const auto atOrAbove = [Y](const TRange& r) { return r.SchemeTop <= Y; };
  if (b[guess].SchemeTop <= Y)
    it = guess + 1 == count || b[guess + 1].SchemeTop > Y ? b + guess + 1
                                                          : std::partition_point(b + guess + 1, e, atOrAbove);
  else
    it = std::partition_point(b, b + guess, atOrAbove);
  if (it == b) return -1;
  --it;
  return Y <= it->SchemeTop + kBoxSize ? it - b : -1;
}

IndexSpan SchemeRangesNear(const ComparisonState& State, Pos First, Pos Last) {
  if (State.LastRange < 0) return {};
  // A range draws from its stripe's round end 2 rows above the box down to the
  // gap figure 45 rows below its top; the margins leave room for the text.
  const TRange* b = std::partition_point(
      Begin(State), End(State), [First](const TRange& r) { return r.SchemeTop + 100 < First; });
  const TRange* e = std::partition_point(
      b, End(State), [Last](const TRange& r) { return r.SchemeTop - 10 <= Last; });
  return {b - Begin(State), e - Begin(State)};
}

int DrawingHeight(int Panel2Height) { return ((Panel2Height - 18) / 20) * 20; }

namespace {
// The processor's rounding (the default mode: nearest, halves to even) of the
// quotient in extended precision, as the x87 divides. llrint rounds in the
// current mode like nearbyint, without saving the floating-point environment.
inline Pos RowOf(Pos Position, double Scale) {
  // A double quotient below 2^32 is off by less than 2^-21: where it is clearly
  // away from a half it rounds as the extended one does, at a fraction of the
  // cost (a table may hold tens of millions of ranges). Near a half, and for
  // anything unusual, the extended quotient decides.
  const double q = static_cast<double>(Position) / Scale;
  if (q >= 0 && q < 0x1p32 && Position < (Pos{1} << 53)) {
    const double whole = std::floor(q);
    const double frac = q - whole;
    if (std::fabs(frac - 0.5) > 0x1p-19) return static_cast<Pos>(whole) + (frac > 0.5 ? 1 : 0);
  }
  return std::llrint(static_cast<long double>(Position) / Scale);
}

}  // namespace

void ComputeBars(ComparisonState& State, int Panel2Height) {
  ComputeBarsOf(State.Ranges.data(), RangeCount(State), State.FileLength, Panel2Height);
}

void ComputeBarsOf(TRange* First, Pos Count, Pos FileLength, int Panel2Height) {
  const int n = DrawingHeight(Panel2Height) - 1;
  const double scale =
      static_cast<double>(static_cast<long double>(FileLength) / static_cast<long double>(n));
  TRange* r = First;
  TRange* const end = r + Count;
  for (; r != end; ++r) {
    const Pos top = RowOf(r->Start, scale) + 9;
    Pos bottom = RowOf(r->Bytes().End(), scale) + 9;
    if (top == bottom) ++bottom;
    if (top < 0 || top > 0xFFFF || bottom < 0 || bottom > 0xFFFF) throw ERangeError();
    r->BarTop = static_cast<std::uint16_t>(top);
    r->BarBottom = static_cast<std::uint16_t>(bottom);
  }
}

Pos BarRangeAt(const ComparisonState& State, Pos Y) {
  if (State.LastRange < 0) return -1;
  const TRange* it = std::partition_point(Begin(State), End(State),
                                          [Y](const TRange& r) { return r.BarTop <= Y; });
  if (it == Begin(State)) return -1;
  --it;
  return Y < it->BarBottom ? it - Begin(State) : -1;
}

void SetUpSchemeScroll(SchemeScroll& Scroll, Pos ClientHeight, Pos Height) {
  if (ClientHeight >= Height) {
    Scroll.Position = 0;
    Scroll.Visible = false;
    return;
  }
  // Page size first to 1: a maximum below the page size would be refused.
  Scroll.PageSize = 1;
  Scroll.Max = Height - 1;
  Scroll.Position = std::min(Scroll.Position, Scroll.Max);
  Scroll.LargeChange = ClientHeight;
  Scroll.PageSize = Scroll.LargeChange;
  Scroll.Visible = true;
}

bool ClampScrollPosition(SchemeScroll& Scroll) {
  const Pos m = LargestScrollPosition(Scroll);
  if (Scroll.Position <= m) return false;
  Scroll.Position = m;
  return true;
}

std::optional<Pos> ScrollIntoView(const SchemeScroll& Scroll, Pos SchemeTop) {
  const Pos p = Scroll.Position, ch = Scroll.LargeChange;
  if (SchemeTop - 8 < p) return SchemeTop - 8;  // the first-byte figure at top - 1 shows
  if (p + ch < SchemeTop + 42) return SchemeTop + 42 - ch;  // 7 rows below the box show
  return std::nullopt;
}

}  // namespace mirvanta
