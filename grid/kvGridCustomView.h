// The base of every grid view and what it is made of: the handler base from
// which a view's controller, painter, view data and view info derive, the
// option objects (behaviour, data, selection, view) and background bitmaps,
// the view styles, the listener link that tells an operation whether its view
// was freed meanwhile, and the registry of view classes. A view owns its
// collaborators, made from the classes it is constructed with; it locks
// itself and its grid for updates, posts its relayouts and repaints to the
// grid's change queue, and keeps the detail views cloned from it (a pattern)
// in step with its settings.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "data/kvCustomData.h"
#include "editors/kvContainer.h"
#include "editors/more/kvListBox.h"
#include "foundation/kvClasses.h"
#include "foundation/kvControls.h"
#include "grid/kvStyles.h"
#include "pagecontrol/kvPC.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

class TCustomListBox;
class TOverlayWindow;
class TkvCustomGrid;
class TkvCustomGridChange;
class TkvCustomGridView;
class TkvCustomGridViewInfo;
class TkvCustomGridViewInfoCache;
class TkvGridLevel;
class TkvGridSite;

// ---------------------------------------------------------------------------
// Handlers: the view's controller, painter, view data, view info and cache
// ---------------------------------------------------------------------------

class TkvGridViewHandler;
class TkvCustomGridCellViewInfo;
class TkvCustomGridController;
class TkvCustomGridCustomizationForm;
class TkvCustomGridCustomizationFormMeta;
using TkvCustomGridCustomizationFormClass = const TkvCustomGridCustomizationFormMeta*;
class TkvCustomGridDragAndDropObject;
class TkvCustomGridHitTest;
class TkvCustomGridViewCellViewInfo;
class TkvCustomGridPainter;
class TkvCustomGridViewData;

class TkvGridViewHandlerMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvGridViewHandler* Create(TkvCustomGridView* AGridView) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridView*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridView* view) -> TkvGridViewHandler* { return new C(view); };
  }

 private:
  TkvGridViewHandler* (*fCreate)(TkvCustomGridView*) = nullptr;
};
// The class of a handler kind; the view checks that a class it is given
// derives from the kind's base.
using TkvGridViewHandlerClass = const TkvGridViewHandlerMeta*;

// What every handler of a view reaches through its view.
class TkvGridViewHandler : public TkvInterfacedPersistent {
  DECLARE_CLASS_META(TkvGridViewHandler, TkvInterfacedPersistent, TkvGridViewHandlerMeta)
 public:
  explicit TkvGridViewHandler(TkvCustomGridView* AGridView);

  TkvCustomGridView* GridView() const { return fGridView; }
  TkvCustomGrid* Grid() const;
  TkvCustomGridController* Controller() const;
  TkvCustomDataController* DataController() const;
  TkvCustomGridPainter* Painter() const;
  TkvGridSite* Site() const;
  TkvCustomGridViewData* ViewData() const;
  TkvCustomGridViewInfo* ViewInfo() const;
  void BeginUpdate();
  void EndUpdate();

 private:
  TkvCustomGridView* fGridView;
};

// ---------------------------------------------------------------------------
// Design controllers
// ---------------------------------------------------------------------------

// What a form designer offers the grid while it designs it: the selection of
// the objects the designer shows. The program holds no designer; one
// registers here while it runs.
class IkvGridDesignAssistant {
 public:
  virtual ~IkvGridDesignAssistant() = default;
  virtual bool IsObjectSelected(TPersistent* AObject) = 0;
  // AAddToSelection keeps what is selected, else AObject replaces it.
  virtual void SelectObject(TPersistent* AObject, bool AAddToSelection) = 0;
};

IkvGridDesignAssistant* GridDesignAssistant();
void SetGridDesignAssistant(IkvGridDesignAssistant* AValue);

class TkvCustomGridDesignController;

class TkvCustomGridDesignControllerMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor, with the grid's or the view's controller.
  TkvCustomGridDesignController* Create(TObject* AOwner) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (requires(TObject* owner) { C::CreateFor(owner); })
      fCreate = [](TObject* owner) -> TkvCustomGridDesignController* { return C::CreateFor(owner); };
  }

 private:
  TkvCustomGridDesignController* (*fCreate)(TObject*) = nullptr;
};
using TkvCustomGridDesignControllerClass = const TkvCustomGridDesignControllerMeta*;

// Made only while the grid is designed: translates what the grid shows into
// its design-time counterparts (a clone view into its pattern) and hands
// selection requests on to the design assistant, which sees only those.
class TkvCustomGridDesignController : public TObject {
  DECLARE_CLASS_META(TkvCustomGridDesignController, TObject, TkvCustomGridDesignControllerMeta)
 public:
  TkvCustomGridDesignController() = default;
  virtual TPersistent* GetDesignObject(TPersistent* AObject) { return AObject; }
  // False without an assistant.
  bool IsObjectSelected(TPersistent* AObject);
  void SelectObject(TPersistent* AObject, bool AAddToSelection);
};

class TkvGridDesignController : public TkvCustomGridDesignController {
  DECLARE_CLASS(TkvGridDesignController, TkvCustomGridDesignController)
 public:
  explicit TkvGridDesignController(TkvCustomGrid* AGrid) : fGrid(AGrid) {}
  static TkvCustomGridDesignController* CreateFor(TObject* AOwner);
  TkvCustomGrid* Grid() const { return fGrid; }
  // A clone view's pattern.
  TPersistent* GetDesignObject(TPersistent* AObject) override;

 private:
  TkvCustomGrid* fGrid;
};

class TkvGridViewDesignController : public TkvCustomGridDesignController {
  DECLARE_CLASS(TkvGridViewDesignController, TkvCustomGridDesignController)
 public:
  explicit TkvGridViewDesignController(TkvCustomGridController* AController) : fController(AController) {}
  static TkvCustomGridDesignController* CreateFor(TObject* AOwner);
  TkvCustomGridController* Controller() const { return fController; }
  // The view controller's answer.
  TPersistent* GetDesignObject(TPersistent* AObject) override;

 private:
  TkvCustomGridController* fController;
};

// The base of a view's controller: it turns what the view's site receives
// into actions on the view, shows the hint of a cell whose text does not
// fit, and starts the grid's own mouse operations.
class TkvCustomGridController : public TkvGridViewHandler, public IkvMouseTrackingCaller2 {
  DECLARE_CLASS(TkvCustomGridController, TkvGridViewHandler)
 public:
  explicit TkvCustomGridController(TkvCustomGridView* AGridView) : TkvGridViewHandler(AGridView) {}
  // Hides the hint and frees its window.
  ~TkvCustomGridController() override;

  // Only while the grid is designed: made then on first use.
  TkvCustomGridDesignController* DesignController();
  virtual TkvCustomGridDesignControllerClass GetViewDesignControllerClass() const;
  // The design-time counterpart: a clone's pattern view, a clone's summary
  // item the pattern's at the same place; else APersistent.
  virtual TPersistent* GetDesignObject(TPersistent* APersistent);

  // The mouse left the hint's area (also the end of the mouse tracking).
  void MouseLeave() override { HideHint(); }
  // With a hint cell, the cell's own test; else the hint area, or the site's
  // client area while there is none.
  bool PointInTrackedArea(const TPoint& P) override;

  // Whether the view's customization form is switched on. Opening is ignored
  // for a detail pattern and while the site has no window.
  bool Customization() const { return fCustomization; }
  void SetCustomization(bool Value);

  virtual void BeforeFocusLost() {}
  // Sets the focusing flag around FocusGained.
  virtual void GiveFocus(bool AFocusMaster);
  // The open customization form fills its lists anew.
  virtual void RefreshCustomizationForm();
  // The view's tab stop goes off; a view that no longer shows takes its site
  // from its parent.
  virtual void FocusLost();
  // The view's tab stop goes on and its site becomes visible; the site takes
  // the platform focus when the grid counts as focused.
  virtual void FocusGained(bool AFocusMaster);
  // Opens or closes the form, then tells the view and the grid's listeners.
  virtual void CustomizationChanged();
  virtual TkvCustomGridCustomizationFormClass GetCustomizationFormClass() const;
  virtual int GetCustomizationFormDefaultWidth() const { return 180; }
  virtual int GetCustomizationFormDefaultHeight() const { return 300; }
  virtual void AdjustCustomizationFormBounds(TRect& R) { (void)R; }
  // Screen bounds: the default size, its bottom-right corner on the site's client corner.
  TRect GetCustomizationFormBounds();
  // While the customization is on.
  TkvCustomGridCustomizationForm* CustomizationForm() const { return fCustomizationForm; }
  bool IsFocusing() const { return fFocusing; }
  virtual void DoCheckCoordinates() {}
  // Runs DoCheckCoordinates with the checking flag set.
  void CheckCoordinates();
  bool IsCheckingCoordinates() const { return fCheckingCoordinates; }
  // Whether the last press was a double click.
  bool IsDoubleClick() const { return fDoubleClick; }

  // What the site asks and hands on.
  // False for a view hit test of another view.
  virtual bool IsHitTestOfThisView(TkvCustomGridHitTest* AHitTest);
  // The cursor of the spot at (X, Y) when it is this view's, else crDefault.
  virtual TCursor GetCursor(Integer X, Integer Y);
  // The site keeps the mouse at spots that start a drag-and-drop or select the view.
  virtual bool WantsMouseAt(TkvCustomGridHitTest* AHitTest);
  virtual bool ClickFocusesAt(Integer X, Integer Y) { (void)X, (void)Y; return true; }
  virtual bool MayFocus() { return true; }
  virtual bool HasFocusedInnerControl() { return false; }
  // 0 none, 1 horizontal, 2 vertical.
  virtual Byte GetWheelScrollTarget() { return 0; }
  virtual bool MayHideScrollBar(TScrollBarKind AKind) { (void)AKind; return false; }
  // The site's scroll bars: their ranges, and a scroll the user made.
  virtual void InitScrollBarsParameters() {}
  virtual void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) { (void)AKind, (void)ACode, (void)APos; }
  virtual void DoEnter() {}
  virtual void DoExit() {}
  virtual void CancelMode() {}
  virtual void KeyDown(Word& Key, TShiftState Shift) { DoKeyDown(Key, Shift); }
  virtual void DoKeyDown(Word& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual void KeyPress(WideChar& Key) { (void)Key; }
  virtual void KeyUp(Word& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  // The cell at the spot takes the press, the move and the release; a cell
  // holding the site's mouse capture takes moves and releases wherever they are.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual bool ProcessDetailDialogChar(TkvCustomGridView* ADetailView, Word ACharCode) {
    (void)ADetailView, (void)ACharCode;
    return false;
  }
  // A detail offers the character to its master's controller.
  virtual bool ProcessDialogChar(Word ACharCode);
  // Every message of the site comes here first: an Alt+character that
  // ProcessDialogChar takes is cancelled (its number set to 0).
  virtual void PreviewMessage(TMessage& Message);
  // The cell view info holding the site's mouse capture; nil when none does.
  TkvCustomGridCellViewInfo* MouseCaptureCell() const;

  // The grid's own mouse operations on the site (the foundation's drag and drop).
  // Yes when the spot at P is this view's and names an operation: the site
  // makes it from that class and it learns the spot.
  virtual bool StartDragAndDrop(const TPoint& P);
  virtual void BeforeStartDragAndDrop() {}
  virtual void DragAndDropMoving(const TPoint& P, bool& Accepted) { (void)P, (void)Accepted; }
  virtual void EndDragAndDrop(bool Accepted) { (void)Accepted; }
  // Around painting the view: a running operation takes its images off the
  // screen before and puts them back after.
  virtual void BeforePaint();
  virtual void AfterPaint();
  // The site's running operation of the grid's kind; nil when none runs.
  TkvCustomGridDragAndDropObject* DragAndDropObject() const;
  // The site's operation is in progress.
  bool IsDragAndDropInProgress() const;
  // What depends on the control focus (the focused cell's look) is repainted.
  virtual void ControlFocusChanged();
  // Whether the view shows all it holds (no scrolling would bring more).
  virtual bool IsContentFullyVisible() { return true; }
  // Handed on to the site's scroll bars.
  void SetScrollBarParams(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer AStep, Integer APage,
                          Integer APos, bool AAllowShow, bool AAllowHide);
  void RecalcScrollBars();

  // The platform drag of the site, in the drag manager's order: BeforeStartDrag,
  // then StartDrag with the drag object the site made (nil when none is
  // dragged), DragOver for every enter, move and leave of the site, DragDrop
  // when it accepted the drop, EndDrag with the target (nil: none took it).
  virtual void BeforeStartDrag() {}
  // Whether a press at (X, Y) may start an automatic drag.
  virtual bool StartDragAllowed(Integer X, Integer Y) { (void)X, (void)Y; return true; }
  virtual void StartDrag(TDragObject*& DragObject) { (void)DragObject; }
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
    (void)Source, (void)X, (void)Y, (void)State, (void)Accept;
  }
  virtual void DragDrop(TObject* Source, Integer X, Integer Y) { (void)Source, (void)X, (void)Y; }
  virtual void EndDrag(TObject* Target, Integer X, Integer Y) { (void)Target, (void)X, (void)Y; }
  // The picture the drag manager moves along over the site; asked once, when
  // the site is made. No picture while the size is empty.
  virtual bool SuppliesDragImage() { return false; }
  virtual void GetDragImageSize(TPoint& P) { P = TPoint(0, 0); }
  virtual void PaintDragImageOf(TkvCanvas* ACanvas, const TRect& R) { (void)ACanvas, (void)R; }
  // A detail of this view took the focus through its own FocusGained.
  virtual void DetailFocused(TkvCustomGridView* ADetailView) { (void)ADetailView; }

  // The hint of a cell whose text does not fit; one cell owns it at a time.
  // Nothing shows while CanShowHint says no; the same text at the same place
  // is not shown again.
  void ShowHint(const TRect& AAreaBounds, const TRect& ATextBounds, TkvCustomGridViewCellViewInfo* ACellViewInfo,
                TFont* AFont, bool AMultiLine, const String& AText);
  // The check timer goes, the tracking ends, the window (kept) hides.
  void HideHint();
  // The hint window's bounds on the screen for the text at ATextBounds (site coordinates).
  TRect CalcHintBounds(const TRect& ATextBounds, bool AMultiLine, const String& AText);
  // The site's form is the active one, its window shows and the mouse is over it.
  virtual bool CanShowHint();
  virtual TComponentClass GetHintWindowClass() const { return THintWindow::StaticClass(); }
  TkvCustomGridViewCellViewInfo* HintCellViewInfo() const { return fHintCellViewInfo; }
  const TRect& HintAreaBounds() const { return fHintAreaBounds; }
  const String& HintText() const { return fHintText; }
  THintWindow* HintWindow() const { return fHintWindow; }
  // Only while a hint shows.
  TkvTimer* HintCheckTimer() const { return fHintCheckTimer; }

 private:
  void HintCheckTimerHandler(TObject* Sender);

  std::unique_ptr<TkvCustomGridDesignController> fDesignController;
  bool fCustomization = false;
  bool fFocusing = false;
  bool fDoubleClick = false;
  bool fCheckingCoordinates = false;
  TkvCustomGridViewCellViewInfo* fHintCellViewInfo = nullptr;
  TRect fHintAreaBounds;
  TRect fHintTextBounds;
  String fHintText;
  THintWindow* fHintWindow = nullptr;
  TkvTimer* fHintCheckTimer = nullptr;
  TkvCustomGridCustomizationForm* fCustomizationForm = nullptr;
};

// The base of a view's painter: it frames a paint of the whole view (the
// clip region kept, the background filled where no part was painted, the
// controller's hooks) and invalidates the site.
class TkvCustomGridPainter : public TkvGridViewHandler {
  DECLARE_CLASS(TkvCustomGridPainter, TkvGridViewHandler)
 public:
  explicit TkvCustomGridPainter(TkvCustomGridView* AGridView) : TkvGridViewHandler(AGridView) {}

  virtual void DrawBackground();
  virtual void AfterPaintView();
  virtual void BeforePaintView();
  // Descendants paint every part here and exclude it from the background.
  virtual void PaintContent() {}
  // An unfocused grid gets an inverted one-pixel frame, or nothing with AHideWhenUnfocused.
  virtual void DrawFocusRectAt(const TRect& R, bool AHideWhenUnfocused);

  // The canvas and view info given to PaintView, else the view info's.
  TkvCanvas* Canvas() const;
  TkvCustomGridViewInfo* ViewInfoInUse() const;
  // Nil: the view info's canvas, the view's view info.
  void PaintView(TkvCanvas* ACanvas = nullptr, TkvCustomGridViewInfo* AViewInfo = nullptr);
  void ExcludeFromBackground(const TRect& R);
  // While a paint runs: what of the view is still to be filled.
  TkvRegion* BackgroundRegion() const { return fBackgroundRegion.get(); }
  void InvalidateView();
  void InvalidateViewRect(const TRect& R);
  void InvalidateViewRegion(TkvRegion* ARegion);

 private:
  TkvCanvas* fCanvas = nullptr;
  TkvCustomGridViewInfo* fViewInfo = nullptr;
  std::unique_ptr<TkvRegion> fSavedClipRegion;
  std::unique_ptr<TkvRegion> fBackgroundRegion;
};

// The base of a view's view data: the records the view shows.
class TkvCustomGridViewData : public TkvGridViewHandler {
  DECLARE_CLASS(TkvCustomGridViewData, TkvGridViewHandler)
 public:
  explicit TkvCustomGridViewData(TkvCustomGridView* AGridView) : TkvGridViewHandler(AGridView) {}
  // The engine that orders the group rows by a group summary.
  virtual TkvSortingBySummaryEngineClass GetSortingBySummaryEngineClass() const;
  // The data controller has no rows.
  virtual bool IsEmpty() const;
  // The view whose records this view data makes; none for a view without
  // records.
  virtual TkvCustomGridView* GetRecordsView() const { return nullptr; }
};

// ---------------------------------------------------------------------------
// Sorting by summary
// ---------------------------------------------------------------------------

// How one grouping level orders its groups: by the summary item of the
// index in its collection, or (-1) as grouped.
class TkvSortingBySummaryInfo : public TObject {
  DECLARE_CLASS(TkvSortingBySummaryInfo, TObject)
 public:
  TkvSortingBySummaryInfo() = default;
  TkvDataSortOrder SortOrder = soNone;
  int SummaryItemIndex = -1;
};

class TkvDataGroupNodePool;

// A group row in the tree the engine sorts: its children follow it. The
// nodes of one tree live in the pool the root was made in, freed with it.
class TkvDataGroupNode : public TObject {
  DECLARE_CLASS(TkvDataGroupNode, TObject)
 public:
  using TPool = TkvDataGroupNodePool;
  // The root has no group and no parent.
  TkvDataGroupNode(const TkvDataGroupInfo* AGroupInfo, TkvDataGroupNode* AParent, TPool* APool)
      : GroupInfo(AGroupInfo), Parent(AParent), fPool(APool) {}
  int ChildCount() const { return static_cast<int>(fChildren.size()); }
  TkvDataGroupNode* Child(int AIndex) const { return fChildren.at(static_cast<std::size_t>(AIndex)); }
  TkvDataGroupNode* AddChild(const TkvDataGroupInfo* AGroupInfo);
  // Puts the children in the order of the permutation (indexes into the old order).
  void ReorderChildren(const std::vector<int>& AOrder);

  // Not owned: the group row as it stands in the list before the sort.
  const TkvDataGroupInfo* GroupInfo;
  // The position the group held before the sort.
  int GroupIndex = -1;
  TkvDataGroupNode* Parent;

 private:
  friend class TkvGridSortingBySummaryEngine;
  TPool* fPool;
  std::vector<TkvDataGroupNode*> fChildren;
};

// The nodes of one tree, in blocks that never move, so that a node stays
// where it was made; the first block holds a whole group list.
class TkvDataGroupNodePool {
 public:
  explicit TkvDataGroupNodePool(std::size_t AFirstBlock) : fNextBlock(std::max<std::size_t>(AFirstBlock, 16)) {}
  ~TkvDataGroupNodePool();
  TkvDataGroupNodePool(const TkvDataGroupNodePool&) = delete;
  TkvDataGroupNodePool& operator=(const TkvDataGroupNodePool&) = delete;
  TkvDataGroupNode* Add(const TkvDataGroupInfo* AGroupInfo, TkvDataGroupNode* AParent);

 private:
  struct TBlock {
    TkvDataGroupNode* Nodes;
    std::size_t Count;
    std::size_t Capacity;
  };
  std::vector<TBlock> fBlocks;
  std::size_t fNextBlock;
};

// Orders the group rows level by level by a group summary's values, the
// levels without one keeping their order; ties and values of kinds that do
// not compare keep a total order (by kind, then by the groups' own order).
class TkvGridSortingBySummaryEngine : public TkvSortingBySummaryEngine {
  DECLARE_CLASS(TkvGridSortingBySummaryEngine, TkvSortingBySummaryEngine)
 public:
  explicit TkvGridSortingBySummaryEngine(TkvCustomDataControllerInfo* AInfo);
  ~TkvGridSortingBySummaryEngine() override;
  void Sort() override;

  TkvDataGroups* DataGroups() const;
  int InfoCount() const { return static_cast<int>(fInfos.size()); }
  TkvSortingBySummaryInfo* Infos(int AIndex) const { return fInfos.at(static_cast<std::size_t>(AIndex)).get(); }
  TkvSortingBySummaryInfo* AddInfo();
  TkvDataGroupNode* RootNode() const { return fRootNode; }

 protected:
  void BuildTree(TkvDataGroupNode* ANode, int ALevel, int& AIndex);
  void BuildInfos();
  void SortNode(TkvDataGroupNode* ANode, int ALevel);
  // False, leaving AOrder alone, unless every child's value of the summary
  // item is of one integer kind or a finite double.
  bool SortByNumbers(TkvDataGroupNode* ANode, int AItemIndex, std::vector<int>& AOrder);
  int CompareNodes(const TkvDataGroupNode* ANode1, const TkvDataGroupNode* ANode2);
  // The same with the nodes' summary values read beforehand.
  int CompareValuedNodes(const TkvDataGroupNode* ANode1, const Variant& AValue1, const TkvDataGroupNode* ANode2,
                         const Variant& AValue2);
  void RebuildGroups();
  void PlaceNode(TkvDataGroupNode* ANode, int& AIndex);

 private:
  void PlaceChildren(TkvDataGroupNode* ANode, int& AIndex);
  // The first record of a group, by its position before the sort.
  int FirstRecordOf(const TkvDataGroupNode* ANode) const;
  // Whether the children stand in the order of their group values: their
  // records follow each other in the record list, which is sorted by them.
  bool ChildrenInGroupOrder(const TkvDataGroupNode* ANode) const;

  std::vector<std::unique_ptr<TkvSortingBySummaryInfo>> fInfos;
  TkvDataGroupNode::TPool fNodes;
  TkvDataGroupNode* fRootNode;
  // By position before the sort: the lowest record list position below the
  // group (its records are one run of the record list).
  std::vector<int> fFirstPositions;
  // The group rows in their new order, written from the tree.
  std::vector<TkvDataGroupInfo> fNewGroups;
};

// ---------------------------------------------------------------------------
// The customization form
// ---------------------------------------------------------------------------

class TkvCustomGridCustomizationFormMeta : public TComponentMeta {
 public:
  using TComponentMeta::TComponentMeta;
  // The virtual constructor: made for the controller, then set up.
  TkvCustomGridCustomizationForm* Create(TkvCustomGridController* AController) const;

  template <class C>
  void BindFactory() {
    TComponentMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridController*> && !std::is_abstract_v<C>)
      fCreateForController = [](TkvCustomGridController* controller) -> TkvCustomGridCustomizationForm* {
        return NewComponent<C>(controller);
      };
  }

 private:
  TkvCustomGridCustomizationForm* (*fCreateForController)(TkvCustomGridController*) = nullptr;
};

// A small tool window of a view, on whose pages the view lists items to
// drag back into it. It lives while the controller's customization is on,
// hides while the application is minimised and closes when its view no
// longer shows.
class TkvCustomGridCustomizationForm : public TForm {
  DECLARE_CLASS_META(TkvCustomGridCustomizationForm, TForm, TkvCustomGridCustomizationFormMeta)
 public:
  explicit TkvCustomGridCustomizationForm(TkvCustomGridController* AController);
  // Switches the controller's customization off, unless the controller let go first.
  ~TkvCustomGridCustomizationForm() override;
  // The offset and the controls, once every constructor has run.
  void AfterConstruction() override;

  TkvCustomGridController* Controller() const { return fController; }
  TkvCustomGridView* GridView() const;
  int ControlsOffset() const { return fControlsOffset; }
  TkvPageControl* PageControl() const { return fPageControl; }
  // Only while the form shows.
  TkvTimer* VisibilityTimer() const { return fVisibilityTimer; }
  // The controller closes the form and no longer hears of it.
  void ControllerGone() { fController = nullptr; }
  // Whether the visibility check runs now (the form may not be freed at once then).
  bool IsCheckingVisibility() const { return fCheckingVisibility; }

  virtual void CalculateControlsOffset();
  virtual void CreateControls();
  virtual void RefreshData() {}
  virtual void GetContentBounds(TRect& R);
  virtual void GetPageControlBounds(TRect& R) { GetContentBounds(R); }
  virtual void CreatePages() {}
  virtual void RefreshItemsLayout() {}

  TkvTabSheet* CreatePage(const String& ACaption, bool AVisible);
  void ActivatePage(TkvTabSheet* APage);
  // Every 100 ms while shown.
  void CheckVisibility();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;

 private:
  void VisibilityTimerHandler(TObject* Sender);

  TkvCustomGridController* fController;
  TkvTimer* fVisibilityTimer = nullptr;
  int fControlsOffset = 0;
  TkvPageControl* fPageControl = nullptr;
  bool fCheckingVisibility = false;
};

class TkvCustomGridItemsInnerListBox;

// The list of a customization form's page: each entry is an item's caption
// with the item as its object, drawn by the descendant. Dragging an entry out
// of it starts the view's own drag of that item. It is owned by a
// customization form, through which it reaches the view.
class TkvCustomGridItemsListBox : public TkvListBox {
  DECLARE_CLASS(TkvCustomGridItemsListBox, TkvListBox)
 public:
  // AOwner must be a customization form: another owner fails as an invalid class typecast.
  explicit TkvCustomGridItemsListBox(TComponent* AOwner);

  TkvCustomGridCustomizationForm* CustomizationForm() const;
  TkvCustomGridView* GridView() const;
  TkvCustomGridItemsInnerListBox* ItemsInnerListBox() const;

  virtual int CalcItemHeight() = 0;
  // The hit test that describes the dragged entry's item.
  virtual TkvCustomGridHitTest* GetDragHitTest() = 0;
  virtual void DrawItem(TkvCanvas* ACanvas, const TRect& R, int AIndex, bool AFocused) = 0;
  virtual void RefreshItemHeight();

  // The item of the entry a pending press may drag; nil without one.
  TObject* GetDraggedItem() const;
  // -1 when no entry carries AItem.
  int IndexOfItem(TObject* AItem) const;
  // The entry of AItem in the list's colour and font, unfocused (the drag picture).
  void PaintItem(TkvCanvas* ACanvas, const TRect& R, TObject* AItem);

 protected:
  // A descendant's inner list box class (a descendant of the items inner list box).
  TkvCustomGridItemsListBox(TComponent* AOwner, TComponentClass AInnerListBoxClass);
};

// The inner list of an items list box: sorted, owner-drawn by its owner in
// fixed rows, framed by a one-pixel sunken edge of its own unless the look
// and feel is native, and starting the drag of an entry once the mouse held
// on it leaves the drag threshold or reaches another entry.
class TkvCustomGridItemsInnerListBox : public TkvInnerListBox {
  DECLARE_CLASS(TkvCustomGridItemsInnerListBox, TkvInnerListBox)
 public:
  explicit TkvCustomGridItemsInnerListBox(TComponent* AOwner);

  TkvCustomGridItemsListBox* ItemsListBox() const;
  // The entry a left press holds for a drag; -1 without one.
  int DragItemIndex() const { return fDragItemIndex; }
  // In the list's client coordinates.
  const TPoint& PressPoint() const { return fPressPoint; }

  // The owner's row height, once the window exists.
  void UpdateItemHeight();
  void ItemsLayoutChanged() override;
  // The entries draw their focus themselves.
  bool NeedsDefaultDraw() override { return false; }
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void UpdateBorderStyle();
  void StartItemDrag();
  void DrawOwnFrame();

  int fDragItemIndex = -1;
  TPoint fPressPoint;
};

// ---------------------------------------------------------------------------
// Options and background bitmaps
// ---------------------------------------------------------------------------

class TkvCustomGridOptions;

class TkvCustomGridOptionsMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridOptions* Create(TkvCustomGridView* AGridView) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridView*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridView* view) -> TkvCustomGridOptions* { return new C(view); };
  }

 private:
  TkvCustomGridOptions* (*fCreate)(TkvCustomGridView*) = nullptr;
};
using TkvCustomGridOptionsClass = const TkvCustomGridOptionsMeta*;

// The base of a view's option objects: each registers with its view, which
// passes component notifications on to it.
class TkvCustomGridOptions : public TkvInterfacedPersistent {
  DECLARE_CLASS_META(TkvCustomGridOptions, TkvInterfacedPersistent, TkvCustomGridOptionsMeta)
 public:
  explicit TkvCustomGridOptions(TkvCustomGridView* AGridView);
  ~TkvCustomGridOptions() override;

  // Accepts any options object without copying (a descendant copies its own
  // fields, then calls this); other sources raise.
  void Assign(const TPersistent* Source) override;

  // AKind: 0 a property, 1 the layout, 2 the size.
  virtual void Changed(int AKind);
  virtual TkvCustomGridView* GetGridView() const { return fGridView; }
  virtual void Notification(TComponent* AComponent, TOperation AOperation) { (void)AComponent, (void)AOperation; }
  TkvLookAndFeelPainterClass GetLookAndFeelPainter() const;

 private:
  TkvCustomGridView* fGridView;
};

class TkvCustomGridOptionsBehavior : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvCustomGridOptionsBehavior, TkvCustomGridOptions)
 public:
  explicit TkvCustomGridOptionsBehavior(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;

  // A clone answers its pattern's value.
  bool PostponedSynchronization() const;
  void SetPostponedSynchronization(bool Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  bool fPostponedSynchronization = true;
};

class TkvCustomGridOptionsData : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvCustomGridOptionsData, TkvCustomGridOptions)
 public:
  explicit TkvCustomGridOptionsData(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
};

class TkvCustomGridOptionsSelection : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvCustomGridOptionsSelection, TkvCustomGridOptions)
 public:
  explicit TkvCustomGridOptionsSelection(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
};

class TkvCustomGridOptionsView : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvCustomGridOptionsView, TkvCustomGridOptions)
 public:
  explicit TkvCustomGridOptionsView(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  void Assign(const TPersistent* Source) override;

  // The view's site's scroll bars (ssBoth without a site).
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle Value);
};

// A view's background bitmaps by index (0: Background); a bitmap is made on
// first use and its change re-lays out the view.
class TkvCustomGridBackgroundBitmaps : public TkvCustomGridOptions {
  DECLARE_CLASS(TkvCustomGridBackgroundBitmaps, TkvCustomGridOptions)
 public:
  enum : int { IndexBackground = 0 };
  explicit TkvCustomGridBackgroundBitmaps(TkvCustomGridView* AGridView) : TkvCustomGridOptions(AGridView) {}
  ~TkvCustomGridBackgroundBitmaps() override;

  // Copies index 0 from another bitmaps object.
  void Assign(const TPersistent* Source) override;

  TBitmap* GetValue(int AIndex);
  // Copies ABitmap into the stored bitmap of the index.
  void SetValue(int AIndex, const TBitmap* ABitmap);
  TBitmap* Background() { return GetValue(IndexBackground); }
  void SetBackground(const TBitmap* Value) { SetValue(IndexBackground, Value); }

  // The view style whose bitmap stands in for an empty stored one; -1: none.
  virtual int GetBitmapStyleIndex(int AIndex) const;
  virtual TBitmap* GetStyleBitmap(int AIndex) const;
  // The stored bitmap when it is not empty, else the style's.
  virtual TBitmap* GetBitmap(int AIndex);

 protected:
  // Each bitmap that is not empty, by its published name.
  void DefineProperties(TFiler* Filer) override;
  void DefineBitmap(TFiler* Filer, const String& AName, int AIndex);

 private:
  void BitmapChanged(TObject* Sender);
  std::vector<std::unique_ptr<TBitmap>> fItems;
};

// ---------------------------------------------------------------------------
// View styles
// ---------------------------------------------------------------------------

// The styles of a grid element: a change re-sizes the view; the default font
// is the grid's, the look of assigned styles from other forms' repositories
// is a design link.
class TkvCustomGridStyles : public TkvStyles {
  DECLARE_CLASS(TkvCustomGridStyles, TkvStyles)
 public:
  explicit TkvCustomGridStyles(TPersistent* AOwner) : TkvStyles(AOwner) {}

  virtual TkvCustomGridView* GetGridView() const = 0;
  void StylesChanged(int AIndex) override;
  // The owner components of assigned styles that the view's owner does not own, once each.
  void GetDesignLinkedComponents(std::vector<TComponent*>& AList) const;

 protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override;
};

class TkvCustomGridViewStyles : public TkvCustomGridStyles {
  DECLARE_CLASS(TkvCustomGridViewStyles, TkvCustomGridStyles)
 public:
  enum : int { IndexBackground = 0 };
  explicit TkvCustomGridViewStyles(TPersistent* AOwner) : TkvCustomGridStyles(AOwner) {}

  // The owner when it is a view.
  TkvCustomGridView* GetGridView() const override;
  // The inherited copy, then Background.
  void Assign(const TPersistent* Source) override;
  TkvCustomStyle* Background() const { return GetStyle(IndexBackground); }
  void SetBackground(TkvCustomStyle* Value) { SetStyle(IndexBackground, Value); }

 protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override;
  void GetStoredStyles(std::vector<TStoredStyle>& AStyles) const override;
};

// ---------------------------------------------------------------------------
// Listener link
// ---------------------------------------------------------------------------

// Handed out by a view (AddListenerLink); GridView becomes nil when the view
// is freed, so an operation that may free its view tests it afterwards. The
// caller frees the link.
class TkvGridListenerLink : public TObject {
  DECLARE_CLASS(TkvGridListenerLink, TObject)
 public:
  explicit TkvGridListenerLink(TkvCustomGridView* AGridView) : GridView(AGridView) {}
  ~TkvGridListenerLink() override;
  TkvCustomGridView* GridView;
};

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

// The members of a view's storage options: the filter with its history, the summaries.
enum : Byte { gsoUseFilter = 1 << 0, gsoUseSummary = 1 << 1 };

using TkvGridViewGetStoredPropertiesEvent = TEvent<void(TkvCustomGridView* Sender, TStrings* AProperties)>;
using TkvGridViewGetStoredPropertyValueEvent =
    TEvent<void(TkvCustomGridView* Sender, const String& AName, Variant& AValue)>;
using TkvGridViewSetStoredPropertyValueEvent =
    TEvent<void(TkvCustomGridView* Sender, const String& AName, const Variant& AValue)>;
using TkvGridInitStoredObjectEvent = TEvent<void(TkvCustomGridView* Sender, TObject* AObject)>;

using TkvDataControllerClassRef = const TkvDataControllerMeta*;

// The classes a view makes its collaborators from. C++ reaches no
// descendant's class factory from a constructor, so a view kind passes its
// classes to the view's constructor; the factories answer them.
struct TkvGridViewClasses {
  TkvGridViewHandlerClass Controller = TkvCustomGridController::StaticClass();
  TkvDataControllerClassRef DataController = TkvCustomDataController::StaticClass();
  TkvGridViewHandlerClass Painter = TkvCustomGridPainter::StaticClass();
  TkvGridViewHandlerClass ViewData = TkvCustomGridViewData::StaticClass();
  // Nil: the view makes no view info (and so lays nothing out).
  TkvGridViewHandlerClass ViewInfo = nullptr;
  // Nil: no cache.
  TkvGridViewHandlerClass ViewInfoCache = nullptr;
  TkvCustomGridOptionsClass BackgroundBitmaps = TkvCustomGridBackgroundBitmaps::StaticClass();
  TkvCustomGridOptionsClass OptionsBehavior = TkvCustomGridOptionsBehavior::StaticClass();
  TkvCustomGridOptionsClass OptionsData = TkvCustomGridOptionsData::StaticClass();
  TkvCustomGridOptionsClass OptionsSelection = TkvCustomGridOptionsSelection::StaticClass();
  TkvCustomGridOptionsClass OptionsView = TkvCustomGridOptionsView::StaticClass();
  TkvCustomStylesClass Styles = TkvCustomGridViewStyles::StaticClass();
};

class TkvCustomGridViewMeta : public TkvControlChildComponentMeta {
 public:
  using TkvControlChildComponentMeta::TkvControlChildComponentMeta;
  // The virtual constructor of a detail view: owned by the grid's owner,
  // attached to the grid, never written to a form.
  TkvCustomGridView* CreateClone(TkvControl* AGrid) const;
};
using TkvCustomGridViewClass = const TkvCustomGridViewMeta*;

class TkvCustomGridView : public TkvControlChildComponent {
  DECLARE_CLASS_META(TkvCustomGridView, TkvControlChildComponent, TkvCustomGridViewMeta)
 public:
  // Frees what it made: handlers, options, clone list, listener links.
  ~TkvCustomGridView() override;

  void Assign(const TPersistent* Source) override;
  void Loaded() override;
  void SetControl(TkvControl* Value) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override;
  void SetParentComponent(TComponent* Value) override;
  // Also while the master view is being destroyed.
  bool InDestruction() const override;

  TkvCustomGrid* Grid() const;
  TkvGridLevel* Level() const { return fLevel; }
  TkvCustomGridController* Controller() const { return fController.get(); }
  TkvCustomDataController* DataController() const { return fDataController.get(); }
  TkvCustomGridPainter* Painter() const { return fPainter.get(); }
  TkvCustomGridViewData* ViewData() const { return fViewData.get(); }
  TkvCustomGridViewInfo* ViewInfo() const { return fViewInfo.get(); }
  TkvCustomGridViewInfoCache* ViewInfoCache() const { return fViewInfoCache.get(); }
  TkvCustomGridBackgroundBitmaps* BackgroundBitmaps() const { return fBackgroundBitmaps.get(); }
  TkvCustomGridOptionsBehavior* OptionsBehavior() const { return fOptionsBehavior.get(); }
  TkvCustomGridOptionsData* OptionsData() const { return fOptionsData.get(); }
  TkvCustomGridOptionsSelection* OptionsSelection() const { return fOptionsSelection.get(); }
  TkvCustomGridOptionsView* OptionsView() const { return fOptionsView.get(); }
  TkvCustomGridStyles* Styles() const { return fStyles.get(); }
  // A clone answers its pattern's.
  bool Synchronization() const;
  void SetSynchronization(bool Value);
  // A clone: never written to a form.
  bool IsTransient() const { return fTransient; }
  TComponent* Repository() const { return fRepository; }
  TkvControl* StorageControl() const { return fStorageControl; }
  // A set of gsoUseFilter and gsoUseSummary: what a stored layout keeps beyond the version.
  Byte StorageOptions() const { return fStorageOptions; }
  void SetStorageOptions(Byte Value) { fStorageOptions = Value; }
  int StoredVersion() const { return fStoredVersion; }
  const String& StoringName() const { return fStoringName; }
  void SetStoringName(const String& Value) { fStoringName = Value; }
  bool HasStoringName() const { return !fStoringName.empty(); }

  // The site's properties and events (a change calls Changed (0)).
  TDragMode DragMode() const;
  void SetDragMode(TDragMode Value);
  TComponent* PopupMenu() const;
  void SetPopupMenu(TComponent* Value);
  TNotifyEvent OnDblClick() const;
  void SetOnDblClick(TNotifyEvent Value);
  TDragDropEvent OnDragDrop() const;
  void SetOnDragDrop(TDragDropEvent Value);
  TDragOverEvent OnDragOver() const;
  void SetOnDragOver(TDragOverEvent Value);
  TEndDragEvent OnEndDrag() const;
  void SetOnEndDrag(TEndDragEvent Value);
  TKeyEvent OnKeyDown() const;
  void SetOnKeyDown(TKeyEvent Value);
  TKeyPressEvent OnKeyPress() const;
  void SetOnKeyPress(TKeyPressEvent Value);
  TKeyEvent OnKeyUp() const;
  void SetOnKeyUp(TKeyEvent Value);
  TMouseEvent OnMouseDown() const;
  void SetOnMouseDown(TMouseEvent Value);
  TkvMouseEnterLeaveEvent OnMouseEnter() const;
  void SetOnMouseEnter(TkvMouseEnterLeaveEvent Value);
  TkvMouseEnterLeaveEvent OnMouseLeave() const;
  void SetOnMouseLeave(TkvMouseEnterLeaveEvent Value);
  TMouseMoveEvent OnMouseMove() const;
  void SetOnMouseMove(TMouseMoveEvent Value);
  TMouseEvent OnMouseUp() const;
  void SetOnMouseUp(TMouseEvent Value);
  TMouseWheelEvent OnMouseWheel() const;
  void SetOnMouseWheel(TMouseWheelEvent Value);
  TMouseWheelUpDownEvent OnMouseWheelDown() const;
  void SetOnMouseWheelDown(TMouseWheelUpDownEvent Value);
  TMouseWheelUpDownEvent OnMouseWheelUp() const;
  void SetOnMouseWheelUp(TMouseWheelUpDownEvent Value);
  TStartDragEvent OnStartDrag() const;
  void SetOnStartDrag(TStartDragEvent Value);
  // The view's own events.
  const TNotifyEvent& OnCustomization() const { return fOnCustomization; }
  void SetOnCustomization(TNotifyEvent Value);
  const TkvGridViewGetStoredPropertiesEvent& OnGetStoredProperties() const { return fOnGetStoredProperties; }
  void SetOnGetStoredProperties(TkvGridViewGetStoredPropertiesEvent Value);
  const TkvGridViewGetStoredPropertyValueEvent& OnGetStoredPropertyValue() const { return fOnGetStoredPropertyValue; }
  void SetOnGetStoredPropertyValue(TkvGridViewGetStoredPropertyValueEvent Value);
  const TkvGridInitStoredObjectEvent& OnInitStoredObject() const { return fOnInitStoredObject; }
  void SetOnInitStoredObject(TkvGridInitStoredObjectEvent Value);
  const TkvGridViewSetStoredPropertyValueEvent& OnSetStoredPropertyValue() const { return fOnSetStoredPropertyValue; }
  void SetOnSetStoredPropertyValue(TkvGridViewSetStoredPropertyValueEvent Value);
  // Kept for form files; nothing fires them.
  const TNotifyEvent& DataControllerEvents() const { return fDesignEvents; }
  void SetDataControllerEvents(TNotifyEvent Value) { fDesignEvents = std::move(Value); }
  const TNotifyEvent& StylesEvents() const { return fDesignEvents; }
  void SetStylesEvents(TNotifyEvent Value) { fDesignEvents = std::move(Value); }

  // Update locking: the view's lock takes the grid's as well; the outermost
  // EndUpdate runs a pending synchronization, CancelUpdate drops it.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  bool IsUpdateLocked() const { return fLockCount > 0; }

  // Changes. AKind: 0 a property, 1 the layout, 2 the size.
  void Changed(int AKind);
  // Takes the change over: queued or run by the grid, run at once without
  // one, freed unrun while the view cannot lay itself out. True when passed on.
  bool PostChange(TkvCustomGridChange* AChange);
  void LayoutChanged(bool AForThisView = true);
  void SizeChanged(bool AThisViewOnly = false, bool APreserveMasters = false);
  void ViewChanged();
  void InvalidateRect(const TRect& R);
  void RefreshView(bool ARecalculate);

  // Pattern and clones.
  bool IsPattern() const;
  // The pattern of a clone, else the view itself.
  TkvCustomGridView* GetPatternView();
  TkvCustomGridView* PatternView() const { return fPatternView; }
  void AddClone(TkvCustomGridView* AClone);
  void RemoveClone(TkvCustomGridView* AClone);
  TkvCustomGridView* GetClone(int Index) const { return fClones.at(static_cast<std::size_t>(Index)); }
  int CloneCount() const { return static_cast<int>(fClones.size()); }
  void Synchronize(bool APostponable);
  void SynchronizeFrom(TkvCustomGridView* ASource);
  void AssignFromPattern(TkvCustomGridView* ASource);
  void RunPendingSynchronization();
  bool IsSynchronizing() const;
  bool IsAssignmentPostponed() const { return fAssignmentPostponed; }
  bool IsSynchronizationPending() const { return fSynchronizationPending; }

  // Master-detail.
  bool IsDetail() const;
  bool IsMaster() const;
  TkvCustomGridView* GetMasterView() const;
  int GetMasterRecordIndex() const;
  int GetMasterRowIndex() const;
  bool HasAsMaster(const TkvCustomGridView* AView) const;

  // Focus.
  bool IsFocusedView() const;
  void SetFocused(bool AValue);
  bool HasFocus();

  // Access.
  TkvGridSite* GetSite() const;
  TkvLookAndFeel* GetLookAndFeel() const;
  TkvLookAndFeelPainterClass GetLookAndFeelPainter() const;
  void CreateViewInfo();

  // Listener links and options.
  TkvGridListenerLink* AddListenerLink();
  void RemoveListenerLink(TkvGridListenerLink* ALink);
  void ClearListenerLinks();
  void AddOptions(TkvCustomGridOptions* AOptions);
  void RemoveOptions(TkvCustomGridOptions* AOptions);
  void NotifyOptions(TComponent* AComponent, TOperation AOperation);

  // Stored layouts.
  TObject* CreateStoredChild(const String& AObjectName, const String& AClassName);
  void CopyItemsFromLocked(TkvCustomGridView* AView);

  // Stored objects and customization.
  virtual void GetStoredObjectName(String& AName);
  virtual bool GetStoredProperties(TStrings* AProperties);
  virtual void GetStoredPropertyValue(const String& AName, Variant& AValue);
  // A "Version" that is no integer raises EConvertError naming the value.
  virtual void SetStoredPropertyValue(const String& AName, const Variant& AValue);
  virtual TObject* CreateStoredObject(const String& AObjectName, const String& AClassName);
  // Frees AObject when the view made it through CreateStoredChild; anything
  // else is left to its owner.
  virtual void DeleteStoredObject(TObject* AObject);
  virtual void GetStoredChildren(TStrings* AChildren) { (void)AChildren; }
  virtual void CopyItemsFrom(TkvCustomGridView* AView) { (void)AView; }
  virtual void PrepareItemsPreview(TkvCustomGridView* AView) { (void)AView; }
  virtual void GetCustomizationCaption(String& ACaption) { ACaption.clear(); }
  virtual bool HasCustomizationForm() { return false; }
  virtual bool CanCustomize() { return true; }
  virtual void ShowCustomizationForm();

  // Collaborators.
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void ConnectDataController();
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void AssignDataController(TkvCustomGridView* ASource);
  virtual void AssignSettings(TkvCustomGridView* ASource);
  virtual void AssignFrom(TkvCustomGridView* ASource) { Assign(ASource); }
  virtual void AssignDataControllerAfterSettings(TkvCustomGridView* ASource);
  virtual void BeginRestoring() {}
  virtual void EndRestoring() { AfterRestoring(); }

  // State.
  virtual bool CanFocus();
  virtual bool GetTabStop();
  virtual void DetailDataChanged(TkvCustomGridView* ADetail) { (void)ADetail; }
  virtual void VisibleDetailLevelsChanged(TkvGridLevel* ALevel, int AOldCount, int ANewCount) {
    (void)ALevel, (void)AOldCount, (void)ANewCount;
  }
  virtual void AfterChange(int AKind);
  virtual bool IsLayoutAllowed();
  virtual bool IsVisibleFor(bool ALevelShown);
  virtual bool IsControlFocused();
  virtual bool NeedsSizeChangeOnResize() { return false; }
  virtual bool IsVisible();
  virtual void AfterAssign() {}
  virtual bool IsDetailVisible(TkvCustomGridView* ADetail) { (void)ADetail; return false; }
  virtual void FocusChanged(bool AFocused);
  virtual void AfterLoading() {
    if (!fLaidOutByLoadingGrid) SizeChanged(false, false);
  }
  virtual void LookAndFeelChanged();
  virtual void AfterRestoring() {}
  virtual void SetLevel(TkvGridLevel* ALevel);
  virtual void SetTabStop(bool AValue);
  virtual void DataChanged(TkvUpdateControlInfo* AInfo);

  // Class factories: each answers the class the view was constructed with.
  virtual TkvGridViewHandlerClass GetControllerClass() const { return fClasses.Controller; }
  virtual TkvDataControllerClassRef GetDataControllerClass() const { return fClasses.DataController; }
  virtual TkvGridViewHandlerClass GetPainterClass() const { return fClasses.Painter; }
  virtual TkvGridViewHandlerClass GetViewDataClass() const { return fClasses.ViewData; }
  virtual TkvGridViewHandlerClass GetViewInfoCacheClass() const { return fClasses.ViewInfoCache; }
  virtual TkvGridViewHandlerClass GetViewInfoClass() const { return fClasses.ViewInfo; }
  virtual TkvCustomGridOptionsClass GetBackgroundBitmapsClass() const { return fClasses.BackgroundBitmaps; }
  virtual TkvCustomGridOptionsClass GetOptionsBehaviorClass() const { return fClasses.OptionsBehavior; }
  virtual TkvCustomGridOptionsClass GetOptionsDataClass() const { return fClasses.OptionsData; }
  virtual TkvCustomGridOptionsClass GetOptionsSelectionClass() const { return fClasses.OptionsSelection; }
  virtual TkvCustomGridOptionsClass GetOptionsViewClass() const { return fClasses.OptionsView; }
  virtual TkvCustomStylesClass GetStylesClass() const { return fClasses.Styles; }

  virtual void DoCustomization();
  virtual void DoInitStoredObject(TObject* AObject);
  virtual void ResetItemDefaults() {}
  virtual void SiteBoundsChanged(bool AThisViewOnly, bool APreserveMasters);
  // Told by a grid whose Loaded laid the view out while the view itself was
  // still loading: the view's own Loaded then asks for no layout of its own.
  void LaidOutByLoadingGrid() { fLaidOutByLoadingGrid = true; }

 protected:
  // For the form reader: the grid comes with SetParentComponent.
  TkvCustomGridView(TComponent* AOwner, const TkvGridViewClasses& AClasses);
  // Attached to AGrid, owned by the grid's owner with AAssignOwner (a clone).
  TkvCustomGridView(TkvControl* AGrid, bool AAssignOwner, const TkvGridViewClasses& AClasses);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetDesignLinkedComponents(std::vector<TComponent*>& List) override;

 private:
  friend class TkvCustomGridViewMeta;
  friend class TkvCustomGridStyles;
  // The lists, Synchronization and the collaborators, options first.
  void Construct();
  void MarkTransient() { fTransient = true; }
  // Step 3 of a synchronization: the settings of ASource inside an update.
  void TakeSettingsFrom(TkvCustomGridView* ASource);

  TkvGridViewClasses fClasses;
  // The lists the collaborators register with come first: they outlive them.
  std::vector<TkvGridListenerLink*> fListenerLinks;
  std::vector<TkvCustomGridOptions*> fOptionsList;
  bool fAssigningFromPattern = false;
  bool fLaidOutByLoadingGrid = false;
  std::unique_ptr<TkvCustomGridBackgroundBitmaps> fBackgroundBitmaps;
  std::vector<TkvCustomGridView*> fClones;
  std::unique_ptr<TkvCustomGridController> fController;
  bool fSynchronizingClones = false;
  TkvGridLevel* fLevel = nullptr;
  std::unique_ptr<TkvCustomGridOptionsBehavior> fOptionsBehavior;
  std::unique_ptr<TkvCustomGridOptionsData> fOptionsData;
  std::unique_ptr<TkvCustomGridOptionsSelection> fOptionsSelection;
  std::unique_ptr<TkvCustomGridOptionsView> fOptionsView;
  std::unique_ptr<TkvCustomGridPainter> fPainter;
  TkvCustomGridView* fPatternView = nullptr;
  TComponent* fRepository = nullptr;
  TkvControl* fStorageControl = nullptr;
  Byte fStorageOptions = 0;
  int fStoredVersion = 0;
  String fStoringName;
  std::unique_ptr<TkvCustomGridStyles> fStyles;
  bool fSynchronization = true;
  bool fAssignmentPostponed = false;
  bool fSynchronizationPending = false;
  int fLockCount = 0;
  // The largest kind of a change dropped while the provider was locked; -1: none.
  int fChangeWhileProviderLocked = -1;
  std::unique_ptr<TkvCustomGridViewData> fViewData;
  std::unique_ptr<TkvCustomGridViewInfo> fViewInfo;
  std::unique_ptr<TkvCustomGridViewInfoCache> fViewInfoCache;
  TNotifyEvent fOnCustomization;
  TkvGridViewGetStoredPropertiesEvent fOnGetStoredProperties;
  TkvGridViewGetStoredPropertyValueEvent fOnGetStoredPropertyValue;
  TkvGridInitStoredObjectEvent fOnInitStoredObject;
  TkvGridViewSetStoredPropertyValueEvent fOnSetStoredPropertyValue;
  std::unique_ptr<TkvCustomDataController> fDataController;
  TNotifyEvent fDesignEvents;
  // What CreateStoredChild made, the only objects DeleteStoredObject frees.
  std::vector<TObject*> fStoredObjects;
  bool fTransient = false;
};

// The registry of view classes: each class registered is also known to the
// form reader; descriptions sort case-insensitively, those beginning with
// "DB" after the others.
class TkvGridRegisteredViews : public TkvRegisteredClasses {
  DECLARE_CLASS(TkvGridRegisteredViews, TkvRegisteredClasses)
 public:
  TkvGridRegisteredViews();
  int CompareItems(int Index1, int Index2) const override;
};

// Made by the unit's start-up, freed by its shutdown.
TkvGridRegisteredViews* GridRegisteredViews();

void kvGridCustomViewInitialization();
void kvGridCustomViewFinalization();

// ===========================================================================
// Hit tests, the grid site, the view info base and the view info cache
// ===========================================================================

class TkvCustomGridCellViewInfo;
class TkvCustomGridHitTest;
class TkvCustomGridViewCellViewInfoMeta;
class TkvGridDesignSelectorViewInfo;

// The hit-test codes callers test instead of the classes.
enum : int { kvghtNone = 0, kvghtCustomizationForm = 2, kvghtDesignSelector = 3, kvghtDetailsSiteTab = 50 };

// What lies under a point. One instance of each class is shared by the
// process and refilled for each query: it is valid until the next hit test
// of its class, so callers use it at once.
class TkvCustomGridHitTest : public TObject {
  DECLARE_CLASS(TkvCustomGridHitTest, TObject)
 public:
  TkvCustomGridHitTest() = default;
  // The cell it points at forgets it.
  ~TkvCustomGridHitTest() override;
  TkvCustomGridHitTest(const TkvCustomGridHitTest&) = delete;
  TkvCustomGridHitTest& operator=(const TkvCustomGridHitTest&) = delete;
  virtual int GetHitTestCode() const { return -1; }
  virtual TCursor GetCursor() const { return crDefault; }
  // The grid drag-and-drop a press there starts; nil: none.
  virtual TkvDragAndDropObjectClass GetDragAndDropObjectClass() const { return nullptr; }

  TPoint HitTestPos;
  // The cell at the point; nil where there is none.
  TkvCustomGridCellViewInfo* HitViewInfo() const { return fHitViewInfo; }
  // Keeps the link mutual: the new cell points at this hit test, the
  // previous one forgets it when it still points here.
  void SetHitViewInfo(TkvCustomGridCellViewInfo* AValue);

 private:
  friend class TkvCustomGridCellViewInfo;
  TkvCustomGridCellViewInfo* fHitViewInfo = nullptr;
};

class TkvCustomGridViewHitTest : public TkvCustomGridHitTest {
  DECLARE_CLASS(TkvCustomGridViewHitTest, TkvCustomGridHitTest)
 public:
  TkvCustomGridViewHitTest() = default;
  TkvCustomGridView* HitGridView = nullptr;
};

// Nothing of a view: the grid's background.
class TkvGridNoneHitTest : public TkvCustomGridHitTest {
  DECLARE_CLASS(TkvGridNoneHitTest, TkvCustomGridHitTest)
 public:
  TkvGridNoneHitTest() = default;
  int GetHitTestCode() const override { return kvghtNone; }
};

// An empty area of a view.
class TkvGridViewNoneHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridViewNoneHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridViewNoneHitTest() = default;
  int GetHitTestCode() const override { return kvghtNone; }
};

class TkvGridCustomizationFormHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridCustomizationFormHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridCustomizationFormHitTest() = default;
  int GetHitTestCode() const override { return kvghtCustomizationForm; }
};

// The corner triangle through which a view is selected while designing.
class TkvGridDesignSelectorHitTest : public TkvCustomGridViewHitTest {
  DECLARE_CLASS(TkvGridDesignSelectorHitTest, TkvCustomGridViewHitTest)
 public:
  TkvGridDesignSelectorHitTest() = default;
  int GetHitTestCode() const override { return kvghtDesignSelector; }
  TCursor GetCursor() const override { return crkvHandPoint; }
};

// A level tab of a details site.
class TkvGridDetailsSiteTabHitTest : public TkvCustomGridHitTest {
  DECLARE_CLASS(TkvGridDetailsSiteTabHitTest, TkvCustomGridHitTest)
 public:
  TkvGridDetailsSiteTabHitTest() = default;
  int GetHitTestCode() const override { return kvghtDetailsSiteTab; }
  TkvGridLevel* Level = nullptr;
  // The control that shows the tabs.
  TControl* Owner = nullptr;
};

// The process's hit-test objects, one of each class, made on first use. The
// unit's start-up makes the list and its shutdown frees it with every object.
class TGridHitTests {
 public:
  TGridHitTests() = default;
  TGridHitTests(const TGridHitTests&) = delete;
  TGridHitTests& operator=(const TGridHitTests&) = delete;

  TkvCustomGridHitTest* Find(TClass AClass) const;
  // Takes AHitTest over as the instance of its class.
  TkvCustomGridHitTest* Add(TkvCustomGridHitTest* AHitTest);
  // The instance of exactly AClass (a hit-test class with a default
  // constructor) at P; its other fields keep what they held.
  TkvCustomGridHitTest* GetSharedHitTest(TClass AClass, const TPoint& P);
  int Count() const { return static_cast<int>(fItems.size()); }

 private:
  std::vector<std::unique_ptr<TkvCustomGridHitTest>> fItems;
};

// The unit's list; made again on first use after the shutdown.
TGridHitTests* GridHitTests();
TkvCustomGridHitTest* FindSharedHitTest(TClass AClass);
// Takes AHitTest over as the instance of its class.
TkvCustomGridHitTest* AddSharedHitTest(TkvCustomGridHitTest* AHitTest);
// The instance of exactly class T, made on first use, at P; its other fields
// keep what they held.
template <class T>
T* GetSharedHitTest(const TPoint& P) {
  TkvCustomGridHitTest* hitTest = FindSharedHitTest(T::StaticClass());
  if (!hitTest) hitTest = AddSharedHitTest(new T());
  hitTest->HitTestPos = P;
  return static_cast<T*>(hitTest);
}
// The same for a class known at run time (a hit-test class with a default constructor).
TkvCustomGridHitTest* GetSharedHitTest(TClass AClass, const TPoint& P);
void FreeSharedHitTests();

// ---------------------------------------------------------------------------
// The grid site
// ---------------------------------------------------------------------------

class TkvGridSite;

class TkvGridSiteMeta : public TComponentMeta {
 public:
  using TComponentMeta::TComponentMeta;
  // The virtual constructor.
  TkvGridSite* Create(TkvCustomGridViewInfo* AViewInfo) const;

  template <class C>
  void BindFactory() {
    TComponentMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridViewInfo* info) -> TkvGridSite* { return NewComponent<C>(info); };
  }

 private:
  TkvGridSite* (*fCreate)(TkvCustomGridViewInfo*) = nullptr;
};

// The window a view paints and takes its input in. It lives inside the grid
// (a top view) or its master view's site (a detail), is parked far to the
// right instead of being taken off its parent while it holds the focus, and
// is freed with its view info.
class TkvGridSite : public TkvControl {
  DECLARE_CLASS_META(TkvGridSite, TkvControl, TkvGridSiteMeta)
 public:
  explicit TkvGridSite(TkvCustomGridViewInfo* AViewInfo);
  ~TkvGridSite() override;

  TkvCustomGridViewInfo* ViewInfo() const { return fViewInfo; }
  TkvCustomGridView* GridView() const;
  TkvCustomGrid* Grid() const;
  TkvCustomGridController* Controller() const;
  // Moved out of sight at Left 30000, keeping its parent.
  bool IsParked() const;
  // Only while a deferred relayout waits.
  TkvTimer* RelayoutTimer() const { return fRelayoutTimer; }
  // An inner control of the view (an in-place editor) gained or lost the
  // focus: the site repaints what depends on it.
  void NotifyFocusChanged() { FocusChanged(); }
  // Where the horizontal scroll bar lies, after the view info shortened it.
  void GetHorzScrollBarBounds(TRect& R) { HorzScrollBarRect(R); }
  // The bars take the controller's ranges and positions again.
  void UpdateScrollBars() { RecalcScrollBars(); }

  void SetParent(TWinControl* AParent) override;
  void SetFocus() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  using TkvControl::SetBounds;
  void WndProc(TMessage& Message) override;
  bool IsFocused() override;
  bool IsDesigning() override;
  // What the site does not handle itself goes to the data controller while
  // the view is the grid's focused view.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

 protected:
  void Paint() override;
  void RequestAlign() override {}
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void FocusChanged() override;
  void BoundsChanged() override;
  void RecalcScrollBars() override;
  bool CanAutoDragAt(Integer X, Integer Y) override { (void)X, (void)Y; return false; }
  TCursor CursorAtPoint(Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  bool MayFocus() override;
  bool ClickFocusesAt(Integer X, Integer Y) override;
  Byte WheelScrollTarget() override;
  bool MayHideScrollBar(TScrollBarKind AKind) override;
  void PrepareScrollBarRanges() override;
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override;
  bool WantsDnDAt(const TPoint& P) override;
  bool StartDragAllowed() override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoDragDrop(TObject* Source, int X, int Y) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  bool SuppliesDragImage() override;
  void DragImageSize(TPoint& P) override;
  void PaintDragImage(TkvCanvas* ACanvas, const TRect& R) override;
  void StartDnDOperation(const TPoint& P) override;
  void TrackDnDMove(const TPoint& P, bool& Accepted) override;
  void FinishDnDOperation(bool Accepted) override;
  bool ChildClickFocuses(TControl* AControl) override;
  bool HandlesMouseAt(Integer X, Integer Y, TShiftState Shift) override;
  void HorzScrollBarRect(TRect& R) override;
  void BeforeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave(TControl* AControl) override;
  void ResetMouseState() override;

 private:
  friend class TkvCustomGridViewInfo;
  // A customization form's list starts the site's drag of an item.
  friend class TkvCustomGridItemsInnerListBox;
  // Every view info up the master chain may lay out now.
  bool IsViewInfoChainReady() const;
  void RecordClientSize();
  void RelayoutTimerHandler(TObject* Sender);

  TkvCustomGridViewInfo* fViewInfo;
  Integer fClientRight = 0;
  Integer fClientBottom = 0;
  TkvTimer* fRelayoutTimer = nullptr;
};


// The base of the grid's mouse operations on a site (moving an item, sizing
// a row or a column): it starts from the hit test of the pressed spot.
class TkvCustomGridDragAndDropObject : public TkvDragAndDropObject {
  DECLARE_CLASS(TkvCustomGridDragAndDropObject, TkvDragAndDropObject)
 public:
  explicit TkvCustomGridDragAndDropObject(TkvControl* AControl) : TkvDragAndDropObject(AControl) {}

  TkvGridSite* Site() const { return static_cast<TkvGridSite*>(Control()); }
  TkvCustomGridView* GridView() const { return Site()->GridView(); }
  TkvCustomGridController* GridController() const { return Site()->Controller(); }
  TkvCustomGridViewInfo* ViewInfo() const { return Site()->ViewInfo(); }
  // Where the operation began, in site coordinates.
  const TPoint& SourcePoint() const { return fSourcePoint; }

  virtual void AfterPaint() { ShowImages(); }
  virtual void BeforePaint() { HideImages(); }
  virtual void ShowAfterScroll() {}
  virtual void HideBeforeScroll() {}
  virtual void ShowImages() { SetDirty(false); }
  virtual void HideImages() { SetDirty(true); }
  // Descendants also take the dragged item from the hit test.
  virtual void InitFromHitTest(const TPoint& P, TkvCustomGridHitTest* AHitTest) {
    (void)AHitTest;
    fSourcePoint = P;
  }

 protected:
  // An accepted operation tells a form designer that something changed.
  void FinishOperation(bool Accepted) override;

 private:
  TPoint fSourcePoint;
};

// Moves an item (a column, a group-by box entry, an item of the
// customization form) while a picture of it follows the mouse and two arrows
// mark where it would go. Both are overlay windows over the screen, the
// picture translucent: nothing is drawn on the screen itself, so nothing has
// to be saved and put back. A descendant names the dragged item, where the
// arrows point and whether a drop or a removal is possible here.
class TkvCustomGridMovingObject : public TkvCustomGridDragAndDropObject {
  DECLARE_CLASS(TkvCustomGridMovingObject, TkvCustomGridDragAndDropObject)
 public:
  explicit TkvCustomGridMovingObject(TkvControl* AControl);
  ~TkvCustomGridMovingObject() override;

  // The parts of AOld outside ANew, cut side by side (left, top, right,
  // bottom): what of the screen a move of the picture from AOld to ANew
  // uncovers; all of AOld when they do not meet. Answers the count.
  static int UncoveredBands(const TRect& AOld, const TRect& ANew, TRect (&ABands)[4]);
  // The seven points of the arrow at APlace (0 left, 1 top, 2 right, 3
  // bottom) in R, pointing at the destination.
  static void GetArrowPolygon(int APlace, const TRect& R, TPoint (&APoints)[7]);
  // The arrow's rectangle at APlace beside AArea, whose edges are first kept inside AClip.
  static void PlaceArrow(int APlace, const TRect& AArea, const TRect& AClip, TRect& R);

  TObject* DraggedItem() const { return fDraggedItem; }
  void SetDraggedItem(TObject* AItem) { fDraggedItem = AItem; }
  bool AlphaBlended() const { return fAlphaBlended; }
  void SetAlphaBlended(bool Value) { fAlphaBlended = Value; }
  bool ArrowsVisible() const { return fArrowsVisible; }
  bool ImageVisible() const { return fImageVisible; }
  TBitmap* DragImage() const { return fDragImage.get(); }
  const TPoint& HotSpot() const { return fHotSpot; }
  // The overlay windows, while they exist.
  const TOverlayWindow* DragImageWindow() const { return fDragImageWindow.get(); }
  const TOverlayWindow* ArrowWindow(int AIndex) const { return fArrowWindows[AIndex].get(); }

  void AfterPaint() override {}
  void BeforePaint() override {}
  void ShowAfterScroll() override;
  void HideBeforeScroll() override;

  virtual int GetFirstArrowPlace() { return 1; }
  // The grab point inside the picture.
  virtual void GetHotSpot(TPoint& P);
  virtual bool CanRemove() = 0;
  // Where the item would go, in site coordinates.
  virtual void GetArrowAreaBounds(int APlace, TRect& R) = 0;
  // Screen coordinates.
  virtual void GetArrowBounds(int APlace, TRect& R);
  virtual void GetArrowsClipBounds(TRect& R);
  virtual TCustomListBox* GetSourceListBox() = 0;
  // Screen coordinates of the picture held at P (site coordinates).
  virtual void GetDragImageBounds(const TPoint& P, TRect& R);
  virtual void GetSourceBounds(TRect& R);
  virtual TkvCustomGridCellViewInfo* GetSourceCellViewInfo() { return nullptr; }
  virtual void PaintDragImage();
  virtual void PaintListBoxItem(TkvCanvas* ACanvas, const TRect& R, TObject* AItem) { (void)ACanvas, (void)R, (void)AItem; }
  virtual bool IsSourceListBox() = 0;
  virtual bool CanDropHere() = 0;

  void ShowDragImage(bool AVisible);
  void ShowArrows(bool AVisible);

 protected:
  void StartOperation() override;
  void TrackMove(const TPoint& P, bool& Accepted) override;
  TCursor CursorFor(bool Accepted) override;
  void DirtyChanged() override;
  void BeforeFinish(bool Accepted) override;

 private:
  TPoint CurrentMousePos() const;

  bool fArrowsVisible = false;
  std::unique_ptr<TBitmap> fDragImage;
  std::unique_ptr<TkvCanvas> fImageCanvas;
  TPoint fHotSpot;
  TPoint fImagePos{-1, -1};
  bool fImageVisible = false;
  TObject* fDraggedItem = nullptr;
  bool fAlphaBlended = true;
  std::unique_ptr<TOverlayWindow> fDragImageWindow;
  std::unique_ptr<TOverlayWindow> fArrowWindows[2];
};

// ---------------------------------------------------------------------------
// The view info base
// ---------------------------------------------------------------------------

// Owns the site and computes the view's layout: the base fixes when and how a
// layout is calculated, the client bounds, the site's visibility and parking,
// the mouse position, the view-level hit test and the sizing a master asks
// for; descendants lay out the content.
class TkvCustomGridViewInfo : public TkvGridViewHandler {
  DECLARE_CLASS(TkvCustomGridViewInfo, TkvGridViewHandler)
 public:
  explicit TkvCustomGridViewInfo(TkvCustomGridView* AGridView)
      : TkvCustomGridViewInfo(AGridView, TkvGridSite::StaticClass()) {}
  // Frees the site.
  ~TkvCustomGridViewInfo() override;
  // What the base destructor cannot reach of a descendant: its view infos.
  // A descendant's destructor calls it first; it runs once.
  void BeforeDestruction();

  TkvGridSite* Site() const { return fSite; }
  // Only while the view is designed.
  TkvGridDesignSelectorViewInfo* DesignSelector() const { return fDesignSelector.get(); }
  // The view or its grid is being designed.
  bool IsDesigning() const;
  const TPoint& MousePos() const { return fMousePos; }
  bool IsCalculating() const { return fCalculating; }
  bool IsSizeCalculating() const { return fSizeCalculating; }
  bool IsVisibilityChanging() const { return fVisibilityChanging; }
  bool CoordinateCheck() const { return fCoordinateCheck; }
  void SetCoordinateCheck(bool Value) { fCoordinateCheck = Value; }
  bool DetachAllowed() const { return fDetachAllowed; }
  void SetDetachAllowed(bool Value) { fDetachAllowed = Value; }

  // While the view is designed: its design selector.
  virtual void CreateViewInfos();
  virtual void DestroyViewInfos(bool ARecreating);
  virtual void RecreateViewInfos();
  virtual const TkvCustomGridViewCellViewInfoMeta* GetDesignSelectorViewInfoClass() const;
  virtual bool MayDetachSite();
  virtual void AfterCalculating();
  virtual void BeforeCalculating() { UpdateMousePos(); }
  // The design selector, when there is one, at the client origin.
  virtual void CalculateContent();
  virtual void GetClientBounds(TRect& R) { R = fClientBounds; }
  // The site's whole client area at the last calculation, parts included.
  const TRect& Bounds() const { return fClientBounds; }
  // The size a details site needs for the view within AMaxSize (width, height).
  virtual void CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible);
  virtual void CalculateWidth(const TPoint& AMaxSize, Integer& AWidth);
  virtual bool CanCheckCoordinates();
  virtual void UpdateDetails() {}
  virtual TkvCustomGridHitTest* GetContentHitTest(const TPoint& P);
  virtual bool IsReady() const { return !fCalculating && !fVisibilityChanging; }
  virtual TBitmap* GetBackgroundBitmap();
  virtual TColor GetBackgroundColor();
  virtual void GetOrigin(TPoint& P);
  virtual void AdjustHorzScrollBarBounds(TRect& R) { (void)R; }
  virtual bool IsInternalUse() const { return fInternalUse; }
  virtual bool CanChangeSiteVisibility();
  virtual void InitHitTest(TkvCustomGridHitTest* AHitTest);
  virtual void SetSiteVisible(bool AVisible);
  virtual TkvCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual TkvCustomGridHitTest* GetHitTestAt(Integer X, Integer Y) { return GetHitTest(TPoint(X, Y)); }

  // The one place where the view's layout is computed; no re-entry.
  void Calculate(const TRect& ABounds);
  void Recalculate();
  void UpdateVisibility(bool AShowIfVisible);
  void UpdateMousePos();
  void CalculateHeightSized(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible);
  void CalculateWidthSized(const TPoint& AMaxSize, Integer& AWidth);
  void GetContentBounds(TRect& R);
  void SetContentBounds(const TRect& R);
  Integer GetContentHeight();
  Integer GetContentWidth();
  bool HasBounds() const { return !fClientBounds.IsEmpty(); }
  TkvCanvas* GetCanvas();
  Integer GetFontHeight(const TFont* AFont);
  // The master view's site for a detail, else the grid.
  TWinControl* GetParentControl() const;
  bool IsInternalUseChain() const;
  void AddHorzScrollBarHeight(Integer& AHeight);

  // Cells running an operation that may free them.
  void RegisterActiveCell(TkvCustomGridCellViewInfo* ACell);
  bool IsActiveCellRegistered(TkvCustomGridCellViewInfo* ACell) const;
  // AAll removes every registration of the cell, else one.
  void UnregisterActiveCell(TkvCustomGridCellViewInfo* ACell, bool AAll);

 protected:
  // C++ reaches no descendant's site class from this constructor, so a view
  // info kind names it here.
  TkvCustomGridViewInfo(TkvCustomGridView* AGridView, const TkvGridSiteMeta* ASiteClass);

 private:
  std::vector<TkvCustomGridCellViewInfo*> fActiveCells;
  std::unique_ptr<TkvGridDesignSelectorViewInfo> fDesignSelector;
  bool fCoordinateCheck = true;
  bool fDetachAllowed = true;
  TRect fClientBounds;
  TRect fContentBounds;
  bool fContentBoundsSet = false;
  bool fCalculating = false;
  bool fInternalUse = false;
  TPoint fMousePos{2147483647, 2147483647};
  TkvGridSite* fSite = nullptr;
  bool fSizeCalculating = false;
  bool fVisibilityChanging = false;
  bool fViewInfosDestroyed = false;
};

// ---------------------------------------------------------------------------
// The view info cache
// ---------------------------------------------------------------------------

class TkvCustomGridViewInfoCache;
class TkvCustomGridViewInfoCacheItem;

class TkvCustomGridViewInfoCacheItemMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridViewInfoCacheItem* Create(TkvCustomGridViewInfoCache* ACache, int AIndex) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridViewInfoCache*, int> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridViewInfoCache* cache, int index) -> TkvCustomGridViewInfoCacheItem* {
        return new C(cache, index);
      };
  }

 private:
  TkvCustomGridViewInfoCacheItem* (*fCreate)(TkvCustomGridViewInfoCache*, int) = nullptr;
};
using TkvCustomGridViewInfoCacheItemClass = const TkvCustomGridViewInfoCacheItemMeta*;

// Values of one row that survive a recalculation (such as its height).
class TkvCustomGridViewInfoCacheItem : public TObject {
  DECLARE_CLASS_META(TkvCustomGridViewInfoCacheItem, TObject, TkvCustomGridViewInfoCacheItemMeta)
 public:
  TkvCustomGridViewInfoCacheItem(TkvCustomGridViewInfoCache* ACache, int AIndex) : fCache(ACache), fIndex(AIndex) {}
  TkvCustomGridViewInfoCache* Cache() const { return fCache; }
  int Index() const { return fIndex; }
  virtual void UnassignValues(bool AKeepMaster) { (void)AKeepMaster; }

 private:
  TkvCustomGridViewInfoCache* fCache;
  int fIndex;
};

// Cache items by row; rows without one are holes.
class TkvCustomGridViewInfoCache : public TkvGridViewHandler {
  DECLARE_CLASS(TkvCustomGridViewInfoCache, TkvGridViewHandler)
 public:
  explicit TkvCustomGridViewInfoCache(TkvCustomGridView* AGridView) : TkvGridViewHandler(AGridView) {}
  ~TkvCustomGridViewInfoCache() override;

  virtual TkvCustomGridViewInfoCacheItemClass GetItemClass(int AIndex) = 0;
  // Forgets every item's values; unless AKeepMaster, also those the masters
  // keep for the rows that show this view.
  virtual void UnassignValues(bool AKeepMaster);

  int Count() const { return fCount; }
  TkvCustomGridViewInfoCacheItem* GetItemIfExists(int Index) const;
  // Made on first use.
  TkvCustomGridViewInfoCacheItem* GetItem(int Index);
  // Frees every item; then N holes.
  void SetCount(int N);
  void Clear() { SetCount(0); }

 private:
  // The items in pages made as items are made, so that a million rows with
  // a screen of items cost a page table, not a million pointers.
  static constexpr int kPageBits = 8;
  using TItemPage = std::array<std::unique_ptr<TkvCustomGridViewInfoCacheItem>, std::size_t{1} << kPageBits>;
  std::vector<std::unique_ptr<TItemPage>> fPages;
  int fCount = 0;
  bool fUnassigning = false;
};

// ===========================================================================
// Cell view infos and painters: the base of everything a view shows (its
// look, geometry, text measuring, mouse states, hit test and paint protocol),
// the cell painter's sequence and the view painter's frame around a paint
// ===========================================================================

enum TkvGridCellState : Byte { gcsNormal, gcsHot, gcsPressed };

class TkvCustomGridCellPainter;
class TkvCustomGridCellViewInfo;

// What a grid popup asks of the cell that opened it.
class IkvCustomGridPopupOwner {
 public:
  virtual ~IkvCustomGridPopupOwner() = default;
  virtual bool ClosePopupWhenNilOwner() = 0;
  // The cell's bounds in the site's client coordinates.
  virtual void GetOwnerBounds(TRect& R) = 0;
  // The popup has been hidden.
  virtual void PopupClosed() = 0;
};

class TkvCustomGridPopup;

class TkvCustomGridPopupMeta : public TkvCustomPopupWindowMeta {
 public:
  using TkvCustomPopupWindowMeta::TkvCustomPopupWindowMeta;
  // The virtual constructor.
  TkvCustomGridPopup* Create(TkvCustomGridView* AGridView) const;

  template <class C>
  void BindFactory() {
    TkvCustomPopupWindowMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridView*> && !std::is_abstract_v<C>)
      fCreateForView = [](TkvCustomGridView* view) -> TkvCustomGridPopup* { return new C(view); };
  }

 private:
  TkvCustomGridPopup* (*fCreateForView)(TkvCustomGridView*) = nullptr;
};
using TkvCustomGridPopupClass = const TkvCustomGridPopupMeta*;

// A drop-down of a view's cell: shown for the cell that owns it, placed at
// the cell, telling the cell when it closes.
class TkvCustomGridPopup : public TkvCustomPopupWindow {
  DECLARE_CLASS_META(TkvCustomGridPopup, TkvCustomPopupWindow, TkvCustomGridPopupMeta)
 public:
  // Owned by the view's site; modal.
  explicit TkvCustomGridPopup(TkvCustomGridView* AGridView);

  TkvCustomGridView* GridView() const { return fGridView; }
  // The cell that owns the popup (not the control it drops from). A plain
  // link: the cell clears it when it goes.
  IkvCustomGridPopupOwner* PopupOwner() const { return fPopupOwner; }
  // Nil closes a visible popup first when the previous owner asks for it.
  void SetPopupOwner(IkvCustomGridPopupOwner* AValue);
  // A cell that goes lets go of the popup when it still owns it, closing it
  // unless the cell handed it over to its successor; the going cell hears
  // nothing of the closing.
  void ReleaseOwner(IkvCustomGridPopupOwner* AOwner, bool AClose);
  // The owner cell's bounds, in the site's client coordinates.
  virtual void GetOwnerBounds(TRect& R);
  // No narrower than the owner cell, less the popup's borders.
  virtual int GetMinWidth();
  // Shows the popup for its owner, focusing its first tab stop.
  void Popup() override;

 protected:
  void InitPopup() override;
  void Paint() override;
  void VisibleChanged() override;

 private:
  TkvCustomGridView* fGridView;
  IkvCustomGridPopupOwner* fPopupOwner = nullptr;
};

// Indexes of a popup list's entries.
using TkvGridIndexes = std::vector<int>;
using TkvGridPopupListBoxActionEvent = TEvent<void(TObject* Sender, int AItemIndex)>;

// The list of a grid popup: entries drawn with paddings, optionally with
// check boxes, sized to its entries, the entry under the mouse selected. A
// check entry toggles and the popup stays open; any other entry closes the
// popup and then tells OnAction.
class TkvGridPopupListBox : public TkvListBox {
  DECLARE_CLASS(TkvGridPopupListBox, TkvListBox)
 public:
  // Owned by APopup and placed on it.
  explicit TkvGridPopupListBox(TkvCustomGridPopup* APopup);

  TkvCustomGridPopup* Popup() const { return fPopup; }
  int LeftPadding() const { return fLeftPadding; }
  void SetLeftPadding(int Value) { fLeftPadding = Value; }
  int RightPadding() const { return fRightPadding; }
  void SetRightPadding(int Value) { fRightPadding = Value; }
  int VertPadding() const { return fVertPadding; }
  void SetVertPadding(int Value) { fVertPadding = Value; }
  // The popup's minimum width, as the last AdjustSize took it.
  int MinWidth() const { return fMinWidth; }
  int PressedItemIndex() const { return fPressedItemIndex; }
  bool ShowChecks() const { return fShowChecks; }
  // A change clears the checks.
  void SetShowChecks(bool Value);
  // 0: all entries show.
  int MaxVisibleItemCount() const { return fMaxVisibleItemCount; }
  void SetMaxVisibleItemCount(int Value) { fMaxVisibleItemCount = Value; }
  // 0: no bound.
  int MaxWidth() const { return fMaxWidth; }
  void SetMaxWidth(int Value) { fMaxWidth = Value; }
  const TkvGridPopupListBoxActionEvent& OnAction() const { return fOnAction; }
  void SetOnAction(TkvGridPopupListBoxActionEvent Value) { fOnAction = std::move(Value); }

  // In the order they were checked.
  void GetCheckedIndexes(TkvGridIndexes& AIndexes) const { AIndexes = fCheckedIndexes; }
  // No repaint.
  void SetCheckedIndexes(const TkvGridIndexes& AIndexes) { fCheckedIndexes = AIndexes; }
  bool IsChecked(int AIndex) const;
  void SetChecked(int AIndex, bool AValue);
  int CheckColumnWidth();
  int CheckRowHeight();
  bool ItemHasCheck(int AIndex);
  void InvalidateItem(int AIndex);
  void SetPressedItemIndex(int AValue);

  virtual int CalcItemHeight();
  virtual void DoAction(int AIndex);
  virtual void DrawCheck(TkvCanvas* ACanvas, int AIndex, TOwnerDrawState AState, const TRect& R);
  virtual void DrawItemText(TkvCanvas* ACanvas, int AIndex, TOwnerDrawState AState, TRect R);
  virtual int GetVisibleItemCount(TStrings* AItems);
  virtual void InitListBox();
  // Descendants leave single entries without a check box.
  virtual bool GetShowChecks(int AIndex) { (void)AIndex; return fShowChecks; }
  virtual void ToggleCheck(int AIndex) { SetChecked(AIndex, !IsChecked(AIndex)); }
  virtual bool IsCheckItem(int AIndex) { (void)AIndex; return false; }
  // Sizes the list for AItems (nil: its own entries).
  virtual void AdjustSize(TStrings* AItems = nullptr);

  // Always drawn here.
  bool DoDrawItem(TkvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  // The list's own and its inner list's input, in the list's coordinates.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  using TkvListBox::MouseLeave;
  void MouseLeave(TControl* AControl) override;

 private:
  TkvGridIndexes fCheckedIndexes;
  int fLeftPadding = 2;
  int fRightPadding = 2;
  int fVertPadding = 0;
  int fMinWidth = 0;
  TkvCustomGridPopup* fPopup;
  int fPressedItemIndex = -1;
  bool fShowChecks = false;
  int fMaxVisibleItemCount = 0;
  int fMaxWidth = 0;
  TkvGridPopupListBoxActionEvent fOnAction;
};

class TkvCustomGridCellPainterMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridCellPainter* Create(TkvCanvas* ACanvas, TkvCustomGridCellViewInfo* AViewInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCanvas*, TkvCustomGridCellViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCanvas* canvas, TkvCustomGridCellViewInfo* info) -> TkvCustomGridCellPainter* {
        return new C(canvas, info);
      };
  }

 private:
  TkvCustomGridCellPainter* (*fCreate)(TkvCanvas*, TkvCustomGridCellViewInfo*) = nullptr;
};
using TkvCustomGridCellPainterClass = const TkvCustomGridCellPainterMeta*;

// One part of a view on the screen. A cell computes its look once and again
// after ResetParams; it is freed by whoever laid it out. A cell kind that
// answers GetCanvas runs ReleaseBeforeDestruction from its destructor, since
// the base's destructor no longer reaches it; what the release needs of a
// popup the cell remembers when it takes the popup.
class TkvCustomGridCellViewInfo : public TObject,
                                  public IkvCustomGridPopupOwner,
                                  public IkvMouseTrackingCaller2,
                                  public IkvMouseCaptureObject {
  DECLARE_CLASS(TkvCustomGridCellViewInfo, TObject)
 public:
  TkvCustomGridCellViewInfo();
  // No hit test keeps pointing at the cell, nor the mouse tracking.
  ~TkvCustomGridCellViewInfo() override;

  bool Calculated() const { return fCalculated; }
  TAlignment AlignmentHorz() const { return fAlignmentHorz; }
  TkvAlignmentVert AlignmentVert() const { return fAlignmentVert; }
  TkvBorders Borders() const { return fBorders; }
  TkvCustomGridHitTest* HitTest() const { return fHitTest; }
  TkvGridCellState State() const { return fState; }
  const String& Text() const { return fText; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value) { fVisible = Value; }
  const TRect& Bounds() const { return fBounds; }
  void SetBounds(const TRect& Value) { fBounds = Value; }
  bool MultiLine() const { return fMultiLine; }
  bool MultiLinePainting() const { return fMultiLinePainting; }
  const TkvViewParams& Params() const { return fParams; }
  bool IsDestroying() const { return fDestroying; }

  // The foundation's mouse tracking and capture, and the popup's owner.
  void MouseCaptureLost() override { SetState(gcsNormal); }
  void MouseLeave() override;
  bool PointInTrackedArea(const TPoint& P) override { return PtInHitBounds(P); }
  bool ClosePopupWhenNilOwner() override { return true; }
  void GetOwnerBounds(TRect& R) override { R = fBounds; }
  void PopupClosed() override { SetState(gcsNormal); }

  virtual void AfterCalculateBounds(TRect& ABounds);
  virtual void AssignParamsFromCanvas(TkvCanvas* ACanvas);
  virtual void ApplyParamsToCanvas(TkvCanvas* ACanvas);
  virtual void BeforeStateChanging() {}
  virtual void CalculateContentBounds(TRect& R);
  virtual void CalculateTextAreaBounds(TRect& R) { GetContentBounds(R); }
  virtual int CalculateHeight() { return fBounds.Height(); }
  virtual int CalculateWidth() { return fBounds.Width(); }
  virtual bool CaptureMouseOnPress() { return false; }
  virtual void Click() {}
  virtual bool DoCustomDraw(TkvCanvas* ACanvas) { (void)ACanvas; return false; }
  virtual bool DoCustomDrawBackground(TkvCanvas* ACanvas) { (void)ACanvas; return false; }
  virtual void CalculateParams();
  virtual void DoInvalidate();
  // Done: the event drew the cell. Otherwise what it changed of the canvas's
  // look becomes the cell's for this paint.
  virtual bool CustomDraw(TkvCanvas* ACanvas);
  virtual bool CustomDrawBackground(TkvCanvas* ACanvas);
  virtual TkvGridCellState GetState() { return fState; }
  virtual TAlignment GetAlignmentHorz() { return taLeftJustify; }
  virtual TkvAlignmentVert GetAlignmentVert() { return vaTop; }
  // Empty: no clipping.
  virtual void GetClipBounds(TRect& R) { R = TRect(); }
  virtual TBitmap* GetBackgroundBitmap() { return fParams.Bitmap; }
  virtual void GetBorderBounds(TkvBorder ABorder, TRect& R);
  virtual TColor GetBorderColor(TkvBorder ABorder) { (void)ABorder; return clDefault; }
  virtual TkvBorders GetBorders() { return TkvBorders(); }
  virtual int GetBorderWidth(TkvBorder ABorder) { (void)ABorder; return 0; }
  virtual TkvCanvas* GetCanvas() = 0;
  // The height of a cell showing one line of ATextHeight.
  static int GetCellHeight(int ATextHeight, TkvLookAndFeelPainterClass ALookAndFeelPainter);
  virtual int GetTextAreaHeight();
  virtual int GetTextAreaWidth();
  // The control behind the canvas, when it is a kv control.
  virtual TkvControl* GetControl();
  virtual void GetFocusRect(TRect& R);
  virtual int GetFocusRectWidth() { return 2; }
  // Whether the painter frames the cell as the focused one.
  virtual bool ShowsFocusRect() { return false; }
  virtual int GetHeight() { return fBounds.Height(); }
  virtual TClass GetHitTestClass() = 0;
  virtual bool GetHotTrack() { return HasPopup(); }
  virtual bool HasPopup() { return GetPopup() != nullptr; }
  virtual bool GetIsDesignSelected() { return false; }
  virtual bool CanPaint() { return GetVisible(); }
  virtual bool HasMouseCapture();
  virtual bool GetMultiLine() { return false; }
  virtual bool GetMultiLinePainting() { return fMultiLine; }
  virtual TkvCustomGridCellPainterClass GetPainterClass();
  virtual bool GetShowEndEllipsis() { return false; }
  virtual void GetText(String& AText) { AText.clear(); }
  virtual void GetTextBounds(TRect& R);
  // The library's text flags (kvt*) for drawing or measuring the text.
  virtual Cardinal GetTextAttributes(bool AForPainting);
  virtual int GetTextCellHeight(TkvCustomGridViewInfo* AGridViewInfo, TkvLookAndFeelPainterClass ALookAndFeelPainter);
  virtual void GetDisplayText(String& AText) { AText = fText; }
  virtual bool HasBackgroundBitmap() { return GetBackgroundBitmap() != nullptr; }
  virtual void GetViewParams(TkvViewParams& AParams) { (void)AParams; }
  virtual bool GetVisible() { return fVisible; }
  virtual bool CanHitTest() { return GetVisible(); }
  virtual int GetWidth() { return fBounds.Width(); }
  virtual bool HasBackground() { return true; }
  virtual bool HasCustomDraw() { return false; }
  virtual bool HasCustomDrawBackground() { return false; }
  virtual bool HasHitTestPoint(const TPoint& P) { return PtInHitBounds(P); }
  virtual bool IsOwnHitTest(TkvCustomGridHitTest* AHitTest);
  virtual void InitHitTest(TkvCustomGridHitTest* AHitTest) { SetHitTest(AHitTest); }
  virtual bool InvalidateOnStateChange() { return true; }
  virtual void Offset(int ADeltaX, int ADeltaY);
  virtual void SetParams(const TkvViewParams& AParams) { fParams = AParams; }
  virtual void GetParams(TkvViewParams& AParams) { AParams = fParams; }
  virtual void SetHeight(int AValue) { fBounds.Bottom = fBounds.Top + AValue; }
  virtual void SetMouseCapture(bool AValue);
  virtual void SetWidth(int AValue) { fBounds.Right = fBounds.Left + AValue; }
  virtual void StateChanged(TkvGridCellState APrevState);
  virtual void ShowPopup();
  virtual bool HandsOverPopup() { return false; }
  virtual TkvCustomGridPopup* GetPopup() { return nullptr; }
  virtual bool PopupHasNoOwner();
  virtual void ResetParams() { fParamsCalculated = false; }
  // -1 for a size asks CalculateWidth or CalculateHeight.
  virtual void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1);
  virtual void CalculateInRect(const TRect& R);
  virtual void GetVisibleBounds(TRect& R) { R = fBounds; }
  virtual int GetBestFitWidth();
  // The shared hit test of the cell's class at P, or nil.
  virtual TkvCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual bool PtInHitBounds(const TPoint& P);
  virtual void Invalidate() { DoInvalidate(); }
  // Handled.
  virtual bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  virtual bool MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState AShift);
  // Clicked.
  virtual bool MouseUp(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  // Nil: the cell's own canvas.
  virtual void Paint(TkvCanvas* ACanvas = nullptr);

  void SetState(TkvGridCellState AValue);
  // Keeps the link mutual: the previous hit test forgets the cell when it still points at it.
  void SetHitTest(TkvCustomGridHitTest* AHitTest);
  // Computes the look unless done or running.
  void EnsureParams();
  int GetActualBorderWidth(TkvBorder ABorder);
  TkvButtonState GetButtonState();
  void GetContentBounds(TRect& R);
  void GetTextAreaBounds(TRect& R);
  void GetHitBounds(TRect& R);
  void AlignTextRect(bool AAlignHorz, bool AAlignVert, TRect& R);
  void GetAlignedTextRect(TRect& R) { AlignTextRect(true, true, R); }
  int GetTextWidth(int AAngle);
  int GetTextHeight(bool AForPainting, int AAngle);
  int TextWidth() { return GetTextWidth(0); }
  int TextWidthWithOffset() { return TextWidth() + 4; }
  int TextHeight() { return GetTextHeight(false, 0); }
  int TextHeightWithOffset() { return TextHeight() + 4; }
  void ResetCachedBounds();
  void Recalculate();
  void Update();
  // Scrolled away: moved, normal and untracked.
  void OffsetAndResetState(int ADeltaX, int ADeltaY);

 protected:
  // The destruction steps that ask the cell's kind: from now on nothing is
  // invalidated; a popup handed over loses its owner, the mouse capture and
  // the hot or pressed state end. Runs once.
  void ReleaseBeforeDestruction();

 private:
  // Keeps its end of the link to the cell.
  friend class TkvCustomGridHitTest;
  void TakeOverPopupOfPredecessor();
  // Becomes the popup's owner, remembering what the destructor can no longer ask.
  void OwnPopup(TkvCustomGridPopup* APopup);

  bool fCalculated = false;
  bool fParamsCalculating = false;
  TAlignment fAlignmentHorz = taLeftJustify;
  TkvAlignmentVert fAlignmentVert = vaTop;
  TkvBorders fBorders;
  TkvCustomGridHitTest* fHitTest = nullptr;
  bool fParamsCalculated = false;
  TkvGridCellState fState = gcsNormal;
  String fText;
  bool fVisible = true;
  TRect fContentBounds;
  TRect fTextAreaBounds;
  TRect fBounds;
  bool fMultiLine = false;
  bool fMultiLinePainting = false;
  TkvViewParams fParams;
  bool fDestroying = false;
  bool fReleased = false;
  TWeakRef<TkvCustomGridPopup> fOwnedPopup;
  bool fClosesOwnedPopup = true;
};

class TkvCustomGridViewCellViewInfo;

class TkvCustomGridViewCellViewInfoMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridViewCellViewInfo* Create(TkvCustomGridViewInfo* AGridViewInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridViewInfo* info) -> TkvCustomGridViewCellViewInfo* { return new C(info); };
  }

 private:
  TkvCustomGridViewCellViewInfo* (*fCreate)(TkvCustomGridViewInfo*) = nullptr;
};

// A cell of a view's layout: it paints on the site, repaints through the
// grid's change queue and shows a hint when its text does not fit.
class TkvCustomGridViewCellViewInfo : public TkvCustomGridCellViewInfo {
  DECLARE_CLASS_META(TkvCustomGridViewCellViewInfo, TkvCustomGridCellViewInfo, TkvCustomGridViewCellViewInfoMeta)
 public:
  explicit TkvCustomGridViewCellViewInfo(TkvCustomGridViewInfo* AGridViewInfo);
  // Leaves the view info's active cells and hides its hint first.
  ~TkvCustomGridViewCellViewInfo() override;

  TkvCustomGridViewInfo* GridViewInfo() const { return fGridViewInfo; }
  TkvCustomGridView* GridView() const;
  TkvCustomGridController* Controller() const;
  TkvCustomGrid* Grid() const;

  void AfterCalculateBounds(TRect& ABounds) override;
  void DoInvalidate() override;
  TkvCanvas* GetCanvas() override;
  TkvControl* GetControl() override;
  bool IsOwnHitTest(TkvCustomGridHitTest* AHitTest) override;
  void InitHitTest(TkvCustomGridHitTest* AHitTest) override;
  void ResetParams() override;
  void Invalidate() override;
  bool MouseMove(TkvCustomGridHitTest* AHitTest, TShiftState AShift) override;

  virtual bool NeedsHotTrackAfterCalculate() { return false; }
  virtual bool HasHint() { return false; }
  virtual void GetHintClipBounds(TRect& R) { GetClipBounds(R); }
  virtual void GetHintBounds(TRect& R) { GetTextBounds(R); }
  virtual void GetHintText(String& AText) { AText = Text(); }
  virtual void GetHintTextBounds(const TPoint& AMousePos, TRect& R);
  virtual bool IsHintPoint(const TPoint& P);
  virtual void GetHintInfo(const TPoint& AMousePos, String& AText, TRect& ATextBounds, bool& AIsMultiLine);
  virtual bool HintOnlyWhenTruncated() { return true; }
  virtual bool IsHintMultiLine() { return MultiLinePainting(); }
  virtual bool NeedsHint(const TPoint& AMousePos, String& AText, TRect& ATextBounds, bool& AIsMultiLine);

  void GetHintAreaBounds(TRect& R);
  // Shows the hint when the text does not fit, else hides it.
  void UpdateHint(TkvCustomGridHitTest* AHitTest);

 private:
  TkvCustomGridViewInfo* fGridViewInfo;
};

// Draws one cell in a fixed order: visibility, custom draw or background and
// text, borders, focus rectangle, clip exclusion. Made for one paint.
class TkvCustomGridCellPainter : public TObject {
  DECLARE_CLASS_META(TkvCustomGridCellPainter, TObject, TkvCustomGridCellPainterMeta)
 public:
  TkvCustomGridCellPainter(TkvCanvas* ACanvas, TkvCustomGridCellViewInfo* AViewInfo)
      : fCanvas(ACanvas), fViewInfo(AViewInfo) {}

  TkvCanvas* Canvas() const { return fCanvas; }
  TkvCustomGridCellViewInfo* ViewInfo() const { return fViewInfo; }

  virtual void DrawFocusRectOf();
  virtual void BeforePaintCell() {}
  virtual bool DrawsFocusRect() { return true; }
  virtual void ExcludeFromClipRect();
  virtual void DrawBackground();
  virtual void DrawBackgroundRect(const TRect& R);
  // Answers whether it filled R with the cell's bitmap.
  virtual bool DrawBackgroundBitmap(TkvCanvas* ACanvas, const TRect& R);
  virtual void DrawBorder(TkvBorder ABorder);
  virtual void DrawBorders();
  static void DrawCellFocusRect(TkvCanvas* ACanvas, TkvCustomGridCellViewInfo* AViewInfo);
  virtual void DrawText();
  virtual bool ExcludeFromClipAfterPaint() { return false; }
  virtual bool IsCellVisible();
  virtual void PaintCell();
  virtual void BeforeDrawText() {}
  virtual void AfterDrawText() {}
  // Only on the canvas the cell normally paints on: never into a drag image.
  static void DrawFocusRectIfNeeded(TkvCanvas* ACanvas, TkvCustomGridCellViewInfo* AViewInfo);
  virtual void PaintSequence();

 protected:
  // The background (unless the custom background draw did it), then the text.
  virtual void DrawContent();

 private:
  TkvCanvas* fCanvas;
  TkvCustomGridCellViewInfo* fViewInfo;
};

// The corner triangle of a designed view through which the designer selects
// the view: 20 pixels wide and high, its colours telling whether the view is
// selected and whether the mouse is over it.
class TkvGridDesignSelectorViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TkvGridDesignSelectorViewInfo, TkvCustomGridViewCellViewInfo)
 public:
  explicit TkvGridDesignSelectorViewInfo(TkvCustomGridViewInfo* AGridViewInfo);
  ~TkvGridDesignSelectorViewInfo() override;

  // The triangle (0, 0), (width, 0), (0, height) at the cell's place.
  TkvRegion* Region() const { return fRegion.get(); }

  void AfterCalculateBounds(TRect& ABounds) override;
  int CalculateHeight() override { return 20; }
  int CalculateWidth() override { return 20; }
  TClass GetHitTestClass() override;
  bool GetHotTrack() override { return true; }
  bool GetIsDesignSelected() override;
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool HasHitTestPoint(const TPoint& P) override;
  void Offset(int ADeltaX, int ADeltaY) override;
  // A left press selects the view in the designer, Shift adding it to the selection.
  bool MouseDown(TkvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

 private:
  std::unique_ptr<TkvRegion> fRegion;
};

// Fills and frames the selector's triangle and draws its arrow; the
// triangle, not its rectangle, is kept from later painting.
class TkvGridDesignSelectorPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridDesignSelectorPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  TkvGridDesignSelectorViewInfo* SelectorViewInfo() const {
    return static_cast<TkvGridDesignSelectorViewInfo*>(ViewInfo());
  }
  void ExcludeFromClipRect() override;
  bool ExcludeFromClipAfterPaint() override { return true; }
  void PaintCell() override;
  // Inside the bounds less 3 pixels at the left and top and 8 at the right and
  // bottom: a line down the left edge, then every second row a line two
  // pixels shorter than the one above, for half the height.
  virtual void DrawSelectorArrow(TColor AColor);
};
