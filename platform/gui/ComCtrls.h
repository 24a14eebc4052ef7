// Common controls: the page control with its tab sheets, the status bar with
// its panels, the progress bar, the tool bar with its buttons, the report-style
// list view and the tree view; all painted on the platform canvas.
#pragma once

#include <functional>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/rtl/Sets.h"

class TPageControl;
class TStatusBar;

// ---------------------------------------------------------------------------
// Page control
// ---------------------------------------------------------------------------

using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TCustomControl {
  DECLARE_CLASS(TTabSheet, TCustomControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return fPageControl; }
  // Joins the page control (as its last page) and makes it the parent.
  void SetPageControl(TPageControl* v);
  int PageIndex() const;
  void SetPageIndex(int v);
  // The index among the visible tabs, or -1.
  int TabIndex() const;
  bool TabVisible() const { return fTabVisible; }
  void SetTabVisible(bool v);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int v) { fImageIndex = v; }
  void SetText(const String& v) override;

  const TNotifyEvent& OnShow() const { return fOnShow; }
  void SetOnShow(TNotifyEvent Value) { fOnShow = std::move(Value); }
  const TNotifyEvent& OnHide() const { return fOnHide; }
  void SetOnHide(TNotifyEvent Value) { fOnHide = std::move(Value); }

 protected:
  void Paint() override;

 private:
  TNotifyEvent fOnShow;
  TNotifyEvent fOnHide;
  friend class TPageControl;
  TPageControl* fPageControl = nullptr;
  bool fTabVisible = true;
  int fImageIndex = -1;
};

class TPageControl : public TCustomControl {
  DECLARE_CLASS(TPageControl, TCustomControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(fPages.size()); }
  TTabSheet* Pages(int Index) const { return fPages.at(static_cast<size_t>(Index)); }
  TTabSheet* ActivePage() const { return fActivePage; }
  // Programmatic changes fire neither OnChanging nor OnChange.
  void SetActivePage(TTabSheet* Page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int v);
  bool MultiLine() const { return fMultiLine; }
  void SetMultiLine(bool v);
  int TabHeight() const { return fTabHeight; }
  void SetTabHeight(int v);
  // The next (or previous) page with a visible tab, wrapping; nullptr when none.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // Moves as the user does: OnChanging may refuse, OnChange follows.
  void SelectNextPage(bool GoForward);
  // The tab rectangle of a visible tab index (client coordinates), and the tab at a point (-1 none).
  TRect TabRect(int TabIndex);
  int IndexOfTabAt(int X, int Y);
  // The visible tabs, left to right.
  int TabCount() const;
  TTabSheet* TabPage(int TabIndex) const;
  // The rectangle the sheets fill.
  TRect DisplayRect();

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TTabChangingEvent& OnChanging() const { return fOnChanging; }
  void SetOnChanging(TTabChangingEvent Value) { fOnChanging = std::move(Value); }

  void Dispatch(TMessage& Message) override;

 protected:
  virtual bool CanChange();
  virtual void Change();
  // A change by the user: asks CanChange, switches, fires Change. False when refused.
  bool ChangeActivePage(TTabSheet* Page);
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;

 private:
  TNotifyEvent fOnChange;
  TTabChangingEvent fOnChanging;
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  // A change of the tabs, their font or the width: the sheets are aligned to
  // the new display now, the tabs measured when next read.
  void LayoutTabs();
  const std::vector<TRect>& TabRects();
  int TabRowHeight();
  void ShowActive();

  std::vector<TTabSheet*> fPages;
  TTabSheet* fActivePage = nullptr;
  bool fMultiLine = false;
  int fTabHeight = 0;  // 0: from the font
  std::vector<TRect> fTabRects;  // of the visible tabs; measured when read after a change
  bool fTabRectsDue = true;
  int fRowHeight = -1;  // -1: due (at the start and after a change of the font or the tab height)
};

// ---------------------------------------------------------------------------
// Status bar
// ---------------------------------------------------------------------------

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TCollectionItem {
  DECLARE_CLASS(TStatusPanel, TCollectionItem)
 public:
  explicit TStatusPanel(TCollection* Collection);
  const String& Text() const { return fText; }
  void SetText(const String& v);
  // -1: the panel takes the width the others leave.
  int Width() const { return fWidth; }
  void SetWidth(int v);
  TStatusPanelStyle Style() const { return fStyle; }
  void SetStyle(TStatusPanelStyle v);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment v);
  TStatusPanelBevel Bevel() const { return fBevel; }
  void SetBevel(TStatusPanelBevel v);
  void Assign(const TPersistent* Source) override;

 private:
  String fText;
  int fWidth = 50;
  TStatusPanelStyle fStyle = psText;
  TAlignment fAlignment = taLeftJustify;
  TStatusPanelBevel fBevel = pbLowered;
};

class TStatusPanels : public TCollection {
  DECLARE_CLASS(TStatusPanels, TCollection)
 public:
  explicit TStatusPanels(TStatusBar* StatusBar);
  ~TStatusPanels() override;
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int Index) const { return ItemAs<TStatusPanel>(Index); }
  TStatusPanel* operator[](int Index) const { return Items(Index); }

 protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override;

 private:
  TStatusBar* fStatusBar;
};

using TDrawPanelEvent = TEvent<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  DECLARE_CLASS(TStatusBar, TCustomControl)
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return fPanels.get(); }
  bool SimplePanel() const { return fSimplePanel; }
  void SetSimplePanel(bool v);
  const String& SimpleText() const { return fSimpleText; }
  // Repaints at once, so that text set inside a long operation shows.
  void SetSimpleText(const String& v);
  bool SizeGrip() const { return fSizeGrip; }
  void SetSizeGrip(bool v);
  // The rectangle of a panel in client coordinates (empty for a bad index).
  TRect PanelRect(int Index);

  const TDrawPanelEvent& OnDrawPanel() const { return fOnDrawPanel; }
  void SetOnDrawPanel(TDrawPanelEvent Value) { fOnDrawPanel = std::move(Value); }

  void Dispatch(TMessage& Message) override;

 protected:
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
  void Paint() override;
  bool GripShown();

 private:
  TDrawPanelEvent fOnDrawPanel;
  friend class TStatusPanels;
  std::unique_ptr<TStatusPanels> fPanels;
  bool fSimplePanel = false;
  String fSimpleText;
  bool fSizeGrip = true;
};

// ---------------------------------------------------------------------------
// Progress bar
// ---------------------------------------------------------------------------

enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TCustomControl {
  DECLARE_CLASS(TProgressBar, TCustomControl)
 public:
  explicit TProgressBar(TComponent* AOwner);
  int Min() const { return fMin; }
  void SetMin(int v);
  int Max() const { return fMax; }
  void SetMax(int v);
  // Kept within Min..Max.
  int Position() const { return fPosition; }
  void SetPosition(int v);
  int Step() const { return fStep; }
  void SetStep(int v) { fStep = v; }
  // Advances by Step; past Max it starts again from Min, as the platform's bar does.
  void StepIt();
  // Advances by Delta, stopping at the ends.
  void StepBy(int Delta);
  bool Smooth() const { return fSmooth; }
  void SetSmooth(bool v);
  TProgressBarOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TProgressBarOrientation v);

 protected:
  void Paint() override;

 private:
  int fMin = 0, fMax = 100, fPosition = 0, fStep = 10;
  bool fSmooth = false;
  TProgressBarOrientation fOrientation = pbHorizontal;
};

// ---------------------------------------------------------------------------
// Tool bar
// ---------------------------------------------------------------------------

class TToolBar;
class TPopupMenu;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// A button of a tool bar: a plain button, a check button (with Grouped, one of
// the adjacent grouped check buttons is down), a drop-down button whose arrow
// opens DropdownMenu below it, or a separator. Its image is ImageIndex of the
// tool bar's Images (drawn disabled while the button is).
class TToolButton : public TGraphicControl {
  DECLARE_CLASS(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return fStyle; }
  void SetStyle(TToolButtonStyle Value);
  bool Down() const { return fDown; }
  void SetDown(bool Value);
  bool Grouped() const { return fGrouped; }
  void SetGrouped(bool Value) { fGrouped = Value; }
  bool AllowAllUp() const { return fAllowAllUp; }
  void SetAllowAllUp(bool Value) { fAllowAllUp = Value; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int Value);
  TPopupMenu* DropdownMenu() const { return fDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  bool Wrap() const { return fWrap; }
  void SetWrap(bool Value);
  // The position among the tool bar's buttons (-1 outside one).
  int Index() const;
  TToolBar* ToolBar() const;
  // Opens the drop-down menu below the button (false without one).
  bool CheckMenuDropdown();
  // The button is drawn pressed (the mouse is held on it, or its menu is open).
  bool Pressed() const { return fPressed; }
  void Click() override;

  void SetParent(TWinControl* AParent) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TToolBar;
  void UpdateGroup();
  bool OnArrow(int X) const;
  TToolButtonStyle fStyle = tbsButton;
  bool fDown = false;
  bool fGrouped = false;
  bool fAllowAllUp = false;
  int fImageIndex = -1;
  TPopupMenu* fDropdownMenu = nullptr;
  bool fWrap = false;
  bool fPressed = false;
  bool fHot = false;
  bool fTracking = false;
};

// A row of tool buttons and other controls, laid out left to right in their
// order from Indent on, each button ButtonWidth wide (a drop-down button adds
// its arrow, a separator keeps its own width) and ButtonHeight high; with
// Wrapable a control that does not fit starts a new row.
class TToolBar : public TCustomControl {
  DECLARE_CLASS(TToolBar, TCustomControl)
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  int ButtonCount() const { return static_cast<int>(fButtons.size()); }
  TToolButton* Buttons(int Index) const { return fButtons.at(static_cast<size_t>(Index)); }
  int ButtonWidth() const { return fButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return fButtonHeight; }
  void SetButtonHeight(int Value);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  bool Flat() const { return fFlat; }
  void SetFlat(bool Value);
  int Indent() const { return fIndent; }
  void SetIndent(int Value);
  bool ShowCaptions() const { return fShowCaptions; }
  void SetShowCaptions(bool Value);
  bool Wrapable() const { return fWrapable; }
  void SetWrapable(bool Value);
  // The width of a drop-down button's arrow part.
  static constexpr int DropDownWidth = 14;

 protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;

 private:
  friend class TToolButton;
  void InsertButton(TToolButton* Button);
  void RemoveButton(TToolButton* Button);
  std::vector<TToolButton*> fButtons;
  int fButtonWidth = 23;
  int fButtonHeight = 22;
  TCustomImageList* fImages = nullptr;
  bool fFlat = false;
  int fIndent = 0;
  bool fShowCaptions = false;
  bool fWrapable = true;
};

// ---------------------------------------------------------------------------
// List view (report style)
// ---------------------------------------------------------------------------

class TCustomListView;
class TListItems;
class TInplaceLabelEdit;

class TListColumn : public TCollectionItem {
  DECLARE_CLASS(TListColumn, TCollectionItem)
 public:
  explicit TListColumn(TCollection* Collection);
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  int Width() const { return fWidth; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment Value);
  void Assign(const TPersistent* Source) override;

 private:
  String fCaption;
  int fWidth = 50;
  TAlignment fAlignment = taLeftJustify;
};

class TListColumns : public TCollection {
  DECLARE_CLASS(TListColumns, TCollection)
 public:
  explicit TListColumns(TCustomListView* Owner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int Index) const { return ItemAs<TListColumn>(Index); }
  TListColumn* operator[](int Index) const { return Items(Index); }

 protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override;

 private:
  TCustomListView* fOwner;
};

class TListItem : public TPersistent {
  DECLARE_CLASS(TListItem, TPersistent)
 public:
  explicit TListItem(TListItems* Owner);
  ~TListItem() override;
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  // The texts of the columns after the first.
  TStrings* SubItems() const { return fSubItems.get(); }
  void* Data() const { return fData; }
  void SetData(void* Value) { fData = Value; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int Value);
  bool Selected() const { return fSelected; }
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  int Index() const;
  TListItems* Owner() const { return fOwner; }
  TCustomListView* ListView() const;
  void Delete();
  void MakeVisible(bool PartialOK = false);
  // The row's rectangle in the view's client coordinates.
  TRect DisplayRect();
  // Starts editing the caption (false when the view is read-only or OnEditing refuses).
  bool EditCaption();

 private:
  friend class TListItems;
  friend class TCustomListView;
  void SubItemsChanged(TObject*);
  TListItems* fOwner;
  String fCaption;
  std::unique_ptr<TStrings> fSubItems;
  void* fData = nullptr;
  int fImageIndex = -1;
  bool fSelected = false;
};

class TListItems : public TPersistent {
  DECLARE_CLASS(TListItems, TPersistent)
 public:
  explicit TListItems(TCustomListView* Owner);
  ~TListItems() override;
  TListItem* Add();
  TListItem* Insert(int Index);
  int Count() const { return static_cast<int>(fItems.size()); }
  TListItem* Item(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  TListItem* operator[](int Index) const { return Item(Index); }
  void Delete(int Index);
  void Clear();
  int IndexOf(const TListItem* Value) const;
  // Painting and notifications wait until the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  TCustomListView* Owner() const { return fOwner; }

 private:
  friend class TListItem;
  friend class TCustomListView;
  TCustomListView* fOwner;
  std::vector<TListItem*> fItems;
  int fUpdateCount = 0;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
using TLVSelectItemEvent = TEvent<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangeEvent = TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVColumnClickEvent = TEvent<void(TObject* Sender, TListColumn* Column)>;
using TLVCompareEvent = TEvent<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;
using TLVEditingEvent = TEvent<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = TEvent<void(TObject* Sender, TListItem* Item, String& S)>;
using TLVDeletedEvent = TEvent<void(TObject* Sender, TListItem* Item)>;
// Answers < 0, 0 or > 0 as Item1 goes before, with or after Item2.
using TLVCompare = std::function<int(TListItem* Item1, TListItem* Item2, int Data)>;

// Rows of items under a header of columns. The header's buttons fire
// OnColumnClick; a row is selected by a click or the arrow keys (several with
// MultiSelect: Ctrl toggles, Shift extends); F2 or EditCaption edits the
// focused row's caption unless ReadOnly. Sorting keeps equal items in their
// order and takes any compare answers.
class TCustomListView : public TCustomControl {
  DECLARE_CLASS(TCustomListView, TCustomControl)
 public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListColumns* Columns() const { return fColumns.get(); }
  TListItems* Items() const { return fItems.get(); }
  TViewStyle ViewStyle() const { return fViewStyle; }
  void SetViewStyle(TViewStyle Value) { fViewStyle = Value; }
  TCustomImageList* SmallImages() const { return fSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool Value);
  bool RowSelect() const { return fRowSelect; }
  void SetRowSelect(bool Value);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value) { fReadOnly = Value; }
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool Value);
  bool ShowColumnHeaders() const { return fShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  // The first selected item, or nullptr; setting it selects only that item and focuses it.
  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  int SelCount() const;
  TListItem* ItemFocused() const { return fFocused; }
  void SetItemFocused(TListItem* Value);
  TListItem* TopItem() const;
  TListItem* GetItemAt(int X, int Y);
  // The item whose Data is Value, searching from StartIndex on (Inclusive: StartIndex itself too).
  TListItem* FindData(int StartIndex, void* Value, bool Inclusive, bool Wrap) const;
  TListItem* FindCaption(int StartIndex, const String& Value, bool Partial, bool Inclusive, bool Wrap) const;
  void SelectAll();
  void ClearSelection();
  bool IsEditing() const;
  // Sorts by OnCompare (by caption without one).
  bool AlphaSort();
  bool CustomSort(const TLVCompare& Compare, int Data);
  int HeaderHeight();
  int RowHeight();
  int VisibleRowCount();

  const TLVSelectItemEvent& OnSelectItem() const { return fOnSelectItem; }
  void SetOnSelectItem(TLVSelectItemEvent Value) { fOnSelectItem = std::move(Value); }
  const TLVChangeEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TLVChangeEvent Value) { fOnChange = std::move(Value); }
  const TLVColumnClickEvent& OnColumnClick() const { return fOnColumnClick; }
  void SetOnColumnClick(TLVColumnClickEvent Value) { fOnColumnClick = std::move(Value); }
  const TLVCompareEvent& OnCompare() const { return fOnCompare; }
  void SetOnCompare(TLVCompareEvent Value) { fOnCompare = std::move(Value); }
  const TLVEditingEvent& OnEditing() const { return fOnEditing; }
  void SetOnEditing(TLVEditingEvent Value) { fOnEditing = std::move(Value); }
  const TLVEditedEvent& OnEdited() const { return fOnEdited; }
  void SetOnEdited(TLVEditedEvent Value) { fOnEdited = std::move(Value); }
  const TLVDeletedEvent& OnDeletion() const { return fOnDeletion; }
  void SetOnDeletion(TLVDeletedEvent Value) { fOnDeletion = std::move(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandleDone() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void ColClick(TListColumn* Column);
  virtual bool CanEdit(TListItem* Item);
  virtual void Edit(TListItem* Item, String& S);

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumns;
  void ItemChanged(TListItem* Item, TItemChange Change);
  void ItemSelected(TListItem* Item, bool Selected);
  void ItemDeleting(TListItem* Item);
  void Changed();
  void UpdateScrollBar();
  void ScrollTo(int Top);
  void MakeVisible(int Index);
  void FocusIndex(int Index, TShiftState Shift);
  bool StartEdit(TListItem* Item);
  void EndEdit(bool Accept);
  int ColumnAt(int X) const;
  int ColumnRight(int Column) const;

  std::unique_ptr<TListColumns> fColumns;
  std::unique_ptr<TListItems> fItems;
  TViewStyle fViewStyle = vsReport;
  TCustomImageList* fSmallImages = nullptr;
  bool fMultiSelect = false;
  bool fRowSelect = false;
  bool fReadOnly = false;
  bool fHideSelection = true;
  bool fShowColumnHeaders = true;
  TBorderStyle fBorderStyle = bsSingle;
  TListItem* fFocused = nullptr;
  int fAnchor = -1;
  int fTop = 0;
  int fPressedColumn = -1;
  int fSizingColumn = -1;
  int fSizingStart = 0;
  TInplaceLabelEdit* fEditor = nullptr;
  TInplaceLabelEdit* fGarbage = nullptr;  // the last editor, freed later than its own key handler
  TListItem* fEditItem = nullptr;
  TLVSelectItemEvent fOnSelectItem;
  TLVChangeEvent fOnChange;
  TLVColumnClickEvent fOnColumnClick;
  TLVCompareEvent fOnCompare;
  TLVEditingEvent fOnEditing;
  TLVEditedEvent fOnEdited;
  TLVDeletedEvent fOnDeletion;
};

class TListView : public TCustomListView {
  DECLARE_CLASS(TListView, TCustomListView)
 public:
  using TCustomListView::TCustomListView;
};

// ---------------------------------------------------------------------------
// Tree view
// ---------------------------------------------------------------------------

class TCustomTreeView;
class TTreeNodes;

enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };
enum THitTest { htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel, htOnRight,
                htOnStateIcon, htToLeft, htToRight };
constexpr THitTest SetHigh(THitTest) { return htToRight; }
using THitTests = TSet<THitTest>;
// Answers < 0, 0 or > 0 as Node1 goes before, with or after Node2.
using TTVCompare = std::function<int(class TTreeNode* Node1, class TTreeNode* Node2, int Data)>;

class TTreeNode : public TPersistent {
  DECLARE_CLASS(TTreeNode, TPersistent)
 public:
  explicit TTreeNode(TTreeNodes* Owner);
  ~TTreeNode() override;

  const String& Text() const { return fText; }
  void SetText(const String& Value);
  void* Data() const { return fData; }
  void SetData(void* Value) { fData = Value; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int Value);
  // The image shown while the node is selected.
  int SelectedIndex() const { return fSelectedIndex; }
  void SetSelectedIndex(int Value);
  // Shows an expand button without children (filled in when it expands).
  bool HasChildren() const { return fHasChildren || !fChildren.empty(); }
  void SetHasChildren(bool Value);
  bool Expanded() const { return fExpanded; }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value) { SetSelected(Value); }
  TTreeNode* Parent() const { return fParent; }
  int Count() const { return static_cast<int>(fChildren.size()); }
  TTreeNode* Item(int Index) const { return fChildren.at(static_cast<size_t>(Index)); }
  int Index() const;
  int Level() const;
  int AbsoluteIndex() const;
  TTreeNode* GetFirstChild() const { return fChildren.empty() ? nullptr : fChildren.front(); }
  TTreeNode* GetLastChild() const { return fChildren.empty() ? nullptr : fChildren.back(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // Depth first through the whole tree.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The next (previous) node a user sees: through expanded nodes only.
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  bool IsVisible() const;
  bool HasAsParent(const TTreeNode* Value) const;
  TTreeNodes* Owner() const { return fOwner; }
  TCustomTreeView* TreeView() const;
  void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);
  void Delete();
  void DeleteChildren();
  bool EditText();
  void EndEdit(bool Cancel);
  void MakeVisible();
  // The row of the node (TextOnly: its label) in the view's client coordinates; empty while not shown.
  TRect DisplayRect(bool TextOnly);
  bool AlphaSort(bool Recurse = false);
  bool CustomSort(const TTVCompare& Compare, int Data, bool Recurse = false);

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  void Detach();
  void Changed();
  TTreeNodes* fOwner;
  TTreeNode* fParent = nullptr;
  std::vector<TTreeNode*> fChildren;
  String fText;
  void* fData = nullptr;
  int fImageIndex = -1;
  int fSelectedIndex = -1;
  bool fHasChildren = false;
  bool fExpanded = false;
};

class TTreeNodes : public TPersistent {
  DECLARE_CLASS(TTreeNodes, TPersistent)
 public:
  explicit TTreeNodes(TCustomTreeView* Owner);
  ~TTreeNodes() override;

  // A new last sibling of Sibling (a root node when Sibling is nullptr).
  TTreeNode* Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const String& S);
  TTreeNode* AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  // A new node just before Sibling.
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  void Delete(TTreeNode* Node);
  void Clear();
  // Nodes depth first.
  int Count() const;
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  TTreeNode* GetFirstNode() const { return fRoots.empty() ? nullptr : fRoots.front(); }
  void BeginUpdate();
  void EndUpdate();
  TCustomTreeView* Owner() const { return fOwner; }

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* Attach(TTreeNode* Node, TTreeNode* Target, TNodeAttachMode Mode);
  std::vector<TTreeNode*>& SiblingsOf(TTreeNode* Parent) { return Parent ? Parent->fChildren : fRoots; }
  TCustomTreeView* fOwner;
  std::vector<TTreeNode*> fRoots;
  int fUpdateCount = 0;
};

using TTVChangedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = TEvent<void(TObject* Sender, TTreeNode* Node, String& S)>;
using TTVCompareEvent = TEvent<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, int Data, int& Compare)>;
// Just before a node's text is drawn, with the canvas font set to the tree's:
// the handler may change the font (style, colour); DefaultDraw False skips the text.
using TTVCustomDrawItemEvent = TEvent<void(TObject* Sender, TTreeNode* Node, TCanvas* Canvas, bool& DefaultDraw)>;

// Nodes in rows, children indented under their parent with expand buttons and
// dotted lines. A click selects (on the button it expands or collapses), a
// double click expands or collapses; the arrow keys move the selection (Right
// expands and enters, Left collapses and goes up), + and - expand and
// collapse, * expands everything below, F2 edits the label unless ReadOnly.
class TCustomTreeView : public TCustomControl {
  DECLARE_CLASS(TCustomTreeView, TCustomControl)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return fNodes.get(); }
  TTreeNode* Selected() const { return fSelected; }
  void SetSelected(TTreeNode* Value);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value) { fReadOnly = Value; }
  bool ShowButtons() const { return fShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return fShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return fShowRoot; }
  void SetShowRoot(bool Value);
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool Value);
  bool AutoExpand() const { return fAutoExpand; }
  void SetAutoExpand(bool Value) { fAutoExpand = Value; }
  int Indent() const { return fIndent; }
  void SetIndent(int Value);
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TTreeNode* TopItem() const;
  TTreeNode* GetNodeAt(int X, int Y);
  THitTests GetHitTestInfoAt(int X, int Y);
  TTreeNode* DropTarget() const { return fDropTarget; }
  void SetDropTarget(TTreeNode* Value);
  bool IsEditing() const;
  void FullExpand();
  void FullCollapse();
  bool AlphaSort(bool Recurse = true);
  bool CustomSort(const TTVCompare& Compare, int Data, bool Recurse = true);
  int RowHeight();

  const TTVChangedEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TTVChangedEvent Value) { fOnChange = std::move(Value); }
  const TTVChangingEvent& OnChanging() const { return fOnChanging; }
  void SetOnChanging(TTVChangingEvent Value) { fOnChanging = std::move(Value); }
  const TTVExpandingEvent& OnExpanding() const { return fOnExpanding; }
  void SetOnExpanding(TTVExpandingEvent Value) { fOnExpanding = std::move(Value); }
  const TTVExpandedEvent& OnExpanded() const { return fOnExpanded; }
  void SetOnExpanded(TTVExpandedEvent Value) { fOnExpanded = std::move(Value); }
  const TTVCollapsingEvent& OnCollapsing() const { return fOnCollapsing; }
  void SetOnCollapsing(TTVCollapsingEvent Value) { fOnCollapsing = std::move(Value); }
  const TTVExpandedEvent& OnCollapsed() const { return fOnCollapsed; }
  void SetOnCollapsed(TTVExpandedEvent Value) { fOnCollapsed = std::move(Value); }
  const TTVEditingEvent& OnEditing() const { return fOnEditing; }
  void SetOnEditing(TTVEditingEvent Value) { fOnEditing = std::move(Value); }
  const TTVEditedEvent& OnEdited() const { return fOnEdited; }
  void SetOnEdited(TTVEditedEvent Value) { fOnEdited = std::move(Value); }
  // An edit ended without a new text (Escape, or the text unchanged).
  const TTVChangedEvent& OnCancelEdit() const { return fOnCancelEdit; }
  void SetOnCancelEdit(TTVChangedEvent Value) { fOnCancelEdit = std::move(Value); }
  const TTVChangedEvent& OnDeletion() const { return fOnDeletion; }
  void SetOnDeletion(TTVChangedEvent Value) { fOnDeletion = std::move(Value); }
  const TTVCompareEvent& OnCompare() const { return fOnCompare; }
  void SetOnCompare(TTVCompareEvent Value) { fOnCompare = std::move(Value); }
  const TTVCustomDrawItemEvent& OnCustomDrawItem() const { return fOnCustomDrawItem; }
  void SetOnCustomDrawItem(TTVCustomDrawItemEvent Value) { fOnCustomDrawItem = std::move(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandleDone() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  virtual void Edit(TTreeNode* Node, String& S);

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  void NodesChanged();
  void NodeDeleting(TTreeNode* Node);
  bool SetExpandedOf(TTreeNode* Node, bool Value);
  std::vector<TTreeNode*> VisibleNodes() const;
  int RowOf(const TTreeNode* Node) const;
  void UpdateScrollBar();
  void ScrollTo(int Top);
  void MakeNodeVisible(TTreeNode* Node);
  int NodeLeft(const TTreeNode* Node) const;
  TRect LabelRect(TTreeNode* Node, int Row);
  bool StartEdit(TTreeNode* Node);
  void EndEdit(bool Accept);
  void SortNodes(std::vector<TTreeNode*>& Nodes, const TTVCompare& Compare, int Data, bool Recurse);

  std::unique_ptr<TTreeNodes> fNodes;
  TTreeNode* fSelected = nullptr;
  TTreeNode* fDropTarget = nullptr;
  TCustomImageList* fImages = nullptr;
  bool fReadOnly = false;
  bool fShowButtons = true;
  bool fShowLines = true;
  bool fShowRoot = true;
  bool fHideSelection = true;
  bool fAutoExpand = false;
  int fIndent = 19;
  TBorderStyle fBorderStyle = bsSingle;
  int fTop = 0;
  TInplaceLabelEdit* fEditor = nullptr;
  TInplaceLabelEdit* fGarbage = nullptr;  // the last editor, freed later than its own key handler
  TTreeNode* fEditNode = nullptr;
  TTVChangedEvent fOnChange;
  TTVChangingEvent fOnChanging;
  TTVExpandingEvent fOnExpanding;
  TTVExpandedEvent fOnExpanded;
  TTVCollapsingEvent fOnCollapsing;
  TTVExpandedEvent fOnCollapsed;
  TTVEditingEvent fOnEditing;
  TTVEditedEvent fOnEdited;
  TTVChangedEvent fOnCancelEdit;
  TTVChangedEvent fOnDeletion;
  TTVCompareEvent fOnCompare;
  TTVCustomDrawItemEvent fOnCustomDrawItem;
};

class TTreeView : public TCustomTreeView {
  DECLARE_CLASS(TTreeView, TCustomTreeView)
 public:
  using TCustomTreeView::TCustomTreeView;
};
