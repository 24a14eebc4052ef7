// Text cells laid out and painted on the raster device: the text area and
// the text's place by alignment and editing style, one or two rows where the
// host lets a cell grow (top-aligned when they do not fit), the end
// ellipsis, the selection's colours and pixels, the selection bar, the focus
// rectangle and the one-pixel frame of a stand-alone editor, the hint for a
// text that does not fit, moving, and the size of a text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editors/kvTextEdit.h"
#include "platform/gui/Graphics.h"
#include "tests/editors/PixelSupport.h"

namespace {

using F = TkvTextOutFlags;
const TPoint kAway(-1, -1);

COLORREF Rgb(TColor AColor) { return COLORREF(ColorToRGB(AColor)); }

class TStyledProperties : public TkvTextEditProperties {
 public:
  using TkvTextEditProperties::TkvTextEditProperties;
  Byte Style = kvesFreeText;
  Byte GetEditingStyle() override { return HideCursor() ? kvesNoEdit : Style; }
};

// One text cell on a white bitmap.
struct TCell {
  explicit TCell(bool AInplace, int AWidth = 120, int AHeight = 24)
      : Bitmap(Surface(AWidth, AHeight)), Canvas(Bitmap->Canvas()), Inplace(AInplace) {
    Font.SetName("Tahoma");
    Font.SetHeight(-11);
    Font.SetColor(clBlack);
    Style.SetColor(clWindow);
    Style.SetTextColor(clBlack);
    Style.SetTransparentBorder(false);
    Style.SetBorderStyle(TkvEditBorderStyle::ebsNone);
    Style.SetFont(&Font);
  }
  TkvCustomTextEditViewData* Data() {
    if (!fData)
      fData.reset(static_cast<TkvCustomTextEditViewData*>(Props.CreateViewData(&Style, Inplace)));
    return fData.get();
  }
  void Calc(const String& AText, TRect ABounds = TRect()) {
    if (ABounds.IsEmpty()) ABounds = TRect(0, 0, Bitmap->Width(), Bitmap->Height());
    Data()->EditValueToDrawValue(&Canvas, Variant(AText), &Info);
    Data()->Calculate(&Canvas, ABounds, kAway, mbcNone, TShiftState(), &Info, true);
  }
  void Paint(const String& AText, TRect ABounds = TRect()) {
    Calc(AText, ABounds);
    Info.Draw(&Canvas);
  }
  // Columns and rows holding a pixel of the text colour (dark) inside R.
  TRect Ink(const TRect& R, COLORREF AColor = RGB(0, 0, 0)) {
    TRect ink(R.Right, R.Bottom, R.Left, R.Top);
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Px(*Bitmap, x, y) == AColor) {
          ink.Left = std::min(ink.Left, x);
          ink.Top = std::min(ink.Top, y);
          ink.Right = std::max(ink.Right, x + 1);
          ink.Bottom = std::max(ink.Bottom, y + 1);
        }
    return ink;
  }
  int TextWidth(const String& AText) {
    Canvas.SetFont(&Font);
    return Canvas.Canvas()->TextWidth(AText);
  }

  std::unique_ptr<TBitmap> Bitmap;
  TkvCanvas Canvas;
  bool Inplace;
  TFont Font;
  TStyledProperties Props{nullptr};
  TkvEditStyle Style{nullptr, true, nullptr, cssNormal};
  TkvCustomTextEditViewInfo Info;

 private:
  std::unique_ptr<TkvCustomTextEditViewData> fData;
};

TEST(TextEditViewInfo, TextAreaAndAlignmentByStyle) {
  struct TCase {
    const char* Name;
    bool Inplace;
    Byte Style;
    TAlignment Horz;
    TkvEditVertAlignment Vert;
    TRect Offsets;  // from the client rectangle, per side
  };
  const TCase cases[] = {
      {"in place, left", true, kvesFreeText, taLeftJustify, taTopJustify, TRect(1, 1, 1, 1)},
      {"in place, fixed list: no extra pixel", true, kvesFixedList, taLeftJustify, taTopJustify, TRect(1, 1, 1, 1)},
      {"stand-alone, left", false, kvesFreeText, taLeftJustify, taTopJustify, TRect(1, 1, 1, 3)},
      {"stand-alone, fixed list, top: a pixel down and in", false, kvesFixedList, taLeftJustify, taTopJustify,
       TRect(2, 2, 1, 2)},
      {"stand-alone, no edit, right: a pixel in from the right", false, kvesNoEdit, taRightJustify, taTopJustify,
       TRect(1, 2, 2, 2)},
      {"stand-alone, fixed list, centred", false, kvesFixedList, taCenter, taVCenter, TRect(2, 1, 1, 3)},
      {"in place, right", true, kvesFreeText, taRightJustify, taBottomJustify, TRect(1, 1, 1, 1)},
      {"in place, centre", true, kvesFreeText, taCenter, taVCenter, TRect(1, 1, 1, 1)},
  };
  for (const TCase& c : cases) {
    TCell cell(c.Inplace);
    cell.Props.Style = c.Style;
    cell.Props.Alignment()->SetHorz(c.Horz);
    cell.Props.Alignment()->SetVert(c.Vert);
    if (c.Style == kvesNoEdit) cell.Props.SetHideCursor(true);
    cell.Paint("Wert");
    const TRect& client = cell.Info.ClientRect;
    const TRect area(client.Left + c.Offsets.Left, client.Top + c.Offsets.Top, client.Right - c.Offsets.Right,
                     client.Bottom - c.Offsets.Bottom);
    EXPECT_EQ(cell.Info.TextArea, area) << c.Name;
    EXPECT_EQ(cell.Info.TextEditingStyle, c.Style) << c.Name;
    const TRect ink = cell.Ink(TRect(0, 0, 120, 24));
    ASSERT_FALSE(ink.IsEmpty()) << c.Name;
    const int width = cell.TextWidth("Wert");
    switch (c.Horz) {
      case taLeftJustify:
        EXPECT_GE(ink.Left, area.Left) << c.Name;
        EXPECT_LE(ink.Left, area.Left + 2) << c.Name;
        break;
      case taRightJustify:
        EXPECT_LE(ink.Right, area.Right) << c.Name;
        EXPECT_GE(ink.Right, area.Right - 3) << c.Name;
        break;
      default:
        EXPECT_NEAR(ink.Left, area.Left + (area.Width() - width) / 2, 2) << c.Name;
    }
    switch (c.Vert) {
      case taTopJustify: EXPECT_LE(ink.Top, area.Top + 4) << c.Name; break;
      case taBottomJustify: EXPECT_GE(ink.Bottom, area.Bottom - 4) << c.Name; break;
      default: EXPECT_NEAR((ink.Top + ink.Bottom) / 2, (area.Top + area.Bottom) / 2, 3) << c.Name;
    }
  }
}

TEST(TextEditViewInfo, OneOrTwoRowsWhereTheCellMayGrow) {
  struct TCase {
    const char* Name;
    Byte PaintOptions;
    int Height;
    bool Wrapped, TopAligned;
  };
  const TCase cases[] = {
      {"a single line without the grow option", 0, 40, false, false},
      {"two rows with the option", epoAutoHeight, 40, true, false},
      {"two rows too high for the cell go to the top", epoAutoHeight, 16, true, true},
  };
  for (const TCase& c : cases) {
    TCell cell(true, 60, c.Height);
    cell.Props.Alignment()->SetVert(taVCenter);
    cell.Data()->PaintOptions = c.PaintOptions;
    const String text = "Alphabet Gamma";
    ASSERT_GT(cell.TextWidth(text), 58) << "the text needs two rows at this width";
    ASSERT_LT(cell.TextWidth("Alphabet"), 55) << "and its first word fits in one";
    cell.Paint(text);
    EXPECT_EQ(Has(cell.Info.TextFlags, F::SingleLine), !c.Wrapped) << c.Name;
    EXPECT_EQ(Has(cell.Info.TextFlags, F::WordBreak), c.Wrapped) << c.Name;
    EXPECT_EQ(Has(cell.Info.TextFlags, F::VertCenter), !c.TopAligned) << c.Name;
    const TRect ink = cell.Ink(TRect(0, 0, 60, c.Height));
    ASSERT_FALSE(ink.IsEmpty()) << c.Name;
    if (c.TopAligned) { EXPECT_LE(ink.Top, 4) << c.Name; }
    if (c.Wrapped && !c.TopAligned) {
      // "Gamma" on a row of its own: ink in the lower half as well as the upper.
      EXPECT_LT(ink.Top, c.Height / 2 - 2) << c.Name;
      EXPECT_GT(ink.Bottom, c.Height / 2 + 2) << c.Name;
      EXPECT_EQ(cell.Info.TextOut.RowCount, 2) << c.Name;
    }
    if (!c.Wrapped) { EXPECT_EQ(cell.Info.TextOut.RowCount, 1) << c.Name; }
  }
}

TEST(TextEditViewInfo, EndEllipsisKeepsTheTextInsideItsArea) {
  for (bool ellipsis : {false, true}) {
    TCell cell(true, 60, 20);
    cell.Data()->PaintOptions = ellipsis ? epoShowEndEllipsis : 0;
    cell.Paint("Donaudampfschifffahrt");
    EXPECT_EQ(Has(cell.Info.TextFlags, F::EndEllipsis), ellipsis);
    const TRect ink = cell.Ink(TRect(0, 0, 60, 20));
    EXPECT_LE(ink.Right, cell.Info.TextArea.Right) << ellipsis;
    if (ellipsis) {
      // The three dots sit at the end, on the text's baseline row.
      const int dotsX = ink.Right - 1;
      bool dot = false;
      for (int y = ink.Top; y < ink.Bottom; ++y) dot = dot || Px(*cell.Bitmap, dotsX, y) == RGB(0, 0, 0);
      EXPECT_TRUE(dot);
    }
  }
}

TEST(TextEditViewInfo, SelectionColours) {
  struct TCase {
    const char* Name;
    TColor Back, Text, StyleColor;
    TColor WantBack, WantText;
  };
  const TCase cases[] = {
      {"defaults", clDefault, clDefault, clWindow, clHighlight, clHighlightText},
      {"a text colour alone: its inverse behind", clDefault, TColor(0x0000FF), clWindow, TColor(0xFFFF00),
       TColor(0x0000FF)},
      {"a highlight-coloured editor: black and white", clDefault, clDefault, clHighlight, TColor(0), TColor(0xFFFFFF)},
      {"a background alone: its inverse as text", TColor(0x00FF00), clDefault, clWindow, TColor(0x00FF00),
       TColor(0xFF00FF)},
      {"both given", TColor(0x123456), TColor(0x654321), clWindow, TColor(0x123456), TColor(0x654321)},
  };
  for (const TCase& c : cases) {
    TCell cell(true);
    cell.Style.SetColor(c.StyleColor);
    cell.Data()->SelStart = 1;
    cell.Data()->SelLength = 2;
    cell.Data()->SelBackgroundColor = c.Back;
    cell.Data()->SelTextColor = c.Text;
    cell.Calc("Wert");
    EXPECT_EQ(cell.Info.SelectionStart, 1) << c.Name;
    EXPECT_EQ(cell.Info.SelectionLength, 2) << c.Name;
    EXPECT_EQ(cell.Info.SelectionBackColor, c.WantBack) << c.Name;
    EXPECT_EQ(cell.Info.SelectionTextColor, c.WantText) << c.Name;
  }

  TCell cell(true);
  cell.Data()->SelStart = 0;
  cell.Data()->SelLength = 2;
  cell.Paint("WWWW");
  const int w2 = cell.TextWidth("WW");
  const TRect area = cell.Info.TextArea;
  EXPECT_EQ(Px(*cell.Bitmap, area.Left + 1, area.Top + 1), Rgb(clHighlight)) << "the selected characters' ground";
  EXPECT_EQ(Px(*cell.Bitmap, area.Left + w2 + 3, area.Top + 1), Rgb(clWindow)) << "after the selection";
  EXPECT_FALSE(cell.Ink(TRect(area.Left, area.Top, area.Left + w2, area.Bottom), Rgb(clHighlightText)).IsEmpty());

  TCell beyond(true);
  beyond.Data()->SelStart = 9;
  beyond.Data()->SelLength = 3;
  beyond.Paint("Wert");
  EXPECT_EQ(beyond.Info.TextOut.SelectionLength, 0) << "a selection starting beyond the text draws nothing";
  TCell past(true);
  past.Data()->SelStart = 2;
  past.Data()->SelLength = 10;
  past.Paint("Wert");
  EXPECT_EQ(past.Info.TextOut.SelectionLength, 2) << "a selection past the end is shortened";
}

TEST(TextEditViewInfo, SelectionBarFrameAndFocusRectangle) {
  struct TCase {
    const char* Name;
    bool Inplace, Focused, Bar;
    Byte Style;
    COLORREF Edge, Inside;  // the client rectangle's first pixel, and one inside
    bool FocusRect;
  };
  const COLORREF red = RGB(255, 0, 0);
  const TCase cases[] = {
      {"bar: background frame around highlight", false, false, true, kvesFixedList, Rgb(clWindow), Rgb(clHighlight),
       false},
      {"bar without frame in the no-edit style", false, false, true, kvesNoEdit, red, Rgb(clHighlight), false},
      {"focused stand-alone: focus rectangle", false, true, false, kvesFixedList, Rgb(clWindow), Rgb(clWindow), true},
      {"focused in place: none", true, true, false, kvesFixedList, Rgb(clWindow), Rgb(clWindow), false},
  };
  for (const TCase& c : cases) {
    TCell cell(c.Inplace, 80, 22);
    cell.Bitmap->Canvas()->Brush()->SetColor(clRed);
    cell.Bitmap->Canvas()->FillRect(TRect(0, 0, 80, 22));
    cell.Props.Style = c.Style;
    if (c.Style == kvesNoEdit) cell.Props.SetHideCursor(true);
    cell.Data()->Focused = c.Focused;
    cell.Calc("ab");
    cell.Info.SelectionBarShown = c.Bar;
    cell.Info.Draw(&cell.Canvas);
    const TRect client = cell.Info.ClientRect;
    EXPECT_EQ(Px(*cell.Bitmap, client.Left, client.Top + 5), c.Edge) << c.Name;
    EXPECT_EQ(Px(*cell.Bitmap, client.Right - 3, client.Top + 3), c.Inside) << c.Name;
    // The focus rectangle runs one pixel inside the client rectangle.
    bool dotted = false;
    for (int x = client.Left + 1; x < client.Right - 1; ++x)
      dotted = dotted || Px(*cell.Bitmap, x, client.Top + 1) != c.Inside;
    EXPECT_EQ(dotted, c.FocusRect) << c.Name;
    if (c.Bar) { EXPECT_FALSE(cell.Ink(client, Rgb(clHighlightText)).IsEmpty()) << "the text in the bar's colour"; }
  }
}

TEST(TextEditViewInfo, HintForATextThatDoesNotFit) {
  struct TCase {
    const char* Text;
    TPoint P;
    bool Hint;
  };
  const TCase cases[] = {
      {"kurz", TPoint(10, 10), false},
      {"ein viel zu langer Text für diese Zelle", TPoint(10, 10), true},
      {"ein viel zu langer Text für diese Zelle", TPoint(200, 10), false},
  };
  for (const TCase& c : cases) {
    TCell cell(true, 80, 20);
    cell.Paint(c.Text);
    String text;
    TRect rect;
    bool multiLine = true;
    EXPECT_EQ(cell.Info.GetHintInfo(&cell.Canvas, c.P, text, rect, multiLine), c.Hint) << c.Text;
    if (c.Hint) {
      EXPECT_EQ(text, c.Text);
      EXPECT_EQ(rect, cell.Info.TextArea);
      EXPECT_FALSE(multiLine);
    }
  }
}

TEST(TextEditViewInfo, MovingTakesThePreparedRowsAlong) {
  TCell cell(true, 120, 24);
  cell.Paint("Wert", TRect(0, 0, 60, 24));
  const TRect before = cell.Ink(TRect(0, 0, 60, 24));
  cell.Info.MoveBy(60, 0);
  cell.Info.Draw(&cell.Canvas);
  const TRect after = cell.Ink(TRect(60, 0, 120, 24));
  EXPECT_EQ(after.Left, before.Left + 60);
  EXPECT_EQ(after.Top, before.Top);
  EXPECT_EQ(cell.Info.TextArea.Left, 61);
}

// A cell painted again keeps the rows it laid out while the text, the area,
// the flags, the line limit and what the device measures with stay the same;
// a change of any of them lays the text out anew: the repainted cell shows
// the pixels of a cell painted once in the new state. The cells are
// right-aligned, so that a row's width shows in where its text is drawn.
TEST(TextEditViewInfo, RepaintedCellLaysItsTextOutAgainOnlyWhenSomethingChanged) {
  struct TCase {
    const char* Name;
    String Text;
    TRect Bounds;
    std::function<void(TCell&)> Change;
  };
  const String first = "Zeile 12, Wert 345";
  const TRect whole(0, 0, 120, 24);
  const TCase cases[] = {
      {"painted again as it was", first, whole, nullptr},
      {"another text", "Wert 6789", whole, nullptr},
      {"another text of the same length", "Zeile 21, Wert 543", whole, nullptr},
      {"a narrower area cuts the text", first, TRect(0, 0, 50, 24), nullptr},
      {"the cell moved down and right", first, TRect(7, 6, 127, 30), nullptr},
      {"left-aligned", first, whole, [](TCell& c) { c.Data()->HorzAlignment = taLeftJustify; }},
      {"with an end ellipsis", first, TRect(0, 0, 50, 24),
       [](TCell& c) { c.Data()->PaintOptions = epoShowEndEllipsis; }},
      {"a larger font", first, whole,
       [](TCell& c) {
         c.Font.SetHeight(-15);
         c.Style.SetFont(&c.Font);
       }},
      {"a bold font", first, whole,
       [](TCell& c) {
         c.Font.SetStyle(TFontStyles{fsBold});
         c.Style.SetFont(&c.Font);
       }},
      {"a character extra on the device", first, whole,
       [](TCell& c) { SetTextCharacterExtra(c.Canvas.Canvas()->Handle(), 2); }},
      {"rows that may grow, one of them shown", "Zeile 12 Wert 345 und mehr", TRect(0, 0, 60, 24),
       [](TCell& c) {
         c.Data()->PaintOptions = epoAutoHeight;
         c.Data()->MaxLineCount = 1;
       }},
  };
  for (const TCase& c : cases) {
    TCell repainted(true, 140, 32), fresh(true, 140, 32);
    repainted.Data()->HorzAlignment = fresh.Data()->HorzAlignment = taRightJustify;
    repainted.Paint(first, whole);
    ASSERT_TRUE(repainted.Info.TextOut.LaidFrom.Valid) << c.Name;
    if (c.Change) {
      c.Change(repainted);
      c.Change(fresh);
    }
    repainted.Paint(c.Text, c.Bounds);
    fresh.Paint(c.Text, c.Bounds);
    EXPECT_EQ(repainted.Info.TextOut.RowCount, fresh.Info.TextOut.RowCount) << c.Name;
    EXPECT_EQ(repainted.Info.TextOut.EndEllipsis, fresh.Info.TextOut.EndEllipsis) << c.Name;
    int differing = 0;
    for (int y = c.Bounds.Top; y < c.Bounds.Bottom; ++y)
      for (int x = c.Bounds.Left; x < c.Bounds.Right; ++x)
        differing += Px(*repainted.Bitmap, x, y) != Px(*fresh.Bitmap, x, y);
    EXPECT_EQ(differing, 0) << c.Name;
    EXPECT_FALSE(fresh.Ink(c.Bounds).IsEmpty()) << c.Name;
  }
}

TEST(TextEditViewInfo, SizeOfAText) {
  struct TCase {
    const char* Name;
    bool Inplace;
    Byte Style;
    int Extra;  // over the text width: the content offsets and the fixed-list pixel
  };
  const TCase cases[] = {{"in place", true, kvesFreeText, 3}, {"fixed list", true, kvesFixedList, 4}};
  for (const TCase& c : cases) {
    TCell cell(c.Inplace);
    cell.Props.Style = c.Style;
    const TSize size = cell.Data()->TextContentSize(&cell.Canvas, "Wert", cell.Data()->GetDrawTextFlags(),
                                                    TkvEditSizeRequest(), 0);
    EXPECT_EQ(size.cx, cell.TextWidth("Wert") + c.Extra) << c.Name;
    EXPECT_GT(size.cy, 2) << c.Name;
    TkvEditSizeRequest limited;
    limited.Width = 30;
    const TSize wrapped =
        cell.Data()->TextContentSize(&cell.Canvas, "Alpha Gamma", cell.Data()->GetDrawTextFlags(), limited, 0);
    EXPECT_EQ(wrapped.cx, 30) << c.Name;
    EXPECT_GT(wrapped.cy, size.cy) << c.Name << ": two rows at a limited width";
  }
}

}  // namespace
