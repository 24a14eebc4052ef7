// The printing engine's core: the report model a link builds (cells holding
// cells and data items, the page header and footer cells, the report title and
// the report document), the link registry, the report link base with its
// pagination, the page renderer, and the hooks through which the print styles
// and dialogs (which stand above the engine) install themselves at start-up.
//
// Report model. A link's ConstructReport fills TqzReportCells: its root cell
// holds the report's rows (cells), each row its data items (texts, check
// marks, images, expand buttons) and, when it likes, cells of its own. Bounds
// are relative to the parent, in report units: screen pixels at 96 dpi.
//
// Pagination. The printer page in effect (GetRealPrinterPage) gives the paper
// and margins in 0.1 mm; the content area is the page inside its margins,
// turned into report units at the page's scale (ScaleFactor percent with
// smAdjust; with smFit the report is shrunk, never enlarged, so that it is at
// most FitToPagesByWide pages wide). The report is cut into columns at
// multiples of the content width and into rows at multiples of its height; a
// cut moves back to the last delimiter before it (vertical delimiters for the
// columns, horizontal ones for the rows) when delimiters are used and one lies
// past the previous cut. The base takes the left and right edges of the rows'
// data items as vertical delimiters and the top and bottom of the rows as
// horizontal ones, and adds what MakeDelimiters gives. A link that answers
// GetBreakPagesByHardDelimiters gives hard delimiters through
// MakeHardDelimiters, where a page must end whatever room is left: positions
// down the report when GetUseHardVertDelimiters answers True (a page then
// starts at each), across it otherwise. The first page row has
// the report title's height less room when a title is shown. Pages are
// numbered over then down, or down then over (the page's PageOrder). A content
// area that is not positive raises EqzReportLink (no page is made from it).
//
// Rendering. TqzPSReportRenderer draws one page into a device rectangle that
// stands for the whole sheet: it maps 0.1 mm of the sheet onto the rectangle,
// so a page renders alike at any zoom and on the printer. It fills the page
// white, draws the page header and footer (three title parts each, expanded
// through the installed expansion or as typed, in the header/footer distance
// band above and below the margins), the title on the first row's pages, and
// the cells of the page's slice clipped to the content area: fill (solid or
// a content pattern; grey with GrayShading), the sides of the cell mask (grid
// lines, or raised or sunken edges), and the data items. Page numbers in
// headers and footers start at the link's StartPageIndex and are written in
// its notation, dates and times in its pictures. Fonts are
// scaled with the page (ScaleFonts off keeps their printed size). Centring on
// the page puts a slice narrower or lower than the content area in its middle.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzPrnDlgData.h"
#include "printing/base/qzPSForm.h"
#include "printing/base/qzPrnPg.h"

DECLARE_EXCEPTION(EqzReportLink, Exception)

// Horizontal text alignment of report items (the vertical one, TqzTextAlignY,
// is the printer page's: taTop, taCenterY, taBottom, taDistributeY).
enum class TqzTextAlignX { taLeft, taCenterX, taRight, taJustifyX, taDistributeX };
using enum TqzTextAlignX;
// The sort mark of a header item.
enum class TqzCellSortOrder { csoNone, csoUp, csoDown };
using enum TqzCellSortOrder;

class TqzReportCell;
class TqzReportCells;
class TBaseqzReportLink;
class TqzPSReportRenderer;
class TCustomqzComponentPrinter;
class TqzReportWriter;
class TqzReportReader;
class TqzCompositionReportLink;
class TCustomqzPSExplorer;
class TqzHFTextEntryChooseSubscriber;

// --- report file bytes -----------------------------------------------------------

// Writes the values of a report file: integers little-endian, texts and byte
// blocks behind a 32-bit length.
class TqzReportWriter {
 public:
  void WriteByte(Byte V) { fBytes.push_back(V); }
  void WriteBool(bool V) { WriteByte(V ? 1 : 0); }
  void WriteInt(Integer V);
  void WriteInt64(Int64 V);
  void WriteDouble(double V);
  void WriteString(const String& V);
  void WriteBytes(const TBytes& V);
  void WriteRect(const TRect& R);
  TBytes& Bytes() { return fBytes; }

 private:
  TBytes fBytes;
};

// Reads them back as outside input: every length and count is checked
// against the bytes left, and anything short or out of range raises
// EqzReportLink "The report data is damaged".
class TqzReportReader {
 public:
  TqzReportReader(const Byte* Data, size_t Size)
      : fData(Data), fSize(Size), fPixelsLeft(kPixelAllowance + Int64(Size / 2)) {}
  // The pictures of a report share a budget of decoded pixels (4 bytes of
  // memory each): one picture at the platform's cap and half a pixel per byte
  // of the report besides. A stored 24- or 32-bit picture takes 3 or 4 bytes
  // a pixel, so every report written keeps it; bits packed tighter (1-bit
  // bitmaps) reach past it only beyond the one picture at the cap.
  static constexpr Int64 kPixelAllowance = Int64(1) << 26;
  // Counts decoded pixels against the budget; past it the data is damaged.
  void SpendPixels(Int64 Pixels);
  // Decodes a stored picture into Picture (a bitmap's pixels spent before it
  // is decoded); bytes it cannot read are damage.
  void LoadPicture(TGraphic& Picture, const TBytes& Bytes);
  // The file version being read (items read what their version wrote).
  int Version() const;
  void SetVersion(int Value) { fVersion = Value; }
  Byte ReadByte();
  bool ReadBool();
  Integer ReadInt();
  Int64 ReadInt64();
  double ReadDouble();
  String ReadString();
  TBytes ReadBytes();
  TRect ReadRect();
  // A count of items each at least MinItemBytes long, checked against the bytes left.
  int ReadCount(size_t MinItemBytes);
  // An integer that must lie within Lo..Hi.
  Integer ReadIntIn(Integer Lo, Integer Hi);
  size_t Left() const { return fSize - fPos; }
  size_t Position() const { return fPos; }
  [[noreturn]] static void Damaged();

 private:
  void Need(size_t N) const;
  const Byte* fData;
  size_t fSize, fPos = 0;
  Int64 fPixelsLeft;
  int fVersion = 0;  // 0: the current version
};

// --- report items ----------------------------------------------------------------

// An item of the report tree. Items are made through their class's default
// constructor (Create with a class reference, as the report file reader does)
// and belong to their parent cell.
class TqzReportItem : public TPersistent {
  DECLARE_CLASS(TqzReportItem, TPersistent)
 public:
  TqzReportItem() = default;
  ~TqzReportItem() override;
  // A new item of the class, added to the parent (nil: no parent).
  static TqzReportItem* Create(TClass ItemClass, TqzReportCell* AParent);
  template <class C>
  static C* Create(TqzReportCell* AParent) {
    return static_cast<C*>(Create(C::StaticClass(), AParent));
  }
  TqzReportCell* Parent() const { return fParent; }
  // Moves the item to another parent (nil: takes it out; the caller then owns it).
  void SetParent(TqzReportCell* AParent);
  Int64 Data() const { return fData; }
  void SetData(Int64 Value) { fData = Value; }
  // The item before it in its parent's list of its kind; nil for the first.
  TqzReportItem* GetPrevSibling() const;
  TqzReportItem* GetNextSibling() const;
  // Its index in the parent's list (cells or data items); -1 without a parent.
  int Index() const { return fIndex; }
  // The cell container the item belongs to (through the root cell); nil when detached.
  virtual TqzReportCells* ReportCells() const;
  // The item's values in a report file (the base: its data value).
  virtual void WriteData(TqzReportWriter& W) const;
  virtual void ReadData(TqzReportReader& R);

 private:
  friend class TqzReportCell;
  // Which of its parent's lists holds it.
  enum class TSiblingList : Byte { None, DataItems, Cells };
  TqzReportCell* fParent = nullptr;
  Int64 fData = 0;
  int fIndex = -1;  // kept by the parent's list
  TSiblingList fList = TSiblingList::None;
};

// Cell sides drawn as grid lines (cemPattern) or as raised or sunken edges.
enum class TqzCellEdgeMode { cemPattern, cem3DEffects };
enum class TqzCellEdge3DStyle { cesRaised, cesSunken };

// What a link made an item from (a band, a column, a node, ...), in the
// link's own terms: a class of the link's own, which it tells apart by its
// type. The engine only keeps it with the item; report files do not store it.
class TqzReportItemCreator {
 public:
  virtual ~TqzReportItemCreator() = default;
};

// An item with bounds, a colour, sides, a font and a content background.
class TqzReportVisualItem : public TqzReportItem {
  DECLARE_CLASS(TqzReportVisualItem, TqzReportItem)
 public:
  // Cell sides of the mask.
  enum : Byte { csLeft = 1, csTop = 2, csRight = 4, csBottom = 8, csAll = 15 };
  // The item that made the cells (the report link), through the container.
  TBaseqzReportLink* Creator() const;
  const TRect& BoundsRect() const { return fBounds; }
  void SetBoundsRect(const TRect& R) { fBounds = R; }
  void SetBounds(int Left, int Top, int Width, int Height) { fBounds = TRect(Left, Top, Left + Width, Top + Height); }
  int Left() const { return fBounds.Left; }
  int Top() const { return fBounds.Top; }
  void SetLeft(int Value) { fBounds = TRect(Value, fBounds.Top, Value + GetWidth(), fBounds.Bottom); }
  void SetTop(int Value) { fBounds = TRect(fBounds.Left, Value, fBounds.Right, Value + GetHeight()); }
  int GetWidth() const { return fBounds.Right - fBounds.Left; }
  int GetHeight() const { return fBounds.Bottom - fBounds.Top; }
  void SetWidth(int Value) { fBounds.Right = fBounds.Left + Value; }
  void SetHeight(int Value) { fBounds.Bottom = fBounds.Top + Value; }
  // The sum of the origins of the item and its parents.
  TPoint GetAbsoluteOrigin() const;
  TRect AbsoluteRect() const;
  Byte GetCellSides() const { return fSides; }
  void SetCellSides(Byte Value) { fSides = Value & csAll; }
  TColor Color() const { return fColor; }
  // Stored as RGB.
  void SetColor(TColor Value) { fColor = TColor(ColorToRGB(Value)); }
  TColor ContentBkColor() const { return fContentBkColor; }
  virtual void SetContentBkColor(TColor Value) { fContentBkColor = TColor(ColorToRGB(Value)); }
  // An index into the fill pattern factory's classes (0: solid): the
  // pattern's set bits print in Color, the clear ones in ContentBkColor.
  int ContentPattern() const { return fContentPattern; }
  virtual void SetContentPattern(int Value) { fContentPattern = Value < 0 ? 0 : Value; }
  int FontIndex() const { return fFontIndex; }
  // Values below -1 become -1 (no font).
  virtual void SetFontIndex(int Value) { fFontIndex = Value < -1 ? -1 : Value; }
  // The font of the link's pool at the item's index; nil for -1 or without a link.
  TFont* GetFont() const;
  bool GetTransparent() const { return fTransparent; }
  void SetTransparent(bool Value) { fTransparent = Value; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value) { fVisible = Value; }
  TqzCellEdgeMode EdgeMode() const { return fEdgeMode; }
  void SetEdgeMode(TqzCellEdgeMode Value) { fEdgeMode = Value; }
  TqzCellEdge3DStyle Edge3DStyle() const { return fEdge3DStyle; }
  void SetEdge3DStyle(TqzCellEdge3DStyle Value) { fEdge3DStyle = Value; }
  bool Edge3DSoft() const { return fEdge3DSoft; }
  void SetEdge3DSoft(bool Value) { fEdge3DSoft = Value; }
  // The creator tag its link gave it; nil when none.
  const TqzReportItemCreator* CreatorTag() const { return fCreatorTag.get(); }
  void SetCreatorTag(std::unique_ptr<TqzReportItemCreator> Value) { fCreatorTag = std::move(Value); }
  void WriteData(TqzReportWriter& W) const override;
  void ReadData(TqzReportReader& R) override;

 private:
  std::unique_ptr<TqzReportItemCreator> fCreatorTag;
  TRect fBounds;
  Byte fSides = csAll;
  TColor fColor = TColor(0xFFFFFF);
  TColor fContentBkColor = TColor(0xFFFFFF);
  int fContentPattern = 0;
  int fFontIndex = -1;
  bool fTransparent = true, fVisible = true, fEdge3DSoft = false;
  TqzCellEdgeMode fEdgeMode = TqzCellEdgeMode::cemPattern;
  TqzCellEdge3DStyle fEdge3DStyle = TqzCellEdge3DStyle::cesRaised;
};

class TAbstractqzReportCellData;

// A cell: a visual item holding cells and data items.
class TqzReportCell : public TqzReportVisualItem {
  DECLARE_CLASS(TqzReportCell, TqzReportVisualItem)
 public:
  ~TqzReportCell() override;
  int GetCellCount() const { return int(fCells.size()); }
  TqzReportCell* GetCell(int Index) const { return fCells.at(size_t(Index)); }
  int GetDataItemCount() const { return int(fDataItems.size()); }
  TAbstractqzReportCellData* GetDataItem(int Index) const { return fDataItems.at(size_t(Index)); }
  TqzReportCell* GetLastCell() const { return fCells.empty() ? nullptr : fCells.back(); }
  bool HasChildren() const { return !fCells.empty(); }
  // Frees every child cell and data item.
  void ClearAll();
  TqzReportCells* ReportCells() const override;

 private:
  friend class TqzReportItem;
  friend class TqzReportCells;
  void AddChild(TqzReportItem* Item);
  void RemoveChild(TqzReportItem* Item);
  std::vector<TqzReportCell*> fCells;
  std::vector<TAbstractqzReportCellData*> fDataItems;
  TqzReportCells* fOwnerCells = nullptr;  // set on the container's own cells
};

// Base of the data items: texts, checks, images drawn inside a cell.
class TAbstractqzReportCellData : public TqzReportVisualItem {
  DECLARE_CLASS(TAbstractqzReportCellData, TqzReportVisualItem)
 public:
  // Takes itself out of its parent.
  ~TAbstractqzReportCellData() override;
  bool EndEllipsis() const { return fEndEllipsis; }
  void SetEndEllipsis(bool Value) { fEndEllipsis = Value; }
  bool GetMultiline() const { return fMultiline; }
  void SetMultiline(bool Value) { fMultiline = Value; }
  TqzCellSortOrder GetSortOrder() const { return fSortOrder; }
  void SetSortOrder(TqzCellSortOrder Value) { fSortOrder = Value; }
  TqzTextAlignX GetTextAlignX() const { return fAlignX; }
  void SetTextAlignX(TqzTextAlignX Value) { fAlignX = Value; }
  TqzTextAlignY GetTextAlignY() const { return fAlignY; }
  void SetTextAlignY(TqzTextAlignY Value) { fAlignY = Value; }
  // Draws the item's content (the renderer has filled and framed it already).
  virtual void DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const;
  void WriteData(TqzReportWriter& W) const override;
  void ReadData(TqzReportReader& R) override;

 private:
  bool fEndEllipsis = false, fMultiline = false;
  TqzCellSortOrder fSortOrder = csoNone;
  TqzTextAlignX fAlignX = taLeft;
  TqzTextAlignY fAlignY = taCenterY;
};

class TqzReportCellText : public TAbstractqzReportCellData {
  DECLARE_CLASS(TqzReportCellText, TAbstractqzReportCellData)
 public:
  virtual String GetText() const { return fText; }
  virtual void SetText(const String& Value) { fText = Value; }
  int TextIndent() const { return fIndent; }
  // A 31-bit field: kept within 0 .. 0x7FFFFFFF.
  void SetTextIndent(int Value) { fIndent = Value < 0 ? 0 : Value; }
  void DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const override;
  void WriteData(TqzReportWriter& W) const override;
  void ReadData(TqzReportReader& R) override;

 private:
  String fText;
  int fIndent = 0;
};

// The string data item (the grid link's default data item class).
class TqzReportCellString : public TqzReportCellText {
  DECLARE_CLASS(TqzReportCellString, TqzReportCellText)
};

// A check mark in a box.
class TqzCustomReportCellCheck : public TAbstractqzReportCellData {
  DECLARE_CLASS(TqzCustomReportCellCheck, TAbstractqzReportCellData)
 public:
  bool Checked() const { return fChecked; }
  void SetChecked(bool Value) { fChecked = Value; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value) { fEnabled = Value; }
  bool FlatBorder() const { return fFlatBorder; }
  void SetFlatBorder(bool Value) { fFlatBorder = Value; }
  void DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const override;
  void WriteData(TqzReportWriter& W) const override;
  void ReadData(TqzReportReader& R) override;

 private:
  bool fChecked = false, fEnabled = true, fFlatBorder = true;
};

class TqzReportCellCheck : public TqzCustomReportCellCheck {
  DECLARE_CLASS(TqzReportCellCheck, TqzCustomReportCellCheck)
};

// A check drawn from a glyph strip (the glyph count kept 0..6; without a glyph as a plain check).
// The strip holds the states side by side: unchecked, checked, grayed (a
// disabled check); a strip shorter than the state shows its last glyph.
class TqzReportCellCheckImage : public TqzCustomReportCellCheck {
  DECLARE_CLASS(TqzReportCellCheckImage, TqzCustomReportCellCheck)
 public:
  ~TqzReportCellCheckImage() override;
  TBitmap* Glyph() const { return fGlyph.get(); }
  // Copies the bitmap; nil frees the glyph.
  void SetGlyph(const TBitmap* Value);
  int GlyphCount() const { return fGlyphCount; }
  void SetGlyphCount(int Value) { fGlyphCount = Value < 0 ? 0 : Value > 6 ? 6 : Value; }
  // The glyph of the check's state, the strip's bottom-left colour transparent; nil without a glyph.
  std::unique_ptr<TBitmap> StateGlyph() const;
  void DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const override;
  void WriteData(TqzReportWriter& W) const override;
  void ReadData(TqzReportReader& R) override;

 private:
  std::unique_ptr<TBitmap> fGlyph;
  int fGlyphCount = 0;
};

// A data item holding a picture (or an image of an image list).
class TCustomqzReportCellImageContainer : public TqzReportCellText {
  DECLARE_CLASS(TCustomqzReportCellImageContainer, TqzReportCellText)
 public:
  ~TCustomqzReportCellImageContainer() override;
  TGraphic* Image() const { return fImage.get(); }
  // Copies the graphic into the item; nil frees it.
  void SetImage(const TGraphic* Value);
  // The image list and the index of the image drawn when the item holds no
  // picture of its own. After a build the list is the report cells' copy of
  // the one the link gave (TqzReportCells::AdoptImageLists).
  TObject* ImageList() const { return fImageList; }
  void SetImageList(TObject* Value) { fImageList = Value; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int Value) { fImageIndex = Value; }
  bool ImageTransparent() const { return fImageTransparent; }
  void SetImageTransparent(bool Value) { fImageTransparent = Value; }
  // What the item draws: its own picture, else the image of its list at its
  // index (made into Scratch, masked pixels transparent); nil for neither.
  TGraphic* DrawnImage(std::unique_ptr<TBitmap>& Scratch) const;
  void WriteData(TqzReportWriter& W) const override;
  void ReadData(TqzReportReader& R) override;

 private:
  std::unique_ptr<TGraphic> fImage;
  TObject* fImageList = nullptr;
  int fImageIndex = -1;
  bool fImageTransparent = false;
};

class TqzReportCellImageContainer : public TCustomqzReportCellImageContainer {
  DECLARE_CLASS(TqzReportCellImageContainer, TCustomqzReportCellImageContainer)
};

// An image beside a text.
class TqzReportCellImage : public TqzReportCellImageContainer {
  DECLARE_CLASS(TqzReportCellImage, TqzReportCellImageContainer)
 public:
  bool ImageFlag() const { return fImageFlag; }
  void SetImageFlag(bool Value) { fImageFlag = Value; }
  int ImageLayout() const { return fImageLayout; }
  void SetImageLayout(int Value) { fImageLayout = Value; }
  void DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const override;

 private:
  bool fImageFlag = true;
  int fImageLayout = 3;
};

// A picture drawn by its draw mode: 0 natural size at the top-left, 1 centred,
// 2 stretched, 3 proportionally stretched from the top-left, 4 proportionally
// stretched and centred.
class TqzReportCellGraphic : public TqzReportCellImageContainer {
  DECLARE_CLASS(TqzReportCellGraphic, TqzReportCellImageContainer)
 public:
  int DrawMode() const { return fDrawMode; }
  void SetDrawMode(int Value) { fDrawMode = Value < 0 ? 0 : Value > 4 ? 4 : Value; }
  // The rectangle of the drawn picture in R by the draw mode.
  TRect ImageRect(const TRect& R) const;
  void DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const override;
  void WriteData(TqzReportWriter& W) const override;
  void ReadData(TqzReportReader& R) override;

 private:
  // The rectangle of a picture of that size in R by the draw mode.
  TRect ImageRect(const TRect& R, int ImageWidth, int ImageHeight) const;
  int fDrawMode = 0;
};

// The expand button of a tree row and its tree lines.
class TqzReportCellExpandButton : public TAbstractqzReportCellData {
  DECLARE_CLASS(TqzReportCellExpandButton, TAbstractqzReportCellData)
 public:
  bool ShowButton() const { return fShowButton; }
  void SetShowButton(bool Value) { fShowButton = Value; }
  bool ButtonExpanded() const { return fExpanded; }
  void SetButtonExpanded(bool Value) { fExpanded = Value; }
  bool Button3D() const { return f3D; }
  void SetButton3D(bool Value) { f3D = Value; }
  bool Button3DSoft() const { return fSoft; }
  void SetButton3DSoft(bool Value) { fSoft = Value; }
  bool ButtonFlatOutlook() const { return fOutlook; }
  void SetButtonFlatOutlook(bool Value) { fOutlook = Value; }
  int ButtonSize() const { return fButtonSize; }
  void SetButtonSize(int Value) { fButtonSize = Value < 3 ? 3 : Value; }
  // 0 none, 1 vertical, 2 top-right corner, 3 bottom-right corner, 4 cross.
  int TreeLineMode() const { return fTreeLineMode; }
  void SetTreeLineMode(int Value) { fTreeLineMode = Value < 0 ? 0 : Value > 4 ? 4 : Value; }
  // The button's square, centred in R.
  TRect ButtonRect(const TRect& R, int Size) const;
  void DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const override;
  void WriteData(TqzReportWriter& W) const override;
  void ReadData(TqzReportReader& R) override;

 private:
  bool fShowButton = true, fExpanded = false, f3D = false, fSoft = false, fOutlook = false;
  int fButtonSize = 9;
  int fTreeLineMode = 0;
};

// The cells of one build: the root cell, the page header and footer cells
// (made on first use) and the colours of grid lines, tree lines and buttons.
class TqzReportCells : public TPersistent {
  DECLARE_CLASS(TqzReportCells, TPersistent)
 public:
  explicit TqzReportCells(TBaseqzReportLink* ALink = nullptr);
  ~TqzReportCells() override;
  TBaseqzReportLink* ReportLink() const { return fLink; }
  TqzReportCell* Cells() const { return fCells.get(); }
  TqzReportCell* GetHeaderCell();
  TqzReportCell* GetFooterCell();
  bool HasHeader() const { return fHeader != nullptr; }
  bool HasFooter() const { return fFooter != nullptr; }
  TqzReportCell* HeaderCellOrNil() const { return fHeader.get(); }
  TqzReportCell* FooterCellOrNil() const { return fFooter.get(); }
  TColor GridLineColor() const { return fGridLineColor; }
  void SetGridLineColor(TColor Value) { fGridLineColor = TColor(ColorToRGB(Value)); }
  TColor TreeLineColor() const { return fTreeLineColor; }
  // 0x20000000 (the default-colour marker) gives clGray.
  void SetTreeLineColor(TColor Value);
  int ExpandButtonBorderColor() const { return fButtonBorderColor; }
  void SetExpandButtonBorderColor(int Value) { fButtonBorderColor = Value; }
  // 0 solid, 1 dotted.
  Byte TreeLineStyle() const { return fTreeLineStyle; }
  void SetTreeLineStyle(Byte Value) { fTreeLineStyle = Value > 1 ? 1 : Value; }
  // Forwards build progress to the link.
  void DoProgress(double Percent);
  // The fonts items refer to by index (the link's pool, or the container's
  // own when the cells were read from a file).
  TFont* GetFont(int Index) const;
  std::vector<std::unique_ptr<TFont>>& OwnFonts() { return fOwnFonts; }
  // The image lists the items draw from: copies the cells own, so that the
  // report draws, and is saved, without the control's lists. AddImageList
  // answers the copy of the list (made once); AdoptImageLists makes every
  // item of the tree draw from the copy of its list, and forgets the
  // originals (called once after a build).
  TCustomImageList* AddImageList(TCustomImageList* Source);
  void AdoptImageLists();
  // Takes a list as one of the cells' own (a list read from a report file).
  TCustomImageList* TakeImageList(std::unique_ptr<TCustomImageList> List);
  int ImageListCount() const { return int(fImageLists.size()); }
  TCustomImageList* GetImageList(int Index) const;
  // The index of one of the cells' own lists; -1 for any other object.
  int IndexOfImageList(const TObject* List) const;
  // Empties the tree and the header and footer cells.
  void Clear();
  // Takes the resolutions of the screen the cells were measured on and of
  // the printer, once after a build; cells measured at another resolution
  // than report units (96 dpi) are brought to report units.
  void ConvertCoords(int ScreenDPI, int PrinterDPI);
  int ScreenDPI() const { return fScreenDPI; }
  int PrinterDPI() const { return fPrinterDPI; }

 private:
  TqzReportCell* MakeOwnCell();
  TBaseqzReportLink* fLink;
  std::unique_ptr<TqzReportCell> fCells, fHeader, fFooter;
  std::vector<std::unique_ptr<TFont>> fOwnFonts;
  struct TOwnImageList {
    TCustomImageList* Source;  // the list copied, until the items are adopted
    std::unique_ptr<TCustomImageList> Copy;
  };
  std::vector<TOwnImageList> fImageLists;
  TColor fGridLineColor = TColor(0);
  TColor fTreeLineColor = clGray;
  int fButtonBorderColor = 0;
  Byte fTreeLineStyle = 1;
  int fScreenDPI = 96, fPrinterDPI = 96;
};

// --- the title and the document -------------------------------------------------

enum class TqzReportTitleMode { tmNone, tmOnEveryTopPage, tmOnFirstPage };
using enum TqzReportTitleMode;

class TqzReportTitle : public TqzBaseObject {
  DECLARE_CLASS(TqzReportTitle, TqzBaseObject)
 public:
  TqzReportTitle();
  ~TqzReportTitle() override;
  void Assign(const TPersistent* Source) override;
  // Inside its update bracket: no text, "Times New Roman" -19 bold, on every top page, centred.
  void RestoreDefaults();
  bool AdjustOnReportScale() const { return fAdjustOnReportScale; }
  void SetAdjustOnReportScale(bool Value);
  TColor Color() const { return fColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return fFont.get(); }
  void SetFont(const TFont* Value);
  TqzReportTitleMode Mode() const { return fMode; }
  void SetMode(TqzReportTitleMode Value);
  const String& Text() const { return fText; }
  void SetText(const String& Value);
  TqzTextAlignX TextAlignX() const { return fAlignX; }
  void SetTextAlignX(TqzTextAlignX Value);
  TqzTextAlignY TextAlignY() const { return fAlignY; }
  void SetTextAlignY(TqzTextAlignY Value);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool Value);
  // Shown: a mode other than tmNone and a text.
  bool IsShown() const { return fMode != tmNone && !fText.empty(); }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 protected:
  void DoChanged() override;

 private:
  bool fAdjustOnReportScale = false, fTransparent = true;
  TColor fColor = TColor(0xFFFFFF);
  std::unique_ptr<TFont> fFont;
  TqzReportTitleMode fMode = tmOnEveryTopPage;
  String fText;
  TqzTextAlignX fAlignX = taCenterX;
  TqzTextAlignY fAlignY = taCenterY;
  TNotifyEvent fOnChange;
};

// What describes a stored report: caption, creator, creation date,
// description and a picture of its first page.
class TqzPSReportDocument : public TqzBaseObject {
  DECLARE_CLASS(TqzPSReportDocument, TqzBaseObject)
 public:
  TqzPSReportDocument();
  ~TqzPSReportDocument() override;
  void Assign(const TPersistent* Source) override;
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value) { fCaption = Value; Changed(); }
  const String& Creator() const { return fCreator; }
  void SetCreator(const String& Value) { fCreator = Value; Changed(); }
  TDateTime CreationDate() const { return fCreationDate; }
  void SetCreationDate(TDateTime Value) { fCreationDate = Value; Changed(); }
  const String& Description() const { return fDescription; }
  void SetDescription(const String& Value) { fDescription = Value; Changed(); }
  TMetafile* Preview() const { return fPreview.get(); }
  void SetPreview(const TMetafile* Value);

 private:
  String fCaption, fCreator, fDescription;
  TDateTime fCreationDate = 0;
  std::unique_ptr<TMetafile> fPreview;
};

// --- the link registry -------------------------------------------------------------

struct TqzReportLinkClassInfo {
  TClass LinkClass = nullptr;
  TClass ComponentClass = nullptr;
  TClass DesignWindowClass = nullptr;
};

// Adds a row unless the same row is present.
void RegisterReportLink(TClass LinkClass, TClass ComponentClass, TClass DesignWindowClass);
// Removes the row.
void UnregisterReportLink(TClass LinkClass, TClass ComponentClass, TClass DesignWindowClass);
int ReportLinkRegistryCount();
const TqzReportLinkClassInfo& ReportLinkRegistryItem(int Index);
// The link class serving a component class: the row whose component class is
// its nearest ancestor (the later registered among equals); nil when none.
TClass FindReportLinkClass(TClass ComponentClass);
// The design window class registered for a link class (nearest ancestor); nil when none.
TClass FindReportLinkDesignWindowClass(TClass LinkClass);

// --- what the print styles and dialogs install -------------------------------------
//
// The styles and dialogs stand above the engine; at their start-up they hand
// the engine these routines. Until then every one answers its fallback: no
// style page (a link uses its own page), texts as typed, dialogs answer False.

// The page of a style manager's current style; nil: the link's own page.
using TqzStyleManagerPageProc = TqzPrinterPage* (*)(TqzPrintStyleManager* Manager);
// What a page header or footer text expands with. The page prints as number
// StartPageIndex + CurrentPage - 1 of StartPageIndex + TotalPages - 1.
struct TqzHFExpandContext {
  int CurrentPage = 1;     // the page's place among the pages numbered together, from 1
  int TotalPages = 1;      // how many pages are numbered together
  int StartPageIndex = 1;  // the number of the first of them
  TqzPageNumberFormat PageNumberFormat = pnfNumeral;
  String DateFormat, TimeFormat;  // the pictures; empty: the expansion's own (the locale's)
  TDateTime DateTime = 0;
  String Caption;          // the report's caption
  Int64 PageNumber() const { return Int64(StartPageIndex) + CurrentPage - 1; }
};
using TqzHFExpandProc = String (*)(const String& Text, const TqzHFExpandContext& Context);
using TqzShowPrintDialogProc = bool (*)(TqzPrintDlgData& Data);
// The page setup of a link's style or page: (link, active page, show preview
// button, show print button, out preview clicked, out print clicked) → OK.
using TqzPageSetupDialogProc = bool (*)(TBaseqzReportLink* Link, int ActivePage, bool ShowPreviewBtn,
                                        bool ShowPrintBtn, bool& PreviewClicked, bool& PrintClicked);
// The format dialogs: date and time, page numbers, the report title.
using TqzLinkDialogProc = bool (*)(TBaseqzReportLink* Link);
class TBaseqzPrintStyle;
class TqzPageParamsChangedSubscriber;
// Fills a menu item with the link's print styles (the page setup menu of the
// link's style manager); the link has a style manager when it is called.
using TqzBuildPrintStylesMenuProc = void (*)(TBaseqzReportLink* Link, TComponent* RootItem, void* Data,
                                             bool IncludeDefineStylesItem);

// Whether the style is the manager's current style.
using TqzIsCurrentStyleProc = bool (*)(TqzPrintStyleManager* Manager, TBaseqzPrintStyle* Style);
struct TqzPSInstalledServices {
  TqzStyleManagerPageProc StyleManagerPage = nullptr;
  TqzIsCurrentStyleProc IsCurrentStyle = nullptr;
  TqzHFExpandProc ExpandHFText = nullptr;
  TqzShowPrintDialogProc ShowPrintDialog = nullptr;
  TqzPageSetupDialogProc PageSetupDialog = nullptr;
  TqzLinkDialogProc DateTimeFormatsDialog = nullptr;
  TqzLinkDialogProc PageNumberFormatsDialog = nullptr;
  TqzLinkDialogProc TitlePropertiesDialog = nullptr;
  TqzBuildPrintStylesMenuProc BuildPrintStylesMenu = nullptr;
};
// The installed routines (all nil until subsystem 9 sets them).
TqzPSInstalledServices& PSInstalledServices();

// The dialog routines as the engine calls them; each answers False when its dialog is not installed.
bool ShowPrintDialog(TqzPrintDlgData& Data);
// A header or footer text expanded, or as typed when no expansion is installed.
String ExpandHFText(const String& Text, const TqzHFExpandContext& Context);

// --- report files --------------------------------------------------------------------
//
// A report file (".rps") holds a built report, read back as outside input:
//   "QZRP", version (32-bit, kReportFileVersion; files of version 1 are read too);
//   the document part: its length (32-bit), then caption, creator, creation
//   date (double), description and the first page as a stored metafile (a
//   byte block, empty when none) — ExtractReportDocument reads only this;
//   the report: the fonts (count; name, height, style bits, colour, charset),
//   the page (paper, orientation, size, margins, header and footer, scaling,
//   fit, page order, grey shading, centring), the title (text, mode,
//   alignment, colours, font), the cell colours, the image lists (version 2:
//   count; width, height, mask flag, images, each a bitmap and for a masked
//   list its mask), then the root cell, and a flag and cell each for the
//   page header and footer cells.
//   Version 2 adds to the items: an image item's list (its index among the
//   image lists, -1 none) after its image index; a check glyph item's glyph
//   (a bitmap's bytes, empty for none) and glyph count.
//   A cell: its class name (only classes of the item registry), its values,
//   its data items (count; class name and values each), its cells (count;
//   each a cell), nested at most kMaxReportNesting deep.
// Every length and count is checked against the bytes left; damage raises
// EqzReportLink "The report data is damaged". Files are read only when they
// are regular files of at most kMaxReportFileBytes.

constexpr int kReportFileVersion = 2;
// Pagination refuses a report that would take more pages than this.
constexpr int kMaxReportPages = 100000;
constexpr int kMaxReportNesting = 64;
constexpr size_t kMaxReportFileBytes = 256u << 20;
// Whether the name is a regular file of at most kMaxReportFileBytes: only such
// a file is opened as a report file (a FIFO, device or folder would block or
// never end). Every place that opens a named report file asks this first.
bool qzPSIsReportFileReadable(const String& FileName);

// The page and font parts of a report file, for other files that hold a page
// (the print styles' file): the page's paper, orientation, units, size,
// margins, header and footer distances, scaling, page order, shading and
// centring; a font's name, height, style, colour and character set. Reading
// checks them as outside input (EqzReportLink "The report data is damaged").
void WriteReportPage(TqzReportWriter& W, const TqzPrinterPage& P);
void ReadReportPage(TqzReportReader& R, TqzPrinterPage& P);
void WriteReportFont(TqzReportWriter& W, const TFont& F);
void ReadReportFont(TqzReportReader& R, TFont& F);

// The classes a report file may name (the engine's own items are registered; links add theirs).
void RegisterReportItemClass(TClass ItemClass);
void UnregisterReportItemClass(TClass ItemClass);
TClass FindReportItemClass(const String& Name);

// --- pages -------------------------------------------------------------------------

// One page of a paginated report: the slice of the report it shows, in report
// units, and its column and row in the page grid.
struct TqzReportPage {
  TRect Slice;
  int Col = 0, Row = 0;
  bool TitleOnPage = false;
  // The root's cells FirstCell .. EndCell - 1 are all that may reach into the
  // slice (EndCell -1: any of them), so that a page is drawn from its own rows.
  int FirstCell = 0, EndCell = -1;
};

// --- the report link ---------------------------------------------------------------

enum class TqzReportLinkDataSource { rldsComponent = 0, rldsExternalStorage = 1 };

class TBaseqzReportLink : public TComponent {
  DECLARE_CLASS(TBaseqzReportLink, TComponent)
 public:
  explicit TBaseqzReportLink(TComponent* AOwner = nullptr);
  ~TBaseqzReportLink() override;
  void Assign(const TPersistent* Source) override;

  // Settings.
  TComponent* Component() const { return fComponent; }
  virtual void SetComponent(TComponent* Value);
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value) { fCaption = Value; }
  const String& Description() const { return fDescription; }
  void SetDescription(const String& Value) { fDescription = Value; }
  TColor Color() const { return fColor; }
  TFont* Font() const { return fFont.get(); }
  bool Transparent() const { return fTransparent; }
  bool UseHorzDelimiters() const { return fUseHorzDelimiters; }
  void SetUseHorzDelimiters(bool Value) { if (fUseHorzDelimiters != Value) { fUseHorzDelimiters = Value; PaginateNeeded(); } }
  bool UseVertDelimiters() const { return fUseVertDelimiters; }
  void SetUseVertDelimiters(bool Value) { if (fUseVertDelimiters != Value) { fUseVertDelimiters = Value; PaginateNeeded(); } }
  bool ScaleFonts() const { return fScaleFonts; }
  void SetScaleFonts(bool Value) { fScaleFonts = Value; }
  bool Active() const { return fActive; }
  void SetActive(bool Value) { fActive = Value; }
  bool BuiltInReportLink() const { return fBuiltIn; }
  void SetBuiltInReportLink(bool Value) { fBuiltIn = Value; }
  TqzPrintStyleManager* StyleManager() const { return fStyleManager; }
  void SetStyleManager(TqzPrintStyleManager* Value) { fStyleManager = Value; PaginateNeeded(); }
  // The link rendering this one (a composition); nil when none.
  TBaseqzReportLink* AggregatingLink() const { return fAggregating; }
  void SetAggregatingLink(TBaseqzReportLink* Value) { fAggregating = Value; }
  TCustomqzComponentPrinter* ComponentPrinter() const { return fPrinter; }
  void SetComponentPrinter(TCustomqzComponentPrinter* Value) { fPrinter = Value; }
  TqzPrinterPage* PrinterPage() const { return fPrinterPage.get(); }
  TqzReportTitle* ReportTitle() const { return fTitle.get(); }
  TqzPSReportDocument* ReportDocument() const { return fDocument.get(); }
  int StartPageIndex() const { return fStartPageIndex; }
  void SetStartPageIndex(int Value) { fStartPageIndex = Value < 1 ? 1 : Value; }
  const String& DateFormat() const { return fDateFormat; }
  void SetDateFormat(const String& Value) { fDateFormat = Value; }
  const String& TimeFormat() const { return fTimeFormat; }
  void SetTimeFormat(const String& Value) { fTimeFormat = Value; }
  TqzPageNumberFormat PageNumberFormat() const { return fPageNumberFormat; }
  void SetPageNumberFormat(TqzPageNumberFormat Value) { fPageNumberFormat = Value; }

  // Virtual contract, in slot order.
  virtual bool IsFontStored(const TFont* AFont) const;
  virtual void SetColor(TColor Value);
  virtual void SetFont(const TFont* Value);
  virtual void SetFootersOnEveryPage(bool Value);
  virtual void SetHeadersOnEveryPage(bool Value);
  virtual void SetTransparent(bool Value);
  // The change handler of the link's fonts: asks for a rebuild.
  virtual void FontChanged(TObject* Sender);
  virtual void SetRebuildNeeded(bool Value);
  // Builds the cells; the base resets the font pool (the link's font first) and the title state.
  virtual void ConstructReport(TqzReportCells* AReportCells);
  // Hands the screen and printer resolutions to the cells after a build.
  virtual void ConvertCoords(int ScreenDPI, int PrinterDPI);
  virtual void CustomDraw(TAbstractqzReportCellData* AItem, TCanvas* ACanvas, const TRect& ABoundsRect,
                          const TRect& AClientRect, bool& ADone);
  virtual void InitializeReportCell(TqzReportVisualItem* AItem);
  virtual bool GetBreakPagesByHardDelimiters() const { return false; }
  virtual bool IsRebuildRequiredOnPageParamsChange(TqzPageUpdateCodes Codes) const;
  virtual bool GetUseHardVertDelimiters() const { return false; }
  virtual void RestoreDefaults();
  // Copies Color and Font from the component when it is a control.
  virtual void RestoreFromOriginal();
  virtual bool GetFootersOnEveryPage() const { return fFootersOnEveryPage; }
  virtual bool GetHeadersOnEveryPage() const { return fHeadersOnEveryPage; }
  virtual bool IsSupportedCustomDraw(TAbstractqzReportCellData*) const { return false; }
  // Further delimiters (report units) of the built cells; empty in the base.
  virtual void MakeDelimiters(TqzReportCells* AReportCells, std::vector<int>& AHorzDelimiters,
                              std::vector<int>& AVertDelimiters);
  virtual void MakeHardDelimiters(std::vector<int>& AList);
  virtual const TFont* GetDefaultFont() const;
  virtual bool DataProviderPresent() const { return fDataSource == TqzReportLinkDataSource::rldsExternalStorage || fComponent; }
  // Whether the link may take a title; the base: yes.
  virtual bool IsTitleSupported() const { return true; }
  // The value HeadersOnEveryPage has in a new link of the class; a form
  // stores the switch only when it differs.
  virtual bool IsHeadersOnEveryPageByDefault() const { return false; }

  // The font pool: the index of the font (added when missing).
  int AddFontToPool(const TFont* AFont);
  int FontPoolCount() const { return int(fFontPool.size()); }
  TFont* FontPoolItem(int Index) const;

  // Building and pages.
  // Builds the cells again (firing the build events through the printer) and paginates.
  void Rebuild();
  bool RebuildNeeded() const { return fRebuildNeeded; }
  // Cuts the built report into pages again.
  virtual void Paginate();
  void PaginateNeeded() { fPaginateNeeded = true; }
  bool HasData() const { return fHasData; }
  TqzReportCells* ReportCells() const { return fReportCells.get(); }
  int GetPageCount();
  int GetVisiblePageCount() { return GetPageCount(); }
  void GetPageColRowCount(int& Cols, int& Rows);
  const TqzReportPage& GetPage(int Index);
  // Whether the page shows no cell.
  virtual bool IsEmptyPage(int Index);
  int VirtualPageIndexToRealPageIndex(int Index) const { return Index; }
  int RealPageIndexToVirtualPageIndex(int Index) const { return Index; }
  int CurrentPage() const { return fCurrentPage; }
  // Limited to 1 .. page count; with no pages the current page is 1.
  void SetCurrentPage(int Value);
  // The scale of the report on the page (percent) as the last pagination found it.
  double RealScaleFactor() const { return fRealScale; }
  // The content area of a page in 0.1 mm of the sheet.
  TRect ContentRectLoMetric();

  TqzPrinterPage* GetRealPrinterPage() const;
  TqzPSReportRenderer* GetRenderer();
  // What the page header and footer of page PageIndex (0-based) expand with:
  // its place among the pages, the start index, the notation and pictures of
  // the link and the printer's date and time (now without a printer).
  virtual TqzHFExpandContext GetHFExpandContext(int PageIndex);
  bool IsAborted() const;
  bool IsAggregated() const { return fAggregating != nullptr; }
  bool CanChangeTitle() const;
  bool CanPrint() { return HasData() && GetPageCount() > 0 && !DataSourceIsStorage(); }
  bool DataSourceIsStorage() const { return fDataSource == TqzReportLinkDataSource::rldsExternalStorage; }
  // 0 the component, 1 stored data.
  void SetDataSource(TqzReportLinkDataSource Value) { fDataSource = Value; }
  bool GetShowEmptyPages() const { return fShowEmptyPages; }
  void SetShowEmptyPages(bool Value) { fShowEmptyPages = Value; }
  virtual bool IsShowEmptyPagesAvailable() const { return false; }
  bool GetShowPageHeader() const { return fShowPageHeader; }
  void SetShowPageHeader(bool Value) { fShowPageHeader = Value; }
  bool GetShowPageFooter() const { return fShowPageFooter; }
  void SetShowPageFooter(bool Value) { fShowPageFooter = Value; }
  bool GetShrinkToPageWidth() const;
  // Fit (smFit) or adjust (smAdjust) of the real page inside a page-update bracket; paginated again.
  void SetShrinkToPageWidth(bool Value);
  bool ShowDateTimeFormatsDlg();
  bool ShowPageNumberFormatsDlg();
  bool ShowTitlePropertiesDlg();
  // With a style manager: one menu item per style the link supports (its
  // current style checked) and, when asked, "Define Print &Styles..."; Data
  // is passed on to the menu builder. Errors go to the application's handler.
  void BuildPrintStylesMenu(TComponent* ARootItem, void* AData, bool AIncludeDefineStylesItem);
  // Whether the link prints with the style (the base: every style).
  virtual bool IsSupportedStyle(TBaseqzPrintStyle* AStyle) const;
  // Page numbers may continue from the previous section only where there is
  // one: inside a composition.
  virtual bool GetAllowContinueFromPrevSection() const { return IsAggregated(); }
  virtual bool GetContinueFromPrevSection() const { return fContinueFromPrevSection; }
  virtual void SetContinueFromPrevSection(bool Value) { fContinueFromPrevSection = Value; }
  String GetNewReportName() const;
  // A design window class is registered for the link's class.
  bool IsDesignerAvailable() const;
  // Shows the registered design window modally; True when closed with OK
  // (the report is built again when it was built and the window changed something).
  bool DesignReport();
  // What a design window changed reaches the report: it is built again when
  // it was built from the component.
  void RebuildAfterDesign();

  // The built report and its document as report file bytes (a composition's
  // pages are its links': it is not saved as one report and raises).
  TBytes SaveReportData();
  // Takes a report from report file bytes (the link then shows stored data); damage raises EqzReportLink.
  void LoadReportData(const Byte* Data, size_t Size);
  // Writes the report into the file; file errors are swallowed (False).
  bool SaveDataToFile(const String& FileName);
  // Reads a report file (a regular file within the size cap); errors raise.
  void LoadDataFromFile(const String& FileName);
  bool CanLoadData() const { return true; }
  // Reads only the document part at the stream's position and puts the
  // position back; nil when the stream holds no report data.
  static TqzPSReportDocument* ExtractReportDocument(TStream* Stream, bool Reserved = false);

 protected:
  // Called by the build to let the printer's abort-building flag stop it.
  bool AbortBuilding() const;
  // The renderer GetRenderer makes on first use.
  virtual TqzPSReportRenderer* CreateRenderer();
  // The base settings a form stores with the link (colour, font,
  // transparency, font scaling, the on-every-page and delimiter switches),
  // each only when it differs from its default.
  void DefineProperties(TFiler* Filer) override;
  // A setting stored with a form while it differs from its default; reading
  // hands the stored value to Set.
  static void DefineFlagProperty(TFiler* Filer, const String& Name, bool Value, bool Default,
                                 std::function<void(bool)> Set);
  static void DefineNumberProperty(TFiler* Filer, const String& Name, int Value, int Default,
                                   std::function<void(int)> Set);
  // A font stored while IsFontStored holds; reading hands the stored font to Set.
  void DefineFontProperty(TFiler* Filer, const String& Name, const TFont* AFont,
                          std::function<void(const TFont*)> Set) const;
  // Builds the cells (ConstructReport into a new container) and, unless the
  // build was aborted, takes them and paginates; no build events. True when taken.
  bool BuildReport();
  // The pages a derived pagination found.
  void SetPages(std::vector<TqzReportPage> Pages, int Cols, int Rows);

 private:
  friend class TqzReportCells;
  friend class TCustomqzComponentPrinter;
  friend class TqzCompositionReportLink;
  void PageChanged(TObject* Sender, TqzPageUpdateCodes Codes);
  // The page of a style changed (or another style became current).
  void StylePageChanged(TObject* Sender, TBaseqzPrintStyle* AStyle, TqzPageUpdateCodes Codes);
  void TitleChanged(TObject*) { PaginateNeeded(); }
  void EnsurePages();
  TComponent* fComponent = nullptr;
  String fCaption, fDescription, fDateFormat, fTimeFormat;
  TColor fColor = TColor(0xFFFFFF);
  std::unique_ptr<TFont> fFont;
  bool fTransparent = true, fFootersOnEveryPage = false, fHeadersOnEveryPage = false;
  bool fUseHorzDelimiters = true, fUseVertDelimiters = true, fScaleFonts = true;
  bool fActive = true, fBuiltIn = false, fShowEmptyPages = false, fShowPageHeader = true, fShowPageFooter = true;
  TqzPrintStyleManager* fStyleManager = nullptr;
  TBaseqzReportLink* fAggregating = nullptr;
  TCustomqzComponentPrinter* fPrinter = nullptr;
  std::unique_ptr<TqzPrinterPage> fPrinterPage;
  std::unique_ptr<TqzPageParamsChangedSubscriber> fStylePageSubscriber;
  std::unique_ptr<TqzReportTitle> fTitle;
  std::unique_ptr<TqzPSReportDocument> fDocument;
  std::unique_ptr<TqzReportCells> fReportCells;
  std::unique_ptr<TqzPSReportRenderer> fRenderer;
  std::vector<std::unique_ptr<TFont>> fFontPool;
  std::vector<TqzReportPage> fPages;
  int fCols = 0, fRows = 0;
  int fCurrentPage = 1, fStartPageIndex = 1;
  double fRealScale = 100;
  TqzPageNumberFormat fPageNumberFormat = pnfNumeral;
  TqzReportLinkDataSource fDataSource = TqzReportLinkDataSource::rldsComponent;
  bool fRebuildNeeded = true, fPaginateNeeded = true, fHasData = false;
  bool fContinueFromPrevSection = false;
};

// --- the renderer ------------------------------------------------------------------

class TqzPSReportRenderer : public TObject {
  DECLARE_CLASS(TqzPSReportRenderer, TObject)
 public:
  explicit TqzPSReportRenderer(TBaseqzReportLink* ALink) : fLink(ALink) {}
  TBaseqzReportLink* ReportLink() const { return fLink; }
  // Draws page Index (0-based) into DeviceRect, which stands for the whole sheet.
  virtual void RenderPage(TCanvas* Canvas, const TRect& DeviceRect, int PageIndex);
  // The same with the page header and footer expanded as Context says (a
  // composition numbers the pages of its links as its own).
  void RenderPageAs(TCanvas* Canvas, const TRect& DeviceRect, int PageIndex, const TqzHFExpandContext& Context);
  // The device rectangle of a report rectangle on the page being rendered.
  TRect ReportToDevice(const TRect& R) const;
  // Device pixels per report unit on the page being rendered.
  double UnitScale() const { return fReportToDevice; }
  // A font for the page being drawn: its height scaled to the device.
  void SelectScaledFont(TCanvas* Canvas, const TFont* AFont) const;
  // A colour as printed (grey when the page asks for grey shading).
  TColor RealColor(TColor C) const;
  // Line thickness in device pixels (at least 1).
  int LineThickness() const;

  // The height of the text wrapped in R's width: rows × line height + 6 line
  // thicknesses after R is narrowed by two line thicknesses on each side; 0
  // for an empty text. Measures on the DC given; draws nothing.
  int CalcTextHeight(HDC DC, const String& Text, const TFont* AFont, bool Multiline, TRect& R) const;
  // The height of "Wg" in the font on the DC.
  int GetFontHeight(HDC DC, const TFont* AFont) const;
  // The text drawn into R with the item's alignment, wrapping and ellipsis.
  void DrawTextItem(TCanvas* Canvas, const TRect& R, const String& Text, const TAbstractqzReportCellData& Item,
                    int Indent) const;

 private:
  // Draws the cell's child cells First .. End - 1 (End -1: to the last) and their children.
  void DrawCell(TCanvas* Canvas, const TqzReportCell* Cell, TPoint Origin, const TRect& Visible, int First = 0,
                int End = -1);
  void DrawItemFrame(TCanvas* Canvas, const TqzReportVisualItem* Item, const TRect& R) const;
  void FillContent(TCanvas* Canvas, const TqzReportVisualItem* Item, const TRect& R) const;
  void DrawTitles(TCanvas* Canvas, const TCustomqzPageObject* Obj, const TRect& R, const TqzHFExpandContext& Context,
                  bool Reverse);
  TPoint LoMetricToDevice(int X, int Y) const;
  TBaseqzReportLink* fLink;
  TRect fDevice;
  TPoint fSheet;       // the sheet in 0.1 mm
  TRect fContent;      // the content area in 0.1 mm
  TPoint fSliceOrigin; // report point at the content area's top-left (after centring)
  int fContentTop = 0; // 0.1 mm from the content top to the cells (below a title)
  double fLoToDevX = 1, fLoToDevY = 1;  // device pixels per 0.1 mm
  double fReportToDevice = 1;           // device pixels per report unit
  double fReportToLo = 1;               // 0.1 mm per report unit
  bool fGray = false;
};

// --- the component printer ----------------------------------------------------------

DECLARE_EXCEPTION(EqzComponentPrinter, Exception)

class TBaseqzPreviewWindow;

// Registers a preview window class (a TBaseqzPreviewWindow with a default
// constructor); the most recently registered one is the one Preview makes.
void qzPSRegisterPreviewWindow(TClass PreviewWindowClass);
void qzPSUnregisterPreviewWindow(TClass PreviewWindowClass);
// The class Preview makes; nil when none is registered.
TClass qzPSPreviewWindowClass();

// The preview options a printer hands to its preview window.
struct TqzPreviewOptions {
  bool SaveZoomPosition = true;
  bool ShowExplorer = false;
  int EnableOptions = 0x7FFFFFFF;
  int VisibleOptions = 0x7FFFFFFF;
  String Caption = "Print Preview";
  int HelpContext = 0;
  String HelpFile;
  TWindowState WindowState = wsMaximized;
  TRect Bounds = TRect(0, 0, 800, 600);
  // The preview window's big icon when it holds one (shared by copies of the options).
  std::shared_ptr<TIcon> Icon = std::make_shared<TIcon>();
};

using TqzPrintDlgDataEvent = TEvent<void(TObject* Sender, TqzPrintDlgData& Data)>;
using TqzPreviewEvent = TEvent<void(TObject* Sender, TBaseqzReportLink* Link)>;

// Holds the report links of a form and builds, previews and prints them.
class TCustomqzComponentPrinter : public TComponent {
  DECLARE_CLASS(TCustomqzComponentPrinter, TComponent)
 public:
  explicit TCustomqzComponentPrinter(TComponent* AOwner = nullptr);
  ~TCustomqzComponentPrinter() override;
  // Links: the printer does not own them (their owner does); a link freed
  // first takes itself out.
  void AddLink(TBaseqzReportLink* Link);
  void RemoveLink(TBaseqzReportLink* Link);
  int LinkCount() const { return int(fLinks.size()); }
  TBaseqzReportLink* Links(int Index) const { return fLinks.at(size_t(Index)); }
  TBaseqzReportLink* CurrentLink() const { return fCurrentLink; }
  void SetCurrentLink(TBaseqzReportLink* Value);
  TqzPreviewOptions& PreviewOptions() { return fPreviewOptions; }
  // The explorer of stored reports (the printer does not own it); nil when none.
  TCustomqzPSExplorer* Explorer() const { return fExplorer; }
  void SetExplorer(TCustomqzPSExplorer* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The print files the print dialog offered last.
  TStrings* PrintFileList() const { return fPrintFiles.get(); }
  // Whether headers and footers print the date and time of the moment they
  // are drawn (the default) or the one the printer keeps, which is taken when
  // automatic updating is switched off.
  bool AutoUpdateDateTime() const { return fAutoUpdateDateTime; }
  void SetAutoUpdateDateTime(bool Value);
  TDateTime DateTime() const { return fDateTime; }
  void SetDateTime(TDateTime Value) { fDateTime = Value; }
  // The date and time headers and footers print now.
  TDateTime ReportDateTime() const;
  // The defaults of the links: a link added without pictures of its own, and
  // a link restoring its defaults, takes these (empty: the locale's long date
  // and time); a link added with the decimal notation takes the printer's.
  const String& DateFormat() const { return fDateFormat; }
  void SetDateFormat(const String& Value) { fDateFormat = Value; }
  const String& TimeFormat() const { return fTimeFormat; }
  void SetTimeFormat(const String& Value) { fTimeFormat = Value; }
  TqzPageNumberFormat PageNumberFormat() const { return fPageNumberFormat; }
  void SetPageNumberFormat(TqzPageNumberFormat Value) { fPageNumberFormat = Value; }
  String Version() const { return "1.0"; }

  bool IsBuilding() const { return fBuilding; }
  bool IsPrinting() const { return fPrinting; }
  bool IsPreviewShown() const { return fPreviewShown; }
  // The printer shows its explorer: an open preview with the explorer pane.
  bool IsExplorerMode() const;
  bool AbortBuilding() const { return fAbortBuilding; }
  // The link stops building at its next check.
  void SetAbortBuilding(bool Value) { fAbortBuilding = Value; }
  bool AbortPrinting() const { return fAbortPrinting; }
  // Printing stops before the next page; cleared when a print ends (also a failed one).
  void SetAbortPrinting(bool Value) { fAbortPrinting = Value; }

  // Builds the link's cells (the current link for nil), with the build
  // events; an open preview of the link is given the new page count (or
  // repaints when it is unchanged) and its selected page back (page 0 when
  // it had none, the last one when the report shrank below it).
  void RebuildReport(TBaseqzReportLink* Link = nullptr);
  // Builds the link when it needs it and shows the registered preview window
  // (modally when Modal), then frees it. EqzComponentPrinter "There is no
  // registered preview form" without a registered class.
  void Preview(bool Modal = true, TBaseqzReportLink* Link = nullptr);
  // Runs the print dialog when asked (with the caller's data or the printer's
  // own) and prints; the print events carry the page count and each page's
  // index. True when every page was printed.
  bool Print(bool ShowDialog, TqzPrintDlgData* Data = nullptr, TBaseqzReportLink* Link = nullptr);
  // The page setup dialog of the link's style or page (installed by the styles); True on OK.
  bool PageSetup(int ActivePage, bool ShowPreviewBtn, bool ShowPrintBtn, bool& PreviewBtnClicked,
                 bool& PrintBtnClicked, TBaseqzReportLink* Link = nullptr);
  void InitializePrintDlgData(TBaseqzReportLink* Link, TqzPrintDlgData& Data);
  void FinalizePrintDlgData(TBaseqzReportLink* Link, TqzPrintDlgData& Data);
  void SetOnInitializePrintDlgData(TqzPrintDlgDataEvent Value) { fOnInitializePrintDlgData = std::move(Value); }
  void SetOnFinalizePrintDlgData(TqzPrintDlgDataEvent Value) { fOnFinalizePrintDlgData = std::move(Value); }
  // After a preview closed: a modal one when Preview returns, another one as its window goes.
  void SetOnAfterPreview(TqzPreviewEvent Value) { fOnAfterPreview = std::move(Value); }
  bool IsPreviewModal() const { return fPreviewModal; }
  void DoAfterPreview(TBaseqzReportLink* Link);
  // The links that may join the composition: every link of the printer that
  // is no composition (without those the composition holds when HideIncluded),
  // as captions with the links as objects (the list is cleared first).
  void GetCompositionCandidates(const TqzCompositionReportLink* Composition, TStrings* AStrings,
                                bool HideIncluded) const;
  // The open preview window (nil when none).
  TBaseqzPreviewWindow* PreviewWindow() const { return fPreviewWindow; }
  void SetPreviewWindow(TBaseqzPreviewWindow* Value) { fPreviewWindow = Value; }
  void SetPreviewShown(bool Value) { fPreviewShown = Value; }

 protected:
  friend class TBaseqzReportLink;
  friend class TqzReportCells;
  void BuildStarted(TBaseqzReportLink* Link);
  void BuildProgress(TBaseqzReportLink* Link, double Percent);
  void BuildEnded(TBaseqzReportLink* Link);
  // The page of a link changed outside the link: an open preview of it takes
  // its pages again (built again when the change needs it).
  void LinkPageChanged(TBaseqzReportLink* Link);
  // The print dialog's page setup button: the current link's page setup.
  void PrintDlgPageSetup(TObject* Sender, bool& ADone, bool* APreviewBtnClicked, bool* APrintBtnClicked);
  bool fBuilding = false, fPrinting = false, fPreviewShown = false;
  bool fAbortBuilding = false, fAbortPrinting = false;

 private:
  // The open preview told the link's page count, on the page it had selected (as near as there is).
  void ShowNewPages(TBaseqzReportLink* Link, int Selected);
  // A chosen auto text goes into the title part of the page header or footer the preview edits.
  void HFTextEntryChosen(TObject* Sender, const String& Entry);
  std::unique_ptr<TqzHFTextEntryChooseSubscriber> fHFTextEntryChooseSubscriber;
  bool PrintPages(TBaseqzReportLink* Link, TqzPrintDialogData& Data);
  std::vector<TBaseqzReportLink*> fLinks;
  TBaseqzReportLink* fCurrentLink = nullptr;
  TBaseqzPreviewWindow* fPreviewWindow = nullptr;
  TCustomqzPSExplorer* fExplorer = nullptr;
  TqzPreviewOptions fPreviewOptions;
  std::unique_ptr<TStringList> fPrintFiles;
  TqzPrintDlgDataEvent fOnInitializePrintDlgData, fOnFinalizePrintDlgData;
  TqzPreviewEvent fOnAfterPreview;
  bool fPreviewModal = false;
  bool fAutoUpdateDateTime = true;
  TDateTime fDateTime = 0;
  String fDateFormat, fTimeFormat;
  TqzPageNumberFormat fPageNumberFormat = pnfNumeral;
};

// The component printer placed on a form.
class TqzComponentPrinter : public TCustomqzComponentPrinter {
  DECLARE_CLASS(TqzComponentPrinter, TCustomqzComponentPrinter)
 public:
  using TCustomqzComponentPrinter::TCustomqzComponentPrinter;
  TqzComponentPrinter() : TCustomqzComponentPrinter(nullptr) {}
};

// --- the composition ------------------------------------------------------------------
//
// A composition prints the pages of several links of one component printer as
// one report, in the order of its items. Its links are aggregated in it
// (IsAggregated): they are built by the composition without build events of
// their own and paginated on the composition's page (GetRealPrinterPage).
// Each item's pages are a section. A section numbers its pages from its
// link's start index, unless the link continues from the previous section:
// then the numbers go on (the first section continues the composition's own
// start index), and "of" counts every page numbered together. Each section
// prints with its link's notation and date and time pictures. A link may stand in more than
// one item (its pages then print again); a composition never holds a
// composition. The composition has no title of its own: each link's title
// prints on that link's pages.

class TqzCompositionReportLink;

enum class TqzCompositionOption { coCanEdit, coShowDescription };
using enum TqzCompositionOption;
constexpr TqzCompositionOption SetHigh(TqzCompositionOption) { return coShowDescription; }
using TqzCompositionOptions = TSet<TqzCompositionOption>;

// One link of a composition.
class TqzCompositionLinkItem : public TCollectionItem {
  DECLARE_CLASS(TqzCompositionLinkItem, TCollectionItem)
 public:
  explicit TqzCompositionLinkItem(TCollection* Collection);
  // The link leaves the composition (unless another item still holds it).
  ~TqzCompositionLinkItem() override;
  void Assign(const TPersistent* Source) override;
  TqzCompositionReportLink* Composition() const;
  TBaseqzReportLink* ReportLink() const { return fReportLink; }
  // A composition link is refused (EqzReportLink); nil empties the item.
  void SetReportLink(TBaseqzReportLink* Value);
  // Made at design time: outside design mode it is neither deleted nor renamed.
  bool BuiltIn() const { return fBuiltIn; }
  void SetBuiltIn(bool Value) { fBuiltIn = Value; }
  // The link's caption; empty without a link.
  String DisplayName() const override;

 private:
  friend class TqzCompositionReportLink;
  void ReleaseLink();
  TBaseqzReportLink* fReportLink = nullptr;
  bool fBuiltIn = false;
};

class TqzCompositionLinkItems : public TCollection {
  DECLARE_CLASS(TqzCompositionLinkItems, TCollection)
 public:
  explicit TqzCompositionLinkItems(TqzCompositionReportLink* AComposition);
  ~TqzCompositionLinkItems() override;
  TqzCompositionReportLink* Composition() const { return fComposition; }
  TqzCompositionLinkItem* Add() { return static_cast<TqzCompositionLinkItem*>(TCollection::Add()); }
  // Adds an item for the link (at the end).
  TqzCompositionLinkItem* AddLink(TBaseqzReportLink* Link);
  TqzCompositionLinkItem* GetItem(int Index) const { return ItemAs<TqzCompositionLinkItem>(Index); }
  // The first item holding the link; -1 when none.
  int IndexOfLink(const TBaseqzReportLink* Link) const;

 protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

 private:
  TqzCompositionReportLink* fComposition;
};

class TqzCompositionReportLink : public TBaseqzReportLink {
  DECLARE_CLASS(TqzCompositionReportLink, TBaseqzReportLink)
 public:
  explicit TqzCompositionReportLink(TComponent* AOwner = nullptr);
  ~TqzCompositionReportLink() override;
  void Assign(const TPersistent* Source) override;
  TqzCompositionLinkItems* Items() const { return fItems.get(); }
  // coCanEdit and coShowDescription by default.
  TqzCompositionOptions DesignerOptions() const { return fDesignerOptions; }
  void SetDesignerOptions(TqzCompositionOptions Value) { fDesignerOptions = Value; }
  // Adds the captions of the links of the items that have one, each with its
  // item as the object (the list is cleared first).
  void GetItems(TStrings* AStrings) const;

  // Builds the items' links that need it (no build events of theirs), stopping at an abort.
  void ConstructReport(TqzReportCells* AReportCells) override;
  // Paginates every built link on this composition's page; the pages follow one another.
  void Paginate() override;
  bool IsEmptyPage(int Index) override;
  // Numbered by sections (above).
  TqzHFExpandContext GetHFExpandContext(int PageIndex) override;
  bool IsTitleSupported() const override { return false; }
  bool DataProviderPresent() const override;
  // The link and its own page index (0-based) behind page Index; nil link when out of range.
  TBaseqzReportLink* GetPageLink(int Index, int& LinkPageIndex);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  TqzPSReportRenderer* CreateRenderer() override;

 private:
  friend class TqzCompositionLinkItem;
  friend class TqzCompositionLinkItems;
  void LinkChanged() { SetRebuildNeeded(true); }
  std::unique_ptr<TqzCompositionLinkItems> fItems;
  TqzCompositionOptions fDesignerOptions{coCanEdit, coShowDescription};
  std::vector<std::pair<TBaseqzReportLink*, int>> fPageMap;
  struct TSection {
    TBaseqzReportLink* Link;
    int First, Count;
  };
  std::vector<TSection> fSections;
};

// Renders a composition's page through the renderer of the link behind it.
class TqzCompositionReportRenderer : public TqzPSReportRenderer {
  DECLARE_CLASS(TqzCompositionReportRenderer, TqzPSReportRenderer)
 public:
  using TqzPSReportRenderer::TqzPSReportRenderer;
  void RenderPage(TCanvas* Canvas, const TRect& DeviceRect, int PageIndex) override;
};

// --- the explorer ----------------------------------------------------------------------
//
// An explorer keeps stored reports in a tree of folders and report items
// under one root folder; a concrete explorer (none in this program) says
// where they live through its Do* operations. A tree container shows the tree
// in a control of its class for a host (the preview window), and a factory
// makes the newest registered container class. Notifiers hear of items added,
// deleted, moved, renamed, and of an item's report loaded into a link or
// unloaded.

class TCustomqzPSExplorer;
class TqzPSExplorerFolder;
class TqzPSExplorerItem;
class TCustomqzPSExplorerTreeContainer;

// An entry of the tree: a folder or a report item. It belongs to its parent
// folder (the root to the explorer) and takes itself out when freed.
class TCustomqzPSExplorerItem : public TPersistent {
  DECLARE_CLASS(TCustomqzPSExplorerItem, TPersistent)
 public:
  TCustomqzPSExplorerItem(TCustomqzPSExplorer* AExplorer, TqzPSExplorerFolder* AParent);
  ~TCustomqzPSExplorerItem() override;
  TCustomqzPSExplorer* Explorer() const { return fExplorer; }
  TqzPSExplorerFolder* Parent() const { return fParent; }
  const String& Name() const { return fName; }
  // Sets the name without any check or notice (Rename checks and tells).
  void SetName(const String& Value) { fName = Value; }
  // Whether Folder is this entry's parent, grandparent and so on.
  bool HasAsParent(const TqzPSExplorerFolder* Folder) const;

  virtual String GetDisplayName() const { return fName; }
  virtual String GetInfoTip() const { return String(); }
  virtual bool CanEdit() const { return IsRenameAllowed(); }
  // The root is neither deleted, moved nor renamed.
  virtual bool IsDeletionAllowed() const { return fParent != nullptr; }
  // Into another folder that is not this entry nor one below it.
  virtual bool IsMoveAllowed(const TqzPSExplorerFolder* ATo) const;
  virtual bool IsRenameAllowed() const { return fParent != nullptr; }
  // A name that is not blank, holds no path separator and no other entry of
  // the same kind in the folder has (compared without case).
  virtual bool IsNameAllowed(const String& AName) const;
  // Takes the name when it is allowed (the explorer tells its notifiers); False otherwise.
  virtual bool Rename(const String& AName);
  // Identifies the entry within its explorer (the base: its number, 4 bytes little-endian).
  virtual TBytes GetUniqueIDAsBytes() const;
  // "Cannot rename "old": a folder or report named "new" exists or the name is not allowed."
  virtual String GetCantRenameMessage(const String& AOldName, const String& ANewName) const;
  // The property sheets class for the entry (a TCustomqzPSExplorerItemPropertySheets); nil: none.
  virtual TClass GetPropertySheetsClass() const { return nullptr; }
  // Folders before report items, then by display name without case.
  int CompareTo(const TCustomqzPSExplorerItem* AItem) const;
  int UniqueID() const { return fID; }

 private:
  friend class TqzPSExplorerFolder;
  friend class TCustomqzPSExplorer;
  TCustomqzPSExplorer* fExplorer;
  TqzPSExplorerFolder* fParent = nullptr;
  String fName;
  int fID;
};

// A folder: its folders and report items, filled by the explorer on first need (PopulateFolder).
class TqzPSExplorerFolder : public TCustomqzPSExplorerItem {
  DECLARE_CLASS(TqzPSExplorerFolder, TCustomqzPSExplorerItem)
 public:
  // Joins the parent's folders (nil: the root).
  TqzPSExplorerFolder(TCustomqzPSExplorer* AExplorer, TqzPSExplorerFolder* AParent);
  // Frees the children.
  ~TqzPSExplorerFolder() override;
  int FolderCount() const { return int(fFolders.size()); }
  TqzPSExplorerFolder* Folders(int Index) const { return fFolders.at(size_t(Index)); }
  int ItemCount() const { return int(fItems.size()); }
  TqzPSExplorerItem* Items(int Index) const { return fItems.at(size_t(Index)); }
  // Children known, or not populated yet (there may be some).
  bool HasChildren() const { return !fPopulated || !fFolders.empty() || !fItems.empty(); }
  bool Populated() const { return fPopulated; }
  // The child entry (folder or item) of that kind and name (without case); nil when none.
  TCustomqzPSExplorerItem* FindChild(const String& AName, bool AFolder) const;

 private:
  friend class TqzPSExplorerItem;
  friend class TCustomqzPSExplorer;
  std::vector<TqzPSExplorerFolder*> fFolders;
  std::vector<TqzPSExplorerItem*> fItems;
  bool fPopulated = false;
};

// A stored report: its document (caption, creator, date, description, preview).
class TqzPSExplorerItem : public TCustomqzPSExplorerItem {
  DECLARE_CLASS(TqzPSExplorerItem, TCustomqzPSExplorerItem)
 public:
  // Joins the parent's report items.
  TqzPSExplorerItem(TCustomqzPSExplorer* AExplorer, TqzPSExplorerFolder* AParent);
  // Leaves them.
  ~TqzPSExplorerItem() override;
  TqzPSReportDocument* ReportDocument() const { return fDocument.get(); }
  // It is the explorer's loaded item.
  bool IsCurrentlyLoaded() const;
  // Its stored data could not be read.
  bool HasInvalidData() const { return fInvalidData; }
  void SetHasInvalidData(bool Value) { fInvalidData = Value; }
  String GetInfoTip() const override { return fDocument->Description(); }

 private:
  std::unique_ptr<TqzPSReportDocument> fDocument;
  bool fInvalidData = false;
};

// Entries in the order of CompareTo (a missing second entry compares equal).
class TCustomqzPSExplorerItemComparator {
 public:
  static int Compare(const TCustomqzPSExplorerItem* A, const TCustomqzPSExplorerItem* B) {
    return A && B ? A->CompareTo(B) : 0;
  }
};

// Whether a folder has children (for the tree's has-children mark).
class TqzPSExplorerFolderHelper {
 public:
  static bool HasItemsOrFolders(const TqzPSExplorerFolder* Folder) { return Folder && Folder->HasChildren(); }
};

// The image indexes of entries in the explorer image list: 0 folder, 1 open
// folder, 2 report, 3 loaded report, 4 report with invalid data.
class TCustomqzPSExplorerItemHelper {
 public:
  static int GetImageIndex(const TCustomqzPSExplorerItem* Item);
  static int GetSelectedIndex(const TCustomqzPSExplorerItem* Item);
};

// The explorer's images (16 × 16), shared by the tree controls: a folder, an open folder, a report,
// the loaded report and a report with invalid data (the indexes of TCustomqzPSExplorerItemHelper).
TCustomImageList* PSExplorerImages();

// Hears of the explorer's changes; every notification does nothing here. The
// constructor attaches it to the explorer, the destructor detaches it.
class TqzPSExplorerChangeNotifierAdapter : public TObject {
  DECLARE_CLASS(TqzPSExplorerChangeNotifierAdapter, TObject)
 public:
  explicit TqzPSExplorerChangeNotifierAdapter(TCustomqzPSExplorer* AExplorer);
  ~TqzPSExplorerChangeNotifierAdapter() override;
  TCustomqzPSExplorer* Explorer() const { return fExplorer; }
  virtual void ItemAdded(TCustomqzPSExplorerItem*) {}
  // Before the entry goes.
  virtual void ItemDeleted(TCustomqzPSExplorerItem*) {}
  virtual void ItemMoved(TCustomqzPSExplorerItem*) {}
  virtual void ItemRenamed(TCustomqzPSExplorerItem*) {}
  virtual void ItemDataLoaded(TqzPSExplorerItem*) {}
  virtual void ItemDataUnloaded(TqzPSExplorerItem*) {}

 private:
  friend class TCustomqzPSExplorer;
  TCustomqzPSExplorer* fExplorer;
};

// A command the explorer offers on its entries (the preview puts it in its menus).
class TCustomqzPSExplorerContextCommand : public TObject {
  DECLARE_CLASS(TCustomqzPSExplorerContextCommand, TObject)
 public:
  explicit TCustomqzPSExplorerContextCommand(TCustomqzPSExplorer* AExplorer);
  ~TCustomqzPSExplorerContextCommand() override;
  TCustomqzPSExplorer* Explorer() const { return fExplorer; }
  String Caption, Hint;
  TShortCut ShortCut = 0;
  virtual bool Enabled() const { return true; }
  virtual void Execute() {}
  // The picture of the command's menu items: the explorer commands' picture
  // (bitmap resource "IDB_QZPSPREVIEW_EXPLORERCOMMAND", its bottom-left pixel
  // transparent) until the command draws or loads its own; empty for a separator.
  TBitmap* Bitmap() const { return fBitmap.get(); }

 private:
  TCustomqzPSExplorer* fExplorer;
  std::unique_ptr<TBitmap> fBitmap;
};

// A line between context commands: its menu items are separators, and the
// window keeps no item of it among the commands it enables.
class TqzPSExplorerContextCommandSeparator : public TCustomqzPSExplorerContextCommand {
  DECLARE_CLASS(TqzPSExplorerContextCommandSeparator, TCustomqzPSExplorerContextCommand)
 public:
  explicit TqzPSExplorerContextCommandSeparator(TCustomqzPSExplorer* AExplorer);
  bool Enabled() const override { return false; }
};

// What an explorer offers when it wants to hear of its context commands
// running: the preview window tells it before a chosen command runs and
// afterwards in every case (also when the command was disabled or raised).
class IqzPSExplorerContextCommandExecutor {
 public:
  virtual ~IqzPSExplorerContextCommandExecutor() = default;
  virtual void BeforeCommandExecute(TCustomqzPSExplorerContextCommand* ACommand) = 0;
  virtual void AfterCommandExecute(TCustomqzPSExplorerContextCommand* ACommand) = 0;
};

// What takes the explorer's context commands (the preview window).
class IqzPSExplorerContextCommandBuilder {
 public:
  virtual ~IqzPSExplorerContextCommandBuilder() = default;
  virtual void AddExplorerContextCommand(TCustomqzPSExplorerContextCommand* ACommand) = 0;
  virtual void UpdateExplorerContextCommands() = 0;
};

class TCustomqzPSExplorer : public TComponent {
  DECLARE_CLASS(TCustomqzPSExplorer, TComponent)
 public:
  explicit TCustomqzPSExplorer(TComponent* AOwner = nullptr);
  ~TCustomqzPSExplorer() override;
  // The root folder, made on first use.
  TqzPSExplorerFolder* GetRoot();
  TqzPSExplorerFolder* ActiveFolder() const { return fActiveFolder; }
  void SetActiveFolder(TqzPSExplorerFolder* Value) { fActiveFolder = Value; }
  TqzPSExplorerItem* LoadedItem() const { return fLoadedItem; }
  // A folder is being populated.
  bool IsLoading() const { return fLoading > 0; }
  // The folder with that identification (the root and the populated folders below it); nil when none.
  TqzPSExplorerFolder* FindFolderByUniqueID(const TBytes& AID);
  TCustomqzPSExplorerItem* FindItemByUniqueID(const TBytes& AID);
  // Fills the folder's children once (DoPopulateFolder, with the loading flag set).
  void PopulateFolder(TqzPSExplorerFolder* AFolder);
  // A new folder in the parent (the root for nil) named "New Folder", "New Folder (2)", ...
  TqzPSExplorerFolder* CreateNewFolder(TqzPSExplorerFolder* AParent);
  // A new report item holding the link's built report (its document copied), stored by DoSaveItemData.
  TqzPSExplorerItem* CreateNewItem(TqzPSExplorerFolder* AParent, TBaseqzReportLink* ALink);
  // Frees the entry (and what is below it) after DoDeleteItem; the loaded item is unloaded first.
  void Delete(TCustomqzPSExplorerItem* AItem);
  // Moves the entry into the folder when IsMoveAllowed; True when moved.
  bool MoveTo(TCustomqzPSExplorerItem* AItem, TqzPSExplorerFolder* AFolder);
  // The item's report becomes the link's stored data (DoLoadItemData); damaged data marks the item invalid and raises.
  void LoadItemData(TqzPSExplorerItem* AItem, TBaseqzReportLink* ALink);
  // The loaded item is no longer loaded (its link keeps what it shows).
  void UnloadItemData();
  // The container shows the tree (the root and the populated folders) and the loaded item; one container at a time.
  void BindTreeContainer(TCustomqzPSExplorerTreeContainer* AContainer);
  void UnbindTreeContainer(TCustomqzPSExplorerTreeContainer* AContainer);
  TCustomqzPSExplorerTreeContainer* TreeContainer() const { return fContainer; }
  // Hands the explorer's context commands to the builder (the base has none).
  virtual void BuildCommandSet(IqzPSExplorerContextCommandBuilder* ABuilder);
  // Told by the entries.
  void ItemRenamed(TCustomqzPSExplorerItem* AItem);

 protected:
  // Reads the folder's children from the store (makes them with this explorer and the folder as parent).
  virtual void DoPopulateFolder(TqzPSExplorerFolder*) {}
  virtual void DoSaveItemData(TqzPSExplorerItem*, const TBytes&) {}
  virtual TBytes DoLoadItemData(TqzPSExplorerItem*) { return TBytes(); }
  virtual void DoDeleteItem(TCustomqzPSExplorerItem*) {}
  virtual void DoMoveItem(TCustomqzPSExplorerItem*, TqzPSExplorerFolder*) {}
  virtual void DoRenameItem(TCustomqzPSExplorerItem*, const String&) {}

 private:
  friend class TCustomqzPSExplorerItem;
  friend class TqzPSExplorerChangeNotifierAdapter;
  template <class F>
  void Notify(F&& f);
  int NextID() { return ++fLastID; }
  std::unique_ptr<TqzPSExplorerFolder> fRoot;
  TqzPSExplorerFolder* fActiveFolder = nullptr;
  TqzPSExplorerItem* fLoadedItem = nullptr;
  TBaseqzReportLink* fLoadedLink = nullptr;
  TCustomqzPSExplorerTreeContainer* fContainer = nullptr;
  std::vector<TqzPSExplorerChangeNotifierAdapter*> fNotifiers;
  int fLoading = 0, fLastID = 0;
};

// The property sheets of an entry (the report properties form derives from it).
class TCustomqzPSExplorerItemPropertySheets : public TCustomqzPSForm {
  DECLARE_CLASS(TCustomqzPSExplorerItemPropertySheets, TCustomqzPSForm)
 public:
  explicit TCustomqzPSExplorerItemPropertySheets(TComponent* AOwner = nullptr) : TCustomqzPSForm(AOwner) {}
  // The sheets of the entry.
  virtual void CreateEx(TCustomqzPSExplorerItem* AItem) { fItem = AItem; }
  virtual TCustomqzPSExplorerItem* GetExplorerItem() const { return fItem; }
  // Fills the controls from the entry.
  virtual void Initialize() {}
  // Hands the controls' values back (called after the form closed, with its result).
  virtual void Done() {}
  // Initialize, show modally, Done; True when closed with OK.
  bool Execute();

 private:
  TCustomqzPSExplorerItem* fItem = nullptr;
};

// What a tree container asks of the window that hosts it.
class IqzPSExplorerTreeContainerHost {
 public:
  virtual ~IqzPSExplorerTreeContainerHost() = default;
  virtual bool GetFlat() const = 0;
  virtual TBaseqzReportLink* GetReportLink() const = 0;
  virtual TWinControl* GetTreeContainerParent() const = 0;
  // The tree's selection changed.
  virtual void UpdateState() = 0;
};

// Shows an explorer's tree in a control. Made through the factory, which
// creates the tree control of GetControlClass with no owner in the host's
// parent control and calls InitializeTreeControl; the derived containers fill
// the virtual operations for their control (here they do nothing and answer
// nil, False or empty).
class TCustomqzPSExplorerTreeContainer : public TObject {
  DECLARE_CLASS(TCustomqzPSExplorerTreeContainer, TObject)
 public:
  TCustomqzPSExplorerTreeContainer() = default;
  // Unbinds from the explorer and frees the tree control and the notifier.
  ~TCustomqzPSExplorerTreeContainer() override;
  TCustomqzPSExplorer* Explorer() const { return fExplorer; }
  IqzPSExplorerTreeContainerHost* Host() const { return fHost; }
  TWinControl* TreeControl() const { return fTreeControl; }
  TBaseqzReportLink* ReportLink() const { return fHost ? fHost->GetReportLink() : nullptr; }

  // The class of the tree control (a TWinControl); nil: no control.
  virtual TClass GetControlClass() const { return nullptr; }
  virtual void InitializeTreeControl() {}
  virtual void AddItem(TqzPSExplorerFolder*, TCustomqzPSExplorerItem*) {}
  virtual void Clear() {}
  // Ends a running edit.
  virtual void DeleteItem(TCustomqzPSExplorerItem*) { EndEdit(true); }
  virtual void InvalidateItem(TCustomqzPSExplorerItem*) {}
  virtual void MoveItem(TCustomqzPSExplorerItem*) {}
  virtual void RefreshItem(TCustomqzPSExplorerItem*) {}
  virtual TqzPSExplorerFolder* GetCreationParent();
  virtual TCustomqzPSExplorerItem* GetFocusedItem() const { return nullptr; }
  virtual bool IsEditing() const { return false; }
  bool IsFolderSelected() const;
  bool IsItemSelected() const;
  bool IsRootSelected() const;
  TqzPSExplorerFolder* GetSelectedFolder() const;
  virtual TCustomqzPSExplorerItem* GetSelectedItem() const { return nullptr; }
  virtual String GetSelectedItemText() const { return String(); }
  virtual void SetFocusedItem(TCustomqzPSExplorerItem*) {}
  virtual void SetSelectedItem(TCustomqzPSExplorerItem*) {}
  virtual void SetSelectedItemText(const String&) {}
  virtual void SaveState() {}
  virtual void RestoreState() {}
  virtual void BeginUpdate() { ++fUpdateCount; }
  virtual void EndUpdate() { if (fUpdateCount > 0) --fUpdateCount; }
  virtual bool BeginEdit(bool AImmediate);
  virtual void EndEdit(bool) {}
  virtual void CollapseItem(TqzPSExplorerFolder*, bool) {}
  virtual void ExpandItem(TqzPSExplorerFolder*, bool) {}
  virtual void MakeItemVisible(TCustomqzPSExplorerItem*) {}
  virtual TqzPSExplorerFolder* GetDropTargetFolder(int, int) const { return nullptr; }
  virtual TCustomqzPSExplorerItem* GetItemAt(int, int) const { return nullptr; }
  virtual void SortFolder(TqzPSExplorerFolder*) {}
  // F2 renames, Delete deletes (asking first), Enter loads the selected report.
  virtual void ProcessKeyDown(Word& Key, TShiftState Shift);
  virtual void ProcessKeyPress(Char&) {}
  int UpdateCount() const { return fUpdateCount; }

  // What the preview asks and does.
  bool CanCreateFolder();
  // The host's link has a report built from its component to store (a composition has none of its own).
  bool CanCreateItem();
  bool CanDeleteSelection() const;
  bool CanLoadSelectedItem() const;
  bool CanRenameSelection() const;
  bool CanShowPropertySheets() const;
  bool CanUnloadItem() const;
  TqzPSExplorerFolder* CreateFolder();
  TqzPSExplorerItem* CreateItem();
  // Deletes the selected entry; with AAsk only after "Do you want to delete "name" ?" is answered Yes.
  bool DeleteSelection(bool AAsk);
  void LoadSelectedItem();
  void UnloadItem();
  void SetFocus();
  // The selected entry's property sheets when CanShowPropertySheets; True on OK.
  bool ShowPropertySheets();

 private:
  friend class TqzPSExplorerTreeContainerFactory;
  friend class TCustomqzPSExplorer;
  class TNotifier;
  TCustomqzPSExplorer* fExplorer = nullptr;
  IqzPSExplorerTreeContainerHost* fHost = nullptr;
  TWinControl* fTreeControl = nullptr;
  std::unique_ptr<TqzPSExplorerChangeNotifierAdapter> fNotifier;
  int fUpdateCount = 0;
};

// The container classes; the newest registered one is made.
class TqzPSExplorerTreeContainerFactory {
 public:
  static void Register(TClass AContainerClass);
  static void Unregister(TClass AContainerClass);
  static TClass ActualClass();
  // A container of the actual class for the explorer and the host, its tree
  // control in the host's parent control, bound to the explorer; nil without a registered class.
  static TCustomqzPSExplorerTreeContainer* CreateContainer(TCustomqzPSExplorer* AExplorer,
                                                           IqzPSExplorerTreeContainerHost* AHost);
};

// --- the window bases -------------------------------------------------------------------

// The base of the preview window. The standard preview form (above the
// engine) derives from it and registers itself; the printer drives it only
// through these operations. A report file dropped on it (one local regular
// file) is loaded when the window can load report files.
class TBaseqzPreviewWindow : public TCustomqzPSForm, public IqzPSExplorerContextCommandBuilder {
  DECLARE_CLASS(TBaseqzPreviewWindow, TCustomqzPSForm)
 public:
  explicit TBaseqzPreviewWindow(TComponent* AOwner = nullptr);
  // Clears the printer's preview-shown state and its reference to the window;
  // a window that was not shown modally fires the printer's after-preview event.
  ~TBaseqzPreviewWindow() override;
  int HelpContext() const { return fHelpContext; }
  void SetHelpContext(int Value) { fHelpContext = Value; }
  const String& StorageFileName() const { return fStorageFileName; }
  bool HasStorageFileName() const { return !fStorageFileName.empty(); }
  // A file dropped on the window: taken when it is one local regular file the window can load.
  bool DropFiles(const std::vector<String>& Files);
  // The window takes files dropped from the desktop (WM_DROPFILES) and hands them to DropFiles.
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;

  void AddExplorerContextCommand(TCustomqzPSExplorerContextCommand*) override {}
  void UpdateExplorerContextCommands() override {}
  // The explorer tree container the window shows; nil here.
  virtual TCustomqzPSExplorerTreeContainer* GetExplorerTree() const { return nullptr; }
  virtual int GetSelPageIndex() const = 0;
  // The background painted on every page of the window's preview.
  virtual TqzBackground* GetPageBackground() const = 0;
  virtual TCustomqzComponentPrinter* GetComponentPrinter() const { return fPrinter; }
  virtual int GetHFEditTitlePart() const { return 0; }
  // The header or footer part edited in place on the page; none here.
  virtual int GetHFEditObject() const { return 0; }
  virtual int GetPageCount() const = 0;
  virtual int GetEnableOptions() const { return fEnableOptions; }
  virtual int GetVisibleOptions() const { return fVisibleOptions; }
  virtual bool GetSaveZoomPosition() const { return fSaveZoomPosition; }
  virtual bool GetShowExplorer() const { return false; }
  virtual bool GetShowThumbnails() const { return false; }
  virtual int GetThumbnailsSize() const = 0;
  // The size of a page at the window's zoom, in screen pixels.
  virtual TPoint GetZoomedPageSize() const = 0;
  virtual int GetZoomFactor() const = 0;
  virtual void SetSelPageIndex(int Value) = 0;
  virtual void SetPageBackground(const TqzBackground* Value) = 0;
  virtual void SetComponentPrinter(TCustomqzComponentPrinter* Value) { fPrinter = Value; }
  virtual void SetHFEditTitlePart(int) {}
  virtual void SetPageCount(int Value) = 0;
  virtual void SetEnableOptions(int Value) { fEnableOptions = Value; }
  virtual void SetVisibleOptions(int Value) { fVisibleOptions = Value; }
  virtual void SetSaveZoomPosition(bool Value) { fSaveZoomPosition = Value; }
  virtual void SetShowExplorer(bool) {}
  virtual void SetShowThumbnails(bool) {}
  virtual void SetHFEditObject(int) {}
  virtual void SetThumbnailsSize(int Value) = 0;
  virtual void SetZoomFactor(int Value) = 0;
  virtual void BeginUpdate() {}
  virtual void CancelUpdate() {}
  virtual void EndUpdate() {}
  virtual bool Locked() const { return false; }
  virtual void InitContent() {}
  virtual void InvalidateContent() {}
  virtual void InvalidatePage(int) {}
  virtual void InvalidateAllPages() {}
  virtual void InvalidatePagesContent() {}
  virtual void InvalidatePagesHeaderContent() {}
  virtual void InvalidatePagesFooterContent() {}
  virtual void RefreshVisibleOptions() {}
  // Whether the window restored its own bounds (then the printer's are not applied).
  virtual bool RestoredLayout() const { return false; }
  // The printer paints that page of its current link into R.
  virtual void PaintPage(TCanvas* Canvas, int PageIndex, const TRect& R);
  // The same for a thumbnail (a derived window adds page numbers when its options ask).
  virtual void PaintThumbnailsPage(TCanvas* Canvas, int PageIndex, const TRect& R);
  // The current link may load data and the storage file, a readable report
  // file (qzPSIsReportFileReadable), holds report data.
  virtual bool CanLoadStorageFile() const;
  // The current link shows the storage file's report (as stored data), the
  // controls are updated and the application comes to the front.
  virtual void LoadStorageFile();
  virtual void GoToFirstPage() { SetSelPageIndex(0); }
  virtual void GoToLastPage() { SetSelPageIndex(std::max(0, GetPageCount() - 1)); }
  virtual void GoToNextPage() { SetSelPageIndex(std::min(GetSelPageIndex() + 1, std::max(0, GetPageCount() - 1))); }
  virtual void GoToPrevPage() { SetSelPageIndex(std::max(GetSelPageIndex() - 1, 0)); }
  // The current link's Rebuild.
  virtual void RebuildReport();
  // The window caption from the printer, then the explorer's command states.
  virtual void UpdateControls();
  // The printer's current link; nil without a printer.
  TBaseqzReportLink* GetReportLink() const { return fPrinter ? fPrinter->CurrentLink() : nullptr; }

 private:
  TCustomqzComponentPrinter* fPrinter = nullptr;
  String fStorageFileName;
  int fEnableOptions = 0x7FFFFFFF, fVisibleOptions = 0x7FFFFFFF, fHelpContext = 0;
  bool fSaveZoomPosition = true;
};

// The base of the link design windows: the edited link, a modified flag, and
// the virtual operations in slot order.
class TAbstractqzReportLinkDesignWindow : public TCustomqzPSForm {
  DECLARE_CLASS(TAbstractqzReportLinkDesignWindow, TCustomqzPSForm)
 public:
  explicit TAbstractqzReportLinkDesignWindow(TComponent* AOwner = nullptr) : TCustomqzPSForm(AOwner) {}
  TBaseqzReportLink* ReportLink() const { return fLink; }
  void SetReportLink(TBaseqzReportLink* Value) { fLink = Value; }
  bool Modified() const { return fModified; }
  // Marks the window modified and updates the controls' state.
  void SetModified(bool Value);
  bool IsDesigning() const { return false; }
  virtual void RestoreKeyPreview() {}
  virtual void EnableKeyPreview() {}
  virtual void Initialize() {}
  virtual void LoadStrings() {}
  virtual void UpdateControlsState() {}
  // Shows the window modally; True when closed with OK.
  virtual bool Execute();

 private:
  TBaseqzReportLink* fLink = nullptr;
  bool fModified = false;
};

// The standard design window base: a preview of the link's settings, and
// the buttons "&Restore Defaults", "Restore &Original", OK, Cancel, "&Apply"
// and "&Help". The window edits the link directly; Apply rebuilds the report
// with what was chosen and keeps it (it is enabled while something has
// changed since the window opened or the last Apply); Cancel (or closing the
// window) gives the link back its settings from the last Apply, or from when
// the window opened. Help, and the help icon of the title bar, show only with
// a help context (the printing system's setting for link design windows).
class TStandardqzReportLinkDesignWindow : public TAbstractqzReportLinkDesignWindow {
  DECLARE_CLASS(TStandardqzReportLinkDesignWindow, TAbstractqzReportLinkDesignWindow)
 public:
  explicit TStandardqzReportLinkDesignWindow(TComponent* AOwner = nullptr);
  ~TStandardqzReportLinkDesignWindow() override;
  virtual void LoadLinkSettings() {}
  virtual TControl* GetPreviewHost() const { return nullptr; }
  // Paints the preview background.
  virtual void PaintPreview(TCanvas* Canvas, const TRect& R);
  virtual void UpdatePreview() {}
  bool IsUpdatingControls() const { return fUpdatingControls; }
  void SetUpdatingControls(bool Value) { fUpdatingControls = Value; }
  // Runs Proc inside the control-update bracket: the change handlers do
  // nothing meanwhile, so controls set from the link change nothing.
  void WhileUpdatingControls(const std::function<void()>& Proc);
  // The link's settings shown inside the control-update bracket.
  void LoadLinkSettingsLocked() { WhileUpdatingControls([this] { LoadLinkSettings(); }); }
  void LoadStrings() override;
  // Apply follows the modified flag.
  void UpdateControlsState() override;
  // Loads the link's settings, shows the window modally and, unless it
  // closes with OK, gives the link back its settings from before.
  bool Execute() override;
  int HelpContext() const { return fHelpContext; }
  void SetHelpContext(int Value) { fHelpContext = Value; }
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnApply = nullptr;
  TButton* btnHelp = nullptr;
  TButton* btnRestoreDefaults = nullptr;
  TButton* btnRestoreOriginal = nullptr;

 protected:
  // The set-up the paged design windows share: the form's name and caption,
  // a dialog border, centred on the screen, Tahoma 8 pt, the client size,
  // and a page control at (6, 6) of the given size with its pages in order
  // (each made and stored where its pair points). Alt with a page caption's
  // accelerator then switches to that page as a click on its tab does.
  TPageControl* SetUpPagedForm(const char* Name, int ClientWidth, int ClientHeight, int PagesWidth, int PagesHeight,
                               std::initializer_list<std::pair<TTabSheet**, const char*>> Pages);
  // Places the restore buttons from (Left, Top) and OK, Cancel, Apply and
  // Help in a row that ends at Right.
  void CreateStandardButtons(TWinControl* Parent, int Left, int Top, int Right);
  void RestoreDefaultsClick(TObject* Sender);
  void RestoreOriginalClick(TObject* Sender);
  void ApplyClick(TObject* Sender);
  void WndProc(TMessage& Message) override;

 private:
  // Without a help context Help is hidden, OK, Cancel and Apply move one
  // place to the right, and the title bar has no help icon.
  void ArrangeHelp();
  bool fUpdatingControls = false;
  int fHelpContext = 0;
  TPageControl* fPages = nullptr;
  // The link's settings Cancel gives back.
  std::unique_ptr<TBaseqzReportLink> fSaved;
};

void qzPSCoreInitialization();
void qzPSCoreFinalization();
