// The printing system's helpers as tables: page lists (also malformed and
// huge ranges), page-number notations both ways (also below 1 and past their
// walls), font descriptions, captions and file names, colours.
#include "printing/base/qzPSUtl.h"

#include <gtest/gtest.h>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

TEST(qzPSUtl, PageListsExpandInOrderAndAnyMalformedItemEmptiesThem) {
  struct TCase {
    const char* text;
    bool ok;
    std::vector<int> pages;
  } cases[] = {
      {"1", true, {1}},
      {" 1 - 3 , 7", true, {1, 2, 3, 7}},
      {"5,,2,", true, {5, 2}},           // empty items skipped; the order is the text's
      {"0", true, {0}},                  // non-negative
      {"3-3", true, {3}},
      {"", false, {}},
      {",,", false, {}},
      {"3-1", false, {}},                // n > m
      {"1,x", false, {}},
      {"-2", false, {}},
      {"1-", false, {}},
      {"1-2-3", false, {}},
      {"1--2", false, {}},
      {"2147483647", true, {2147483647}},
      {"2147483648", false, {}},         // past 32 bits
      {"99999999999999999999", false, {}},
      {"1-2000000000", false, {}},       // would exhaust memory
      {"2147483640-2147483647", true, {2147483640, 2147483641, 2147483642, 2147483643, 2147483644, 2147483645,
                                       2147483646, 2147483647}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<int> pages{42};
    EXPECT_EQ(ParsePageNumbers(c.text, pages), c.ok);
    EXPECT_EQ(pages, c.pages);
  }
  // The cap holds over several items too.
  std::vector<int> pages;
  EXPECT_TRUE(ParsePageNumbers("1-100000", pages));
  EXPECT_EQ(pages.size(), 100000u);
  EXPECT_FALSE(ParsePageNumbers("1-60000,1-60000", pages));
  EXPECT_TRUE(pages.empty());
}

TEST(qzPSUtl, PageNumberNotationsBothWays) {
  struct TCase {
    int n;
    const char* roman;
    const char* letters;
  } cases[] = {
      {-5, "", ""}, {0, "", ""}, {1, "i", "a"}, {4, "iv", "d"}, {9, "ix", "i"}, {14, "xiv", "n"},
      {26, "xxvi", "z"}, {27, "xxvii", "aa"}, {28, "xxviii", "bb"}, {53, "liii", "aaa"},
      {1994, "mcmxciv", nullptr},  // letters: "r" 77 times
  };
  for (TCase c : cases) {
    SCOPED_TRACE(c.n);
    const String many(77, 'r');
    if (!c.letters) c.letters = many.c_str();
    EXPECT_EQ(IntToRoman(c.n, false), c.roman);
    EXPECT_EQ(IntToRoman(c.n, true), AnsiUpperCase(c.roman));
    EXPECT_EQ(IntToLetters(c.n, false), c.letters);
    EXPECT_EQ(IntToLetters(c.n, true), AnsiUpperCase(c.letters));
    if (c.n < 1) continue;
    EXPECT_EQ(RomanToInt(c.roman), c.n);
    EXPECT_EQ(RomanToInt(AnsiUpperCase(c.roman)), c.n);
    EXPECT_EQ(LettersToInt(c.letters), c.n);
    EXPECT_EQ(LettersToInt(AnsiUpperCase(c.letters)), c.n);
  }
  // Past their walls the notations are digits; a text that is none raises.
  EXPECT_EQ(IntToLetters(2000000000, false), "2000000000");
  EXPECT_EQ(IntToRoman(2000000000, true), "2000000000");
  EXPECT_EQ(IntToRoman(100000, true).size(), 100u);
  for (const char* bad : {"", "ab", "a1", "iiq", "7", "é"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(LettersToInt(bad), EConvertError);
    if (String(bad) != "ab") {
      EXPECT_THROW(RomanToInt(bad), EConvertError);
    }
  }
  EXPECT_THROW(RomanToInt(String(3000000, 'M')), EConvertError);  // past 32 bits
}

TEST(qzPSUtl, FontDescriptionsCaptionsAndFileNames) {
  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  EXPECT_EQ(GetFontDescription(&font), "10 pt. Arial ");
  font.SetStyle(TFontStyles{fsBold, fsItalic});
  EXPECT_EQ(GetFontDescription(&font), "10 pt. Arial  [Bold, Italic]");
  font.SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut});
  EXPECT_EQ(GetFontDescription(&font), "10 pt. Arial  [Bold, Italic, Underline, StrikeOut]");

  struct TText {
    String in, ellipsis, dots, colon, stripped;
  } texts[] = {
      {"Print", "Print...", "Print", "Print", "Print"},
      {"&Print...", "&Print...", "&Print", "&Print...", "Print..."},
      {"Save &As:", "Save &As:...", "Save &As:", "Save &As", "Save As:"},
      {"A && B.", "A && B....", "A && B", "A && B.", "A & B."},
      {"", "...", "", "", ""},
  };
  for (const TText& t : texts) {
    SCOPED_TRACE(t.in);
    EXPECT_EQ(AppendEllipsis(t.in), t.ellipsis);
    EXPECT_EQ(DropTrailingDots(t.in), t.dots);
    EXPECT_EQ(DropTrailingColon(t.in), t.colon);
    EXPECT_EQ(StripAccelerators(t.in), t.stripped);
  }

  struct TName {
    const char* name;
    bool valid;
  } names[] = {
      {"bericht.rps", true}, {" /tmp/bericht ", true}, {"", false}, {"   ", false}, {"a<b", false},
      {"a>b", false}, {"a\"b", false}, {"[a]", false}, {"a|b", false}, {"/tmp/", false},
      {"C:\\Berichte\\a.rps", false}, {"/tmp/back\\slash", false}, {"ordner\\teil/datei.rps", true},
  };
  for (const TName& n : names) EXPECT_EQ(IsValidFileName(n.name), n.valid) << n.name;
  EXPECT_EQ(ReplaceAll("a-b-c", "-", "+"), "a+b+c");
  EXPECT_TRUE(TextEqual("Seite", "SEITE"));
  EXPECT_FALSE(StrEqual("Seite", "SEITE"));
}

TEST(qzPSUtl, ColoursRectanglesAndTheFontEdit) {
  EXPECT_EQ(LightenColor(TColor(RGB(10, 250, 128)), 20, 20, -200), TColor(RGB(30, 255, 0)));
  EXPECT_EQ(LightenColor(clBtnFace, 0, 0, 0), TColor(ColorToRGB(clBtnFace)));  // system colours resolved
  EXPECT_EQ(MakeBounds(10, 20, 30, 40), TRect(10, 20, 40, 60));
  EXPECT_EQ(ScaleRect(TRect(10, 20, 30, 41), 3, 2), TRect(15, 30, 45, 62));
  EXPECT_EQ(ScaleRect(TRect(1, 2, 3, 4), 3, 0), TRect(1, 2, 3, 4));
  TObject object;
  EXPECT_EQ(TagToObject(MakeTagFromObject(&object)), &object);

  TForm form(nullptr);
  TEdit edit(&form);
  edit.SetParent(&form);
  edit.SetColor(clWindow);
  TFont font;
  font.SetName("Arial");
  font.SetSize(12);
  font.SetColor(clRed);
  FontToEdit(&font, &edit);
  EXPECT_EQ(edit.Text(), "12 pt. Arial ");
  EXPECT_EQ(edit.Font()->Color(), clRed);
  font.SetColor(clWhite);  // the edit's own background: unreadable there
  FontToEdit(&font, &edit);
  EXPECT_EQ(edit.Font()->Color(), clWindowText);
}

TEST(qzPSUtl, GlyphBitmapsDrawMarlettTriangles) {
  std::unique_ptr<TBitmap> up(CreateMarlettGlyphBitmap(0, 12, 12, 8));
  std::unique_ptr<TBitmap> down(CreateMarlettGlyphBitmap(1, 12, 12, 8));
  std::unique_ptr<TBitmap> twice(CreateDoubleMarlettGlyphBitmap(1, 12, 16, 8));
  std::unique_ptr<TBitmap> close(CreateCharGlyphBitmap('r', 0, 0, 7));
  auto ink = [](TBitmap& b, int fromRow, int toRow) {
    int n = 0;
    for (int y = fromRow; y < toRow; ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Canvas()->Pixels(x, y) == TColor(ColorToRGB(clWindowText));
    return n;
  };
  EXPECT_EQ(up->Canvas()->Pixels(0, 0), TColor(ColorToRGB(clBtnFace)));
  // Up: wider at the bottom half; down: wider at the top half.
  EXPECT_GT(ink(*up, 6, 12), ink(*up, 0, 6));
  EXPECT_GT(ink(*down, 0, 6), ink(*down, 6, 12));
  EXPECT_GT(ink(*twice, 0, 16), ink(*down, 0, 12));
  EXPECT_GT(close->Width(), 0);
  EXPECT_GT(ink(*close, 0, close->Height()), 0);
}

TEST(qzPSUtl, StringsInTheRegistryLeaveNothingOver) {
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, MakeTestDir("hive") + "user");
  const String key = "Software\\Korvada\\Test\\qzPSUtl";
  TStringList three, one, back;
  three.Add("eins");
  three.Add("zwei");
  three.Add("drei");
  SaveStringsToRegistry(key, &three);
  LoadStringsFromRegistry(key, &back);
  EXPECT_EQ(back.Text(), three.Text());
  one.Add("vier");
  SaveStringsToRegistry(key, &one);
  LoadStringsFromRegistry(key, &back);
  EXPECT_EQ(back.Text(), one.Text());
  LoadStringsFromRegistry(key + "\\Fehlt", &back);
  EXPECT_EQ(back.Count(), 0);
  // A save that fails midway has overwritten only what it wrote: the earlier
  // entries past that point are still there (the key is never cleared first).
  struct FailingAtTwo : TStringList {
    String Get(int Index) const override {
      if (Index == 2) throw Exception("kaputt");
      return TStringList::Get(Index);
    }
  } failing;
  SaveStringsToRegistry(key, &three);
  for (const char* s : {"fünf", "sechs", "sieben", "acht"}) failing.Add(s);
  SaveStringsToRegistry(key, &failing);
  LoadStringsFromRegistry(key, &back);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Strings(0), "fünf");
  EXPECT_EQ(back.Strings(1), "sechs");
  EXPECT_EQ(back.Strings(2), "drei");
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, "");
}

TEST(qzPSUtl, MessagesBeepAndCarryTheApplicationsTitle) {
  TScriptedPresenter presenter;
  SetDialogPresenter(&presenter);
  const String title = Application->Title();
  Application->SetTitle("Korvada Test");
  BeepSink().Clear();
  presenter.Answer(IDYES);
  EXPECT_TRUE(MessageQuestion("Weiter?"));
  EXPECT_FALSE(MessageQuestion("Noch einmal?"));  // nothing queued: the safe No
  MessageWarning("Achtung");
  MessageError("Fehler");
  ASSERT_EQ(presenter.Requests().size(), 4u);
  EXPECT_EQ(presenter.Requests()[0].Caption, "Korvada Test");
  EXPECT_EQ(presenter.Requests()[0].Flags & MB_ICONMASK, UINT(MB_ICONQUESTION));
  EXPECT_EQ(presenter.Requests()[2].Flags & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  EXPECT_EQ(presenter.Requests()[3].Flags & MB_ICONMASK, UINT(MB_ICONHAND));
  EXPECT_EQ(BeepSink().Beeps().size(), 4u);
  Application->SetTitle(title);
  SetDialogPresenter(nullptr);
}

TEST(qzPSUtl, ClipHelpersAndListItemsWithImages) {
  TBitmap target(40, 20);
  HDC dc = target.Canvas()->Handle();
  EXPECT_TRUE(IsRectVisibleOnDC(dc, TRect(0, 0, 10, 10)));
  HRGN saved = ExcludeClipRectSaving(dc, TRect(0, 0, 20, 20));
  EXPECT_EQ(saved, nullptr);  // no clip region before
  EXPECT_FALSE(IsRectVisibleOnDC(dc, TRect(2, 2, 10, 10)));
  EXPECT_TRUE(IsRectVisibleOnDC(dc, TRect(25, 2, 30, 10)));
  SelectClipRgn(dc, saved);
  EXPECT_TRUE(IsRectVisibleOnDC(dc, TRect(2, 2, 10, 10)));
  EXPECT_FALSE(IsRectVisibleOnDC(nullptr, TRect(2, 2, 10, 10)));
  // An item with an image: the image one pixel inside the left edge, centred, the text after it.
  TImageList images(nullptr, 8, 8);
  TBitmap red(8, 8);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 8, 8));
  images.Add(&red, nullptr);
  target.Canvas()->Brush()->SetColor(clWhite);
  DrawPrinterListItem(target.Canvas(), TRect(0, 0, 40, 20), "Laser", 0, &images);
  EXPECT_EQ(target.Canvas()->Pixels(0, 10), clWhite);
  EXPECT_EQ(target.Canvas()->Pixels(1, 6), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(8, 13), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(1, 5), clWhite);
  target.Canvas()->Brush()->SetColor(clWhite);
  DrawTextWithImage(target.Canvas(), TRect(0, 0, 40, 20), "X", TOwnerDrawState(), 5, &images);  // no such image
  EXPECT_EQ(target.Canvas()->Pixels(1, 6), clWhite);
}

namespace {

// A report-style list view of three columns on a form, with rows whose data
// points into Rows.
struct TListViewFixture {
  TForm Form{nullptr};
  TListView* View = new TListView(&Form);
  int Rows[40] = {};
  TListViewFixture() {
    View->SetName("lvItems");
    View->SetParent(&Form);
    View->SetBounds(0, 0, 300, 120);
    View->SetViewStyle(vsReport);
    View->SetMultiSelect(true);
    for (int w : {50, 80, 120}) View->Columns()->Add()->SetWidth(w);
  }
  // One row per index, in the order given.
  void Fill(std::initializer_list<int> Indexes) {
    View->Items()->Clear();
    for (int i : Indexes) {
      TListItem* item = View->Items()->Add();
      item->SetCaption(IntToStr(i));
      item->SetData(&Rows[i]);
    }
  }
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (int i = 0; i < View->Items()->Count(); ++i)
      if (TListItem* item = View->Items()->Item(i); item->Selected())
        out.push_back(int(static_cast<int*>(item->Data()) - Rows));
    return out;
  }
  std::vector<int> Widths() const {
    std::vector<int> out;
    for (int i = 0; i < View->Columns()->Count(); ++i) out.push_back(View->Columns()->Items(i)->Width());
    return out;
  }
};

}  // namespace

TEST(qzPSUtl, ListViewColumnWidthsGoUnderTheViewsNameAndComeBack) {
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, MakeTestDir("hive") + "user");
  const String key = "Software\\Korvada\\Test\\Spalten";
  TListViewFixture f;
  SaveListViewColumnWidths(f.View, key);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key + "\\lvItems\\ColumnWidths"));
    EXPECT_EQ(reg.ReadInteger("Column0"), 50);
    EXPECT_EQ(reg.ReadInteger("Column2"), 120);
    EXPECT_FALSE(reg.ValueExists("Column3"));
  }
  for (int i = 0; i < 3; ++i) f.View->Columns()->Items(i)->SetWidth(10);
  LoadListViewColumnWidths(f.View, key + "\\");  // a trailing separator names the same key
  EXPECT_EQ(f.Widths(), (std::vector<int>{50, 80, 120}));

  // A column the key holds no width for keeps its own; a missing key, an
  // empty key and no list view change nothing and raise nothing.
  f.View->Columns()->Add()->SetWidth(33);
  f.View->Columns()->Items(0)->SetWidth(10);
  LoadListViewColumnWidths(f.View, key);
  EXPECT_EQ(f.Widths(), (std::vector<int>{50, 80, 120, 33}));
  f.View->Columns()->Items(0)->SetWidth(10);
  LoadListViewColumnWidths(f.View, key + "\\Fehlt");
  LoadListViewColumnWidths(f.View, "");
  SaveListViewColumnWidths(f.View, "");
  LoadListViewColumnWidths(nullptr, key);
  SaveListViewColumnWidths(nullptr, key);
  EXPECT_EQ(f.Widths(), (std::vector<int>{10, 80, 120, 33}));
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, "");
}

TEST(qzPSUtl, ListViewSelectionSurvivesTheRowsBeingMadeAgain) {
  TListViewFixture f;
  f.Fill({0, 1, 2, 3, 4});
  f.View->Items()->Item(3)->SetSelected(true);
  f.View->Items()->Item(1)->SetSelected(true);
  TList saved;
  SaveListViewSelection(f.View, &saved);
  ASSERT_EQ(saved.Count(), 2);  // in row order, not in the order selected
  EXPECT_EQ(saved.Items(0), &f.Rows[1]);
  EXPECT_EQ(saved.Items(1), &f.Rows[3]);

  // The rows made again in another order, one of them gone: the rows of the
  // remembered data are selected, wherever they stand now, and no other.
  f.Fill({4, 3, 2, 0});
  f.View->Items()->Item(3)->SetSelected(true);
  RestoreListViewSelection(f.View, &saved);
  EXPECT_EQ(f.Selected(), (std::vector<int>{3}));

  // The first remembered row below the visible ones is scrolled into view.
  std::initializer_list<int> all = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  f.Fill(all);
  TList far;
  far.Add(&f.Rows[30]);
  far.Add(&f.Rows[35]);
  ASSERT_EQ(f.View->TopItem(), f.View->Items()->Item(0));
  RestoreListViewSelection(f.View, &far);
  EXPECT_EQ(f.Selected(), (std::vector<int>{30, 35}));
  const int top = f.View->TopItem()->Index();
  EXPECT_GT(top, 0);
  EXPECT_LE(top, 30);
  EXPECT_GE(f.View->GetItemAt(5, f.View->ClientHeight() - 2) ? f.View->GetItemAt(5, f.View->ClientHeight() - 2)->Index() : 40, 30);

  // No list view or no list: nothing happens.
  TList none;
  SaveListViewSelection(nullptr, &none);
  SaveListViewSelection(f.View, nullptr);
  RestoreListViewSelection(nullptr, &far);
  RestoreListViewSelection(f.View, nullptr);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(f.Selected(), (std::vector<int>{30, 35}));
}
