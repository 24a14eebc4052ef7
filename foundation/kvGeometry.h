// Rectangle helpers of the control library and the persistent rectangle.
#pragma once

#include "platform/gui/Gdi.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

bool kvRectIsEqual(const TRect& R1, const TRect& R2);
TRect kvRectOffset(const TRect& R, Integer DX, Integer DY);
TRect kvRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
TRect kvRectBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
Integer kvRectWidth(const TRect& R);
Integer kvRectHeight(const TRect& R);
bool kvRectIsEqualSize(const TRect& R1, const TRect& R2);
// A rectangle of the size centred in R (the halves truncated toward zero).
TRect kvRectCenter(const TRect& R, Integer AWidth, Integer AHeight);
// Each side moved inwards by the matching field of ADelta.
TRect DeflateRectBy(const TRect& R, const TRect& ADelta);
// The names other controls call these by.
inline TSize MakeSize(Integer ACX, Integer ACY) { return TSize(ACX, ACY); }
inline Integer RectWidth(const TRect& R) { return kvRectWidth(R); }
inline Integer RectHeight(const TRect& R) { return kvRectHeight(R); }
inline void OffsetRectBy(TRect& R, Integer DX, Integer DY) { R = kvRectOffset(R, DX, DY); }
BOOL BitBltRect(HDC ADestDC, HDC ASourceDC, const TRect& ADestRect, DWORD ARop, TPoint ASourcePoint);

// A rectangle with change notice; its sides are reached by index 0 to 3.
class TkvRect : public TPersistent {
  DECLARE_CLASS(TkvRect, TPersistent)
 public:
  explicit TkvRect(TPersistent* AOwner) : fOwner(AOwner) {}
  void Assign(const TPersistent* Source) override;
  bool IsEqual(const TRect& R) const { return kvRectIsEqual(fRect, R); }

  const TRect& Rect() const { return fRect; }
  void SetRect(const TRect& Value);
  Integer Value(int AIndex) const;
  void SetValue(int AIndex, Integer AValue);
  Integer Left() const { return fRect.Left; }
  Integer Top() const { return fRect.Top; }
  Integer Right() const { return fRect.Right; }
  Integer Bottom() const { return fRect.Bottom; }
  void SetLeft(Integer V) { SetValue(0, V); }
  void SetTop(Integer V) { SetValue(1, V); }
  void SetRight(Integer V) { SetValue(2, V); }
  void SetBottom(Integer V) { SetValue(3, V); }

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  void Changed();
  TPersistent* fOwner;
  TRect fRect;
  TNotifyEvent fOnChange;
};

void kvGeometryInitialization();
void kvGeometryFinalization();
