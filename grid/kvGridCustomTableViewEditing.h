// Unit kvGridCustomTableView, its in-place editing family: the editing
// controller, which lays one edit control of the editor framework over the
// focused record's cell of the edited item, keeps it there across layouts
// and scrolling, moves the value between the record and the edit control
// and hides it with or without what was typed. The code lives in
// kvGridEditingController.cpp. Include grid/kvGridCustomTableView.h, which
// brings it in.
#pragma once

#include <memory>

#include "grid/kvGridCustomTableView.h"

class TkvTimer;

// One edit control at a time, over the edited item's cell of the focused
// record. The edit controls come from an in-place edit list, one per editor
// properties object; hiding only takes a control off the site, the list
// keeps it for the next activation with the same properties.
class TkvGridEditingController : public TObject {
  DECLARE_CLASS_META(TkvGridEditingController, TObject, TkvGridEditingControllerMeta)
 public:
  explicit TkvGridEditingController(TkvCustomGridTableController* AController);
  ~TkvGridEditingController() override;

  TkvCustomGridTableController* Controller() const { return fController; }
  TkvCustomGridTableView* GetGridView() const;
  // The edit control over the edited cell; nil while nothing is edited.
  TkvCustomEdit* Edit() const { return fEdit; }
  TkvCustomGridTableItem* EditingItem() const { return fEditingItem; }
  bool IsEditing() const { return fEditingItem != nullptr; }
  TkvInplaceEditList* EditList() const { return fEditList.get(); }
  // The properties the edited item edits with in the focused record; nil
  // when nothing is edited.
  TkvCustomEditProperties* GetEditingProperties();
  bool IsHiding() const { return fHiding; }
  bool IsPreparing() const { return fPreparing; }
  bool IsItemSetting() const { return fItemSetting; }
  bool IsInitiating() const { return fInitiating; }
  // The last layout found the edited cell and put the edit control on it.
  bool IsPlaced() const { return fPlaced; }
  // The edit control moves onto its cell at the next paint.
  bool IsUpdatePending() const { return fUpdatePending; }
  // Hiding on the edit control's exit failed; cleared by the next completed HideEdit.
  bool ErrorOnExit() const { return fErrorOnExit; }
  // Only while a delayed showing waits.
  TkvTimer* EditShowingTimer() const { return fEditShowingTimer.get(); }

  // Nothing when AItem already is edited; nil ends the editing without
  // accepting what was typed.
  void SetEditingItem(TkvCustomGridTableItem* AItem);
  // Nil: the controller's focused item.
  virtual void ShowEdit(TkvCustomGridTableItem* AItem);
  // Editing starts with the character typed.
  virtual void ShowEditByKey(TkvCustomGridTableItem* AItem, WideChar Key);
  // The press at (X, Y) of the site is replayed inside the edit control.
  virtual void ShowEditByMouse(TkvCustomGridTableItem* AItem, TShiftState Shift, int X, int Y);
  // With Accept a value the edit control refuses raises a silent abort
  // and the edit control stays.
  virtual void HideEdit(bool Accept);
  // An editor properties object goes away: its edit control is freed,
  // ending the editing first when it is the one in use.
  virtual void RemoveEdit(TkvCustomEditProperties* AProperties);
  // The view goes: the edit control leaves the site, which frees its
  // children, also when the view goes from inside a hiding.
  void ReleaseEdit();

  // Placement: the controller resets it before every layout, the layout
  // places the edit control on its cell, and the move itself waits for the
  // next paint (CheckEditUpdate). A cell the layout did not find, or finds
  // cut by the view's edge, parks the edit control at Left 30000.
  void UpdateEdit();
  void PostEditUpdate() { fUpdatePending = true; }
  void CheckEditUpdate();
  void CancelEditUpdate() { fUpdatePending = false; }
  void PlaceEdit();
  virtual void CheckEditPosition();
  virtual void ResetEditPlacement() { fPlaced = false; }

  // The focused record's value into the edit control.
  void UpdateEditValue();
  // A modified, valid edit value into the focused record.
  void UpdateValue();
  // Shows the always-shown edit control for the focused item, or hides one
  // whose cell left the layout.
  void RefreshEditing();
  // The item starts editing after the system's double-click time, unless a
  // press or a hiding comes first.
  void StartEditShowingTimer(TkvCustomGridTableItem* AItem);
  void StopEditShowingTimer();

  virtual bool CanInitEditing();
  // False while the shown edit control holds the focus.
  virtual bool MayFocusSite();
  virtual bool CanUpdateEditValue();
  virtual bool CanHideEditOnExit() { return true; }
  // Whether focusing another record hides the edit control; when not, it
  // stays and only its value is reloaded.
  virtual bool MustHideEditOnRecordChange();

 protected:
  // A kind that shows an editor of its own names the item it edits.
  void SetEditingItemField(TkvCustomGridTableItem* Value) { fEditingItem = Value; }
  virtual void EditChanged() {}
  virtual void EditKeyDown(Word& Key, TShiftState Shift);
  virtual void InitEdit();
  virtual void DoneEdit() { UnassignEditEvents(); }
  virtual void PostEditingData();
  virtual bool PrepareEdit(TkvCustomGridTableItem* AItem, bool AOnMouseEvent);
  virtual void AssignEditEvents();
  virtual void UnassignEditEvents();

  // The edit control's events.
  virtual void EditAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void HandleEditChange(TObject* Sender);
  virtual void HandleEditEditing(TObject* Sender, bool& CanEdit);
  virtual void HandleEditExit(TObject* Sender);
  virtual void HandleEditFocusChanged(TObject* Sender);
  virtual void HandleEditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void HandleEditKeyPress(TObject* Sender, WideChar& Key);
  virtual void HandleEditKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void HandleEditPostValue(TObject* Sender);
  virtual void HandleEditValueChanged(TObject* Sender);

 private:
  // The cell of the edited item in the focused record; nil when it is not laid out.
  TkvGridTableDataCellViewInfo* EditingCell() const;
  // The edit control comes on, by key, mouse or neither, with the item's edit data.
  template <class F>
  void ActivateEdit(TkvCustomGridTableItem* AItem, bool AOnMouseEvent, F AActivate);
  void EditShowingTimerHandler(TObject* Sender);

  TkvCustomGridTableController* fController;
  TkvCustomEdit* fEdit = nullptr;
  bool fHiding = false;
  TkvCustomGridTableItem* fEditingItem = nullptr;
  bool fItemSetting = false;
  std::unique_ptr<TkvInplaceEditList> fEditList;
  bool fPreparing = false;
  std::unique_ptr<TkvTimer> fEditShowingTimer;
  TkvCustomGridTableItem* fEditShowingTimerItem = nullptr;
  bool fUpdatePending = false;
  bool fInitiating = false;
  bool fPlaced = false;
  bool fErrorOnExit = false;
  TNotifyEvent fSavedOnChange;
  TNotifyEvent fSavedOnEditValueChanged;
};
