// The button edit: one default ellipsis button when made in code, exactly the
// stored buttons when read from a form, and its registration.
#include <gtest/gtest.h>

#include "editors/more/kvButtonEdit.h"
#include "platform/rtl/Classes.h"
#include "tests/editors/ContainerFixtures.h"

namespace {

using ButtonEditTest = ContainerWindowTest;

TEST_F(ButtonEditTest, MadeInCodeItHasOneDefaultEllipsisButton) {
  auto* e = new TkvButtonEdit(Form);
  TkvEditButtons* buttons = e->Properties()->Buttons();
  ASSERT_EQ(buttons->Count(), 1);
  EXPECT_EQ(buttons->GetItem(0)->Kind(), TkvEditButtonKind::bkEllipsis);
  EXPECT_TRUE(buttons->GetItem(0)->Default());
  TkvButtonEditProperties standalone(nullptr);
  EXPECT_EQ(standalone.Buttons()->Count(), 1);
  EXPECT_EQ(standalone.GetContainerClass(), TkvButtonEdit::StaticClass());
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvButtonEditProperties::StaticClass()), 0);
}

TEST_F(ButtonEditTest, AStreamLoadsExactlyTheButtonsItStores) {
  for (int stored : {2, 0}) {
    auto* source = new TkvButtonEdit(Form);
    TkvEditButtons* buttons = source->Properties()->Buttons();
    buttons->Clear();
    for (int i = 0; i < stored; ++i) {
      TkvEditButton* b = buttons->Add();
      b->SetKind(TkvEditButtonKind::bkText);
      b->SetCaption(i == 0 ? "Eins" : "Zwei");
    }
    TMemoryStream stream;
    stream.WriteComponent(source);
    auto* read = new TkvButtonEdit(Form);
    stream.SetPosition(0);
    stream.ReadComponent(read);
    TkvEditButtons* got = read->Properties()->Buttons();
    ASSERT_EQ(got->Count(), stored) << "stored " << stored;
    for (int i = 0; i < stored; ++i) {
      EXPECT_EQ(got->GetItem(i)->Kind(), TkvEditButtonKind::bkText);
      EXPECT_EQ(got->GetItem(i)->Caption(), i == 0 ? "Eins" : "Zwei");
    }
    delete source;
    delete read;
  }
}

}  // namespace
