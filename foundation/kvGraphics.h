// The drawing surface of the newer controls: a canvas over a platform canvas
// with saved DC states, clip-region arithmetic, filled and framed rectangles
// with per-side borders, bitmap tiling and text with the library's own text
// flags; regions; the shared screen canvas; text measuring helpers and the
// painting of a parent's background under a control.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Sets.h"

// Text flags of the library, mapped onto the platform's DrawText flags in one place.
enum : Cardinal {
  kvtLeft = 1, kvtRight = 2, kvtHCenter = 4, kvtTop = 8, kvtBottom = 16, kvtVCenter = 32, kvtSingleLine = 64,
  kvtNoClip = 128, kvtExpandTabs = 256, kvtShowPrefix = 512, kvtWordBreak = 1024, kvtEndEllipsis = 2048,
  kvtCalcOnly = 4096, kvtPathEllipsis = 8192, kvtKeepWords = 16384
};
UINT TextFlagsToDrawTextFlags(Cardinal AFlags);

enum class TkvBorder { bLeft, bTop, bRight, bBottom };
using enum TkvBorder;
constexpr TkvBorder SetHigh(TkvBorder) { return bBottom; }
using TkvBorders = TSet<TkvBorder>;
constexpr TkvBorders kvAllBorders{bLeft, bTop, bRight, bBottom};

// 0 copy, 1 union, 2 difference (this minus the other), 3 intersection.
enum TkvRegionOperation { roSet, roAdd, roSubtract, roIntersect };

class TkvRegion : public TObject {
  DECLARE_CLASS(TkvRegion, TObject)
 public:
  TkvRegion();                           // empty: the rectangle (0, 0, 0, 0)
  explicit TkvRegion(HRGN AHandle);      // takes ownership
  explicit TkvRegion(const TRect& R);
  TkvRegion(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
  ~TkvRegion() override;
  static TkvRegion* CreateFromHandle(HRGN AHandle) { return new TkvRegion(AHandle); }
  static TkvRegion* CreateFromRect(const TRect& R) { return new TkvRegion(R); }
  static TkvRegion* CreateEmpty() { return new TkvRegion(); }
  static TkvRegion* CreateFromBounds(Integer L, Integer T, Integer R, Integer B) { return new TkvRegion(L, T, R, B); }

  HRGN Handle() const { return fHandle; }
  // Combines in place; frees ARegion when ADestroyRegion is set.
  void Combine(TkvRegion* ARegion, TkvRegionOperation AOperation, bool ADestroyRegion = true);
  bool IsEmpty() const;
  bool IsEqual(const TkvRegion* ARegion) const;
  bool IsEqual(HRGN ARegionHandle) const;
  void Offset(Integer DX, Integer DY);
  bool PtInRegion(const TPoint& P) const { return PtInRegion(P.X, P.Y); }
  bool PtInRegion(Integer X, Integer Y) const;

 private:
  HRGN fHandle;
};

// A fill: a bitmap tiled (may be nil) or a colour.
struct TkvBackground {
  TBitmap* Bitmap = nullptr;
  TColor Color = clNone;
};

// The resolved look of one drawn part.
struct TkvViewParams {
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

struct TkvCanvasState {
  TColor BrushColor = clWhite;
  std::shared_ptr<TFont> Font;
  TColor FontColor = clBlack;
};

class TkvCanvas : public TObject {
  DECLARE_CLASS(TkvCanvas, TObject)
 public:
  explicit TkvCanvas(TCanvas* ACanvas);
  ~TkvCanvas() override;

  TCanvas* Canvas() const { return fCanvas; }
  TBrush* GetBrush() const { return fCanvas->Brush(); }
  TFont* GetFont() const { return fCanvas->Font(); }
  TPen* GetPen() const { return fCanvas->Pen(); }
  HDC GetHandle() const { return fCanvas->Handle(); }
  void SetFont(const TFont* AFont) { fCanvas->SetFont(AFont); }
  void SetPixel(Integer X, Integer Y, TColor AColor) { fCanvas->SetPixels(X, Y, AColor); }
  void SetBrushColor(TColor AColor);

  TPoint GetViewportOrg() const;
  TPoint GetWindowOrg() const;
  void SetWindowOrg(const TPoint& P);
  // Viewport origin minus window origin: where logical (0, 0) lies on the device.
  TPoint GetDCOrigin() const;

  void SaveDC();
  void RestoreDC();  // nothing with an empty stack
  void SaveState(TkvCanvasState& AState);
  void RestoreState(const TkvCanvasState& AState);
  // Brush colour, font (borrowed: the canvas's own) and font colour; Bitmap stays as it is.
  void SaveState(TkvViewParams& AParams);
  void RestoreState(const TkvViewParams& AParams);
  void SetFontAngle(Integer AAngle);
  void BeginPath();
  void EndPath();

  void ExcludeClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  // A new region (the caller frees it): the DC's clip, or (0, 0, 30000, 30000) without one.
  TkvRegion* CopyClipRegion(bool AConsiderOrigin = true);
  void ApplyClipRegion(TkvRegion* ARegion, TkvRegionOperation AOperation = roSet, bool AConsiderOrigin = true,
                       bool ADestroyRegion = true);
  bool RectVisible(const TRect& R) const;

  void FillRect(const TRect& R, TBitmap* ABitmap = nullptr, bool AExcludeRect = false);
  void FillColor(const TRect& R, TColor AColor);
  void DrawEdges(const TRect& R, TColor AColor, bool AExcludeRect, TkvBorders ABorders, Integer AWidth = 1);
  void FillRectWithBorders(const TRect& R, const TkvBackground& ABackground, bool AExcludeRect, Integer ABorderWidth,
                           TColor ABorderColor, TkvBorders ABorders);
  // Bands of ALineWidth pixels inside R along the sides of ABorders. The width
  // and the sides are never defaulted: TColor is an integer, so a shorter call
  // could take a colour for a width without a word from the compiler.
  void FrameRect(const TRect& R, TColor AColor, Integer ALineWidth, TkvBorders ABorders) {
    FrameRect(R, AColor, ALineWidth, ABorders, AColor);
  }
  // Left and top in ALeftTopColor, right and bottom in ARightBottomColor.
  void FrameRect(const TRect& R, TColor ALeftTopColor, Integer ALineWidth, TkvBorders ABorders,
                 TColor ARightBottomColor);
  // A raised or sunken frame in the system's 3-D colours.
  void DrawComplexFrame(const TRect& R, bool ASunken, bool AOuter, TkvBorders ABorders = kvAllBorders);
  // A two-colour frame: left and top in ALeftTopColor, right and bottom in ARightBottomColor.
  void DrawComplexFrame(const TRect& R, TColor ALeftTopColor, TColor ARightBottomColor,
                        TkvBorders ABorders = kvAllBorders, Integer ALineWidth = 1) {
    FrameRect(R, ALeftTopColor, ALineWidth, ABorders, ARightBottomColor);
  }
  // A colour call must never reach the Boolean form through the integer-to-bool conversion.
  template <class A, class B>
    requires(!std::is_same_v<A, bool> || !std::is_same_v<B, bool>) &&
            (!std::is_same_v<A, TColor> || !std::is_same_v<B, TColor>)
  void DrawComplexFrame(const TRect&, A, B, TkvBorders = kvAllBorders) = delete;
  void DrawFocusRect(const TRect& R);
  void DrawFocusRectEx(const TRect& R, Integer ALineWidth);
  void InvertRect(const TRect& R);
  void FillRegion(HRGN ARegion, TColor AColor);
  void FrameRegion(HRGN ARegion, TColor AColor, Integer AFrameWidth = 1, Integer AFrameHeight = 1);
  void FillAndFrameRegion(HRGN ARegion, TColor AFillColor, Integer AFrameWidth, Integer AFrameHeight,
                          TColor AFrameColor);
  void FillAndFrameRegion(const TkvRegion* ARegion, TColor AFillColor, Integer AFrameWidth, Integer AFrameHeight,
                          TColor AFrameColor) {
    FillAndFrameRegion(ARegion->Handle(), AFillColor, AFrameWidth, AFrameHeight, AFrameColor);
  }

  void CopyRect(const TRect& ADest, TCanvas* ASource, const TRect& ASourceRect);
  void Draw(Integer X, Integer Y, TGraphic* AGraphic);
  void LineTo(Integer X, Integer Y);
  void MoveTo(Integer X, Integer Y);
  void Polygon(const std::vector<TPoint>& APoints);
  void Polyline(const std::vector<TPoint>& APoints);
  void DrawGlyph(Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled = true, TColor ABackgroundColor = clNone);
  // With ADrawTransparent the pixels of ATransparentColor (clNone: the bitmap's own) leave the canvas as it is.
  void PaintBitmapAt(Integer X, Integer Y, TColor ATransparentColor, bool ADrawTransparent, TBitmap* ABitmap);

  TSize GetTextExtent(const String& AText) const;
  Integer TextWidth(const String& AText) const { return GetTextExtent(AText).cx; }
  Integer TextHeight(const String& AText) const { return GetTextExtent(AText).cy; }
  Integer GetTextLineHeight(const TFont* AFont);
  void MeasureText(const String& AText, TRect& R, Cardinal AFlags);
  // For multi-line text aligned to the bottom (ABottom) or the centre.
  void AlignTextRectVertically(TRect& R, const String& AText, bool AKeepWords, bool AEnabled, bool AShowPrefix,
                               bool AWordBreak, bool ABottom);
  void DrawText(const String& AText, const TRect& R, Cardinal AFlags, bool AEnabled = true);

  // Draws ABitmap at (X, Y) over ABackground (nil: the canvas's own pixels) with constant alpha.
  void DrawBlended(Integer X, Integer Y, TBitmap* ABackground, Byte AAlpha, TBitmap* ABitmap);
  // Mode 0 flips top to bottom (with AFlip only), 1 and 2 turn a quarter, 3 half a turn (with AFlip: mirrors).
  void RotateBitmap(TBitmap* ABitmap, int AMode, bool AFlip);
  // The names other controls call these by.
  void TransformBitmapColors(TBitmap* ABitmap, int AMode, bool AFlip) { RotateBitmap(ABitmap, AMode, AFlip); }
  void DrawBitmapAlphaBlended(Integer X, Integer Y, TBitmap* ABackground, TBitmap* ABitmap, Byte AAlpha) {
    DrawBlended(X, Y, ABackground, AAlpha, ABitmap);
  }

 private:
  TCanvas* fCanvas;
  std::vector<int> fSavedDCs;
};

// The platform canvas over the screen's DC, taken when first needed.
class TScreenCanvas : public TCanvas {
  DECLARE_CLASS(TScreenCanvas, TCanvas)
 public:
  TScreenCanvas() = default;
  ~TScreenCanvas() override;

 protected:
  void CreateHandle() override;

 private:
  HDC fDC = nullptr;
};

class TkvScreenCanvas : public TkvCanvas {
  DECLARE_CLASS(TkvScreenCanvas, TkvCanvas)
 public:
  TkvScreenCanvas();
  ~TkvScreenCanvas() override;
};

// The one screen canvas of the process, made on first use.
TkvScreenCanvas* ScreenCanvas();

int DrawTextOnDC(HDC ADC, const String& AText, TRect& R, UINT AFormat);
BOOL ExtTextOutOnDC(HDC ADC, const String& AText, const TPoint& P, Integer ACount, UINT AOptions, const TRect* R);
TSize MeasureTextSize(HDC ADC, const String& AText);
inline void MeasureTextExtent(HDC ADC, const String& AText, TSize& ASize) { ASize = MeasureTextSize(ADC, AText); }
// The narrowest rectangle in which the text wraps to at most ALineCount lines.
void CalcTextRectForLines(HDC ADC, const String& AText, Integer ALineCount, TRect& R, bool AFixHeight = false);
TBitmapInfo GetBitmapObjectInfo(HBITMAP AHandle);
TLogFont GetFontLogInfo(HFONT AHandle);
bool IsFarEastCharsetText(TFontCharset ACharset, const String& AText);

// Paints what the control's parent shows under R (the control's coordinates).
void DrawThemeParentBackgroundEx(TControl* AControl, TkvCanvas* ACanvas, const TRect& R);
void DrawThemeParentBackgroundOnCanvas(TControl* AControl, TCanvas* ACanvas, const TRect& R);
void PaintParentBackground(TControl* AControl, TkvCanvas* ACanvas, const TRect& R, bool AWithSiblings);


// ---------------------------------------------------------------------------
// Bitmaps, image states, resampling, blending and mixed colours
// ---------------------------------------------------------------------------

// A platform colour as a 32-bit pixel (blue in the low byte, then green, red and alpha).
Cardinal ColorToPixel(TColor AColor, Byte AAlpha = 255);

// Pixel colours (24 bits, pixel order, no alpha).
class TkvColorList : public TObject {
  DECLARE_CLASS(TkvColorList, TObject)
 public:
  void Add(TColor AColor) { fItems.push_back(ColorToPixel(AColor) & 0xFFFFFF); }
  void Clear() { fItems.clear(); }
  int Count() const { return static_cast<int>(fItems.size()); }
  bool Contains(Cardinal APixel) const;

 private:
  std::vector<Cardinal> fItems;
};

enum TkvBitmapTransform {
  btLight, btDisabledGrey, btAverageGrey, btOpaque, btMask, btGrey, btGreyAlpha, btMakeOpaque
};

// A 32-bit bitmap with per-pixel transformations. A new one is black with alpha 0.
class TkvBitmap : public TBitmap {
  DECLARE_CLASS(TkvBitmap, TBitmap)
 public:
  TkvBitmap();
  TkvBitmap(Integer AWidth, Integer AHeight);
  explicit TkvBitmap(const TRect& R);
  ~TkvBitmap() override;

  // Rows bottom-up, as the device-independent form has them.
  void GetPixels(std::vector<Cardinal>& APixels) const;
  void SetPixels(const std::vector<Cardinal>& APixels);
  void Transform(TkvBitmapTransform AMode);
  // Some pixels are neither fully opaque nor all transparent: the alpha byte carries a channel.
  bool HasAlpha() const;
  bool IsTransparentPixel(Cardinal APixel) const;
  TkvColorList* TransparentPixels() { return &fTransparentPixels; }
  void CopyFrom(TBitmap* ASource, DWORD ARop = SRCCOPY);
  void ApplyMask(TBitmap* AMask);
  void AddOutline(TkvBitmap* AMask, Integer AOffset, TColor AColor);
  void DrawTo(TBitmap* ATarget, const TRect& ADestRect, Byte AAlpha, bool ASmooth);
  const TBitmapInfoHeader& BitmapInfo() const { return fInfo; }

 protected:
  void Changed() override;

 private:
  void ClearBlack();
  TBitmapInfoHeader fInfo;
  TkvColorList fTransparentPixels;
};

enum TkvImageDrawState { idsNormal, idsDisabled, idsFaded, idsGrayScale, idsLight, idsShadow };

bool HasGlyph(const TBitmap* AGlyph);
bool HasImage(TCustomImageList* AImageList, Integer AIndex);
void DrawImage(HDC ADC, const TRect& ADestRect, const TRect& AImageRect, bool AUseGlyphTransparency,
               TColor ABackgroundColor, HBRUSH ABackgroundBrush, bool ASmooth, TkvImageDrawState AState,
               Integer AImageIndex, TCustomImageList* AImageList, TBitmap* AGlyph);
// A glyph or a list image drawn in a mode (a draw state: 1 is the disabled look),
// pixels of the transparent colour left out.
inline void DrawGlyphWithMode(HDC ADC, const TRect& ADestRect, const TRect& ASourceRect, TColor ATransparentColor,
                              int AMode, Integer AImageIndex, TCustomImageList* AImageList, TBitmap* AGlyph) {
  DrawImage(ADC, ADestRect, ASourceRect, false, ATransparentColor, nullptr, false, TkvImageDrawState(AMode),
            AImageIndex, AImageList, AGlyph);
}
// Copies of an image and its mask (white = transparent) of the list; the list keeps its own.
void GetImageListBitmaps(TCustomImageList* AImageList, Integer AIndex, TBitmap* AMask, TBitmap* AImage);

// Fills ATarget (its size set) from ASource with the Lanczos-3 filter. This
// platform's stretching takes the nearest pixel, so the filter is always used
// and the result is the same on every machine (AForceFilter changes nothing).
void ResampleBitmap(TBitmap* ASource, TBitmap* ATarget, bool AForceFilter = false);
void AlphaBlendRect(HDC ADestDC, HDC ASourceDC, const TRect& ADestRect, const TRect& ASourceRect, Byte AAlpha = 255,
                    bool ASmooth = false);
void BlendBitmaps(TBitmap* ADest, TBitmap* ASource, Byte AAlpha);
// Whether the system's alpha blending is used (bound at start-up); tests switch to the formulas.
bool SystemAlphaBlendAvailable();
void SetSystemAlphaBlendAvailable(bool AValue);

TColor GetNearestScreenColor(TColor AColor);
TColor MixSystemColors(Integer AFacePercent, Integer AHighlightPercent, Integer AWindowPercent);
TColor HighlightMixColor();
TColor LightHighlightMixColor();
// The cached brush of a system colour index (0 .. 30), and the checkerboard brush.
TBrush* SystemBrush(int AIndex);
TBrush* HalftoneBrush();

class TkvImageList : public TDragImageList {
  DECLARE_CLASS(TkvImageList, TDragImageList)
 public:
  explicit TkvImageList(TComponent* AOwner = nullptr);
  TkvImageList(TComponent* AOwner, Integer AWidth, Integer AHeight);
  void Assign(const TPersistent* Source) override;
  void BeginUpdate();
  void EndUpdate();
  Integer AddImage(TBitmap* AImage, TBitmap* AMask);
  bool AlphaBlending() const { return fAlphaBlending; }
  void SetAlphaBlending(bool AValue) { fAlphaBlending = AValue; }

 protected:
  void DoDraw(Integer AIndex, TCanvas* ACanvas, Integer X, Integer Y, UINT AStyle, bool AEnabled) override;
  void Change() override;

 private:
  bool fAlphaBlending = true;
  int fUpdateCount = 0;
};

void kvGraphicsInitialization();
void kvGraphicsFinalization();
