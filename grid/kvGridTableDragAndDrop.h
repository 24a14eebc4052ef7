// Unit kvGridTableView, its family of mouse operations: sizing columns and
// rows by their edges, moving columns by their headers between the header,
// the group-by box and the customization form, and that form.
// Include grid/kvGridTableView.h, which brings it in.
#pragma once

#include <memory>

#include "grid/kvGridTableView.h"
// ---------------------------------------------------------------------------
// Sizing columns and rows with the mouse
// ---------------------------------------------------------------------------

class TOverlayWindow;
class TkvCustomGridRowViewInfo;
class TkvGridColumnHeaderViewInfo;

enum class TkvGridSizingDirection { Horz, Vert };

// Sizes a part of the view from the spot pressed: the size follows the
// mouse in its direction from the size at the start, checked by what is
// sized, and a 1-pixel line (an overlay over the view) shows where the new
// edge would be. A successful end sets the size.
class TkvCustomGridSizingObject : public TkvCustomGridDragAndDropObject {
  DECLARE_CLASS(TkvCustomGridSizingObject, TkvCustomGridDragAndDropObject)
 public:
  explicit TkvCustomGridSizingObject(TkvControl* AControl);
  ~TkvCustomGridSizingObject() override;

  int StartSize() const { return fStartSize; }
  int MousePointX() const { return fMousePointX; }
  int MousePointY() const { return fMousePointY; }
  virtual TkvGridSizingDirection Direction() const = 0;
  // The start size plus the distance moved in the direction, checked.
  int CurrentSize();
  // The overlay of the line, while it exists.
  const TOverlayWindow* SizingMark() const { return fSizingMark.get(); }

  // The overlay needs no hiding around painting or scrolling.
  void AfterPaint() override {}
  void BeforePaint() override {}
  void InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) override;

 protected:
  // The size of what is sized when the operation starts.
  virtual int GetStartSize() = 0;
  virtual void CheckSize(int& ASize) { (void)ASize; }
  // The line in site coordinates.
  virtual void GetSizingMarkBounds(TRect& R) = 0;

  void StartOperation() override;
  void TrackMove(const TPoint& P, bool& Accepted) override;
  TCursor CursorFor(bool Accepted) override;
  void DirtyChanged() override;

 private:
  void ShowSizingMark();
  int fStartSize = 0;
  int fMousePointX = 0;
  int fMousePointY = 0;
  std::unique_ptr<TOverlayWindow> fSizingMark;
};

// Sizes a column, found again by the column at every step: the header's
// cells are made anew with every layout.
class TkvCustomGridColumnSizingObject : public TkvCustomGridSizingObject {
  DECLARE_CLASS(TkvCustomGridColumnSizingObject, TkvCustomGridSizingObject)
 public:
  using TkvCustomGridSizingObject::TkvCustomGridSizingObject;
  TkvGridColumn* Column() const { return fColumn; }
  TkvGridTableView* GridTableView() const;
  // The column's cell in the header; nil when it has none now.
  TkvGridColumnHeaderViewInfo* ColumnHeaderViewInfo() const;
  void InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) override;

 private:
  TkvGridColumn* fColumn = nullptr;
};

// Sizes a column by the edge at the right of its header: the header cell
// keeps the width between the column's least width and what automatic
// widths leave it; an accepted change becomes the column's width and the
// view fires OnColumnSizeChanged.
class TkvGridColumnHorzSizingObject : public TkvCustomGridColumnSizingObject {
  DECLARE_CLASS(TkvGridColumnHorzSizingObject, TkvCustomGridColumnSizingObject)
 public:
  using TkvCustomGridColumnSizingObject::TkvCustomGridColumnSizingObject;
  TkvGridSizingDirection Direction() const override { return TkvGridSizingDirection::Horz; }

 protected:
  int GetStartSize() override;
  void CheckSize(int& ASize) override;
  // From the header's top to the parts at the view's bottom.
  void GetSizingMarkBounds(TRect& R) override;
  void FinishOperation(bool Accepted) override;

 private:
  // The header cell's left edge when the operation started.
  int fColumnLeft = 0;
};

// Sizes a data row by the edge at its bottom in the indicator: an accepted
// height becomes the height of every data row.
class TkvGridRowSizingObject : public TkvCustomGridSizingObject {
  DECLARE_CLASS(TkvGridRowSizingObject, TkvCustomGridSizingObject)
 public:
  using TkvCustomGridSizingObject::TkvCustomGridSizingObject;
  TkvGridSizingDirection Direction() const override { return TkvGridSizingDirection::Vert; }
  // The sized row's view info, looked up again by its record; nil when the
  // record is gone or not shown.
  TkvCustomGridRowViewInfo* RowViewInfo() const;
  void InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) override;

 protected:
  int GetStartSize() override;
  void CheckSize(int& ASize) override;
  // Across the whole width of the view.
  void GetSizingMarkBounds(TRect& R) override;
  void FinishOperation(bool Accepted) override;

 private:
  TkvCustomGridTableViewData* fViewData = nullptr;
  int fRecordKind = -1;
  int fRecordIndex = -1;
  int fRowTop = 0;
};

// ---------------------------------------------------------------------------
// Moving column headers
// ---------------------------------------------------------------------------

// Moves a column by its header between the header (its position), the
// group-by box (its grouping) and the customization form (hidden); dropped
// elsewhere it leaves where it came from when it may. The destination areas
// are the column container kinds. A drop that would change nothing (next
// to itself) does nothing and fires no event; OnColumnPosChanged tells of
// any other.
class TkvGridColumnHeaderMovingObject : public TkvCustomGridTableItemMovingObject {
  DECLARE_CLASS(TkvGridColumnHeaderMovingObject, TkvCustomGridTableItemMovingObject)
 public:
  explicit TkvGridColumnHeaderMovingObject(TkvControl* AControl) : TkvCustomGridTableItemMovingObject(AControl) {}

  TkvGridColumn* Column() const;
  TkvGridTableView* GridTableView() const;
  // The destination changes something: the column is shown or moves in the
  // header, is grouped or its grouping place changes.
  bool IsValidDestination();

  void InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) override;
  // Besides the customization form, the group-by box (for a column that may
  // be grouped), else the header.
  void CalculateDestParams(TkvCustomGridHitTest* AHitTest, int& AArea, TkvGridItemContainerZone*& AZone) override;
  bool CanRemove() override;
  bool CanDropHere() override;
  // The insertion mark: an edge of a header at the zone.
  void GetArrowAreaBounds(int APlace, TRect& R) override;
  TkvCustomGridCellViewInfo* GetSourceCellViewInfo() override;
  void PaintListBoxItem(TkvCanvas* ACanvas, const TRect& R, TObject* AItem) override;

 protected:
  void FinishOperation(bool Accepted) override;

 private:
  TkvGridColumnContainerViewInfo* Container(int AArea) const;
};

// ---------------------------------------------------------------------------
// The table view's customization form
// ---------------------------------------------------------------------------

// The hidden columns, each drawn as a column header, pressed while selected.
// Dragging one out moves its column from the customization form.
class TkvGridTableColumnsListBox : public TkvCustomGridTableItemsListBox {
  DECLARE_CLASS(TkvGridTableColumnsListBox, TkvCustomGridTableItemsListBox)
 public:
  using TkvCustomGridTableItemsListBox::TkvCustomGridTableItemsListBox;
  TkvGridTableView* GridTableView() const;

  // The painter's header borders around one line of "Qq", and 4 pixels.
  int CalcItemHeight() override;
  TkvCustomGridHitTest* GetDragHitTest() override;
  void DrawItem(TkvCanvas* ACanvas, const TRect& R, int AIndex, bool AFocused) override;
  // The entries are refilled with the height.
  void RefreshItemHeight() override;
};

// The customization form of the table view: its items page, "Columns",
// lists the hidden columns.
class TkvGridTableCustomizationForm : public TkvCustomGridTableCustomizationForm {
  DECLARE_CLASS(TkvGridTableCustomizationForm, TkvCustomGridTableCustomizationForm)
 public:
  static const char* const ColumnsPageCaption;
  explicit TkvGridTableCustomizationForm(TkvCustomGridController* AController)
      : TkvCustomGridTableCustomizationForm(AController) {}

  TComponentClass GetItemsListBoxClass() const override;
  void GetItemsPageCaption(String& ACaption) override;
  void RefreshData() override;
};

// The quick customization of the table view's columns: each column's check
// shows or hides it, and dragged entries move their columns; every column
// shown, hidden or moved so is told through the view's OnColumnPosChanged.
class TkvGridColumnsCustomizationPopup : public TkvCustomGridItemsCustomizationPopup {
  DECLARE_CLASS(TkvGridColumnsCustomizationPopup, TkvCustomGridItemsCustomizationPopup)
 public:
  explicit TkvGridColumnsCustomizationPopup(TkvCustomGridView* AGridView)
      : TkvCustomGridItemsCustomizationPopup(AGridView) {}

  TkvGridTableView* GridTableView() const;
  void SetItemChecked(TObject* AItem, bool AChecked) override;
  void SetItemIndex(TObject* AItem, int AIndex) override;
};
