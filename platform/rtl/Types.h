// Geometry of the screen and the printed page: points, sizes and rectangles.
// Rectangles are half-open, as GDI's: Right and Bottom lie just outside.
#pragma once

#include "platform/rtl/System.h"

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(Integer x, Integer y) : X(x), Y(y) {}
  friend constexpr bool operator==(TPoint a, TPoint b) = default;
  friend constexpr TPoint operator+(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }
  friend constexpr TPoint operator-(TPoint a, TPoint b) { return {a.X - b.X, a.Y - b.Y}; }
};

struct TSmallPoint {
  Smallint x = 0;
  Smallint y = 0;
};

struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  constexpr TSize() = default;
  constexpr TSize(Integer w, Integer h) : cx(w), cy(h) {}
  friend constexpr bool operator==(TSize a, TSize b) = default;
};

struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(Integer l, Integer t, Integer r, Integer b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr TRect(TPoint topLeft, TPoint bottomRight)
      : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y) {}

  constexpr Integer Width() const { return Right - Left; }
  constexpr Integer Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  // Empty as GDI sees it: no pixel inside.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend constexpr bool operator==(const TRect& a, const TRect& b) = default;
};

constexpr TPoint Point(Integer x, Integer y) { return {x, y}; }
constexpr TSmallPoint SmallPoint(Integer x, Integer y) {
  return {static_cast<Smallint>(x), static_cast<Smallint>(y)};
}
constexpr TRect Rect(Integer l, Integer t, Integer r, Integer b) { return {l, t, r, b}; }
constexpr TRect Bounds(Integer l, Integer t, Integer w, Integer h) { return {l, t, l + w, t + h}; }

constexpr bool PtInRect(const TRect& r, TPoint p) { return r.Contains(p); }
constexpr bool IsRectEmpty(const TRect& r) { return r.IsEmpty(); }
constexpr bool EqualRect(const TRect& a, const TRect& b) { return a == b; }

// GDI semantics: the result is set to the empty rectangle (0,0,0,0) and false is
// returned when the rectangles do not overlap.
bool IntersectRect(TRect& dst, const TRect& a, const TRect& b);
// An empty operand is ignored; two empty operands give the empty rectangle.
bool UnionRect(TRect& dst, const TRect& a, const TRect& b);
bool OffsetRect(TRect& r, Integer dx, Integer dy);
bool InflateRect(TRect& r, Integer dx, Integer dy);
bool SetRect(TRect& r, Integer l, Integer t, Integer rr, Integer b);
bool SetRectEmpty(TRect& r);
// GDI's SubtractRect: the result is a only shrunk when b covers a whole side.
bool SubtractRect(TRect& dst, const TRect& a, const TRect& b);
TPoint CenterPoint(const TRect& r);
