// The report explorer in a tree view: the container that shows an explorer's
// folders and reports as tree nodes (its state kept across a refresh), and
// the tree control with dragging entries into folders (folders expand while
// the cursor rests on them, the tree scrolls near its edges), renaming in
// place, info tips and a flat border.
#pragma once

#include <memory>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Classes.h"
#include "printing/engine/qzPSCore.h"

class TqzPSExplorerTreeView;

class TCustomqzPSExplorerTreeViewContainer : public TCustomqzPSExplorerTreeContainer {
  DECLARE_CLASS(TCustomqzPSExplorerTreeViewContainer, TCustomqzPSExplorerTreeContainer)
 public:
  TCustomqzPSExplorerTreeViewContainer() = default;
  ~TCustomqzPSExplorerTreeViewContainer() override;
  TCustomTreeView* TreeView() const { return static_cast<TCustomTreeView*>(TreeControl()); }
  // The node of the entry (a depth-first search from the first node); nil when none.
  TTreeNode* NodeOf(const TCustomqzPSExplorerItem* AItem) const;
  static TCustomqzPSExplorerItem* ItemOf(const TTreeNode* Node);

  void AddItem(TqzPSExplorerFolder* AParent, TCustomqzPSExplorerItem* AItem) override;
  void Clear() override;
  void DeleteItem(TCustomqzPSExplorerItem* AItem) override;
  void InvalidateItem(TCustomqzPSExplorerItem* AItem) override;
  void MoveItem(TCustomqzPSExplorerItem* AItem) override;
  void RefreshItem(TCustomqzPSExplorerItem* AItem) override;
  TqzPSExplorerFolder* GetCreationParent() override;
  TCustomqzPSExplorerItem* GetFocusedItem() const override { return ItemOf(fFocusedNode); }
  bool IsEditing() const override;
  TCustomqzPSExplorerItem* GetSelectedItem() const override;
  String GetSelectedItemText() const override;
  void SetFocusedItem(TCustomqzPSExplorerItem* AItem) override;
  void SetSelectedItem(TCustomqzPSExplorerItem* AItem) override;
  void SetSelectedItemText(const String& AText) override;
  void SaveState() override;
  void RestoreState() override;
  void InitializeTreeControl() override;
  TClass GetControlClass() const override { return GetTreeViewClass(); }
  void BeginUpdate() override;
  void EndUpdate() override;
  bool BeginEdit(bool AImmediate) override;
  void EndEdit(bool ACancel) override;
  void CollapseItem(TqzPSExplorerFolder* AFolder, bool ARecursive) override;
  void ExpandItem(TqzPSExplorerFolder* AFolder, bool ARecursive) override;
  void MakeItemVisible(TCustomqzPSExplorerItem* AItem) override;
  TqzPSExplorerFolder* GetDropTargetFolder(int X, int Y) const override;
  TCustomqzPSExplorerItem* GetItemAt(int X, int Y) const override;
  void SortFolder(TqzPSExplorerFolder* AFolder) override;

  virtual TTreeNode* AddNode(TTreeNode* AParent, TCustomqzPSExplorerItem* AItem);
  virtual bool CanDragNode(TTreeNode* Node) const;
  virtual TClass GetTreeViewClass() const { return TCustomTreeView::StaticClass(); }
  void SortChildren(TTreeNode* Node);
  // The tree's state stream while a refresh runs (nil otherwise).
  TMemoryStream* StateStream() const { return fState.get(); }

  // The tree's notices.
  void TreeEdited(TObject* Sender, TTreeNode* Node, String& S);
  // A report item is drawn bold while it is the explorer's loaded item and in grey text when its data is invalid.
  void TreeCustomDrawItem(TObject* Sender, TTreeNode* Node, TCanvas* Canvas, bool& DefaultDraw);
  void NodeFocused(TTreeNode* Node) { fFocusedNode = Node; }

 private:
  static void SetNodeImages(TTreeNode* Node, const TCustomqzPSExplorerItem* AItem);
  TTreeNode* fFocusedNode = nullptr;
  std::unique_ptr<TMemoryStream> fState;
};

class TqzPSExplorerTreeViewContainer : public TCustomqzPSExplorerTreeViewContainer {
  DECLARE_CLASS(TqzPSExplorerTreeViewContainer, TCustomqzPSExplorerTreeViewContainer)
 public:
  TClass GetTreeViewClass() const override;
  void InitializeTreeControl() override;
};

class TqzPSExplorerTreeView : public TCustomTreeView {
  DECLARE_CLASS(TqzPSExplorerTreeView, TCustomTreeView)
 public:
  explicit TqzPSExplorerTreeView(TComponent* AOwner = nullptr);
  TqzPSExplorerTreeView(TComponent* AOwner, TCustomqzPSExplorerTreeViewContainer* AContainer);
  ~TqzPSExplorerTreeView() override;
  TCustomqzPSExplorerTreeViewContainer* Container() const { return fContainer; }
  void SetContainer(TCustomqzPSExplorerTreeViewContainer* Value) { fContainer = Value; }
  bool Flat() const { return fFlat; }
  void SetFlat(bool Value);
  TTimer* ExpandTimer() const { return fExpandTimer; }
  TTimer* ScrollTimer() const { return fScrollTimer; }
  // The scroll zones (bits 0 left, 1 top, 2 right, 3 bottom) a client point lies in.
  int ScrollZonesAt(TPoint P);
  virtual bool CanDrag(TTreeNode* Node) const;
  // The picture a drag of the node shows: its image and text on white, as
  // high as a row; the caller owns it.
  virtual TBitmap* CreateDragImageBitmap(TTreeNode* Node);
  // The drag picture while a drag of a node runs, else nil.
  TDragImageList* GetDragImages() override;
  // The info tip of the entry under the hint's cursor (its description and a
  // blank), over the node's text; False when the entry has none.
  bool ShowInfoTip(THintInfo& Info);
  void WndProc(TMessage& Message) override;

 protected:
  bool CanCollapse(TTreeNode* Node) override;
  bool CanEdit(TTreeNode* Node) override;
  bool CanExpand(TTreeNode* Node) override;
  void Change(TTreeNode* Node) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoDragDrop(TObject* Source, int X, int Y) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  // Flat: a frame in the shadow colour with one in the window colour inside it, over the non-client edge.
  virtual void DrawBorder();

 private:
  void ExpandTimerTick(TObject*);
  void ScrollTimerTick(TObject*);
  TCustomqzPSExplorerTreeViewContainer* fContainer = nullptr;
  std::unique_ptr<TDragImageList> fDragImages;
  TTimer* fExpandTimer = nullptr;
  TTimer* fScrollTimer = nullptr;
  TTreeNode* fWaitingNode = nullptr;
  int fScrollZones = 0;
  bool fFlat = false;
};

void qzPSXplorerTreeViewInitialization();
void qzPSXplorerTreeViewFinalization();
