// The printer page: paper, orientation, margins, header and footer distances
// and titles, scaling, page order and background of a printout, in thousandths
// of its measurement unit (millimetres or inches; the default unit is the
// locale's). Page changes are announced with update codes, once per update
// bracket. The shared default page is A4 (paper 9, 210000 x 297000), margins
// 12700, header and footer 6350, until the default printer says otherwise.
#pragma once

#include <array>
#include <memory>

#include "platform/gui/Graphics.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzBkgnd.h"
#include "printing/base/qzPSEvnt.h"

enum class TqzMeasurementUnits { muDefault, muInches, muMillimeters };
using enum TqzMeasurementUnits;
enum class TqzPrinterOrientation { poPortrait, poLandscape };
enum class TqzPageOrder { poOverThenDown, poDownThenOver };
enum class TqzScaleMode { smAdjust, smFit };
using enum TqzScaleMode;
enum class TqzTextAlignY { taTop, taCenterY, taBottom, taDistributeY };
using enum TqzTextAlignY;
enum class TqzPageNumberFormat { pnfNumeral, pnfChars, pnfUpperChars, pnfRoman, pnfUpperRoman };
using enum TqzPageNumberFormat;

// Update codes of a page change (bits of a byte): margins left, top, right,
// bottom; header and footer distances; the paper (size, orientation, source);
// the scaling. 127 is every code.
enum : TqzPageUpdateCodes {
  ucMarginLeft = 1, ucMarginTop = 2, ucMarginRight = 4, ucMarginBottom = 8, ucMarginHeader = 16, ucPaper = 32,
  ucScale = 64, ucAll = 127
};

using TqzPageChangeEvent = TEvent<void(TObject* Sender, TqzPageUpdateCodes Codes)>;

// Left, top, right and bottom with a change notice.
class TqzRectWrapper : public TPersistent {
  DECLARE_CLASS(TqzRectWrapper, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  // 0 left, 1 top, 2 right, 3 bottom.
  int GetSide(int Index) const { return fSides.at(size_t(Index)); }
  void SetSide(int Index, int Value);
  int Left() const { return fSides[0]; }
  int Top() const { return fSides[1]; }
  int Right() const { return fSides[2]; }
  int Bottom() const { return fSides[3]; }
  TRect Rect() const { return TRect(fSides[0], fSides[1], fSides[2], fSides[3]); }
  void SetRect(const TRect& R);
  // Index: the side that changed; -1 several.
  const TEvent<void(TObject* Sender, int Index)>& OnChange() const { return fOnChange; }
  void SetOnChange(TEvent<void(TObject* Sender, int Index)> Value) { fOnChange = std::move(Value); }

 private:
  std::array<int, 4> fSides{};
  TEvent<void(TObject* Sender, int Index)> fOnChange;
};

// X and Y with a change notice; OnChanging may correct them first.
enum : int { pwcX = 1, pwcY = 2 };
using TqzPointChangingEvent = TEvent<void(TObject* Sender, TPoint& Value, int Changing)>;

class TqzPointWrapper : public TPersistent {
  DECLARE_CLASS(TqzPointWrapper, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  int X() const { return fPoint.X; }
  int Y() const { return fPoint.Y; }
  void SetX(int Value) { SetPoint(TPoint(Value, fPoint.Y)); }
  void SetY(int Value) { SetPoint(TPoint(fPoint.X, Value)); }
  // 0 X, 1 Y.
  int GetCoord(int Index) const { return Index == 0 ? fPoint.X : fPoint.Y; }
  TPoint Point() const { return fPoint; }
  // Both coordinates at once, with one notice; nothing when equal.
  void SetPoint(TPoint Value);
  const TqzPointChangingEvent& OnChanging() const { return fOnChanging; }
  void SetOnChanging(TqzPointChangingEvent Value) { fOnChanging = std::move(Value); }
  const TNotifyEvent& OnChanged() const { return fOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { fOnChanged = std::move(Value); }

 private:
  TPoint fPoint;
  TqzPointChangingEvent fOnChanging;
  TNotifyEvent fOnChanged;
};

// What a page and its header and footer have: a background.
class TqzPrinterPageObject : public TqzBaseObject {
  DECLARE_CLASS(TqzPrinterPageObject, TqzBaseObject)
 public:
  TqzPrinterPageObject();
  ~TqzPrinterPageObject() override;
  void Assign(const TPersistent* Source) override;
  // Made when first asked for: most pages never use theirs.
  TqzBackground* Background() const;
  // Assigns to the object's own background.
  void SetBackground(const TqzBackground* Value) { Background()->Assign(Value); }

 private:
  mutable std::unique_ptr<TqzBackground> fBackground;
};

// A page header or footer: per title part (0 left, 1 centre, 2 right) its
// lines and vertical alignment, a font and a background.
class TCustomqzPageObject : public TqzPrinterPageObject {
  DECLARE_CLASS(TCustomqzPageObject, TqzPrinterPageObject)
 public:
  TCustomqzPageObject();
  ~TCustomqzPageObject() override;
  void Assign(const TPersistent* Source) override;
  // A part's lines, made when first asked for.
  TStrings* GetTitleByPart(int Part) const;
  TStrings* LeftTitle() const { return GetTitleByPart(0); }
  TStrings* CenterTitle() const { return GetTitleByPart(1); }
  TStrings* RightTitle() const { return GetTitleByPart(2); }
  TqzTextAlignY GetTitleTextAlignY(int Part) const { return fAlignY.at(size_t(Part)); }
  void SetTextAlignY(int Part, TqzTextAlignY Value);
  TFont* Font() const { return fFont.get(); }
  void SetFont(const TFont* Value) { fFont->Assign(Value); }
  // Whether any part holds a line.
  bool HasTitles() const;

 private:
  mutable std::array<std::unique_ptr<TStrings>, 3> fTitles;  // null: no line yet
  std::array<TqzTextAlignY, 3> fAlignY{taCenterY, taCenterY, taCenterY};
  std::unique_ptr<TFont> fFont;
};

class TqzPageHeader : public TCustomqzPageObject {
  DECLARE_CLASS(TqzPageHeader, TCustomqzPageObject)
};
class TqzPageFooter : public TCustomqzPageObject {
  DECLARE_CLASS(TqzPageFooter, TCustomqzPageObject)
};

class TqzPrinterPage : public TqzPrinterPageObject {
  DECLARE_CLASS(TqzPrinterPage, TqzPrinterPageObject)
 public:
  TqzPrinterPage();
  ~TqzPrinterPage() override;
  // Every value of another page (the update codes: all).
  void Assign(const TPersistent* Source) override;
  // The shared default page's values.
  void RestoreDefaults();

  TqzPrinterOrientation Orientation() const { return fOrientation; }
  // With AutoSwapMargins (and outside brackets and loading) the margins turn with the page.
  void SetOrientation(TqzPrinterOrientation Value);
  // Portrait width and height in thousandths of the unit.
  TqzPointWrapper* PageSize() const { return fPageSize.get(); }
  int DMPaper() const { return fDMPaper; }
  // The paper and its size from the paper table (a code it does not know keeps the size).
  void SetDMPaper(int Code);
  int PaperSource() const { return fPaperSource; }
  // Below 1 become 1, 16..255 become 15 (DMBIN_FORMSOURCE), 256 and above stay.
  void SetPaperSource(int Value);
  TqzRectWrapper* Margins() const { return fMargins.get(); }
  TqzRectWrapper* MinMargins() const { return fMinMargins.get(); }
  int Header() const { return fHeader; }
  int Footer() const { return fFooter; }
  void SetHeader(int Value) { SetHeaderFooterDistance(1, Value); }
  void SetFooter(int Value) { SetHeaderFooterDistance(3, Value); }
  // Index 1 header, 3 footer; negative values become 0.
  int GetHeaderFooterDistance(int Index) const { return Index == 1 ? fHeader : fFooter; }
  void SetHeaderFooterDistance(int Index, int Value);
  TqzPageHeader* PageHeader() const { return fPageHeader.get(); }
  TqzPageFooter* PageFooter() const { return fPageFooter.get(); }

  TqzScaleMode ScaleMode() const { return fScaleMode; }
  void SetScaleMode(TqzScaleMode Value);
  int ScaleFactor() const { return fScaleFactor; }
  // Kept within 10..500 percent; selects smAdjust.
  void SetScaleFactor(int Value);
  int FitToPagesByWide() const { return fFitToPagesByWide; }
  int FitToPagesByTall() const { return fFitToPagesByTall; }
  // At least 1; selects smFit.
  void SetFitToPagesByWide(int Value);
  void SetFitToPagesByTall(int Value);
  TqzPageOrder PageOrder() const { return fPageOrder; }
  void SetPageOrder(TqzPageOrder Value);
  bool GrayShading() const { return fGrayShading; }
  void SetGrayShading(bool Value);
  bool CenterOnPageH() const { return fCenterOnPageH; }
  void SetCenterOnPageH(bool Value);
  bool CenterOnPageV() const { return fCenterOnPageV; }
  void SetCenterOnPageV(bool Value);
  bool ReverseTitlesOnEvenPages() const { return fReverseTitlesOnEvenPages; }
  void SetReverseTitlesOnEvenPages(bool Value);
  bool AutoSwapMargins() const { return fAutoSwapMargins; }
  void SetAutoSwapMargins(bool Value) { fAutoSwapMargins = Value; }
  bool Loading() const { return fLoading; }
  void SetLoading(bool Value) { fLoading = Value; }

  TqzMeasurementUnits MeasurementUnits() const { return fMeasurementUnits; }
  // Stored lengths are converted to the new unit.
  void SetMeasurementUnits(TqzMeasurementUnits Value);
  // muDefault resolved from the locale: muInches or muMillimeters.
  TqzMeasurementUnits GetRealMeasurementUnits() const;
  // For muDefault pages: the locale's unit read again, stored lengths converted when it changed.
  void UpdateSystemUnits();

  // PageSize as it lies on the page (landscape: width and height exchanged).
  void GetRealPageSize(TPoint& P) const;
  TPoint RealPageSize() const;
  void SetRealPageSize(TPoint P);
  // In 0.1 mm.
  void GetPageSizeLoMetric(TPoint& P) const;
  void GetMarginsLoMetric(TRect& R) const;
  void GetMinMarginsLoMetric(TRect& R) const;
  int GetHeaderLoMetric() const;
  int GetFooterLoMetric() const;
  // 50000 thousandths of a millimetre in the page's unit; 500 in 0.1 mm.
  int GetMinPrintableExtent() const;
  int GetMinPrintableExtentLoMetric() const { return 500; }
  // The area inside the margins, in screen pixels, the page as it lies.
  TRect GetPaintRectPixels() const;
  // The printer's unprintable border in thousandths of the unit, each raised to MinMargins.
  void GetPrinterMinMargins(int& Left, int& Right, int& Bottom, int& Top) const;
  // The margins and the header and footer distances respect the printer's unprintable border.
  bool ValidateMargins() const;
  // A value in the page's unit to 0.1 mm and back.
  int ToLoMetric(int Value) const;
  int FromLoMetric(int Value) const;

  // Stored-functions of the titles (true in the base).
  virtual bool IsPageFooterTitleStored(int Part) const;
  virtual bool IsPageHeaderTitleStored(int Part) const;
  // Announces a change with its codes: at once outside a bracket, else the
  // codes gathered when the bracket closes; nothing without codes.
  virtual void PageParamsChanged(TqzPageUpdateCodes Codes);
  const TqzPageChangeEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TqzPageChangeEvent Value) { fOnChange = std::move(Value); }

 protected:
  void DoChanged() override;

 private:
  void MarginChanged(TObject*, int Index);
  void PageSizeChanged(TObject*);
  void ConvertLengths(bool toInches);
  TqzPrinterOrientation fOrientation = TqzPrinterOrientation::poPortrait;
  std::unique_ptr<TqzPointWrapper> fPageSize;
  int fDMPaper = 9;
  int fPaperSource = 1;
  std::unique_ptr<TqzRectWrapper> fMargins, fMinMargins;
  int fHeader = 6350, fFooter = 6350;
  std::unique_ptr<TqzPageHeader> fPageHeader;
  std::unique_ptr<TqzPageFooter> fPageFooter;
  TqzScaleMode fScaleMode = smAdjust;
  int fScaleFactor = 100, fFitToPagesByWide = 1, fFitToPagesByTall = 1;
  TqzPageOrder fPageOrder = TqzPageOrder::poOverThenDown;
  bool fGrayShading = false, fCenterOnPageH = false, fCenterOnPageV = false, fReverseTitlesOnEvenPages = false;
  bool fAutoSwapMargins = true, fLoading = false;
  TqzMeasurementUnits fMeasurementUnits = muDefault;
  bool fInches = false;  // the unit the lengths are stored in
  TqzPageUpdateCodes fPendingCodes = 0;
  TqzPageChangeEvent fOnChange;
};

// The shared default page (made on first use): A4 until
// InitializeDefaultPrinterPage reads the default printer.
TqzPrinterPage* DefaultPrinterPage();
// Refills the default page from the default printer: its paper and
// orientation; without printers A4 portrait.
void InitializeDefaultPrinterPage();

void qzPrnPgInitialization();
void qzPrnPgFinalization();
