// The look-and-feel painters: one interface through which the newer controls
// draw their standard elements and ask for their metrics and default colours.
// A painter has no state and is never made by a caller: a control holds a
// painter class reference (the one stateless object of the class), so that
// switching the look switches every element at once. The base class gives the
// plain classic look, the standard painter the raised three-dimensional one.
// The unit also prepares the pictures the painters draw with: generated radio
// glyphs, the check glyph's size, the row-indicator images and the two
// patterns of a scroll-bar track.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "foundation/kvGraphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/UxTheme.h"
#include "platform/rtl/Classes.h"

enum TkvButtonState { kvbsDefault, kvbsNormal, kvbsHot, kvbsPressed, kvbsDisabled };
enum TkvArrowHeading { ahUp, ahDown, ahLeft, ahRight };
enum TkvScrollBarArea { sbaNone, sbaLineUp, sbaLineDown, sbaThumb, sbaPageUp, sbaPageDown };
enum TkvAlignmentVert { vaTop, vaBottom, vaCenter };
enum TkvIndicatorGlyph { kvigNone, kvigArrow, kvigEdit, kvigInsert, kvigMultiDot, kvigMultiArrow, kvigFilter };
enum TkvLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };
// The sides on which another cell adjoins the one being painted.
using TkvHeaderNeighbours = TkvBorders;
// True when the handler painted the background itself.
using TkvCustomDrawBackgroundEvent = TEvent<bool(TkvCanvas* ACanvas, const TRect& ABounds)>;

class TkvCustomLookAndFeelPainter;
using TkvLookAndFeelPainterClass = const TkvCustomLookAndFeelPainter*;

// The operations keep their order (0 to 157); a kind replaces what it draws differently.
class TkvCustomLookAndFeelPainter {
 public:
  virtual ~TkvCustomLookAndFeelPainter() = default;
  static TkvLookAndFeelPainterClass Painter();

  // 0 - 4: metrics and text cells
  virtual void PaintArrowGlyph(TkvCanvas* ACanvas, const TRect& R, TColor AColor) const;
  virtual void PaintCellContent(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds,
                                TkvButtonState AState, TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                TColor ATextColor, TColor ABkColor, const TkvCustomDrawBackgroundEvent& AOnDrawBackground,
                                bool AFlat) const;
  virtual TRect CellContentRect(const TRect& R) const;
  virtual TRect CellTextRect(const TRect& R) const;
  virtual int StyleOrdinal() const;

  // 5 - 55: default colours
  virtual TColor DefaultColor05() const;
  virtual TColor DefaultColor06() const;
  virtual TColor DefaultColor07() const;
  virtual TColor DefaultColor08() const;
  virtual TColor DefaultColor09() const;
  virtual TColor DefaultColor10() const;
  virtual TColor DefaultColor11() const;
  virtual TColor DefaultColor12() const;
  virtual TColor DefaultColor13() const;
  virtual TColor DefaultColor14() const;
  virtual TColor DefaultColor15() const;
  virtual TColor DefaultColor16() const;
  virtual TColor DefaultColor17() const;
  virtual TColor DefaultColor18() const;
  virtual TColor DefaultColor19() const;
  virtual TColor DefaultColor20() const;
  virtual TColor DefaultColor21() const;
  virtual TColor DefaultColor22() const;
  virtual TColor DefaultColor23() const;
  virtual TColor DefaultColor24() const;
  virtual TColor DefaultColor25() const;
  virtual TColor DefaultColor26() const;
  virtual TColor DefaultColor27() const;
  virtual TColor DefaultColor28() const;
  virtual TColor DefaultColor29() const;
  virtual TColor DefaultColor30() const;
  virtual TColor DefaultColor31() const;
  virtual TColor DefaultColor32() const;
  virtual TColor DefaultColor33() const;
  virtual TColor DefaultColor34() const;
  virtual TColor DefaultColor35() const;
  virtual TColor DefaultColor36() const;
  virtual TColor DefaultColor37() const;
  virtual TColor DefaultColor38() const;
  virtual TColor DefaultColor39() const;
  virtual TColor DefaultColor40() const;
  virtual TColor DefaultColor41() const;
  virtual TColor DefaultColor42() const;
  virtual TColor DefaultColor43() const;
  virtual TColor DefaultColor44() const;
  virtual TColor DefaultColor45() const;
  virtual TColor DefaultColor46() const;
  virtual TColor DefaultColor47() const;
  virtual TColor DefaultColor48() const;
  virtual TColor DefaultColor49() const;
  virtual TColor DefaultColor50() const;
  virtual TColor DefaultColor51() const;
  virtual TColor DefaultColor52() const;
  virtual TColor DefaultColor53() const;
  virtual TColor DefaultColor54() const;
  virtual TColor DefaultColor55() const;
  // Operation 5 + i for i in 0 .. 50.
  TColor DefaultColor(int AOperation) const;

  // 56 - 91: arrows, borders and buttons
  virtual void PaintArrow(TkvCanvas* ACanvas, const TRect& R, TkvArrowHeading ADirection, TColor AColor) const;
  // The corners of the filled arrow PaintArrow draws in R, and the extent they span.
  virtual void ArrowPolygonPoints(const TRect& R, std::array<TPoint, 3>& APoints, TSize& AArrowSize,
                                  bool AProportional, TkvArrowHeading ADirection) const;
  virtual void PaintArrowButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState, TkvArrowHeading ADirection,
                                bool ADrawBorder) const;
  virtual void PaintArrowButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const;
  virtual void PaintScrollArrow(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                TkvArrowHeading ADirection) const;
  virtual int BorderWidth() const;
  virtual void PaintBorder(TkvCanvas* ACanvas, const TRect& R) const;
  virtual TRect GroupButtonRect(const TRect& R, int AButtonCount, int AButtonIndex) const;
  virtual int ButtonBorderWidth(TkvButtonState AState) const;
  virtual TColor ButtonFaceColor(TkvButtonState AState) const;
  virtual TRect ButtonFocusRect(TkvCanvas* ACanvas, const TRect& R) const;
  virtual TRect ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex) const;
  virtual int ButtonTextOffset() const;
  virtual int ButtonTextShift() const;
  virtual TColor ButtonGlyphColor(TkvButtonState AState, TColor ADefaultColor) const;
  virtual TkvButtonState ButtonGlyphState(TkvButtonState AState) const;
  virtual void PaintButton(TkvCanvas* ACanvas, const TRect& R, const String& ACaption, TkvButtonState AState,
                           bool ADrawBorder, TColor AFaceColor, TColor ATextColor) const;
  virtual void PaintGroupButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState, int AButtonCount,
                                int AButtonIndex, TColor ABorderColor) const;
  virtual void PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const;
  virtual void PaintButtonExtra(TkvCanvas* ACanvas, const TRect& R, bool ASelected, bool AHot) const;
  virtual void PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const;
  virtual bool ExpandButtonDrawnFirst() const;
  virtual void PaintGroupExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                      TkvButtonState AState) const;
  virtual void PaintSmallExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor,
                                      TColor AColor) const;
  virtual int ExpandButtonSize() const;
  virtual int GroupExpandButtonSize() const;
  virtual bool ButtonHotTracks() const;
  virtual bool HitsGroupExpandButton(const TRect& R, const TPoint& P) const;
  virtual int SmallExpandButtonSize() const;
  virtual int CheckBorderWidth() const;
  virtual TColor CheckBoxColor(TkvButtonState AState) const;
  virtual TSize GetCheckGlyphSize() const;
  virtual void PaintCheckMark(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState, bool AChecked,
                              TColor AColor) const;
  virtual void PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const;
  virtual void PaintCheckBox(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState, bool AChecked) const;
  virtual void PaintRadioButton(TkvCanvas* ACanvas, int X, int Y, TkvButtonState AState, bool AChecked,
                                bool AForceHighlight, TColor ABkColor, bool AHighlightWhenEnabled = false) const;
  virtual TSize RadioButtonSize() const;

  // 92 - 124: headers, sort marks and footers
  virtual void PaintHeader(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                           TkvHeaderNeighbours ANeighbours, TkvBorders ABorders, TkvButtonState AState,
                           TAlignment AAlignHorz, TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                           const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                           const TkvCustomDrawBackgroundEvent& AOnDrawBackground, bool AIsLast) const;
  virtual void PaintHeaderEx(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                             TkvHeaderNeighbours ANeighbours, TkvBorders ABorders, TkvButtonState AState,
                             TAlignment AAlignHorz, TkvAlignmentVert AAlignVert, bool AMultiLine,
                             bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                             TColor ABkColor, const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const;
  virtual void PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R, TkvHeaderNeighbours ANeighbours,
                                 TkvBorders ABorders) const;
  virtual void PaintHeaderPressed(TkvCanvas* ACanvas, const TRect& R) const;
  virtual void PaintHeaderSection(TkvCanvas* ACanvas, const TRect& R, const TRect& ATextAreaBounds,
                                  TkvHeaderNeighbours ANeighbours, TkvBorders ABorders, TkvButtonState AState,
                                  TAlignment AAlignHorz, TkvAlignmentVert AAlignVert, bool AMultiLine,
                                  bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                  TColor ABkColor) const;
  virtual void PaintHeaderSectionBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                        TkvButtonState AState) const;
  virtual void PaintHeaderSectionContent(TkvCanvas* ACanvas, const TRect& R, const TRect& ATextAreaBounds,
                                         TkvButtonState AState, TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                         bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                         TColor ATextColor, TColor ABkColor) const;
  virtual void PaintHeaderSectionText(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                      TAlignment AAlignHorz, TkvAlignmentVert AAlignVert, bool AMultiLine,
                                      bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                      TColor ATextColor) const;
  virtual void PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const;
  virtual TkvBorders HeaderSides(TkvHeaderNeighbours ANeighbours) const;
  virtual int HeaderBorderWidth() const;
  virtual TRect HeaderContentRect(const TRect& R, TkvHeaderNeighbours ANeighbours, TkvBorders ABorders) const;
  virtual TRect HeaderTextRect(const TRect& R, TkvBorders ABorders) const;
  virtual bool HeaderClassicLook() const;
  virtual int HeaderWidthFor(int AContentWidth) const;
  virtual int SectionBorderWidth(TkvButtonState AState) const;
  virtual TRect SectionTextRect(const TRect& R, TkvButtonState AState) const;
  virtual TRect SectionContentRect(const TRect& R, TkvButtonState AState) const;
  virtual int SectionWidthFor(TkvCanvas* ACanvas, int AFlags, const String& AText, TFont* AFont) const;
  virtual bool HeaderHotTracks() const;
  virtual TSize SortingMarkAreaSize() const;
  virtual TSize SortingMarkSize() const;
  virtual void PaintFooterCell(TkvCanvas* ACanvas, const TRect& R, TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                               bool AMultiLine, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                               const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const;
  virtual TkvBorders FooterCellSides() const;
  virtual int FooterBorderWidth() const;
  virtual int FooterCellBorderWidth() const;
  virtual int FooterCellOffset() const;
  virtual bool FooterClassicLook() const;
  virtual TColor FooterLineColor() const;
  virtual int FooterLineWidth() const;
  virtual void PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const;
  virtual void PaintFooterCellBorder(TkvCanvas* ACanvas, const TRect& R) const;
  virtual void PaintFooterSeparator(TkvCanvas* ACanvas, const TRect& R) const;

  // 125 - 157: filter buttons, tabs, indicator, scroll bars, size grip and the rest
  virtual void PaintFilterActivateButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                         bool AChecked) const;
  virtual void PaintFilterCloseButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const;
  virtual void PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                         bool AActive) const;
  virtual TSize FilterActivateButtonSize() const;
  virtual TSize FilterCloseButtonSize() const;
  virtual TSize FilterDropDownButtonSize() const;
  virtual bool FilterClassicLook() const;
  virtual void PaintFilterPanelButton(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders, const String& AText,
                                      TkvButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor,
                                      int AUnused, bool AShowPrefix) const;
  virtual void PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder, TkvBorders ABorders,
                              bool AVertical) const;
  virtual void PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders, bool AVertical) const;
  virtual int TabsRootBorderWidth(bool AVertical) const;
  virtual int TabBorderHighlight(bool AVertical) const;
  virtual int TabBorderWidth(bool AVertical) const;
  virtual void PaintIndicatorImage(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph, TColor ABkColor,
                                   const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const;
  virtual void PaintIndicatorItem(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph, TColor ABkColor,
                                  const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const;
  virtual bool IndicatorImagesShown() const;
  virtual void PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R, TkvScrollBarArea APart,
                                  TkvButtonState AState) const;
  virtual TSize SizeGripSize() const;
  virtual void PaintSizeGrip(TkvCanvas* ACanvas, const TRect& R, TColor ABkColor) const;
  virtual void PaintMonthHeader(TkvCanvas* ACanvas, const TRect& R, const String& AText,
                                TkvHeaderNeighbours ANeighbours, const TkvViewParams& AViewParams, int AArrows,
                                int AArrowOffset, const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const;
  virtual void PaintCalendarBorder(TkvCanvas* ACanvas, const TRect& R) const;
  virtual void PaintToolButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const;
  virtual void PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R, const TkvViewParams& AViewParams,
                                   bool AHorizontal) const;
  virtual int NavigatorBorderWidth() const;
  virtual void PaintNavigatorBorder(TkvCanvas* ACanvas, const TRect& R, bool AUnused1, bool AUnused2) const;
  virtual int NavigatorButtonSpacing() const;
  virtual void PaintNavigatorGlyph(TkvCanvas* ACanvas, TCustomImageList* AImageList, int AImageIndex, int AUnused1,
                                   const TPoint& AGlyphPosition, bool AEnabled, int AUnused2) const;
  virtual TSize NavigatorGlyphSize() const;
  virtual void PaintProgressBarBorder(TkvCanvas* ACanvas, const TRect& R, bool AVertical) const;
  virtual void PaintProgressBarChunk(TkvCanvas* ACanvas, const TRect& R, bool AVertical) const;
  virtual TRect ProgressBarBorderWidth(bool AVertical) const;
  virtual TColor ProgressBarTextColor() const;
  virtual void PaintGroupBoxBackground(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& R) const;

  // The content of an editor button drawn by a skin painter (kind 0 cross, 1 arrow,
  // 2 glyph, 3 ellipsis; state 1 to 4); the painters here draw nothing.
  virtual void PaintEditButtonGlyph(TkvCanvas* ACanvas, const TRect& R, Byte AKindCode, Byte AStateCode) const;

  // The names other controls call some operations by.
  void PaintButtonDefaultColors(TkvCanvas* ACanvas, const TRect& R, TColor ABkColor, int AIndex, int ACount,
                                TkvButtonState AState) const {
    PaintGroupButton(ACanvas, R, AState, ACount, AIndex, ABkColor);
  }
  void PaintSchedulerNavigatorButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const {
    PaintToolButton(ACanvas, R, AState);
  }
  void PaintSchedulerSplitterBorder(TkvCanvas* ACanvas, const TRect& R, const TkvViewParams& AViewParams,
                                    bool AHorizontal) const {
    PaintSplitterBorder(ACanvas, R, AViewParams, AHorizontal);
  }

 protected:
  TkvCustomLookAndFeelPainter() = default;
};

class TkvStandardLookAndFeelPainter : public TkvCustomLookAndFeelPainter {
 public:
  static TkvLookAndFeelPainterClass Painter();

  int StyleOrdinal() const override;
  TColor DefaultColor33() const override;
  int BorderWidth() const override;
  void PaintBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  int ButtonBorderWidth(TkvButtonState AState) const override;
  int ButtonTextOffset() const override;
  int ButtonTextShift() const override;
  void PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  void PaintGroupExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                              TkvButtonState AState) const override;
  int ExpandButtonSize() const override;
  void PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R, TkvHeaderNeighbours ANeighbours,
                         TkvBorders ABorders) const override;
  void PaintHeaderSectionBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                TkvButtonState AState) const override;
  void PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  int HeaderBorderWidth() const override;
  int SectionBorderWidth(TkvButtonState AState) const override;
  TSize SortingMarkSize() const override;
  int FooterBorderWidth() const override;
  int FooterCellBorderWidth() const override;
  int FooterCellOffset() const override;
  void PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintFooterCellBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                 bool AActive) const override;
  void PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder, TkvBorders ABorders,
                      bool AVertical) const override;
  void PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders, bool AVertical) const override;
  int TabBorderWidth(bool AVertical) const override;
  void PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R, TkvScrollBarArea APart,
                          TkvButtonState AState) const override;
  void PaintMonthHeader(TkvCanvas* ACanvas, const TRect& R, const String& AText, TkvHeaderNeighbours ANeighbours,
                        const TkvViewParams& AViewParams, int AArrows, int AArrowOffset,
                        const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const override;
  void PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R, const TkvViewParams& AViewParams,
                           bool AHorizontal) const override;

 protected:
  TkvStandardLookAndFeelPainter() = default;
};

// Draws through the operating system's visual styles; whatever needs a theme
// class that does not open is drawn as the standard (or base) painter draws it.
class TkvWinXPLookAndFeelPainter : public TkvStandardLookAndFeelPainter {
 public:
  static TkvLookAndFeelPainterClass Painter();

  int StyleOrdinal() const override;
  TColor DefaultColor31() const override;
  TColor DefaultColor33() const override;
  void PaintArrowButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState, TkvArrowHeading ADirection,
                        bool ADrawBorder) const override;
  void PaintArrowButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  int BorderWidth() const override;
  void PaintBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  TRect GroupButtonRect(const TRect& R, int AButtonCount, int AButtonIndex) const override;
  int ButtonBorderWidth(TkvButtonState AState) const override;
  TColor ButtonFaceColor(TkvButtonState AState) const override;
  TRect ButtonFocusRect(TkvCanvas* ACanvas, const TRect& R) const override;
  TRect ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex) const override;
  int ButtonTextOffset() const override;
  int ButtonTextShift() const override;
  TColor ButtonGlyphColor(TkvButtonState AState, TColor ADefaultColor) const override;
  void PaintButton(TkvCanvas* ACanvas, const TRect& R, const String& ACaption, TkvButtonState AState,
                   bool ADrawBorder, TColor AFaceColor, TColor ATextColor) const override;
  void PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  bool ExpandButtonDrawnFirst() const override;
  void PaintGroupExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded,
                              TkvButtonState AState) const override;
  void PaintSmallExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor,
                              TColor AColor) const override;
  int ExpandButtonSize() const override;
  int GroupExpandButtonSize() const override;
  bool ButtonHotTracks() const override;
  bool HitsGroupExpandButton(const TRect& R, const TPoint& P) const override;
  int SmallExpandButtonSize() const override;
  int CheckBorderWidth() const override;
  TSize GetCheckGlyphSize() const override;
  void PaintCheckMark(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState, bool AChecked,
                      TColor AColor) const override;
  void PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintRadioButton(TkvCanvas* ACanvas, int X, int Y, TkvButtonState AState, bool AChecked,
                        bool AForceHighlight, TColor ABkColor, bool AHighlightWhenEnabled = false) const override;
  TSize RadioButtonSize() const override;
  void PaintHeader(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                   TkvHeaderNeighbours ANeighbours, TkvBorders ABorders, TkvButtonState AState, TAlignment AAlignHorz,
                   TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                   TFont* AFont, TColor ATextColor, TColor ABkColor,
                   const TkvCustomDrawBackgroundEvent& AOnDrawBackground, bool AIsLast) const override;
  void PaintHeaderPressed(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintHeaderSection(TkvCanvas* ACanvas, const TRect& R, const TRect& ATextAreaBounds,
                          TkvHeaderNeighbours ANeighbours, TkvBorders ABorders, TkvButtonState AState,
                          TAlignment AAlignHorz, TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                          const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor) const override;
  void PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  int HeaderBorderWidth() const override;
  bool HeaderClassicLook() const override;
  int SectionBorderWidth(TkvButtonState AState) const override;
  TRect SectionContentRect(const TRect& R, TkvButtonState AState) const override;
  bool HeaderHotTracks() const override;
  TSize SortingMarkSize() const override;
  void PaintFooterCell(TkvCanvas* ACanvas, const TRect& R, TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                       bool AMultiLine, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                       const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const override;
  int FooterBorderWidth() const override;
  int FooterCellBorderWidth() const override;
  int FooterCellOffset() const override;
  bool FooterClassicLook() const override;
  void PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintFilterCloseButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                 bool AActive) const override;
  TSize FilterActivateButtonSize() const override;
  TSize FilterCloseButtonSize() const override;
  void PaintFilterPanelButton(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders, const String& AText,
                              TkvButtonState AState, bool AVertical, TFont* AFont, TColor ATextColor, int AUnused,
                              bool AShowPrefix) const override;
  void PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder, TkvBorders ABorders,
                      bool AVertical) const override;
  void PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders, bool AVertical) const override;
  int TabsRootBorderWidth(bool AVertical) const override;
  int TabBorderHighlight(bool AVertical) const override;
  int TabBorderWidth(bool AVertical) const override;
  void PaintIndicatorImage(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph, TColor ABkColor,
                           const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const override;
  void PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R, TkvScrollBarArea APart,
                          TkvButtonState AState) const override;
  void PaintSizeGrip(TkvCanvas* ACanvas, const TRect& R, TColor ABkColor) const override;
  void PaintMonthHeader(TkvCanvas* ACanvas, const TRect& R, const String& AText, TkvHeaderNeighbours ANeighbours,
                        const TkvViewParams& AViewParams, int AArrows, int AArrowOffset,
                        const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const override;
  void PaintToolButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R, const TkvViewParams& AViewParams,
                           bool AHorizontal) const override;

  // 158: text in a theme part's font and colour handling.
  virtual void PaintThemedText(TkvCanvas* ACanvas, HTHEME ATheme, int APart, int AState, const TRect& ABounds,
                               const TRect& ATextBounds, TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                               bool AMultiLine, bool AShowEndEllipsis, bool AShowPrefix, const String& AText,
                               TFont* AFont, TColor ATextColor, TColor ABkColor) const;

 protected:
  TkvWinXPLookAndFeelPainter() = default;
};

// Single-pixel borders that keep the 3-D colour pairs.
class TkvFlatLookAndFeelPainter : public TkvCustomLookAndFeelPainter {
 public:
  static TkvLookAndFeelPainterClass Painter();

  int StyleOrdinal() const override;
  int BorderWidth() const override;
  void PaintBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  int ButtonBorderWidth(TkvButtonState AState) const override;
  int ButtonTextOffset() const override;
  int ButtonTextShift() const override;
  void PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  int ExpandButtonSize() const override;
  bool ButtonHotTracks() const override;
  void PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R, TkvHeaderNeighbours ANeighbours,
                         TkvBorders ABorders) const override;
  void PaintHeaderSectionBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                TkvButtonState AState) const override;
  void PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  int HeaderBorderWidth() const override;
  TSize SortingMarkSize() const override;
  int FooterBorderWidth() const override;
  int FooterCellBorderWidth() const override;
  int FooterCellOffset() const override;
  void PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintFooterCellBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                 bool AActive) const override;
  void PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder, TkvBorders ABorders,
                      bool AVertical) const override;
  void PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders, bool AVertical) const override;
  int TabBorderWidth(bool AVertical) const override;
  void PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R, TkvScrollBarArea APart,
                          TkvButtonState AState) const override;
  void PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R, const TkvViewParams& AViewParams,
                           bool AHorizontal) const override;

 protected:
  TkvFlatLookAndFeelPainter() = default;
};

// One-pixel single-colour frames; the element under the mouse is highlighted.
class TkvUltraFlatLookAndFeelPainter : public TkvCustomLookAndFeelPainter {
 public:
  static TkvLookAndFeelPainterClass Painter();

  int StyleOrdinal() const override;
  TColor DefaultColor31() const override;
  int BorderWidth() const override;
  void PaintBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  int ButtonBorderWidth(TkvButtonState AState) const override;
  TColor ButtonFaceColor(TkvButtonState AState) const override;
  TRect ButtonFocusRect(TkvCanvas* ACanvas, const TRect& R) const override;
  TRect ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex) const override;
  int ButtonTextOffset() const override;
  int ButtonTextShift() const override;
  TColor ButtonGlyphColor(TkvButtonState AState, TColor ADefaultColor) const override;
  TkvButtonState ButtonGlyphState(TkvButtonState AState) const override;
  void PaintGroupButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState, int AButtonCount,
                        int AButtonIndex, TColor ABorderColor) const override;
  void PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintButtonExtra(TkvCanvas* ACanvas, const TRect& R, bool ASelected, bool AHot) const override;
  void PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  int ExpandButtonSize() const override;
  bool ButtonHotTracks() const override;
  void PaintCheckBorder(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintHeaderEx(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                     TkvHeaderNeighbours ANeighbours, TkvBorders ABorders, TkvButtonState AState,
                     TAlignment AAlignHorz, TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                     const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                     const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const override;
  void PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R, TkvHeaderNeighbours ANeighbours,
                         TkvBorders ABorders) const override;
  void PaintHeaderSectionBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders,
                                TkvButtonState AState) const override;
  void PaintHeaderSectionContent(TkvCanvas* ACanvas, const TRect& R, const TRect& ATextAreaBounds,
                                 TkvButtonState AState, TAlignment AAlignHorz, TkvAlignmentVert AAlignVert,
                                 bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                 TColor ATextColor, TColor ABkColor) const override;
  void PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  TkvBorders HeaderSides(TkvHeaderNeighbours ANeighbours) const override;
  int HeaderBorderWidth() const override;
  TSize SortingMarkSize() const override;
  TkvBorders FooterCellSides() const override;
  int FooterBorderWidth() const override;
  int FooterCellBorderWidth() const override;
  int FooterCellOffset() const override;
  void PaintFooterBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintFooterCellBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintFilterDropDownButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState,
                                 bool AActive) const override;
  TSize FilterCloseButtonSize() const override;
  void PaintTabBorder(TkvCanvas* ACanvas, const TRect& R, TkvBorder ABorder, TkvBorders ABorders,
                      bool AVertical) const override;
  void PaintTabsRoot(TkvCanvas* ACanvas, const TRect& R, TkvBorders ABorders, bool AVertical) const override;
  int TabBorderWidth(bool AVertical) const override;
  void PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R, TkvScrollBarArea APart,
                          TkvButtonState AState) const override;
  void PaintToolButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintSplitterBorder(TkvCanvas* ACanvas, const TRect& R, const TkvViewParams& AViewParams,
                           bool AHorizontal) const override;

  // 158 - 161
  virtual TColor BorderColorForState(TkvButtonState AState) const;
  virtual TColor FrameShadowColor() const;
  virtual TColor FrameTextColor() const;
  virtual TColor FrameHighlightColor() const;

 protected:
  TkvUltraFlatLookAndFeelPainter() = default;
};

// The ultra-flat look in the colours of the Office 2003 colour set.
class TkvOffice11LookAndFeelPainter : public TkvUltraFlatLookAndFeelPainter {
 public:
  static TkvLookAndFeelPainterClass Painter();

  void PaintCellContent(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextBounds, TkvButtonState AState,
                        TAlignment AAlignHorz, TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                        const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                        const TkvCustomDrawBackgroundEvent& AOnDrawBackground, bool AFlat) const override;
  int StyleOrdinal() const override;
  TColor DefaultColor07() const override;
  TColor DefaultColor08() const override;
  TColor DefaultColor10() const override;
  TColor DefaultColor11() const override;
  TColor DefaultColor13() const override;
  TColor DefaultColor15() const override;
  TColor DefaultColor16() const override;
  TColor DefaultColor17() const override;
  TColor DefaultColor19() const override;
  TColor DefaultColor26() const override;
  TColor DefaultColor27() const override;
  TColor DefaultColor28() const override;
  TColor DefaultColor31() const override;
  TColor DefaultColor32() const override;
  TColor DefaultColor38() const override;
  TColor DefaultColor40() const override;
  TColor DefaultColor43() const override;
  TColor DefaultColor45() const override;
  void PaintBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  TColor ButtonFaceColor(TkvButtonState AState) const override;
  TColor ButtonGlyphColor(TkvButtonState AState, TColor ADefaultColor) const override;
  void PaintButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  void PaintExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) const override;
  bool ExpandButtonDrawnFirst() const override;
  void PaintSmallExpandButton(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor,
                              TColor AColor) const override;
  int ExpandButtonSize() const override;
  int SmallExpandButtonSize() const override;
  TColor CheckBoxColor(TkvButtonState AState) const override;
  void PaintHeader(TkvCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                   TkvHeaderNeighbours ANeighbours, TkvBorders ABorders, TkvButtonState AState, TAlignment AAlignHorz,
                   TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                   TFont* AFont, TColor ATextColor, TColor ABkColor,
                   const TkvCustomDrawBackgroundEvent& AOnDrawBackground, bool AIsLast) const override;
  void PaintHeaderBorder(TkvCanvas* ACanvas, const TRect& R, TkvHeaderNeighbours ANeighbours,
                         TkvBorders ABorders) const override;
  void PaintHeaderSection(TkvCanvas* ACanvas, const TRect& R, const TRect& ATextAreaBounds,
                          TkvHeaderNeighbours ANeighbours, TkvBorders ABorders, TkvButtonState AState,
                          TAlignment AAlignHorz, TkvAlignmentVert AAlignVert, bool AMultiLine, bool AShowEndEllipsis,
                          const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor) const override;
  void PaintSortingMark(TkvCanvas* ACanvas, const TRect& R, bool AAscending) const override;
  TkvBorders HeaderSides(TkvHeaderNeighbours ANeighbours) const override;
  int HeaderBorderWidth() const override;
  bool HeaderHotTracks() const override;
  TColor FooterLineColor() const override;
  void PaintScrollBarPart(TkvCanvas* ACanvas, bool AHorizontal, const TRect& R, TkvScrollBarArea APart,
                          TkvButtonState AState) const override;
  void PaintSizeGrip(TkvCanvas* ACanvas, const TRect& R, TColor ABkColor) const override;
  void PaintMonthHeader(TkvCanvas* ACanvas, const TRect& R, const String& AText, TkvHeaderNeighbours ANeighbours,
                        const TkvViewParams& AViewParams, int AArrows, int AArrowOffset,
                        const TkvCustomDrawBackgroundEvent& AOnDrawBackground) const override;
  void PaintCalendarBorder(TkvCanvas* ACanvas, const TRect& R) const override;
  void PaintToolButton(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState) const override;
  TColor BorderColorForState(TkvButtonState AState) const override;
  TColor FrameShadowColor() const override;
  TColor FrameHighlightColor() const override;

  // 162 - 165
  virtual TColor SchemeColorA() const;
  virtual TColor SchemeColorB() const;
  virtual TColor SchemeColorC() const;
  virtual TColor SchemeMiddleColor() const;

 protected:
  TkvOffice11LookAndFeelPainter() = default;
};

// Shared drawing helpers of the painters.
std::array<TPoint, 3> ArrowPoints(TRect R, TkvArrowHeading ADirection, bool AProportional);
void PaintExpandCross(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
void PaintGroupExpandMark(TkvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
void PaintSortArrow(TkvCanvas* ACanvas, const TRect& R, TSize ASize, bool AAscending, TColor AColor1, TColor AColor2);
void PaintMonthArrows(TkvCanvas* ACanvas, const TRect& R, int ABorderWidth, int AArrows, int AArrowOffset,
                      TColor AColor);
void PaintButtonCross(TkvCanvas* ACanvas, const TRect& R, int ASize, TColor AColor, TkvButtonState AState);
void PaintIndicatorGlyph(TkvCanvas* ACanvas, const TRect& R, TkvIndicatorGlyph AGlyph);
// The one-pixel frame of the flat look (also the standard group expand button's).
void PaintFlatButtonFrame(TkvCanvas* ACanvas, const TRect& R, TkvButtonState AState);
TkvLookAndFeelKind StyleToKind(int AStyle);

// ---------------------------------------------------------------------------
// Painter resources
// ---------------------------------------------------------------------------

// The radio glyphs for every kind and state, generated from the system colours.
class TkvRadioButtonImageList : public TObject {
  DECLARE_CLASS(TkvRadioButtonImageList, TObject)
 public:
  TkvRadioButtonImageList();
  ~TkvRadioButtonImageList() override;
  void Draw(TkvCanvas* ACanvas, int X, int Y, TColor ABkColor, TkvLookAndFeelKind AKind, TkvButtonState AState,
            bool AChecked, bool AForceHighlight, bool AHighlightWhenEnabled);
  TSize GetSize() const { return TSize(fCellWidth, fCellHeight); }
  void Reset();
  TCustomImageList* Images() const { return fImages.get(); }
  // The code of each pixel of a cell: 0 outside, 1/2 outer ring, 3/4 inner ring, 5 body, 6 dot.
  const std::vector<Byte>& PatternMap() const { return fPattern; }
  TRect CircleBounds() const { return fCircle; }
  TRect DotBounds() const { return fDot; }
  static int GlyphKey(TkvLookAndFeelKind AKind, TkvButtonState AState, bool AChecked, bool AHighlightWhenEnabled,
                      bool AForceHighlight);

 private:
  void Measure();
  void BuildPatternMap();
  void Prepare();
  int fCellWidth = 13, fCellHeight = 13;
  TRect fCircle, fDot;
  std::vector<Byte> fPattern;
  std::unique_ptr<TImageList> fImages;
  std::unique_ptr<TBitmap> fButtonMask;
  std::vector<int> fIndexMap;
};

TkvRadioButtonImageList* SharedRadioButtonImages();
// The check box glyph's size, measured at start-up.
TSize CheckGlyphSize();
TCustomImageList* IndicatorImages();
// The 8 x 8 patterns of a scroll-bar track: normal and pressed.
TBitmap* ScrollTrackBitmap(bool APressed);
void RebuildScrollTrackBitmaps();

// Named extra painters a look and feel's skin name is looked up in; none is added here.
class TkvExtendedStylePainters : public TObject {
  DECLARE_CLASS(TkvExtendedStylePainters, TObject)
 public:
  void Register(const String& AName, TkvLookAndFeelPainterClass APainter);
  bool FindPainterByName(const String& AName, TkvLookAndFeelPainterClass& APainter) const;
  int Count() const { return static_cast<int>(fItems.size()); }

 private:
  std::vector<std::pair<String, TkvLookAndFeelPainterClass>> fItems;
};
TkvExtendedStylePainters* ExtendedStylePainters();

// What a system colour change resets: the radio glyphs are built anew on next use.
void SystemPaletteChanged();

void kvLookAndFeelPaintersInitialization();
void kvLookAndFeelPaintersFinalization();
