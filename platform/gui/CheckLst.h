// The check list box: an own-drawn list box with a check box before every
// item (checked, unchecked or grayed), items that can be disabled, and owner
// drawing of the part right of the check box.
#pragma once

#include <vector>

#include "platform/gui/StdCtrls.h"

class TCheckListBox : public TCustomListBox {
  DECLARE_CLASS(TCheckListBox, TCustomListBox)
 public:
  explicit TCheckListBox(TComponent* AOwner);

  bool Checked(int Index) const { return State(Index) == cbChecked; }
  void SetChecked(int Index, bool v) { SetState(Index, v ? cbChecked : cbUnchecked); }
  TCheckBoxState State(int Index) const;
  void SetState(int Index, TCheckBoxState v);
  // A disabled item is drawn grey and its check cannot be changed by the user.
  bool ItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool v);
  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool v) { fAllowGrayed = v; }
  bool Flat() const { return fFlat; }
  void SetFlat(bool v);
  // The check box of an item (client coordinates).
  TRect CheckRect(int Index) const;

  const TNotifyEvent& OnClickCheck() const { return fOnClickCheck; }
  void SetOnClickCheck(TNotifyEvent Value) { fOnClickCheck = std::move(Value); }

 protected:
  virtual void ClickCheck();
  // The user's toggle: unchecked → checked → grayed (with AllowGrayed) → unchecked.
  void ToggleClickCheck(int Index);
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  TOwnerDrawState ItemState(int Index) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyPress(WideChar& Key) override;
  void ItemInserted(int Index) override;
  void ItemDeleted(int Index) override;
  void ItemsCleared() override;

 private:
  TNotifyEvent fOnClickCheck;
  struct TItemState {
    TCheckBoxState state = cbUnchecked;
    bool enabled = true;
  };
  TItemState& Item(int Index);
  std::vector<TItemState> fStates;
  bool fAllowGrayed = false;
  bool fFlat = true;
};
