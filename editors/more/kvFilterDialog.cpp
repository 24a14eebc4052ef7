#include "editors/more/kvFilterDialog.h"

#include <memory>
#include <set>

#include "data/kvFilterConsts.h"
#include "editors/more/kvFilterControlStrs.h"
#include "foundation/kvControls.h"
#include "foundation/kvVariants.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvFilterDialog)

namespace {

bool IsPatternOperator(BuilderOperator AOperator) { return AOperator == boLike || AOperator == boNotLike; }

// A comparison or pattern condition (a Null test is an equal or not equal one).
bool IsSimpleCondition(const TkvCustomFilterCriteriaItem* AItem) {
  const auto* condition = dynamic_cast<const TkvFilterCriteriaItem*>(AItem);
  return condition && condition->OperatorKind() <= coNotLike;
}

TObject* LinkOf(const TkvCustomFilterCriteriaItem* AItem) {
  return static_cast<const TkvFilterCriteriaItem*>(AItem)->GetItemLink();
}

TLabel* NewLabel(TWinControl* AParent, const TRect& ABounds) {
  auto* label = new TLabel(AParent);
  label->SetBoundsRect(ABounds);
  label->SetParent(AParent);
  return label;
}

}  // namespace

bool FilterExceedsCustomDialog(const TkvFilterCriteria* ACriteria) {
  if (!ACriteria) return false;
  const TkvFilterCriteriaItemList* root = ACriteria->Root();
  if (root->BoolOperatorKind() != cjAnd) return true;
  std::set<TObject*> links;
  for (int i = 0; i < root->GetCount(); ++i) {
    const TkvCustomFilterCriteriaItem* child = root->GetItem(i);
    TObject* link = nullptr;
    if (child->IsItemList()) {
      const auto* list = static_cast<const TkvFilterCriteriaItemList*>(child);
      if (list->GetCount() != 2 || (list->BoolOperatorKind() != cjAnd && list->BoolOperatorKind() != cjOr))
        return true;
      if (!IsSimpleCondition(list->GetItem(0)) || !IsSimpleCondition(list->GetItem(1))) return true;
      link = LinkOf(list->GetItem(0));
      if (LinkOf(list->GetItem(1)) != link) return true;
    } else {
      if (!IsSimpleCondition(child)) return true;
      link = LinkOf(child);
    }
    if (!links.insert(link).second) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The form
// ---------------------------------------------------------------------------

TkvFilterDialog::TkvFilterDialog(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  Font()->SetName("MS Sans Serif");
  Font()->SetSize(8);
  SetClientWidth(414);
  SetClientHeight(175);
  SetOnCloseQuery(TCloseQueryEvent(this, &TkvFilterDialog::FormCloseQuery));

  lblTitle = NewLabel(this, TRect(8, 8, 8 + 87, 8 + 13));
  // The line goes first, so that the column's caption (opaque) covers it.
  bvlLine = new TBevel(this);
  bvlLine->SetShape(bsTopLine);
  bvlLine->SetBounds(8, 34, 396, 4);
  bvlLine->SetParent(this);
  lblColumnCaption = NewLabel(this, TRect(8, 27, 8 + 4, 27 + 13));
  lblColumnCaption->SetTransparent(false);
  lblSingle = NewLabel(this, TRect(8, 134, 8 + 4, 134 + 13));
  lblSeries = NewLabel(this, TRect(8, 153, 8 + 4, 153 + 13));
  lblEdit1PlaceHolder = NewLabel(this, TRect(208, 46, 208 + 193, 46 + 21));
  lblEdit1PlaceHolder->SetAutoSize(false);
  lblEdit1PlaceHolder->SetBounds(208, 46, 193, 21);
  lblEdit1PlaceHolder->SetVisible(false);
  lblEdit2PlaceHolder = NewLabel(this, TRect(208, 96, 208 + 193, 96 + 21));
  lblEdit2PlaceHolder->SetAutoSize(false);
  lblEdit2PlaceHolder->SetBounds(208, 96, 193, 21);
  lblEdit2PlaceHolder->SetVisible(false);

  auto newList = [this](int ATop) {
    auto* list = new TkvComboBox(this);
    list->Properties()->SetDropDownListStyle(lsFixedList);
    list->SetBounds(8, ATop, 193, list->Height());
    list->SetParent(this);
    list->Properties()->SetOnChange(TNotifyEvent(this, &TkvFilterDialog::OperatorChanged));
    return list;
  };
  cbOperator1 = newList(46);
  cbOperator2 = newList(96);
  fLine1.List = cbOperator1;
  fLine2.List = cbOperator2;

  rbAnd = new TkvRadioButton(this);
  rbAnd->SetBounds(56, 74, 60, 17);
  rbAnd->SetParent(this);
  rbAnd->SetChecked(true);
  rbOr = new TkvRadioButton(this);
  rbOr->SetBounds(120, 74, 65, 17);
  rbOr->SetParent(this);

  btnOK = new TkvButton(this);
  btnOK->SetBounds(248, 144, 75, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnOK->SetParent(this);
  btnCancel = new TkvButton(this);
  btnCancel->SetBounds(330, 144, 75, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetParent(this);

  cbOperator1->SetTabOrder(0);
  rbAnd->SetTabOrder(1);
  rbOr->SetTabOrder(2);
  cbOperator2->SetTabOrder(3);
  btnOK->SetTabOrder(4);
  btnCancel->SetTabOrder(5);
}

void TkvFilterDialog::DoShow() {
  // The first operator list starts with the focus.
  if (cbOperator1->CanFocus()) SetActiveControl(cbOperator1);
  TForm::DoShow();
}

TkvFilterDialog::~TkvFilterDialog() {
  // The editors' properties events point here; they go with the form's other components.
  cbOperator1->Properties()->SetOnChange(TNotifyEvent());
  cbOperator2->Properties()->SetOnChange(TNotifyEvent());
}

BuilderOperator TkvFilterDialog::LineOperator(int ALine) const {
  const TLine& line = Line(ALine);
  const Integer index = line.List->ItemIndex();
  if (index < 0 || index >= static_cast<Integer>(line.Operators.size())) return boNone;
  return line.Operators[static_cast<size_t>(index)];
}

void TkvFilterDialog::SelectOperator(int ALine, BuilderOperator AOperator) {
  TLine& line = Line(ALine);
  Integer index = -1;
  for (size_t i = 0; i < line.Operators.size(); ++i)
    if (line.Operators[i] == AOperator) {
      index = static_cast<Integer>(i);
      break;
    }
  line.List->SetItemIndex(index);
  UpdateWildcards();
}

void TkvFilterDialog::FillOperatorList(int ALine, bool AWithEmptyEntry) {
  TLine& line = Line(ALine);
  line.Operators.clear();
  TStrings* items = line.List->Properties()->Items();
  items->BeginUpdate();
  items->Clear();
  if (AWithEmptyEntry) {
    items->Add(String());
    line.Operators.push_back(boNone);
  }
  for (int op = boEquals; op <= boFuture; ++op) {
    if (!DialogOperators.Contains(static_cast<BuilderOperator>(op))) continue;
    String caption;
    BuilderOperatorCaption(op, caption);
    items->Add(caption);
    line.Operators.push_back(static_cast<BuilderOperator>(op));
  }
  items->EndUpdate();
  line.List->Properties()->SetDropDownRows(items->Count());
}

TkvCustomEdit* TkvFilterDialog::CreateValueEditor(const TLabel* APlaceHolder, int ATabOrder) {
  TkvCustomEdit* edit = DialogHelper->CreateValueEditor(DialogProperties, nullptr);
  if (!edit) return nullptr;
  InsertComponent(edit);
  edit->SetBoundsRect(APlaceHolder->BoundsRect());
  edit->SetParent(this);
  // Its place in the tab order moves the controls after it on by one.
  edit->SetTabOrder(ATabOrder);
  return edit;
}

void TkvFilterDialog::ShowCondition(int ALine, TkvFilterCriteriaItem* ACondition) {
  SelectOperator(ALine, CriteriaToBuilderOperator(ACondition->OperatorKind(),
                                                  ACondition->IsNullValue(ACondition->Value())));
  TkvCustomEdit* edit = LineEdit(ALine);
  DialogHelper->WriteEditValue(edit, edit->ActiveProperties(), ACondition->Value());
}

void TkvFilterDialog::Prepare(TkvFilterCriteria* ACriteria, TObject* AItemLink,
                              TkvCustomEditProperties* AEditProperties, TkvFilterEditHelperClass AHelper,
                              TkvValueTypeClass AValueTypeClass, const String& ACaption) {
  DialogCriteria = ACriteria;
  DialogHelper = AHelper;
  DialogProperties = AEditProperties;
  DialogValueType = AValueTypeClass;

  BuilderOperatorSet operators;
  DialogHelper->GetOperatorSet(AEditProperties, AValueTypeClass, operators, false);
  if (!ACriteria->SupportsLike()) {
    operators.Exclude(boLike);
    operators.Exclude(boNotLike);
  }
  DialogOperators = operators;

  SetCaption(LoadLocalizedResString(kvSFilterDialogCaption));
  lblTitle->SetCaption(LoadLocalizedResString(kvSFilterDialogRows));
  btnOK->SetCaption(LoadLocalizedResString(kvSFilterDialogOK));
  btnCancel->SetCaption(LoadLocalizedResString(kvSFilterDialogCancel));
  const String use = LoadLocalizedResString(kvSFilterDialogUse);
  lblSingle->SetCaption(use + " " + Utf8Char(ACriteria->UnderscoreWildcard()) + " " +
                        LoadLocalizedResString(kvSFilterDialogSingleCharacter));
  lblSeries->SetCaption(use + " " + Utf8Char(ACriteria->PercentWildcard()) + " " +
                        LoadLocalizedResString(kvSFilterDialogCharactersSeries));

  FillOperatorList(1, false);
  if (DialogOperators.Contains(boLike) && AValueTypeClass && AValueTypeClass->IsStringType())
    SelectOperator(1, boLike);
  else if (DialogOperators.Contains(boEquals))
    SelectOperator(1, boEquals);
  else
    cbOperator1->SetItemIndex(fLine1.Operators.empty() ? -1 : 0);
  FillOperatorList(2, true);
  cbOperator2->SetItemIndex(0);

  ValueEdit1 = CreateValueEditor(lblEdit1PlaceHolder, 1);
  rbAnd->SetCaption(LoadLocalizedResString(kvSFilterBoolOperatorAnd));
  rbOr->SetCaption(LoadLocalizedResString(kvSFilterBoolOperatorOr));
  ValueEdit2 = CreateValueEditor(lblEdit2PlaceHolder, 5);
  if (!ValueEdit1 || !ValueEdit2) return;

  lblColumnCaption->SetCaption(ACaption + " ");
  if (TkvFilterCriteriaItem* condition = ACriteria->FindItemByItemLink(AItemLink)) {
    ShowCondition(1, condition);
    TkvFilterCriteriaItemList* list = condition->Parent();
    if (list && list != ACriteria->Root() && list->GetCount() > 1) {
      // The list's other condition, when it concerns the same item: a list
      // that mixes items (a filter the dialog does not fit) gives line 2
      // nothing of another item's, nor the first condition a second time.
      auto* second = dynamic_cast<TkvFilterCriteriaItem*>(list->GetItem(1));
      if (second && second != condition && second->GetItemLink() == condition->GetItemLink()) {
        (list->BoolOperatorKind() == cjAnd ? rbAnd : rbOr)->SetChecked(true);
        ShowCondition(2, second);
      }
    }
  }
  UpdateWildcards();
}

void TkvFilterDialog::UpdateWildcards() {
  bool pattern = false;
  for (int i = 1; i <= 2; ++i) {
    const bool linePattern = IsPatternOperator(LineOperator(i));
    pattern = pattern || linePattern;
    TkvCustomEdit* edit = LineEdit(i);
    auto* text = edit ? dynamic_cast<TkvCustomTextEditProperties*>(edit->ActiveProperties()) : nullptr;
    if (!text || !DialogCriteria) continue;
    TLine& line = Line(i);
    // What the column's editor accepts stays: only the wildcards come and go.
    if (!line.HasBaseChars) {
      line.BaseChars = text->ValidChars();
      line.HasBaseChars = true;
    }
    TkvCharSet chars = line.BaseChars;
    if (linePattern)
      for (char32_t wildcard : {DialogCriteria->PercentWildcard(), DialogCriteria->UnderscoreWildcard()})
        if (wildcard < 256) chars.set(wildcard);
    if (chars != text->ValidChars()) text->SetValidChars(chars);
  }
  lblSingle->SetVisible(pattern);
  lblSeries->SetVisible(lblSingle->Visible());
}

void TkvFilterDialog::OperatorChanged(TObject*) { UpdateWildcards(); }

void TkvFilterDialog::ReadLineValue(int ALine, Variant& AValue, String& AText) {
  AValue = Variant::Null();
  AText.clear();
  const BuilderOperator op = LineOperator(ALine);
  // A blank test takes no value: what its editor holds plays no part.
  if (op == boNone || op == boBlank || op == boNotBlank) return;
  TkvCustomEdit* edit = LineEdit(ALine);
  DialogHelper->ReadEditValue(edit, edit->ActiveProperties(), AValue, AText);
  CheckFilterValue(edit, AValue, op, DialogHelper, DialogValueType);
}

void TkvFilterDialog::FormCloseQuery(TObject*, bool&) {
  if (ModalResult() != mrOk) return;
  for (TkvCustomEdit* edit : {ValueEdit1, ValueEdit2}) {
    if (!edit) continue;
    try {
      edit->ValidateEdit(true);
    } catch (...) {
      if (edit->CanFocusNow()) edit->SetFocus();
      throw;
    }
  }
  if (btnOK->CanFocus()) btnOK->SetFocus();
  ReadLineValue(1, Value1, ValueText1);
  ReadLineValue(2, Value2, ValueText2);
}

void TkvFilterDialog::AddLine(TkvFilterCriteriaItemList* AParent, TObject* AItemLink, BuilderOperator AOperator,
                              const Variant& AValue, const String& AText) {
  Variant value = AValue;
  BuilderOperator op = AOperator;
  if (op == boBlank || op == boNotBlank) {
    op = op == boBlank ? boEquals : boNotEquals;
    value = Variant::Null();
  }
  const String display = VarIsNullOrEmptyString(value) ? LoadLocalizedResString(kvSFilterBlankCaption) : AText;
  DialogCriteria->AddItem(AParent, AItemLink, BuilderToCriteriaOperator(op), value, display);
}

void TkvFilterDialog::WriteConditions(TObject* AItemLink) {
  TkvFilterCriteriaItemList* root = DialogCriteria->Root();
  const BuilderOperator op1 = LineOperator(1), op2 = LineOperator(2);
  DialogCriteria->BeginUpdate();
  try {
    root->SetBoolOperatorKind(cjAnd);
    DialogCriteria->RemoveItemsByItemLink(AItemLink);
    if (op1 != boNone && op2 != boNone) {
      TkvFilterCriteriaItemList* list = root->AddItemList(rbOr->Checked() ? cjOr : cjAnd);
      AddLine(list, AItemLink, op1, Value1, ValueText1);
      AddLine(list, AItemLink, op2, Value2, ValueText2);
    } else if (op1 != boNone) {
      AddLine(root, AItemLink, op1, Value1, ValueText1);
    } else if (op2 != boNone) {
      AddLine(root, AItemLink, op2, Value2, ValueText2);
    }
  } catch (...) {
    DialogCriteria->EndUpdate();
    throw;
  }
  DialogCriteria->EndUpdate();
}

// ---------------------------------------------------------------------------
// Showing it
// ---------------------------------------------------------------------------

bool ShowCustomFilterDialog(TkvFilterCriteria* ACriteria, TObject* AItemLink, TkvCustomEditProperties* AEditProperties,
                            const TFont* AFont, TkvLookAndFeel* ALookAndFeel, TkvValueTypeClass AValueTypeClass,
                            const String& ACaption) {
  if (!ACriteria || !AEditProperties) return false;
  TkvFilterEditHelperClass helper = FilterEditsController()->GetHelperClass(AEditProperties->ClassType());
  if (!helper) return false;
  std::unique_ptr<TkvFilterDialog> dialog(new TkvFilterDialog(Application));
  dialog->Prepare(ACriteria, AItemLink, AEditProperties, helper, AValueTypeClass, ACaption);
  if (!dialog->ValueEdit1 || !dialog->ValueEdit2) return false;
  if (ALookAndFeel) {
    for (TkvCustomEdit* edit : {static_cast<TkvCustomEdit*>(dialog->cbOperator1),
                                static_cast<TkvCustomEdit*>(dialog->cbOperator2), dialog->ValueEdit1,
                                dialog->ValueEdit2})
      edit->GetStyle()->LookAndFeel()->SetMaster(ALookAndFeel);
    dialog->rbAnd->LookAndFeel()->SetMaster(ALookAndFeel);
    dialog->rbOr->LookAndFeel()->SetMaster(ALookAndFeel);
    dialog->btnOK->LookAndFeel()->SetMaster(ALookAndFeel);
    dialog->btnCancel->LookAndFeel()->SetMaster(ALookAndFeel);
  }
  if (AFont) ScaleFormToFont(dialog.get(), AFont);
  const bool ok = dialog->ShowModal() == mrOk;
  if (ok) dialog->WriteConditions(AItemLink);
  return ok;
}
