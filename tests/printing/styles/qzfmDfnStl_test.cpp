// The define print styles dialog on a style manager: edit through the page
// setup, copy (kept on OK, gone on Cancel, a new standard style for an empty
// list), reset of a built-in style, delete with its question, clear, the
// captions that follow the selection, the selection kept over a refresh, the
// list erasing only below its rows and the form only outside its controls, and
// the size grip in the form's corner.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "printing/styles/qzPgsDlgPageSetup.h"
#include "printing/styles/qzfmDfnStl.h"
#include "tests/support/MouseMessages.h"

namespace {

// Styles it owns are built in (made while designing).
class TDesigningOwner : public TComponent {
 public:
  TDesigningOwner() : TComponent(nullptr) {
    TComponentState state = ComponentState();
    state.Include(csDesigning);
    SetComponentState(state);
  }
};

class DefineStylesTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDialogPresenter(&presenter);
    presenter.SetOnModalForm([this](TCustomForm* f) {
      if (auto* d = dynamic_cast<TqzfmDefinePrintStyles*>(f)) {
        if (fAct) fAct(d);
      } else if (auto* p = dynamic_cast<TqzfmPageSetupDialog*>(f)) {
        ASSERT_FALSE(fPageSetups.empty()) << "an unexpected page setup";
        auto act = fPageSetups.front();
        fPageSetups.pop_front();
        act(p);
      }
    });
    manager = new TqzPrintStyleManager(&owner);
    builtIn = manager->CreateStyleWithOwner(TqzPSPrintStyle::StaticClass(), &designing);
    builtIn->SetStyleCaption("Eingebaut");
    mine = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    mine->SetStyleCaption("Meiner");
  }
  void TearDown() override { SetDialogPresenter(nullptr); }
  TqzDefinePrintStylesDlgData Run(std::function<void(TqzfmDefinePrintStyles*)> act) {
    fAct = std::move(act);
    TqzDefinePrintStylesDlgData data;
    data.StyleManager = manager;
    data.Title = manager->Title();
    ShowDefinePrintStylesDialog(data);
    return data;
  }
  std::vector<String> Questions() const {
    std::vector<String> texts;
    for (const auto& r : presenter.Requests())
      if (r.Kind == "MessageBox") texts.push_back(r.Text);
    return texts;
  }
  TDesigningOwner designing;
  TComponent owner{nullptr};
  TScriptedPresenter presenter;
  TqzPrintStyleManager* manager = nullptr;
  TBaseqzPrintStyle* builtIn = nullptr;
  TBaseqzPrintStyle* mine = nullptr;
  std::function<void(TqzfmDefinePrintStyles*)> fAct;
  std::deque<std::function<void(TqzfmPageSetupDialog*)>> fPageSetups;
};

TEST_F(DefineStylesTest, CaptionsFollowTheSelectionAndCloseMakesItCurrent) {
  ASSERT_TRUE(builtIn->BuiltIn());
  ASSERT_FALSE(mine->BuiltIn());
  manager->SetCurrentStyle(mine);
  Run([this](TqzfmDefinePrintStyles* d) {
    EXPECT_EQ(d->Caption(), "Define Print Styles");
    EXPECT_FALSE(d->btnHelp->Visible());
    ASSERT_EQ(d->lbxPrintStyles->Items()->Count(), 2);
    EXPECT_EQ(d->lbxPrintStyles->ItemIndex(), 1) << "the current style";
    EXPECT_EQ(d->btnReset->Caption(), "&Delete...");
    EXPECT_EQ(d->miReset->ShortCut(), ShortCut(VK_DELETE, TShiftState{}));
    EXPECT_EQ(d->btnCopy->Caption(), "&Copy...");
    EXPECT_EQ(d->ActiveControl(), d->lbxPrintStyles);
    EXPECT_NE(SendMessage(d->Handle(), WM_GETICON, ICON_BIG, 0), 0) << "the define-styles icon";
    d->lbxPrintStyles->Perform(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(d->btnReset->Caption(), "&Reset");
    EXPECT_EQ(d->miReset->ShortCut(), scNone);
    EXPECT_EQ(d->miReset->ImageIndex(), -1);
    d->PopupMenuPopup(d->pmPrintStyles);
    EXPECT_TRUE(d->miClear->Enabled()) << "a style that is not built in";
    // Another part of the program changes the list: the selection stays on its style.
    d->lbxPrintStyles->Perform(WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ(d->SelectedStyle(), mine);
    delete builtIn;
    ASSERT_EQ(d->lbxPrintStyles->Items()->Count(), 1);
    EXPECT_EQ(d->lbxPrintStyles->ItemIndex(), 0);
    EXPECT_EQ(d->SelectedStyle(), mine);
    manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    EXPECT_EQ(d->SelectedStyle(), mine);
    d->lbxPrintStyles->Perform(WM_KEYDOWN, VK_DOWN, 0);
    d->btnClose->Click();
  });
  EXPECT_EQ(manager->CurrentStyle(), manager->Styles(1));
}

TEST_F(DefineStylesTest, EditAndCopyRunThePageSetup) {
  // Edit: OK in the page setup changes the style.
  fPageSetups.push_back([](TqzfmPageSetupDialog* p) {
    EXPECT_TRUE(p->btnPrintPreview->Visible());
    EXPECT_EQ(p->pgctrlMain->ActivePage(), p->tshPage);
    p->edStyleName->SetText("Meiner neu");
    p->btnOK->Click();
  });
  // Copy cancelled: the copy goes.
  fPageSetups.push_back([](TqzfmPageSetupDialog* p) { p->btnCancel->Click(); });
  // Copy confirmed: the copy stays, right after its source, and is selected.
  fPageSetups.push_back([](TqzfmPageSetupDialog* p) {
    EXPECT_EQ(p->edStyleName->Text(), "Copy of Meiner neu");
    p->btnOK->Click();
  });
  Run([this](TqzfmDefinePrintStyles* d) {
    d->lbxPrintStyles->SetItemIndex(1);
    d->ListClick(d->lbxPrintStyles);
    d->btnEdit->Click();
    EXPECT_EQ(d->lbxPrintStyles->Items()->Strings(1), "Meiner neu");
    d->btnCopy->Click();
    EXPECT_EQ(manager->Count(), 2) << "a cancelled copy disappears";
    EXPECT_EQ(d->lbxPrintStyles->Items()->Count(), 2);
    d->btnCopy->Click();
    ASSERT_EQ(manager->Count(), 3);
    EXPECT_EQ(d->lbxPrintStyles->ItemIndex(), 2);
    EXPECT_EQ(d->SelectedStyle(), manager->Styles(2));
    d->btnClose->Click();
  });
  EXPECT_TRUE(fPageSetups.empty());
  EXPECT_EQ(mine->StyleCaption(), "Meiner neu");
  EXPECT_EQ(manager->CurrentStyle(), manager->Styles(2));
}

TEST_F(DefineStylesTest, PreviewInAPageSetupClosesTheDialogAndKeepsTheCopy) {
  fPageSetups.push_back([](TqzfmPageSetupDialog* p) { p->btnPrintPreview->Click(); });
  const TqzDefinePrintStylesDlgData data = Run([](TqzfmDefinePrintStyles* d) {
    d->btnCopy->Click();
    EXPECT_EQ(d->ModalResult(), mrOk);
  });
  EXPECT_TRUE(data.PreviewBtnClicked);
  EXPECT_FALSE(data.PrintBtnClicked);
  ASSERT_EQ(manager->Count(), 3);
  EXPECT_EQ(manager->CurrentStyle(), manager->Styles(1)) << "the copy, made current by its page setup";
}

TEST_F(DefineStylesTest, ResetDeleteAndClear) {
  builtIn->PrinterPage()->SetGrayShading(true);
  Run([this](TqzfmDefinePrintStyles* d) {
    d->lbxPrintStyles->SetItemIndex(0);
    d->ListClick(d->lbxPrintStyles);
    d->btnReset->Click();
    EXPECT_FALSE(builtIn->PrinterPage()->GrayShading()) << "a built-in style is reset";
    EXPECT_TRUE(Questions().empty());
    d->lbxPrintStyles->SetItemIndex(1);
    d->ListClick(d->lbxPrintStyles);
    presenter.Answer(IDCANCEL);
    d->btnReset->Click();
    EXPECT_EQ(manager->Count(), 2) << "Cancel keeps the style";
    presenter.Answer(IDOK);
    d->btnReset->Click();
    EXPECT_EQ(manager->Count(), 1);
    EXPECT_EQ(d->lbxPrintStyles->Items()->Count(), 1);
    manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    presenter.Answer(IDOK);
    d->miClear->Click();
    EXPECT_EQ(manager->Count(), 1);
    EXPECT_EQ(manager->Styles(0), builtIn);
    d->btnClose->Click();
  });
  const std::vector<String> q = Questions();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0], "Do you want to delete \"Meiner\" ?");
  EXPECT_EQ(q[2], "Do you want to delete all not built-in styles ?");
}

TEST_F(DefineStylesTest, AnEmptyListOffersANewStandardStyle) {
  delete builtIn;
  delete mine;
  fPageSetups.push_back([](TqzfmPageSetupDialog* p) { p->btnOK->Click(); });
  Run([this](TqzfmDefinePrintStyles* d) {
    EXPECT_EQ(d->btnCopy->Caption(), "&New...");
    EXPECT_EQ(d->miCopy->ImageIndex(), 3);
    EXPECT_FALSE(d->btnEdit->Enabled());
    EXPECT_FALSE(d->btnReset->Enabled());
    d->btnCopy->Click();
    ASSERT_EQ(manager->Count(), 1);
    EXPECT_EQ(manager->Styles(0)->ClassType(), TqzPSPrintStyle::StaticClass());
    EXPECT_EQ(d->btnCopy->Caption(), "&Copy...");
    EXPECT_TRUE(d->btnEdit->Enabled());
    d->btnClose->Click();
  });
  // Without a manager nothing shows and both flags are False.
  TqzDefinePrintStylesDlgData data;
  data.PreviewBtnClicked = data.PrintBtnClicked = true;
  ShowDefinePrintStylesDialog(data);
  EXPECT_FALSE(data.PreviewBtnClicked || data.PrintBtnClicked);
}

TEST_F(DefineStylesTest, TheManagersDefineStylesOpensIt) {
  int shown = 0;
  fAct = [&](TqzfmDefinePrintStyles* d) {
    ++shown;
    d->btnClose->Click();
  };
  bool preview = true, print = true;
  manager->DefineStyles(preview, print);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(preview || print);
}

}  // namespace

TEST_F(DefineStylesTest, TheListErasesOnlyBelowItsRowsAndTheFormOnlyOutsideItsControls) {
  Run([&](TqzfmDefinePrintStyles* d) {
    Application->ProcessMessages();
    TListBox* list = d->lbxPrintStyles;
    EXPECT_TRUE(GetClassStyle(list->Handle()) & CS_HREDRAW) << "rows fitted to the width are drawn again on resizing";
    const int w = list->ClientWidth(), h = list->ClientHeight();
    ASSERT_GT(h, 2 * 34 + 10);
    // The list's erasing, into a red bitmap: the rows' area stays as it was, the rest takes the window colour.
    auto erase = [&] {
      auto b = std::make_unique<TBitmap>(w, h);
      b->Canvas()->Brush()->SetColor(clRed);
      b->Canvas()->FillRect(TRect(0, 0, w, h));
      EXPECT_EQ(list->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), 0), 1);
      return b;
    };
    auto at = [](TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)); };
    const unsigned red = 0x0000FF, window = ColorToRGB(clWindow);
    auto b = erase();
    EXPECT_EQ(at(b.get(), 5, 0), red);
    EXPECT_EQ(at(b.get(), w - 1, 67), red) << "the second row";
    EXPECT_EQ(at(b.get(), 0, 68), window) << "below the last row";
    EXPECT_EQ(at(b.get(), w - 1, h - 1), window);
    // Drawn on the screen the same: below the rows the window colour.
    TBitmap shot(list->Width(), list->Height());
    list->PaintTo(shot.Canvas()->Handle(), 0, 0);
    EXPECT_EQ(ColorToRGB(shot.Canvas()->Pixels(list->Width() / 2, list->Height() - 4)), window);
    // An empty list is erased whole.
    list->Items()->Clear();
    b = erase();
    EXPECT_EQ(at(b.get(), 5, 0), window);
    EXPECT_EQ(at(b.get(), w - 1, h - 1), window);
    d->RefreshStyles();
    EXPECT_EQ(list->Items()->Count(), 2);

    // What the form repaints on resizing and showing: its client area less its shown controls.
    auto outside = [&](TControl* c, int dx, int dy) {
      HRGN rgn = d->CreateClientRgnOutsideControls();
      const bool in = PtInRegion(rgn, c->Left() + dx, c->Top() + dy);
      DeleteObject(rgn);
      return in;
    };
    EXPECT_FALSE(outside(list, list->Width() / 2, list->Height() / 2));
    EXPECT_FALSE(outside(d->btnEdit, 2, 2));
    EXPECT_FALSE(outside(d->btnClose, 2, 2));
    EXPECT_TRUE(outside(list, list->Width() + 2, 5)) << "between the list and the buttons";
    EXPECT_TRUE(outside(d->btnEdit, 2, -2)) << "above the first button";
    d->SetBounds(d->Left(), d->Top(), d->Width() + 80, d->Height() + 40);
    EXPECT_FALSE(outside(list, list->Width() - 2, list->Height() - 2)) << "the grown list";
    EXPECT_TRUE(outside(list, list->Width() + 2, list->Height() - 2));
    d->btnClose->Click();
  });
}

TEST_F(DefineStylesTest, TheSizeGripShowsAndAnswersInTheCornerWhileTheFormIsNormal) {
  Run([&](TqzfmDefinePrintStyles* d) {
    Application->ProcessMessages();
    const int w = d->ClientWidth(), h = d->ClientHeight(), g = GetSystemMetrics(SM_CXVSCROLL);
    // What the window shows of the corner: the grip's diagonal lines of shadow and highlight on the face.
    auto onScreen = [&] {
      Application->ProcessMessages();
      auto b = std::make_unique<TBitmap>(w, h);
      PrintWindow(d->Handle(), b->Canvas()->Handle(), PW_CLIENTONLY);
      return b;
    };
    // The platform here leaves a maximized window its size: the form is painted anew as after the change.
    auto repainted = [&] {
      d->Invalidate();
      return onScreen();
    };
    auto at = [](const std::unique_ptr<TBitmap>& b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)); };
    const unsigned face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
    auto expectGrip = [&](const std::unique_ptr<TBitmap>& b, bool shown, const char* what) {
      SCOPED_TRACE(what);
      EXPECT_EQ(at(b, w - 2, h - 1), shown ? shadow : face);
      EXPECT_EQ(at(b, w - 1, h - 2), shown ? shadow : face);
      EXPECT_EQ(at(b, w - 3, h - 2), shown ? light : face);
      EXPECT_EQ(at(b, w - 4, h - 1), shown ? light : face);
      EXPECT_EQ(at(b, w - 10, h - 5), shown ? shadow : face);
      EXPECT_EQ(at(b, w - 7, h - 2), shown ? light : face);
      EXPECT_EQ(at(b, w - 1, h - 1), face) << "the corner pixel itself stays free";
      EXPECT_EQ(at(b, w - g - 1, h - 1), face) << "left of the grip";
    };
    auto hit = [&](int x, int y) {
      return SendMessage(d->Handle(), WM_NCHITTEST, 0, PointToLParam(d->ClientToScreen(TPoint(x, y))));
    };
    ASSERT_TRUE(d->ShowSizeGrip());
    expectGrip(onScreen(), true, "shown");
    EXPECT_EQ(hit(w - 1, h - 1), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(w - g, h - g + 8), HTBOTTOMRIGHT) << "below the Help button, at the grip's left edge";
    EXPECT_EQ(hit(w - g - 1, h - 1), HTCLIENT);
    EXPECT_EQ(hit(w - 1, h - g - 1), HTCLIENT);
    // The mouse over the grip shows the sizing cursor; moved off it, the arrow again.
    InputMouseMove(d->ClientToScreen(TPoint(w - 3, h - 3)));
    Application->ProcessMessages();
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_SIZENWSE));
    InputMouseMove(d->ClientToScreen(TPoint(w - g - 4, h - 3)));
    Application->ProcessMessages();
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
    // The form grown: the grip moves with the corner.
    d->SetBounds(d->Left(), d->Top(), d->Width() + 40, d->Height() + 30);
    const auto grown = onScreen();
    EXPECT_EQ(at(grown, w - 2, h - 1), face) << "where the corner was";
    {
      auto b = std::make_unique<TBitmap>(w + 40, h + 30);
      PrintWindow(d->Handle(), b->Canvas()->Handle(), PW_CLIENTONLY);
      EXPECT_EQ(at(b, w + 40 - 2, h + 30 - 1), shadow);
    }
    EXPECT_EQ(hit(w + 39, h + 29), HTBOTTOMRIGHT);
    d->SetBounds(d->Left(), d->Top(), d->Width() - 40, d->Height() - 30);

    // Maximized, the form shows no grip and has none to answer.
    d->SetWindowState(wsMaximized);
    expectGrip(repainted(), false, "maximized");
    EXPECT_EQ(hit(w - 1, h - 1), HTCLIENT);
    d->SetWindowState(wsNormal);
    expectGrip(repainted(), true, "restored");
    // With the option off the corner is plain.
    d->SetShowSizeGrip(false);
    expectGrip(onScreen(), false, "option off");
    EXPECT_EQ(hit(w - 1, h - 1), HTCLIENT);
    d->btnClose->Click();
  });
}
