// The report explorer in the preview: a test explorer of report items kept in
// memory shown in the preview window's explorer pane through the tree view
// container; saving a report as an item, the root that neither collapses nor
// drags, drops outside every node landing in the root, a refused rename, the
// tree state across a refresh, a handler's error reaching the application,
// and the report properties of an item.
#include "printing/previewwindow/qzPSXplorerTreeView.h"

#include <map>

#include "platform/gui/SysServices.h"
#include "platform/gui/UxTheme.h"
#include "printing/base/qzPSEngn.h"
#include "printing/previewwindow/qzPSfmReportProperties.h"
#include "tests/pagecontrol/RecordingThemes.h"
#include "tests/printing/previewwindow/PreviewFixture.h"

namespace {

// Keeps the reports' bytes by entry; the root holds one folder "Archiv" with a folder "Alt" inside.
class TMemoryExplorer : public TCustomqzPSExplorer {
  DECLARE_CLASS(TMemoryExplorer, TCustomqzPSExplorer)
 public:
  TMemoryExplorer() : TCustomqzPSExplorer(nullptr) {}
  std::map<const TqzPSExplorerItem*, TBytes> Store;

 protected:
  void DoPopulateFolder(TqzPSExplorerFolder* AFolder) override {
    if (AFolder == GetRoot()) (new TqzPSExplorerFolder(this, AFolder))->SetName("Archiv");
    else if (AFolder->Name() == "Archiv") (new TqzPSExplorerFolder(this, AFolder))->SetName("Alt");
  }
  void DoSaveItemData(TqzPSExplorerItem* AItem, const TBytes& AData) override { Store[AItem] = AData; }
  TBytes DoLoadItemData(TqzPSExplorerItem* AItem) override { return Store[AItem]; }
  void DoDeleteItem(TCustomqzPSExplorerItem* AItem) override { Store.erase(dynamic_cast<TqzPSExplorerItem*>(AItem)); }
};

class ExplorerTreeTest : public PreviewWindowTest {
 protected:
  void SetUp() override {
    PreviewWindowTest::SetUp();
    Explorer.GetRoot()->SetName("Berichte");
    Explorer.PopulateFolder(Explorer.GetRoot());
    Printer.SetExplorer(&Explorer);
    Open();
    Container = dynamic_cast<TqzPSExplorerTreeViewContainer*>(Window->GetExplorerTree());
    ASSERT_NE(Container, nullptr);
    Tree = dynamic_cast<TqzPSExplorerTreeView*>(Container->TreeView());
    ASSERT_NE(Tree, nullptr);
    Window->Show();
    Window->SetShowExplorer(true);
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Window;
    Window = nullptr;
    Printer.SetExplorer(nullptr);
    PreviewWindowTest::TearDown();
  }
  TqzPSExplorerFolder* Archiv() const {
    return static_cast<TqzPSExplorerFolder*>(Explorer.GetRoot()->FindChild("Archiv", true));
  }
  mutable TMemoryExplorer Explorer;
  TqzPSExplorerTreeViewContainer* Container = nullptr;
  TqzPSExplorerTreeView* Tree = nullptr;
};

TEST_F(ExplorerTreeTest, TheTreeShowsTheExplorerAndTheWindowOffersItsCommands) {
  EXPECT_TRUE(Window->ExplorerPane()->Visible());
  EXPECT_TRUE(Window->MenuItem("miExplorer")->Visible());
  EXPECT_TRUE(Window->Button("tbViewExplorer")->Visible());
  EXPECT_EQ(Window->MenuItem("miFileSave")->Caption(), "&Save");  // no "..." with an explorer
  TTreeNode* root = Tree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "Berichte");
  ASSERT_EQ(root->Count(), 1);
  EXPECT_EQ(root->Item(0)->Text(), "Archiv");
  EXPECT_TRUE(root->Item(0)->HasChildren());  // not populated yet
  // Saving with an explorer makes a report item in the creation parent and opens the pane
  // (not while the pane is shown: the printer is in explorer mode then).
  Container->SetSelectedItem(Archiv());
  EXPECT_EQ(Container->GetCreationParent(), Archiv());
  EXPECT_FALSE(Window->CanSaveReport());
  Window->SetShowExplorer(false);
  EXPECT_TRUE(Window->CanSaveReport());
  Window->SaveReport();
  EXPECT_TRUE(Window->GetShowExplorer());
  ASSERT_EQ(Archiv()->ItemCount(), 1);
  TqzPSExplorerItem* item = Archiv()->Items(0);
  EXPECT_EQ(Explorer.Store.count(item), 1u);
  ASSERT_NE(Container->NodeOf(item), nullptr);
  // Selecting the item: load it into the link; then it can be unloaded.
  Container->SetSelectedItem(item);
  EXPECT_TRUE(Window->CanLoadReport());
  Window->LoadReport();
  EXPECT_EQ(Explorer.LoadedItem(), item);
  EXPECT_TRUE(Window->CanUnloadReport());
  Window->UnloadReport();
  EXPECT_EQ(Explorer.LoadedItem(), nullptr);
  // Selecting a folder makes it the explorer's active folder.
  Container->SetSelectedItem(Archiv());
  Tree->SetSelected(Container->NodeOf(Archiv()));
  EXPECT_EQ(Explorer.ActiveFolder(), Archiv());
}

TEST_F(ExplorerTreeTest, TheRootNeitherCollapsesNorDragsAndADropBelowTheNodesLandsInTheRoot) {
  TTreeNode* root = Tree->Items()->GetFirstNode();
  root->Expand(false);
  root->Collapse(false);
  EXPECT_TRUE(root->Expanded());
  EXPECT_EQ(Container->GetDropTargetFolder(10, Tree->ClientHeight() - 5), Explorer.GetRoot());
  const TRect r = root->DisplayRect(true);
  Tree->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.Left + 2, r.Top + 2));
  Tree->Perform(WM_LBUTTONUP, 0, MAKELPARAM(r.Left + 2, r.Top + 2));
  EXPECT_EQ(Tree->DragMode(), dmManual);
  const TRect a = Container->NodeOf(Archiv())->DisplayRect(true);
  Tree->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.Left + 2, a.Top + 2));
  Tree->Perform(WM_LBUTTONUP, 0, MAKELPARAM(a.Left + 2, a.Top + 2));
  EXPECT_EQ(Tree->DragMode(), dmAutomatic);
  EXPECT_EQ(Container->GetDropTargetFolder(a.Left + 2, a.Top + 2), Archiv());
  // Expanding a folder fills it from the explorer.
  Container->NodeOf(Archiv())->Expand(false);
  EXPECT_TRUE(Archiv()->Populated());
  EXPECT_EQ(Container->NodeOf(Archiv())->Count(), 1);
  // Scroll zones: 30 pixels along each edge.
  EXPECT_EQ(Tree->ScrollZonesAt(TPoint(5, 100)), 1);
  EXPECT_EQ(Tree->ScrollZonesAt(TPoint(100, 5)), 2);
  EXPECT_EQ(Tree->ScrollZonesAt(TPoint(Tree->ClientWidth() - 5, 100)), 4);
  EXPECT_EQ(Tree->ScrollZonesAt(TPoint(100, Tree->ClientHeight() - 5)), 8);
  EXPECT_EQ(Tree->ScrollZonesAt(TPoint(100, 100)), 0);
}

TEST_F(ExplorerTreeTest, ARefusedRenameShowsTheMessageAndKeepsTheName) {
  TqzPSExplorerFolder* other = Explorer.CreateNewFolder(nullptr);
  ASSERT_NE(other, nullptr);
  TTreeNode* node = Container->NodeOf(other);
  ASSERT_NE(node, nullptr);
  String text = "Archiv";  // a folder of that name exists
  Container->TreeEdited(Tree, node, text);
  EXPECT_EQ(other->Name(), "New Folder");
  EXPECT_EQ(text, "New Folder");
  ASSERT_FALSE(Presenter.Requests().empty());
  EXPECT_EQ(Presenter.Requests().back().Kind, "MessageBox");
  EXPECT_NE(Presenter.Requests().back().Text.find("Cannot rename"), String::npos);
  text = "Neu";
  Container->TreeEdited(Tree, node, text);
  EXPECT_EQ(other->Name(), "Neu");
}

TEST_F(ExplorerTreeTest, TheTreeStateComesBackAfterARefresh) {
  Container->NodeOf(Archiv())->Expand(false);
  TqzPSExplorerFolder* alt = static_cast<TqzPSExplorerFolder*>(Archiv()->FindChild("Alt", true));
  ASSERT_NE(alt, nullptr);
  Container->SetSelectedItem(alt);
  Container->SaveState();
  ASSERT_NE(Container->StateStream(), nullptr);
  Explorer.UnbindTreeContainer(Container);
  Explorer.BindTreeContainer(Container);
  EXPECT_FALSE(Container->NodeOf(Archiv())->Expanded());
  Container->RestoreState();
  EXPECT_TRUE(Container->NodeOf(Archiv())->Expanded());
  EXPECT_EQ(Container->GetSelectedItem(), alt);
  EXPECT_EQ(Container->StateStream(), nullptr);
}

TEST_F(ExplorerTreeTest, AHandlersErrorReachesTheApplicationsHandler) {
  String caught;
  Application->SetOnException(TExceptionEvent::Function([&](TObject*, const Exception& E) { caught = E.Message(); }, this));
  Tree->SetOnChange(TTVChangedEvent::Function([](TObject*, TTreeNode*) { throw Exception("Baum kaputt"); }, this));
  const TRect a = Container->NodeOf(Archiv())->DisplayRect(true);
  Tree->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.Left + 2, a.Top + 2));
  Tree->Perform(WM_LBUTTONUP, 0, MAKELPARAM(a.Left + 2, a.Top + 2));
  Application->SetOnException(TExceptionEvent());
  Tree->SetOnChange(TTVChangedEvent());
  EXPECT_EQ(caught, "Baum kaputt");
}

TEST_F(ExplorerTreeTest, ReportPropertiesEditTheNameAndDescriptionUnlessTheItemIsLoaded) {
  TqzPSExplorerItem* item = Explorer.CreateNewItem(Archiv(), &Link);
  item->ReportDocument()->SetCaption("Quartal");
  item->ReportDocument()->SetCreator("Hanne");
  TqzfmPSReportProperties sheets;
  sheets.CreateEx(item);
  sheets.Initialize();
  EXPECT_EQ(sheets.Caption(), "\"Quartal\"  Properties");
  EXPECT_EQ(sheets.edCreator->Text(), "Hanne");
  EXPECT_FALSE(sheets.edName->ReadOnly());
  EXPECT_FALSE(sheets.btnHelp->Visible());
  // It is sized freely down to 367 by 502 pixels.
  sheets.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(sheets.Width(), 367);
  EXPECT_EQ(sheets.Height(), 502);
  SetWindowPos(sheets.Handle(), nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(sheets.Width(), 367);
  sheets.SetBounds(0, 0, 500, 600);
  EXPECT_EQ(sheets.Height(), 600);
  // Sized by the grip in its free bottom-right corner.
  EXPECT_TRUE(sheets.SizeGripShowing());
  const TPoint corner(sheets.ClientWidth() - 2, sheets.ClientHeight() - 2);
  EXPECT_EQ(sheets.ControlAtPos(corner, true, true), nullptr);
  EXPECT_EQ(SendMessage(sheets.Handle(), WM_NCHITTEST, 0, PointToLParam(sheets.ClientToScreen(corner))), HTBOTTOMRIGHT);
  sheets.edName->SetText("Jahr");
  sheets.memDescription->SetText("Alles");
  sheets.SetModalResult(mrOk);
  EXPECT_TRUE(sheets.CloseQuery());
  sheets.Done();
  EXPECT_EQ(item->ReportDocument()->Caption(), "Jahr");
  EXPECT_EQ(item->ReportDocument()->Description(), "Alles");
  // A name that is not allowed keeps the sheet open.
  sheets.edName->SetText("");
  sheets.SetModalResult(mrOk);
  EXPECT_FALSE(sheets.CloseQuery());
  // The loaded item's name cannot change.
  Explorer.LoadItemData(item, &Link);
  TqzfmPSReportProperties loaded;
  loaded.CreateEx(item);
  loaded.Initialize();
  EXPECT_TRUE(loaded.edName->ReadOnly());
  Explorer.UnloadItemData();
}

}  // namespace

IMPLEMENT_CLASS(TMemoryExplorer)

namespace {

// A report item's description is its info tip over the node's text, below the
// cursor's picture; a folder (no description) leaves the tree's own hint.
TEST_F(ExplorerTreeTest, AReportItemsDescriptionIsItsInfoTip) {
  Tree->Items()->GetFirstNode()->Expand(false);
  Container->NodeOf(Archiv())->Expand(false);
  TqzPSExplorerItem* item = Explorer.CreateNewItem(Archiv(), &Link);
  ASSERT_NE(item, nullptr);
  item->ReportDocument()->SetDescription("Umsatz je Monat");
  Container->NodeOf(Archiv())->Expand(false);
  Application->ProcessMessages();
  TTreeNode* node = Container->NodeOf(item);
  ASSERT_NE(node, nullptr);
  const TRect text = node->DisplayRect(true);
  auto hint = [&](TTreeNode* n) {
    THintInfo info;
    info.HintControl = Tree;
    info.HintStr = "Baum";
    info.CursorRect = Tree->ClientRect();
    const TRect r = n->DisplayRect(true);
    info.CursorPos = TPoint(r.Left + 2, r.Top + 2);
    const LRESULT result = Tree->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(result, 0);
    return info;
  };
  const THintInfo tip = hint(node);
  EXPECT_EQ(tip.HintStr, "Umsatz je Monat ");
  EXPECT_EQ(tip.CursorRect, text);
  const TPoint at = Tree->ClientToScreen(TPoint(text.Left, text.Top));
  EXPECT_EQ(tip.HintPos, TPoint(at.X + GetSystemMetrics(SM_CXCURSOR), at.Y + GetSystemMetrics(SM_CYCURSOR)));
  EXPECT_EQ(tip.HintMaxWidth, Tree->ClientWidth());
  const THintInfo folder = hint(Container->NodeOf(Archiv()));
  EXPECT_EQ(folder.HintStr, "Baum");
  EXPECT_EQ(folder.CursorRect, Tree->ClientRect());
}

}  // namespace

namespace {

// The loaded report item is drawn bold, an item with invalid data in grey
// text; folders and the other items in the tree's font.
TEST_F(ExplorerTreeTest, TheLoadedItemIsBoldAndAnInvalidItemGrey) {
  Tree->Items()->GetFirstNode()->Expand(false);
  Container->NodeOf(Archiv())->Expand(false);
  TqzPSExplorerItem* loaded = Explorer.CreateNewItem(Archiv(), &Link);
  TqzPSExplorerItem* broken = Explorer.CreateNewItem(Archiv(), &Link);
  ASSERT_TRUE(loaded && broken);
  Container->SetSelectedItem(loaded);
  Window->LoadReport();
  ASSERT_EQ(Explorer.LoadedItem(), loaded);
  broken->SetHasInvalidData(true);
  ASSERT_TRUE(Tree->OnCustomDrawItem());
  auto drawn = [&](TTreeNode* n) {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    bitmap.Canvas()->Font()->Assign(Tree->Font());
    bool defaultDraw = true;
    Tree->OnCustomDrawItem()(Tree, n, bitmap.Canvas(), defaultDraw);
    EXPECT_TRUE(defaultDraw);
    return std::pair{bitmap.Canvas()->Font()->Style().Contains(TFontStyle::fsBold), bitmap.Canvas()->Font()->Color()};
  };
  const TColor text = Tree->Font()->Color();
  EXPECT_EQ(drawn(Container->NodeOf(loaded)), std::pair(true, text));
  EXPECT_EQ(drawn(Container->NodeOf(broken)), std::pair(false, TColor(clGrayText)));
  EXPECT_EQ(drawn(Container->NodeOf(Archiv())), std::pair(false, text));
  Window->UnloadReport();
  EXPECT_EQ(drawn(Container->NodeOf(loaded)), std::pair(false, text));
}

}  // namespace

namespace {

// Dragging inside the tree with the mouse: a report into a collapsed folder
// (which opens while the cursor rests on it), a folder into a folder, and the
// drops the explorer refuses; the drag shows the node's picture over the tree
// and the timers' ticks come from a test clock.
class ExplorerTreeDragTest : public ExplorerTreeTest {
 protected:
  void SetUp() override {
    SetClock(&Clock);
    ExplorerTreeTest::SetUp();
    Tree->Items()->GetFirstNode()->Expand(false);
    Folder = Explorer.CreateNewFolder(Explorer.GetRoot());
    Report = Explorer.CreateNewItem(Explorer.GetRoot(), &Link);
    Application->ProcessMessages();
  }
  void TearDown() override {
    ExplorerTreeTest::TearDown();
    SetClock(nullptr);
  }
  TPoint At(TCustomqzPSExplorerItem* AItem) const {
    const TRect r = Container->NodeOf(AItem)->DisplayRect(true);
    return Tree->ClientToScreen(TPoint(r.Left + 4, (r.Top + r.Bottom) / 2));
  }
  void Wait(UInt64 AMs) {
    for (UInt64 t = 0; t < AMs; t += 50) {
      Clock.Advance(50);
      ProcessTimers();
      Application->ProcessMessages();
    }
  }
  void MoveTo(TPoint P) {
    InputMouseMove(P);
    Application->ProcessMessages();
  }
  // Presses on the entry and moves past the drag threshold, still over it.
  void Grab(TCustomqzPSExplorerItem* AItem) {
    const TPoint p = At(AItem);
    MoveTo(p);
    InputMouseButton(p, TInputButton::Left, true);
    Application->ProcessMessages();
    MoveTo(TPoint(p.X + 8, p.Y));
  }
  void DropAt(TPoint P) {
    MoveTo(P);
    InputMouseButton(P, TInputButton::Left, false);
    Application->ProcessMessages();
  }
  bool CursorIs(TCursor ACursor) const { return GetCursor() == Screen->Cursors(ACursor); }

  TManualClock Clock{45000.0, 1000000};
  TqzPSExplorerFolder* Folder = nullptr;
  TqzPSExplorerItem* Report = nullptr;
};

TEST_F(ExplorerTreeDragTest, AReportDraggedOntoACollapsedFolderOpensItAndMovesInto) {
  TTreeNode* archiv = Container->NodeOf(Archiv());
  ASSERT_FALSE(archiv->Expanded());
  Grab(Report);
  ASSERT_TRUE(Tree->Dragging());
  // The picture: the node's image place and text on white, a row high, held at (2, 2).
  TDragImageList* images = Tree->GetDragImages();
  ASSERT_NE(images, nullptr);
  ASSERT_EQ(images->Count(), 1);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Tree->Font());
  EXPECT_EQ(images->Width(), measure.Canvas()->TextWidth(Container->NodeOf(Report)->Text()) + 16 + 3);
  EXPECT_EQ(images->Height(), Tree->RowHeight());
  EXPECT_EQ(images->HotSpot(), TPoint(2, 2));
  EXPECT_TRUE(images->DragImageVisible());  // the tree shows drag pictures
  TBitmap mask;
  images->GetMask(0, &mask);
  int inked = 0;
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) inked += mask.Canvas()->Pixels(x, y) != clWhite;
  EXPECT_GT(inked, 10) << "the text shows, the white ground lets the tree through";
  EXPECT_LT(inked, mask.Width() * mask.Height() / 2);
  EXPECT_EQ(mask.Canvas()->Pixels(mask.Width() - 1, mask.Height() - 1), clWhite);

  MoveTo(At(Archiv()));
  EXPECT_TRUE(CursorIs(crDrag));
  EXPECT_EQ(Tree->DropTarget(), archiv);
  Wait(300);
  EXPECT_FALSE(archiv->Expanded());
  Wait(300);
  EXPECT_TRUE(archiv->Expanded()) << "the folder opens after the cursor rested 500 ms on it";
  DropAt(At(Archiv()));
  EXPECT_FALSE(Tree->Dragging());
  EXPECT_EQ(Report->Parent(), Archiv());
  EXPECT_EQ(Container->NodeOf(Report)->Parent(), archiv);
  EXPECT_EQ(archiv->Item(archiv->Count() - 1), Container->NodeOf(Report)) << "reports go last";
  EXPECT_EQ(Tree->GetDragImages(), nullptr);
  EXPECT_FALSE(Tree->ExpandTimer()->Enabled());
  EXPECT_FALSE(Tree->ScrollTimer()->Enabled());
  EXPECT_EQ(Tree->DropTarget(), nullptr);
}

TEST_F(ExplorerTreeDragTest, AFolderMovesIntoAFolderAndBackToTheRootBelowAllNodes) {
  Grab(Folder);
  DropAt(At(Archiv()));
  EXPECT_EQ(Folder->Parent(), Archiv());
  TTreeNode* archiv = Container->NodeOf(Archiv());
  EXPECT_FALSE(archiv->Expanded()) << "a quick drop opens nothing";
  EXPECT_EQ(Container->NodeOf(Folder)->Parent(), archiv);
  // Below every node the root takes the drop.
  archiv->Expand(false);
  Application->ProcessMessages();
  Grab(Folder);
  DropAt(Tree->ClientToScreen(TPoint(60, Tree->ClientHeight() - 40)));
  EXPECT_EQ(Folder->Parent(), Explorer.GetRoot());
  EXPECT_EQ(Container->NodeOf(Folder)->Parent(), Tree->Items()->GetFirstNode());
}

TEST_F(ExplorerTreeDragTest, RefusedDropsMoveNothing) {
  Container->NodeOf(Archiv())->Expand(false);
  Application->ProcessMessages();
  auto* alt = static_cast<TqzPSExplorerFolder*>(Archiv()->FindChild("Alt", true));
  ASSERT_NE(alt, nullptr);
  // A folder onto its own child, and onto itself.
  Grab(Archiv());
  MoveTo(At(alt));
  EXPECT_TRUE(CursorIs(crNoDrop));
  DropAt(At(alt));
  EXPECT_EQ(Archiv()->Parent(), Explorer.GetRoot());
  EXPECT_EQ(alt->Parent(), Archiv());
  Grab(Archiv());
  DropAt(At(Archiv()));
  EXPECT_EQ(Archiv()->Parent(), Explorer.GetRoot());
  // A folder onto a report: no folder to take it.
  Grab(Folder);
  MoveTo(At(Report));
  EXPECT_TRUE(CursorIs(crNoDrop));
  DropAt(At(Report));
  EXPECT_EQ(Folder->Parent(), Explorer.GetRoot());
  // Into the folder it already is in (the root, below all nodes).
  Grab(Report);
  MoveTo(Tree->ClientToScreen(TPoint(60, Tree->ClientHeight() - 40)));
  EXPECT_TRUE(CursorIs(crNoDrop));
  DropAt(Tree->ClientToScreen(TPoint(60, Tree->ClientHeight() - 40)));
  EXPECT_EQ(Report->Parent(), Explorer.GetRoot());
  // The root does not drag at all.
  Grab(Explorer.GetRoot());
  EXPECT_FALSE(Tree->Dragging());
  EXPECT_EQ(Tree->GetDragImages(), nullptr);
  InputMouseButton(At(Explorer.GetRoot()), TInputButton::Left, false);
  Application->ProcessMessages();
  EXPECT_EQ(Tree->Items()->GetFirstNode()->Count(), 3);
}

}  // namespace

namespace {

// The pixel of a window's frame, window coordinates; negative ones count from the right or bottom.
TColorRef FramePixel(TWinControl* AControl, int X, int Y) {
  SendMessage(AControl->Handle(), WM_NCPAINT, 1, 0);
  HDC dc = GetWindowDC(AControl->Handle());
  const TColorRef c = GetPixel(dc, X < 0 ? AControl->Width() + X : X, Y < 0 ? AControl->Height() + Y : Y);
  ReleaseDC(AControl->Handle(), dc);
  return c;
}

// The explorer's caption bar and tree draw their frames outside their client
// areas: in the flat look a shadow line (and inside it, for the tree, a line
// in the window colour), else a raised edge and the tree's sunken one; with
// visual themes and the native look the bar is a header item and nothing is flat.
TEST_F(ExplorerTreeTest, TheCaptionBarAndTheTreeFrameThemselvesOutsideTheirClientAreas) {
  TqzPSExplorerToolBar* bar = Window->ExplorerToolBar();
  const int mid = bar->Height() / 2;
  EXPECT_EQ(bar->Width() - bar->ClientWidth(), 2);
  EXPECT_EQ(bar->Height() - bar->ClientHeight(), 2);
  EXPECT_FALSE(bar->Flat());
  EXPECT_EQ(FramePixel(bar, 0, mid), ColorToRGB(clBtnHighlight)) << "raised: light left";
  EXPECT_EQ(FramePixel(bar, -1, mid), ColorToRGB(clBtnShadow)) << "dark right";
  EXPECT_FALSE(Tree->Flat());
  EXPECT_NE(FramePixel(Tree, 1, Tree->Height() / 2), ColorToRGB(clWindow));

  const struct {
    bool Themed;
    bool Flat;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Themed);
    TRecordingThemeService themes;
    themes.SetThemeActive(c.Themed);
    if (c.Themed) SetThemeService(&themes);
    PSEngine()->SetLookAndFeel(1);
    delete Window;
    Window = nullptr;
    Open();
    Window->Show();
    Window->SetShowExplorer(true);
    Application->ProcessMessages();
    PSEngine()->SetLookAndFeel(0);
    bar = Window->ExplorerToolBar();
    auto* tree = dynamic_cast<TqzPSExplorerTreeView*>(
        static_cast<TqzPSExplorerTreeViewContainer*>(Window->GetExplorerTree())->TreeView());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(bar->Flat(), c.Flat);
    EXPECT_EQ(tree->Flat(), c.Flat);
    if (c.Flat) {
      for (TPoint p : {TPoint(0, mid), TPoint(-1, mid), TPoint(bar->Width() / 2, 0), TPoint(bar->Width() / 2, -1)})
        EXPECT_EQ(FramePixel(bar, p.X, p.Y), ColorToRGB(clBtnShadow)) << p.X << "," << p.Y;
      const int h = tree->Height() / 2;
      EXPECT_EQ(FramePixel(tree, 0, h), ColorToRGB(clBtnShadow));
      EXPECT_EQ(FramePixel(tree, 1, h), ColorToRGB(clWindow));
      EXPECT_EQ(FramePixel(tree, -1, h), ColorToRGB(clBtnShadow));
      EXPECT_EQ(FramePixel(tree, -2, h), ColorToRGB(clWindow));
    } else {
      themes.ClearCalls();
      bar->Repaint();
      std::vector<String> calls;
      for (const auto& call : themes.Calls())
        if (call.ClassList == "HEADER") calls.push_back(call.Name + " " + IntToStr(call.Part) + " " + call.Text);
      EXPECT_EQ(calls, (std::vector<String>{"OpenThemeData 0 ", "DrawThemeBackground 2 ", "DrawThemeText 2  Explorer",
                                            "CloseThemeData 0 "}));
    }
    delete Window;
    Window = nullptr;
    SetThemeService(nullptr);
  }
}

}  // namespace

namespace {

// A container that takes the letter "x" and notes every character it is offered.
class TKeyTakingContainer : public TqzPSExplorerTreeViewContainer {
  DECLARE_CLASS(TKeyTakingContainer, TqzPSExplorerTreeViewContainer)
 public:
  void ProcessKeyPress(Char& Key) override {
    Offered += Key;
    if (Key == 'x') Key = 0;
  }
  static inline String Offered;
};

// Characters typed in the tree reach the container, which may take them.
TEST_F(ExplorerTreeTest, TypedCharactersReachTheContainer) {
  TqzPSExplorerTreeContainerFactory::Register(TKeyTakingContainer::StaticClass());
  delete Window;
  Window = nullptr;
  Open();
  Window->Show();
  Window->SetShowExplorer(true);
  Application->ProcessMessages();
  TqzPSExplorerTreeContainerFactory::Unregister(TKeyTakingContainer::StaticClass());
  auto* container = dynamic_cast<TKeyTakingContainer*>(Window->GetExplorerTree());
  ASSERT_NE(container, nullptr);
  TKeyTakingContainer::Offered.clear();
  int reached = 0;
  container->TreeView()->SetOnKeyPress(TKeyPressEvent::Function([&](TObject*, WideChar&) { ++reached; }, &reached));
  for (WideChar k : {u'a', u'x'}) container->TreeView()->Perform(WM_CHAR, k, 0);
  EXPECT_EQ(TKeyTakingContainer::Offered, "ax");
  EXPECT_EQ(reached, 2) << "the tree's own handler runs first";
}

}  // namespace

IMPLEMENT_CLASS(TKeyTakingContainer)

namespace {

// Folders and reports show the explorer's pictures: a folder, open while it
// is selected, a report, the loaded report and one with invalid data; the
// tree paints them before the nodes' texts.
TEST_F(ExplorerTreeTest, NodesShowTheExplorersPictures) {
  ASSERT_EQ(PSExplorerImages()->Count(), 5);
  Tree->Items()->GetFirstNode()->Expand(false);
  TqzPSExplorerItem* report = Explorer.CreateNewItem(Explorer.GetRoot(), &Link);
  ASSERT_NE(report, nullptr);
  TTreeNode* folder = Container->NodeOf(Archiv());
  EXPECT_EQ(folder->ImageIndex(), 0);
  EXPECT_EQ(folder->SelectedIndex(), 1);
  EXPECT_EQ(Container->NodeOf(report)->ImageIndex(), 2);
  Container->SetSelectedItem(report);
  Window->LoadReport();
  ASSERT_EQ(Explorer.LoadedItem(), report);
  EXPECT_EQ(Container->NodeOf(report)->ImageIndex(), 3);
  Window->UnloadReport();
  EXPECT_EQ(Container->NodeOf(report)->ImageIndex(), 2);
  report->SetHasInvalidData(true);
  Container->InvalidateItem(report);
  EXPECT_EQ(Container->NodeOf(report)->ImageIndex(), 4);

  Application->ProcessMessages();
  TBitmap shot;
  shot.SetPixelFormat(pf32bit);
  shot.SetSize(Tree->Width(), Tree->Height());
  Tree->PaintTo(shot.Canvas()->Handle(), 0, 0);
  const TRect text = folder->DisplayRect(true);
  int folderColour = 0;
  for (int y = text.Top; y < text.Bottom; ++y)
    for (int x = std::max(0, text.Left - 20); x < text.Left; ++x)
      folderColour += ColorToRGB(shot.Canvas()->Pixels(x, y)) == ColorToRGB(TColor(0x40C0E0));
  EXPECT_GT(folderColour, 20) << "the folder's picture left of its name";
}

TEST_F(ExplorerTreeTest, SortingTheRootSortsEveryLevelOfTheTree) {
  Explorer.PopulateFolder(Archiv());
  TTreeNode* root = Tree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  TTreeNode* archiv = root->Item(0);
  archiv->Expand(false);
  for (const char* name : {"Zeta", "Beta"}) {
    auto* folder = new TqzPSExplorerFolder(&Explorer, Archiv());
    folder->SetName(name);
    if (!Container->NodeOf(folder)) Container->AddItem(Archiv(), folder);
  }
  ASSERT_EQ(archiv->Count(), 3);
  // Out of order two levels down.
  archiv->Item(archiv->Count() - 1)->MoveTo(archiv, naAddChildFirst);
  auto names = [&] {
    String s;
    for (int i = 0; i < archiv->Count(); ++i) s += archiv->Item(i)->Text() + " ";
    return s;
  };
  ASSERT_NE(names(), "Alt Beta Zeta ");
  Container->SortFolder(Explorer.GetRoot());
  EXPECT_EQ(names(), "Alt Beta Zeta ");
}

TEST_F(ExplorerTreeTest, WithVisualStylesTheReadOnlyReportPropertiesShowTheirPagesBackground) {
  TqzPSExplorerItem* item = Explorer.CreateNewItem(Archiv(), &Link);
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed);
    std::unique_ptr<TRecordingThemes> themes;
    if (themed) themes = std::make_unique<TRecordingThemes>();
    TqzfmPSReportProperties sheets;
    sheets.CreateEx(item);
    sheets.Initialize();
    for (TEdit* e : {sheets.edCreator, sheets.edCreationDate}) {
      EXPECT_EQ(e->ControlStyle().Contains(csParentBackground), themed);
      EXPECT_EQ(e->ParentColor(), themed);
      EXPECT_EQ(e->Color(), themed ? e->Parent()->Color() : TColor(clBtnFace));
    }
  }
}

TEST_F(ExplorerTreeTest, TheReportPropertiesWindowShowsTheFormsIcon) {
  TqzPSExplorerItem* item = Explorer.CreateNewItem(Archiv(), &Link);
  TqzfmPSReportProperties sheets;
  sheets.CreateEx(item);
  sheets.Initialize();
  EXPECT_NE(SendMessage(sheets.Handle(), WM_GETICON, ICON_BIG, 0), 0) << "the big icon";
  EXPECT_EQ(SendMessage(sheets.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

}  // namespace
