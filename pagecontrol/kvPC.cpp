#include "pagecontrol/kvPC.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/qzThemeConsts.h"
#include "foundation/qzThemeManager.h"
#include "foundation/qzUxTheme.h"
#include "pagecontrol/kvPCGoDialog.h"
#include "pagecontrol/kvPCPaintersFactory.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvTab)
IMPLEMENT_CLASS(TkvTabs)
IMPLEMENT_CLASS(TkvVisibleTabList)
IMPLEMENT_CLASS(TkvTabSlants)
IMPLEMENT_CLASS(TkvPCImageList)
IMPLEMENT_CLASS(TkvPCPainterParentInfo)
IMPLEMENT_CLASS(TkvPCCustomPainter)
IMPLEMENT_CLASS(TkvCustomTabControl)
IMPLEMENT_CLASS(TkvTabControl)
IMPLEMENT_CLASS(TkvTabSheet)
IMPLEMENT_CLASS(TkvPageControl)

namespace {

[[noreturn]] void RaiseError(const char* AClassName, const String& AMethod, const String& AText) {
  throw Exception(String(AClassName) + "." + AMethod + ": " + AText);
}

String VisibleIndexText(Integer AIndex, Integer ACount) {
  return Format("TabVisibleIndex (%d) must be between 0 and %d", {AIndex, ACount - 1});
}

TRect Intersection(const TRect& A, const TRect& B) {
  TRect r;
  if (!IntersectRect(r, A, B)) return TRect();
  return r;
}

// The orientation code of a tab by row kind and text direction.
constexpr int kOrientations[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};

}  // namespace

// ---------------------------------------------------------------------------
// TkvTab
// ---------------------------------------------------------------------------

TkvTab::TkvTab(TkvTabs* ATabs, Integer AIndex) : fImageIndex(AIndex), fIndex(AIndex), fTabs(ATabs) {}

TkvTab::~TkvTab() {
  if (fSelected) --fTabs->fSelectedCount;
  TkvCustomTabControl* control = GetParentControl();
  if (control && !control->IsDestroying() && IsFocused()) control->SetFocusedTabDirect(-1);
  fTabs->ExtractTab(fIndex, false);
}

TkvCustomTabControl* TkvTab::GetParentControl() const { return fTabs->Parent(); }

Integer TkvTab::ImageIndex() const { return GetParentControl()->GetTabImageIndex(fIndex); }

TBitmap* TkvTab::PaintBitmap() {
  if (!fPaintBitmap) {
    fPaintBitmap = std::make_unique<TBitmap>();
    fPaintBitmap->SetPixelFormat(pf32bit);
  }
  return fPaintBitmap.get();
}

TBitmap* TkvTab::NeedVerticalTextBitmap() {
  if (!fVerticalTextBitmap) {
    fVerticalTextBitmap = std::make_unique<TBitmap>();
    fVerticalTextBitmap->SetPixelFormat(pf32bit);
  }
  return fVerticalTextBitmap.get();
}

void TkvTab::Changed(TkvTabChangedType AKind) { fTabs->TabChanged(GetVisibleIndex(), AKind); }

void TkvTab::RepaintIfImage() {
  if (fImageIndex != -1 && IsVisibleOnScreen()) Changed(tctCaption);
}

void TkvTab::AssignTo(TPersistent* Dest) const {
  if (auto* tab = dynamic_cast<TkvTab*>(Dest)) {
    tab->fCaption = fCaption;
    tab->fEnabled = fEnabled;
    tab->fHighlighted = fHighlighted;
    tab->SetImageIndex(ImageIndex());
    tab->fObject = fObject;
    tab->SetVisible(fVisible);
    tab->SetSelected(fSelected);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TkvTab::SetCaption(const String& Value) {
  if (fCaption == Value) return;
  if (!fVisible) {
    fCaption = Value;
    ForgetMeasuredWidth();
    return;
  }
  TkvCustomTabControl* control = GetParentControl();
  const bool wasOnScreen = IsVisibleOnScreen();
  const Integer oldWidth = fNormalWidth, oldRotatedWidth = control->RowThickness();
  fCaption = Value;
  bool resized = false;
  if (control->Painter() && !control->IsLoading()) {
    ForgetMeasuredWidth();
    fNormalWidth = MeasuredWidth();
    if (control->Rotate()) {
      control->RecalculateRotatedTabWidth(control->MultiLine() || control->Options().Contains(pcoFixedTabWidthWhenRotated));
      resized = control->RowThickness() != oldRotatedWidth;
    } else {
      resized = fNormalWidth != oldWidth;
    }
  }
  if (resized)
    Changed(tctLayout);
  else if (wasOnScreen)
    Changed(tctCaption);
}

void TkvTab::SetColor(TColor Value) {
  if (fColor == Value) return;
  fColor = Value;
  if (IsVisibleOnScreen()) Changed(tctColor);
}

void TkvTab::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  const bool before = IsVisibleOnScreen();
  fEnabled = Value;
  if (before || IsVisibleOnScreen()) Changed(tctEnabled);
}

void TkvTab::SetHighlighted(bool Value) {
  if (fHighlighted == Value) return;
  const bool before = IsVisibleOnScreen();
  fHighlighted = Value;
  if (before || IsVisibleOnScreen()) Changed(tctHighlighted);
}

void TkvTab::SetImageIndex(Integer Value) {
  if (Value < 0) Value = -1;
  if (fImageIndex == Value) return;
  fImageIndex = Value;
  ForgetMeasuredWidth();
  if (IsVisibleOnScreen()) Changed(tctLayout);
}

void TkvTab::SetSelected(bool Value) {
  if (fSelected == Value) return;
  TkvCustomTabControl* control = GetParentControl();
  if (control->IsLoading()) {
    fSelected = Value;
    fTabs->fSelectedCount += Value ? 1 : -1;
    return;
  }
  if (control->PainterClass() && control->PainterClass()->AllowMultiSelection()) {
    if (Value) {
      for (Integer i = 0; i < fTabs->Count(); ++i)
        if (i != fIndex && fTabs->GetTab(i)->fSelected) {
          control->SetMultiSelectDirect(true);
          break;
        }
    }
  } else if (Value && !IsActive()) {
    return;
  }
  const bool before = IsVisibleOnScreen();
  fSelected = Value;
  fTabs->fSelectedCount += Value ? 1 : -1;
  if (before || IsVisibleOnScreen()) Changed(tctSelected);
}

void TkvTab::SetVisible(bool Value) {
  if (fVisible == Value) return;
  TkvCustomTabControl* control = GetParentControl();
  fTabs->WidthsChanged();
  if (Value) {
    control->VisibleTabs()->Add(fIndex);
    fVisible = true;
    ForgetMeasuredWidth();
    Changed(tctLayout);
    return;
  }
  const bool wasSelected = control->SelectsOnlyVisibleTabs() && IsActive();
  const bool wasOnScreen = IsVisibleOnScreen();
  control->VisibleTabs()->Remove(fIndex);
  fVisible = false;
  if (wasOnScreen || control->MultiLine()) {
    fTabs->TabChanged(-1, tctLayout);
  } else if (!control->IsLoading() && !control->IsDestroying() && control->Painter()) {
    control->LayoutChangedNow();
  }
  if (wasSelected && control->SelectedVisibleIndex() != -1 && control->VisibleTabs()->Count() > 0) {
    const Integer v = std::min(control->SelectedVisibleIndex(), control->VisibleTabs()->Count() - 1);
    control->SetTabIndex(control->VisibleTabs()->GetTab(v)->Index());
  }
}

Integer TkvTab::MeasuredWidth() {
  if (!fMeasured) {
    TkvCustomTabControl* control = GetParentControl();
    fMeasuredWidth = fVisible && control->Painter() ? control->Painter()->CalculateTabNormalWidth(this) : 0;
    fMeasured = true;
  }
  return fMeasuredWidth;
}

void TkvTab::SetNormalWidth(Integer Value) {
  if (fNormalWidth == Value) return;
  fNormalWidth = Value;
  fTabs->WidthsChanged();
}

void TkvTab::ForgetMeasuredWidth() {
  fMeasured = false;
  fTabs->WidthsChanged();
}

Integer TkvTab::GetVisibleIndex() const { return GetParentControl()->VisibleTabs()->IndexOf(fIndex); }

bool TkvTab::IsActive() const { return GetParentControl()->TabIndex() == fIndex; }

bool TkvTab::IsHot() const {
  const Integer v = GetVisibleIndex();
  return v != -1 && v == GetParentControl()->HotTab();
}

bool TkvTab::IsPressed() const {
  const Integer v = GetVisibleIndex();
  return v != -1 && v == GetParentControl()->PressedTab();
}

bool TkvTab::IsFocused() const {
  const Integer v = GetVisibleIndex();
  return v != -1 && v == GetParentControl()->FocusedTab();
}

bool TkvTab::GetRealEnabled() const { return fEnabled && GetParentControl()->Enabled(); }

Integer TkvTab::GetNormalLength() const {
  return GetParentControl()->Rotate() ? fTabs->NormalHeight() : fNormalWidth;
}

TRect TkvTab::GetNormalRect() const {
  const TkvCustomTabControl* control = GetParentControl();
  const Integer e = control->Rotate() ? control->RowThickness() : fNormalWidth;
  const Integer h = fTabs->NormalHeight();
  if (control->IsVerticalText())
    return TRect(fNormalPosition.X, fNormalPosition.Y, fNormalPosition.X + h, fNormalPosition.Y + e);
  return TRect(fNormalPosition.X, fNormalPosition.Y, fNormalPosition.X + e, fNormalPosition.Y + h);
}

TRect TkvTab::GetBoundsRect() const {
  TRect r = GetNormalRect();
  TkvPCCustomPainter* painter = GetParentControl()->Painter();
  if (!painter) return r;
  TkvPCOffsets c;
  painter->GetTabCorrection(GetVisibleIndex(), c);
  return TRect(r.Left + c.Left, r.Top + c.Top, r.Right + c.Right, r.Bottom + c.Bottom);
}

TRect TkvTab::GetVisibleRect() const {
  if (!fVisible) return TRect();
  const TkvCustomTabControl* control = GetParentControl();
  const Integer v = GetVisibleIndex();
  if (!control->MultiLine() && (v < control->FirstVisibleTab() || v > control->LastVisibleTab())) return TRect();
  const TRect& band = fVisibleRow < control->LeadingRowCount() ? control->LeadingBand() : control->TrailingBand();
  return Intersection(GetBoundsRect(), band);
}

bool TkvTab::IsVisibleOnScreen() const { return !GetVisibleRect().IsEmpty(); }

TkvTabRowKind TkvTab::GetRowKind() const {
  const TkvCustomTabControl* control = GetParentControl();
  const bool leading = fVisibleRow < control->LeadingRowCount();
  if (control->IsTabsOnLeftOrRight()) return leading ? trkLeftLeading : trkLeftTrailing;
  return leading ? trkTopLeading : trkTopTrailing;
}

int TkvTab::GetOrientation() const {
  return kOrientations[GetRowKind()][GetParentControl()->TextDirection()];
}

// ---------------------------------------------------------------------------
// TkvTabs
// ---------------------------------------------------------------------------

TkvTabs::TkvTabs(TkvCustomTabControl* AParent) : fParent(AParent) {}

TkvTabs::~TkvTabs() {
  fUpdating = true;
  for (size_t i = fItems.size(); i-- > 0;) delete fItems[i];
  fItems.clear();
}

TkvTab* TkvTabs::GetTab(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) IndexError("GetTab", AIndex);
  return fItems[size_t(AIndex)];
}

TkvTab* TkvTabs::GetVisibleTab(Integer AVisibleIndex) const {
  const Integer n = VisibleCount();
  if (AVisibleIndex < 0 || AVisibleIndex >= n)
    RaiseError("TkvTabs", "GetVisibleTab", VisibleIndexText(AVisibleIndex, n));
  return fParent->VisibleTabs()->GetTab(AVisibleIndex);
}

Integer TkvTabs::VisibleCount() const { return fParent->VisibleTabs()->Count(); }

void TkvTabs::IndexError(const String& AMethodName, Integer AIndex) const {
  RaiseError("TkvTabs", AMethodName, Format("Tab's index (%d) out of bounds", {AIndex}));
}

String TkvTabs::Get(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError("Get", Index);
  return fItems[size_t(Index)]->Caption();
}

TObject* TkvTabs::GetObject(int Index) const { return GetTab(Index)->Object(); }

void TkvTabs::Put(int Index, const String& S) { GetTab(Index)->SetCaption(S); }

void TkvTabs::PutObject(int Index, TObject* AObject) { GetTab(Index)->SetObject(AObject); }

void TkvTabs::ReindexTabs(Integer AFirst, Integer ALast) {
  for (Integer i = std::max(AFirst, 0); i <= ALast && i < Count(); ++i) fItems[size_t(i)]->fIndex = i;
}

void TkvTabs::Insert(int Index, const String& S) {
  if (Index < 0 || Index > Count()) IndexError("Insert", Index);
  auto* tab = new TkvTab(this, Index);
  tab->fCaption = S;
  fItems.insert(fItems.begin() + Index, tab);
  ReindexTabs(Index + 1, Count() - 1);
  WidthsChanged();
  if (!fParent->IsLoading() && fParent->TabIndex() == -1 && Count() == 1) fParent->SetTabIndexDirect(0);
  // A tab added at the end leaves the other visible indexes as they are.
  if (Index == Count() - 1)
    fParent->VisibleTabs()->Add(Index);
  else
    fParent->VisibleTabs()->Rebuild();
  TabChanged(-1, tctLayout);
}

void TkvTabs::Delete(int Index) {
  if (fUpdating) return;
  if (!fNotification && (Index < 0 || Index >= Count())) IndexError("Delete", Index);
  fUpdating = true;
  try {
    if (!fNotification) delete fItems[size_t(Index)];
    fItems.erase(fItems.begin() + Index);
    ReindexTabs(Index, Count() - 1);
    WidthsChanged();
    fParent->VisibleTabs()->Rebuild();
  } catch (...) {
    fUpdating = false;
    throw;
  }
  fUpdating = false;
  TabChanged(-1, tctLayout);
}

void TkvTabs::ExtractTab(Integer AIndex, bool ASkip) {
  fNotification = true;
  try {
    if (!ASkip) Delete(AIndex);
  } catch (...) {
    fNotification = false;
    throw;
  }
  fNotification = false;
}

void TkvTabs::Clear() {
  if (fItems.empty()) return;
  fUpdating = true;
  for (size_t i = fItems.size(); i-- > 0;) delete fItems[i];
  fItems.clear();
  fUpdating = false;
  WidthsChanged();
  fParent->VisibleTabs()->Rebuild();
  TabChanged(-1, tctLayout);
}

void TkvTabs::Move(int CurIndex, int NewIndex) {
  // Both indexes are checked before anything moves.
  if (CurIndex < 0 || CurIndex >= Count()) IndexError("Move", CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) IndexError("Move", NewIndex);
  if (CurIndex == NewIndex) return;
  TkvTab* tab = fItems[size_t(CurIndex)];
  fItems.erase(fItems.begin() + CurIndex);
  fItems.insert(fItems.begin() + NewIndex, tab);
  ReindexTabs(std::min(CurIndex, NewIndex), std::max(CurIndex, NewIndex));
  fParent->VisibleTabs()->Rebuild();
  TabChanged(-1, tctLayout);
}

void TkvTabs::SetUpdateState(bool Updating) {
  fInUpdate = Updating;
  if (!Updating) fParent->TabsUpdateEnded();
}

void TkvTabs::TabChanged(Integer AVisibleIndex, TkvTabChangedType AKind) {
  if (fParent->IsLoading() || fParent->IsDestroying()) return;
  // Within an update the layout at its end repaints all.
  if (AVisibleIndex == -1 || AKind == tctLayout || fInUpdate)
    fParent->RequestLayout();
  else
    fParent->RepaintTab(AVisibleIndex, AKind);
}

void TkvTabs::SetHotTab(Integer AVisibleIndex) {
  const Integer old = fParent->HotTab();
  if (old == AVisibleIndex) return;
  fParent->SetHotTabDirect(AVisibleIndex);
  if (old != -1 && old < VisibleCount()) TabChanged(old, tctHotTrack);
  if (AVisibleIndex != -1) TabChanged(AVisibleIndex, tctHotTrack);
}

void TkvTabs::SetFocusedTab(Integer AVisibleIndex) {
  Integer old = fParent->FocusedTab();
  if (old >= VisibleCount()) old = -1;
  if (AVisibleIndex < 0 || AVisibleIndex >= VisibleCount()) AVisibleIndex = -1;
  fParent->SetFocusedTabDirect(AVisibleIndex);
  if (old == AVisibleIndex) return;
  if (old != -1) TabChanged(old, tctKeyboardFocus);
  if (AVisibleIndex != -1) TabChanged(AVisibleIndex, tctKeyboardFocus);
  if (AVisibleIndex != -1 && !fParent->MultiLine()) {
    fParent->MakeTabVisible(AVisibleIndex);
    fParent->RequestLayout();
    fParent->UpdateHotTrackingState();
  }
}

void TkvTabs::UpdateSelectedVisibleIndex() {
  Integer old = fParent->SelectedVisibleIndex();
  if (old >= VisibleCount()) old = -1;
  Integer value = -1;
  if (fParent->TabIndex() != -1 && VisibleCount() > 0) {
    if (!fParent->VisibleTabs()->Find(fParent->TabIndex(), value) && value == VisibleCount())
      value = VisibleCount() - 1;
  }
  fParent->SetSelectedVisibleIndexDirect(value);
  if (old == value) return;
  if (old != -1) TabChanged(old, tctActive);
  if (value != -1) TabChanged(value, tctActive);
  fParent->UpdateButtonsState();
}

void TkvTabs::ResetVerticalTextBitmaps() {
  for (TkvTab* tab : fItems) tab->ResetVerticalTextBitmap();
}

void TkvTabs::RepaintImageTabs() {
  TCustomImageList* images = fParent->Images();
  if (!images || images->Count() == 0) return;
  // In a single row only the displayed tabs can be on screen.
  if (!fParent->MultiLine()) {
    const Integer last = std::min(fParent->LastVisibleTab(), VisibleCount() - 1);
    for (Integer v = std::max(fParent->FirstVisibleTab(), 0); v <= last; ++v) GetVisibleTab(v)->RepaintIfImage();
    return;
  }
  for (TkvTab* tab : fItems) tab->RepaintIfImage();
}

// ---------------------------------------------------------------------------
// TkvVisibleTabList
// ---------------------------------------------------------------------------

TkvTab* TkvVisibleTabList::GetTab(Integer AVisibleIndex) const {
  if (fItems.empty()) RaiseError("TkvVisibleTabList", "GetTab", "There are no visible tabs");
  if (AVisibleIndex < 0 || AVisibleIndex >= Count())
    RaiseError("TkvVisibleTabList", "GetTab", VisibleIndexText(AVisibleIndex, Count()));
  return fControl->Tabs()->GetTab(fItems[size_t(AVisibleIndex)]);
}

bool TkvVisibleTabList::Find(Integer ATabIndex, Integer& APosition) const {
  const Integer n = Count();
  if (n == 0) {
    APosition = 0;
    return false;
  }
  if (fItems.front() >= ATabIndex) {
    APosition = 0;
    return fItems.front() == ATabIndex;
  }
  if (fItems.back() <= ATabIndex) {
    APosition = fItems.back() == ATabIndex ? n - 1 : n;
    return fItems.back() == ATabIndex;
  }
  Integer low = 0, high = n - 1;
  while (high - low > 1) {
    const Integer middle = (low + high) / 2;
    if (fItems[size_t(middle)] == ATabIndex) {
      APosition = middle;
      return true;
    }
    if (ATabIndex < fItems[size_t(middle)])
      high = middle;
    else
      low = middle;
  }
  APosition = high;
  return false;
}

Integer TkvVisibleTabList::IndexOf(Integer ATabIndex) const {
  Integer p;
  return Find(ATabIndex, p) ? p : -1;
}

void TkvVisibleTabList::Add(Integer ATabIndex) {
  Integer p;
  if (!Find(ATabIndex, p)) fItems.insert(fItems.begin() + p, ATabIndex);
}

void TkvVisibleTabList::Remove(Integer ATabIndex) {
  Integer p;
  if (Find(ATabIndex, p)) fItems.erase(fItems.begin() + p);
}

void TkvVisibleTabList::Rebuild() {
  fItems.clear();
  TkvTabs* tabs = fControl->Tabs();
  if (!tabs) return;
  for (Integer i = 0; i < tabs->Count(); ++i)
    if (tabs->GetTab(i)->Visible()) fItems.push_back(i);
}

// ---------------------------------------------------------------------------
// TkvTabSlants
// ---------------------------------------------------------------------------

void TkvTabSlants::Assign(const TPersistent* Source) {
  if (auto* slants = dynamic_cast<const TkvTabSlants*>(Source)) {
    SetKind(slants->Kind());
    SetPositions(slants->Positions());
    return;
  }
  TPersistent::Assign(Source);
}

void TkvTabSlants::SetKind(TkvTabSlantKind Value) {
  if (fKind == Value) return;
  fKind = Value;
  Changed();
}

void TkvTabSlants::SetPositions(TkvTabSlantPositions Value) {
  if (fPositions == Value) return;
  fPositions = Value;
  Changed();
}

void TkvTabSlants::Changed() {
  if (fOnChange) fOnChange(this);
}

// ---------------------------------------------------------------------------
// TkvPCImageList
// ---------------------------------------------------------------------------

TkvPCImageList::TkvPCImageList(TkvCustomTabControl* AParent) : fParent(AParent) {
  fChangeLink.SetOnChange(TNotifyEvent(this, &TkvPCImageList::BaseImagesChanged));
  fFreeNotificator = std::make_unique<TkvFreeNotificator>(nullptr);
  fFreeNotificator->SetOnSenderFreed(TkvSenderFreedEvent::Function([this](TComponent*) { BaseImagesFreed(nullptr); }, this));
}

TkvPCImageList::~TkvPCImageList() {
  if (fBaseImages) {
    fBaseImages->UnRegisterChanges(&fChangeLink);
    fFreeNotificator->RemoveSender(fBaseImages);
  }
}

void TkvPCImageList::SetBaseImages(TCustomImageList* Value) {
  if (fBaseImages == Value) return;
  if (fBaseImages) {
    fBaseImages->UnRegisterChanges(&fChangeLink);
    fFreeNotificator->RemoveSender(fBaseImages);
  }
  fBaseImages = Value;
  if (fBaseImages) {
    fBaseImages->RegisterChanges(&fChangeLink);
    fFreeNotificator->AddSender(fBaseImages);
  }
  Rebuild();
  Changed();
}

void TkvPCImageList::BaseImagesChanged(TObject*) {
  Rebuild();
  Changed();
}

void TkvPCImageList::BaseImagesFreed(TObject*) {
  fBaseImages = nullptr;
  Rebuild();
  Changed();
}

void TkvPCImageList::SetRotation(TkvPCTextDirection Value) {
  if (fRotation == Value) return;
  fRotation = Value;
  Rebuild();
  Changed();
}

void TkvPCImageList::Changed() {
  if (fOnChange) fOnChange(this);
}

TSize TkvPCImageList::GetImageSize() const {
  if (fBaseImages && fBaseImages->Width() > 0 && fBaseImages->Height() > 0)
    return TSize{fBaseImages->Width(), fBaseImages->Height()};
  return TSize{0, 0};
}

TSize TkvPCImageList::GetRotatedImageSize() const {
  TSize s = GetImageSize();
  if (fRotation != tdHorizontal) std::swap(s.cx, s.cy);
  return s;
}

void TkvPCImageList::Rebuild() {
  fRotatedImages.clear();
  if (fRotation == tdHorizontal || !fBaseImages || fBaseImages->Count() == 0) return;
  fRotatedImages.resize(size_t(fBaseImages->Count()));
  for (TRotatedImage& image : fRotatedImages) {
    image.Bitmap = std::make_unique<TBitmap>();
    image.Bitmap->SetPixelFormat(pf32bit);
  }
}

void TkvPCImageList::PaintBackground(TBitmap* ABitmap, Integer AIndex, TColor ABackgroundColor) {
  const TSize size = GetImageSize();
  ABitmap->SetSize(size.cx, size.cy);
  ABitmap->Canvas()->Brush()->SetColor(ABackgroundColor);
  ABitmap->Canvas()->FillRect(TRect(0, 0, size.cx, size.cy));
  if (fOnPrepareBitmap) fOnPrepareBitmap(ABitmap, AIndex);
}

void TkvPCImageList::PaintInto(TBitmap* ABitmap, Integer AIndex, bool AEnabled, TColor ABackgroundColor) {
  PaintBackground(ABitmap, AIndex, ABackgroundColor);
  fBaseImages->Draw(ABitmap->Canvas(), 0, 0, AIndex, AEnabled);
}

void TkvPCImageList::Draw(TCanvas* ACanvas, Integer X, Integer Y, bool AEnabled, TColor ABackgroundColor,
                          Integer AIndex) {
  if (!fBaseImages || fBaseImages->Count() == 0) RaiseError("TkvPCImageList", "Draw", "BaseImages is not assigned");
  if (AIndex < 0 || AIndex >= fBaseImages->Count())
    RaiseError("TkvPCImageList", "Draw",
               Format("Index (%d) must be between 0 and %d", {AIndex, fBaseImages->Count() - 1}));
  const bool native = fParent->Painter() && fParent->Painter()->IsNativePainting();
  if (fRotation != tdHorizontal && size_t(AIndex) < fRotatedImages.size()) {
    TRotatedImage& image = fRotatedImages[size_t(AIndex)];
    // The background is cheap to make again; turning the image is what the cache saves.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    PaintBackground(bitmap.get(), AIndex, ABackgroundColor);
    std::vector<Cardinal> background;
    background.reserve(size_t(bitmap->Width()) * size_t(bitmap->Height()));
    for (Integer y = 0; y < bitmap->Height(); ++y) {
      const Cardinal* row = bitmap->ScanLine(y);
      background.insert(background.end(), row, row + bitmap->Width());
    }
    if (!image.Valid || image.Enabled != AEnabled || image.Background != background) {
      fBaseImages->Draw(bitmap->Canvas(), 0, 0, AIndex, AEnabled);
      TkvCanvas(ACanvas).RotateBitmap(bitmap.get(), fRotation == tdVertBottomToTop ? 1 : 2, false);
      image.Bitmap = std::move(bitmap);
      image.Valid = true;
      image.Enabled = AEnabled;
      image.Background = std::move(background);
    }
    ACanvas->Draw(X, Y, image.Bitmap.get());
    return;
  }
  if (native) {
    fBaseImages->Draw(ACanvas, X, Y, AIndex, AEnabled);
    return;
  }
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  PaintInto(&bitmap, AIndex, AEnabled, ABackgroundColor);
  ACanvas->Draw(X, Y, &bitmap);
}

// ---------------------------------------------------------------------------
// Painter classes and the painter's view of the control
// ---------------------------------------------------------------------------

TkvPCCustomPainter* TkvPCPainterMeta::Create(TkvCustomTabControl* AParentControl) const {
  if (!fCreate) throw EAbstractError(Format("Cannot create an instance of the abstract class %s", {ClassName()}));
  return fCreate(AParentControl);
}

TkvCanvas* TkvPCPainterParentInfo::Canvas() const { return fControl->KvCanvas(); }
TFont* TkvPCPainterParentInfo::Font() const { return fControl->Font(); }
TColor TkvPCPainterParentInfo::Color() const { return fControl->Color(); }
Integer TkvPCPainterParentInfo::Height() const { return fControl->Height(); }
Integer TkvPCPainterParentInfo::Width() const { return fControl->Width(); }
bool TkvPCPainterParentInfo::HideTabs() const { return fControl->HideTabs(); }
Integer TkvPCPainterParentInfo::ImageBorder() const { return fControl->ImageBorder(); }
Integer TkvPCPainterParentInfo::SelectedTab() const { return fControl->SelectedVisibleIndex(); }
bool TkvPCPainterParentInfo::MultiLine() const { return fControl->MultiLine(); }
TkvPCNavigatorButtons TkvPCPainterParentInfo::NavigatorButtons() const { return fControl->NavigatorButtons(); }
TkvPCNavigatorButtonState TkvPCPainterParentInfo::NavigatorButtonState(TkvPCNavigatorButton AButton) const {
  return fControl->NavigatorButtonState(AButton);
}
TkvPCNavigatorPosition TkvPCPainterParentInfo::NavigatorPosition() const { return fControl->NavigatorPosition(); }
TkvPCOptions TkvPCPainterParentInfo::Options() const { return fControl->Options(); }
bool TkvPCPainterParentInfo::RaggedRight() const { return fControl->RaggedRight(); }
TkvTabSlants* TkvPCPainterParentInfo::TabSlants() const { return fControl->TabSlants(); }
bool TkvPCPainterParentInfo::Rotate() const { return fControl->Rotate(); }
Integer TkvPCPainterParentInfo::RowCount() const { return fControl->RowCount(); }
bool TkvPCPainterParentInfo::ScrollOpposite() const { return fControl->ScrollOpposite(); }
bool TkvPCPainterParentInfo::ShowFrame() const { return fControl->ShowFrame(); }
Integer TkvPCPainterParentInfo::TabHeight() const { return fControl->TabHeight(); }
TkvTabPosition TkvPCPainterParentInfo::TabPosition() const { return fControl->TabPosition(); }
Integer TkvPCPainterParentInfo::TabWidth() const { return fControl->TabWidth(); }
Integer TkvPCPainterParentInfo::OppositeRowCount() const { return fControl->RowCount() - fControl->LeadingRowCount(); }
bool TkvPCPainterParentInfo::FixedFrameWidth() const { return fControl->FixedFrameWidth(); }
const TRect& TkvPCPainterParentInfo::LeadingBand() const { return fControl->LeadingBand(); }
const TRect& TkvPCPainterParentInfo::TrailingBand() const { return fControl->TrailingBand(); }
TkvTab* TkvPCPainterParentInfo::VisibleTab(Integer AVisibleIndex) const {
  return fControl->VisibleTabs()->GetTab(AVisibleIndex);
}
Integer TkvPCPainterParentInfo::VisibleTabCount() const { return fControl->VisibleTabs()->Count(); }
TWinControl* TkvPCPainterParentInfo::ActivePageControl() const { return fControl->GetActivePageControl(); }
TWinControl* TkvPCPainterParentInfo::TabPage(Integer AVisibleIndex) const {
  return fControl->GetTabPage(VisibleTab(AVisibleIndex)->Index());
}

TColor TkvPCPainterParentInfo::PageColor(Integer AVisibleIndex) const {
  if (TWinControl* page = TabPage(AVisibleIndex)) return page->Color();
  return fControl->Color();
}

TColor TkvPCPainterParentInfo::TabColor(Integer AVisibleIndex) const {
  TColor color = VisibleTab(AVisibleIndex)->Color();
  if (color != clDefault) return color;
  TWinControl* page = TabPage(AVisibleIndex);
  if (page && (fControl->Options().Contains(pcoUsePageColorForTab) || fControl->PainterClass()->AlwaysUsePageColorForTab()) &&
      !page->ParentColor())
    return page->Color();
  return color;
}

bool TkvPCPainterParentInfo::HasRowsOnBothSides() const {
  const TkvTabPosition p = fControl->TabPosition();
  if (p == tpTop || p == tpLeft) return fControl->LeadingRowCount() != fControl->RowCount();
  return fControl->LeadingRowCount() != 0;
}

// ---------------------------------------------------------------------------
// TkvPCCustomPainter
// ---------------------------------------------------------------------------

TkvPCCustomPainter::TkvPCCustomPainter(TkvCustomTabControl* AParentControl)
    : fParentControl(AParentControl), fParentInfo(std::make_unique<TkvPCPainterParentInfo>(AParentControl)) {}

TkvPCCustomPainter::~TkvPCCustomPainter() {
  for (HRGN rgn : fSavedClipRegions)
    if (rgn) DeleteObject(rgn);
}

TkvCanvas* TkvPCCustomPainter::Canvas() const { return fCanvasOverride ? fCanvasOverride : fParentInfo->Canvas(); }

void TkvPCCustomPainter::GetTabCorrection(Integer, TkvPCOffsets& ACorrection) { ACorrection = TkvPCOffsets(); }

Integer TkvPCCustomPainter::GetButtonsDistance(TkvPCNavigatorButton, TkvPCNavigatorButton) { return 0; }

TColor TkvPCCustomPainter::GetPageColor() {
  const Integer selected = fParentInfo->SelectedTab();
  return selected != -1 ? fParentInfo->PageColor(selected) : fParentInfo->Color();
}

void TkvPCCustomPainter::GetTabsRectOffset(TRect& R) {
  R = TRect();
  if (fParentInfo->HideTabs() || fParentInfo->RowCount() == 0) return;
  const TRect& lead = fParentInfo->LeadingBand();
  const TRect& trail = fParentInfo->TrailingBand();
  const Integer w = fParentInfo->Width(), h = fParentInfo->Height();
  switch (fParentInfo->TabPosition()) {
    case tpTop: R.Top = lead.Bottom; break;
    case tpBottom: R.Top = h - trail.Top; break;
    case tpLeft: R.Top = lead.Right; break;
    case tpRight: R.Top = w - trail.Left; break;
  }
  if (fParentInfo->HasRowsOnBothSides()) {
    switch (fParentInfo->TabPosition()) {
      case tpTop: R.Bottom = h - trail.Top; break;
      case tpBottom: R.Bottom = lead.Bottom; break;
      case tpLeft: R.Bottom = w - trail.Left; break;
      case tpRight: R.Bottom = lead.Right; break;
    }
  }
}

void TkvPCCustomPainter::GetPageClientRectOffset(TRect& R) {
  GetTabsRectOffset(R);
  if (HasFrame()) {
    const Integer f = GetFrameWidth();
    R = TRect(R.Left + f, R.Top + f, R.Right + f, R.Bottom + f);
  }
}

bool TkvPCCustomPainter::HasFrame() { return fParentInfo->ShowFrame(); }

TRect TkvPCCustomPainter::RotateOffsets(const TRect& O) const {
  switch (fParentInfo->TabPosition()) {
    case tpTop: return O;
    case tpBottom: return TRect(O.Left, O.Bottom, O.Right, O.Top);
    case tpLeft: return TRect(O.Top, O.Left, O.Bottom, O.Right);
    case tpRight: return TRect(O.Bottom, O.Left, O.Top, O.Right);
  }
  return O;
}

namespace {
TRect Shrink(const TRect& R, const TRect& O) {
  TRect r(R.Left + O.Left, R.Top + O.Top, R.Right - O.Right, R.Bottom - O.Bottom);
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}
}  // namespace

TRect TkvPCCustomPainter::GetPageFrameRect() {
  TRect o;
  GetTabsRectOffset(o);
  return Shrink(TRect(0, 0, fParentInfo->Width(), fParentInfo->Height()), RotateOffsets(o));
}

TRect TkvPCCustomPainter::GetPageClientRect() {
  TRect o;
  GetPageClientRectOffset(o);
  return Shrink(TRect(0, 0, fParentInfo->Width(), fParentInfo->Height()), RotateOffsets(o));
}

TkvPCTextDirection TkvPCCustomPainter::TextDirection() const {
  return const_cast<TkvPCCustomPainter*>(this)->IsNativePainting() ? tdHorizontal : fParentControl->TextDirection();
}

void TkvPCCustomPainter::FillPageClientRect() { Canvas()->FillColor(GetPageClientRect(), GetPageColor()); }

TColor TkvPCCustomPainter::GetTabBaseColor(Integer AVisibleIndex) { return fParentInfo->TabColor(AVisibleIndex); }

TkvRegion* TkvPCCustomPainter::GetTabClipRegion(Integer AVisibleIndex) {
  return new TkvRegion(fParentInfo->VisibleTab(AVisibleIndex)->GetVisibleRect());
}

void TkvPCCustomPainter::GetNativeTabPartAndState(Integer, int& APart, int& AState) { APart = AState = 0; }

TRect TkvPCCustomPainter::GetNativeTabUprightRect(Integer AVisibleIndex) {
  TBitmap* bitmap = fParentInfo->VisibleTab(AVisibleIndex)->PaintBitmap();
  return TRect(0, 0, bitmap->Width(), bitmap->Height());
}

void TkvPCCustomPainter::DoAfterPaintTab(Integer AVisibleIndex) {
  fParentControl->AfterPaintTab(Canvas(), fParentInfo->VisibleTab(AVisibleIndex), fImageAndTextInfo);
}

void TkvPCCustomPainter::PaintTabsAndPage() {
  if (!fParentInfo->HideTabs()) {
    PaintButtons();
    PaintTabs();
  }
  PaintPageArea();
}

void TkvPCCustomPainter::PaintPageArea() {
  if (HasFrame()) PaintFrame();
  FillPageClientRect();
  Canvas()->ExcludeClipRect(GetPageFrameRect());
}

void TkvPCCustomPainter::SetTabImageAndTextRects(Integer AVisibleIndex, const TRect& AImageRect,
                                                 const TRect& ATextRect) {
  fImageAndTextInfo.VisibleIndex = AVisibleIndex;
  fImageAndTextInfo.ImageRect = AImageRect;
  fImageAndTextInfo.TextRect = ATextRect;
}

void TkvPCCustomPainter::InvalidateTab(Integer AVisibleIndex) {
  const TRect r = fParentInfo->VisibleTab(AVisibleIndex)->GetVisibleRect();
  if (!r.IsEmpty()) fParentControl->InvalidateRect(r, false);
}

TColor TkvPCCustomPainter::GetTabTextColor(Integer AVisibleIndex) {
  TkvTab* tab = fParentInfo->VisibleTab(AVisibleIndex);
  if (tab->Highlighted()) {
    if (!IsNativePainting()) return clHighlightText;
    // The visual style's text colour of the tab's part in its state, else the control's font colour.
    int part, state;
    GetNativeTabPartAndState(AVisibleIndex, part, state);
    COLORREF color;
    if (HTHEME theme = GetOpenTheme(totTab); theme && SUCCEEDED(ThemedGetColor(theme, part, state, TMT_TEXTCOLOR, color)))
      return TColor(color);
    return fParentControl->Font()->Color();
  }
  // The system's fixed version (the NT line from 5 on) has the hot-light colour.
  if (tab->IsHot()) return clHotLight;
  return clBtnText;
}

void TkvPCCustomPainter::SaveClipRgn() {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(Canvas()->GetHandle(), rgn) != 1) {
    DeleteObject(rgn);
    rgn = nullptr;
  }
  fSavedClipRegions.push_back(rgn);
}

void TkvPCCustomPainter::RestoreClipRgn() {
  if (fSavedClipRegions.empty()) return;
  HRGN rgn = fSavedClipRegions.back();
  fSavedClipRegions.pop_back();
  SelectClipRgn(Canvas()->GetHandle(), rgn);
  if (rgn) DeleteObject(rgn);
}

bool TkvPCCustomPainter::SetClipRect(const TRect& R, bool AIntersect) {
  if (R.IsEmpty() || (AIntersect && !Canvas()->RectVisible(R))) return false;
  SaveClipRgn();
  if (AIntersect)
    Canvas()->IntersectClipRect(R);
  else
    Canvas()->ApplyClipRegion(new TkvRegion(R), roSet);
  return true;
}

// The layout of a tab's image and caption. The rectangles are worked out in
// the caption's own upright frame (the caption reading from left to right)
// and turned back into the control's coordinates.
namespace {

TRect UprightToActual(const TRect& U, const TRect& T, TkvPCTextDirection D) {
  switch (D) {
    case tdHorizontal: return TRect(T.Left + U.Left, T.Top + U.Top, T.Left + U.Right, T.Top + U.Bottom);
    case tdVertBottomToTop: return TRect(T.Left + U.Top, T.Bottom - U.Right, T.Left + U.Bottom, T.Bottom - U.Left);
    case tdVertTopToBottom: return TRect(T.Right - U.Bottom, T.Top + U.Left, T.Right - U.Top, T.Top + U.Right);
  }
  return U;
}

// The caption cut with "..." at its end until it fits; empty when nothing fits.
String CutCaption(TkvCanvas* ACanvas, const String& AText, Integer ARoom) {
  if (ACanvas->TextWidth(AText) <= ARoom) return AText;
  String s = AText;
  while (!s.empty()) {
    size_t cut = s.size() - 1;
    while (cut > 0 && (Byte(s[cut]) & 0xC0) == 0x80) --cut;
    s.erase(cut);
    const String candidate = s + "...";
    if (ACanvas->TextWidth(candidate) <= ARoom) return candidate;
  }
  return String();
}

}  // namespace

void TkvPCCustomPainter::CalculateTabContentRects(Integer AVisibleIndex, const TRect& ATabRect,
                                                  TkvPCTextDirection ADirection, TRect& AImageRect,
                                                  TRect& ATextRect, String& AText) {
  TkvTab* tab = fParentInfo->VisibleTab(AVisibleIndex);
  const bool vertical = ADirection != tdHorizontal;
  const Integer along = vertical ? ATabRect.Height() : ATabRect.Width();
  const Integer across = vertical ? ATabRect.Width() : ATabRect.Height();
  const int orientation = tab->GetOrientation();
  const bool raised = IsTabRaised(AVisibleIndex);
  const bool presses = PainterClass()->PressesTabs();
  const Integer imageIndex = fParentControl->GetTabImageIndex(tab->Index());
  const TSize imageSize = fParentControl->ImageList()->GetImageSize();
  const Integer border = fParentInfo->ImageBorder();
  TRect image, text;
  Integer textLeft = 0;
  AText = tab->Caption();
  if (imageIndex != -1) {
    TkvPCOffsets o;
    GetDrawImageOffsets(AVisibleIndex, o);
    if (PainterClass()->KeepsSelectedRowNextToPage() && (orientation == 5 || orientation == 7 || orientation == 10))
      std::swap(o.Top, o.Bottom);
    const Integer shift = presses && raised ? 1 : 0;
    const Integer top = o.Top + (across - o.Top - o.Bottom - imageSize.cy) / 2 + shift;
    if (AText.empty()) {
      TkvPCPair w;
      GetDrawImageWithoutTextOffsets(AVisibleIndex, w);
      const Integer left = w.First + (along - w.First - w.Second - imageSize.cx) / 2 + shift;
      image = TRect(left, top, left + imageSize.cx, top + imageSize.cy);
    } else {
      const Integer left = (ADirection == tdVertTopToBottom ? o.Left : o.Left) + border + shift;
      image = TRect(left, top, left + imageSize.cx, top + imageSize.cy);
      textLeft = image.Right + border + GetImageTextDistance(AVisibleIndex);
    }
  }
  if (!AText.empty()) {
    TkvPCOffsets o;
    GetDrawTextOffsets(AVisibleIndex, o);
    if (imageIndex == -1) textLeft = o.Left;
    Integer textRight = along - o.Right;
    const Integer height = CaptionHeight();
    const Integer top = o.Top + (across - o.Top - o.Bottom - height) / 2;
    const Integer width = Canvas()->TextWidth(AText);
    if (width > textRight - textLeft) {
      TkvPCPair normal, clipped;
      GetTabContentOffsets(AVisibleIndex, normal);
      GetTabContentOffsetsWhenClipped(AVisibleIndex, clipped);
      if (imageIndex == -1) textLeft -= normal.First - clipped.First;
      textRight += normal.Second - clipped.Second;
      AText = CutCaption(Canvas(), AText, textRight - textLeft);
      if (AText == "&...") AText.clear();
      text = TRect(textLeft, top, textRight, top + height);
    } else {
      Integer left = textLeft + (textRight - textLeft - width) / 2;
      if (fParentInfo->Rotate() && fParentInfo->TabWidth() == 0 && fParentControl->MaxRotatedTabWidth() == 0 &&
          imageIndex == -1) {
        const Integer widest = fParentControl->RotatedCaptionWidth();
        const Integer start = textLeft + (textRight - textLeft - widest) / 2;
        if (fParentControl->TabCaptionAlignment() == taLeftJustify) left = start;
        if (fParentControl->TabCaptionAlignment() == taRightJustify) left = start + widest - width;
      }
      text = TRect(left, top, left + width, top + height);
    }
  }
  AImageRect = image.IsEmpty() ? TRect() : UprightToActual(image, ATabRect, ADirection);
  ATextRect = text.IsEmpty() || AText.empty() ? TRect() : UprightToActual(text, ATabRect, ADirection);
}

Integer TkvPCCustomPainter::CaptionHeight() {
  // Measured once per paint: every caption of a paint has the control's font.
  if (fCaptionHeight < 0) fCaptionHeight = Canvas()->TextHeight("Zg");
  return fCaptionHeight;
}

void TkvPCCustomPainter::DrawTabText(TCanvas* ACanvas, const TRect& R, const String& AText, bool AEnabled,
                                     TkvPCTextDirection, Integer) {
  ACanvas->Brush()->SetStyle(bsClear);
  TRect r = R;
  const UINT flags = DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOCLIP;
  if (!AEnabled) {
    const TColor color = ACanvas->Font()->Color();
    TRect shifted = r;
    OffsetRect(shifted, 1, 1);
    ACanvas->Font()->SetColor(clBtnHighlight);
    DrawTextOnDC(ACanvas->Handle(), AText, shifted, flags);
    ACanvas->Font()->SetColor(clBtnShadow);
    DrawTextOnDC(ACanvas->Handle(), AText, r, flags);
    ACanvas->Font()->SetColor(color);
  } else {
    DrawTextOnDC(ACanvas->Handle(), AText, r, flags);
  }
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TkvPCCustomPainter::DrawTabImageAndText(Integer AVisibleIndex) {
  TkvTab* tab = fParentInfo->VisibleTab(AVisibleIndex);
  TkvCanvas* canvas = Canvas();
  fParentControl->PrepareTabFont(tab, canvas);
  const TkvPCTextDirection direction = TextDirection();
  TRect imageRect, textRect;
  String text;
  const Integer imageIndex = fParentControl->GetTabImageIndex(tab->Index());
  if (IsNativePainting()) {
    // Native painters lay the content out upright in the tab's paint bitmap,
    // which their DrawTab turns for the tab's place.
    TBitmap* bitmap = tab->PaintBitmap();
    CalculateTabContentRects(AVisibleIndex, GetNativeTabUprightRect(AVisibleIndex), tdHorizontal, imageRect, textRect,
                             text);
    SetTabImageAndTextRects(AVisibleIndex, imageRect, textRect);
    if (imageIndex != -1 && !imageRect.IsEmpty())
      fParentControl->ImageList()->Draw(bitmap->Canvas(), imageRect.Left, imageRect.Top, tab->GetRealEnabled(),
                                        GetTabColor(AVisibleIndex), imageIndex);
    if (!text.empty() && !textRect.IsEmpty()) {
      int part, state;
      GetNativeTabPartAndState(AVisibleIndex, part, state);
      bitmap->Canvas()->SetFont(canvas->GetFont());
      if (HTHEME theme = GetOpenTheme(totTab))
        ThemedDrawText(theme, bitmap->Canvas()->Handle(), part, state, text, -1,
                       DT_SINGLELINE | DT_LEFT | DT_TOP | DT_END_ELLIPSIS, 0, textRect);
    }
    return;
  }
  const TRect tabRect = tab->GetBoundsRect();
  CalculateTabContentRects(AVisibleIndex, tabRect, direction, imageRect, textRect, text);
  SetTabImageAndTextRects(AVisibleIndex, imageRect, textRect);
  const TColor background = GetTabColor(AVisibleIndex);
  if (imageIndex != -1 && !imageRect.IsEmpty())
    fParentControl->ImageList()->Draw(canvas->Canvas(), imageRect.Left, imageRect.Top, tab->GetRealEnabled(),
                                      background, imageIndex);
  if (!text.empty() && !textRect.IsEmpty()) {
    const bool vertical = direction != tdHorizontal;
    const Integer w = vertical ? textRect.Height() : textRect.Width();
    const Integer h = vertical ? textRect.Width() : textRect.Height();
    // The caption's bitmap is kept with its tab and drawn again as it stands
    // until the tab changes (RepaintTab), the layout is redone or the
    // control's look changes; turned captions are thus not turned again.
    TBitmap* bitmap = tab->NeedVerticalTextBitmap();
    if (bitmap->Width() != textRect.Width() || bitmap->Height() != textRect.Height()) {
      bitmap->SetPixelFormat(pf32bit);
      bitmap->SetSize(w, h);
      bitmap->Canvas()->Brush()->SetColor(background == clDefault ? fParentInfo->Color() : background);
      bitmap->Canvas()->FillRect(TRect(0, 0, w, h));
      PrepareTabBitmap(bitmap, textRect, AVisibleIndex);
      bitmap->Canvas()->SetFont(canvas->GetFont());
      DrawTabText(bitmap->Canvas(), TRect(0, 0, w, h), text, tab->GetRealEnabled(), direction, AVisibleIndex);
      if (vertical) canvas->RotateBitmap(bitmap, direction == tdVertBottomToTop ? 1 : 2, false);
    }
    canvas->Canvas()->CopyRect(textRect, bitmap->Canvas(), TRect(0, 0, textRect.Width(), textRect.Height()));
  }
  // The clip already lies inside the tab's clip region (PaintTab set it);
  // the content stays untouched while the background and frame are drawn.
  if (!IsNativePainting()) {
    if (!imageRect.IsEmpty()) canvas->ExcludeClipRect(imageRect);
    if (!textRect.IsEmpty()) canvas->ExcludeClipRect(textRect);
  }
}

// ---------------------------------------------------------------------------
// TkvCustomTabControl
// ---------------------------------------------------------------------------

TkvCustomTabControl::TkvCustomTabControl(TComponent* AOwner) : TkvControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csCaptureMouse);
  style.Include(csClickEvents);
  style.Include(csOpaque);
  style.Include(csDoubleClicks);
  style.Include(csParentBackground);
  SetControlStyle(style);
  SetColor(clBtnFace);
  SetBounds(Left(), Top(), 289, 193);
  SetTabStop(true);
  fTabSlants = std::make_unique<TkvTabSlants>(this);
  fTabSlants->SetOnChange(TNotifyEvent::Function([this](TObject*) { LayoutChanged(); }, this));
  fImages = std::make_unique<TkvPCImageList>(this);
  fImages->SetOnChange(TNotifyEvent(this, &TkvCustomTabControl::ImageListChange));
  fImages->SetOnPrepareBitmap(TkvPCPrepareBitmapEvent::Function(
      [this](TBitmap* ABitmap, Integer) {
        if (fPainter)
          fPainter->PrepareTabBitmap(ABitmap, fPainter->ImageAndTextInfo().ImageRect,
                                     fPainter->ImageAndTextInfo().VisibleIndex);
      },
      this));
  fVisibleTabList = std::make_unique<TkvVisibleTabList>(this);
  fTabs = std::make_unique<TkvTabs>(this);
  SetStyle(kvPCDefaultStyle);
  if (!IsDesigning()) {
    fGoDialog = new TkvPCGoDialog(this);
    fGoDialog->SetOnSelect(TkvPCGoDialogSelectEvent(this, &TkvCustomTabControl::ResetTabState));
  }
}

TkvCustomTabControl::~TkvCustomTabControl() {
  fDestroyingControl = true;
  StopTimer();
  delete fTimer;
  fTimer = nullptr;
  delete fGoDialog;
  fGoDialog = nullptr;
  fTabs.reset();
  fImages.reset();
  fTabSlants.reset();
  ReleasePCPainter(fPainter);
  fPainter = nullptr;
  fVisibleTabList.reset();
}

TkvPCPainterClass TkvCustomTabControl::PainterClass() const { return fPainter ? fPainter->ClassType() : nullptr; }

bool TkvCustomTabControl::IsReversedOrder() const {
  const bool topToBottom = fOptions.Contains(pcoTopToBottomText);
  if (IsTabsOnLeftOrRight()) return !fRotate && !topToBottom;
  return fRotate && topToBottom;
}

TkvPCTextDirection TkvCustomTabControl::TextDirection() const {
  const bool vertical = IsTabsOnLeftOrRight() ? !fRotate : fRotate;
  if (!vertical) return tdHorizontal;
  return fOptions.Contains(pcoTopToBottomText) ? tdVertTopToBottom : tdVertBottomToTop;
}

void TkvCustomTabControl::RequestLayout() {
  const bool keep = fKeepTabWidths;
  fKeepTabWidths = true;
  try {
    LayoutChanged();
  } catch (...) {
    fKeepTabWidths = keep;
    throw;
  }
  fKeepTabWidths = keep;
}

bool TkvCustomTabControl::IsTabsUpdating() const { return fTabs && fTabs->UpdateCount() > 0; }

void TkvCustomTabControl::TabsUpdateEnded() {
  if (!fLayoutPending) return;
  fLayoutPending = false;
  const bool forget = fForgetWidthsPending;
  fForgetWidthsPending = false;
  if (forget)
    LayoutChanged();
  else
    RequestLayout();
  // A tab selected within the update is scrolled into view on the new layout.
  if (fShowSelectedPending && !fMultiLine && fSelectedVisibleIndex != -1) {
    fShowSelectedPending = false;
    MakeTabVisible(fSelectedVisibleIndex);
    RequestLayout();
  }
  fShowSelectedPending = false;
}

void TkvCustomTabControl::RedrawAll() {
  if (HandleAllocated()) RedrawWithChildren();
}

void TkvCustomTabControl::RepaintTab(Integer AVisibleIndex, TkvTabChangedType AKind) {
  if (fPainter && AVisibleIndex >= 0 && AVisibleIndex < fVisibleTabList->Count())
    fPainter->RepaintTab(AVisibleIndex, AKind);
}

// Style and painter ----------------------------------------------------------

void TkvCustomTabControl::SetStyle(TkvPCStyleID Value) {
  if (Value == kvPCDefaultStyle) {
    TkvPCStyleID id = GetPCStyleIDByLookAndFeel(LookAndFeel());
    if (id == -1) id = GetPCDefaultStyleID(LookAndFeel());
    ApplyStyle(id);
    fStyle = kvPCDefaultStyle;
    return;
  }
  if (Value == fStyle || !GetPCPainterClass(Value)) return;
  fStyle = Value;
  ApplyStyle(Value);
}

void TkvCustomTabControl::ApplyStyle(TkvPCStyleID AStyle) {
  TkvPCPainterClass cls = GetPCPainterClass(AStyle);
  if (!cls || (fPainter && fPainter->ClassType() == cls)) return;
  TkvPCCustomPainter* painter = GetPCPainterInstance(cls, this);
  ReleasePCPainter(fPainter);
  fPainter = painter;
  if (!cls->AllowRotate()) fRotate = false;
  fTabs->ResetVerticalTextBitmaps();
  LayoutChanged();
  RedrawAll();
}

void TkvCustomTabControl::SetRotate(bool Value) {
  if (Value && PainterClass() && !PainterClass()->AllowRotate())
    throw Exception(Format("%s style does not support rotation of tabs", {PainterClass()->GetStyleName()}));
  if (fRotate == Value) return;
  fRotate = Value;
  LayoutChanged();
}

Integer TkvCustomTabControl::MaxRotatedTabWidth() {
  if (fMaxRotatedTabWidth > 0 && fPainter) {
    const Integer minimum = fPainter->GetMinTabNormalWidth(-1);
    if (fMaxRotatedTabWidth < minimum) fMaxRotatedTabWidth = minimum;
  }
  return fMaxRotatedTabWidth;
}

void TkvCustomTabControl::SetMaxRotatedTabWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (Value > 0 && fPainter) Value = std::max(Value, fPainter->GetMinTabNormalWidth(-1));
  if (fMaxRotatedTabWidth == Value) return;
  fMaxRotatedTabWidth = Value;
  if (fRotate && fVisibleTabList->Count() > 0) LayoutChanged();
}

void TkvCustomTabControl::SetHideTabs(bool Value) {
  if (fHideTabs == Value) return;
  fHideTabs = Value;
  Invalidate();
  Realign();
}

void TkvCustomTabControl::SetHotTrack(bool Value) {
  if (fHotTrack == Value) return;
  fHotTrack = Value;
  UpdateHotTrackingState();
}

void TkvCustomTabControl::SetImageBorder(Integer Value) {
  if (Value < 0 || Value == fImageBorder) return;
  fImageBorder = Value;
  if (fVisibleTabList->Count() > 0) LayoutChanged();
}

void TkvCustomTabControl::SetMultiLine(bool Value) {
  if (fMultiLine == Value) return;
  fMultiLine = Value;
  LayoutChanged();
}

void TkvCustomTabControl::SetNavigatorPosition(TkvPCNavigatorPosition Value) {
  if (fNavigatorPosition == Value) return;
  fNavigatorPosition = Value;
  LayoutChanged();
}

void TkvCustomTabControl::SetOptions(TkvPCOptions Value) {
  if (fOptions == Value) return;
  const TkvPCOptions changed = (fOptions - Value) + (Value - fOptions);
  fOptions = Value;
  constexpr TkvPCOptions layout{pcoCloseButton, pcoFixedTabWidthWhenRotated, pcoGoDialog, pcoGradient,
                                pcoGradientClientArea, pcoNoArrows, pcoTopToBottomText};
  if (!(changed * layout).Empty())
    LayoutChanged();
  else if (changed.Contains(pcoUsePageColorForTab))
    Invalidate();
}

void TkvCustomTabControl::SetOwnerDraw(bool Value) {
  if (fOwnerDraw == Value) return;
  fOwnerDraw = Value;
  Invalidate();
}

void TkvCustomTabControl::SetRaggedRight(bool Value) {
  if (fRaggedRight == Value) return;
  fRaggedRight = Value;
  if (fMultiLine) LayoutChanged();
}

void TkvCustomTabControl::SetScrollOpposite(bool Value) {
  if (fScrollOpposite == Value) return;
  fScrollOpposite = Value;
  if (fMultiLine) {
    if (fSelectedVisibleIndex != -1) {
      ArrangeRows();
      PlaceRowsAcross();
      CalculateBands();
    }
    Realign();
    Invalidate();
  }
}

void TkvCustomTabControl::SetShowFrame(bool Value) {
  if (fShowFrame == Value) return;
  fShowFrame = Value;
  LayoutChanged();
}

void TkvCustomTabControl::SetTabHeight(Smallint Value) {
  if (fTabHeight == Value) return;
  fTabHeight = Value;
  LayoutChanged();
}

void TkvCustomTabControl::SetTabWidth(Smallint Value) {
  if (fTabWidth == Value) return;
  fTabWidth = Value;
  LayoutChanged();
}

void TkvCustomTabControl::SetTabPosition(TkvTabPosition Value) {
  if (fTabPosition == Value) return;
  fTabPosition = Value;
  LayoutChanged();
}

void TkvCustomTabControl::SetTabCaptionAlignment(TAlignment Value) {
  if (fTabCaptionAlignment == Value) return;
  fTabCaptionAlignment = Value;
  LayoutChanged();
}

void TkvCustomTabControl::SetFixedFrameWidth(bool Value) {
  if (fFixedFrameWidth == Value) return;
  fFixedFrameWidth = Value;
  LayoutChanged();
}

// Geometry -------------------------------------------------------------------

TRect TkvCustomTabControl::GetDisplayRect() {
  if (!fPainter) return TRect(0, 0, Width(), Height());
  TRect r = fPainter->GetPageClientRect();
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  return r;
}

void TkvCustomTabControl::AdjustClientRect(TRect& Rect) {
  if (IsLoading())
    Rect = fClientRectRead ? fStoredClientRect : TRect(0, 0, Width(), Height());
  else
    Rect = GetDisplayRect();
}

Integer TkvCustomTabControl::TabLength(Integer AVisibleIndex) {
  return fVisibleTabList->GetTab(AVisibleIndex)->GetNormalLength();
}

Integer TkvCustomTabControl::GetVisibleTabIndexAt(Integer X, Integer Y) {
  if (!fPainter || fHideTabs || fFirstVisibleTab < 0) return -1;
  for (Integer v = fFirstVisibleTab; v <= fLastVisibleTab && v < fVisibleTabList->Count(); ++v)
    if (fVisibleTabList->GetTab(v)->GetVisibleRect().Contains(TPoint(X, Y)) && fPainter->IsPointInTab(v, X, Y))
      return v;
  return -1;
}

Integer TkvCustomTabControl::GetSizeToFitTabs() {
  const Integer n = fVisibleTabList->Count();
  if (n == 0 || !fPainter) return 0;
  CalculateTabNormalSizes();
  TkvPCTabsAreaInfo info;
  TkvPCNavigatorButtons buttons;
  if (fOptions.Contains(pcoCloseButton)) buttons.Include(nbClose);
  fPainter->CalculateTabsArea(buttons, info);
  TkvPCPair spacing;
  fPainter->GetTabsSpacing(spacing);
  const Integer s = fRotate ? spacing.Second : spacing.First;
  const Integer start = AlongOf(info.StartPoint);
  const Integer limit = start + info.AvailableLength - 1;
  Integer far = start - 1;
  for (Integer v = 0; v < n; ++v) far += (v > 0 ? s : 0) + TabLength(v);
  fAllFit = far <= limit;
  const Integer result = ControlLength() + (far - limit);
  fPainter->CalculateTabsArea(fNavigatorButtons, fTabsAreaInfo);
  return result;
}

// Layout -----------------------------------------------------------------------

void TkvCustomTabControl::LayoutChanged() {
  if (IsLoading() || fInLayout || !fPainter || IsDestroying()) return;
  if (fTabs->UpdateCount() > 0) {
    fLayoutPending = true;
    if (!fKeepTabWidths) fForgetWidthsPending = true;
    return;
  }
  if (!fKeepTabWidths)
    for (Integer i = 0; i < fTabs->Count(); ++i) fTabs->GetTab(i)->ForgetMeasuredWidth();
  fInLayout = true;
  try {
    fPainter->BeforeLayout();
    MaxRotatedTabWidth();
    fTabs->ResetVerticalTextBitmaps();
    CalculateLayout();
    fTabs->RepaintImageTabs();
    const bool rotateImages = !fPainter->IsNativePainting() && Images() && Images()->Count() > 0;
    fImages->SetRotation(rotateImages ? TextDirection() : tdHorizontal);
    Realign();
    Invalidate();
    fTabs->UpdateSelectedVisibleIndex();
    UpdateHotTrackingState();
  } catch (...) {
    fInLayout = false;
    throw;
  }
  fInLayout = false;
}

void TkvCustomTabControl::CalculateTabNormalSizes() {
  if (fTabs->Count() == 0)
    RaiseError("TkvCustomTabControl", "CalculateTabNormalSizes", "Tabs.Count = 0");
  fTabs->SetNormalHeight(fPainter->CalculateTabNormalHeight());
  // Kept widths that are still the normal ones need no pass over all tabs.
  if (!fTabs->WidthsStale()) return;
  Integer sum = 0;
  for (Integer i = 0; i < fTabs->Count(); ++i) {
    TkvTab* tab = fTabs->GetTab(i);
    tab->SetNormalWidth(tab->MeasuredWidth());
    if (tab->Visible()) sum += tab->NormalWidth();
  }
  fTabs->SetWidthsMeasured(sum);
}

void TkvCustomTabControl::SetNavigatorButtonsFor(TkvPCNavigatorButtons AButtons) {
  fNavigatorButtons = AButtons;
  fPainter->CalculateTabsArea(AButtons, fTabsAreaInfo);
}

void TkvCustomTabControl::CalculateLayout() {
  const Integer n = fVisibleTabList->Count();
  fLeadingBand = fTrailingBand = TRect();
  if (fFirstVisibleTab == -1 && n > 0) fFirstVisibleTab = 0;
  if (fFirstVisibleTab > n - 1) fFirstVisibleTab = n - 1;
  fLastVisibleTab = fFirstVisibleTab;
  if (fHotTab >= n) fHotTab = -1;
  if (fSelectedVisibleIndex >= n) fSelectedVisibleIndex = -1;
  if (fPressedTab >= n) fPressedTab = -1;
  if (fFocusedTab >= n) fFocusedTab = -1;
  fRowCount = 0;
  fLeadingRowCount = 0;
  if (fTabIndex > fTabs->Count() - 1) fTabIndex = fTabs->Count() - 1;
  if (n == 0) {
    SetNavigatorButtonsFor(TkvPCNavigatorButtons());
    ResetHiddenButtons();
    return;
  }
  CalculateTabNormalSizes();
  if (fMultiLine)
    CalculateMultiLine();
  else
    CalculateSingleLine();
  ResetHiddenButtons();
}

void TkvCustomTabControl::ResetHiddenButtons() {
  for (int b = nbTopLeft; b <= nbClose; ++b)
    if (!fNavigatorButtons.Contains(TkvPCNavigatorButton(b))) fButtonStates[size_t(b)] = nbsNormal;
  fHotButton = fHotButton * fNavigatorButtons;
  fPressedButton = fPressedButton * fNavigatorButtons;
}

void TkvCustomTabControl::PositionTabsAlongRow(Integer AFirst, Integer ALast, bool AStopMode) {
  TkvPCPair spacing;
  fPainter->GetTabsSpacing(spacing);
  const Integer s = fRotate ? spacing.Second : spacing.First;
  const Integer start = AlongOf(fTabsAreaInfo.StartPoint);
  const Integer limit = start + fTabsAreaInfo.AvailableLength - 1;
  const bool reversed = IsReversedOrder();
  Integer pos = reversed ? limit : start;
  Integer lastFar = pos, placed = -1;
  for (Integer v = AFirst; v <= ALast; ++v) {
    fLastVisibleTab = v;
    TkvTab* tab = fVisibleTabList->GetTab(v);
    const Integer length = tab->GetNormalLength();
    const Integer far = reversed ? pos - (length - 1) : pos + (length - 1);
    TPoint p = tab->NormalPosition();
    (IsTabsOnLeftOrRight() ? p.Y : p.X) = reversed ? far : pos;
    tab->SetNormalPosition(p);
    const Integer next = reversed ? far - (s + 1) : far + (s + 1);
    placed = v;
    lastFar = far;
    if (AStopMode && (reversed ? next < start : next > limit)) break;
    pos = next;
  }
  fAllFit = placed == ALast && (reversed ? lastFar >= start : lastFar <= limit);
}

void TkvCustomTabControl::CalculateSingleLine() {
  const Integer n = fVisibleTabList->Count();
  fRowCount = 1;
  fLeadingRowCount = fTabPosition == tpTop || fTabPosition == tpLeft ? 1 : 0;
  const Integer previousFirst = fFirstVisibleTab;
  TkvPCNavigatorButtons buttons;
  if (fOptions.Contains(pcoCloseButton)) buttons.Include(nbClose);
  fFirstVisibleTab = 0;
  SetNavigatorButtonsFor(buttons);
  auto nothingFits = [&] {
    fFirstVisibleTab = fLastVisibleTab = -1;
    fAllFit = false;
  };
  if (fTabsAreaInfo.AvailableLength < 1) return nothingFits();
  // Whether all tabs fit follows from the sum of their lengths: the tabs are
  // placed from the first only when they do, else only those shown.
  TkvPCPair spacing;
  fPainter->GetTabsSpacing(spacing);
  const Integer s = fRotate ? spacing.Second : spacing.First;
  const Integer total = (fRotate ? n * fTabs->NormalHeight() : fTabs->VisibleWidthSum()) + s * (n - 1);
  if (total <= fTabsAreaInfo.AvailableLength)
    PositionTabsAlongRow(0, n - 1, false);
  else
    fAllFit = false;
  if (!fAllFit) {
    fFirstVisibleTab = previousFirst;
    if (!fOptions.Contains(pcoNoArrows)) {
      buttons.Include(nbTopLeft);
      buttons.Include(nbBottomRight);
    }
    if (fOptions.Contains(pcoGoDialog)) buttons.Include(nbGoDialog);
    SetNavigatorButtonsFor(buttons);
    if (fTabsAreaInfo.AvailableLength < 1) return nothingFits();
    PositionTabsAlongRow(fFirstVisibleTab, n - 1, true);
    if (fAllFit) {
      while (fFirstVisibleTab > 0) {
        --fFirstVisibleTab;
        PositionTabsAlongRow(fFirstVisibleTab, n - 1, true);
        if (!fAllFit) {
          ++fFirstVisibleTab;
          PositionTabsAlongRow(fFirstVisibleTab, n - 1, true);
          break;
        }
      }
    }
  }
  for (Integer v = fFirstVisibleTab; v <= fLastVisibleTab; ++v) {
    fVisibleTabList->GetTab(v)->SetRow(0);
    fVisibleTabList->GetTab(v)->SetVisibleRow(0);
  }
  CalculateRowThickness();
  PlaceRowsAcross();
  CalculateBands();
  UpdateButtonsState();
}

void TkvCustomTabControl::CalculateMultiLine() {
  SetNavigatorButtonsFor(TkvPCNavigatorButtons());
  if (fTabsAreaInfo.AvailableLength < 1) {
    fFirstVisibleTab = fLastVisibleTab = -1;
    return;
  }
  fFirstVisibleTab = 0;
  BreakIntoRows();
  StretchRows();
  CalculateRowThickness();
  ArrangeRows();
  PlaceRowsAcross();
  CalculateBands();
}

void TkvCustomTabControl::BreakIntoRows() {
  const Integer n = fVisibleTabList->Count();
  const Integer w = fTabsAreaInfo.AvailableLength;
  TkvPCPair spacing;
  fPainter->GetTabsSpacing(spacing);
  const Integer s = fRotate ? spacing.Second : spacing.First;
  Integer rows = 1, running = 0, runStart = 0;
  auto rowsBetween = [&](Integer a, Integer b) {
    return fVisibleTabList->GetTab(b)->Row() - fVisibleTabList->GetTab(a)->Row() + 1;
  };
  for (Integer v = 0; v < n; ++v) {
    TkvTab* tab = fVisibleTabList->GetTab(v);
    const Integer length = tab->GetNormalLength();
    if (length < w) {
      if (running + length > w) {
        ++rows;
        running = length + s;
      } else {
        running += length + s;
      }
      tab->SetRow(rows - 1);
    } else {
      if (running != 0) {
        ++rows;
        running = 0;
      }
      if (v > runStart && rowsBetween(runStart, v - 1) > 1) BalanceRows(runStart, v - 1);
      if (!fRotate && fPainter->GetMinTabNormalWidth(v) < w) tab->SetNormalWidth(w);
      tab->SetRow(rows - 1);
      if (v != n - 1) ++rows;
      runStart = v + 1;
    }
  }
  if (runStart < n - 1 && rowsBetween(runStart, n - 1) > 1) BalanceRows(runStart, n - 1);
  fRowCount = rows;
}

// Rows of a run are balanced by comparing 2^(W - width) summed over the rows.
// Widths reach thousands of pixels, far beyond a double's exponent, so the
// sums are taken in the 80-bit format, whose exponent reaches 16383.
static_assert(std::numeric_limits<long double>::max_exponent >= 16384,
              "row balancing needs the extended format's exponent range");

void TkvCustomTabControl::BalanceRows(Integer AFirstTab, Integer ALastTab) {
  if (fRotate && fRaggedRight) return;
  const Integer w = fTabsAreaInfo.AvailableLength;
  TkvPCPair spacing;
  fPainter->GetTabsSpacing(spacing);
  const Integer s = fRotate ? spacing.Second : spacing.First;
  // The lengths summed from the run's first tab: a row's width without a walk over its tabs.
  std::vector<Integer> sums{0};
  for (Integer v = AFirstTab; v <= ALastTab; ++v) sums.push_back(sums.back() + TabLength(v));
  // The run as the number of tabs in each row.
  std::vector<Integer> run;
  const Integer firstRow = fVisibleTabList->GetTab(AFirstTab)->Row();
  for (Integer v = AFirstTab; v <= ALastTab; ++v) {
    const size_t r = size_t(fVisibleTabList->GetTab(v)->Row() - firstRow);
    if (run.size() <= r) run.resize(r + 1, 0);
    ++run[r];
  }
  const Integer k = Integer(run.size()) - 1;
  auto rowStart = [&](const std::vector<Integer>& ARun, Integer ARow) {
    Integer start = 0;
    for (Integer i = 0; i < ARow; ++i) start += ARun[size_t(i)];
    return start;
  };
  auto widthFrom = [&](Integer AStart, Integer ACount) {
    return sums[size_t(AStart + ACount)] - sums[size_t(AStart)] + s * (ACount - 1);
  };
  constexpr int maxExponent = std::numeric_limits<long double>::max_exponent - 64;
  auto deviationOf = [&](Integer AWidth) {
    return std::ldexp(1.0L, std::clamp(w - AWidth, -maxExponent, maxExponent));
  };
  // Row by row in order, each row's start following from the one before.
  auto total = [&](const std::vector<Integer>& ARun) {
    long double sum = 0;
    for (Integer i = 0, start = 0; i <= k; start += ARun[size_t(i)], ++i)
      sum += deviationOf(widthFrom(start, ARun[size_t(i)]));
    return sum;
  };
  // A move on row i takes a tab from a neighbouring row; it is kept only when
  // row i's deviation falls and row i still fits. No row is emptied. Taken
  // from the row before, the tab moves row i's start back by one.
  auto move = [&](std::vector<Integer>& ARun, Integer ARow, int ADirection) {
    const Integer from = ARow + ADirection;
    if (from < 0 || from > k || ARun[size_t(from)] <= 1) return false;
    const Integer start = rowStart(ARun, ARow), count = ARun[size_t(ARow)];
    const Integer after = widthFrom(ADirection < 0 ? start - 1 : start, count + 1);
    if (!(deviationOf(after) < deviationOf(widthFrom(start, count))) || after > w) return false;
    --ARun[size_t(from)];
    ++ARun[size_t(ARow)];
    return true;
  };
  std::vector<Integer> copy;
  for (int round = 0; round < 10000; ++round) {
    bool improved = false;
    {  // pull pass
      copy = run;
      const long double startTotal = total(run);
      long double current = startTotal;
      Integer i = k;
      for (int guard = 0; guard < 100000; ++guard) {
        const long double before = current;
        if (i >= 1 && move(copy, i, -1)) {
          current = total(copy);
          if (!(current > before)) continue;
        }
        if (current < startTotal) {
          run = copy;
          improved = true;
          break;
        }
        if (i == 0) break;
        --i;
      }
    }
    for (int direction : {+1, -1}) {
      const long double current = total(run);
      for (Integer i = 0; i <= k; ++i) {
        copy = run;
        if (move(copy, i, direction) && total(copy) < current) {
          run = copy;
          improved = true;
          break;
        }
      }
    }
    if (!improved) break;
  }
  Integer v = AFirstTab;
  for (Integer r = 0; r <= k; ++r)
    for (Integer i = 0; i < run[size_t(r)]; ++i) fVisibleTabList->GetTab(v++)->SetRow(firstRow + r);
}

void TkvCustomTabControl::StretchRows() {
  const Integer n = fVisibleTabList->Count();
  const Integer w = fTabsAreaInfo.AvailableLength;
  TkvPCPair spacing;
  fPainter->GetTabsSpacing(spacing);
  const Integer s = fRotate ? spacing.Second : spacing.First;
  Integer first = 0;
  while (first < n) {
    const Integer row = fVisibleTabList->GetTab(first)->Row();
    Integer last = first;
    while (last + 1 < n && fVisibleTabList->GetTab(last + 1)->Row() == row) ++last;
    if (!fRotate && !fRaggedRight) {
      Integer sum = 0;
      for (Integer v = first; v <= last; ++v) sum += fVisibleTabList->GetTab(v)->NormalWidth();
      const Integer free = w - (sum + s * (last - first));
      if (free > 0 && sum > 0) {
        Integer given = 0;
        for (Integer v = first; v < last; ++v) {
          TkvTab* tab = fVisibleTabList->GetTab(v);
          const Integer more = tab->NormalWidth() * free / sum;
          tab->SetNormalWidth(tab->NormalWidth() + more);
          given += more;
        }
        TkvTab* tab = fVisibleTabList->GetTab(last);
        tab->SetNormalWidth(tab->NormalWidth() + free - given);
      }
    }
    PositionTabsAlongRow(first, last, false);
    first = last + 1;
  }
  fLastVisibleTab = n - 1;
}

void TkvCustomTabControl::RecalculateRotatedTabWidth(bool AMultiLineOrFixed) {
  const Integer n = fVisibleTabList->Count();
  Integer widest = -1;
  const Integer from = AMultiLineOrFixed ? 0 : std::max(fFirstVisibleTab, 0);
  const Integer to = AMultiLineOrFixed ? n - 1 : std::min(fLastVisibleTab, n - 1);
  for (Integer v = from; v <= to; ++v)
    if (widest == -1 || fVisibleTabList->GetTab(v)->NormalWidth() > fVisibleTabList->GetTab(widest)->NormalWidth())
      widest = v;
  if (widest == -1) {
    fRowThickness = 0;
    fRotatedCaptionWidth = 0;
    return;
  }
  TkvTab* tab = fVisibleTabList->GetTab(widest);
  KvCanvas()->SetFont(Font());
  fRotatedCaptionWidth = KvCanvas()->TextWidth(tab->Caption());
  Integer thickness = tab->NormalWidth();
  const Integer maximum = MaxRotatedTabWidth();
  if (maximum >= 1 && maximum >= fPainter->GetMinTabNormalWidth(-1) && maximum < thickness) thickness = maximum;
  fRowThickness = thickness;
}

void TkvCustomTabControl::CalculateRowThickness() {
  if (!fRotate) {
    fRowThickness = fTabs->NormalHeight();
    return;
  }
  RecalculateRotatedTabWidth(fMultiLine || fOptions.Contains(pcoFixedTabWidthWhenRotated));
}

void TkvCustomTabControl::ArrangeRows() {
  const Integer n = fVisibleTabList->Count();
  const bool topToBottom = fOptions.Contains(pcoTopToBottomText);
  const bool reversedRows = IsTabsOnLeftOrRight() ? (topToBottom && !fRotate) != (fTabPosition == tpRight)
                                                  : (fRotate && !topToBottom) != (fTabPosition == tpBottom);
  for (Integer v = 0; v < n; ++v) {
    TkvTab* tab = fVisibleTabList->GetTab(v);
    tab->SetVisibleRow(reversedRows ? fRowCount - tab->Row() - 1 : tab->Row());
  }
  fLeadingRowCount = fRowCount;
  if (fSelectedVisibleIndex != -1 && fSelectedVisibleIndex < n) {
    const Integer selected = fVisibleTabList->GetTab(fSelectedVisibleIndex)->VisibleRow();
    if (fScrollOpposite) {
      fLeadingRowCount = selected + 1;
    } else if (PainterClass()->KeepsSelectedRowNextToPage()) {
      for (Integer v = 0; v < n; ++v) {
        TkvTab* tab = fVisibleTabList->GetTab(v);
        tab->SetVisibleRow((tab->VisibleRow() + fRowCount - selected - 1) % fRowCount);
      }
    }
  }
  if (fTabPosition == tpBottom || fTabPosition == tpRight) {
    for (Integer v = 0; v < n; ++v) {
      TkvTab* tab = fVisibleTabList->GetTab(v);
      tab->SetVisibleRow(fRowCount - tab->VisibleRow() - 1);
    }
    fLeadingRowCount = fRowCount - fLeadingRowCount;
  }
}

void TkvCustomTabControl::PlaceRowsAcross() {
  if (fFirstVisibleTab < 0) return;
  TkvPCPair spacing;
  fPainter->GetTabsSpacing(spacing);
  const Integer r = fRotate ? spacing.First : spacing.Second;
  const Integer h = fRowThickness;
  const Integer start = AcrossOf(fTabsAreaInfo.StartPoint), end = AcrossOf(fTabsAreaInfo.EndPoint);
  const Integer first = fMultiLine ? 0 : fFirstVisibleTab;
  const Integer last = fMultiLine ? fVisibleTabList->Count() - 1 : fLastVisibleTab;
  for (Integer v = first; v <= last; ++v) {
    TkvTab* tab = fVisibleTabList->GetTab(v);
    const Integer row = tab->VisibleRow();
    const Integer across = row < fLeadingRowCount
                               ? start + row * (h + r)
                               : end - (fRowCount - row) * h - (fRowCount - row - 1) * r;
    TPoint p = tab->NormalPosition();
    (IsTabsOnLeftOrRight() ? p.X : p.Y) = across;
    tab->SetNormalPosition(p);
  }
}

void TkvCustomTabControl::CalculateBands() {
  const TRect& area = fTabsAreaInfo.TabsArea;
  const bool vertical = IsTabsOnLeftOrRight();
  TkvPCPair spacing;
  fPainter->GetTabsSpacing(spacing);
  const Integer r = fRotate ? spacing.First : spacing.Second;
  const Integer h = fRowThickness;
  const Integer nearSide = vertical ? area.Left : area.Top, farSide = vertical ? area.Right : area.Bottom;
  const Integer s = AcrossOf(fTabsAreaInfo.StartPoint), e = AcrossOf(fTabsAreaInfo.EndPoint);
  const Integer k = fLeadingRowCount, rows = fRowCount, rho = fTabsAreaInfo.RowSpacing;
  Integer leadFar = std::min(s + k * (h + r) - r + fTabsAreaInfo.BandAdjustment1, farSide);
  Integer trailNear = std::max(e - (rows - k) * (h + r) + r + fTabsAreaInfo.BandAdjustment2, nearSide);
  if (k > 0 && k < rows) {
    if (fTabPosition == tpTop || fTabPosition == tpLeft)
      trailNear = std::max(trailNear, std::min(leadFar + rho, farSide));
    else
      leadFar = std::min(leadFar, std::max(trailNear - rho, nearSide));
  }
  if (k == 0) leadFar = nearSide;
  if (k == rows) trailNear = farSide;
  if (vertical) {
    fLeadingBand = TRect(nearSide, area.Top, std::max(leadFar, nearSide), area.Bottom);
    fTrailingBand = TRect(std::min(trailNear, farSide), area.Top, farSide, area.Bottom);
  } else {
    fLeadingBand = TRect(area.Left, nearSide, area.Right, std::max(leadFar, nearSide));
    fTrailingBand = TRect(area.Left, std::min(trailNear, farSide), area.Right, farSide);
  }
}

void TkvCustomTabControl::MakeTabVisible(Integer AVisibleIndex) {
  if (fMultiLine || AVisibleIndex < 0 || AVisibleIndex >= fVisibleTabList->Count()) return;
  if (AVisibleIndex < fFirstVisibleTab) {
    fFirstVisibleTab = AVisibleIndex;
    return;
  }
  if (AVisibleIndex > fLastVisibleTab || (AVisibleIndex == fLastVisibleTab && !fAllFit)) {
    fPainter->CalculateTabsArea(fNavigatorButtons, fTabsAreaInfo);
    const Integer w = fTabsAreaInfo.AvailableLength;
    TkvPCPair spacing;
    fPainter->GetTabsSpacing(spacing);
    const Integer s = fRotate ? spacing.Second : spacing.First;
    fFirstVisibleTab = AVisibleIndex;
    Integer length = TabLength(AVisibleIndex);
    while (s + length < w && fFirstVisibleTab > 0) {
      --fFirstVisibleTab;
      length += s + TabLength(fFirstVisibleTab);
      if (length > w) {
        ++fFirstVisibleTab;
        break;
      }
    }
  }
}

// Navigation buttons ---------------------------------------------------------

bool TkvCustomTabControl::IsButtonActionPossible(TkvPCNavigatorButton AButton) {
  const Integer n = fVisibleTabList->Count();
  switch (AButton) {
    case nbTopLeft:
    case nbBottomRight: {
      const bool forward = (AButton == nbBottomRight) != IsReversedOrder();
      if (forward)
        return !(fLastVisibleTab == n - 1 && (fAllFit || fLastVisibleTab == fFirstVisibleTab));
      return fFirstVisibleTab > 0;
    }
    case nbClose: return fTabIndex != -1;
    case nbGoDialog: return true;
  }
  return true;
}

void TkvCustomTabControl::SetButtonState(TkvPCNavigatorButton AButton, TkvPCNavigatorButtonState AState) {
  const TkvPCNavigatorButtonState previous = fButtonStates[size_t(AButton)];
  if (previous == AState) return;
  fButtonStates[size_t(AButton)] = AState;
  if (AState == nbsDisabled) {
    fHotButton.Exclude(AButton);
    fPressedButton.Exclude(AButton);
  }
  if (fPainter) fPainter->RepaintButton(AButton, previous);
}

void TkvCustomTabControl::UpdateButtonsState() {
  if (!fPainter) return;
  bool changed = false;
  for (TkvPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbClose}) {
    if (!fNavigatorButtons.Contains(b)) continue;
    const bool possible = IsButtonActionPossible(b);
    if (!possible && fButtonStates[size_t(b)] != nbsDisabled) {
      SetButtonState(b, nbsDisabled);
      changed = true;
    } else if (possible && fButtonStates[size_t(b)] == nbsDisabled) {
      SetButtonState(b, nbsNormal);
      changed = true;
    }
  }
  if (changed) UpdateHotTrackingState();
}

void TkvCustomTabControl::SetHotButton(TkvPCNavigatorButtons AButton) {
  if (fHotButton == AButton) return;
  for (int b = nbTopLeft; b <= nbClose; ++b)
    if (fHotButton.Contains(TkvPCNavigatorButton(b)) && fButtonStates[size_t(b)] == nbsHot)
      SetButtonState(TkvPCNavigatorButton(b), nbsNormal);
  fHotButton = AButton;
  for (int b = nbTopLeft; b <= nbClose; ++b)
    if (AButton.Contains(TkvPCNavigatorButton(b))) SetButtonState(TkvPCNavigatorButton(b), nbsHot);
}

void TkvCustomTabControl::ScrollTabs(Integer ADelta) {
  const Integer n = fVisibleTabList->Count();
  if (n == 0) return;
  fFirstVisibleTab = std::clamp(fFirstVisibleTab + ADelta, 0, n - 1);
  RequestLayout();
}

void TkvCustomTabControl::SetFirstVisibleTab(Integer AVisibleIndex) {
  const Integer n = fVisibleTabList->Count();
  if (n == 0) return;
  // The layout scrolls back from where all the rest fits, where the arrows stop too.
  ScrollTabs(std::clamp(AVisibleIndex, Integer(0), n - 1) - fFirstVisibleTab);
}

void TkvCustomTabControl::DoArrowClick(TkvPCNavigatorButton AButton) {
  if (fButtonStates[size_t(AButton)] == nbsDisabled) return;
  Integer delta = AButton == nbTopLeft ? -1 : 1;
  if (IsReversedOrder()) delta = -delta;
  ScrollTabs(delta);
}

void TkvCustomTabControl::StopTimer() {
  if (fTimer) fTimer->SetEnabled(false);
}

void TkvCustomTabControl::TimerTick(TObject*) {
  fTimer->SetInterval(150);
  TWeakRef<TkvCustomTabControl> alive(this);
  if (fPressedButton.Contains(nbTopLeft))
    DoArrowClick(nbTopLeft);
  else if (fPressedButton.Contains(nbBottomRight))
    DoArrowClick(nbBottomRight);
  if (alive && fPressedButton.Empty()) StopTimer();
}

void TkvCustomTabControl::ReleasePressedButton() {
  StopTimer();
  for (int b = nbTopLeft; b <= nbClose; ++b) {
    const auto button = TkvPCNavigatorButton(b);
    if (fPressedButton.Contains(button)) {
      fPressedButton.Exclude(button);
      if (fButtonStates[size_t(b)] == nbsPressed) SetButtonState(button, nbsNormal);
    }
  }
}

// Hot tracking -----------------------------------------------------------------

void TkvCustomTabControl::UpdateHotTrackingState() { UpdateHotTrackingState(KeyboardStateToShiftState()); }

void TkvCustomTabControl::UpdateHotTrackingState(TShiftState AShift) {
  if (IsLoading() || IsDestroying() || IsDesigning() || !HandleAllocated() || fGoDialogShowing || !fPainter) return;
  TPoint p;
  GetCursorPos(p);
  p = ScreenToClient(p);
  const bool tracking = fHotTrack || fPainter->IsNativePainting();
  if (!tracking || !Enabled()) {
    SetHotButton(TkvPCNavigatorButtons());
    fTabs->SetHotTab(-1);
    return;
  }
  const bool leftHeld = AShift.Contains(ssLeft);
  TkvPCNavigatorButton button;
  if (!leftHeld && !fHideTabs && fPainter->GetButtonAtPoint(p.X, p.Y, button) && !fPressedButton.Contains(button) &&
      fButtonStates[size_t(button)] != nbsDisabled) {
    SetHotButton(TkvPCNavigatorButtons{button});
    fTabs->SetHotTab(-1);
    return;
  }
  SetHotButton(TkvPCNavigatorButtons());
  Integer hot = leftHeld && PainterClass()->PressesTabs() ? -1 : GetVisibleTabIndexAt(p.X, p.Y);
  if (hot != -1 && !fVisibleTabList->GetTab(hot)->GetRealEnabled()) hot = -1;
  fTabs->SetHotTab(hot);
}

// Selection ----------------------------------------------------------------------

bool TkvCustomTabControl::AreChangeEventsSuppressed() {
  return fChangeEventLockCount > 0 || IsLoading() || IsDesigning();
}

bool TkvCustomTabControl::CanChange(Integer) {
  bool allow = true;
  if (!AreChangeEventsSuppressed() && fOnChanging) fOnChanging(this, allow);
  return allow;
}

void TkvCustomTabControl::Change() {
  if (!AreChangeEventsSuppressed() && fOnChange) fOnChange(this);
}

void TkvCustomTabControl::SetTabIndex(Integer Value) {
  if (IsLoading()) {
    fTabIndex = Value;
    return;
  }
  if (Value < -1 || Value >= fTabs->Count()) return;
  if (Value != -1 && SelectsOnlyVisibleTabs() && !fTabs->GetTab(Value)->Visible()) Value = -1;
  if (Value == fTabIndex) return;
  TWeakRef<TkvCustomTabControl> alive(this);
  // A handler of the change events may remove tabs: the index then no longer names the tab asked for.
  TWeakRef<TkvTab> target(Value == -1 ? nullptr : fTabs->GetTab(Value));
  if (!CanChange(Value) || !alive) return;
  if (Value != -1 && (!target || target->Index() != Value)) return;
  fTabIndex = -1;
  fTabs->UpdateSelectedVisibleIndex();
  for (Integer i = 0; i < fTabs->Count() && fTabs->SelectedCount() > 0; ++i) fTabs->GetTab(i)->SetSelected(false);
  fFocusedTab = -1;
  fTabIndex = Value;
  fTabs->UpdateSelectedVisibleIndex();
  if (!fMultiLine && IsTabsUpdating())
    fShowSelectedPending = true;
  else if (!fMultiLine)
    MakeTabVisible(fSelectedVisibleIndex);
  // Within an update of the tabs the rows are laid out anew at its end.
  if (fMultiLine && !IsTabsUpdating()) {
    if (fRowCount > 0) {
      ArrangeRows();
      PlaceRowsAcross();
      CalculateBands();
    }
    Realign();
    Invalidate();
  } else {
    RequestLayout();
  }
  UpdateButtonsState();
  UpdateHotTrackingState();
  Change();
}

void TkvCustomTabControl::SelectTabByMouse(Integer AVisibleIndex, bool ACtrl) {
  TkvTab* tab = fVisibleTabList->GetTab(AVisibleIndex);
  if (fMultiSelect && PainterClass()->AllowMultiSelection() && ACtrl) {
    if (tab->IsActive())
      SetTabIndex(-1);
    else
      tab->SetSelected(!tab->Selected());
    return;
  }
  TWeakRef<TkvCustomTabControl> alive(this);
  SetTabIndex(tab->Index());
  if (alive && !IsLoading()) DesignerModified();
}

bool TkvCustomTabControl::DoCanClose() {
  bool canClose = true;
  if (fOnCanClose) fOnCanClose(this, canClose);
  return canClose;
}

void TkvCustomTabControl::CloseActiveTab() {
  if (fTabIndex != -1) fTabs->Delete(fTabIndex);
}

bool TkvCustomTabControl::IsTabSelectable(Integer ATabIndex) {
  TkvTab* tab = fTabs->GetTab(ATabIndex);
  return tab->Visible() && tab->GetRealEnabled();
}

bool TkvCustomTabControl::SelectTabByAccel(WideChar AChar) {
  for (Integer i = 0; i < fTabs->Count(); ++i) {
    if (IsAccel(Word(AChar), fTabs->GetTab(i)->Caption()) && IsTabSelectable(i) && CanFocus()) {
      SetTabIndex(i);
      return true;
    }
  }
  return false;
}

Integer TkvCustomTabControl::GetTabImageIndex(Integer ATabIndex) {
  Integer index = fTabs->GetTab(ATabIndex)->RawImageIndex();
  if (fOnGetImageIndex) fOnGetImageIndex(this, ATabIndex, index);
  if (index < 0) return -1;
  TCustomImageList* images = Images();
  if (!images || images->Width() <= 0 || images->Height() <= 0 || index >= images->Count()) return -1;
  return index;
}

void TkvCustomTabControl::ImageListChange(TObject*) { LayoutChanged(); }

void TkvCustomTabControl::PrepareTabFont(TkvTab* ATab, TkvCanvas* ACanvas) {
  ACanvas->SetFont(Font());
  const Integer v = ATab->GetVisibleIndex();
  if (fPainter && v != -1) ACanvas->GetFont()->SetColor(fPainter->GetTabTextColor(v));
  if (fOnDrawTabEx) fOnDrawTabEx(this, ATab, ACanvas->GetFont());
}

void TkvCustomTabControl::ResetTabState(TObject*, Integer ATabIndex) {
  fGoDialogShowing = false;
  fPressedButton = TkvPCNavigatorButtons();
  if (fButtonStates[nbGoDialog] == nbsPressed) SetButtonState(nbGoDialog, nbsNormal);
  else if (fPainter) fPainter->RepaintButton(nbGoDialog, nbsPressed);
  UpdateHotTrackingState();
  if (ATabIndex != -1) SetTabIndex(ATabIndex);
}

void TkvCustomTabControl::ShowGoDialog() {
  if (!fGoDialog || !fPainter) return;
  fGoDialogShowing = true;
  TRect r;
  fPainter->GetGoDialogButtonBounds(r);
  const TPoint p = ClientToScreen(TPoint(r.Left, r.Bottom));
  TWeakRef<TkvCustomTabControl> alive(this);
  // The chosen entry reaches ResetTabState through the dialog's event after
  // the menu has gone; the handlers it runs may free this control.
  const bool chosen = fGoDialog->Show(p, fOptions.Contains(pcoSort));
  if (alive && !chosen) ResetTabState(nullptr, -1);
}

// Keyboard ---------------------------------------------------------------------

bool TkvCustomTabControl::HandleNavigationKey(Word& AKey, TShiftState AShift) {
  const Integer n = fVisibleTabList->Count();
  const TShiftState modifiers = AShift * TShiftState{ssShift, ssAlt, ssCtrl};
  if (fHideTabs || n == 0 || modifiers == TShiftState{ssAlt} || modifiers == TShiftState{ssAlt, ssShift})
    return false;
  const bool reversed = IsReversedOrder();
  int direction = 0;
  bool wrap = false, isTab = false;
  Integer candidate = -1;
  switch (AKey) {
    case VK_TAB:
      if (!AShift.Contains(ssCtrl)) return false;
      direction = AShift.Contains(ssShift) ? -1 : 1;
      wrap = isTab = true;
      break;
    case VK_LEFT:
    case VK_UP: direction = reversed ? 1 : -1; break;
    case VK_RIGHT:
    case VK_DOWN: direction = reversed ? -1 : 1; break;
    case VK_HOME:
      candidate = reversed ? n - 1 : 0;
      direction = reversed ? -1 : 1;
      break;
    case VK_END:
      candidate = reversed ? 0 : n - 1;
      direction = reversed ? 1 : -1;
      break;
    case VK_RETURN:
    case VK_SPACE:
      if (fFocusedTab == -1) return false;
      SetTabIndex(fVisibleTabList->GetTab(fFocusedTab)->Index());
      return true;
    default: return false;
  }
  if (candidate == -1) {
    const Integer start = fFocusedTab != -1           ? fFocusedTab
                          : fSelectedVisibleIndex != -1 ? fSelectedVisibleIndex
                          : direction > 0               ? 0
                                                        : n - 1;
    candidate = start + direction;
    if (candidate < 0 || candidate >= n) {
      if (!wrap) return true;
      candidate = direction > 0 ? 0 : n - 1;
    }
  }
  Integer found = -1;
  for (Integer step = 0, v = candidate; step < n; ++step) {
    if (fVisibleTabList->GetTab(v)->GetRealEnabled()) {
      found = v;
      break;
    }
    v += direction;
    if (v < 0 || v >= n) {
      if (!wrap) break;
      v = direction > 0 ? 0 : n - 1;
    }
  }
  if (found == -1) return true;
  if (PainterClass()->PressesTabs() && !isTab)
    fTabs->SetFocusedTab(found);
  else if (found != fSelectedVisibleIndex)
    SetTabIndex(fVisibleTabList->GetTab(found)->Index());
  return true;
}

// Messages and platform overrides ------------------------------------------------

bool TkvCustomTabControl::CanFocus() { return TkvControl::CanFocus() && fFocusable; }

void TkvCustomTabControl::CreateHandle() {
  TkvControl::CreateHandle();
  LayoutChanged();
}

void TkvCustomTabControl::CreateParams(TCreateParams& Params) {
  TkvControl::CreateParams(Params);
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TkvCustomTabControl::Loaded() {
  TkvControl::Loaded();
  LayoutChanged();
  if (fTabIndex != -1) {
    const Integer value = fTabIndex;
    fTabIndex = -1;
    LockChangeEvents();
    try {
      SetTabIndex(value);
    } catch (...) {
      UnlockChangeEvents();
      throw;
    }
    UnlockChangeEvents();
  }
}

void TkvCustomTabControl::DefineProperties(TFiler* Filer) {
  TkvControl::DefineProperties(Filer);
  const TRect r = GetDisplayRect();
  struct TSide {
    const char* Name;
    Integer TRect::*Field;
    bool StoredWhenZero;
  };
  const TSide sides[] = {{"ClientRectBottom", &TRect::Bottom, false},
                         {"ClientRectLeft", &TRect::Left, false},
                         {"ClientRectRight", &TRect::Right, true},
                         {"ClientRectTop", &TRect::Top, true}};
  for (const TSide& side : sides) {
    const Integer value = r.*side.Field;
    const bool top = side.Field == &TRect::Top;
    Filer->DefineProperty(
        side.Name,
        [this, side, top](TReader* Reader) {
          fStoredClientRect.*side.Field = Reader->ReadInteger();
          if (top) fClientRectRead = true;
        },
        [value](TWriter* Writer) { Writer->WriteInteger(value); }, side.StoredWhenZero || value != 0);
  }
}

void TkvCustomTabControl::FocusChanged() {
  TkvControl::FocusChanged();
  if (fSelectedVisibleIndex != -1 && fSelectedVisibleIndex < fVisibleTabList->Count() &&
      fVisibleTabList->GetTab(fSelectedVisibleIndex)->IsVisibleOnScreen())
    RepaintTab(fSelectedVisibleIndex, tctFocus);
}

void TkvCustomTabControl::FontChanged() {
  TkvControl::FontChanged();
  LayoutChanged();
}

void TkvCustomTabControl::MouseLeave(TControl* AControl) {
  TkvControl::MouseLeave(AControl);
  if (!fGoDialogShowing) UpdateHotTrackingState();
}

void TkvCustomTabControl::OnLookAndFeelChange(TkvLookAndFeel*, TkvLookAndFeelValues AChangedValues) {
  if (fStyle == kvPCDefaultStyle) SetStyle(kvPCDefaultStyle);
  LayoutChanged();
  if (!AChangedValues.Empty()) RedrawAll();
}

void TkvCustomTabControl::Paint() {
  if (IsDestroying() || !fPainter) return;
  fPainter->ResetPaintCache();
  fPainter->SaveClipRgn();
  try {
    fPainter->Paint();
  } catch (...) {
    fPainter->RestoreClipRgn();
    throw;
  }
  fPainter->RestoreClipRgn();
}

void TkvCustomTabControl::Resize() {
  RequestLayout();
  Realign();
  if (fOptions.Contains(pcoRedrawOnResize) && fPainter && fPainter->NeedsRedrawOnResize()) RedrawAll();
  TkvControl::Resize();
}

void TkvCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomTabControl> alive(this);
  TkvControl::MouseDown(Button, Shift, X, Y);
  if (!alive || !fPainter) return;
  if (!IsDesigning() && (Button != mbLeft || fHideTabs)) return;
  UpdateHotTrackingState(Shift);
  TkvPCNavigatorButton button;
  if (fPainter->GetButtonAtPoint(X, Y, button)) {
    if (fPressedButton.Contains(button) || fButtonStates[size_t(button)] == nbsDisabled) return;
    fPressedButton = TkvPCNavigatorButtons{button};
    SetButtonState(button, nbsPressed);
    if (button == nbTopLeft || button == nbBottomRight) {
      DoArrowClick(button);
      if (alive && fPressedButton.Contains(button)) {
        if (!fTimer) {
          fTimer = new TkvTimer(nullptr);
          fTimer->SetOnTimer(TNotifyEvent(this, &TkvCustomTabControl::TimerTick));
        }
        fTimer->SetInterval(300);
        fTimer->SetEnabled(false);
        fTimer->SetEnabled(true);
      }
    }
    return;
  }
  const Integer v = GetVisibleTabIndexAt(X, Y);
  if (v == -1) return;
  TkvTab* tab = fVisibleTabList->GetTab(v);
  if (!tab->GetRealEnabled() && !IsDesigning()) return;
  if (PainterClass()->PressesTabs() && !IsDesigning()) {
    fPressedTab = v;
    RepaintTab(v, tctPressed);
  } else {
    SelectTabByMouse(v, Shift.Contains(ssCtrl));
  }
}

void TkvCustomTabControl::MouseMove(TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomTabControl> alive(this);
  TkvControl::MouseMove(Shift, X, Y);
  if (!alive || !fPainter || fHideTabs || fGoDialogShowing) return;
  TkvPCNavigatorButton button;
  const bool onButton = fPainter->GetButtonAtPoint(X, Y, button);
  if (!fPressedButton.Empty() && (!onButton || !fPressedButton.Contains(button))) ReleasePressedButton();
  if (fPressedTab != -1 && GetVisibleTabIndexAt(X, Y) != fPressedTab) {
    const Integer old = fPressedTab;
    fPressedTab = -1;
    RepaintTab(old, tctPressed);
  }
  UpdateHotTrackingState(Shift);
}

void TkvCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomTabControl> alive(this);
  TkvControl::MouseUp(Button, Shift, X, Y);
  if (!alive || !fPainter || Button != mbLeft || fHideTabs || fGoDialogShowing) return;
  TkvPCNavigatorButton button;
  if (fPainter->GetButtonAtPoint(X, Y, button)) {
    StopTimer();
    if (fButtonStates[size_t(button)] == nbsDisabled) return;
    const bool wasPressed = fPressedButton.Contains(button);
    if (!IsDesigning() && wasPressed && button == nbGoDialog) {
      ShowGoDialog();
      return;
    }
    if (wasPressed) fPressedButton = TkvPCNavigatorButtons();
    SetButtonState(button, nbsNormal);
    UpdateHotTrackingState(Shift);
    if (!alive) return;
    if (!IsDesigning() && wasPressed && button == nbClose && DoCanClose() && alive) CloseActiveTab();
    if (alive) UpdateHotTrackingState(Shift);
    return;
  }
  if (!fPressedButton.Empty()) ReleasePressedButton();
  if (fPressedTab != -1 && PainterClass()->PressesTabs() && !IsDesigning()) {
    const Integer v = fPressedTab;
    fPressedTab = -1;
    RepaintTab(v, tctPressed);
    if (GetVisibleTabIndexAt(X, Y) == v) SelectTabByMouse(v, Shift.Contains(ssCtrl));
  }
  if (alive) UpdateHotTrackingState(Shift);
}

bool TkvCustomTabControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (!fMultiLine && fPainter && fFirstVisibleTab >= 0 && fFirstVisibleTab < fVisibleTabList->Count()) {
    const TPoint p = ScreenToClient(MousePos);
    const TRect r = fVisibleTabList->GetTab(fFirstVisibleTab)->GetBoundsRect();
    const bool inBand = IsTabsOnLeftOrRight() ? p.X >= r.Left && p.X < r.Right : p.Y >= r.Top && p.Y < r.Bottom;
    if (inBand) {
      ScrollTabs(WheelDelta < 0 ? 1 : -1);
      return true;
    }
  }
  return TkvControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TkvCustomTabControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TkvControl::WndProc(Message);
      Message.Result |= DLGC_WANTARROWS;
      return;
    case WM_PRINTCLIENT:
      if (!HandlesPrintClient()) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      if (SelectTabByAccel(WideChar(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY:
      if (HandleAllocated() && IsSameOrChildWindow(Handle(), GetFocus())) {
        Word key = Word(Message.WParam);
        if (HandleNavigationKey(key, KeyboardStateToShiftState())) {
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_KEYDOWN: {
      Word key = Word(Message.WParam);
      if (key != VK_TAB && HandleNavigationKey(key, KeyboardStateToShiftState())) {
        Message.Result = 0;
        return;
      }
      break;
    }
    case CM_ENABLEDCHANGED:
    case CM_PARENTCOLORCHANGED:
    case CM_COLORCHANGED:
      TkvControl::WndProc(Message);
      if (fTabs) fTabs->ResetVerticalTextBitmaps();
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TkvControl::WndProc(Message);
      if (!fGoDialogShowing) UpdateHotTrackingState();
      return;
    default: break;
  }
  TkvControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvTabSheet
// ---------------------------------------------------------------------------

TkvTabSheet::TkvTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAlign(alClient);
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetVisible(false);
  SetTabStop(false);
}

TkvTabSheet::~TkvTabSheet() {
  if (fPageControl && fPageControl->fUndockPage == this) fPageControl->fUndockPage = nullptr;
  if (fPageControl) fPageControl->RemovePage(this);
}

void TkvTabSheet::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TkvTabSheet::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  auto* pageControl = dynamic_cast<TkvPageControl*>(AParent);
  // Only a page control (or none) takes a tab sheet; any other parent is ignored.
  if (AParent && !pageControl) return;
  SetPageControl(pageControl);
}

void TkvTabSheet::SetPageControl(TkvPageControl* APageControl) {
  if (fPageControl == APageControl) {
    if (Parent() != APageControl) TCustomControl::SetParent(APageControl);
    return;
  }
  if (fPageControl) fPageControl->RemovePage(this);
  TCustomControl::SetParent(APageControl);
  if (APageControl) APageControl->InsertPage(this);
}

Integer TkvTabSheet::PageIndex() const {
  if (!fPageControl) return -1;
  const auto& pages = fPageControl->fPages;
  return Integer(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TkvTabSheet::SetPageIndex(Integer Value) {
  if (fPageControl) fPageControl->MovePage(this, Value);
}

TComponent* TkvTabSheet::GetParentComponent() const { return fPageControl; }

void TkvTabSheet::SetParentComponent(TComponent* Value) {
  if (auto* pageControl = dynamic_cast<TkvPageControl*>(Value)) SetPageControl(pageControl);
}

void TkvTabSheet::ReadState(TReader* Reader) {
  TCustomControl::ReadState(Reader);
  if (auto* pageControl = dynamic_cast<TkvPageControl*>(Reader->Parent())) SetPageControl(pageControl);
}

void TkvTabSheet::SetHighlighted(bool Value) {
  if (fHighlighted == Value) return;
  fHighlighted = Value;
  UpdateTab();
}

void TkvTabSheet::SetImageIndex(Integer Value) {
  if (fImageIndex == Value) return;
  fImageIndex = Value;
  UpdateTab();
}

void TkvTabSheet::SetTabVisible(bool Value) {
  if (fTabVisible == Value) return;
  fTabVisible = Value;
  UpdateTab();
  if (Value && fPageControl && fPageControl->PageCount() == 1 && !fPageControl->ActivePage())
    fPageControl->SetActivePage(this);
}

void TkvTabSheet::UpdateTab() {
  if (!fPageControl || !fTab || fPageControl->IsLoading()) return;
  fTab->SetCaption(Caption());
  fTab->SetEnabled(Enabled());
  fTab->SetImageIndex(fImageIndex);
  fTab->SetHighlighted(fHighlighted);
  // Hiding the active page's tab selects another page with the change events
  // on: a handler may free the page control or this page.
  TWeakRef<TkvTabSheet> alive(this);
  TWeakRef<TkvPageControl> control(fPageControl);
  fTab->SetVisible(fTabVisible);
  if (!alive || !control || control.Get() != fPageControl || !fTab) return;
  if (fPageControl->ActivePage() == this) {
    fPageControl->LockChangeEvents();
    fPageControl->SetTabIndex(fTabVisible ? fTab->Index() : -1);
    fPageControl->UnlockChangeEvents();
  }
}

void TkvTabSheet::DoHide() {
  if (fOnHide) fOnHide(this);
}

void TkvTabSheet::DoShow() {
  if (fOnShow) fOnShow(this);
}

void TkvTabSheet::Paint() {
  if (!fPageControl || !fPageControl->Painter()) return;
  TkvCanvas canvas(Canvas());
  canvas.SetWindowOrg(TPoint(Left(), Top()));
  TkvPCCustomPainter* painter = fPageControl->Painter();
  painter->SetCanvasOverride(&canvas);
  try {
    painter->FillPageClientRect();
  } catch (...) {
    painter->SetCanvasOverride(nullptr);
    throw;
  }
  painter->SetCanvasOverride(nullptr);
}

void TkvTabSheet::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(Message);
      UpdateTab();
      return;
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
      TCustomControl::WndProc(Message);
      if (fTab) fTab->Changed(tctLayout);
      // The border shows the page's colour too.
      if (BorderWidth() > 0 && HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
      Invalidate();
      return;
    case WM_WINDOWPOSCHANGED:
      // The page's background is the page control's, taken at the page's place there.
      TCustomControl::WndProc(Message);
      Invalidate();
      return;
    case CM_SHOWINGCHANGED: {
      TCustomControl::WndProc(Message);
      const bool showing = Showing();
      if (showing == fWasShowing) return;
      fWasShowing = showing;
      // What a show or hide handler raises goes to the application's handler.
      try {
        if (showing)
          DoShow();
        else
          DoHide();
      } catch (...) {
        Application->HandleException(this);
      }
      return;
    }
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvPageControl
// ---------------------------------------------------------------------------

TkvPageControl::TkvPageControl(TComponent* AOwner) : TkvCustomTabControl(AOwner) {}

TkvPageControl::~TkvPageControl() {
  fDestroyingControl = true;
  for (TkvTabSheet* page : fPages) {
    page->fPageControl = nullptr;
    page->fTab = nullptr;
  }
  fPages.clear();
  fActivePage = nullptr;
}

Integer TkvPageControl::ActivePageIndex() const {
  return fActivePage ? fActivePage->PageIndex() : -1;
}

void TkvPageControl::SetActivePageIndex(Integer Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? fPages[size_t(Value)] : nullptr);
}

TWinControl* TkvPageControl::GetTabPage(Integer AIndex) {
  return AIndex >= 0 && AIndex < PageCount() ? fPages[size_t(AIndex)] : nullptr;
}

void TkvPageControl::InsertPage(TkvTabSheet* APage) {
  fInserting = true;
  try {
    fPages.push_back(APage);
    APage->fPageControl = this;
    Tabs()->Add(APage->Caption());
    APage->fTab = Tabs()->GetTab(Tabs()->Count() - 1);
  } catch (...) {
    fInserting = false;
    throw;
  }
  fInserting = false;
  APage->UpdateTab();
  if (!IsLoading() && !fActivePage) SetActivePage(APage);
}

void TkvPageControl::RemovePage(TkvTabSheet* APage) {
  if (IsDestroying()) {
    std::erase(fPages, APage);
    APage->fPageControl = nullptr;
    return;
  }
  const bool wasActive = fActivePage == APage;
  TkvTabSheet* next = wasActive ? FindNextPage(APage, true, !IsDesigning()) : nullptr;
  if (next == APage) next = nullptr;
  const Integer index = APage->PageIndex();
  std::erase(fPages, APage);
  APage->fPageControl = nullptr;
  APage->fTab = nullptr;
  if (wasActive) fActivePage = nullptr;
  SetTabIndexDirect(-1);
  if (index >= 0 && index < Tabs()->Count()) Tabs()->Delete(index);
  // Another page's removal keeps the shown page and its tab selected, without events.
  SetTabIndexDirect(fActivePage && fActivePage->TabVisible() && fActivePage->Tab() ? fActivePage->Tab()->Index() : -1);
  Tabs()->UpdateSelectedVisibleIndex();
  if (wasActive) SetActivePage(next);
}

TkvTabSheet* TkvPageControl::FindNextPage(TkvTabSheet* ACurPage, bool AGoForward, bool ACheckTabVisible) const {
  const Integer n = PageCount();
  if (n == 0) return nullptr;
  Integer start = -1;
  for (Integer i = 0; i < n; ++i)
    if (fPages[size_t(i)] == ACurPage) start = i;
  if (start == -1) start = AGoForward ? n - 1 : 0;
  Integer i = start;
  do {
    i = AGoForward ? (i + 1) % n : (i + n - 1) % n;
    TkvTabSheet* page = fPages[size_t(i)];
    if (!ACheckTabVisible || (page->TabVisible() && page->Enabled())) return page;
  } while (i != start);
  return nullptr;
}

void TkvPageControl::SelectNextPage(bool AGoForward, bool ACheckTabVisible) {
  TkvTabSheet* page = FindNextPage(fActivePage, AGoForward, ACheckTabVisible);
  if (page && page != fActivePage) SetActivePage(page);
}

void TkvPageControl::MovePage(TkvTabSheet* APage, Integer ANewIndex) {
  const Integer n = PageCount();
  if (ANewIndex < 0 || ANewIndex >= n)
    throw EListError(Format("%d is an invalid PageIndex value.  PageIndex must be between 0 and %d",
                            {ANewIndex, n - 1}));
  const Integer old = APage->PageIndex();
  if (old == ANewIndex) return;
  fPages.erase(fPages.begin() + old);
  fPages.insert(fPages.begin() + ANewIndex, APage);
  Tabs()->Move(old, ANewIndex);
  APage->UpdateTab();
  LockChangeEvents();
  SetTabIndex(fActivePage && fActivePage->TabVisible() ? fActivePage->PageIndex() : -1);
  UnlockChangeEvents();
}

void TkvPageControl::SetActivePage(TkvTabSheet* APage) {
  if (APage && APage->PageControl() != this) return;
  TWeakRef<TkvPageControl> alive(this);
  ChangeActivePage(APage);
  if (!alive || fActivePage != APage) return;
  LockChangeEvents();
  SetTabIndex(APage && APage->TabVisible() && APage->Tab() ? APage->Tab()->Index() : -1);
  UnlockChangeEvents();
}

void TkvPageControl::ChangeActivePage(TkvTabSheet* APage) {
  if (fActivePage == APage) return;
  TWeakRef<TkvPageControl> alive(this);
  if (!CanChangePage(APage) || !alive) return;
  TCustomForm* form = GetParentForm(this);
  TkvTabSheet* old = fActivePage;
  if (form && old && form->ActiveControl() && old->ContainsControl(form->ActiveControl())) {
    form->SetActiveControl(old);
    if (!alive) return;
    if (form->ActiveControl() != old) {
      LockChangeEvents();
      SetTabIndex(old->Tab() ? old->Tab()->Index() : -1);
      UnlockChangeEvents();
      return;
    }
  }
  TWinControl* focus = nullptr;
  if (form && old && form->ActiveControl() == old) {
    const bool pageCanTakeFocus = APage && APage->Enabled() && Visible() && Enabled() && Parent() &&
                                  Parent()->CanFocus();
    focus = pageCanTakeFocus ? static_cast<TWinControl*>(APage) : APage ? static_cast<TWinControl*>(this) : nullptr;
  }
  if (old) old->SetVisible(false);
  if (APage) {
    APage->BringToFront();
    APage->SetVisible(true);
    APage->Invalidate();
  }
  if (!alive) return;
  if (form && focus) form->SetActiveControl(focus);
  if (!alive) return;
  fActivePage = APage;
  PageChanged();
  if (!alive) return;
  if (form && APage && form->ActiveControl() == APage) APage->SelectNext(nullptr, true, true);
}

bool TkvPageControl::CanChangePage(TkvTabSheet* ANewPage) {
  bool allow = true;
  if (!AreChangeEventsSuppressed() && fOnPageChanging) fOnPageChanging(this, ANewPage, allow);
  return allow;
}

void TkvPageControl::PageChanged() {
  if (!AreChangeEventsSuppressed() && OnChange()) OnChange()(this);
}

bool TkvPageControl::CanChange(Integer ANewTabIndex) {
  TWeakRef<TkvPageControl> alive(this);
  bool allow = TkvCustomTabControl::CanChange(ANewTabIndex);
  if (!alive) return false;
  if (allow && ANewTabIndex != -1 && ANewTabIndex < PageCount()) allow = CanChangePage(fPages[size_t(ANewTabIndex)]);
  return allow;
}

void TkvPageControl::Change() {
  TWeakRef<TkvPageControl> alive(this);
  LockChangeEvents();
  try {
    UpdateActivePage();
  } catch (...) {
    if (alive) UnlockChangeEvents();
    throw;
  }
  if (!alive) return;
  UnlockChangeEvents();
  TkvCustomTabControl::Change();
}

void TkvPageControl::UpdateActivePage() {
  const Integer index = TabIndex();
  SetActivePage(index == -1 || index >= PageCount() ? nullptr : fPages[size_t(index)]);
}

void TkvPageControl::LayoutChanged() {
  TkvCustomTabControl::LayoutChanged();
  if (fActivePage && !IsDestroying()) fActivePage->Invalidate();
}

void TkvPageControl::CloseActiveTab() { delete fActivePage; }

void TkvPageControl::ImageListChange(TObject* Sender) {
  if (!fInserting)
    for (TkvTabSheet* page : fPages)
      if (page->Tab()) page->Tab()->SetImageIndex(page->ImageIndex());
  TkvCustomTabControl::ImageListChange(Sender);
}

bool TkvPageControl::ClickFocuses() {
  if (!TkvCustomTabControl::ClickFocuses()) return false;
  TPoint p;
  GetCursorPos(p);
  p = ScreenToClient(p);
  const Integer v = GetVisibleTabIndexAt(p.X, p.Y);
  return v != -1 && v == SelectedVisibleIndex();
}

bool TkvPageControl::ShowControl(TControl* AControl) {
  if (auto* page = dynamic_cast<TkvTabSheet*>(AControl); page && page->PageControl() == this) {
    TWeakRef<TkvPageControl> alive(this);
    TWeakRef<TkvTabSheet> shown(page);
    SetActivePage(page);
    // Refused, the page stays hidden and so does what was to be shown on it.
    if (!alive || !shown || fActivePage != page) return false;
  }
  return TkvCustomTabControl::ShowControl(AControl);
}

void TkvPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  TkvCustomTabControl::AlignControls(AControl, Rect);
  // A native page's border is the visual style's pane, which the new place moves.
  if (Painter() && Painter()->IsNativePainting() && fActivePage && fActivePage->HandleAllocated() &&
      fActivePage->BorderWidth() > 0)
    RedrawWindow(fActivePage->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void TkvPageControl::ControlChange(bool AInserting, TControl* AControl) {
  // Dropped onto the page control itself, not onto one of its pages: the
  // control goes to the page control's parent, where it was dropped.
  if (!AInserting || !AControl || !IsDesigning() || dynamic_cast<TkvTabSheet*>(AControl) || !Parent()) return;
  AControl->SetParent(Parent());
  AControl->SetBounds(AControl->Left() + Left(), AControl->Top() + Top(), AControl->Width(), AControl->Height());
}

void TkvPageControl::WndProc(TMessage& Message) {
  TkvCustomTabControl::WndProc(Message);
  if (Message.Msg == CM_CONTROLCHANGE) ControlChange(Message.LParam != 0, reinterpret_cast<TControl*>(Message.WParam));
}

void TkvPageControl::Loaded() {
  TkvCustomTabControl::Loaded();
  for (TkvTabSheet* page : fPages) page->UpdateTab();
  if (!IsDesigning() && fActivePage && !fActivePage->Enabled()) SetActivePage(nullptr);
}

void TkvPageControl::GetChildren(const TGetChildProc& Proc, TComponent*) {
  for (TkvTabSheet* page : fPages) Proc(page);
}

void TkvPageControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* page = dynamic_cast<TkvTabSheet*>(Child); page && page->PageControl() == this) page->SetPageIndex(Order);
}
