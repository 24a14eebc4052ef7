// Moving the items of a table-like view between the view and its
// customization form, and the form whose items page lists the hidden items.
// Part of the table-like view's unit: kvGridCustomTableView.h includes it.
#pragma once

#include <memory>

#include "grid/kvGridCustomTableView.h"

class TkvCustomGridTableCustomizationForm;
class TkvCustomGridTableItemsListBox;

// The moving objects of table-like views: every move also lets the
// controller scroll the view toward the mouse.
class TkvCustomGridTableMovingObject : public TkvCustomGridMovingObject {
  DECLARE_CLASS(TkvCustomGridTableMovingObject, TkvCustomGridMovingObject)
 public:
  explicit TkvCustomGridTableMovingObject(TkvControl* AControl) : TkvCustomGridMovingObject(AControl) {}

  TkvCustomGridTableController* TableController() const;
  // Nil while the view's customization form is closed.
  TkvCustomGridCustomizationForm* CustomizationForm() const;

 protected:
  void TrackMove(const TPoint& P, bool& Accepted) override;
};

// The place among a container's items before which a moved item would go;
// the item count means at the end.
class TkvGridItemContainerZone : public TObject {
  DECLARE_CLASS(TkvGridItemContainerZone, TObject)
 public:
  explicit TkvGridItemContainerZone(int AItemIndex) : ItemIndex(AItemIndex) {}
  virtual bool IsEqual(const TkvGridItemContainerZone* AZone) const {
    return AZone && AZone->ItemIndex == ItemIndex;
  }
  int ItemIndex;
};

// Where an item moving object would drop its item. Descendants add their
// own containers from 2 on.
enum : int { kvgiaNone = 0, kvgiaCustomizationForm = 1 };

// Moves one item of a table-like view. At each move it works out the
// destination (a container kind and a zone inside it) from the hit test at
// the mouse; a change of either draws the arrows anew. The base knows the
// customization form, where the item goes hidden: only from the form itself
// or when it may be removed from where it came from.
class TkvCustomGridTableItemMovingObject : public TkvCustomGridTableMovingObject {
  DECLARE_CLASS(TkvCustomGridTableItemMovingObject, TkvCustomGridTableMovingObject)
 public:
  explicit TkvCustomGridTableItemMovingObject(TkvControl* AControl) : TkvCustomGridTableMovingObject(AControl) {}
  ~TkvCustomGridTableItemMovingObject() override;

  int DestArea() const { return fDestArea; }
  // A different value marks the object dirty.
  void SetDestArea(int AValue);
  TkvGridItemContainerZone* DestZone() const { return fDestZone.get(); }
  // Takes AZone over. An equal zone (or the current one) is freed and the
  // current one stays; any other replaces it and marks the object dirty.
  void SetDestZone(TkvGridItemContainerZone* AZone);
  int SourceArea() const { return fSourceArea; }
  void SetSourceArea(int AValue) { fSourceArea = AValue; }
  TkvCustomGridTableItem* DraggedTableItem() const;
  // Nil while the view has no table customization form open.
  TkvCustomGridTableCustomizationForm* TableCustomizationForm() const;

  // The destination at AHitTest: the customization form, else none; AZone
  // is a new zone or nil.
  virtual void CalculateDestParams(TkvCustomGridHitTest* AHitTest, int& AArea, TkvGridItemContainerZone*& AZone);
  // The form takes no item that may not be removed, unless it came from the form.
  virtual void CheckDestParams();

  TCustomListBox* GetSourceListBox() override;
  bool IsSourceListBox() override { return fSourceArea == kvgiaCustomizationForm; }

 protected:
  // The form shows its items page; the controller knows the item moving.
  void StartOperation() override;
  void TrackMove(const TPoint& P, bool& Accepted) override;
  void BeforeFinish(bool Accepted) override;

 private:
  int fDestArea = kvgiaNone;
  std::unique_ptr<TkvGridItemContainerZone> fDestZone;
  int fSourceArea = kvgiaNone;
};

// The customization form of table-like views: its items page lists the
// hidden items, from which they are dragged back into the view.
class TkvCustomGridTableCustomizationForm : public TkvCustomGridCustomizationForm {
  DECLARE_CLASS(TkvCustomGridTableCustomizationForm, TkvCustomGridCustomizationForm)
 public:
  explicit TkvCustomGridTableCustomizationForm(TkvCustomGridController* AController)
      : TkvCustomGridCustomizationForm(AController) {}

  TkvCustomGridTableView* TableView() const;
  TkvCustomGridTableItemsListBox* ItemsListBox() const { return fItemsListBox; }
  TkvTabSheet* ItemsPage() const { return fItemsPage; }

  virtual TComponentClass GetItemsListBoxClass() const;
  // A descendant names the page; here it raises EAbstractError.
  virtual void GetItemsPageCaption(String& ACaption);
  // The page shows while the view's items may be moved.
  virtual bool GetItemsPageVisible();

  void CreateControls() override;
  void CreatePages() override;
  void RefreshItemsLayout() override;

 private:
  TkvCustomGridTableItemsListBox* fItemsListBox = nullptr;
  TkvTabSheet* fItemsPage = nullptr;
};

// The list of the items page: the items that may be moved, are offered for
// customization and are hidden, by caption, sorted. A descendant draws them.
class TkvCustomGridTableItemsListBox : public TkvCustomGridItemsListBox {
  DECLARE_CLASS(TkvCustomGridTableItemsListBox, TkvCustomGridItemsListBox)
 public:
  using TkvCustomGridItemsListBox::TkvCustomGridItemsListBox;

  TkvCustomGridTableView* GetGridView() const;
  // Fills the list anew, in one update of its strings.
  void RefreshItems();
};
