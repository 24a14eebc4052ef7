// Unit kvGridCustomTableView, its layout and painting family: the view info of
// a table-like view with its parts, the navigator site and the records; the
// records, record, cell and data cell view infos; their painters and the
// view's painter. Include grid/kvGridCustomTableView.h, which brings it in.
#pragma once

#include "grid/kvGridCustomTableView.h"


class TkvCustomGridTableViewInfo;
class TkvGridFilterViewInfo;

// A record's height, kept between calculations until it is unassigned.
class TkvCustomGridTableViewInfoCacheItem : public TkvCustomGridViewInfoCacheItem {
  DECLARE_CLASS(TkvCustomGridTableViewInfoCacheItem, TkvCustomGridViewInfoCacheItem)
 public:
  using TkvCustomGridViewInfoCacheItem::TkvCustomGridViewInfoCacheItem;
  int Height() const { return fHeight; }
  bool IsHeightAssigned() const { return fHeightAssigned; }
  void SetHeight(int AValue) {
    fHeight = AValue;
    fHeightAssigned = true;
  }
  void UnassignValues(bool AKeepMaster) override;
  // The view data's record at the item's index.
  TkvCustomGridRecord* GetGridRecord() const;

 private:
  int fHeight = 0;
  bool fHeightAssigned = false;
};

// Each record's cache item is of the class its record asks for.
class TkvCustomGridTableViewInfoCache : public TkvCustomGridViewInfoCache {
  DECLARE_CLASS(TkvCustomGridTableViewInfoCache, TkvCustomGridViewInfoCache)
 public:
  explicit TkvCustomGridTableViewInfoCache(TkvCustomGridView* AGridView) : TkvCustomGridViewInfoCache(AGridView) {}
  TkvCustomGridViewInfoCacheItemClass GetItemClass(int AIndex) override;
};

enum TkvGridPartAlignment : Byte { gpaTop, gpaBottom };

class TkvCustomGridPartViewInfo;

class TkvCustomGridPartViewInfoMeta : public TkvCustomGridViewCellViewInfoMeta {
 public:
  using TkvCustomGridViewCellViewInfoMeta::TkvCustomGridViewCellViewInfoMeta;
  // The virtual constructor.
  TkvCustomGridPartViewInfo* Create(TkvCustomGridTableViewInfo* AViewInfo) const;

  template <class C>
  void BindFactory() {
    TkvCustomGridViewCellViewInfoMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridTableViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridTableViewInfo* info) -> TkvCustomGridPartViewInfo* { return new C(info); };
  }

 private:
  TkvCustomGridPartViewInfo* (*fCreate)(TkvCustomGridTableViewInfo*) = nullptr;
};
using TkvCustomGridPartViewInfoClass = const TkvCustomGridPartViewInfoMeta*;

// A part stacked above or below the records (a header, a footer, a filter
// box): it is in its view info's list of parts from its creation to its end.
class TkvCustomGridPartViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS_META(TkvCustomGridPartViewInfo, TkvCustomGridViewCellViewInfo, TkvCustomGridPartViewInfoMeta)
 public:
  explicit TkvCustomGridPartViewInfo(TkvCustomGridTableViewInfo* AViewInfo);
  ~TkvCustomGridPartViewInfo() override;

  TkvCustomGridTableViewInfo* TableViewInfo() const;
  // The height of the last calculation; 0 while hidden.
  int PartHeight() const { return fHeight; }
  int PartIndex() const;
  void SetPartIndex(int AValue);
  // Visible or not, by the part's visibility.
  void CalculatePart();

  bool HasCustomDrawBackground() override;
  bool DoCustomDrawBackground(TkvCanvas* ACanvas) override;

  virtual void GetPartBounds(TRect& R);
  virtual void CalculateInvisible();
  virtual void CalculateVisible();
  virtual TkvGridPartAlignment GetPartAlignment() = 0;
  // False: the part is as wide as its CalculateWidth.
  virtual bool IsFullWidth() = 0;
  // The part moves with the records' horizontal scrolling.
  virtual bool IsHorzScrollable() = 0;

 private:
  int fHeight = 0;
};

enum : int { kvghtNavigator = 1 };

class TkvGridNavigatorHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridNavigatorHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridNavigatorHitTest() = default;
  int GetHitTestCode() const override { return kvghtNavigator; }
};

// The cell of the built-in navigator at the left end of the horizontal
// scroll bar's row; the navigator's state is its view info's.
class TkvNavigatorSiteViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TkvNavigatorSiteViewInfo, TkvCustomGridViewCellViewInfo)
 public:
  explicit TkvNavigatorSiteViewInfo(TkvCustomGridViewInfo* AGridViewInfo);
  // A hot site leaves the mouse first, so no button stays hot.
  ~TkvNavigatorSiteViewInfo() override;

  TkvCustomGridTableViewInfo* TableViewInfo() const;
  TkvNavigatorViewInfo* NavigatorViewInfo() const;

  void MouseLeave() override;
  int CalculateHeight() override { return 0; }
  // The navigator's width and the offset before the scroll bar.
  int CalculateWidth() override;
  int GetWidth() override { return CalculateWidth(); }
  TClass GetHitTestClass() override { return TkvGridNavigatorHitTest::StaticClass(); }
  bool GetHotTrack() override { return true; }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool GetVisible() override;
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  bool MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState AShift) override;
  bool MouseUp(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
};

class TkvCustomGridRecordsPainter;

class TkvCustomGridRecordsPainterMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridRecordsPainter* Create(TkvCanvas* ACanvas, TkvCustomGridRecordsViewInfo* AViewInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCanvas*, TkvCustomGridRecordsViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCanvas* canvas, TkvCustomGridRecordsViewInfo* info) -> TkvCustomGridRecordsPainter* {
        return new C(canvas, info);
      };
  }

 private:
  TkvCustomGridRecordsPainter* (*fCreate)(TkvCanvas*, TkvCustomGridRecordsViewInfo*) = nullptr;
};
using TkvCustomGridRecordsPainterClass = const TkvCustomGridRecordsPainterMeta*;

class TkvCustomGridRecordsViewInfoMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridRecordsViewInfo* Create(TkvCustomGridTableViewInfo* AGridViewInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridTableViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridTableViewInfo* info) -> TkvCustomGridRecordsViewInfo* { return new C(info); };
  }

 private:
  TkvCustomGridRecordsViewInfo* (*fCreate)(TkvCustomGridTableViewInfo*) = nullptr;
};
using TkvCustomGridRecordsViewInfoClass = const TkvCustomGridRecordsViewInfoMeta*;

// The records on screen in display order, made as they are asked for: entry
// i shows the view data's record first record index + i (- i upwards). A
// descendant says where each record lies.
class TkvCustomGridRecordsViewInfo : public TObject {
  DECLARE_CLASS_META(TkvCustomGridRecordsViewInfo, TObject, TkvCustomGridRecordsViewInfoMeta)
 public:
  explicit TkvCustomGridRecordsViewInfo(TkvCustomGridTableViewInfo* AGridViewInfo);
  ~TkvCustomGridRecordsViewInfo() override;
  TkvCustomGridRecordsViewInfo(const TkvCustomGridRecordsViewInfo&) = delete;
  TkvCustomGridRecordsViewInfo& operator=(const TkvCustomGridRecordsViewInfo&) = delete;

  TkvCustomGridTableViewInfo* GridViewInfo() const { return fGridViewInfo; }
  TkvCustomGridTableView* GridView() const;
  TkvCustomGridTableViewData* ViewData() const;
  TkvCanvas* Canvas() const;
  const TRect& Bounds() const { return fBounds; }
  TBitmap* BackgroundBitmap() const { return fBackgroundBitmap; }
  // The entries made so far.
  int Count() const { return static_cast<int>(fItems.size()); }
  // Made up to AIndex when not made yet.
  TkvCustomGridRecordViewInfo* Items(int AIndex);
  int ItemsOffset() const { return fItemsOffset; }
  int VisibleCount() const { return fVisibleCount; }
  // How many records there are from the first record on in the direction of
  // the calculation.
  int MaxRecordCount();

  virtual void AfterCalculate();
  virtual void BeforeCalculate();
  // Forgets what depends on the last calculation.
  virtual void ViewInfoChanged() { fIncSearchingCellFound = false; }
  virtual void AfterOffset() {}
  virtual void SearchChanged() { fIncSearchingCellFound = false; }
  virtual void Calculate();
  virtual void GetRecordsAreaBounds(TRect& R);
  virtual void GetContentBounds(TRect& R) { R = fContentBounds; }
  // While an incremental search runs, the search item's cell in the
  // focused record; else none.
  virtual TkvGridTableDataCellViewInfo* FindIncSearchingCell();
  virtual void ResetVisibleCount() { fVisibleCount = Count(); }
  virtual void GetCellBorders(TkvGridTableDataCellViewInfo* ACell, TRect& R) {
    (void)ACell;
    R = TRect();
  }
  virtual bool IsAutoHeight() { return false; }
  virtual bool IsCellAutoHeight();
  virtual TBitmap* GetContentBackgroundBitmap();
  // Where the record view info at position AIndex starts.
  virtual int GetRecordLeftBound(int AIndex) = 0;
  virtual int GetRecordTopBound(int AIndex) = 0;
  // The pixels the staying record view infos move by for a record delta.
  virtual int GetItemsOffset(int ARecordCountDelta) = 0;
  // No record to show.
  virtual bool IsEmpty();
  virtual void OffsetRecord(int AIndex, int AOffset) = 0;
  virtual void UpdateDetails();
  virtual void SetSiteVisible(bool AVisible);
  virtual TkvCustomGridRecordsPainterClass GetPainterClass() const;
  virtual TBitmap* GetCellBackgroundBitmap(TkvCustomGridCellViewInfo* ACell) {
    (void)ACell;
    return nullptr;
  }

  // There are record view infos and the absolute delta is below their count.
  bool CanOffset(int ARecordCountDelta) const;
  virtual TkvCustomGridHitTest* GetHitTest(const TPoint& P);
  // Nil when the record is not in the list.
  virtual TkvCustomGridRecordViewInfo* GetRecordViewInfoOf(TkvCustomGridRecord* ARecord);
  TkvGridTableDataCellViewInfo* IncSearchingCell();
  void Recalculate();
  // Scrolls by ARecordCountDelta records, keeping the record view infos that
  // stay and calculating only the ones that come.
  void OffsetRecords(int ARecordCountDelta);
  virtual void OffsetRects(int AOffsetX, int AOffsetY);
  void PaintRecords(TkvCanvas* ACanvas);

 protected:
  void SetVisibleCount(int AValue) { fVisibleCount = AValue; }
  void SetBounds(const TRect& R) { fBounds = R; }
  void SetContentBounds(const TRect& R) { fContentBounds = R; }
  // Creates every entry below ACount.
  void CreateItems(int ACount);

 private:
  bool IsFullCalculation() const;
  TkvGridEditingController* EditingController() const;
  TkvCustomGridRecordViewInfo* CreateRecordViewInfo(int AIndex);
  void CalculateItem(int AIndex);

  TkvCustomGridTableViewInfo* fGridViewInfo;
  TBitmap* fBackgroundBitmap = nullptr;
  TRect fBounds;
  TRect fContentBounds;
  TkvGridTableDataCellViewInfo* fIncSearchingCell = nullptr;
  bool fIncSearchingCellFound = false;
  std::vector<std::unique_ptr<TkvCustomGridRecordViewInfo>> fItems;
  int fItemsOffset = 0;
  int fVisibleCount = 0;
};

// The layout of a table-like view: the parts stacked above and below the
// records, the records between them, the navigator at the left end of the
// horizontal scroll bar and the text shown without records. A scratch view
// info (first record index set, perhaps calculating upwards) counts records
// for the controller and never touches the site. Its view infos come from
// the kind's class factories, which its constructor cannot reach: whoever
// makes one calls CreateViewInfos (the view does).
class TkvCustomGridTableViewInfo : public TkvCustomGridViewInfo, public IkvNavigatorOwner {
  DECLARE_CLASS(TkvCustomGridTableViewInfo, TkvCustomGridViewInfo)
 public:
  explicit TkvCustomGridTableViewInfo(TkvCustomGridView* AGridView);
  ~TkvCustomGridTableViewInfo() override;

  TkvCustomGridTableView* GridView() const;
  TkvCustomGridTableController* Controller() const;
  TkvCustomGridTableViewData* ViewData() const;
  TkvCustomGridTableOptionsView* OptionsView() const;
  TkvNavigatorControlButtons* NavigatorButtons() const;
  TkvCustomGridRecordsViewInfo* RecordsViewInfo() const { return fRecordsViewInfo.get(); }
  TkvNavigatorSiteViewInfo* NavigatorSiteViewInfo() const { return fNavigatorSiteViewInfo.get(); }
  TkvNavigatorViewInfo* NavigatorViewInfo() const { return fNavigatorViewInfo.get(); }
  // The filter box part; nil while not made. FilterViewInfo: nil too when
  // the kind's class is no filter box.
  TkvCustomGridPartViewInfo* FilterPart() const { return fFilterViewInfo.get(); }
  TkvGridFilterViewInfo* FilterViewInfo() const;
  const TPoint& NavigatorSize() const { return fNavigatorSize; }
  bool CalculateDown() const { return fCalculateDown; }
  void SetCalculateDown(bool Value) { fCalculateDown = Value; }
  // -1: the controller's top record.
  void SetFirstRecordIndex(int Value) { fFirstRecordIndex = Value; }
  int GetFirstRecordIndex() const;
  bool IsFirstRecordIndexAssigned() const { return fFirstRecordIndex != -1; }
  int GetExpandButtonSize() const;

  TkvCustomGridPartViewInfo* Parts(int AIndex) const { return fParts.at(static_cast<std::size_t>(AIndex)); }
  int PartCount() const { return static_cast<int>(fParts.size()); }
  void AddPart(TkvCustomGridPartViewInfo* APart) { fParts.push_back(APart); }
  void RemovePart(TkvCustomGridPartViewInfo* APart);
  // Moves the part to AIndex of the list.
  void MovePart(TkvCustomGridPartViewInfo* APart, int AIndex);
  int GetTopPartsHeight() const;
  int GetBottomPartsHeight() const;
  int GetScrollableAreaWidth();
  int VisibleRecordCount() const;
  void UpdateNavigatorButtons();
  void RefreshNavigator();
  // 1 lays the view out again, else it is repainted.
  void NavigatorChanged(bool ALayoutChanged);

  // IkvNavigatorOwner: change kind 0 repaints, 1 and 2 lay the view out.
  void NotifyNavigatorChange(int AKind) override { NavigatorChanged(AKind != 0); }
  TRect NavigatorArea() override;
  TkvCustomNavigatorButtons* ButtonSet() override;
  TCanvas* PaintCanvas() override;
  TWinControl* HostControl() override;
  bool HasFocus() override { return false; }
  TkvLookAndFeel* PaintLookAndFeel() override;
  TComponent* PersistentOwner() override;
  bool HintsEnabled() override;
  bool TabStopEnabled() override { return false; }
  void EnablingChanged() override { UpdateNavigatorButtons(); }
  void RebuildNavigator() override { RefreshNavigator(); }

  virtual void GetNavigatorBounds(TRect& R);
  virtual void AfterOffset();
  virtual void BeforeOffset();
  virtual void GetPartBounds(TkvCustomGridPartViewInfo* APart, TRect& R);
  // -1: cannot tell.
  virtual int GetRecordsPageSize() { return -1; }
  virtual int GetGridModeBufferCount() { return 0; }
  // The filter box part, made first of the view infos.
  virtual TkvCustomGridPartViewInfoClass GetFilterViewInfoClass() const;
  virtual int GetNavigatorOffset();
  virtual void GetNavigatorSiteBounds(TRect& R);
  virtual TkvCustomGridViewCellViewInfoMeta const* GetNavigatorSiteViewInfoClass() const;
  virtual void GetNoDataInfoText(String& AText);
  virtual void GetNoDataInfoTextAreaBounds(TRect& R);
  virtual void GetNoDataInfoTextParams(TkvViewParams& AParams);
  virtual bool IsNoDataInfoTextVisible();
  virtual int GetNonRecordsAreaHeight(bool AWithScrollBar);
  virtual TkvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const = 0;
  virtual void GetScrollableAreaBounds(TRect& R) { GetContentBounds(R); }
  // In-place editors are clipped to it.
  virtual void GetEditingAreaBounds(TRect& R) { GetScrollableAreaBounds(R); }
  virtual void GetHorzScrollAreaBounds(TRect& R) { GetScrollableAreaBounds(R); }
  virtual void GetVertScrollAreaBounds(TRect& R) { GetScrollableAreaBounds(R); }
  virtual void OffsetRecords(int ARecordCountDelta);
  virtual void OffsetByPixels(int ADeltaX, int ADeltaY);
  virtual bool CanOffset(int ARecordCountDelta, int ADeltaX, int ADeltaY);
  virtual bool CanOffsetRecords(int ARecordCountDelta);
  // Scrolls the layout without a full calculation when it can.
  virtual void Offset(int ARecordCountDelta, int ADeltaX, int ADeltaY);
  virtual int RoundHeight(int AHeight, int AExtraRows) {
    (void)AExtraRows;
    return AHeight;
  }
  virtual int GetHeightForRecords(int ACount) {
    (void)ACount;
    return 0;
  }

  void CreateViewInfos() override;
  void DestroyViewInfos(bool ARecreating) override;
  void CalculateContent() override;
  // Tells the controller that the layout ended, so that an open editor
  // stands on its cell again; a scratch layout tells nobody.
  void AfterCalculating() override;
  void GetClientBounds(TRect& R) override;
  void UpdateDetails() override;
  TkvCustomGridHitTest* GetContentHitTest(const TPoint& P) override;
  void AdjustHorzScrollBarBounds(TRect& R) override;
  bool IsInternalUse() const override;
  void SetSiteVisible(bool AVisible) override;

 protected:
  // A view info kind with a site class of its own.
  TkvCustomGridTableViewInfo(TkvCustomGridView* AGridView, const TkvGridSiteMeta* ASiteClass);

 private:
  bool fCalculateDown = true;
  int fFirstRecordIndex = -1;
  TPoint fNavigatorSize;
  std::unique_ptr<TkvCustomGridPartViewInfo> fFilterViewInfo;
  std::unique_ptr<TkvNavigatorSiteViewInfo> fNavigatorSiteViewInfo;
  std::unique_ptr<TkvNavigatorViewInfo> fNavigatorViewInfo;
  std::vector<TkvCustomGridPartViewInfo*> fParts;
  std::unique_ptr<TkvCustomGridRecordsViewInfo> fRecordsViewInfo;
};

// A cell of a record: it belongs to its record view info, answers the
// record's hit test and lets the record have a press first.
class TkvGridTableCellViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TkvGridTableCellViewInfo, TkvCustomGridViewCellViewInfo)
 public:
  explicit TkvGridTableCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo);

  TkvCustomGridRecordViewInfo* RecordViewInfo() const { return fRecordViewInfo; }
  TkvCustomGridRecord* GridRecord() const { return fRecordViewInfo->GridRecord(); }
  TkvCustomGridTableView* TableView() const;

  TClass GetHitTestClass() override { return TkvGridRecordHitTest::StaticClass(); }
  void InitHitTest(TkvCustomGridHitTest* AHitTest) override;
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  void ResetParams() override;

  // The view's selection drawing for the record and the cell; asked once
  // per calculation.
  bool IsDrawnSelected();

 protected:
  virtual bool GetDrawnSelected();

 private:
  TkvCustomGridRecordViewInfo* fRecordViewInfo;
  bool fDrawnSelected = false;
  bool fDrawnSelectedValid = false;
};

// The cell of one item in one record: its value laid out and painted by an
// edit view info of the item's editor properties, so that the cell looks
// like the in-place editor without one existing.
class TkvGridTableDataCellViewInfo : public TkvGridTableCellViewInfo {
  DECLARE_CLASS(TkvGridTableDataCellViewInfo, TkvGridTableCellViewInfo)
 public:
  TkvGridTableDataCellViewInfo(TkvCustomGridRecordViewInfo* ARecordViewInfo, TkvCustomGridTableItem* AItem);
  ~TkvGridTableDataCellViewInfo() override;

  TkvCustomGridTableItem* Item() const { return fItem; }
  TkvCustomEditProperties* Properties() const { return fProperties; }
  TkvCustomEditViewInfo* EditViewInfo() const { return fEditViewInfo.get(); }
  // The item's cell style; nil once the item has gone.
  TkvCustomEditStyle* EditStyle() const { return fEditStyle; }
  // The item goes before the cell.
  void ItemRemoved() {
    fItem = nullptr;
    fEditStyle = nullptr;
  }

  TkvCustomGridCellPainterClass GetPainterClass() override;
  TClass GetHitTestClass() override { return TkvGridRecordCellHitTest::StaticClass(); }
  void GetText(String& AText) override { AText = fCellText; }
  void GetDisplayText(String& AText) override { AText = fCellText; }
  bool GetShowEndEllipsis() override;
  void GetViewParams(TkvViewParams& AParams) override;
  int CalculateHeight() override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TkvCanvas* ACanvas) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  bool ShowsFocusRect() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // A press focuses the cell and may open its editor at once or at the
  // release; a click on the focused cell may open it after the system's
  // double-click time.
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  bool MouseUp(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // A hot-tracking cell follows the mouse over its editor's buttons.
  bool MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState AShift) override;
  bool GetHotTrack() override { return IsHotTrack(); }
  // A hot button goes back to normal when the mouse leaves the cell.
  void StateChanged(TkvGridCellState APrevState) override;
  // The cell's look is its editor's: the cell repaints only where that changes.
  bool InvalidateOnStateChange() override { return false; }
  // With CellHints, the text the editor cuts off at the mouse, as the item's
  // OnGetCellHint leaves it; never over the edited cell.
  bool HasHint() override { return IsCellHintsOn(); }
  void GetHintBounds(TRect& R) override { GetContentBounds(R); }
  bool NeedsHint(const TPoint& AMousePos, String& AText, TRect& ATextBounds, bool& AIsMultiLine) override;

  // The cell shows its item's edit buttons, or its editor works with a
  // single click (with ImmediateEditor, or once the cell is focused).
  virtual bool IsHotTrack();
  // The editor's look at the mouse position: the cell is calculated anew
  // and repainted only when it differs from what is shown.
  void UpdateHotTrackState(const TPoint& AMousePos);
  virtual void CalculateEditViewInfo(TkvCustomEditViewInfo* AEditViewInfo, const TPoint& AMousePos);
  // A cell whose editor's content offsets are its own sets them on the
  // item's shared view data for its calculation only.
  virtual bool HasOwnEditContentParams() { return false; }
  virtual void AdjustEditContentParams(TkvEditContentParams& AParams) { (void)AParams; }
  // A left press on a hot-tracking cell, or any press with AlwaysShowEditor.
  virtual bool ActivatesEditOnMouseDown(TMouseButton AButton);
  virtual bool IsAutoHeight() { return RecordViewInfo()->IsAutoHeight(); }
  // The record's display text for properties whose display depends on the
  // focus, else its value.
  virtual void GetDisplayValue(Variant& V);
  // Where an edit control covers the cell: the content bounds less the
  // content borders.
  virtual void GetEditBounds(TRect& R);
  // The view info's area in-place editors are clipped to.
  void GetEditingAreaBounds(TRect& R);
  // The cell of the edited item in the focused record.
  bool IsEditedCell();
  virtual void GetContentBorders(TRect& R) { R = TRect(1, 1, 1, 1); }
  virtual bool IsFocusedCell();
  virtual int GetCellTextMaxLineCount();
  // The cell of the search item in the focused record while an incremental
  // search runs: the text found is highlighted in the IncSearch style.
  virtual bool IsIncSearchingCell();
  virtual void ApplyIncSearchHighlight(TkvCustomEditViewData* AViewData);
  virtual bool IsCellHintsOn();
  virtual void InitEditStyle();
  // Repaints the cell, recalculated first with ARecalculate.
  void UpdateCell(bool ARecalculate);

 private:
  TkvCustomGridTableItem* fItem;
  TkvCustomEditProperties* fProperties;
  std::unique_ptr<TkvCustomEditViewInfo> fEditViewInfo;
  TkvCustomEditStyle* fEditStyle;
  String fCellText;
  bool fWasFocusedBeforeClick = false;
};

// Paints a data cell through its edit view info, then its focus rectangle.
class TkvGridTableDataCellPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridTableDataCellPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  TkvGridTableDataCellViewInfo* CellViewInfo() const {
    return static_cast<TkvGridTableDataCellViewInfo*>(ViewInfo());
  }
  void PaintCell() override;
  // The view painter draws it.
  bool DrawsFocusRect() override { return false; }
  void DrawCellFocusRectFor();

 protected:
  void DrawContent() override;
};

// Paints a record's background, expand button and focus rectangle; its
// cells paint themselves.
class TkvCustomGridRecordPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvCustomGridRecordPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  TkvCustomGridRecordViewInfo* RecordViewInfo() const {
    return static_cast<TkvCustomGridRecordViewInfo*>(ViewInfo());
  }
  void BeforePaintCell() override;
  void PaintCell() override {}
  void DrawFocusRectOf() override;
  virtual void DrawBackground() override;
  virtual void DrawExpandButton();
  virtual bool DrawExpandButtonFirst() { return true; }
  virtual void DrawRecordFocusRect();
};

// Paints every record view info that was calculated.
class TkvCustomGridRecordsPainter : public TObject {
  DECLARE_CLASS_META(TkvCustomGridRecordsPainter, TObject, TkvCustomGridRecordsPainterMeta)
 public:
  TkvCustomGridRecordsPainter(TkvCanvas* ACanvas, TkvCustomGridRecordsViewInfo* AViewInfo)
      : fCanvas(ACanvas), fViewInfo(AViewInfo) {}
  TkvCanvas* Canvas() const { return fCanvas; }
  TkvCustomGridRecordsViewInfo* ViewInfo() const { return fViewInfo; }
  virtual void Paint();

 private:
  TkvCanvas* fCanvas;
  TkvCustomGridRecordsViewInfo* fViewInfo;
};

// The navigator's site leaves the clip region after painting.
class TkvNavigatorSitePainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvNavigatorSitePainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  bool ExcludeFromClipAfterPaint() override { return true; }
};

// The painter of a table-like view: the navigator, the records and, without
// records, the no-data text over the background.
class TkvCustomGridTablePainter : public TkvCustomGridPainter {
  DECLARE_CLASS(TkvCustomGridTablePainter, TkvCustomGridPainter)
 public:
  explicit TkvCustomGridTablePainter(TkvCustomGridView* AGridView) : TkvCustomGridPainter(AGridView) {}

  TkvCustomGridTableViewInfo* TableViewInfo() const;

  void BeforePaintView() override;
  void PaintContent() override;
  void DrawBackground() override;
  // Only while the view's FocusRect option is on.
  void DrawFocusRectAt(const TRect& R, bool AHideWhenUnfocused) override;

  // Whether the content may move by copying pixels ADeltaY down or ADeltaX
  // right (one of them 0): not while designing nor over a background bitmap
  // or the no-data text.
  virtual bool CanScrollByCopy(int ADeltaY, int ADeltaX);
  // The filter box part, when it shows, leaving the background.
  virtual void DrawFilterBox();
  virtual void DrawNoDataInfoText();
  virtual void DrawNavigator();
  virtual void DrawRecords();
  // The view kind moves the site's pixels by the distance the content moved
  // (negative: left or up) and repaints what comes into sight; here the
  // whole site is repainted.
  virtual void ScrollRecordsHorizontally(int ADeltaX);
  virtual void ScrollRecordsVertically(int ADeltaY);
  // After the view info moved its content by ADelta pixels: scrolls the
  // window's pixels where it can, else repaints the view.
  void ScrollRecordsArea(bool AHorizontally, int ADelta);
};
