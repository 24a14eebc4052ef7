// The check box drawn and laid out: the check glyph painter shared with the
// check list box (a glyph strip, a skin painter, the theme, or the library's
// own frame, face and system check mark), the view data that places the check
// area and the caption and decides the drawing state from mouse and keys, and
// the view info that paints them.
#include <algorithm>

#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUtils.h"
#include "editors/kvTextEdit.h"
#include "editors/more/kvCheckBox.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/UxTheme.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCheckBoxStyle)
IMPLEMENT_CLASS(TkvCustomCheckBoxViewInfo)
IMPLEMENT_CLASS(TkvCustomCheckBoxViewData)

namespace {

using S = TkvCheckBoxState;
using D = TkvCheckBoxDrawState;
using B = TkvEditBorderStyle;
using N = TkvCheckBoxNullValueShowingStyle;

constexpr int kCheckBoxPart = 3;

std::unique_ptr<TBitmap> gCheckMarkMask;

TkvButtonState PainterState(D ADrawState) {
  switch (ADrawState) {
    case D::cdsHot: return kvbsHot;
    case D::cdsPressed: return kvbsPressed;
    case D::cdsDisabled: return kvbsDisabled;
    default: return kvbsNormal;
  }
}

int ThemeState(S AState, D ADrawState) { return int(AState) * 4 + int(ADrawState) + 1; }

TkvLookAndFeelPainterClass FlatFacePainter(B AStyle) {
  return AStyle == B::ebsOffice11 ? TkvOffice11LookAndFeelPainter::Painter()
                                  : TkvUltraFlatLookAndFeelPainter::Painter();
}

void PaintFrame(TkvCanvas* ACanvas, const TRect& R, S AState, D ADrawState, B AStyle, TColor ABorderColor,
                TColor ABackground, bool ADesigning, bool AFocused) {
  TRect r = R;
  const Integer gap = 2 - CheckBorderFrameWidth(AStyle);
  if (ABackground != clNone && gap > 0) ACanvas->FrameRect(r, ABackground, gap, kvAllBorders);
  InflateRect(r, -gap, -gap);
  (void)AState;
  switch (AStyle) {
    case B::ebsNone: break;
    case B::ebsSingle: ACanvas->FrameRect(r, ABorderColor, 1, kvAllBorders); break;
    case B::ebsThick: ACanvas->FrameRect(r, ABorderColor, 2, kvAllBorders); break;
    case B::ebsFlat:
      ACanvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight);
      InflateRect(r, -1, -1);
      ACanvas->FrameRect(r, clBtnFace, 1, kvAllBorders);
      break;
    case B::ebs3D:
      ACanvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight);
      InflateRect(r, -1, -1);
      ACanvas->DrawComplexFrame(r, cl3DDkShadow, cl3DLight);
      break;
    case B::ebsUltraFlat:
    case B::ebsOffice11: {
      const bool office = AStyle == B::ebsOffice11;
      TColor color = clBtnShadow;
      if (office && ADrawState == D::cdsNormal && !ADesigning && !AFocused)
        color = clBtnText;
      else if (ADrawState == D::cdsHot || ADrawState == D::cdsPressed)
        color = GetOffice11BorderColor(office);
      else if (ADesigning && ADrawState != D::cdsDisabled)
        color = GetOffice11BorderColor(office);
      else if (ADrawState == D::cdsNormal && AFocused)
        color = GetOffice11BorderColor(office);
      if (!office && color != clBtnShadow && color != clBtnText) color = clHighlight;
      ACanvas->FrameRect(r, color, 1, kvAllBorders);
      break;
    }
  }
}

void PaintMark(TkvCanvas* ACanvas, const TRect& AFace, TColor AColor) {
  TBitmap* mask = CheckMarkMask();
  if (!mask) return;
  ACanvas->SaveDC();
  ACanvas->IntersectClipRect(AFace);
  TCanvas* canvas = ACanvas->Canvas();
  canvas->Brush()->SetColor(AColor);
  // Destination where the mask is white, the brush where it is black.
  BitBlt(canvas->Handle(), AFace.Left - 2, AFace.Top - 2, mask->Width(), mask->Height(), mask->Canvas()->Handle(), 0,
         0, 0xB8074A);
  ACanvas->RestoreDC();
}

void PaintFace(TkvCanvas* ACanvas, const TRect& R, S AState, D ADrawState, B AStyle, N ANullDisplay) {
  TRect face = R;
  InflateRect(face, -2, -2);
  if (AStyle == B::ebsUltraFlat || AStyle == B::ebsOffice11) {
    TColor fill = clWindow;
    if (ADrawState == D::cdsHot || ADrawState == D::cdsPressed)
      fill = FlatFacePainter(AStyle)->ButtonFaceColor(PainterState(ADrawState));
    else if (ADrawState == D::cdsDisabled || (AState == S::cbsGrayed && ANullDisplay == N::nssInactive))
      fill = clBtnFace;
    ACanvas->FillColor(face, fill);
    if (AState == S::cbsChecked || (AState == S::cbsGrayed && ANullDisplay == N::nssGrayedChecked))
      PaintMark(ACanvas, face, AState == S::cbsChecked && ADrawState != D::cdsDisabled ? clBtnText : clBtnShadow);
    return;
  }
  UINT flags = DFCS_BUTTONCHECK;
  const bool grayedChecked = AState == S::cbsGrayed && ANullDisplay == N::nssGrayedChecked;
  if (ADrawState == D::cdsDisabled) {
    flags |= AState == S::cbsChecked || grayedChecked ? (DFCS_CHECKED | DFCS_PUSHED | DFCS_BUTTON3STATE)
                                                      : (DFCS_INACTIVE | DFCS_PUSHED | DFCS_BUTTON3STATE);
  } else {
    if (AState == S::cbsChecked) flags |= DFCS_CHECKED;
    if (AState == S::cbsGrayed) flags |= DFCS_BUTTON3STATE | (grayedChecked ? DFCS_CHECKED : DFCS_INACTIVE);
    if (ADrawState == D::cdsPressed) flags |= DFCS_PUSHED;
  }
  if (AStyle != B::ebs3D) flags |= DFCS_FLAT;
  ACanvas->SaveDC();
  ACanvas->IntersectClipRect(face);
  TRect whole = R;
  DrawFrameControl(ACanvas->GetHandle(), whole, DFC_BUTTON, flags);
  ACanvas->RestoreDC();
}

}  // namespace

// ---------------------------------------------------------------------------
// The check mark mask
// ---------------------------------------------------------------------------

TBitmap* CheckMarkMask() { return gCheckMarkMask.get(); }

void BuildCheckMarkMask() {
  HBITMAP checks = LoadBitmap(nullptr, OBM_CHECKBOXES);
  if (!checks) return;
  TBitmapInfo info;
  GetObject(checks, info);
  const TSize cell = TkvCustomLookAndFeelPainter::Painter()->GetCheckGlyphSize();
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, checks);
  auto mask = std::make_unique<TBitmap>(std::max<Integer>(cell.cx, 1), std::max<Integer>(cell.cy, 1));
  TCanvas* canvas = mask->Canvas();
  for (Integer y = 0; y < mask->Height(); ++y)
    for (Integer x = 0; x < mask->Width(); ++x) {
      const bool inside = x + cell.cx < info.bmWidth && y < info.bmHeight;
      const bool mark = inside && GetPixel(source, x + cell.cx, y) != GetPixel(source, x, y);
      canvas->SetPixels(x, y, mark ? clBlack : clWhite);
    }
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(checks);
  gCheckMarkMask = std::move(mask);
}

void FreeCheckMarkMask() { gCheckMarkMask.reset(); }

// ---------------------------------------------------------------------------
// The glyph painter
// ---------------------------------------------------------------------------

bool IsCheckGlyphUsable(const TBitmap* ABitmap, Integer ACount) {
  // A strip narrower than its count has no cell to show.
  return ACount > 0 && ABitmap && !ABitmap->Empty() && ABitmap->Width() / ACount > 0 && ABitmap->Height() > 0;
}

TSize GetCheckBoxGlyphSize(TkvCanvas* ACanvas, bool ANative, TBitmap* AGlyph, Integer ACount,
                           TkvLookAndFeelPainterClass ASkinPainter) {
  if (IsCheckGlyphUsable(AGlyph, ACount)) return TSize(AGlyph->Width() / ACount, AGlyph->Height());
  if (ASkinPainter) return ASkinPainter->GetCheckGlyphSize();
  if (ANative && IsNativeThemeAvailable(true, totButton))
    if (HTHEME theme = GetOpenTheme(totButton)) {
      TSize size;
      if (GetThemePartSize(theme, ACanvas ? ACanvas->GetHandle() : nullptr, kCheckBoxPart, 1, nullptr, TS_TRUE,
                           size) == S_OK)
        return size;
    }
  return TkvCustomLookAndFeelPainter::Painter()->GetCheckGlyphSize();
}

Integer CheckBorderFrameWidth(TkvEditBorderStyle ABorderStyle) {
  switch (ABorderStyle) {
    case B::ebsNone: return 0;
    case B::ebsSingle: return 1;
    case B::ebsUltraFlat:
    case B::ebsOffice11: return 1;
    default: return 2;
  }
}

Integer GetCheckBorderInset(TkvEditBorderStyle ABorderStyle, bool ANative, bool AGlyphInUse,
                            TkvLookAndFeelPainterClass ASkinPainter) {
  if (ANative || AGlyphInUse || ASkinPainter) return 0;
  return 2 - CheckBorderFrameWidth(ABorderStyle);
}

Integer CheckGlyphIndex(TkvCheckBoxState AState, TkvCheckBoxDrawState ADrawState, Integer ACount) {
  Integer index = Integer(AState);
  if (ADrawState == D::cdsPressed) index += 3;
  if (index >= ACount && index > 2) index %= 3;
  return index;
}

void PaintCheckBoxGlyph(TkvCanvas* ACanvas, const TRect& R, TkvCheckBoxState AState, TkvCheckBoxDrawState ADrawState,
                        TBitmap* AGlyph, Integer AGlyphCount, TkvEditBorderStyle ABorderStyle, bool ANative,
                        TColor ABorderColor, TColor ABackgroundColor, bool AFillBackground, bool ADesigning,
                        bool AFocused, TkvLookAndFeelPainterClass ASkinPainter,
                        TkvCheckBoxNullValueShowingStyle ANullDisplay) {
  const TColor background = AFillBackground ? ABackgroundColor : clNone;
  const S state = AState == S::cbsGrayed && ANullDisplay == N::nssUnchecked ? S::cbsUnchecked : AState;
  if (R.IsEmpty()) return;
  if (IsCheckGlyphUsable(AGlyph, AGlyphCount)) {
    const Integer cellWidth = AGlyph->Width() / AGlyphCount;
    const Integer index = CheckGlyphIndex(state, ADrawState, AGlyphCount);
    TBitmap cell(R.Width(), R.Height());
    cell.SetTransparentColor(AGlyph->TransparentColor());
    cell.Canvas()->CopyRect(TRect(0, 0, R.Width(), R.Height()), AGlyph->Canvas(),
                            Bounds(index * cellWidth, (AGlyph->Height() - R.Height()) / 2, R.Width(), R.Height()));
    cell.SetTransparent(true);
    DrawGlyph(ACanvas, R.Left, R.Top, nullptr, background == clNone ? clNone : TColor(ColorToRGB(background)),
              ADrawState != D::cdsDisabled, &cell);
    return;
  }
  if (ASkinPainter) {
    if (AFillBackground) ACanvas->FillColor(R, ABackgroundColor);
    ASkinPainter->PaintCheckBox(ACanvas, R, PainterState(ADrawState), state == S::cbsChecked);
    return;
  }
  if (ANative)
    if (HTHEME theme = GetOpenTheme(totButton)) {
      DrawThemeBackground(theme, ACanvas->GetHandle(), kCheckBoxPart, ThemeState(state, ADrawState), R, nullptr);
      return;
    }
  PaintFrame(ACanvas, R, state, ADrawState, ABorderStyle, ABorderColor, background, ADesigning, AFocused);
  PaintFace(ACanvas, R, state, ADrawState, ABorderStyle, ANullDisplay);
}

void DrawCheckBoxCaption(TkvCanvas* ACanvas, const String& AText, TFont* AFont, bool AEnabledLook, Cardinal AFlags,
                         const TRect& R, TColor ATextColor) {
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->Canvas()->Font()->SetColor(ATextColor);
  ACanvas->Canvas()->Brush()->SetStyle(bsClear);
  ACanvas->DrawText(AText, R, AFlags, AEnabledLook);
  ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// View data
// ---------------------------------------------------------------------------

Cardinal TkvCustomCheckBoxViewData::GetDrawTextFlags() {
  const TAlignment alignment = CheckBoxProperties()->Alignment()->Horz();
  Cardinal flags = alignment == taCenter ? 4 : 1;
  flags |= 0x200;
  if (CheckBoxProperties()->MultiLine())
    flags |= 0x80 | 0x400;
  else
    flags |= 0x40;
  flags |= IsInplace || !CheckBoxProperties()->MultiLine() ? 0x20 : 8;
  return flags;
}

TkvEditBorderStyle TkvCustomCheckBoxViewData::GetCheckBorderKind(Byte AHotTrackState) {
  const B style = GetEditStyle() ? static_cast<TkvEditStyle*>(GetEditStyle())->BorderStyle() : B::ebs3D;
  if (AHotTrackState != 2) return style;
  switch (style) {
    case B::ebsNone: return B::ebsFlat;
    case B::ebsSingle:
    case B::ebsThick: return B::ebsThick;
    case B::ebsFlat:
    case B::ebs3D: return B::ebs3D;
    default: return style;
  }
}

TkvCheckBoxDrawState TkvCustomCheckBoxViewData::CalculateDrawState(const TPoint& P, TkvMouseButtonCode AButton,
                                                                   TShiftState AShift,
                                                                   TkvCustomCheckBoxViewInfo* AViewInfo) {
  if (!Enabled) return D::cdsDisabled;
  auto* box = Edit ? dynamic_cast<TkvCustomCheckBox*>(Edit->EditControl()) : nullptr;
  if (box && box->KeyPressed()) return D::cdsPressed;
  if (IsDesigning || !AViewInfo->Bounds.Contains(P)) return D::cdsNormal;
  const TShiftState buttons = AShift * TShiftState{ssLeft, ssRight, ssMiddle};
  if (buttons.Empty()) return D::cdsHot;
  if (buttons == TShiftState{ssLeft})
    return AButton == mbcLeft || AViewInfo->DrawState == D::cdsPressed ? D::cdsPressed : D::cdsNormal;
  return D::cdsNormal;
}

void TkvCustomCheckBoxViewData::CalculateLayout(TkvCanvas*, TkvCustomCheckBoxViewInfo* AViewInfo,
                                                const TSize& AGlyphSize) {
  TkvCustomCheckBoxViewInfo* vi = AViewInfo;
  TRect cr = vi->ClientRect, tr = vi->ClientRect;
  if (IsInplace) {
    if (vi->CheckAlignment == taLeftJustify) {
      tr.Right -= 2;
      cr.Left += 2;
    } else if (vi->CheckAlignment == taRightJustify) {
      tr.Left += 2;
      cr.Right -= 2;
    }
    tr.Top += ContentParams.ContentOffsets.Top;
    tr.Bottom -= ContentParams.ContentOffsets.Bottom;
  } else {
    InflateRect(tr, -2, -2);
    tr.Top -= 1;
    InflateRect(cr, -2, -2);
  }
  if (AGlyphSize.cy < cr.Height()) {
    cr.Top += (cr.Height() - AGlyphSize.cy) / 2;
    cr.Bottom = cr.Top + AGlyphSize.cy;
  }
  if (AGlyphSize.cx >= cr.Width()) {
    tr.Right = tr.Left;
  } else if (vi->CheckAlignment == taCenter) {
    cr.Left += (cr.Width() - AGlyphSize.cx) / 2;
    cr.Right = cr.Left + AGlyphSize.cx;
  } else if (vi->CheckAlignment == taLeftJustify) {
    cr.Right = cr.Left + AGlyphSize.cx;
    tr.Left = cr.Right + 3;
  } else {
    cr.Left = cr.Right - AGlyphSize.cx;
    tr.Right = cr.Left - 3;
  }
  if (!Enabled && !IsNative) {
    ++tr.Right;
    ++tr.Bottom;
  }
  vi->TextArea = tr;
  vi->CheckArea = cr;
}

void TkvCustomCheckBoxViewData::CalculateFocusFrame(TkvCanvas* ACanvas, TkvCustomCheckBoxViewInfo* AViewInfo) {
  TkvCustomCheckBoxViewInfo* vi = AViewInfo;
  vi->SetBackgroundColor(GetEditStyle() ? GetEditStyle()->Color() : vi->BackgroundColor);
  vi->FocusFrame = TRect();
  if (!Focused) return;
  if (!IsInplace && vi->CheckAlignment == taCenter) return;
  if (IsInplace && !(vi->CheckAlignment == taCenter && (ContentParams.Flags & 1))) return;
  TRect frame;
  if (vi->CheckAlignment == taCenter) {
    frame = vi->ClientRect;
    InflateRect(frame, -1, -1);
  } else {
    if (vi->DisplayText.empty()) return;
    frame = vi->TextArea;
    if (!CheckBoxProperties()->FullFocusRect()) {
      if (vi->Font) ACanvas->SetFont(vi->Font);
      TRect measured = frame;
      ACanvas->MeasureText(vi->DisplayText, measured, vi->CaptionFlags);
      frame = measured;
    }
    InflateRect(frame, 1, 1);
  }
  if (frame.IsEmpty()) return;
  if (vi->CheckAlignment == taCenter) {
    frame.Top = std::max(frame.Top, vi->ClientRect.Top);
    frame.Bottom = std::min(frame.Bottom, vi->ClientRect.Bottom);
  } else {
    TRect limit = vi->TextArea;
    InflateRect(limit, 1, 1);
    if (IsInplace) {
      limit.Top += 2;
      limit.Bottom -= 2;
    }
    frame.Left = std::max(frame.Left, limit.Left);
    frame.Top = std::max(frame.Top, limit.Top);
    frame.Right = std::min({frame.Right, limit.Right, vi->Bounds.Right - 1});
    frame.Bottom = std::min(frame.Bottom, limit.Bottom);
  }
  vi->FocusFrame = frame;
}

void TkvCustomCheckBoxViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TkvMouseButtonCode AButton, TShiftState AShift,
                                          TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  TkvCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  auto* vi = dynamic_cast<TkvCustomCheckBoxViewInfo*>(AViewInfo);
  if (!vi) return;
  TkvCustomCheckBoxProperties* properties = CheckBoxProperties();
  vi->SelectionBarShown = false;
  vi->PopupShown = false;
  vi->CaptionFlags = GetDrawTextFlags();
  vi->TextArea = vi->ClientRect;
  if (Edit) vi->DisplayText = Edit->EditControl()->Caption();
  if (IsInplace && !properties->IsInplaceCaptionShown() && !properties->UseAlignmentWhenInplace() &&
      vi->DisplayText.empty())
    vi->CheckAlignment = taCenter;
  else
    vi->CheckAlignment = properties->Alignment()->Horz();
  vi->CheckBorderKind = GetCheckBorderKind(vi->HotState);
  vi->CheckGlyph = properties->Glyph();
  vi->CheckGlyphCount = properties->GlyphCount();
  vi->NullDisplay = properties->NullStyle();
  vi->GlyphInUse = IsCheckGlyphUsable(vi->CheckGlyph, vi->CheckGlyphCount);
  vi->NativeCheck = IsNative;
  vi->SkinPainter = nullptr;
  vi->MarkInset = GetCheckBorderInset(vi->CheckBorderKind, IsNative, vi->GlyphInUse, vi->SkinPainter);
  const TSize glyph = GetCheckBoxGlyphSize(ACanvas, IsNative, vi->CheckGlyph, vi->CheckGlyphCount, vi->SkinPainter);
  CalculateLayout(ACanvas, vi, glyph);
  vi->DrawState = CalculateDrawState(P, AButton, AShift, vi);
  CalculateFocusFrame(ACanvas, vi);
  vi->CheckBorderColor = clBtnShadow;
  if (IsInplace && vi->CheckBorderKind == B::ebsSingle)
    vi->CheckBorderColor = vi->DrawState == D::cdsHot || (IsDesigning && vi->DrawState != D::cdsDisabled)
                               ? clHighlight
                               : clBtnShadow;
  else if (!IsInplace)
    vi->CheckBorderColor = GetEditStyle() ? GetEditStyle()->BorderColor() : clBtnShadow;
  vi->OwnTextColor = GetEditStyle() && GetEditStyle()->IsValueAssigned(csvTextColor);
}

void TkvCustomCheckBoxViewData::EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue,
                                                     TkvCustomEditViewInfo* AViewInfo) {
  auto* vi = dynamic_cast<TkvCustomCheckBoxViewInfo*>(AViewInfo);
  if (!vi) return;
  vi->CheckState = HideValue ? S::cbsChecked : CheckBoxProperties()->GetCheckState(AValue);
  if (IsInplace && !CheckBoxProperties()->IsInplaceCaptionShown()) vi->DisplayText.clear();
  CalculateFocusFrame(ACanvas, vi);
}

TSize TkvCustomCheckBoxViewData::GetEditContentSize(TkvCanvas* ACanvas, const Variant& AValue,
                                                    const TkvEditSizeRequest& ARequest) {
  std::unique_ptr<TkvCustomCheckBoxViewInfo> vi(
      static_cast<TkvCustomCheckBoxViewInfo*>(Properties->CreateViewInfo()));
  const TRect bounds = Bounds.IsEmpty() ? TRect(0, 0, 1000, 1000) : Bounds;
  Calculate(ACanvas, bounds, TPoint(-1, -1), mbcNone, TShiftState(), vi.get(), false);
  Integer w = vi->CheckArea.Width(), h = vi->CheckArea.Height();
  const String caption = RemoveAccelChars(vi->DisplayText);
  if (IsInplace) {
    if (!caption.empty() && vi->CheckAlignment != taCenter) {
      if (vi->Font) ACanvas->SetFont(vi->Font);
      w = ACanvas->TextWidth(caption) + bounds.Width() - vi->TextArea.Width();
    } else {
      w += 4;
    }
    h += 2 * (1 - vi->MarkInset);
  } else {
    h += 4;
  }
  // The height of one line of the caption (or of "Gg"), measured as the text
  // editors measure, within the request's width (a pixel less for the
  // disabled own-drawn text, which is drawn a pixel off).
  const String sample = vi->CheckAlignment == taCenter || IsInplace ? String("Gg") : caption;
  TkvEditSizeRequest request = ARequest;
  if (!Enabled && !IsNative && request.Width > 0) --request.Width;
  const TkvTextOutFlags flags =
      CanvasFlagsToTextFlags(GetDrawTextFlags()) | TkvTextOutFlags::CharBreak | TkvTextOutFlags::SingleLine;
  h = std::max(h, kvTextContentSize(ACanvas, this, sample, flags, request, 0).cy);
  const TSize inherited = TkvCustomEditViewData::GetEditContentSize(ACanvas, AValue, ARequest);
  return TSize(inherited.cx + w, inherited.cy + h);
}

// ---------------------------------------------------------------------------
// View info
// ---------------------------------------------------------------------------

bool TkvCustomCheckBoxViewInfo::IsBackgroundTransparent() const {
  return Transparent || DrawTransparent || static_cast<bool>(OnDrawBackground);
}

void TkvCustomCheckBoxViewInfo::DrawContent(TkvCanvas* ACanvas) {
  const bool transparent = IsBackgroundTransparent();
  TRect mark = CheckArea;
  InflateRect(mark, -MarkInset, -MarkInset);
  bool partlyTransparent = false;
  if (NativeCheck)
    if (HTHEME theme = GetOpenTheme(totButton))
      partlyTransparent = IsThemeBackgroundPartiallyTransparent(theme, 3, int(CheckState) * 4 + int(DrawState) + 1);
  const bool keepMark = !(transparent && (GlyphInUse || (NativeCheck && partlyTransparent)));
  if (keepMark) {
    ACanvas->SaveDC();
    ACanvas->ExcludeClipRect(mark);
  }
  PaintEditorBackground(ACanvas, this, !Transparent, 0);
  if (keepMark) ACanvas->RestoreDC();
  PaintCheckBoxGlyph(ACanvas, CheckArea, CheckState, DrawState, CheckGlyph, CheckGlyphCount, CheckBorderKind,
                     NativeCheck, CheckBorderColor, BackgroundColor, !transparent, IsDesigning, Focused, SkinPainter,
                     NullDisplay);
  if (CheckAlignment != taCenter) DrawText(ACanvas);
  if (!FocusFrame.IsEmpty()) ACanvas->DrawFocusRect(FocusFrame);
}

void TkvCustomCheckBoxViewInfo::DrawText(TkvCanvas* ACanvas) {
  const bool enabledLook = IsEditorInnerControl || Enabled || OwnTextColor || NativeCheck;
  DrawCheckBoxCaption(ACanvas, DisplayText, Font, enabledLook, CaptionFlags, TextArea, TextColor);
}

void TkvCustomCheckBoxViewInfo::Assign(const TkvContainerViewInfo* ASource) {
  if (const auto* source = dynamic_cast<const TkvCustomCheckBoxViewInfo*>(ASource)) {
    DrawState = source->DrawState;
    CheckState = source->CheckState;
  }
  TkvCustomTextEditViewInfo::Assign(ASource);
}

TkvRegion* TkvCustomCheckBoxViewInfo::GetChangedRegion(const TkvContainerViewInfo* AOther) const {
  TkvRegion* result = TkvCustomTextEditViewInfo::GetChangedRegion(AOther);
  if (const auto* other = dynamic_cast<const TkvCustomCheckBoxViewInfo*>(AOther))
    if (other->CheckState != CheckState || other->DrawState != DrawState)
      result->Combine(new TkvRegion(CheckArea), roAdd);
  return result;
}

void TkvCustomCheckBoxViewInfo::MoveBy(Integer ADeltaX, Integer ADeltaY) {
  TkvCustomTextEditViewInfo::MoveBy(ADeltaX, ADeltaY);
  OffsetRect(CheckArea, ADeltaX, ADeltaY);
  if (!FocusFrame.IsEmpty()) OffsetRect(FocusFrame, ADeltaX, ADeltaY);
}

bool TkvCustomCheckBoxViewInfo::RepaintChangedParts(TkvControl* AControl, const TPoint& AOffset,
                                                    const TkvCustomEditViewInfo* AOther) {
  if (!WindowHandle) return false;
  const bool inherited = TkvCustomTextEditViewInfo::RepaintChangedParts(AControl, AOffset, AOther);
  const auto* other = dynamic_cast<const TkvCustomCheckBoxViewInfo*>(AOther);
  const bool differs = !other || other->DrawState != DrawState || other->CheckState != CheckState;
  if (differs) {
    TRect r = CheckArea;
    OffsetRect(r, AOffset.X + PaintOffsetX, AOffset.Y + PaintOffsetY);
    InvalidateRect(WindowHandle, &r, false);
  }
  return inherited || differs;
}
