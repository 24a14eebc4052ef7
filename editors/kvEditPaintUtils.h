// Painting shared by the editors: the editor background and frame, one-pixel
// edge lines, polylines with their end point, arrows, glyphs with
// transparency, the painter of a kind, button metrics, a few colours, and the
// conversion between the text engine's and the canvas's text flags.
#pragma once

#include <vector>

#include "editors/kvDrawTextUtils.h"
#include "editors/kvEdit.h"
#include "editors/kvEditUtils.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "platform/gui/ImgList.h"

// The editor's background and frame for its view info, then its buttons. With
// a native frame AContentMode chooses the content: 0 the theme's, 1 the bounds
// less 3 up to the client area, 2 the client area.
void PaintEditorBackground(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo, bool AFillContent,
                           int AContentMode);
// One-pixel lines along the chosen sides (left, right, top, bottom), R's right
// and bottom taken as inclusive; each line drawn moves its side of R inwards by one.
void DrawEdgeLines(TkvCanvas* ACanvas, TRect& R, TkvBorders AEdges, TColor AColor);
// A polyline through APoints[0..ALastIndex] with its end point set; with
// AByRectangles every (horizontal or vertical) segment is a one-pixel fill.
void DrawPolylineWithEndPoint(TkvCanvas* ACanvas, const std::vector<TPoint>& APoints, Integer ALastIndex,
                              bool AByRectangles, TColor AColor);
// 0 up, 1 down, 2 left, 3 right.
TSize CalcArrowSize(TSize ASize, int ADirection);
// ASize lines per arrow (two arrows with ADouble), centred in R, moved by (1, 1) when pressed.
void DrawArrow(TkvCanvas* ACanvas, Integer ASize, const TRect& R, TColor AColor, bool APressed, bool ADouble,
               int ADirection);
// The glyph's transparent colour leaves what lies under it (or ABkColor); a
// disabled glyph is drawn greyed. With ABuffer the glyph is drawn there first.
void DrawGlyph(TCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABkColor, bool AEnabled,
               TBitmap* AGlyph);
void DrawGlyph(TkvCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABkColor, bool AEnabled,
               TBitmap* AGlyph);
void DrawImageListGlyph(TkvCanvas* ACanvas, TCustomImageList* AImages, Integer AIndex, TBitmap* ABuffer,
                        bool AEnabled, TColor ABkColor, const TRect& R);
bool IsGlyphNotEmpty(TBitmap* AGlyph);
bool IsImageListUsable(TCustomImageList* AImages);
TkvLookAndFeelPainterClass GetPainterClass(bool ANativeStyle, TkvLookAndFeelKind AKind);
// The theme part and state of a button painted natively (part 0 without a theme).
void CalcEditButtonNativeInfo(TkvEditButtonViewInfo* AButtonViewInfo);
// A fixed width (at least the margins), else the glyph's or the caption's, else a scroll bar's height.
Integer CalcEditButtonWidth(TkvCanvas* ACanvas, const TkvEditButtonViewInfo* AButtonViewInfo);
Integer CalcButtonContentVerticalOffset(TkvCanvas* ACanvas, TkvEditButtonStyle AButtonStyle, bool ANative);
// 1 for an in-place editor with buttons.
Integer NativeInnerEditHeightCorrection(TkvCustomEditProperties* AProperties, bool AIsInplace);
// The style asks for a shadow and the view data does not paint natively.
bool ViewDataHasShadow(const TkvCustomEditViewData* AViewData);
// The system's hot-light colour, on every system this runs on.
TColor SystemHotTrackColor();
TColor GetOffice11BorderColor(bool AHighlighted);
TColor GetFlatButtonHighlightColor(bool APressed, bool AOffice11);

// The flags map bit by bit: the text engine's justify (3) gives right and
// centre, its distribute (0x30) bottom and vertical centre.
Cardinal TextFlagsToCanvasFlags(TkvTextOutFlags AFlags);
TkvTextOutFlags CanvasFlagsToTextFlags(Cardinal AFlags);
