// The tree list core: construction, options and looks, the update and
// selection locks, the state setter, focus and selection basics, the string
// table and the base answers of the query interface.
#include <algorithm>
#include <array>
#include <functional>

#include "classic/treelist/qzTL.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCustomqzTreeList)

namespace {

// In id order from 38801; registered with the platform's string tables on the
// first read so that an installed localiser translates them.
constexpr std::array<const char*, 13> kTreeListTexts = {
    "Invalid Owner TqzTreeListNode",
    "Customize",
    "Confirm",
    "Delete record?",
    "Delete all selected records?",
    "%s: Column by Field ''%s'' not found",
    "Drag a column header here to group by that column",
    "Dataset in edit or insert mode",
    "    Bands    ",
    "   Headers   ",
    "DefaultFields property should be set to False",
    "Invalidate group name!",
    "Invalidate group name: duplicate!"};

}  // namespace

String qzTLLoadStr(int Id) {
  static const bool registered = (RegisterStringTable(qzTL_InvalidOwner, kTreeListTexts), true);
  (void)registered;
  if (Id < qzTL_InvalidOwner || Id > qzTL_DuplicateGroupName) return String();
  return LoadStr(Id);
}

TCustomqzTreeList::TCustomqzTreeList(TComponent* AOwner)
    : TCustomqzContainer(AOwner),
      fBandFont(std::make_unique<TFont>()),
      fHeaderFont(std::make_unique<TFont>()),
      fPreviewFont(std::make_unique<TFont>()) {
  // Click and DblClick are fired by the tree list's own mouse handling.
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csDisplayDragImage} -
                  TControlStyle{csClickEvents});
  SetBounds(Left(), Top(), 250, 150);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  fPreviewFont->SetColor(clBlue);
  fBandFont->SetOnChange(TNotifyEvent(this, &TCustomqzTreeList::LayoutFontChanged));
  fHeaderFont->SetOnChange(TNotifyEvent(this, &TCustomqzTreeList::LayoutFontChanged));
  fPreviewFont->SetOnChange(TNotifyEvent(this, &TCustomqzTreeList::LayoutFontChanged));
  // The shared button bitmaps follow the current system colours.
  qzTLRedrawButtonBitmaps();
  fImagesLink = std::make_unique<TChangeLink>();
  fImagesLink->SetOnChange(TNotifyEvent(this, &TCustomqzTreeList::ImageListChanged));
  fStateImagesLink = std::make_unique<TChangeLink>();
  fStateImagesLink->SetOnChange(TNotifyEvent(this, &TCustomqzTreeList::ImageListChanged));
}

void TCustomqzTreeList::BeginDestroy() {
  if (fDestroyBegun) return;
  fDestroyBegun = true;
  try {
    SaveStoredLayout();
  } catch (...) {
    // The control is going away; a layout that cannot be stored is lost.
  }
  Destroying();
  ForgetEditorCell();
  StopMouseScroll();
  CancelFilterCloseHint();
}

TCustomqzTreeList::~TCustomqzTreeList() {
  BeginDestroy();
  ClearListNodes();
  fRowListsExist = false;
  ClearNodes();
}

void TCustomqzTreeList::Loaded() {
  TCustomqzContainer::Loaded();
  LayoutChanged();
}

void TCustomqzTreeList::SetColorField(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (HandleAllocated()) Invalidate();
}

void TCustomqzTreeList::SetTreeLineStyle(TqzTreeLineStyle Value) {
  if (fTreeLineStyle == Value) return;
  fTreeLineStyle = Value;
  if (HandleAllocated()) Invalidate();
}

void TCustomqzTreeList::SetHideFocusRect(bool Value) {
  if (fHideFocusRect == Value) return;
  fHideFocusRect = Value;
  if (HandleAllocated()) Invalidate();
}

void TCustomqzTreeList::SetHideSelection(bool Value) {
  if (fHideSelection == Value) return;
  fHideSelection = Value;
  if (HandleAllocated()) Invalidate();
}

void TCustomqzTreeList::SetLayoutFlag(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetOptions(TqzTreeListOptions Value) {
  if (fOptions == Value) return;
  fOptions = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetOptionsEx(TqzTreeListOptionsEx Value) {
  if (fOptionsEx == Value) return;
  fOptionsEx = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetLookAndFeel(TqzLookAndFeel Value) {
  if (fLookAndFeel == Value) return;
  fLookAndFeel = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetPaintStyle(TqzTreeListPaintStyle Value) {
  if (fPaintStyle == Value) return;
  fPaintStyle = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetDefaultRowHeight(int Value) {
  if (Value < 0) Value = 0;
  Metrics().fCurrentRowHeight = Value;
  fRowHeightSet = true;
  LayoutChanged();
}

void TCustomqzTreeList::SetFixedBandLineWidth(int Value) {
  if (Value < 0) Value = 0;
  if (fFixedBandLineWidth == Value) return;
  fFixedBandLineWidth = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetRowSeparatorLineWidth(int Value) {
  if (fRowSeparatorLineWidth == Value) return;
  fRowSeparatorLineWidth = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetMaxRowLineCount(int Value) {
  if (Value < -1) Value = -1;
  if (fMaxRowLineCount == Value) return;
  fMaxRowLineCount = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetIndentDesc(int Value) {
  if (fIndentDesc == Value) return;
  fIndentDesc = Value;
  LayoutChanged();
}

void TCustomqzTreeList::SetPreviewLines(int Value) {
  if (Value < 0) Value = 0;
  if (fPreviewLines == Value) return;
  fPreviewLines = Value;
  LayoutChanged();
}

// ---------------------------------------------------------------------------
// Locks and state
// ---------------------------------------------------------------------------

void TCustomqzTreeList::BeginUpdate() {
  ++fUpdateLockCount;
  fEditorNode = nullptr;
  fEditorColumn = -1;
  SetState(stIdle);
  if (fEditor && fEditor->IsVisibleNow()) fEditor->HideEditor();
  ClearListNodes();
  BeginSelection();
}

void TCustomqzTreeList::EndUpdate() {
  if (fUpdateLockCount > 0) --fUpdateLockCount;
  LayoutChanged();
  EndSelection();
}

void TCustomqzTreeList::EndUpdateSilently() {
  if (fUpdateLockCount > 0) --fUpdateLockCount;
  EndSelection();
}

void TCustomqzTreeList::BeginSelection() {
  if (fSelectionLockCount++ == 0) fSelectedCountAtLock = GetSelectedCount();
}

void TCustomqzTreeList::EndSelection() {
  if (fSelectionLockCount == 0) return;
  if (--fSelectionLockCount == 0 && GetSelectedCount() != fSelectedCountAtLock) DoSelectedCountChange();
}

// Entering editing ends a search (the editor prepares itself when it is
// shown); leaving a sizing or dragging mode would tell a form designer, which
// this program does not have.
void TCustomqzTreeList::SetState(TTreeListState NewState) {
  if (fState == NewState) return;
  if (NewState == stEditing) EndSearch();
  if (fFilterCloseHot && NewState != stIdle) CancelFilterCloseHint();
  fState = NewState;
}

// ---------------------------------------------------------------------------
// Focus and selection
// ---------------------------------------------------------------------------

// The selection is kept sorted by node address, so a look-up is a binary
// search; it runs for every laid-out row.
bool TCustomqzTreeList::IsNodeSelected(const TqzTreeListNode* Node) const {
  return std::binary_search(fSelected.begin(), fSelected.end(), Node, std::less<const TqzTreeListNode*>());
}

void TCustomqzTreeList::SelectNode(TqzTreeListNode* Node, bool Value) {
  if (!IsMultiSelect()) {
    if (Value) SetFocusedNodeColumn(Node, fFocusedHeaderPos, true);
    return;
  }
  if (IsNodeSelected(Node) == Value) return;
  BeginSelection();
  auto at = std::lower_bound(fSelected.begin(), fSelected.end(), Node, std::less<const TqzTreeListNode*>());
  if (Value)
    fSelected.insert(at, Node);
  else
    fSelected.erase(at);
  InvalidateNode(Node, false);
  EndSelection();
}

void TCustomqzTreeList::SetTopVisibleNode(TqzTreeListNode* Node) {
  if (fTopVisibleNode == Node) return;
  fTopVisibleNode = Node;
  if (fOnChangeTopVisibleNode) fOnChangeTopVisibleNode(this);
}

void TCustomqzTreeList::InvalidateNode(TqzTreeListNode* Node, bool Full) {
  if (!Node || Node->IsDeleting() || !Node->IsVisible() || IsUpdateLocked() || IsDestroying()) return;
  if (!HandleAllocated()) return;
  const TRect r = Full ? GetNodeRectToBottom(Node) : GetNodeRect(Node);
  if (!r.IsEmpty()) {
    InvalidateRect(Handle(), &r, false);
    return;
  }
  // Off the screen: a change above the top row moves every row shown, one
  // below the last shown row changes nothing on the screen.
  if (Full && fTopVisibleNode && GetNodeAbsoluteIndex(Node) < GetTopIndex()) {
    TTreeListViewInfo vi;
    CalcRectInfo(vi);
    TRect rows = vi.Rows;
    rows.Left = vi.ClientRect.Left;  // with the indicator
    InvalidateRect(Handle(), &rows, false);
  }
}

void TCustomqzTreeList::GetNodeSortValue(TqzTreeListNode*, int, Variant& Value) { Value = String(); }

// ---------------------------------------------------------------------------
// Base answers that need more than a constant
// ---------------------------------------------------------------------------

int TCustomqzTreeList::GetHeaderButtonState(int Column) {
  if (!IsFilterActive()) return 0;
  if (fState == stDropDownPressed && fDropDownHeader == Column && fDropDownHeaderDown) return 7;
  if (!fHotTrack.Node && fHotTrack.Column == Column && fHotTrack.HeaderPart == 2) return 3;
  return 1;
}

bool TCustomqzTreeList::IsHeaderVisible(int Column) {
  const int band = GetVisibleBandIndex(GetHeaderBandIndex(Column));
  if (band < 0) return false;
  const int row = GetHeaderRowIndex(Column);
  for (int pos = 0; pos < GetHeaderColCount(band, row); ++pos)
    if (GetHeaderAbsoluteIndex(band, row, pos) == Column) return true;
  return false;
}

int TCustomqzTreeList::GetCellLineHeight(TCanvas* ACanvas, int Column) {
  if (!IsCellFontAssigned(Column)) return 0;
  ACanvas->SetFont(GetCellFont(Column));
  return ACanvas->TextHeight("Wg") + 3;
}

int TCustomqzTreeList::GetRowLineHeight(TCanvas* ACanvas) {
  int result = 0;
  for (int c = 0; c < GetHeaderCount(); ++c)
    if (IsHeaderVisible(c)) result = std::max(result, GetCellLineHeight(ACanvas, c));
  return result;
}

int TCustomqzTreeList::GetPreviewLineCount(const TqzTreeListNode* Node) {
  if (!Node || !IsAutoCalcPreviewLines()) return std::max(0, fPreviewLines);
  String text;
  GetPreviewText(Node, text);
  if (text.empty()) return 0;
  int imagesLeft = 0, textLeft = 0;
  GetTreeIndents(Node, imagesLeft, textLeft);
  const int width = GetRowsClientRect().Width() - (fShowGrid ? GetRowSeparatorLineWidth() : 0) - textLeft;
  int height = 0;
  const int lines = CalcTextLineCount(text, width - fIndentDesc, Metrics().fPreviewLineHeight, height, 0, false,
                                      fPreviewFont.get(), fPreviewLines);
  return std::max(0, lines);
}

int TCustomqzTreeList::GetRowLineCount(TqzTreeListNode* Node, int& LineHeight) {
  if (Node->fCachedLineCount > 0) return Node->fCachedLineCount;
  if (IsGroupNode(Node)) return 1;
  int result = -1;
  const int count = GetVisibleHeaderCount();
  int imagesLeft = 0, textLeft = 0;
  GetTreeIndents(Node, imagesLeft, textLeft);
  const bool bothGrids = fShowGrid && fShowPreviewGrid;
  const bool invert = HasOptionEx(aoInvertSelect);
  int tallest = LineHeight;
  for (int pos = 0; pos < count; ++pos) {
    const int column = GetAbsoluteColumnIndex(pos);
    String text;
    GetCellText(Node, column, text);
    int width = GetHeaderWidth(column);
    if (pos == 0) width -= textLeft;
    if (invert && (pos == 0 || pos == count - 1)) --width;
    if (bothGrids) --width;
    int lines = 1, height = LineHeight;
    if (CalcRowLineHeight(Node, column, text, width, Metrics().fFontLineHeight, fMaxRowLineCount, (bothGrids ? 1 : 0) | (invert ? 2 : 0),
                          lines, height)) {
      if (bothGrids) ++height;
      if (invert) height += 2;
    }
    result = std::max(result, lines);
    tallest = std::max(tallest, height);
  }
  LineHeight = tallest;
  return result;
}

void TCustomqzTreeList::DoCollapsed(TqzTreeListNode* Node) {
  if (fOnCollapsed) fOnCollapsed(this, Node);
}
void TCustomqzTreeList::DoExpanded(TqzTreeListNode* Node) {
  if (fOnExpanded) fOnExpanded(this, Node);
}
void TCustomqzTreeList::DoCollapsing(TqzTreeListNode* Node, bool& Allow) {
  if (fOnCollapsing) fOnCollapsing(this, Node, Allow);
}
void TCustomqzTreeList::DoExpanding(TqzTreeListNode* Node, bool& Allow) {
  if (fOnExpanding) fOnExpanding(this, Node, Allow);
}
void TCustomqzTreeList::DoChangeNode(TqzTreeListNode* OldNode, TqzTreeListNode* Node) {
  if (fOnChangeNode) fOnChangeNode(this, OldNode, Node);
}
void TCustomqzTreeList::DoChangeColumn(TqzTreeListNode* Node, int Column) {
  if (fOnChangeColumn) fOnChangeColumn(this, Node, Column);
}
void TCustomqzTreeList::DoSelectedCountChange() {
  if (IsDestroying() || fSelectionLockCount != 0) return;
  if (fOnSelectedCountChange) fOnSelectedCountChange(this);
}

void TCustomqzTreeList::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) {
    fImages->UnRegisterChanges(fImagesLink.get());
    fImages->RemoveFreeNotification(this);
  }
  fImages = Value;
  if (fImages) {
    fImages->RegisterChanges(fImagesLink.get());
    fImages->FreeNotification(this);
  }
  LayoutChanged();
}

void TCustomqzTreeList::SetStateImages(TCustomImageList* Value) {
  if (fStateImages == Value) return;
  if (fStateImages) {
    fStateImages->UnRegisterChanges(fStateImagesLink.get());
    fStateImages->RemoveFreeNotification(this);
  }
  fStateImages = Value;
  if (fStateImages) {
    fStateImages->RegisterChanges(fStateImagesLink.get());
    fStateImages->FreeNotification(this);
  }
  LayoutChanged();
}

void TCustomqzTreeList::ImageListChanged(TObject*) {
  if (HandleAllocated()) LayoutChanged();
}

void TCustomqzTreeList::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomqzContainer::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == fImages) SetImages(nullptr);
  if (AComponent == fStateImages) SetStateImages(nullptr);
}
