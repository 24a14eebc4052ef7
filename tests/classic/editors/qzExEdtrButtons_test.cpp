// The button editor's button collection, the image editor's value-to-image
// rule and the placing of a check box and its caption.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"

namespace {

struct Buttons {
  TComponent owner{nullptr};
  TqzEditButtons buttons{&owner, TqzEditButton::StaticClass()};
};

std::unique_ptr<TStringList> List(std::initializer_list<const char*> items) {
  auto list = std::make_unique<TStringList>();
  for (const char* s : items) list->Add(s);
  return list;
}

}  // namespace

TEST(QzEditButtons, EightButtonsAtMostAndTheSoleButtonIsTheDefault) {
  Buttons b;
  TqzEditButton* first = b.buttons.Add();
  EXPECT_TRUE(first->Default());
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Kind(), bkEllipsis);
  for (int i = 1; i < 8; ++i) b.buttons.Add();
  EXPECT_EQ(b.buttons.Count(), 8);
  try {
    b.buttons.Add();
    FAIL() << "a ninth button";
  } catch (const Exception& e) {
    EXPECT_EQ(String(e.Message()), "Too many buttons ( >= 8)");
  }
  EXPECT_EQ(b.buttons.Count(), 8);

  b.buttons.Items(5)->SetDefault(true);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b.buttons.Items(i)->Default(), i == 5) << i;
  while (b.buttons.Count() > 1) b.buttons.Delete(0);
  EXPECT_TRUE(b.buttons.Items(0)->Default());
}

TEST(QzEditButtons, LoadingOwnerLeavesTheDefaultAlone) {
  Buttons b;
  b.owner.BeginLoading();
  TqzEditButton* only = b.buttons.Add();
  EXPECT_FALSE(only->Default());
}

TEST(QzEditButtons, VisibleButtonsAndAssignment) {
  Buttons b;
  for (int i = 0; i < 4; ++i) b.buttons.Add();
  b.buttons.Items(0)->SetVisible(false);
  b.buttons.Items(2)->SetVisible(false);
  EXPECT_EQ(b.buttons.VisibleCount(), 2);
  EXPECT_EQ(b.buttons.VisibleIndexToIndex(0), 1);
  EXPECT_EQ(b.buttons.VisibleIndexToIndex(1), 3);
  EXPECT_EQ(b.buttons.VisibleIndexToIndex(2), -1);
  EXPECT_EQ(b.buttons.VisibleItem(1), b.buttons.Items(3));
  EXPECT_EQ(b.buttons.VisibleItem(2), nullptr);

  TqzEditButton* source = b.buttons.Items(1);
  source->SetKind(bkGlyph);
  source->SetLeftAlignment(true);
  source->SetWidth(21);
  TBitmap glyph(6, 4);
  source->SetGlyph(&glyph);
  Buttons other;
  TqzEditButton* copy = other.buttons.Add();
  copy->Assign(source);
  EXPECT_EQ(copy->Kind(), bkGlyph);
  EXPECT_TRUE(copy->LeftAlignment());
  EXPECT_EQ(copy->Width(), 21);
  ASSERT_TRUE(copy->HasGlyph());
  EXPECT_EQ(copy->Glyph()->Width(), 6);
  EXPECT_NE(copy->Glyph(), source->Glyph());

  copy->RestoreDefaults();
  EXPECT_EQ(copy->Kind(), bkEllipsis);
  EXPECT_FALSE(copy->HasGlyph());
  EXPECT_EQ(copy->Width(), 0);
  EXPECT_TRUE(copy->Default()) << "the default mark stays";
  source->SetGlyph(nullptr);
  EXPECT_FALSE(source->HasGlyph());
}

TEST(QzImageIndex, ValuesDescriptionsAndExplicitIndexes) {
  auto values = List({"A", "B", "C"});
  auto descriptions = List({"Apple", "Banana"});
  auto indexes = List({"3", "x"});
  struct Case { const char* value; bool defaults; Integer description; Integer image; };
  for (Case c : {Case{"A", false, 0, 3}, Case{"B", false, 1, -1}, Case{"C", false, -1, 2}, Case{"A", true, 0, 0},
                 Case{"C", true, -1, 2}, Case{"Z", false, -1, -1}}) {
    Integer description = 99, image = 99;
    GetImageIndexForValue(c.value, indexes.get(), description, image, c.defaults, values.get(), descriptions.get());
    EXPECT_EQ(description, c.description) << c.value << c.defaults;
    EXPECT_EQ(image, c.image) << c.value << c.defaults;
  }
}

TEST(QzCheckRects, GlyphSizeAndPlacement) {
  Integer w = 0, h = 0;
  EXPECT_FALSE(GetCheckGlyphSize(nullptr, 6, w, h));
  EXPECT_EQ(w, qzCheckBoxWidth());
  TBitmap strip(60, 12);
  EXPECT_TRUE(GetCheckGlyphSize(&strip, 3, w, h));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 12);
  EXPECT_FALSE(GetCheckGlyphSize(&strip, 0, w, h));
  TBitmap empty;
  EXPECT_FALSE(GetCheckGlyphSize(&empty, 3, w, h));

  struct Case { TAlignment alignment; TRect check; TRect text; };
  for (Case c : {Case{taLeftJustify, TRect(12, 15, 25, 28), TRect(28, 12, 108, 31)},
                 Case{taRightJustify, TRect(95, 15, 108, 28), TRect(12, 12, 92, 31)},
                 Case{taCenter, TRect(53, 15, 66, 28), TRect()}}) {
    TRect check, text(10, 10, 110, 33);
    CalcCheckRects(13, 13, check, text, c.alignment);
    EXPECT_EQ(check, c.check) << int(c.alignment);
    EXPECT_EQ(text, c.text) << int(c.alignment);
  }
}
