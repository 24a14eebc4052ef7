// The tree list report link: its settings, defaults, copying and storing,
// and the report it builds from a banded tree list (bands, headers, footers,
// group footers, previews, check, image, graphic and memo columns), checked
// through the report cells; custom drawing by the items' creators and the
// page-break candidates.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Forms.h"
#include "printing/engine/qzPSCore.h"
#include "printing/links/qzPSqzTLLnk.h"
#include "tests/printing/links/LinkFixture.h"

namespace {

TEST(TreeListLinkSettings, DefaultsAreTheClassDefaults) {
  TqzTreeListReportLink link;
  EXPECT_EQ(link.Options().Bits(), 0x363FFu);
  EXPECT_EQ(link.DrawMode(), tldmStrict);
  EXPECT_EQ(link.ExpandLevel(), -1);
  EXPECT_EQ(link.PreviewLineCount(), -1);
  EXPECT_EQ(link.GraphicAsTextValue(), "(GRAPHIC)");
  EXPECT_FALSE(link.IsGraphicAsTextValueAssigned());
  EXPECT_EQ(link.TreeLineColor(), clGray);
  EXPECT_EQ(link.BandColor(), clBtnFace);
  EXPECT_EQ(link.GridLineColor(), clBlack);
  EXPECT_TRUE(link.BandsOnEveryPage());
  EXPECT_TRUE(link.HeadersOnEveryPage());
  EXPECT_FALSE(link.FootersOnEveryPage());
  EXPECT_TRUE(link.ExtendedSelect());
  EXPECT_TRUE(*link.RowFooterFont() == *link.FooterFont());
  EXPECT_FALSE(link.RebuildNeeded()) << "a new link asks for no rebuild";
}

TEST(TreeListLinkSettings, SettersAskForARebuildOnlyWhereTheValueMatters) {
  struct Case {
    const char* what;
    std::function<void(TqzTreeListReportLink&)> prepare, change;
    bool rebuild;
  } cases[] = {
      {"band colour without bands", [](auto& l) { l.SetOptions(l.Options().Exclude(tlpoBands)); },
       [](auto& l) { l.SetBandColor(clRed); }, false},
      {"band colour with bands", nullptr, [](auto& l) { l.SetBandColor(clRed); }, true},
      {"even colour outside odd/even", nullptr, [](auto& l) { l.SetEvenColor(clRed); }, false},
      {"even colour in odd/even", [](auto& l) { l.SetDrawMode(tldmOddEven); }, [](auto& l) { l.SetEvenColor(clRed); },
       true},
      {"preview colour without previews", [](auto& l) { l.SetOptions(l.Options().Exclude(tlpoPreview)); },
       [](auto& l) { l.SetPreviewColor(clRed); }, false},
      {"expand level without auto expanding", nullptr, [](auto& l) { l.SetExpandLevel(2); }, false},
      {"expand level with auto expanding", [](auto& l) { l.SetAutoNodesExpand(true); },
       [](auto& l) { l.SetExpandLevel(2); }, true},
      {"the same options", nullptr, [](auto& l) { l.SetOptions(l.Options()); }, false},
      {"a font", nullptr, [](auto& l) { l.BandFont()->SetSize(20); }, true},
      {"graphic text without printing it", [](auto& l) { l.SetOptions(l.Options().Exclude(tlpoGraphicAsText)); },
       [](auto& l) { l.SetGraphicAsTextValue("Bild"); }, false},
      {"graphic text printed", [](auto& l) { l.SetOptions(l.Options().Include(tlpoGraphicAsText)); },
       [](auto& l) { l.SetGraphicAsTextValue("Bild"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqzTreeListReportLink link;
    if (c.prepare) c.prepare(link);
    link.SetRebuildNeeded(false);
    c.change(link);
    EXPECT_EQ(link.RebuildNeeded(), c.rebuild);
  }
}

TEST(TreeListLinkSettings, BorrowModeNamesAndClamps) {
  TqzTreeListReportLink link;
  link.SetUseColumnFont(false);
  EXPECT_EQ(link.DrawMode(), tldmBorrowSource) << "assigning either name, even False, selects borrowing";
  EXPECT_TRUE(link.ExtendedColorManage());
  link.SetDrawMode(tldmStrict);
  link.SetExtendedColorManage(false);
  EXPECT_TRUE(link.UseColumnFont());
  link.SetExpandLevel(-7);
  link.SetPreviewLineCount(-3);
  EXPECT_EQ(link.ExpandLevel(), -1);
  EXPECT_EQ(link.PreviewLineCount(), -1);
  link.SetOddColor(clYellow);
  EXPECT_EQ(link.Color(), clYellow) << "the odd colour is the link's colour";
}

TEST(TreeListLinkSettings, AssignCopiesEverySettingTheLinkPrintsWith) {
  TqzTreeListReportLink source, copy;
  source.SetTreeLineColor(clRed);
  source.SetHorzDelimitByBands(true);
  source.SetDrawMode(tldmOddEven);
  source.SetEvenColor(clAqua);
  source.SetOptions(TqzTreeListPaintOptions{tlpoHeaders, tlpoGrid});
  source.SetAutoNodesExpand(true);
  source.SetExpandLevel(3);
  source.SetGraphicAsTextValue("");
  source.HeaderFont()->SetName("Courier New");
  copy.Assign(&source);
  EXPECT_EQ(copy.TreeLineColor(), clRed);
  EXPECT_TRUE(copy.HorzDelimitByBands());
  EXPECT_EQ(copy.DrawMode(), tldmOddEven);
  EXPECT_EQ(copy.EvenColor(), clAqua);
  EXPECT_EQ(copy.Options(), source.Options());
  EXPECT_EQ(copy.ExpandLevel(), 3);
  EXPECT_TRUE(copy.IsGraphicAsTextValueAssigned());
  EXPECT_EQ(copy.GraphicAsTextValue(), "");
  EXPECT_TRUE(*copy.HeaderFont() == *source.HeaderFont());
}

TEST(TreeListLinkSettings, AnAssignedGraphicTextSurvivesStreamingEvenWhenEmpty) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: left unassigned
  } cases[] = {{"unassigned", nullptr}, {"empty", ""}, {"own text", "[Bild]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqzTreeListReportLink source;
    if (c.text) source.SetGraphicAsTextValue(c.text);
    TMemoryStream stream;
    stream.WriteComponent(&source);
    stream.SetPosition(0);
    TqzTreeListReportLink target;
    stream.ReadComponent(&target);
    EXPECT_EQ(target.IsGraphicAsTextValueAssigned(), c.text != nullptr);
    EXPECT_EQ(target.GraphicAsTextValue(), c.text ? c.text : "(GRAPHIC)");
  }
}

TEST(TreeListLinkSettings, AStreamedLinkKeepsItsSettings) {
  TqzTreeListReportLink source;
  source.SetDrawMode(tldmOddEven);
  source.SetEvenColor(clAqua);
  source.SetTreeLineColor(clRed);
  source.SetOptions(TqzTreeListPaintOptions{tlpoHeaders, tlpoGrid});
  source.SetAutoNodesExpand(true);
  source.SetExpandLevel(2);
  source.SetBandsOnEveryPage(false);
  source.SetHorzDelimitByBands(true);
  source.SetPreviewLineCount(3);
  source.HeaderFont()->SetName("Courier New");
  source.HeaderFont()->SetStyle(TFontStyles{fsBold});
  TMemoryStream stream;
  stream.WriteComponent(&source);
  stream.SetPosition(0);
  TqzTreeListReportLink target;
  stream.ReadComponent(&target);
  EXPECT_EQ(target.DrawMode(), tldmOddEven);
  EXPECT_EQ(target.EvenColor(), clAqua);
  EXPECT_EQ(target.TreeLineColor(), clRed);
  EXPECT_EQ(target.Options(), source.Options());
  EXPECT_TRUE(target.AutoNodesExpand());
  EXPECT_EQ(target.ExpandLevel(), 2);
  EXPECT_FALSE(target.BandsOnEveryPage());
  EXPECT_TRUE(target.HorzDelimitByBands());
  EXPECT_EQ(target.PreviewLineCount(), 3);
  EXPECT_TRUE(*target.HeaderFont() == *source.HeaderFont());
  EXPECT_TRUE(*target.BandFont() == *source.BandFont()) << "a default font stays as it is";
}

TEST(TreeListLinkSettings, TheBaseSettingsGoThroughAFormStreamToo) {
  using Link = TqzTreeListReportLink;
  struct Case {
    const char* what;
    std::function<void(Link&)> change;
    std::function<bool(const Link&)> kept;
  };
  const Case cases[] = {
      {"Color", [](Link& l) { l.SetColor(clYellow); }, [](const Link& l) { return l.Color() == clYellow; }},
      {"Font", [](Link& l) { l.Font()->SetName("Courier New"); },
       [](const Link& l) { return l.Font()->Name() == "Courier New"; }},
      {"Transparent", [](Link& l) { l.SetTransparent(false); }, [](const Link& l) { return !l.Transparent(); }},
      {"ScaleFonts", [](Link& l) { l.SetScaleFonts(false); }, [](const Link& l) { return !l.ScaleFonts(); }},
      {"FootersOnEveryPage", [](Link& l) { l.SetFootersOnEveryPage(true); },
       [](const Link& l) { return l.FootersOnEveryPage(); }},
      // The tree list's headers repeat by default: switching them off is what is stored.
      {"HeadersOnEveryPage", [](Link& l) { l.SetHeadersOnEveryPage(false); },
       [](const Link& l) { return !l.HeadersOnEveryPage(); }},
      {"UseHorzDelimiters", [](Link& l) { l.SetUseHorzDelimiters(false); },
       [](const Link& l) { return !l.UseHorzDelimiters(); }},
      {"UseVertDelimiters", [](Link& l) { l.SetUseVertDelimiters(false); },
       [](const Link& l) { return !l.UseVertDelimiters(); }},
  };
  Link plain;
  TMemoryStream plainStream;
  plainStream.WriteComponent(&plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Link source;
    c.change(source);
    ASSERT_TRUE(c.kept(source));
    TMemoryStream stream;
    stream.WriteComponent(&source);
    EXPECT_GT(stream.Size(), plainStream.Size()) << "a changed setting is written";
    stream.SetPosition(0);
    Link target;
    stream.ReadComponent(&target);
    EXPECT_TRUE(c.kept(target));
  }
}

TEST(TreeListLinkSettings, RestoreDefaultsClearsTheAssignedGraphicText) {
  TqzTreeListReportLink link;
  link.SetGraphicAsTextValue("");
  link.SetTreeLineColor(clRed);
  link.RestoreDefaults();
  EXPECT_FALSE(link.IsGraphicAsTextValueAssigned());
  EXPECT_EQ(link.GraphicAsTextValue(), "(GRAPHIC)");
  EXPECT_EQ(link.TreeLineColor(), clGray);
}

// --- over a tree list ----------------------------------------------------------------

class TreeListLink : public ::testing::Test, public TreeListFixture {};

TEST_F(TreeListLink, RestoreFromOriginalTakesTheTreeListsLook) {
  tree->SetOptionsEx(tree->OptionsEx() + TqzTreeListOptionsEx{aoAutoCalcPreviewLines});
  tree->SetPreviewLines(4);
  tree->SetShowGrid(false);
  tree->SetTreeLineColor(clMaroon);
  tree->SetLookAndFeel(lfFlat);
  link->RestoreFromOriginal();
  EXPECT_EQ(link->PreviewLineCount(), -1) << "auto-calculated preview lines";
  EXPECT_FALSE(link->HasOption(tlpoGrid));
  EXPECT_TRUE(link->HasOption(tlpoBands));
  EXPECT_TRUE(link->HasOption(tlpoPreview));
  EXPECT_TRUE(link->HasOption(tlpo3DEffects));
  EXPECT_TRUE(link->HasOption(tlpoSoft3D));
  EXPECT_EQ(link->TreeLineColor(), clMaroon);
  tree->SetOptionsEx(tree->OptionsEx() - TqzTreeListOptionsEx{aoAutoCalcPreviewLines});
  link->RestoreFromOriginal();
  EXPECT_EQ(link->PreviewLineCount(), 4);
}

TEST_F(TreeListLink, HeadersRepeatOnlyWithTheBands) {
  EXPECT_TRUE(link->GetHeadersOnEveryPage());
  link->SetBandsOnEveryPage(false);
  EXPECT_FALSE(link->GetHeadersOnEveryPage()) << "whatever HeadersOnEveryPage says";
  link->SetBandsOnEveryPage(true);
  link->SetFootersOnEveryPage(true);
  EXPECT_TRUE(link->GetFootersOnEveryPage());
  tree->ClearNodes();
  EXPECT_FALSE(link->GetFootersOnEveryPage()) << "an empty tree repeats nothing";
  EXPECT_FALSE(link->GetHeadersOnEveryPage());
}

TEST_F(TreeListLink, TheReportHoldsBandsHeadersNodeRowsGroupFootersAndTheFooter) {
  link->SetBandsOnEveryPage(false);  // everything in the root cell, in order
  Build();
  TqzReportCell* root = cells->Cells();
  // bands, headers, A, A1, A2 + footer of A, B, B1 + footer of B, footer.
  ASSERT_EQ(root->GetCellCount(), 10);
  TqzReportCell* bands = root->GetCell(0);
  ASSERT_EQ(bands->GetDataItemCount(), 2);
  EXPECT_EQ(TextOf(bands->GetDataItem(0)), "Stamm");
  EXPECT_EQ(TextOf(bands->GetDataItem(1)), "Werte");
  EXPECT_EQ(bands->GetDataItem(1)->Left(), bands->GetDataItem(0)->BoundsRect().Right);
  EXPECT_EQ(bands->BoundsRect().Right, link->ReportWidth());

  TqzReportCell* headers = root->GetCell(1);
  EXPECT_EQ(headers->Top(), bands->BoundsRect().Bottom) << "directly below the bands";
  ASSERT_EQ(headers->GetDataItemCount(), 5);
  EXPECT_EQ(TextOf(headers->GetDataItem(0)), "Name");
  EXPECT_TRUE(dynamic_cast<TqzReportCellImage*>(headers->GetDataItem(0)));

  // The node rows: one item per column of the kind its column asks.
  TqzReportCell* a1 = root->GetCell(3);
  EXPECT_EQ(a1->Top(), root->GetCell(2)->BoundsRect().Bottom);
  auto* name = dynamic_cast<TqzReportCellString*>(ItemOfColumn(a1, 0));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->GetText(), "A1");
  EXPECT_EQ(name->Left(), 2 * tree->LevelIndent()) << "indented by its level and the root";
  auto* check = dynamic_cast<TqzReportCellCheckImage*>(ItemOfColumn(a1, 1));
  ASSERT_TRUE(check);
  EXPECT_TRUE(check->Checked());
  EXPECT_TRUE(check->FlatBorder());
  auto* unchecked = dynamic_cast<TqzReportCellCheckImage*>(ItemOfColumn(root->GetCell(4), 1));
  ASSERT_TRUE(unchecked);
  EXPECT_FALSE(unchecked->Checked());
  EXPECT_TRUE(dynamic_cast<TqzReportCellGraphic*>(ItemOfColumn(a1, 2))) << "image column without description";
  auto* picture = dynamic_cast<TqzReportCellGraphic*>(ItemOfColumn(a1, 3));
  ASSERT_TRUE(picture);
  ASSERT_TRUE(picture->Image()) << "the node's picture value";
  EXPECT_EQ(picture->Image()->Width(), 6);
  EXPECT_EQ(picture->DrawMode(), 3) << "stretched proportionally";
  auto* memo = dynamic_cast<TqzReportCellString*>(ItemOfColumn(a1, 4));
  ASSERT_TRUE(memo);
  EXPECT_TRUE(memo->GetMultiline());
  EXPECT_EQ(memo->GetTextAlignY(), taTop);
  EXPECT_EQ(memo->GetText(), "Notiz zu A1");
  EXPECT_EQ(memo->BoundsRect().Right, link->ReportWidth()) << "the last column reaches the report's edge";

  // The preview under the cells.
  TAbstractqzReportCellData* preview = a1->GetDataItem(a1->GetDataItemCount() - 1);
  EXPECT_EQ(TextOf(preview), "Vorschau A1");
  EXPECT_EQ(preview->BoundsRect().Bottom, a1->GetHeight());
  EXPECT_GT(preview->GetHeight(), 0);

  // A2 closes A's group: its footer row follows with the level's footer text.
  TqzReportCell* footerA = root->GetCell(5);
  ASSERT_EQ(footerA->GetCellCount(), 1) << "the content cell";
  TqzReportCell* content = footerA->GetCell(0);
  ASSERT_EQ(content->GetDataItemCount(), 1);
  EXPECT_EQ(TextOf(content->GetDataItem(0)), "Gruppe A");
  EXPECT_EQ(content->Color(), TColor(ColorToRGB(link->RowFooterColor())));

  TqzReportCell* footer = root->GetCell(9);
  ASSERT_EQ(footer->GetDataItemCount(), 1);
  EXPECT_EQ(TextOf(footer->GetDataItem(0)), "Summe");
  EXPECT_EQ(root->BoundsRect().Bottom, footer->BoundsRect().Bottom) << "the root is sized to its rows";
}

TEST_F(TreeListLink, RepeatingBandsAndHeadersLiveInThePageHeader) {
  Build();
  ASSERT_TRUE(cells->HasHeader());
  EXPECT_EQ(cells->GetHeaderCell()->GetCellCount(), 2);
  EXPECT_EQ(TextOf(ItemOfColumn(cells->Cells()->GetCell(0), 0)), "A") << "the root starts with the first node row";
}

TEST_F(TreeListLink, WithoutFootersAOneUnitLineClosesTheReport) {
  link->SetOptions(link->Options().Exclude(tlpoFooters));
  Build();
  TqzReportCell* last = cells->Cells()->GetLastCell();
  EXPECT_EQ(last->GetHeight(), 1);
  EXPECT_EQ(last->GetCellSides(), TqzReportVisualItem::csTop);
  EXPECT_EQ(last->Top(), cells->Cells()->GetCell(cells->Cells()->GetCellCount() - 2)->BoundsRect().Bottom);
}

TEST_F(TreeListLink, WithoutVisibleColumnsTheReportIsEmpty) {
  for (int i = 0; i < tree->GetColumnCount(); ++i) tree->GetColumn(i)->SetVisible(false);
  Build();
  EXPECT_EQ(cells->Cells()->GetCellCount(), 0);
  EXPECT_FALSE(cells->HasHeader());
}

TEST_F(TreeListLink, WhichNodesArePrinted) {
  link->SetOptions(link->Options().Exclude(tlpoRowFooters));
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::vector<String> names;
  } cases[] = {
      {"all expanded", [] {}, {"A", "A1", "A2", "B", "B1"}},
      {"a collapsed node hides its children", [this] { nodeB->SetExpanded(false); }, {"A", "A1", "A2", "B"}},
      {"auto expanding prints them", [this] {
         nodeB->SetExpanded(false);
         link->SetAutoNodesExpand(true);
       }, {"A", "A1", "A2", "B", "B1"}},
      {"but only above the expand level", [this] {
         nodeB->SetExpanded(false);
         link->SetAutoNodesExpand(true);
         link->SetExpandLevel(0);
       }, {"A", "A1", "A2", "B"}},
      {"only the selection and its ancestors", [this] {
         link->SetOnlySelected(true);
         tree->SelectNode(nodeB->GetItem(0), true);
       }, {"B", "B1"}},
      {"without extended selection the children of a selected node too", [this] {
         link->SetOnlySelected(true);
         link->SetExtendedSelect(false);
         tree->SelectNode(nodeA, true);
       }, {"A", "A1", "A2"}},
      {"no selection prints everything", [this] { link->SetOnlySelected(true); }, {"A", "A1", "A2", "B", "B1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTree();
    c.setup();
    Build();
    EXPECT_EQ(NodeNames(), c.names);
  }
}

TEST_F(TreeListLink, LineHeightsAreEvenAndNodeRowsHaveTheirHeights) {
  link->Font()->SetHeight(-13);
  link->RowFooterFont()->SetHeight(-15);
  link->PreviewFont()->SetHeight(-17);
  Build();
  EXPECT_EQ(link->CellLineHeight() % 2, 0);
  EXPECT_EQ(link->RowFooterLineHeight() % 2, 0);
  EXPECT_EQ(link->PreviewLineHeight() % 2, 0);
}

TEST_F(TreeListLink, PreviewsNeedTheTreeListsPreviewOption) {
  tree->SetOptions(tree->Options() - TqzTreeListOptions{aoPreview});
  Build();
  TqzReportCell* a = NodeRow(0);
  for (int i = 0; i < a->GetDataItemCount(); ++i) EXPECT_NE(TextOf(a->GetDataItem(i)), "Vorschau A");
  EXPECT_EQ(a->GetHeight(), link->CellLineHeight()) << "no preview part";
}

TEST_F(TreeListLink, ColumnsPrintAsTheirOptionsSay) {
  link->SetOptions(link->Options().Include(tlpoCheckMarksAsText).Include(tlpoGraphicAsText));
  Build();
  TqzReportCell* a1 = NodeRow(1);
  auto* check = dynamic_cast<TqzReportCellString*>(ItemOfColumn(a1, 1));
  ASSERT_TRUE(check) << "a check column printed as text";
  EXPECT_EQ(check->GetText(), qzTLDefaultValueChecked());
  auto* graphic = dynamic_cast<TqzReportCellString*>(ItemOfColumn(a1, 3));
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->GetText(), "(GRAPHIC)");
  link->SetGraphicAsTextValue("[Bild]");
  Build();
  EXPECT_EQ(TextOf(ItemOfColumn(NodeRow(1), 3)), "[Bild]");
}

TEST_F(TreeListLink, ColumnHelpersHandOnTheImageListsOfTheirColumns) {
  std::vector<TCustomImageList*> lists;
  link->EnumColumnImageLists([&](TCustomImageList* l) { lists.push_back(l); });
  ASSERT_EQ(lists.size(), 1u) << "only the image column has one";
  EXPECT_EQ(lists[0], images);
  const TqzColumnHelperMeta* helper = TqzColumnHelpersFactory::Instance()->HelperOf(TqzTreeListGraphicColumn::StaticClass());
  EXPECT_EQ(helper->ColumnClass(), TqzTreeListColumn::StaticClass()) << "any other column finds the base helper";
}

TEST_F(TreeListLink, NodeRowsMeasureEachColumnInItsOwnFont) {
  // Row auto height in the borrow mode: the name column has a big font of its
  // own, the memo column the tree list's small one. A two-line memo text must
  // measure in the small font, not in the big one the name column used.
  tree->SetOptionsEx(tree->OptionsEx() + TqzTreeListOptionsEx{aoRowAutoHeight});
  tree->SetOptions(tree->Options() - TqzTreeListOptions{aoPreview});
  link->SetDrawMode(tldmBorrowSource);
  tree->GetColumn(0)->Font()->SetHeight(-40);
  nodeA->SetString(0, "");  // the big-font column is empty on row A
  tree->GetColumn(3)->SetVisible(false);  // a picture measures as the tree list's own row
  nodeA->SetString(4, "eins\nzwei");
  Build();
  TFont small;
  small.Assign(tree->Font());
  HDC dc = GetDC(nullptr);
  TRect r(0, 0, tree->GetHeaderWidth(4), 0);
  const int expected = link->GetRenderer()->CalcTextHeight(dc, "eins\nzwei", &small, true, r);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(NodeRow(0)->GetHeight(), std::max(expected, link->CellLineHeight()));
}

TEST_F(TreeListLink, IndentButtonsCarryTheTreeLinesAndTheExpandState) {
  link->SetOptions(link->Options().Exclude(tlpoRowFooters));
  Build();
  auto button = [this](int row, int k) {
    return dynamic_cast<TqzReportCellExpandButton*>(NodeRow(row)->GetDataItem(k));
  };
  // Rows: A, A1, A2, B, B1; a top-level node has one button, a child two.
  struct Case {
    const char* what;
    int row, k, treeLine;
    bool shown;
  } cases[] = {
      {"A, the first top-level node", 0, 0, 3, true},
      {"A1 under A, which goes on", 1, 0, 1, false},
      {"A1 itself", 1, 1, 2, false},
      {"A2, a last child", 2, 1, 4, false},
      {"B, the last top-level node", 3, 0, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TqzReportCellExpandButton* b = button(c.row, c.k);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->TreeLineMode(), c.treeLine);
    EXPECT_EQ(b->ShowButton(), c.shown);
    if (c.shown) {
      EXPECT_TRUE(b->ButtonExpanded());
    }
  }
  EXPECT_FALSE(dynamic_cast<TqzReportCellExpandButton*>(NodeRow(0)->GetDataItem(1))) << "then the cells";
}

TEST_F(TreeListLink, WithoutShowRootATopLevelNodeHasNoButtonOfItsOwn) {
  tree->SetShowRoot(false);
  link->SetOptions(link->Options().Exclude(tlpoRowFooters));
  Build();
  EXPECT_FALSE(dynamic_cast<TqzReportCellExpandButton*>(NodeRow(0)->GetDataItem(0)));
  EXPECT_EQ(ItemOfColumn(NodeRow(0), 0)->Left(), 0);
  EXPECT_EQ(ItemOfColumn(NodeRow(1), 0)->Left(), tree->LevelIndent()) << "a child keeps one";
}

TEST_F(TreeListLink, NodeImagesStandBeforeTheFirstCell) {
  tree->SetImages(images);
  link->SetOptions(link->Options().Exclude(tlpoRowFooters));
  Build();
  TqzReportCell* a = NodeRow(0);
  auto* image = dynamic_cast<TqzReportCellGraphic*>(a->GetDataItem(1));
  ASSERT_TRUE(image) << "after A's button";
  EXPECT_EQ(image->ImageList(), images);
  EXPECT_EQ(image->ImageIndex(), 0);
  EXPECT_EQ(image->DrawMode(), 1);
  EXPECT_EQ(TextOf(a->GetDataItem(2)), "A");
  EXPECT_EQ(a->GetDataItem(2)->Left(), tree->LevelIndent() + images->Width());
  link->SetOptions(link->Options().Exclude(tlpoImages));
  Build();
  EXPECT_EQ(TextOf(NodeRow(0)->GetDataItem(1)), "A") << "without tlpoImages no image";
}

TEST_F(TreeListLink, OddAndEvenRowsAlternateTheirColoursAndFonts) {
  link->SetOptions(link->Options().Exclude(tlpoRowFooters));
  link->SetDrawMode(tldmOddEven);
  link->SetTransparent(false);
  link->SetOddColor(clYellow);
  link->SetEvenColor(clAqua);
  link->EvenFont()->SetName("Courier New");
  Build();
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    TAbstractqzReportCellData* name = ItemOfColumn(NodeRow(row), 0);
    const bool odd = row % 2 == 0;  // the first row is row 1
    EXPECT_EQ(name->Color(), odd ? clYellow : clAqua);
    EXPECT_FALSE(name->GetTransparent());
    EXPECT_EQ(name->GetFont()->Name(), odd ? link->OddFont()->Name() : String("Courier New"));
  }
}

TEST_F(TreeListLink, AWrapperColumnPrintsAsItsReferenceColumnWithItsOwnValue) {
  auto* wrapper = static_cast<TqzTreeListWrapperColumn*>(Column(TqzTreeListWrapperColumn::StaticClass(), "Hülle", 1, 60));
  TqzTreeListColumn* check = tree->GetColumn(1);
  wrapper->SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent::Function(
      [check](TObject*, TqzTreeListNode*, TqzTreeListColumn*& reference) { reference = check; }, this));
  nodeA->SetString(wrapper->GetIndex(), "False");  // the check column itself holds "True" on A
  link->SetOptions(link->Options().Exclude(tlpoRowFooters));
  Build();
  auto* item = dynamic_cast<TqzReportCellCheckImage*>(ItemOfColumn(NodeRow(0), 5));
  ASSERT_TRUE(item) << "the reference column's kind";
  EXPECT_FALSE(item->Checked()) << "the value under the wrapper's own index";
  EXPECT_TRUE(dynamic_cast<TqzReportCellCheckImage*>(ItemOfColumn(NodeRow(0), 1))->Checked());
}

TEST_F(TreeListLink, AnEmptyPreviewTextAddsNoPreviewPart) {
  tree->SetOnGetPreviewText(nullptr);
  link->SetOptions(link->Options().Exclude(tlpoRowFooters));
  Build();
  TqzReportCell* a = NodeRow(0);
  EXPECT_EQ(a->GetHeight(), link->CellLineHeight());
  EXPECT_EQ(TextOf(a->GetDataItem(a->GetDataItemCount() - 1)), "Notiz zu A") << "the last item is the memo cell";
}

// --- custom drawing ----------------------------------------------------------------

TEST_F(TreeListLink, ItemsCarryTypedCreatorsOnlyWhileCustomDrawingIsOn) {
  Build();
  EXPECT_FALSE(TLItemCreator(NodeRow(0))) << "no custom drawing: no creators";
  link->SetSupportedCustomDraw(true);
  link->SetBandsOnEveryPage(false);
  Build();
  TqzReportCell* root = cells->Cells();
  struct Case {
    const char* what;
    TAbstractqzReportCellData* item;
    TqzTLCustomDrawKind kind;
  } cases[] = {
      {"band", root->GetCell(0)->GetDataItem(0), TqzTLCustomDrawKind::BandCell},
      {"header", root->GetCell(1)->GetDataItem(0), TqzTLCustomDrawKind::HeaderCell},
      {"cell", ItemOfColumn(root->GetCell(3), 0), TqzTLCustomDrawKind::Cell},
      {"group footer", root->GetCell(5)->GetCell(0)->GetDataItem(0), TqzTLCustomDrawKind::RowFooterCell},
      {"footer", root->GetCell(9)->GetDataItem(0), TqzTLCustomDrawKind::FooterCell},
      {"indent button", root->GetCell(3)->GetDataItem(0), TqzTLCustomDrawKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TLCustomDrawKind(c.item), c.kind);
  }
  TAbstractqzReportCellData* preview = root->GetCell(3)->GetDataItem(root->GetCell(3)->GetDataItemCount() - 1);
  EXPECT_EQ(TLCustomDrawKind(preview), TqzTLCustomDrawKind::PreviewCell);
  const TqzTLItemCreator* footerRow = TLItemCreator(root->GetCell(5));
  ASSERT_TRUE(footerRow);
  EXPECT_EQ(footerRow->Kind(), TqzTLCreatorKind::FooterIndex);
  EXPECT_EQ(footerRow->FooterIndex(), 0);
}

TEST_F(TreeListLink, CustomDrawingChangesTheItemThroughItsEvent) {
  link->SetSupportedCustomDraw(true);
  link->SetBandsOnEveryPage(false);
  TqzTreeListColumn* seenColumn = nullptr;
  TqzTreeListNode* seenNode = nullptr;
  link->SetOnCustomDrawCell(TqzTLReportLinkCustomDrawCellEvent::Function(
      [&](TBaseqzReportLink*, TCanvas*, const TRect&, const TRect&, TqzTreeListNode* n, TqzTreeListColumn* c,
          String& text, TColor& color, TFont*, TqzTextAlignX& ax, TqzTextAlignY&, bool&) {
        seenColumn = c;
        seenNode = n;
        text = "<" + text + ">";
        color = clLime;
        ax = taRight;
      },
      this));
  Build();
  TAbstractqzReportCellData* cell = ItemOfColumn(cells->Cells()->GetCell(3), 0);
  EXPECT_TRUE(link->IsSupportedCustomDraw(cell));
  EXPECT_FALSE(link->IsSupportedCustomDraw(cells->Cells()->GetCell(0)->GetDataItem(0))) << "no band handler";
  TBitmap canvas;
  canvas.SetSize(50, 20);
  bool done = false;
  link->CustomDraw(cell, canvas.Canvas(), TRect(0, 0, 50, 20), TRect(0, 0, 50, 20), done);
  EXPECT_EQ(seenColumn, tree->GetColumn(0));
  EXPECT_EQ(seenNode, nodeA->GetItem(0));
  EXPECT_EQ(TextOf(cell), "<A1>");
  EXPECT_EQ(cell->Color(), clLime);
  EXPECT_FALSE(cell->GetTransparent());
  EXPECT_EQ(cell->GetTextAlignX(), taRight);
}

TEST_F(TreeListLink, AssigningAHandlerRebuildsOnlyWithCustomDrawingOn) {
  auto handler = TqzTLReportLinkCustomDrawBandCellEvent::Function(
      [](TBaseqzReportLink*, TCanvas*, const TRect&, const TRect&, TqzTreeListBand*, String&, TColor&, TFont*,
         TqzTextAlignX&, TqzTextAlignY&, bool&) {},
      this);
  link->SetRebuildNeeded(false);
  link->SetOnCustomDrawBandCell(handler);
  EXPECT_FALSE(link->RebuildNeeded());
  link->SetOnCustomDrawBandCell(nullptr);
  link->SetSupportedCustomDraw(true);
  link->SetRebuildNeeded(false);
  link->SetOnCustomDrawBandCell(handler);
  EXPECT_TRUE(link->RebuildNeeded());
  link->SetRebuildNeeded(false);
  link->SetOnCustomDrawBandCell(handler);
  EXPECT_FALSE(link->RebuildNeeded()) << "the same handler again";
}

// --- page breaks ----------------------------------------------------------------------

TEST_F(TreeListLink, PageBreakCandidatesFollowTheDelimiterRow) {
  link->SetBandsOnEveryPage(false);
  Build();
  EXPECT_EQ(link->DelimiterRow(), cells->Cells()->GetCell(1)) << "with bands and headers: the header row";
  std::vector<int> horz, vert;
  link->MakeDelimiters(cells.get(), horz, vert);
  TqzReportCell* headers = cells->Cells()->GetCell(1);
  for (int i = 0; i < headers->GetDataItemCount(); ++i)
    EXPECT_NE(std::find(vert.begin(), vert.end(), headers->GetDataItem(i)->GetAbsoluteOrigin().X), vert.end());
  EXPECT_NE(std::find(horz.begin(), horz.end(), cells->Cells()->GetCell(4)->Top()), horz.end());
  link->SetHorzDelimitByBands(true);
  Build();
  EXPECT_EQ(link->DelimiterRow(), cells->Cells()->GetCell(0)) << "the band row";
}

TEST_F(TreeListLink, AnEmptyReportGetsOneCandidateEachWay) {
  tree->ClearNodes();
  link->SetOptions(TqzTreeListPaintOptions{});
  Build();
  std::vector<int> horz, vert;
  link->MakeDelimiters(cells.get(), horz, vert);
  EXPECT_EQ(horz, std::vector<int>{1});
  EXPECT_EQ(vert, std::vector<int>{1});
}

TEST_F(TreeListLink, TheLinkIsRegisteredForTheTreeList) {
  EXPECT_EQ(FindReportLinkClass(TqzTreeList::StaticClass()), TqzTreeListReportLink::StaticClass());
}

}  // namespace

TEST_F(TreeListLink, ImageListPicturesAndCheckGlyphsPrintAndAReportFileKeepsThem) {
  // Each case makes one source red: what prints red comes from it alone.
  struct Case {
    const char* what;
    std::function<void(TreeListFixture&, TImageList*)> paint;
  } cases[] = {
      {"node images", [](TreeListFixture& f, TImageList* red) { f.tree->SetImages(red); }},
      {"state images",
       [](TreeListFixture& f, TImageList* red) {
         f.tree->SetStateImages(red);
         for (TqzTreeListNode* n : {f.nodeA, f.nodeB}) n->SetStateIndex(1);
       }},
      {"the image column",
       [](TreeListFixture& f, TImageList* red) {
         auto* symbol = static_cast<TqzTreeListImageColumn*>(f.tree->GetColumn(2));
         symbol->Values()->Add("1");
         symbol->ImageIndexes()->Add("1");
         symbol->SetImages(red);
       }},
      {"a check glyph",
       [](TreeListFixture& f, TImageList*) {
         TBitmap strip;  // unchecked, checked, grayed
         strip.SetSize(36, 12);
         strip.Canvas()->Brush()->SetColor(TColor(0x0000FF));
         strip.Canvas()->FillRect(TRect(0, 0, 36, 12));
         strip.Canvas()->Brush()->SetColor(TColor(0xFFFFFF));
         strip.Canvas()->FillRect(TRect(0, 10, 2, 12));  // the transparent colour, bottom left
         auto* check = static_cast<TqzTreeListCheckColumn*>(f.tree->GetColumn(1));
         check->SetGlyph(&strip);
         check->SetGlyphCount(3);
       }},
  };
  link->Rebuild();
  EXPECT_EQ(RedPixelsOnFirstPage(link), 0) << "nothing red without a red source";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTree();
    c.paint(*this, SolidImageList(form, TColor(0x0000FF)));
    link->Rebuild();
    const int red = RedPixelsOnFirstPage(link);
    EXPECT_GT(red, 0);
    // Read back from the link's report file, the report draws the same without the tree list and its lists.
    const TBytes bytes = link->SaveReportData();
    TqzTreeListReportLink loaded(nullptr);
    loaded.LoadReportData(bytes.data(), bytes.size());
    Destroy();
    EXPECT_EQ(RedPixelsOnFirstPage(&loaded), red);
    Create();
  }
}

TEST_F(TreeListLink, AfterABuildTheReportCellsHoldCopiesOfEveryImageListTheReportCanShow) {
  TImageList* nodes = SolidImageList(form, TColor(0x0000FF));
  TImageList* states = SolidImageList(form, TColor(0x00FF00), 3);
  tree->SetImages(nodes);
  tree->SetStateImages(states);
  link->Rebuild();
  TqzReportCells* report = link->ReportCells();
  ASSERT_EQ(report->ImageListCount(), 3) << "the tree list's two lists and the image column's";
  EXPECT_EQ(report->GetImageList(0)->Count(), 2);
  EXPECT_EQ(report->GetImageList(1)->Count(), 3);
  EXPECT_EQ(report->GetImageList(2)->Count(), images->Count());
  for (int i = 0; i < 3; ++i)
    for (TCustomImageList* original : {static_cast<TCustomImageList*>(nodes), static_cast<TCustomImageList*>(states),
                                       static_cast<TCustomImageList*>(images)})
      EXPECT_NE(report->GetImageList(i), original) << "a copy";
  // A node's image draws from the report's copy of the tree list's images.
  TqzReportCell* row = report->Cells()->GetCell(0);
  auto* image = dynamic_cast<TqzReportCellGraphic*>(row->GetDataItem(1));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->ImageList(), report->GetImageList(0));
}
