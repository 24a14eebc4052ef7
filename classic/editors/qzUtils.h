// Helpers of the classic controls: one storage interface over INI files and
// the registry for stored layouts, GDI routines that draw cell text, bitmaps,
// shadows and dithered areas on raw device contexts and place popups on the
// work area, and the process-wide checkerboard pattern brush.
#pragma once

#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Classes.h"

// Reads and writes a stored layout in an INI file (TIniFile, TMemIniFile) or in
// the registry (a TRegistry, in practice a TRegIniFile). The storage object is
// the caller's; the wrapper never frees it.
class TqzRegIniWrapper : public TObject {
  DECLARE_CLASS(TqzRegIniWrapper, TObject)
 public:
  TqzRegIniWrapper() = default;

  TObject* RegIniObject() const { return fRegIniObject; }
  void SetRegIniObject(TObject* Value) { fRegIniObject = Value; }

  Integer ReadInteger(const String& Section, const String& Name, Integer Default);
  void WriteInteger(const String& Section, const String& Name, Integer Value);
  bool ReadBool(const String& Section, const String& Name, bool Default);
  void WriteBool(const String& Section, const String& Name, bool Value);
  void ReadSections(TStringList* List);
  void EraseSection(const String& Section);
  // INI storage only; the comparison of the prefix is exact (case-sensitive).
  void EraseSectionsWithPrefix(const String& Prefix);
  // Registry storage only: BufSize <= 0 answers the stored size; otherwise at
  // most BufSize bytes are read and their count answered; 0 when nothing is there.
  Integer ReadBinaryData(const String& Key, const String& Name, Integer BufSize, void* Buffer);
  void WriteBinaryData(const String& Key, const String& Name, Integer BufSize, const void* Buffer);

 private:
  TObject* fRegIniObject = nullptr;
};

// DrawCellText flags.
enum : Word {
  qzdtLeft = 0x0000, qzdtCenter = 0x0001, qzdtRight = 0x0002, qzdtAlignMask = 0x0003,
  qzdtTop = 0x0000, qzdtVCenter = 0x0004, qzdtBottom = 0x0008, qzdtWordWrap = 0x0010, qzdtLayoutMask = 0x001C,
  qzdtEndEllipsis = 0x0100, qzdtPathEllipsis = 0x0200, qzdtFocusRect = 0x0400, qzdtFocusOnText = 0x0800,
  qzdtTransparent = 0x1000, qzdtShowPrefix = 0x2000, qzdtMeasure = 0x4000, qzdtKeepBkMode = 0x8000
};

void SetBitmapSize(TBitmap* Bitmap, Integer Width, Integer Height);
// A 50 % dither: every other pixel of Rect (the checkerboard) becomes Color.
void FillDithered(HDC DC, const TRect& Rect, TColor Color);
// The bitmap at Rect's top-left with its transparent colour showing Brush.
void DrawBitmapOnBrush(HDC DC, HBRUSH Brush, const TRect& Rect, TBitmap* Bitmap);
// AreaRect filled with Brush and the bitmap drawn at BitmapRect inside it, in one copy.
void DrawBitmapInArea(HDC DC, HBRUSH Brush, const TRect& AreaRect, TBitmap* Bitmap, const TRect& BitmapRect);
// Draws (or, with qzdtMeasure, measures) Count characters of Text; answers the
// height needed when measuring, else 0. LineHeight (may be null) receives the
// single-line height when measuring.
Integer DrawCellText(HDC DC, const String& Text, Integer Count, const TRect& ClipRect, const TRect& TextRect,
                     Word Flags, HBRUSH Brush, HFONT Font, COLORREF BkColor, COLORREF TextColor,
                     Integer* LineHeight);
// P: the proposed top-left corner below the owner, in screen coordinates.
void AdjustPopupPosition(TPoint& P, Integer Width, Integer Height, Integer OwnerHeight);
COLORREF ToImageListColor(TColor Color);
void DrawImageListItem(HDC DC, Integer X, Integer Y, TCustomImageList* ImageList, Integer Index);
// Strips of Size pixels along the bottom and the right side of Rect.
void FillShadowStrips(HDC DC, const TRect& Rect, Integer Size, HBRUSH Brush);
// The work area of the monitor nearest to P.
void GetWorkAreaAt(TPoint P, TRect& R);

// The checkerboard pattern brush (black where column and row are both even or both odd).
HBRUSH qzCheckerBrush();

void qzUtilsInitialization();
void qzUtilsFinalization();
