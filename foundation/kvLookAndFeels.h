// Look-and-feel settings: every newer control owns a TkvLookAndFeel whose
// values it has not set itself are inherited from a master look and feel, or
// without one from the application-wide root; from the resolved values it
// chooses the painter the control draws with and tells its followers and its
// owner when a resolved value changes. A TkvLookAndFeelController on a form
// sets the root's values for the whole application. The unit also keeps the
// one hidden window that reports system colour changes to its notifiers; the
// Office 2003 colour set is loaded and refreshed through it.
#pragma once

#include <vector>

#include "foundation/kvClasses.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/qzThemeManager.h"
#include "platform/rtl/Sets.h"

enum TkvLookAndFeelValue { lfvKind, lfvNativeStyle, lfvSkinName };
constexpr TkvLookAndFeelValue SetHigh(TkvLookAndFeelValue) { return lfvSkinName; }
using TkvLookAndFeelValues = TSet<TkvLookAndFeelValue>;
constexpr TkvLookAndFeelKind kvDefaultLookAndFeelKind = lfUltraFlat;

struct TkvLookAndFeelData {
  TkvLookAndFeelKind Kind = kvDefaultLookAndFeelKind;
  bool NativeStyle = false;
  String SkinName;
};

class TkvLookAndFeel;

// What follows a look and feel: another look and feel, or a controller on the root.
class IkvLookAndFeelListener {
 public:
  virtual TObject* GetObject() = 0;
  virtual void MasterChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) = 0;
  virtual void MasterDestroying(TkvLookAndFeel* Sender) = 0;

 protected:
  ~IkvLookAndFeelListener() = default;
};

// Subscribes to system colour changes while it lives; primary notifiers hear of a change before the ordinary ones.
class TkvSystemPaletteChangedNotifier : public TObject {
  DECLARE_CLASS(TkvSystemPaletteChangedNotifier, TObject)
 public:
  explicit TkvSystemPaletteChangedNotifier(bool AIsPrimary = false);
  ~TkvSystemPaletteChangedNotifier() override;

  bool IsPrimary() const { return fIsPrimary; }
  const TNotifyEvent& OnSystemPaletteChanged() const { return fOnSystemPaletteChanged; }
  void SetOnSystemPaletteChanged(TNotifyEvent Value) { fOnSystemPaletteChanged = std::move(Value); }
  virtual void DoChanged();

 private:
  bool fIsPrimary;
  TNotifyEvent fOnSystemPaletteChanged;
};

// The shared hidden window with its primary and ordinary notifiers; it exists while a notifier does.
class TkvSystemPaletteChangedListener : public TObject {
  DECLARE_CLASS(TkvSystemPaletteChangedListener, TObject)
 public:
  TkvSystemPaletteChangedListener();
  ~TkvSystemPaletteChangedListener() override;

  void AddNotifier(TkvSystemPaletteChangedNotifier* ANotifier);
  void RemoveNotifier(TkvSystemPaletteChangedNotifier* ANotifier);
  HWND Handle() const { return fWindow; }

 private:
  void WndProc(TMessage& Message);
  void NotifyAll();
  HWND fWindow = nullptr;
  std::vector<TkvSystemPaletteChangedNotifier*> fPrimary, fOrdinary;
};

TkvSystemPaletteChangedListener* AcquireSystemColorListener();
void ReleaseSystemColorListener();
// The listener while it exists, else nil.
TkvSystemPaletteChangedListener* SystemColorListener();

using TkvLookAndFeelChangedEvent = TEvent<void(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues)>;

// What answers a control's look and feel (the control itself, a button).
class IkvLookAndFeelSource {
 public:
  virtual TkvLookAndFeel* GetLookAndFeel() = 0;

 protected:
  ~IkvLookAndFeelSource() = default;
};

class TkvLookAndFeel : public TkvInterfacedPersistent, public IkvLookAndFeelListener {
  DECLARE_CLASS(TkvLookAndFeel, TkvInterfacedPersistent)
 public:
  explicit TkvLookAndFeel(TPersistent* AOwner);
  ~TkvLookAndFeel() override;
  TkvLookAndFeel(const TkvLookAndFeel&) = delete;
  TkvLookAndFeel& operator=(const TkvLookAndFeel&) = delete;

  void Assign(const TPersistent* Source) override;
  void Reset();

  // The resolved values. A descendant's Resolve* answers are first asked when
  // one of them is read (or at AfterConstruction), never from the base
  // constructor, where only the base versions could be reached.
  TkvLookAndFeelKind Kind() const { return State().Kind; }
  TkvLookAndFeelKind GetKind() const { return Kind(); }
  void SetKind(TkvLookAndFeelKind Value);
  bool NativeStyle() const { return State().NativeStyle; }
  bool GetNativeStyle() const { return NativeStyle(); }
  void SetNativeStyle(bool Value);
  const String& SkinName() const { return State().SkinName; }
  void SetSkinName(const String& Value);
  TkvLookAndFeelValues AssignedValues() const { return fAssignedValues; }
  void SetAssignedValues(TkvLookAndFeelValues Value);

  TkvLookAndFeelPainterClass Painter() const { return GetPainterClass(); }
  TkvLookAndFeelPainterClass GetPainterClass() const {
    State();
    return fPainter;
  }
  // Resolves the values now; the getters do it themselves when first asked.
  void AfterConstruction() { State(); }
  // Nil for the root; otherwise the master, or the root when none is set.
  TkvLookAndFeel* Master() const;
  void SetMaster(TkvLookAndFeel* ALookAndFeel);
  bool IsRoot() const { return fIsRoot; }

  TkvLookAndFeelPainterClass ChoosePainter(TqzThemeClass AThemeClass) const;
  TkvLookAndFeelPainterClass ChoosePainterForThemeKinds(TqzThemeClasses AThemeClasses) const;

  void AddChangeListener(IkvLookAndFeelListener* AListener);
  void RemoveChangeListener(IkvLookAndFeelListener* AListener);
  int ChangeListenerCount() const { return static_cast<int>(fChangeListeners.size()); }

  const TkvLookAndFeelChangedEvent& OnChanged() const { return fOnChanged; }
  void SetOnChanged(TkvLookAndFeelChangedEvent Value) { fOnChanged = std::move(Value); }

  // IkvLookAndFeelListener
  TObject* GetObject() override { return this; }
  void MasterChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) override;
  void MasterDestroying(TkvLookAndFeel* Sender) override;
  // The master's change as its followers hear it (a look and feel may also call it on itself).
  void MasterValuesChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) {
    MasterChanged(Sender, AChangedValues);
  }

  // The root of unit start-up.
  static TkvLookAndFeel* CreateRoot();

 protected:
  virtual TkvLookAndFeelKind ResolveKind() const;
  virtual bool ResolveNativeStyle() const;
  virtual String ResolveSkinName() const;
  virtual bool FindSkinPainter(const String& AName, TkvLookAndFeelPainterClass& APainter) const;
  virtual void SystemColorsChanged(TObject* Sender);

  void Changed(TkvLookAndFeelValues AChangedValues);
  void ValuesChanged(TkvLookAndFeelValues AChangedValues) { Changed(AChangedValues); }
  void NotifyIfStateChanged();
  void SaveState() { fPreviousState = State(); }

 private:
  TkvLookAndFeel(TPersistent* AOwner, bool AIsRoot);
  // What this one follows: its master, or the root.
  TkvLookAndFeel* Source() const;
  void Follow(TkvLookAndFeel* AMaster);
  bool WouldFollowItself(const TkvLookAndFeel* AMaster) const;
  const TkvLookAndFeelData& State() const;
  void Resolve();

  std::vector<IkvLookAndFeelListener*> fChangeListeners;
  TkvLookAndFeelData fCurrentState;
  TkvLookAndFeelPainterClass fPainter = nullptr;
  TkvLookAndFeelData fData;
  TkvLookAndFeelValues fAssignedValues;
  bool fDestroying = false;
  bool fIsRoot = false;
  bool fResolved = false;
  TkvLookAndFeel* fMaster = nullptr;
  TkvLookAndFeelPainterClass fSkinPainter = nullptr;
  TkvLookAndFeelData fPreviousState;
  TkvSystemPaletteChangedNotifier* fSystemPaletteChangedNotifier = nullptr;
  TkvLookAndFeelChangedEvent fOnChanged;
};

// Sets the root look and feel's values for the whole application while it is on a form.
class TkvLookAndFeelController : public TComponent, public IkvLookAndFeelListener {
  DECLARE_CLASS(TkvLookAndFeelController, TComponent)
 public:
  explicit TkvLookAndFeelController(TComponent* AOwner);
  ~TkvLookAndFeelController() override;

  TkvLookAndFeelKind Kind() const;
  void SetKind(TkvLookAndFeelKind Value);
  bool NativeStyle() const;
  void SetNativeStyle(bool Value);
  String SkinName() const;
  void SetSkinName(const String& Value);
  bool IsSkinNameStored() const { return !SkinName().empty(); }

  TObject* GetObject() override { return this; }
  void MasterChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) override;
  void MasterDestroying(TkvLookAndFeel* Sender) override;
};

// The root look and feel: nil before unit start-up and after shutdown.
TkvLookAndFeel* GlobalLookAndFeel();
// Controllers listening to the root.
int LookAndFeelControllerCount();
// The painter of each kind.
TkvLookAndFeelPainterClass LookAndFeelPainterOfKind(TkvLookAndFeelKind AKind);

void kvLookAndFeelsInitialization();
void kvLookAndFeelsFinalization();
