// The popup list box (item heights, its window, hot tracking, image items)
// and the drop-down protocol around a real list: the image editor's popup
// opened, sized, driven by keys, mouse and drags, and closed from outside.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"

namespace {

void Pump() { Application->ProcessMessages(); }

TBitmap* Filled(TBitmap& bmp, TColor color) {
  bmp.Canvas()->Brush()->SetColor(color);
  bmp.Canvas()->FillRect(TRect(0, 0, bmp.Width(), bmp.Height()));
  return &bmp;
}

void FillImages(TImageList& images, std::initializer_list<TColor> colors) {
  for (TColor c : colors) {
    TBitmap bmp(images.Width(), images.Height());
    images.Add(Filled(bmp, c), nullptr);
  }
}

// An image editor on a shown form, its popup list filled with five values.
class PopupListTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    other = new TqzInplaceTextEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 200, 100, 21);
    edit = new TqzInplaceImageEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 22);
    FillImages(images, {clRed, clLime, clBlue, clYellow, clAqua});
    for (const char* v : {"A", "B", "C", "D", "E"}) edit->Values()->Add(v);
    for (const char* v : {"Apple", "Banana", "Cherry", "Date", "Elderberry"}) edit->Descriptions()->Add(v);
    edit->SetImages(&images);
    edit->SetEditValue(Variant("B"));
    form->Show();
    Pump();
    edit->SetFocus();
    Pump();
  }
  void TearDown() override { form.reset(); }

  TqzPopupImageListBox* List() const { return edit->PopupListBox(); }
  bool Open() const { return edit->ListVisible() && IsWindowVisible(List()->Handle()); }
  void Key(Word vk, bool alt = false) {
    edit->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, alt ? KF_ALTDOWN_LPARAM : 0);
    Pump();
  }
  TPoint OnItem(int index) const {
    const TRect r = List()->ItemRect(index);
    return List()->ClientToScreen(TPoint(r.Left + 20, (r.Top + r.Bottom) / 2));
  }
  static void Press(TPoint p) {
    InputMouseMove(p);
    InputMouseButton(p, TInputButton::Left, true);
    Pump();
  }
  static void Release(TPoint p) {
    InputMouseMove(p);
    InputMouseButton(p, TInputButton::Left, false);
    Pump();
  }

  std::unique_ptr<TForm> form;
  TqzInplaceTextEdit* other = nullptr;
  TqzInplaceImageEdit* edit = nullptr;
  TImageList images{nullptr, 10, 10};
};

}  // namespace

TEST(QzPopupListBox, ItemHeightFollowsTheFontAndTheImages) {
  TForm form(Application);
  TCustomqzPopupListBox plain(&form);
  plain.HandleNeeded();
  plain.Canvas()->Font()->Assign(plain.Font());
  const Integer text = plain.Canvas()->TextHeight("Wg");
  EXPECT_EQ(plain.RealItemHeight(), text) << "an empty list measures as well";
  plain.Items()->Add("x");
  EXPECT_EQ(plain.ItemRect(0).Height(), text);

  struct TCase {
    Integer ImageHeight;  // 0: no images
    Integer Expected;
  } cases[] = {{0, text + 5}, {text, text + 5}, {text + 10, text + 12}};
  for (const TCase& c : cases) {
    TqzPopupImageListBox list(&form);
    TImageList tall(nullptr, 10, std::max<Integer>(c.ImageHeight, 1));
    if (c.ImageHeight > 0) list.SetImages(&tall);
    list.AddItem("Apple", 0);
    EXPECT_EQ(list.RealItemHeight(), c.Expected) << "images " << c.ImageHeight;
    EXPECT_EQ(list.ItemRect(0).Height(), c.Expected);
    list.SetImages(nullptr);
  }
}

TEST(QzPopupListBox, ATopLevelToolWindowWithThePopupFrameThatNeverTakesTheFocus) {
  TForm form(Application);
  TCustomqzPopupListBox list(&form);
  list.SetPopupBorderStyle(pbFrame3D);
  list.SetShadow(true);
  list.SetBounds(0, 0, 100, 80);
  list.HandleNeeded();
  const HWND h = list.Handle();
  const NativeInt style = GetWindowLongPtr(h, GWL_STYLE), ex = GetWindowLongPtr(h, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CHILD | WS_BORDER));
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_FALSE(list.CanFocus());
  EXPECT_EQ(list.ClientRect(), TRect(0, 0, 90, 70)) << "4 pixels of frame, 2 of shadow";
  list.SetShadow(false);
  list.HandleNeeded();
  EXPECT_EQ(list.ClientRect(), TRect(0, 0, 92, 72)) << "the window is made anew without the shadow";
  list.SetPopupBorderStyle(pbSingle);
  list.HandleNeeded();
  EXPECT_EQ(list.ClientRect(), TRect(0, 0, 98, 78));
  THintInfo info;
  EXPECT_NE(list.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0) << "no hints";
  EXPECT_TRUE(list.FocusedLook());
}

TEST_F(PopupListTest, OpensSizedByRowsWidthAndWidestTextWithTheValueSelected) {
  const Integer itemHeight = List()->RealItemHeight();
  TCanvas* canvas = List()->Canvas();
  canvas->Font()->Assign(edit->Font());
  const Integer widest = canvas->TextWidth("Elderberry");
  struct TCase {
    Integer Rows, Width;
    Integer Height, ClientWidth;
  } cases[] = {
      {7, 0, 5, widest + 2 + 10 + 4},  // all five values; image width 10
      {3, 0, 3, widest + 2 + 10 + 4},
      {7, 260, 5, 260},
  };
  for (const TCase& c : cases) {
    edit->SetDropDownRows(c.Rows);
    edit->SetDropDownWidth(c.Width);
    edit->DropDown();
    ASSERT_TRUE(Open());
    EXPECT_EQ(List()->ClientHeight(), c.Height * itemHeight) << c.Rows;
    // Fewer rows than values add a scroll bar beside the client area.
    EXPECT_GE(List()->Width(), std::max<Integer>(c.ClientWidth, 150)) << "at least the editor's width";
    if (c.ClientWidth > 150) {
      EXPECT_EQ(List()->ClientWidth(), c.ClientWidth);
    }
    EXPECT_EQ(List()->ItemIndex(), 1) << "the current value";
    EXPECT_EQ(List()->Count(), 5);
    EXPECT_EQ(List()->ItemText(4), "Elderberry");
    EXPECT_EQ(GetFocus(), edit->Handle()) << "the editor keeps the focus";
    if (c.Height < 5) {
      TRect lr;
      GetWindowRect(List()->Handle(), lr);
      EXPECT_EQ(ScrollBarRect(List()->Handle(), SB_VERT).Right, lr.Width() - 1) << "the bar inside the frame";
    }
    int opened = 0;
    edit->SetOnDropDown(TNotifyEvent::Function([&](TObject*) { ++opened; }, &opened));
    edit->DropDown();
    EXPECT_EQ(opened, 0) << "an open list is not opened again";
    edit->SetOnDropDown(nullptr);
    edit->CloseUp(false);
    EXPECT_FALSE(Open());
  }
  TRect er, lr;
  GetWindowRect(edit->Handle(), er);
  GetWindowRect(List()->Handle(), lr);
  EXPECT_EQ(lr.Top, er.Bottom) << "below the editor";
}

TEST_F(PopupListTest, AReleaseInsideTheListAcceptsOutsideCancels) {
  edit->DropDown();
  Press(OnItem(3));
  EXPECT_EQ(List()->ItemIndex(), 3);
  Release(OnItem(3));
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit->Text(), "D");
  EXPECT_EQ(GetFocus(), edit->Handle());

  edit->DropDown();
  Press(OnItem(0));
  TRect lr;
  GetWindowRect(List()->Handle(), lr);
  Release(TPoint(lr.Right + 30, lr.Top + 5));
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit->Text(), "D") << "released outside: nothing chosen";
}

TEST_F(PopupListTest, KeysOfTheEditorDriveTheOpenList) {
  struct TCase {
    Word Open;
    bool OpenAlt;
    Word Close;
    bool CloseAlt;
    const char* Value;
  } cases[] = {
      {VK_F4, false, VK_RETURN, false, "C"}, {VK_F4, false, VK_ESCAPE, false, "B"},
      {VK_DOWN, true, VK_F4, false, "C"},    {VK_F4, false, VK_DOWN, true, "C"},
      {VK_DOWN, true, VK_UP, true, "C"},
  };
  for (const TCase& c : cases) {
    edit->SetEditValue(Variant("B"));
    Key(c.Open, c.OpenAlt);
    ASSERT_TRUE(Open());
    Key(VK_DOWN);
    EXPECT_EQ(List()->ItemIndex(), 2) << "Down reaches the list";
    EXPECT_EQ(edit->Text(), "B") << "and leaves the value alone";
    Key(c.Close, c.CloseAlt);
    EXPECT_FALSE(Open());
    EXPECT_EQ(edit->Text(), c.Value) << c.Close;
  }
}

TEST_F(PopupListTest, TheButtonOnAnOpenListClosesWithoutAccepting) {
  edit->DropDown();
  Key(VK_DOWN);
  edit->SetActiveButton(0);
  edit->PressButton(true, 0);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit->Text(), "B");
}

TEST_F(PopupListTest, TheCloseUpHookMayRefuseOrChangeTheValue) {
  String offered;
  bool refuse = true;
  edit->CloseUpHook = TEvent<void(TObject*, String&, bool&)>::Function(
      [&](TObject*, String& value, bool& accept) {
        offered = value;
        if (refuse) accept = false;
        else value = "E";
      },
      &offered);
  edit->DropDown();
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(offered, "C");
  EXPECT_EQ(edit->Text(), "B") << "refused";
  refuse = false;
  edit->DropDown();
  Key(VK_RETURN);
  EXPECT_EQ(edit->Text(), "E") << "the hook's value";
}

TEST_F(PopupListTest, DraggingFromTheButtonOrTheTextIntoTheListTracksAndAccepts) {
  TRect er;
  GetWindowRect(edit->Handle(), er);
  // The drop-down button, and the text: a click anywhere opens the image editor's list.
  for (TPoint start : {TPoint(er.Right - 6, er.Top + 10), TPoint(er.Left + 20, er.Top + 10)}) {
    edit->SetEditValue(Variant("B"));
    Press(start);
    ASSERT_TRUE(Open()) << start.X;
    InputMouseMove(OnItem(0));
    Pump();
    InputMouseMove(OnItem(2));
    Pump();
    EXPECT_EQ(List()->ItemIndex(), 2) << "the list follows the held button";
    EXPECT_EQ(GetCapture(), List()->Handle());
    EXPECT_EQ(edit->PressedButton(), -1);
    Release(OnItem(2));
    EXPECT_FALSE(Open());
    EXPECT_EQ(edit->Text(), "C");
  }
}

TEST_F(PopupListTest, HotTrackingSelectsTheItemUnderTheMouse) {
  edit->DropDown();
  InputMouseMove(OnItem(4));
  Pump();
  EXPECT_EQ(List()->ItemIndex(), 4);
  List()->SetHotTrack(false);
  InputMouseMove(OnItem(0));
  Pump();
  EXPECT_EQ(List()->ItemIndex(), 4);
  Key(VK_RETURN);
  EXPECT_EQ(edit->Text(), "E");
}

TEST_F(PopupListTest, CancelModeHintsDialogCodesAndTheWheel) {
  EXPECT_FALSE(edit->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS) << "a standalone editor without its list";
  edit->DropDown();
  EXPECT_TRUE(edit->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
  THintInfo info;
  EXPECT_NE(edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0) << "no hint over an open list";
  List()->SetTopIndex(0);
  edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(-120)), 0);
  EXPECT_EQ(List()->TopIndex(), 1) << "the wheel scrolls the list";
  EXPECT_EQ(edit->Text(), "B");

  edit->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(List()));
  edit->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(edit));
  EXPECT_TRUE(Open()) << "the editor and its list keep it open";
  Key(VK_DOWN);
  edit->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(other));
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit->Text(), "B") << "closed without accepting";
  EXPECT_EQ(edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
}

TEST_F(PopupListTest, LargeImagesAndMultiLineTextReachTheList) {
  TImageList large(nullptr, 24, 24);
  FillImages(large, {clRed});
  edit->SetLargeImages(&large);
  edit->SetMultiLineText(true);
  edit->DropDown();
  EXPECT_EQ(List()->Images(), &large);
  EXPECT_TRUE(List()->IsMultiLineText());
  EXPECT_EQ(List()->RealItemHeight(), std::max<Integer>(26, List()->Canvas()->TextHeight("Wg") + 5));
  edit->CloseUp(false);
  edit->SetDefaultImages(false);
  edit->ImageIndexes()->Add("0");
  edit->ImageIndexes()->Add("x");
  edit->DropDown();
  EXPECT_EQ(List()->ItemImageIndex(0), 0);
  EXPECT_EQ(List()->ItemImageIndex(1), -2) << "no image";
  EXPECT_EQ(List()->ItemImageIndex(2), -2) << "beyond the indexes";
  edit->CloseUp(false);
}

TEST_F(PopupListTest, ImageListsGoneAreForgotten) {
  auto* large = new TImageList(nullptr, 24, 24);
  edit->SetLargeImages(large);
  edit->DropDown();
  edit->CloseUp(false);
  delete large;
  EXPECT_EQ(edit->LargeImages(), nullptr);
  EXPECT_EQ(List()->Images(), nullptr);
  edit->DropDown();
  EXPECT_EQ(List()->Images(), &images);
  edit->CloseUp(false);
}

// Items painted on the list window: the image one pixel in, the text after it.
TEST_F(PopupListTest, ImageItemsArePaintedImageFirstThenTheText) {
  TImageList tall(nullptr, 10, 40);
  FillImages(tall, {clRed, clLime, clBlue, clYellow, clAqua});
  edit->SetLargeImages(&tall);
  edit->Descriptions()->SetStrings(2, "Sehr lange Beschreibung einer Kirsche mit vielen Wörtern");
  edit->SetDropDownWidth(160);
  // The first and last rows of dark (text) pixels in r; Top > Bottom when there are none.
  auto darkRows = [&](HDC dc, TRect r) {
    TRect rows(0, r.Bottom, 0, r.Top - 1);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
          rows.Top = std::min<int>(rows.Top, y);
          rows.Bottom = std::max<int>(rows.Bottom, y);
        }
      }
    return rows;
  };
  for (bool multi : {false, true}) {
    edit->SetMultiLineText(multi);
    edit->SetEditValue(Variant("A"));
    edit->DropDown();
    List()->Repaint();
    Pump();
    HDC dc = GetDC(List()->Handle());
    const TRect item = List()->ItemRect(2);
    const int mid = (item.Top + item.Bottom) / 2;
    EXPECT_EQ(GetPixel(dc, item.Left + 1, mid), ColorToRGB(clBlue)) << "the image at one pixel";
    EXPECT_NE(GetPixel(dc, item.Left, mid), ColorToRGB(clBlue));
    const TRect overImage = darkRows(dc, TRect(item.Left, item.Top, item.Left + 12, item.Bottom));
    EXPECT_GT(overImage.Top, overImage.Bottom) << "no text over the image";
    const TRect text = darkRows(dc, TRect(item.Left + 11, item.Top, item.Right, item.Bottom));
    ASSERT_LE(text.Top, text.Bottom);
    const int lineHeight = List()->Canvas()->TextHeight("Wg");
    if (multi) {
      EXPECT_LT(text.Top, item.Top + 2 + lineHeight / 2) << "from the top";
      EXPECT_GT(text.Bottom, item.Top + 2 + lineHeight) << "broken into a second line";
    } else {
      EXPECT_LE(text.Bottom - text.Top, lineHeight) << "one line";
      EXPECT_GT(text.Top, item.Top + 2 + lineHeight / 4) << "centred";
    }
    ReleaseDC(List()->Handle(), dc);
    edit->CloseUp(false);
  }
}

TEST_F(PopupListTest, FocusLossAndHidingTheEditorClose) {
  edit->DropDown();
  Key(VK_DOWN);
  other->SetFocus();
  Pump();
  EXPECT_FALSE(Open());
  EXPECT_EQ(GetFocus(), other->Handle()) << "closing does not take the focus back";
  EXPECT_EQ(edit->Text(), "B");

  edit->SetFocus();
  edit->DropDown();
  edit->HideEditor();
  Pump();
  EXPECT_FALSE(List()->HandleAllocated() && IsWindowVisible(List()->Handle()));
  EXPECT_FALSE(edit->ListVisible());
  edit->ShowEditor();
  edit->SetFocus();
  edit->DropDown();
  EXPECT_TRUE(Open()) << "the list opens again";
  edit->CloseUp(false);
}

namespace {

class TRestyleCounter : public TqzInplaceImageEdit {
 public:
  using TqzInplaceImageEdit::TqzInplaceImageEdit;
  int Changes = 0;
  void StyleChanged() override {
    ++Changes;
    TqzInplaceImageEdit::StyleChanged();
  }
};

}  // namespace

TEST(QzImageEditLists, AChangeOfEitherImageListRestylesTheEditorUntilItLetsGo) {
  TRestyleCounter edit(nullptr);
  TImageList small(nullptr, 10, 10), large(nullptr, 24, 24);
  edit.SetImages(&small);
  edit.SetLargeImages(&large);
  for (TImageList* list : {&small, &large}) {
    const int before = edit.Changes;
    FillImages(*list, {clRed});
    EXPECT_GT(edit.Changes, before) << list->Width();
  }
  edit.SetImages(nullptr);
  edit.SetLargeImages(nullptr);
  const int before = edit.Changes;
  FillImages(small, {clRed});
  FillImages(large, {clRed});
  EXPECT_EQ(edit.Changes, before) << "the links went with the lists";
}
