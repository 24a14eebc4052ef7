// The banded report layer: a report over a dataset, made of bands (title, page
// header and footer, child bands, detail, sub-detail with its header and
// footer, summary) that hold printable items (labels, data texts, system data,
// shapes). Preparing a report lays it out into pages of placed bands and
// items: that layout is the report's inspectable model, from which every
// output is drawn - a canvas at any zoom (the preview, pictures of a page), a
// PDF file and a printer.
//
// Coordinates are designer pixels at 96 dpi: one unit is 25.4/96 mm, the unit
// band heights and item positions are given in. The page size and its margins
// are kept in millimetres.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Sets.h"

class TQuickRep;
class TQRCustomBand;
class TQRPrintable;

enum class TQRBandType {
  rbTitle, rbPageHeader, rbDetail, rbPageFooter, rbSummary, rbGroupHeader, rbGroupFooter, rbSubDetail,
  rbColumnHeader, rbChild
};
using enum TQRBandType;

enum class TQRUnit { MM, Inches, Pixels, Characters, Native };

enum class TQuickRepOption { FirstPageHeader, LastPageFooter, Compression };
constexpr TQuickRepOption SetHigh(TQuickRepOption) { return TQuickRepOption::Compression; }
using TQuickRepOptions = TSet<TQuickRepOption>;

enum class TQRSysDataType {
  qrsTime, qrsDate, qrsDateTime, qrsPageNumber, qrsReportTitle, qrsDetailCount, qrsDetailNo
};
using enum TQRSysDataType;

enum class TQRShapeType { qrsRectangle, qrsCircle, qrsVertLine, qrsHorLine, qrsTopAndBottom, qrsRightAndLeft };
using enum TQRShapeType;

enum class TQRPaperOrientation { poPortrait, poLandscape };

// Report coordinates per millimetre and back.
constexpr double QRUnitsPerMM = 96.0 / 25.4;
Integer QRMMToUnits(double MM);

using TQRBandBeforePrintEvent = TEvent<void(TQRCustomBand* Sender, bool& PrintBand)>;
using TQRBandAfterPrintEvent = TEvent<void(TQRCustomBand* Sender, bool BandPrinted)>;
using TQROnNeedDataEvent = TEvent<void(TObject* Sender, bool& MoreData)>;

// Lines drawn on the edges of a band or an item.
class TQRFrame : public TPersistent {
  DECLARE_CLASS(TQRFrame, TPersistent)
 public:
  bool DrawTop() const { return fDrawTop; }
  void SetDrawTop(bool Value) { fDrawTop = Value; }
  bool DrawBottom() const { return fDrawBottom; }
  void SetDrawBottom(bool Value) { fDrawBottom = Value; }
  bool DrawLeft() const { return fDrawLeft; }
  void SetDrawLeft(bool Value) { fDrawLeft = Value; }
  bool DrawRight() const { return fDrawRight; }
  void SetDrawRight(bool Value) { fDrawRight = Value; }
  TColor Color() const { return fColor; }
  void SetColor(TColor Value) { fColor = Value; }
  Integer Width() const { return fWidth; }
  void SetWidth(Integer Value) { fWidth = Value < 1 ? 1 : Value; }
  bool AnyFrame() const { return fDrawTop || fDrawBottom || fDrawLeft || fDrawRight; }
  void Assign(const TPersistent* Source) override;

 private:
  bool fDrawTop = false, fDrawBottom = false, fDrawLeft = false, fDrawRight = false;
  TColor fColor = clBlack;
  Integer fWidth = 1;
};

// The page: paper (A4 by default), orientation and margins in millimetres.
class TQRPage : public TPersistent {
  DECLARE_CLASS(TQRPage, TPersistent)
 public:
  double Width() const;  // of the oriented page
  double Length() const;
  // The paper's portrait size.
  double PaperWidth() const { return fPaperWidth; }
  double PaperLength() const { return fPaperLength; }
  void SetPaperSize(double WidthMM, double LengthMM);
  TQRPaperOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TQRPaperOrientation Value) { fOrientation = Value; }
  double TopMargin() const { return fTopMargin; }
  void SetTopMargin(double Value) { fTopMargin = Value; }
  double BottomMargin() const { return fBottomMargin; }
  void SetBottomMargin(double Value) { fBottomMargin = Value; }
  double LeftMargin() const { return fLeftMargin; }
  void SetLeftMargin(double Value) { fLeftMargin = Value; }
  double RightMargin() const { return fRightMargin; }
  void SetRightMargin(double Value) { fRightMargin = Value; }
  Integer Columns() const { return fColumns; }
  void SetColumns(Integer Value) { fColumns = Value < 1 ? 1 : Value; }
  void Assign(const TPersistent* Source) override;

 private:
  double fPaperWidth = 210, fPaperLength = 297;
  TQRPaperOrientation fOrientation = TQRPaperOrientation::poPortrait;
  double fTopMargin = 10, fBottomMargin = 10, fLeftMargin = 10, fRightMargin = 10;
  Integer fColumns = 1;
};

// ---------------------------------------------------------------------------
// Bands
// ---------------------------------------------------------------------------

// A horizontal strip of a page, as wide as the page between its margins.
class TQRCustomBand : public TComponent {
  DECLARE_CLASS(TQRCustomBand, TComponent)
 public:
  TQRCustomBand(TComponent* AOwner, TQuickRep* Report, TQRBandType BandType);
  ~TQRCustomBand() override;

  TQuickRep* Report() const { return fReport; }
  TQRBandType BandType() const { return fBandType; }
  Integer Height() const { return fHeight; }
  void SetHeight(Integer Value) { fHeight = Value < 0 ? 0 : Value; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value) { fEnabled = Value; }
  bool ForceNewPage() const { return fForceNewPage; }
  void SetForceNewPage(bool Value) { fForceNewPage = Value; }
  TColor Color() const { return fColor; }  // clNone: transparent
  void SetColor(TColor Value) { fColor = Value; }
  TQRFrame* Frame() const { return fFrame.get(); }
  // The report's font until the band's own font is changed.
  TFont* Font() const { return fFont.get(); }
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool Value) { fParentFont = Value; }
  const TFont* PrintFont() const;
  // The child band printed right after this one whenever this one prints.
  TQRCustomBand* ChildBand() const { return fChildBand; }

  // Items in the order they were added; they draw in that order.
  int ItemCount() const { return static_cast<int>(fItems.size()); }
  TQRPrintable* Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }

  const TQRBandBeforePrintEvent& BeforePrint() const { return fBeforePrint; }
  void SetBeforePrint(TQRBandBeforePrintEvent Value) { fBeforePrint = std::move(Value); }
  const TQRBandAfterPrintEvent& AfterPrint() const { return fAfterPrint; }
  void SetAfterPrint(TQRBandAfterPrintEvent Value) { fAfterPrint = std::move(Value); }

 private:
  friend class TQRPrintable;
  friend class TQRChildBand;
  friend class TQRSubDetail;
  friend class TQuickRep;
  TQuickRep* fReport;
  TQRBandType fBandType;
  Integer fHeight = 40;
  bool fEnabled = true;
  bool fForceNewPage = false;
  TColor fColor = clNone;
  std::unique_ptr<TQRFrame> fFrame;
  std::unique_ptr<TFont> fFont;
  bool fParentFont = true;
  TQRCustomBand* fChildBand = nullptr;
  std::vector<TQRPrintable*> fItems;
  TQRBandBeforePrintEvent fBeforePrint;
  TQRBandAfterPrintEvent fAfterPrint;
};

// Title, page header, page footer, detail, summary, column header, or the
// group header or footer of a sub-detail.
class TQRBand : public TQRCustomBand {
  DECLARE_CLASS(TQRBand, TQRCustomBand)
 public:
  TQRBand(TComponent* AOwner, TQuickRep* Report, TQRBandType BandType)
      : TQRCustomBand(AOwner, Report, BandType) {}
};

// Prints right after its parent band, on the same page when it fits.
class TQRChildBand : public TQRCustomBand {
  DECLARE_CLASS(TQRChildBand, TQRCustomBand)
 public:
  TQRChildBand(TComponent* AOwner, TQRCustomBand* ParentBand);
  ~TQRChildBand() override;
  TQRCustomBand* ParentBand() const { return fParentBand; }

 private:
  friend class TQRCustomBand;
  TQRCustomBand* fParentBand;
};

// A band printed once per row of its own data after each detail row of the
// report: over a dataset (its rows from the first to the end), or, without
// one, for as long as OnNeedData answers that more data follows. Its header
// and footer band print around its rows; with PrintIfEmpty false a sub-detail
// without rows prints nothing, neither header nor footer.
class TQRSubDetail : public TQRCustomBand {
  DECLARE_CLASS(TQRSubDetail, TQRCustomBand)
 public:
  explicit TQRSubDetail(TComponent* AOwner, TQuickRep* Report);
  ~TQRSubDetail() override;

  TQuickRep* Master() const { return fMaster; }
  void SetMaster(TQuickRep* Value) { fMaster = Value; }
  TDataSet* DataSet() const { return fDataSet; }
  void SetDataSet(TDataSet* Value);
  bool PrintIfEmpty() const { return fPrintIfEmpty; }
  void SetPrintIfEmpty(bool Value) { fPrintIfEmpty = Value; }
  TQRCustomBand* HeaderBand() const { return fHeaderBand; }
  void SetHeaderBand(TQRCustomBand* Value);
  TQRCustomBand* FooterBand() const { return fFooterBand; }
  void SetFooterBand(TQRCustomBand* Value);

  const TQROnNeedDataEvent& OnNeedData() const { return fOnNeedData; }
  void SetOnNeedData(TQROnNeedDataEvent Value) { fOnNeedData = std::move(Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TQRCustomBand;
  friend class TQuickRep;
  TQuickRep* fMaster;
  TDataSet* fDataSet = nullptr;
  bool fPrintIfEmpty = true;
  TQRCustomBand* fHeaderBand = nullptr;
  TQRCustomBand* fFooterBand = nullptr;
  TQROnNeedDataEvent fOnNeedData;
};

// ---------------------------------------------------------------------------
// Printable items
// ---------------------------------------------------------------------------

// Something placed on a band at Left/Top with a size. Its text (if any) is
// taken when the band prints.
class TQRPrintable : public TComponent {
  DECLARE_CLASS(TQRPrintable, TComponent)
 public:
  TQRPrintable(TComponent* AOwner, TQRCustomBand* Band);
  ~TQRPrintable() override;

  TQRCustomBand* Band() const { return fBand; }
  Integer Left() const { return fLeft; }
  void SetLeft(Integer Value) { fLeft = Value; }
  Integer Top() const { return fTop; }
  void SetTop(Integer Value) { fTop = Value; }
  Integer Width() const { return fWidth; }
  void SetWidth(Integer Value) { fWidth = Value < 0 ? 0 : Value; }
  Integer Height() const { return fHeight; }
  void SetHeight(Integer Value) { fHeight = Value < 0 ? 0 : Value; }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TFont* Font() const { return fFont.get(); }
  // The band's font until the item's own font is changed.
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool Value) { fParentFont = Value; }
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment Value) { fAlignment = Value; }
  // Aligned within the band's width instead of the item's own bounds.
  bool AlignToBand() const { return fAlignToBand; }
  void SetAlignToBand(bool Value) { fAlignToBand = Value; }
  // The width follows the text.
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool Value) { fAutoSize = Value; }
  TQRFrame* Frame() const { return fFrame.get(); }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value) { fEnabled = Value; }

  // The text printed now; items without text answer "".
  virtual String PrintedText() const { return String(); }
  // The font the item prints with.
  const TFont* PrintFont() const;

 private:
  friend class TQRCustomBand;
  TQRCustomBand* fBand;
  Integer fLeft = 0, fTop = 0, fWidth = 65, fHeight = 17;
  std::unique_ptr<TFont> fFont;
  bool fParentFont = true;
  TAlignment fAlignment = taLeftJustify;
  bool fAlignToBand = false;
  bool fAutoSize = true;
  bool fEnabled = true;
  std::unique_ptr<TQRFrame> fFrame;
};

class TQRLabel : public TQRPrintable {
  DECLARE_CLASS(TQRLabel, TQRPrintable)
 public:
  TQRLabel(TComponent* AOwner, TQRCustomBand* Band) : TQRPrintable(AOwner, Band) {}
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value) { fCaption = Value; }
  String PrintedText() const override { return fCaption; }

 private:
  String fCaption;
};

// The display text of a field of a dataset's current row.
class TQRDBText : public TQRPrintable {
  DECLARE_CLASS(TQRDBText, TQRPrintable)
 public:
  TQRDBText(TComponent* AOwner, TQRCustomBand* Band) : TQRPrintable(AOwner, Band) {}
  ~TQRDBText() override;
  TDataSet* DataSet() const { return fDataSet; }
  void SetDataSet(TDataSet* Value);
  const String& DataField() const { return fDataField; }
  void SetDataField(const String& Value) { fDataField = Value; }
  // "" without an open dataset; a field the dataset lacks raises.
  String PrintedText() const override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TDataSet* fDataSet = nullptr;
  String fDataField;
};

// Text followed by a value of the printing: date, time, page number...
class TQRSysData : public TQRPrintable {
  DECLARE_CLASS(TQRSysData, TQRPrintable)
 public:
  TQRSysData(TComponent* AOwner, TQRCustomBand* Band) : TQRPrintable(AOwner, Band) {}
  TQRSysDataType Data() const { return fData; }
  void SetData(TQRSysDataType Value) { fData = Value; }
  const String& Text() const { return fText; }
  void SetText(const String& Value) { fText = Value; }
  String PrintedText() const override;

 private:
  TQRSysDataType fData = qrsTime;
  String fText;
};

// A line, frame or ellipse within the item's bounds; a horizontal line runs
// through the middle of them, a vertical one likewise.
class TQRShape : public TQRPrintable {
  DECLARE_CLASS(TQRShape, TQRPrintable)
 public:
  TQRShape(TComponent* AOwner, TQRCustomBand* Band);
  ~TQRShape() override;
  TQRShapeType Shape() const { return fShape; }
  void SetShape(TQRShapeType Value) { fShape = Value; }
  TPen* Pen() const { return fPen.get(); }
  TBrush* Brush() const { return fBrush.get(); }

 private:
  TQRShapeType fShape = qrsRectangle;
  std::unique_ptr<TPen> fPen;
  std::unique_ptr<TBrush> fBrush;
};

// ---------------------------------------------------------------------------
// The prepared report: pages of placed bands and items
// ---------------------------------------------------------------------------

enum class TQRPrintedKind { pkText, pkLine, pkRectangle, pkEllipse, pkFill };

// One drawn thing, in page coordinates.
struct TQRPrintedItem {
  TQRPrintedKind Kind = TQRPrintedKind::pkText;
  String Name;  // the item's component name; "" for frame lines and band fills
  TRect Bounds;  // text: the clip box; lines: from (Left, Top) to (Right, Bottom) inclusive
  String Text;
  TAlignment Alignment = taLeftJustify;
  String FontName;
  Integer FontHeight = -13;
  TFontStyles FontStyle;
  TColor Color = clBlack;  // text or line colour
  Integer LineWidth = 1;
  TColor FillColor = clNone;
  // Text clipped to its box; a text sized to itself is not, since another
  // device may set it a little wider than it was measured.
  bool Clip = true;
};

struct TQRPrintedBand {
  const TQRCustomBand* Band = nullptr;
  String Name;
  TQRBandType BandType = rbDetail;
  TRect Bounds;
  std::vector<TQRPrintedItem> Items;
  // The texts of the band's text items, in order (for checks and searching).
  std::vector<String> Texts() const;
};

struct TQRPrintedPage {
  int Number = 0;
  std::vector<TQRPrintedBand> Bands;
};

// ---------------------------------------------------------------------------
// The report
// ---------------------------------------------------------------------------

class TQuickRep : public TComponent {
  DECLARE_CLASS(TQuickRep, TComponent)
 public:
  explicit TQuickRep(TComponent* AOwner);
  ~TQuickRep() override;

  TDataSet* DataSet() const { return fDataSet; }
  void SetDataSet(TDataSet* Value);
  TQRPage* Page() const { return fPage.get(); }
  TQRUnit Units() const { return fUnits; }
  void SetUnits(TQRUnit Value) { fUnits = Value; }
  Integer Zoom() const { return fZoom; }  // of the preview, in percent
  void SetZoom(Integer Value);
  TFont* Font() const { return fFont.get(); }
  TQuickRepOptions Options() const { return fOptions; }
  void SetOptions(TQuickRepOptions Value) { fOptions = Value; }
  // With no row in the dataset and this false, the report has no page at all.
  bool PrintIfEmpty() const { return fPrintIfEmpty; }
  void SetPrintIfEmpty(bool Value) { fPrintIfEmpty = Value; }
  const String& ReportTitle() const { return fReportTitle; }
  void SetReportTitle(const String& Value) { fReportTitle = Value; }

  // Bands of the report in the order they were made.
  int BandCount() const { return static_cast<int>(fBands.size()); }
  TQRCustomBand* Bands(int Index) const { return fBands.at(static_cast<size_t>(Index)); }

  // Lays the report out from its data (the dataset moves from its first row
  // to its end); the pages stay until the next Prepare.
  void Prepare();
  int PageCount() const { return static_cast<int>(fPages.size()); }
  const TQRPrintedPage& Pages(int Index) const { return fPages.at(static_cast<size_t>(Index)); }
  const std::vector<TQRPrintedPage>& PreparedPages() const { return fPages; }
  // The page's size in report units.
  TSize PageSize() const;
  // The page number and the row number of the detail during a Prepare.
  int PageNumber() const { return fPageNumber; }
  int RecordNumber() const { return fRecordNumber; }
  int RecordCount() const;

  // Draws a prepared page on a canvas: the page's top left corner at Origin,
  // Scale device pixels per report unit (1.0 is 100 % on a 96 dpi screen).
  void RenderPage(int Index, TCanvas* Canvas, TPoint Origin, double Scale) const;
  // A picture of a prepared page, white paper, at a zoom in percent.
  std::unique_ptr<TBitmap> PageBitmap(int Index, Integer ZoomPercent) const;

  // Prepares and shows the preview window, modal; returns when it is closed.
  void Preview();
  // Prints the prepared pages on the program's printer: the numbers in
  // Pages (1-based; every page when empty), each as often as Copies says.
  // The printer takes the report's paper and orientation for the document.
  // False when the printout was aborted.
  bool Print(const std::vector<int>& Pages = {}, int Copies = 1, bool Collate = false);
  // The same printout into a PDF file instead of onto the printer. Raises
  // EInvalidOperation when the report has no prepared pages (nothing would be written).
  bool PrintToFile(const String& FileName, const std::vector<int>& Pages = {}, int Copies = 1, bool Collate = false);
  // Writes every prepared page into a PDF file (PrintToFile with every page).
  void ExportToPDF(const String& FileName);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TQRCustomBand;
  friend class TQRSubDetail;
  struct TLayout;
  TDataSet* fDataSet = nullptr;
  std::unique_ptr<TQRPage> fPage;
  TQRUnit fUnits = TQRUnit::MM;
  Integer fZoom = 100;
  std::unique_ptr<TFont> fFont;
  TQuickRepOptions fOptions{TQuickRepOption::FirstPageHeader, TQuickRepOption::LastPageFooter};
  bool fPrintIfEmpty = true;
  String fReportTitle;
  std::vector<TQRCustomBand*> fBands;
  std::vector<TQRPrintedPage> fPages;
  int fPageNumber = 0;
  int fRecordNumber = 0;
  bool fPreparing = false;
  String fPrintFileName;
};
