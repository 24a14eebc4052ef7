// The drop-downs of a table-like view: the filter list of an item, dropped
// from its filter button (unit kvGridCustomTableView).
#pragma once

#include <memory>

#include "grid/kvGridCustomTableView.h"

class TkvButton;
class TkvGridFilterPopup;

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
  explicit TkvGridFilterPopup(TkvCustomGridTableView* AGridView);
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
