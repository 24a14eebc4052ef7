// The custom filter dialog: a small modal form that edits the filter of one
// column as at most two conditions joined by AND or OR, each an operator the
// column's filter helper offers and a value typed in the helper's editor.
// Also the test that tells whether a filter is simple enough for it.
#pragma once

#include <vector>

#include "editors/kvDropDownEdit.h"
#include "editors/kvFilterControlUtils.h"
#include "editors/kvTextEdit.h"
#include "editors/more/kvButtons.h"
#include "editors/more/kvRadioGroup.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TkvFilterDialog : public TForm {
  DECLARE_CLASS(TkvFilterDialog, TForm)
 public:
  explicit TkvFilterDialog(TComponent* AOwner);
  ~TkvFilterDialog() override;

  TLabel* lblTitle;
  TBevel* bvlLine;
  TLabel* lblColumnCaption;
  TLabel* lblSingle;
  TLabel* lblSeries;
  TLabel* lblEdit1PlaceHolder;
  TLabel* lblEdit2PlaceHolder;
  TkvComboBox* cbOperator1;
  TkvComboBox* cbOperator2;
  TkvButton* btnOK;
  TkvButton* btnCancel;
  TkvRadioButton* rbAnd;
  TkvRadioButton* rbOr;

  TkvFilterCriteria* DialogCriteria = nullptr;
  String ValueText1;
  String ValueText2;
  TkvCustomEdit* ValueEdit1 = nullptr;
  TkvCustomEdit* ValueEdit2 = nullptr;
  TkvFilterEditHelperClass DialogHelper = nullptr;
  TkvCustomEditProperties* DialogProperties = nullptr;
  BuilderOperatorSet DialogOperators;
  Variant Value1 = Variant::Null();
  Variant Value2 = Variant::Null();
  TkvValueTypeClass DialogValueType = nullptr;

  // The operator chosen on line 1 or 2; boNone for no choice or the empty entry.
  BuilderOperator LineOperator(int ALine) const;
  // Selects the entry of the operator on the line (none when the list lacks it).
  void SelectOperator(int ALine, BuilderOperator AOperator);
  // The editor of line 1 or 2.
  TkvCustomEdit* LineEdit(int ALine) const { return ALine == 1 ? ValueEdit1 : ValueEdit2; }

  // Fills the form for the column: texts, the operator lists, the value
  // editors, the column's conditions found in the criteria and the wildcard
  // hints (everything but showing it).
  void Prepare(TkvFilterCriteria* ACriteria, TObject* AItemLink, TkvCustomEditProperties* AEditProperties,
               TkvFilterEditHelperClass AHelper, TkvValueTypeClass AValueTypeClass, const String& ACaption);
  // Replaces the column's conditions by the lines (after OK).
  void WriteConditions(TObject* AItemLink);
  // The accepted wildcard characters of the editors and the hints follow the operators.
  void UpdateWildcards();

 protected:
  void DoShow() override;

 private:
  struct TLine {
    TkvComboBox* List = nullptr;
    std::vector<BuilderOperator> Operators;  // in the list's order
    // What the editor accepted before the wildcards were added to it.
    TkvCharSet BaseChars;
    bool HasBaseChars = false;
  };
  TLine& Line(int ALine) { return ALine == 1 ? fLine1 : fLine2; }
  const TLine& Line(int ALine) const { return ALine == 1 ? fLine1 : fLine2; }
  void FillOperatorList(int ALine, bool AWithEmptyEntry);
  TkvCustomEdit* CreateValueEditor(const TLabel* APlaceHolder, int ATabOrder);
  void ShowCondition(int ALine, TkvFilterCriteriaItem* ACondition);
  void AddLine(TkvFilterCriteriaItemList* AParent, TObject* AItemLink, BuilderOperator AOperator,
               const Variant& AValue, const String& AText);
  // Reads and checks the value of a line; raises what the editor or the check raises.
  void ReadLineValue(int ALine, Variant& AValue, String& AText);
  void OperatorChanged(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  TLine fLine1;
  TLine fLine2;
};

// True when the filter cannot be shown in the custom filter dialog: the root
// does not join with AND, or a child of the root is neither a condition with
// a comparison or pattern operator nor an AND or OR list of exactly two such
// conditions on one item, or two children concern the same item.
bool FilterExceedsCustomDialog(const TkvFilterCriteria* ACriteria);
// The name the grid knows the test by.
inline bool IsFilterTooComplexForCustomDialog(const TkvFilterCriteria* ACriteria) {
  return FilterExceedsCustomDialog(ACriteria);
}

// Shows the dialog for one column; True when the user pressed OK, and the
// column's conditions in the criteria were then replaced by the dialog's.
// False at once without criteria, without a helper for the properties' class
// or a value editor of it.
bool ShowCustomFilterDialog(TkvFilterCriteria* ACriteria, TObject* AItemLink, TkvCustomEditProperties* AEditProperties,
                            const TFont* AFont, TkvLookAndFeel* ALookAndFeel, TkvValueTypeClass AValueTypeClass,
                            const String& ACaption);
