// The list box control: a container hosting one inner list box, its frame
// painted from the container styles, the list box's settings passed through
// to the inner list box, items drawn through an event on a kv canvas, its
// height snapped to whole items on request, and a data binding through which
// the selected item's text is the control's value.
#pragma once

#include <memory>

#include "data/kvDataUtils.h"
#include "editors/kvContainer.h"
#include "editors/kvEdit.h"

class TkvListBox;
class TkvInnerListBox;

using TkvListBoxDrawItemEvent = TEvent<void(TkvListBox* AControl, TkvCanvas* ACanvas, Integer AIndex,
                                            const TRect& ARect, TOwnerDrawState AState)>;
using TkvListBoxMeasureItemEvent = TEvent<void(TkvListBox* AControl, Integer AIndex, Integer& Height)>;

// The inner list box of a list box control; its owner is that control.
class TkvInnerListBox : public TkvCustomInnerListBox {
  DECLARE_CLASS(TkvInnerListBox, TkvCustomInnerListBox)
 public:
  explicit TkvInnerListBox(TComponent* AOwner);
  TkvListBox* OwnerListBox() const;

  // The owner decides whether the list can take the focus now.
  bool CanFocus() override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateWindowHandle(const TCreateParams& Params) override;
  // The owner's OnDrawItem on the kv canvas; the platform's drawing without one.
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;
  // Only while the binding allows a change.
  void Click() override;

 private:
  friend class TkvListBox;
  bool MayModify() const;
};

class TkvListBox : public TkvContainer {
  DECLARE_CLASS(TkvListBox, TkvContainer)
 public:
  explicit TkvListBox(TComponent* AOwner);
  ~TkvListBox() override;

  TkvInnerListBox* GetInnerListBox() const { return fInnerListBox; }
  TkvInnerListBox* InnerListBox() const { return fInnerListBox; }
  TkvCustomDataBinding* DataBinding() const { return fDataBinding.get(); }

  // Fires OnDrawItem with the control itself; whether a handler is assigned.
  virtual bool DoDrawItem(TkvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState);
  virtual TkvCustomDataBindingClass GetDataBindingClass() const;
  virtual TComponentClass GetInnerListBoxClass() const;

  // What the grid uses of it.
  TStrings* GetItems() const { return fInnerListBox->Items(); }
  // Also selects the item of the bound value again.
  void SetItems(const TStrings* Value);
  Integer GetItemHeight() const { return fInnerListBox->ItemHeight(); }
  void SetItemHeight(Integer Value);
  TListBoxStyle ListStyle() const { return fInnerListBox->Style(); }
  void SetListStyle(TListBoxStyle Value);
  Integer GetItemIndex() const { return fInnerListBox->ItemIndex(); }
  void SetItemIndex(Integer Value) { fInnerListBox->SetItemIndex(Value); }
  void Clear() { fInnerListBox->Clear(); }
  // P in the control's coordinates.
  Integer ItemAtPos(const TPoint& P, bool AExisting) const;
  void ItemRect(Integer AIndex, TRect& R) const;

  // The inner list box's settings.
  bool AutoComplete() const { return fInnerListBox->AutoComplete(); }
  void SetAutoComplete(bool Value) { fInnerListBox->SetAutoComplete(Value); }
  Cardinal AutoCompleteDelay() const { return fInnerListBox->AutoCompleteDelay(); }
  void SetAutoCompleteDelay(Cardinal Value) { fInnerListBox->SetAutoCompleteDelay(Value); }
  Integer Columns() const { return fInnerListBox->Columns(); }
  void SetColumns(Integer Value);
  bool ExtendedSelect() const { return fInnerListBox->ExtendedSelect(); }
  void SetExtendedSelect(bool Value) { fInnerListBox->SetExtendedSelect(Value); }
  bool MultiSelect() const { return fInnerListBox->MultiSelect(); }
  void SetMultiSelect(bool Value) { fInnerListBox->SetMultiSelect(Value); }
  Integer ScrollWidth() const { return fInnerListBox->ScrollWidth(); }
  void SetScrollWidth(Integer Value) { fInnerListBox->SetScrollWidth(Value); }
  bool Sorted() const { return fInnerListBox->Sorted(); }
  void SetSorted(bool Value) { fInnerListBox->SetSorted(Value); }
  Integer TabWidth() const { return fInnerListBox->TabWidth(); }
  void SetTabWidth(Integer Value) { fInnerListBox->SetTabWidth(Value); }
  // Snaps the height to whole items (not for the alignments that set the height).
  bool IntegralHeight() const { return fIntegralHeight; }
  void SetIntegralHeight(bool Value);
  // Kept in the data binding.
  bool ReadOnly() const { return fDataBinding->GetReadOnly(); }
  void SetReadOnly(bool Value) { fDataBinding->SetReadOnly(Value); }

  const TLBGetDataEvent& OnData() const { return fInnerListBox->OnData(); }
  void SetOnData(TLBGetDataEvent Value) { fInnerListBox->SetOnData(std::move(Value)); }
  const TLBFindDataEvent& OnDataFind() const { return fInnerListBox->OnDataFind(); }
  void SetOnDataFind(TLBFindDataEvent Value) { fInnerListBox->SetOnDataFind(std::move(Value)); }
  const TLBGetDataObjectEvent& OnDataObject() const { return fInnerListBox->OnDataObject(); }
  void SetOnDataObject(TLBGetDataObjectEvent Value) { fInnerListBox->SetOnDataObject(std::move(Value)); }
  const TkvListBoxDrawItemEvent& OnDrawItem() const { return fOnDrawItem; }
  void SetOnDrawItem(TkvListBoxDrawItemEvent Value) { fOnDrawItem = std::move(Value); }
  const TkvListBoxMeasureItemEvent& OnMeasureItem() const { return fOnMeasureItem; }
  void SetOnMeasureItem(TkvListBoxMeasureItemEvent Value) { fOnMeasureItem = std::move(Value); }

  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void WndProc(TMessage& Message) override;

 protected:
  // C++ reaches no descendant's GetDataBindingClass or GetInnerListBoxClass
  // from this constructor, so a descendant names its classes here.
  TkvListBox(TComponent* AOwner, TkvCustomDataBindingClass ADataBindingClass, TComponentClass AInnerListBoxClass);
  void DataChange() override;
  void UpdateData() override;
  bool IsOwnScrollPart(TControl* AControl) override;
  void FontChanged() override;
  void AdjustInnerControlBounds() override;
  void DoExit() override;

 private:
  friend class TkvInnerListBox;
  bool IntegralHeightApplies() const;
  // The height of whole rows nearest below AHeight (at least one row).
  Integer SnappedHeight(Integer AHeight);
  Integer RowHeight(Integer AIndex);
  void BindingDataChanged(TObject* Sender, TObject* Data);
  void BindingDataSetChanged(TObject* Sender, TObject* Data);
  void BindingUpdateData(TObject* Sender, TObject* Data);

  TkvInnerListBox* fInnerListBox = nullptr;
  bool fIntegralHeight = false;
  bool fExiting = false;
  TkvListBoxDrawItemEvent fOnDrawItem;
  TkvListBoxMeasureItemEvent fOnMeasureItem;
  std::unique_ptr<TkvCustomDataBinding> fDataBinding;
};
