// The data-aware controls: the memo (TDBMemo), the navigator (TDBNavigator)
// and the lookup list: TDBLookupControl (a list dataset reached through a
// list source, its key and list fields, and the key value chosen from it),
// TDBLookupListBox (an own-drawn list of RowCount records around the current
// record of the list dataset, scrolled by keys, wheel and scroll bar) and
// TPopupDataList (the list as a drop-down window that never takes the focus).
// The list moves through its dataset only by Locate, MoveBy, First and Last;
// no key or list value ever becomes part of a statement.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Sets.h"

class TDBLookupControl : public TCustomControl {
  DECLARE_CLASS(TDBLookupControl, TCustomControl)
 public:
  explicit TDBLookupControl(TComponent* AOwner);
  ~TDBLookupControl() override;

  // The key field(s) of the list dataset ("A;B" for a composite key).
  const String& KeyField() const { return fKeyFieldName; }
  void SetKeyField(const String& Value);
  // ";"-separated field names of the list dataset; the first is the one shown.
  const String& ListField() const { return fListFieldName; }
  void SetListField(const String& Value);
  // Attaching a source whose dataset lacks a named field raises EDatabaseError
  // and leaves the source attached; the caller detaches it.
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* Value);
  // The chosen key (a Variant array for a composite key); Null for none.
  const Variant& KeyValue() const { return fKeyValue; }
  void SetKeyValue(const Variant& Value);
  // The list dataset is open and its key and list fields are known.
  bool ListActive() const { return fListActive; }
  TDataSet* ListDataSet() const;
  // The field shown (the first list field), while the list is active.
  TField* DisplayField() const { return fListFields.empty() ? nullptr : fListFields.front(); }

 protected:
  class TListLink;
  TDataLink* ListLink() const;
  // The key of the list dataset's current record.
  Variant CurrentKey() const;
  // Makes the record of KeyValue the current one; false when there is none
  // (a Null key, or a key the dataset cannot compare, finds nothing).
  bool LocateKey();
  // KeyValue := the current record's key; OnClick when it changed.
  void SelectCurrent();
  virtual void KeyValueChanged() {}
  virtual void ListLinkActiveChanged();
  virtual void ListLinkDataChanged() {}
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ResolveFields();

  std::unique_ptr<TListLink> fListLink;
  String fKeyFieldName;
  String fListFieldName;
  std::vector<TField*> fKeyFields;
  std::vector<TField*> fListFields;
  Variant fKeyValue = Variant::Null();
  bool fListActive = false;
};

class TDBLookupListBox : public TDBLookupControl {
  DECLARE_CLASS(TDBLookupListBox, TDBLookupControl)
 public:
  explicit TDBLookupListBox(TComponent* AOwner);
  ~TDBLookupListBox() override;

  // Rows shown (1 to 100); setting it makes the list exactly that high.
  int RowCount() const { return fRowCount; }
  void SetRowCount(int Value);
  // The height of one row: the font's line height.
  int ItemHeight() const;
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The row that shows the record of KeyValue, or -1 when it is not in view.
  int SelectedRow() const;
  // The text a row shows (empty beyond the shown records).
  String RowText(int Row) const;
  // The pointer is held down in the list and the selection follows it.
  bool Tracking() const { return fTracking; }

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void WndProc(TMessage& Message) override;

 protected:
  // The height the frame takes from the window (both edges).
  virtual int GetBorderSize();
  // A popup list neither takes the focus on a click nor shows it.
  virtual bool IsPopup() const { return false; }
  void CreateParams(TCreateParams& Params) override;
  void CreateHandleDone() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void FontChanged() override;
  void KeyValueChanged() override;
  void ListLinkActiveChanged() override;
  void ListLinkDataChanged() override;
  // Moves the window of shown records by whole rows, leaving the selection.
  void ScrollRows(int Rows);
  void StopTracking();

 private:
  void SelectItemAt(int Y);
  void TrackScroll();
  void UpdateScrollBar();
  void HandleScroll(Word Code, int TrackPos);

  int fRowCount = 7;
  TBorderStyle fBorderStyle = bsSingle;
  bool fTracking = false;
  int fMouseY = 0;
  bool fTimerRunning = false;
};

// The drop-down form of the lookup list: a top-level tool window that is never
// activated; the selection follows the pointer while the button is held, and
// the owner closes it on the button's release.
class TPopupDataList : public TDBLookupListBox {
  DECLARE_CLASS(TPopupDataList, TDBLookupListBox)
 public:
  explicit TPopupDataList(TComponent* AOwner);

  void WndProc(TMessage& Message) override;

 protected:
  bool IsPopup() const override { return true; }
  // A popup without a parent control is a window of its own.
  bool IsTopLevelHost() const override { return true; }
  int GetBorderSize() override;
  void CreateParams(TCreateParams& Params) override;
};

// ---------------------------------------------------------------------------
// Data-aware memo
// ---------------------------------------------------------------------------

// A memo showing one field of the current record of its data source. Typing,
// pasting or cutting first puts the dataset into edit state; a field or
// dataset that cannot be modified refuses every change. The text is written
// into the field when the memo is left (an error keeps the focus there) and
// when the record is posted; Escape shows the field's value again.
class TDBMemo : public TCustomMemo {
  DECLARE_CLASS(TDBMemo, TCustomMemo)
 public:
  explicit TDBMemo(TComponent* AOwner);
  ~TDBMemo() override;

  const String& DataField() const;
  void SetDataField(const String& Value);
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  // The field shown, or nullptr while unbound or inactive.
  TField* Field() const;
  // Refuses editing even where the field could be modified.
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value);
  // Without it a memo or blob field shows "(label)" until LoadMemo or a double click.
  bool AutoDisplay() const { return fAutoDisplay; }
  void SetAutoDisplay(bool Value);
  void LoadMemo();

 protected:
  class TMemoLink;
  bool CanChangeText(const String& NewText) override;
  void Change() override;
  void KeyPress(WideChar& Key) override;
  void DoExit() override;
  void DblClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  void ShowValue(const String& Text);
  void UpdateReadOnly();

  std::unique_ptr<TFieldDataLink> fDataLink;
  bool fReadOnly = false;
  bool fAutoDisplay = true;
  bool fMemoLoaded = false;
  bool fShowing = false;
};

// ---------------------------------------------------------------------------
// Data navigator
// ---------------------------------------------------------------------------

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
constexpr TNavigateBtn SetHigh(TNavigateBtn) { return nbRefresh; }
using TButtonSet = TSet<TNavigateBtn>;
using TNavClickEvent = TEvent<void(TObject* Sender, TNavigateBtn Button)>;

class TNavButton;

// A row of buttons moving through and editing the dataset of its data source.
// The buttons shown are VisibleButtons, sharing the width; each is enabled by
// the dataset's state (open, at its first or last record, editing, modifiable).
// Hints give each button's help line in button order (an empty or missing line
// keeps the default). Delete asks first while ConfirmDelete is set.
class TDBNavigator : public TCustomControl {
  DECLARE_CLASS(TDBNavigator, TCustomControl)
 public:
  explicit TDBNavigator(TComponent* AOwner);
  ~TDBNavigator() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TButtonSet VisibleButtons() const { return fVisibleButtons; }
  void SetVisibleButtons(TButtonSet Value);
  TStrings* Hints() const { return fHints.get(); }
  void SetHints(const TStrings* Value);
  bool ConfirmDelete() const { return fConfirmDelete; }
  void SetConfirmDelete(bool Value) { fConfirmDelete = Value; }
  bool Flat() const { return fFlat; }
  void SetFlat(bool Value);
  // The button of a kind (it exists while hidden too).
  TSpeedButton* Buttons(TNavigateBtn Index) const;
  // Runs the button's action as a click does (nothing when it is disabled).
  void BtnClick(TNavigateBtn Index);

  const TNavClickEvent& BeforeAction() const { return fBeforeAction; }
  void SetBeforeAction(TNavClickEvent Value) { fBeforeAction = std::move(Value); }
  const TNavClickEvent& OnClick() const { return fOnNavClick; }
  void SetOnClick(TNavClickEvent Value) { fOnNavClick = std::move(Value); }

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetEnabled(bool Value) override;

 protected:
  class TNavLink;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;

 private:
  friend class TNavButton;
  void LayoutButtons();
  void UpdateHints();
  void HintsChanged(TObject* Sender);
  void DataChanged();
  void EditingChanged();
  void ActiveChanged();

  std::unique_ptr<TNavLink> fDataLink;
  std::vector<TNavButton*> fButtons;
  TButtonSet fVisibleButtons{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};
  std::unique_ptr<TStrings> fHints;
  bool fConfirmDelete = true;
  bool fFlat = false;
  TNavClickEvent fBeforeAction;
  TNavClickEvent fOnNavClick;
};
