// The drop-downs of a table-like view: the filter list of an item, dropped
// from its filter button; the filter history, dropped from the filter box;
// the quick customization list of the items, dropped from the indicator's
// header. Part of the table-like view's unit: kvGridCustomTableView.h
// includes it.
#pragma once

#include <memory>

#include "editors/more/kvCheckBox.h"
#include "grid/kvGridCustomTableView.h"

class TkvButton;
class TkvCheckListBox;
class TkvGridFilterPopup;
class TkvTimer;

// A cell whose filter button drops the filter popup names the item whose
// values it lists.
class IkvGridFilterPopupOwner {
 public:
  virtual ~IkvGridFilterPopupOwner() = default;
  virtual TkvCustomGridTableItem* GetFilterPopupItem() = 0;
};

// The filter list: separators drawn as two lines, check boxes only on the
// entries that can be checked.
class TkvGridFilterPopupListBox : public TkvGridPopupListBox {
  DECLARE_CLASS(TkvGridFilterPopupListBox, TkvGridPopupListBox)
 public:
  explicit TkvGridFilterPopupListBox(TkvGridFilterPopup* APopup);
  TkvGridFilterPopup* FilterPopup() const;

  void DrawItemText(TkvCanvas* ACanvas, int AIndex, TOwnerDrawState AState, TRect R) override;
  bool GetShowChecks(int AIndex) override;
  bool IsCheckItem(int AIndex) override;
};

// The values of one item: choosing an entry filters the view by it; with
// multi-selection the entries carry checks, applied at once or with the
// "Apply Filter" button under the list.
class TkvGridFilterPopup : public TkvCustomGridPopup {
  DECLARE_CLASS(TkvGridFilterPopup, TkvCustomGridPopup)
 public:
  explicit TkvGridFilterPopup(TkvCustomGridView* AGridView);
  ~TkvGridFilterPopup() override;

  TkvCustomGridTableView* TableView() const;
  TkvButton* ApplyButton() const { return fApplyButton; }
  TkvGridFilterPopupListBox* ListBox() const { return fListBox; }
  TkvCustomGridTableItem* Item() const { return fItem; }
  TkvGridFilterValueList* ValueList() const { return fValueList.get(); }
  TStringList* ValueTexts() const { return fValueTexts.get(); }
  bool Modified() const { return fModified; }
  void SetModified(bool AValue);

  bool IsSeparator(int AIndex) const;
  virtual bool IsCheckValue(int AIndex);
  virtual bool IsMultiSelect();
  virtual bool ApplyChangesImmediately();
  virtual bool IsApplyButtonVisible();

  void ClosePopup() override;
  // The view lets go of AItem: a popup of that item closes and forgets it.
  void ItemRemoved(TkvCustomGridTableItem* AItem);
  // The button's click: the checked entries become the item's conditions,
  // with one history entry.
  void ApplyButtonClick(TObject* Sender);
  void ListBoxAction(TObject* Sender, int AIndex);

 protected:
  virtual void FillFilterValues();
  virtual void SetupListBox();
  virtual void ApplyCheckedValues(const TkvGridIndexes& AIndexes);
  virtual void ApplyValue(int AIndex);
  virtual void GetCheckedValueIndexes(TkvGridIndexes& AIndexes);
  virtual int GetFocusedValueIndex();
  virtual void PlaceApplyButton();
  virtual void InitValues();
  virtual void UpdateApplyButton();
  void InitPopup() override;

 private:
  void AddFilterToHistory();

  TkvButton* fApplyButton;
  bool fModified = false;
  TkvCustomGridTableItem* fItem = nullptr;
  TkvGridFilterPopupListBox* fListBox;
  std::unique_ptr<TStringList> fValueTexts;
  std::unique_ptr<TkvGridFilterValueList> fValueList;
};

// The filter history, dropped from the filter box: choosing an entry makes
// that earlier filter the current one and moves it to the front.
class TkvGridFilterMRUItemsPopup : public TkvCustomGridPopup {
  DECLARE_CLASS(TkvGridFilterMRUItemsPopup, TkvCustomGridPopup)
 public:
  explicit TkvGridFilterMRUItemsPopup(TkvCustomGridView* AGridView);

  TkvCustomGridTableView* TableView() const;
  TkvGridPopupListBox* ListBox() const { return fListBox; }
  // Where the entries' texts begin: the filter box lines its own text up with it.
  virtual int GetTextOffset();
  void ListBoxAction(TObject* Sender, int AIndex);

 protected:
  virtual void FillMRUItems(TStrings* AStrings);
  virtual void ApplyMRUItem(int AIndex);
  void InitPopup() override;

 private:
  TkvGridPopupListBox* fListBox;
};

// The scroll directions of a dragged multi-column customization list.
enum : Byte { kvcsdNone = 0, kvcsdLeft = 1, kvcsdRight = 2 };

// The quick customization list, dropped from the indicator's header: a check
// list whose checks show or hide what the entries stand for, laid out in as
// many columns as the monitor's work area needs, whose entries may be
// dragged to reorder what they stand for.
class TkvCustomGridCustomizationPopup : public TkvCustomGridPopup {
  DECLARE_CLASS(TkvCustomGridCustomizationPopup, TkvCustomGridPopup)
 public:
  explicit TkvCustomGridCustomizationPopup(TkvCustomGridView* AGridView);
  ~TkvCustomGridCustomizationPopup() override;

  TkvCustomGridTableView* TableView() const;
  TkvCheckListBox* CheckListBox() const { return fCheckListBox; }
  // Where dragged entries would be inserted (0 to the entry count); -1 none.
  int DropIndex() const { return fDropIndex; }
  Byte ScrollDirection() const { return fScrollDirection; }
  // Only while a multi-column list is dragged near its left or right edge.
  TkvTimer* ScrollTimer() const { return fScrollTimer.get(); }

  // The view takes the focus first.
  void Popup() override;
  // The entries go and the list returns to one column.
  void ClosePopup() override;

  // Descendants add one entry per offered item; here EAbstractError.
  virtual void AddCheckListBoxItems();
  virtual void SetCheckListBoxSize(bool AWithHorzScrollBar);
  virtual void CheckItem(int AIndex, bool AChecked);
  virtual int GetCheckListBoxColumnWidth();
  // The most rows of one column, 0 for all; here EAbstractError.
  virtual int GetDropDownCount();
  virtual bool SupportsReordering();
  virtual void SetItemChecked(TObject* AItem, bool AChecked);
  // The item's position in the view.
  virtual int GetItemIndex(TObject* AItem);
  // Moves AItem so that it stands before the item now at AIndex.
  virtual void SetItemIndex(TObject* AItem, int AIndex);

  // Where entries dragged to (X, Y) of the check list would go: the entry
  // there, or the one after it below its middle; the entry count below the
  // last entry; -1 elsewhere.
  int GetDropIndex(int X, int Y);

  // The check list's events.
  void CheckListBoxClickCheck(TObject* Sender, Integer AIndex, TkvCheckBoxState APrevState,
                              TkvCheckBoxState ANewState);
  void CheckListBoxKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void CheckListBoxStartDrag(TObject* Sender, TDragObject*& DragObject);
  void CheckListBoxDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void CheckListBoxDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void CheckListBoxEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  // A click and a press on the check list; nothing here, for descendants.
  virtual void CheckListBoxClick(TObject* Sender);
  virtual void CheckListBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 protected:
  virtual void CreateCheckListBox();
  // Columns are added until the list fits the work area's height, then
  // those that fit its width are kept with a horizontal scroll bar.
  void CorrectBoundsWithWorkArea(TPoint& P) override;
  void InitPopup() override;

 private:
  // The rectangles of the two drop marks in the inner list; false while there is no drop index.
  bool GetDropMarkBounds(TRect (&ARects)[2]);
  void ShowDropMarks();
  void HideDropMarks();
  void CheckScrolling(int X);
  void SetScrollDirection(Byte AValue);
  void ScrollTimerHandler(TObject* Sender);
  void RefillCheckListBox();

  TkvCheckListBox* fCheckListBox = nullptr;
  int fDropIndex = -1;
  Byte fScrollDirection = kvcsdNone;
  std::unique_ptr<TkvTimer> fScrollTimer;
};

// The quick customization of a view's items: one entry per item offered for
// customization, checked while the item is visible; the grid shows every
// change before the next click.
class TkvCustomGridItemsCustomizationPopup : public TkvCustomGridCustomizationPopup {
  DECLARE_CLASS(TkvCustomGridItemsCustomizationPopup, TkvCustomGridCustomizationPopup)
 public:
  explicit TkvCustomGridItemsCustomizationPopup(TkvCustomGridView* AGridView)
      : TkvCustomGridCustomizationPopup(AGridView) {}

  void AddCheckListBoxItems() override;
  int GetDropDownCount() override;
  bool SupportsReordering() override;
  void SetItemChecked(TObject* AItem, bool AChecked) override;
  int GetItemIndex(TObject* AItem) override;
  void SetItemIndex(TObject* AItem, int AIndex) override;

 private:
  void UpdateSite();
};
