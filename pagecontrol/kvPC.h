// The tab control of the newer library and its page control: the tab list
// with its visible-tab list, the tab slants, the image list wrapper, the base
// of the tab painters with the read-only view of the control they use, the
// tab control with its layout, scrolling, keyboard and mouse, and the page
// control whose tabs belong to tab sheets. Every style-dependent size and all
// drawing come from the painter chosen by Style (kvPCPainters).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "foundation/kvClasses.h"
#include "foundation/kvControls.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeels.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Sets.h"

class TkvCustomTabControl;
class TkvPageControl;
class TkvTabSheet;
class TkvTabs;
class TkvPCCustomPainter;
class TkvPCGoDialog;

enum TkvTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TkvPCNavigatorPosition { npLeftTop, npLeftBottom, npRightTop, npRightBottom };
enum TkvPCOption {
  pcoCloseButton, pcoFixedTabWidthWhenRotated, pcoGoDialog, pcoGradient, pcoGradientClientArea, pcoNoArrows,
  pcoRedrawOnResize, pcoSort, pcoTopToBottomText, pcoUsePageColorForTab
};
constexpr TkvPCOption SetHigh(TkvPCOption) { return pcoUsePageColorForTab; }
using TkvPCOptions = TSet<TkvPCOption>;
constexpr TkvPCOptions kvPCDefaultOptions{pcoGradient, pcoGradientClientArea, pcoRedrawOnResize};
using TkvPCStyleID = Integer;
constexpr TkvPCStyleID kvPCDefaultStyle = 0;

// The navigation buttons, numbered as the painters and the layout count them.
enum TkvPCNavigatorButton { nbTopLeft, nbBottomRight, nbGoDialog, nbClose };
constexpr TkvPCNavigatorButton SetHigh(TkvPCNavigatorButton) { return nbClose; }
using TkvPCNavigatorButtons = TSet<TkvPCNavigatorButton>;
enum TkvPCNavigatorButtonState { nbsNormal, nbsPressed, nbsHot, nbsDisabled };

// What changed in a tab; every kind but the layout goes to the painter's RepaintTab.
enum TkvTabChangedType {
  tctCaption, tctColor, tctEnabled, tctFocus, tctHighlighted, tctHotTrack, tctActive, tctLayout, tctPressed,
  tctSelected, tctKeyboardFocus
};

// 0 horizontal, 1 vertical read from bottom to top, 2 vertical read from top to bottom.
enum TkvPCTextDirection { tdHorizontal, tdVertBottomToTop, tdVertTopToBottom };
// 0 a leading row with tabs at the top or bottom, 1 a trailing one; 2 and 3 at the left or right.
enum TkvTabRowKind { trkTopLeading, trkTopTrailing, trkLeftLeading, trkLeftTrailing };

using TkvPCCanCloseEvent = TEvent<void(TObject* Sender, bool& ACanClose)>;
using TkvTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;
using TkvDrawTabEvent = TEvent<void(TkvCustomTabControl* AControl, class TkvTab* ATab, bool& DefaultDraw)>;
using TkvDrawTabExEvent = TEvent<void(TkvCustomTabControl* AControl, class TkvTab* ATab, TFont* Font)>;
using TkvGetTabImageEvent = TEvent<void(TObject* Sender, Integer TabIndex, Integer& ImageIndex)>;
using TkvPageChangingEvent = TEvent<void(TObject* Sender, TkvTabSheet* NewPage, bool& AllowChange)>;

// ---------------------------------------------------------------------------
// Tabs and the visible-tab list
// ---------------------------------------------------------------------------

class TkvTab : public TPersistent {
  DECLARE_CLASS(TkvTab, TPersistent)
 public:
  TkvTab(TkvTabs* ATabs, Integer AIndex);
  ~TkvTab() override;

  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  TColor Color() const { return fColor; }
  void SetColor(TColor Value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  bool Highlighted() const { return fHighlighted; }
  void SetHighlighted(bool Value);
  // The control's effective image (-1 without a usable image list); writing stores the raw value.
  Integer ImageIndex() const;
  void SetImageIndex(Integer Value);
  Integer RawImageIndex() const { return fImageIndex; }
  // Form files keep the image index only when it is not the tab's index.
  bool IsImageIndexStored() const { return fImageIndex != fIndex; }
  Integer Index() const { return fIndex; }
  TObject* Object() const { return fObject; }
  void SetObject(TObject* Value) { fObject = Value; }
  bool Selected() const { return fSelected; }
  void SetSelected(bool Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  TkvTabs* Tabs() const { return fTabs; }

  Integer GetVisibleIndex() const;
  TkvCustomTabControl* GetParentControl() const;
  bool IsActive() const;
  bool IsHot() const;
  bool IsPressed() const;
  bool IsFocused() const;
  bool GetRealEnabled() const;
  Integer GetNormalLength() const;
  TRect GetNormalRect() const;
  TRect GetBoundsRect() const;
  TRect GetVisibleRect() const;
  bool IsVisibleOnScreen() const;
  TkvTabRowKind GetRowKind() const;
  // 1 .. 12 by row kind and text direction.
  int GetOrientation() const;

  // Layout state, valid after the control's last layout.
  Integer NormalWidth() const { return fNormalWidth; }
  void SetNormalWidth(Integer Value);
  // The painter's width of the tab, measured when first asked for after a change.
  Integer MeasuredWidth();
  void ForgetMeasuredWidth();
  const TPoint& NormalPosition() const { return fNormalPosition; }
  void SetNormalPosition(const TPoint& Value) { fNormalPosition = Value; }
  Integer Row() const { return fRow; }
  void SetRow(Integer Value) { fRow = Value; }
  Integer VisibleRow() const { return fVisibleRow; }
  void SetVisibleRow(Integer Value) { fVisibleRow = Value; }
  // The painter's cached bitmaps (the caption's as drawn, turned for vertical
  // text); made on first use, owned by the tab.
  TBitmap* PaintBitmap();
  TBitmap* VerticalTextBitmap() const { return fVerticalTextBitmap.get(); }
  TBitmap* NeedVerticalTextBitmap();
  void ResetVerticalTextBitmap() { fVerticalTextBitmap.reset(); }

  void Changed(TkvTabChangedType AKind);
  void RepaintIfImage();

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  friend class TkvTabs;
  String fCaption;
  TColor fColor = clDefault;
  bool fEnabled = true;
  bool fHighlighted = false;
  Integer fImageIndex;
  Integer fIndex;
  TObject* fObject = nullptr;
  std::unique_ptr<TBitmap> fPaintBitmap;
  Integer fRow = 0;
  bool fSelected = false;
  TPoint fNormalPosition;
  Integer fNormalWidth = 0;
  // The painter's measure of the tab, kept until what it depends on changes.
  Integer fMeasuredWidth = 0;
  bool fMeasured = false;
  TkvTabs* fTabs;
  std::unique_ptr<TBitmap> fVerticalTextBitmap;
  bool fVisible = true;
  Integer fVisibleRow = 0;
};

class TkvTabs : public TStrings {
  DECLARE_CLASS(TkvTabs, TStrings)
 public:
  explicit TkvTabs(TkvCustomTabControl* AParent);
  ~TkvTabs() override;

  void Clear() override;
  void Delete(int Index) override;
  void Insert(int Index, const String& S) override;
  void Move(int CurIndex, int NewIndex) override;

  TkvTab* Tabs(Integer AIndex) const { return GetTab(AIndex); }
  TkvTab* GetTab(Integer AIndex) const;
  TkvTab* GetVisibleTab(Integer AVisibleIndex) const;
  Integer VisibleCount() const;
  TkvCustomTabControl* Parent() const { return fParent; }
  Integer NormalHeight() const { return fNormalHeight; }
  void SetNormalHeight(Integer Value) { fNormalHeight = Value; }
  // Whether a tab's normal width may differ from its measured one, or the
  // visible tabs changed, since the widths were last set from the measures;
  // and what the visible tabs' widths then came to.
  bool WidthsStale() const { return fWidthsStale; }
  void WidthsChanged() { fWidthsStale = true; }
  void SetWidthsMeasured(Integer AVisibleWidthSum) {
    fVisibleWidthSum = AVisibleWidthSum;
    fWidthsStale = false;
  }
  Integer VisibleWidthSum() const { return fVisibleWidthSum; }
  // How many tabs are selected (besides the active one, under a multi-selecting style).
  Integer SelectedCount() const { return fSelectedCount; }

  virtual void ExtractTab(Integer AIndex, bool ASkip);
  [[noreturn]] virtual void IndexError(const String& AMethodName, Integer AIndex) const;

  void TabChanged(Integer AVisibleIndex, TkvTabChangedType AKind);
  void SetHotTab(Integer AVisibleIndex);
  void SetFocusedTab(Integer AVisibleIndex);
  void UpdateSelectedVisibleIndex();
  void ResetVerticalTextBitmaps();
  void RepaintImageTabs();
  void ReindexTabs(Integer AFirst, Integer ALast);

 protected:
  String Get(int Index) const override;
  int GetCount() const override { return static_cast<int>(fItems.size()); }
  TObject* GetObject(int Index) const override;
  void Put(int Index, const String& S) override;
  void PutObject(int Index, TObject* AObject) override;
  // Within BeginUpdate and EndUpdate the control lays its tabs out once, at the end.
  void SetUpdateState(bool Updating) override;

 private:
  bool fNotification = false;
  bool fInUpdate = false;
  TkvCustomTabControl* fParent;
  Integer fNormalHeight = 0;
  std::vector<TkvTab*> fItems;
  bool fUpdating = false;
  bool fWidthsStale = true;
  Integer fVisibleWidthSum = 0;
  Integer fSelectedCount = 0;
  friend class TkvTab;
};

class TkvVisibleTabList : public TObject {
  DECLARE_CLASS(TkvVisibleTabList, TObject)
 public:
  explicit TkvVisibleTabList(TkvCustomTabControl* AControl) : fControl(AControl) {}
  Integer Count() const { return static_cast<Integer>(fItems.size()); }
  TkvTab* GetTab(Integer AVisibleIndex) const;
  Integer IndexOf(Integer ATabIndex) const;
  bool Find(Integer ATabIndex, Integer& APosition) const;
  void Add(Integer ATabIndex);
  void Remove(Integer ATabIndex);
  void Rebuild();
  Integer TabIndexAt(Integer AVisibleIndex) const { return fItems[size_t(AVisibleIndex)]; }

 private:
  TkvCustomTabControl* fControl;
  std::vector<Integer> fItems;
};

// ---------------------------------------------------------------------------
// Tab slants
// ---------------------------------------------------------------------------

enum TkvTabSlantKind { skCutCorner, skSlant };
enum TkvTabSlantPosition { spLeft, spRight };
constexpr TkvTabSlantPosition SetHigh(TkvTabSlantPosition) { return spRight; }
using TkvTabSlantPositions = TSet<TkvTabSlantPosition>;

class TkvTabSlants : public TPersistent {
  DECLARE_CLASS(TkvTabSlants, TPersistent)
 public:
  explicit TkvTabSlants(TPersistent* AOwner) : fOwner(AOwner) {}
  void Assign(const TPersistent* Source) override;
  TkvTabSlantKind Kind() const { return fKind; }
  void SetKind(TkvTabSlantKind Value);
  TkvTabSlantPositions Positions() const { return fPositions; }
  void SetPositions(TkvTabSlantPositions Value);
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  void Changed();
  TPersistent* fOwner;
  TkvTabSlantKind fKind = skSlant;
  TkvTabSlantPositions fPositions{spLeft};
  TNotifyEvent fOnChange;
};

// ---------------------------------------------------------------------------
// The image list wrapper: the control's images, turned for vertical text
// ---------------------------------------------------------------------------

using TkvPCPrepareBitmapEvent = TEvent<void(TBitmap* ABitmap, Integer AImageIndex)>;

class TkvPCImageList : public TObject {
  DECLARE_CLASS(TkvPCImageList, TObject)
 public:
  explicit TkvPCImageList(TkvCustomTabControl* AParent);
  ~TkvPCImageList() override;

  TCustomImageList* BaseImages() const { return fBaseImages; }
  void SetBaseImages(TCustomImageList* Value);
  TkvPCTextDirection Rotation() const { return fRotation; }
  void SetRotation(TkvPCTextDirection Value);
  TSize GetImageSize() const;
  TSize GetRotatedImageSize() const;
  void Draw(TCanvas* ACanvas, Integer X, Integer Y, bool AEnabled, TColor ABackgroundColor, Integer AIndex);

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TkvPCPrepareBitmapEvent& OnPrepareBitmap() const { return fOnPrepareBitmap; }
  void SetOnPrepareBitmap(TkvPCPrepareBitmapEvent Value) { fOnPrepareBitmap = std::move(Value); }

 private:
  // A turned image, kept with what its pixels were made of: enabled or not,
  // and the background it was drawn on (a colour, or a gradient piece).
  struct TRotatedImage {
    bool Enabled = true;
    std::vector<Cardinal> Background;
    std::unique_ptr<TBitmap> Bitmap;
    bool Valid = false;
  };
  void BaseImagesChanged(TObject* Sender);
  void BaseImagesFreed(TObject* Sender);
  void Changed();
  void Rebuild();
  void PaintInto(TBitmap* ABitmap, Integer AIndex, bool AEnabled, TColor ABackgroundColor);
  void PaintBackground(TBitmap* ABitmap, Integer AIndex, TColor ABackgroundColor);

  TChangeLink fChangeLink;
  TCustomImageList* fBaseImages = nullptr;
  std::unique_ptr<TkvFreeNotificator> fFreeNotificator;
  TkvPCTextDirection fRotation = tdHorizontal;
  TkvCustomTabControl* fParent;
  std::vector<TRotatedImage> fRotatedImages;
  TNotifyEvent fOnChange;
  TkvPCPrepareBitmapEvent fOnPrepareBitmap;
};

// ---------------------------------------------------------------------------
// Painter base: the class methods, the control's read-only view, the painter
// ---------------------------------------------------------------------------

using TkvPCPainterClass = const class TkvPCPainterMeta*;

// A painter class: its virtual constructor and its class methods. Each class
// method is a static member of the painter class taking the class reference
// (the class it is called on), bound here for the most derived class.
class TkvPCPainterMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  TkvPCCustomPainter* Create(TkvCustomTabControl* AParentControl) const;
  bool AllowRotate() const { return fAllowRotate(this); }
  bool AlwaysUsePageColorForTab() const { return fAlwaysUsePageColorForTab(this); }
  // 0 tab-like, 1 buttons, 2 flat buttons.
  int GetStyleKind() const { return fGetStyleKind(this); }
  TkvPCStyleID GetStyleID() const { return fGetStyleID(this); }
  String GetStyleName() const { return fGetStyleName(this); }
  bool IsMainStyleFor(TkvLookAndFeel* ALookAndFeel) const { return fIsMainStyleFor(this, ALookAndFeel); }
  bool IsDefaultStyleFor(TkvLookAndFeel* ALookAndFeel) const { return fIsDefaultStyleFor(this, ALookAndFeel); }
  bool KeepsSelectedRowNextToPage() const { return fKeepsSelectedRowNextToPage(this); }
  bool AllowMultiSelection() const { return fAllowMultiSelection(this); }
  bool PressesTabs() const { return fPressesTabs(this); }

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomTabControl*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomTabControl* c) -> TkvPCCustomPainter* { return new C(c); };
    fAllowRotate = &C::AllowRotate;
    fAlwaysUsePageColorForTab = &C::AlwaysUsePageColorForTab;
    fGetStyleKind = &C::GetStyleKind;
    fGetStyleID = &C::GetStyleID;
    fGetStyleName = &C::GetStyleName;
    fIsMainStyleFor = &C::IsMainStyleFor;
    fIsDefaultStyleFor = &C::IsDefaultStyleFor;
    fKeepsSelectedRowNextToPage = &C::KeepsSelectedRowNextToPage;
    fAllowMultiSelection = &C::AllowMultiSelection;
    fPressesTabs = &C::PressesTabs;
  }

 private:
  TkvPCCustomPainter* (*fCreate)(TkvCustomTabControl*) = nullptr;
  bool (*fAllowRotate)(TkvPCPainterClass) = nullptr;
  bool (*fAlwaysUsePageColorForTab)(TkvPCPainterClass) = nullptr;
  int (*fGetStyleKind)(TkvPCPainterClass) = nullptr;
  TkvPCStyleID (*fGetStyleID)(TkvPCPainterClass) = nullptr;
  String (*fGetStyleName)(TkvPCPainterClass) = nullptr;
  bool (*fIsMainStyleFor)(TkvPCPainterClass, TkvLookAndFeel*) = nullptr;
  bool (*fIsDefaultStyleFor)(TkvPCPainterClass, TkvLookAndFeel*) = nullptr;
  bool (*fKeepsSelectedRowNextToPage)(TkvPCPainterClass) = nullptr;
  bool (*fAllowMultiSelection)(TkvPCPainterClass) = nullptr;
  bool (*fPressesTabs)(TkvPCPainterClass) = nullptr;
};

// What a painter reads of its control.
class TkvPCPainterParentInfo : public TObject {
  DECLARE_CLASS(TkvPCPainterParentInfo, TObject)
 public:
  explicit TkvPCPainterParentInfo(TkvCustomTabControl* AControl) : fControl(AControl) {}
  TkvCustomTabControl* Control() const { return fControl; }
  TkvCanvas* Canvas() const;
  TFont* Font() const;
  TColor Color() const;
  Integer Height() const;
  Integer Width() const;
  bool HideTabs() const;
  Integer ImageBorder() const;
  Integer SelectedTab() const;
  bool MultiLine() const;
  TkvPCNavigatorButtons NavigatorButtons() const;
  TkvPCNavigatorButtonState NavigatorButtonState(TkvPCNavigatorButton AButton) const;
  TkvPCNavigatorPosition NavigatorPosition() const;
  TkvPCOptions Options() const;
  bool RaggedRight() const;
  TkvTabSlants* TabSlants() const;
  bool Rotate() const;
  Integer RowCount() const;
  bool ScrollOpposite() const;
  bool ShowFrame() const;
  Integer TabHeight() const;
  TkvTabPosition TabPosition() const;
  Integer TabWidth() const;
  Integer OppositeRowCount() const;
  bool FixedFrameWidth() const;
  const TRect& LeadingBand() const;
  const TRect& TrailingBand() const;
  TkvTab* VisibleTab(Integer AVisibleIndex) const;
  Integer VisibleTabCount() const;
  TWinControl* ActivePageControl() const;
  TWinControl* TabPage(Integer AVisibleIndex) const;
  TColor PageColor(Integer AVisibleIndex) const;
  TColor TabColor(Integer AVisibleIndex) const;
  bool HasRowsOnBothSides() const;

 private:
  TkvCustomTabControl* fControl;
};

// The area the tabs may use, as a painter computes it for a set of buttons.
struct TkvPCTabsAreaInfo {
  TRect TabsArea;
  Integer BandAdjustment1 = 0, BandAdjustment2 = 0;
  Integer RowSpacing = 0;
  Integer AvailableLength = 0;
  TPoint StartPoint, EndPoint;
};

// The layout of the image and the caption of the tab being drawn.
struct TkvPCImageAndTextInfo {
  Integer VisibleIndex = -1;
  TRect ImageRect, TextRect;
};

struct TkvPCOffsets {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TkvPCPair {
  Integer First = 0, Second = 0;
};

class TkvPCCustomPainter : public TObject {
  DECLARE_CLASS_META(TkvPCCustomPainter, TObject, TkvPCPainterMeta)
 public:
  explicit TkvPCCustomPainter(TkvCustomTabControl* AParentControl);
  ~TkvPCCustomPainter() override;

  // Class methods.
  static bool AllowRotate(TkvPCPainterClass) { return true; }
  static bool AlwaysUsePageColorForTab(TkvPCPainterClass) { return false; }
  static int GetStyleKind(TkvPCPainterClass) { return 0; }
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return -1; }
  static String GetStyleName(TkvPCPainterClass) { return String(); }
  static bool IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel*) { return false; }
  static bool IsDefaultStyleFor(TkvPCPainterClass, TkvLookAndFeel*) { return false; }
  static bool KeepsSelectedRowNextToPage(TkvPCPainterClass) { return true; }
  static bool AllowMultiSelection(TkvPCPainterClass) { return false; }
  static bool PressesTabs(TkvPCPainterClass) { return false; }

  TkvCustomTabControl* ParentControl() const { return fParentControl; }
  TkvPCPainterParentInfo* ParentInfo() const { return fParentInfo.get(); }
  const TkvPCImageAndTextInfo& ImageAndTextInfo() const { return fImageAndTextInfo; }

  virtual Integer CalculateTabNormalWidth(TkvTab* ATab) = 0;
  virtual void GetTabCorrection(Integer AVisibleIndex, TkvPCOffsets& ACorrection);
  virtual void DrawTabImageAndText(Integer AVisibleIndex);
  virtual void FillPageClientRect();
  virtual Integer GetButtonsDistance(TkvPCNavigatorButton AButton1, TkvPCNavigatorButton AButton2);
  virtual Integer GetButtonsRegionFromTabsOffset() { return 0; }
  virtual Integer GetButtonsRegionHOffset() { return 0; }
  virtual Integer GetButtonsRegionWOffset() { return 0; }
  virtual TColor GetPageColor();
  virtual void GetPageClientRectOffset(TRect& R);
  virtual void GetTabsRectOffset(TRect& R);
  virtual void GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) = 0;
  virtual void GetDrawImageWithoutTextOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) = 0;
  virtual void GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) = 0;
  virtual Integer GetFrameWidth() { return 0; }
  virtual void DoAfterPaintTab(Integer AVisibleIndex);
  virtual Integer GetImageTextDistance(Integer AVisibleIndex) = 0;
  virtual Integer GetMinTabNormalWidth(Integer AVisibleIndex) = 0;
  virtual TColor GetTabColor(Integer AVisibleIndex) = 0;
  virtual TColor GetTabBaseColor(Integer AVisibleIndex);
  // A new region (the caller frees it).
  virtual TkvRegion* GetTabClipRegion(Integer AVisibleIndex);
  virtual TkvRegionOperation GetTabClipRegionOperation(Integer AVisibleIndex) { (void)AVisibleIndex; return roIntersect; }
  virtual void GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) = 0;
  virtual void GetNativeTabPartAndState(Integer AVisibleIndex, int& APart, int& AState);
  // Where the tab itself lies in its upright paint bitmap (native painters):
  // all of the bitmap unless the painter lets it cover more than the tab.
  virtual TRect GetNativeTabUprightRect(Integer AVisibleIndex);
  virtual void GetButtonsRegionExtension(TRect& R) { R = TRect(); }
  virtual void GetTabsSpacing(TkvPCPair& ASpacing) { ASpacing = TkvPCPair(); }
  virtual void CalculateTabsArea(TkvPCNavigatorButtons AButtons, TkvPCTabsAreaInfo& AInfo) = 0;
  virtual void GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) = 0;
  virtual void BeforeLayout() {}
  virtual void PaintTabsAndPage();
  virtual void SetTabImageAndTextRects(Integer AVisibleIndex, const TRect& AImageRect, const TRect& ATextRect);
  virtual void InvalidateTab(Integer AVisibleIndex);
  virtual bool IsNativePainting() { return false; }
  virtual bool GetButtonAtPoint(Integer X, Integer Y, TkvPCNavigatorButton& AButton) = 0;
  virtual bool IsPointInTab(Integer AVisibleIndex, Integer X, Integer Y) { (void)AVisibleIndex, (void)X, (void)Y; return true; }
  virtual bool IsTabRaised(Integer AVisibleIndex) = 0;
  virtual bool DrawsContentLast(Integer AVisibleIndex) { (void)AVisibleIndex; return false; }
  virtual bool NeedsRedrawOnResize() { return IsNativePainting(); }
  virtual bool HasFrame();
  virtual void Paint() { PaintTabsAndPage(); }
  virtual void PaintButtons() = 0;
  virtual void PaintPageArea();
  virtual void PaintFrame() = 0;
  virtual void PaintTabs() = 0;
  virtual void PrepareTabBitmap(TBitmap* ABitmap, const TRect& ABitmapRect, Integer AVisibleIndex) {
    (void)ABitmap, (void)ABitmapRect, (void)AVisibleIndex;
  }
  virtual void RepaintButton(TkvPCNavigatorButton AButton, TkvPCNavigatorButtonState APreviousState) {
    (void)AButton, (void)APreviousState;
  }
  virtual void RepaintTab(Integer AVisibleIndex, TkvTabChangedType AKind) { (void)AVisibleIndex, (void)AKind; }
  virtual Integer CalculateTabNormalHeight() = 0;
  virtual void GetGoDialogButtonBounds(TRect& R) = 0;

  // Shared by the styles.
  TkvCanvas* Canvas() const;
  // The page rectangle (with frame) and the page client rectangle, in control coordinates.
  TRect GetPageFrameRect();
  TRect GetPageClientRect();
  // Offsets given as if the tabs were at the top, turned for the tab position.
  TRect RotateOffsets(const TRect& AOffsets) const;
  TkvPCTextDirection TextDirection() const;
  TColor GetTabTextColor(Integer AVisibleIndex);
  // The clip stack: save pushes the current clip, restore selects the top entry back (nothing when empty).
  void SaveClipRgn();
  void RestoreClipRgn();
  int SavedClipRgnCount() const { return static_cast<int>(fSavedClipRegions.size()); }
  // Saves, then intersects with R (or replaces the clip with R); false and nothing done for an
  // empty R or, when intersecting, an R outside the visible area.
  bool SetClipRect(const TRect& R, bool AIntersect = true);
  TkvPCPainterClass PainterClass() const { return ClassType(); }
  // Another surface to paint on (a tab sheet's), nil for the control's own canvas.
  void SetCanvasOverride(TkvCanvas* ACanvas) { fCanvasOverride = ACanvas; }
  // Forgets what one paint measured once.
  void ResetPaintCache() { fCaptionHeight = -1; }
  // The height of "Zg" in the canvas font.
  Integer CaptionHeight();

 protected:
  void CalculateTabContentRects(Integer AVisibleIndex, const TRect& ATabRect, TkvPCTextDirection ADirection,
                                TRect& AImageRect, TRect& ATextRect, String& AText);
  void DrawTabText(TCanvas* ACanvas, const TRect& R, const String& AText, bool AEnabled,
                   TkvPCTextDirection ADirection, Integer AVisibleIndex);
  TkvPCImageAndTextInfo fImageAndTextInfo;

 private:
  TkvCustomTabControl* fParentControl;
  std::unique_ptr<TkvPCPainterParentInfo> fParentInfo;
  std::vector<HRGN> fSavedClipRegions;
  TkvCanvas* fCanvasOverride = nullptr;
  Integer fCaptionHeight = -1;
};

// ---------------------------------------------------------------------------
// The tab control
// ---------------------------------------------------------------------------

class TkvCustomTabControl : public TkvControl {
  DECLARE_CLASS(TkvCustomTabControl, TkvControl)
 public:
  explicit TkvCustomTabControl(TComponent* AOwner);
  ~TkvCustomTabControl() override;

  bool Focusable() const { return fFocusable; }
  void SetFocusable(bool Value) { fFocusable = Value; }
  bool HideTabs() const { return fHideTabs; }
  void SetHideTabs(bool Value);
  bool HotTrack() const { return fHotTrack; }
  void SetHotTrack(bool Value);
  Integer ImageBorder() const { return fImageBorder; }
  void SetImageBorder(Integer Value);
  TCustomImageList* Images() const { return fImages->BaseImages(); }
  void SetImages(TCustomImageList* Value) { fImages->SetBaseImages(Value); }
  Integer MaxRotatedTabWidth();
  void SetMaxRotatedTabWidth(Integer Value);
  bool MultiLine() const { return fMultiLine; }
  void SetMultiLine(bool Value);
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool Value) { fMultiSelect = Value; }
  TkvPCNavigatorPosition NavigatorPosition() const { return fNavigatorPosition; }
  void SetNavigatorPosition(TkvPCNavigatorPosition Value);
  TkvPCOptions Options() const { return fOptions; }
  void SetOptions(TkvPCOptions Value);
  bool OwnerDraw() const { return fOwnerDraw; }
  void SetOwnerDraw(bool Value);
  bool RaggedRight() const { return fRaggedRight; }
  void SetRaggedRight(bool Value);
  bool Rotate() const { return fRotate; }
  void SetRotate(bool Value);
  bool ScrollOpposite() const { return fScrollOpposite; }
  void SetScrollOpposite(bool Value);
  bool ShowFrame() const { return fShowFrame; }
  void SetShowFrame(bool Value);
  TkvPCStyleID Style() const { return fStyle; }
  void SetStyle(TkvPCStyleID Value);
  Smallint TabHeight() const { return fTabHeight; }
  void SetTabHeight(Smallint Value);
  Integer TabIndex() const { return fTabIndex; }
  void SetTabIndex(Integer Value);
  TkvTabPosition TabPosition() const { return fTabPosition; }
  void SetTabPosition(TkvTabPosition Value);
  TkvTabs* Tabs() const { return fTabs.get(); }
  void SetTabs(const TStrings* Value) { fTabs->Assign(Value); }
  TkvTabSlants* TabSlants() const { return fTabSlants.get(); }
  void SetTabSlants(const TkvTabSlants* Value) { fTabSlants->Assign(Value); }
  Smallint TabWidth() const { return fTabWidth; }
  void SetTabWidth(Smallint Value);
  TAlignment TabCaptionAlignment() const { return fTabCaptionAlignment; }
  void SetTabCaptionAlignment(TAlignment Value);
  bool FixedFrameWidth() const { return fFixedFrameWidth; }
  void SetFixedFrameWidth(bool Value);

  const TkvPCCanCloseEvent& OnCanClose() const { return fOnCanClose; }
  void SetOnCanClose(TkvPCCanCloseEvent Value) { fOnCanClose = std::move(Value); }
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TkvTabChangingEvent& OnChanging() const { return fOnChanging; }
  void SetOnChanging(TkvTabChangingEvent Value) { fOnChanging = std::move(Value); }
  const TkvDrawTabEvent& OnDrawTab() const { return fOnDrawTab; }
  void SetOnDrawTab(TkvDrawTabEvent Value) { fOnDrawTab = std::move(Value); }
  const TkvDrawTabExEvent& OnDrawTabEx() const { return fOnDrawTabEx; }
  void SetOnDrawTabEx(TkvDrawTabExEvent Value) { fOnDrawTabEx = std::move(Value); }
  const TkvGetTabImageEvent& OnGetImageIndex() const { return fOnGetImageIndex; }
  void SetOnGetImageIndex(TkvGetTabImageEvent Value) { fOnGetImageIndex = std::move(Value); }

  TRect GetDisplayRect();
  Integer GetSizeToFitTabs();
  Integer GetVisibleTabIndexAt(Integer X, Integer Y);
  bool CanFocus() override;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  void WndProc(TMessage& Message) override;

  // The layout's state, read by the painters and the tests.
  TkvPCPainterClass PainterClass() const;
  TkvPCCustomPainter* Painter() const { return fPainter; }
  TkvVisibleTabList* VisibleTabs() const { return fVisibleTabList.get(); }
  TkvPCImageList* ImageList() const { return fImages.get(); }
  TkvPCGoDialog* GoDialog() const { return fGoDialog; }
  Integer FirstVisibleTab() const { return fFirstVisibleTab; }
  // Scrolls a single-line row so that it starts at the visible index, as far
  // as the arrows would go; later layouts keep it (unless all tabs fit).
  void SetFirstVisibleTab(Integer AVisibleIndex);
  Integer LastVisibleTab() const { return fLastVisibleTab; }
  Integer HotTab() const { return fHotTab; }
  Integer PressedTab() const { return fPressedTab; }
  Integer FocusedTab() const { return fFocusedTab; }
  Integer SelectedVisibleIndex() const { return fSelectedVisibleIndex; }
  Integer RowCount() const { return fRowCount; }
  Integer LeadingRowCount() const { return fLeadingRowCount; }
  Integer RowThickness() const { return fRowThickness; }
  Integer RotatedCaptionWidth() const { return fRotatedCaptionWidth; }
  bool AllFit() const { return fAllFit; }
  const TRect& LeadingBand() const { return fLeadingBand; }
  const TRect& TrailingBand() const { return fTrailingBand; }
  TkvPCNavigatorButtons NavigatorButtons() const { return fNavigatorButtons; }
  TkvPCNavigatorButtonState NavigatorButtonState(TkvPCNavigatorButton AButton) const {
    return fButtonStates[size_t(AButton)];
  }
  TkvPCNavigatorButtons HotButton() const { return fHotButton; }
  TkvPCNavigatorButtons PressedButton() const { return fPressedButton; }
  const TkvPCTabsAreaInfo& TabsAreaInfo() const { return fTabsAreaInfo; }
  bool GoDialogShowing() const { return fGoDialogShowing; }
  TkvPCTextDirection TextDirection() const;
  bool IsReversedOrder() const;
  bool IsVerticalText() const { return TextDirection() != tdHorizontal; }
  bool IsTabsOnLeftOrRight() const { return fTabPosition == tpLeft || fTabPosition == tpRight; }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDestroying() const {
    return fDestroyingControl || InDestruction() || ComponentState().Contains(csDestroying);
  }

  // Layout and selection entry points.
  void LayoutChangedNow() { RequestLayout(); }
  // A layout that keeps the tabs' measured widths (LayoutChanged measures them again).
  void RequestLayout();
  // Tabs()->BeginUpdate .. EndUpdate: layouts wait for the end.
  bool IsTabsUpdating() const;
  void TabsUpdateEnded();
  void RepaintTab(Integer AVisibleIndex, TkvTabChangedType AKind);
  void MakeTabVisible(Integer AVisibleIndex);
  void UpdateButtonsState();
  void UpdateHotTrackingState();
  void UpdateHotTrackingState(TShiftState AShift);
  void RecalculateRotatedTabWidth(bool AMultiLineOrFixed);
  void ScrollTabs(Integer ADelta);
  void SetFocusedTabDirect(Integer Value) { fFocusedTab = Value; }
  void SetHotTabDirect(Integer Value) { fHotTab = Value; }
  void SetSelectedVisibleIndexDirect(Integer Value) { fSelectedVisibleIndex = Value; }
  void SetTabIndexDirect(Integer Value) { fTabIndex = Value; }
  void SetMultiSelectDirect(bool Value) { fMultiSelect = Value; }
  void LockChangeEvents() { ++fChangeEventLockCount; }
  void UnlockChangeEvents() { --fChangeEventLockCount; }
  void ShowGoDialog();

  virtual void AfterPaintTab(TkvCanvas* ACanvas, TkvTab* ATab, const TkvPCImageAndTextInfo& AInfo) {
    (void)ACanvas, (void)ATab, (void)AInfo;
  }
  virtual bool DoCanClose();
  virtual void CloseActiveTab();
  virtual bool SelectTabByAccel(WideChar AChar);
  virtual bool IsTabSelectable(Integer ATabIndex);
  virtual TWinControl* GetActivePageControl() { return nullptr; }
  virtual Integer GetTabImageIndex(Integer ATabIndex);
  virtual TWinControl* GetTabPage(Integer AIndex) { (void)AIndex; return nullptr; }
  virtual void ResetTabState(TObject* Sender, Integer ATabIndex);
  virtual void ImageListChange(TObject* Sender);
  virtual bool HandleNavigationKey(Word& AKey, TShiftState AShift);
  virtual void PrepareTabFont(TkvTab* ATab, TkvCanvas* ACanvas);
  virtual bool SelectsOnlyVisibleTabs() { return false; }
  virtual bool HandlesPrintClient() { return true; }
  virtual bool CanChange(Integer ANewTabIndex);
  virtual void Change();
  virtual void LayoutChanged();

 protected:
  bool AreChangeEventsSuppressed();
  void AdjustClientRect(TRect& Rect) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  bool HasScrollBars() override { return false; }
  bool NeedsEraseBackground() override { return false; }
  void FocusChanged() override;
  void FontChanged() override;
  void MouseLeave(TControl* AControl) override;
  void OnLookAndFeelChange(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // Selects a tab as a click does (Ctrl toggles under a multi-selecting style).
  void SelectTabByMouse(Integer AVisibleIndex, bool ACtrl);

 protected:
  bool fDestroyingControl = false;

 private:
  friend class TkvTabs;
  friend class TkvTab;
  void ApplyStyle(TkvPCStyleID AStyle);
  void CalculateLayout();
  void CalculateTabNormalSizes();
  void CalculateSingleLine();
  void CalculateMultiLine();
  void BreakIntoRows();
  void BalanceRows(Integer AFirstTab, Integer ALastTab);
  void PositionTabsAlongRow(Integer AFirst, Integer ALast, bool AStopMode);
  void StretchRows();
  void CalculateRowThickness();
  void ArrangeRows();
  void PlaceRowsAcross();
  void CalculateBands();
  void SetNavigatorButtonsFor(TkvPCNavigatorButtons AButtons);
  void ResetHiddenButtons();
  void SetButtonState(TkvPCNavigatorButton AButton, TkvPCNavigatorButtonState AState);
  void SetHotButton(TkvPCNavigatorButtons AButton);
  void ReleasePressedButton();
  void TimerTick(TObject* Sender);
  void StopTimer();
  void DoArrowClick(TkvPCNavigatorButton AButton);
  bool IsButtonActionPossible(TkvPCNavigatorButton AButton);
  Integer AlongOf(const TPoint& P) const { return IsTabsOnLeftOrRight() ? P.Y : P.X; }
  Integer AcrossOf(const TPoint& P) const { return IsTabsOnLeftOrRight() ? P.X : P.Y; }
  Integer ControlLength() { return IsTabsOnLeftOrRight() ? Height() : Width(); }
  Integer TabLength(Integer AVisibleIndex);
  void RedrawAll();

  bool fFocusable = true;
  bool fHideTabs = false;
  bool fHotTrack = false;
  Integer fImageBorder = 0;
  Integer fMaxRotatedTabWidth = 0;
  bool fMultiLine = false;
  bool fMultiSelect = false;
  TkvPCNavigatorPosition fNavigatorPosition = npRightTop;
  TkvPCOptions fOptions = kvPCDefaultOptions;
  bool fOwnerDraw = false;
  bool fRaggedRight = false;
  bool fRotate = false;
  bool fScrollOpposite = false;
  bool fShowFrame = false;
  TkvPCStyleID fStyle = -1;
  Smallint fTabHeight = 0;
  Integer fTabIndex = -1;
  TkvTabPosition fTabPosition = tpTop;
  Smallint fTabWidth = 0;
  TAlignment fTabCaptionAlignment = taCenter;
  bool fFixedFrameWidth = false;

  int fChangeEventLockCount = 0;
  TRect fStoredClientRect;
  bool fClientRectRead = false;
  TRect fLeadingBand, fTrailingBand;
  Integer fFirstVisibleTab = -1, fLastVisibleTab = -1;
  TkvPCGoDialog* fGoDialog = nullptr;
  TkvPCNavigatorButtons fHotButton;
  Integer fHotTab = -1, fPressedTab = -1, fFocusedTab = -1, fSelectedVisibleIndex = -1;
  std::unique_ptr<TkvPCImageList> fImages;
  bool fGoDialogShowing = false;
  bool fAllFit = false;
  Integer fRowCount = 0, fLeadingRowCount = 0;
  Integer fRowThickness = 0;
  Integer fRotatedCaptionWidth = 0;
  TkvPCNavigatorButtons fNavigatorButtons;
  std::array<TkvPCNavigatorButtonState, 4> fButtonStates{};
  TkvPCNavigatorButtons fPressedButton;
  TkvPCCustomPainter* fPainter = nullptr;
  TkvPCTabsAreaInfo fTabsAreaInfo;
  TkvTimer* fTimer = nullptr;
  bool fInLayout = false;
  bool fKeepTabWidths = false;
  bool fLayoutPending = false, fForgetWidthsPending = false, fShowSelectedPending = false;
  std::unique_ptr<TkvVisibleTabList> fVisibleTabList;
  std::unique_ptr<TkvTabSlants> fTabSlants;
  std::unique_ptr<TkvTabs> fTabs;

  TkvPCCanCloseEvent fOnCanClose;
  TNotifyEvent fOnChange;
  TkvTabChangingEvent fOnChanging;
  TkvDrawTabEvent fOnDrawTab;
  TkvDrawTabExEvent fOnDrawTabEx;
  TkvGetTabImageEvent fOnGetImageIndex;
};

class TkvTabControl : public TkvCustomTabControl {
  DECLARE_CLASS(TkvTabControl, TkvCustomTabControl)
 public:
  using TkvCustomTabControl::TkvCustomTabControl;
};

// ---------------------------------------------------------------------------
// The page control and its tab sheets
// ---------------------------------------------------------------------------

class TkvTabSheet : public TCustomControl {
  DECLARE_CLASS(TkvTabSheet, TCustomControl)
 public:
  explicit TkvTabSheet(TComponent* AOwner);
  ~TkvTabSheet() override;

  bool Highlighted() const { return fHighlighted; }
  void SetHighlighted(bool Value);
  Integer ImageIndex() const { return fImageIndex; }
  void SetImageIndex(Integer Value);
  TkvPageControl* PageControl() const { return fPageControl; }
  void SetPageControl(TkvPageControl* APageControl);
  Integer PageIndex() const;
  void SetPageIndex(Integer Value);
  TkvTab* Tab() const { return fTab; }
  bool TabVisible() const { return fTabVisible; }
  void SetTabVisible(bool Value);
  const TNotifyEvent& OnHide() const { return fOnHide; }
  void SetOnHide(TNotifyEvent Value) { fOnHide = std::move(Value); }
  const TNotifyEvent& OnShow() const { return fOnShow; }
  void SetOnShow(TNotifyEvent Value) { fOnShow = std::move(Value); }

  void SetParent(TWinControl* AParent) override;
  void WndProc(TMessage& Message) override;
  // Streaming: a page is written as its page control's child and, read as
  // one, joins that page control, in the order read.
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return fPageControl != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

 protected:
  virtual void DoHide();
  virtual void DoShow();
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

 private:
  friend class TkvPageControl;
  void UpdateTab();
  bool fHighlighted = false;
  Integer fImageIndex = -1;
  TkvPageControl* fPageControl = nullptr;
  TkvTab* fTab = nullptr;
  bool fTabVisible = true;
  bool fWasShowing = false;
  TNotifyEvent fOnHide;
  TNotifyEvent fOnShow;
};

class TkvPageControl : public TkvCustomTabControl {
  DECLARE_CLASS(TkvPageControl, TkvCustomTabControl)
 public:
  explicit TkvPageControl(TComponent* AOwner);
  ~TkvPageControl() override;

  TkvTabSheet* ActivePage() const { return fActivePage; }
  void SetActivePage(TkvTabSheet* APage);
  Integer ActivePageIndex() const;
  void SetActivePageIndex(Integer Value);
  Integer PageCount() const { return static_cast<Integer>(fPages.size()); }
  TkvTabSheet* Pages(Integer AIndex) const { return fPages.at(size_t(AIndex)); }
  TkvTabSheet* FindNextPage(TkvTabSheet* ACurPage, bool AGoForward, bool ACheckTabVisible) const;
  void SelectNextPage(bool AGoForward, bool ACheckTabVisible = true);
  const TkvPageChangingEvent& OnPageChanging() const { return fOnPageChanging; }
  void SetOnPageChanging(TkvPageChangingEvent Value) { fOnPageChanging = std::move(Value); }

  void Loaded() override;
  // The pages in their order; a page's order is its PageIndex.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  bool ShowControl(TControl* AControl) override;
  void WndProc(TMessage& Message) override;

  // Docking: each docked window in a page of its own.
  void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) override;
  void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DockDrop(TDragDockObject* Source, int X, int Y) override;
  bool DoUnDock(TWinControl* NewTarget, TControl* Client) override;
  void DoRemoveDockClient(TControl* Client) override;
  void DockNotification(TControl* Client, UINT Msg) override;
  // The page index of the new page, or of the page the window already sat in (moved last).
  virtual Integer DockClientToNewPage(TDragDockObject* ADockObject);
  virtual bool UndockClientFromPage(TWinControl* ANewTarget, TControl* AClient);
  // The docked window a page holds (nullptr when none).
  TControl* DockedClientOf(TkvTabSheet* APage) const;

  void CloseActiveTab() override;
  TWinControl* GetActivePageControl() override { return fActivePage; }
  TWinControl* GetTabPage(Integer AIndex) override;
  bool SelectsOnlyVisibleTabs() override { return true; }
  bool HandlesPrintClient() override { return false; }
  void ImageListChange(TObject* Sender) override;
  bool CanChange(Integer ANewTabIndex) override;
  void Change() override;
  void LayoutChanged() override;
  // A control joins (AInserting) or leaves the page control itself; while
  // designing, one that is no page moves on to the page control's parent.
  virtual void ControlChange(bool AInserting, TControl* AControl);
  virtual void UpdateActivePage();
  virtual bool CanChangePage(TkvTabSheet* ANewPage);
  virtual void PageChanged();

 protected:
  bool ClickFocuses() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

 private:
  friend class TkvTabSheet;
  void InsertPage(TkvTabSheet* APage);
  void RemovePage(TkvTabSheet* APage);
  void ChangeActivePage(TkvTabSheet* APage);
  void MovePage(TkvTabSheet* APage, Integer ANewIndex);

  TkvTabSheet* PageOfClient(TControl* AClient) const;
  TkvTabSheet* fActivePage = nullptr;
  TkvTabSheet* fNewDockSheet = nullptr;
  TkvTabSheet* fUndockPage = nullptr;
  // A press on a docked window's tab: the window and where the press was, until the mouse goes past the threshold.
  TWeakRef<TControl> fDockDragClient;
  TPoint fDockDragFrom;
  bool fInserting = false;
  std::vector<TkvTabSheet*> fPages;
  TkvPageChangingEvent fOnPageChanging;
};
