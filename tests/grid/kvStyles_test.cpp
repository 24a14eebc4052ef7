// Styles: resolving view parameters through an extra style, the index's
// style, style sheets and the element's defaults; change propagation to the
// elements that use a style or a sheet; styles and sheets going away; sheets
// refused for cycles and for another styles class.
#include "grid/kvStyles.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An element's styles: defaults of its own and a log of reported indexes.
class TTestStyles : public TkvStyles {
  DECLARE_CLASS(TTestStyles, TkvStyles)
 public:
  explicit TTestStyles(TPersistent* AOwner) : TkvStyles(AOwner) { fDefaultFont.SetName("Default"); }
  std::vector<int> changes;
  TFont fDefaultFont;
  void StylesChanged(int AIndex) override { changes.push_back(AIndex); }

 protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override {
    TkvStyles::GetDefaultViewParams(AIndex, AData, AParams);
    AParams.Color = static_cast<TColor>(0x100 + AIndex);
    AParams.TextColor = static_cast<TColor>(0x200 + AIndex);
    AParams.Font = &fDefaultFont;
  }
};
IMPLEMENT_CLASS(TTestStyles)

class TTestStyleSheet : public TkvCustomStyleSheet {
  DECLARE_CLASS(TTestStyleSheet, TkvCustomStyleSheet)
 public:
  using TkvCustomStyleSheet::TkvCustomStyleSheet;
  TkvCustomStylesClass GetSheetStylesClass() const override { return TTestStyles::StaticClass(); }
};
IMPLEMENT_CLASS(TTestStyleSheet)

struct StylesFixture : ::testing::Test {
  TComponent form{nullptr};
  TkvStyleRepository* repository = NewComponent<TkvStyleRepository>(&form);
  TTestStyles styles{&form};

  TkvStyle* NewStyle(TColor AColor = clDefault, TColor ATextColor = clDefault) {
    auto* style = static_cast<TkvStyle*>(repository->CreateStyle(TkvStyle::StaticClass()));
    style->SetColor(AColor);
    style->SetTextColor(ATextColor);
    return style;
  }
  TTestStyleSheet* NewSheet() {
    return static_cast<TTestStyleSheet*>(repository->CreateStyleSheet(TTestStyleSheet::StaticClass()));
  }
  TkvViewParams Params(TkvCustomStyles& AStyles, int AIndex, TkvCustomStyle* AExtra = nullptr) {
    TkvViewParams p;
    AStyles.GetViewParams(AIndex, nullptr, AExtra, p);
    return p;
  }
};

}  // namespace

TEST_F(StylesFixture, ViewParametersResolveValueByValue) {
  TkvStyle* red = NewStyle(clRed);
  TkvStyle* blueText = NewStyle(clDefault, clBlue);
  TkvStyle* withFont = NewStyle();
  withFont->Font()->SetName("Own");
  TkvStyle* both = NewStyle(clLime, clYellow);
  TTestStyleSheet* sheet = NewSheet();
  sheet->Styles()->SetStyle(2, both);
  styles.SetStyle(0, red);
  styles.SetStyle(1, withFont);
  styles.AssignStyleSheet(sheet);
  struct Case {
    const char* what;
    int index;
    TkvCustomStyle* extra;
    TColor color, textColor;
    const char* font;
  };
  const Case cases[] = {
      {"no style: the defaults", 5, nullptr, static_cast<TColor>(0x105), static_cast<TColor>(0x205), "Default"},
      {"a colour only", 0, nullptr, clRed, static_cast<TColor>(0x200), "Default"},
      {"a font only", 1, nullptr, static_cast<TColor>(0x101), static_cast<TColor>(0x201), "Own"},
      {"an extra style goes first", 0, blueText, clRed, clBlue, "Default"},
      {"an extra style over the sheet", 2, red, clRed, clYellow, "Default"},
      {"from the sheet", 2, nullptr, clLime, clYellow, "Default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TkvViewParams p = Params(styles, c.index, c.extra);
    EXPECT_EQ(p.Color, c.color);
    EXPECT_EQ(p.TextColor, c.textColor);
    ASSERT_NE(p.Font, nullptr);
    EXPECT_EQ(p.Font->Name(), c.font);
    EXPECT_EQ(p.Bitmap, nullptr);
  }
  EXPECT_EQ(styles.HighestDefaultIndex(), 5);
}

TEST_F(StylesFixture, AssignedValuesFollowTheValues) {
  TkvStyle* style = NewStyle();
  EXPECT_TRUE(style->AssignedValues().Empty());
  style->SetColor(clRed);
  EXPECT_TRUE(style->AssignedValues().Contains(svColor));
  style->SetColor(clDefault);
  EXPECT_FALSE(style->AssignedValues().Contains(svColor));
  TBitmap picture;
  picture.SetSize(2, 2);
  style->SetBitmap(&picture);
  EXPECT_TRUE(style->AssignedValues().Contains(svBitmap));
  styles.SetStyle(0, style);
  EXPECT_EQ(styles.GetStyleBitmap(0), style->Bitmap());
  EXPECT_EQ(Params(styles, 0).Bitmap, style->Bitmap());
  styles.SetBitmapInViewParams(false);
  EXPECT_EQ(Params(styles, 0).Bitmap, nullptr);
  style->SetBitmap(nullptr);
  EXPECT_FALSE(style->AssignedValues().Contains(svBitmap));
  EXPECT_EQ(styles.GetStyleBitmap(0), nullptr);
  style->Font()->SetSize(20);
  EXPECT_TRUE(style->AssignedValues().Contains(svFont));
  style->RestoreStyleDefaults();
  EXPECT_TRUE(style->AssignedValues().Empty());
  EXPECT_EQ(style->Font()->Size(), 20);
  EXPECT_FALSE(IsStyleValueAssigned(nullptr, svColor));
}

TEST_F(StylesFixture, ChangesReachEveryUserDirectlyAndThroughSheets) {
  TkvStyle* style = NewStyle(clRed);
  TTestStyleSheet* base = NewSheet();
  TTestStyleSheet* derived = NewSheet();
  derived->Styles()->AssignStyleSheet(base);
  TTestStyles other(&form);
  styles.AssignStyleSheet(derived);
  other.SetStyle(4, style);
  base->Styles()->SetStyle(3, style);
  EXPECT_EQ(styles.changes, std::vector<int>{3});  // through both sheets
  EXPECT_EQ(other.changes, std::vector<int>{4});
  // Setting the style already effective through the sheet stores nothing.
  styles.changes.clear();
  styles.SetStyle(3, style);
  EXPECT_EQ(styles.Count(), 0);
  EXPECT_TRUE(styles.changes.empty());
  style->SetColor(clBlue);
  EXPECT_EQ(styles.changes, std::vector<int>{3});
  EXPECT_EQ(other.changes, (std::vector<int>{4, 4}));
  // The style freed under two users: both report the index and fall back.
  styles.changes.clear();
  other.changes.clear();
  delete style;
  EXPECT_EQ(styles.changes, std::vector<int>{3});
  EXPECT_EQ(other.changes, std::vector<int>{4});
  EXPECT_EQ(other.GetStyle(4), nullptr);
  EXPECT_EQ(Params(styles, 3).Color, static_cast<TColor>(0x103));
  EXPECT_EQ(repository->StyleCount(), 0);
  // Switching sheets reports the indexes of both, each once.
  TkvStyle* a = NewStyle(clRed);
  base->Styles()->SetStyle(1, a);
  TTestStyleSheet* third = NewSheet();
  third->Styles()->SetStyle(1, a);
  third->Styles()->SetStyle(7, a);
  styles.changes.clear();
  styles.AssignStyleSheet(third);
  EXPECT_EQ(styles.changes, (std::vector<int>{1, 7}));
  // A sheet freed: its users drop it.
  delete third;
  EXPECT_EQ(styles.StyleSheet(), nullptr);
}

TEST_F(StylesFixture, RefusedSheets) {
  TTestStyleSheet* a = NewSheet();
  TTestStyleSheet* b = NewSheet();
  auto* plain = static_cast<TkvCustomStyleSheet*>(repository->CreateStyleSheet(TkvCustomStyleSheet::StaticClass()));
  EXPECT_FALSE(styles.CanUseStyleSheet(plain));  // another styles class
  styles.AssignStyleSheet(plain);
  EXPECT_EQ(styles.StyleSheet(), nullptr);
  EXPECT_FALSE(a->Styles()->CanUseStyleSheet(a));  // its own
  b->Styles()->AssignStyleSheet(a);
  EXPECT_EQ(b->Styles()->StyleSheet(), a);
  a->Styles()->AssignStyleSheet(b);  // a cycle
  EXPECT_EQ(a->Styles()->StyleSheet(), nullptr);
  EXPECT_TRUE(styles.CanUseStyleSheet(nullptr));
}

TEST_F(StylesFixture, SheetCaptionAndTheRepository) {
  TTestStyleSheet* sheet = NewSheet();
  sheet->SetName("Sheet1");
  EXPECT_EQ(sheet->Caption(), "Sheet1");
  sheet->SetCaption("SHEET1");
  EXPECT_FALSE(sheet->IsCaptionStored());
  sheet->SetCaption("Grau");
  EXPECT_EQ(sheet->Caption(), "Grau");
  TkvStyle* style = NewStyle();
  EXPECT_EQ(style->GetParentComponent(), repository);
  EXPECT_TRUE(style->HasParent());
  std::vector<TComponent*> children;
  // Every style; a sheet only under the root that owns it.
  repository->GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
  EXPECT_EQ(children, (std::vector<TComponent*>{style}));
  children.clear();
  repository->GetChildren([&](TComponent* c) { children.push_back(c); }, repository);
  EXPECT_EQ(children, (std::vector<TComponent*>{style, sheet}));
  styles.SetStyle(0, style);
  styles.AssignStyleSheet(sheet);
  delete repository;  // frees the style and the sheet; the element keeps nothing of them
  repository = nullptr;
  EXPECT_EQ(styles.GetStyle(0), nullptr);
  EXPECT_EQ(styles.StyleSheet(), nullptr);
}

// ---------------------------------------------------------------------------
// Streaming
// ---------------------------------------------------------------------------

namespace {
String Written(TComponent* AComponent) {
  TMemoryStream stream;
  stream.WriteComponent(AComponent);
  return String(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

void ReadInto(const String& ABytes, TComponent* AComponent) {
  TReadOnlyMemoryStream stream(ABytes.data(), Int64(ABytes.size()));
  stream.ReadComponent(AComponent);
}
}  // namespace

TEST_F(StylesFixture, AStyleWritesWhatItAssignsAndReadsItBack) {
  TBitmap bitmap(3, 2);
  bitmap.Canvas()->SetPixels(1, 1, clNavy);
  struct Case {
    const char* what;
    std::function<void(TkvStyle*)> set;
    std::vector<const char*> written;
  };
  const Case cases[] = {
      {"nothing", [](TkvStyle*) {}, {}},
      {"a colour", [](TkvStyle* s) { s->SetColor(clRed); }, {"AssignedValues", "Color"}},
      {"a text colour", [](TkvStyle* s) { s->SetTextColor(clBlue); }, {"AssignedValues", "TextColor"}},
      {"a font", [](TkvStyle* s) { s->Font()->SetName("Arial"); s->Font()->SetStyle({fsBold}); },
       {"AssignedValues", "Font"}},
      {"a bitmap", [&](TkvStyle* s) { s->SetBitmap(&bitmap); }, {"AssignedValues", "Bitmap"}},
      {"a colour taken back", [](TkvStyle* s) { s->SetColor(clRed); s->SetColor(clDefault); }, {}},
      {"an assigned font left as it is", [](TkvStyle* s) { s->SetAssignedValues(TkvStyleValues{svFont}); },
       {"AssignedValues", "Font"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TkvStyle* source = NewStyle();
    c.set(source);
    const String written = Written(source);
    for (const char* name : {"AssignedValues", "Color", "TextColor", "Font", "Bitmap"}) {
      const bool expected = std::find_if(c.written.begin(), c.written.end(),
                                         [&](const char* n) { return String(n) == name; }) != c.written.end();
      EXPECT_EQ(written.find(String(1, char(strlen(name))) + name) != String::npos, expected) << name;
    }
    TkvStyle* read = NewStyle();
    ReadInto(written, read);
    EXPECT_EQ(read->AssignedValues(), source->AssignedValues());
    EXPECT_EQ(read->Color(), source->Color());
    EXPECT_EQ(read->TextColor(), source->TextColor());
    EXPECT_EQ(read->Font()->Name(), source->Font()->Name());
    EXPECT_EQ(read->Font()->Style(), source->Font()->Style());
    EXPECT_EQ(read->Bitmap()->SaveToBytes(), source->Bitmap()->SaveToBytes());
  }
}

TEST_F(StylesFixture, ADamagedStyleBitmapIsRefusedByTheReader) {
  TBitmap bitmap(4, 4);
  TkvStyle* source = NewStyle();
  source->SetBitmap(&bitmap);
  String written = Written(source);
  const size_t bmp = written.find("BM");
  ASSERT_NE(bmp, String::npos);
  written[bmp] = 'X';
  TkvStyle* read = NewStyle(clLime);
  EXPECT_THROW(ReadInto(written, read), EReadError);
  EXPECT_TRUE(read->Bitmap()->Empty());
}

TEST_F(StylesFixture, ASheetCaptionIsWrittenOnlyWhileSetAndBuiltInAlways) {
  TTestStyleSheet* sheet = NewSheet();
  sheet->SetName("Sheet1");
  const String plain = Written(sheet);
  EXPECT_EQ(plain.find("Caption"), String::npos);
  EXPECT_NE(plain.find("BuiltIn"), String::npos);
  sheet->SetCaption("sheet1");
  EXPECT_EQ(Written(sheet), plain) << "a caption equal to the name is none";
  sheet->SetCaption("Grau");
  TComponent otherForm(nullptr);
  auto* read = static_cast<TTestStyleSheet*>(repository->CreateStyleSheetEx(TTestStyleSheet::StaticClass(), &otherForm));
  ReadInto(Written(sheet), read);
  EXPECT_EQ(read->Caption(), "Grau");
  EXPECT_TRUE(read->IsCaptionStored());
}

// ---------------------------------------------------------------------------
// The control's font and design links
// ---------------------------------------------------------------------------

TEST_F(StylesFixture, TheControlsFontChangesReachTheIndexesThatUseIt) {
  // Defaults in the control's font, as the grid's elements have.
  class TControlStyles : public TTestStyles {
   public:
    using TTestStyles::TTestStyles;

   protected:
    void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override {
      TTestStyles::GetDefaultViewParams(AIndex, AData, AParams);
      if (Control()) AParams.Font = Control()->Font();
    }
  };
  auto* control = new TkvControl(nullptr);
  auto elementStyles = std::make_unique<TControlStyles>(&form);
  elementStyles->SetControl(control);
  TkvStyle* withFont = NewStyle();
  withFont->Font()->SetName("Own");
  elementStyles->SetStyle(1, withFont);
  for (int index : {0, 1, 2}) Params(*elementStyles, index);
  elementStyles->changes.clear();
  control->Font()->SetSize(14);
  EXPECT_EQ(elementStyles->changes, (std::vector<int>{0, 2})) << "the index with a font of its own is left alone";
  elementStyles->SetControl(nullptr);
  elementStyles->changes.clear();
  control->Font()->SetSize(9);
  EXPECT_TRUE(elementStyles->changes.empty());
  // Either may go first.
  elementStyles->SetControl(control);
  elementStyles.reset();
  control->Font()->SetSize(11);
  TTestStyles late(&form);
  late.SetControl(control);
  delete control;
  EXPECT_EQ(late.Control(), nullptr);
}

TEST_F(StylesFixture, ASheetLinksTheOwnersOfItsStylesButItsOwn) {
  // A sheet on the form with styles of the form and of another module.
  class TLinkedSheet : public TTestStyleSheet {
   public:
    using TTestStyleSheet::TTestStyleSheet;
    std::vector<TComponent*> Links() {
      std::vector<TComponent*> links;
      GetDesignLinkedComponents(links);
      return links;
    }
  };
  TComponent module(nullptr);
  auto* sheet = NewComponent<TLinkedSheet>(&form);
  auto* foreign = static_cast<TkvStyle*>(repository->CreateStyleEx(TkvStyle::StaticClass(), &module));
  auto* foreign2 = static_cast<TkvStyle*>(repository->CreateStyleEx(TkvStyle::StaticClass(), &module));
  sheet->Styles()->SetStyle(0, repository->CreateStyleEx(TkvStyle::StaticClass(), &form));
  EXPECT_TRUE(sheet->Links().empty());
  sheet->Styles()->SetStyle(1, foreign);
  sheet->Styles()->SetStyle(2, foreign2);
  EXPECT_EQ(sheet->Links(), (std::vector<TComponent*>{&module}));
  delete sheet;
}
