#include "foundation/kvGeometry.h"

IMPLEMENT_CLASS(TkvRect)

bool kvRectIsEqual(const TRect& R1, const TRect& R2) {
  return R1.Left == R2.Left && R1.Top == R2.Top && R1.Right == R2.Right && R1.Bottom == R2.Bottom;
}

TRect kvRectOffset(const TRect& R, Integer DX, Integer DY) {
  return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

TRect kvRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) { return TRect(ALeft, ATop, ARight, ABottom); }

TRect kvRectBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  return TRect(ALeft, ATop, ALeft + AWidth, ATop + AHeight);
}

Integer kvRectWidth(const TRect& R) { return R.Right - R.Left; }
Integer kvRectHeight(const TRect& R) { return R.Bottom - R.Top; }

bool kvRectIsEqualSize(const TRect& R1, const TRect& R2) {
  return kvRectWidth(R1) == kvRectWidth(R2) && kvRectHeight(R1) == kvRectHeight(R2);
}

TRect kvRectCenter(const TRect& R, Integer AWidth, Integer AHeight) {
  const Integer left = (R.Left + R.Right - AWidth) / 2, top = (R.Top + R.Bottom - AHeight) / 2;
  return kvRectBounds(left, top, AWidth, AHeight);
}

TRect DeflateRectBy(const TRect& R, const TRect& ADelta) {
  return TRect(R.Left + ADelta.Left, R.Top + ADelta.Top, R.Right - ADelta.Right, R.Bottom - ADelta.Bottom);
}

BOOL BitBltRect(HDC ADestDC, HDC ASourceDC, const TRect& ADestRect, DWORD ARop, TPoint ASourcePoint) {
  return BitBlt(ADestDC, ADestRect.Left, ADestRect.Top, kvRectWidth(ADestRect), kvRectHeight(ADestRect), ASourceDC,
                ASourcePoint.X, ASourcePoint.Y, ARop);
}

void TkvRect::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TkvRect*>(Source))
    SetRect(other->Rect());
  else
    TPersistent::Assign(Source);
}

void TkvRect::SetRect(const TRect& Value) {
  if (kvRectIsEqual(fRect, Value)) return;
  fRect = Value;
  Changed();
}

Integer TkvRect::Value(int AIndex) const {
  switch (AIndex) {
    case 0: return fRect.Left;
    case 1: return fRect.Top;
    case 2: return fRect.Right;
    default: return fRect.Bottom;
  }
}

void TkvRect::SetValue(int AIndex, Integer AValue) {
  TRect r = fRect;
  switch (AIndex) {
    case 0: r.Left = AValue; break;
    case 1: r.Top = AValue; break;
    case 2: r.Right = AValue; break;
    default: r.Bottom = AValue; break;
  }
  SetRect(r);
}

void TkvRect::Changed() {
  if (Assigned(fOnChange)) fOnChange(this);
}

void kvGeometryInitialization() { RegisterClass(TkvRect::StaticClass()); }
void kvGeometryFinalization() { UnRegisterClass(TkvRect::StaticClass()); }
