// The list box report link over a real list box: one row per item, long
// items wrapping into growing rows as the import log prints them, the frame
// and the lines of the options, printing only the selection, variable item
// heights, item graphics, the width rules and custom drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "printing/links/qzPSLbxLnk.h"
#include "tests/support/MouseMessages.h"

namespace {

class ListLink : public ::testing::Test {
 protected:
  ListLink() {
    form = new TForm(Application);
    list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 300, 100);
    link = new TqzListBoxReportLink(form);
    link->SetComponent(list);
  }
  ~ListLink() override { delete form; }
  TqzReportCells* Build() {
    cells = std::make_unique<TqzReportCells>(link);
    link->ConstructReport(cells.get());
    return cells.get();
  }
  TqzReportCell* Row(int I) { return cells->Cells()->GetCell(I); }
  String Text(int I) { return static_cast<TqzReportCellText*>(Row(I)->GetDataItem(0))->GetText(); }

  TForm* form = nullptr;
  TListBox* list = nullptr;
  TqzListBoxReportLink* link = nullptr;
  std::unique_ptr<TqzReportCells> cells;
};

}  // namespace

TEST_F(ListLink, AnEmptyListBuildsNoRows) {
  EXPECT_EQ(Build()->Cells()->GetCellCount(), 0);
}

TEST_F(ListLink, TheImportLogWrapsLongItemsIntoGrowingRowsWithoutLines) {
  // The application's settings: no options, multi-line rows that grow.
  link->SetOptions({});
  link->SetMultiline(true);
  link->SetRowAutoHeight(true);
  link->Font()->SetName("Arial");
  link->Font()->SetHeight(-11);
  const String long_ =
      "PERSONEN: Zeile 7: Der Wert \"zwölf Komma fünf\" ist keine gültige Zahl für das Feld GEHALT, der Satz "
      "wurde übersprungen und der Import mit der nächsten Zeile fortgesetzt";
  list->Items()->Add("PERSONEN: 12 Sätze importiert (0 sek )");
  list->Items()->Add(long_);
  list->Items()->Add("ORTE: Datei nicht gefunden");
  Build();
  ASSERT_EQ(cells->Cells()->GetCellCount(), 3);
  EXPECT_EQ(Text(1), long_);
  EXPECT_EQ(Row(0)->BoundsRect().Width(), 400) << "the default width while none is assigned";
  HDC dc = GetDC(nullptr);
  const int line = link->GetFontHeight(dc, link->Font());
  TRect box(0, 0, 400, 0);
  const int wrapped = link->GetRenderer()->CalcTextHeight(dc, long_, link->Font(), true, box);
  box = TRect(0, 0, 400, 0);
  const int single = link->GetRenderer()->CalcTextHeight(dc, "ORTE: Datei nicht gefunden", link->Font(), true, box);
  ReleaseDC(nullptr, dc);
  EXPECT_GT(wrapped, 2 * line) << "the long item takes several lines";
  EXPECT_EQ(Row(1)->BoundsRect().Height(), std::max(wrapped, line));
  EXPECT_EQ(Row(2)->BoundsRect().Height(), std::max(single, line));
  EXPECT_EQ(Row(1)->BoundsRect().Top, Row(0)->BoundsRect().Bottom) << "rows stack";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Row(i)->GetDataItem(0)->GetCellSides(), 0) << "no lines at all, row " << i;
    EXPECT_TRUE(Row(i)->GetDataItem(0)->GetMultiline());
  }
}

TEST_F(ListLink, TheOptionsFrameTheListAndDrawLinesBetweenItems) {
  for (const char* s : {"a", "b", "c"}) list->Items()->Add(s);
  constexpr Byte L = 1, T = 2, R = 4, B = 8;
  const struct {
    TqzListBoxPaintOptions options;
    Byte first, middle, last;
  } cases[] = {
      {{lbxpoBorder, lbxpoHorzLines}, L | T | R | B, L | T | R | B, L | T | R | B},
      {{}, 0, 0, 0},
      {{lbxpoBorder}, L | T | R, L | R, L | R | B},
      {{lbxpoHorzLines}, B, T | B, T},
  };
  for (const auto& c : cases) {
    link->SetOptions(c.options);
    EXPECT_EQ(link->GetCellSides(0, 0), c.first);
    EXPECT_EQ(link->GetCellSides(0, 1), c.middle);
    EXPECT_EQ(link->GetCellSides(0, 2), c.last);
  }
  list->Items()->Clear();
  list->Items()->Add("allein");
  link->SetOptions({lbxpoHorzLines});
  EXPECT_EQ(link->GetCellSides(0, 0), 0) << "a single item without a frame has no line";
}

TEST_F(ListLink, OnlySelectedPrintsTheSelectionOrEveryItemWithoutOne) {
  list->SetMultiSelect(true);
  for (const char* s : {"a", "b", "c", "d"}) list->Items()->Add(s);
  link->SetOnlySelected(true);
  Build();
  EXPECT_EQ(cells->Cells()->GetCellCount(), 4) << "nothing selected: every item";
  list->SetSelected(1, true);
  list->SetSelected(2, true);
  Build();
  ASSERT_EQ(cells->Cells()->GetCellCount(), 2);
  EXPECT_EQ(Text(0), "b");
  EXPECT_EQ(Text(1), "c");
  EXPECT_EQ(link->GetCellSides(0, 1) & 2, 2) << "the first selected item is the first printed";
}

TEST_F(ListLink, RowHeightsComeFromTheListBoxItems) {
  list->Items()->Add("a");
  list->Items()->Add("b");
  list->SetItemHeight(13);
  EXPECT_EQ(link->GetSourceRowHeight(0), 17) << "item height + 4";
  list->SetStyle(lbOwnerDrawVariable);
  list->SetOnMeasureItem(TMeasureItemEvent::Function([](TWinControl*, int Index, int& Height) {
    Height = Index == 0 ? 30 : 1;
  }, list));
  EXPECT_EQ(link->GetSourceRowHeight(0), 30) << "a variable list measures its items";
  EXPECT_EQ(link->GetSourceRowHeight(1), 2) << "at least 2";
}

TEST_F(ListLink, WidthDrawModeAndAssignFollowTheirRules) {
  EXPECT_EQ(link->Width(), 400);
  EXPECT_FALSE(link->IsWidthStored());
  link->SetRebuildNeeded(false);
  link->SetWidth(400);
  EXPECT_TRUE(link->RebuildNeeded()) << "the stored width starts at 0, so 400 is a change";
  EXPECT_FALSE(link->IsWidthStored()) << "the default is not stored";
  link->SetRebuildNeeded(false);
  link->SetWidth(400);
  EXPECT_FALSE(link->RebuildNeeded());
  link->RestoreFromOriginal();
  EXPECT_EQ(link->Width(), 300) << "the list box's width";
  EXPECT_TRUE(link->IsWidthStored());

  link->SetDrawMode(gdmChess);
  EXPECT_EQ(link->DrawMode(), gdmOddEven);
  link->SetDrawMode(gdmBorrowSource);
  EXPECT_EQ(link->DrawMode(), gdmOddEven);

  TqzListBoxReportLink other(form);
  other.SetAutoWidth(true);
  other.SetWidth(250);
  other.SetOptions({lbxpoBorder});
  other.SetTextAlignX(taRight);
  link->Assign(&other);
  EXPECT_TRUE(link->AutoWidth()) << "the list box link copies AutoWidth";
  EXPECT_EQ(link->Width(), 250);
  EXPECT_EQ(link->Options(), TqzListBoxPaintOptions{lbxpoBorder});
  EXPECT_EQ(link->GetCellTextAlignX(0, 0), taRight);
  link->RestoreDefaults();
  EXPECT_EQ(link->Width(), 400);
  EXPECT_EQ(link->Options(), (TqzListBoxPaintOptions{lbxpoBorder, lbxpoHorzLines}));
}

namespace {

// The bytes a form stream holds for the link.
TBytes Streamed(TqzListBoxReportLink& Link) {
  TMemoryStream stream;
  stream.WriteComponent(&Link);
  TBytes bytes(size_t(stream.Size()));
  std::memcpy(bytes.data(), stream.Memory(), bytes.size());
  return bytes;
}

}  // namespace

TEST(ListLinkSettings, EverySettingGoesThroughAFormStreamAndOnlyChangedOnesAreWritten) {
  using Link = TqzListBoxReportLink;
  struct Case {
    const char* what;
    std::function<void(Link&)> change;
    std::function<bool(const Link&)> kept;
  };
  const Case cases[] = {
      // The base link's settings.
      {"Color", [](Link& l) { l.SetColor(clYellow); }, [](const Link& l) { return l.Color() == clYellow; }},
      {"Font",
       [](Link& l) {
         l.Font()->SetName("Courier New");
         l.Font()->SetStyle(TFontStyles{fsItalic});
         l.Font()->SetColor(clRed);
       },
       [](const Link& l) {
         return l.Font()->Name() == "Courier New" && l.Font()->Style() == TFontStyles{fsItalic} &&
                l.Font()->Color() == clRed;
       }},
      {"Transparent", [](Link& l) { l.SetTransparent(false); }, [](const Link& l) { return !l.Transparent(); }},
      {"ScaleFonts", [](Link& l) { l.SetScaleFonts(false); }, [](const Link& l) { return !l.ScaleFonts(); }},
      {"FootersOnEveryPage", [](Link& l) { l.SetFootersOnEveryPage(true); },
       [](const Link& l) { return l.TBaseqzReportLink::GetFootersOnEveryPage(); }},
      {"HeadersOnEveryPage", [](Link& l) { l.SetHeadersOnEveryPage(true); },
       [](const Link& l) { return l.TBaseqzReportLink::GetHeadersOnEveryPage(); }},
      {"UseHorzDelimiters", [](Link& l) { l.SetUseHorzDelimiters(false); },
       [](const Link& l) { return !l.UseHorzDelimiters(); }},
      {"UseVertDelimiters", [](Link& l) { l.SetUseVertDelimiters(false); },
       [](const Link& l) { return !l.UseVertDelimiters(); }},
      // The grid link's.
      {"AutoWidth", [](Link& l) { l.SetAutoWidth(true); }, [](const Link& l) { return l.AutoWidth(); }},
      {"DrawMode", [](Link& l) { l.SetDrawMode(gdmOddEven); }, [](const Link& l) { return l.DrawMode() == gdmOddEven; }},
      {"EndEllipsis", [](Link& l) { l.SetEndEllipsis(true); }, [](const Link& l) { return l.EndEllipsis(); }},
      {"EvenColor", [](Link& l) { l.SetEvenColor(clAqua); }, [](const Link& l) { return l.EvenColor() == clAqua; }},
      {"EvenFont", [](Link& l) { l.EvenFont()->SetHeight(-20); }, [](const Link& l) { return l.EvenFont()->Height() == -20; }},
      {"GridLineColor", [](Link& l) { l.SetGridLineColor(clRed); },
       [](const Link& l) { return l.GridLineColor() == clRed; }},
      {"Multiline", [](Link& l) { l.SetMultiline(true); }, [](const Link& l) { return l.Multiline(); }},
      {"OnlySelected", [](Link& l) { l.SetOnlySelected(true); }, [](const Link& l) { return l.OnlySelected(); }},
      {"RowAutoHeight", [](Link& l) { l.SetRowAutoHeight(true); }, [](const Link& l) { return l.RowAutoHeight(); }},
      {"SupportedCustomDraw", [](Link& l) { l.SetSupportedCustomDraw(true); },
       [](const Link& l) { return l.SupportedCustomDraw(); }},
      {"UseCustomPageBreaks", [](Link& l) { l.SetUseCustomPageBreaks(true); },
       [](const Link& l) { return l.UseCustomPageBreaks(); }},
      // The list box link's.
      {"Options none", [](Link& l) { l.SetOptions({}); }, [](const Link& l) { return l.Options().Empty(); }},
      {"Options border", [](Link& l) { l.SetOptions({lbxpoBorder}); },
       [](const Link& l) { return l.Options() == TqzListBoxPaintOptions{lbxpoBorder}; }},
      {"PaintItemsGraphics", [](Link& l) { l.SetPaintItemsGraphics(true); },
       [](const Link& l) { return l.PaintItemsGraphics(); }},
      {"TransparentGraphics", [](Link& l) { l.SetTransparentGraphics(true); },
       [](const Link& l) { return l.TransparentGraphics(); }},
      {"Width", [](Link& l) { l.SetWidth(250); }, [](const Link& l) { return l.Width() == 250 && l.IsWidthStored(); }},
      {"Width 0", [](Link& l) { l.SetWidth(1), l.SetWidth(0); },
       [](const Link& l) { return l.Width() == 0 && l.IsWidthStored(); }},
  };
  Link plain;
  const TBytes plainBytes = Streamed(plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Link source;
    c.change(source);
    ASSERT_TRUE(c.kept(source));
    const TBytes bytes = Streamed(source);
    EXPECT_GT(bytes.size(), plainBytes.size()) << "a changed setting is written";
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), Int64(bytes.size()));
    stream.SetPosition(0);
    Link target;
    stream.ReadComponent(&target);
    EXPECT_TRUE(c.kept(target));
  }

  // A width set to the default is assigned but not written, and the
  // defaults write nothing of their own.
  Link atDefault;
  atDefault.SetWidth(400);
  EXPECT_EQ(Streamed(atDefault), plainBytes);
  atDefault.SetOptions({lbxpoBorder, lbxpoHorzLines});
  atDefault.SetColor(clWhite);
  EXPECT_EQ(Streamed(atDefault), plainBytes);
}

TEST_F(ListLink, ItemGraphicsPrintAsImageItems) {
  TBitmap red;
  red.SetSize(6, 6);
  list->Items()->AddObject("Bild", &red);
  list->Items()->Add("Text");
  link->SetPaintItemsGraphics(true);
  link->SetTransparentGraphics(true);
  Build();
  auto* image = dynamic_cast<TqzReportCellImage*>(Row(0)->GetDataItem(0));
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->Image(), nullptr);
  EXPECT_EQ(image->Image()->Width(), 6);
  EXPECT_TRUE(image->ImageTransparent());
  EXPECT_EQ(image->GetText(), "Bild");
  auto* plain = dynamic_cast<TqzReportCellImage*>(Row(1)->GetDataItem(0));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Image(), nullptr);
}

TEST_F(ListLink, CustomDrawingChangesTextColourAndAlignment) {
  list->Items()->Add("a");
  list->Items()->Add("b");
  Build();
  EXPECT_FALSE(link->IsSupportedCustomDraw(Row(1)->GetDataItem(0)));
  link->SetSupportedCustomDraw(true);
  EXPECT_FALSE(link->IsSupportedCustomDraw(Row(1)->GetDataItem(0))) << "only with a handler";
  int seenIndex = -1;
  link->SetOnCustomDrawItem(TqzCustomDrawItemEvent::Function(
      [&](TBaseqzReportLink*, int Index, TCanvas*, const TRect&, const TRect&, String& AText, TFont*, TColor& AColor,
          TqzTextAlignX& AX, TqzTextAlignY&, bool&) {
        seenIndex = Index;
        AText = AText + "!";
        AColor = clRed;
        AX = taRight;
      },
      &seenIndex));
  TAbstractqzReportCellData* item = Row(1)->GetDataItem(0);
  EXPECT_TRUE(link->IsSupportedCustomDraw(item));
  TBitmap bmp;
  bmp.SetSize(50, 20);
  bool done = false;
  link->CustomDraw(item, bmp.Canvas(), TRect(0, 0, 50, 20), TRect(0, 0, 50, 20), done);
  EXPECT_EQ(seenIndex, 1);
  EXPECT_EQ(Text(1), "b!");
  EXPECT_EQ(item->Color(), TColor(ColorToRGB(clRed)));
  EXPECT_FALSE(item->GetTransparent());
  EXPECT_EQ(item->GetTextAlignX(), taRight);
}

// --- the design window ---------------------------------------------------------

namespace {

// The design window of the list box link, opened through the link on a
// real form, driven inside its modal loop by Steps.
class ListDesign : public ListLink {
 protected:
  ListDesign() { SetDialogPresenter(&presenter); }
  ~ListDesign() override { SetDialogPresenter(nullptr); }
  // Opens the link's design window and runs Steps in it; the window closes
  // with OK when Steps returns true, else with Cancel. The link's answer.
  bool Design(const std::function<bool(TqzLBxReportLinkDesignWindow*)>& Steps) {
    presenter.SetOnModalForm([&](TCustomForm* Form) {
      auto* w = dynamic_cast<TqzLBxReportLinkDesignWindow*>(Form);
      ASSERT_NE(w, nullptr);
      const bool ok = Steps(w);
      (ok ? w->btnOK : w->btnCancel)->Click();
    });
    return link->DesignReport();
  }
  // A left click at a control's centre.
  static void ClickOn(TControl* C) {
    const TPoint p(C->Width() / 2, C->Height() / 2);
    TMouseOn(C).Press(p);
    TMouseOn(C).Release(p);
  }
  // The colour of the sample at a point of its paint panel.
  static TColor SampleAt(TqzLBxReportLinkDesignWindow* W, int X, int Y) {
    TBitmap bmp;
    bmp.SetSize(W->pbxPreview->Width(), W->pbxPreview->Height());
    W->PaintPreview(bmp.Canvas(), TRect(0, 0, bmp.Width(), bmp.Height()));
    return bmp.Canvas()->Pixels(X, Y);
  }
  TScriptedPresenter presenter;
};

}  // namespace

TEST_F(ListDesign, TheWindowIsRegisteredAndShowsTheLinksSettings) {
  EXPECT_EQ(FindReportLinkClass(TListBox::StaticClass()), TqzListBoxReportLink::StaticClass());
  EXPECT_EQ(FindReportLinkDesignWindowClass(TqzListBoxReportLink::StaticClass()),
            TqzLBxReportLinkDesignWindow::StaticClass());
  link->SetOptions({lbxpoHorzLines});
  link->SetDrawMode(gdmOddEven);
  link->SetAutoWidth(true);
  link->SetColor(clYellow);
  EXPECT_FALSE(Design([&](TqzLBxReportLinkDesignWindow* w) {
    EXPECT_EQ(w->PageControl1->ActivePage(), w->tshOptions);
    EXPECT_EQ(w->tshColor->Caption(), "Colors");
    EXPECT_FALSE(w->chbxShowBorders->Checked());
    EXPECT_TRUE(w->chbxShowHorzLines->Checked());
    EXPECT_TRUE(w->chbxAutoWidth->Checked());
    EXPECT_EQ(w->cbxDrawMode->Items()->Count(), 2);
    EXPECT_EQ(w->cbxDrawMode->ItemIndex(), 1);
    EXPECT_EQ(w->ccbxColor->GetColorValue(), clYellow);
    EXPECT_EQ(w->lblColor->Caption(), "Odd Co&lor:") << "the odd/even mode names the odd colour";
    EXPECT_EQ(w->btnFont->Caption(), "Odd Fo&nt...");
    EXPECT_TRUE(w->btnEvenFont->Enabled());
    EXPECT_FALSE(w->chbxOnlySelected->Enabled()) << "the list allows no multiple selection";
    EXPECT_FALSE(w->chbxPaintItemGraphics->Enabled()) << "no item carries a graphic";
    EXPECT_EQ(w->GetPreviewHost(), w->pnlPreview);
    return false;
  }));
}

TEST_F(ListDesign, ClicksAndKeysChangeTheLinkAndTheSampleAndCancelGivesThemBack) {
  link->SetTransparent(false);
  link->SetColor(clWhite);
  EXPECT_FALSE(Design([&](TqzLBxReportLinkDesignWindow* w) {
    const int h = (w->pbxPreview->Height() - 8) / 6;
    const int y = 4 + h / 2;  // in the middle of the first sample row
    EXPECT_EQ(SampleAt(w, 4, 4), clBlack) << "the frame's top left corner";
    EXPECT_EQ(SampleAt(w, 4 + 40, 4 + h), clBlack) << "the line under the first row";
    ClickOn(w->chbxShowHorzLines);
    EXPECT_EQ(w->GetListBoxLink()->Options(), TqzListBoxPaintOptions{lbxpoBorder});
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(SampleAt(w, 4 + 40, 4 + h), clWhite) << "no line between the rows any more";
    ClickOn(w->chbxShowBorders);
    EXPECT_EQ(w->GetListBoxLink()->Options(), TqzListBoxPaintOptions{});
    EXPECT_EQ(SampleAt(w, 4, 4), clWhite) << "no frame";

    // Alt+C shows the colours page; the draw mode combo switches to odd/even.
    EXPECT_EQ(w->Perform(CM_DIALOGCHAR, 'C', 0), 0) << "no page's caption has an accelerator";
    w->PageControl1->SetActivePage(w->tshColor);
    EXPECT_FALSE(w->ccbxEvenColor->Enabled());
    w->cbxDrawMode->Perform(WM_KEYDOWN, VK_DOWN, 0);  // the next entry, as a key picks it
    EXPECT_EQ(w->cbxDrawMode->ItemIndex(), 1);
    EXPECT_EQ(w->GetListBoxLink()->DrawMode(), gdmOddEven);
    EXPECT_TRUE(w->ccbxEvenColor->Enabled());
    EXPECT_EQ(w->lblColor->Caption(), "Odd Co&lor:");
    // Down steps through the colours as a key does until aqua.
    for (int i = 0; i < 20 && w->ccbxEvenColor->GetColorValue() != clAqua; ++i)
      w->ccbxEvenColor->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(w->GetListBoxLink()->EvenColor(), clAqua);
    const int x = w->pbxPreview->Width() - 10;  // right of the short sample texts
    EXPECT_EQ(SampleAt(w, x, y), clAqua) << "row 0 is even";
    EXPECT_EQ(SampleAt(w, x, y + h), clWhite) << "row 1 is odd";
    // Clicking the static text toggles the transparent box.
    ClickOn(w->stTransparent);
    EXPECT_TRUE(w->chbxTransparent->Checked());
    EXPECT_TRUE(w->GetListBoxLink()->Transparent());
    EXPECT_FALSE(w->ccbxColor->Enabled());
    EXPECT_EQ(SampleAt(w, x, y), TColor(ColorToRGB(clWindow))) << "a transparent sample is not filled";
    return false;  // Cancel
  }));
  EXPECT_EQ(link->Options(), (TqzListBoxPaintOptions{lbxpoBorder, lbxpoHorzLines})) << "Cancel gives the settings back";
  EXPECT_EQ(link->DrawMode(), gdmStrict);
  EXPECT_FALSE(link->Transparent());
  EXPECT_EQ(link->EvenColor(), clWhite);
}

TEST_F(ListDesign, CancelGivesBackEachSettingTheWindowChanges) {
  list->SetMultiSelect(true);
  TBitmap glyph;
  glyph.SetSize(4, 4);
  list->Items()->AddObject("Bild", &glyph);
  link->SetPaintItemsGraphics(true);  // "Transparent Graphics" can be ticked
  auto settings = [this] {
    const TqzListBoxPaintOptions o = link->Options();
    String s;
    for (bool b : {o.Contains(lbxpoBorder), o.Contains(lbxpoHorzLines), link->PaintItemsGraphics(),
                   link->TransparentGraphics(), link->Transparent(), link->OnlySelected(), link->AutoWidth(),
                   link->RowAutoHeight()})
      s += b ? '1' : '0';
    return s;
  };
  const std::pair<const char*, TCheckBox* TqzLBxReportLinkDesignWindow::*> boxes[] = {
      {"Border", &TqzLBxReportLinkDesignWindow::chbxShowBorders},
      {"HorzLines", &TqzLBxReportLinkDesignWindow::chbxShowHorzLines},
      {"PaintItemGraphics", &TqzLBxReportLinkDesignWindow::chbxPaintItemGraphics},
      {"TransparentGraphics", &TqzLBxReportLinkDesignWindow::chbxTransparentGraphics},
      {"Transparent", &TqzLBxReportLinkDesignWindow::chbxTransparent},
      {"OnlySelected", &TqzLBxReportLinkDesignWindow::chbxOnlySelected},
      {"AutoWidth", &TqzLBxReportLinkDesignWindow::chbxAutoWidth},
      {"RowAutoHeight", &TqzLBxReportLinkDesignWindow::chbxRowAutoHeight},
  };
  const String before = settings();
  for (const auto& [name, box] : boxes) {
    EXPECT_FALSE(Design([&](TqzLBxReportLinkDesignWindow* w) {
      TCheckBox* b = w->*box;
      EXPECT_TRUE(b->Enabled()) << name;
      b->SetChecked(!b->Checked());
      EXPECT_NE(settings(), before) << name << ": the window changes the link";
      return false;  // Cancel
    }));
    EXPECT_EQ(settings(), before) << name << ": Cancel gives it back";
  }
}

TEST_F(ListDesign, OKKeepsTheChangesAndTheRestoreButtonsReloadTheControls) {
  list->SetMultiSelect(true);
  TBitmap glyph;
  glyph.SetSize(4, 4);
  list->Items()->AddObject("Bild", &glyph);
  EXPECT_TRUE(Design([&](TqzLBxReportLinkDesignWindow* w) {
    EXPECT_TRUE(w->chbxOnlySelected->Enabled());
    EXPECT_TRUE(w->chbxPaintItemGraphics->Enabled());
    EXPECT_FALSE(w->chbxTransparentGraphics->Enabled());
    ClickOn(w->chbxPaintItemGraphics);
    EXPECT_TRUE(w->chbxTransparentGraphics->Enabled());
    ClickOn(w->chbxOnlySelected);
    ClickOn(w->chbxRowAutoHeight);
    // The font button asks the shared font dialog.
    presenter.Answer(1, "Courier New");
    ClickOn(w->btnFont);
    EXPECT_EQ(w->GetListBoxLink()->Font()->Name(), "Courier New");
    EXPECT_NE(w->edFont->Text().find("Courier New"), String::npos) << w->edFont->Text();
    w->btnRestoreDefaults->Click();
    EXPECT_FALSE(w->chbxOnlySelected->Checked()) << "the defaults are shown";
    EXPECT_FALSE(w->GetListBoxLink()->OnlySelected());
    ClickOn(w->chbxRowAutoHeight);
    w->btnRestoreOriginal->Click();
    EXPECT_EQ(w->GetListBoxLink()->Width(), 300) << "the list box's width";
    return true;
  }));
  EXPECT_TRUE(link->RowAutoHeight()) << "OK keeps what the window set";
  EXPECT_EQ(link->Width(), 300);
}
