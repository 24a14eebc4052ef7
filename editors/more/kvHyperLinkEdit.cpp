// The hyperlink editor: its settings with the prefix rule, the link's style
// and cell painting, the control that opens the link, the filter helper and
// the registration.
#include "editors/more/kvHyperLinkEdit.h"

#include "editors/kvEditConsts.h"
#include "foundation/kvControls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/TextControl.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomHyperLinkEditProperties)
IMPLEMENT_CLASS(TkvHyperLinkEditProperties)
IMPLEMENT_CLASS(TkvHyperLinkStyle)
IMPLEMENT_CLASS(TkvHyperLinkEditViewInfo)
IMPLEMENT_CLASS(TkvCustomHyperLinkEdit)
IMPLEMENT_CLASS(TkvHyperLinkEdit)
IMPLEMENT_CLASS(TkvFilterHyperLinkEditHelper)

const char* const kvSHyperLinkPrefix = "http://";

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomHyperLinkEditProperties::TkvCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TkvCustomTextEditProperties(AOwner), fPrefix(LoadLocalizedResString(kvSHyperLinkPrefix)) {
  BeginUpdate();
  SetAutoSelect(false);
  EndUpdate(false);
}

String TkvCustomHyperLinkEditProperties::AddPrefixTo(const String& AText) {
  String result = Trim(AText);
  if (!fPrefix.empty() && !result.empty() && result.rfind(fPrefix, 0) != 0) result = Trim(fPrefix + result);
  return result;
}

void TkvCustomHyperLinkEditProperties::SetSingleClick(bool Value) {
  if (fSingleClick == Value) return;
  fSingleClick = Value;
  Changed();
}

void TkvCustomHyperLinkEditProperties::SetLinkColor(TColor Value) {
  if (fLinkColor == Value) return;
  fLinkColor = Value;
  Changed();
}

void TkvCustomHyperLinkEditProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomHyperLinkEditProperties*>(Source);
  if (!source) {
    TkvCustomTextEditProperties::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TkvCustomTextEditProperties::Assign(Source);
    SetLinkColor(source->fLinkColor);
    fPrefix = source->fPrefix;
    SetSingleClick(source->fSingleClick);
    fStartKey = source->fStartKey;
    fUsePrefix = source->fUsePrefix;
    fOnStartClick = source->fOnStartClick;
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

TClass TkvCustomHyperLinkEditProperties::GetContainerClass() const { return TkvHyperLinkEdit::StaticClass(); }
TkvContainerStyleClass TkvCustomHyperLinkEditProperties::GetStyleClass() const {
  return TkvHyperLinkStyle::StaticClass();
}
TClass TkvCustomHyperLinkEditProperties::GetViewInfoClass() const { return TkvHyperLinkEditViewInfo::StaticClass(); }

TkvEditSupportedOperations TkvCustomHyperLinkEditProperties::GetSupportedOperations() {
  TkvEditSupportedOperations result = TkvCustomTextEditProperties::GetSupportedOperations();
  if (fSingleClick) result = result | esoSingleClickActivation;
  return result;
}

void TkvCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                            IkvEditValidationHost* AEditor) {
  if (fUsePrefix == upAlways) ADisplayValue = Variant(AddPrefixTo(VarToStr(ADisplayValue)));
  TkvCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEditor);
}

bool TkvCustomHyperLinkEditProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {"LinkColor", "SingleClick", "StartKey", "UsePrefix"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return AName != "CharCase" && AName != "EchoMode" && AName != "HideSelection" && AName != "MaxLength" &&
         AName != "OEMConvert" && AName != "PasswordChar" && AName != "BeepOnError" &&
         IsTextEditPublishedProperty(AName);
}

void TkvCustomHyperLinkEditProperties::DefineProperties(TFiler* Filer) {
  TkvCustomTextEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "LinkColor", [this](TReader* r) { SetLinkColor(TColor(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fLinkColor); }, fLinkColor != TColor(0xFF0000));
  Filer->DefineProperty(
      "Prefix", [this](TReader* r) { SetPrefix(r->ReadString()); }, [this](TWriter* w) { w->WriteString(fPrefix); },
      fPrefix != LoadLocalizedResString(kvSHyperLinkPrefix));
  Filer->DefineProperty(
      "SingleClick", [this](TReader* r) { SetSingleClick(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fSingleClick); }, fSingleClick);
  Filer->DefineProperty(
      "StartKey", [this](TReader* r) { SetStartKey(TShortCut(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fStartKey); }, fStartKey != 16397);
  Filer->DefineProperty(
      "UsePrefix", [this](TReader* r) { SetUsePrefix(TkvHyperLinkEditUsePrefix(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fUsePrefix); }, fUsePrefix != upAlways);
}

// ---------------------------------------------------------------------------
// Style and view info
// ---------------------------------------------------------------------------

TColor TkvHyperLinkStyle::GetTextColor() const {
  if (DirectAccess()) return TkvEditStyle::GetTextColor();
  auto* edit = dynamic_cast<TkvCustomEdit*>(GetContainer());
  auto* properties = edit ? dynamic_cast<TkvCustomHyperLinkEditProperties*>(edit->ActiveProperties()) : nullptr;
  return properties ? properties->LinkColor() : TColor(0xFF0000);
}

TFontStyles TkvHyperLinkStyle::GetTextStyle() const { return TkvEditStyle::GetTextStyle() + TFontStyles{fsUnderline}; }

bool TkvHyperLinkEditViewInfo::HasPressedButton() const {
  if (TkvCustomTextEditViewInfo::HasPressedButton()) return true;
  const auto* properties = dynamic_cast<const TkvCustomHyperLinkEditProperties*>(Properties);
  return properties && properties->SingleClick();
}

bool TkvHyperLinkEditViewInfo::IsRepaintNeededAt(const TPoint& P) const {
  (void)P;
  return HasPressedButton();
}

void TkvHyperLinkEditViewInfo::PrepareCanvasFont(TkvCanvas* ACanvas) {
  TkvCustomTextEditViewInfo::PrepareCanvasFont(ACanvas);
  if (Edit) return;
  TFont* font = ACanvas->GetFont();
  font->SetStyle(font->Style() + TFontStyles{fsUnderline});
  auto* properties = dynamic_cast<TkvCustomHyperLinkEditProperties*>(Properties);
  font->SetColor(HostState || !properties ? TextColor : properties->LinkColor());
}

// ---------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------

TkvCustomHyperLinkEdit::TkvCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomTextEdit(AOwner, AIsInplace, TkvCustomHyperLinkEditProperties::StaticClass()) {}

TkvCustomHyperLinkEdit::TkvCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace,
                                               TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomTextEdit(AOwner, AIsInplace, APropertiesClass) {}

TkvHyperLinkEdit::TkvHyperLinkEdit(TComponent* AOwner, bool AIsInplace)
    : TkvCustomHyperLinkEdit(AOwner, AIsInplace, TkvHyperLinkEditProperties::StaticClass()) {}

void TkvHyperLinkEdit::DefineProperties(TFiler* Filer) {
  TkvCustomHyperLinkEdit::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties());
}

void TkvCustomHyperLinkEdit::StartLink() {
  const TWeakRef<TkvCustomHyperLinkEdit> alive(this);
  auto* own = static_cast<TkvCustomHyperLinkEditProperties*>(Properties());
  TkvCustomHyperLinkEditProperties* active = ActiveHyperLinkProperties();
  bool handled = false;
  if (const TNotifyEvent event = own->OnStartClick()) {
    handled = true;
    event(this);
  }
  if (!alive) return;
  if (RepositoryItem() && active != own) {
    if (const TNotifyEvent event = active->OnStartClick()) {
      handled = true;
      event(this);
    }
  }
  if (handled || !alive) return;
  String text = Trim(GetInnerEditText());
  if (active->UsePrefix() != upNever) text = active->AddPrefixTo(text);
  // The opener takes the text as one target and refuses programs and unknown schemes.
  if (!text.empty()) ShellOpen(text);
}

void TkvCustomHyperLinkEdit::KeyDown(Word& Key, TShiftState Shift) {
  const TShortCut shortCut = ::ShortCut(Key, Shift);
  if (shortCut != 0 && shortCut == ActiveHyperLinkProperties()->StartKey()) {
    Key = 0;
    StartLink();
    return;
  }
  TkvCustomTextEdit::KeyDown(Key, Shift);
}

void TkvCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TWeakRef<TkvCustomHyperLinkEdit> alive(this);
  TkvCustomTextEdit::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || ActiveHyperLinkProperties()->SingleClick() || !Shift.Contains(ssDouble)) return;
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (viewInfo && PtInRect(viewInfo->ClientRect, TPoint(X, Y))) StartLink();
}

void TkvCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TWeakRef<TkvCustomHyperLinkEdit> alive(this);
  TkvCustomTextEdit::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || !ActiveHyperLinkProperties()->SingleClick() || GetSelLength() != 0) return;
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (viewInfo && PtInRect(viewInfo->ClientRect, TPoint(X, Y))) StartLink();
}

void TkvCustomHyperLinkEdit::ShowCursor(TCursor ACursor) {
  if (TWinControl* inner = InnerControl()) inner->SetCursor(ACursor);
  SetCursor(ACursor);
  ::SetCursor(Screen->Cursors(ACursor));
}

void TkvCustomHyperLinkEdit::ShowHandCursor() {
  if (fHandShown || !ActiveHyperLinkProperties()->SingleClick() || Cursor() != crDefault) return;
  fSavedCursor = Cursor();
  fHandShown = true;
  ShowCursor(crkvHandPoint);
}

void TkvCustomHyperLinkEdit::MouseEnter(TControl* AControl) {
  TkvCustomTextEdit::MouseEnter(AControl);
  ShowHandCursor();
}

// The mouse reaches the editor over its inner edit, which alone hears of entering.
void TkvCustomHyperLinkEdit::MouseMove(TShiftState Shift, int X, int Y) {
  const TWeakRef<TkvCustomHyperLinkEdit> alive(this);
  TkvCustomTextEdit::MouseMove(Shift, X, Y);
  if (alive) ShowHandCursor();
}

void TkvCustomHyperLinkEdit::MouseLeave(TControl* AControl) {
  TkvCustomTextEdit::MouseLeave(AControl);
  if (!fHandShown) return;
  fHandShown = false;
  ShowCursor(fSavedCursor);
}

void TkvCustomHyperLinkEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y,
                                             TkvCustomEditData*& AEditData) {
  if (IsInplace()) ShowHandCursor();
  TkvCustomTextEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

void TkvCustomHyperLinkEdit::SelectAll() {
  // The click that activates a single-click link in place must not select its text.
  if (IsInplace() && ActiveHyperLinkProperties()->SingleClick()) return;
  TkvCustomTextEdit::SelectAll();
}

void TkvCustomHyperLinkEdit::UpdateInnerEditAppearance() {
  TkvCustomTextEdit::UpdateInnerEditAppearance();
  TWinControl* inner = InnerControl();
  if (!inner || !inner->HandleAllocated()) return;
  // The EDIT draws its text in the colour and underline of its character
  // format, which its font does not set.
  const TFont* font = inner->Font();
  TCharFormat2 format;
  format.dwMask = CFM_COLOR | CFM_UNDERLINE;
  format.dwEffects = font->Style().Contains(fsUnderline) ? CFE_UNDERLINE : 0;
  format.crTextColor = ColorToRGB(font->Color());
  inner->Perform(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

void TkvCustomHyperLinkEdit::PropertiesChanged(TObject* Sender) {
  TkvCustomTextEdit::PropertiesChanged(Sender);
  if (!IsPendingInnerEdit()) ContainerStyleChanged(GetStyle());
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

TClass TkvFilterHyperLinkEditHelperMeta::GetEditorClass() const { return TkvHyperLinkEdit::StaticClass(); }

void kvHyperLinkEditInitialization() {
  EditPropertiesRegistry()->Register(TkvHyperLinkEditProperties::StaticClass(),
                                     LoadLocalizedResString(kvSHyperLinkDescription));
  FilterEditsController()->Register(TkvHyperLinkEditProperties::StaticClass(),
                                    TkvFilterHyperLinkEditHelper::StaticClass());
}

void kvHyperLinkEditFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvHyperLinkEditProperties::StaticClass(),
                                        TkvFilterHyperLinkEditHelper::StaticClass());
}
