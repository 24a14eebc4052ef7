// The library's push button: the glyph object with its shared image lists and
// the layout of glyph and caption, the face colours, the owner-drawn face in
// the look and feel, hot tracking, and the drop-down menus that open under
// the button by a queued request.
#include "editors/more/kvButtons.h"

#include <algorithm>

#include "foundation/kvGraphics.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/UxTheme.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGlyphList)
IMPLEMENT_CLASS(TkvGlyphCache)
IMPLEMENT_CLASS(TkvButtonGlyph)
IMPLEMENT_CLASS(TkvButtonColors)
IMPLEMENT_CLASS(TkvCustomButton)
IMPLEMENT_CLASS(TkvButton)

namespace {

std::unique_ptr<TkvGlyphCache> gGlyphCache;
Integer gGlyphObjects = 0;

constexpr Integer kDropDownPartWidth = 15, kDropDownCaptionCut = 13;

// The image of a state: 0 normal, 1 disabled, 2 pressed (with three or four glyphs).
Integer ImageOfState(TkvButtonState AState, Integer ANumGlyphs) {
  if (AState == kvbsDisabled) return 1;
  if (AState == kvbsPressed) return ANumGlyphs >= 3 ? 2 : 0;
  return 0;
}

}  // namespace

TkvGlyphCache* GlyphCache() { return gGlyphCache.get(); }

// ---------------------------------------------------------------------------
// Glyph lists and the cache
// ---------------------------------------------------------------------------

Integer TkvGlyphList::AllocateIndex(TBitmap* AImage) {
  auto free = std::find(fUsed.begin(), fUsed.end(), false);
  Integer index = Integer(free - fUsed.begin());
  if (free == fUsed.end()) {
    Add(AImage, nullptr);
    index = Count() - 1;
    fUsed.resize(size_t(index) + 1, false);
  }
  fUsed[size_t(index)] = true;
  return index;
}

Integer TkvGlyphList::AddImage(TBitmap* AImage, TColor AMaskColor) {
  const Integer index = AllocateIndex(AImage);
  ReplaceMasked(index, AImage, AMaskColor);
  ++fCount;
  return index;
}

void TkvGlyphList::ReleaseImage(Integer AIndex) {
  if (AIndex < 0 || size_t(AIndex) >= fUsed.size() || !fUsed[size_t(AIndex)]) return;
  fUsed[size_t(AIndex)] = false;
  --fCount;
}

TkvGlyphList* TkvGlyphCache::GetList(Integer AWidth, Integer AHeight) {
  for (auto it = fLists.rbegin(); it != fLists.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return it->get();
  fLists.push_back(std::make_unique<TkvGlyphList>(AWidth, AHeight));
  return fLists.back().get();
}

void TkvGlyphCache::ReturnList(TkvGlyphList* AList) {
  if (!AList || AList->UsedCount() != 0) return;
  fLists.erase(std::remove_if(fLists.begin(), fLists.end(), [&](const auto& l) { return l.get() == AList; }),
               fLists.end());
}

// ---------------------------------------------------------------------------
// The glyph
// ---------------------------------------------------------------------------

TkvButtonGlyph::TkvButtonGlyph() : fSource(std::make_unique<TBitmap>()) {
  fSource->SetOnChange(TNotifyEvent(this, &TkvButtonGlyph::SourceChanged));
  if (!gGlyphCache) gGlyphCache = std::make_unique<TkvGlyphCache>();
  ++gGlyphObjects;
}

TkvButtonGlyph::~TkvButtonGlyph() {
  fSource->SetOnChange(TNotifyEvent());
  fSource.reset();
  ReleaseImages();
  --gGlyphObjects;
  if (gGlyphCache && gGlyphCache->IsEmpty() && gGlyphObjects == 0) gGlyphCache.reset();
}

void TkvButtonGlyph::ReleaseImages() {
  for (Integer& index : fIndexes) {
    if (index >= 0 && fList) fList->ReleaseImage(index);
    index = -1;
  }
  if (fList && gGlyphCache) gGlyphCache->ReturnList(fList);
  fList = nullptr;
}

void TkvButtonGlyph::SourceChanged(TObject* Sender) {
  if (Sender != fSource.get()) return;
  fTransparentColor = fSource->TransparentColor();
  ReleaseImages();
  if (fOnChange) fOnChange(this);
}

void TkvButtonGlyph::SetSourceBitmap(const TBitmap* ABitmap) {
  ReleaseImages();
  fSource->SetOnChange(TNotifyEvent());
  if (!ABitmap) {
    fSource->SetSize(0, 0);
  } else {
    fSource->Assign(ABitmap);
  }
  fSource->SetOnChange(TNotifyEvent(this, &TkvButtonGlyph::SourceChanged));
  if (ABitmap && ABitmap->Height() > 0) {
    fTransparentColor = ABitmap->TransparentColor();
    if (ABitmap->Width() % ABitmap->Height() == 0) {
      const Integer n = ABitmap->Width() / ABitmap->Height();
      SetNumGlyphs(n > 4 ? 1 : std::max<Integer>(n, 1));
    }
  }
  if (fOnChange) fOnChange(this);
}

void TkvButtonGlyph::SetNumGlyphs(Integer N) {
  if (N <= 0 || N == fNumGlyphs) return;
  ReleaseImages();
  fNumGlyphs = N;
  SourceChanged(fSource.get());
}

Integer TkvButtonGlyph::GetStateImageIndex(TkvButtonState AState) {
  const Integer image = ImageOfState(AState, fNumGlyphs);
  if (fIndexes[size_t(image)] == -1 && !fSource->Empty()) CreateStateImage(image);
  return fIndexes[size_t(image)];
}

Integer TkvButtonGlyph::CreateStateImage(Integer AImage) {
  const Integer w = fSource->Width() / fNumGlyphs, h = fSource->Height();
  // A glyph narrower than its count is no glyph.
  if (w <= 0 || h <= 0) return -1;
  const Integer source = AImage < fNumGlyphs ? AImage : 0;
  if (!fList) fList = gGlyphCache->GetList(w, h);
  TBitmap image(w, h);
  image.Canvas()->Brush()->SetColor(fTransparentColor);
  if (AImage == 1 && fNumGlyphs == 1) {
    image.Canvas()->FillRect(TRect(0, 0, w, h));
    DrawGlyphWithMode(image.Canvas()->Handle(), TRect(0, 0, w, h), TRect(0, 0, w, h), fTransparentColor, 1, -1,
                      nullptr, fSource.get());
  } else {
    image.Canvas()->CopyRect(TRect(0, 0, w, h), fSource->Canvas(), TRect(source * w, 0, (source + 1) * w, h));
  }
  const TColor mask = fSource->TransparentMode() == tmFixed ? fTransparentColor : clDefault;
  fIndexes[size_t(AImage)] = fList->AddImage(&image, mask);
  return fIndexes[size_t(AImage)];
}

void TkvButtonGlyph::GetTextMargins(TButtonLayout, TRect& R) {
  R = fSource->Width() > 0 && fSource->Height() > 0 ? TRect(0, 0, 0, 0) : TRect(1, 0, 2, 0);
}

bool TkvButtonGlyph::UsesWordBreak(bool AWordWrap) const { return AWordWrap && fSource->Empty(); }

void TkvButtonGlyph::DrawGlyph(TCanvas* ACanvas, const TPoint& P, TkvButtonState AState) {
  if (fSource->Width() == 0 || fSource->Height() == 0) return;
  const Integer index = GetStateImageIndex(AState);
  if (index < 0 || !fList) return;
  ImageList_DrawEx(fList, index, ACanvas->Handle(), P.X, P.Y, 0, 0, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
}

void TkvButtonGlyph::CalcLayout(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                                TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TPoint& AGlyphPos,
                                TRect& ATextBounds, UINT ABiDiFlags, bool AWordWrap) {
  if (ABiDiFlags & DT_RIGHT) {
    if (ALayout == blGlyphLeft)
      ALayout = blGlyphRight;
    else if (ALayout == blGlyphRight)
      ALayout = blGlyphLeft;
  }
  TSize text(0, 0);
  if (ACaption.empty()) {
    ATextBounds = TRect(0, 0, 0, 0);
  } else {
    TRect m;
    GetTextMargins(ALayout, m);
    ATextBounds = TRect(m.Left, m.Top, AClient.Width() - m.Right, -m.Bottom);
    ::DrawText(ACanvas->Handle(), ACaption, ATextBounds,
               DT_CALCRECT | ABiDiFlags | (UsesWordBreak(AWordWrap) ? UINT(DT_WORDBREAK) : 0u));
    text = TSize(ATextBounds.Width() + m.Left + m.Right, ATextBounds.Height() + m.Top + m.Bottom);
  }
  const TSize C(AClient.Width(), AClient.Height());
  const TSize G(fNumGlyphs > 0 ? fSource->Width() / fNumGlyphs : 0, fSource->Height());
  const bool horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
  TPoint glyph, at;
  if (horizontal) {
    glyph.Y = (C.cy - G.cy) / 2;
    at.Y = (C.cy - text.cy - 1) / 2;
  } else {
    glyph.X = (C.cx - G.cx) / 2;
    at.X = (C.cx - text.cx) / 2;
  }
  if (text.cx == 0 || G.cx == 0) ASpacing = 0;
  const Integer axisC = horizontal ? C.cx : C.cy, axisG = horizontal ? G.cx : G.cy,
                axisT = horizontal ? text.cx : text.cy;
  if (AMargin == -1) {
    if (ASpacing == -1) {
      AMargin = (axisC - axisG - axisT) / 3;
      ASpacing = AMargin;
    } else {
      AMargin = (axisC - axisG - ASpacing - axisT) / 2;
    }
  } else if (ASpacing == -1) {
    ASpacing = (axisC - AMargin - axisG - axisT) / 2;
  }
  switch (ALayout) {
    case blGlyphLeft:
      glyph.X = AMargin;
      at.X = AMargin + G.cx + ASpacing;
      break;
    case blGlyphRight:
      glyph.X = C.cx - AMargin - G.cx;
      at.X = glyph.X - ASpacing - text.cx;
      break;
    case blGlyphTop:
      glyph.Y = AMargin;
      at.Y = AMargin + G.cy + ASpacing;
      break;
    case blGlyphBottom:
      glyph.Y = C.cy - AMargin - G.cy;
      at.Y = glyph.Y - ASpacing - text.cy;
      break;
  }
  AGlyphPos = TPoint(glyph.X + AClient.Left + AOffset.X, glyph.Y + AClient.Top + AOffset.Y);
  // The pressed offset is the same on both axes.
  OffsetRect(ATextBounds, AClient.Left + at.X + AOffset.X, AClient.Top + at.Y + AOffset.X);
}

void TkvButtonGlyph::DrawCaption(TCanvas* ACanvas, const String& ACaption, TRect ATextBounds, TkvButtonState AState,
                                 UINT ABiDiFlags, bool, bool AWordWrap) {
  if (ACaption.empty()) return;
  const TBrushStyle style = ACanvas->Brush()->Style();
  ACanvas->Brush()->SetStyle(bsClear);
  const UINT flags = ABiDiFlags | DT_CENTER | DT_VCENTER | (UsesWordBreak(AWordWrap) ? UINT(DT_WORDBREAK) : 0u);
  if (AState == kvbsDisabled) {
    const TColor colour = ACanvas->Font()->Color();
    TRect shadow = ATextBounds;
    OffsetRect(shadow, 1, 1);
    ACanvas->Font()->SetColor(clBtnHighlight);
    ::DrawText(ACanvas->Handle(), ACaption, shadow, flags);
    ACanvas->Font()->SetColor(colour);
  }
  ::DrawText(ACanvas->Handle(), ACaption, ATextBounds, flags);
  ACanvas->Brush()->SetStyle(style);
}

void TkvButtonGlyph::Draw(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                          TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TkvButtonState AState,
                          UINT ABiDiFlags, bool ANative, bool AWordWrap) {
  TPoint glyph;
  TRect text;
  CalcLayout(ACanvas, AClient, AOffset, ACaption, ALayout, AMargin, ASpacing, glyph, text, ABiDiFlags, AWordWrap);
  DrawGlyph(ACanvas, glyph, AState);
  DrawCaption(ACanvas, ACaption, text, AState, ABiDiFlags, ANative, AWordWrap);
}

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

TPersistent* TkvButtonColors::GetOwner() const { return fOwner; }

void TkvButtonColors::Changed() {
  if (fOwner) fOwner->Invalidate();
}

TColor TkvButtonColors::GetColor(TkvButtonState AState) const {
  if (fAssigned & kvButtonStateBit(AState)) return fColors[size_t(AState)];
  return AState == kvbsNormal ? fColors[size_t(kvbsDefault)] : fColors[size_t(kvbsNormal)];
}

void TkvButtonColors::SetColor(TkvButtonState AState, TColor Value) {
  if (Value == clNone || Value == clDefault) {
    fColors[size_t(AState)] = clDefault;
    fAssigned &= Byte(~kvButtonStateBit(AState));
    Changed();
    return;
  }
  if (fColors[size_t(AState)] == Value) return;
  fColors[size_t(AState)] = Value;
  fAssigned |= kvButtonStateBit(AState);
  Changed();
}

void TkvButtonColors::SetAssignedColors(TkvButtonAssignedColors Value) {
  if (!fOwner || !fOwner->ComponentState().Contains(csDesigning) || Value == fAssigned) return;
  for (int s = 0; s < 5; ++s) {
    const auto state = TkvButtonState(s);
    if (!(Value & kvButtonStateBit(state))) fColors[size_t(s)] = clDefault;
    else if (fColors[size_t(s)] == clDefault) Value &= Byte(~kvButtonStateBit(state));
  }
  fAssigned = Value;
  Changed();
}

void TkvButtonColors::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TkvButtonColors*>(Source)) {
    fColors = source->fColors;
    fAssigned = source->fAssigned;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// The button
// ---------------------------------------------------------------------------

TkvCustomButton::TkvCustomButton(TComponent* AOwner)
    : TButton(AOwner),
      fColors(std::make_unique<TkvButtonColors>(this)),
      fLookAndFeel(std::make_unique<TkvLookAndFeel>(this)),
      fGlyph(std::make_unique<TkvButtonGlyph>()) {
  fGlyph->SetOnChange(TNotifyEvent(this, &TkvCustomButton::GlyphChanged));
  fLookAndFeel->SetOnChanged(TkvLookAndFeelChangedEvent(this, &TkvCustomButton::LookAndFeelChanged));
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReflector});
  SetDoubleBuffered(true);
}

TkvCustomButton::~TkvCustomButton() {
  EndMouseTracking(this);
  fLookAndFeel->SetOnChanged(TkvLookAndFeelChangedEvent());
  fGlyph->SetOnChange(TNotifyEvent());
}

void TkvCustomButton::LookAndFeelChanged(TkvLookAndFeel*, TkvLookAndFeelValues) {
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TkvCustomButton::GlyphChanged(TObject*) { Invalidate(); }

void TkvCustomButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  if (!IsSystemDrawn()) Params.Style |= BS_OWNERDRAW;
}

void TkvCustomButton::CreateHandle() {
  TButton::CreateHandle();
  fGlyph->GetStateImageIndex(Enabled() ? kvbsNormal : kvbsDisabled);
}

void TkvCustomButton::SetButtonStyle(bool ADefault) {
  if (IsSystemDrawn()) {
    TButton::SetButtonStyle(ADefault);
    return;
  }
  if (fActiveLook == ADefault) return;
  fActiveLook = ADefault;
  Refresh();
}

TkvLookAndFeelPainterClass TkvCustomButton::GetPainter() {
  TkvLookAndFeelPainterClass painter = fLookAndFeel->GetPainterClass();
  if (painter && painter->StyleOrdinal() == 4)
    return IsThemeKindAvailable(totButton) ? TkvWinXPLookAndFeelPainter::Painter()
                                           : TkvStandardLookAndFeelPainter::Painter();
  return painter ? painter : TkvStandardLookAndFeelPainter::Painter();
}

bool TkvCustomButton::IsHotTrackEnabled() { return !IsSystemDrawn() && GetPainter()->ButtonHotTracks() && Enabled(); }

TRect TkvCustomButton::GetContentRect(TkvButtonState AState) {
  TRect r = ClientRect();
  const Integer border = GetPainter()->ButtonBorderWidth(AState);
  InflateRect(r, -border, -border);
  if (fKind == kvbkDropDownButton) r.Right -= kDropDownCaptionCut;
  return r;
}

TkvButtonState TkvCustomButton::CurrentState() {
  if (!Enabled()) return kvbsDisabled;
  if (fPressedLook || fMenuVisible) return kvbsPressed;
  if (fMouseInControl) return kvbsHot;
  if (fFocusedLook || fActiveLook) return kvbsDefault;
  return kvbsNormal;
}

void TkvCustomButton::DrawItem(const TDrawItemStruct& AItem) {
  fPressedLook = !fLockDown && (AItem.itemState & ODS_SELECTED);
  fFocusedLook = (AItem.itemState & ODS_FOCUS) || (Default() && ComponentState().Contains(csDesigning));
  DrawButton();
}

void TkvCustomButton::DrawButton() {
  if (IsSystemDrawn()) return;
  TRect r = ClientRect();
  TkvLookAndFeelPainterClass painter = GetPainter();
  TkvCanvas canvas(Canvas());
  if (painter == TkvWinXPLookAndFeelPainter::Painter())
    if (HTHEME theme = GetOpenTheme(totButton); theme && IsThemeBackgroundPartiallyTransparent(theme, 1, 1))
      DrawThemeParentBackgroundEx(this, &canvas, r);
  TRect dropDown;
  if (fKind == kvbkDropDown) fPressedLook = fMenuVisible;
  if (fKind == kvbkDropDownButton) {
    dropDown = TRect(r.Right - kDropDownPartWidth, r.Top, r.Right, r.Bottom);
    r.Right -= kDropDownCaptionCut;
    if (fLockDown) fPressedLook = false;
  }
  const TkvButtonState state = CurrentState();
  Canvas()->Font()->Assign(Font());
  TColor face = fColors->GetColor(state);
  Canvas()->Font()->SetColor(painter->ButtonGlyphColor(state, Font()->Color()));
  if (fOnGetDrawParams) fOnGetDrawParams(this, state, face, Canvas()->Font());
  painter->PaintButton(&canvas, r, String(), state, true, face, Canvas()->Font()->Color());
  const Integer shift = state == kvbsPressed ? painter->ButtonTextShift() : 0;
  canvas.SaveDC();
  canvas.IntersectClipRect(GetContentRect(state));
  fGlyph->Draw(Canvas(), GetContentRect(kvbsDefault), TPoint(shift, shift), Caption(), fLayout, fMargin, fSpacing,
               state, DT_LEFT, painter == TkvWinXPLookAndFeelPainter::Painter(), false);
  canvas.RestoreDC();
  if (fKind == kvbkDropDownButton) {
    painter->PaintButton(&canvas, dropDown, String(), state, true, face, Canvas()->Font()->Color());
    painter->PaintScrollArrow(&canvas, dropDown, state, ahDown);
  }
  if (Focused() && !fMenuVisible) canvas.DrawFocusRect(painter->ButtonFocusRect(&canvas, r));
}

void TkvCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (fDropDownMenu == Value) return;
  if (fDropDownMenu) fDropDownMenu->RemoveFreeNotification(this);
  fDropDownMenu = Value;
  if (fDropDownMenu) fDropDownMenu->FreeNotification(this);
}

void TkvCustomButton::SetKvPopupMenu(TComponent* Value) {
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IkvPopupMenu*>(Value)) Value = nullptr;
  if (fPopupMenu == Value) return;
  if (fPopupMenu) fPopupMenu->RemoveFreeNotification(this);
  fPopupMenu = Value;
  if (fPopupMenu) fPopupMenu->FreeNotification(this);
}

void TkvCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == fDropDownMenu) fDropDownMenu = nullptr;
  if (AComponent == fPopupMenu) SetKvPopupMenu(nullptr);
}

void TkvCustomButton::SetGlyph(const TBitmap* Value) {
  fGlyph->SetSourceBitmap(Value);
  Invalidate();
}

void TkvCustomButton::SetNumGlyphs(Integer Value) {
  Value = std::min<Integer>(Value, 4);
  if (Value != fGlyph->NumGlyphs()) fGlyph->SetNumGlyphs(Value);
  Invalidate();
}

void TkvCustomButton::SetKind(TkvButtonKind Value) {
  if (fKind == Value) return;
  fKind = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkvCustomButton::SetLayout(TButtonLayout Value) {
  if (fLayout == Value) return;
  fLayout = Value;
  Invalidate();
}

void TkvCustomButton::SetMargin(Integer Value) {
  if (Value < -1 || Value == fMargin) return;
  fMargin = Value;
  Invalidate();
}

void TkvCustomButton::SetSpacing(Integer Value) {
  if (Value == fSpacing) return;
  fSpacing = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------
// Hot tracking
// ---------------------------------------------------------------------------

bool TkvCustomButton::UnderCursor() {
  if (!HandleAllocated()) return false;
  const TPoint p = ScreenToClient(Mouse->CursorPos());
  return ClientRect().Contains(p);
}

void TkvCustomButton::MouseEnterMessage() {
  if (ComponentState().Contains(csDesigning) || fMouseInControl || !IsHotTrackEnabled() || GetCapture()) return;
  BeginMouseTracking(this, TRect(0, 0, Width(), Height()), this);
  fMouseInControl = true;
  Repaint();
}

void TkvCustomButton::MouseLeaveMessage() {
  if (ComponentState().Contains(csDesigning)) return;
  EndMouseTracking(this);
  if (fMouseInControl && IsHotTrackEnabled()) {
    fMouseInControl = false;
    Invalidate();
  }
}

void TkvCustomButton::MouseLeave() { Perform(CM_MOUSELEAVE); }

void TkvCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  TButton::MouseMove(Shift, X, Y);
  if (!fMouseInControl && IsHotTrackEnabled() && ClientRect().Contains(TPoint(X, Y)) && !GetCapture())
    Perform(CM_MOUSEENTER);
}

// ---------------------------------------------------------------------------
// Drop-down menus
// ---------------------------------------------------------------------------

void TkvCustomButton::RequestDropDown() {
  fLockDown = true;
  fDropDownPending = true;
  if (HandleAllocated()) PostMessage(Handle(), KM_DROPDOWNMENU, 0, 0);
}

void TkvCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && fKind != kvbkStandard) {
    if (fMenuVisible) {
      // This press only closes the menu; the click that follows it is swallowed.
      fMouseClick = true;
      fMenuVisible = false;
      fPressedLook = false;
      Repaint();
    } else if (fKind == kvbkDropDown ||
               TRect(ClientRect().Right - kDropDownPartWidth, 0, ClientRect().Right, ClientRect().Bottom)
                   .Contains(TPoint(X, Y))) {
      RequestDropDown();
    }
  }
  TButton::MouseDown(Button, Shift, X, Y);
}

void TkvCustomButton::Click() {
  // The release of the press that asked for the menu clicks nothing, also
  // when it comes before the menu shows.
  if (fDropDownPending) return;
  if (fKind == kvbkStandard) {
    TButton::Click();
    return;
  }
  if (fKind == kvbkDropDown && !fMenuVisible) {
    if (!fMouseClick) RequestDropDown();
    fMouseClick = false;
    return;
  }
  if (fMouseClick) {
    fMouseClick = false;
    return;
  }
  TButton::Click();
}

void TkvCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  if (fKind == kvbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) &&
      (Shift.Contains(ssAlt) || Shift.Contains(ssShift))) {
    if (!fMenuVisible) RequestDropDown();
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

bool TkvCustomButton::DoDropDownMenuPopup(TPopupMenu*& APopupMenu) {
  bool handled = false;
  if (fOnDropDownMenuPopup) fOnDropDownMenuPopup(this, APopupMenu, handled);
  return handled;
}

TPoint TkvCustomButton::GetMenuPosition(TPopupMenu* AMenu) {
  const Integer x = fPopupAlignment == paRight ? Width() : fPopupAlignment == paCenter ? Width() / 2 : 0;
  TPoint p = ClientToScreen(TPoint(x, Height()));
  TRect area;
  GetMonitorWorkArea(p, area);
  const Integer menuHeight = GetPopupMenuHeight(AMenu);
  if (area.Bottom < p.Y + menuHeight) p.Y -= menuHeight + Height() + 2;
  return p;
}

TPopupAlignment TkvCustomButton::AdjustMenuAlignment(const TPoint& P, TPopupAlignment A) {
  TRect area;
  GetMonitorWorkArea(P, area);
  if (P.X <= area.Left) return paRight;
  if (P.X >= area.Right) return paLeft;
  return A;
}

void TkvCustomButton::DropDownMenu() {
  fDropDownPending = false;
  if (fKind == kvbkStandard) return;
  TPopupMenu* menu = fDropDownMenu;
  if (DoDropDownMenuPopup(menu) || !menu) {
    fLockDown = false;
    return;
  }
  const TWeakRef<TkvCustomButton> alive(this);
  fMenuVisible = true;
  Repaint();
  const TPoint p = GetMenuPosition(menu);
  const TPopupAlignment saved = menu->Alignment();
  menu->SetAlignment(AdjustMenuAlignment(p, fPopupAlignment));
  menu->SetPopupComponent(this);
  // The menu takes the mouse: the press that opened it ends here, without a click.
  if (MouseCapture()) SetMouseCapture(false);
  Perform(WM_CANCELMODE);
  try {
    menu->Popup(p.X, p.Y);
  } catch (...) {
    menu->SetAlignment(saved);
    // A menu that failed still ends the drop-down: no button stays pressed,
    // eating its next press.
    if (alive) DropDownMenuClosed();
    throw;
  }
  menu->SetAlignment(saved);
  if (alive && HandleAllocated()) PostMessage(Handle(), KM_DROPDOWNMENUCLOSED, 0, 0);
}

void TkvCustomButton::DropDownMenuClosed() {
  fMouseInControl = IsHotTrackEnabled() && UnderCursor();
  fMenuVisible = false;
  Repaint();
  fLockDown = false;
}

bool TkvCustomButton::DoShowPopupMenu(TComponent* APopupMenu, Integer X, Integer Y) {
  return ShowPopupComponent(this, APopupMenu, X, Y);
}

void TkvCustomButton::ContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  if (ComponentState().Contains(csDesigning)) {
    TButton::WndProc(Message);
    return;
  }
  TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  const bool keyboard = p.X == -1 && p.Y == -1;
  if (!keyboard) {
    p = ScreenToClient(p);
    if (!ClientRect().Contains(p)) {
      TButton::WndProc(Message);
      return;
    }
  }
  bool handled = false;
  DoContextPopup(p, handled);
  if (!handled) {
    const TPoint screen = ClientToScreen(keyboard ? TPoint(0, 0) : p);
    handled = DoShowPopupMenu(fPopupMenu, screen.X, screen.Y);
  }
  Message.Result = handled;
  if (!handled) TButton::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Messages, size and actions
// ---------------------------------------------------------------------------

void TkvCustomButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (fKind == kvbkDropDownButton &&
          GET_X_LPARAM(Message.LParam) >= ClientRect().Right - kDropDownPartWidth)
        fLockDown = true;
      // A double click is a second press.
      Message.Msg = WM_LBUTTONDOWN;
      break;
    case WM_LBUTTONUP: fLockDown = false; break;
    case WM_CONTEXTMENU: ContextMenu(Message); return;
    case CM_MOUSEENTER:
      TButton::WndProc(Message);
      MouseEnterMessage();
      return;
    case CM_MOUSELEAVE:
      TButton::WndProc(Message);
      MouseLeaveMessage();
      return;
    case CM_ENABLEDCHANGED:
      TButton::WndProc(Message);
      if (!Enabled()) fMouseInControl = false;
      Invalidate();
      return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      TButton::WndProc(Message);
      if (fAutoSize) AdjustToOptimalSize();
      Invalidate();
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      if (ProcessPopupMenuShortCut(fPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      break;
    case KM_DROPDOWNMENU: DropDownMenu(); return;
    case KM_DROPDOWNMENUCLOSED: DropDownMenuClosed(); return;
    default: break;
  }
  TButton::WndProc(Message);
  if (Message.Msg == WM_CAPTURECHANGED && !ComponentState().Contains(csDesigning))
    fMouseInControl = IsHotTrackEnabled() && UnderCursor();
}

void TkvCustomButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_DRAWITEM) {
    if (!ComponentState().Contains(csDestroying))
      if (auto* item = reinterpret_cast<TDrawItemStruct*>(Message.LParam)) DrawItem(*item);
    return;
  }
  if (Message.Msg == CN_MEASUREITEM) {
    if (auto* item = reinterpret_cast<TMeasureItemStruct*>(Message.LParam)) {
      item->itemWidth = UINT(Width());
      item->itemHeight = UINT(Height());
    }
    return;
  }
  TButton::Dispatch(Message);
}

void TkvCustomButton::GetOptimalSize(TSize& ASize) {
  TkvScreenCanvas screen;
  screen.SetFont(Font());
  String caption = RemoveAccelChars(Caption());
  if (caption.empty()) caption.push_back(' ');
  ASize = TSize(screen.TextWidth(caption) + 3 * screen.TextWidth("R"), MulDiv(screen.TextHeight("Wg"), 14, 8));
}

void TkvCustomButton::AdjustToOptimalSize() {
  if (ComponentState().Contains(csLoading)) {
    TSize size;
    GetOptimalSize(size);
    SetBounds(Left(), Top(), size.cx, size.cy);
  } else {
    SetBounds(Left(), Top(), 0, 0);
  }
}

bool TkvCustomButton::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (fAutoSize) {
    TSize size;
    GetOptimalSize(size);
    NewWidth = size.cx;
    NewHeight = size.cy;
  }
  return TButton::CanResize(NewWidth, NewHeight);
}

void TkvCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action || !fGlyph->SourceBitmap()->Empty() || !action->ActionList()) return;
  TCustomImageList* images = action->ActionList()->Images();
  if (!images || action->ImageIndex() < 0 || action->ImageIndex() >= images->Count()) return;
  TBitmap copy(images->Width(), images->Height());
  copy.Canvas()->Brush()->SetColor(clFuchsia);
  copy.Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
  images->Draw(copy.Canvas(), 0, 0, action->ImageIndex(), true);
  SetGlyph(&copy);
}
