// The design window of a composition report link: its items (one row per
// item that has a link) added from the component printer's links, deleted,
// renamed, moved by buttons, keys and drag and drop, and an item's link
// designed in its own design window.
#pragma once

#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "printing/engine/qzPSCore.h"

// The help context each new design window takes (0: no help button).
extern int qzCompositionDesignWindowHelpContext;

class TqzfmCompositionDesignWindow : public TAbstractqzReportLinkDesignWindow {
  DECLARE_CLASS(TqzfmCompositionDesignWindow, TAbstractqzReportLinkDesignWindow)
 public:
  explicit TqzfmCompositionDesignWindow(TComponent* AOwner = nullptr);
  ~TqzfmCompositionDesignWindow() override;
  void Initialize() override;
  void LoadStrings() override;
  void UpdateControlsState() override;
  void LoadFromRegistry(const String& Key) override;
  void SaveToRegistry(const String& Key) override;
  TqzCompositionReportLink* Composition() const;

  void RefreshItems();
  // The item a row stands for.
  TqzCompositionLinkItem* RowItem(int Row) const;
  bool CanAdd() const;
  bool CanDelete() const;
  bool CanDesign() const;
  bool CanRename() const;
  bool CanSelectAll() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;
  // Moves the selected rows by a signed distance, each at most to the first or last row.
  void MoveSelection(int ADistance);
  int HelpContext = 0;

  TPageControl* pgctrlItems;
  TTabSheet* tshItems;
  TListView* lvItems = nullptr;
  TPanel* pnlNoItems;
  TButton* btnAdd;
  TButton* btnDelete;
  TButton* btnDesign;
  TButton* btnMoveUp;
  TButton* btnMoveDown;
  TButton* btnClose;
  TButton* btnHelp;
  TPopupMenu* pmItems;
  TMenuItem* miAdd;
  TMenuItem* miDelete;
  TMenuItem* miRename;
  TMenuItem* miSelectAll;
  TMenuItem* miDesign;
  TMenuItem* miMoveUp;
  TMenuItem* miMoveDown;
  TImageList* ilItems;

  void AddClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void DesignClick(TObject* Sender);
  void RenameClick(TObject* Sender);
  void SelectAllClick(TObject* Sender);
  void MoveUpClick(TObject* Sender);
  void MoveDownClick(TObject* Sender);
  void ItemsChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void ItemsEditing(TObject* Sender, TListItem* Item, bool& AllowEdit);
  void ItemsEdited(TObject* Sender, TListItem* Item, String& S);
  void ItemsStartDrag(TObject* Sender, TDragObject*& DragObject);
  void ItemsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void ItemsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void PopupMenuPopup(TObject* Sender);
  int DropTargetIndex() const { return fDropTarget; }

 protected:
  void InitializeFormOptions() override;
  // The page's accelerator takes the focus to the list.
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  void BuildColumns();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  bool ItemMayChange(const TqzCompositionLinkItem* Item) const;
  // The list's window procedure: the popup menu taken for an edited caption
  // comes back once the editing has ended, also when it was cancelled.
  void ItemsWndProc(TMessage& Message);
  void GiveMenuBack();
  TWndMethod fItemsWndProc;
  enum class TMenuState { Kept, Taken, Editing } fMenuState = TMenuState::Kept;
  int fDropTarget = -1;
  bool fUpdating = false;
};

// Start-up registers the window as the composition link's design window; shutdown takes it back.
void qzPSfmCompositionDsgInitialization();
void qzPSfmCompositionDsgFinalization();
