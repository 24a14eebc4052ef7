// The printing system's helpers: text (captions, page-number notations, page
// lists, font descriptions, file names), rectangles and tags, colours, the
// screen's work areas, message boxes, strings and list views kept in the
// registry, glyph bitmaps drawn from the "Marlett" face, the drawing of
// printer list items and texts with images, message windows, the draw-mode
// images and the images of the printing system's image module.
#pragma once

#include <functional>
#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Registry.h"

// --- captions and texts --------------------------------------------------------

// Appends "..." unless the caption already ends with it.
void AppendEllipsis(const String& Caption, String& Text);
String AppendEllipsis(const String& Caption);
// The caption without trailing "." characters.
String DropTrailingDots(const String& Caption);
// The caption without one trailing ":".
String DropTrailingColon(const String& Caption);
// The text without its "&" accelerator characters ("&&" stays one "&").
void StripAccelerators(const String& Text, String& Out);
String StripAccelerators(const String& Text);
int IntMin(int A, int B);
// BoolToStr of the dialog sample ("True" or "False") is the runtime's BoolToStr(Value, true).
bool StrEqual(const String& A, const String& B);   // case-sensitive
bool TextEqual(const String& A, const String& B);  // case-insensitive
String ReplaceAll(const String& Text, const String& Old, const String& New);

// Page-number notations. Numbers below 1 have no notation (empty text). Past
// 26000 in letters (1000 letters) and 100000 in roman numerals (100 "M"s) a
// notation would be a wall of letters, so those numbers are written in digits.
void IntToRoman(int N, bool UpperCase, String& Text);
String IntToRoman(int N, bool UpperCase);
// Letters a..z, then each letter doubled (27 "aa", 28 "bb"), tripled, ...
void IntToLetters(int N, bool UpperCase, String& Text);
String IntToLetters(int N, bool UpperCase);
// The inverse notations, in either case; EConvertError for a text that is
// none (empty, another character, mixed letters, a number beyond 32 bits).
int RomanToInt(const String& Text);
int LettersToInt(const String& Text);

// A list of pages such as "1-3, 7": blanks removed, items separated by ",",
// empty items skipped; an item is a non-negative integer or a range n-m with
// n <= m, expanded in order. A malformed item (also a number past 32 bits, or
// a list longer than kMaxParsedPageNumbers pages) empties the result. True when
// the result is not empty; never raises.
constexpr int kMaxParsedPageNumbers = 100000;
bool ParsePageNumbers(const String& Text, std::vector<int>& Pages);

// "%d %s %s " with the size, "pt." and the name, then " [", the style names
// joined by ", " and "]" when the font has a style.
String GetFontDescription(const TFont* Font);
// The font's description in the edit, the font's colour as its text colour
// unless that is the edit's background (then clWindowText).
void FontToEdit(const TFont* Font, TCustomEdit* Edit);

// True when the trimmed name is not empty, holds none of < > " [ ] | and its
// file-name part (after the last "/", this platform's separator) is not empty
// and holds no backslash (a name typed in another platform's form).
bool IsValidFileName(const String& Name);

// --- rectangles, points and tags ------------------------------------------------

TRect MakeRect(int Left, int Top, int Right, int Bottom);
TRect MakeBounds(int Left, int Top, int Width, int Height);
TPoint MakePoint(int X, int Y);
// Each side multiplied by Numerator / Denominator (rounded as MulDiv does).
TRect ScaleRect(const TRect& R, int Numerator, int Denominator);
inline int TagToInt(NativeInt Tag) { return int(Tag); }
inline NativeInt MakeTagFromInt(int Value) { return Value; }
inline NativeInt MakeTagFromObject(TObject* Object) { return reinterpret_cast<NativeInt>(Object); }
inline TObject* TagToObject(NativeInt Tag) { return reinterpret_cast<TObject*>(Tag); }
// Whether any of the rectangle is visible in the DC's clip region (a metafile
// DC here has a frame and a clip of its own, so it answers the same way).
bool IsRectVisibleOnDC(HDC DC, const TRect& R);
// Excludes the rectangle from the DC's clip region; answers the region that
// was in effect before (nullptr: none), which the caller selects back and frees.
HRGN ExcludeClipRectSaving(HDC DC, const TRect& R);

// --- colours, screen, system ------------------------------------------------------

// Adds r, g and b to the colour's channels (system colours resolved first), each kept within 0..255.
TColor LightenColor(TColor Color, int R, int G, int B);
TColor GetNearestSystemColor(TColor Color);
void GetDesktopWorkArea(TRect& R);
void GetMonitorWorkAreaAtPoint(TPoint P, TRect& R);
bool IsNetworkPresent();
// The fixed answers of this platform: "5.1 or later" (the run-time library's
// version check, the one definition), never Windows 9x.
bool IsWin32VersionAtLeast(int Major, int Minor);
extern const bool IsWin9x;
String GetLocalComputerName();
String GetCurrentUserName();
// Graphics alike: both nil, or of one class with the same stored form.
bool SameGraphics(const TGraphic* A, const TGraphic* B);

// --- messages ----------------------------------------------------------------------

// Beep, then a box titled with the application's title.
void MessageError(const String& Text);
void MessageWarning(const String& Text);
// Yes/No with the question icon; True for Yes.
bool MessageQuestion(const String& Text);

// --- registry and list views -------------------------------------------------------

// The key's string values (a missing key: empty); errors are ignored.
void LoadStringsFromRegistry(const String& Key, TStrings* Strings);
// Writes the list into the key and then removes the values and subkeys left
// over from before, so that a failure part way keeps the old list readable;
// errors are ignored.
void SaveStringsToRegistry(const String& Key, TStrings* Strings);
// Column widths under <key>\<list view name>\ColumnWidths, values "Column%d".
void LoadListViewColumnWidths(TCustomListView* ListView, const String& Key);
void SaveListViewColumnWidths(TCustomListView* ListView, const String& Key);
// The data of every selected row, in row order; and selecting them again.
void SaveListViewSelection(TCustomListView* ListView, TList* List);
void RestoreListViewSelection(TCustomListView* ListView, TList* List);

// --- glyphs and drawing -------------------------------------------------------------

// One "Marlett" character in clWindowText on clBtnFace at a point size; with
// width and height 0 the bitmap takes the character's size. The caller owns it.
TBitmap* CreateCharGlyphBitmap(char Character, int Width, int Height, int PointSize);
// One "Marlett" triangle glyph: index 0 up-pointing, 1 down-pointing. The caller owns it.
TBitmap* CreateMarlettGlyphBitmap(int Index, int Width, int Height, int FontSize);
// Two such glyphs drawn 3 pixels apart vertically. The caller owns it.
TBitmap* CreateDoubleMarlettGlyphBitmap(int Index, int Width, int Height, int FontSize);
// Fills the rectangle, draws the image vertically centred one pixel inside
// the left edge and the text to its right with a clear brush.
void DrawPrinterListItem(TCanvas* Canvas, const TRect& R, const String& Text, int ImageIndex, TCustomImageList* Images);
// Fills the rectangle, draws the image at the left, vertically centred, when
// the index is valid, and the text after it, vertically centred.
void DrawTextWithImage(TCanvas* Canvas, const TRect& R, const String& Text, TOwnerDrawState State, int ImageIndex,
                       TCustomImageList* Images);
// The canvas an owner-drawn item goes on: that of the control the draw event
// names (the drop-down list of a combo box, say), else the fallback's.
inline TCanvas* OwnerDrawCanvas(TWinControl* Control, TCustomComboBox* Fallback) {
  auto* c = dynamic_cast<TCustomControl*>(Control);
  return c ? c->Canvas() : Fallback->Canvas();
}
// The printing system's text output (DrawText with the printing system's flags).
int PSDrawText(HDC DC, const String& Text, TRect& R, UINT Format);

// --- windows, images -----------------------------------------------------------------

// Draws on the control's whole window, its non-client frame included: the
// window's DC and its rectangle from (0, 0). Nothing without a window.
void PaintWindowFrame(TWinControl* Control, const std::function<void(HDC DC, TRect R)>& Paint);

// A hidden window whose messages go to the method; freed with DeallocateMessageWindow.
HWND AllocateMessageWindow(const TWndMethod& Method);
void DeallocateMessageWindow(HWND Window);
// The shared image list of the draw-mode glyphs (16 x 16), in the order
// strict, odd/even, chess, borrow; made on first use, freed at shutdown.
TCustomImageList* GetDrawModeImages();
// A bitmap of the printing system's images by resource name (EResNotFound
// "Resource %s not found" when there is none); an icon made from such a bitmap.
void LoadBitmapFromImageModule(TBitmap* Bitmap, const String& ResourceName);
void LoadIconFromImageModule(TIcon* Icon, const String& ResourceName);

// Unit start-up and shutdown: shutdown frees the draw-mode images.
void qzPSUtlInitialization();
void qzPSUtlFinalization();
