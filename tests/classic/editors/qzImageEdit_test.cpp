// The image editor: choosing values by key and by description letter, and
// image cells painted through the editor class.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TextControl.h"

namespace {

struct ImageCells {
  ImageCells() {
    const TColor colors[] = {clRed, clLime, clBlue, clYellow};
    for (TColor c : colors) {
      TBitmap bmp(10, 10);
      bmp.Canvas()->Brush()->SetColor(c);
      bmp.Canvas()->FillRect(TRect(0, 0, 10, 10));
      images.Add(&bmp, nullptr);
    }
    edit.SetTextControl(std::make_unique<TTextModel>(false));
    for (const char* v : {"A", "B", "C"}) edit.Values()->Add(v);
    for (const char* v : {"Apple", "Banana", "Avocado"}) edit.Descriptions()->Add(v);
    edit.SetImages(&images);
    edit.SetBounds(0, 0, 120, 20);
  }
  void Type(char c) { edit.Perform(WM_CHAR, static_cast<unsigned char>(c), 0); }
  TColor PaintAndRead(Integer x, Integer y) {
    std::unique_ptr<TqzEditViewData> d(edit.CreateViewData(true));
    d->BorderStyle = xbsNone;
    d->Bounds = TRect(0, 0, 120, 20);
    TBitmap img;
    img.SetSize(120, 20);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(img.Canvas()->Handle(), TRect(0, 0, 120, 20), white);
    DeleteObject(white);
    edit.ClassType()->Draw(img.Canvas()->Handle(), d->Bounds, nullptr, d.get());
    return ColorToRGB(img.Canvas()->Pixels(x, y));
  }

  TImageList images{nullptr, 10, 10};
  TqzInplaceImageEdit edit{nullptr};
};

}  // namespace

TEST(QzImageEdit, LettersSearchTheDescriptionsAndKeysStep) {
  ImageCells c;
  c.edit.SetIncremental(true);  // navigation keys choose values in a hosted editor
  c.edit.SetEditValue(Variant("A"));
  c.Type('a');
  EXPECT_EQ(c.edit.Text(), "C");
  c.Type('a');
  EXPECT_EQ(c.edit.Text(), "A");
  c.edit.Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(c.edit.Text(), "B");
  c.edit.Perform(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(c.edit.Text(), "C");
  c.edit.Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(c.edit.Text(), "C") << "limited to the last value";
  c.edit.SelectPopupItem(-5, false);
  EXPECT_EQ(c.edit.Text(), "A");
}

TEST(QzImageEdit, TypeAheadFindsDescriptionsThatStartWithUmlautsOrSharpS) {
  ImageCells c;
  for (const char* v : {"D", "E", "F"}) c.edit.Values()->Add(v);
  for (const char* v : {"Äpfel", "Öl", "ßmall"}) c.edit.Descriptions()->Add(v);
  c.edit.SetEditValue(Variant("A"));
  struct Case {
    char32_t typed;
    const char* value;
  } cases[] = {{U'ä', "D"}, {U'Ö', "E"}, {U'ß', "F"}, {U'Ä', "D"}, {U'a', "A"}, {U'ü', "A"}};
  for (const auto& k : cases) {
    c.edit.Perform(WM_CHAR, WPARAM(k.typed), 0);
    EXPECT_EQ(c.edit.Text(), k.value) << Utf8Char(k.typed);
  }
}

TEST(QzImageEdit, CellsShowTheImageOfTheValue) {
  ImageCells c;
  c.edit.SetEditValue(Variant("B"));
  EXPECT_EQ(c.PaintAndRead(2 + 5, 10), ColorToRGB(clLime)) << "the image column at the left";

  c.edit.SetDefaultImages(false);
  c.edit.ImageIndexes()->Add("3");
  c.edit.ImageIndexes()->Add("x");
  c.edit.SetEditValue(Variant("A"));
  EXPECT_EQ(c.PaintAndRead(7, 10), ColorToRGB(clYellow));
  c.edit.SetEditValue(Variant("B"));
  EXPECT_EQ(c.PaintAndRead(7, 10), ColorToRGB(clWhite)) << "no image for an index that is not a number";
  c.edit.SetEditValue(Variant("C"));
  EXPECT_EQ(c.PaintAndRead(7, 10), ColorToRGB(clBlue)) << "beyond the indexes the position counts";

  c.edit.SetShowDescription(false);
  // The content leaves the drop-down button 16 pixels at the right.
  const Integer centre = 2 + (120 - 4 - 16) / 2;
  EXPECT_EQ(c.PaintAndRead(centre, 10), ColorToRGB(clBlue)) << "centred without a description";
  EXPECT_EQ(c.PaintAndRead(7, 10), ColorToRGB(clWhite));
}

namespace {

class TRestyled : public TqzInplaceImageEdit {
 public:
  using TqzInplaceImageEdit::TqzInplaceImageEdit;
  int Changes = 0;
  void StyleChanged() override {
    ++Changes;
    TqzInplaceImageEdit::StyleChanged();
  }
};

}  // namespace

TEST(QzImageEdit, ListSettersCopyTheListAndRestyle) {
  TRestyled edit(nullptr);
  TStringList source;
  source.Add("Ä");
  source.Add("B");
  using Setter = void (TqzInplaceImageEdit::*)(TStrings*);
  using Getter = TStrings* (TqzInplaceImageEdit::*)() const;
  const std::pair<Setter, Getter> lists[] = {{&TqzInplaceImageEdit::SetValues, &TqzInplaceImageEdit::Values},
                                             {&TqzInplaceImageEdit::SetDescriptions, &TqzInplaceImageEdit::Descriptions},
                                             {&TqzInplaceImageEdit::SetImageIndexes, &TqzInplaceImageEdit::ImageIndexes}};
  for (const auto& [set, get] : lists) {
    const int before = edit.Changes;
    (edit.*set)(&source);
    EXPECT_EQ(edit.Changes, before + 1);
    TStrings* copy = (edit.*get)();
    ASSERT_NE(copy, &source) << "a copy, not the caller's list";
    EXPECT_EQ(copy->Text(), source.Text());
  }
  source.Add("C");
  EXPECT_EQ(edit.Values()->Count(), 2);
}

TEST(QzImageEdit, MultiLineDescriptionsWrapInTheCell) {
  ImageCells c;
  c.edit.SetEditValue(Variant("A"));
  for (const bool multi : {false, true}) {
    c.edit.SetMultiLineText(multi);
    std::unique_ptr<TqzEditViewData> d(c.edit.CreateViewData(true));
    EXPECT_EQ(d->Layout, multi ? 3 : 0);
  }
}

TEST(QzImageEdit, AChangeWithoutAWindowIsAnnouncedOnce) {
  TqzInplaceImageEdit edit(nullptr);
  ASSERT_FALSE(edit.HandleAllocated());
  int changes = 0;
  edit.SetOnChange(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  edit.SetText("B");
  EXPECT_EQ(changes, 1);
  edit.SetText("C");
  EXPECT_EQ(changes, 2);
}
