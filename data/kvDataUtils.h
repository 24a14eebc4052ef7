// Base of the objects that tie an editor control to the value it shows: it
// binds to nothing, keeps a read-only flag and relays three notifications of
// a data source to its owner.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

// The week arithmetic of the filter's date ranges and the grid's date range
// entries. FirstDayOfWeekFromLocale counts Sunday = 0 to Saturday = 6 and
// answers Monday when the locale has no answer.
int FirstDayOfWeekFromLocale();
TDateTime StartOfWeek(TDateTime ADate);

// The currency display format of the locale for FormatFloat: ",0." and the
// currency decimals as zeros, the currency symbol (its "," and "." quoted)
// placed by the currency format setting.
String CurrencyDisplayFormat();

// A collection whose Assign keeps the existing items and assigns into them.
class TkvCollection : public TCollection {
  DECLARE_CLASS(TkvCollection, TCollection)
 public:
  using TCollection::TCollection;
  void Assign(const TPersistent* Source) override;
};

// Both texts upper-cased with the locale's rules: with APrefix and a non-empty
// search text, whether AText begins with it; otherwise whether they are equal.
bool CompareDisplayText(const String& AText, const String& ASearchText, bool APrefix);

// The next ';'-separated part of AText from the 1-based position APos, blanks
// around it trimmed; APos moves past the separator (beyond the text at its end).
void ExtractFieldName(const String& AText, int& APos, String& AName);

class TkvCustomDataBinding;

class TkvDataBindingMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvCustomDataBinding* Create(TPersistent* AOwner, TComponent* ADataComponent) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TPersistent*, TComponent*> && !std::is_abstract_v<C>)
      fCreate = [](TPersistent* owner, TComponent* data) -> TkvCustomDataBinding* { return new C(owner, data); };
  }

 private:
  TkvCustomDataBinding* (*fCreate)(TPersistent*, TComponent*) = nullptr;
};
using TkvCustomDataBindingClass = const TkvDataBindingMeta*;

// The two arguments a data source passes are handed on unchanged.
using TkvDataBindingNotifyEvent = TEvent<void(TObject* Sender, TObject* Data)>;

class TkvCustomDataBinding : public TPersistent {
  DECLARE_CLASS_META(TkvCustomDataBinding, TPersistent, TkvDataBindingMeta)
 public:
  TkvCustomDataBinding(TPersistent* AOwner, TComponent* ADataComponent);

  virtual void DoDataChange(TObject* Sender, TObject* Data);
  virtual void DoDataSetChange(TObject* Sender, TObject* Data);
  virtual bool IsBound() const { return false; }
  virtual bool GetReadOnly() const { return fReadOnly; }
  virtual void SetReadOnly(bool Value) { fReadOnly = Value; }
  virtual void DoUpdateData(TObject* Sender, TObject* Data);
  virtual void VisualControlChanged() {}
  virtual bool CanModify() const { return !GetReadOnly(); }
  virtual bool ExecuteAction(TBasicAction*) { return false; }
  // The value to show. AValueKind 0 asks for the edit value, 1 for a display
  // text; AFocused tells whether the control has the focus. Null here.
  virtual Variant GetStoredValue(int AValueKind, bool AFocused) const {
    (void)AValueKind, (void)AFocused;
    return Variant::Null();
  }
  virtual bool IsDataAvailable() const { return true; }
  virtual bool IsDataStorage() const { return false; }
  virtual void Reset() {}
  virtual bool Modify() { return CanModify(); }
  virtual void UpdateNotConnectedState() {}
  virtual bool UpdateAction(TBasicAction*) { return false; }
  virtual void UpdateDataOnExit() {}
  // Stores what the control hands over (the value kind as above); nothing here.
  virtual void SetStoredValue(int AValueKind, const Variant& AValue) { (void)AValueKind, (void)AValue; }

  TComponent* DataComponent() const { return fDataComponent; }
  TObject* VisualControl() const { return fVisualControl; }
  void SetVisualControl(TObject* Value);

  const TkvDataBindingNotifyEvent& OnDataChange() const { return fOnDataChange; }
  void SetOnDataChange(TkvDataBindingNotifyEvent Value) { fOnDataChange = std::move(Value); }
  const TkvDataBindingNotifyEvent& OnDataSetChange() const { return fOnDataSetChange; }
  void SetOnDataSetChange(TkvDataBindingNotifyEvent Value) { fOnDataSetChange = std::move(Value); }
  const TkvDataBindingNotifyEvent& OnUpdateData() const { return fOnUpdateData; }
  void SetOnUpdateData(TkvDataBindingNotifyEvent Value) { fOnUpdateData = std::move(Value); }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  TkvDataBindingNotifyEvent fOnDataChange;
  TkvDataBindingNotifyEvent fOnDataSetChange;
  TkvDataBindingNotifyEvent fOnUpdateData;
  TComponent* fDataComponent;
  TPersistent* fOwner;
  bool fReadOnly = false;
  TObject* fVisualControl = nullptr;
};
