#include "foundation/kvLookAndFeels.h"

#include <algorithm>
#include <memory>

#include "foundation/qzOffice11.h"
#include "platform/gui/WinUser.h"

IMPLEMENT_CLASS(TkvSystemPaletteChangedNotifier)
IMPLEMENT_CLASS(TkvSystemPaletteChangedListener)
IMPLEMENT_CLASS(TkvLookAndFeel)
IMPLEMENT_CLASS(TkvLookAndFeelController)

namespace {

TkvLookAndFeel* gRootLookAndFeel = nullptr;
int gControllerCount = 0;
TkvSystemPaletteChangedListener* gSystemColorListener = nullptr;
int gSystemColorListenerRefCount = 0;

bool IsController(IkvLookAndFeelListener* AListener) {
  return dynamic_cast<TkvLookAndFeelController*>(AListener->GetObject()) != nullptr;
}

}  // namespace

TkvLookAndFeel* GlobalLookAndFeel() { return gRootLookAndFeel; }
int LookAndFeelControllerCount() { return gControllerCount; }

TkvLookAndFeelPainterClass LookAndFeelPainterOfKind(TkvLookAndFeelKind AKind) {
  switch (AKind) {
    case lfFlat: return TkvFlatLookAndFeelPainter::Painter();
    case lfStandard: return TkvStandardLookAndFeelPainter::Painter();
    case lfOffice11: return TkvOffice11LookAndFeelPainter::Painter();
    default: return TkvUltraFlatLookAndFeelPainter::Painter();
  }
}

// ---------------------------------------------------------------------------
// System colour notification
// ---------------------------------------------------------------------------

TkvSystemPaletteChangedNotifier::TkvSystemPaletteChangedNotifier(bool AIsPrimary) : fIsPrimary(AIsPrimary) {
  AcquireSystemColorListener()->AddNotifier(this);
}

TkvSystemPaletteChangedNotifier::~TkvSystemPaletteChangedNotifier() {
  if (gSystemColorListener) gSystemColorListener->RemoveNotifier(this);
  ReleaseSystemColorListener();
}

void TkvSystemPaletteChangedNotifier::DoChanged() {
  if (Assigned(fOnSystemPaletteChanged)) fOnSystemPaletteChanged(this);
}

TkvSystemPaletteChangedListener::TkvSystemPaletteChangedListener() {
  AcquireSchemeColors();
  fWindow = AllocateHWnd(TWndMethod::Function([this](TMessage& m) { WndProc(m); }, this));
}

TkvSystemPaletteChangedListener::~TkvSystemPaletteChangedListener() {
  DeallocateHWnd(fWindow);
  ReleaseSchemeColors();
}

void TkvSystemPaletteChangedListener::AddNotifier(TkvSystemPaletteChangedNotifier* ANotifier) {
  auto& list = ANotifier->IsPrimary() ? fPrimary : fOrdinary;
  if (std::find(list.begin(), list.end(), ANotifier) == list.end()) list.push_back(ANotifier);
}

void TkvSystemPaletteChangedListener::RemoveNotifier(TkvSystemPaletteChangedNotifier* ANotifier) {
  for (auto* list : {&fPrimary, &fOrdinary}) list->erase(std::remove(list->begin(), list->end(), ANotifier), list->end());
}

void TkvSystemPaletteChangedListener::NotifyAll() {
  ReloadSchemeColors();
  // Last registered first; a handler may free notifiers, so each index is checked again.
  for (auto* list : {&fPrimary, &fOrdinary})
    for (size_t i = list->size(); i-- > 0;)
      if (i < list->size()) (*list)[i]->DoChanged();
}

void TkvSystemPaletteChangedListener::WndProc(TMessage& Message) {
  const HWND window = fWindow;
  if (Message.Msg == WM_SYSCOLORCHANGE) {
    try {
      NotifyAll();
    } catch (...) {
      Message.Result = DefWindowProc(window, Message.Msg, Message.WParam, Message.LParam);
      throw;
    }
  }
  Message.Result = DefWindowProc(window, Message.Msg, Message.WParam, Message.LParam);
}

TkvSystemPaletteChangedListener* AcquireSystemColorListener() {
  if (gSystemColorListenerRefCount++ == 0) gSystemColorListener = new TkvSystemPaletteChangedListener();
  return gSystemColorListener;
}

void ReleaseSystemColorListener() {
  if (gSystemColorListenerRefCount == 0) return;
  if (--gSystemColorListenerRefCount == 0) {
    delete gSystemColorListener;
    gSystemColorListener = nullptr;
  }
}

TkvSystemPaletteChangedListener* SystemColorListener() { return gSystemColorListener; }

// ---------------------------------------------------------------------------
// TkvLookAndFeel
// ---------------------------------------------------------------------------

TkvLookAndFeel::TkvLookAndFeel(TPersistent* AOwner) : TkvLookAndFeel(AOwner, false) {}

TkvLookAndFeel::TkvLookAndFeel(TPersistent* AOwner, bool AIsRoot) : TkvInterfacedPersistent(AOwner), fIsRoot(AIsRoot) {
  fSystemPaletteChangedNotifier = new TkvSystemPaletteChangedNotifier(false);
  fSystemPaletteChangedNotifier->SetOnSystemPaletteChanged(
      TNotifyEvent(this, &TkvLookAndFeel::SystemColorsChanged));
  if (!fIsRoot && gRootLookAndFeel) gRootLookAndFeel->AddChangeListener(this);
}

const TkvLookAndFeelData& TkvLookAndFeel::State() const {
  // Objects of this class are never made const; the resolution is only deferred.
  if (!fResolved) const_cast<TkvLookAndFeel*>(this)->Resolve();
  return fCurrentState;
}

void TkvLookAndFeel::Resolve() {
  fResolved = true;
  fCurrentState.Kind = ResolveKind();
  fCurrentState.NativeStyle = ResolveNativeStyle();
  fCurrentState.SkinName = ResolveSkinName();
  fPreviousState = fCurrentState;
  fPainter = ChoosePainterForThemeKinds(0);
}

TkvLookAndFeel* TkvLookAndFeel::CreateRoot() { return new TkvLookAndFeel(nullptr, true); }

TkvLookAndFeel::~TkvLookAndFeel() {
  delete fSystemPaletteChangedNotifier;
  fSystemPaletteChangedNotifier = nullptr;
  fDestroying = true;
  // A follower that leaves the list meanwhile (also one freed by another
  // follower's change handler) is blanked out, so it is not told afterwards.
  for (size_t i = 0; i < fChangeListeners.size(); ++i)
    if (IkvLookAndFeelListener* listener = fChangeListeners[i]) listener->MasterDestroying(this);
  fChangeListeners.clear();
  if (TkvLookAndFeel* source = Source()) source->RemoveChangeListener(this);
  if (fIsRoot && gRootLookAndFeel == this) gRootLookAndFeel = nullptr;
}

TkvLookAndFeel* TkvLookAndFeel::Source() const {
  if (fIsRoot) return nullptr;
  return fMaster ? fMaster : gRootLookAndFeel;
}

TkvLookAndFeel* TkvLookAndFeel::Master() const { return Source(); }

TkvLookAndFeelKind TkvLookAndFeel::ResolveKind() const {
  if (fAssignedValues.Contains(lfvKind)) return fData.Kind;
  const TkvLookAndFeel* source = Source();
  return source ? source->Kind() : kvDefaultLookAndFeelKind;
}

bool TkvLookAndFeel::ResolveNativeStyle() const {
  if (fAssignedValues.Contains(lfvNativeStyle)) return fData.NativeStyle;
  const TkvLookAndFeel* source = Source();
  return source ? source->NativeStyle() : false;
}

String TkvLookAndFeel::ResolveSkinName() const {
  if (fAssignedValues.Contains(lfvSkinName)) return fData.SkinName;
  const TkvLookAndFeel* source = Source();
  return source ? source->SkinName() : String();
}

bool TkvLookAndFeel::FindSkinPainter(const String& AName, TkvLookAndFeelPainterClass& APainter) const {
  if (AName.empty()) return false;
  const TkvExtendedStylePainters* painters = ExtendedStylePainters();
  return painters && painters->FindPainterByName(AName, APainter);
}

void TkvLookAndFeel::SystemColorsChanged(TObject*) { Changed(TkvLookAndFeelValues{lfvNativeStyle}); }

void TkvLookAndFeel::SetKind(TkvLookAndFeelKind Value) {
  const TkvLookAndFeelKind previous = State().Kind;
  fAssignedValues.Include(lfvKind);
  fData.Kind = Value;
  if (ResolveKind() != previous) Changed(TkvLookAndFeelValues{lfvKind});
}

void TkvLookAndFeel::SetNativeStyle(bool Value) {
  const bool previous = State().NativeStyle;
  fAssignedValues.Include(lfvNativeStyle);
  fData.NativeStyle = Value;
  if (ResolveNativeStyle() != previous) Changed(TkvLookAndFeelValues{lfvNativeStyle});
}

void TkvLookAndFeel::SetSkinName(const String& Value) {
  const String previous = State().SkinName;
  fAssignedValues.Include(lfvSkinName);
  fData.SkinName = Value;
  if (ResolveSkinName() != previous) Changed(TkvLookAndFeelValues{lfvSkinName});
}

void TkvLookAndFeel::SetAssignedValues(TkvLookAndFeelValues Value) {
  if (Value == fAssignedValues) return;
  SaveState();
  fAssignedValues = Value;
  NotifyIfStateChanged();
}

void TkvLookAndFeel::Reset() { SetAssignedValues(TkvLookAndFeelValues{}); }

void TkvLookAndFeel::NotifyIfStateChanged() {
  State();
  TkvLookAndFeelValues changed;
  if (ResolveKind() != fPreviousState.Kind) changed.Include(lfvKind);
  if (ResolveNativeStyle() != fPreviousState.NativeStyle) changed.Include(lfvNativeStyle);
  if (ResolveSkinName() != fPreviousState.SkinName) changed.Include(lfvSkinName);
  Changed(changed);
}

void TkvLookAndFeel::Changed(TkvLookAndFeelValues AChangedValues) {
  if (AChangedValues.Empty() || fDestroying) return;
  fResolved = true;
  fCurrentState.Kind = ResolveKind();
  fCurrentState.NativeStyle = ResolveNativeStyle();
  fCurrentState.SkinName = ResolveSkinName();
  fSkinPainter = nullptr;
  TkvLookAndFeelPainterClass skin = nullptr;
  if (!fCurrentState.NativeStyle && FindSkinPainter(fCurrentState.SkinName, skin)) fSkinPainter = skin;
  fPainter = ChoosePainterForThemeKinds(0);
  // A listener that leaves the list during its call does not make the next one be skipped.
  size_t i = 0;
  while (i < fChangeListeners.size()) {
    const size_t count = fChangeListeners.size();
    fChangeListeners[i]->MasterChanged(this, AChangedValues);
    if (fChangeListeners.size() == count) ++i;
  }
  if (Assigned(fOnChanged)) fOnChanged(this, AChangedValues);
}

void TkvLookAndFeel::MasterChanged(TkvLookAndFeel*, TkvLookAndFeelValues AChangedValues) {
  Changed(AChangedValues - fAssignedValues);
}

void TkvLookAndFeel::MasterDestroying(TkvLookAndFeel* Sender) {
  if (Sender != fMaster) return;  // the root going at shutdown: nothing left to follow
  // Back to the root: join its followers and take up the values it resolves.
  SaveState();
  fMaster = nullptr;
  if (gRootLookAndFeel && gRootLookAndFeel != Sender) gRootLookAndFeel->AddChangeListener(this);
  NotifyIfStateChanged();
}

void TkvLookAndFeel::Follow(TkvLookAndFeel* AMaster) {
  if (TkvLookAndFeel* source = Source()) source->RemoveChangeListener(this);
  fMaster = AMaster == gRootLookAndFeel ? nullptr : AMaster;
  if (TkvLookAndFeel* source = Source()) source->AddChangeListener(this);
}

bool TkvLookAndFeel::WouldFollowItself(const TkvLookAndFeel* AMaster) const {
  for (const TkvLookAndFeel* m = AMaster; m; m = m->fMaster)
    if (m == this) return true;
  return false;
}

void TkvLookAndFeel::SetMaster(TkvLookAndFeel* ALookAndFeel) {
  // A ring of masters would pass every change round for ever.
  if (fIsRoot || WouldFollowItself(ALookAndFeel)) return;
  if ((ALookAndFeel ? ALookAndFeel : gRootLookAndFeel) == Source()) return;
  SaveState();
  Follow(ALookAndFeel);
  NotifyIfStateChanged();
}

void TkvLookAndFeel::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvLookAndFeel*>(Source);
  if (!source) {
    TkvInterfacedPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  SaveState();
  fData = source->fData;
  fAssignedValues = source->fAssignedValues;
  // One notification for the values and the master together.
  TkvLookAndFeel* master = source->fMaster;
  if (!fIsRoot && !WouldFollowItself(master) && (master ? master : gRootLookAndFeel) != this->Source())
    Follow(master);
  NotifyIfStateChanged();
}

TkvLookAndFeelPainterClass TkvLookAndFeel::ChoosePainter(TqzThemeClass AThemeClass) const {
  State();
  if (fCurrentState.NativeStyle && IsThemeClassAvailable(AThemeClass)) return TkvWinXPLookAndFeelPainter::Painter();
  if (fSkinPainter) return fSkinPainter;
  return LookAndFeelPainterOfKind(fCurrentState.Kind);
}

TkvLookAndFeelPainterClass TkvLookAndFeel::ChoosePainterForThemeKinds(TqzThemeClasses AThemeClasses) const {
  State();
  if (fCurrentState.NativeStyle && IsThemingAvailable(AThemeClasses)) return TkvWinXPLookAndFeelPainter::Painter();
  if (fSkinPainter) return fSkinPainter;
  return LookAndFeelPainterOfKind(fCurrentState.Kind);
}

void TkvLookAndFeel::AddChangeListener(IkvLookAndFeelListener* AListener) {
  if (!AListener) return;
  const bool controller = IsController(AListener);
  if (controller && !fIsRoot) return;
  if (std::find(fChangeListeners.begin(), fChangeListeners.end(), AListener) != fChangeListeners.end()) return;
  fChangeListeners.push_back(AListener);
  if (controller) ++gControllerCount;
}

void TkvLookAndFeel::RemoveChangeListener(IkvLookAndFeelListener* AListener) {
  const auto it = std::find(fChangeListeners.begin(), fChangeListeners.end(), AListener);
  if (it == fChangeListeners.end()) return;
  if (fDestroying) {
    *it = nullptr;
    return;
  }
  fChangeListeners.erase(it);
  if (fIsRoot && IsController(AListener) && --gControllerCount == 0) Reset();
}

// ---------------------------------------------------------------------------
// TkvLookAndFeelController
// ---------------------------------------------------------------------------

TkvLookAndFeelController::TkvLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  if (gRootLookAndFeel) gRootLookAndFeel->AddChangeListener(this);
}

TkvLookAndFeelController::~TkvLookAndFeelController() {
  if (gRootLookAndFeel) gRootLookAndFeel->RemoveChangeListener(this);
}

TkvLookAndFeelKind TkvLookAndFeelController::Kind() const {
  return gRootLookAndFeel ? gRootLookAndFeel->Kind() : kvDefaultLookAndFeelKind;
}
void TkvLookAndFeelController::SetKind(TkvLookAndFeelKind Value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetKind(Value);
}
bool TkvLookAndFeelController::NativeStyle() const { return gRootLookAndFeel && gRootLookAndFeel->NativeStyle(); }
void TkvLookAndFeelController::SetNativeStyle(bool Value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetNativeStyle(Value);
}
String TkvLookAndFeelController::SkinName() const {
  return gRootLookAndFeel ? gRootLookAndFeel->SkinName() : String();
}
void TkvLookAndFeelController::SetSkinName(const String& Value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetSkinName(Value);
}

void TkvLookAndFeelController::MasterChanged(TkvLookAndFeel*, TkvLookAndFeelValues) {}
// A designer would be told that the form changed; at run time there is none.
void TkvLookAndFeelController::MasterDestroying(TkvLookAndFeel*) {}

// ---------------------------------------------------------------------------
// Unit start-up
// ---------------------------------------------------------------------------

void kvLookAndFeelsInitialization() {
  if (!gRootLookAndFeel) gRootLookAndFeel = TkvLookAndFeel::CreateRoot();
}

void kvLookAndFeelsFinalization() {
  delete gRootLookAndFeel;
  gRootLookAndFeel = nullptr;
  gControllerCount = 0;
}
