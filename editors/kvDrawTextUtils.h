// The editors' text engine: breaks a text into rows for a rectangle (word
// and character breaks, line breaks, end ellipsis after the last whole or the
// last visible row, a row limit), places the rows (alignment, justification,
// rows distributed over the height, indents) and paints them with a
// highlighted range in its own colours. A caller may keep the rows between
// paints (the text edit does) or use the one-call form.
//
// Text is UTF-8 and is stepped by whole characters: every length and offset
// here counts characters, as the platform's text calls do. Rows keep offsets
// into the text their caller holds, never pointers; a changed text needs a
// new layout.
#pragma once

#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"

// The engine's own flags, as the editors' properties store them; a type apart
// from the canvas's text flags and from the platform's DT_* flags.
enum class TkvTextOutFlags : Cardinal {
  None = 0,
  // Bits 0-2 as a number: the horizontal alignment.
  HorzCenter = 1,
  HorzRight = 2,
  HorzJustify = 3,     // a row that ends a paragraph or the text is not stretched
  HorzJustifyAll = 4,  // every row
  // Bits 4-5 as a number: the vertical alignment.
  VertCenter = 0x10,
  VertBottom = 0x20,
  VertDistribute = 0x30,
  KeepLeft = 0x40,  // a row never starts left of the rectangle
  KeepTop = 0x80,   // the first row never starts above it
  WordBreak = 0x100,
  SingleLine = 0x200,
  ExpandTabs = 0x400,
  EndEllipsis = 0x800,
  ExternalLeading = 0x2000,
  WholeRows = 0x4000,  // only rows that fit entirely
  NoClip = 0x8000,
  Reserved10000 = 0x10000,  // recorded, without effect here
  CharBreak = 0x20000,      // a word longer than the row may break between characters
  CalcRect = 0x100000,
  ReturnRowCount = 0x200000,
};
constexpr TkvTextOutFlags operator|(TkvTextOutFlags A, TkvTextOutFlags B) {
  return TkvTextOutFlags(Cardinal(A) | Cardinal(B));
}
constexpr TkvTextOutFlags operator&(TkvTextOutFlags A, TkvTextOutFlags B) {
  return TkvTextOutFlags(Cardinal(A) & Cardinal(B));
}
constexpr bool Has(TkvTextOutFlags AFlags, TkvTextOutFlags AFlag) { return (Cardinal(AFlags) & Cardinal(AFlag)) != 0; }

// What the layout needs of the font and the flags.
struct TkvTextLayoutParams {
  Integer FontHeight = 0;
  Integer ExternalLeading = 0;  // with TkvTextOutFlags::ExternalLeading only
  Integer RowHeight = 0;        // FontHeight + ExternalLeading; distributing rows may enlarge it
  Integer EllipsisWidth = 0;    // of "...", with EndEllipsis only
  WideChar BreakChar = ' ';
  Byte HorzAlign = 0;  // 0 left, 1 centre, 2 right, 3 justify, 4 justify every row
  Byte VertAlign = 0;  // 0 top, 1 centre, 2 bottom, 3 distribute
  bool WordBreak = false, SingleLine = false, ExpandTabs = false, EndEllipsis = false, UseExternalLeading = false,
       WholeRows = false, NoClip = false, Reserved10000 = false, KeepLeft = false, KeepTop = false;
  bool CharBreak = false;
  bool ReturnRowCount = false, CalcRect = false;
  Integer MaxCharWidth = 0;
  Byte CharSet = DEFAULT_CHARSET;
  friend bool operator==(const TkvTextLayoutParams&, const TkvTextLayoutParams&) = default;
};

// One output row.
struct TkvTextRow {
  Integer TextOffset = 0;  // the row's first character in the whole text
  Integer Length = 0;      // characters
  Integer Width = 0, Height = 0;  // the extent of the row's characters (tabs expanded when asked)
  Integer BreakCount = 0;  // break characters and tabs inside the row: the gaps justification widens
  Integer X = 0, Y = 0;    // where the row is drawn
};
using TkvTextRows = std::vector<TkvTextRow>;

void CalcTextLayoutParams(HDC ADC, TkvTextOutFlags AFlags, TkvTextLayoutParams& AParams);
void CalcTextLayoutParams(TCanvas* ACanvas, TkvTextOutFlags AFlags, TkvTextLayoutParams& AParams);

// Breaks AText into rows for the width and height of R. False only when
// AMaxLineCount stopped the layout while text was left.
bool BreakTextIntoRows(HDC ADC, const String& AText, const TRect& R, Integer AMaxLineCount, Integer& ARowCount,
                       TkvTextRows& ARows, const TkvTextLayoutParams& AParams);
bool BreakTextIntoRows(TCanvas* ACanvas, const String& AText, const TRect& R, Integer AMaxLineCount,
                       Integer& ARowCount, TkvTextRows& ARows, const TkvTextLayoutParams& AParams);
// Sets every row's X and Y inside R (distributed rows enlarge AParams.RowHeight).
void PlaceTextRows(HDC ADC, const TRect& R, TkvTextLayoutParams& AParams, Integer ARowCount, TkvTextRows& ARows);
void ApplyTextIndents(const TRect& R, const TkvTextLayoutParams& AParams, Integer ALeftIndent, TRect& AResult,
                      Integer ARightIndent);
void RemoveTextIndents(const TRect& R, const TkvTextLayoutParams& AParams, Integer ALeftIndent, TRect& AResult,
                       Integer ARightIndent);
// Draws placed rows of AText; the characters [ASelStart, ASelStart + ASelLength)
// on ASelBkColor (clNone: no fill) in ASelTextColor. The device context's
// background mode, text colour, justification and clip region are as before
// when it returns.
void PaintTextRows(HDC ADC, const String& AText, const TRect& R, const TkvTextLayoutParams& AParams,
                   const TkvTextRows& ARows, Integer ARowCount, Integer ASelStart, Integer ASelLength,
                   TColor ASelBkColor, TColor ASelTextColor, bool AForceEllipsis);
// The widest of the first ACount rows; 0 for none.
Integer GetMaxTextRowWidth(const TkvTextRows& ARows, Integer ACount);

// Lays out and draws in one call (with CalcRect: R becomes the rectangle the
// text needs, nothing is drawn). Answers the text's height, or the row count
// with ReturnRowCount or when the height is 0; 0 for an empty text or an
// unusable rectangle.
Integer LayoutAndDrawText(HDC ADC, const String& AText, TRect& R, TkvTextOutFlags AFlags, Integer ASelStart,
                          Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, Integer AMaxLineCount = 0,
                          Integer ALeftIndent = 0, Integer ARightIndent = 0);
Integer LayoutAndDrawText(TCanvas* ACanvas, const String& AText, TRect& R, TkvTextOutFlags AFlags, Integer ASelStart,
                          Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, Integer AMaxLineCount = 0,
                          Integer ALeftIndent = 0, Integer ARightIndent = 0);
Integer LayoutAndDrawText(TCanvas* ACanvas, const String& AText, TRect& R, TkvTextOutFlags AFlags,
                          Integer AMaxLineCount = 0, Integer ALeftIndent = 0, Integer ARightIndent = 0);
