// Storage wrapper, GDI helpers and the checkerboard brush of the classic controls.
#include "classic/editors/qzUtils.h"

#include <memory>

#include "platform/gui/SysServices.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzRegIniWrapper)

namespace {

HBRUSH gCheckerBrush = nullptr;

TCustomIniFile* AsIni(TObject* o) {
  // TIniFile first, then TMemIniFile, as the storage kinds are told apart.
  if (auto* ini = dynamic_cast<TIniFile*>(o)) return ini;
  if (auto* mem = dynamic_cast<TMemIniFile*>(o)) return mem;
  return nullptr;
}

// Runs Action with Key as the registry's current key, then puts the previous
// current key back.
template <class F>
bool InRegistryKey(TRegistry* reg, const String& Key, bool Create, F&& Action) {
  const bool hadKey = reg->CurrentKey() != 0;
  const String previous = reg->CurrentPath();
  struct Restore {
    TRegistry* reg;
    bool hadKey;
    const String& previous;
    ~Restore() {
      reg->CloseKey();
      if (hadKey) reg->OpenKey("\\" + previous, false);
    }
  } restore{reg, hadKey, previous};
  if (Create) reg->CreateKey(Key);
  if (!(Create ? reg->OpenKey(Key, false) : reg->OpenKeyReadOnly(Key))) return false;
  Action();
  return true;
}

}  // namespace

Integer TqzRegIniWrapper::ReadInteger(const String& Section, const String& Name, Integer Default) {
  if (auto* ini = AsIni(fRegIniObject)) return ini->ReadInteger(Section, Name, Default);
  if (auto* reg = dynamic_cast<TRegIniFile*>(fRegIniObject)) return reg->ReadInteger(Section, Name, Default);
  return Default;
}

void TqzRegIniWrapper::WriteInteger(const String& Section, const String& Name, Integer Value) {
  if (auto* ini = AsIni(fRegIniObject)) ini->WriteInteger(Section, Name, Value);
  else if (auto* reg = dynamic_cast<TRegIniFile*>(fRegIniObject)) reg->WriteInteger(Section, Name, Value);
}

bool TqzRegIniWrapper::ReadBool(const String& Section, const String& Name, bool Default) {
  if (auto* ini = AsIni(fRegIniObject)) return ini->ReadBool(Section, Name, Default);
  if (auto* reg = dynamic_cast<TRegIniFile*>(fRegIniObject)) return reg->ReadBool(Section, Name, Default);
  return Default;
}

void TqzRegIniWrapper::WriteBool(const String& Section, const String& Name, bool Value) {
  if (auto* ini = AsIni(fRegIniObject)) ini->WriteBool(Section, Name, Value);
  else if (auto* reg = dynamic_cast<TRegIniFile*>(fRegIniObject)) reg->WriteBool(Section, Name, Value);
}

void TqzRegIniWrapper::ReadSections(TStringList* List) {
  if (auto* ini = AsIni(fRegIniObject)) ini->ReadSections(List);
  else if (auto* reg = dynamic_cast<TRegIniFile*>(fRegIniObject)) reg->ReadSections(List);
  else if (auto* r = dynamic_cast<TRegistry*>(fRegIniObject)) r->GetKeyNames(List);
}

void TqzRegIniWrapper::EraseSection(const String& Section) {
  if (auto* ini = AsIni(fRegIniObject)) ini->EraseSection(Section);
  else if (auto* reg = dynamic_cast<TRegIniFile*>(fRegIniObject)) reg->EraseSection(Section);
  else if (auto* r = dynamic_cast<TRegistry*>(fRegIniObject)) r->DeleteKey(Section);
}

void TqzRegIniWrapper::EraseSectionsWithPrefix(const String& Prefix) {
  TCustomIniFile* ini = AsIni(fRegIniObject);
  if (!ini) return;
  TStringList sections;
  ini->ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    const String& name = sections.Strings(i);
    if (name.compare(0, Prefix.size(), Prefix) == 0) ini->EraseSection(name);
  }
}

Integer TqzRegIniWrapper::ReadBinaryData(const String& Key, const String& Name, Integer BufSize, void* Buffer) {
  auto* reg = dynamic_cast<TRegistry*>(fRegIniObject);
  if (!reg) return 0;
  Integer result = 0;
  InRegistryKey(reg, Key, false, [&] {
    const Integer size = reg->GetDataSize(Name);
    if (size < 0) return;
    if (BufSize <= 0) {
      result = size;
      return;
    }
    // The registry refuses a buffer smaller than the value: read it whole and copy what fits.
    TBytes data(static_cast<size_t>(size));
    if (size > 0) reg->ReadBinaryData(Name, data.data(), size);
    result = std::min(size, BufSize);
    if (result > 0) std::memcpy(Buffer, data.data(), static_cast<size_t>(result));
  });
  return result;
}

void TqzRegIniWrapper::WriteBinaryData(const String& Key, const String& Name, Integer BufSize, const void* Buffer) {
  auto* reg = dynamic_cast<TRegistry*>(fRegIniObject);
  if (!reg) return;
  InRegistryKey(reg, Key, true, [&] { reg->WriteBinaryData(Name, Buffer, std::max(0, BufSize)); });
}

// ---------------------------------------------------------------------------
// GDI routines
// ---------------------------------------------------------------------------

// In one step: a bitmap without pixels forgets a width set while its height is 0.
void SetBitmapSize(TBitmap* Bitmap, Integer Width, Integer Height) {
  if (Bitmap->Width() != Width || Bitmap->Height() != Height) Bitmap->SetSize(Width, Height);
}

void FillDithered(HDC DC, const TRect& Rect, TColor Color) {
  const COLORREF c = ColorToRGB(Color);
  // The checkerboard's black pixels keep the picture; the white ones take the colour.
  for (int y = Rect.Top; y < Rect.Bottom; ++y)
    for (int x = Rect.Left; x < Rect.Right; ++x)
      if (((x ^ y) & 1) != 0) SetPixel(DC, x, y, c);
}

void DrawBitmapInArea(HDC DC, HBRUSH Brush, const TRect& AreaRect, TBitmap* Bitmap, const TRect& BitmapRect) {
  const int w = AreaRect.Width(), h = AreaRect.Height();
  if (w <= 0 || h <= 0) return;
  HDC mem = CreateCompatibleDC(DC);
  HBITMAP surface = CreateDIBSection32(w, h);
  HGDIOBJ oldSurface = SelectObject(mem, surface);
  FillRect(mem, TRect(0, 0, w, h), Brush);
  if (Bitmap && !Bitmap->Empty()) {
    HDC src = CreateCompatibleDC(DC);
    HGDIOBJ oldSrc = SelectObject(src, Bitmap->Handle());
    const int bw = std::min(BitmapRect.Width(), Bitmap->Width()), bh = std::min(BitmapRect.Height(), Bitmap->Height());
    TransparentBlt(mem, BitmapRect.Left - AreaRect.Left, BitmapRect.Top - AreaRect.Top, bw, bh, src, 0, 0, bw, bh,
                   ColorToRGB(Bitmap->TransparentColor()));
    SelectObject(src, oldSrc);
    DeleteDC(src);
  }
  BitBlt(DC, AreaRect.Left, AreaRect.Top, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldSurface);
  DeleteObject(surface);
  DeleteDC(mem);
}

void DrawBitmapOnBrush(HDC DC, HBRUSH Brush, const TRect& Rect, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) return;
  const TRect r = Bounds(Rect.Left, Rect.Top, Bitmap->Width(), Bitmap->Height());
  DrawBitmapInArea(DC, Brush, r, Bitmap, r);
}

Integer DrawCellText(HDC DC, const String& Text, Integer Count, const TRect& ClipRect, const TRect& TextRect,
                     Word Flags, HBRUSH Brush, HFONT Font, COLORREF BkColor, COLORREF TextColor,
                     Integer* LineHeight) {
  const bool measure = Flags & qzdtMeasure;
  const bool transparent = Flags & qzdtTransparent;
  const bool keepBkMode = Flags & qzdtKeepBkMode;
  const Word layout = Flags & qzdtLayoutMask;
  const String text = Utf8Copy(Text, 0, static_cast<size_t>(std::max(0, Count)));

  HGDIOBJ oldFont = SelectObject(DC, Font);
  const COLORREF oldBk = SetBkColor(DC, BkColor);
  const COLORREF oldText = SetTextColor(DC, TextColor);
  struct Restore {
    HDC dc;
    HGDIOBJ font;
    COLORREF bk, text;
    ~Restore() {
      SelectObject(dc, font);
      SetBkColor(dc, bk);
      SetTextColor(dc, text);
    }
  } restore{DC, oldFont, oldBk, oldText};

  // An empty text has no extent at all, so measuring it answers 0.
  TSize extent;
  if (!text.empty()) GetTextExtentPoint32(DC, text, &extent);
  if (measure && LineHeight) {
    *LineHeight = extent.cy;
    if (extent.cy == 0) return 0;
  }

  bool overflow;
  bool useDrawText;
  if ((Flags & qzdtShowPrefix) || layout == qzdtWordWrap) {
    overflow = true;
    useDrawText = true;
  } else {
    overflow = extent.cx > TextRect.Width();
    const bool hasBreak = text.find_first_of("\r\n") != String::npos;
    useDrawText = (overflow || hasBreak) && (Flags & 0x0310);
  }

  Integer textHeight = extent.cy;
  TRect textBox = TextRect;
  if (!useDrawText) {
    TRect clip = ClipRect;
    if (overflow) {
      if (!transparent && !measure && clip.Right > TextRect.Right) {
        TRect rest(TextRect.Right, clip.Top, clip.Right, clip.Bottom);
        FillRect(DC, rest, Brush);
      }
      clip.Right = TextRect.Right;
    } else {
      switch (Flags & qzdtAlignMask) {
        case qzdtCenter: textBox.Left = (TextRect.Left + TextRect.Right - extent.cx) / 2; break;
        case qzdtRight: textBox.Left = TextRect.Right - extent.cx; break;
        default: break;
      }
      textBox.Right = textBox.Left + extent.cx;
      if (layout == qzdtVCenter) {
        textBox.Top = (TextRect.Top + TextRect.Bottom - extent.cy) / 2;
        textBox.Bottom = textBox.Top + extent.cy;
      } else if (layout == qzdtBottom) {
        textBox.Top = TextRect.Bottom - extent.cy;
      }
    }
    if (!measure) {
      if (transparent) {
        const int oldMode = keepBkMode ? 0 : SetBkMode(DC, TRANSPARENT);
        ExtTextOut(DC, textBox.Left, textBox.Top, ETO_CLIPPED, &clip, text, nullptr);
        if (!keepBkMode) SetBkMode(DC, oldMode);
      } else {
        ExtTextOut(DC, textBox.Left, textBox.Top, ETO_CLIPPED | ETO_OPAQUE, &clip, text, nullptr);
      }
    }
  } else {
    UINT format = DT_EXPANDTABS;
    switch (Flags & qzdtAlignMask) {
      case qzdtCenter: format |= DT_CENTER; break;
      case qzdtRight: format |= DT_RIGHT; break;
      default: format |= DT_LEFT; break;
    }
    if (!overflow) format |= DT_NOCLIP;
    if (!(Flags & qzdtShowPrefix)) format |= DT_NOPREFIX;
    if (Flags & qzdtEndEllipsis) format |= DT_END_ELLIPSIS;
    if (Flags & qzdtPathEllipsis) format |= DT_PATH_ELLIPSIS;
    switch (layout) {
      case qzdtVCenter: format |= DT_SINGLELINE | DT_VCENTER; break;
      case qzdtBottom: format |= DT_SINGLELINE | DT_BOTTOM; break;
      case qzdtWordWrap: format |= DT_WORDBREAK; break;
      default: format |= DT_SINGLELINE; break;
    }
    if (measure) {
      TRect calc = TextRect;
      textHeight = DrawText(DC, text, calc, format | DT_CALCRECT);
    } else {
      if (!transparent) FillRect(DC, ClipRect, Brush);
      const int oldMode = keepBkMode ? 0 : SetBkMode(DC, TRANSPARENT);
      TRect r = TextRect;
      DrawText(DC, text, r, format);
      if (!keepBkMode) SetBkMode(DC, oldMode);
      if ((Flags & qzdtFocusRect) && (Flags & qzdtFocusOnText)) {
        TRect calc = TextRect;
        DrawText(DC, text, calc, format | DT_CALCRECT);
        if (layout != qzdtWordWrap) {
          // A single line sits where the layout put it inside the text rectangle.
          const int h = calc.Height();
          if (layout == qzdtVCenter) calc.Top = (TextRect.Top + TextRect.Bottom - h) / 2;
          else if (layout == qzdtBottom) calc.Top = TextRect.Bottom - h;
          calc.Bottom = calc.Top + h;
        }
        textBox = calc;
      }
    }
  }

  if (measure) return ClipRect.Height() - TextRect.Height() + textHeight;
  if (Flags & qzdtFocusRect) {
    const bool onText = Flags & qzdtFocusOnText;
    if (!onText || Count > 0) {
      TRect focus = onText ? textBox : TextRect;
      InflateRect(focus, 1, 1);
      SetBkColor(DC, RGB(255, 255, 255));
      SetTextColor(DC, RGB(0, 0, 0));
      DrawFocusRect(DC, focus);
    }
  }
  return 0;
}

void GetWorkAreaAt(TPoint P, TRect& R) {
  R = MonitorFromPoint(P).WorkArea;
  if (R.IsEmpty()) SystemParametersInfo(SPI_GETWORKAREA, 0, &R, 0);
}

void AdjustPopupPosition(TPoint& P, Integer Width, Integer Height, Integer OwnerHeight) {
  const TRect owner(P.X, P.Y - OwnerHeight, P.X + Width, P.Y);
  P = CalcPopupPlacement(owner, TSize(Width, Height)).Bounds.TopLeft();
}

COLORREF ToImageListColor(TColor Color) {
  if (Color == clNone) return CLR_NONE;
  if (Color == clDefault) return CLR_DEFAULT;
  return ColorToRGB(Color);
}

void DrawImageListItem(HDC DC, Integer X, Integer Y, TCustomImageList* ImageList, Integer Index) {
  if (!ImageList || !ImageList->HandleAllocated()) return;
  UINT style = ILD_NORMAL;
  switch (ImageList->DrawingStyle()) {
    case dsFocus: style = ILD_FOCUS; break;
    case dsSelected: style = ILD_SELECTED; break;
    case dsTransparent: style = ILD_TRANSPARENT; break;
    default: break;
  }
  if (ImageList->ImageType() == itMask) style |= ILD_MASK;
  ImageList->DrawImage(Index, DC, X, Y, style, ToImageListColor(ImageList->BkColor()),
                       ToImageListColor(ImageList->BlendColor()), true);
}

void FillShadowStrips(HDC DC, const TRect& Rect, Integer Size, HBRUSH Brush) {
  FillRect(DC, TRect(Rect.Left, Rect.Bottom - Size, Rect.Right, Rect.Bottom), Brush);
  FillRect(DC, TRect(Rect.Right - Size, Rect.Top, Rect.Right, Rect.Bottom - Size), Brush);
}

HBRUSH qzCheckerBrush() { return gCheckerBrush; }

void qzUtilsInitialization() {
  if (gCheckerBrush) return;
  // Monochrome rows are word-aligned: one byte of pattern and one of padding per row.
  Byte bits[16] = {};
  for (int y = 0; y < 8; ++y) {
    Byte row = 0;
    for (int x = 0; x < 8; ++x)
      if (((x ^ y) & 1) != 0) row = static_cast<Byte>(row | (0x80 >> x));  // odd sums are white
    bits[y * 2] = row;
  }
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
  gCheckerBrush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
}

void qzUtilsFinalization() {
  if (gCheckerBrush) DeleteObject(gCheckerBrush);
  gCheckerBrush = nullptr;
}
