// A details site: the area in which a level shows its detail, that is the
// view of its selected child level inside a frame, with an optional strip of
// tabs at the left or at the top that switches between the visible child
// levels. The grid's client area is the root level's details site; a master
// row shows one for its record. The tabs are a tab control of the page
// control's family placed as a real child window; it paints itself and
// hands what the grid must see (mouse, wheel, drags) to its parent.
#pragma once

#include <memory>

#include "foundation/kvClasses.h"
#include "foundation/kvControls.h"
#include "grid/kvGridCustomView.h"
#include "grid/kvGridLevel.h"
#include "pagecontrol/kvPC.h"

class TkvCustomGrid;
class TkvCustomGridDetailsSiteTabsViewInfo;
class TkvCustomGridDetailsSiteViewInfo;
class TkvCustomGridRecord;
class TkvGridDetailsSitePainter;
class TkvGridLevelTabControl;

// What survives a rebuilding of a site view info: the first tab shown.
class TkvCustomGridDetailsSiteViewInfoCachedInfo : public TObject {
  DECLARE_CLASS(TkvCustomGridDetailsSiteViewInfoCachedInfo, TObject)
 public:
  TkvCustomGridDetailsSiteViewInfoCachedInfo() = default;
  int FirstTabIndex = 0;
};

// ---------------------------------------------------------------------------
// Tab strips
// ---------------------------------------------------------------------------

class TkvGridLevelTabControlMeta : public TComponentMeta {
 public:
  using TComponentMeta::TComponentMeta;
  // The virtual constructor: a tab control for the site, without owner.
  TkvGridLevelTabControl* Create(TkvCustomGridDetailsSiteViewInfo* ASite) const;

  template <class C>
  void BindFactory() {
    TComponentMeta::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridDetailsSiteViewInfo*> && !std::is_abstract_v<C>)
      fCreateForSite = [](TkvCustomGridDetailsSiteViewInfo* site) -> TkvGridLevelTabControl* { return new C(site); };
  }

 private:
  TkvGridLevelTabControl* (*fCreateForSite)(TkvCustomGridDetailsSiteViewInfo*) = nullptr;
};
using TkvGridLevelTabControlClass = const TkvGridLevelTabControlMeta*;

class TkvCustomGridDetailsSiteTabsViewInfoMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor: made, then its tab control filled and set up.
  TkvCustomGridDetailsSiteTabsViewInfo* Create(TkvCustomGridDetailsSiteViewInfo* ASite) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomGridDetailsSiteViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomGridDetailsSiteViewInfo* site) -> TkvCustomGridDetailsSiteTabsViewInfo* {
        return new C(site);
      };
  }

 private:
  TkvCustomGridDetailsSiteTabsViewInfo* (*fCreate)(TkvCustomGridDetailsSiteViewInfo*) = nullptr;
};
using TkvCustomGridDetailsSiteTabsViewInfoClass = const TkvCustomGridDetailsSiteTabsViewInfoMeta*;

class TkvGridDetailsSiteTabsPainter;
class TkvGridDetailsSiteTabsPainterMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  TkvGridDetailsSiteTabsPainter* Create(TkvCanvas* ACanvas, TkvCustomGridDetailsSiteTabsViewInfo* AViewInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCanvas*, TkvCustomGridDetailsSiteTabsViewInfo*> &&
                  !std::is_abstract_v<C>)
      fCreate = [](TkvCanvas* canvas, TkvCustomGridDetailsSiteTabsViewInfo* info) -> TkvGridDetailsSiteTabsPainter* {
        return new C(canvas, info);
      };
  }

 private:
  TkvGridDetailsSiteTabsPainter* (*fCreate)(TkvCanvas*, TkvCustomGridDetailsSiteTabsViewInfo*) = nullptr;
};
using TkvGridDetailsSiteTabsPainterClass = const TkvGridDetailsSiteTabsPainterMeta*;

// The tabs of a site: their strip's place and size and the tab control
// that shows them.
class TkvCustomGridDetailsSiteTabsViewInfo : public TObject {
  DECLARE_CLASS_META(TkvCustomGridDetailsSiteTabsViewInfo, TObject, TkvCustomGridDetailsSiteTabsViewInfoMeta)
 public:
  explicit TkvCustomGridDetailsSiteTabsViewInfo(TkvCustomGridDetailsSiteViewInfo* ASite) : fSite(ASite) {}
  // Frees the tab control.
  ~TkvCustomGridDetailsSiteTabsViewInfo() override;
  // The second step of the virtual constructor: the tab control is made and set up.
  void Initialize();

  TkvCustomGridDetailsSiteViewInfo* Site() const { return fSite; }
  TkvGridLevelTabControl* TabControl() const { return fTabControl; }
  const TRect& Bounds() const { return fBounds; }
  // Measured when first asked for, then kept.
  int TabsHeight();
  int TabsWidth();

  virtual void AdjustTabsBounds() = 0;
  virtual int CalculateTabsHeight();
  virtual int CalculateTabsWidth();
  virtual void AdjustSiteHeight(int& AHeight) { (void)AHeight; }
  virtual void AdjustSiteWidth(int& AWidth) { (void)AWidth; }
  virtual TColor GetTabsBackgroundColor();
  virtual int GetFirstTabIndex() const;
  virtual void SetFirstTabIndex(int AValue);
  virtual bool IsVerticalTabs() const = 0;
  virtual TkvGridDetailsSiteTabsPainterClass GetTabsPainterClass() const;
  virtual bool GetTabsRotate() const { return IsVerticalTabs(); }
  virtual void GetTabControlBounds(TRect& R) { R = fBounds; }
  virtual TkvGridLevelTabControlClass GetTabControlClass() const;
  virtual TkvTabPosition GetTabPosition() const = 0;
  virtual void InitTabControl();
  virtual void FillTabs();
  virtual void UpdateCaptionMode();
  virtual void InitTabPositions();
  virtual void InitTabAppearance();
  virtual void InitTabColors();
  virtual void RefreshCaptionMode() { UpdateCaptionMode(); }
  virtual void CalculateTabs(const TRect& ABounds);
  virtual void AdjustClientBounds(TRect& R) = 0;
  // P in the site container's client coordinates; nil where no tab lies.
  virtual TkvCustomGridHitTest* GetTabsHitTest(const TPoint& P);
  virtual bool ProcessTabsDialogChar(Word ACharCode);

 protected:
  void SetBounds(const TRect& R) { fBounds = R; }

 private:
  TkvCustomGridDetailsSiteViewInfo* fSite;
  TkvGridLevelTabControl* fTabControl = nullptr;
  int fTabsHeight = 0;
  int fTabsWidth = 0;
  TRect fBounds;
};

class TkvGridDetailsSiteLeftTabsViewInfo : public TkvCustomGridDetailsSiteTabsViewInfo {
  DECLARE_CLASS(TkvGridDetailsSiteLeftTabsViewInfo, TkvCustomGridDetailsSiteTabsViewInfo)
 public:
  using TkvCustomGridDetailsSiteTabsViewInfo::TkvCustomGridDetailsSiteTabsViewInfo;
  void AdjustTabsBounds() override;
  void AdjustSiteHeight(int& AHeight) override;
  bool IsVerticalTabs() const override { return true; }
  TkvTabPosition GetTabPosition() const override { return tpLeft; }
  void AdjustClientBounds(TRect& R) override;
};

class TkvGridDetailsSiteTopTabsViewInfo : public TkvCustomGridDetailsSiteTabsViewInfo {
  DECLARE_CLASS(TkvGridDetailsSiteTopTabsViewInfo, TkvCustomGridDetailsSiteTabsViewInfo)
 public:
  using TkvCustomGridDetailsSiteTabsViewInfo::TkvCustomGridDetailsSiteTabsViewInfo;
  void AdjustTabsBounds() override;
  void AdjustSiteWidth(int& AWidth) override;
  bool IsVerticalTabs() const override { return false; }
  TkvTabPosition GetTabPosition() const override { return tpTop; }
  void AdjustClientBounds(TRect& R) override;
};

// ---------------------------------------------------------------------------
// The level tab control
// ---------------------------------------------------------------------------

// Each tab carries its level as its object. The control never takes the
// focus; a change of the selected tab selects the level in the site.
class TkvGridLevelTabControl : public TkvTabControl {
  DECLARE_CLASS_META(TkvGridLevelTabControl, TkvTabControl, TkvGridLevelTabControlMeta)
 public:
  explicit TkvGridLevelTabControl(TkvCustomGridDetailsSiteViewInfo* ASite);

  TkvCustomGridDetailsSiteViewInfo* Site() const { return fSite; }
  // True: captions show their accelerators; False: an accelerator marker is
  // dropped and any other "&" shows as it is. A change recomputes every caption.
  bool HotkeyCaptions() const { return fHotkeyCaptions; }
  void SetHotkeyCaptions(bool Value);
  // The level of the tab; nil when there is no such tab.
  TkvGridLevel* TabLevel(int ATabIndex) const;
  // Set only while an accelerator selects a tab.
  bool FocusView() const { return fFocusView; }
  // While the tabs are filled, selecting one selects no level.
  void SetFilling(bool Value) { fFilling = Value; }

  virtual void GetTabCaption(TkvGridLevel* ALevel, String& S);
  virtual TClass GetTabHitTestClass() const { return TkvGridDetailsSiteTabHitTest::StaticClass(); }
  // P in the control's client coordinates; nil where no tab lies.
  virtual TkvCustomGridHitTest* GetTabHitTest(const TPoint& P);

  bool SelectTabByAccel(WideChar AChar) override;
  void PrepareTabFont(TkvTab* ATab, TkvCanvas* ACanvas) override;
  void Change() override;
  void WndProc(TMessage& Message) override;

  // Selecting a tab may rebuild the grid's layout, whose new site makes new
  // tabs: a tab control freed while one of its own handlers runs forgets its
  // site, hides and goes once the handler is over.
  bool IsBusy() const { return fBusy > 0; }
  void ReleaseWhenIdle();

 private:
  // Hands a mouse message to the parent window at the point in its client coordinates.
  void PassMouseToParent(const TMessage& Message);

  TkvCustomGridDetailsSiteViewInfo* fSite;
  bool fHotkeyCaptions = true;
  bool fFocusView = false;
  bool fFilling = false;
  int fBusy = 0;
};

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

class TkvGridDetailsSitePainterMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  TkvGridDetailsSitePainter* Create(TkvCanvas* ACanvas, TkvCustomGridDetailsSiteViewInfo* AViewInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCanvas*, TkvCustomGridDetailsSiteViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCanvas* canvas, TkvCustomGridDetailsSiteViewInfo* info) -> TkvGridDetailsSitePainter* {
        return new C(canvas, info);
      };
  }

 private:
  TkvGridDetailsSitePainter* (*fCreate)(TkvCanvas*, TkvCustomGridDetailsSiteViewInfo*) = nullptr;
};
using TkvGridDetailsSitePainterClass = const TkvGridDetailsSitePainterMeta*;

// The frame, the tab area and the background behind the view's site window.
class TkvGridDetailsSitePainter : public TObject {
  DECLARE_CLASS_META(TkvGridDetailsSitePainter, TObject, TkvGridDetailsSitePainterMeta)
 public:
  TkvGridDetailsSitePainter(TkvCanvas* ACanvas, TkvCustomGridDetailsSiteViewInfo* AViewInfo)
      : fCanvas(ACanvas), fViewInfo(AViewInfo) {}
  TkvCanvas* Canvas() const { return fCanvas; }
  TkvCustomGridDetailsSiteViewInfo* ViewInfo() const { return fViewInfo; }

  virtual void DrawSiteBackground();
  virtual void DrawSiteFrame();
  virtual void DrawSiteTabs();
  virtual void PaintDetailsSiteParts();

 private:
  TkvCanvas* fCanvas;
  TkvCustomGridDetailsSiteViewInfo* fViewInfo;
};

// Paints nothing: the tab control is a window that paints its own tabs.
class TkvGridDetailsSiteTabsPainter : public TObject {
  DECLARE_CLASS_META(TkvGridDetailsSiteTabsPainter, TObject, TkvGridDetailsSiteTabsPainterMeta)
 public:
  TkvGridDetailsSiteTabsPainter(TkvCanvas* ACanvas, TkvCustomGridDetailsSiteTabsViewInfo* AViewInfo)
      : fCanvas(ACanvas), fViewInfo(AViewInfo) {}
  TkvCanvas* Canvas() const { return fCanvas; }
  TkvCustomGridDetailsSiteTabsViewInfo* ViewInfo() const { return fViewInfo; }
  virtual void Paint() {}

 private:
  TkvCanvas* fCanvas;
  TkvCustomGridDetailsSiteTabsViewInfo* fViewInfo;
};

// ---------------------------------------------------------------------------
// The site view info
// ---------------------------------------------------------------------------

// The layout of one details site. Its maker supplies what the base leaves
// open: the canvas and the window that hosts the tabs, the master record,
// the available size, the active view and level, the tab selection, whether
// a level has data and what a tab hit test adds. The tabs are made in the
// step after construction, since filling them asks those answers.
class TkvCustomGridDetailsSiteViewInfo : public TkvComponent {
  DECLARE_CLASS(TkvCustomGridDetailsSiteViewInfo, TkvComponent)
 public:
  explicit TkvCustomGridDetailsSiteViewInfo(TkvGridLevel* ALevel) : TkvComponent(nullptr), fLevel(ALevel) {}
  ~TkvCustomGridDetailsSiteViewInfo() override;
  void AfterConstruction() override;
  // Hides the active view's site, then frees the tabs. The base destructor
  // reaches no descendant's answers, so a descendant's destructor calls this
  // first; it runs once.
  void BeforeDestruction();

  TkvGridLevel* Level() const { return fLevel; }
  TkvCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return fTabsViewInfo.get(); }
  bool HasTabs() const { return fTabsViewInfo != nullptr; }
  const TRect& Bounds() const { return fBounds; }

  virtual int CalculateSiteHeight();
  virtual int CalculateSiteWidth();
  virtual TColor GetSiteBackgroundColor();
  virtual TkvCanvas* GetSiteCanvas() = 0;
  virtual void GetSiteClientBounds(TRect& R);
  virtual TWinControl* GetSiteContainer() = 0;
  // The design controller of what the site shows: only while the grid is
  // designed, none at run time.
  virtual TkvCustomGridDesignController* GetSiteDesignController() = 0;
  virtual int GetEmptySiteHeight() { return 100; }
  virtual int GetEmptySiteWidth() { return 200; }
  virtual TColor GetFrameColor();
  virtual int GetFrameWidth();
  virtual bool GetFullyVisible() { return fFullyVisible; }
  virtual int GetSiteHeight() { return CalculateSiteHeight(); }
  virtual TkvCustomGridRecord* GetMasterRecord() = 0;
  virtual int GetMaxSiteHeight() = 0;
  virtual int GetMaxNormalHeight() { return 2147483647; }
  virtual int GetMaxSiteWidth() = 0;
  virtual int GetMinSiteWidth() { return GetMaxSiteWidth(); }
  virtual int GetNormalHeight() { return fNormalHeight; }
  virtual int GetSiteWidth() { return CalculateSiteWidth(); }
  virtual TkvGridDetailsSitePainterClass GetSitePainterClass() const;
  virtual TkvCustomGridDetailsSiteTabsViewInfoClass GetTabsViewInfoClass();
  virtual TkvCustomGridView* FindActiveGridView() = 0;
  virtual bool HasActiveGridView();
  // Remembered once found; nil while the remembered view is being destroyed.
  virtual TkvCustomGridView* GetActiveGridView();
  virtual TkvGridLevel* GetSiteActiveLevel() = 0;
  virtual bool IsSiteVisible() { return true; }
  virtual void GetTabDefaultParams(TkvViewParams& AParams);
  virtual void GetTabLevelParams(TkvGridLevel* ALevel, TkvViewParams& AParams);
  virtual void InitTabHitTest(TkvGridDetailsSiteTabHitTest* AHitTest) = 0;
  // C becomes a new cached info; with tabs it keeps the first tab shown.
  virtual void SaveToCache(TkvCustomGridDetailsSiteViewInfoCachedInfo*& C);
  virtual TClass GetCachedInfoClass() const { return TkvCustomGridDetailsSiteViewInfoCachedInfo::StaticClass(); }
  // With tabs, the first tab shown comes from C; C is freed and cleared.
  virtual void RestoreFromCache(TkvCustomGridDetailsSiteViewInfoCachedInfo*& C);
  virtual void PrepareTabs();
  // Lays the site out with its top-left corner at (ALeft, ATop).
  virtual void CalculateSite(int ALeft, int ATop);
  virtual void SelectTabLevel(TkvGridLevel* ALevel, bool AFocusView) = 0;
  virtual bool LevelHasData(TkvGridLevel* ALevel) = 0;
  // P in the site container's coordinates; nil: nothing of the site there.
  virtual TkvCustomGridHitTest* GetSiteHitTest(const TPoint& P);
  virtual bool IsTabShown(TkvGridLevel* ALevel);
  virtual bool TabsUseHotkeys() { return false; }
  virtual void SetActiveViewVisible(bool AVisible);

  void PaintSite(TkvCanvas* ACanvas);
  bool ProcessSiteDialogChar(Word ACharCode);
  // The client bounds grown by the frame width on every side.
  void GetFrameBounds(TRect& R);
  TkvLookAndFeel* GetLookAndFeel() const;
  TkvCustomGrid* Grid() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // What the frame and the tabs take of the bounds, across and down.
  TPoint GetOverhead();
  // The room offered to the view: the largest site less that overhead.
  TPoint GetAvailableViewSize();

  TkvGridLevel* fLevel;
  std::unique_ptr<TkvCustomGridDetailsSiteTabsViewInfo> fTabsViewInfo;
  TRect fBounds;
  TkvCustomGridView* fActiveGridView = nullptr;
  bool fFullyVisible = false;
  int fNormalHeight = 0;
  bool fReleased = false;
};
