// The button editor: its buttons in the layout, buttons-only editors, the
// click key and the indexes its click event reports.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/TextControl.h"

namespace {

struct ButtonEditor {
  ButtonEditor() {
    edit.SetTextControl(std::make_unique<TTextModel>(false));
    edit.SetBounds(0, 0, 120, 22);
    edit.OnButtonClick = TqzEditButtonClickEvent::Function([this](TObject*, Integer i) { clicks.push_back(i); }, this);
  }
  TqzInplaceButtonEdit edit{nullptr};
  std::vector<Integer> clicks;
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
