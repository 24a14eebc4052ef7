// The page preview control of the printing system: page cells in rows and
// columns at a zoom factor, each page framed with a shadow, an optional page
// background, the page content drawn by the owner, and six draggable margin
// lines on the selected page. The control knows nothing of reports: its owner
// gives the page count, the paper size and orientation and paints each page
// in OnDrawPageContent. Lengths are tenths of a millimetre.
//
// The unit's code lies in files by family: qzPreVw.cpp (data, layout, zoom,
// scrolling, selection, stored options), qzPreVwMargins.cpp (the margin
// lines), qzPreVwPaint.cpp (painting and the window), qzPreVwInput.cpp
// (keys, mouse, wheel, scroll bars and the two hint windows).
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/Sets.h"
#include "printing/base/qzBkgnd.h"
#include "printing/base/qzPrnPg.h"

class TCustomqzPreview;
class TqzPreviewPageMargins;

enum TqzPreviewLookAndFeel { plfStandard, plfFlat, plfUltraFlat };
enum TqzPreviewMeasurementUnits { pmuDefault, pmuInches, pmuMillimeters, pmuCentimeters, pmuPoints, pmuPicas };
enum TqzPreviewPaperOrientation { ppoPortrait, ppoLandscape };
enum TqzPreviewZoomMode { pzmNone, pzmPageWidth, pzmPages };

enum TqzPreviewOptionBehavior {
  pobAllowDragMargins, pobHotTrack, pobKeyNavigation, pobStoreInRegistry, pobThumbTracking, pobAutoSwapMargins,
  pobNonCenterizePages
};
constexpr TqzPreviewOptionBehavior SetHigh(TqzPreviewOptionBehavior) { return pobNonCenterizePages; }
using TqzPreviewOptionsBehavior = TSet<TqzPreviewOptionBehavior>;
enum TqzPreviewOptionHint { pohShowForMargins, pohShowOnDrag, pohShowOnScroll };
constexpr TqzPreviewOptionHint SetHigh(TqzPreviewOptionHint) { return pohShowOnScroll; }
using TqzPreviewOptionsHint = TSet<TqzPreviewOptionHint>;
enum TqzPreviewOptionStore { posZoom };
constexpr TqzPreviewOptionStore SetHigh(TqzPreviewOptionStore) { return posZoom; }
using TqzPreviewOptionsStore = TSet<TqzPreviewOptionStore>;
enum TqzPreviewOptionView { povAutoHideScrollBars, povDefaultDrawPageBackground, povMargins, povPageSelection };
constexpr TqzPreviewOptionView SetHigh(TqzPreviewOptionView) { return povPageSelection; }
using TqzPreviewOptionsView = TSet<TqzPreviewOptionView>;
enum TqzPreviewOptionZoom { pozZoomOnClick, pozZoomOnMouseRoll };
constexpr TqzPreviewOptionZoom SetHigh(TqzPreviewOptionZoom) { return pozZoomOnMouseRoll; }
using TqzPreviewOptionsZoom = TSet<TqzPreviewOptionZoom>;

enum TqzPreviewHitTest {
  phtNoWhere, phtPage, phtMarginLeft, phtMarginTop, phtMarginRight, phtMarginBottom, phtMarginHeader, phtMarginFooter
};
constexpr TqzPreviewHitTest SetHigh(TqzPreviewHitTest) { return phtMarginFooter; }
using TqzPreviewHitTests = TSet<TqzPreviewHitTest>;

// A set of up to eight options as the byte it is stored in (element 0 in bit 0), and back.
template <class E>
int OptionsToByte(TSet<E> Options) {
  int b = 0;
  for (E e : Options) b |= 1 << int(e);
  return b;
}
template <class E>
TSet<E> OptionsFromByte(int Byte) {
  TSet<E> s;
  for (int i = 0; i <= int(SetHigh(E{})); ++i)
    if (Byte & (1 << i)) s.Include(E(i));
  return s;
}

class TqzPreviewPageMargin;
using TqzSelectingPageEvent = TEvent<void(TObject* Sender, int APageIndex, bool& ACanSelect)>;
using TqzPreviewPageEvent = TEvent<void(TObject* Sender, int APageIndex)>;
using TqzPageBackgroundDrawEvent = TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, int APageIndex)>;
using TqzDrawPageContentEvent = TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, int APageIndex)>;
using TqzMarginEvent = TEvent<void(TObject* Sender, TqzPreviewPageMargin* AMargin)>;
using TqzCanShowMarginHintEvent = TEvent<void(TObject* Sender, bool& ACanShowHint)>;
using TqzGetPageNumberHintEvent =
    TEvent<void(TObject* Sender, int AStartPage, int AEndPage, String& AHintString)>;

// The three integer helpers of the unit. Clamp answers High when High is below Low.
int qzMin(int A, int B);
int qzMax(int A, int B);
int qzClamp(int Value, int Low, int High);

// A length in tenths of a millimetre in screen pixels (the screen's horizontal or vertical resolution), and back.
int LoMetricToPixelsX(int Value);
int LoMetricToPixelsY(int Value);
int PixelsToLoMetricX(int Pixels);
int PixelsToLoMetricY(int Pixels);
// A length in tenths of a millimetre in display units (pmuDefault resolved from the locale).
double LoMetricToUnits(int Value, TqzPreviewMeasurementUnits Units);
// pmuDefault resolved from the user locale's measurement system ("0" metric).
TqzPreviewMeasurementUnits ResolveMeasurementUnits(TqzPreviewMeasurementUnits Units);

// The cursors the unit registers in the screen's cursor table (0: the default cursor).
struct TqzPreviewCursors {
  TCursor MarginsMoveHorz = 0, MarginsMoveVert = 0, ZoomIn = 0, ZoomOut = 0, ScrollFull = 0, ScrollHorz = 0,
          ScrollVert = 0;
  TCursor Wheel[8] = {};  // up, right, down, left, top-left, bottom-left, top-right, bottom-right
};
const TqzPreviewCursors& qzPreviewCursors();
// Stores a cursor in the first free slot of the screen's table from 100 upward
// (a slot is free while it holds the same cursor as slot 0); a missing cursor
// gives 0; a full table frees the cursor and raises EOutOfResources.
TCursor AddCursorToScreenTable(HCURSOR Cursor);

// --- pages --------------------------------------------------------------------------------

class TqzPreviewPage : public TObject {
  DECLARE_CLASS(TqzPreviewPage, TObject)
 public:
  explicit TqzPreviewPage(TCustomqzPreview* APreview) : fPreview(APreview) {}
  TCustomqzPreview* Preview() const { return fPreview; }
  const TRect& Bounds() const { return fBounds; }
  void SetBounds(const TRect& R) { fBounds = R; }
  // Bounds with the shadow and the gap to the next page.
  TRect SiteBounds() const;
  int Index() const;
  bool Selected() const;
  bool PartVisible() const;
  bool FullVisible() const;
  bool HasPoint(TPoint P) const;
  virtual TCursor GetCursor() const;

 private:
  TCustomqzPreview* fPreview;
  TRect fBounds;
};

// --- margins ----------------------------------------------------------------------------------

constexpr int kqzNoDraggingPos = -2147483647;  // MinInt + 1

class TqzPreviewPageMargin : public TPersistent {
  DECLARE_CLASS(TqzPreviewPageMargin, TPersistent)
 public:
  explicit TqzPreviewPageMargin(TqzPreviewPageMargins* AMargins);
  ~TqzPreviewPageMargin() override;
  void Assign(const TPersistent* Source) override;

  TqzPreviewPageMargins* Margins() const { return fMargins; }
  TCustomqzPreview* Preview() const;
  String Caption() const { return GetCaption(); }
  void SetCaption(const String& Value);
  bool IsCaptionAssigned() const { return fCaptionAssigned; }
  // Read from a form stream: an assigned caption that is empty.
  void SetIsCaptionAssigned(bool Value);
  String GetCaption() const;
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  int MinValue() const { return fMinValue; }
  void SetMinValue(int Value);
  int MaxValue() const { return fMaxValue; }
  void SetMaxValue(int Value);
  int Value() const { return fValue; }
  void SetValue(int Value);
  int ActualMinValue() const;
  int ActualMaxValue() const;
  int LimitValue(int Value) const;
  int MinPosition() const;
  int MaxPosition() const;

  int ValueToScreen(int Value) const;
  int ScreenToValue(int Position) const;
  int GetPixelValue() const;
  TRect GetLineBounds() const;
  TRect GetHitBounds() const;
  bool HasPoint(TPoint P) const;
  TRect GetPageBounds() const;
  String GetHintText() const;
  int DraggingValue() const;
  // What the margin's texts show: the value at the dragging position while
  // the line is dragged and has one, else Value (never DraggingValue's -1
  // "no position", which read as a margin below the page edge).
  int ShownValue() const;

  void BeginDrag();
  int DraggingPos() const { return fDraggingPos; }
  void SetDraggingPos(int Value);
  void EndDrag();
  bool IsDragging() const;

  virtual bool IsPageMargin() const { return false; }
  virtual bool IsLeadingEdge() const { return false; }
  virtual bool IsVertical() const { return false; }
  virtual int GetMaxLimit() const { return fMaxValue; }
  virtual int GetMinLimit() const { return fMinValue; }
  virtual int GetMaxAvailable() const { return 0; }
  virtual int ValueToPosition(int Distance) const { return Distance; }
  virtual int PositionToValue(int Position) const { return Position; }
  virtual void Changed(bool All);
  virtual void RestoreDefaults();
  virtual void Draw(HDC DC);
  virtual void Invalidate();
  virtual void InvertLine(HDC DC);
  virtual String GetDefaultCaption() const { return String(); }
  virtual int GetDefaultValue() const { return 0; }
  virtual TqzPreviewHitTest GetHitTestCode() const { return phtPage; }
  virtual TCursor GetCursor() const { return crDefault; }

 protected:
  virtual void DoAssign(const TqzPreviewPageMargin* Source);
  // The preview's sizes used by the limits: page size, printable extent.
  int PageW() const;
  int PageH() const;
  int ExtentW() const;
  int ExtentH() const;
  // The screen's resolution across the line (horizontal for vertical lines).
  int PixelsPerInch() const;

 private:
  bool Bounded() const;  // a preview that is neither loading nor reading
  TqzPreviewPageMargins* fMargins;
  String fCaption;
  bool fCaptionAssigned = false;
  bool fEnabled = true, fVisible = true;
  int fMinValue = 0, fMaxValue = -1, fValue = 0;
  int fDraggingPos = kqzNoDraggingPos;
  HBITMAP fScreenStrip = nullptr;
};

class TqzPreviewPageMarginLeft : public TqzPreviewPageMargin {
  DECLARE_CLASS(TqzPreviewPageMarginLeft, TqzPreviewPageMargin)
 public:
  using TqzPreviewPageMargin::TqzPreviewPageMargin;
  bool IsPageMargin() const override { return true; }
  bool IsLeadingEdge() const override { return true; }
  bool IsVertical() const override { return true; }
  int GetMaxLimit() const override;
  int GetMaxAvailable() const override;
  int ValueToPosition(int D) const override { return GetPageBounds().Left + D; }
  int PositionToValue(int P) const override { return P - GetPageBounds().Left; }
  String GetDefaultCaption() const override;
  int GetDefaultValue() const override { return 254; }
  TqzPreviewHitTest GetHitTestCode() const override { return phtMarginLeft; }
  TCursor GetCursor() const override { return qzPreviewCursors().MarginsMoveHorz; }
};

class TqzPreviewPageMarginTop : public TqzPreviewPageMargin {
  DECLARE_CLASS(TqzPreviewPageMarginTop, TqzPreviewPageMargin)
 public:
  using TqzPreviewPageMargin::TqzPreviewPageMargin;
  bool IsPageMargin() const override { return true; }
  bool IsLeadingEdge() const override { return true; }
  int GetMaxLimit() const override;
  int GetMinLimit() const override;
  int GetMaxAvailable() const override;
  int ValueToPosition(int D) const override { return GetPageBounds().Top + D; }
  int PositionToValue(int P) const override { return P - GetPageBounds().Top; }
  String GetDefaultCaption() const override;
  int GetDefaultValue() const override { return 254; }
  TqzPreviewHitTest GetHitTestCode() const override { return phtMarginTop; }
  TCursor GetCursor() const override { return qzPreviewCursors().MarginsMoveVert; }
};

class TqzPreviewPageMarginRight : public TqzPreviewPageMargin {
  DECLARE_CLASS(TqzPreviewPageMarginRight, TqzPreviewPageMargin)
 public:
  using TqzPreviewPageMargin::TqzPreviewPageMargin;
  bool IsPageMargin() const override { return true; }
  bool IsVertical() const override { return true; }
  int GetMaxLimit() const override;
  int GetMaxAvailable() const override;
  int ValueToPosition(int D) const override { return GetPageBounds().Right - D - 1; }
  int PositionToValue(int P) const override { return GetPageBounds().Right - P - 1; }
  String GetDefaultCaption() const override;
  int GetDefaultValue() const override { return 254; }
  TqzPreviewHitTest GetHitTestCode() const override { return phtMarginRight; }
  TCursor GetCursor() const override { return qzPreviewCursors().MarginsMoveHorz; }
};

class TqzPreviewPageMarginBottom : public TqzPreviewPageMargin {
  DECLARE_CLASS(TqzPreviewPageMarginBottom, TqzPreviewPageMargin)
 public:
  using TqzPreviewPageMargin::TqzPreviewPageMargin;
  bool IsPageMargin() const override { return true; }
  int GetMaxLimit() const override;
  int GetMinLimit() const override;
  int GetMaxAvailable() const override;
  int ValueToPosition(int D) const override { return GetPageBounds().Bottom - D - 1; }
  int PositionToValue(int P) const override { return GetPageBounds().Bottom - P - 1; }
  String GetDefaultCaption() const override;
  int GetDefaultValue() const override { return 254; }
  TqzPreviewHitTest GetHitTestCode() const override { return phtMarginBottom; }
  TCursor GetCursor() const override { return qzPreviewCursors().MarginsMoveVert; }
};

class TqzPreviewPageMarginHeader : public TqzPreviewPageMargin {
  DECLARE_CLASS(TqzPreviewPageMarginHeader, TqzPreviewPageMargin)
 public:
  using TqzPreviewPageMargin::TqzPreviewPageMargin;
  bool IsLeadingEdge() const override { return true; }
  int GetMaxLimit() const override;
  int GetMaxAvailable() const override;
  int ValueToPosition(int D) const override { return GetPageBounds().Top + D; }
  int PositionToValue(int P) const override { return P - GetPageBounds().Top; }
  String GetDefaultCaption() const override;
  int GetDefaultValue() const override { return 127; }
  TqzPreviewHitTest GetHitTestCode() const override { return phtMarginHeader; }
  TCursor GetCursor() const override { return qzPreviewCursors().MarginsMoveVert; }
};

class TqzPreviewPageMarginFooter : public TqzPreviewPageMargin {
  DECLARE_CLASS(TqzPreviewPageMarginFooter, TqzPreviewPageMargin)
 public:
  using TqzPreviewPageMargin::TqzPreviewPageMargin;
  int GetMaxLimit() const override;
  int GetMaxAvailable() const override;
  int ValueToPosition(int D) const override { return GetPageBounds().Bottom - D - 1; }
  int PositionToValue(int P) const override { return GetPageBounds().Bottom - P - 1; }
  String GetDefaultCaption() const override;
  int GetDefaultValue() const override { return 127; }
  TqzPreviewHitTest GetHitTestCode() const override { return phtMarginFooter; }
  TCursor GetCursor() const override { return qzPreviewCursors().MarginsMoveVert; }
};

class TqzPreviewPageMargins : public TPersistent {
  DECLARE_CLASS(TqzPreviewPageMargins, TPersistent)
 public:
  explicit TqzPreviewPageMargins(TCustomqzPreview* APreview);
  ~TqzPreviewPageMargins() override;
  void Assign(const TPersistent* Source) override;
  TCustomqzPreview* Preview() const { return fPreview; }
  int Count() const { return int(fMargins.size()); }
  TqzPreviewPageMargin* Margins(int Index) const { return fMargins.at(size_t(Index)).get(); }
  TqzPreviewPageMargin* MarginByClass(TClass Class) const;
  TqzPreviewPageMargin* Left() const { return MarginByClass(TqzPreviewPageMarginLeft::StaticClass()); }
  TqzPreviewPageMargin* Top() const { return MarginByClass(TqzPreviewPageMarginTop::StaticClass()); }
  TqzPreviewPageMargin* Right() const { return MarginByClass(TqzPreviewPageMarginRight::StaticClass()); }
  TqzPreviewPageMargin* Bottom() const { return MarginByClass(TqzPreviewPageMarginBottom::StaticClass()); }
  TqzPreviewPageMargin* Header() const { return MarginByClass(TqzPreviewPageMarginHeader::StaticClass()); }
  TqzPreviewPageMargin* Footer() const { return MarginByClass(TqzPreviewPageMarginFooter::StaticClass()); }
  // Assigning a margin gives that side the given margin's contents (Assign).
  void SetLeft(const TqzPreviewPageMargin* Value) { AssignSide(Left(), Value); }
  void SetTop(const TqzPreviewPageMargin* Value) { AssignSide(Top(), Value); }
  void SetRight(const TqzPreviewPageMargin* Value) { AssignSide(Right(), Value); }
  void SetBottom(const TqzPreviewPageMargin* Value) { AssignSide(Bottom(), Value); }
  void SetHeader(const TqzPreviewPageMargin* Value) { AssignSide(Header(), Value); }
  void SetFooter(const TqzPreviewPageMargin* Value) { AssignSide(Footer(), Value); }
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  virtual void RestoreDefaults();
  // Called with nil for a change of the whole preview.
  virtual void MarginChanged(TqzPreviewPageMargin* Margin);

 protected:
  virtual void DoAssign(const TqzPreviewPageMargins* Source);
  // Takes the margin into the list (Left, Top, Right, Bottom, Header, Footer).
  TqzPreviewPageMargin* AddMargin(TqzPreviewPageMargin* Margin);
  virtual void CreateMargins();

 private:
  static void AssignSide(TqzPreviewPageMargin* Side, const TqzPreviewPageMargin* Value) {
    if (Side && Value) Side->Assign(Value);
  }
  TCustomqzPreview* fPreview;
  std::vector<std::unique_ptr<TqzPreviewPageMargin>> fMargins;
  int fUpdateCount = 0;
  bool fCreated = false;
};

// --- the page background ---------------------------------------------------------------------

// The preview's page background: a centred picture is scaled by the zoom factor.
class TqzPreviewPageBackground : public TqzBackground {
  DECLARE_CLASS(TqzPreviewPageBackground, TqzBackground)
 public:
  explicit TqzPreviewPageBackground(TCustomqzPreview* APreview);
  void Paint(TCanvas* Canvas, const TRect& R) override;
  void DoApply() override;

 protected:
  void DoChanged() override;

 private:
  TCustomqzPreview* fPreview;
  std::unique_ptr<TBitmap> fBitmap;
};

// --- the hint window --------------------------------------------------------------------------

class TqzPreviewHintWindow : public TCustomControl {
  DECLARE_CLASS(TqzPreviewHintWindow, TCustomControl)
 public:
  explicit TqzPreviewHintWindow(TComponent* AOwner);
  // Shows the text at the point (screen), beside the margin's line when one is given.
  void ActivateHint(TPoint P, const String& AText, TqzPreviewPageMargin* AMargin);
  TPoint AnchorPoint() const { return fAnchor; }
  // Where the window was placed (screen), valid once shown.
  TRect WindowRect() const { return fWindowRect; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;

 private:
  TPoint fAnchor;
  TRect fWindowRect;
  bool fShown = false;
};

// --- the control -------------------------------------------------------------------------------

class TCustomqzPreview : public TCustomControl {
  DECLARE_CLASS(TCustomqzPreview, TCustomControl)
 public:
  explicit TCustomqzPreview(TComponent* AOwner);
  ~TCustomqzPreview() override;

  // Update bracket.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  bool IsUpdating() const;

  // Pages.
  int PageCount() const { return int(fPages.size()); }
  void SetPageCount(int Value);
  TqzPreviewPage* Pages(int Index) const { return fPages.at(size_t(Index)).get(); }
  int IndexOfPage(const TqzPreviewPage* Page) const;
  int PageIndexFromPoint(TPoint P) const;
  void GetPartVisiblePageRange(int& First, int& Last) const;
  void GetVisiblePageRange(int& First, int& Last) const;
  virtual TqzPreviewPage* AddPage();

  // Selection.
  int SelPageIndex() const { return fSelPageIndex; }
  void SetSelPageIndex(int Value);
  void SelectFirstPage();
  void SelectLastPage();
  void SelectNextPage();
  void SelectPrevPage();

  // Zoom.
  int ZoomFactor() const { return fZoomFactor; }
  void SetZoomFactor(int Value);
  TqzPreviewZoomMode ZoomMode() const { return fZoomMode; }
  void SetZoomMode(TqzPreviewZoomMode Value);
  int MinZoomFactor() const { return fMinZoomFactor; }
  void SetMinZoomFactor(int Value);
  int MaxZoomFactor() const { return fMaxZoomFactor; }
  void SetMaxZoomFactor(int Value);
  int ZoomStep() const { return fZoomStep; }
  void SetZoomStep(int Value);
  void ZoomIn() { SetZoomFactor(fZoomFactor + fZoomStep); }
  void ZoomOut() { SetZoomFactor(fZoomFactor - fZoomStep); }
  int PageXCount() const { return fPageXCount; }
  void SetPageXCount(int Value);
  int PageYCount() const { return fPageYCount; }
  void SetPageYCount(int Value);
  void SetPageXYCount(int XCount, int YCount);
  bool Zoomed() const { return fZoomed; }
  void SetZoomed(bool Value);

  // Scrolling.
  int LeftPos() const { return fLeftPos; }
  void SetLeftPos(int Value);
  int TopPos() const { return fTopPos; }
  void SetTopPos(int Value);
  void MakeVisible(int PageIndex);
  bool CanScrollHorz();
  bool CanScrollVert();
  // 0 left, 1 up, 2 right, 3 down.
  bool CanScroll(int Direction);
  void ScrollLine(int Direction);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle Value);

  // Layout.
  TPoint PageSize() const;  // tenths of a millimetre, as oriented
  TPoint PageSizeInPixels() const { return fPageSizeInPixels; }
  TPoint ZoomedPageSize() const;
  int PageIndent() const { return fPageIndent; }
  // The spacing between pages at a zoom factor (PageIndent is the one at ZoomFactor).
  static int PageIndentAt(int ZoomFactor) { return ZoomFactor * 9 / 100 + 4; }
  int ColCount();
  int RowCount();
  int GetVisibleRowCount();
  int ContentWidth();
  int ContentHeight();
  void LayoutPages(int TopPosition, int ContentW, int ContentH);
  void UpdateLayout();

  // Hit testing.
  TqzPreviewHitTests HitTest(TPoint P) const;
  TqzPreviewHitTests HitTestAt(int X, int Y) const { return HitTest(TPoint(X, Y)); }
  TqzPreviewPageMargin* MarginFromPoint(TPoint P) const;

  // Repainting.
  void InvalidatePage(int Index);
  void InvalidatePages();
  void InvalidatePagesContent();
  void InvalidatePagesHeader();
  void InvalidatePagesFooter();
  void InvalidateMargins();
  void InvalidatePageBorder(int Index);

  // Texts.
  void MarginValueToString(int Value, String& Text) const;
  String MarginValueToString(int Value) const;
  void PageSizeToString(String& Text) const;
  String NoPagesText() const;
  void SetNoPagesText(const String& Value);
  bool IsNoPagesTextAssigned() const { return fNoPagesTextAssigned; }
  // The form stream's "IsNoPagesTextAssigned": reading it sets the flag.
  void SetIsNoPagesTextAssigned(bool Value);

  // Storage.
  const String& RegistryPath() const { return fRegistryPath; }
  void SetRegistryPath(const String& Value) { fRegistryPath = Value; }
  virtual void LoadFromRegistry(const String& Key);
  virtual void SaveToRegistry(const String& Key);
  // After the component is read: the page count asked for, options loaded.
  void Loaded() override;

  // Properties.
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TqzPreviewLookAndFeel LookAndFeel() const { return fLookAndFeel; }
  void SetLookAndFeel(TqzPreviewLookAndFeel Value);
  TColor MarginColor() const { return fMarginColor; }
  void SetMarginColor(TColor Value);
  TqzPreviewPageMargins* Margins() const { return fMargins.get(); }
  void SetMargins(const TqzPreviewPageMargins* Value);
  TqzPreviewMeasurementUnits MeasurementUnits() const { return fMeasurementUnits; }
  void SetMeasurementUnits(TqzPreviewMeasurementUnits Value) { fMeasurementUnits = Value; }
  TqzPreviewMeasurementUnits ActualMeasurementUnits() const { return ResolveMeasurementUnits(fMeasurementUnits); }
  int MinFooterSize() const { return fMinFooterSize; }
  void SetMinFooterSize(int Value);
  int MinHeaderSize() const { return fMinHeaderSize; }
  void SetMinHeaderSize(int Value);
  TPoint MinPrintableExtent() const { return fMinPrintableExtent; }
  void SetMinPrintableExtent(TPoint Value);
  TqzPreviewOptionsBehavior OptionsBehavior() const { return fOptionsBehavior; }
  void SetOptionsBehavior(TqzPreviewOptionsBehavior Value);
  TqzPreviewOptionsHint OptionsHint() const { return fOptionsHint; }
  void SetOptionsHint(TqzPreviewOptionsHint Value) { fOptionsHint = Value; }
  TqzPreviewOptionsStore OptionsStore() const { return fOptionsStore; }
  void SetOptionsStore(TqzPreviewOptionsStore Value) { fOptionsStore = Value; }
  TqzPreviewOptionsView OptionsView() const { return fOptionsView; }
  void SetOptionsView(TqzPreviewOptionsView Value);
  TqzPreviewOptionsZoom OptionsZoom() const { return fOptionsZoom; }
  void SetOptionsZoom(TqzPreviewOptionsZoom Value) { fOptionsZoom = Value; }
  TqzPreviewPaperOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TqzPreviewPaperOrientation Value);
  TqzPointWrapper* OriginalPageSize() const { return fOriginalPageSize.get(); }
  void SetOriginalPageSize(const TqzPointWrapper* Value) { fOriginalPageSize->Assign(Value); }
  TqzBackground* PageBackground() const { return fPageBackground.get(); }
  void SetPageBackground(const TqzBackground* Value) { fPageBackground->Assign(Value); }
  int SelectionFrameWidth() const { return fSelectionFrameWidth; }
  void SetSelectionFrameWidth(int Value);
  // The colour painted while Color is not assigned.
  virtual TColor GetDefaultColor() const;
  TColor GetColor() const { return fColorAssigned ? Color() : GetDefaultColor(); }
  void SetPreviewColor(TColor Value);
  bool IsColorAssigned() const { return fColorAssigned; }

  // Margins.
  void RevalidateMargins();
  void DrawMargins(HDC DC);
  TqzPreviewPageMargin* DraggingMargin() const { return fDraggingMargin; }
  HPEN MarginPen() const { return fMarginPen; }

  // Hints.
  void HideHints();
  void ShowMarginHint(TqzPreviewPageMargin* Margin);
  void ShowPageNumberHint();
  void CheckMarginHint(int X, int Y);
  void EndMarginDrag();
  // The middle-button mode: the view scrolls towards the mouse, faster the
  // farther it is from the anchor, until a key, a button or the wheel ends it.
  void StartAnchorScrolling();
  TqzPreviewHintWindow* MarginHintWindow() const { return fMarginHintWindow.get(); }
  TqzPreviewHintWindow* PageNumberHintWindow() const { return fPageNumberHintWindow.get(); }
  void CreateMarginHintWindow();
  void FreeMarginHintWindow();
  TTimer* HintDelayTimer() const { return fHintDelayTimer; }
  TTimer* HintCheckTimer() const { return fHintCheckTimer; }

  // Events.
  const TqzSelectingPageEvent& OnSelectingPage() const { return fOnSelectingPage; }
  void SetOnSelectingPage(TqzSelectingPageEvent Value) { fOnSelectingPage = std::move(Value); }
  void SetOnSelectedPageChanging(TqzPreviewPageEvent Value) { fOnSelectedPageChanging = std::move(Value); }
  void SetOnSelectedPageChanged(TqzPreviewPageEvent Value) { fOnSelectedPageChanged = std::move(Value); }
  // Called once when a handler is assigned.
  void SetOnCalcPageCount(TNotifyEvent Value);
  void SetOnDrawPageBackground(TqzPageBackgroundDrawEvent Value) { fOnDrawPageBackground = std::move(Value); }
  void SetOnDrawPageContent(TqzDrawPageContentEvent Value) { fOnDrawPageContent = std::move(Value); }
  void SetOnZoomFactorChanged(TNotifyEvent Value) { fOnZoomFactorChanged = std::move(Value); }
  void SetOnZoomModeChanged(TNotifyEvent Value) { fOnZoomModeChanged = std::move(Value); }
  void SetOnMarginChanged(TqzMarginEvent Value) { fOnMarginChanged = std::move(Value); }
  void SetOnBeforeDragMargin(TqzMarginEvent Value) { fOnBeforeDragMargin = std::move(Value); }
  void SetOnDragMargin(TqzMarginEvent Value) { fOnDragMargin = std::move(Value); }
  void SetOnAfterDragMargin(TqzMarginEvent Value) { fOnAfterDragMargin = std::move(Value); }
  void SetOnCanShowMarginHint(TqzCanShowMarginHintEvent Value) { fOnCanShowMarginHint = std::move(Value); }
  void SetOnGetPageNumberHint(TqzGetPageNumberHintEvent Value) { fOnGetPageNumberHint = std::move(Value); }

  // The firing methods (a descendant overrides them instead of using the events).
  virtual bool CanSelectPage(int PageIndex);
  virtual void DoSelectedPageChanging();
  virtual void DoSelectedPageChanged();
  virtual void DoCalcPageCount();
  virtual void DoDrawPageContent(const TRect& R, int PageIndex);
  virtual void DoZoomFactorChanged();
  virtual void DoZoomModeChanged();
  virtual void DoMarginChanged(TqzPreviewPageMargin* Margin);
  virtual void DoBeforeDragMargin(TqzPreviewPageMargin* Margin);
  virtual void DoDragMargin(TqzPreviewPageMargin* Margin);
  virtual void DoAfterDragMargin(TqzPreviewPageMargin* Margin);
  virtual bool CanShowMarginHint();
  virtual void DoGetPageNumberHint(String& Text);

  virtual void DrawPageBackground(const TRect& R, int PageIndex);
  virtual void DrawPageFrame(HDC DC, int PageIndex);
  virtual String GetNoPagesText() const;
  // The pages painted in the last paint cycle.
  const std::vector<int>& PaintedPages() const { return fPaintedPages; }

 protected:
  // The stored "NoPagesText" (an assigned text that is not empty) and
  // "IsNoPagesTextAssigned" (an assigned empty text, which no text property carries).
  void DefineProperties(TFiler* Filer) override;
  virtual void CreateMargins();
  virtual TqzPreviewPageMargins* NewMargins();
  virtual TqzPreviewPage* NewPage();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

 private:
  friend class TqzPreviewPageMargin;
  friend class TqzPreviewPageBackground;
  void UpdateScrollBars();
  void LayoutForPainting();
  void PageSizeChanging(TObject* Sender, TPoint& NewPoint, int Changing);
  void PageSizeChanged(TObject* Sender);
  void UpdatePageSize();
  void RecreateMarginPen();
  void HintDelayTimerFired(TObject*);
  void HintCheckTimerFired(TObject*);
  void HandleScroll(TMessage& Message, bool Vertical);
  void DoWheelStep(bool Forward, TShiftState Shift, TPoint MousePos);
  void AnchorScrollStep(int Direction);
  bool ParentFormActive();
  void FillBackground(HDC DC, HRGN Region);
  void NCPaint();
  void InvalidateBands(int Which);

  std::vector<std::unique_ptr<TqzPreviewPage>> fPages;
  std::unique_ptr<TqzPreviewPageMargins> fMargins;
  std::unique_ptr<TqzPointWrapper> fOriginalPageSize;
  std::unique_ptr<TqzPreviewPageBackground> fPageBackground;
  std::unique_ptr<TqzPreviewHintWindow> fMarginHintWindow, fPageNumberHintWindow;
  TTimer* fHintDelayTimer = nullptr;
  TTimer* fHintCheckTimer = nullptr;
  std::vector<int> fPaintedPages;

  TBorderStyle fBorderStyle = bsSingle;
  TqzPreviewLookAndFeel fLookAndFeel = plfStandard;
  TColor fMarginColor = clWindowText;
  HPEN fMarginPen = nullptr;
  TqzPreviewMeasurementUnits fMeasurementUnits = pmuDefault;
  int fMinFooterSize = 127, fMinHeaderSize = 127;
  TPoint fMinPrintableExtent{500, 500};
  int fMinZoomFactor = 5, fMaxZoomFactor = 500, fZoomFactor = 100, fZoomStep = 10;
  TqzPreviewZoomMode fZoomMode = pzmNone;
  int fPageXCount = 1, fPageYCount = 1;
  TqzPreviewOptionsBehavior fOptionsBehavior{pobAllowDragMargins, pobKeyNavigation, pobThumbTracking,
                                             pobAutoSwapMargins};
  TqzPreviewOptionsHint fOptionsHint{pohShowForMargins, pohShowOnDrag, pohShowOnScroll};
  TqzPreviewOptionsStore fOptionsStore{posZoom};
  TqzPreviewOptionsView fOptionsView{povAutoHideScrollBars, povDefaultDrawPageBackground, povMargins,
                                     povPageSelection};
  TqzPreviewOptionsZoom fOptionsZoom{pozZoomOnClick};
  TqzPreviewPaperOrientation fOrientation = ppoPortrait;
  TScrollStyle fScrollBars = ssBoth;
  TPoint fPageSizeInPixels;
  int fPageIndent = 13;
  int fSelPageIndex = -1;
  int fLeftPos = 0, fTopPos = 0;
  int fSelectionFrameWidth = 2;
  bool fZoomed = true;
  int fRememberedZoomFactor = 50;
  TqzPreviewZoomMode fRememberedZoomMode = pzmNone;
  int fUpdateCount = 0;
  bool fInZoomToggle = false, fInLayout = false, fNoWindowScroll = false;
  bool fColorAssigned = false;
  String fNoPagesText;
  bool fNoPagesTextAssigned = false;
  String fRegistryPath;
  HDC fWindowDC = nullptr;
  bool fDestroying = false;

  // Input state.
  TqzPreviewPageMargin* fDraggingMargin = nullptr;
  int fDragStart = 0, fGrabOffset = 0;
  TPoint fLastMousePos{2147483647, 2147483647};

  TqzSelectingPageEvent fOnSelectingPage;
  TqzPreviewPageEvent fOnSelectedPageChanging, fOnSelectedPageChanged;
  TNotifyEvent fOnCalcPageCount, fOnZoomFactorChanged, fOnZoomModeChanged;
  TqzPageBackgroundDrawEvent fOnDrawPageBackground;
  TqzDrawPageContentEvent fOnDrawPageContent;
  TqzMarginEvent fOnMarginChanged, fOnBeforeDragMargin, fOnDragMargin, fOnAfterDragMargin;
  TqzCanShowMarginHintEvent fOnCanShowMarginHint;
  TqzGetPageNumberHintEvent fOnGetPageNumberHint;
};

class TqzPreview : public TCustomqzPreview {
  DECLARE_CLASS(TqzPreview, TCustomqzPreview)
 public:
  using TCustomqzPreview::TCustomqzPreview;
};

// One reading of the anchor scrolling mode: the direction (0 none, 1 left,
// 2 up, 3 right, 4 down, 5 up-left, 6 up-right, 7 down-right, 8 down-left)
// and the speed (0 in the dead zone, 1 to 12) for the mouse at P around the
// anchor, whose window is Size pixels wide; H and V tell which ways can scroll.
struct TqzAnchorScrollStep {
  int Direction = 0;
  int Speed = 0;
};
TqzAnchorScrollStep qzAnchorScrollDirection(TPoint P, TPoint Anchor, int Size, bool H, bool V, const TRect& Screen);

// The moment the margin hint was last shown (monotonic milliseconds), shared by all previews.
UInt64 qzPreviewMarginHintShownAt();

// Unit start-up (the cursors) and shutdown.
void qzPreVwInitialization();
void qzPreVwFinalization();
