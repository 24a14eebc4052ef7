// The image combo box: the images new items take, the item lookups and the
// display comparison, the editor's layout, the list's wrapped rows and its
// width, the image painted in the editor and in the list, the edit value that
// follows the picked item, the filter helper and the registration.
#include <gtest/gtest.h>

#include <memory>

#include "editors/more/kvImageComboBox.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"

namespace {

// Three solid images of 16 by 16: red, green, blue.
std::unique_ptr<TCustomImageList> ThreeImages(TComponent* AOwner) {
  auto list = std::make_unique<TCustomImageList>(AOwner, 16, 16);
  TBitmap strip(48, 16);
  const TColor colors[] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) {
    strip.Canvas()->Brush()->SetColor(colors[i]);
    strip.Canvas()->FillRect(TRect(i * 16, 0, i * 16 + 16, 16));
  }
  list->Add(&strip, nullptr);
  return list;
}

void AddItems(TkvCustomImageComboBoxProperties* p, std::initializer_list<std::pair<const char*, int>> AItems) {
  for (auto [description, value] : AItems) {
    TkvImageComboBoxItem* item = p->Items()->Add();
    item->SetDescription(description);
    item->SetValue(Variant(value));
  }
}

int CountColor(TBitmap& ABitmap, const TRect& R, COLORREF AColor) {
  int n = 0;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) n += Px(ABitmap, x, y) == AColor;
  return n;
}

class ImageComboBoxTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Images = ThreeImages(nullptr);
  }
  void TearDown() override {
    ContainerWindowTest::TearDown();
    Images.reset();
  }
  TkvImageComboBox* Add(int y = 10, int w = 160) {
    auto* e = new TkvImageComboBox(Form);
    e->SetBounds(10, y, w, 21);
    e->SetParent(Form);
    return e;
  }
  std::unique_ptr<TCustomImageList> Images;
};

TEST_F(ImageComboBoxTest, NewItemsTakeTheImagesThereAre) {
  TkvImageComboBoxProperties p(nullptr);
  p.SetImages(Images.get());
  for (int i = 0; i < 5; ++i) p.Items()->Add();
  std::vector<int> indexes;
  for (int i = 0; i < 5; ++i) indexes.push_back(p.Items()->GetItem(i)->ImageIndex());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, -1, -1}));
  EXPECT_EQ(p.DropDownListStyle(), lsFixedList);
  // A freed list is forgotten.
  auto other = ThreeImages(nullptr);
  p.SetLargeImages(other.get());
  other.reset();
  EXPECT_EQ(p.LargeImages(), nullptr);
}

TEST_F(ImageComboBoxTest, FindFunctionsAndTheDisplayComparison) {
  TkvImageComboBoxProperties p(nullptr);
  AddItems(&p, {{"Eins", 1}, {"Zwei", 2}, {"Zwei", 3}});
  p.Items()->GetItem(1)->SetImageIndex(0);
  p.Items()->GetItem(2)->SetImageIndex(1);
  p.SetDefaultDescription("keins");
  EXPECT_EQ(p.FindItemByValue(Variant(2)), p.Items()->GetItem(1));
  EXPECT_EQ(p.FindItemByValue(Variant(2.0)), p.Items()->GetItem(1)) << "equal values of two types";
  EXPECT_EQ(p.FindItemByValue(Variant(9)), nullptr);
  EXPECT_EQ(p.FindItemByDescription("zWEI"), p.Items()->GetItem(1));
  EXPECT_TRUE(p.FindLookupText("eins"));
  EXPECT_EQ(p.GetDisplayText(Variant(9), false), "keins");
  EXPECT_EQ(p.GetDisplayText(Variant(1), false), "Eins");
  EXPECT_TRUE(p.CompareDisplayValues(Variant(2), Variant(3))) << "the same description without images";
  p.SetImages(Images.get());
  EXPECT_FALSE(p.CompareDisplayValues(Variant(2), Variant(3))) << "different images";
  p.SetShowDescriptions(false);
  EXPECT_EQ(p.FindItemByDescription("Eins"), nullptr);
  String text;
  Integer image = 5;
  p.GetValueInfo(Variant(3), text, image);
  EXPECT_EQ(text, "");
  EXPECT_EQ(image, 1);
  EXPECT_EQ(p.GetDisplayText(Variant(1), false), "Eins") << "the grid's text whatever ShowDescriptions says";
}

TEST_F(ImageComboBoxTest, TheEditorsLayout) {
  TkvEditStyle style(nullptr, true, nullptr, cssNormal);
  auto bitmap = Surface(200, 21);
  TkvCanvas canvas(bitmap->Canvas());
  struct {
    const char* Name;
    bool Show;
    TkvImageAlign Align;
    int Width;
  } cases[] = {{"left", true, iaLeft, 160}, {"right", true, iaRight, 160}, {"image alone", false, iaLeft, 160},
               {"too narrow", true, iaLeft, 38}};
  for (const auto& c : cases) {
    TkvImageComboBoxProperties p(nullptr);
    p.SetShowDescriptions(c.Show);
    p.SetImageAlign(c.Align);
    std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, false));
    TkvImageComboBoxViewInfo plain, vi;
    const TRect bounds(0, 0, c.Width, 21);
    data->Calculate(&canvas, bounds, TPoint(-1, -1), mbcNone, TShiftState(), &plain, true);
    const TRect client = plain.ClientRect;
    p.SetImages(Images.get());
    std::unique_ptr<TkvCustomEditViewData> withImages(p.CreateViewData(&style, false));
    withImages->Calculate(&canvas, bounds, TPoint(-1, -1), mbcNone, TShiftState(), &vi, true);
    const int top = client.Top + (client.Height() - 16) / 2;
    if (client.Width() - 4 <= 16) {
      EXPECT_LE(vi.TextArea.Width(), 0) << c.Name << ": no room for text";
      continue;
    }
    TRect image;
    if (!c.Show) {
      const int left = client.Left + 2 + (client.Width() - 4 - 16) / 2;
      image = TRect(left, top, left + 16, top + 16);
    } else if (c.Align == iaLeft) {
      image = TRect(client.Left + 2, top, client.Left + 18, top + 16);
      EXPECT_EQ(vi.TextArea.Left, image.Right + 4) << c.Name;
      EXPECT_EQ(vi.TextArea.Right, client.Right - 2) << c.Name;
    } else {
      image = TRect(client.Right - 18, top, client.Right - 2, top + 16);
      EXPECT_EQ(vi.TextArea.Right, image.Left - 4) << c.Name << ": the text ends 2 pixels before the image";
    }
    EXPECT_EQ(vi.ImageRect, image) << c.Name;
  }
}

TEST_F(ImageComboBoxTest, ThePickedItemsValueIsTheEditValue) {
  auto* e = Add();
  AddItems(e->Properties(), {{"Eins", 10}, {"Zwei", 20}, {"Drei", 30}});
  ShowForm();
  e->SetFocus();
  Pump();
  e->SetDroppedDown(true);
  Pump();
  auto* list = dynamic_cast<TkvCustomEditListBox*>(e->LookupData()->GetActiveControl());
  ASSERT_NE(list, nullptr);
  list->SetItemIndex(1);
  Key(VK_RETURN, "\r");
  EXPECT_EQ(e->EditValue().AsInteger(), 20);
  EXPECT_EQ(e->Text(), "Zwei");
  e->SetEditValue(Variant(30));
  EXPECT_EQ(e->LookupData()->CurrentKey(), 2) << "the current item follows the value";
  e->SetEditValue(Variant(99));
  EXPECT_EQ(e->LookupData()->CurrentKey(), -1);
}

TEST_F(ImageComboBoxTest, WrappedRowsGrowAndThePopupIsAsWideAsTheEditor) {
  auto* e = Add(10, 120);
  TkvImageComboBoxProperties* p = e->Properties();
  p->SetMultiLineText(true);
  AddItems(p, {{"kurz", 1}, {"ein recht langer Text, der in der Liste umbrochen wird", 2}});
  ShowForm();
  e->SetFocus();
  Pump();
  e->SetDroppedDown(true);
  Pump();
  auto* list = dynamic_cast<TkvImageComboBoxListBox*>(e->LookupData()->List());
  ASSERT_NE(list, nullptr);
  list->GetHeightForRows(2);
  EXPECT_GT(list->GetItemHeight(1), 2 * list->GetItemHeight(0) - 2) << "the long row wraps";
  EXPECT_EQ(e->PopupWindow()->Width(), e->GetPopupOwnerBounds().Width()) << "as wide as the editor";
  e->SetDroppedDown(false);
  p->SetMultiLineText(false);
  e->SetDroppedDown(true);
  Pump();
  EXPECT_GT(e->PopupWindow()->Width(), e->GetPopupOwnerBounds().Width()) << "single lines: the widest description";
}

TEST_F(ImageComboBoxTest, TheImageStandsRightInTheEditorAndTheList) {
  auto* e = Add();
  TkvImageComboBoxProperties* p = e->Properties();
  p->SetImages(Images.get());
  p->SetImageAlign(iaRight);
  AddItems(p, {{"Eins", 1}, {"Zwei", 2}});
  e->SetEditValue(Variant(1));
  ShowForm();
  auto shot = Surface(e->Width(), e->Height());
  e->Perform(WM_PAINT, reinterpret_cast<WPARAM>(shot->Canvas()->Handle()), 0);
  auto* vi = dynamic_cast<TkvImageComboBoxViewInfo*>(e->EditViewInfo());
  ASSERT_NE(vi, nullptr);
  EXPECT_EQ(vi->ImageIndex, 0);
  EXPECT_EQ(CountColor(*shot, vi->ImageRect, RGB(255, 0, 0)), 16 * 16) << "the red image at its rectangle";
  EXPECT_EQ(CountColor(*shot, TRect(0, 0, vi->ImageRect.Left, e->Height()), RGB(255, 0, 0)), 0);
  e->SetDroppedDown(true);
  Pump();
  auto* list = dynamic_cast<TkvImageComboBoxListBox*>(e->LookupData()->List());
  ASSERT_NE(list, nullptr);
  auto rows = Surface(list->Width(), list->Height());
  list->Perform(WM_PAINT, reinterpret_cast<WPARAM>(rows->Canvas()->Handle()), 0);
  const int rowHeight = list->GetItemHeight(0);
  const TRect second(list->ClientWidth() - 24, rowHeight, list->ClientWidth(), 2 * rowHeight);
  EXPECT_GT(CountColor(*rows, second, RGB(0, 255, 0)), 200) << "the green image at the row's right end";
  EXPECT_EQ(CountColor(*rows, TRect(0, 0, list->ClientWidth() / 2, list->Height()), RGB(0, 255, 0)), 0);
}

TEST_F(ImageComboBoxTest, FilterHelperAndRegistration) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvImageComboBoxProperties::StaticClass()),
            TkvFilterImageComboBoxHelper::StaticClass());
  auto helper = TkvFilterImageComboBoxHelper::StaticClass();
  BuilderOperatorSet ops;
  helper->GetOperatorSet(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops, (BuilderOperatorSet{BuilderOperator(1), BuilderOperator(2)} + kvFilterBlanks));
  TkvImageComboBoxProperties source(nullptr), prepared(nullptr);
  source.SetDropDownListStyle(lsEditList);
  source.SetShowDescriptions(false);
  prepared.Assign(&source);
  helper->PrepareProperties(&prepared, &source, false);
  EXPECT_EQ(prepared.DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(prepared.ShowDescriptions());
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvImageComboBoxProperties::StaticClass()), 0);
}

}  // namespace
