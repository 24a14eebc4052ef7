// The composition designer on a component printer with three fixture links
// and a composition of two of them: the links offered for adding, moving by
// buttons (rows are the items that have a link, kept apart from the items
// without one) and by dragging, deleting a mixed selection, renaming, the
// commands' states without coCanEdit, designing an item's link, and the size
// grip of the styles' resizable dialogs opened the way the system opens them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/WinUser.h"
#include "printing/styles/qzPSfmCompositionAdd.h"
#include "printing/styles/qzPSfmCompositionDsg.h"
#include "printing/styles/qzPSfmTtl.h"
#include "printing/styles/qzfmDfnStl.h"
#include "platform/rtl/SysUtils.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/support/MouseMessages.h"

namespace {

class CompositionDesignerTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDialogPresenter(&presenter);
    presenter.SetOnModalForm([this](TCustomForm* f) {
      if (auto* d = dynamic_cast<TqzfmCompositionDesignWindow*>(f)) {
        if (fDesign) fDesign(d);
      } else if (auto* a = dynamic_cast<TqzfmCompositionAddItems*>(f)) {
        ASSERT_TRUE(fAdd) << "an unexpected add dialog";
        fAdd(a);
      } else {
        ++fOtherWindows;
        f->SetModalResult(mrOk);
      }
    });
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
      links[i] = new TFixtureLink(&owner);
      links[i]->SetCaption(names[i]);
      links[i]->SetDescription(String("Bericht ") + names[i]);
      printer.AddLink(links[i]);
    }
    composition = new TqzCompositionReportLink(&owner);
    composition->SetCaption("Alles");
    printer.AddLink(composition);
    composition->Items()->AddLink(links[0]);
    composition->Items()->Add();  // an item without a link: no row
    composition->Items()->AddLink(links[1]);
  }
  void TearDown() override { SetDialogPresenter(nullptr); }
  bool Design(std::function<void(TqzfmCompositionDesignWindow*)> act) {
    fDesign = std::move(act);
    return composition->DesignReport();
  }
  // The links of the composition's items in collection order ("-" for an item without one).
  String Order() const {
    String s;
    for (int i = 0; i < composition->Items()->Count(); ++i) {
      TBaseqzReportLink* l = composition->Items()->GetItem(i)->ReportLink();
      s += (s.empty() ? "" : " ") + (l ? l->Caption() : String("-"));
    }
    return s;
  }
  static void Select(TqzfmCompositionDesignWindow* d, std::initializer_list<int> rows) {
    d->lvItems->ClearSelection();
    for (int r : rows) d->lvItems->Items()->Item(r)->SetSelected(true);
  }

  TComponent owner{nullptr};
  TqzComponentPrinter printer;
  TFixtureLink* links[3] = {};
  TqzCompositionReportLink* composition = nullptr;
  TScriptedPresenter presenter;
  std::function<void(TqzfmCompositionDesignWindow*)> fDesign;
  std::function<void(TqzfmCompositionAddItems*)> fAdd;
  int fOtherWindows = 0;
};

TEST_F(CompositionDesignerTest, TheLinksOfferedForAdding) {
  auto captions = [](const std::vector<TBaseqzReportLink*>& v) {
    String s;
    for (auto* l : v) s += (s.empty() ? "" : " ") + l->Caption();
    return s;
  };
  EXPECT_EQ(captions(CompositionCandidateLinks(composition, false)), "Alpha Beta Gamma") << "never a composition";
  EXPECT_EQ(captions(CompositionCandidateLinks(composition, true)), "Gamma");

  TList chosen;
  TqzCompositionAddItemsDlgData data;
  data.Composition = composition;
  data.Items = &chosen;
  data.Options = 1;
  fAdd = [](TqzfmCompositionAddItems* a) {
    EXPECT_EQ(a->Caption(), "Add Items to Composition");
    EXPECT_EQ(a->lvItems->Columns()->Count(), 2) << "with descriptions";
    ASSERT_EQ(a->lvItems->Items()->Count(), 3);
    EXPECT_EQ(a->lvItems->Items()->Item(2)->SubItems()->Strings(0), "Bericht Gamma");
    EXPECT_TRUE(a->lvItems->Items()->Item(0)->Selected()) << "the first row when nothing is chosen";
    a->btnCancel->SetFocus();
    EXPECT_EQ(a->Perform(CM_DIALOGCHAR, 'V', 0), 1);
    EXPECT_EQ(a->ActiveControl(), a->lvItems);
    a->lvItems->Items()->Item(2)->SetSelected(true);
    a->chbxHideIncludedItems->SetChecked(true);
    ASSERT_EQ(a->lvItems->Items()->Count(), 1);
    EXPECT_TRUE(a->lvItems->Items()->Item(0)->Selected()) << "Gamma stays chosen";
    a->chbxHideIncludedItems->SetChecked(false);
    EXPECT_EQ(a->lvItems->SelCount(), 1);
    a->lvItems->Items()->Item(1)->SetSelected(true);
    a->btnOK->Click();
  };
  ASSERT_TRUE(ShowCompositionAddItemsDialog(data));
  ASSERT_EQ(chosen.Count(), 2);
  EXPECT_EQ(chosen[0], links[1]) << "in row order";
  EXPECT_EQ(chosen[1], links[2]);

  // Everything hidden: the list says so; OK without a row is no choice.
  composition->Items()->AddLink(links[2]);
  fAdd = [](TqzfmCompositionAddItems* a) {
    a->chbxHideIncludedItems->SetChecked(true);
    EXPECT_EQ(a->lvItems->Items()->Count(), 0);
    EXPECT_TRUE(a->pnlNoItems->Visible());
    EXPECT_FALSE(a->lvItems->Enabled());
    a->btnOK->Click();
  };
  chosen.Clear();
  EXPECT_FALSE(ShowCompositionAddItemsDialog(data));
  data.Items = nullptr;
  EXPECT_FALSE(ShowCompositionAddItemsDialog(data));
}

TEST_F(CompositionDesignerTest, AddAndMoveKeepItemsWithoutALinkInTheirPlaces) {
  fAdd = [](TqzfmCompositionAddItems* a) {
    a->chbxHideIncludedItems->SetChecked(true);
    a->btnOK->Click();
  };
  ASSERT_TRUE(Design([this](TqzfmCompositionDesignWindow* d) {
    ASSERT_EQ(d->lvItems->Items()->Count(), 2) << "the item without a link has no row";
    EXPECT_EQ(d->lvItems->Items()->Item(0)->Caption(), "Alpha");
    EXPECT_TRUE(d->btnAdd->Enabled());
    EXPECT_FALSE(d->btnMoveUp->Enabled()) << "the first row is selected";
    EXPECT_TRUE(d->btnMoveDown->Enabled());
    d->btnClose->SetFocus();
    EXPECT_EQ(d->Perform(CM_DIALOGCHAR, 'I', 0), 1) << "the page's accelerator";
    EXPECT_EQ(d->ActiveControl(), d->lvItems);
    d->btnAdd->Click();
    ASSERT_EQ(d->lvItems->Items()->Count(), 3);
    EXPECT_TRUE(d->Modified());
    EXPECT_EQ(Order(), "Alpha - Beta Gamma");

    Select(d, {0});
    d->btnMoveDown->Click();
    EXPECT_EQ(Order(), "Beta - Alpha Gamma") << "rows swap, the item without a link stays second";
    EXPECT_EQ(d->lvItems->Selected()->Caption(), "Alpha");
    Select(d, {0});
    d->btnMoveUp->Click();  // disabled: nothing happens
    d->MoveSelection(-1);
    EXPECT_EQ(Order(), "Beta - Alpha Gamma") << "the first row moved up stays first";
    // Two adjacent rows moved down past the end stop at the last places.
    Select(d, {0, 1});
    d->MoveSelection(5);
    EXPECT_EQ(Order(), "Gamma - Beta Alpha");
    EXPECT_FALSE(d->btnMoveDown->Enabled());
    // A selected row stops beside a selected neighbour that stopped, for one
    // step and for two (an even distance, which a row passing its neighbour
    // and back would also reach with an odd one).
    struct Move {
      std::initializer_list<int> rows;
      int distance;
      const char* order;
    };
    for (const Move& m : {Move{{1, 2}, -2, "Beta - Alpha Gamma"}, Move{{1, 2}, 1, "Beta - Alpha Gamma"},
                          Move{{0, 1}, -1, "Beta - Alpha Gamma"}, Move{{0, 1}, 2, "Gamma - Beta Alpha"},
                          Move{{1, 2}, 2, "Gamma - Beta Alpha"}, Move{{0, 2}, -1, "Gamma - Alpha Beta"}}) {
      SCOPED_TRACE(testing::Message() << "by " << m.distance << " to " << m.order);
      Select(d, m.rows);
      d->MoveSelection(m.distance);
      EXPECT_EQ(Order(), m.order);
    }
    d->miSelectAll->Click();
    EXPECT_EQ(d->lvItems->SelCount(), 3);
    EXPECT_FALSE(d->btnMoveUp->Enabled());
    EXPECT_FALSE(d->btnMoveDown->Enabled());
    d->PopupMenuPopup(d->pmItems);
    EXPECT_FALSE(d->miSelectAll->Enabled());
    EXPECT_FALSE(d->miRename->Enabled()) << "three rows selected";
    d->btnClose->Click();
  }));
}

TEST_F(CompositionDesignerTest, DraggingARowOntoAnotherMovesIt) {
  composition->Items()->AddLink(links[2]);
  Design([this](TqzfmCompositionDesignWindow* d) {
    Application->ProcessMessages();
    Select(d, {0});
    const int h = d->lvItems->RowHeight(), top = d->lvItems->HeaderHeight();
    const TPoint from(20, top + h / 2), to(20, top + 2 * h + h / 2);
    bool accept = false;
    d->ItemsDragOver(d->lvItems, d->lvItems, from.X, from.Y, dsDragMove, accept);
    EXPECT_FALSE(accept) << "not over the selected row itself";
    d->ItemsDragOver(d->lvItems, d->lvItems, to.X, to.Y, dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(d->DropTargetIndex(), 2);
    d->ItemsDragOver(d->lvItems, d, to.X, to.Y, dsDragMove, accept);
    EXPECT_FALSE(accept) << "only rows of the list itself";
    d->ItemsDragDrop(d->lvItems, d->lvItems, to.X, to.Y);
    EXPECT_EQ(Order(), "Beta - Gamma Alpha");
    d->ItemsDragDrop(d->lvItems, d->lvItems, to.X, to.Y);
    EXPECT_EQ(Order(), "Beta - Gamma Alpha") << "a row dropped on itself stays";
    // With the mouse through the drag manager: Alpha, now last, pressed and dragged onto the first row.
    auto input = [&](TPoint p, int button) {
      const TPoint s = d->lvItems->ClientToScreen(p);
      if (button < 0) InputMouseMove(s);
      else InputMouseButton(s, TInputButton::Left, button == 1);
      Application->ProcessMessages();
    };
    input(to, -1);
    input(to, 1);
    input(TPoint(to.X, to.Y - 8), -1);
    input(from, -1);
    input(from, 0);
    EXPECT_EQ(Order(), "Alpha - Beta Gamma");
    d->btnClose->Click();
  });
}

TEST_F(CompositionDesignerTest, DeletingAMixedSelectionNamesAndFreesOnlyItemsNotBuiltIn) {
  composition->Items()->GetItem(0)->SetBuiltIn(true);
  Design([this](TqzfmCompositionDesignWindow* d) {
    Select(d, {0});
    EXPECT_FALSE(d->btnDelete->Enabled()) << "only a built-in item";
    d->PopupMenuPopup(d->pmItems);
    EXPECT_FALSE(d->miRename->Enabled());
    Select(d, {0, 1});
    EXPECT_TRUE(d->btnDelete->Enabled());
    presenter.Answer(IDNO);
    d->btnDelete->Click();
    EXPECT_EQ(Order(), "Alpha - Beta");
    presenter.Answer(IDYES);
    d->btnDelete->Click();
    EXPECT_EQ(Order(), "Alpha -");
    d->btnClose->Click();
  });
  std::vector<String> questions;
  for (const auto& r : presenter.Requests())
    if (r.Kind == "MessageBox") questions.push_back(r.Text);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1], "Do you want to delete next items: \"Beta\" ?");
}

TEST_F(CompositionDesignerTest, RenameWithoutCanEditAndDesign) {
  RegisterReportLink(TFixtureLink::StaticClass(), nullptr, TStandardqzReportLinkDesignWindow::StaticClass());
  composition->SetDesignerOptions({});
  Design([this](TqzfmCompositionDesignWindow* d) {
    EXPECT_EQ(d->lvItems->Columns()->Count(), 1) << "no description column";
    Select(d, {1});
    EXPECT_FALSE(d->btnAdd->Enabled());
    EXPECT_FALSE(d->btnDelete->Enabled());
    EXPECT_FALSE(d->btnMoveUp->Enabled());
    EXPECT_FALSE(d->btnMoveDown->Enabled());
    EXPECT_TRUE(d->btnDesign->Enabled()) << "designing needs no coCanEdit";
    d->btnDesign->Click();
    EXPECT_EQ(fOtherWindows, 1) << "the link's own design window";
    EXPECT_TRUE(d->Modified());

    // Rename: the caption edited in place becomes the link's caption.
    d->lvItems->SetFocus();
    d->miRename->Click();
    ASSERT_TRUE(d->lvItems->IsEditing());
    EXPECT_EQ(d->lvItems->PopupMenu(), nullptr) << "no popup menu while editing";
    EXPECT_FALSE(d->CloseQuery()) << "not while a caption is edited";
    auto* editor = dynamic_cast<TWinControl*>(Screen->ActiveControl());
    ASSERT_NE(editor, nullptr);
    editor->Perform(WM_KEYDOWN, 'A', 0);
    editor->SetText("Zweiter Teil");
    editor->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(d->lvItems->IsEditing());
    EXPECT_EQ(d->lvItems->PopupMenu(), d->pmItems);
    // A cancelled edit gives the menu back too, with the list's next message.
    d->miRename->Click();
    ASSERT_TRUE(d->lvItems->IsEditing());
    dynamic_cast<TWinControl*>(Screen->ActiveControl())->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_FALSE(d->lvItems->IsEditing());
    d->lvItems->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(d->lvItems->PopupMenu(), d->pmItems);
    EXPECT_EQ(links[1]->Caption(), "Zweiter Teil") << "cancelled: the caption stays";
    d->lvItems->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(d->ModalResult(), mrOk) << "Escape anywhere closes";
  });
  UnregisterReportLink(TFixtureLink::StaticClass(), nullptr, TStandardqzReportLinkDesignWindow::StaticClass());
  EXPECT_EQ(links[1]->Caption(), "Zweiter Teil");
}

}  // namespace

// The resizable dialogs of the styles keep their minimum size, sized by code or
// through their window (as a frame drag sizes it).
TEST_F(CompositionDesignerTest, ResizedSmallerTheStylesDialogsStayAtTheirMinimum) {
  struct Case {
    const char* name;
    std::function<TCustomForm*()> make;
    int width, height;
  };
  const Case cases[] = {
      {"define styles", [] { return new TqzfmDefinePrintStyles(nullptr); }, 290, 220},
      {"add items", [this] { return new TqzfmCompositionAddItems(nullptr, composition, 0); }, 337, 250},
      {"design window", [] { return new TqzfmCompositionDesignWindow(nullptr); }, 462, 278},
      {"report title", [] { return new TqzfmReportTitleProperties(nullptr); }, 400, 470},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TCustomForm> form(c.make());
    EXPECT_GE(form->Width(), c.width);
    form->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(form->Width(), c.width);
    EXPECT_EQ(form->Height(), c.height);
    form->SetBounds(0, 0, c.width + 50, c.height + 40);
    SetWindowPos(form->Handle(), nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(form->Width(), c.width);
    EXPECT_EQ(form->Height(), c.height);
  }
}

TEST_F(CompositionDesignerTest, ARefreshKeepsTheFirstSelectedRowInView) {
  std::vector<TFixtureLink*> more;
  for (int i = 0; i < 40; ++i) {
    more.push_back(new TFixtureLink(&owner));
    more.back()->SetCaption(Format("Teil %d", {i}));
    printer.AddLink(more.back());
    composition->Items()->AddLink(more.back());
  }
  Design([this](TqzfmCompositionDesignWindow* d) {
    Application->ProcessMessages();
    TCustomListView* view = d->lvItems;
    const int rows = view->Items()->Count();
    ASSERT_EQ(rows, 42);
    ASSERT_EQ(view->TopItem()->Index(), 0);
    // Far below the visible rows: after the refresh the first of the two is in view.
    Select(d, {35, 38});
    d->RefreshItems();
    Application->ProcessMessages();
    EXPECT_EQ(view->SelCount(), 2);
    const int top = view->TopItem()->Index();
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 35);
    TListItem* bottom = view->GetItemAt(5, view->ClientHeight() - 2);
    EXPECT_GE(bottom ? bottom->Index() : rows, 35) << "row 35 lies above the bottom of the list";
    // Back at the top: a selection at the start scrolls the list up again.
    Select(d, {1});
    d->RefreshItems();
    Application->ProcessMessages();
    EXPECT_LE(view->TopItem()->Index(), 1);
    d->btnClose->Click();
  });
}

// With nothing to offer, the add dialog's panel says so inside the list's
// frame: the frame's pixels beside the panel are the frame's colours as
// below it. The design window takes a help context of its own.
TEST_F(CompositionDesignerTest, TheEmptyListsPanelLiesInsideItsFrameAndTheDesignWindowHasItsOwnHelp) {
  composition->Items()->AddLink(links[2]);
  TqzCompositionAddItemsDlgData data;
  TList chosen;
  data.Composition = composition;
  data.Items = &chosen;
  bool shown = false;
  fAdd = [&](TqzfmCompositionAddItems* a) {
    a->chbxHideIncludedItems->SetChecked(true);
    Application->ProcessMessages();
    ASSERT_TRUE(a->pnlNoItems->Visible());
    const int w = a->ClientWidth(), h = a->ClientHeight();
    TBitmap shot(w, h);
    PrintWindow(a->Handle(), shot.Canvas()->Handle(), PW_CLIENTONLY);
    TListView* list = a->lvItems;
    TPanel* panel = a->pnlNoItems;
    auto at = [&](TControl* c, int x, int y) {
      const TPoint p = a->ScreenToClient(c->Parent()->ClientToScreen(TPoint(x, y)));
      return ColorToRGB(shot.Canvas()->Pixels(p.X, p.Y));
    };
    const int besidePanel = panel->Top() + panel->Height() / 2, belowPanel = list->Top() + list->Height() - 20;
    ASSERT_GT(belowPanel, panel->Top() + panel->Height());
    for (int x : {list->Left(), list->Left() + 1, list->Left() + list->Width() - 1}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(at(list, x, besidePanel), at(list, x, belowPanel)) << "the list's frame";
    }
    EXPECT_GE(panel->Left(), list->Left() + 2);
    EXPECT_LE(panel->Left() + panel->Width(), list->Left() + list->Width() - 2);
    shown = true;
    a->btnCancel->Click();
  };
  EXPECT_FALSE(ShowCompositionAddItemsDialog(data));
  EXPECT_TRUE(shown);

  const int keepAdd = qzCompositionAddItemsDlgHelpContext, keepDesign = qzCompositionDesignWindowHelpContext;
  qzCompositionAddItemsDlgHelpContext = 11;
  for (int context : {0, 22}) {
    SCOPED_TRACE(context);
    qzCompositionDesignWindowHelpContext = context;
    Design([&](TqzfmCompositionDesignWindow* d) {
      EXPECT_EQ(d->HelpContext, context);
      EXPECT_EQ(d->btnHelp->Visible(), context != 0);
      d->btnClose->Click();
    });
  }
  qzCompositionAddItemsDlgHelpContext = keepAdd;
  qzCompositionDesignWindowHelpContext = keepDesign;
}

// Each resizable dialog, opened as the system opens it, draws its size grip in
// its free bottom-right corner and answers there with the bottom-right sizing code.
TEST_F(CompositionDesignerTest, TheResizableDialogsOpenWithTheirSizeGripInTheCorner) {
  std::vector<String> seen;
  presenter.SetOnModalForm([&](TCustomForm* f) {
    auto* form = dynamic_cast<TCustomqzPSForm*>(f);
    ASSERT_TRUE(form);
    Application->ProcessMessages();
    seen.push_back(form->Name());
    SCOPED_TRACE(form->Name());
    EXPECT_TRUE(form->SizeGripShowing());
    const int w = form->ClientWidth(), h = form->ClientHeight();
    EXPECT_EQ(form->ControlAtPos(TPoint(w - 2, h - 2), true, true), nullptr) << "the corner is free";
    TBitmap shot(w, h);
    PrintWindow(form->Handle(), shot.Canvas()->Handle(), PW_CLIENTONLY);
    EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(w - 2, h - 1)), ColorToRGB(clBtnShadow));
    EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(w - 4, h - 1)), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(SendMessage(form->Handle(), WM_NCHITTEST, 0, PointToLParam(form->ClientToScreen(TPoint(w - 2, h - 2)))),
              HTBOTTOMRIGHT);
    if (auto* d = dynamic_cast<TqzfmCompositionDesignWindow*>(f)) {
      d->btnAdd->Click();
      d->SetModalResult(mrOk);
    } else {
      form->SetModalResult(mrCancel);
    }
  });
  Design(nullptr);
  ShowReportTitlePropertiesDialog(composition->ReportTitle());
  EXPECT_EQ(seen, (std::vector<String>{"fmCompositionDesignWindow", "fmCompositionAddItems", "fmReportTitleProperties"}));
}
