// Image and check cells, and the check editor with its style.
// One family of the extended classic editors: their interface is qzExEdtr.h,
// their shared resources and routines are in qzExEdtr.cpp.
#include "classic/editors/qzExEdtr.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "classic/editors/qzCommon.h"
#include "classic/editors/qzEdStr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Image and check cells
// ---------------------------------------------------------------------------

void GetImageIndexForValue(const String& Value, const TStrings* ImageIndexes, Integer& DescriptionIndex,
                           Integer& ImageIndex, bool DefaultImages, const TStrings* Values,
                           const TStrings* Descriptions) {
  const Integer position = Values ? Values->IndexOf(Value) : -1;
  DescriptionIndex = (Descriptions && position >= 0 && position < Descriptions->Count()) ? position : -1;
  ImageIndex = position;
  if (!DefaultImages && ImageIndexes && position >= 0 && position < ImageIndexes->Count()) {
    Integer index = -1;
    ImageIndex = TryStrToInt(ImageIndexes->Strings(position), index) ? index : -1;
  }
}

bool GetCheckGlyphSize(TBitmap* Glyph, Integer GlyphCount, Integer& W, Integer& H) {
  if (Glyph && !Glyph->Empty() && GlyphCount > 0) {
    W = Glyph->Width() / GlyphCount;
    H = Glyph->Height();
    return true;
  }
  W = qzCheckBoxWidth();
  H = qzCheckBoxHeight();
  return false;
}

void CalcCheckRects(Integer W, Integer H, TRect& CheckRect, TRect& TextRect, TAlignment Alignment) {
  if (Alignment == taCenter) {
    CheckRect.Left = TextRect.Left + (TextRect.Width() - W) / 2;
    CheckRect.Top = TextRect.Top + (TextRect.Height() - H) / 2;
    CheckRect.Right = CheckRect.Left + W;
    CheckRect.Bottom = CheckRect.Top + H;
    TextRect = TRect();
    return;
  }
  InflateRect(TextRect, -2, -2);
  CheckRect.Top = TextRect.Top + (TextRect.Height() - H) / 2;
  CheckRect.Bottom = CheckRect.Top + H;
  if (Alignment == taLeftJustify) {
    CheckRect.Left = TextRect.Left;
    TextRect.Left = CheckRect.Left + W + 3;
  } else {
    CheckRect.Left = TextRect.Right - W;
    TextRect.Right = CheckRect.Left - 3;
  }
  CheckRect.Right = CheckRect.Left + W;
}

// ---------------------------------------------------------------------------
// Check editor
// ---------------------------------------------------------------------------

TqzCheckEditStyleController::TqzCheckEditStyleController(TComponent* AOwner) : TqzEditStyleController(AOwner) {
  SetBorderStyle(xbsNone);
  SetButtonStyle(bts3D);
}

void TqzCheckEditStyleController::RestoreDefaults() {
  BeginUpdate();
  TqzEditStyleController::RestoreDefaults();
  SetBorderStyle(xbsNone);
  SetButtonStyle(bts3D);
  EndUpdate();
}

TqzEditStyleController* TqzCheckEditStyleMeta::GetDefaultStyleController() const {
  return DefaultCheckEditStyleController();
}

Integer CheckGlyphIndex(TqzCheckBoxState State, bool Pressed, Integer GlyphCount) {
  Integer index = Integer(State) + (Pressed ? 3 : 0);
  while (index >= GlyphCount && index > 2) index %= 3;
  return index;
}

TClass TqzInplaceCheckEditMeta::GetViewDataClass() const { return TqzCheckEditViewData::StaticClass(); }
TqzEditStyleClass TqzInplaceCheckEditMeta::GetEditStyleClass() const { return TqzCheckEditStyle::StaticClass(); }

namespace {

UINT CheckFrameState(const TqzCheckEditViewData& d, TqzCheckBoxState state) {
  if (!d.Enabled) return DFCS_BUTTON3STATE | DFCS_PUSHED | (state != cbsUnchecked ? DFCS_CHECKED : DFCS_INACTIVE);
  UINT flags = DFCS_BUTTONCHECK;
  if (state == cbsChecked) flags |= DFCS_CHECKED;
  if (state == cbsGrayed) {
    flags |= DFCS_BUTTON3STATE;
    if (d.NullStyle == nsInactive) flags |= DFCS_INACTIVE;
    if (d.NullStyle == nsGrayedChecked) flags |= DFCS_CHECKED;
  }
  if (d.Pressed) flags |= DFCS_PUSHED;
  return flags;
}

// The caption's place in its rectangle: top, centred, bottom or word-wrapped lines.
Word CaptionLayoutFlags(Byte Layout) {
  switch (Layout) {
    case 1: return qzdtVCenter;
    case 2: return qzdtBottom;
    case 3: return qzdtWordWrap;
    default: return qzdtTop;
  }
}

void DrawCheckFrame(HDC DC, const TqzCheckEditViewData& d, TRect check, UINT flags) {
  if (d.ButtonStyle != bts3D) flags |= DFCS_FLAT;
  if (d.ButtonStyle != btsFlat && d.ButtonStyle != btsSimple) {
    DrawFrameControl(DC, check, DFC_BUTTON, flags);
    return;
  }
  // These looks frame the box themselves. The frame control's box has the
  // classic fixed size, so the box one pixel larger with its own frame clipped
  // away is drawn as the box in the check rectangle without its outer ring.
  TRect inner = check;
  InflateRect(inner, -1, -1);
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, inner.Left, inner.Top, inner.Right, inner.Bottom);
  DrawFrameControl(DC, check, DFC_BUTTON, flags);
  RestoreDC(DC, saved);
  if (d.ButtonStyle == btsFlat) {
    TRect edge = check;
    DrawEdge(DC, edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    DrawEdge(DC, edge, BDR_SUNKENINNER, BF_RECT | BF_FLAT);
  } else {
    FrameRect(DC, check, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(DC, inner, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

}  // namespace

bool TqzInplaceCheckEditMeta::DrawContent(HDC DC, const TRect& Rect, bool, TqzEditViewData* ViewData) const {
  auto* d = dynamic_cast<TqzCheckEditViewData*>(ViewData);
  if (!d) return false;
  Integer w = 0, h = 0;
  const bool useGlyph = GetCheckGlyphSize(d->Glyph, d->GlyphCount, w, h);
  if (d->MeasureOnly) {
    d->MeasuredLineCount = 1;
    d->MeasuredHeight = h;
    return true;
  }
  TRect check, text = Rect;
  CalcCheckRects(w, h, check, text, d->Alignment);
  if (d->Alignment == taCenter) {
    if (!d->Transparent) FillRect(DC, Rect, d->Brush);
  } else {
    Word flags = Word(CaptionLayoutFlags(d->Layout) | qzdtShowPrefix);
    if (d->Enabled) {
      if (d->Focused) flags |= Word(qzdtFocusRect | (d->TextFocusOnly ? qzdtFocusOnText : 0));
      if (d->Transparent) flags |= qzdtTransparent;
      DrawCellText(DC, d->Caption, Integer(d->Caption.size()), Rect, text, flags, d->Brush, d->FontHandle,
                   d->BackColor, d->FontColor, nullptr);
    } else {
      if (!d->Transparent) FillRect(DC, Rect, d->Brush);
      TRect shifted = text;
      OffsetRect(shifted, 1, 1);
      DrawCellText(DC, d->Caption, Integer(d->Caption.size()), Rect, shifted, flags | qzdtTransparent, d->Brush,
                   d->FontHandle, d->BackColor, GetSysColor(COLOR_BTNHIGHLIGHT), nullptr);
      DrawCellText(DC, d->Caption, Integer(d->Caption.size()), Rect, text, flags | qzdtTransparent, d->Brush,
                   d->FontHandle, d->BackColor, GetSysColor(COLOR_BTNSHADOW), nullptr);
    }
  }
  const auto state = static_cast<TqzCheckBoxState>(VarIsOrdinal(d->Value) ? d->Value.AsInteger() : 0);
  if (useGlyph) {
    TBitmap image(w, h);
    const Integer index = CheckGlyphIndex(state, d->Pressed, d->GlyphCount);
    image.Canvas()->CopyRect(TRect(0, 0, w, h), d->Glyph->Canvas(), TRect(index * w, 0, index * w + w, h));
    image.SetTransparentColor(d->Glyph->TransparentColor());
    DrawBitmapOnBrush(DC, d->Brush, check, &image);
  } else {
    DrawCheckFrame(DC, *d, check, CheckFrameState(*d, state));
  }
  return true;
}

Integer TqzInplaceCheckEditMeta::CalcEditHeight(TqzEditViewData* ViewData) const {
  Integer height = std::max(TqzInplaceEditMeta::CalcEditHeight(ViewData), qzCheckBoxHeight());
  auto* d = dynamic_cast<TqzCheckEditViewData*>(ViewData);
  if (!d) return height;
  if (d->Glyph && !d->Glyph->Empty()) height = std::max(height, d->Glyph->Height());
  if (d->Alignment == taCenter) return height;
  TqzEditDrawInfo info;
  CalcViewInfo(d, false, info);
  Integer w = 0, h = 0;
  GetCheckGlyphSize(d->Glyph, d->GlyphCount, w, h);
  TRect check, text = info.ContentRect;
  CalcCheckRects(w, h, check, text, d->Alignment);
  const Word flags = Word(CaptionLayoutFlags(d->Layout) | qzdtShowPrefix | qzdtMeasure);
  HDC dc = GetDC(nullptr);
  const Integer caption = DrawCellText(dc, d->Caption, Integer(Utf8Length(d->Caption)), text, text, flags, nullptr,
                                       d->FontHandle, 0, 0, nullptr);
  ReleaseDC(nullptr, dc);
  return std::max(height, caption + 4);
}

TqzInplaceCheckEdit::TqzInplaceCheckEdit(TComponent* AOwner) : TqzInplaceEdit(AOwner, StaticClass(), false) {
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
}

TqzInplaceCheckEdit::~TqzInplaceCheckEdit() = default;

void TqzInplaceCheckEdit::Toggle() {
  if (!CanModify()) return;
  switch (fState) {
    case cbsUnchecked: SetState(fAllowGrayed ? cbsGrayed : cbsChecked); break;
    case cbsChecked: SetState(cbsUnchecked); break;
    case cbsGrayed: SetState(cbsChecked); break;
  }
  SetModified(true);
}

void TqzInplaceCheckEdit::GetDataValue(Variant& Value, bool) { Value = Variant(Integer(fState)); }
void TqzInplaceCheckEdit::GetEditValue(Variant& Value) { Value = Variant(Integer(fState)); }

void TqzInplaceCheckEdit::SetEditValue(const Variant& Value) {
  const bool modified = GetModified();
  SetInternalChange(true);
  Integer state = 0;
  try {
    state = VarIsNull(Value) || VarIsEmpty(Value) ? 0 : Value.AsInteger();
  } catch (const EVariantError&) {
    state = 0;
  }
  SetState(static_cast<TqzCheckBoxState>(state >= 0 && state <= 2 ? state : 0));
  SetInternalChange(false);
  SetModified(modified);
}

TqzEditViewData* TqzInplaceCheckEdit::CreateViewData(bool FromData) {
  TqzEditViewData* base = TqzInplaceEdit::CreateViewData(FromData);
  auto* d = static_cast<TqzCheckEditViewData*>(base);
  d->Layout = fMultiLine ? 3 : 1;
  d->Caption = Text();
  d->TextFocusOnly = !fFullFocusRect;
  d->Glyph = fGlyph.get();
  d->GlyphCount = fGlyphCount;
  d->NullStyle = fNullStyle;
  d->Pressed = fPressed;
  d->Alignment = Alignment();
  d->Value = Variant(Integer(fState));
  return d;
}

TBitmap* TqzInplaceCheckEdit::Glyph() {
  if (!fGlyph) fGlyph = std::make_unique<TBitmap>();
  return fGlyph.get();
}

void TqzInplaceCheckEdit::SetGlyph(const TBitmap* Value) {
  if (!Value) {
    fGlyph.reset();
  } else {
    Glyph()->Assign(Value);
  }
  StyleChanged();
}

void TqzInplaceCheckEdit::SetGlyphCount(Integer Value) {
  fGlyphCount = Value;
  if (fGlyph) StyleChanged();
}

void TqzInplaceCheckEdit::SetShowNullFieldStyle(TqzShowNullFieldStyle Value) {
  if (fNullStyle == Value) return;
  fNullStyle = Value;
  InvalidateCheck();
}

void TqzInplaceCheckEdit::SetState(TqzCheckBoxState Value) {
  if (fState == Value) return;
  fState = Value;
  InvalidateCheck();
  if (!ComponentState().Contains(csLoading)) Click();
}

void TqzInplaceCheckEdit::Click() {
  if (InternalChange()) return;
  TqzInplaceEdit::Click();
  Change();
}

void TqzInplaceCheckEdit::InvalidateCheck() {
  if (!HandleAllocated()) return;
  Integer w = 0, h = 0;
  GetCheckGlyphSize(fGlyph.get(), fGlyphCount, w, h);
  TRect check, text = ClientRect();
  CalcCheckRects(w, h, check, text, Alignment());
  InvalidateRect(Handle(), &check, false);
}

void TqzInplaceCheckEdit::UpdatePressed(int X, int Y) {
  const bool pressed = PtInRect(ClientRect(), TPoint(X, Y));
  if (pressed == fPressed) return;
  fPressed = pressed;
  InvalidateCheck();
}

void TqzInplaceCheckEdit::StopTracking() {
  if (!fTracking) return;
  UpdatePressed(-1, -1);
  fTracking = false;
  SetMouseCapture(false);
}

void TqzInplaceCheckEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE && !fPressed) {
    fPressed = true;
    InvalidateCheck();
  }
  if (Key == VK_LEFT || Key == VK_RIGHT) SelectAdjacentColumn(Key == VK_LEFT);
  TqzInplaceEdit::KeyDown(Key, Shift);
}

void TqzInplaceCheckEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE && fPressed) {
    fPressed = false;
    InvalidateCheck();
    if (IsEditable()) Toggle();
  }
  TqzInplaceEdit::KeyUp(Key, Shift);
}

void TqzInplaceCheckEdit::KeyPress(WideChar& Key) {
  TqzInplaceEdit::KeyPress(Key);
  // A space whose key press was not seen (the host handed only the character on).
  if (Key == ' ' && Container() && IsEditable() && !fPressed) Toggle();
}

void TqzInplaceCheckEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    SetMouseCapture(true);
    fTracking = true;
    UpdatePressed(X, Y);
  }
  TqzInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TqzInplaceCheckEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (fTracking) UpdatePressed(X, Y);
  TqzInplaceEdit::MouseMove(Shift, X, Y);
}

void TqzInplaceCheckEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool wasPressed = fPressed;
  StopTracking();
  if (Button == mbLeft && wasPressed && IsEditable()) Toggle();
  TqzInplaceEdit::MouseUp(Button, Shift, X, Y);
}

void TqzInplaceCheckEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CANCELMODE:
      StopTracking();
      break;
    case WM_GETDLGCODE:
      TqzInplaceEdit::WndProc(Message);
      if (Container()) {
        Message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
      } else {
        Message.Result &= ~DLGC_WANTCHARS;
      }
      return;
    case CM_TEXTCHANGED:
      TqzInplaceEdit::WndProc(Message);
      StyleChanged();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Text()) && CanFocus()) {
        SetFocus();
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TqzInplaceEdit::WndProc(Message);
}
