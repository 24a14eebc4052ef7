// Auto header/footer texts: the dialog's entries added and deleted by keys
// and buttons (kept sorted, no empty or repeated entry by Enter), the
// function buttons inserting templates, the three-part preview; the function
// bar builder's fitting and hiding, and the auto-text menu builder.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSAutoHFTextMnuBld.h"
#include "printing/styles/qzPSHFToolBarBld.h"
#include "printing/styles/qzPSfmAutoHFTextFmt.h"
#include "foundation/qzThemeConsts.h"
#include "tests/pagecontrol/RecordingThemes.h"

namespace {

void Key(TWinControl* c, Word key) { c->Perform(WM_KEYDOWN, key, 0); }
void Type(TWinControl* c, const char* text) {
  for (const char* p = text; *p; ++p) c->Perform(WM_CHAR, WPARAM(Byte(*p)), 0);
}

class AutoTextTest : public testing::Test {
 protected:
  void SetUp() override { SetDialogPresenter(&presenter); }
  void TearDown() override { SetDialogPresenter(nullptr); }
  bool Run(std::function<void(TqzfmAutoText*)> act) {
    presenter.SetOnModalForm([act](TCustomForm* f) {
      auto* d = dynamic_cast<TqzfmAutoText*>(f);
      ASSERT_NE(d, nullptr);
      act(d);
    });
    return ShowAutoTextDialog(&entries);
  }
  TScriptedPresenter presenter;
  TStringList entries;
};

TEST_F(AutoTextTest, EntriesAreAddedSortedAndOKReturnsThem) {
  ASSERT_TRUE(Run([](TqzfmAutoText* d) {
    EXPECT_EQ(d->Caption(), "Edit AutoText Entries");
    EXPECT_FALSE(d->btnHelp->Visible());
    EXPECT_FALSE(d->btnAdd->Enabled()) << "nothing typed";
    d->edAutoEntry->SetFocus();
    Type(d->edAutoEntry, "b");
    EXPECT_TRUE(d->btnAdd->Enabled());
    d->btnAdd->Click();
    EXPECT_EQ(d->edAutoEntry->Text(), "");
    EXPECT_EQ(d->ActiveControl(), d->edAutoEntry);
    Type(d->edAutoEntry, "a");
    Key(d->edAutoEntry, VK_RETURN);
    EXPECT_EQ(d->Entries()->Text(), "a\r\nb\r\n");
    // Enter honours Add's state: no empty entry, no entry twice (in any case).
    Key(d->edAutoEntry, VK_RETURN);
    Type(d->edAutoEntry, "B");
    EXPECT_FALSE(d->btnAdd->Enabled());
    EXPECT_TRUE(d->btnDelete->Enabled());
    Key(d->edAutoEntry, VK_RETURN);
    EXPECT_EQ(d->Entries()->Count(), 2);
    EXPECT_EQ(d->ModalResult(), mrNone) << "Enter is the combo's, not the default button's";
    d->btnOK->Click();
  }));
  EXPECT_EQ(entries.Text(), "a\r\nb\r\n");
}

TEST_F(AutoTextTest, DeleteSelectsTheNextEntryAndCancelKeepsTheList) {
  entries.Add("eins");
  entries.Add("drei");
  entries.Add("zwei");
  EXPECT_FALSE(Run([](TqzfmAutoText* d) {
    EXPECT_EQ(d->Entries()->Text(), "drei\r\neins\r\nzwei\r\n");
    d->edAutoEntry->SetFocus();
    Type(d->edAutoEntry, "zwei");
    EXPECT_EQ(d->lbxAutoEntries->ItemIndex(), 2) << "the typed text selects its entry";
    // Delete is clicked only while enabled; after it the edit shows the entry now selected.
    auto deleteSelected = [d](int selected, const char* shown) {
      ASSERT_TRUE(d->btnDelete->Enabled());
      d->btnDelete->Click();
      EXPECT_EQ(d->lbxAutoEntries->ItemIndex(), selected);
      EXPECT_EQ(d->edAutoEntry->Text(), shown);
      EXPECT_EQ(d->btnDelete->Enabled(), selected >= 0) << shown;
      EXPECT_FALSE(d->btnAdd->Enabled()) << shown;
    };
    deleteSelected(1, "eins");  // the new last entry
    d->lbxAutoEntries->SetItemIndex(0);
    d->EntriesClick(d->lbxAutoEntries);
    EXPECT_EQ(d->edAutoEntry->Text(), "drei");
    deleteSelected(0, "eins");
    EXPECT_EQ(d->Entries()->Text(), "eins\r\n");
    deleteSelected(-1, "");  // the only entry gone: no selection
    d->edAutoEntry->SetFocus();
    Key(d->edAutoEntry, VK_ESCAPE);
    EXPECT_EQ(d->ModalResult(), mrCancel);
  }));
  EXPECT_EQ(entries.Count(), 3);
}

TEST_F(AutoTextTest, FunctionButtonsInsertWhileTheEntryHasTheFocusAndThePreviewShowsThreeParts) {
  entries.Add("Links, [Page #], Rechts");
  entries.Add("Nur links");
  ASSERT_TRUE(Run([](TqzfmAutoText* d) {
    ASSERT_GT(d->tbFunctions->ButtonCount(), 0);
    // The bar stands at the list's left edge, halfway between the entries' group and the preview's caption.
    TRect both;
    EXPECT_FALSE(IntersectRect(both, d->tbFunctions->BoundsRect(), d->gbxEnterAutoTextEntriesHere->BoundsRect()));
    EXPECT_FALSE(IntersectRect(both, d->tbFunctions->BoundsRect(), d->lblPreview->BoundsRect()));
    EXPECT_EQ(d->tbFunctions->Left(), d->gbxEnterAutoTextEntriesHere->Left() + d->edAutoEntry->Left());
    TToolButton* first = d->tbFunctions->Buttons(0);
    d->btnOK->SetFocus();
    EXPECT_FALSE(first->Enabled()) << "only while the entry has the focus";
    d->edAutoEntry->SetFocus();
    EXPECT_TRUE(first->Enabled());
    Type(d->edAutoEntry, "Seite ");
    first->Click();
    EXPECT_EQ(d->edAutoEntry->Text(), "Seite " + d->Functions()->Strings(0));
    d->btnOK->SetFocus();
    EXPECT_FALSE(first->Enabled());

    // The preview: the left part at the left, the right part at the right edge.
    d->lbxAutoEntries->SetItemIndex(0);
    TBitmap shot;
    shot.SetSize(d->pbxPreview->Width(), d->pbxPreview->Height());
    auto ink = [&](int from, int to) {
      for (int x = from; x < to; ++x)
        for (int y = 3; y < shot.Height() - 3; ++y)
          if (shot.Canvas()->Pixels(x, y) != TColor(ColorToRGB(clWindow))) return true;
      return false;
    };
    auto paint = [&] { d->PaintPreview(shot.Canvas(), TRect(0, 0, shot.Width(), shot.Height())); };
    paint();
    const int w = shot.Width();
    EXPECT_TRUE(ink(3, w / 3));
    EXPECT_TRUE(ink(w / 3, 2 * w / 3)) << "the page number, expanded";
    EXPECT_TRUE(ink(2 * w / 3, w - 3));
    EXPECT_EQ(shot.Canvas()->Pixels(0, 10), TColor(0)) << "the frame";
    d->lbxAutoEntries->SetItemIndex(1);
    paint();
    EXPECT_TRUE(ink(3, w / 3));
    EXPECT_FALSE(ink(w / 3, w - 3)) << "an entry without commas previews in the left part only";
    d->btnOK->Click();
  }));
}

TEST_F(AutoTextTest, WithVisualStylesThePreviewIsFramedInTheEditsBorderColour) {
  struct TCase {
    const char* Look;
    bool Themes, Refused;
    TColor Frame;
  } cases[] = {
      {"without visual styles", false, false, clBlack},
      {"with the theme's border colour", true, false, TColor(0x123456)},
      {"with a theme without edits", true, true, TColor(ColorToRGB(clWindowText))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Look);
    std::unique_ptr<TRecordingThemes> themes;
    if (c.Themes) {
      themes = std::make_unique<TRecordingThemes>();
      themes->Service.SetColor(0, 0, TMT_BORDERCOLOR, 0x123456);
      if (c.Refused) themes->Service.RefuseClass("EDIT");
    }
    Run([&](TqzfmAutoText* d) {
      TBitmap shot;
      shot.SetSize(40, 20);
      d->PaintPreview(shot.Canvas(), TRect(0, 0, 40, 20));
      EXPECT_EQ(shot.Canvas()->Pixels(0, 10), c.Frame);
      EXPECT_EQ(shot.Canvas()->Pixels(20, 0), c.Frame);
      EXPECT_EQ(shot.Canvas()->Pixels(20, 10), TColor(ColorToRGB(clWindow)));
      d->btnCancel->Click();
    });
  }
}

TEST(HFToolBarBuilder, ButtonsThatFitTheAutoTextMenuAndAnEmptyList) {
  TForm form(nullptr);
  TPanel panel(&form);
  panel.SetParent(&form);
  panel.SetBounds(0, 0, 400, 40);
  TToolBar bar(&form);
  bar.SetAlign(alNone);
  bar.SetParent(&panel);
  bar.SetButtonWidth(25);
  TImageList images(&form);
  TStringList functions, entries;
  GetHFFunctionTemplates(&functions);
  ASSERT_GE(functions.Count(), 4);
  entries.Add("Vertraulich");
  entries.Add("Entwurf");
  int clicked = -1;
  TNotifyEvent entryClick = TNotifyEvent::Function(
      [&](TObject* s) { clicked = int(static_cast<TComponent*>(s)->Tag()); }, &clicked);

  TqzPSHFToolBarBuilder::Build(&bar, &images, true, entryClick, TNotifyEvent(), &entries, &functions, true);
  EXPECT_TRUE(bar.Visible());
  EXPECT_EQ(bar.ButtonCount(), functions.Count());
  auto* drop = dynamic_cast<TSpeedButton*>(bar.Controls(0));
  ASSERT_NE(drop, nullptr) << "the drop-down button first";
  EXPECT_EQ(drop->Caption(), "In&sert AutoText");
  EXPECT_EQ(bar.Width(), functions.Count() * 25 + drop->Width() + 4);
  EXPECT_EQ(bar.Left(), (400 - bar.Width()) / 2) << "centred";
  EXPECT_EQ(bar.Buttons(1)->Hint(), static_cast<TqzHFCustomFunction*>(functions.Objects(1))->Hint());
  auto* menu = dynamic_cast<TPopupMenu*>(reinterpret_cast<TObject*>(drop->Tag()));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items()->Count(), 2);
  menu->Items()->Items(1)->Click();
  EXPECT_EQ(clicked, 1);

  // Too narrow a parent: only the buttons that fit are made.
  panel.SetWidth(drop->Width() + 8 + 2 * 25);
  TqzPSHFToolBarBuilder::Build(&bar, &images, true, entryClick, TNotifyEvent(), &entries, &functions, true);
  EXPECT_EQ(bar.ButtonCount(), 2);
  // No functions: hidden, even with the drop-down button.
  TStringList none;
  TqzPSHFToolBarBuilder::Build(&bar, &images, true, entryClick, TNotifyEvent(), &entries, &none, true);
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(bar.ButtonCount(), 0);
}

TEST(AutoHFTextMenuBuilder, EntriesSeparatorAndCommand) {
  TPopupMenu menu(nullptr);
  TMenuItem* root = menu.Items();
  auto* stale = new TMenuItem(root);
  root->Add(stale);
  TStringList entries;
  entries.Add("Seite [Page #]");
  entries.Add("Vertraulich");
  TqzStandardPSAutoHFTextMenuBuilder builder;
  builder.BuildAutoHFTextEntriesMenu(root, nullptr, true, &entries, TNotifyEvent(), TNotifyEvent());
  ASSERT_EQ(root->Count(), 4);
  EXPECT_EQ(root->Items(0)->Caption(), "Seite [Page #]");
  EXPECT_EQ(builder.ExtractAutoHFTextEntryIndexFromObj(root->Items(1)), 1);
  EXPECT_EQ(root->Items(2)->Caption(), "-");
  EXPECT_EQ(root->Items(3)->Caption(), "AutoTe&xt...");
  TStringList none;
  builder.BuildAutoHFTextEntriesMenu(root, nullptr, true, &none, TNotifyEvent(), TNotifyEvent());
  ASSERT_EQ(root->Count(), 1) << "no separator before the command alone";
  TComponent notAMenuItem(nullptr);
  builder.BuildAutoHFTextEntriesMenu(&notAMenuItem, nullptr, true, &entries, TNotifyEvent(), TNotifyEvent());
  EXPECT_EQ(PSAutoHFTextMenuBuilderFactory()->BuilderCount(), 1);
  PSAutoHFTextMenuBuilderFactory()->RegisterBuilder(TqzStandardPSAutoHFTextMenuBuilder::StaticClass());
  EXPECT_EQ(PSAutoHFTextMenuBuilderFactory()->BuilderCount(), 1) << "registered once";
  EXPECT_FALSE(ShowAutoTextDialog(nullptr));
}

}  // namespace
