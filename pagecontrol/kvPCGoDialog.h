// The go dialog: the popup menu that the go-dialog button of a tab control
// opens, one entry per visible and enabled tab, to jump to a tab.
#pragma once

#include <vector>

#include "pagecontrol/kvPC.h"
#include "platform/gui/Menus.h"

using TkvPCGoDialogSelectEvent = TEvent<void(TObject* Sender, Integer ATabIndex)>;

class TkvPCGoDialog : public TPopupMenu {
  DECLARE_CLASS(TkvPCGoDialog, TPopupMenu)
 public:
  struct TEntry {
    String Caption;  // the tab's caption as it stands
    Integer TabIndex;
  };

  explicit TkvPCGoDialog(TkvCustomTabControl* AControl);
  // The entries a menu opened now would hold, in menu order.
  static std::vector<TEntry> BuildEntries(TkvCustomTabControl* AControl, bool ASort);
  // Rebuilds the menu and shows it at the screen point until it closes; a
  // chosen entry fires OnSelect after the menu has gone (true then).
  bool Show(const TPoint& AScreenPos, bool ASort);

  const TkvPCGoDialogSelectEvent& OnSelect() const { return fOnSelect; }
  void SetOnSelect(TkvPCGoDialogSelectEvent Value) { fOnSelect = std::move(Value); }

 private:
  void ItemClick(TObject* Sender);
  TkvCustomTabControl* fControl;
  Integer fChosen = -1;
  TkvPCGoDialogSelectEvent fOnSelect;
};
