// The page setup dialog on a style of a manager with the fake printer (100
// dpi, a physical offset of 5 pixels: 1,27 mm), driven by keys and the mouse
// inside its modal loop: paper, orientation, scaling, margins with their
// limits, the printable-area and invalid-margin boxes, the sample page's
// lines, header and footer texts with functions and auto texts, background,
// and OK against Cancel.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/print/FakePrinter.h"
#include "printing/base/qzPSUtl.h"
#include "printing/base/qzPrnDev.h"
#include "printing/engine/qzPSCore.h"
#include "printing/preview/qzfmClr.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPgsDlgPageSetup.h"
#include "tests/printing/engine/Fixture.h"
#include "tests/support/MouseMessages.h"

namespace {

void Key(TWinControl* c, Word key) { c->Perform(WM_KEYDOWN, key, 0); }
void Type(TWinControl* c, const char* text) {
  for (const char* p = text; *p; ++p) c->Perform(WM_CHAR, WPARAM(Byte(*p)), 0);
}
// The field focused, its text replaced by what is typed, then left with Tab's focus move.
void TypeInto(TqzPSSpinEdit* e, const char* text) {
  e->Edit()->SetFocus();
  e->Edit()->SetText("");
  Type(e->Edit(), text);
}
void Leave(TqzfmPageSetupDialog* d) { d->btnOK->SetFocus(); }
// OK where the form must refuse to close: its checks run as the modal loop runs them, and it stays.
void RefusedOK(TqzfmPageSetupDialog* d, TButton* button = nullptr) {
  if (!button) button = d->btnOK;
  button->SetFocus();
  button->Click();
  EXPECT_FALSE(d->CloseQuery());
  d->SetModalResult(mrNone);
}
void ClickOn(TControl* c) {
  const TPoint p(c->Width() / 2, c->Height() / 2);
  TMouseOn mouse(c);
  mouse.Press(p);
  mouse.Release(p);
}

class PageSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    fSaved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    SetPrinterBackend(&fake);
    delete SetPrinter(nullptr);
    fake.AddPrinter("Laser", true);
    PrintDevice()->Refresh();
    PrintDevice()->SelectPrinter(0);
    SetDialogPresenter(&presenter);
    presenter.SetOnModalForm([this](TCustomForm* f) {
      if (auto* d = dynamic_cast<TqzfmPageSetupDialog*>(f)) {
        ++fDialogs;
        if (fAct) fAct(d);
        return;
      }
      // A message box: its text, answered by the next button name.
      auto* message = dynamic_cast<TControl*>(f->FindComponent("Message"));
      fBoxes.push_back(message ? message->Caption() : String());
      ASSERT_FALSE(fBoxAnswers.empty()) << "an unexpected box: " << fBoxes.back();
      auto* button = dynamic_cast<TButton*>(f->FindComponent(fBoxAnswers.front()));
      fBoxCaptions.push_back(button ? button->Caption() : String());
      fBoxAnswers.pop_front();
      ASSERT_NE(button, nullptr);
      button->Click();
    });
    manager = new TqzPrintStyleManager(nullptr);
    style = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    style->SetStyleCaption("Bericht");
    other = manager->CreateStyle(TqzPSPrintStyle::StaticClass());
    other->SetStyleCaption("Liste");
  }
  void TearDown() override {
    delete manager;
    SetDialogPresenter(nullptr);
    delete SetPrinter(nullptr);
    SetPrinterBackend(nullptr);
    PrintDevice()->Refresh();
    SetFormatSettings(fSaved);
  }
  bool Run(std::function<void(TqzfmPageSetupDialog*)> act, int page = 0) {
    fAct = std::move(act);
    bool preview = false, print = false;
    const bool result = style->PageSetup(page, true, true, preview, print);
    fPreview = preview, fPrint = print;
    return result;
  }
  TqzPrinterPage* Page() const { return style->PrinterPage(); }
  std::vector<String> Warnings() const {
    std::vector<String> texts;
    for (const auto& r : presenter.Requests())
      if (r.Kind == "MessageBox") texts.push_back(r.Text);
    return texts;
  }

  TFakePrinterBackend fake;
  TScriptedPresenter presenter;
  TFormatSettings fSaved;
  TqzPrintStyleManager* manager = nullptr;
  TBaseqzPrintStyle* style = nullptr;
  TBaseqzPrintStyle* other = nullptr;
  std::function<void(TqzfmPageSetupDialog*)> fAct;
  std::deque<String> fBoxAnswers;
  std::vector<String> fBoxes, fBoxCaptions;
  int fDialogs = 0;
  bool fPreview = false, fPrint = false;
};

TEST_F(PageSetupTest, TheFrameCaptionButtonsAndFirstPage) {
  ASSERT_TRUE(Run([](TqzfmPageSetupDialog* d) {
    EXPECT_EQ(d->Caption(), "Page Setup: Bericht");
    EXPECT_TRUE(d->pnlStyleName->Visible());
    EXPECT_EQ(d->edStyleName->Text(), "Bericht");
    EXPECT_FALSE(d->btnHelp->Visible()) << "no help context";
    EXPECT_EQ(d->btnOK->Left(), 363) << "OK moves to Cancel's place";
    EXPECT_EQ(d->btnCancel->Left(), 443);
    EXPECT_EQ(d->pgctrlMain->ActivePage(), d->tshMargins);
    EXPECT_EQ(d->ActiveControl(), d->edStyleName) << "a style of a manager: the name first";
    EXPECT_EQ(d->seMarginTop->Text(), "12,70mm");
    EXPECT_EQ(d->seMarginHeader->Text(), "6,35mm");
    EXPECT_NE(SendMessage(d->Handle(), WM_GETICON, ICON_BIG, 0), 0) << "the page setup icon";
    d->btnOK->Click();
  }, 1));
  EXPECT_FALSE(Warnings().size()) << "the default margins lie in the printable area";

  // Page 7 opens the last page; page 3 without scaling opens the first.
  ASSERT_TRUE(Run([](TqzfmPageSetupDialog* d) {
    EXPECT_EQ(d->pgctrlMain->ActivePage(), d->tshScaling);
    d->btnCancel->Click();
  }, 7) == false);
  style->SetAllowChangeScale(false);
  Run([](TqzfmPageSetupDialog* d) {
    EXPECT_FALSE(d->tshScaling->TabVisible());
    EXPECT_EQ(d->pgctrlMain->ActivePage(), d->tshPage);
    EXPECT_EQ(d->ActiveControl(), d->edStyleName);
    d->btnCancel->Click();
  }, 3);

  // A style without a manager: "Page Setup" and no name panel; the form loses its height.
  TqzPSPrintStyle lone(nullptr);
  fAct = [](TqzfmPageSetupDialog* d) {
    EXPECT_EQ(d->Caption(), "Page Setup");
    EXPECT_FALSE(d->pnlStyleName->Visible());
    EXPECT_EQ(d->ClientHeight(), 435 - 38);
    EXPECT_EQ(d->ActiveControl(), d->lbxPaperType);
    d->btnCancel->Click();
  };
  bool preview, print;
  EXPECT_FALSE(lone.PageSetup(0, false, false, preview, print));
}

// A manager's shared dialog runs the page setup with its own title and keeps
// the buttons the call took away; without it (or when it goes) a dialog made
// for the call runs and the shared one is not touched.
TEST_F(PageSetupTest, TheManagersSharedDialogRunsTheSetupElseOneMadeForTheCall) {
  auto* shared = new TqzPageSetupDialog(nullptr);
  shared->SetTitle("Druckseite");
  shared->SetActivePageIndex(2);
  manager->SetPageSetupDialog(shared);
  fAct = [](TqzfmPageSetupDialog* d) {
    EXPECT_EQ(d->Caption(), "Druckseite: Bericht");
    EXPECT_EQ(d->pgctrlMain->ActivePage(), d->tshMargins) << "the call's page, not the dialog's";
    EXPECT_TRUE(d->btnPrintPreview->Visible());
    EXPECT_FALSE(d->btnPrint->Visible());
    d->btnOK->Click();
  };
  bool preview = true, print = true;
  EXPECT_TRUE(style->PageSetup(1, true, false, preview, print));
  EXPECT_FALSE(preview);
  EXPECT_FALSE(print);
  EXPECT_EQ(fDialogs, 1);
  EXPECT_EQ(shared->PrintStyle(), nullptr) << "the dialog's former style is put back";
  EXPECT_EQ(shared->ActivePageIndex(), 1);
  EXPECT_FALSE(shared->ButtonsVisible().Contains(psbPrint)) << "the call's button changes stay on the shared dialog";
  EXPECT_TRUE(shared->ButtonsVisible().Contains(psbPreview));

  // The shared dialog keeps a style it was given before the call.
  shared->SetPrintStyle(other);
  fAct = [](TqzfmPageSetupDialog* d) {
    EXPECT_EQ(d->Caption(), "Druckseite: Bericht");
    d->btnCancel->Click();
  };
  EXPECT_FALSE(style->PageSetup(0, true, true, preview, print));
  EXPECT_EQ(shared->PrintStyle(), other);

  // The shared dialog freed: the manager forgets it and a dialog made for the call runs.
  delete shared;
  ASSERT_EQ(manager->PageSetupDialog(), nullptr);
  fAct = [](TqzfmPageSetupDialog* d) {
    EXPECT_EQ(d->Caption(), "Page Setup: Bericht");
    EXPECT_TRUE(d->btnPrint->Visible());
    d->btnCancel->Click();
  };
  EXPECT_FALSE(style->PageSetup(0, true, true, preview, print));

  // A manager's page setup dialog of another kind is not used.
  TComponent stranger(nullptr);
  manager->SetPageSetupDialog(&stranger);
  EXPECT_FALSE(style->PageSetup(0, true, true, preview, print));
  EXPECT_EQ(fDialogs, 4);
  manager->SetPageSetupDialog(nullptr);
}

TEST_F(PageSetupTest, PaperAndOrientationTakeEffectOnOKAndCancelUndoesThem) {
  auto change = [](TqzfmPageSetupDialog* d) {
    ASSERT_EQ(d->lbxPaperType->Items()->Count(), 4) << "custom sizes allowed: the user paper too";
    EXPECT_EQ(d->lbxPaperType->ItemIndex(), 0) << "A4";
    EXPECT_EQ(d->sePaperWidth->GetValue(), 210);
    EXPECT_EQ(d->sePaperHeight->GetValue(), 297);
    EXPECT_EQ(d->cbxPaperSource->Items()->Count(), 2);
    d->lbxPaperType->SetFocus();
    Key(d->lbxPaperType, VK_DOWN);  // Letter
    EXPECT_NEAR(d->sePaperWidth->GetValue(), 215.9, 0.05);
    EXPECT_NEAR(d->sePaperHeight->GetValue(), 279.4, 0.05);
    EXPECT_EQ(d->prvMargins->OriginalPageSize()->X(), 2159);
    // Landscape: fields exchange, the margins turn with the page.
    d->WorkingPage()->Margins()->SetSide(0, 30000);
    d->LoadMarginEdits();
    ClickOn(d->rBtnLandscape);
    EXPECT_TRUE(d->rBtnLandscape->Checked());
    EXPECT_NEAR(d->sePaperWidth->GetValue(), 279.4, 0.05);
    EXPECT_NEAR(d->sePaperHeight->GetValue(), 215.9, 0.05);
    EXPECT_EQ(d->prvMargins->Orientation(), ppoLandscape);
    EXPECT_EQ(d->prvOrientation->Orientation(), ppoLandscape);
    EXPECT_EQ(d->seMarginBottom->GetValue(), 30) << "the sheet turned left: its left edge is the bottom";
    // Paper source and shading.
    d->cbxPaperSource->SetFocus();
    Key(d->cbxPaperSource, VK_DOWN);
    ClickOn(d->chbxShading);
    ClickOn(d->rbtnDownThenOver);
  };
  EXPECT_FALSE(Run([&](TqzfmPageSetupDialog* d) {
    change(d);
    d->btnCancel->Click();
  }));
  EXPECT_EQ(Page()->DMPaper(), 9) << "Cancel leaves the style";
  EXPECT_EQ(Page()->Orientation(), TqzPrinterOrientation::poPortrait);
  EXPECT_FALSE(Page()->GrayShading());

  ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
    change(d);
    d->btnOK->Click();
  }));
  EXPECT_EQ(Page()->DMPaper(), DMPAPER_LETTER);
  EXPECT_EQ(Page()->Orientation(), TqzPrinterOrientation::poLandscape);
  EXPECT_EQ(Page()->Margins()->Bottom(), 30000);
  EXPECT_EQ(Page()->PaperSource(), DMBIN_UPPER);
  EXPECT_TRUE(Page()->GrayShading());
  EXPECT_EQ(Page()->PageOrder(), TqzPageOrder::poDownThenOver);

  // OK without a change leaves the style alone.
  Page()->SetGrayShading(false);
  ASSERT_TRUE(Run([](TqzfmPageSetupDialog* d) {
    EXPECT_FALSE(d->IsModified());
    d->WorkingPage()->SetGrayShading(true);  // not through a control: no change of the form
    d->btnOK->Click();
  }));
  EXPECT_FALSE(Page()->GrayShading());
}

TEST_F(PageSetupTest, TypedPaperSizeAndScaling) {
  ASSERT_TRUE(Run([](TqzfmPageSetupDialog* d) {
    TypeInto(d->sePaperWidth, "100");
    TypeInto(d->sePaperHeight, "5000");
    Leave(d);
    EXPECT_EQ(d->sePaperHeight->GetValue(), 355.6) << "the printer's largest paper";
    EXPECT_EQ(d->WorkingPage()->PageSize()->X(), 100000);
    EXPECT_EQ(d->seMarginLeft->MaxValue(), 100 - 50 - 0) << "the limits follow the paper";
    d->pgctrlMain->SetActivePage(d->tshScaling);
    TypeInto(d->seScaleFactor, "700");
    EXPECT_TRUE(d->rbtnAdjustTo->Checked());
    TypeInto(d->seFitToPagesByWide, "3");
    EXPECT_TRUE(d->rbtnFitTo->Checked());
    EXPECT_EQ(d->seScaleFactor->GetValue(), 500) << "typed 700, kept at 500";
    Leave(d);
    d->btnOK->Click();
  }));
  EXPECT_EQ(Page()->PageSize()->Point(), TPoint(100000, 355600));
  EXPECT_EQ(Page()->ScaleFactor(), 500);
  EXPECT_EQ(Page()->FitToPagesByWide(), 3);
  EXPECT_EQ(Page()->ScaleMode(), smFit) << "the pages field was left last";
}

// The margin rules as the form checks them, on A4 portrait in millimetres.
TEST_F(PageSetupTest, MarginRules) {
  struct Case {
    const char* name;
    double header, top, bottom, footer, left, right;
    bool valid;
    const char* offending;
  } cases[] = {
      {"defaults", 6.35, 12.7, 12.7, 6.35, 12.7, 12.7, true, ""},
      {"header 20 above top 15", 20, 15, 12.7, 6.35, 12.7, 12.7, false, "seMarginTop"},
      {"largest top with bottom 20", 6.35, 227, 20, 6.35, 12.7, 12.7, true, ""},
      {"one tenth more", 6.35, 227.1, 20, 6.35, 12.7, 12.7, false, "seMarginTop"},
      {"footer above bottom", 6.35, 12.7, 10, 15, 12.7, 12.7, false, "seMarginBottom"},
      {"left and right leave less than 50", 6.35, 12.7, 12.7, 6.35, 80, 80.1, false, "seMarginRight"},
      {"left and right leave 50", 6.35, 12.7, 12.7, 6.35, 80, 80, true, ""},
  };
  Run([&](TqzfmPageSetupDialog* d) {
    for (const Case& c : cases) {
      d->seMarginHeader->SetValue(c.header);
      d->seMarginTop->SetValue(c.top);
      d->seMarginBottom->SetValue(c.bottom);
      d->seMarginFooter->SetValue(c.footer);
      d->seMarginLeft->SetValue(c.left);
      d->seMarginRight->SetValue(c.right);
      TqzPSSpinEdit* offending = nullptr;
      EXPECT_EQ(d->AreMarginsValid(offending), c.valid) << c.name;
      EXPECT_EQ(offending ? offending->Name() : String(), c.offending) << c.name;
    }
    // The fields clamp what is typed to the limits.
    EXPECT_EQ(d->seMarginTop->MaxValue(), 297 - 50);
    TypeInto(d->seMarginTop, "400");
    Leave(d);
    EXPECT_EQ(d->seMarginTop->GetValue(), 247);
    d->btnCancel->Click();
  }, 1);
}

TEST_F(PageSetupTest, TheSamplePageIsDrawnByTheOwnersHandlerElseAsAGrid) {
  struct Call {
    TBaseqzPrintStyle* style;
    TRect page, content, header, footer;
  };
  std::vector<Call> calls;
  auto* shared = new TqzPageSetupDialog(nullptr);
  manager->SetPageSetupDialog(shared);
  shared->SetOnCustomDrawPreview(TqzCustomDrawPreviewEvent::Function(
      [&](TBaseqzPrintStyle* s, TCanvas* c, TRect page, TRect content, TRect header, TRect footer) {
        calls.push_back({s, page, content, header, footer});
        c->Brush()->SetColor(clRed);
        c->FillRect(content);
      },
      &calls));
  // The sample preview's client area painted into a bitmap: the colour at a point of the page.
  auto shot = [](TqzPreview* p) {
    auto b = std::make_unique<TBitmap>(p->ClientWidth(), p->ClientHeight());
    TRect frame;
    GetWindowRect(p->Handle(), frame);
    const TPoint border = p->ClientOrigin() - frame.TopLeft();
    p->PaintTo(b->Canvas()->Handle(), -border.X, -border.Y);
    return b;
  };
  auto at = [](TBitmap* b, TPoint pt) { return ColorToRGB(b->Canvas()->Pixels(pt.X, pt.Y)); };
  auto Middle = [](const TRect& r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
  Run([&](TqzfmPageSetupDialog* d) {
    d->pgctrlMain->SetActivePage(d->tshMargins);
    Application->ProcessMessages();
    TqzPreview* p = d->prvMargins;
    calls.clear();
    auto b = shot(p);
    ASSERT_FALSE(calls.empty());
    const Call c = calls.back();  // a copy: the list is cleared below
    EXPECT_EQ(c.style, d->WorkingStyle()) << "the working copy, not the edited style";
    EXPECT_NE(c.style, style);
    TqzPreviewPageMargins* m = p->Margins();
    const TRect page = p->Pages(0)->Bounds();
    EXPECT_EQ(c.page, page);
    EXPECT_EQ(c.content, TRect(page.Left + m->Left()->GetPixelValue(), page.Top + m->Top()->GetPixelValue(),
                               page.Right - m->Right()->GetPixelValue(), page.Bottom - m->Bottom()->GetPixelValue()));
    EXPECT_EQ(c.header, TRect(c.content.Left, page.Top + m->Header()->GetPixelValue(), c.content.Right, c.content.Top));
    EXPECT_EQ(c.footer,
              TRect(c.content.Left, c.content.Bottom, c.content.Right, page.Bottom - m->Footer()->GetPixelValue()));
    EXPECT_EQ(at(b.get(), Middle(c.content)), 0x0000FFu) << "the handler's drawing is on the sample";
    EXPECT_EQ(at(b.get(), TPoint(c.content.Left + 15, c.content.Top + 3)), 0x0000FFu) << "and no grid over it";

    // Wider margins typed: the next paint hands the handler the new content rectangle.
    TypeInto(d->seMarginLeft, "40");
    Leave(d);
    Application->ProcessMessages();
    calls.clear();
    b = shot(p);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().content.Left, page.Left + m->Left()->GetPixelValue());
    EXPECT_GT(calls.back().content.Left, c.content.Left);

    // Invalid margins (header 20 below top 15): nothing is drawn, the handler is not asked.
    d->seMarginHeader->SetValue(20);
    d->seMarginTop->SetValue(15);
    Application->ProcessMessages();
    calls.clear();
    b = shot(p);
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(at(b.get(), Middle(c.content)), 0x0000FFu);
    d->btnCancel->Click();
  }, 1);

  // Without a handler the default grid: cells of 15 by 7 pixels in the button face colour.
  shared->SetOnCustomDrawPreview(TqzCustomDrawPreviewEvent());
  Run([&](TqzfmPageSetupDialog* d) {
    d->pgctrlMain->SetActivePage(d->tshMargins);
    Application->ProcessMessages();
    TqzPreview* p = d->prvMargins;
    auto b = shot(p);
    TqzPreviewPageMargins* m = p->Margins();
    const TRect page = p->Pages(0)->Bounds();
    const TPoint g(page.Left + m->Left()->GetPixelValue(), page.Top + m->Top()->GetPixelValue());
    const unsigned face = ColorToRGB(clBtnFace);
    EXPECT_EQ(at(b.get(), TPoint(g.X + 15, g.Y + 3)), face) << "the second column line";
    EXPECT_EQ(at(b.get(), TPoint(g.X + 5, g.Y + 7)), face) << "the second row line";
    EXPECT_EQ(at(b.get(), TPoint(g.X + 30, g.Y + 14)), face) << "a crossing";
    EXPECT_EQ(at(b.get(), TPoint(g.X + 5, g.Y + 3)), 0xFFFFFFu) << "inside a cell the page shows";
    d->btnCancel->Click();
  }, 1);
  EXPECT_TRUE(calls.empty());
  delete shared;
}

TEST_F(PageSetupTest, PrintableAreaFromThePrinterAndWithoutOne) {
  Run([&](TqzfmPageSetupDialog* d) {
    d->seMarginHeader->SetValue(1.27);
    d->seMarginFooter->SetValue(1.27);
    d->seMarginLeft->SetValue(1.27);
    d->seMarginRight->SetValue(1.27);
    TqzPSSpinEdit* offending = nullptr;
    EXPECT_TRUE(d->AreMarginsInPrintableArea(offending)) << "5 pixels at 100 dpi are 1,27 mm";
    d->seMarginFooter->SetValue(1.2);
    EXPECT_FALSE(d->AreMarginsInPrintableArea(offending));
    EXPECT_EQ(offending, d->seMarginFooter);
    d->seMarginFooter->SetValue(1.27);
    d->seMarginRight->SetValue(1.0);
    EXPECT_FALSE(d->AreMarginsInPrintableArea(offending));
    EXPECT_EQ(offending, d->seMarginRight);
    d->btnCancel->Click();
  });
  // Without a printer every non-negative value is inside.
  fake.RemovePrinter("Laser");
  PrintDevice()->Refresh();
  Run([&](TqzfmPageSetupDialog* d) {
    for (TqzPSSpinEdit* e : {d->seMarginHeader, d->seMarginFooter, d->seMarginLeft, d->seMarginRight})
      e->SetValue(0);
    TqzPSSpinEdit* offending = nullptr;
    EXPECT_TRUE(d->AreMarginsInPrintableArea(offending));
    d->btnCancel->Click();
  });
}

TEST_F(PageSetupTest, TheWarningPaneAndFixFromThePrintersOffset) {
  ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
    d->pgctrlMain->SetActivePage(d->tshMargins);
    EXPECT_FALSE(d->btnFix->Enabled());
    EXPECT_FALSE(d->btnRestoreOriginalMargins->Enabled());
    TypeInto(d->seMarginHeader, "0,5");
    TypeInto(d->seMarginLeft, "1");
    Leave(d);
    EXPECT_TRUE(d->MarginsOutside());
    EXPECT_FALSE(d->MarginsInvalid());
    EXPECT_TRUE(d->wpMargins->State());
    EXPECT_EQ(d->wpMargins->Hint(), "One or more margins are set outside the printable area of the page");
    EXPECT_TRUE(d->btnFix->Enabled());
    EXPECT_TRUE(d->btnRestoreOriginalMargins->Enabled()) << "the user changed margins";
    // Also invalid: the top above the header... the fix of the printable area runs alone.
    TypeInto(d->seMarginTop, "0,2");
    Leave(d);
    EXPECT_TRUE(d->MarginsInvalid());
    EXPECT_EQ(d->wpMargins->Hint(), "One or more margins has invalid values");
    d->btnFix->Click();
    EXPECT_DOUBLE_EQ(d->seMarginHeader->GetValue(), 1.27);
    EXPECT_DOUBLE_EQ(d->seMarginLeft->GetValue(), 1.27);
    EXPECT_DOUBLE_EQ(d->seMarginTop->GetValue(), 1.27) << "raised to the printer's top too";
    EXPECT_FALSE(d->MarginsOutside());
    EXPECT_FALSE(d->MarginsInvalid());
    EXPECT_FALSE(d->wpMargins->State());
    d->btnOK->Click();
  }));
  EXPECT_EQ(Page()->Header(), 1270);
  EXPECT_EQ(Page()->Margins()->Left(), 1270);
  EXPECT_TRUE(fBoxes.empty());
}

TEST_F(PageSetupTest, OKWithMarginsOutsideOffersFixOrIgnore) {
  fBoxAnswers = {"Ignore"};
  ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
    d->pgctrlMain->SetActivePage(d->tshMargins);
    TypeInto(d->seMarginFooter, "0,5");
    d->btnOK->Click();
  }));
  ASSERT_EQ(fBoxes.size(), 1u);
  EXPECT_EQ(fBoxes[0],
            "One or more margins are set outside the printable area of the page.\r\nChoose the Fix button to "
            "increase the appropriate margins.");
  EXPECT_EQ(Page()->Footer(), 500) << "ignored: applied as typed";

  fBoxAnswers = {"Yes"};
  ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
    TypeInto(d->seMarginRight, "0");
    d->btnOK->Click();
  }, 1));
  EXPECT_EQ(fBoxCaptions.back(), "&Fix");
  EXPECT_EQ(Page()->Margins()->Right(), 1270);
  EXPECT_EQ(Page()->Footer(), 1270);
}

// The invalid-margins box: Close keeps the form open (OK would apply margins
// that leave the report no room), Fix and Restore Original let it close.
TEST_F(PageSetupTest, OKWithInvalidMarginsStaysOpenUntilTheyAreMended) {
  int shown = 0;
  fBoxAnswers = {"Cancel", "No"};
  ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
    d->pgctrlMain->SetActivePage(d->tshMargins);
    TypeInto(d->seMarginHeader, "20");
    TypeInto(d->seMarginTop, "15");
    RefusedOK(d);
    ++shown;
    EXPECT_EQ(fBoxCaptions.back(), "Close");
    EXPECT_EQ(d->ActiveControl(), d->seMarginTop->Edit()) << "the offending field";
    d->btnOK->Click();  // Restore Original now
  }));
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(fBoxes.size(), 2u);
  EXPECT_EQ(fBoxes[0],
            "One or more margins are set to the invalid values.\r\nChoose the Fix button to correct this "
            "problem.\r\nChoose the Restore button to restore original values.");
  EXPECT_EQ(Page()->Header(), 6350) << "restored";
  EXPECT_EQ(Page()->Margins()->Top(), 12700);

  fBoxAnswers = {"Yes"};
  ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
    TypeInto(d->seMarginHeader, "20");
    TypeInto(d->seMarginTop, "15");
    d->btnOK->Click();
  }, 1));
  EXPECT_EQ(Page()->Header(), 20000);
  EXPECT_EQ(Page()->Margins()->Top(), 20000) << "fixed: the top follows the header";
}

TEST_F(PageSetupTest, TheBoxesButtonsAreWidenedAndRenamed) {
  Run([&](TqzfmPageSetupDialog* d) {
    presenter.SetOnModalForm([&](TCustomForm* f) {
      auto* yes = dynamic_cast<TButton*>(f->FindComponent("Yes"));
      auto* no = dynamic_cast<TButton*>(f->FindComponent("No"));
      auto* cancel = dynamic_cast<TButton*>(f->FindComponent("Cancel"));
      ASSERT_TRUE(yes && no && cancel);
      EXPECT_EQ(yes->Caption(), "&Fix");
      EXPECT_EQ(no->Caption(), "Restore &Original");
      EXPECT_EQ(cancel->Caption(), "Close");
      EXPECT_EQ(no->Width(), yes->Width());
      EXPECT_GE(no->Left(), yes->Left() + yes->Width()) << "no overlap after widening";
      EXPECT_GE(cancel->Left(), no->Left() + no->Width());
      EXPECT_LE(cancel->Left() + cancel->Width(), f->ClientWidth());
      cancel->Click();
    });
    EXPECT_EQ(d->ShowMarginsInvalidMessage(), 0);
    d->btnCancel->Click();
  });
}

TEST_F(PageSetupTest, LeavingTheMarginsPageWithInvalidMarginsKeepsIt) {
  for (const char* answer : {"Cancel", "Yes", "No"}) {
    fBoxAnswers = {answer};
    Run([&](TqzfmPageSetupDialog* d) {
      d->pgctrlMain->SetActivePage(d->tshMargins);
      TypeInto(d->seMarginHeader, "20");
      TypeInto(d->seMarginTop, "15");
      d->pgctrlMain->SetFocus();
      Key(d->pgctrlMain, VK_RIGHT);
      EXPECT_EQ(d->pgctrlMain->ActivePage(), d->tshMargins) << answer;
      TqzPSSpinEdit* offending = nullptr;
      EXPECT_EQ(d->AreMarginsValid(offending), String(answer) != "Cancel") << answer;
      d->btnCancel->Click();
    });
  }
  EXPECT_EQ(fBoxes.size(), 3u);
}

TEST_F(PageSetupTest, DraggedHeaderLinePushesTheTopMarginAndRestoreBringsBothBack) {
  ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
    d->pgctrlMain->SetActivePage(d->tshMargins);
    Application->ProcessMessages();
    TqzPreview* p = d->prvMargins;
    TqzPreviewPageMargin* header = p->Margins()->Header();
    ASSERT_EQ(p->SelPageIndex(), 0);
    ASSERT_TRUE(header->Visible());
    const TRect page = p->Pages(0)->Bounds();
    const int x = (page.Left + page.Right) / 2, y = header->ValueToScreen(header->Value());
    ASSERT_TRUE(p->HitTestAt(x, y).Contains(phtMarginHeader));
    TMouseOn mouse(p);
    mouse.Press(TPoint(x, y));
    ASSERT_EQ(p->DraggingMargin(), header);
    // Far enough down for a header past the top margin.
    mouse.Move(TPoint(x, y + 40));
    mouse.Release(TPoint(x, y + 40));
    EXPECT_GT(d->seMarginHeader->GetValue(), 12.7);
    EXPECT_DOUBLE_EQ(d->seMarginTop->GetValue(), d->seMarginHeader->GetValue());
    EXPECT_TRUE(d->MarginsChanged());
    EXPECT_TRUE(d->IsModified()) << "a dragged line is kept on OK";
    EXPECT_TRUE(d->btnRestoreOriginalMargins->Enabled());
    const double dragged = d->seMarginHeader->GetValue();
    d->btnOK->Click();
    EXPECT_EQ(d->ModalResult(), mrOk);
    EXPECT_NEAR(dragged, 6.35 + 40 * 25.4 / 96 / (p->ZoomFactor() / 100.0), 1.0) << "a pixel of the sample is nearly a millimetre";
  }, 1));
  EXPECT_GT(Page()->Header(), 12700);
  EXPECT_EQ(Page()->Margins()->Top(), Page()->Header());

  // Restore Original after drags: the source style's six values.
  const int header = Page()->Header(), top = Page()->Margins()->Top();
  Run([&](TqzfmPageSetupDialog* d) {
    d->seMarginLeft->SetValue(40);
    d->seMarginFooter->SetValue(30);
    d->seMarginBottom->SetValue(35);
    d->btnRestoreOriginalMargins->Click();
    EXPECT_DOUBLE_EQ(d->seMarginHeader->GetValue(), header / 1000.0);
    EXPECT_DOUBLE_EQ(d->seMarginTop->GetValue(), top / 1000.0);
    EXPECT_DOUBLE_EQ(d->seMarginLeft->GetValue(), 12.7);
    EXPECT_DOUBLE_EQ(d->seMarginFooter->GetValue(), 6.35);
    EXPECT_DOUBLE_EQ(d->seMarginBottom->GetValue(), 12.7);
    EXPECT_EQ(d->prvMargins->Margins()->Left()->Value(), 127);
    d->btnCancel->Click();
  });
}

TEST_F(PageSetupTest, HeaderAndFooterTextsFunctionsAndAutoText) {
  manager->AutoHFTextEntries()->Clear();
  manager->AutoHFTextEntries()->Add("Vertraulich");
  manager->AutoHFTextEntries()->Add("Links, Mitte, Rechts");
  // The standard style's footer (page number, date) is emptied: the auto text fills empty fields.
  for (int part = 0; part < 3; ++part) Page()->PageFooter()->GetTitleByPart(part)->Clear();
  ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
    d->pgctrlMain->SetActivePage(d->tshHeaderFooter);
    EXPECT_FALSE(d->tbPredefined->Enabled()) << "until a text field is entered";
    ASSERT_NE(d->FunctionTemplates(), nullptr);
    ASSERT_GT(d->FunctionTemplates()->Count(), 0);
    EXPECT_TRUE(d->tbPredefined->Visible());
    EXPECT_EQ(d->memFooterLeft->Lines()->Text(), "");
    d->memHeaderLeft->SetFocus();
    EXPECT_TRUE(d->tbPredefined->Enabled());
    EXPECT_TRUE(d->tbTAVert->Buttons(1)->Down()) << "the part's alignment: centred";
    Type(d->memHeaderLeft, "Seite ");
    // The first function button inserts its template at the caret.
    TToolButton* first = nullptr;
    for (int i = 0; i < d->tbPredefined->ControlCount() && !first; ++i)
      first = dynamic_cast<TToolButton*>(d->tbPredefined->Controls(i));
    ASSERT_NE(first, nullptr);
    first->Click();
    EXPECT_EQ(d->memHeaderLeft->Text(), "Seite " + d->FunctionTemplates()->Strings(0));
    d->tbTAVert->Buttons(2)->Click();
    // Auto text: one part into the focused field, three parts into the footer's fields.
    TSpeedButton* autoText = nullptr;
    for (int i = 0; i < d->tbPredefined->ControlCount() && !autoText; ++i)
      autoText = dynamic_cast<TSpeedButton*>(d->tbPredefined->Controls(i));
    ASSERT_NE(autoText, nullptr);
    auto* menu = dynamic_cast<TPopupMenu*>(TagToObject(autoText->Tag()));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items()->Count(), 2);
    d->memFooterLeft->SetFocus();
    menu->Items()->Items(1)->Click();
    EXPECT_EQ(d->memFooterLeft->Text(), "Links");
    EXPECT_EQ(d->memFooterCenter->Text(), "Mitte");
    EXPECT_EQ(d->memFooterRight->Text(), "Rechts");
    d->memHeaderRight->SetFocus();
    menu->Items()->Items(0)->Click();
    EXPECT_EQ(d->memHeaderRight->Text(), "Vertraulich");
    ClickOn(d->chbxReverseOnEvenPages);
    d->btnOK->Click();
  }, 2));
  EXPECT_EQ(Page()->PageHeader()->LeftTitle()->Text(), "Seite " + [] {
    TStringList t;
    GetHFFunctionTemplates(&t);
    return t.Strings(0);
  }() + "\r\n");
  EXPECT_EQ(Page()->PageHeader()->GetTitleTextAlignY(0), taBottom);
  EXPECT_EQ(Page()->PageFooter()->CenterTitle()->Strings(0), "Mitte") << "filled without its focus, still kept";
  EXPECT_EQ(Page()->PageFooter()->RightTitle()->Strings(0), "Rechts");
  EXPECT_EQ(Page()->PageHeader()->RightTitle()->Strings(0), "Vertraulich");
  EXPECT_TRUE(Page()->ReverseTitlesOnEvenPages());
}

TEST_F(PageSetupTest, TheHeaderFooterPageShowsItsControlsInsideTheSheetApart) {
  Run([&](TqzfmPageSetupDialog* d) {
    d->pgctrlMain->SetActivePage(d->tshHeaderFooter);
    Application->ProcessMessages();
    TTabSheet* sheet = d->tshHeaderFooter;
    // A control's bounds in the sheet's client coordinates.
    auto onSheet = [&](TControl* c) {
      const TPoint p = sheet->ScreenToClient(c->Parent()->ClientToScreen(TPoint(c->Left(), c->Top())));
      return Bounds(p.X, p.Y, c->Width(), c->Height());
    };
    const TRect client = sheet->ClientRect();
    std::function<void(TWinControl*)> inside = [&](TWinControl* parent) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible()) continue;
        const TRect r = onSheet(c);
        EXPECT_TRUE(r.Left >= client.Left && r.Top >= client.Top && r.Right <= client.Right && r.Bottom <= client.Bottom)
            << c->Name() << " at " << r.Left << "," << r.Top << "-" << r.Right << "," << r.Bottom << " outside "
            << client.Right << "x" << client.Bottom;
        if (auto* w = dynamic_cast<TWinControl*>(c)) inside(w);
      }
    };
    inside(sheet);
    // The sections stand apart, and each tool bar below its caption.
    const std::pair<TControl*, TControl*> apart[] = {
        {d->pnlHeader, d->pnlFooter},          {d->pnlFooter, d->pnlVertAlignment},
        {d->pnlVertAlignment, d->pnlPredefinedFunctions}, {d->pnlPredefinedFunctions, d->pnlReverse},
        {d->pnlVertAlignment, d->pnlReverse},  {d->lblVertAlignment, d->tbTAVert},
        {d->lblPredefinedFunctions, d->tbPredefined}, {d->edHeaderFontInfo, d->btnHeaderBackground}};
    for (auto [a, b] : apart) {
      TRect both;
      EXPECT_FALSE(IntersectRect(both, onSheet(a), onSheet(b))) << a->Name() << " overlaps " << b->Name();
    }
    // A background button holds its caption beside its 95 pixels of glyph.
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(d->btnHeaderBackground->Font());
    const int text = measure.Canvas()->TextWidth(StripAccelerators(d->btnHeaderBackground->Caption()));
    EXPECT_GE(d->btnHeaderBackground->Width(), text + 95 + 12);
    d->btnCancel->Click();
  }, 2);
}

TEST_F(PageSetupTest, OneSectionFontAndBackground) {
  TqzPageSetupDialog dialog(nullptr);
  dialog.SetHFMode(hfmOneSection);
  dialog.SetPrintStyle(style);
  dialog.SetActivePageIndex(2);
  presenter.Answer(1, "Courier New");
  ColorPaletteShownHook = [](TqzfmColorPalette* p) { p->ColorButton(2, 1)->Click(); };
  fAct = [](TqzfmPageSetupDialog* d) {
    EXPECT_TRUE(d->memHeaderLeft->Visible());
    EXPECT_FALSE(d->memHeaderCenter->Visible());
    EXPECT_FALSE(d->memFooterRight->Visible());
    d->btnFooterFont->Click();
    EXPECT_NE(d->edFooterFontInfo->Text().find("Courier New"), String::npos);
    d->btnHeaderBackground->Click();
    EXPECT_EQ(d->WorkingPage()->PageHeader()->Background()->Mode(), bmBrush);
    // The glyph shows the colour in its sample area.
    TBitmap* glyph = d->BackgroundGlyph(0);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->Canvas()->Pixels(20, glyph->Height() / 2),
              ColorToRGB(d->WorkingPage()->PageHeader()->Background()->Brush()->Color()));
    d->btnOK->Click();
  };
  ASSERT_TRUE(dialog.Execute());
  ColorPaletteShownHook = nullptr;
  EXPECT_EQ(Page()->PageFooter()->Font()->Name(), "Courier New");
  EXPECT_EQ(Page()->PageHeader()->Background()->Mode(), bmBrush);
  EXPECT_EQ(dialog.ActivePageIndex(), 2) << "the run leaves the component's page";
}

TEST_F(PageSetupTest, StyleNamePreviewAndPrintButtons) {
  // A name another style has keeps the form open and clears the clicked flags.
  fAct = [](TqzfmPageSetupDialog* d) {
    d->edStyleName->SetFocus();
    d->edStyleName->SetText("LISTE");
    RefusedOK(d, d->btnPrintPreview);
    EXPECT_FALSE(d->PreviewBtnClicked());
    d->edStyleName->SetText("Bericht 2");
    d->btnPrint->Click();
  };
  manager->SetCurrentStyle(other);
  bool preview = false, print = false;
  ASSERT_TRUE(style->PageSetup(0, true, true, preview, print));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "The style name \"LISTE\" already exists. Please supply another name.");
  EXPECT_FALSE(preview);
  EXPECT_TRUE(print);
  EXPECT_EQ(style->StyleCaption(), "Bericht 2");
  EXPECT_TRUE(style->IsCurrentStyle()) << "closed by Print: the style is current";

  // A built-in style's name is read-only; a style being created counts as changed.
  fAct = [](TqzfmPageSetupDialog* d) {
    EXPECT_FALSE(d->btnPrint->Visible());
    EXPECT_EQ(d->btnPrintPreview->Left(), d->btnPrint->Left()) << "Preview takes Print's place";
    EXPECT_TRUE(d->IsModified());
    d->btnOK->Click();
  };
  style->SetCreating(true);
  style->PrinterPage()->SetGrayShading(true);
  ASSERT_TRUE(style->PageSetup(0, true, false, preview, print));
  style->SetCreating(false);
}

TEST_F(PageSetupTest, TheComponentPrinterReachesTheLinksStyleOrItsOwnPage) {
  TqzComponentPrinter printer(nullptr);
  TFixtureLink link;
  printer.AddLink(&link);
  printer.SetCurrentLink(&link);
  link.SetStyleManager(manager);
  manager->SetCurrentStyle(other);
  fAct = [](TqzfmPageSetupDialog* d) {
    EXPECT_EQ(d->Caption(), "Page Setup: Liste");
    EXPECT_EQ(d->pgctrlMain->ActivePage(), d->tshMargins);
    EXPECT_FALSE(d->btnPrintPreview->Visible());
    d->pgctrlMain->SetActivePage(d->tshPage);
    ClickOn(d->chbxShading);
    d->btnOK->Click();
  };
  bool preview = true, print = true;
  ASSERT_TRUE(printer.PageSetup(1, false, false, preview, print));
  EXPECT_FALSE(preview || print);
  EXPECT_TRUE(other->PrinterPage()->GrayShading());
  EXPECT_FALSE(link.PrinterPage()->GrayShading());

  // A link without a style manager edits its own page.
  link.SetStyleManager(nullptr);
  fAct = [](TqzfmPageSetupDialog* d) {
    EXPECT_FALSE(d->pnlStyleName->Visible());
    TypeInto(d->seMarginLeft, "30");
    d->btnOK->Click();
  };
  ASSERT_TRUE(printer.PageSetup(1, false, false, preview, print));
  EXPECT_EQ(link.PrinterPage()->Margins()->Left(), 30000);
  fAct = [](TqzfmPageSetupDialog* d) {
    TypeInto(d->seMarginLeft, "40");
    d->btnCancel->Click();
  };
  EXPECT_FALSE(printer.PageSetup(1, false, false, preview, print));
  EXPECT_EQ(link.PrinterPage()->Margins()->Left(), 30000);
  printer.RemoveLink(&link);
}

TEST_F(PageSetupTest, TheStyleNameIsCutAtCharactersAndReachesTheStyleWhole) {
  const String a30(30, 'a'), b22(22, 'b');
  struct Case {
    String caption, shown;
    bool creating;  // a new copy counts as changed: OK untouched writes the name
  } cases[] = {
      {a30 + "ä", a30 + "ä", false},
      {a30 + "äö", a30 + "ä", false},
      {a30 + "a€", a30 + "a", false},
      {"Copy of " + b22 + "ä", "Copy of " + b22 + "ä", true},
      {"Copy of " + b22 + "bä", "Copy of " + b22 + "b", true},
  };
  for (const Case& c : cases) {
    style->SetStyleCaption(c.caption);
    style->SetCreating(c.creating);
    ASSERT_TRUE(Run([&](TqzfmPageSetupDialog* d) {
      EXPECT_EQ(d->edStyleName->Text(), c.shown) << c.caption;
      if (!c.creating) ClickOn(d->chbxShading);
      d->btnOK->Click();
    })) << c.caption;
    style->SetCreating(false);
    EXPECT_EQ(style->StyleCaption(), c.shown);
    EXPECT_EQ(Utf8Length(style->StyleCaption()), 31u);
  }
}

TEST_F(PageSetupTest, TheStylesPaperFilterDecidesWhatThePaperListOffers) {
  int asked = 0;
  style->SetOnFilterPaper(TqzFilterPaperEvent::Function(
      [&](TObject* sender, const TqzPaperInfo& paper, bool& supported) {
        EXPECT_EQ(sender, style);
        ++asked;
        supported = paper.DMPaper() == DMPAPER_A4;
      },
      this));
  ASSERT_TRUE(Run([](TqzfmPageSetupDialog* d) {
    ASSERT_EQ(d->lbxPaperType->Items()->Count(), 1);
    EXPECT_EQ(static_cast<TqzPaperInfo*>(d->lbxPaperType->Items()->Objects(0))->DMPaper(), DMPAPER_A4);
    EXPECT_EQ(d->lbxPaperType->ItemIndex(), 0);
    d->btnOK->Click();
  }));
  EXPECT_EQ(asked, 4) << "each of the printer's papers is asked once";
}

}  // namespace
