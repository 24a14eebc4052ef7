// The MRU editor: a combo box whose items are the most recently used texts.
// A committed text (Enter, a passed validation, an entry chosen from the list)
// goes to the top; an entry already there, ignoring case, moves up, a new one
// is inserted and the list is cut to its largest length, the oldest first.
// Beside the drop-down button an ellipsis button has a click event of its own.
#pragma once

#include "editors/kvDropDownEdit.h"

class TkvCustomMRUEditProperties;

// AProperties: the properties whose list shrinks; AItemIndex: the entry about to go.
using TkvMRUEditDeleteLookupItemEvent = TEvent<void(TkvCustomMRUEditProperties* AProperties, Integer AItemIndex)>;

class TkvCustomMRUEditProperties : public TkvCustomComboBoxProperties {
  DECLARE_CLASS(TkvCustomMRUEditProperties, TkvCustomComboBoxProperties)
 public:
  // Button 0 drops the list down, button 1 is the ellipsis button and the default one.
  explicit TkvCustomMRUEditProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;

  TClass GetContainerClass() const override;
  // An MRU target's list becomes a copy of this list; any other target is left alone.
  void UpdateProperties(TkvCustomEditProperties* ATarget) override;

  // 0: no limit; a negative value is stored as 0.
  Integer MaxItemCount() const { return fMaxItemCount; }
  void SetMaxItemCount(Integer Value);
  bool ShowEllipsis() const { return fShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // Removes the oldest entries, each announced first, until MaxItemCount holds.
  void TrimToMaxItemCount();
  void DoDeleteLookupItem(Integer AItemIndex);

  // The ellipsis button was clicked; Sender is the editor. Stands in for the
  // base event with a button index, which never fires for an MRU editor.
  const TNotifyEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(TNotifyEvent Value) { fOnButtonClick = std::move(Value); }
  const TkvMRUEditDeleteLookupItemEvent& OnDeleteLookupItem() const { return fOnDeleteLookupItem; }
  void SetOnDeleteLookupItem(TkvMRUEditDeleteLookupItemEvent Value) { fOnDeleteLookupItem = std::move(Value); }

  bool PublishesProperty(const String& AName) const override;
  void DefineProperties(TFiler* Filer) override;

 private:
  Integer fMaxItemCount = 0;
  bool fShowEllipsis = true;
  TNotifyEvent fOnButtonClick;
  TkvMRUEditDeleteLookupItemEvent fOnDeleteLookupItem;
};

class TkvMRUEditProperties : public TkvCustomMRUEditProperties {
  DECLARE_CLASS(TkvMRUEditProperties, TkvCustomMRUEditProperties)
 public:
  explicit TkvMRUEditProperties(TPersistent* AOwner) : TkvCustomMRUEditProperties(AOwner) {}
};

class TkvCustomMRUEdit : public TkvCustomComboBox {
  DECLARE_CLASS(TkvCustomMRUEdit, TkvCustomComboBox)
 public:
  explicit TkvCustomMRUEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvCustomMRUEditProperties* ActiveMRUProperties() const {
    return static_cast<TkvCustomMRUEditProperties*>(ActiveProperties());
  }
  TkvCustomMRUEditProperties* MRUProperties() const {
    return static_cast<TkvCustomMRUEditProperties*>(Properties());
  }

  // Puts the text at the top of the active properties' list.
  virtual void AddMRUItem(const String& AText);
  void DoButtonClick(Integer AButtonViewInfoIndex) override;

 protected:
  TkvCustomMRUEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void SetInternalDisplayValue(const Variant& Value) override;
  void LookupItemSelected(TObject* Sender) override;
  void PropertiesChanged(TObject* Sender) override;
};

class TkvMRUEdit : public TkvCustomMRUEdit {
  DECLARE_CLASS(TkvMRUEdit, TkvCustomMRUEdit)
 public:
  explicit TkvMRUEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvMRUEditProperties* Properties() const {
    return static_cast<TkvMRUEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvMRUEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// The unit's start-up: the MRU editor in the editor registry, its filter
// values typed in a plain text editor; the shut-down removes the filter pairing.
void kvMRUEditInitialization();
void kvMRUEditFinalization();
