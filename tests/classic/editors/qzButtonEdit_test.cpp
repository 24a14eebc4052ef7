// The button editor: its buttons in the layout, buttons-only editors, the
// click key and the indexes its click event reports, its buttons streamed,
// the window made anew for another view style.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TextControl.h"

namespace {

struct ButtonEditor {
  ButtonEditor() {
    edit.SetTextControl(std::make_unique<TTextModel>(false));
    edit.SetBounds(0, 0, 120, 22);
    edit.SetOnButtonClick(TqzEditButtonClickEvent::Function([this](TObject*, Integer i) { clicks.push_back(i); }, this));
  }
  TqzInplaceButtonEdit edit{nullptr};
  std::vector<Integer> clicks;
};

// Counts the restyling its buttons ask for.
class TCountingButtonEdit : public TqzInplaceButtonEdit {
 public:
  using TqzInplaceButtonEdit::TqzInplaceButtonEdit;
  void StyleChanged() override {
    ++StyleChanges;
    TqzInplaceButtonEdit::StyleChanged();
  }
  int StyleChanges = 0;
};

}  // namespace

TEST(QzButtonEdit, ASoleButtonIsTheDefaultAndTheClickKeyReportsItsCollectionIndex) {
  ButtonEditor b;
  TqzEditButtons* buttons = b.edit.Buttons();
  ASSERT_EQ(buttons->Count(), 1);
  EXPECT_TRUE(buttons->Items(0)->Default());
  buttons->Add();
  buttons->Add();
  buttons->Items(0)->SetVisible(false);
  buttons->Delete(1);  // two left: the invisible first one and another
  buttons->Delete(0);
  ASSERT_EQ(buttons->Count(), 1);
  EXPECT_TRUE(buttons->Items(0)->Default());
  static_cast<TqzEditButton*>(buttons->Insert(0))->SetVisible(false);
  b.edit.ClickDefaultButton();
  EXPECT_EQ(b.clicks, std::vector<Integer>({1})) << "the collection index, past the invisible button";

  SetKeyState(VK_CONTROL, true);
  b.edit.Perform(WM_KEYDOWN, VK_RETURN, 0);
  SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(b.clicks.size(), 2u);
  b.edit.ButtonReleased(5);
  EXPECT_EQ(b.clicks.size(), 2u) << "an index past the visible buttons fires nothing";
}

TEST(QzButtonEdit, VisibleButtonsFillTheLayoutAndButtonsOnlyTakesTheWholeWidth) {
  ButtonEditor b;
  b.edit.Buttons()->Items(0)->SetWidth(20);
  TqzEditButton* second = b.edit.Buttons()->Add();
  second->SetWidth(30);
  second->SetLeftAlignment(true);
  std::unique_ptr<TqzEditViewData> data(b.edit.CreateViewData(true));
  auto* d = static_cast<TqzButtonEditViewData*>(data.get());
  d->Bounds = TRect(0, 0, 120, 22);
  d->BorderStyle = xbs3D;
  TqzEditDrawInfo info;
  b.edit.ClassType()->CalcViewInfo(d, false, info);
  ASSERT_EQ(d->ButtonCount, 2);
  EXPECT_EQ(info.ContentRect, TRect(2 + 30, 2, 118 - 20, 20));

  b.edit.SetViewStyle(2);
  data.reset(b.edit.CreateViewData(true));
  d = static_cast<TqzButtonEditViewData*>(data.get());
  d->Bounds = TRect(0, 0, 120, 22);
  d->BorderStyle = xbs3D;
  b.edit.ClassType()->CalcViewInfo(d, false, info);
  EXPECT_TRUE(d->ButtonOnly);
  EXPECT_EQ(d->Buttons[1].Width, 30 + (116 - 50)) << "the last visible button takes what is left";
  EXPECT_EQ(info.ContentRect.Width(), 0);
  EXPECT_FALSE(b.edit.IsTextEditor());
}

TEST(QzButtonEdit, ButtonsSurviveStreamingAndAnEditorStoredWithoutButtonsLoadsWithout) {
  TBitmap glyph(12, 10);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 12, 10));
  struct Case { int count; };
  for (Case c : {Case{0}, Case{3}}) {
    TqzInplaceButtonEdit source(nullptr);
    source.Buttons()->Clear();
    for (int i = 0; i < c.count; ++i) source.Buttons()->Add();
    if (c.count == 3) {
      source.Buttons()->Items(0)->SetKind(bkDown);
      source.Buttons()->Items(0)->SetLeftAlignment(true);
      source.Buttons()->Items(1)->SetDefault(true);
      source.Buttons()->Items(1)->SetVisible(false);
      source.Buttons()->Items(1)->SetWidth(25);
      source.Buttons()->Items(2)->SetKind(bkGlyph);
      source.Buttons()->Items(2)->SetGlyph(&glyph);
      source.SetViewStyle(2);
      source.SetClickKey(ShortCut(VK_F4, TShiftState{ssShift}));
    }
    TMemoryStream stream;
    stream.WriteComponent(&source);
    stream.SetPosition(0);
    TqzInplaceButtonEdit target(nullptr);
    ASSERT_EQ(target.Buttons()->Count(), 1) << "the constructor's button";
    stream.ReadComponent(&target);
    ASSERT_EQ(target.Buttons()->Count(), c.count);
    EXPECT_EQ(target.ViewStyle(), source.ViewStyle());
    EXPECT_EQ(target.ClickKey(), source.ClickKey());
    for (int i = 0; i < c.count; ++i) {
      TqzEditButton* a = source.Buttons()->Items(i);
      TqzEditButton* b = target.Buttons()->Items(i);
      EXPECT_EQ(b->Kind(), a->Kind()) << i;
      EXPECT_EQ(b->LeftAlignment(), a->LeftAlignment()) << i;
      EXPECT_EQ(b->Default(), a->Default()) << i;
      EXPECT_EQ(b->Visible(), a->Visible()) << i;
      EXPECT_EQ(b->Width(), a->Width()) << i;
      EXPECT_EQ(b->HasGlyph(), a->HasGlyph()) << i;
    }
    if (c.count == 3) {
      EXPECT_EQ(target.Buttons()->Items(2)->Glyph()->Width(), 12);
      EXPECT_EQ(ColorToRGB(target.Buttons()->Items(2)->Glyph()->Canvas()->Pixels(5, 5)), ColorToRGB(clRed));
    }
  }
}

TEST(QzButtonEdit, AnotherViewStyleMakesTheWindowAnew) {
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* e = new TqzInplaceButtonEdit(&form);
  e->SetParent(&form);
  e->SetBounds(10, 10, 120, 22);
  form.Show();
  Application->ProcessMessages();
  const HWND first = e->Handle();
  e->SetViewStyle(0);
  EXPECT_EQ(e->Handle(), first) << "the same style keeps the window";
  e->SetViewStyle(1);
  EXPECT_NE(e->Handle(), first);
  EXPECT_FALSE(e->IsTextEditor());
  EXPECT_TRUE(IsWindowVisible(e->Handle()));
}

TEST(QzButtonEdit, ButtonChangesRestyleTheEditorOncePerUpdate) {
  TCountingButtonEdit e(nullptr);
  TqzEditButtons* buttons = e.Buttons();
  e.StyleChanges = 0;
  buttons->Items(0)->SetWidth(30);
  EXPECT_EQ(e.StyleChanges, 1);
  buttons->Add();
  EXPECT_GE(e.StyleChanges, 2);
  e.StyleChanges = 0;
  buttons->BeginUpdate();
  buttons->Items(0)->SetKind(bkDown);
  buttons->Items(1)->SetVisible(false);
  EXPECT_EQ(e.StyleChanges, 0);
  buttons->EndUpdate();
  EXPECT_EQ(e.StyleChanges, 1);
  e.StyleChanges = 0;
  buttons->Delete(1);
  EXPECT_GE(e.StyleChanges, 1);
}

TEST(QzButtonEdit, WithoutATextBoxTheOwnWindowDrawsTheText) {
  TqzInplaceEditClass cls = TqzInplaceButtonEdit::StaticClass();
  std::unique_ptr<TqzEditViewData> data(cls->NewViewData());
  auto* d = static_cast<TqzButtonEditViewData*>(data.get());
  d->Value = Variant(String("Wert"));
  d->IsTextEditor = true;
  TBitmap bmp(60, 20);
  const TRect r(0, 0, 60, 20);
  EXPECT_FALSE(cls->DrawContent(bmp.Canvas()->Handle(), r, true, d)) << "the text box draws itself";
  d->HideEditCursor = true;
  EXPECT_TRUE(cls->DrawContent(bmp.Canvas()->Handle(), r, true, d));
}
