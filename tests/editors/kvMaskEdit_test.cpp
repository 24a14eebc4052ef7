// The mask editor's settings and control: kind and mask kept together or
// cleared, the bounds it forces, a mask that does not compile, the text shown
// with and without the focus, validation, the filter helper and registration.
#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "data/kvDataStorage.h"
#include "editors/kvEditConsts.h"
#include "editors/kvMaskEdit.h"
#include "platform/rtl/Classes.h"

namespace {

class MaskEditTest : public ContainerWindowTest {
 protected:
  TkvMaskEdit* AddEdit(int y = 10) {
    auto* e = new TkvMaskEdit(Form);
    e->SetBounds(10, y, 200, 21);
    e->SetParent(Form);
    return e;
  }
  static void SetMask(TkvMaskEdit* e, TkvEditMaskKind AKind, const char* AMask) {
    e->Properties()->SetMaskKind(AKind);
    e->Properties()->SetEditMask(AMask);
  }
};

TEST_F(MaskEditTest, KindAndMaskRules) {
  auto* e = AddEdit();
  TkvMaskEditProperties* p = e->Properties();
  EXPECT_TRUE(p->ValidateOnEnter());
  EXPECT_TRUE(p->CaseInsensitive());
  p->SetEditMask("(99) 00-00;0;_");
  EXPECT_TRUE(p->IsMasked());
  // A mask of the standard family is no regular expression: the kind's change clears it.
  p->SetMaskKind(emkRegExpr);
  EXPECT_EQ(p->EditMask(), "");
  EXPECT_EQ(e->Mode()->ModeKind(), emkRegExpr);
  // Between the two regular-expression kinds the mask stays.
  p->SetEditMask("\\d+");
  p->SetMaskKind(emkRegExprEx);
  EXPECT_EQ(p->EditMask(), "\\d+");
  // Kind and mask assigned together survive the change of family.
  TkvMaskEditProperties source(nullptr);
  source.SetEditMask("00-00");
  p->Assign(&source);
  EXPECT_EQ(p->MaskKind(), emkStandard);
  EXPECT_EQ(p->EditMask(), "00-00");
  EXPECT_EQ(e->Mode()->ModeKind(), emkStandard);
  EXPECT_EQ(e->Mode()->Mask(), "00-00");
  // Blanks are no mask.
  for (const char* blank : {"", " ", "\t\r\n", "\f "}) EXPECT_TRUE(TkvCustomMaskEditProperties::IsMaskBlank(blank));
  EXPECT_FALSE(TkvCustomMaskEditProperties::IsMaskBlank(" 0"));
}

TEST_F(MaskEditTest, MaxLengthReadsZeroAndCaseInsensitiveIsForced) {
  auto* e = AddEdit();
  TkvMaskEditProperties* p = e->Properties();
  p->SetMaxLength(5);
  EXPECT_EQ(p->MaxLength(), 5);
  p->SetEditMask("00-00");
  EXPECT_EQ(p->MaxLength(), 0);
  p->SetMaxLength(7);
  EXPECT_EQ(p->MaxLength(), 0);
  p->SetEditMask("");
  p->SetMaxLength(7);
  EXPECT_EQ(p->MaxLength(), 7) << "without a mask the limit is the text editor's";
  p->SetCaseInsensitive(false);
  EXPECT_FALSE(p->CaseInsensitive());
  p->SetCharCase(ecUpperCase);
  EXPECT_TRUE(p->CaseInsensitive());
  p->SetCaseInsensitive(false);
  EXPECT_TRUE(p->CaseInsensitive()) << "a converted case compares without case";
}

TEST_F(MaskEditTest, AMaskThatDoesNotCompileKeepsTheOldOne) {
  auto* e = AddEdit();
  SetMask(e, emkRegExpr, "\\d+");
  int changes = 0;
  e->Properties()->SetOnPropertiesChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, this));
  try {
    e->Properties()->SetEditMask("a**");
    FAIL() << "no error";
  } catch (const EkvMaskEditError& error) {
    TkvRegExpr engine;
    String expected = "Regular expression errors:";
    try {
      engine.Compile("a**");
    } catch (const EkvRegExprError& e2) {
      for (const auto& item : e2.Errors()) expected += "\r\n" + item.FullText();
    }
    EXPECT_EQ(String(error.Message()), expected);
    EXPECT_EQ(String(error.Message()).rfind("Regular expression errors:\r\nLine1, Char", 0), 0u) << error.Message();
  }
  EXPECT_EQ(e->Properties()->EditMask(), "\\d+");
  EXPECT_EQ(e->Mode()->Mask(), "\\d+");
  EXPECT_EQ(changes, 0);
}

TEST_F(MaskEditTest, FocusedAndUnfocusedDisplay) {
  auto* e = AddEdit();
  auto* other = AddEdit(40);
  SetMask(e, emkStandard, "(99) 00-00;0;_");
  ShowForm();
  other->SetFocus();
  Pump();
  e->SetEditValue(Variant(String("1234")));
  EXPECT_EQ(e->Text(), "1234  ") << "unfocused: the value without literals or blanks";
  e->SetFocus();
  Pump();
  EXPECT_EQ(e->Text(), "(12) 34-__");
  EXPECT_EQ(e->GetDisplayText(), "1234  ");
  other->SetFocus();
  Pump();
  EXPECT_EQ(e->Text(), "1234  ");
  e->Properties()->SetAlwaysShowBlanksAndLiterals(true);
  e->SetEditValue(Variant(String("1234")));
  EXPECT_EQ(e->Text(), "(12) 34-__");
  // The grid's unfocused cell text comes from the properties alone.
  Variant shown;
  e->Properties()->EditValueToDisplayValue(Variant(String("5678")), shown, false);
  EXPECT_EQ(shown.AsString(), "(56) 78-__");
  e->Properties()->SetAlwaysShowBlanksAndLiterals(false);
  e->Properties()->EditValueToDisplayValue(Variant(String("5678")), shown, false);
  EXPECT_EQ(shown.AsString(), "5678  ");
}

TEST_F(MaskEditTest, ValidationAsksTheMode) {
  struct {
    TkvEditMaskKind Kind;
    const char* Mask;
    bool IgnoreMaskBlank;
    const char* Text;
    bool Valid;
  } cases[] = {
      {emkStandard, "(99) 00-00;0;_", false, "(12) 34-56", true},
      {emkStandard, "(99) 00-00;0;_", false, "(__) __-__", false},
      {emkStandard, "(99) 00-00;0;_", true, "(__) __-__", true},
      {emkStandard, "(99) 00-00;0;_", true, "(12) __-__", false},
      {emkRegExpr, "\\d\\d'-'\\d\\d", false, "", true},
      {emkRegExpr, "\\d\\d'-'\\d\\d", false, "12-3", false},
      {emkRegExpr, "\\d\\d'-'\\d\\d", true, "12-3", true},
      {emkRegExpr, "\\d\\d'-'\\d\\d", true, "12x", false},
      {emkRegExprEx, "'('\\d\\d\\d')'", false, "(", true},
      {emkRegExprEx, "'('\\d\\d\\d')'", false, "(12", false},
      {emkRegExprEx, "'('\\d\\d\\d')'", true, "(12", true},
      {emkRegExprEx, "'('\\d\\d\\d')'", false, "(123)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Mask) + " " + c.Text);
    auto* e = AddEdit();
    SetMask(e, c.Kind, c.Mask);
    e->Properties()->SetIgnoreMaskBlank(c.IgnoreMaskBlank);
    Variant value{String(c.Text)};
    String errorText;
    bool error = false;
    e->Properties()->ValidateDisplayValue(value, errorText, error, e);
    EXPECT_EQ(error, !c.Valid);
    if (!c.Valid) {
      EXPECT_EQ(errorText, "The edit value is invalid");
    }
    // Without an editor the properties' own mode answers the same.
    error = false;
    e->Properties()->ValidateDisplayValue(value, errorText, error, nullptr);
    EXPECT_EQ(error, !c.Valid);
    delete e;
  }
}

TEST_F(MaskEditTest, WithoutAMaskItIsTheTextEditor) {
  auto* e = AddEdit();
  e->Properties()->LookupItems()->Add("Apfel");
  ShowForm();
  e->SetFocus();
  Pump();
  EXPECT_TRUE(e->Properties()->UseLookupData());
  Key('A', "a");
  Key('P', "p");
  EXPECT_EQ(e->Text(), "Apfel") << "completed against the lookup items";
  e->Properties()->SetEditMask("\\d+");
  EXPECT_FALSE(e->Properties()->UseLookupData());
  EXPECT_EQ(e->Properties()->GetDisplayFormatOptions(), 0u);
  e->Properties()->SetEditMask("");
  EXPECT_EQ(e->Properties()->GetDisplayFormatOptions(), 1u);
}

// The field's edit mask stands in for a standard mask of the editor's own.
class TMaskProvider : public TkvCustomEditDefaultValuesProvider {
 public:
  String DefaultEditMask() override { return "00-00"; }
};

TEST_F(MaskEditTest, AStandardEditorWithoutAMaskUsesTheFieldsMask) {
  auto* e = AddEdit();
  TMaskProvider provider;
  e->Properties()->SetDefaultValuesProvider(&provider);
  EXPECT_EQ(e->Properties()->EditMask(), "00-00");
  EXPECT_EQ(e->Properties()->OwnEditMask(), "");
  ShowForm();
  e->SetFocus();
  Pump();
  EXPECT_EQ(e->Text(), "__-__");
  e->Properties()->SetEditMask("000");
  EXPECT_EQ(e->Properties()->EditMask(), "000");
  e->Properties()->SetEditMask("");
  e->Properties()->SetMaskKind(emkRegExpr);
  EXPECT_EQ(e->Properties()->EditMask(), "") << "a regular expression takes no field mask";
  EXPECT_FALSE(e->Properties()->IsMasked());
  e->Properties()->SetDefaultValuesProvider(nullptr);
}

TEST(MaskEditProperties, TheMaskSettingsComeBackFromAStream) {
  TkvMaskEditProperties source(nullptr);
  source.SetMaskKind(emkRegExpr);
  source.SetEditMask("\\d+");
  source.SetCaseInsensitive(false);
  source.SetIgnoreMaskBlank(true);
  source.SetAlwaysShowBlanksAndLiterals(true);
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteProperties(&source);
  }
  stream.SetPosition(0);
  TkvMaskEditProperties read(nullptr);
  TReader reader(&stream);
  reader.ReadProperties(&read);
  EXPECT_EQ(read.MaskKind(), emkRegExpr);
  EXPECT_EQ(read.EditMask(), "\\d+") << "the kind is read before the mask it compiles";
  EXPECT_FALSE(read.CaseInsensitive());
  EXPECT_TRUE(read.IgnoreMaskBlank());
  EXPECT_TRUE(read.AlwaysShowBlanksAndLiterals());
}

TEST(MaskEditFilterHelper, OperatorSetsAndPreparedProperties) {
  const auto* meta = static_cast<const TkvFilterEditHelperMeta*>(TkvFilterMaskEditHelper::StaticClass());
  EXPECT_EQ(meta->GetEditorClass(), TkvMaskEdit::StaticClass());
  TkvMaskEditProperties plain(nullptr), masked(nullptr);
  masked.SetEditMask("00-00");
  TkvValueTypeClass stringType = TkvStringValueType::StaticClass();
  TkvValueTypeClass integerType = TkvIntegerValueType::StaticClass();
  struct {
    TkvMaskEditProperties* Properties;
    TkvValueTypeClass ValueType;
    bool Extended;
    unsigned Bits;
  } cases[] = {
      {&masked, stringType, false, 1662},         {&plain, nullptr, false, 1662},
      {&plain, integerType, false, 1662},         {&plain, stringType, false, 1662 + 384},
      {&masked, stringType, true, 1662 + 30720}, {&plain, stringType, true, 1662 + 384 + 30720},
  };
  for (const auto& c : cases) {
    BuilderOperatorSet set;
    meta->GetOperatorSet(c.Properties, c.ValueType, set, c.Extended);
    EXPECT_EQ(set.Bits(), c.Bits);
  }
  // A plain regular expression becomes one that inserts its literals; a masked editor does not select all on entry.
  TkvMaskEditProperties source(nullptr), prepared(nullptr);
  source.SetMaskKind(emkRegExpr);
  source.SetEditMask("\\d+");
  meta->PrepareProperties(&prepared, &source, false);
  EXPECT_EQ(prepared.MaskKind(), emkRegExprEx);
  EXPECT_EQ(prepared.EditMask(), "\\d+");
  EXPECT_FALSE(prepared.AutoSelect());
  meta->PrepareProperties(&prepared, &plain, false);
  EXPECT_TRUE(prepared.AutoSelect());
}

TEST(MaskEditRegistration, TheMaskEditorAndItsFilterHelperAreRegistered) {
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvMaskEditProperties::StaticClass()), 0);
  EXPECT_EQ(static_cast<TClass>(FilterEditsController()->GetHelperClass(TkvMaskEditProperties::StaticClass())),
            TkvFilterMaskEditHelper::StaticClass());
  EXPECT_EQ(TkvMaskEditProperties(nullptr).GetContainerClass(), TkvMaskEdit::StaticClass());
}

}  // namespace
