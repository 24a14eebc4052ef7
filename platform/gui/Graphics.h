// The platform's graphics classes: colours, fonts, brushes and pens with change
// notification, the canvas over a device context, and the graphic classes
// (bitmap, icon, picture) with their registry by file extension. Drawing goes
// through the GDI-style API of Gdi.h; no Qt type appears here.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

// 0x00BBGGRR, or a system colour 0x80000000 + COLOR_* index (the flag may also
// appear as 0xFF000000), or one of the special values clNone and clDefault.
using TColor = Integer;

constexpr TColor TColorOf(Cardinal v) { return static_cast<TColor>(v); }

constexpr TColor clSystemColor = TColorOf(0xFF000000);
constexpr TColor clScrollBar = TColorOf(0x80000000);
constexpr TColor clBackground = TColorOf(0x80000001);
constexpr TColor clActiveCaption = TColorOf(0x80000002);
constexpr TColor clInactiveCaption = TColorOf(0x80000003);
constexpr TColor clMenu = TColorOf(0x80000004);
constexpr TColor clWindow = TColorOf(0x80000005);
constexpr TColor clWindowFrame = TColorOf(0x80000006);
constexpr TColor clMenuText = TColorOf(0x80000007);
constexpr TColor clWindowText = TColorOf(0x80000008);
constexpr TColor clCaptionText = TColorOf(0x80000009);
constexpr TColor clActiveBorder = TColorOf(0x8000000A);
constexpr TColor clInactiveBorder = TColorOf(0x8000000B);
constexpr TColor clAppWorkSpace = TColorOf(0x8000000C);
constexpr TColor clHighlight = TColorOf(0x8000000D);
constexpr TColor clHighlightText = TColorOf(0x8000000E);
constexpr TColor clBtnFace = TColorOf(0x8000000F);
constexpr TColor clBtnShadow = TColorOf(0x80000010);
constexpr TColor clGrayText = TColorOf(0x80000011);
constexpr TColor clBtnText = TColorOf(0x80000012);
constexpr TColor clInactiveCaptionText = TColorOf(0x80000013);
constexpr TColor clBtnHighlight = TColorOf(0x80000014);
constexpr TColor cl3DDkShadow = TColorOf(0x80000015);
constexpr TColor cl3DLight = TColorOf(0x80000016);
constexpr TColor clInfoText = TColorOf(0x80000017);
constexpr TColor clInfoBk = TColorOf(0x80000018);
constexpr TColor clHotLight = TColorOf(0x8000001A);
constexpr TColor clGradientActiveCaption = TColorOf(0x8000001B);
constexpr TColor clGradientInactiveCaption = TColorOf(0x8000001C);
constexpr TColor clMenuHighlight = TColorOf(0x8000001D);
constexpr TColor clMenuBar = TColorOf(0x8000001E);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours resolved through GetSysColor (both flag forms); every other
// value is answered as it stands (masked to 24 bits).
TColorRef ColorToRGB(TColor color);
bool IsSystemColor(TColor color);
String ColorToString(TColor color);            // "clRed", or "$00BBGGRR"
bool IdentToColor(const String& ident, TColor& color);
TColor StringToColor(const String& s);          // raises EConvertError

// ---------------------------------------------------------------------------
// Fonts, brushes, pens
// ---------------------------------------------------------------------------

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
constexpr TFontStyle SetHigh(TFontStyle) { return fsStrikeOut; }
using TFontStyles = TSet<TFontStyle>;

enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using enum TFontPitch;
using TFontCharset = Byte;

// Common base of TFont, TBrush and TPen: a change fires OnChange, and the GDI
// handle is recreated on the next request.
class TGraphicsObject : public TPersistent {
  DECLARE_CLASS(TGraphicsObject, TPersistent)
 public:
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 protected:
  TGraphicsObject() = default;
  virtual void Changed();

 private:
  TNotifyEvent fOnChange;
};

// Pixels per inch of every font size conversion (the screen's logical DPI).
constexpr int FontPixelsPerInch = 96;

class TFont final : public TGraphicsObject {
  DECLARE_CLASS(TFont, TGraphicsObject)
 public:
  TFont();  // "MS Sans Serif", Height -11 (8 points), black, no style
  ~TFont() override;

  void Assign(const TPersistent* source) override;
  friend bool operator==(const TFont& a, const TFont& b);

  const String& Name() const { return fLogFont.lfFaceName; }
  void SetName(const String& name);
  // Points; Size = -MulDiv(Height, 72, 96), so a positive Height gives a negative Size.
  Integer Size() const;
  void SetSize(Integer points);
  Integer Height() const { return fLogFont.lfHeight; }
  void SetHeight(Integer height);
  TFontStyles Style() const;
  void SetStyle(TFontStyles style);
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TFontCharset Charset() const { return fLogFont.lfCharSet; }
  void SetCharset(TFontCharset charset);
  TFontPitch Pitch() const;
  void SetPitch(TFontPitch pitch);
  // Rotation of the text in tenths of a degree.
  Integer Orientation() const { return fLogFont.lfEscapement; }
  void SetOrientation(Integer tenths);
  Integer PixelsPerInch() const { return FontPixelsPerInch; }

  HFONT Handle() const;
  // Takes ownership of the handle and adopts its logical font (colour kept).
  void SetHandle(HFONT font);
  const TLogFont& LogFont() const { return fLogFont; }

 private:
  void SetLogFont(const TLogFont& lf);
  TLogFont fLogFont;
  TColor fColor = clWindowText;
  mutable HFONT fHandle = nullptr;
};

enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
using enum TBrushStyle;

class TBitmap;

class TBrush final : public TGraphicsObject {
  DECLARE_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush();  // solid white
  ~TBrush() override;
  void Assign(const TPersistent* source) override;

  TColor Color() const { return fColor; }
  void SetColor(TColor color);  // a solid colour ends a bitmap brush and clears bsClear
  TBrushStyle Style() const { return fStyle; }
  void SetStyle(TBrushStyle style);
  // A pattern brush from the bitmap's top-left 8x8 pixels (not owned; copied
  // into the handle when it is made).
  TBitmap* Bitmap() const { return fBitmap; }
  void SetBitmap(TBitmap* bitmap);
  HBRUSH Handle() const;
  void SetHandle(HBRUSH brush);  // takes ownership

 private:
  void FreeHandle() const;
  TColor fColor = clWhite;
  TBrushStyle fStyle = bsSolid;
  TBitmap* fBitmap = nullptr;
  mutable HBRUSH fHandle = nullptr;
  mutable TColorRef fHandleRGB = 0;  // what fColor resolved to when the handle was made
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
using enum TPenStyle;
enum class TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen, pmMaskNotPen,
  pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
using enum TPenMode;

class TPen final : public TGraphicsObject {
  DECLARE_CLASS(TPen, TGraphicsObject)
 public:
  TPen();  // solid black, width 1, pmCopy
  ~TPen() override;
  void Assign(const TPersistent* source) override;

  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TPenStyle Style() const { return fStyle; }
  void SetStyle(TPenStyle style);
  Integer Width() const { return fWidth; }
  void SetWidth(Integer width);
  TPenMode Mode() const { return fMode; }
  void SetMode(TPenMode mode);  // the canvas applies it as ROP2
  HPEN Handle() const;
  void SetHandle(HPEN pen);  // takes ownership

 private:
  TColor fColor = clBlack;
  TPenStyle fStyle = psSolid;
  Integer fWidth = 1;
  TPenMode fMode = pmCopy;
  mutable HPEN fHandle = nullptr;
  mutable TColorRef fHandleRGB = 0;  // what fColor resolved to when the handle was made
};

int PenModeToROP2(TPenMode mode);

// ---------------------------------------------------------------------------
// Canvas
// ---------------------------------------------------------------------------

class TGraphic;

using TCopyMode = DWORD;  // a raster operation (SRCCOPY ...)
enum class TFillStyle { fsSurface, fsBorder };
enum class TCanvasOrientation { coLeftToRight, coRightToLeft };

// TextRect options.
enum class TTextFormats {
  tfBottom, tfCalcRect, tfCenter, tfEditControl, tfEndEllipsis, tfPathEllipsis, tfExpandTabs,
  tfExternalLeading, tfLeft, tfModifyString, tfNoClip, tfNoPrefix, tfRight, tfRtlReading, tfSingleLine,
  tfTop, tfVerticalCenter, tfWordBreak
};
constexpr TTextFormats SetHigh(TTextFormats) { return TTextFormats::tfWordBreak; }
using TTextFormat = TSet<TTextFormats>;

// A drawing surface with its font, brush and pen. The canvas selects its own
// objects into the DC before each call that uses them, also after RestoreDC.
// A canvas without a handle asks CreateHandle for one (a control's canvas gets
// its window DC there).
class TCanvas : public TObject {
  DECLARE_CLASS(TCanvas, TObject)
 public:
  TCanvas();
  ~TCanvas() override;

  HDC Handle();
  void SetHandle(HDC dc);  // not owned; nullptr deselects the canvas's objects
  bool HandleAllocated() const { return fHandle != nullptr; }
  TFont* Font() const { return fFont.get(); }
  void SetFont(const TFont* font) { fFont->Assign(font); }
  TBrush* Brush() const { return fBrush.get(); }
  void SetBrush(const TBrush* brush) { fBrush->Assign(brush); }
  TPen* Pen() const { return fPen.get(); }
  void SetPen(const TPen* pen) { fPen->Assign(pen); }
  TCopyMode CopyMode() const { return fCopyMode; }
  void SetCopyMode(TCopyMode mode) { fCopyMode = mode; }
  TPoint PenPos();
  void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
  TColor Pixels(Integer x, Integer y);
  void SetPixels(Integer x, Integer y, TColor color);
  TRect ClipRect();
  TCanvasOrientation CanvasOrientation() const { return TCanvasOrientation::coLeftToRight; }

  // Re-selects font, brush and pen into the DC (after RestoreDC, say).
  void Refresh();
  void Lock() { ++fLockCount; }
  void Unlock() { --fLockCount; }
  bool TryLock() { Lock(); return true; }
  int LockCount() const { return fLockCount; }

  void MoveTo(Integer x, Integer y);
  void LineTo(Integer x, Integer y);
  void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3);
  void Ellipse(Integer x1, Integer y1, Integer x2, Integer y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void DrawFocusRect(const TRect& r);
  void FloodFill(Integer x, Integer y, TColor color, TFillStyle style);

  void TextOut(Integer x, Integer y, const String& text);
  void TextRect(const TRect& r, Integer x, Integer y, const String& text);  // clipped to r, opaque with the brush
  void TextRect(TRect& r, String& text, TTextFormat formats);
  TSize TextExtent(const String& text);
  Integer TextWidth(const String& text) { return TextExtent(text).cx; }
  Integer TextHeight(const String& text) { return TextExtent(text).cy; }
  Integer TextFlags() const { return fTextFlags; }  // ETO_* added to TextOut
  void SetTextFlags(Integer flags) { fTextFlags = flags; }

  void Draw(Integer x, Integer y, TGraphic* graphic);
  void StretchDraw(const TRect& r, TGraphic* graphic);
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);  // with CopyMode
  // Copies source onto dest; pixels of the transparent colour show the brush.
  void BrushCopy(const TRect& dest, TBitmap* source, const TRect& sourceRect, TColor transparent);

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TNotifyEvent& OnChanging() const { return fOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { fOnChanging = std::move(Value); }

 protected:
  virtual void CreateHandle() {}
  virtual void Changing();
  virtual void Changed();
  // Makes sure the handle exists and the canvas's objects are selected.
  void RequireHandle();
  void RequireFont();
  void RequireBrush();
  void RequirePen();

 private:
  TNotifyEvent fOnChange;
  TNotifyEvent fOnChanging;
  void ObjectChanged(TObject* sender);
  void DeselectObjects();
  std::unique_ptr<TFont> fFont;
  std::unique_ptr<TBrush> fBrush;
  std::unique_ptr<TPen> fPen;
  HDC fHandle = nullptr;
  TCopyMode fCopyMode = SRCCOPY;
  Integer fTextFlags = 0;
  int fLockCount = 0;
  HGDIOBJ fOldFont = nullptr, fOldBrush = nullptr, fOldPen = nullptr;
  HFONT fSelFont = nullptr;
  HBRUSH fSelBrush = nullptr;
  HPEN fSelPen = nullptr;
};

// ---------------------------------------------------------------------------
// Graphics
// ---------------------------------------------------------------------------

DECLARE_EXCEPTION(EInvalidGraphic, Exception)
DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
DECLARE_EXCEPTION(EResNotFound, Exception)

// Abstract picture content: a bitmap, an icon, later JPEG.
class TGraphic : public TPersistent {
  DECLARE_CLASS(TGraphic, TPersistent)
 public:
  ~TGraphic() override = default;

  virtual bool Empty() const = 0;
  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  virtual void SetWidth(Integer width) = 0;
  virtual void SetHeight(Integer height) = 0;
  virtual bool Transparent() const { return fTransparent; }
  virtual void SetTransparent(bool value);
  bool Modified() const { return fModified; }
  void SetModified(bool value);

  // Draws into r of the canvas (stretched when r differs from the size).
  virtual void Draw(TCanvas* canvas, const TRect& r) = 0;
  void StretchDraw(TCanvas* canvas, const TRect& r) { Draw(canvas, r); }

  // The stored form of the graphic (BMP, ICO ...). Untrusted bytes: a
  // malformed form raises EInvalidGraphic.
  virtual void LoadFromBytes(const Byte* data, size_t size) = 0;
  virtual TBytes SaveToBytes() const = 0;
  // From the stream's position to its end.
  void LoadFromStream(TStream* stream);
  void SaveToStream(TStream* stream) const;
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 protected:
  TGraphic() = default;
  virtual void Changed();

 private:
  TNotifyEvent fOnChange;
  bool fTransparent = false;
  bool fModified = false;
};

using TGraphicClass = TClass;

// The registry of graphic classes by file extension (without the dot,
// case-insensitive) and by a leading signature of the stored bytes.
struct TGraphicFormat {
  String Extension;
  String Description;
  TGraphicClass Class = nullptr;
  std::function<TGraphic*()> Create;
  std::function<bool(const Byte* data, size_t size)> Matches;  // may be empty
};
void RegisterGraphicFormat(TGraphicFormat format);
void UnregisterGraphicClass(TGraphicClass cls);
const TGraphicFormat* FindGraphicFormatByExtension(const String& extension);
const TGraphicFormat* FindGraphicFormatBySignature(const Byte* data, size_t size);
const std::vector<TGraphicFormat>& GraphicFormats();
// "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|..."
String GraphicFilter(TGraphicClass cls);
// The first extension registered for the class (or a class it descends
// from), without the dot; empty when there is none.
String GraphicExtension(TGraphicClass cls);

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
using enum TPixelFormat;
enum class TTransparentMode { tmAuto, tmFixed };
using enum TTransparentMode;

// A bitmap over a 32-bit pixel store. ScanLine rows run top-down (row 0 is the
// top row), four bytes per pixel (B, G, R, A) whatever the PixelFormat says.
// The format decides the stored form; pf1bit also makes the canvas a
// monochrome DC (blits onto it give black or white), pf32bit keeps alpha.
class TBitmap : public TGraphic {
  DECLARE_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(Integer width, Integer height);
  ~TBitmap() override;

  void Assign(const TPersistent* source) override;
  bool Empty() const override { return Width() == 0 || Height() == 0; }
  Integer Width() const override;
  Integer Height() const override;
  void SetWidth(Integer width) override { SetSize(width, Height()); }
  void SetHeight(Integer height) override { SetSize(Width(), height); }
  void SetSize(Integer width, Integer height);  // keeps the overlapping pixels; new ones are white
  void SetTransparent(bool value) override;
  void Draw(TCanvas* canvas, const TRect& r) override;

  TPixelFormat PixelFormat() const { return fPixelFormat; }
  void SetPixelFormat(TPixelFormat format);
  bool Monochrome() const { return fPixelFormat == pf1bit; }
  void SetMonochrome(bool value);
  // Kept in true colour whatever the pixel format: no palette (nil).
  HPALETTE Palette() const { return nullptr; }
  // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);  // also sets tmFixed (clDefault: tmAuto)
  TTransparentMode TransparentMode() const { return fTransparentMode; }
  void SetTransparentMode(TTransparentMode mode);

  TCanvas* Canvas();
  HBITMAP Handle() const { return fImage.get(); }
  // Takes ownership of a bitmap handle.
  void SetHandle(HBITMAP bitmap);
  HBITMAP ReleaseHandle();
  Cardinal* ScanLine(Integer row);
  void Dormant() {}
  void FreeImage() {}
  void Mask(TColor transparent);  // turns the bitmap into its 1-bit mask: white where transparent

  void LoadFromBytes(const Byte* data, size_t size) override;
  TBytes SaveToBytes() const override;
  // The pixel count the header of BMP bytes declares, read without decoding
  // them (what LoadFromBytes would hold); 0 when the bytes are too short to say.
  static Int64 DeclaredPixels(const Byte* data, size_t size);
  // Qt resource ":/bitmaps/<NAME>.png"; missing: EResNotFound "Resource %s not found".
  void LoadFromResourceName(const String& name);

 protected:
  void Changed() override;

 private:
  class TBitmapCanvas;
  TGdiObjectPtr<TGdiBitmap> fImage;
  std::unique_ptr<TCanvas> fCanvas;
  TPixelFormat fPixelFormat = pfDevice;
  TColor fTransparentColor = clDefault;
  TTransparentMode fTransparentMode = tmAuto;
};

// An icon: one image of an ICO file (the one with the most colours, then the
// largest), with its AND mask folded into the alpha channel.
class TIcon final : public TGraphic {
  DECLARE_CLASS(TIcon, TGraphic)
 public:
  TIcon();
  ~TIcon() override;
  void Assign(const TPersistent* source) override;
  bool Empty() const override { return !fImage; }
  Integer Width() const override;
  Integer Height() const override;
  void SetWidth(Integer) override;   // raises EInvalidGraphicOperation ("Cannot change the size of an icon")
  void SetHeight(Integer) override;
  bool Transparent() const override { return true; }
  void Draw(TCanvas* canvas, const TRect& r) override;
  void LoadFromBytes(const Byte* data, size_t size) override;
  TBytes SaveToBytes() const override;
  // Qt resource ":/icons/<NAME>.png", kept as the one image of an icon file
  // (alpha included); missing: EResNotFound "Resource %s not found".
  void LoadFromResourceName(const String& name);
  HBITMAP Handle() const { return fImage.get(); }

 private:
  TGdiObjectPtr<TGdiBitmap> fImage;
  TBytes fStored;
};

// A recorded picture: what a TMetafileCanvas drew, replayed scaled into the
// rectangle it is drawn in. Its stored form is a versioned list of drawing
// operations of this platform's own; loading checks it as outside input and
// refuses damaged bytes with EInvalidGraphic "Metafile is not valid". An
// empty metafile saves no bytes.
class TMetafile final : public TGraphic {
  DECLARE_CLASS(TMetafile, TGraphic)
 public:
  TMetafile();
  ~TMetafile() override;
  void Assign(const TPersistent* source) override;
  bool Empty() const override;
  // The recording's size in pixels (the frame it is scaled from).
  Integer Width() const override { return fWidth; }
  Integer Height() const override { return fHeight; }
  void SetWidth(Integer width) override;
  void SetHeight(Integer height) override;
  void Draw(TCanvas* canvas, const TRect& r) override;
  void LoadFromBytes(const Byte* data, size_t size) override;
  TBytes SaveToBytes() const override;
  void Clear();
  // Whether the bytes begin as this platform's recordings do (they may still be damaged).
  static bool HasSignature(const Byte* data, size_t size);

 private:
  friend class TMetafileCanvas;
  struct Impl;
  std::shared_ptr<Impl> fImpl;
  Integer fWidth = 0, fHeight = 0;
};

// Draws into a metafile; what was drawn becomes the metafile's content when
// the canvas is destroyed. Drawing happens in the metafile's own pixels (0, 0)
// to (Width, Height); without a size the frame is 32767 square.
class TMetafileCanvas final : public TCanvas {
  DECLARE_CLASS(TMetafileCanvas, TCanvas)
 public:
  explicit TMetafileCanvas(TMetafile* metafile, HDC reference = nullptr);
  ~TMetafileCanvas() override;

 private:
  TMetafile* fMetafile;
  class TDevice;
  TDevice* fDevice;
  HDC fDC;
};

// Holds one graphic of any registered class.
class TPicture final : public TPersistent {
  DECLARE_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;

  TGraphic* Graphic() const { return fGraphic.get(); }
  void SetGraphic(const TGraphic* graphic);  // a copy of it of the same class
  // The graphic as a bitmap; any other graphic is replaced by an empty bitmap.
  TBitmap* Bitmap();
  void SetBitmap(const TBitmap* bitmap) { SetGraphic(bitmap); }
  TIcon* Icon();
  Integer Width() const { return fGraphic ? fGraphic->Width() : 0; }
  Integer Height() const { return fGraphic ? fGraphic->Height() : 0; }
  // A picture or a graphic (copied); nullptr clears.
  void Assign(const TPersistent* source) override;
  void Clear();

  // By the file's extension (EInvalidGraphic "Unknown picture file extension (.%s)").
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;
  // By the bytes' signature (EInvalidGraphic "Unsupported picture format").
  void LoadFromBytes(const Byte* data, size_t size);
  static void RegisterFileFormat(const String& extension, const String& description, TGraphicClass cls,
                                 std::function<TGraphic*()> create,
                                 std::function<bool(const Byte*, size_t)> matches = {});
  static void UnregisterGraphicClass(TGraphicClass cls) { ::UnregisterGraphicClass(cls); }

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 protected:
  friend void LoadStoredPicture(TPicture* Picture, TGraphicClass GraphicClass, const Byte* data, size_t size);
  // A graphic takes a copy of the picture's graphic.
  void AssignTo(TPersistent* dest) const override;
  // The form's stored picture, the binary "Data": one length byte and the
  // graphic's class name, then the graphic's own bytes; an empty picture
  // writes nothing. Reading takes only the registered graphic classes (and the
  // platform's recordings) through their checked readers; a damaged or unknown
  // picture raises EReadError and leaves the picture as it was.
  void DefineProperties(TFiler* Filer) override;

 private:
  TNotifyEvent fOnChange;
  void GraphicChanged(TObject* sender);
  void Adopt(TGraphic* graphic);
  // Stored bytes become the picture's graphic only through this: a new
  // instance of GraphicClass (none: a bitmap) reads them with its checked
  // reader; bytes it refuses raise EInvalidGraphic and change nothing.
  void LoadGraphic(TGraphicClass GraphicClass, const Byte* data, size_t size);
  void ReadData(TStream* stream);
  void WriteData(TStream* stream) const;
  std::unique_ptr<TGraphic> fGraphic;
};

// A picture stored as a value (a blob, a cell) is the bytes its graphic
// writes, optionally behind an 8-byte graphic header: a count of 1 and the
// type 0x0100 as 16-bit numbers, then the size of the rest as a 32-bit one.
constexpr size_t GraphicHeaderSize = 8;
// Where the graphic's bytes start: behind a header whose size matches, else at 0.
size_t StoredPictureStart(const Byte* data, size_t size);
// Fewer than 8 bytes clear the picture. Otherwise the bytes behind a header
// are read by a new instance of GraphicClass (none: as a bitmap) through its
// checked reader; bytes it refuses raise EInvalidGraphic and leave the picture as it was.
void LoadStoredPicture(TPicture* Picture, TGraphicClass GraphicClass, const Byte* data, size_t size);
// No picture, no graphic, or an empty one.
bool IsPictureEmpty(const TPicture* Picture);
// A component's picture as forms store it: a nested list holding the
// picture's "Data"; an empty picture is not written.
void DefinePictureProperty(TFiler* Filer, const String& Name, TPicture* Picture);
// A graphic a component owns (a glyph, a style's bitmap), stored as a binary
// property of the graphic's own bytes, written when Stored and the graphic is
// not empty. Bytes its reader refuses raise EReadError with the reader's
// reason and leave the graphic as it was.
void DefineGraphicProperty(TFiler* Filer, const String& Name, TGraphic* Graphic, bool Stored = true);

// ---------------------------------------------------------------------------
// Font names and substitution
// ---------------------------------------------------------------------------

// The installed families a requested name falls back onto:
//   Arial, Helvetica, MS Sans Serif, Microsoft Sans Serif, Tahoma, Segoe UI,
//   Verdana, MS Shell Dlg, MS Shell Dlg 2, System, Small Fonts -> Liberation Sans
//   Times New Roman, Times, MS Serif                          -> Liberation Serif
//   Courier New, Courier, Fixedsys, Terminal, Lucida Console  -> Liberation Mono
//   Marlett, Wingdings, Symbol -> DejaVu Sans (the glyphs callers need from
//   those symbol fonts are drawn as vectors instead)
// Names not in the table are used as given; an unknown family ends with the
// font system's own fallback.
String SubstituteFontName(const String& name);
void AddFontSubstitute(const String& name, const String& family);
// The installed families, sorted case-insensitively, plus the substituted names.
std::vector<String> GetFontNames();
