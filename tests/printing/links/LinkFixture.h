// A banded tree list on a form for the link tests: two bands ("Stamm" with a
// name and a check column, "Werte" with an image, a graphic and a memo
// column), nodes A (A1, A2) and B (B1), all expanded, a preview per node, a
// footer under the name column and a group footer after each top-level
// node's last child; and a tree list link on it.
#pragma once

#include <memory>

#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "printing/engine/qzPSCore.h"
#include "printing/links/qzPSqzTLLnk.h"

// The text of a text item; empty for other items.
inline String TextOf(const TAbstractqzReportCellData* Item) {
  auto* t = dynamic_cast<const TqzReportCellText*>(Item);
  return t ? t->GetText() : String();
}

// A list of Count images of 16 x 16 pixels in one colour.
inline TImageList* SolidImageList(TComponent* Owner, TColor Color, int Count = 2) {
  auto* list = new TImageList(Owner, 16, 16);
  TBitmap b;
  b.SetSize(16, 16);
  b.Canvas()->Brush()->SetColor(Color);
  b.Canvas()->FillRect(TRect(0, 0, 16, 16));
  for (int i = 0; i < Count; ++i) list->Add(&b, nullptr);
  return list;
}

// How many pixels of the link's first page, rendered on an A4 sheet 794
// pixels wide, are pure red.
inline int RedPixelsOnFirstPage(TBaseqzReportLink* Link) {
  TBitmap sheet;
  sheet.SetSize(794, 1123);
  Link->GetRenderer()->RenderPage(sheet.Canvas(), TRect(0, 0, 794, 1123), 0);
  int n = 0;
  for (int y = 0; y < sheet.Height(); ++y) {
    const Byte* p = reinterpret_cast<const Byte*>(sheet.ScanLine(y));  // B, G, R, A
    for (int x = 0; x < sheet.Width(); ++x, p += 4) n += p[0] == 0 && p[1] == 0 && p[2] == 255;
  }
  return n;
}

// The item of the k-th visible column in a node row (after its indent buttons).
inline TAbstractqzReportCellData* ItemOfColumn(const TqzReportCell* Row, int K) {
  int first = 0;
  while (first < Row->GetDataItemCount() && dynamic_cast<TqzReportCellExpandButton*>(Row->GetDataItem(first)))
    ++first;
  return first + K < Row->GetDataItemCount() ? Row->GetDataItem(first + K) : nullptr;
}

class TreeListFixture {
 public:
  TreeListFixture() { Create(); }
  ~TreeListFixture() { Destroy(); }

  void Create() {
    form = new TForm(Application);
    form->SetBounds(0, 0, 900, 500);
    images = new TImageList(form, 16, 16);
    TBitmap b;
    b.SetSize(16, 16);
    images->Add(&b, nullptr);
    images->Add(&b, nullptr);
    tree = new TqzTreeList(form);
    tree->SetParent(form);
    tree->SetBounds(0, 0, 880, 400);
    tree->BeginUpdate();
    tree->SetShowBands(true);
    tree->SetShowFooter(true);
    tree->SetShowRowFooter(true);
    tree->SetOptions(tree->Options() + TqzTreeListOptions{aoPreview, aoMultiSelect});
    TqzTreeListBand* stamm = tree->Bands()->Count() ? tree->Bands()->GetItem(0) : tree->Bands()->Add();
    stamm->SetCaption("Stamm");
    stamm->SetWidth(250);
    TqzTreeListBand* werte = tree->Bands()->Add();
    werte->SetCaption("Werte");
    werte->SetWidth(330);
    Column(TqzTreeListColumn::StaticClass(), "Name", 0, 150);
    Column(TqzTreeListCheckColumn::StaticClass(), "Aktiv", 0, 100);
    auto* image = static_cast<TqzTreeListImageColumn*>(Column(TqzTreeListImageColumn::StaticClass(), "Symbol", 1, 80));
    image->SetImages(images);
    Column(TqzTreeListGraphicColumn::StaticClass(), "Bild", 1, 100);
    Column(TqzTreeListMemoColumn::StaticClass(), "Notiz", 1, 150);
    TBitmap picture;
    picture.SetSize(6, 4);
    const TBytes bytes = picture.SaveToBytes();
    const String pictureValue(bytes.begin(), bytes.end());
    nodeA = Node(nullptr, "A", "True", pictureValue);
    Node(nodeA, "A1", "True", pictureValue);
    Node(nodeA, "A2", "False", pictureValue);
    nodeB = Node(nullptr, "B", "False", pictureValue);
    Node(nodeB, "B1", "True", pictureValue);
    tree->SetOnGetPreviewText(TTLGetPreviewTextEvent::Function(
        [this](TObject*, TqzTreeListNode* n, String& text) { text = "Vorschau " + NameOf(n); }, this));
    tree->SetOnIsExistFooterCell(TTLIsExistFooterCellEvent::Function(
        [this](TObject*, TqzTreeListColumn* c, bool& exist) { exist = c == tree->GetColumn(0); }, this));
    tree->SetOnGetFooterCellText(TTLGetFooterCellTextEvent::Function(
        [this](TObject*, TqzTreeListNode* n, TqzTreeListColumn*, int index, String& text) {
          text = index < 0 ? String("Summe") : "Gruppe " + NameOf(n->Parent());
        },
        this));
    tree->SetOnIsLevelFooter(TTLIsLevelFooterEvent::Function(
        [](TObject*, int level, bool& exist) { exist = level == 0; }, this));
    tree->SetOnIsExistRowFooterCell(TTLIsExistRowFooterCellEvent::Function(
        [this](TObject*, TqzTreeListNode*, TqzTreeListColumn* c, int, bool& exist) { exist = c == tree->GetColumn(0); },
        this));
    tree->EndUpdate();
    tree->FullExpand();
    link = new TqzTreeListReportLink(form);
    link->SetComponent(tree);
  }
  void Destroy() {
    cells.reset();
    delete form;
    form = nullptr;
  }
  void ResetTree() {
    Destroy();
    Create();
    link->SetOptions(link->Options().Exclude(tlpoRowFooters));
  }

  TqzTreeListColumn* Column(TClass Class, const String& Caption, int Band, int Width) {
    TqzTreeListColumn* c = tree->CreateColumn(static_cast<TqzTreeListColumnClass>(Class));
    c->SetCaption(Caption);
    c->SetBandIndex(Band);
    c->SetWidth(Width);
    return c;
  }
  TqzTreeListNode* Node(TqzTreeListNode* Parent, const String& Name, const String& Check, const String& Picture) {
    TqzTreeListNode* n = Parent ? Parent->AddChild() : tree->Add();
    n->SetString(0, Name);
    n->SetString(1, Check);
    n->SetString(2, "1");
    n->SetString(3, Picture);
    n->SetString(4, "Notiz zu " + Name);
    return n;
  }
  String NameOf(TqzTreeListNode* N) {
    String s;
    if (N) tree->GetNodeString(N, 0, s);
    return s;
  }
  // Builds the link's report into fresh cells.
  void Build() {
    cells = std::make_unique<TqzReportCells>(link);
    link->ConstructReport(cells.get());
  }
  // The names of the printed nodes, in order.
  std::vector<String> NodeNames() {
    std::vector<String> out;
    for (TqzTreeListNode* n : link->PrintedNodes()) out.push_back(NameOf(n));
    return out;
  }
  // The k-th cell of the root (the node rows while bands and headers repeat).
  TqzReportCell* NodeRow(int K) { return cells->Cells()->GetCell(K); }

  TForm* form = nullptr;
  TImageList* images = nullptr;
  TqzTreeList* tree = nullptr;
  TqzTreeListReportLink* link = nullptr;
  TqzTreeListNode *nodeA = nullptr, *nodeB = nullptr;
  std::unique_ptr<TqzReportCells> cells;
};
