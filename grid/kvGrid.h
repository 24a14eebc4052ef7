// The grid control: it holds a tree of levels under an invisible root, each
// level showing at most one view in a site window of its own, and keeps one
// focused view and one active top-level level in step with each other and
// with the platform focus. Every relayout, resize and repaint goes through
// its change queue; the grid-wide change classes live here. While a drag
// rests over a level tab, the tab opens after a wait.
#pragma once

#include <memory>
#include <vector>

#include "editors/more/kvNavigator.h"
#include "foundation/kvControls.h"
#include "grid/kvGridCommon.h"
#include "grid/kvGridCustomView.h"
#include "grid/kvGridDetailsSite.h"
#include "grid/kvGridLevel.h"
#include "pagecontrol/kvPC.h"
#include "platform/gui/ImgList.h"

class TkvCustomGrid;
class TkvCustomGridHandler;
class TkvGridController;
class TkvGridLevelTabs;
class TkvGridPainter;
class TkvGridRootLevel;
class TkvGridViewInfo;

using TkvGridActiveTabChangedEvent = TEvent<void(TkvCustomGrid* Sender, TkvGridLevel* ALevel)>;
using TkvGridFocusedViewChangedEvent =
    TEvent<void(TkvCustomGrid* Sender, TkvCustomGridView* APrevFocusedView, TkvCustomGridView* AFocusedView)>;
using TkvGridLayoutChangedEvent = TEvent<void(TkvCustomGrid* Sender, TkvCustomGridView* AGridView)>;

// ---------------------------------------------------------------------------
// Grid-wide changes
// ---------------------------------------------------------------------------

// Recalculates a view (or, without one, the whole grid) and repaints it.
class TkvGridLayoutChange : public TkvCustomGridViewChange {
  DECLARE_CLASS(TkvGridLayoutChange, TkvCustomGridViewChange)
 public:
  explicit TkvGridLayoutChange(TkvCustomGridView* AView) : TkvCustomGridViewChange(AView) {}
  void Execute() override;
  bool IsCoveredBy(TkvCustomGridChange* AChange) override;
  void GetCoverKeys(TkvGridChangeKeys& AKeys) override;
  bool GetCoveringKeys(TkvGridChangeKeys& AKeys) override;
};

// Forgets a view's cached sizes and lays it out again, through its masters
// unless only this view changed.
class TkvGridSizeChange : public TkvCustomGridViewChange {
  DECLARE_CLASS(TkvGridSizeChange, TkvCustomGridViewChange)
 public:
  TkvGridSizeChange(TkvCustomGridView* AView, bool APreserveMasters, bool AThisViewOnly)
      : TkvCustomGridViewChange(AView), fPreserveMasters(APreserveMasters), fThisViewOnly(AThisViewOnly) {}
  bool PreserveMasters() const { return fPreserveMasters; }
  bool ThisViewOnly() const { return fThisViewOnly; }

  void Execute() override;
  bool IsCoveredBy(TkvCustomGridChange* AChange) override;
  bool Matches(TkvCustomGridChange* AChange) override;
  std::size_t MergeHash() override;
  void GetCoverKeys(TkvGridChangeKeys& AKeys) override;
  bool GetCoveringKeys(TkvGridChangeKeys& AKeys) override;

 private:
  bool fPreserveMasters;
  bool fThisViewOnly;
};

// Repaints a rectangle, a region or (with neither) the whole of a view.
class TkvGridViewChange : public TkvCustomGridViewChange {
  DECLARE_CLASS(TkvGridViewChange, TkvCustomGridViewChange)
 public:
  explicit TkvGridViewChange(TkvCustomGridView* AView) : TkvCustomGridViewChange(AView) {}
  TkvGridViewChange(TkvCustomGridView* AView, const TRect& AUpdateBounds)
      : TkvCustomGridViewChange(AView), fUpdateBounds(AUpdateBounds) {}
  // Copies the region.
  TkvGridViewChange(TkvCustomGridView* AView, const TkvRegion* AUpdateRegion);
  const TRect& UpdateBounds() const { return fUpdateBounds; }
  TkvRegion* UpdateRegion() const { return fUpdateRegion.get(); }

  void Execute() override;
  bool IsCoveredBy(TkvCustomGridChange* AChange) override;
  bool Matches(TkvCustomGridChange* AChange) override;
  std::size_t MergeHash() override;
  bool GetCoveringKeys(TkvGridChangeKeys& AKeys) override;

 private:
  TRect fUpdateBounds;
  std::unique_ptr<TkvRegion> fUpdateRegion;
};

// Lets a view's controller refresh what depends on the control focus.
class TkvGridControlFocusChange : public TkvCustomGridViewChange {
  DECLARE_CLASS(TkvGridControlFocusChange, TkvCustomGridViewChange)
 public:
  explicit TkvGridControlFocusChange(TkvCustomGridView* AView) : TkvCustomGridViewChange(AView) {}
  void Execute() override;
  bool GetCoveringKeys(TkvGridChangeKeys& AKeys) override { (void)AKeys; return true; }
};

// Opens a level tab: the level becomes active.
class TkvGridDragOpenInfoTab : public TkvCustomGridDragOpenInfo {
  DECLARE_CLASS(TkvGridDragOpenInfoTab, TkvCustomGridDragOpenInfo)
 public:
  explicit TkvGridDragOpenInfoTab(TkvGridLevel* ALevel) : fTabLevel(ALevel) {}
  TkvGridLevel* TabLevel() const { return fTabLevel; }
  bool SameAs(TkvCustomGridDragOpenInfo* AInfo) override;
  void Open() override;

 private:
  TkvGridLevel* fTabLevel;
};

// ---------------------------------------------------------------------------
// Handlers of the grid's own area
// ---------------------------------------------------------------------------

class TkvCustomGridHandlerMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvCustomGridHandler* Create(TkvCustomGrid* AGrid) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGrid*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGrid* grid) -> TkvCustomGridHandler* { return new C(grid); };
  }

 private:
  TkvCustomGridHandler* (*fCreate)(TkvCustomGrid*) = nullptr;
};
using TkvCustomGridHandlerClass = const TkvCustomGridHandlerMeta*;

class TkvCustomGridHandler : public TObject {
  DECLARE_CLASS_META(TkvCustomGridHandler, TObject, TkvCustomGridHandlerMeta)
 public:
  explicit TkvCustomGridHandler(TkvCustomGrid* AGrid) : fGrid(AGrid) {}
  TkvCustomGrid* Grid() const { return fGrid; }

 private:
  TkvCustomGrid* fGrid;
};

// Mouse and drag opening on the grid's own area (the level tabs around the
// active view).
class TkvGridController : public TkvCustomGridHandler {
  DECLARE_CLASS(TkvGridController, TkvCustomGridHandler)
 public:
  explicit TkvGridController(TkvCustomGrid* AGrid);
  ~TkvGridController() override;

  // Only while the grid is designed: made then on first use.
  TkvCustomGridDesignController* DesignController();
  virtual TkvCustomGridDesignControllerClass GetDesignControllerClass() const;
  virtual void CancelMode() {}
  // Queues a control-focus change for the focused view.
  virtual void ControlFocusChanged();
  virtual TCursor GetCursor(Integer X, Integer Y);
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void EndDrag(TObject* Target, Integer X, Integer Y);
  virtual void StartDrag(TDragObject*& DragObject) { (void)DragObject; }
  // What resting over the spot opens; nil: nothing.
  virtual TkvCustomGridDragOpenInfo* GetDragOpenInfo(TkvCustomGridHitTest* AHitTest);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    (void)Button, (void)Shift, (void)X, (void)Y;
  }

  // Takes AInfo over; the same info as the current one leaves the wait running.
  void StartDragOpen(TkvCustomGridDragOpenInfo* AInfo);
  void StopDragOpen();
  TkvCustomGridDragOpenInfo* DragOpenInfo() const { return fDragOpenInfo.get(); }
  TkvTimer* DragOpenTimer() const { return fDragOpenTimer; }

 private:
  void DragOpenTimerHandler(TObject* Sender);

  std::unique_ptr<TkvCustomGridDragOpenInfo> fDragOpenInfo;
  TkvTimer* fDragOpenTimer = nullptr;
  std::unique_ptr<TkvCustomGridDesignController> fDesignController;
};

class TkvGridPainter : public TkvCustomGridHandler {
  DECLARE_CLASS(TkvGridPainter, TkvCustomGridHandler)
 public:
  explicit TkvGridPainter(TkvCustomGrid* AGrid) : TkvCustomGridHandler(AGrid) {}
  TkvCanvas* Canvas() const;
  virtual void PaintDetailsSite();
  virtual void Invalidate(bool AInvalidateSites);
  virtual void InvalidateRect(const TRect& R);
  virtual void Paint();
};

// The root level's details site: the grid's whole client area around the
// active view, with the top-level levels' tabs when the root's options ask
// for them. Its tabs keep their accelerators.
class TkvGridTopDetailsSiteViewInfo : public TkvCustomGridDetailsSiteViewInfo {
  DECLARE_CLASS(TkvGridTopDetailsSiteViewInfo, TkvCustomGridDetailsSiteViewInfo)
 public:
  explicit TkvGridTopDetailsSiteViewInfo(TkvCustomGrid* AGrid);
  ~TkvGridTopDetailsSiteViewInfo() override { BeforeDestruction(); }
  TkvCustomGrid* Grid() const { return fGrid; }

  TkvCanvas* GetSiteCanvas() override;
  TWinControl* GetSiteContainer() override;
  // The grid's.
  TkvCustomGridDesignController* GetSiteDesignController() override;
  TkvCustomGridRecord* GetMasterRecord() override { return nullptr; }
  int GetMaxSiteHeight() override;
  int GetMaxSiteWidth() override;
  int GetSiteHeight() override { return GetMaxSiteHeight(); }
  int GetSiteWidth() override { return GetMaxSiteWidth(); }
  TkvCustomGridView* FindActiveGridView() override;
  TkvGridLevel* GetSiteActiveLevel() override;
  bool IsSiteVisible() override { return GetSiteActiveLevel() != nullptr; }
  void InitTabHitTest(TkvGridDetailsSiteTabHitTest* AHitTest) override;
  void SelectTabLevel(TkvGridLevel* ALevel, bool AFocusView) override;
  bool LevelHasData(TkvGridLevel* ALevel) override;
  bool TabsUseHotkeys() override { return true; }
  // Skipped while the grid goes, and for a view the grid still shows.
  void SetActiveViewVisible(bool AVisible) override;

 private:
  TkvCustomGrid* fGrid;
};

class TkvGridViewInfo : public TkvCustomGridHandler {
  DECLARE_CLASS(TkvGridViewInfo, TkvCustomGridHandler)
 public:
  explicit TkvGridViewInfo(TkvCustomGrid* AGrid);
  ~TkvGridViewInfo() override;

  TkvGridTopDetailsSiteViewInfo* DetailsSiteViewInfo() const { return fDetailsSiteViewInfo.get(); }
  // What the last site kept for the next one (the first tab shown); nil once taken.
  TkvCustomGridDetailsSiteViewInfoCachedInfo* DetailsSiteCachedInfo() const { return fDetailsSiteCachedInfo; }
  virtual void CreateViewInfos();
  // The site keeps what its successor takes over in the cached info.
  virtual void DestroyViewInfos();
  virtual void Calculate();
  // Never nil: the shared none hit test where nothing of the site lies.
  virtual TkvCustomGridHitTest* GetHitTest(Integer X, Integer Y);

 private:
  std::unique_ptr<TkvGridTopDetailsSiteViewInfo> fDetailsSiteViewInfo;
  TkvCustomGridDetailsSiteViewInfoCachedInfo* fDetailsSiteCachedInfo = nullptr;
};

// ---------------------------------------------------------------------------
// Level tabs and root level
// ---------------------------------------------------------------------------

// How the level tabs look; every change resizes the grid.
class TkvGridLevelTabs : public TPersistent {
  DECLARE_CLASS(TkvGridLevelTabs, TPersistent)
 public:
  explicit TkvGridLevelTabs(TkvCustomGrid* AGrid);
  ~TkvGridLevelTabs() override;
  void Assign(const TPersistent* Source) override;

  TkvCustomGrid* Grid() const { return fGrid; }
  TAlignment CaptionAlignment() const { return fCaptionAlignment; }
  void SetCaptionAlignment(TAlignment Value);
  Integer ImageBorder() const { return fImageBorder; }
  // Negative values become 0.
  void SetImageBorder(Integer Value);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  TkvTabSlants* Slants() const { return fSlants.get(); }
  void SetSlants(const TkvTabSlants* Value) { fSlants->Assign(Value); }
  TkvPCStyleID Style() const { return fStyle; }
  void SetStyle(TkvPCStyleID Value);

  // The image list is being freed.
  void ImagesFreed();

 protected:
  TPersistent* GetOwner() const override;

 private:
  void Changed();
  void ImageListChange(TObject* Sender);

  TkvCustomGrid* fGrid;
  TAlignment fCaptionAlignment = taCenter;
  Integer fImageBorder = 0;
  TCustomImageList* fImages = nullptr;
  std::unique_ptr<TChangeLink> fImagesChangeLink;
  std::unique_ptr<TkvTabSlants> fSlants;
  TkvPCStyleID fStyle = kvPCDefaultStyle;
};

// The root's options: no frame around the top view.
class TkvGridRootLevelOptions : public TkvGridLevelOptions {
  DECLARE_CLASS(TkvGridRootLevelOptions, TkvGridLevelOptions)
 public:
  explicit TkvGridRootLevelOptions(TkvGridLevel* ALevel);
};

// The invisible root of a grid's level tree; its children are the top-level levels.
class TkvGridRootLevel : public TkvGridLevel {
  DECLARE_CLASS(TkvGridRootLevel, TkvGridLevel)
 public:
  explicit TkvGridRootLevel(TComponent* AOwner);
};

// ---------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------

// What a grid listener is told (kinds 0 to 7): 0 the focused view changed, 1
// a table view's focused record changed, 2 a table view applied a data
// change, 3 a context menu is asked for (data: whether from the keyboard), 4
// a view's customization form opened or closed, 5 a key message reached a
// site (data: the message; True swallows it).
class IkvGridNotificationListener {
 public:
  virtual ~IkvGridNotificationListener() = default;
  virtual bool TakesKind(int AKind) = 0;
  virtual void Notify(int AKind, NativeInt AData, bool& AHandled) = 0;
};

// The classes a grid makes its parts from. C++ reaches no descendant's class
// factory from a constructor, so a grid kind passes its classes to the
// grid's constructor; the factories answer them.
struct TkvGridClasses {
  TkvCustomGridHandlerClass Controller = TkvGridController::StaticClass();
  TkvCustomGridHandlerClass Painter = TkvGridPainter::StaticClass();
  TkvCustomGridHandlerClass ViewInfo = TkvGridViewInfo::StaticClass();
};

class TkvCustomGrid : public TkvControl, public IkvNavigator {
  DECLARE_CLASS(TkvCustomGrid, TkvControl)
 public:
  explicit TkvCustomGrid(TComponent* AOwner) : TkvCustomGrid(AOwner, TkvGridClasses()) {}
  // Hides the top views' sites, frees the handlers, the level tree and then
  // every attached view, last first.
  ~TkvCustomGrid() override;

  void Loaded() override;
  void SetName(const String& NewName) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void WndProc(TMessage& Message) override;
  bool IsFocused() override;

  // Views and levels.
  int ViewCount() const { return static_cast<int>(fViews.size()); }
  TkvCustomGridView* Views(int Index) const { return fViews.at(static_cast<std::size_t>(Index)); }
  TkvGridLevel* ActiveLevel() const { return fActiveLevel; }
  // Nil activates the first visible top-level level; an invisible level is refused.
  void SetActiveLevel(TkvGridLevel* ALevel);
  TkvCustomGridView* GetActiveView() const;
  TkvCustomGridView* FocusedView() const { return fFocusedView; }
  void SetFocusedView(TkvCustomGridView* AView);
  TkvGridRootLevel* RootLevel() const { return fRootLevel; }
  TkvGridLevelOptions* RootLevelOptions() const;
  void SetRootLevelOptions(const TkvGridLevelOptions* Value) { (void)Value; }
  TkvGridLevelStyles* RootLevelStyles() const;
  void SetRootLevelStyles(const TkvGridLevelStyles* Value) { (void)Value; }
  TkvGridLevelTabs* LevelTabs() const { return fLevelTabs.get(); }
  void SetLevelTabs(const TkvGridLevelTabs* Value) { fLevelTabs->Assign(Value); }

  // Published properties.
  bool DragOpening() const { return fDragOpening; }
  void SetDragOpening(bool Value) { fDragOpening = Value; }
  // Milliseconds; negative values become 0, which opens at the next timer tick.
  Integer DragOpeningWaitTime() const { return fDragOpeningWaitTime; }
  void SetDragOpeningWaitTime(Integer Value) { fDragOpeningWaitTime = Value < 0 ? 0 : Value; }
  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool Value);
  const TkvGridActiveTabChangedEvent& OnActiveTabChanged() const { return fOnActiveTabChanged; }
  void SetOnActiveTabChanged(TkvGridActiveTabChangedEvent Value) { fOnActiveTabChanged = std::move(Value); }
  const TkvGridFocusedViewChangedEvent& OnFocusedViewChanged() const { return fOnFocusedViewChanged; }
  void SetOnFocusedViewChanged(TkvGridFocusedViewChangedEvent Value) { fOnFocusedViewChanged = std::move(Value); }
  const TkvGridLayoutChangedEvent& OnLayoutChanged() const { return fOnLayoutChanged; }
  void SetOnLayoutChanged(TkvGridLayoutChangedEvent Value) { fOnLayoutChanged = std::move(Value); }
  // Kept for form files; nothing reads it.
  const TNotifyEvent& RootLevelStylesEvents() const { return fRootLevelStylesEvents; }
  void SetRootLevelStylesEvents(TNotifyEvent Value) { fRootLevelStylesEvents = std::move(Value); }

  // Handlers.
  TkvGridController* Controller() const { return fController; }
  TkvGridPainter* Painter() const { return fPainter; }
  TkvGridViewInfo* ViewInfo() const { return fViewInfo; }
  TkvNavigatorControlNotifier* NavigatorNotifier() const { return fNavigatorNotifier.get(); }

  // Update lock and change queue.
  void BeginUpdate() { fChanges.BeginUpdate(); }
  void EndUpdate() { fChanges.EndUpdate(); }
  void CancelUpdate() { fChanges.CancelUpdate(); }
  bool IsUpdateLocked() const { return fChanges.IsUpdateLocked(); }
  // Takes ownership of the change.
  void AddChange(TkvCustomGridChange* AChange) { fChanges.AddChange(AChange); }
  void CancelViewChanges(TkvCustomGridView* AView) { fChanges.CancelViewChanges(AView); }
  const TkvGridChangeQueue& Changes() const { return fChanges; }
  void LayoutChanged();
  void SizeChanged();
  void RefreshViews(bool ARecalculate);
  // Called by a view whose data changed.
  void ViewDataChanged();
  // Called by a site whenever its focus changes.
  void UpdateFocusState(bool AFocused);
  bool HidesEmptyDetailTabs() const;
  bool InDestroying() const { return InDestruction(); }

  // Notification listeners; the answer is whether one handled it.
  void AddListener(IkvGridNotificationListener* AListener);
  void RemoveListener(IkvGridNotificationListener* AListener);
  bool SendNotification(int AKind, NativeInt AData);

  // IkvNavigator: forwarded to the focused view's navigator.
  bool DeleteAllowed() override;
  bool EditAllowed() override;
  bool InsertAllowed() override;
  bool DataActive() override;
  bool AtFirstRecord() override;
  bool BookmarkSaved() override;
  bool InEditMode() override;
  bool AtLastRecord() override;
  void DropBookmark() override;
  void PerformButton(int AIndex) override;
  TkvNavigatorControlNotifier* ControlNotifier() override { return fNavigatorNotifier.get(); }
  bool IsActionSupported(int AButtonIndex) override { (void)AButtonIndex; return true; }

  void AddView(TkvCustomGridView* AView);
  void RemoveView(TkvCustomGridView* AView);

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  using TkvControl::SetBounds;

 protected:
  TkvCustomGrid(TComponent* AOwner, const TkvGridClasses& AClasses);

  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void DoActiveTabChanged(TkvGridLevel* ALevel);
  virtual void DoLayoutChanged(TkvCustomGridView* AGridView);
  virtual void FocusedViewChanged(TkvCustomGridView* APrevView, TkvCustomGridView* ANewView);
  virtual TkvCustomGridHandlerClass GetControllerClass() const { return fClasses.Controller; }
  virtual TkvCustomGridHandlerClass GetPainterClass() const { return fClasses.Painter; }
  virtual TkvCustomGridHandlerClass GetViewInfoClass() const { return fClasses.ViewInfo; }

  void Paint() override;
  TCursor CursorAtPoint(Integer X, Integer Y) override;
  void OnLookAndFeelChange(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) override;
  void AttachChild(TkvControlChildComponent* AComponent) override;
  void DetachChild(TkvControlChildComponent* AComponent) override;
  void BoundsChanged() override;
  void ResetMouseState() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void FocusChanged() override;
  bool HandlesMouseAt(Integer X, Integer Y, TShiftState Shift) override;
  bool MayFocus() override { return false; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TkvGridLayoutChange;
  friend class TkvGridLevelTabs;
  friend class TkvGridSite;
  void SetRootLevel(TkvGridRootLevel* Value);
  void DestroyViews();
  TkvCustomGridView* FindFocusCandidate(TkvCustomGridView* APrev) const;
  // The focused view's navigator, nil when none.
  IkvNavigator* FocusedNavigator() const;

  TkvGridClasses fClasses;
  TkvGridLevel* fActiveLevel = nullptr;
  TkvGridChangeQueue fChanges{this};
  TkvGridController* fController = nullptr;
  bool fDragOpening = true;
  Integer fDragOpeningWaitTime = 800;
  TkvCustomGridView* fFocusedView = nullptr;
  bool fFocused = false;
  // Set while a leaving site hands the focus to the grid, which then keeps it.
  bool fTakingFocusFromSite = false;
  TkvGridRootLevel* fRootLevel = nullptr;
  std::unique_ptr<TkvGridLevelTabs> fLevelTabs;
  std::unique_ptr<TkvNavigatorControlNotifier> fNavigatorNotifier;
  std::vector<IkvGridNotificationListener*> fListeners;
  TkvGridPainter* fPainter = nullptr;
  bool fTabStop = true;
  TkvGridViewInfo* fViewInfo = nullptr;
  std::vector<TkvCustomGridView*> fViews;
  TkvGridActiveTabChangedEvent fOnActiveTabChanged;
  TkvGridFocusedViewChangedEvent fOnFocusedViewChanged;
  TkvGridLayoutChangedEvent fOnLayoutChanged;
  TNotifyEvent fRootLevelStylesEvents;
};

class TkvGrid : public TkvCustomGrid {
  DECLARE_CLASS(TkvGrid, TkvCustomGrid)
 public:
  explicit TkvGrid(TComponent* AOwner) : TkvCustomGrid(AOwner) {}

 protected:
  TkvGrid(TComponent* AOwner, const TkvGridClasses& AClasses) : TkvCustomGrid(AOwner, AClasses) {}
};

void kvGridInitialization();
void kvGridFinalization();
