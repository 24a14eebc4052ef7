// The node rows of a tree list link's build: for each printed node a row cell
// with its indent buttons, node images, data items or group-row text and its
// preview, followed by the group footer rows of the levels that end there; the
// colours, fonts, transparency and sides of all of them.
#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/links/qzPSqzTLLnk.h"

class TqzTLNodeRowBuilder {
 public:
  TqzTLNodeRowBuilder(TCustomqzTreeListReportLink& ALink, TqzReportCells* ACells)
      : L(ALink), tl(ALink.TreeList()), fCells(ACells), fDC(GetDC(nullptr)) {}
  ~TqzTLNodeRowBuilder() { ReleaseDC(nullptr, fDC); }
  TqzTLNodeRowBuilder(const TqzTLNodeRowBuilder&) = delete;
  TqzTLNodeRowBuilder& operator=(const TqzTLNodeRowBuilder&) = delete;

  void Build() {
    const int count = int(L.fNodes.size());
    int i = 0;
    for (int pos = 0; pos < count; ++pos) {
      TqzTreeListNode* node = L.fNodes[size_t(pos)];
      if (tl->IsGroupNode(node) || L.IsOutlookGroupRow(node)) i = 0;
      else ++i;
      BuildNodeRow(node, i, pos);
      fCells->DoProgress(MulDiv(100, pos, count));
      if (L.IsAborted()) break;
    }
  }

 private:
  using Sides = TqzReportVisualItem;
  bool Outlook() const { return L.fPaintStyle == psOutlook; }
  static bool Kids(const TqzTreeListNode* N) { return N && N->GetCount() > 0; }
  bool Collapsed(const TqzTreeListNode* N) const { return !N->Expanded() && !L.fAutoNodesExpand; }
  static TqzTreeListNode* Ancestor(TqzTreeListNode* N, int Up) {
    for (; N && Up > 0; --Up) N = N->Parent();
    return N;
  }

  // --- images and indents ---
  bool NodeImagesPrinted() const { return L.SupportsNodeImages() || L.IgnoresExpandLevel(); }
  bool HasStateImage(const TqzTreeListNode* N) const {
    TCustomImageList* list = tl->StateImages();
    if (!NodeImagesPrinted() || !L.HasOption(tlpoStateImages) || !list) return false;
    const int k = N->GetStateIndex();
    return k >= 0 && k < list->Count();
  }
  bool HasImage(const TqzTreeListNode* N) const {
    TCustomImageList* list = tl->Images();
    if (!NodeImagesPrinted() || !L.HasOption(tlpoImages) || !list) return false;
    const int k = N->GetImageIndex();
    return k >= 0 && k < list->Count();
  }
  int NodeIndent(const TqzTreeListNode* N) const {
    int x = N->GetLevel() * L.fLevelIndent;
    if ((!Outlook() && L.fShowRoot) || (Outlook() && Kids(N))) x += L.fLevelIndent;
    if (HasStateImage(N)) x += tl->StateImages()->Width();
    if (HasImage(N)) x += tl->Images()->Width();
    return x;
  }

  // --- colours and fonts ---
  bool OddEvenApplies(int I, TqzTreeListNode* N) const {
    return L.fDrawMode == tldmOddEven && I != -1 && !L.IsOutlookGroupRow(N);
  }
  TColor LevelColor(const TqzTreeListNode* N, TColor C) const {
    if (L.fDrawMode == tldmBorrowSource) tl->DoGetLevelColor(N->GetLevel(), C);
    return C;
  }
  TColor RowColor(TqzTreeListNode* N, int I) const {
    if (Outlook()) return TColor(ColorToRGB(Kids(N) ? LevelColor(N, L.fGroupNodeColor) : L.Color()));
    switch (L.fDrawMode) {
      case tldmOddEven: return I == -1 ? L.fRowFooterColor : I % 2 ? L.OddColor() : L.fEvenColor;
      case tldmBorrowSource: return tl->Color();
      default: return L.Color();
    }
  }
  TColor CellColor(int Column, int I, TqzTreeListNode* N) const {
    if (OddEvenApplies(I, N)) return I % 2 ? L.OddColor() : L.fEvenColor;
    if (L.fDrawMode == tldmBorrowSource) {
      if (L.IsOutlookGroupRow(N)) return LevelColor(N, L.fGroupNodeColor);
      const TColor c = tl->GetCellColor(Column);
      return c == tl->Color() ? L.Color() : c;
    }
    return L.IsOutlookGroupRow(N) ? L.fGroupNodeColor : L.Color();
  }
  int CellFont(int Column, int I, TqzTreeListNode* N) const {
    const bool link = L.IsHyperLinkColumn(tl->GetColumn(Column));
    if (OddEvenApplies(I, N))
      return I % 2 ? (link ? L.fUnderlineOddFontIndex : L.fOddFontIndex)
                   : (link ? L.fUnderlineEvenFontIndex : L.fEvenFontIndex);
    if (tl->IsGroupNode(N)) return L.fGroupNodeFontIndex;
    if (L.fDrawMode != tldmBorrowSource) return link ? L.fUnderlineFontIndex : 0;
    const int own = L.ColumnLayout(Column).FontIndex;
    return L.IsOutlookGroupRow(N) && own == 0 ? L.fGroupNodeFontIndex : own;
  }
  bool CellTransparent(TqzTreeListNode* N) const {
    return L.IsOutlookGroupRow(N) ? L.fFixedTransparent : L.Transparent();
  }
  void Paint(TqzReportVisualItem* Item, bool Transparent, TColor Color) const {
    Item->SetTransparent(Transparent);
    Item->SetColor(Color);
  }
  static void PlaceAfterPrevious(TqzReportVisualItem* Item) {
    auto* prev = static_cast<TqzReportVisualItem*>(Item->GetPrevSibling());
    Item->SetLeft(prev ? prev->BoundsRect().Right : 0);
  }
  static void PlaceBelowPrevious(TqzReportCell* Cell) {
    auto* prev = static_cast<TqzReportCell*>(Cell->GetPrevSibling());
    Cell->SetTop(prev ? prev->BoundsRect().Bottom : 0);
  }

  // --- heights ---
  int PreviewHeight(TqzTreeListNode* N, int Width) {
    if (L.fPreviewLineCount != -1) return L.fPreviewLineCount * L.fPreviewLine;
    String text;
    tl->GetPreviewText(N, text);
    TRect r(0, 0, std::max(0, Width - tl->IndentDesc()), 0);
    return L.GetRenderer()->CalcTextHeight(fDC, text, L.fPreviewFont.get(), true, r);
  }
  // Each column is measured in the font it prints with, not in one left
  // selected by an earlier column.
  int MeasuredCellHeight(TqzTreeListNode* N, int PreviewPart) {
    int tallest = 0;
    for (int c : L.fVisibleColumns) {
      TqzTreeListColumn* v = tl->GetColumn(c);
      TqzTreeListColumn* a = L.GetActualColumn(v, N);
      int h;
      if (L.IsGraphicColumn(a)) {
        h = tl->GetNodeRowHeight(N, L.fCellLine, true) - PreviewPart;
      } else if (L.IsCheckColumn(a)) {
        TBitmap* glyph = L.GetCheckGlyph(a);
        h = glyph ? glyph->Height() : qzDefaultCheckHeight;
      } else {
        String text;
        tl->GetCellDisplayText(N, c, text);
        if (text.empty()) {
          h = L.fCellLine;
        } else {
          const TFont* font = L.FontPoolItem(L.ColumnLayout(c).FontIndex);
          TRect r(0, 0, tl->GetHeaderWidth(c), 0);
          h = L.GetRenderer()->CalcTextHeight(fDC, text, font ? font : L.Font(), true, r);
        }
      }
      tallest = std::max(tallest, h);
    }
    return tallest;
  }
  bool AutoHeightRows() const { return tl->IsRowAutoHeight() && tl->GetHeaderPanelRowCount() == 1; }
  int RowHeight(TqzTreeListNode* N, bool WithPreview) {
    L.fPreviewHeight = 0;
    if (tl->IsGroupNode(N)) return std::max(L.fGroupNodeLine, L.fCellLine);
    const int preview = WithPreview && tl->HasOption(aoPreview) ? PreviewHeight(N, L.fReportWidth - NodeIndent(N)) : 0;
    const int cells = AutoHeightRows() ? MeasuredCellHeight(N, preview) : tl->GetHeaderPanelRowCount() * L.fCellLine;
    if (!WithPreview) return cells;
    L.fPreviewHeight = preview;
    return cells + preview;
  }

  // --- buttons ---
  void SetButtonState(TqzReportCellExpandButton* B, int Up, TqzTreeListNode* X, bool Footer) const {
    const bool shown = !Footer && L.HasOption(tlpoExpandButtons) && X && (!Outlook() || Kids(X)) && Up == 0 &&
                       X->HasChildren();
    B->SetShowButton(shown);
    if (shown) {
      const bool d3 = L.HasOption(tlpo3DEffects) && Outlook();
      B->SetButton3D(d3);
      B->SetButton3DSoft(L.HasOption(tlpoSoft3D) && Outlook());
      B->SetButtonFlatOutlook(Outlook() && !d3);
      const int level = L.ExpandLevel();
      B->SetButtonExpanded(X->Expanded() ||
                           (L.fAutoNodesExpand && Kids(X) && (level == -1 || X->GetLevel() < level)));
      B->SetButtonSize(!Outlook() ? 9 : L.HasOption(tlpo3DEffects) && L.HasOption(tlpoSoft3D) ? 11 : 12);
    }
    int kind = 0;
    if (L.HasOption(tlpoTreeLines) && !Outlook() && X) {
      if (Footer) {
        TqzTreeListNode* a = Ancestor(X, Up);
        kind = a && !a->IsLast() ? 1 : 0;
      } else if (Up > 0) {
        TqzTreeListNode* a = Ancestor(X, Up);
        kind = !a || !a->IsLast() ? 1 : 0;
      } else {
        kind = X->IsLast() ? 4 : X->GetLevel() > 0 || X->GetIndex() > 0 ? 2 : 3;
      }
    }
    B->SetTreeLineMode(kind);
  }

  // Whether every node met walking up from N before A (up to the top level
  // when A is N) is a last child.
  static bool LastChildrenUpTo(TqzTreeListNode* N, TqzTreeListNode* A) {
    for (TqzTreeListNode* x = N; x && (x != A || A == N); x = x->Parent()) {
      if (!x->IsLast()) return false;
      if (A == N && !x->Parent()) break;
    }
    return true;
  }

  void AddIndentButtons(TqzReportCell* Row, TqzTreeListNode* N, int I, int RowHeight, bool FirstOfList,
                        bool LastOfList) {
    const int level = N->GetLevel();
    const int m = Outlook() ? level - (Kids(N) ? 0 : 1) : level - (L.fShowRoot ? 0 : 1);
    TqzTreeListNode* base = Outlook() && !Kids(N) ? N->Parent() : N;
    const bool grid = L.HasGridLines();
    for (int k = 0; k <= m; ++k) {
      TqzTreeListNode* a = Ancestor(base, m - k);
      auto* b = TqzReportItem::Create<TqzReportCellExpandButton>(Row);
      b->SetBounds(0, 0, L.fLevelIndent, RowHeight);
      PlaceAfterPrevious(b);
      Byte sides = 0;
      if (grid) {
        sides |= Sides::csLeft;
        if (!N->Parent()) sides |= Sides::csTop;
        if (!(Outlook() && k == m && Kids(N))) sides |= Sides::csRight;
        if (k == m) {
          if (Outlook() ? Kids(N) : true) sides |= Sides::csTop;
          if (!Kids(N)) sides |= Sides::csBottom;
        }
        if ((!Kids(N) || Collapsed(N)) && (!L.HasOption(tlpoRowFooters) || tl->GetRowFooterCount(N) == 0) &&
            LastChildrenUpTo(N, a))
          sides |= Sides::csBottom;
      } else {
        if (k == 0) sides |= Sides::csLeft;
        if (FirstOfList) sides |= Sides::csTop;
        if (LastOfList) sides |= Sides::csBottom;
      }
      b->SetCellSides(sides);
      Paint(b, CellTransparent(a), RowColor(a, I));
      SetButtonState(b, m - k, N, false);
    }
  }

  void AddNodeImages(TqzReportCell* Row, TqzTreeListNode* N, int I, int RowHeight) {
    if (!NodeImagesPrinted()) return;
    const bool grid = L.HasGridLines();
    const bool state = HasStateImage(N), image = HasImage(N);
    auto add = [&](TCustomImageList* List, int Index, bool Left) {
      auto* g = TqzReportItem::Create<TqzReportCellGraphic>(Row);
      Byte sides = 0;
      if (grid) sides |= Sides::csTop | Sides::csBottom;
      if (Left) sides |= Sides::csLeft;
      g->SetCellSides(sides);
      g->SetDrawMode(1);
      const bool opaque = L.fDrawMode == tldmOddEven && !L.Transparent() && Outlook() && !Kids(N);
      g->SetTransparent(!opaque);
      if (opaque) g->SetColor(I % 2 ? L.OddColor() : L.fEvenColor);
      g->SetImageTransparent(true);
      g->SetImageList(List);
      g->SetImageIndex(Index);
      g->SetBounds(0, 0, List->Width(), RowHeight);
      PlaceAfterPrevious(g);
    };
    if (state) add(tl->StateImages(), N->GetStateIndex(), !Kids(N) || Collapsed(N));
    if (image) add(tl->Images(), N->GetImageIndex(), (!state && !Kids(N)) || Collapsed(N));
  }

  // --- the row ---
  void BuildNodeRow(TqzTreeListNode* N, int I, int Pos) {
    const bool group = tl->IsGroupNode(N);
    const bool firstOfList = Pos == 0, lastOfList = Pos + 1 == int(L.fNodes.size());
    const int h = RowHeight(N, !group && L.HasOption(tlpoPreview));
    TqzReportCell* root = fCells->Cells();
    auto* row = TqzReportItem::Create<TqzReportCell>(root);
    row->SetBoundsRect(TRect(0, 0, L.fReportWidth, h));
    PlaceBelowPrevious(row);
    row->SetCellSides(Byte(Sides::csLeft | Sides::csRight | (firstOfList ? Sides::csTop : 0)));
    Paint(row, CellTransparent(N), RowColor(N, I));
    L.CreatedItem(row, TqzTLItemCreator::OfNode(N));
    if (!group && !L.fFirstPlainRow) L.fFirstPlainRow = row;

    AddIndentButtons(row, N, I, h, firstOfList, lastOfList);
    AddNodeImages(row, N, I, h);
    const int indent = NodeIndent(N);
    const bool grid = L.HasGridLines(), previewGrid = L.HasPreviewGridLines();
    if (group) {
      const int index = L.GetGroupNodeColumnIndex(N);
      auto* item = TqzReportItem::Create<TqzReportCellString>(row);
      String text;
      tl->GetNodeString(N, index, text);
      item->SetText(text);
      item->SetTextAlignY(taCenterY);
      Paint(item, CellTransparent(N), CellColor(0, -1, N));
      item->SetFontIndex(L.fGroupNodeFontIndex);
      item->SetBoundsRect(TRect(indent, 0, L.fReportWidth, h));
      item->SetCellSides(Byte(Sides::csRight | (grid ? Sides::csTop | Sides::csBottom : 0)));
      if (index >= 0 && index < tl->GetColumnCount())
        L.CreatedItem(item, TqzTLItemCreator::OfColumn(tl->GetColumn(index)));
    } else {
      const bool noImages = !HasImage(N) && !HasStateImage(N);
      for (int c : L.fVisibleColumns) {
        TqzTreeListColumn* v = tl->GetColumn(c);
        TqzTreeListColumn* a = L.GetActualColumn(v, N);
        TClass cls = L.GetDataItemClass(a, N);
        if (!cls) continue;
        auto* item = static_cast<TAbstractqzReportCellData*>(TqzReportItem::Create(cls, row));
        L.InitializeDataItem(item, N, v, a);
        const TqzTLColumnLayout& e = L.ColumnLayout(c);
        Byte sides = 0;
        if (grid) {
          if (e.Row == 0 || previewGrid) sides |= Sides::csTop;
          if (previewGrid) sides |= Sides::csBottom | Sides::csRight;
          if (e.Last) sides |= Sides::csRight;
          if (e.First ? noImages : previewGrid) sides |= Sides::csLeft;
        } else {
          if (e.Row == 0 && firstOfList) sides |= Sides::csTop;
          if (e.Last) sides |= Sides::csRight;
        }
        item->SetCellSides(sides);
        TRect r(e.Left, e.Top[TqzTLColumnLayout::lkCell], e.Right, e.Bottom[TqzTLColumnLayout::lkCell]);
        if (AutoHeightRows()) r.Bottom = h - L.fPreviewHeight;
        if (e.Last) r.Right = L.fReportWidth;
        if (e.First) r.Left = indent;
        item->SetBoundsRect(r);
        Paint(item, CellTransparent(N), CellColor(c, I, N));
        item->SetFontIndex(CellFont(c, I, N));
        L.CreatedItem(item, TqzTLItemCreator::OfColumn(v));
      }
      if (L.HasOption(tlpoPreview) && L.fPreviewHeight > 0) AddPreview(row, N, I, h, indent, noImages);
    }
    if (L.HasOption(tlpoRowFooters) && N->IsLast() && !Kids(N)) {
      // Footer j closes the group of the level GetRowFooterLevel names; its
      // level node is the child of that group on N's way up.
      const int footers = tl->GetRowFooterCount(N);
      for (int j = 0; j < footers; ++j) {
        const int parentLevel = tl->GetRowFooterLevel(N, j);
        if (parentLevel < 0) break;
        AddRowFooter(N, Ancestor(N, N->GetLevel() - parentLevel - 1), j);
      }
    }
  }

  void AddPreview(TqzReportCell* Row, TqzTreeListNode* N, int I, int H, int Indent, bool NoImages) {
    auto* item = TqzReportItem::Create<TqzReportCellString>(Row);
    Byte sides = Sides::csRight;
    if (L.HasGridLines()) {
      sides |= Sides::csBottom;
      if (Outlook() && NoImages) sides |= Sides::csLeft;
      if (L.HasPreviewGridLines()) sides |= Sides::csTop;
    }
    item->SetCellSides(sides);
    item->SetMultiline(true);
    item->SetTextAlignY(taTop);
    String text;
    tl->GetPreviewText(N, text);
    item->SetText(text);
    const bool oddEven = L.fDrawMode == tldmOddEven;
    Paint(item, L.IsOutlookGroupRow(N) ? true : L.Transparent(),
          oddEven ? (I % 2 ? L.OddColor() : L.fEvenColor) : L.fPreviewColor);
    item->SetFontIndex(OddEvenApplies(I, N) ? (I % 2 ? L.fOddFontIndex : L.fEvenFontIndex) : L.fPreviewFontIndex);
    item->SetTextIndent(tl->IndentDesc());
    item->SetBoundsRect(TRect(Indent, H - L.fPreviewHeight, L.fReportWidth, H));
    L.CreatedItem(item, TqzTLItemCreator::OfNode(N));
  }

  // A group footer row of level node Lv with footer index J after leaf N.
  void AddRowFooter(TqzTreeListNode* N, TqzTreeListNode* Lv, int J) {
    const int height = tl->GetHeaderPanelRowCount() * L.fRowFooterLine + 3;
    const bool grid = L.HasGridLines();
    auto* row = TqzReportItem::Create<TqzReportCell>(fCells->Cells());
    row->SetTransparent(true);
    row->SetCellSides(Sides::csLeft | Sides::csRight);
    row->SetBoundsRect(TRect(0, 0, L.fReportWidth, height));
    PlaceBelowPrevious(row);
    L.CreatedItem(row, TqzTLItemCreator::OfFooterIndex(J));
    const int level = Lv->GetLevel();
    const int b = Outlook() ? level - 1 : level - (L.fShowRoot ? 0 : 1) - 1;
    TqzTreeListNode* lastNode = N;
    int right = 0;
    for (int idx = 0; idx <= b; ++idx) {
      const int e = Outlook() ? idx : idx + 1;
      TqzTreeListNode* x = N->GetLevel() > e ? Ancestor(N, N->GetLevel() - e) : N;
      auto* btn = TqzReportItem::Create<TqzReportCellExpandButton>(row);
      btn->SetBounds(0, 0, L.fLevelIndent, height);
      PlaceAfterPrevious(btn);
      Byte sides = 0;
      if (grid) sides = Byte(Sides::csLeft | Sides::csRight | (idx == b ? Sides::csBottom : 0));
      else if (idx == 0) sides = Sides::csLeft;
      btn->SetCellSides(sides);
      const bool fixed = L.fDrawMode == tldmOddEven && !Outlook();
      Paint(btn, fixed ? L.fFixedTransparent : CellTransparent(x), RowColor(x, -1));
      SetButtonState(btn, b - idx, Lv->Parent(), true);
      lastNode = x;
      right = btn->BoundsRect().Right;
    }
    auto* content = TqzReportItem::Create<TqzReportCell>(row);
    content->SetBoundsRect(TRect(right, 0, L.fReportWidth, height));
    content->SetCellSides(grid ? Sides::csAll : Sides::csRight);
    content->SetTransparent(L.fFixedTransparent);
    content->SetColor(L.fDrawMode == tldmBorrowSource ? RowColor(lastNode, -1) : L.fRowFooterColor);
    L.CreatedItem(content, TqzTLItemCreator::OfNode(N));
    const bool standard = !Outlook();
    const int shift = L.fLevelIndent * (level - (standard && !L.fShowRoot ? 1 : 0));
    for (int c : L.fVisibleColumns) {
      if (!tl->IsExistRowFooterCell(N, c, J)) continue;
      const TqzTLColumnLayout& e = L.ColumnLayout(c);
      auto* item = TqzReportItem::Create<TqzReportCellString>(content);
      item->SetFontIndex(L.fRowFooterFontIndex);
      String text;
      tl->GetFooterCellText(N, c, text, J);
      item->SetText(text);
      item->SetTransparent(true);
      item->SetCellSides(grid && L.HasOption(tlpoRowFooterGrid) ? Sides::csAll : 0);
      TRect r(e.Left - shift, e.Top[TqzTLColumnLayout::lkRowFooter], e.Right - shift,
              e.Bottom[TqzTLColumnLayout::lkRowFooter]);
      if (e.First) {
        int images = 0;
        if (HasStateImage(Lv)) images = tl->StateImages()->Width();
        else if (HasImage(Lv)) images = tl->Images()->Width();
        r.Left += L.fLevelIndent * (L.fShowRoot && standard ? level + 1 : level) + images + 1;
      }
      r = TRect(r.Left + 2, r.Top + 3, r.Right - (e.Last ? 3 : 1), r.Bottom - 3);
      item->SetBoundsRect(r);
      item->SetTextAlignX(qzTLAlignX(tl->GetFooterCellAlignment(N, c, J)));
      item->SetTextAlignY(taCenterY);
      item->SetMultiline(false);
      L.ApplyEdges(item, true);
      L.CreatedItem(item, TqzTLItemCreator::OfColumn(tl->GetColumn(c)));
    }
  }

  TCustomqzTreeListReportLink& L;
  TCustomqzTreeListControl* tl;
  TqzReportCells* fCells;
  HDC fDC;
};

void TCustomqzTreeListReportLink::AddNodeRows(TqzReportCells* AReportCells) {
  fFirstPlainRow = nullptr;
  TqzTLNodeRowBuilder(*this, AReportCells).Build();
}
