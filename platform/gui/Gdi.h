// The GDI-style drawing API of the platform: device contexts, GDI objects
// (regions, brushes, pens, fonts, bitmaps) as typed handles to objects of ours,
// and the drawing, clipping, text and blitting calls with Win32 names, values
// and pixel rules (half-open rectangles, LineTo without its end point, no
// antialiasing, exact regions). Coordinates handed to these calls are logical;
// clip regions are kept in device space.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"

using TColorRef = Cardinal;  // 0x00BBGGRR
using COLORREF = TColorRef;
using BOOL = bool;
using UINT = Cardinal;
using DWORD = Cardinal;

constexpr COLORREF RGB(Byte r, Byte g, Byte b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr Byte GetRValue(COLORREF c) { return Byte(c & 0xFF); }
constexpr Byte GetGValue(COLORREF c) { return Byte((c >> 8) & 0xFF); }
constexpr Byte GetBValue(COLORREF c) { return Byte((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// ---------------------------------------------------------------------------
// GDI objects
// ---------------------------------------------------------------------------

enum : int { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_FONT = 6, OBJ_BITMAP = 7, OBJ_REGION = 8, OBJ_MEMDC = 10 };

// Base of every object a handle may name. Objects selected into a DC stay alive
// until deselected, even when DeleteObject was called for them meanwhile (GDI
// would refuse the delete and leak; a dangling selection would be worse).
class TGdiObject {
 public:
  virtual ~TGdiObject() = default;
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  virtual int ObjectType() const = 0;
  bool IsStock() const { return fStock; }

 protected:
  TGdiObject() = default;

 private:
  friend class TGdiObjectAccess;
  bool fStock = false;
  int fSelections = 0;
  bool fDeletePending = false;
};

// A region: a set of pixels kept exactly as y-sorted bands of disjoint,
// x-sorted half-open spans (no two adjacent bands carry the same spans).
class TRegionData {
 public:
  struct Band {
    Integer Top, Bottom;
    std::vector<std::pair<Integer, Integer>> Spans;  // [left, right)
    friend bool operator==(const Band&, const Band&) = default;
  };
  const std::vector<Band>& Bands() const { return fBands; }
  void SetBands(std::vector<Band> bands);  // normalises: drops empty bands, merges equal neighbours
  void SetRect(const TRect& r);
  bool IsEmpty() const { return fBands.empty(); }
  TRect Box() const;
  bool Contains(Integer x, Integer y) const;
  void Offset(Integer dx, Integer dy);
  std::vector<TRect> Rects() const;  // the bands' rectangles, top to bottom, left to right
  // Combines the region with a rectangle in place (RGN_AND, RGN_OR, RGN_DIFF
  // touch only the bands the rectangle crosses); the same region as combining
  // it with the rectangle's region.
  void CombineRect(const TRect& r, int mode);
  friend bool operator==(const TRegionData& a, const TRegionData& b) { return a.fBands == b.fBands; }

 private:
  void Normalise(size_t first, size_t end);
  std::vector<Band> fBands;
};

class TGdiRegion final : public TGdiObject, public TRegionData {
 public:
  TGdiRegion() = default;
  int ObjectType() const override { return OBJ_REGION; }
  TGdiRegion& operator=(const TRegionData& data) {
    static_cast<TRegionData&>(*this) = data;
    return *this;
  }
};

class TGdiBitmap;

struct TLogBrush {
  UINT lbStyle = 0;  // BS_*
  COLORREF lbColor = 0;
  NativeInt lbHatch = 0;  // HS_* for BS_HATCHED
};

class TGdiBrush final : public TGdiObject {
 public:
  explicit TGdiBrush(const TLogBrush& lb) : fLogBrush(lb) {}
  int ObjectType() const override { return OBJ_BRUSH; }
  const TLogBrush& LogBrush() const { return fLogBrush; }
  // BS_PATTERN: an 8x8 (or larger) copy of the bitmap taken at creation.
  const std::shared_ptr<TGdiBitmap>& Pattern() const { return fPattern; }
  void SetPattern(std::shared_ptr<TGdiBitmap> p) { fPattern = std::move(p); }

 private:
  TLogBrush fLogBrush;
  std::shared_ptr<TGdiBitmap> fPattern;
};

struct TLogPen {
  UINT lopnStyle = 0;  // PS_*
  TPoint lopnWidth;    // X is the width
  COLORREF lopnColor = 0;
};

class TGdiPen final : public TGdiObject {
 public:
  explicit TGdiPen(const TLogPen& lp) : fLogPen(lp) {}
  int ObjectType() const override { return OBJ_PEN; }
  const TLogPen& LogPen() const { return fLogPen; }

 private:
  TLogPen fLogPen;
};

enum : int { LF_FACESIZE = 32 };
struct TLogFont {
  Integer lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: default
  Integer lfWidth = 0;
  Integer lfEscapement = 0;  // tenths of a degree, counter-clockwise
  Integer lfOrientation = 0;
  Integer lfWeight = 400;  // FW_*
  Byte lfItalic = 0;
  Byte lfUnderline = 0;
  Byte lfStrikeOut = 0;
  Byte lfCharSet = 1;  // DEFAULT_CHARSET
  Byte lfOutPrecision = 0;
  Byte lfClipPrecision = 0;
  Byte lfQuality = 0;
  Byte lfPitchAndFamily = 0;
  String lfFaceName;
  friend bool operator==(const TLogFont&, const TLogFont&) = default;
};
using LOGFONT = TLogFont;

class TGdiFont final : public TGdiObject {
 public:
  explicit TGdiFont(const TLogFont& lf) : fLogFont(lf) {}
  int ObjectType() const override { return OBJ_FONT; }
  const TLogFont& LogFont() const { return fLogFont; }

 private:
  TLogFont fLogFont;
};

// A device-independent 32-bit pixel store (0xAARRGGBB in memory order B, G, R,
// A, rows top-down) with a bit depth it reports (1, 24 or 32) and an
// optional alpha channel. Pixel storage lives in the .cpp.
class TGdiBitmap final : public TGdiObject {
 public:
  TGdiBitmap(Integer width, Integer height, int bitsPerPixel);
  ~TGdiBitmap() override;
  int ObjectType() const override { return OBJ_BITMAP; }
  Integer Width() const;
  Integer Height() const;
  int BitsPerPixel() const { return fBits; }
  void SetBitsPerPixel(int bits) { fBits = bits; }
  Cardinal* ScanLine(Integer row);  // 32-bit pixels, 0xAARRGGBB
  const Cardinal* ScanLine(Integer row) const;
  COLORREF Pixel(Integer x, Integer y) const;  // CLR_INVALID outside
  std::shared_ptr<TGdiBitmap> Clone() const;
  struct Impl;
  Impl& Data() const { return *fImpl; }

 private:
  std::unique_ptr<Impl> fImpl;
  int fBits;
};

using HGDIOBJ = TGdiObject*;
using HRGN = TGdiRegion*;

BOOL DeleteObject(HGDIOBJ obj);
// Owns a GDI object and frees it with DeleteObject, so that a still selected
// object lives on until its DC lets go of it.
struct TGdiObjectDeleter {
  void operator()(TGdiObject* obj) const { DeleteObject(obj); }
};
template <class T>
using TGdiObjectPtr = std::unique_ptr<T, TGdiObjectDeleter>;
using HBRUSH = TGdiBrush*;
using HPEN = TGdiPen*;
using HFONT = TGdiFont*;
using HBITMAP = TGdiBitmap*;
// A logical palette. Everything here is drawn in true colour, so no bitmap
// or control has one to realize: the handles are always nil.
struct HPALETTE__;
using HPALETTE = HPALETTE__*;

// ---------------------------------------------------------------------------
// Device contexts
// ---------------------------------------------------------------------------

class TDeviceContext;
using HDC = TDeviceContext*;

struct TTextMetric {
  Integer tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
  Integer tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 400, tmOverhang = 0;
  Integer tmDigitizedAspectX = 96, tmDigitizedAspectY = 96;
  WideChar tmFirstChar = 32, tmLastChar = 0xFFFD, tmDefaultChar = '?', tmBreakChar = ' ';
  Byte tmItalic = 0, tmUnderlined = 0, tmStruckOut = 0, tmPitchAndFamily = 0, tmCharSet = 1;
};
using TEXTMETRIC = TTextMetric;

// One recorded operation of a recording DC, in device coordinates.
struct TDCRecord {
  String Op;          // the call's name: "FillRect", "TextOut", "LineTo", "BitBlt", ...
  TRect Rect;         // the rectangle drawn into (or the line's end points)
  COLORREF Color = 0;  // the brush, pen or text colour the call used
  String Text;        // the text drawn, for text calls
  UINT Flags = 0;     // DT_*, ETO_*, BF_*, raster operation ...
};

// Fake text metrics of a recording DC: every character is CharWidth wide
// (tabs and spaces included), a line is Ascent + Descent high.
struct TFakeTextMetrics {
  Integer CharWidth = 8;
  Integer Ascent = 13;
  Integer Descent = 3;
  Integer InternalLeading = 3;
  Integer ExternalLeading = 0;
};

// Memory DC without bitmap: 1x1 monochrome as in GDI; select a bitmap to draw.
HDC CreateCompatibleDC(HDC dc);
// A DC that records every call; with fake metrics the text calls measure with
// them (and need no window system), otherwise with the real fonts.
HDC CreateRecordingDC(Integer width, Integer height, const TFakeTextMetrics* fakeMetrics = nullptr);
const std::vector<TDCRecord>& GetDCRecords(HDC dc);
void ClearDCRecords(HDC dc);
BOOL DeleteDC(HDC dc);
// The shared screen DC (a 1x1 raster surface used for measuring).
HDC GetDC(std::nullptr_t);
int ReleaseDC(std::nullptr_t, HDC dc);

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);  // regions: as SelectClipRgn, answers the region kind
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL DeleteObject(HGDIOBJ obj);
int GetObjectType(HGDIOBJ obj);
// GetObject for the typed handles.
bool GetObject(HFONT font, TLogFont& lf);
bool GetObject(HPEN pen, TLogPen& lp);
bool GetObject(HBRUSH brush, TLogBrush& lb);
struct TBitmapInfo {
  Integer bmWidth = 0, bmHeight = 0, bmWidthBytes = 0;
  Word bmPlanes = 1, bmBitsPixel = 0;
};
bool GetObject(HBITMAP bitmap, TBitmapInfo& info);

enum : int {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
  HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10,
  ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15,
  SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19
};
HGDIOBJ GetStockObject(int index);

int SaveDC(HDC dc);
// Restores clip, origins, ROP2, background mode and colours, text colour,
// alignment and brush origin; the selected font, brush and pen stay.
// saved < 0 counts back from the top (-1 = the last SaveDC).
BOOL RestoreDC(HDC dc, int saved);

// Brushes and pens
enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
enum : UINT {
  PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6,
  PS_ALTERNATE = 8, PS_STYLE_MASK = 0xF, PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000, PS_ENDCAP_FLAT = 0x200,
  PS_JOIN_MITER = 0x2000
};
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// A copy of the bitmap's top-left 8x8 pixels; a 1-bit bitmap draws in the DC's
// text (0 bits) and background (1 bits) colours.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const TLogBrush& lb);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const TLogPen& lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const TLogBrush& lb, DWORD styleCount, const DWORD* styles);
BOOL SetBrushOrgEx(HDC dc, int x, int y, TPoint* old);
BOOL GetBrushOrgEx(HDC dc, TPoint* org);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// Fonts
enum : int {
  FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500, FW_SEMIBOLD = 600,
  FW_BOLD = 700, FW_HEAVY = 900
};
enum : Byte {
  ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, SHIFTJIS_CHARSET = 128, HANGEUL_CHARSET = 129,
  GB2312_CHARSET = 134, CHINESEBIG5_CHARSET = 136, GREEK_CHARSET = 161, TURKISH_CHARSET = 162,
  HEBREW_CHARSET = 177, ARABIC_CHARSET = 178, BALTIC_CHARSET = 186, RUSSIAN_CHARSET = 204,
  THAI_CHARSET = 222, EASTEUROPE_CHARSET = 238, OEM_CHARSET = 255
};
enum : Byte {
  OUT_DEFAULT_PRECIS = 0, OUT_TT_PRECIS = 4, OUT_TT_ONLY_PRECIS = 7, CLIP_DEFAULT_PRECIS = 0,
  DEFAULT_QUALITY = 0, NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4,
  DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_DONTCARE = 0, FF_ROMAN = 0x10, FF_SWISS = 0x20,
  FF_MODERN = 0x30
};
HFONT CreateFontIndirect(const TLogFont& lf);
// Texts in Latin letters in a font drawn without antialiasing are measured by
// their glyphs' advances and drawn from their glyphs' masks, neither shaped
// nor painted anew: the same widths and pixels as the general way, which
// tests turn this road off to compare with. On by default.
void SetGlyphRoad(bool on);

// Regions
enum : int { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
constexpr int RGN_ERROR = ERROR_REGION;
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { ALTERNATE = 1, WINDING = 2 };
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const TRect& r);
// Pixel (x, y) belongs to the polygon when its centre (x + 0.5, y + 0.5) lies
// inside by the fill rule; centres exactly on a left or top edge count inside.
HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const TPoint* points, const int* counts, int polygons, int fillMode);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const TRect& r);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const TRect& r);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN rgn, TRect* box);
// Logical coordinates, as GDI draws them.
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL InvertRgn(HDC dc, HRGN rgn);

// Clipping (device space)
int SelectClipRgn(HDC dc, HRGN rgn);  // a copy is kept; nullptr removes the clip
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);  // logical coordinates
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, TRect* r);   // logical coordinates; the whole surface without clip
int GetClipRgn(HDC dc, HRGN rgn);   // 1 and a copy, 0 without clip, -1 on error
BOOL RectVisible(HDC dc, const TRect& r);
BOOL PtVisible(HDC dc, int x, int y);

// Origins and coordinates
BOOL SetWindowOrgEx(HDC dc, int x, int y, TPoint* old);
BOOL GetWindowOrgEx(HDC dc, TPoint* org);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, TPoint* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, TPoint* old);
BOOL GetViewportOrgEx(HDC dc, TPoint* org);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, TPoint* old);
// Mapping modes. MM_TEXT: one unit is one pixel. MM_LOMETRIC (0.1 mm),
// MM_HIMETRIC (0.01 mm), MM_LOENGLISH (0.01 inch), MM_HIENGLISH (0.001 inch),
// MM_TWIPS (1/1440 inch): by the device's resolution, y upwards. MM_ISOTROPIC
// and MM_ANISOTROPIC: by the window and viewport extents (equal scales on both
// axes in the isotropic mode, the viewport extent giving way). Pens wider than
// a pixel, fonts and blits scale with the mapping; text stays upright.
enum : int {
  MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
  MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8
};
int SetMapMode(HDC dc, int mode);  // answers the former mode, 0 on error
int GetMapMode(HDC dc);
// Only in MM_ISOTROPIC and MM_ANISOTROPIC; a zero extent is refused.
BOOL SetWindowExtEx(HDC dc, int x, int y, TSize* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, TSize* old);
BOOL GetWindowExtEx(HDC dc, TSize* ext);
BOOL GetViewportExtEx(HDC dc, TSize* ext);
BOOL LPtoDP(HDC dc, TPoint* points, int count);
BOOL DPtoLP(HDC dc, TPoint* points, int count);

// Modes and colours
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int {
  R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5, R2_NOT = 6,
  R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16
};
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
int SetStretchBltMode(HDC dc, int mode);  // kept; stretching takes the nearest pixel in every mode
int GetStretchBltMode(HDC dc);
COLORREF GetNearestColor(HDC dc, COLORREF color);  // identity: every DC is true colour

enum : int {
  HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24,
  LOGPIXELSX = 88, LOGPIXELSY = 90, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113
};
int GetDeviceCaps(HDC dc, int index);

// Lines and shapes (current pen and brush; end points excluded as GDI does)
BOOL MoveToEx(HDC dc, int x, int y, TPoint* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, TPoint* pos);
BOOL Polyline(HDC dc, const TPoint* points, int count);
BOOL PolyPolyline(HDC dc, const TPoint* points, const DWORD* counts, DWORD polylines);
BOOL Polygon(HDC dc, const TPoint* points, int count);
int SetPolyFillMode(HDC dc, int mode);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the surface or the clip

int FillRect(HDC dc, const TRect& r, HBRUSH brush);
int FrameRect(HDC dc, const TRect& r, HBRUSH brush);
BOOL InvertRect(HDC dc, const TRect& r);
BOOL DrawFocusRect(HDC dc, const TRect& r);  // dotted XOR: drawing it twice restores the pixels

// Edges and frame controls (classic look)
enum : UINT {
  BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
  BDR_OUTER = 0x3, BDR_INNER = 0xC, BDR_RAISED = 0x5, BDR_SUNKEN = 0xA,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER
};
enum : UINT {
  BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_TOPLEFT = BF_TOP | BF_LEFT,
  BF_TOPRIGHT = BF_TOP | BF_RIGHT, BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT, BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
  BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM, BF_DIAGONAL = 0x10,
  BF_DIAGONAL_ENDTOPRIGHT = BF_DIAGONAL | BF_TOP | BF_RIGHT, BF_DIAGONAL_ENDTOPLEFT = BF_DIAGONAL | BF_TOP | BF_LEFT,
  BF_DIAGONAL_ENDBOTTOMLEFT = BF_DIAGONAL | BF_BOTTOM | BF_LEFT,
  BF_DIAGONAL_ENDBOTTOMRIGHT = BF_DIAGONAL | BF_BOTTOM | BF_RIGHT, BF_MIDDLE = 0x800, BF_SOFT = 0x1000,
  BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000
};
BOOL DrawEdge(HDC dc, TRect& r, UINT edge, UINT flags);

enum : UINT { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4 };
enum : UINT {
  DFCS_CAPTIONCLOSE = 0x0, DFCS_CAPTIONMIN = 0x1, DFCS_CAPTIONMAX = 0x2, DFCS_CAPTIONRESTORE = 0x3,
  DFCS_CAPTIONHELP = 0x4,
  DFCS_MENUARROW = 0x0, DFCS_MENUCHECK = 0x1, DFCS_MENUBULLET = 0x2,
  DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1, DFCS_SCROLLLEFT = 0x2, DFCS_SCROLLRIGHT = 0x3,
  DFCS_SCROLLCOMBOBOX = 0x5, DFCS_SCROLLSIZEGRIP = 0x8, DFCS_SCROLLSIZEGRIPRIGHT = 0x10,
  DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIOIMAGE = 0x1, DFCS_BUTTONRADIOMASK = 0x2, DFCS_BUTTONRADIO = 0x4,
  DFCS_BUTTON3STATE = 0x8, DFCS_BUTTONPUSH = 0x10,
  DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_TRANSPARENT = 0x800,
  DFCS_HOT = 0x1000, DFCS_ADJUSTRECT = 0x2000, DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000
};
BOOL DrawFrameControl(HDC dc, TRect& r, UINT type, UINT state);

// Text
enum : UINT {
  DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80, DT_NOCLIP = 0x100,
  DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000,
  DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
  DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000,
  DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000
};
// Answers the height of the text drawn (or measured); with DT_VCENTER or
// DT_BOTTOM the offset from the rectangle's top plus that height. With
// DT_CALCRECT nothing is drawn and r's right and bottom are set to the text's
// extent. With DT_MODIFYSTRING the shortened text is written back to text.
int DrawText(HDC dc, String& text, TRect& r, UINT format);
int DrawText(HDC dc, const String& text, TRect& r, UINT format);
// DT_TABSTOP: tabs every iTabLength average characters (DrawText takes it from
// bits 8-15 of the format); the margins narrow the rectangle; uiLengthDrawn
// gets the number of characters laid out.
struct TDrawTextParams {
  UINT cbSize = sizeof(TDrawTextParams);
  int iTabLength = 8;
  int iLeftMargin = 0;
  int iRightMargin = 0;
  UINT uiLengthDrawn = 0;
};
int DrawTextEx(HDC dc, String& text, TRect& r, UINT format, TDrawTextParams* params);

enum : UINT { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10, ETO_RTLREADING = 0x80 };
// dx: one advance per character (UTF-8 characters counted), or nullptr.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const TRect* r, const String& text, const int* dx);
BOOL TextOut(HDC dc, int x, int y, const String& text);
// Tab stops: positions relative to tabOrigin; none = every 8 average characters;
// one = that interval. Answers the extent (cx, cy) drawn.
TSize TabbedTextOut(HDC dc, int x, int y, const String& text, int tabCount, const int* tabStops, int tabOrigin);
DWORD GetTabbedTextExtent(HDC dc, const String& text, int tabCount, const int* tabStops);
BOOL GetTextExtentPoint32(HDC dc, const String& text, TSize* size);
inline BOOL GetTextExtentPoint(HDC dc, const String& text, TSize* size) { return GetTextExtentPoint32(dc, text, size); }
// Fits characters into maxExtent; fit gets their count, partial the extent
// after each character (UTF-8 characters counted).
BOOL GetTextExtentExPoint(HDC dc, const String& text, int maxExtent, int* fit, int* partial, TSize* size);
BOOL GetTextMetrics(HDC dc, TTextMetric* tm);
String GetTextFace(HDC dc);
enum : UINT {
  TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8,
  TA_BASELINE = 24, TA_RTLREADING = 256
};
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
// Spreads extra pixels over the break characters of the next text output.
BOOL SetTextJustification(HDC dc, int extra, int breakCount);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);

// Blits and raster operations. Any of the 256 ternary codes (the high word of
// the ROP3 value names its truth table) is carried out on the pixels.
enum : DWORD {
  SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062
};
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) { return ((back << 8) & 0xFF000000) | fore; }
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
// Negative extents mirror; stretching takes the nearest source pixel.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// rop is MAKEROP4(foreground, background): mask bits 1 use the foreground code.
BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, HBITMAP mask, int mx, int my,
             DWORD rop);
// Copies src onto dst leaving out the source pixels of the given colour.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                    int sheight, COLORREF transparent);
struct TBlendFunction {
  Byte BlendOp = 0;  // AC_SRC_OVER
  Byte BlendFlags = 0;
  Byte SourceConstantAlpha = 255;
  Byte AlphaFormat = 0;  // AC_SRC_ALPHA: premultiplied per-pixel alpha
};
enum : Byte { AC_SRC_OVER = 0, AC_SRC_ALPHA = 1 };
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                TBlendFunction blend);

// Path brackets are recorded; the drawing between them still goes to the surface.
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);

// Bitmaps
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Monochrome when the DC holds a monochrome bitmap (a fresh memory DC), else 32-bit.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A 32-bit bitmap; its rows (top-down, 0xAARRGGBB) are reached through GetBitmapScanLine.
HBITMAP CreateDIBSection32(int width, int height);
Cardinal* GetBitmapScanLine(HBITMAP bitmap, int row);

// The predefined system bitmaps (instance nullptr); the caller deletes the
// answer. OBM_CHECKBOXES: 4 x 3 cells of 13 x 13 pixels, rows check box,
// radio button, three-state box; columns plain, checked, pushed, pushed and checked.
enum : int { OBM_CHECKBOXES = 32759 };
HBITMAP LoadBitmap(std::nullptr_t instance, int id);

// Device-independent pixel access, 32 bits per pixel (BI_RGB) only: a positive
// biHeight means bottom-up rows, a negative one top-down.
enum : UINT { BI_RGB = 0, BI_BITFIELDS = 3, DIB_RGB_COLORS = 0 };
struct TBitmapInfoHeader {
  DWORD biSize = 40;
  Integer biWidth = 0;
  Integer biHeight = 0;
  Word biPlanes = 1;
  Word biBitCount = 32;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  Integer biXPelsPerMeter = 0, biYPelsPerMeter = 0;
  DWORD biClrUsed = 0, biClrImportant = 0;
};
// Answer the number of rows copied, 0 on a format other than 32-bit BI_RGB
// or a width other than the bitmap's.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startRow, UINT rows, void* bits, TBitmapInfoHeader* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startRow, UINT rows, const void* bits, const TBitmapInfoHeader* info,
              UINT usage);
enum : UINT { IMAGE_BITMAP = 0, LR_DEFAULTCOLOR = 0, LR_COPYDELETEORG = 0x8, LR_CREATEDIBSECTION = 0x2000 };
// A new bitmap (the caller deletes it), resized by nearest pixel when
// width/height differ from the source's (0 keeps the source's).
HBITMAP CopyImage(HBITMAP bitmap, UINT type, int width, int height, UINT flags);
