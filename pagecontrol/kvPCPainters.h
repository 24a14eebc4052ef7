// The tab painters: the standard painter every style derives from (the
// navigation buttons, the tab sizes, the tab area, the page frame and the
// paint sequence), the two button styles, the classic notebook styles (Tabs,
// Flat, ExtraFlat, UltraFlat, Office11), the Slanted and OneNote styles, the
// shape and colour helpers they share, and the registration of the nine
// styles at unit start-up.
#pragma once

#include <vector>

#include "pagecontrol/kvPC.h"

// Point lists are given for an upright tab above the page (x along the row,
// y from the outer edge towards the page) and turned for the tab's row kind.
TPoint TurnTabPoint(const TPoint& P, const TRect& R, TkvTabRowKind ARowKind);
// R grown by one pixel on the page side of a tab in a row of ARowKind.
TRect GrownTowardsPage(TRect R, TkvTabRowKind ARowKind);
// The pixels AFromX..AToX of the row AY of an upright tab, turned for its row kind.
TRect TurnedRow(Integer AFromX, Integer AToX, Integer AY, const TRect& ABounds, TkvTabRowKind AKind);
void DrawTabPolyline(TkvCanvas* ACanvas, const std::vector<TPoint>& APoints, TColor AColor);
// The polygon region of a turned point list, each segment widened by one pixel inwards.
TkvRegion* CreateTabFigureRegion(const std::vector<TPoint>& APoints);
// The same without the outline's pixels: what a fill inside the outline may cover.
TkvRegion* CreateTabInnerRegion(const std::vector<TPoint>& APoints);
TColor ChangeColorBrightness(TColor AColor, int APercent);
TColor LightFaceColor();

struct TkvPCButtonInfo {
  TkvPCNavigatorButton Button;
  TRect Bounds;
};

class TkvPCStandardPainter : public TkvPCCustomPainter {
  DECLARE_CLASS(TkvPCStandardPainter, TkvPCCustomPainter)
 public:
  using TkvPCCustomPainter::TkvPCCustomPainter;

  static bool KeepsSelectedRowNextToPage(TkvPCPainterClass AClass) { return AClass->GetStyleKind() == 0; }
  static bool AllowMultiSelection(TkvPCPainterClass AClass) { return AClass->GetStyleKind() != 0; }
  static bool PressesTabs(TkvPCPainterClass AClass) { return AClass->GetStyleKind() != 0; }

  Integer CalculateTabNormalWidth(TkvTab* ATab) override;
  void GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetDrawImageWithoutTextOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  void GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  Integer GetFrameWidth() override { return 2; }
  Integer GetImageTextDistance(Integer) override { return 6; }
  Integer GetMinTabNormalWidth(Integer AVisibleIndex) override;
  TColor GetTabColor(Integer AVisibleIndex) override;
  void GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  void GetTabsSpacing(TkvPCPair& ASpacing) override;
  void CalculateTabsArea(TkvPCNavigatorButtons AButtons, TkvPCTabsAreaInfo& AInfo) override;
  void GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  bool GetButtonAtPoint(Integer X, Integer Y, TkvPCNavigatorButton& AButton) override;
  bool IsTabRaised(Integer AVisibleIndex) override;
  void Paint() override;
  void PaintButtons() override;
  void PaintFrame() override;
  void PaintTabs() override;
  void RepaintButton(TkvPCNavigatorButton AButton, TkvPCNavigatorButtonState APreviousState) override;
  void RepaintTab(Integer AVisibleIndex, TkvTabChangedType AKind) override;
  Integer CalculateTabNormalHeight() override;
  void GetGoDialogButtonBounds(TRect& R) override;

  virtual void PaintTab(Integer AVisibleIndex);
  // After the tabs, buttons and page: the background where they left the control unpainted.
  virtual void PaintBackground();
  virtual void GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                               bool& AEnabled);
  virtual TRect CalculateButtonsRect(TkvPCNavigatorButtons AButtons);
  virtual void PlaceButtons(TkvPCNavigatorButtons AButtons);
  virtual Integer GetButtonsRegionLength(TkvPCNavigatorButtons AButtons);
  virtual TColor GetButtonFaceColor(TkvPCNavigatorButtonState AState) { (void)AState; return clBtnFace; }
  virtual TColor GetButtonGlyphColor(TkvPCNavigatorButtonState AState);
  virtual void GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset);
  virtual Integer GetButtonHeight() { return 20; }
  virtual Integer GetButtonWidth(TkvPCNavigatorButton AButton);
  virtual Integer GetMinTabNormalHeight();
  virtual Integer GetMinTabWidth() { return 42; }
  virtual TColor GetBackgroundColor();
  virtual Integer GetMinPageFrameSize() { return 2 * GetFrameWidth(); }
  virtual Integer GetTabWidthIndent(Integer AVisibleIndex);
  virtual void GetTabsAreaIndent(TRect& R) { R = TRect(); }
  virtual Integer GetTabContentHeight();
  virtual void DrawButton(TkvPCNavigatorButton AButton, const TRect& R);
  virtual void FillButton(const TRect& R, TkvPCNavigatorButtonState AState);
  virtual void DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState);
  virtual void DrawFrame(const TRect& R);
  virtual void DrawTab(Integer AVisibleIndex) = 0;
  virtual void PrepareNativeTab(Integer AVisibleIndex) { (void)AVisibleIndex; }
  virtual void GetButtonsOrder(TkvPCNavigatorButtons AButtons, std::vector<TkvPCNavigatorButton>& AQueue);

  const std::vector<TkvPCButtonInfo>& ButtonQueue() const { return fButtonQueue; }
  TRect ButtonBounds(TkvPCNavigatorButton AButton) const;
  const TRect& NavigatorArea() const { return fNavigatorArea; }

 protected:
  // Whether the glyphs of the style use the thin close cross and are drawn
  // embossed when disabled.
  virtual bool UsesThinCloseCross() { return false; }
  virtual bool EmbossesDisabledGlyphs() { return true; }
  virtual bool FillsGlyphs() { return true; }
  // Tab-area details a style adds to the standard area: the record after the area was cut.
  virtual void AdjustTabsArea(TkvPCTabsAreaInfo& AInfo) { (void)AInfo; }
  void DrawGlyph(TkvPCNavigatorButton AButton, const TRect& R, TColor AColor, TColor APenColor, bool AEnabled);
  void DrawFocusRectOf(Integer AVisibleIndex, const TRect& R);
  bool OwnerDrawHandled(Integer AVisibleIndex);
  // What PaintTab draws of a tab within the clip it sets: the owner's drawing or the style's.
  void DrawTabContent(Integer AVisibleIndex);
  TRect TabOuterRect(Integer AVisibleIndex, const TkvPCOffsets& AInsets);
  bool IsVerticalRow() const { return ParentInfo()->TabPosition() == tpLeft || ParentInfo()->TabPosition() == tpRight; }

 private:
  std::vector<TkvPCButtonInfo> fButtonQueue;
  TRect fNavigatorArea;
};

// The two button styles.
class TkvPCButtonedPainter : public TkvPCStandardPainter {
  DECLARE_CLASS(TkvPCButtonedPainter, TkvPCStandardPainter)
 public:
  using TkvPCStandardPainter::TkvPCStandardPainter;
  Integer GetButtonsRegionHOffset() override { return ParentInfo()->FixedFrameWidth() ? 2 : 0; }
  Integer GetButtonsRegionWOffset() override { return ParentInfo()->FixedFrameWidth() ? 2 : 0; }
  void GetButtonsRegionExtension(TRect& R) override { R = TRect(2, 2, 2, 0); }
  void GetTabsRectOffset(TRect& R) override;
  TColor GetTabColor(Integer AVisibleIndex) override;
  void GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  void GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  bool IsTabRaised(Integer AVisibleIndex) override;
  void GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) override;
};

class TkvPCButtonsPainter : public TkvPCButtonedPainter {
  DECLARE_CLASS(TkvPCButtonsPainter, TkvPCButtonedPainter)
 public:
  using TkvPCButtonedPainter::TkvPCButtonedPainter;
  static int GetStyleKind(TkvPCPainterClass) { return 1; }
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 2; }
  static String GetStyleName(TkvPCPainterClass) { return "Buttons"; }
  bool IsTabRaised(Integer AVisibleIndex) override;
  void DrawTab(Integer AVisibleIndex) override;
};

class TkvPCFlatButtonsPainter : public TkvPCButtonedPainter {
  DECLARE_CLASS(TkvPCFlatButtonsPainter, TkvPCButtonedPainter)
 public:
  using TkvPCButtonedPainter::TkvPCButtonedPainter;
  static int GetStyleKind(TkvPCPainterClass) { return 2; }
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 3; }
  static String GetStyleName(TkvPCPainterClass) { return "FlatButtons"; }
  void DrawTab(Integer AVisibleIndex) override;
  void PaintTab(Integer AVisibleIndex) override;
};

// Raised three-dimensional notebook tabs, or the visual style's tabs.
class TkvPCTabsPainter : public TkvPCStandardPainter {
  DECLARE_CLASS(TkvPCTabsPainter, TkvPCStandardPainter)
 public:
  using TkvPCStandardPainter::TkvPCStandardPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 1; }
  static String GetStyleName(TkvPCPainterClass) { return "Tabs"; }
  static bool IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel);
  static bool IsDefaultStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel);

  bool IsNativePainting() override;
  bool HasFrame() override { return true; }
  void GetTabCorrection(Integer AVisibleIndex, TkvPCOffsets& ACorrection) override;
  Integer CalculateTabNormalHeight() override;
  void GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  void GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  TColor GetTabColor(Integer AVisibleIndex) override;
  TkvRegion* GetTabClipRegion(Integer AVisibleIndex) override;
  TkvRegionOperation GetTabClipRegionOperation(Integer AVisibleIndex) override;
  void GetNativeTabPartAndState(Integer AVisibleIndex, int& APart, int& AState) override;
  Integer GetButtonsRegionHOffset() override { return ParentInfo()->FixedFrameWidth() ? 2 : 0; }
  Integer GetButtonsRegionWOffset() override { return ParentInfo()->FixedFrameWidth() ? 2 : 0; }
  Integer GetButtonHeight() override;
  Integer GetButtonWidth(TkvPCNavigatorButton AButton) override;
  void GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) override;
  Integer GetFrameWidth() override;
  void GetPageClientRectOffset(TRect& R) override;
  void Paint() override;
  void PaintTabs() override;
  void PaintFrame() override;
  void FillPageClientRect() override;
  void DrawTab(Integer AVisibleIndex) override;
  void PrepareNativeTab(Integer AVisibleIndex) override;
  TRect GetNativeTabUprightRect(Integer AVisibleIndex) override;
  void DrawButton(TkvPCNavigatorButton AButton, const TRect& R) override;

  virtual void GetTabCornerColors(Integer AVisibleIndex, TColor& ANear, TColor& AFar);
  virtual void DrawTabCorners(Integer AVisibleIndex);
  virtual void DrawTabBorder(Integer AVisibleIndex);

 protected:
  void AdjustTabsArea(TkvPCTabsAreaInfo& AInfo) override;
  void DrawNativeTab(Integer AVisibleIndex);
  // The tab's rectangle as its native bitmap covers it, in control coordinates.
  TRect NativeTabRect(Integer AVisibleIndex);
  void JoinSelectedTabToPage(Integer AVisibleIndex, TColor ATabColor);
  // Copies the part of the off-screen background under R (control coordinates) to ACanvas at ADest.
  void CopyBackground(TCanvas* ACanvas, const TPoint& ADest, const TRect& R);

 private:
  // The control's background (the parent's or its colour), alive only during a native Paint.
  std::unique_ptr<TBitmap> fBackground;
};

class TkvPCFlatPainter : public TkvPCTabsPainter {
  DECLARE_CLASS(TkvPCFlatPainter, TkvPCTabsPainter)
 public:
  using TkvPCTabsPainter::TkvPCTabsPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 7; }
  static String GetStyleName(TkvPCPainterClass) { return "Flat"; }
  static bool IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel);

  bool IsNativePainting() override { return false; }
  Integer GetFrameWidth() override { return 1; }
  TkvRegionOperation GetTabClipRegionOperation(Integer) override { return roIntersect; }
  Integer GetButtonHeight() override { return 18; }
  Integer GetButtonWidth(TkvPCNavigatorButton AButton) override;
  void GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) override;
  void DrawFrame(const TRect& R) override;
  void DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) override;
  void DrawTabBorder(Integer AVisibleIndex) override;
};

// Flat tabs on a light band.
class TkvPCExtraFlatPainter : public TkvPCStandardPainter {
  DECLARE_CLASS(TkvPCExtraFlatPainter, TkvPCStandardPainter)
 public:
  using TkvPCStandardPainter::TkvPCStandardPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 5; }
  static String GetStyleName(TkvPCPainterClass) { return "ExtraFlat"; }
  static bool KeepsSelectedRowNextToPage(TkvPCPainterClass) { return true; }
  static bool AllowMultiSelection(TkvPCPainterClass) { return false; }
  static bool PressesTabs(TkvPCPainterClass) { return false; }

  Integer GetFrameWidth() override { return 1; }
  Integer CalculateTabNormalWidth(TkvTab* ATab) override;
  Integer CalculateTabNormalHeight() override;
  Integer GetTabWidthIndent(Integer AVisibleIndex) override;
  void GetTabCorrection(Integer AVisibleIndex, TkvPCOffsets& ACorrection) override;
  void GetTabsSpacing(TkvPCPair& ASpacing) override;
  void GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  void GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  TColor GetTabColor(Integer AVisibleIndex) override;
  TColor GetPageColor() override;
  TColor GetBackgroundColor() override { return clBtnFace; }
  void GetTabsRectOffset(TRect& R) override;
  void GetPageClientRectOffset(TRect& R) override;
  void CalculateTabsArea(TkvPCNavigatorButtons AButtons, TkvPCTabsAreaInfo& AInfo) override;
  Integer GetButtonHeight() override { return 13; }
  Integer GetButtonWidth(TkvPCNavigatorButton) override { return 13; }
  Integer GetButtonsDistance(TkvPCNavigatorButton AButton1, TkvPCNavigatorButton AButton2) override;
  Integer GetButtonsRegionHOffset() override { return 6; }
  Integer GetButtonsRegionWOffset() override { return 1; }
  void GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) override;
  TColor GetButtonFaceColor(TkvPCNavigatorButtonState AState) override;
  void GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                       bool& AEnabled) override;
  void DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) override;
  void PaintTabsAndPage() override;
  void PaintTabs() override;
  void PaintFrame() override;
  void DrawTab(Integer AVisibleIndex) override;
  void RepaintTab(Integer AVisibleIndex, TkvTabChangedType AKind) override;
  TkvRegion* GetTabClipRegion(Integer AVisibleIndex) override;

  virtual Integer GetTabsRowDistance() { return 3; }
  virtual void GetSeparatorOffsets(TkvPCPair& AOffsets) { AOffsets = {2, 2}; }
  virtual void FillTabBackground(TkvCanvas* ACanvas, const TRect& R, Integer AVisibleIndex);
  virtual TColor GetRowColor();
  virtual TRect GetSelectedRowLineRect();
  virtual TRect GetTabRowRect(Integer AVisibleIndex, bool AWholeRow);
  virtual Integer GetTabsDistance() { return 1; }
  virtual bool HasTabsFrame() { return false; }
  virtual void DrawSelectedTabOutline(const TRect& R);
  virtual void DrawSeparator(const TRect& R);
  virtual void DrawRowLines(const TRect& R, Integer ARow);

 protected:
  bool UsesThinCloseCross() override { return true; }
  bool EmbossesDisabledGlyphs() override { return false; }
  bool FillsGlyphs() override { return false; }
  TColor FaceOfUnselected();
  // One of the three one-pixel lines between a row and the page (0 next to the tabs, 2 next to the page).
  TRect RowLineRect(const TRect& R, Integer ARow, int AIndex);
  // Whether ARow is the row of the selected tab (or, without one, the row next to the page).
  bool IsSelectedRow(Integer AVisibleRow);
  TRect RowBand(Integer AVisibleRow);
  // The pixel below the selected tab's far side that joins its outline to the page line.
  TPoint SelectedTabJoin(const TRect& R);
};

class TkvPCUltraFlatPainter : public TkvPCExtraFlatPainter {
  DECLARE_CLASS(TkvPCUltraFlatPainter, TkvPCExtraFlatPainter)
 public:
  using TkvPCExtraFlatPainter::TkvPCExtraFlatPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 6; }
  static String GetStyleName(TkvPCPainterClass) { return "UltraFlat"; }
  static bool IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel);

  Integer GetButtonHeight() override { return 15; }
  Integer GetButtonWidth(TkvPCNavigatorButton AButton) override;
  Integer GetButtonsDistance(TkvPCNavigatorButton AButton1, TkvPCNavigatorButton AButton2) override;
  Integer GetButtonsRegionHOffset() override { return 3; }
  void GetButtonGlyphOffset(TkvPCNavigatorButton AButton, TPoint& AOffset) override {
    TkvPCStandardPainter::GetButtonGlyphOffset(AButton, AOffset);
  }
  TColor GetButtonFaceColor(TkvPCNavigatorButtonState AState) override;
  void GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                       bool& AEnabled) override;
  void DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) override;
  void PaintFrame() override;
  void DrawSelectedTabOutline(const TRect& R) override;
  void DrawRowLines(const TRect& R, Integer ARow) override;

 protected:
  bool FillsGlyphs() override { return true; }
  bool EmbossesDisabledGlyphs() override { return !ParentControl()->Enabled(); }
  virtual TColor OutlineColor() { return clBlack; }
};

class TkvPCOffice11Painter : public TkvPCUltraFlatPainter {
  DECLARE_CLASS(TkvPCOffice11Painter, TkvPCUltraFlatPainter)
 public:
  using TkvPCUltraFlatPainter::TkvPCUltraFlatPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 8; }
  static String GetStyleName(TkvPCPainterClass) { return "Office11"; }
  static bool IsMainStyleFor(TkvPCPainterClass, TkvLookAndFeel* ALookAndFeel);

  void GetTabsSpacing(TkvPCPair& ASpacing) override;
  Integer GetButtonsRegionWOffset() override { return HasFrame() ? GetFrameWidth() + 1 : 1; }
  Integer GetTabsRowDistance() override { return 1; }
  Integer GetTabsDistance() override { return 2; }
  void GetSeparatorOffsets(TkvPCPair& AOffsets) override;
  bool HasTabsFrame() override { return HasFrame(); }
  TColor GetTabColor(Integer AVisibleIndex) override;
  TColor GetPageColor() override;
  bool DrawsContentLast(Integer AVisibleIndex) override;
  bool NeedsRedrawOnResize() override;
  void GetPageClientRectOffset(TRect& R) override;
  void FillPageClientRect() override;
  void PaintFrame() override;
  void FillTabBackground(TkvCanvas* ACanvas, const TRect& R, Integer AVisibleIndex) override;
  TColor GetRowColor() override;
  void PrepareTabBitmap(TBitmap* ABitmap, const TRect& ABitmapRect, Integer AVisibleIndex) override;
  void FillButton(const TRect& R, TkvPCNavigatorButtonState AState) override;
  void DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) override;
  void GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                       bool& AEnabled) override;
  void DrawSeparator(const TRect& R) override;
  void DrawRowLines(const TRect& R, Integer ARow) override;

  virtual TColor GetButtonFrameColor();
  // Office 2003 colours of the current scheme.
  static TColor PageColor1();
  static TColor PageColor2();
  static TColor SelectedColor1();
  static TColor SelectedColor2();
  static TColor PressedColor1();
  static TColor PressedColor2();
  static TColor SeparatorColor1();
  static TColor SeparatorColor2();
  static TColor FrameColor();
  static TColor GlyphColor();
  static TColor DisabledGlyphColor();

 protected:
  TColor OutlineColor() override { return FrameColor(); }
  bool HasOppositeLine();
  TRect OppositeLineRect();
  void FillGradient(TkvCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2);
};

// Tabs with slanted sides or cut corners.
class TkvPCSlantedPainter : public TkvPCStandardPainter {
  DECLARE_CLASS(TkvPCSlantedPainter, TkvPCStandardPainter)
 public:
  using TkvPCStandardPainter::TkvPCStandardPainter;
  ~TkvPCSlantedPainter() override;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 9; }
  static String GetStyleName(TkvPCPainterClass) { return "Slanted"; }
  static bool AlwaysUsePageColorForTab(TkvPCPainterClass) { return true; }

  void BeforeLayout() override { fCutValue = CalculateCutValue(); }
  Integer GetFrameWidth() override { return 1; }
  bool HasFrame() override { return true; }
  Integer CalculateTabNormalWidth(TkvTab* ATab) override;
  Integer CalculateTabNormalHeight() override;
  Integer GetTabWidthIndent(Integer AVisibleIndex) override;
  void GetTabsSpacing(TkvPCPair& ASpacing) override;
  void GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  void GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  Integer GetImageTextDistance(Integer) override { return 3; }
  TColor GetTabColor(Integer AVisibleIndex) override;
  TColor GetPageColor() override;
  TkvRegion* GetTabClipRegion(Integer AVisibleIndex) override;
  bool IsPointInTab(Integer AVisibleIndex, Integer X, Integer Y) override;
  Integer GetButtonHeight() override { return 17; }
  Integer GetButtonWidth(TkvPCNavigatorButton AButton) override;
  Integer GetButtonsDistance(TkvPCNavigatorButton AButton1, TkvPCNavigatorButton AButton2) override;
  Integer GetButtonsRegionFromTabsOffset() override { return 1; }
  Integer GetButtonsRegionHOffset() override { return ParentInfo()->FixedFrameWidth() ? 2 : 1; }
  Integer GetButtonsRegionWOffset() override { return ParentInfo()->FixedFrameWidth() ? 2 : 0; }
  TColor GetButtonFaceColor(TkvPCNavigatorButtonState AState) override;
  void GetButtonColors(TkvPCNavigatorButton AButton, TColor& AGlyphColor, TColor& AGlyphPenColor,
                       bool& AEnabled) override;
  void DrawButtonFrame(TRect& R, TkvPCNavigatorButtonState AState) override;
  void Paint() override;
  void PaintTabs() override;
  void PaintPageArea() override;
  void PaintBackground() override;
  void PaintFrame() override;
  void DrawTab(Integer AVisibleIndex) override;
  void PrepareTabBitmap(TBitmap* ABitmap, const TRect& ABitmapRect, Integer AVisibleIndex) override;

  Integer CutValue() const { return fCutValue; }
  virtual bool UsesHotGradient() { return false; }
  virtual void FillTabGradient(TkvCanvas* ACanvas, const TRect& R, bool AVertical, Integer AVisibleIndex);
  virtual void DrawTabPageSide(Integer AVisibleIndex);
  virtual void GetTabGradientColors(Integer AVisibleIndex, TColor& AFirst, TColor& ASecond);
  virtual Integer GetMinTabWidthBySlants();
  virtual TColor GetBorderColor() { return clBtnShadow; }
  virtual TkvTabSlantPositions GetSlantedSides();
  virtual void GetImageRoom(Integer& AWidth, Integer& AHeight);
  virtual Integer CalculateCutValue();
  // The outline of a tab as a turned point list; AInner: the inside used to clip the fill.
  virtual std::vector<TPoint> TabOutline(Integer AVisibleIndex, bool AInner);
  virtual TkvRegion* CreateTabRegion(Integer AVisibleIndex, bool AInner);
  virtual void DrawTabOutline(Integer AVisibleIndex, const TRect& R);
  virtual void DrawTabHighlightBar(Integer AVisibleIndex);
  // The tab's shape (CreateTabRegion), built once and kept while its outline stays.
  const TkvRegion& TabShape(Integer AVisibleIndex, bool AInner);

 protected:
  void AdjustTabsArea(TkvPCTabsAreaInfo& AInfo) override;
  bool UsesThinCloseCross() override { return true; }
  bool EmbossesDisabledGlyphs() override { return false; }
  // The displayed tab at the point, as the control's GetVisibleTabIndexAt
  // answers; while the tabs are painted, from the visible rectangles taken
  // once for the pass.
  Integer DisplayedTabAt(Integer X, Integer Y);
  Integer fCutValue = 0;

 private:
  // The visible rectangles of the displayed tabs while PaintTabs runs: by
  // visible index from the first displayed tab, and the runs of tabs that
  // share a row, each with the box around its rectangles.
  struct THitRow {
    Integer First, Last;
    TRect Box;
  };
  std::vector<TRect> fHitRects;
  std::vector<THitRow> fHitRows;
  bool fHitTable = false;
  // What a paint has painted of the tabs and the page, from PaintTabs to PaintBackground.
  std::unique_ptr<class TkvPCPaintedPieces> fPainted;
  struct TShape {
    std::vector<TPoint> Outline;
    std::unique_ptr<TkvRegion> Region;
    unsigned Pass = 0;  // the paint pass that last found the outline unchanged
  };
  unsigned fPass = 0;
  std::vector<TShape> fShapes[2];
};

class TkvPCOneNotePainter : public TkvPCSlantedPainter {
  DECLARE_CLASS(TkvPCOneNotePainter, TkvPCSlantedPainter)
 public:
  using TkvPCSlantedPainter::TkvPCSlantedPainter;
  static TkvPCStyleID GetStyleID(TkvPCPainterClass) { return 10; }
  static String GetStyleName(TkvPCPainterClass) { return "OneNote"; }
  static bool AllowRotate(TkvPCPainterClass) { return false; }

  bool UsesHotGradient() override { return true; }
  TkvTabSlantPositions GetSlantedSides() override { return TkvTabSlantPositions{spLeft}; }
  Integer CalculateCutValue() override;
  void GetTabsSpacing(TkvPCPair& ASpacing) override;
  Integer GetMinTabWidthBySlants() override { return fCutValue + 4; }
  void GetTabContentOffsets(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  void GetTabContentOffsetsWhenClipped(Integer AVisibleIndex, TkvPCPair& AOffsets) override;
  void GetDrawImageOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetDrawTextOffsets(Integer AVisibleIndex, TkvPCOffsets& AOffsets) override;
  void GetButtonsRegionExtension(TRect& R) override;
  Integer GetButtonsRegionHOffset() override { return ParentInfo()->FixedFrameWidth() ? 2 : 0; }
  std::vector<TPoint> TabOutline(Integer AVisibleIndex, bool AInner) override;
  TkvRegion* CreateTabRegion(Integer AVisibleIndex, bool AInner) override;
  void DrawTabOutline(Integer AVisibleIndex, const TRect& R) override;
  void DrawTabHighlightBar(Integer) override {}
  void DrawTabPageSide(Integer AVisibleIndex) override;

 protected:
  void AdjustTabsArea(TkvPCTabsAreaInfo& AInfo) override;
  TColor ColorBeside(const TPoint& P);
};

// The OneNote palette of the current Office 2003 scheme.
struct TkvPCOneNotePalette {
  TColor Border, UnselectedBorder, Hot, Inner;
};
const TkvPCOneNotePalette& OneNotePalette();
void PickOneNotePalette();

// Picks the OneNote palette again when the system colours change.
class TkvPaletteChangedNotifier : public TkvSystemPaletteChangedNotifier {
  DECLARE_CLASS(TkvPaletteChangedNotifier, TkvSystemPaletteChangedNotifier)
 public:
  TkvPaletteChangedNotifier() : TkvSystemPaletteChangedNotifier(true) {}
  void DoChanged() override;
};

void kvPCPaintersInitialization();
void kvPCPaintersFinalization();
