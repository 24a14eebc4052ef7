// The group box and the button group: the caption's rectangle on each of the
// thirteen places, the frame and what it leaves for the children, the caption
// composed in a bitmap (rotated on the left and right sides), the items and
// their column layout, the automatic size, and the child buttons of a
// stand-alone group with their arrow-key focus moves.
#include "editors/more/kvGroupBox.h"

#include <algorithm>

#include "editors/kvEditPaintUtils.h"
#include "editors/kvEditUtils.h"
#include "foundation/qzThemeManager.h"
#include "platform/gui/UxTheme.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomGroupBoxProperties)
IMPLEMENT_CLASS(TkvGroupBoxViewInfo)
IMPLEMENT_CLASS(TkvGroupBoxButtonViewInfo)
IMPLEMENT_CLASS(TkvGroupBoxViewData)
IMPLEMENT_CLASS(TkvCustomGroupBox)
IMPLEMENT_CLASS(TkvGroupBox)
IMPLEMENT_CLASS(TkvButtonGroupItem)
IMPLEMENT_CLASS(TkvButtonGroupItems)
IMPLEMENT_CLASS(TkvCustomButtonGroupProperties)
IMPLEMENT_CLASS(TkvButtonGroupViewInfo)
IMPLEMENT_CLASS(TkvButtonGroupViewData)
IMPLEMENT_CLASS(TkvCustomButtonGroup)

namespace {

using B = TkvEditBorderStyle;

constexpr int kGroupBoxPart = 4;

bool IsTopSide(TkvCaptionAlignment A) { return A <= alTopRight; }
bool IsBottomSide(TkvCaptionAlignment A) { return A >= alBottomLeft && A <= alBottomRight; }
bool IsLeftSide(TkvCaptionAlignment A) { return A >= alLeftTop && A <= alLeftBottom; }
bool IsRightSide(TkvCaptionAlignment A) { return A >= alRightTop && A <= alRightBottom; }

TkvGroupBoxViewInfo* GroupInfo(TkvCustomEditViewInfo* AViewInfo) {
  return dynamic_cast<TkvGroupBoxViewInfo*>(AViewInfo);
}

TkvCustomGroupBox* GroupOf(IkvEditViewDataEditor* AEdit) {
  return AEdit ? dynamic_cast<TkvCustomGroupBox*>(AEdit->EditControl()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomEditViewDataClass TkvCustomGroupBoxProperties::GetViewDataClass() const {
  return TkvGroupBoxViewData::StaticClass();
}
TClass TkvCustomGroupBoxProperties::GetContainerClass() const { return TkvCustomGroupBox::StaticClass(); }
TClass TkvCustomGroupBoxProperties::GetViewInfoClass() const { return TkvGroupBoxViewInfo::StaticClass(); }

// ---------------------------------------------------------------------------
// View data
// ---------------------------------------------------------------------------

TRect TkvGroupBoxViewData::CalculateCaptionRect(TkvCaptionAlignment A, Integer w, Integer h, Integer W, Integer H,
                                                bool AShadow) {
  const Integer s = AShadow ? 3 : 0;
  TRect r(8, 0, 8 + w, h);
  if (IsTopSide(A) || IsBottomSide(A) || A == alCenterCenter) {
    if (A == alTopCenter || A == alBottomCenter || A == alCenterCenter)
      r.Left = (W - s - w) / 2;
    else if (A == alTopRight || A == alBottomRight)
      r.Left = W - 8 - w - s;
    r.Right = r.Left + w;
    if (IsBottomSide(A)) {
      r.Top = H - h - 2;
      r.Bottom = H - 2;
    }
    if (A == alCenterCenter) {
      r.Top = (H - s - h) / 2;
      r.Bottom = r.Top + h;
    }
  } else if (IsLeftSide(A)) {
    r.Left = -1;
    r.Right = h - 1;
    if (A == alLeftTop) {
      r.Top = 8;
      r.Bottom = 8 + w;
    } else if (A == alLeftCenter) {
      r.Bottom = (H - s) - (H - s - w) / 2;
      r.Top = r.Bottom - w;
    } else {
      r.Bottom = H - s - 8;
      r.Top = r.Bottom - w;
    }
  } else {
    r.Left = W - h + 1;
    r.Right = W + 1;
    if (A == alRightTop) {
      r.Top = 8;
      r.Bottom = 8 + w;
    } else if (A == alRightCenter) {
      r.Top = (H - w) / 2;
      r.Bottom = r.Top + w;
    } else {
      r.Top = H - 8 - w;
      r.Bottom = H - 8;
    }
  }
  return r;
}

TkvCaptionAlignment TkvGroupBoxViewData::CaptionAlignment() const {
  TkvCustomGroupBox* box = GroupOf(Edit);
  return box ? box->Alignment() : alTopLeft;
}

Integer TkvGroupBoxViewData::CaptionTextHeight(TkvCanvas*) const {
  TkvCustomGroupBox* box = GroupOf(Edit);
  TFont* font = box ? box->CaptionFont() : (GetEditStyle() ? GetEditStyle()->GetVisibleFont() : nullptr);
  // Measured on the screen: the control may have no window yet. The height of
  // an upright line, also for a rotated caption font.
  TkvScreenCanvas screen;
  TFont upright;
  if (font) upright.Assign(font);
  upright.SetOrientation(0);
  screen.SetFont(&upright);
  return screen.TextHeight("Qq");
}

TRect TkvGroupBoxViewData::GetClientExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo) {
  TRect result = TkvCustomEditViewData::GetClientExtent(ACanvas, AViewInfo);
  const TkvCaptionAlignment A = CaptionAlignment();
  if (IsInplace || A == alCenterCenter) return result;
  const Integer half = CaptionTextHeight(ACanvas) / 2;
  if (IsTopSide(A)) result.Top = half + 1;
  if (IsBottomSide(A)) result.Bottom = half + 1;
  if (IsLeftSide(A)) result.Left = half;
  if (IsRightSide(A)) result.Right = half;
  return result;
}

TRect TkvGroupBoxViewData::GetEditContentExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo) {
  TRect result = TkvCustomEditViewData::GetClientExtent(ACanvas, AViewInfo);
  const TkvCaptionAlignment A = CaptionAlignment();
  if (IsInplace || A == alCenterCenter) return result;
  const Integer side = CaptionTextHeight(ACanvas) + 3;
  if (IsTopSide(A)) result.Top = side;
  if (IsBottomSide(A)) result.Bottom = side;
  if (IsLeftSide(A)) result.Left = side;
  if (IsRightSide(A)) result.Right = side;
  return result;
}

TColor TkvGroupBoxViewData::GetBorderColor() const {
  const B style = GetEditStyle() ? static_cast<TkvEditStyle*>(GetEditStyle())->BorderStyle() : B::ebs3D;
  if (style == B::ebsUltraFlat || style == B::ebsOffice11)
    return Enabled ? GetOffice11BorderColor(style == B::ebsOffice11) : clBtnShadow;
  return TkvCustomEditViewData::GetBorderColor();
}

bool TkvGroupBoxViewData::HasShadow() const {
  const TkvCaptionAlignment A = CaptionAlignment();
  const bool allowed = A <= alTopRight || (A >= alLeftTop && A <= alLeftBottom) || A == alCenterCenter;
  return allowed && TkvCustomEditViewData::HasShadow();
}

void TkvGroupBoxViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                    TkvMouseButtonCode AButton, TShiftState AShift,
                                    TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  TkvGroupBoxViewInfo* vi = GroupInfo(AViewInfo);
  if (vi) vi->DesignMode = IsDesigning;
  TkvCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  if (!vi) return;
  vi->TextArea = vi->ClientRect;
  TkvCustomGroupBox* box = GroupOf(Edit);
  if (IsInplace || !box) {
    vi->CaptionRect = TRect();
    vi->DisplayCaption.clear();
    return;
  }
  vi->Alignment = box->Alignment();
  vi->DisplayCaption = box->DisplayCaption();
  vi->CaptionFont = box->CaptionFont();
  vi->ControlTransparent = box->Transparent();
  vi->CaptionHeight = CaptionTextHeight(ACanvas);
  const bool sideways = IsLeftSide(vi->Alignment) || IsRightSide(vi->Alignment);
  vi->CaptionTextFlags = DT_SINGLELINE | (sideways ? UINT(DT_NOPREFIX) : 0u);
  if (vi->DisplayCaption.empty()) {
    vi->CaptionRect = TRect();
    return;
  }
  TFont upright;
  upright.Assign(vi->CaptionFont);
  upright.SetOrientation(0);
  ACanvas->SetFont(&upright);
  TRect measured(0, 0, 0, 0);
  ::DrawText(ACanvas->GetHandle(), vi->DisplayCaption, measured, vi->CaptionTextFlags | DT_CALCRECT);
  vi->CaptionRect = CalculateCaptionRect(vi->Alignment, measured.Width(), vi->CaptionHeight, ABounds.Width(),
                                         ABounds.Height(), vi->Shadow);
  OffsetRect(vi->CaptionRect, ABounds.Left, ABounds.Top);
}

// ---------------------------------------------------------------------------
// View info
// ---------------------------------------------------------------------------

TkvGroupBoxViewInfo::~TkvGroupBoxViewInfo() = default;

TClass TkvGroupBoxViewInfo::GetButtonViewInfoClass() const { return TkvGroupBoxButtonViewInfo::StaticClass(); }

TBitmap* TkvGroupBoxViewInfo::CaptionBitmap() {
  if (!fCaptionBitmap) fCaptionBitmap = std::make_unique<TBitmap>();
  if (fCaptionBitmap->Width() != CaptionRect.Width() || fCaptionBitmap->Height() != CaptionRect.Height())
    fCaptionBitmap->SetSize(std::max<Integer>(CaptionRect.Width(), 0), std::max<Integer>(CaptionRect.Height(), 0));
  return fCaptionBitmap.get();
}

void TkvGroupBoxViewInfo::DrawFrame(TkvCanvas* ACanvas) {
  const bool transparent = Transparent || ControlTransparent;
  if (NativeStyle)
    if (HTHEME theme = GetOpenTheme(totButton)) {
      if (!transparent) FillRectWithColor(ACanvas, Bounds, BackgroundColor);
      if (EditBorderStyle == B::ebsNone) return;
      ACanvas->SaveDC();
      if (Alignment != alCenterCenter && !CaptionRect.IsEmpty()) ACanvas->ExcludeClipRect(CaptionRect);
      TRect r = Bounds;
      const Integer half = CaptionHeight / 2;
      if (IsTopSide(Alignment)) r.Top += half;
      if (IsBottomSide(Alignment)) r.Bottom -= half;
      if (IsLeftSide(Alignment)) r.Left += half;
      if (IsRightSide(Alignment)) r.Right -= half;
      DrawThemeBackground(theme, ACanvas->GetHandle(), kGroupBoxPart, Enabled ? 1 : 2, r, nullptr);
      ACanvas->RestoreDC();
      return;
    }
  TRect r = BorderRect;
  const Integer width = GetBorderWidthForStyle(BorderStyle);
  if (Edges.Contains(bLeft)) r.Left -= width;
  if (Edges.Contains(bTop)) r.Top -= width;
  if (Edges.Contains(bRight)) r.Right += width;
  if (Edges.Contains(bBottom)) r.Bottom += width;
  ACanvas->SaveDC();
  auto band = [&](TColor AColor, Integer AWidth) {
    ACanvas->FrameRect(r, AColor, AWidth, Edges);
    InflateRect(r, -AWidth, -AWidth);
  };
  switch (EditBorderStyle) {
    case B::ebsNone: break;
    case B::ebsSingle:
    case B::ebsUltraFlat:
    case B::ebsOffice11: band(BorderColor, 1); break;
    case B::ebsThick: band(BorderColor, 2); break;
    case B::ebsFlat:
      band(clBtnShadow, 1);
      band(clBtnHighlight, 1);
      break;
    case B::ebs3D: {
      // The etched frame: a shadow line, and a highlight line offset by one.
      TRect etched = r;
      --etched.Right;
      --etched.Bottom;
      TRect light = etched;
      OffsetRect(light, 1, 1);
      ACanvas->FrameRect(light, clBtnHighlight, 1, Edges);
      ACanvas->FrameRect(etched, clBtnShadow, 1, Edges);
      InflateRect(r, -2, -2);
      break;
    }
  }
  if (!transparent) {
    ACanvas->IntersectClipRect(r);
    FillRectWithColor(ACanvas, Bounds, BackgroundColor);
  }
  ACanvas->RestoreDC();
  if (!transparent) {
    // Outside the frame's line: the rest of the control in the background colour.
    ACanvas->SaveDC();
    TRect frame = BorderRect;
    InflateRect(frame, width, width);
    ACanvas->ExcludeClipRect(frame);
    FillRectWithColor(ACanvas, Bounds, BackgroundColor);
    ACanvas->RestoreDC();
  }
}

void TkvGroupBoxViewInfo::DrawCaption(TkvCanvas* ACanvas) {
  if (CaptionRect.IsEmpty() || DisplayCaption.empty()) return;
  TBitmap* bitmap = CaptionBitmap();
  TCanvas* canvas = bitmap->Canvas();
  if (CaptionFont) canvas->Font()->Assign(CaptionFont);
  canvas->Font()->SetColor(Enabled ? TextColor : clGrayText);
  const TRect local(0, 0, CaptionRect.Width(), CaptionRect.Height());
  const bool transparent = Transparent || ControlTransparent;
  // The caption's background: what the target holds there (the parent's background when transparent).
  BitBlt(canvas->Handle(), 0, 0, local.Width(), local.Height(), ACanvas->GetHandle(), CaptionRect.Left,
         CaptionRect.Top, SRCCOPY);
  if (!transparent) {
    canvas->Brush()->SetColor(BackgroundColor);
    canvas->FillRect(local);
  }
  canvas->Brush()->SetStyle(bsClear);
  if (IsLeftSide(Alignment) || IsRightSide(Alignment)) {
    const bool right = IsRightSide(Alignment);
    const TPoint at = right ? TPoint(local.Right, local.Top + 1) : TPoint(local.Left, local.Bottom - 1);
    ExtTextOut(canvas->Handle(), at.X, at.Y, ETO_CLIPPED, &local, DisplayCaption, nullptr);
  } else {
    TRect r = local;
    ::DrawText(canvas->Handle(), DisplayCaption, r, CaptionTextFlags);
  }
  canvas->Brush()->SetStyle(bsSolid);
  BitBlt(ACanvas->GetHandle(), CaptionRect.Left, CaptionRect.Top, local.Width(), local.Height(), canvas->Handle(), 0,
         0, SRCCOPY);
}

void TkvGroupBoxViewInfo::DrawContent(TkvCanvas* ACanvas) {
  if (IsInplace) {
    bool handled = false;
    if (OnDrawBackground) OnDrawBackground(this, ACanvas, handled);
    if (!handled) FillRectWithColor(ACanvas, Bounds, BackgroundColor);
    DrawItems(ACanvas);
    return;
  }
  ACanvas->SaveDC();
  if (!CaptionRect.IsEmpty()) ACanvas->ExcludeClipRect(CaptionRect);
  DrawFrame(ACanvas);
  ACanvas->RestoreDC();
  DrawCaption(ACanvas);
  DrawItems(ACanvas);
}

void TkvGroupBoxButtonViewInfo::GetMarkRect(TkvCanvas*, const TSize& AMarkSize, TRect& R, bool, bool AMarkOnLeft) {
  const Integer top = Bounds.Top + (Bounds.Height() - AMarkSize.cy) / 2;
  const Integer left = AMarkOnLeft ? Bounds.Left : Bounds.Right - AMarkSize.cx;
  R = TRect(left, top, left + AMarkSize.cx, top + AMarkSize.cy);
}

// ---------------------------------------------------------------------------
// The group box control
// ---------------------------------------------------------------------------

TkvCustomGroupBox::TkvCustomGroupBox(TComponent* AOwner, bool AIsInplace)
    : TkvCustomGroupBox(AOwner, AIsInplace, TkvCustomGroupBoxProperties::StaticClass()) {}

TkvCustomGroupBox::TkvCustomGroupBox(TComponent* AOwner, bool AIsInplace,
                                     TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomEdit(AOwner, AIsInplace, APropertiesClass), fCaptionFont(std::make_unique<TFont>()) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents});
  SetBounds(Left(), Top(), 185, 105);
  SetTabStop(false);
  UpdateCaptionFont();
}

TkvCustomGroupBox::~TkvCustomGroupBox() = default;

void TkvCustomGroupBox::SetAlignment(TkvCaptionAlignment Value) {
  if (fAlignment == Value) return;
  fAlignment = Value;
  UpdateCaptionFont();
  UpdateDisplayCaption();
  RefreshIfPossible();
  Realign();
}

Cardinal TkvCustomGroupBox::CaptionTextFlags() const {
  const bool sideways = fAlignment >= alLeftTop && fAlignment <= alRightBottom;
  return DT_SINGLELINE | (sideways ? UINT(DT_NOPREFIX) : 0u);
}

void TkvCustomGroupBox::UpdateDisplayCaption() {
  const bool sideways = fAlignment >= alLeftTop && fAlignment <= alRightBottom;
  fDisplayCaption = sideways ? RemoveAccelChars(Caption()) : Caption();
}

void TkvCustomGroupBox::UpdateCaptionFont() {
  if (IsInplace()) return;
  if (TkvContainerStyle* style = GetStyle()) fCaptionFont->Assign(style->GetVisibleFont());
  const bool left = fAlignment >= alLeftTop && fAlignment <= alLeftBottom;
  const bool right = fAlignment >= alRightTop && fAlignment <= alRightBottom;
  if (!left && !right) {
    if (fCaptionFont->Orientation() != 0) fCaptionFont->SetOrientation(0);
    return;
  }
  // A rotated caption needs an outline font; every face of the platform is one, so the face stays.
  const Integer angle = left ? 900 : 2700;
  if (fCaptionFont->Orientation() != angle) fCaptionFont->SetOrientation(angle);
}

void TkvCustomGroupBox::AdjustClientRect(TRect& Rect) {
  if (IsDestroying()) return;
  TkvCustomEdit::AdjustClientRect(Rect);
  std::unique_ptr<TkvCustomEditViewData> data(CreateViewData());
  std::unique_ptr<TkvCustomEditViewInfo> info(ActiveProperties()->CreateViewInfo());
  info->Edit = this;
  const TRect extent = data->GetEditContentExtent(KvCanvas(), info.get());
  Rect = TRect(extent.Left, extent.Top, Width() - extent.Right, Height() - extent.Bottom);
}

void TkvCustomGroupBox::ContainerStyleChanged(TObject* Sender) {
  UpdateCaptionFont();
  TkvCustomEdit::ContainerStyleChanged(Sender);
}

TkvContainerStyle* TkvCustomGroupBox::GetActiveStyle() {
  if (ViewInfo() && (ViewInfo()->ContainerState & csfDisabled)) return GetStyleDisabled();
  return GetStyle();
}

void TkvCustomGroupBox::GetVisibleBounds(TRect& R) {
  TkvCustomEdit::GetVisibleBounds(R);
  if (fAlignment <= alTopRight) R.Top = 0;
  else if (fAlignment <= alBottomRight) R.Bottom = Height();
  else if (fAlignment <= alLeftBottom) R.Left = 0;
  else if (fAlignment <= alRightBottom) R.Right = Width();
}

bool TkvCustomGroupBox::UsesParentBackground() {
  return IsNativeStyle() && ControlStyle().Contains(csParentBackground) && !IsInplace() && !Transparent();
}

void TkvCustomGroupBox::FontChanged() {
  TkvCustomEdit::FontChanged();
  UpdateCaptionFont();
  Realign();
}

void TkvCustomGroupBox::DefineProperties(TFiler* Filer) {
  TkvCustomEdit::DefineProperties(Filer);
  Filer->DefineProperty(
      "Alignment",
      [this](TReader* r) { SetAlignment(TkvCaptionAlignment(std::clamp<Integer>(r->ReadInteger(), 0, 12))); },
      [this](TWriter* w) { w->WriteInteger(Integer(fAlignment)); }, fAlignment != alTopLeft);
}

void TkvGroupBox::DefineProperties(TFiler* Filer) {
  TkvCustomGroupBox::DefineProperties(Filer);
  DefineEditorFace(Filer, this, Properties());
}

void TkvCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        fAcceleratorSelecting = true;
        try {
          SelectFirst();
        } catch (...) {
          fAcceleratorSelecting = false;
          throw;
        }
        fAcceleratorSelecting = false;
        Message.Result = 1;
        return;
      }
      break;
    case CM_TEXTCHANGED:
      TkvCustomEdit::Dispatch(Message);
      UpdateDisplayCaption();
      RefreshIfPossible();
      Invalidate();
      return;
    default: break;
  }
  TkvCustomEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Button group items
// ---------------------------------------------------------------------------

TkvButtonGroupItem::TkvButtonGroupItem(TCollection* Collection) : TCollectionItem(Collection) {}

TkvButtonGroupItem::~TkvButtonGroupItem() = default;

void TkvButtonGroupItem::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TkvButtonGroupItem*>(Source)) {
    SetCaption(source->fCaption);
    SetEnabled(source->fEnabled);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TkvButtonGroupItem::SetCaption(const String& Value) {
  if (fCaption == Value) return;
  fCaption = Value;
  if (auto* items = dynamic_cast<TkvButtonGroupItems*>(Collection())) items->ItemChanged(this, bgcChanged);
}

void TkvButtonGroupItem::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  if (auto* items = dynamic_cast<TkvButtonGroupItems*>(Collection())) items->ItemChanged(this, bgcChanged);
}

void TkvButtonGroupItem::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(
      "Caption", [this](TReader* r) { SetCaption(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fCaption); }, !fCaption.empty());
  Filer->DefineProperty(
      "Enabled", [this](TReader* r) { SetEnabled(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fEnabled); }, !fEnabled);
}

TkvButtonGroupItems::TkvButtonGroupItems(TkvCustomButtonGroupProperties* AOwner, TCollectionItemClass AItemClass)
    : TCollection(AItemClass), fOwner(AOwner) {}

TkvButtonGroupItems::~TkvButtonGroupItems() {
  fDestroying = true;
  Clear();
}

TPersistent* TkvButtonGroupItems::GetOwner() const { return fOwner; }

void TkvButtonGroupItems::GetCaption(Integer AIndex, String& ACaption) {
  ACaption = AIndex >= 0 && AIndex < Count() ? GetItem(AIndex)->Caption() : String();
}

void TkvButtonGroupItems::ItemChanged(TkvButtonGroupItem* AItem, TkvButtonGroupChangeKind AKind) {
  if (fDestroying) return;
  fChangedIndex = AItem->Index();
  fChangeKind = AKind;
  fNotifying = true;
  try {
    if (UpdateCount() == 0) Update(AItem);
  } catch (...) {
    fNotifying = false;
    throw;
  }
  fNotifying = false;
}

void TkvButtonGroupItems::Update(TCollectionItem* Item) {
  if (fDestroying || !fOwner) return;
  // An addition or a deletion is one single change; the collection tells it here.
  if (!Item && !fNotifying && fChangeKind != bgcChanged) {
    fNotifying = true;
    try {
      if (!fOwner->ChangedLocked()) fOwner->Changed();
    } catch (...) {
      fNotifying = false;
      fChangeKind = bgcChanged;
      throw;
    }
    fNotifying = false;
    fChangeKind = bgcChanged;
    return;
  }
  if (!fOwner->ChangedLocked()) fOwner->Changed();
}

// ---------------------------------------------------------------------------
// Button group properties
// ---------------------------------------------------------------------------

TkvCustomButtonGroupProperties::TkvCustomButtonGroupProperties(TPersistent* AOwner)
    : TkvCustomGroupBoxProperties(AOwner) {}

TkvCustomButtonGroupProperties::~TkvCustomButtonGroupProperties() = default;

TkvButtonGroupItems* TkvCustomButtonGroupProperties::CreateItems() {
  return new TkvButtonGroupItems(this, TkvButtonGroupItem::StaticClass());
}

TkvButtonGroupItems* TkvCustomButtonGroupProperties::Items() const {
  if (!fItems) fItems.reset(const_cast<TkvCustomButtonGroupProperties*>(this)->CreateItems());
  return fItems.get();
}

void TkvCustomButtonGroupProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomButtonGroupProperties*>(Source);
  if (!source) {
    TkvCustomGroupBoxProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TkvCustomGroupBoxProperties::Assign(Source);
    SetColumns(source->fColumns);
    Items()->Assign(source->Items());
    SetWordWrap(source->fWordWrap);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomButtonGroupProperties::SetColumns(Integer Value) {
  Value = std::max<Integer>(Value, 1);
  if (fColumns == Value) return;
  fColumns = Value;
  Changed();
}

void TkvCustomButtonGroupProperties::SetWordWrap(bool Value) {
  if (fWordWrap == Value) return;
  fWordWrap = Value;
  Changed();
}

Integer TkvCustomButtonGroupProperties::GetColumnCount() {
  const Integer n = Items()->Count();
  if (n == 0) return 1;
  const Integer c0 = std::max<Integer>(std::min(fColumns, n), 1);
  const Integer r0 = (n + c0 - 1) / c0;
  return (n + r0 - 1) / r0;
}

TkvCustomEditProperties* TkvCustomButtonGroupProperties::CreatePreviewProperties() {
  auto* preview = static_cast<TkvCustomButtonGroupProperties*>(TkvCustomGroupBoxProperties::CreatePreviewProperties());
  for (const char* caption : {"A", "B", "C"})
    static_cast<TkvButtonGroupItem*>(preview->Items()->Add())->SetCaption(caption);
  preview->SetColumns(3);
  return preview;
}

void TkvCustomButtonGroupProperties::DefineProperties(TFiler* Filer) {
  TkvCustomGroupBoxProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "Columns", [this](TReader* r) { SetColumns(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(fColumns); }, fColumns != 1 && PublishesProperty("Columns"));
  Filer->DefineProperty(
      "Items", [this](TReader* r) { r->ReadCollection(Items()); },
      [this](TWriter* w) { w->WriteCollection(Items()); }, Items()->Count() > 0 && PublishesProperty("Items"));
  Filer->DefineProperty(
      "WordWrap", [this](TReader* r) { SetWordWrap(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fWordWrap); }, fWordWrap && PublishesProperty("WordWrap"));
}

// ---------------------------------------------------------------------------
// Button group view data and view info
// ---------------------------------------------------------------------------

bool TkvButtonGroupViewData::IsButtonNative(const TkvLookAndFeel* ALookAndFeel) const {
  return ALookAndFeel && IsNativeThemeAvailable(ALookAndFeel->NativeStyle(), totButton);
}

void TkvButtonGroupViewData::PrepareButtonViewInfos(TkvButtonGroupViewInfo* AViewInfo) {
  TkvCustomButtonGroupProperties* properties = ButtonGroupProperties();
  const Integer n = properties->Items()->Count();
  const Integer columns = properties->GetColumnCount();
  const Integer rows = n ? (columns + n - 1) / columns : 0;
  TkvEditButtonStyle style = TkvEditButtonStyle::bts3D;
  if (IsInplace) {
    static constexpr TkvEditButtonStyle kByKind[] = {TkvEditButtonStyle::btsFlat, TkvEditButtonStyle::bts3D,
                                                     TkvEditButtonStyle::btsUltraFlat,
                                                     TkvEditButtonStyle::btsOffice11};
    const TkvLookAndFeelKind kind = GetEditStyle() ? GetEditStyle()->LookAndFeel()->Kind() : lfStandard;
    style = kByKind[std::clamp<int>(int(kind), 0, 3)];
  } else {
    switch (AViewInfo->EditBorderStyle) {
      case B::ebsUltraFlat: style = TkvEditButtonStyle::btsUltraFlat; break;
      case B::ebsOffice11: style = TkvEditButtonStyle::btsOffice11; break;
      case B::ebsSingle:
      case B::ebsThick:
      case B::ebsFlat: style = TkvEditButtonStyle::btsFlat; break;
      default: style = TkvEditButtonStyle::bts3D; break;
    }
  }
  for (Integer i = 0; i < n; ++i) {
    auto* button = static_cast<TkvGroupBoxButtonViewInfo*>(AViewInfo->ButtonsInfo[size_t(i)].get());
    button->Caption = properties->Items()->GetItem(i)->Caption();
    button->Column = rows ? i / rows : 0;
    button->Row = rows ? i % rows : 0;
    button->Style = style;
    button->ButtonIndex = i;
  }
}

void TkvButtonGroupViewData::CalculateItemBounds(TkvCanvas* ACanvas, TkvButtonGroupViewInfo* AViewInfo) {
  TkvCustomButtonGroupProperties* properties = ButtonGroupProperties();
  const Integer n = properties->Items()->Count();
  if (n == 0) return;
  const Integer C = properties->GetColumnCount();
  const Integer R = (C + n - 1) / C;
  const TRect E = GetEditContentExtent(ACanvas, AViewInfo);
  TkvButtonGroupMetrics M;
  GetButtonMetrics(false, nullptr, M);
  const TRect& bounds = AViewInfo->Bounds;
  const Integer cw = (bounds.Width() - E.Left - E.Right + M.WidthCorrection - (C - 1) * M.ColumnSpacing) / C;
  const Integer A = bounds.Height() - E.Top - E.Bottom;
  const Integer rh = A / R;
  const Integer firstTop = bounds.Top + E.Top + (A % R) / 2;
  for (Integer i = 0; i < n; ++i) {
    auto* button = static_cast<TkvGroupBoxButtonViewInfo*>(AViewInfo->ButtonsInfo[size_t(i)].get());
    const Integer c = i / R, r = i % R;
    const Integer left = bounds.Left + E.Left + (cw + M.ColumnSpacing) * c + M.LeftInset;
    const Integer top = firstTop + r * rh;
    button->Bounds = TRect(left, top, left + cw, top + rh);
    button->VisibleBounds = button->Bounds;
  }
}

void TkvButtonGroupViewData::CalculateButtonsViewInfo(TkvCanvas* ACanvas, const TRect&, const TPoint& P,
                                                      TkvMouseButtonCode AButton, TShiftState AShift,
                                                      TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  auto* vi = dynamic_cast<TkvButtonGroupViewInfo*>(AViewInfo);
  if (!vi) return;
  TkvCustomButtonGroupProperties* properties = ButtonGroupProperties();
  const Integer n = properties->Items()->Count();
  const Integer previousPressed = vi->PressedButtonIndex;
  vi->SetButtonCount(n);
  PrepareButtonViewInfos(vi);
  CalculateItemBounds(ACanvas, vi);
  const TkvEditButtonTransparency transparency = GetEditStyle()->ButtonTransparency();
  const bool hotOrActive = IsActive;
  vi->PressedButtonIndex = -1;
  vi->HotButtonIndex = -1;
  const TShiftState buttons = AShift * TShiftState{ssLeft, ssRight, ssMiddle};
  for (Integer i = 0; i < n; ++i) {
    auto* button = static_cast<TkvGroupBoxButtonViewInfo*>(vi->ButtonsInfo[size_t(i)].get());
    button->IsNative = IsButtonNative(GetEditStyle()->LookAndFeel());
    button->Transparent = transparency == TkvEditButtonTransparency::ebtAlways ||
                          (transparency == TkvEditButtonTransparency::ebtInactive && !hotOrActive);
    button->BackgroundColor = vi->BackgroundColor;
    const bool itemEnabled = properties->Items()->GetItem(i)->Enabled();
    if (!Enabled || !itemEnabled) {
      button->State = TkvEditButtonViewInfo::ebsDisabled;
    } else if (!IsDesigning && button->Bounds.Contains(P)) {
      if (buttons.Empty()) {
        button->State = TkvEditButtonViewInfo::ebsHot;
        vi->HotButtonIndex = i;
      } else if (buttons == TShiftState{ssLeft} &&
                 (AButton == mbcLeft || (AKeepPressed && previousPressed == i))) {
        button->State = TkvEditButtonViewInfo::ebsPressed;
        vi->PressedButtonIndex = i;
      } else {
        button->State = TkvEditButtonViewInfo::ebsNormal;
      }
    } else {
      button->State = TkvEditButtonViewInfo::ebsNormal;
    }
    SetButtonThemeState(vi, button);
  }
  vi->ButtonPressed = vi->PressedButtonIndex >= 0;
}

TSize TkvButtonGroupViewData::GetEditContentSize(TkvCanvas* ACanvas, const Variant&,
                                                 const TkvEditSizeRequest& ARequest) {
  TkvCustomButtonGroupProperties* properties = ButtonGroupProperties();
  if (GetEditStyle()) ACanvas->SetFont(GetEditStyle()->GetVisibleFont());
  TkvButtonGroupMetrics M;
  GetButtonMetrics(true, ACanvas, M);
  const Integer t = ACanvas->TextHeight("Zg") + ContentParams.ContentOffsets.Top + ContentParams.ContentOffsets.Bottom;
  const Integer n = properties->Items()->Count();
  if (n == 0) return TSize(ARequest.Width >= 0 ? ARequest.Width : 0, t);
  const Integer C = properties->GetColumnCount();
  const Integer R = (C + n - 1) / C;
  if (ARequest.Width < 0) {
    Integer widest = 0;
    for (Integer i = 0; i < n; ++i)
      widest = std::max(widest, ACanvas->TextWidth(RemoveAccelChars(properties->Items()->GetItem(i)->Caption())));
    return TSize((widest + M.MarkGap + M.MarkWidth) * C + (C - 1) * M.ColumnSpacing + M.RightMargin,
                 std::max(M.MarkHeight, t) * R);
  }
  Integer rowHeight = t;
  if (properties->WordWrap()) {
    const Integer captionWidth = std::max<Integer>(
        (ARequest.Width + M.WidthAdjust - (C - 1) * M.ColumnSpacing) / C - M.MarkWidth - M.CaptionIndent, 1);
    for (Integer i = 0; i < n; ++i) {
      TRect r(0, 0, captionWidth, 0);
      ACanvas->MeasureText(properties->Items()->GetItem(i)->Caption(), r, (GetButtonTextFlags(true) & ~0x20u) | 8);
      rowHeight = std::max(rowHeight, r.Height() + ContentParams.ContentOffsets.Top +
                                          ContentParams.ContentOffsets.Bottom);
    }
  }
  return TSize(ARequest.Width, rowHeight * R);
}

void TkvButtonGroupViewInfo::DrawItems(TkvCanvas* ACanvas) {
  // A stand-alone group's items are its child buttons.
  if (!IsInplace) return;
  for (Integer i = 0; i < Integer(ButtonsInfo.size()); ++i) DrawButton(ACanvas, i);
}

void TkvButtonGroupViewInfo::DrawButton(TkvCanvas* ACanvas, Integer AIndex) {
  auto* button = static_cast<TkvGroupBoxButtonViewInfo*>(ButtonsInfo[size_t(AIndex)].get());
  TRect mark;
  button->GetMarkRect(ACanvas, GetMarkSize(), mark, IsPaintCopy, MarkOnLeft);
  if (!IsButtonBackgroundTransparent(button) && !OnDrawBackground) {
    ACanvas->SaveDC();
    ACanvas->ExcludeClipRect(mark);
    FillRectWithColor(ACanvas, button->Bounds, BackgroundColor);
    ACanvas->RestoreDC();
  }
  DrawButtonMark(ACanvas, button, mark);
  DrawButtonCaption(ACanvas, button, mark);
}

// ---------------------------------------------------------------------------
// Button group control
// ---------------------------------------------------------------------------

TkvCustomButtonGroup::TkvCustomButtonGroup(TComponent* AOwner, bool AIsInplace,
                                           TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomGroupBox(AOwner, AIsInplace, APropertiesClass) {
  SetAutoSize(false);
  SetTabStop(true);
}

TkvCustomButtonGroup::~TkvCustomButtonGroup() {
  Destroying();
  // The buttons are owned components; the list forgets them before they go
  // (a button's removal realigns the group, which asks the list).
  const std::vector<TWinControl*> buttons = std::move(fButtons);
  fButtons.clear();
  for (TWinControl* button : buttons) delete button;
}

Integer TkvCustomButtonGroup::IndexOfButton(const TWinControl* AButton) const {
  auto it = std::find(fButtons.begin(), fButtons.end(), AButton);
  return it == fButtons.end() ? -1 : Integer(it - fButtons.begin());
}

Integer TkvCustomButtonGroup::FocusedButtonIndex() const {
  for (size_t i = 0; i < fButtons.size(); ++i)
    if (fButtons[i]->Focused()) return Integer(i);
  return -1;
}

bool TkvCustomButtonGroup::Focused() {
  if (ControlState().Contains(csCreating)) return false;
  return TkvCustomGroupBox::Focused() || FocusedButtonIndex() >= 0;
}

void TkvCustomButtonGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  TkvCustomGroupBox::GetTabOrderList(List);
  if (IsInplace() && Visible()) List.erase(std::remove(List.begin(), List.end(), Parent()), List.end());
}

bool TkvCustomButtonGroup::IsChildControlCanvas(TkvCanvas* ACanvas) {
  if (!ACanvas) return false;
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (GetButtonCanvasHandle(i) == ACanvas->GetHandle()) return true;
  return false;
}

void TkvCustomButtonGroup::InitializeButton(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetParent(this);
  AButton->SetOnDragDrop(TDragDropEvent(this, &TkvCustomButtonGroup::ButtonDragDrop));
  AButton->SetOnDragOver(TDragOverEvent(this, &TkvCustomButtonGroup::ButtonDragOver));
  AButton->SetOnKeyDown(TKeyEvent(this, &TkvCustomButtonGroup::ButtonKeyDown));
  AButton->SetOnKeyPress(TKeyPressEvent(this, &TkvCustomButtonGroup::ButtonKeyPress));
  AButton->SetOnKeyUp(TKeyEvent(this, &TkvCustomButtonGroup::ButtonKeyUp));
  AButton->SetOnMouseDown(TMouseEvent(this, &TkvCustomButtonGroup::ButtonMouseDown));
  AButton->SetOnMouseMove(TMouseMoveEvent(this, &TkvCustomButtonGroup::ButtonMouseMove));
  AButton->SetOnMouseUp(TMouseEvent(this, &TkvCustomButtonGroup::ButtonMouseUp));
  AButton->SetOnMouseWheel(TMouseWheelEvent(this, &TkvCustomButtonGroup::ButtonMouseWheel));
}

TPoint TkvCustomButtonGroup::ButtonToGroup(TObject* Sender, int X, int Y) const {
  const auto* button = dynamic_cast<TControl*>(Sender);
  return button ? TPoint{X + button->Left(), Y + button->Top()} : TPoint{X, Y};
}

void TkvCustomButtonGroup::ButtonDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  const TPoint p = ButtonToGroup(Sender, X, Y);
  DoDragDrop(Source, p.X, p.Y);
}

void TkvCustomButtonGroup::ButtonDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                                          bool& Accept) {
  const TPoint p = ButtonToGroup(Sender, X, Y);
  DragOver(Source, p.X, p.Y, State, Accept);
}

void TkvCustomButtonGroup::ButtonKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  (void)Sender;
  KeyDown(Key, Shift);
}

void TkvCustomButtonGroup::ButtonKeyPress(TObject* Sender, WideChar& Key) {
  (void)Sender;
  KeyPress(Key);
}

void TkvCustomButtonGroup::ButtonKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  (void)Sender;
  KeyUp(Key, Shift);
}

void TkvCustomButtonGroup::ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                           int Y) {
  const TPoint p = ButtonToGroup(Sender, X, Y);
  const TWeakRef<TkvCustomButtonGroup> alive(this);
  SetInnerControlMouseDown(true);
  try {
    MouseDown(Button, Shift, p.X, p.Y);
  } catch (...) {
    if (alive) SetInnerControlMouseDown(false);
    throw;
  }
  if (alive) SetInnerControlMouseDown(false);
}

void TkvCustomButtonGroup::ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  const TPoint p = ButtonToGroup(Sender, X, Y);
  MouseMove(Shift, p.X, p.Y);
}

void TkvCustomButtonGroup::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TPoint p = ButtonToGroup(Sender, X, Y);
  MouseUp(Button, Shift, p.X, p.Y);
}

void TkvCustomButtonGroup::ButtonMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos,
                                            bool& Handled) {
  (void)Sender, (void)Shift, (void)WheelDelta, (void)MousePos;
  Handled = false;
}

void TkvCustomButtonGroup::ActivateByMouse(TShiftState AShift, Integer X, Integer Y,
                                           TkvCustomEditData*& AEditData) {
  const TWeakRef<TkvCustomButtonGroup> alive(this);
  Activate(AEditData);
  if (!alive) return;
  TPoint p{X, Y};
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  auto* vi = dynamic_cast<TkvButtonGroupViewInfo*>(ViewInfo());
  if (!vi) return;
  for (Integer i = 0; i < ButtonCount() && i < Integer(vi->ButtonsInfo.size()); ++i) {
    const TRect r = vi->ButtonsInfo[size_t(i)]->Bounds;
    if (!PtInRect(r, p)) continue;
    // The button's own window gets the press at the centre of its item.
    const LPARAM pos = MAKELPARAM((r.Right - r.Left) / 2, (r.Bottom - r.Top) / 2);
    TWinControl* button = fButtons[size_t(i)];
    if (AShift.Contains(ssLeft))
      SendMessage(button->Handle(), WM_LBUTTONDOWN, ShiftStateToMouseKeys(AShift), pos);
    else
      SendMessage(button->Handle(), WM_LBUTTONUP, ShiftStateToMouseKeys(AShift), pos);
    return;
  }
}

void TkvCustomButtonGroup::Dispatch(TMessage& Message) {
  TkvCustomGroupBox::Dispatch(Message);
  // A see-through group shows what lies behind it at its new place, and so
  // must its buttons.
  if (Message.Msg == WM_WINDOWPOSCHANGED && Transparent() && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TkvCustomButtonGroup::SynchronizeButtonCount(Integer ACount) {
  TkvButtonGroupItems* items = ButtonGroupProperties()->Items();
  if (items->Notifying() && items->ChangeKind() == bgcAdded && Integer(fButtons.size()) + 1 == ACount) {
    TWinControl* button = CreateButton();
    fButtons.push_back(button);
    InitializeButton(button);
    return;
  }
  if (items->Notifying() && items->ChangeKind() == bgcDeleted && Integer(fButtons.size()) == ACount + 1) {
    const Integer index = std::clamp<Integer>(items->ChangedIndex(), 0, Integer(fButtons.size()) - 1);
    TWinControl* button = fButtons[size_t(index)];
    fButtons.erase(fButtons.begin() + index);
    delete button;
    return;
  }
  while (Integer(fButtons.size()) > ACount) {
    TWinControl* button = fButtons.back();
    fButtons.pop_back();
    delete button;
  }
  while (Integer(fButtons.size()) < ACount) {
    TWinControl* button = CreateButton();
    fButtons.push_back(button);
    InitializeButton(button);
  }
}

void TkvCustomButtonGroup::UpdateButtons() {
  if (fUpdatingButtons || IsInplace()) return;
  fUpdatingButtons = true;
  try {
    TkvButtonGroupItems* items = ButtonGroupProperties()->Items();
    SynchronizeButtonCount(items->Count());
    for (Integer i = 0; i < ButtonCount(); ++i) {
      fButtons[size_t(i)]->SetEnabled(Enabled() && items->GetItem(i)->Enabled());
      fButtons[size_t(i)]->SetCursor(Cursor());
    }
    RefreshIfPossible();
  } catch (...) {
    fUpdatingButtons = false;
    throw;
  }
  fUpdatingButtons = false;
}

void TkvCustomButtonGroup::UpdateButtonStyles() {
  TkvContainerStyle* style = GetActiveStyle();
  if (!style) return;
  for (TWinControl* button : fButtons) {
    button->SetColor(style->Color());
    TFont font;
    font.Assign(style->GetVisibleFont());
    font.SetColor(style->TextColor());
    button->SetFont(&font);
  }
}

void TkvCustomButtonGroup::ArrangeButtons() {
  auto* vi = dynamic_cast<TkvButtonGroupViewInfo*>(ViewInfo());
  if (!vi) return;
  for (Integer i = 0; i < ButtonCount() && i < Integer(vi->ButtonsInfo.size()); ++i)
    fButtons[size_t(i)]->SetBoundsRect(vi->ButtonsInfo[size_t(i)]->Bounds);
}

void TkvCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  if (!ComponentState().Contains(csReading)) UpdateButtons();
  TkvCustomGroupBox::PropertiesChanged(Sender);
}

void TkvCustomButtonGroup::ContainerStyleChanged(TObject* Sender) {
  TkvCustomGroupBox::ContainerStyleChanged(Sender);
  if (!ControlState().Contains(csCreating)) UpdateButtons();
}

void TkvCustomButtonGroup::CreateHandle() {
  TkvCustomGroupBox::CreateHandle();
  UpdateButtons();
  SynchronizeDisplayValue();
}

bool TkvCustomButtonGroup::RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                            bool AIsMouseEvent) {
  const bool result = TkvCustomGroupBox::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  if (result) {
    ArrangeButtons();
    UpdateButtonStyles();
  }
  return result;
}

void TkvCustomButtonGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const Integer focused = FocusedButtonIndex();
  if (focused < 0) return;
  const Integer n = ButtonCount();
  const Integer C = ButtonGroupProperties()->GetColumnCount();
  const Integer R = n ? (C + n - 1) / C : 1;
  const Integer c = focused / R, r = focused % R;
  Integer target = -1;
  switch (Key) {
    case VK_LEFT:
      if (c > 0) target = focused - R;
      break;
    case VK_UP:
      if (r > 0) target = focused - 1;
      break;
    case VK_RIGHT:
      if (focused + R < n) target = focused + R;
      break;
    case VK_DOWN:
      if (r < R - 1 && focused + 1 < n) target = focused + 1;
      break;
    default: break;
  }
  if (target >= 0) {
    if (fButtons[size_t(target)]->CanFocus()) fButtons[size_t(target)]->SetFocus();
    Key = 0;
  }
  TkvCustomGroupBox::DoEditKeyDown(Key, Shift);
}
