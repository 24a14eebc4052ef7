// A table-like view laid out for the grid's tests: records 18 pixels high one
// below the other, each with a data cell 60 pixels wide per visible item and
// an expand button, in a grid on a shown form, so that hit tests, visible
// counts and scrolling are those of a real layout. The grid on its form and
// the rows stacked from the top are the other laid-out fixtures' too
// (GridTestTableLayout.h, GridTestTableParts.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "grid/kvGrid.h"
#include "grid/kvGridCustomTableView.h"
#include "grid/kvGridLevel.h"
#include "platform/gui/Forms.h"
#include "tests/grid/GridTestTableViews.h"

namespace gridtest {

// A grid on a shown form, its view on a level of its own: MakeGrid, AddLevel
// with the view, what the fixture sets up besides, then ShowForm.
struct GridFormFixture : ::testing::Test {
  TForm* form = nullptr;
  TkvGrid* grid = nullptr;
  TkvGridLevel* level = nullptr;

  void TearDown() override { delete form; }

  // A grid of the test's own kind where it must answer differently.
  template <class TGrid = TkvGrid>
  void MakeGrid(int AFormWidth, int AFormHeight, const TRect& AGridBounds) {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, AFormWidth, AFormHeight);
    grid = new TGrid(form);
    grid->SetParent(form);
    grid->SetBounds(AGridBounds.Left, AGridBounds.Top, AGridBounds.Width(), AGridBounds.Height());
  }
  void AddLevel(TkvCustomGridView* AView) {
    level = new TkvGridLevel(form);
    level->SetParentComponent(grid);
    level->SetGridView(AView);
  }
  void ShowForm() {
    form->Show();
    Application->ProcessMessages();
  }
  void Layout() { grid->LayoutChanged(); }
  void SetRecordCount(int ACount) {
    TkvCustomDataController* data = level->GridView()->DataController();
    data->BeginUpdate();
    data->SetRecordCount(ACount);
    data->EndUpdate();
  }
};

// Rows one below the other from the top of the records area, as many as
// begin inside it.
class TStackedRowsViewInfo : public TkvCustomGridRecordsViewInfo {
  DECLARE_CLASS(TStackedRowsViewInfo, TkvCustomGridRecordsViewInfo)
 public:
  using TkvCustomGridRecordsViewInfo::TkvCustomGridRecordsViewInfo;
  void Calculate() override {
    TkvCustomGridRecordsViewInfo::Calculate();
    TRect r;
    GetContentBounds(r);
    for (int i = 0, top = r.Top; top < r.Bottom && i < MaxRecordCount(); ++i) {
      Items(i)->Calculate(GetRecordLeftBound(i), GetRecordTopBound(i));
      top = Items(i)->Bounds().Bottom;
    }
    ResetVisibleCount();
  }
  int GetRecordLeftBound(int) override { return Bounds().Left; }
  int GetRecordTopBound(int AIndex) override {
    return AIndex == 0 ? Bounds().Top : Items(AIndex - 1)->Bounds().Bottom;
  }
  void OffsetRecord(int AIndex, int AOffset) override { Items(AIndex)->Offset(0, AOffset); }
};

constexpr int kRowHeight = 18;

// A record 18 pixels high across the records area, counting its
// calculations, with a data cell 60 pixels wide for each visible item; it
// paints its cells after itself.
class TRowViewInfo : public TkvCustomGridRecordViewInfo {
  DECLARE_CLASS(TRowViewInfo, TkvCustomGridRecordViewInfo)
 public:
  using TkvCustomGridRecordViewInfo::TkvCustomGridRecordViewInfo;
  int calculations = 0;
  std::vector<std::unique_ptr<TkvGridTableDataCellViewInfo>> cells;
  int CalculateHeight() override { return kRowHeight; }
  int CalculateWidth() override {
    TRect r;
    RecordsViewInfo()->GetContentBounds(r);
    return r.Width();
  }
  void Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) override {
    ++calculations;
    TkvCustomGridRecordViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
    auto* view = static_cast<TkvCustomGridTableView*>(GridView());
    cells.clear();
    for (int i = 0; i < view->VisibleItemCount(); ++i) {
      cells.emplace_back(new TkvGridTableDataCellViewInfo(this, view->VisibleItems(i)));
      cells.back()->Calculate(Bounds().Left + i * 60, Bounds().Top, 60, Bounds().Height());
    }
  }
  // A 12-pixel button 2 pixels in from the row's left, 3 below its top.
  void GetExpandButtonBounds(TRect& R) override {
    R = TRect(Bounds().Left + 2, Bounds().Top + 3, Bounds().Left + 14, Bounds().Top + 15);
  }
  void Offset(int ADeltaX, int ADeltaY) override {
    TkvCustomGridRecordViewInfo::Offset(ADeltaX, ADeltaY);
    for (const auto& cell : cells) cell->Offset(ADeltaX, ADeltaY);
  }
  void Paint(TkvCanvas* ACanvas) override {
    TkvCustomGridRecordViewInfo::Paint(ACanvas);
    for (const auto& cell : cells) cell->Paint(ACanvas);
  }
};

// An expandable record whose state is its own.
class TRowRecord : public TTestRecord {
  DECLARE_CLASS(TRowRecord, TTestRecord)
 public:
  using TTestRecord::TTestRecord;
  bool expanded = false;
  TClass GetViewInfoClass() override { return TRowViewInfo::StaticClass(); }
  bool GetExpandable() override { return true; }
  bool GetExpanded() override { return expanded; }
  void DoExpand(bool) override { expanded = true; }
  void DoCollapse(bool) override { expanded = false; }
};

class TRowViewData : public TkvCustomGridTableViewData {
  DECLARE_CLASS(TRowViewData, TkvCustomGridTableViewData)
 public:
  using TkvCustomGridTableViewData::TkvCustomGridTableViewData;
  TkvCustomGridRecordClass GetRecordClass(const TkvRowInfo&) override { return TRowRecord::StaticClass(); }
};

// Rows one below the other from the top of the records area; a row cut at
// the bottom counts as shown but not as visible.
class TRowsViewInfo : public TStackedRowsViewInfo {
  DECLARE_CLASS(TRowsViewInfo, TStackedRowsViewInfo)
 public:
  using TStackedRowsViewInfo::TStackedRowsViewInfo;
  void ResetVisibleCount() override {
    TRect r;
    GetContentBounds(r);
    int visible = 0;
    while (visible < Count() && Items(visible)->Bounds().Bottom <= r.Bottom) ++visible;
    SetVisibleCount(visible);
  }
  int GetItemsOffset(int ARecordCountDelta) override {
    int pixels = 0;
    for (int i = 0; i < std::abs(ARecordCountDelta); ++i) pixels += Items(i)->Bounds().Height();
    return ARecordCountDelta > 0 ? -pixels : pixels;
  }
};

// A horizontal scroll bar with something to scroll, so its row is shown.
class TScrollingSite : public TkvGridSite {
  DECLARE_CLASS(TScrollingSite, TkvGridSite)
 public:
  using TkvGridSite::TkvGridSite;

 protected:
  void PrepareScrollBarRanges() override { SetScrollBarParams(sbHorizontal, 0, 1000, 1, 100, 0, true, true); }
};

// Parts are laid out in two passes: their heights, then their places.
class TTestTableViewInfo : public TkvCustomGridTableViewInfo {
  DECLARE_CLASS(TTestTableViewInfo, TkvCustomGridTableViewInfo)
 public:
  explicit TTestTableViewInfo(TkvCustomGridView* AGridView)
      : TkvCustomGridTableViewInfo(AGridView, TScrollingSite::StaticClass()) {}
  TkvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override { return TRowsViewInfo::StaticClass(); }
  void CalculateContent() override {
    for (int i = 0; i < PartCount(); ++i) Parts(i)->CalculatePart();
    TRect client;
    GetClientBounds(client);
    SetContentBounds(client);
    for (int i = 0; i < PartCount(); ++i) Parts(i)->CalculatePart();
    TkvCustomGridTableViewInfo::CalculateContent();
  }
};


inline TkvGridViewClasses LayoutViewClasses() {
  return LaidOutTableViewClasses(TRowViewData::StaticClass(), TTestTableViewInfo::StaticClass());
}

class TLayoutView : public TkvCustomGridTableView {
  DECLARE_CLASS(TLayoutView, TkvCustomGridTableView)
 public:
  explicit TLayoutView(TComponent* AOwner) : TLayoutView(AOwner, LayoutViewClasses()) {}
  TLayoutView(TComponent* AOwner, const TkvGridViewClasses& AClasses) : TkvCustomGridTableView(AOwner, AClasses) {}
  TkvCustomGridTableItemClass GetItemClass() const override { return TTestItem::StaticClass(); }
  TTestTableViewInfo* Info() const { return static_cast<TTestTableViewInfo*>(ViewInfo()); }
  TkvCustomGridTableOptionsView* Options() const {
    return static_cast<TkvCustomGridTableOptionsView*>(OptionsView());
  }
  bool focused = false;
  bool IsControlFocused() override { return focused; }
};

struct LayoutFixture : GridFormFixture {
  TLayoutView* view = nullptr;

  void SetUp() override { SetUpWith<TLayoutView>(); }
  // The same with a layout view of the test's own kind.
  template <class TView>
  void SetUpWith() {
    MakeGrid(500, 400, TRect(10, 10, 310, 210));
    view = NewComponent<TView>(form);
    view->SetParentComponent(grid);
    AddLevel(view);
    view->CreateItem();
    ShowForm();
  }

  TkvCustomGridTableViewInfo* Info() const { return view->Info(); }
  TkvGridSite* Site() const { return view->GetSite(); }
  TRect SiteClient() const {
    TRect r;
    Site()->GetClientBounds(r);
    return r;
  }
};

}  // namespace gridtest
