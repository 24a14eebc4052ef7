// The currency editor: a money amount as a 64-bit float, shown through the
// locale's currency format while unfocused and edited as a plain number;
// every typed character must leave a text that still reads as a number with
// no more decimals than allowed. Its settings, the control, the filter
// helper and the unit's registration.
#pragma once

#include "editors/kvTextEdit.h"

class TkvCurrencyEdit;

// The text editor's assigned flags and whether DecimalPlaces was given.
class TkvCurrencyEditPropertiesValues : public TkvTextEditPropertiesValues {
  DECLARE_CLASS(TkvCurrencyEditPropertiesValues, TkvTextEditPropertiesValues)
 public:
  explicit TkvCurrencyEditPropertiesValues(TkvCustomEditProperties* AOwner) : TkvTextEditPropertiesValues(AOwner) {}
  void Assign(const TPersistent* Source) override;
  void RestoreDefaults() override;

  // Never streamed: the properties stream DecimalPlaces itself.
  bool DecimalPlaces() const { return fDecimalPlaces; }
  void SetDecimalPlaces(bool Value);

 private:
  bool fDecimalPlaces = false;
};

class TkvCustomCurrencyEditProperties : public TkvCustomTextEditProperties {
  DECLARE_CLASS(TkvCustomCurrencyEditProperties, TkvCustomTextEditProperties)
 public:
  explicit TkvCustomCurrencyEditProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;

  // The text without thousand separators read as a number: accepted when it
  // reads as 0 or as a magnitude a double holds, or when nothing is left.
  bool ParseCurrencyText(const String& AText, Double& AValue);

  // The field when assigned, else the locale's currency decimals.
  Integer DecimalPlaces();
  void SetDecimalPlaces(Integer Value);
  bool Nullable() const { return fNullable; }
  void SetNullable(bool Value);
  const String& NullString() const { return fNullString; }
  void SetNullString(const String& Value);
  bool UseThousandSeparator() const { return fUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);
  TkvCurrencyEditPropertiesValues* AssignedValues() const {
    return static_cast<TkvCurrencyEditPropertiesValues*>(TkvCustomEditProperties::AssignedValues());
  }

  bool DefaultValidateOnEnter() const override { return true; }
  Cardinal GetDisplayFormatOptions() override { return 3; }
  TClass GetContainerClass() const override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditing) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            IkvEditValidationHost* AEditor) override;
  bool UsesDisplayFormat(bool AFocused) override;
  String GetDefaultDisplayFormat() override;
  bool IsThousandSeparatorUsed(bool AEditing) override { return !AEditing && fUseThousandSeparator; }
  bool IsEditValueNumeric() override { return true; }
  bool IsDisplayValueValid(Variant& AValue, bool AEditing) override;
  bool PublishesProperty(const String& AName) const override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  Integer fDecimalPlaces = 0;
  bool fNullable = true;
  String fNullString;
  bool fUseThousandSeparator = false;
};

class TkvCurrencyEditProperties : public TkvCustomCurrencyEditProperties {
  DECLARE_CLASS(TkvCurrencyEditProperties, TkvCustomCurrencyEditProperties)
 public:
  explicit TkvCurrencyEditProperties(TPersistent* AOwner) : TkvCustomCurrencyEditProperties(AOwner) {}
};

class TkvCustomCurrencyEdit : public TkvCustomTextEdit {
  DECLARE_CLASS(TkvCustomCurrencyEdit, TkvCustomTextEdit)
 public:
  explicit TkvCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace = false);

  TkvCustomCurrencyEditProperties* ActiveCurrencyProperties() const {
    return static_cast<TkvCustomCurrencyEditProperties*>(ActiveProperties());
  }
  // Whether the text may stand in the editor: no more decimals than allowed
  // (an exponent's digits do not count) and a number ParseCurrencyText takes.
  bool IsAcceptableText(const String& AText);

  // The amount: while an unvalidated modification is focused the typed one,
  // else the edit value; Null and unreadable texts read as 0.
  Double Value();
  // Brought into the active bounds first.
  void SetValue(Double AValue);

  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditing) override;
  void PasteFromClipboard() override;
  void KeyPress(WideChar& Key) override;
  void ApplyEditFormat() override;

 protected:
  TkvCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);

  Variant InternalGetEditingValue() override;
  bool IsValidChar(WideChar AKey) override;
  void PropertiesChanged(TObject* Sender) override;

 private:
  void Construct();
};

class TkvCurrencyEdit : public TkvCustomCurrencyEdit {
  DECLARE_CLASS(TkvCurrencyEdit, TkvCustomCurrencyEdit)
 public:
  explicit TkvCurrencyEdit(TComponent* AOwner, bool AIsInplace = false);
  TkvCurrencyEditProperties* Properties() const {
    return static_cast<TkvCurrencyEditProperties*>(TkvCustomEdit::Properties());
  }
  void SetProperties(const TkvCurrencyEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The text editor's face without Text, and the edit value.
  void DefineProperties(TFiler* Filer) override;
};

// Filter values of currency columns are typed into a currency editor without
// bounds, nullable, with nothing shown for Null.
class TkvFilterCurrencyEditHelperMeta : public TkvFilterTextEditHelperMeta {
 public:
  using TkvFilterTextEditHelperMeta::TkvFilterTextEditHelperMeta;
  TClass GetEditorClass() const override;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
  void PrepareProperties(TkvCustomEditProperties* AProperties, TkvCustomEditProperties* ASourceProperties,
                         bool AKeepButtons) const override;
};

class TkvFilterCurrencyEditHelper : public TkvFilterTextEditHelper {
  DECLARE_CLASS_META(TkvFilterCurrencyEditHelper, TkvFilterTextEditHelper, TkvFilterCurrencyEditHelperMeta)
};

// The unit's start-up and shut-down: the currency editor in the editor
// registry and its filter helper with the filter edits controller.
void kvCurrencyEditInitialization();
void kvCurrencyEditFinalization();
