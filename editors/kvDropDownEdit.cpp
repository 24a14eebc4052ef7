// The drop-down edit: its properties, view data and per-host data, the look
// and feel of its popup's controls, and the control that opens, places and
// closes the popup window, takes or keeps the value on each way of closing and
// remembers the size the user gave the popup.
#include <algorithm>

#include "editors/kvDropDownEdit.h"
#include "editors/kvContainer_p.h"
#include "platform/gui/SysServices.h"

IMPLEMENT_CLASS(TkvCustomDropDownEditProperties)
IMPLEMENT_CLASS(TkvCustomDropDownEditViewData)
IMPLEMENT_CLASS(TkvCustomDropDownEditData)
IMPLEMENT_CLASS(TkvEditPopupControlLookAndFeel)
IMPLEMENT_CLASS(TkvCustomDropDownInnerEdit)
IMPLEMENT_CLASS(TkvCustomDropDownEdit)
IMPLEMENT_CLASS(TkvFilterDropDownEditHelper)

namespace {

using enum TkvEditButtonKind;

// Holds the edit's change events for a scope; held ones fire at its end.
class TChangeEventsLock {
 public:
  explicit TChangeEventsLock(TkvCustomEdit* AEdit) : fEdit(AEdit) { fEdit->LockChangeEvents(true); }
  ~TChangeEventsLock() noexcept(false) {
    if (fEdit) fEdit->LockChangeEvents(false, std::uncaught_exceptions() == fExceptions);
  }
  TChangeEventsLock(const TChangeEventsLock&) = delete;
  TChangeEventsLock& operator=(const TChangeEventsLock&) = delete;

 private:
  TWeakRef<TkvCustomEdit> fEdit;
  int fExceptions = std::uncaught_exceptions();
};

}  // namespace

// ---------------------------------------------------------------------------
// TkvCustomDropDownEditProperties
// ---------------------------------------------------------------------------

TkvCustomDropDownEditProperties::TkvCustomDropDownEditProperties(TPersistent* AOwner)
    : TkvCustomMaskEditProperties(AOwner), fButtonGlyph(std::make_unique<TBitmap>()) {
  Construct();
}

TkvCustomDropDownEditProperties::TkvCustomDropDownEditProperties(TPersistent* AOwner,
                                                                 TkvCustomEditPropertiesValuesClass AValuesClass)
    : TkvCustomMaskEditProperties(AOwner, AValuesClass), fButtonGlyph(std::make_unique<TBitmap>()) {
  Construct();
}

void TkvCustomDropDownEditProperties::Construct() {
  fGlyphButtonIndex = GetDropDownButtonIndex();
  Buttons()->BeginUpdate();
  Buttons()->Clear();
  Buttons()->Add()->SetKind(bkDown);
  Buttons()->EndUpdate();
}

TkvCustomDropDownEditProperties::~TkvCustomDropDownEditProperties() = default;

TkvPopupWindowClass TkvCustomDropDownEditProperties::GetPopupWindowClass() const {
  return TkvCustomEditPopupWindow::StaticClass();
}

TkvCustomEditViewDataClass TkvCustomDropDownEditProperties::GetViewDataClass() const {
  return TkvCustomDropDownEditViewData::StaticClass();
}

TClass TkvCustomDropDownEditProperties::GetContainerClass() const { return TkvCustomDropDownEdit::StaticClass(); }

void TkvCustomDropDownEditProperties::DefinePublished(TFiler* Filer, const char* AName, bool AValue, bool ADefault,
                                                      std::function<void(bool)> ASet) {
  Filer->DefineProperty(
      AName, [ASet](TReader* r) { ASet(r->ReadBoolean()); }, [AValue](TWriter* w) { w->WriteBoolean(AValue); },
      AValue != ADefault && PublishesProperty(AName));
}

void TkvCustomDropDownEditProperties::DefinePublished(TFiler* Filer, const char* AName, Integer AValue,
                                                      Integer ADefault, std::function<void(Integer)> ASet) {
  Filer->DefineProperty(
      AName, [ASet](TReader* r) { ASet(r->ReadInteger()); }, [AValue](TWriter* w) { w->WriteInteger(AValue); },
      AValue != ADefault && PublishesProperty(AName));
}

void TkvCustomDropDownEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomMaskEditProperties::DefineProperties(Filer);
  const TStreamDefaults d = StreamDefaults();
  Filer->DefineBinaryProperty(
      "ButtonGlyph",
      [this](TStream* s) {
        TBitmap glyph;
        glyph.LoadFromStream(s);
        SetButtonGlyph(&glyph);
      },
      [this](TStream* s) { fButtonGlyph->SaveToStream(s); },
      fButtonGlyph && !fButtonGlyph->Empty() && PublishesProperty("ButtonGlyph"));
  DefinePublished(Filer, "ImmediateDropDown", fImmediateDropDown, d.ImmediateDropDown, [this](bool v) { SetImmediateDropDown(v); });
  DefinePublished(Filer, "ImmediatePopup", fImmediatePopup, d.ImmediatePopup, [this](bool v) { SetImmediatePopup(v); });
  DefinePublished(Filer, "PopupAlignment", Integer(PopupAlignment()), Integer(taLeftJustify), [this](Integer v) { SetPopupAlignment(TAlignment(v)); });
  DefinePublished(Filer, "PopupAutoSize", fPopupAutoSize, d.PopupAutoSize, [this](bool v) { SetPopupAutoSize(v); });
  DefinePublished(Filer, "PopupClientEdge", fPopupClientEdge, false, [this](bool v) { SetPopupClientEdge(v); });
  // The smallest sizes before the sizes they clamp.
  DefinePublished(Filer, "PopupMinHeight", Integer(fPopupMinHeight), Integer(d.PopupMinHeight), [this](Integer v) { SetPopupMinHeight(v); });
  DefinePublished(Filer, "PopupMinWidth", Integer(fPopupMinWidth), Integer(d.PopupMinWidth), [this](Integer v) { SetPopupMinWidth(v); });
  DefinePublished(Filer, "PopupHeight", Integer(fPopupHeight), Integer(d.PopupHeight), [this](Integer v) { SetPopupHeight(v); });
  DefinePublished(Filer, "PopupSizeable", fPopupSizeable, d.PopupSizeable, [this](bool v) { SetPopupSizeable(v); });
  DefinePublished(Filer, "PopupSysPanelStyle", fPopupSysPanelStyle, false, [this](bool v) { SetPopupSysPanelStyle(v); });
  DefinePublished(Filer, "PopupWidth", Integer(fPopupWidth), Integer(d.PopupWidth), [this](Integer v) { SetPopupWidth(v); });
  DefinePublished(Filer, "PostPopupValueOnTab", fPostPopupValueOnTab, false, [this](bool v) { SetPostPopupValueOnTab(v); });
}

void TkvCustomDropDownEditProperties::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TkvCustomDropDownEditProperties*>(Source);
  if (!source) return TkvCustomMaskEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TkvCustomMaskEditProperties::Assign(Source);
    fGlyphButtonIndex = source->fGlyphButtonIndex;
    SetButtonGlyph(source->fButtonGlyph.get());
    fImmediateDropDown = source->fImmediateDropDown;
    fImmediatePopup = source->fImmediatePopup;
    fKeepArrowButtonPressedWhenDroppedDown = source->fKeepArrowButtonPressedWhenDroppedDown;
    fPopupAutoSize = source->fPopupAutoSize;
    fPopupClientEdge = source->fPopupClientEdge;
    fPopupDirection = source->fPopupDirection;
    fPopupHorzAlignment = source->fPopupHorzAlignment;
    fPopupVertAlignment = source->fPopupVertAlignment;
    SetPopupMinHeight(source->fPopupMinHeight);
    SetPopupMinWidth(source->fPopupMinWidth);
    SetPopupHeight(source->fPopupHeight);
    SetPopupWidth(source->fPopupWidth);
    fPopupSizeable = source->fPopupSizeable;
    fPopupSysPanelStyle = source->fPopupSysPanelStyle;
    fPostPopupValueOnTab = source->fPostPopupValueOnTab;
    fOnCloseQuery = source->fOnCloseQuery;
    fOnCloseUp = source->fOnCloseUp;
    fOnInitPopup = source->fOnInitPopup;
    fOnPopup = source->fOnPopup;
    SetOnPopupClosed(source->OnPopupClosed());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomDropDownEditProperties::UpdateGlyphButtonKind() {
  if (fGlyphButtonIndex < 0 || fGlyphButtonIndex >= Buttons()->Count()) return;
  TkvEditButton* button = Buttons()->GetItem(fGlyphButtonIndex);
  if (!fButtonGlyph->Empty())
    button->SetKind(bkGlyph);
  else if (button->Kind() == bkGlyph)
    button->SetKind(bkDown);
}

void TkvCustomDropDownEditProperties::SetButtonGlyph(const TBitmap* Value) {
  if (Value)
    fButtonGlyph->Assign(Value);
  else
    fButtonGlyph->SetSize(0, 0);
  if (fGlyphButtonIndex >= 0 && fGlyphButtonIndex < Buttons()->Count())
    Buttons()->GetItem(fGlyphButtonIndex)->SetGlyph(fButtonGlyph.get());
  UpdateGlyphButtonKind();
}

void TkvCustomDropDownEditProperties::SetGlyphButtonIndex(Integer Value) {
  if (fGlyphButtonIndex == Value) return;
  const Integer count = Buttons()->Count();
  if (fGlyphButtonIndex >= 0 && fGlyphButtonIndex < count) {
    TkvEditButton* old = Buttons()->GetItem(fGlyphButtonIndex);
    old->SetGlyph(nullptr);
    if (old->Kind() == bkGlyph) old->SetKind(bkDown);
  }
  fGlyphButtonIndex = Value;
  if (Value >= 0 && Value < count) {
    TkvEditButton* button = Buttons()->GetItem(Value);
    button->SetGlyph(fButtonGlyph.get());
    button->SetKind(bkGlyph);
  }
}

void TkvCustomDropDownEditProperties::Changed() {
  if (!fInternalChanging) {
    TkvFlagScope guard(fInternalChanging);
    UpdateGlyphButtonKind();
  }
  TkvCustomMaskEditProperties::Changed();
}

void TkvCustomDropDownEditProperties::SetKeepArrowButtonPressedWhenDroppedDown(bool Value) {
  if (fKeepArrowButtonPressedWhenDroppedDown == Value) return;
  fKeepArrowButtonPressedWhenDroppedDown = Value;
  Changed();
}

TAlignment TkvCustomDropDownEditProperties::PopupAlignment() const {
  switch (fPopupHorzAlignment) {
    case 1: return taCenter;
    case 2: return taRightJustify;
    default: return taLeftJustify;
  }
}

void TkvCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  const Byte horz = Value == taRightJustify ? 2 : Value == taCenter ? 1 : 0;
  if (fPopupHorzAlignment == horz) return;
  fPopupHorzAlignment = horz;
  Changed();
}

void TkvCustomDropDownEditProperties::SetPopupClientEdge(bool Value) {
  if (fPopupClientEdge == Value) return;
  fPopupClientEdge = Value;
  Changed();
}

void TkvCustomDropDownEditProperties::SetPopupSizeable(bool Value) {
  if (fPopupSizeable == Value) return;
  fPopupSizeable = Value;
  Changed();
}

void TkvCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value) {
  if (fPopupSysPanelStyle == Value) return;
  fPopupSysPanelStyle = Value;
  Changed();
}

void TkvCustomDropDownEditProperties::SetPopupHeight(Integer Value) { fPopupHeight = std::max(Value, fPopupMinHeight); }

void TkvCustomDropDownEditProperties::SetPopupWidth(Integer Value) {
  fPopupWidth = Value <= 0 ? 0 : std::max(Value, fPopupMinWidth);
}

void TkvCustomDropDownEditProperties::SetPopupMinHeight(Integer Value) {
  fPopupMinHeight = std::max(Value, Integer(0));
  SetPopupHeight(fPopupHeight);
}

void TkvCustomDropDownEditProperties::SetPopupMinWidth(Integer Value) {
  fPopupMinWidth = std::max(Value, Integer(0));
  SetPopupWidth(fPopupWidth);
}

// ---------------------------------------------------------------------------
// TkvCustomDropDownEditViewData
// ---------------------------------------------------------------------------

void TkvCustomDropDownEditViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                              TkvMouseButtonCode AButton, TShiftState AShift,
                                              TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  TkvCustomTextEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  auto* vi = dynamic_cast<TkvCustomTextEditViewInfo*>(AViewInfo);
  if (!vi) return;
  // No properties of this system carry a fixed-list selection flag, so the
  // bar never gives way to the completed prefix.
  vi->SelectionBarShown = TextProperties()->GetEditingStyle() == kvesFixedList && Focused && !vi->Transparent &&
                          !PopupOpen && !IsInplace;
}

bool TkvCustomDropDownEditViewData::CanHotTrackButtons(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) {
  if (HotWithPopup && AIndex >= 0 && AIndex < Integer(AViewInfo->ButtonsInfo.size()) &&
      AViewInfo->ButtonsInfo[size_t(AIndex)]->ButtonIndex == DropDownProperties()->GetDropDownButtonIndex())
    return false;
  return true;
}

bool TkvCustomDropDownEditViewData::IsButtonPressed(TkvCustomEditViewInfo* AViewInfo, Integer AIndex) {
  if (TkvCustomTextEditViewData::IsButtonPressed(AViewInfo, AIndex)) return true;
  return Edit && (PopupOpen || HotWithPopup) && DropDownProperties()->KeepArrowButtonPressedWhenDroppedDown() &&
         AIndex >= 0 && AIndex < Integer(AViewInfo->ButtonsInfo.size()) &&
         AViewInfo->ButtonsInfo[size_t(AIndex)]->ButtonIndex == DropDownProperties()->GetDropDownButtonIndex();
}

// ---------------------------------------------------------------------------
// TkvEditPopupControlLookAndFeel
// ---------------------------------------------------------------------------

TkvEditPopupControlLookAndFeel::TkvEditPopupControlLookAndFeel(TkvCustomDropDownEdit* AEdit)
    : TkvLookAndFeel(AEdit), fEdit(AEdit) {}

TkvLookAndFeelKind TkvEditPopupControlLookAndFeel::ResolveKind() const {
  if (fEdit->IsInplace()) {
    TkvLookAndFeel* laf = fEdit->ActiveEditStyle() ? fEdit->ActiveEditStyle()->LookAndFeel() : nullptr;
    return laf ? laf->Kind() : lfStandard;
  }
  TkvCustomEditViewInfo* vi = fEdit->EditViewInfo();
  if (!vi || vi->ButtonsInfo.empty()) return lfStandard;
  using enum TkvEditButtonStyle;
  switch (vi->ButtonsInfo.front()->Style) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

bool TkvEditPopupControlLookAndFeel::ResolveNativeStyle() const {
  TkvCustomEditViewInfo* vi = fEdit->EditViewInfo();
  return vi && vi->NativeStyle;
}

void TkvEditPopupControlLookAndFeel::CheckChanges() {
  TkvLookAndFeelValues changed;
  if (ResolveKind() != Kind()) changed.Include(lfvKind);
  if (ResolveNativeStyle() != NativeStyle()) changed.Include(lfvNativeStyle);
  Changed(changed);
}

// ---------------------------------------------------------------------------
// TkvCustomDropDownEdit: life, popup window and its settings
// ---------------------------------------------------------------------------

TkvCustomDropDownEdit::TkvCustomDropDownEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomMaskEdit(AOwner, AIsInplace, TkvCustomDropDownEditProperties::StaticClass(),
                        TkvCustomDropDownInnerEdit::StaticClass()) {
  Construct();
}

TkvCustomDropDownEdit::TkvCustomDropDownEdit(TComponent* AOwner, bool AIsInplace,
                                             TkvCustomEditPropertiesClass APropertiesClass,
                                             TComponentClass AInnerEditClass)
    : TkvCustomMaskEdit(AOwner, AIsInplace, APropertiesClass, AInnerEditClass) {
  Construct();
}

void TkvCustomDropDownEdit::Construct() {
  CreatePopupWindow();
  fPopupLookAndFeel = std::make_unique<TkvEditPopupControlLookAndFeel>(this);
}

TkvCustomDropDownEdit::~TkvCustomDropDownEdit() {
  DiscardPendingPopupShow();
  if (fPopupWindow) {
    // An open popup goes with its window; the editor, half gone, hears nothing of it.
    fPopupWindow->SetOnCloseQuery(TCloseQueryEvent());
    fPopupWindow->SetOnPopupClosed(TNotifyEvent());
    fPopupWindow->SetOnPopupShown(TNotifyEvent());
    fPopupWindow->ClosePopup();
  }
  fPopupWindow.reset();
  fPopupLookAndFeel.reset();
}

void TkvCustomDropDownEdit::CreatePopupWindow() {
  TkvCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  TkvCustomPopupWindow* window = properties->GetPopupWindowClass()->Create(this);
  fPopupWindow.reset(static_cast<TkvCustomEditPopupWindow*>(window));
  fPopupWindow->SetFocusCapture(properties->PopupWindowCapturesFocus());
  fPopupWindow->SetTopMostWithOwnerForm(!IsInplace());
  if (TkvCustomEditStyle* style = ActiveEditStyle()) fPopupWindow->Style()->LookAndFeel()->SetMaster(style->LookAndFeel());
  fPopupWindow->SetBiDiMode(BiDiMode());
  fPopupWindow->SetOnCloseQuery(TCloseQueryEvent(this, &TkvCustomDropDownEdit::PopupCloseQuery));
  fPopupWindow->SetOnPopupClosed(TNotifyEvent(this, &TkvCustomDropDownEdit::PopupClosed));
  fPopupWindow->SetOnPopupShown(TNotifyEvent(this, &TkvCustomDropDownEdit::PopupShowed));
}

bool TkvCustomDropDownEdit::HasPopupWindow() const {
  return fPopupWindow && fPopupWindow->HandleAllocated() && IsPopupWindowOpen(fPopupWindow->Handle());
}

bool TkvCustomDropDownEdit::IsPopupShowPending() const {
  return fPopupWindow && fPopupWindow->HandleAllocated() &&
         HasPendingMessage(fPopupWindow->Handle(), KM_REPOPUP, KM_REPOPUP);
}

bool TkvCustomDropDownEdit::Focused() { return TkvCustomMaskEdit::Focused() || HasPopupWindow(); }

TRect TkvCustomDropDownEdit::GetPopupOwnerBounds() {
  TRect r;
  GetContentRect(r);
  if (TkvCustomEditViewInfo* vi = EditViewInfo(); vi && vi->Shadow) r.Right += 3;
  OffsetRect(r, Left(), Top());
  return r;
}

void TkvCustomDropDownEdit::UpdateHotWhilePopupOpen() {
  fHotWhilePopupOpen = HasPopupWindow() && (ViewInfo()->ContainerState & csfHot) != 0;
}

void TkvCustomDropDownEdit::DiscardPendingPopupShow() {
  if (!IsPopupShowPending()) return;
  TMsg msg;
  while (PeekMessage(msg, fPopupWindow->Handle(), KM_REPOPUP, KM_REPOPUP, PM_REMOVE)) {
  }
  // As if the popup had been shown and closed.
  PopupClosed(fPopupWindow.get());
}

TWinControl* TkvCustomDropDownEdit::GetPopupFocusedControl() {
  TWinControl* result = InnerControl();
  TkvCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (LookupData() && properties->HasLookupPopup() && properties->PopupWindowCapturesFocus())
    if (auto* list = dynamic_cast<TWinControl*>(LookupData()->GetActiveControl())) result = list;
  return result;
}

void TkvCustomDropDownEdit::PrepareLookupList() {
  TkvCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (LookupData() && properties->UseLookupData() && properties->HasLookupPopup())
    LookupData()->CreateList(fPopupWindow.get());
}

void TkvCustomDropDownEdit::PopupContentBoundsChanged(const TRect& R) {
  if (LookupData() && ActiveDropDownProperties()->UseLookupData()) LookupData()->SetListBounds(R);
}

void TkvCustomDropDownEdit::SetupPopupWindow() {
  TkvCustomDropDownEditProperties* p = ActiveDropDownProperties();
  TkvCustomEditPopupWindow* w = fPopupWindow.get();
  w->SetOwnerParent(Parent());
  w->SetDirection(p->PopupDirection() == 0 ? pdHorizontal : pdVertical);
  w->SetAlignHorz(static_cast<TkvPopupAlignHorz>(std::min<Byte>(p->PopupHorzAlignment(), 2)));
  w->SetAlignVert(static_cast<TkvPopupAlignVert>(std::min<Byte>(p->PopupVertAlignment(), 2)));
  w->SetClientEdge(p->PopupClientEdge());
  w->SetMinHeight(p->PopupMinHeight());
  w->SetMinWidth(p->PopupMinWidth());
  w->SetPopupAutoSize(p->PopupAutoSize());
  w->SetSizeable(p->PopupSizeable());
  w->SetSysPanelStyle(p->PopupSysPanelStyle());
  auto* data = dynamic_cast<TkvCustomDropDownEditData*>(ActiveEditData());
  if (IsInplace() && p->PopupSizeable() && data) {
    w->SetPopupWidth(data->StoredPopupWidth);
    w->SetPopupHeight(data->StoredPopupHeight);
  } else {
    w->SetPopupWidth(p->PopupWidth());
    w->SetPopupHeight(p->PopupHeight());
  }
  TkvCustomEditStyle* style = ActiveEditStyle();
  w->SetCloseButton(style && style->PopupCloseButton());
  TkvCustomEditViewInfo* vi = EditViewInfo();
  w->SetPopupBorderStyle(vi ? vi->PopupBorderStyle : TkvEditPopupBorderStyle::epbsSingle);
  w->SetNativeStyle(vi && vi->NativeStyle);
  w->SetShadow(vi && vi->Shadow);
}

void TkvCustomDropDownEdit::UpdatePopupWindowSettings() {
  TkvCustomEditPopupWindow* w = fPopupWindow.get();
  w->SetFocusCapture(ActiveDropDownProperties()->PopupWindowCapturesFocus());
  PrepareLookupList();
  SetupPopupWindow();
  w->CalculateSize();
  TPoint p(w->Left(), w->Top());
  w->CalculatePosition(p);
  w->CorrectBoundsWithWorkArea(p);
  w->SetBounds(p.X, p.Y, w->Width(), w->Height());
  w->Realign();
  PopupContentBoundsChanged(w->EditViewInfo()->ClientRect);
  w->UpdateWindowRegion();
  if (TCustomForm* form = GetParentForm(this)) {
    w->SetAlphaBlend(form->AlphaBlend());
    w->SetAlphaBlendValue(form->AlphaBlendValue());
    w->SetTransparentColor(form->TransparentColor());
    w->SetTransparentColorValue(form->TransparentColorValue());
  }
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

void TkvCustomDropDownEdit::SetDroppedDown(bool Value) {
  if (Value == HasPopupWindow()) return;
  if (!Value) return CloseDropDown(pcrUnknown);
  if (!IsPopupShowPending()) DropDown();
}

void TkvCustomDropDownEdit::InitializePopupWindow() {
  if (fPopupInitialized) return;
  fPopupInitialized = true;
  try {
    if (auto handler = DropDownProperties()->OnInitPopup()) handler(this);
    if (TkvEditRepositoryItem* item = RepositoryItem())
      if (auto handler = static_cast<TkvCustomDropDownEditProperties*>(item->Properties())->OnInitPopup())
        handler(this);
  } catch (...) {
    fPopupInitialized = false;
    throw;
  }
}

void TkvCustomDropDownEdit::FinalizePopup() {
  if (!fPopupInitialized) return;
  fPopupInitialized = false;
  if (LookupData() && ActiveDropDownProperties()->UseLookupData()) LookupData()->SyncSelectionToCurrentKey();
}

void TkvCustomDropDownEdit::DoPopup() {
  fCloseReason = pcrUnknown;
  if (auto handler = DropDownProperties()->OnPopup()) handler(this);
  if (TkvEditRepositoryItem* item = RepositoryItem())
    if (auto handler = static_cast<TkvCustomDropDownEditProperties*>(item->Properties())->OnPopup()) handler(this);
}

void TkvCustomDropDownEdit::DoCloseUp() {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  if (auto handler = DropDownProperties()->OnPopupClosed()) handler(this, fCloseReason);
  if (!alive) return;
  if (auto handler = DropDownProperties()->OnCloseUp()) handler(this);
  if (!alive) return;
  if (TkvEditRepositoryItem* item = RepositoryItem())
    if (auto handler = static_cast<TkvCustomDropDownEditProperties*>(item->Properties())->OnCloseUp()) handler(this);
}

void TkvCustomDropDownEdit::DropDown() {
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  InitializePopupWindow();
  if (!CanOpenPopup()) return FinalizePopup();
  UpdatePopupWindowSettings();
  fPopupWindow->HandleNeeded();
  fPopupWindow->SetFocusTarget(GetPopupFocusedControl());
  PostMessage(fPopupWindow->Handle(), KM_REPOPUP, 0, 0);
}

void TkvCustomDropDownEdit::CloseDropDown(TkvPopupCloseReason AReason) {
  if (!HasPopupWindow()) return;
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  {
    TChangeEventsLock held(this);
    if (AReason == pcrTab || AReason == pcrClose || AReason == pcrEnter) {
      TkvCustomDropDownEditProperties* properties = ActiveDropDownProperties();
      if (LookupData() && properties->UseLookupData()) {
        const Variant before = LookupData()->GetCurrentKey();
        LockClick(true);
        try {
          LookupData()->SelectItem();
        } catch (...) {
          if (alive) LockClick(false);
          throw;
        }
        if (!alive) return;
        LockClick(false);
        if (Modified() && !VarSameValue(LookupData()->GetCurrentKey(), before)) ModifiedByUser();
      }
      if (!alive) return;
      if (!properties->IsEditValueSetByPopup() && properties->ImmediatePost() && CanPostEditValue())
        PostEditValue(true);
    }
  }
  if (!alive) return;
  fCloseReason = AReason;
  fPopupWindow->ClosePopup();
}

void TkvCustomDropDownEdit::PopupClosed(TObject*) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  TkvCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (properties->PopupSizeable() && fPopupResizedWhileOpen) {
    const Integer w = fPopupWindow->Width(), h = fPopupWindow->Height();
    if (IsInplace()) {
      if (auto* data = dynamic_cast<TkvCustomDropDownEditData*>(ActiveEditData())) {
        data->HasStoredSize = true;
        data->StoredPopupWidth = w;
        data->StoredPopupHeight = h;
      }
    } else {
      properties->SetPopupWidth(w);
      properties->SetPopupHeight(h);
    }
  }
  FinalizePopup();
  if (EditingStyle() == kvesFixedList) RefreshIfPossible();
  DoCloseUp();
  if (!alive) return;
  {
    TChangeEventsLock held(this);
    properties = ActiveDropDownProperties();
    if (properties->IsEditValueSetByPopup() && properties->ImmediatePost() && CanPostEditValue() &&
        ValidateEdit(true))
      PostEditValue(false);
  }
  if (alive) RefreshIfPossible();
}

void TkvCustomDropDownEdit::PopupCloseQuery(TObject*, bool& CanClose) {
  if (auto handler = DropDownProperties()->OnCloseQuery()) handler(this, CanClose);
  if (TkvEditRepositoryItem* item = RepositoryItem())
    if (auto handler = static_cast<TkvCustomDropDownEditProperties*>(item->Properties())->OnCloseQuery())
      handler(this, CanClose);
}

void TkvCustomDropDownEdit::PopupShowed(TObject*) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  RefreshIfPossible();
  // The popup shows by a posted request, often after the release of the click
  // that asked for it; a pointer resting on the editor sends no further mouse
  // event, so the next press would find the rule unset and open it again.
  UpdateHotWhilePopupOpen();
  fPopupWindow->CalculateClientArea();
  PopupContentBoundsChanged(fPopupWindow->EditViewInfo()->ClientRect);
  DoPopup();
  if (!alive) return;
  UpdateDrawValue();
  fPopupResizedWhileOpen = false;
}

// ---------------------------------------------------------------------------
// Keys, typing and pasting
// ---------------------------------------------------------------------------

void TkvCustomDropDownEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  const bool alt = Shift.Contains(ssAlt);
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
    if (HasPopupWindow())
      CloseDropDown(pcrClose);
    else
      SetDroppedDown(true);
    Key = 0;
    return;
  }
  if (Key == VK_TAB && !alt && !Shift.Contains(ssCtrl) && HasPopupWindow() &&
      ActiveDropDownProperties()->PostPopupValueOnTab()) {
    // The value is taken and the Tab stays in the editor.
    CloseDropDown(pcrTab);
    Key = 0;
    return;
  }
  if (!alt && (Key == VK_RETURN || Key == VK_ESCAPE) && HasPopupWindow()) {
    // The character message of the same key must do nothing.
    SetClosePopupKeyPending(true);
    {
      TkvFlagScope keyProcessing(fUserAction);
      if (Key == VK_RETURN)
        CloseDropDown(DoEditing() ? pcrEnter : pcrCancel);
      else
        CloseDropDown(pcrCancel);
    }
    if (!alive) return;
    if (!HasPopupWindow()) {
      if (Key == VK_ESCAPE) ReleaseCapture();
      Key = 0;
      return;
    }
  }
  TkvCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TkvCustomDropDownEdit::PostCharToPopup(WideChar AChar) {
  if (fPopupWindow && fPopupWindow->HandleAllocated())
    PostMessage(fPopupWindow->Handle(), KM_FORWARDCHAR, WPARAM(AChar), 0);
}

void TkvCustomDropDownEdit::DoEditKeyPress(WideChar& Key) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  TkvCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (Key >= 32 && properties->ImmediateDropDown() && !HasPopupWindow()) SetDroppedDown(true);
  if (!alive) return;
  // Only a popup that is open or about to show takes the character: a closed
  // one would swallow what is typed into the editor itself.
  if (properties->PopupWindowCapturesFocus() && Key != 13 && (HasPopupWindow() || IsPopupShowPending()) &&
      CanOpenPopup() && GetPopupFocusedControl()) {
    PostCharToPopup(Key);
    Key = 0;
    return;
  }
  TkvCustomMaskEdit::DoEditKeyPress(Key);
}

bool TkvCustomDropDownEdit::IsActivationKey(WideChar AKey) {
  TkvCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  if (!properties->ImmediateDropDown()) return true;
  return !(properties->PopupWindowCapturesFocus() && AKey != 13);
}

bool TkvCustomDropDownEdit::IsClickKey(Word AKey, TShiftState AShift) {
  if (TkvCustomMaskEdit::IsClickKey(AKey, AShift)) return true;
  return IsInplace() && HasPopupWindow() &&
         (AShift.Contains(ssAlt) || AShift.Contains(ssCtrl) || AKey < 32 || AKey > 255);
}

void TkvCustomDropDownEdit::BeforeTabExit(TShiftState AShift) {
  if (HasPopupWindow() && ActiveDropDownProperties()->PostPopupValueOnTab()) CloseDropDown(pcrTab);
  TkvCustomMaskEdit::BeforeTabExit(AShift);
}

bool TkvCustomDropDownEdit::WantsTabKey() {
  return TkvCustomMaskEdit::WantsTabKey() || (HasPopupWindow() && ActiveDropDownProperties()->PostPopupValueOnTab());
}

void TkvCustomDropDownEdit::PasteFromClipboard() {
  if (!TkvCustomMaskEdit::Focused()) return TkvCustomMaskEdit::PasteFromClipboard();
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  const String before = Text();
  {
    TkvFlagScope keyProcessing(fUserAction);
    TkvCustomMaskEdit::PasteFromClipboard();
  }
  if (!alive || Text() == before || !ActiveDropDownProperties()->ImmediateDropDown()) return;
  if (!HasPopupWindow()) SetDroppedDown(true);
  if (alive && LookupData() && ActiveDropDownProperties()->UseLookupData() && HandleAllocated())
    PostMessage(Handle(), KM_SYNCLOOKUPAFTERPASTE, 0, 0);
}

void TkvCustomDropDownEdit::SyncLookupAfterPaste() {
  if (!HasPopupWindow() || !LookupData()) return;
  const Variant before = LookupData()->GetCurrentKey();
  LockValueChanges(true);
  try {
    LookupData()->UpdateFromText();
  } catch (...) {
    LockValueChanges(false);
    throw;
  }
  LockValueChanges(false);
  if (!VarSameValue(LookupData()->GetCurrentKey(), before)) ModifiedByUser();
  const Byte style = EditingStyle();
  if (style == kvesFreeText) {
    IkvInnerTextEdit* inner = InnerTextEdit();
    const String text = Text();
    SetLookupCompleted(inner && inner->GetSelStart() == Integer(Utf8Length(text)) && LookupData()->HasItemText(text));
  } else if (style == kvesFixedList) {
    SetLookupCompleted(true);
  }
}

// ---------------------------------------------------------------------------
// In-place editing
// ---------------------------------------------------------------------------

TkvCustomEditData* TkvCustomDropDownEdit::CreateEditData() { return new TkvCustomDropDownEditData(this); }

void TkvCustomDropDownEdit::InitializeEditData(TkvCustomEditData* AData) {
  auto* data = dynamic_cast<TkvCustomDropDownEditData*>(AData);
  if (!data) return;
  data->HasStoredSize = false;
  data->StoredPopupWidth = ActiveDropDownProperties()->PopupWidth();
  data->StoredPopupHeight = ActiveDropDownProperties()->PopupHeight();
}

void TkvCustomDropDownEdit::Activate(TkvCustomEditData*& AEditData) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  TkvCustomMaskEdit::Activate(AEditData);
  if (!alive) return;
  auto* data = dynamic_cast<TkvCustomDropDownEditData*>(AEditData);
  fPopupUserSized = data && data->HasStoredSize && ActiveDropDownProperties()->PopupSizeable();
  if (ActiveDropDownProperties()->ImmediatePopup()) SetDroppedDown(true);
}

void TkvCustomDropDownEdit::ActivateByKey(WideChar AKey, TkvCustomEditData*& AEditData) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  TkvCustomMaskEdit::ActivateByKey(AKey, AEditData);
  if (!alive) return;
  TkvCustomDropDownEditProperties* properties = ActiveDropDownProperties();
  const bool activation = IsActivationKey(AKey);
  if (AKey >= 32 && properties->ImmediateDropDown() && !properties->ImmediatePopup() && !activation)
    SetDroppedDown(true);
  if (alive && !activation && CanOpenPopup() && GetPopupFocusedControl()) PostCharToPopup(AKey);
}

void TkvCustomDropDownEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y,
                                            TkvCustomEditData*& AEditData) {
  TkvFlagScope activating(fIsActivatingByMouse);
  TkvCustomMaskEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

bool TkvCustomDropDownEdit::Deactivate() {
  CloseDropDown(pcrUnknown);
  if (auto* data = dynamic_cast<TkvCustomDropDownEditData*>(ActiveEditData())) data->HasStoredSize = fPopupUserSized;
  const bool result = TkvCustomMaskEdit::Deactivate();
  DiscardPendingPopupShow();
  return result;
}

// ---------------------------------------------------------------------------
// Mouse, focus, window and the rest of the control's life
// ---------------------------------------------------------------------------

void TkvCustomDropDownEdit::DoButtonDown(Integer AButtonViewInfoIndex) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  TkvCustomMaskEdit::DoButtonDown(AButtonViewInfoIndex);
  if (!alive) return;
  TkvCustomEditViewInfo* vi = EditViewInfo();
  if (vi && AButtonViewInfoIndex >= 0 && AButtonViewInfoIndex < Integer(vi->ButtonsInfo.size()) &&
      vi->ButtonsInfo[size_t(AButtonViewInfoIndex)]->ButtonIndex ==
          ActiveDropDownProperties()->GetDropDownButtonIndex())
    SetDroppedDown(true);
}

void TkvCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  TkvCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  if (!alive || fIsActivatingByMouse) return;
  if (ActiveDropDownProperties()->IsDropDownOnClick() && Button == mbLeft && ViewInfo()->ClientRect.Contains(TPoint(X, Y)) &&
      !HasPopupWindow() && !fHotWhilePopupOpen && IsFocused())
    SetDroppedDown(true);
}

bool TkvCustomDropDownEdit::RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                                             bool AIsMouseEvent) {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  const bool result = TkvCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  if (!alive) return result;
  if (TkvCustomEditViewInfo* vi = EditViewInfo();
      HasPopupWindow() && vi && vi->ButtonPressed && vi->PressedButtonIndex < 0)
    CloseDropDown(pcrUnknown);
  if (!alive) return result;
  if (AIsMouseEvent && !(AButton == mbcLeft && AShift.Contains(ssLeft))) UpdateHotWhilePopupOpen();
  if (fPopupLookAndFeel) fPopupLookAndFeel->CheckChanges();
  return result;
}

TkvCustomEditViewData* TkvCustomDropDownEdit::CreateViewData() {
  TkvCustomEditViewData* data = TkvCustomMaskEdit::CreateViewData();
  if (auto* dropDown = dynamic_cast<TkvCustomDropDownEditViewData*>(data)) {
    dropDown->PopupOpen = HasPopupWindow();
    dropDown->HotWithPopup = fHotWhilePopupOpen;
  }
  return data;
}

bool TkvCustomDropDownEdit::CanDropDown(int AKind) {
  if (IsPendingInnerEdit()) return false;
  return !(IsInplace() && AKind != 1 && !HasPopupWindow());
}

bool TkvCustomDropDownEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TkvCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!CanDropDown(1) || !HasPopupWindow() || !LookupData() || !ActiveDropDownProperties()->UseLookupData())
    return false;
  if (LookupData()->IsEmpty()) return false;
  if (TControl* list = LookupData()->GetActiveControl())
    list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(Smallint(WheelDelta))), PointToLParam(MousePos));
  return true;
}

void TkvCustomDropDownEdit::CreateHandle() {
  TkvCustomMaskEdit::CreateHandle();
  PrepareLookupList();
}

void TkvCustomDropDownEdit::DestroyWnd() {
  if (fPopupWindow) {
    CloseDropDown(pcrUnknown);
    FinalizePopup();
    fPopupWindow->DestroyPopupHandle();
  }
  TkvCustomMaskEdit::DestroyWnd();
}

void TkvCustomDropDownEdit::DoExit() {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  CloseDropDown(pcrUnknown);
  if (!alive) return;
  FocusChanged();
  if (alive) TkvCustomMaskEdit::DoExit();
}

void TkvCustomDropDownEdit::FocusChanged() {
  TWeakRef<TkvCustomDropDownEdit> alive(this);
  TWinControl* inner = InnerControl();
  if (!ActiveDropDownProperties()->PopupWindowCapturesFocus() && !(inner && inner->Focused()))
    CloseDropDown(pcrUnknown);
  if (alive) TkvCustomMaskEdit::FocusChanged();
}

void TkvCustomDropDownEdit::ContainerStyleChanged(TObject* Sender) {
  if (HandleAllocated() && fPopupLookAndFeel) fPopupLookAndFeel->CheckChanges();
  TkvCustomMaskEdit::ContainerStyleChanged(Sender);
}

void TkvCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  if (!ActiveDropDownProperties()->PopupSizeable()) fPopupUserSized = false;
  if (HasPopupWindow()) UpdatePopupWindowSettings();
  TkvCustomMaskEdit::PropertiesChanged(Sender);
}

void TkvCustomDropDownEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HINTSHOW:
      if (HasPopupWindow()) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_BIDIMODECHANGED:
      TkvCustomMaskEdit::WndProc(Message);
      if (fPopupWindow) fPopupWindow->SetBiDiMode(BiDiMode());
      return;
    case KM_SYNCLOOKUPAFTERPASTE: SyncLookupAfterPaste(); return;
    default: break;
  }
  TkvCustomMaskEdit::WndProc(Message);
}

TkvCustomDropDownEdit* TkvCustomDropDownInnerEdit::DropDownEdit() const {
  return dynamic_cast<TkvCustomDropDownEdit*>(Container());
}

// No hint over an open drop-down, from the inner edit either.
void TkvCustomDropDownInnerEdit::WndProc(TMessage& Message) {
  if (Message.Msg == CM_HINTSHOW)
    if (TkvCustomDropDownEdit* edit = DropDownEdit(); edit && edit->HasPopupWindow()) {
      Message.Result = 1;
      return;
    }
  TkvCustomInnerTextEdit::WndProc(Message);
}
