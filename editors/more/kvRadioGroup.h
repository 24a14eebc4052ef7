// The radio group: the button group whose items are radio buttons, each
// standing for a value (or, without one, for its caption), so that the edit
// value selects at most one item; the radio button control with the look and
// feel's painting that serves as its child buttons; the radio metrics and
// painting of the items in a cell; and the filter helper.
#pragma once

#include "editors/more/kvGroupBox.h"
#include "platform/gui/StdCtrls.h"

// A radio button painted by its look and feel (or the theme).
class TkvRadioButton : public TRadioButton {
  DECLARE_CLASS(TkvRadioButton, TRadioButton)
 public:
  explicit TkvRadioButton(TComponent* AOwner);
  ~TkvRadioButton() override;

  TkvLookAndFeel* LookAndFeel() const { return fLookAndFeel.get(); }
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool Value);
  bool ParentBackground() const { return ControlStyle().Contains(csParentBackground); }
  void SetParentBackground(bool Value);
  // 0 disabled, 1 hot, 2 normal, 3 pressed.
  int MouseState() const { return fMouseState; }
  const TRect& ButtonRect() const { return fButtonRect; }
  // A platform popup menu or one of our own; any other component is refused.
  TComponent* KvPopupMenu() const { return fPopupMenu; }
  void SetKvPopupMenu(TComponent* Value);
  void WndProc(TMessage& Message) override;

 protected:
  virtual void AdjustTextRect(TRect& R, bool ANative);
  // True when the menu was shown at the screen point.
  virtual bool ShowPopup(TComponent* APopupMenu, const TPoint& P);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DrawBackground();
  virtual bool IsInplace() { return false; }
  virtual bool UsesParentBackground() { return IsNativeStyle() && ParentBackground() && !IsInplace() && !fTransparent; }
  virtual bool IsNativeStyle();
  virtual bool IsTransparentSet() { return fTransparent && !IsInplace(); }
  virtual bool HasTransparentBackground() { return UsesParentBackground() || IsTransparentSet(); }
  // A caption drawn for an inner control of a container keeps its colour when disabled.
  virtual bool IsInnerControl() { return false; }
  virtual void LookAndFeelChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues);
  void Paint() override;
  virtual void UpdateMouseState(TShiftState AShift, const TPoint& P);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  TkvCanvas* KvCanvas() { return fCanvas.get(); }

 private:
  std::unique_ptr<TkvLookAndFeel> fLookAndFeel;
  std::unique_ptr<TkvCanvas> fCanvas;
  TComponent* fPopupMenu = nullptr;
  bool fTransparent = false;
  int fMouseState = 2;
  TRect fButtonRect;
};

class TkvRadioGroupItem : public TkvButtonGroupItem {
  DECLARE_CLASS(TkvRadioGroupItem, TkvButtonGroupItem)
 public:
  explicit TkvRadioGroupItem(TCollection* Collection);
  void Assign(const TPersistent* Source) override;
  // Null: the item stands for its caption.
  const Variant& Value() const { return fValue; }
  void SetValue(const Variant& Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  Variant fValue;
};

class TkvRadioGroupItems : public TkvButtonGroupItems {
  DECLARE_CLASS(TkvRadioGroupItems, TkvButtonGroupItems)
 public:
  using TkvButtonGroupItems::TkvButtonGroupItems;
  TkvRadioGroupItem* GetItem(int Index) const { return ItemAs<TkvRadioGroupItem>(Index); }
  TkvRadioGroupItem* Add() { return static_cast<TkvRadioGroupItem*>(TCollection::Add()); }
};

class TkvCustomRadioGroupProperties : public TkvCustomButtonGroupProperties {
  DECLARE_CLASS(TkvCustomRadioGroupProperties, TkvCustomButtonGroupProperties)
 public:
  explicit TkvCustomRadioGroupProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;
  TkvRadioGroupItems* Items() const { return static_cast<TkvRadioGroupItems*>(TkvCustomButtonGroupProperties::Items()); }

  // The first item whose value matches (an item without value: by its caption, case-sensitive), -1 for none.
  Integer IndexOfValue(const Variant& AValue);
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  bool CompareDisplayValues(const Variant& AValue1, const Variant& AValue2) override;
  String GetDisplayText(const Variant& AValue, bool AFullText) override;
  Integer GetColumnCount() override;
  bool HasDisplayText() override { return true; }
  bool CanCompareEditValue() override { return true; }
  bool CanReloadWhileEditing() override { return true; }
  TkvEditSupportedOperations GetSupportedOperations() override {
    return TkvCustomButtonGroupProperties::GetSupportedOperations() | 0x210;
  }
  TClass GetContainerClass() const override;
  TClass GetViewInfoClass() const override;
  TkvCustomEditViewDataClass GetViewDataClass() const override;

  const String& DefaultCaption() const { return fDefaultCaption; }
  void SetDefaultCaption(const String& Value) { fDefaultCaption = Value; }
  const Variant& DefaultValue() const { return fDefaultValue; }
  void SetDefaultValue(const Variant& Value);

 protected:
  TkvButtonGroupItems* CreateItems() override;
  void DefineProperties(TFiler* Filer) override;

 private:
  String fDefaultCaption;
  Variant fDefaultValue;
};

class TkvRadioGroupProperties : public TkvCustomRadioGroupProperties {
  DECLARE_CLASS(TkvRadioGroupProperties, TkvCustomRadioGroupProperties)
 public:
  explicit TkvRadioGroupProperties(TPersistent* AOwner) : TkvCustomRadioGroupProperties(AOwner) {}
  bool PublishesProperty(const String& AName) const override;
};

class TkvRadioGroupButtonViewInfo : public TkvGroupBoxButtonViewInfo {
  DECLARE_CLASS(TkvRadioGroupButtonViewInfo, TkvGroupBoxButtonViewInfo)
 public:
  TkvRadioGroupButtonViewInfo() = default;
  void GetMarkRect(TkvCanvas* ACanvas, const TSize& AMarkSize, TRect& R, bool APaintCopy, bool AMarkOnLeft) override;
};

class TkvCustomRadioGroupViewInfo : public TkvButtonGroupViewInfo {
  DECLARE_CLASS(TkvCustomRadioGroupViewInfo, TkvButtonGroupViewInfo)
 public:
  TkvCustomRadioGroupViewInfo() = default;
  // The item drawn checked.
  Integer ItemIndex = -1;
  TClass GetButtonViewInfoClass() const override;
  void DrawButtonCaption(TkvCanvas* ACanvas, TkvGroupBoxButtonViewInfo* AButton, const TRect& AMarkRect) override;
  void DrawButtonMark(TkvCanvas* ACanvas, TkvGroupBoxButtonViewInfo* AButton, const TRect& AMarkRect) override;
  bool IsButtonBackgroundTransparent(TkvGroupBoxButtonViewInfo* AButton) override;
};

class TkvCustomRadioGroupViewData : public TkvButtonGroupViewData {
  DECLARE_CLASS(TkvCustomRadioGroupViewData, TkvButtonGroupViewData)
 public:
  using TkvButtonGroupViewData::TkvButtonGroupViewData;
  TkvCustomRadioGroupProperties* RadioGroupProperties() const {
    return static_cast<TkvCustomRadioGroupProperties*>(Properties);
  }
  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  void EditValueToDrawValue(TkvCanvas* ACanvas, const Variant& AValue, TkvCustomEditViewInfo* AViewInfo) override;
  void GetButtonMetrics(bool AWithSizes, TkvCanvas* ACanvas, TkvButtonGroupMetrics& AMetrics) override;
  void SetButtonThemeState(TkvButtonGroupViewInfo* AViewInfo, TkvGroupBoxButtonViewInfo* AButton) override;
};

class TkvCustomRadioGroup;

// A child button of a radio group: it checks through the group, which may refuse.
class TkvCustomRadioGroupButton : public TkvRadioButton {
  DECLARE_CLASS(TkvCustomRadioGroupButton, TkvRadioButton)
 public:
  explicit TkvCustomRadioGroupButton(TkvCustomRadioGroup* AGroup);
  TkvCustomRadioGroup* Group() const { return fGroup; }
  void SetChecked(bool v) override;
  bool CanFocus() override;
  void Dispatch(TMessage& Message) override;
  void Column(Integer& AColumn, Integer& ARow) const { AColumn = fColumn, ARow = fRow; }
  void SetPlace(Integer AColumn, Integer ARow) { fColumn = AColumn, fRow = ARow; }

 protected:
  void CheckFromButton();
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(WideChar& Key) override;
  void Click() override;
  bool IsInplace() override;
  bool IsInnerControl() override;

 private:
  TkvCustomRadioGroup* fGroup;
  bool fInCommand = false;
  Integer fColumn = 0, fRow = 0;
};

class TkvCustomRadioGroup : public TkvCustomButtonGroup {
  DECLARE_CLASS(TkvCustomRadioGroup, TkvCustomButtonGroup)
 public:
  explicit TkvCustomRadioGroup(TComponent* AOwner, bool AIsInplace = false);
  TkvCustomRadioGroupProperties* RadioGroupProperties() const {
    return static_cast<TkvCustomRadioGroupProperties*>(ActiveProperties());
  }
  // The checked button's index, -1 for none; while loading the stored one.
  Integer ItemIndex();
  // Clamped to the buttons; -1 (or below) gives DefaultValue.
  void SetItemIndex(Integer Value);
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  void Loaded() override;
  // An update the loading of a stream ends applies the stream's values as a load does.
  void Updated() override;
  void Dispatch(TMessage& Message) override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  // The buttons are dragged as the group is.
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind AValue) override;
  // The buttons are made from the items and never streamed.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // The group places its buttons itself: they are never mirrored.
  void FlipChildren(bool AllLevels) override { (void)AllLevels; }

 protected:
  friend class TkvCustomRadioGroupButton;
  TkvCustomRadioGroup(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  void InternalSetEditValue(const Variant& Value, bool AValidate) override;
  void SetValueAndIndex(const Variant& AValue, Integer AIndex);
  TWinControl* CreateButton() override;
  HDC GetButtonCanvasHandle(Integer AIndex) override;
  void ArrangeButtons() override;
  void UpdateButtons() override;
  void UpdateButtonStyles() override;
  bool IsContainerFocused() override;
  TkvCustomRadioGroupButton* RadioButton(Integer AIndex) const {
    return static_cast<TkvCustomRadioGroupButton*>(Buttons(AIndex));
  }
  Integer CheckedIndex() const;
  bool IsStreamingOrDesigning() const;
  // DefaultValue (unless the data give the value), then the stored item index.
  void ApplyStoredState();

 private:
  Integer fStoredItemIndex = -1;
};

class TkvRadioGroup : public TkvCustomRadioGroup {
  DECLARE_CLASS(TkvRadioGroup, TkvCustomRadioGroup)
 public:
  explicit TkvRadioGroup(TComponent* AOwner, bool AIsInplace = false);
  TkvRadioGroupProperties* Properties() const {
    return static_cast<TkvRadioGroupProperties*>(TkvCustomEdit::Properties());
  }

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// A radio group condition is picked from the items' captions.
class TkvFilterRadioGroupHelperMeta : public TkvFilterComboBoxHelperMeta {
 public:
  using TkvFilterComboBoxHelperMeta::TkvFilterComboBoxHelperMeta;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
  void WriteEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties,
                      const Variant& AValue) const override;
  void ReadEditValue(TkvCustomEdit* AEdit, TkvCustomEditProperties* AEditProperties, Variant& AValue,
                     String& ADisplayText) const override;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
  bool FiltersByDisplayText() const override { return true; }
};

class TkvFilterRadioGroupHelper : public TkvFilterComboBoxHelper {
  DECLARE_CLASS_META(TkvFilterRadioGroupHelper, TkvFilterComboBoxHelper, TkvFilterRadioGroupHelperMeta)
};

// The private message whose WParam names the item whose button takes the focus.
constexpr UINT KM_FOCUSRADIOBUTTON = 0x806A;

void kvRadioGroupInitialization();
void kvRadioGroupFinalization();
