// The check list box: a container hosting an owner-drawn list box whose items
// each carry a check state, an optional image and an enabled flag; the states
// of all items together are the control's edit value in one of the four
// check-state formats, kept in step both ways. Items toggle by a click on
// their check (on its release, or on the press for a partly hidden item or
// an automatic drag), a double click and the space key.
#pragma once

#include <memory>
#include <vector>

#include "data/kvDataUtils.h"
#include "editors/more/kvCheckBox.h"

class TkvCustomCheckListBox;
class TkvCustomInnerCheckListBox;

enum TkvCheckListBoxImageLayout : Byte { ilBeforeChecks, ilAfterChecks };

using TkvClickCheckEvent =
    TEvent<void(TObject* Sender, Integer AIndex, TkvCheckBoxState APrevState, TkvCheckBoxState ANewState)>;
using TkvCheckStatesToEditValueEvent =
    TEvent<void(TObject* Sender, const TkvCheckStates& ACheckStates, Variant& AEditValue)>;
using TkvEditValueToCheckStatesEvent =
    TEvent<void(TObject* Sender, const Variant& AEditValue, TkvCheckStates& ACheckStates)>;
using TkvCheckListBoxMeasureItemEvent =
    TEvent<void(TkvCustomCheckListBox* AControl, Integer AIndex, Integer& AHeight)>;
using TkvCheckListBoxDrawItemEvent =
    TEvent<void(TkvCustomCheckListBox* AControl, TkvCanvas* ACanvas, Integer AIndex, const TRect& ARect,
                TOwnerDrawState AState)>;

class TkvCheckListBoxItem : public TCollectionItem {
  DECLARE_CLASS(TkvCheckListBoxItem, TCollectionItem)
 public:
  explicit TkvCheckListBoxItem(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(const TPersistent* Source) override;
  String DisplayName() const override;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  Integer ImageIndex() const { return fImageIndex; }
  void SetImageIndex(Integer Value);
  TObject* ItemObject() const { return fItemObject; }
  void SetItemObject(TObject* Value) { fItemObject = Value; }
  TkvCheckBoxState State() const { return fState; }
  // Grayed becomes unchecked under cvfInteger; a change repaints the check and encodes the value again.
  void SetState(TkvCheckBoxState Value);
  void SetChecked(bool Value) { SetState(Value ? TkvCheckBoxState::cbsChecked : TkvCheckBoxState::cbsUnchecked); }
  NativeInt Tag() const { return fTag; }
  void SetTag(NativeInt Value) { fTag = Value; }
  const String& Text() const { return fText; }
  void SetText(const String& Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  TkvCustomInnerCheckListBox* ListBox() const;
  bool fEnabled = true;
  Integer fImageIndex = -1;
  TObject* fItemObject = nullptr;
  TkvCheckBoxState fState = TkvCheckBoxState::cbsUnchecked;
  NativeInt fTag = 0;
  String fText;
};

class TkvCheckListBoxItems : public TOwnedCollection, public IkvCaptionedItems {
  DECLARE_CLASS(TkvCheckListBoxItems, TOwnedCollection)
 public:
  explicit TkvCheckListBoxItems(TkvCustomInnerCheckListBox* AOwner);
  ~TkvCheckListBoxItems() override;
  TkvCheckListBoxItem* GetItem(int Index) const { return ItemAs<TkvCheckListBoxItem>(Index); }
  TkvCheckListBoxItem* Add() { return static_cast<TkvCheckListBoxItem*>(TCollection::Add()); }
  TObject* GetItemObject(Integer AIndex) const { return GetItem(AIndex)->ItemObject(); }
  // Ignoring case (both sides upper-cased by the locale); -1 for none.
  Integer IndexOfText(const String& AText) const;
  Integer IndexOfObject(const TObject* AObject) const;
  void LockStateUpdate(bool ALock, bool ANotify = true);
  Integer StateUpdateLockCount() const { return fStateUpdateLock; }
  TkvCustomInnerCheckListBox* ListBox() const { return fListBox; }
  // IkvCaptionedItems
  void GetCaption(Integer AIndex, String& ACaption) override { ACaption = GetItem(AIndex)->Text(); }
  Integer GetCount() override { return Count(); }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  friend class TkvCustomInnerCheckListBox;
  TkvCustomInnerCheckListBox* fListBox;
  Integer fStateUpdateLock = 0;
};

// Pixels around the check and image of an item.
struct TkvCheckListBoxMetrics {
  Integer CheckMargin = 1, ContentOffset = 0, ImageMargin = 1, ContentSpacing = 1, TextOffset = 2, TextEndMargin = 3;
};

class TkvCustomInnerCheckListBox : public TkvCustomInnerListBox, public IkvMouseTrackingCaller {
  DECLARE_CLASS(TkvCustomInnerCheckListBox, TkvCustomInnerListBox)
 public:
  explicit TkvCustomInnerCheckListBox(TComponent* AOwner);
  ~TkvCustomInnerCheckListBox() override;
  TkvCustomCheckListBox* CheckListBox() const;
  // What the list box does not handle itself goes to the control's binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  TkvCheckListBoxItems* CheckItems() const { return fItems.get(); }
  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool Value) { fAllowGrayed = Value; }
  bool AllowDblClickToggle() const { return fAllowDblClickToggle; }
  void SetAllowDblClickToggle(bool Value) { fAllowDblClickToggle = Value; }
  // Made on first read.
  TBitmap* Glyph();
  void SetGlyph(const TBitmap* Value);
  Integer GlyphCount() const { return fGlyphCount; }
  void SetGlyphCount(Integer Value);
  Integer HotCheckIndex() const { return fHotCheckIndex; }
  Integer PressedCheckIndex() const { return fPressedCheckIndex; }
  const TkvCheckListBoxMetrics& Metrics() const { return fMetrics; }
  const TkvClickCheckEvent& OnClickCheck() const { return fOnClickCheck; }
  void SetOnClickCheck(TkvClickCheckEvent Value) { fOnClickCheck = std::move(Value); }

  virtual Integer GetCheckAreaWidth();
  virtual void GetMetrics(TkvCheckListBoxMetrics& AMetrics) { AMetrics = TkvCheckListBoxMetrics(); }
  virtual Integer GetItemHeight();
  virtual void InvalidateAll();
  virtual void InvalidateItem(Integer AIndex);
  virtual void DoClickCheck(Integer AIndex, TkvCheckBoxState APrevState, TkvCheckBoxState ANewState);
  void InvalidateCheck(Integer AIndex);
  // The item's check in its rectangle R (empty without checks); with AGrow the glyph's own frame.
  TRect GetCheckRect(const TRect& R, bool AGrow);
  TRect GetImageRect(const TRect& R);
  // The item whose check holds the point, -1 for none.
  Integer CheckAtPos(const TPoint& P);
  // The check proper: the glyph less its frame.
  TSize CheckSize();
  Integer CheckInset();
  void UpdateItemHeight();
  void SetHotAndPressed(Integer AHot, Integer APressed);
  void UpdateHotAndPressed(TShiftState AShift, const TPoint& P);

  // IkvMouseTrackingCaller
  void MouseLeave() override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyPress(WideChar& Key) override;
  void Click() override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void FontChanged() override;
  void InnerMouseEnter(TControl* AControl) override;
  void InnerMouseLeave(TControl* AControl) override;

 private:
  friend class TkvCustomCheckListBox;
  bool MayModify();
  bool ImagesUsable();
  std::unique_ptr<TkvCheckListBoxItems> fItems;
  bool fAllowGrayed = false;
  bool fAllowDblClickToggle = true;
  Integer fCapturedCheckIndex = -1;
  std::unique_ptr<TBitmap> fGlyph;
  Integer fGlyphCount = 6;
  Integer fHotCheckIndex = -1;
  TkvCheckListBoxMetrics fMetrics;
  Integer fMouseDownCheckIndex = -1;
  bool fMouseDownItemVisible = true;
  Integer fPressedCheckIndex = -1;
  bool fTracking = false;
  TkvClickCheckEvent fOnClickCheck;
};

class TkvCustomCheckListBox : public TkvContainer {
  DECLARE_CLASS(TkvCustomCheckListBox, TkvContainer)
 public:
  explicit TkvCustomCheckListBox(TComponent* AOwner);
  ~TkvCustomCheckListBox() override;

  TkvCustomInnerCheckListBox* InnerCheckListBox() const { return fInnerCheckListBox; }
  TkvCustomDataBinding* DataBinding() const { return fDataBinding.get(); }
  // The class of the binding the box was made with (the base binding unless
  // a descendant names another).
  virtual TkvCustomDataBindingClass GetDataBindingClass() const;
  TkvCheckListBoxItems* Items() const { return fInnerCheckListBox->CheckItems(); }
  // The items assigned, then the bound value read again.
  void SetItems(const TkvCheckListBoxItems* Value);
  Integer Count() const { return fInnerCheckListBox->Count(); }

  const Variant& EditValue() const { return fEditValue; }
  virtual void SetEditValue(const Variant& Value);
  TkvCheckStatesValueFormat EditValueFormat() const { return fEditValueFormat; }
  void SetEditValueFormat(TkvCheckStatesValueFormat Value);
  // Null or Empty (when allowed), a number, or a text of an integer or a float.
  virtual bool IsValidEditValue(const Variant& AValue, bool AAllowEmpty);
  virtual Integer GetHeightForItems(Integer ACount);
  virtual Integer GetItemWidth(Integer AIndex);
  Integer GetMaxItemWidth();
  void ToggleItem(Integer AIndex);
  bool ValueFromStates() const { return fValueFromStates; }

  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  TkvCheckListBoxImageLayout ImageLayout() const { return fImageLayout; }
  void SetImageLayout(TkvCheckListBoxImageLayout Value);
  bool ShowChecks() const { return fShowChecks; }
  void SetShowChecks(bool Value);
  bool Sorted() const { return fSorted; }
  void SetSorted(bool Value);
  bool IntegralHeight() const { return fIntegralHeight; }
  void SetIntegralHeight(bool Value);
  bool ReadOnly() const { return fDataBinding->GetReadOnly(); }
  void SetReadOnly(bool Value) { fDataBinding->SetReadOnly(Value); }
  TkvEditBorderStyle CheckBorderStyle() const { return fCheckBorderStyle; }
  bool NativeChecks() const { return fNativeChecks; }

  Integer ItemIndex() const { return fInnerCheckListBox->ItemIndex(); }
  void SetItemIndex(Integer Value) { fInnerCheckListBox->SetItemIndex(Value); }
  Integer TopIndex() const { return fInnerCheckListBox->TopIndex(); }
  void SetTopIndex(Integer Value) { fInnerCheckListBox->SetTopIndex(Value); }
  bool Selected(Integer AIndex) const { return fInnerCheckListBox->Selected(AIndex); }
  void SetSelected(Integer AIndex, bool Value) { fInnerCheckListBox->SetSelected(AIndex, Value); }
  Integer Columns() const { return fInnerCheckListBox->Columns(); }
  void SetColumns(Integer Value) { fInnerCheckListBox->SetColumns(Value); }
  Integer TabWidth() const { return fInnerCheckListBox->TabWidth(); }
  void SetTabWidth(Integer Value) { fInnerCheckListBox->SetTabWidth(Value); }
  Integer ScrollWidth() const { return fInnerCheckListBox->ScrollWidth(); }
  void SetScrollWidth(Integer Value) { fInnerCheckListBox->SetScrollWidth(Value); }
  void Clear() { Items()->Clear(); }
  // P in the control's coordinates.
  Integer ItemAtPos(const TPoint& P, bool AExisting) const;
  TRect ItemRect(Integer AIndex) const;

  const TkvCheckStatesToEditValueEvent& OnCheckStatesToEditValue() const { return fOnCheckStatesToEditValue; }
  void SetOnCheckStatesToEditValue(TkvCheckStatesToEditValueEvent Value) { fOnCheckStatesToEditValue = std::move(Value); }
  const TkvEditValueToCheckStatesEvent& OnEditValueToCheckStates() const { return fOnEditValueToCheckStates; }
  void SetOnEditValueToCheckStates(TkvEditValueToCheckStatesEvent Value) { fOnEditValueToCheckStates = std::move(Value); }
  const TNotifyEvent& OnEditValueChanged() const { return fOnEditValueChanged; }
  void SetOnEditValueChanged(TNotifyEvent Value) { fOnEditValueChanged = std::move(Value); }
  const TkvCheckListBoxDrawItemEvent& OnDrawItem() const { return fOnDrawItem; }
  void SetOnDrawItem(TkvCheckListBoxDrawItemEvent Value) { fOnDrawItem = std::move(Value); }
  // Kept for forms that set it: every item has the box's fixed height, so it is never fired.
  const TkvCheckListBoxMeasureItemEvent& OnMeasureItem() const { return fOnMeasureItem; }
  void SetOnMeasureItem(TkvCheckListBoxMeasureItemEvent Value) { fOnMeasureItem = std::move(Value); }
  const TkvClickCheckEvent& OnClickCheck() const { return fInnerCheckListBox->OnClickCheck(); }
  void SetOnClickCheck(TkvClickCheckEvent Value) { fInnerCheckListBox->SetOnClickCheck(std::move(Value)); }

  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void WndProc(TMessage& Message) override;
  void Loaded() override;

  void StatesToEditValue();
  void EditValueToStates();
  void SortItems();

 protected:
  // C++ reaches no descendant's GetDataBindingClass from this constructor,
  // so a descendant names its binding class here.
  TkvCustomCheckListBox(TComponent* AOwner, TkvCustomDataBindingClass ADataBindingClass);
  virtual void DoEditValueChanged();
  void DataChange() override;
  void UpdateData() override;
  void AdjustInnerControlBounds() override;
  bool IsOwnScrollPart(TControl* AControl) override;
  void FontChanged() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;
  void OnLookAndFeelChange(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) override;

 private:
  friend class TkvCustomInnerCheckListBox;
  friend class TkvCheckListBoxItem;
  friend class TkvCheckListBoxItems;
  void UpdateCheckBorderStyle();
  bool IntegralHeightApplies() const;
  Integer AdjustHeightToItems(Integer AHeight);
  void ImagesChanged(TObject* Sender);
  void BindingDataChanged(TObject* Sender, TObject* Data);
  void BindingUpdateData(TObject* Sender, TObject* Data);
  bool fInSort = false;

  TkvEditBorderStyle fCheckBorderStyle = TkvEditBorderStyle::ebs3D;
  Variant fEditValue;
  TkvCheckStatesValueFormat fEditValueFormat = TkvCheckStatesValueFormat::cvfInteger;
  TCustomImageList* fImages = nullptr;
  std::unique_ptr<TChangeLink> fImagesChangeLink;
  TkvCheckListBoxImageLayout fImageLayout = ilBeforeChecks;
  TkvCustomInnerCheckListBox* fInnerCheckListBox = nullptr;
  bool fIntegralHeight = false;
  bool fValueFromStates = false;
  bool fNativeChecks = false;
  bool fShowChecks = true;
  bool fSorted = false;
  bool fExiting = false;
  TkvCheckStatesToEditValueEvent fOnCheckStatesToEditValue;
  TNotifyEvent fOnEditValueChanged;
  TkvEditValueToCheckStatesEvent fOnEditValueToCheckStates;
  TkvCheckListBoxDrawItemEvent fOnDrawItem;
  TkvCheckListBoxMeasureItemEvent fOnMeasureItem;
  std::unique_ptr<TkvCustomDataBinding> fDataBinding;
};

class TkvCheckListBox : public TkvCustomCheckListBox {
  DECLARE_CLASS(TkvCheckListBox, TkvCustomCheckListBox)
 public:
  explicit TkvCheckListBox(TComponent* AOwner) : TkvCustomCheckListBox(AOwner) {}
};
