// The data-bound classic editors' unit: the routines through which the
// data-aware grid reads and writes blob and picture fields, the key helpers
// of its lookup columns, and the lookup editor with its drop-down list.
#pragma once

#include <memory>

#include "classic/editors/qzExEdtr.h"
#include "platform/db/DB.h"
#include "platform/db/DBCtrls.h"

// How a blob column shows its field.
enum TqzBlobKind { bkAuto, bkBlob, bkMemo, bkPict, bkOle };

TqzBlobEditKind GetBlobEditKind(TqzBlobKind BlobKind, const TField* Field);
// Writes an editor value into a blob field: Null clears it, text and byte
// strings are stored as they are, a graphic reference (VarFromObject) is
// stored in the graphic's own form and a reference to nothing clears the
// field. Any other kind of value raises EVariantTypeCastError.
void SetBlobFieldValue(const Variant& Value, TField* Field);
// A = B; values that cannot be compared are unequal. Kept in the unit's own
// namespace: the foundation's variant routines have a VariantsEqual of other
// rules, and both end up in one program.
namespace qzDBEdtr {
bool VariantsEqual(const Variant& A, const Variant& B);
}
// The field's key fields exist and may all be written.
bool LookupKeysModifiable(const TField* Field);

// Registers graphics as values a blob field may be assigned.
void qzDBEdtrInitialization();
void qzDBEdtrFinalization();

class TqzInplaceLookupEdit;

// The lookup editor's drop-down list: the platform's popup data list in the
// classic popup frame, with a shadow along its right and bottom.
class TPopupDBLookupListBox : public TPopupDataList {
  DECLARE_CLASS(TPopupDBLookupListBox, TPopupDataList)
 public:
  explicit TPopupDBLookupListBox(TComponent* AOwner);

  TqzPopupBorder PopupBorder() const { return fPopupBorder; }
  void SetPopupBorder(TqzPopupBorder Value);
  bool Shadow() const { return fShadow; }
  void SetShadow(bool Value);
  Integer ShadowSize() const { return fShadowSize; }

  void WndProc(TMessage& Message) override;

 protected:
  int GetBorderSize() override;
  void CreateParams(TCreateParams& Params) override;

 private:
  Integer RealShadowSize() const { return fShadow ? fShadowSize : 0; }

  TqzPopupBorder fPopupBorder = pbDefault;
  bool fShadow = false;
  Integer fShadowSize = 2;
};

// The lookup editor's link to its list source: a change of the list dataset's
// state or layout, or of its data, reaches the editor.
class TqzListSourceLink : public TDataLink {
  DECLARE_CLASS(TqzListSourceLink, TDataLink)
 public:
  explicit TqzListSourceLink(TqzInplaceLookupEdit* Editor) : fEditor(Editor) {}
  // The editor is going: no further notices.
  void ClearEditor() { fEditor = nullptr; }

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;

 private:
  TqzInplaceLookupEdit* fEditor;
};

// Edits a key chosen from the records of a lookup dataset: the cell shows the
// chosen record's list field and stores its key. Typing searches the list
// dataset incrementally through Locate.
class TqzInplaceLookupEdit : public TqzInplaceDropDownEdit {
  DECLARE_CLASS(TqzInplaceLookupEdit, TqzInplaceDropDownEdit)
 public:
  explicit TqzInplaceLookupEdit(TComponent* AOwner);
  ~TqzInplaceLookupEdit() override;

  virtual void ClearValue();
  virtual bool SetKeyValue(const Variant& V);
  void SetEditValue(const Variant& Value) override;
  void GetDataValue(Variant& Value, bool FromData) override;
  void SetActive(bool Value) override;
  bool IsEditable() override { return false; }
  bool GetDefaultReadOnly() override;
  void SetReadOnly(bool Value) override;
  void SelectPopupItem(Integer Delta, bool Wrap) override;
  void DropDown() override;
  void CloseUp(bool Accept) override;
  void FindPopupText(const String& Text) override;
  virtual void ListDataSetChanged() {}
  virtual void ListLinkChanged();

  bool CanLookUp();
  String LookupText();
  // The dataset, key fields and shown field of the list in the current mode.
  TDataSet* ListDataSet() const;
  String ListKeyFields() const;
  String ListFieldName() const;
  TField* KeyField() const;

  TField* LookupField() const { return fLookupField; }
  void SetLookupField(TField* Value);
  bool CanDeleteText() const { return fCanDeleteText; }
  void SetCanDeleteText(bool Value) { fCanDeleteText = Value; }
  TShortCut ClearKey() const { return fClearKey; }
  void SetClearKey(TShortCut Value) { fClearKey = Value; }
  const String& KeyFieldName() const { return fKeyFieldName; }
  void SetKeyFieldName(const String& Value) { fKeyFieldName = Value; }
  // A changed name shows the list text anew.
  void SetListFieldName(const String& Value);
  TDataSource* ListSource() const { return fListSourceLink->DataSource(); }
  void SetListSource(TDataSource* Value) { fListSourceLink->SetDataSource(Value); }
  // The drop-down list (created hidden, owned by the editor).
  TPopupDBLookupListBox* PopupList() const { return fList; }
  const Variant& KeyValue() const { return fKeyValue; }
  bool UseLookupDefinition() const { return fUseLookupDefinition; }
  void SetUseLookupDefinition(bool Value);
  bool KeyValueMode() const { return fKeyValueMode; }
  void SetKeyValueMode(bool Value) { fKeyValueMode = Value; }
  bool Searching() const { return fSearching; }
  const String& SearchText() const { return fSearchText; }

  const TEvent<void(TObject* Sender, Variant& Value, bool& Accept)>& OnCloseUp() const { return fOnCloseUp; }
  void SetOnCloseUp(TEvent<void(TObject* Sender, Variant& Value, bool& Accept)> Value) { fOnCloseUp = std::move(Value); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TEvent<void(TObject* Sender, Variant& Value, bool& Accept)> fOnCloseUp;
  bool LookupDefinitionMode() const { return fUseLookupDefinition && fLookupField; }
  void ResetSearch();
  void SearchStep();
  bool WholeTextSelected();
  // The list text of KeyValue in list-source mode, kept until the key or the link changes.
  String ListText();
  void PrepareList();

  bool fCanDeleteText = false;
  TShortCut fClearKey = 0;
  TField* fLookupField = nullptr;
  bool fSearching = false;
  String fSearchText;
  bool fPositionedBySearch = false;
  String fKeyFieldName;
  String fListFieldName;
  std::unique_ptr<TqzListSourceLink> fListSourceLink;
  String fListText;
  bool fListTextValid = false;
  Variant fKeyValue = Variant::Null();
  bool fUseLookupDefinition = true;
  TDataSource* fInternalSource = nullptr;  // owned: feeds the list from LookupDataSet
  TPopupDBLookupListBox* fList = nullptr;  // owned
  bool fKeyValueMode = false;
};
