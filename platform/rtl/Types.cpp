// Rectangle helpers with GDI semantics.
#include "platform/rtl/Types.h"

#include <algorithm>

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom));
  if (r.IsEmpty()) {
    dst = TRect();
    return false;
  }
  dst = r;
  return true;
}

bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
  if (a.IsEmpty()) {
    dst = b.IsEmpty() ? TRect() : b;
  } else if (b.IsEmpty()) {
    dst = a;
  } else {
    dst = TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
  }
  return !dst.IsEmpty();
}

bool OffsetRect(TRect& r, Integer dx, Integer dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
  return true;
}

bool InflateRect(TRect& r, Integer dx, Integer dy) {
  r.Left -= dx;
  r.Right += dx;
  r.Top -= dy;
  r.Bottom += dy;
  return true;
}

bool SetRect(TRect& r, Integer l, Integer t, Integer rr, Integer b) {
  r = TRect(l, t, rr, b);
  return true;
}

bool SetRectEmpty(TRect& r) {
  r = TRect();
  return true;
}

bool SubtractRect(TRect& dst, const TRect& a, const TRect& b) {
  TRect r = a;
  TRect i;
  if (IntersectRect(i, a, b)) {
    if (i.Left == a.Left && i.Right == a.Right) {
      if (i.Top == a.Top) r.Top = i.Bottom;
      else if (i.Bottom == a.Bottom) r.Bottom = i.Top;
    } else if (i.Top == a.Top && i.Bottom == a.Bottom) {
      if (i.Left == a.Left) r.Left = i.Right;
      else if (i.Right == a.Right) r.Right = i.Left;
    }
  }
  if (r.IsEmpty()) {
    dst = TRect();
    return false;
  }
  dst = r;
  return true;
}

TPoint CenterPoint(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
