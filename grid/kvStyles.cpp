#include "grid/kvStyles.h"

#include <algorithm>

#include "editors/kvContainer.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomStyle)
IMPLEMENT_CLASS(TkvStyle)
IMPLEMENT_CLASS(TkvCustomStyles)
IMPLEMENT_CLASS(TkvStyles)
IMPLEMENT_CLASS(TkvCustomStyleSheet)
IMPLEMENT_CLASS(TkvStyleRepository)

namespace {

template <class T>
void EraseFrom(std::vector<T*>& AList, T* AItem) {
  AList.erase(std::remove(AList.begin(), AList.end(), AItem), AList.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------

TkvCustomStyle::TkvCustomStyle(TComponent* AOwner) : TComponent(AOwner) {}

TkvCustomStyle::~TkvCustomStyle() {
  // An observer's StyleGone removes it from the list.
  while (!fObservers.empty()) {
    IkvStyleObserver* last = fObservers.back();
    last->StyleGone(this);
    if (!fObservers.empty() && fObservers.back() == last) fObservers.pop_back();
  }
  SetStyleRepository(nullptr);
}

void TkvCustomStyle::NotifyStyleChanged() {
  // An observer may leave while it is told: the list as it stood, less those gone.
  const std::vector<IkvStyleObserver*> observers = fObservers;
  for (auto it = observers.rbegin(); it != observers.rend(); ++it)
    if (std::find(fObservers.begin(), fObservers.end(), *it) != fObservers.end()) (*it)->StyleValuesChanged(this);
}

void TkvCustomStyle::AddObserver(IkvStyleObserver* AObserver) {
  if (AObserver && std::find(fObservers.begin(), fObservers.end(), AObserver) == fObservers.end())
    fObservers.push_back(AObserver);
}

void TkvCustomStyle::RemoveObserver(IkvStyleObserver* AObserver) { EraseFrom(fObservers, AObserver); }

TComponent* TkvCustomStyle::GetParentComponent() const { return fStyleRepository; }

void TkvCustomStyle::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  if (auto* repository = dynamic_cast<TkvStyleRepository*>(Value)) SetStyleRepository(repository);
}

void TkvCustomStyle::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  if (auto* repository = dynamic_cast<TkvStyleRepository*>(Reader->Parent())) SetStyleRepository(repository);
}

void TkvCustomStyle::SetStyleRepository(TkvStyleRepository* Value) {
  if (fStyleRepository == Value) return;
  if (fStyleRepository) EraseFrom(fStyleRepository->fStyles, this);
  fStyleRepository = Value;
  if (Value) Value->fStyles.push_back(this);
}

TkvStyle::TkvStyle(TComponent* AOwner)
    : TkvCustomStyle(AOwner), fBitmap(std::make_unique<TBitmap>()), fFont(std::make_unique<TFont>()) {
  fBitmap->SetOnChange(TNotifyEvent(this, &TkvStyle::BitmapChanged));
  fFont->SetOnChange(TNotifyEvent(this, &TkvStyle::FontChanged));
}

TkvStyle::~TkvStyle() {
  fBitmap->SetOnChange(TNotifyEvent());
  fFont->SetOnChange(TNotifyEvent());
}

void TkvStyle::Assign(const TPersistent* Source) {
  if (auto* style = dynamic_cast<const TkvStyle*>(Source)) {
    SetBitmap(style->Bitmap());
    SetColor(style->Color());
    SetFont(style->Font());
    SetTextColor(style->TextColor());
    SetAssignedValues(style->AssignedValues());
    return;
  }
  TkvCustomStyle::Assign(Source);
}

void TkvStyle::RestoreStyleDefaults() {
  fAssigning = true;
  fAssignedValues = TkvStyleValues();
  fBitmap->Assign(nullptr);
  fColor = clDefault;
  fTextColor = clDefault;
  fAssigning = false;
  NotifyStyleChanged();
}

void TkvStyle::SetAssignedValues(TkvStyleValues Value) {
  if (fAssignedValues == Value) return;
  fAssignedValues = Value;
  NotifyStyleChanged();
}

void TkvStyle::SetBitmap(const TBitmap* Value) { fBitmap->Assign(Value); }

void TkvStyle::SetColor(TColor Value) {
  if (fColor == Value) return;
  fColor = Value;
  ChangeValue(svColor, Value != clDefault);
}

void TkvStyle::SetFont(const TFont* Value) { fFont->Assign(Value); }

void TkvStyle::SetTextColor(TColor Value) {
  if (fTextColor == Value) return;
  fTextColor = Value;
  ChangeValue(svTextColor, Value != clDefault);
}

void TkvStyle::BitmapChanged(TObject*) {
  if (fAssigning) return;
  ChangeValue(svBitmap, !fBitmap->Empty());
}

void TkvStyle::FontChanged(TObject*) {
  if (fAssigning) return;
  ChangeValue(svFont, true);
}

void TkvStyle::ChangeValue(TkvStyleValue AValue, bool AAssigned) {
  if (AAssigned)
    fAssignedValues.Include(AValue);
  else
    fAssignedValues.Exclude(AValue);
  NotifyStyleChanged();
}

void TkvStyle::DefineProperties(TFiler* Filer) {
  TkvCustomStyle::DefineProperties(Filer);
  Filer->DefineProperty(
      "AssignedValues",
      [this](TReader* r) { SetAssignedValues(TkvStyleValues::FromBits(TkvStyleValues::TBits(r->ReadInteger() & 0xF))); },
      [this](TWriter* w) { w->WriteInteger(fAssignedValues.Bits()); }, !fAssignedValues.Empty());
  auto color = [&](const char* AName, TkvStyleValue AValue, TColor AColor, void (TkvStyle::*ASet)(TColor)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(TColor(r->ReadInteger())); },
        [AColor](TWriter* w) { w->WriteInteger(Integer(AColor)); }, fAssignedValues.Contains(AValue));
  };
  color("Color", svColor, fColor, &TkvStyle::SetColor);
  DefineGraphicProperty(Filer, "Bitmap", fBitmap.get(), fAssignedValues.Contains(svBitmap) && !fBitmap->Empty());
  Filer->DefineProperty(
      "Font", [this](TReader* r) { ReadFont(r, fFont.get()); }, [this](TWriter* w) { WriteFont(w, fFont.get()); },
      fAssignedValues.Contains(svFont));
  color("TextColor", svTextColor, fTextColor, &TkvStyle::SetTextColor);
}

bool IsStyleValueAssigned(const TkvCustomStyle* AStyle, TkvStyleValue AValue) {
  auto* style = dynamic_cast<const TkvStyle*>(AStyle);
  return style && style->AssignedValues().Contains(AValue);
}

// ---------------------------------------------------------------------------
// Styles objects
// ---------------------------------------------------------------------------

TkvCustomStyles* TkvCustomStylesMeta::Create(TPersistent* AOwner) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AOwner);
}

TkvCustomStyles::TkvCustomStyles(TPersistent* AOwner) : TkvInterfacedPersistent(AOwner) {}

TkvCustomStyles::~TkvCustomStyles() {
  fDestroying = true;
  AssignStyleSheet(nullptr);
  for (const TItem& item : fItems) item.Style->RemoveObserver(this);
  fItems.clear();
}

void TkvCustomStyles::Assign(const TPersistent* Source) {
  if (auto* styles = dynamic_cast<const TkvCustomStyles*>(Source)) {
    AssignStyleSheet(styles->StyleSheet());
    return;
  }
  TkvInterfacedPersistent::Assign(Source);
}

std::size_t TkvCustomStyles::Find(int AIndex, bool& AFound) const {
  auto it = std::lower_bound(fItems.begin(), fItems.end(), AIndex,
                             [](const TItem& item, int index) { return item.Index < index; });
  AFound = it != fItems.end() && it->Index == AIndex;
  return static_cast<std::size_t>(it - fItems.begin());
}

TComponent* TkvCustomStyles::NearestOwnerComponent() const {
  for (TPersistent* owner = GetOwner(); owner;) {
    if (auto* component = dynamic_cast<TComponent*>(owner)) return component;
    auto* styles = dynamic_cast<TkvCustomStyles*>(owner);
    owner = styles ? styles->GetOwner() : nullptr;
  }
  return nullptr;
}

TkvCustomStyle* TkvCustomStyles::GetStyle(int AIndex) const {
  bool found = false;
  const std::size_t position = Find(AIndex, found);
  if (found) return fItems[position].Style;
  if (!fStyleSheet) return nullptr;
  const TComponent* owner = NearestOwnerComponent();
  if (owner && owner->ComponentState().Contains(csWriting)) return nullptr;
  return fStyleSheet->Styles()->GetStyle(AIndex);
}

void TkvCustomStyles::SetStyle(int AIndex, TkvCustomStyle* AStyle) {
  // A form derived from the form that holds the style uses its own copy.
  if (AStyle && !AStyle->Name().empty() && AStyle->Owner()) {
    TComponent* owner = NearestOwnerComponent();
    if (owner && owner != AStyle->Owner() && owner->InheritsFrom(AStyle->Owner()->ClassType()))
      if (auto* own = dynamic_cast<TkvCustomStyle*>(owner->FindComponent(AStyle->Name()))) AStyle = own;
  }
  if (AStyle == GetStyle(AIndex)) return;
  bool found = false;
  const std::size_t position = Find(AIndex, found);
  if (found) {
    TkvCustomStyle* old = fItems[position].Style;
    if (AStyle) {
      fItems[position].Style = AStyle;
      AStyle->AddObserver(this);
    } else {
      fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(position));
    }
    ReleaseStyle(old);
  } else {
    if (!AStyle) return;
    fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(position), TItem{AIndex, AStyle});
    AStyle->AddObserver(this);
  }
  NotifyChanged(AIndex);
}

void TkvCustomStyles::DeleteItem(std::size_t APosition) {
  const TItem item = fItems[APosition];
  fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(APosition));
  ReleaseStyle(item.Style);
  NotifyChanged(item.Index);
}

void TkvCustomStyles::ReleaseStyle(TkvCustomStyle* AStyle) {
  // The style may still be used at another index.
  if (std::none_of(fItems.begin(), fItems.end(), [&](const TItem& i) { return i.Style == AStyle; }))
    AStyle->RemoveObserver(this);
}

void TkvCustomStyles::StyleValuesChanged(TkvCustomStyle* ASender) {
  std::vector<int> indexes;
  for (const TItem& item : fItems)
    if (item.Style == ASender) indexes.push_back(item.Index);
  for (int index : indexes) NotifyChanged(index);
}

void TkvCustomStyles::StyleGone(TkvCustomStyle* ASender) {
  for (std::size_t i = fItems.size(); i-- > 0;)
    if (i < fItems.size() && fItems[i].Style == ASender) DeleteItem(i);
  ASender->RemoveObserver(this);
}

void TkvCustomStyles::NotifyChanged(int AIndex) {
  if (fDestroying) return;
  StylesChanged(AIndex);
  if (fOwningStyleSheet) fOwningStyleSheet->SheetStyleChanged(AIndex);
}

bool TkvCustomStyles::CanUseStyleSheet(TkvCustomStyleSheet* ASheet) const {
  if (!ASheet) return true;
  if (ASheet == fOwningStyleSheet || ASheet->GetSheetStylesClass() != ClassType()) return false;
  if (fOwningStyleSheet)
    for (const TkvCustomStyleSheet* sheet = ASheet; sheet; sheet = sheet->Styles()->StyleSheet())
      if (sheet == fOwningStyleSheet) return false;
  return true;
}

void TkvCustomStyles::CollectSheetIndexes(const TkvCustomStyleSheet* ASheet, std::vector<int>& AIndexes) {
  // A chain is free of cycles (CanUseStyleSheet); the bound only guards the loop.
  int depth = 0;
  for (const TkvCustomStyleSheet* sheet = ASheet; sheet && depth < 1000; sheet = sheet->Styles()->StyleSheet(), ++depth)
    for (const TItem& item : sheet->Styles()->fItems)
      if (std::find(AIndexes.begin(), AIndexes.end(), item.Index) == AIndexes.end()) AIndexes.push_back(item.Index);
}

void TkvCustomStyles::DefineProperties(TFiler* Filer) {
  TkvInterfacedPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "StyleSheet",
      [this](TReader* r) {
        r->ReadReference(this, [this](TComponent* AFound) {
          if (auto* sheet = dynamic_cast<TkvCustomStyleSheet*>(AFound)) AssignStyleSheet(sheet);
        });
      },
      [this](TWriter* w) { w->WriteIdent(fStyleSheet->Name()); }, fStyleSheet && !fStyleSheet->Name().empty());
  std::vector<TStoredStyle> stored;
  GetStoredStyles(stored);
  for (const TStoredStyle& s : stored) {
    bool found = false;
    const std::size_t position = Find(s.Index, found);
    TkvCustomStyle* own = found ? fItems[position].Style : nullptr;
    const int index = s.Index;
    Filer->DefineProperty(
        s.Name,
        [this, index](TReader* r) {
          r->ReadReference(this, [this, index](TComponent* AFound) {
            if (auto* style = dynamic_cast<TkvCustomStyle*>(AFound)) SetStyle(index, style);
          });
        },
        [own](TWriter* w) { w->WriteIdent(own->Name()); }, own && !own->Name().empty());
  }
}

void TkvCustomStyles::AssignStyleSheet(TkvCustomStyleSheet* ASheet) {
  if (ASheet == fStyleSheet || !CanUseStyleSheet(ASheet)) return;
  std::vector<int> indexes;
  if (fStyleSheet) {
    EraseFrom(fStyleSheet->fUsers, this);
    if (!fDestroying) CollectSheetIndexes(fStyleSheet, indexes);
  }
  fStyleSheet = ASheet;
  if (ASheet) {
    ASheet->fUsers.push_back(this);
    CollectSheetIndexes(ASheet, indexes);
  }
  for (int index : indexes) NotifyChanged(index);
}

void TkvCustomStyles::GetViewParams(int AIndex, TObject* AData, TkvCustomStyle* AStyle, TkvViewParams& AParams) {
  TkvCustomStyle* own = GetStyle(AIndex);
  auto take = [&](TkvStyleValue AValue) -> const TkvStyle* {
    if (IsStyleValueAssigned(AStyle, AValue)) return static_cast<const TkvStyle*>(AStyle);
    if (IsStyleValueAssigned(own, AValue)) return static_cast<const TkvStyle*>(own);
    return nullptr;
  };
  AParams = TkvViewParams();
  if (fBitmapInViewParams)
    if (const TkvStyle* s = take(svBitmap)) AParams.Bitmap = s->Bitmap();
  if (const TkvStyle* s = take(svColor)) AParams.Color = s->Color();
  if (const TkvStyle* s = take(svFont)) AParams.Font = s->Font();
  if (const TkvStyle* s = take(svTextColor)) AParams.TextColor = s->TextColor();
  if ((AParams.Bitmap || !fBitmapInViewParams) && AParams.Color != clDefault && AParams.Font &&
      AParams.TextColor != clDefault)
    return;
  TkvViewParams defaults;
  GetDefaultViewParams(AIndex, AData, defaults);
  if (!AParams.Bitmap && fBitmapInViewParams) AParams.Bitmap = defaults.Bitmap;
  if (AParams.Color == clDefault) AParams.Color = defaults.Color;
  if (!AParams.Font) AParams.Font = defaults.Font;
  if (AParams.TextColor == clDefault) AParams.TextColor = defaults.TextColor;
}

void TkvCustomStyles::GetDefaultViewParams(int, TObject*, TkvViewParams& AParams) { AParams = TkvViewParams(); }

TBitmap* TkvCustomStyles::GetStyleBitmap(int AIndex) const {
  auto* style = dynamic_cast<TkvStyle*>(GetStyle(AIndex));
  return style && style->AssignedValues().Contains(svBitmap) && !style->Bitmap()->Empty() ? style->Bitmap() : nullptr;
}

void TkvCustomStyles::GetStyleOwners(const TComponent* AExcept, std::vector<TComponent*>& AList) const {
  for (const TItem& item : fItems) {
    TComponent* owner = item.Style->Owner();
    if (owner && owner != AExcept && std::find(AList.begin(), AList.end(), owner) == AList.end())
      AList.push_back(owner);
  }
}

TkvStyles::~TkvStyles() { SetControl(nullptr); }

void TkvStyles::SetControl(TkvControl* Value) {
  TkvControl* old = fControl.Get();
  if (old == Value) return;
  if (old) old->RemoveFontListener(this);
  fControl.Reset(Value);
  if (Value) Value->AddFontListener(this);
}

void TkvStyles::GetDefaultViewParams(int AIndex, TObject*, TkvViewParams& AParams) {
  AParams.Bitmap = nullptr;
  fHighestDefaultIndex = std::max(fHighestDefaultIndex, AIndex);
}

bool TkvStyles::UsesDefaultFont(int AIndex) const { return !IsStyleValueAssigned(GetStyle(AIndex), svFont); }

void TkvStyles::ControlFontChanged(TObject*, TFont* AFont) {
  for (int index = 0; index <= fHighestDefaultIndex; ++index) {
    if (!UsesDefaultFont(index)) continue;
    TkvViewParams defaults;
    GetDefaultViewParams(index, nullptr, defaults);
    if (defaults.Font == AFont) NotifyChanged(index);
  }
}

// ---------------------------------------------------------------------------
// Style sheets and the repository
// ---------------------------------------------------------------------------

TkvCustomStyleSheet::TkvCustomStyleSheet(TComponent* AOwner) : TkvComponent(AOwner) {}

void TkvCustomStyleSheet::AfterConstruction() {
  if (Constructed()) return;
  TkvComponent::AfterConstruction();
  // The styles class is a descendant's answer: asked once construction is done.
  fStyles.reset(GetSheetStylesClass()->Create(this));
  fStyles->fOwningStyleSheet = this;
  fBuiltIn = Owner() && Owner()->ComponentState().Contains(csDesigning);
}

TkvCustomStyleSheet::~TkvCustomStyleSheet() {
  while (!fUsers.empty()) fUsers.back()->AssignStyleSheet(nullptr);
  SetStyleRepository(nullptr);
  fStyles.reset();
}

void TkvCustomStyleSheet::Assign(const TPersistent* Source) {
  if (auto* sheet = dynamic_cast<const TkvCustomStyleSheet*>(Source)) {
    SetCaption(sheet->Caption());
    if (fStyles && sheet->Styles()) fStyles->Assign(sheet->Styles());
    return;
  }
  TkvComponent::Assign(Source);
}

String TkvCustomStyleSheet::Caption() const { return fCaption.empty() ? Name() : fCaption; }

void TkvCustomStyleSheet::SetCaption(const String& Value) { fCaption = SameText(Value, Name()) ? String() : Value; }

TComponent* TkvCustomStyleSheet::GetParentComponent() const { return fStyleRepository; }

void TkvCustomStyleSheet::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  if (auto* repository = dynamic_cast<TkvStyleRepository*>(Value)) SetStyleRepository(repository);
}

void TkvCustomStyleSheet::ReadState(TReader* Reader) {
  TkvComponent::ReadState(Reader);
  if (auto* repository = dynamic_cast<TkvStyleRepository*>(Reader->Parent())) SetStyleRepository(repository);
}

void TkvCustomStyleSheet::SetStyleRepository(TkvStyleRepository* Value) {
  if (fStyleRepository == Value) return;
  if (fStyleRepository) EraseFrom(fStyleRepository->fStyleSheets, this);
  fStyleRepository = Value;
  if (Value) Value->fStyleSheets.push_back(this);
}

void TkvCustomStyleSheet::SheetStyleChanged(int AIndex) {
  const std::vector<TkvCustomStyles*> users = fUsers;
  for (TkvCustomStyles* user : users)
    if (std::find(fUsers.begin(), fUsers.end(), user) != fUsers.end()) user->NotifyChanged(AIndex);
  UpdateDesignLinks();
}

void TkvCustomStyleSheet::GetDesignLinkedComponents(std::vector<TComponent*>& List) {
  TkvComponent::GetDesignLinkedComponents(List);
  if (fStyles) fStyles->GetStyleOwners(Owner(), List);
}

void TkvCustomStyleSheet::DefineProperties(TFiler* Filer) {
  TkvComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Caption", [this](TReader* r) { SetCaption(r->ReadString()); }, [this](TWriter* w) { w->WriteString(fCaption); },
      IsCaptionStored());
  Filer->DefineProperty(
      "BuiltIn", [this](TReader* r) { ReadBuiltIn(r); }, [this](TWriter* w) { WriteBuiltIn(w); }, true);
  DefineNestedProperty(Filer, "Styles", fStyles.get(), true);
}

void TkvCustomStyleSheet::ReadBuiltIn(TReader* Reader) { fBuiltIn = Reader->ReadBoolean(); }
void TkvCustomStyleSheet::WriteBuiltIn(TWriter* Writer) { Writer->WriteBoolean(fBuiltIn); }

TkvStyleRepository::~TkvStyleRepository() {
  while (!fStyles.empty()) delete fStyles.back();
  while (!fStyleSheets.empty()) delete fStyleSheets.back();
}

TkvCustomStyle* TkvStyleRepository::CreateStyle(TkvCustomStyleClass AStyleClass) {
  return CreateStyleEx(AStyleClass, this);
}

TkvCustomStyle* TkvStyleRepository::CreateStyleEx(TkvCustomStyleClass AStyleClass, TComponent* AOwner) {
  auto* style = dynamic_cast<TkvCustomStyle*>(AStyleClass->Create(AOwner));
  if (!style) throw EInvalidOperation(String("Not a style class: ") + AStyleClass->ClassName());
  style->SetStyleRepository(this);
  return style;
}

TkvCustomStyleSheet* TkvStyleRepository::CreateStyleSheet(TkvCustomStyleSheetClass AStyleSheetClass) {
  return CreateStyleSheetEx(AStyleSheetClass, this);
}

TkvCustomStyleSheet* TkvStyleRepository::CreateStyleSheetEx(TkvCustomStyleSheetClass AStyleSheetClass,
                                                            TComponent* AOwner) {
  auto* sheet = dynamic_cast<TkvCustomStyleSheet*>(AStyleSheetClass->Create(AOwner));
  if (!sheet) throw EInvalidOperation(String("Not a style sheet class: ") + AStyleSheetClass->ClassName());
  sheet->SetStyleRepository(this);
  return sheet;
}

void TkvStyleRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TkvCustomStyle* style : fStyles) Proc(style);
  for (TkvCustomStyleSheet* sheet : fStyleSheets)
    if (sheet->Owner() == Root) Proc(sheet);
}

void kvStylesInitialization() {
  for (TClass cls : {static_cast<TClass>(TkvCustomStyle::StaticClass()), static_cast<TClass>(TkvStyle::StaticClass()),
                     static_cast<TClass>(TkvCustomStyleSheet::StaticClass()),
                     static_cast<TClass>(TkvStyleRepository::StaticClass())})
    RegisterClass(cls);
}

void kvStylesFinalization() {
  for (TClass cls : {static_cast<TClass>(TkvCustomStyle::StaticClass()), static_cast<TClass>(TkvStyle::StaticClass()),
                     static_cast<TClass>(TkvCustomStyleSheet::StaticClass()),
                     static_cast<TClass>(TkvStyleRepository::StaticClass())})
    UnRegisterClass(cls);
}
