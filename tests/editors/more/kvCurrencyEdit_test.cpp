// The currency editor under German settings: the number rules, the characters
// it takes, the separators typed, Null and its text, the decimals stored, the
// bounds, a text that is no number, the filter helper and the registration.
#include <gtest/gtest.h>

#include <cmath>

#include "editors/kvEditConsts.h"
#include "editors/more/kvCurrencyEdit.h"
#include "platform/rtl/Classes.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/LocaleFixtures.h"

namespace {

class TTestCurrencyEdit : public TkvCurrencyEdit {
 public:
  using TkvCurrencyEdit::TkvCurrencyEdit;
  using TkvCustomCurrencyEdit::IsValidChar;
};

class CurrencyEditTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    fLocale = std::make_unique<FormatSettingsScope>(TFormatSettings::German());
  }
  void TearDown() override {
    ContainerWindowTest::TearDown();
    fLocale.reset();
  }
  TTestCurrencyEdit* Add(int y = 10) {
    auto* e = new TTestCurrencyEdit(Form);
    e->SetBounds(10, y, 150, 21);
    e->SetParent(Form);
    return e;
  }
  TTestCurrencyEdit* AddFocused() {
    auto* e = Add();
    Add(50);
    ShowForm();
    e->SetFocus();
    Pump();
    return e;
  }

 private:
  std::unique_ptr<FormatSettingsScope> fLocale;
};

TEST_F(CurrencyEditTest, ParseCurrencyTextTakesNumbersADoubleHolds) {
  TkvCurrencyEditProperties p(nullptr);
  struct {
    const char* Text;
    bool Accepted;
    double Value;
  } cases[] = {
      {"1.234,5", true, 1234.5}, {"1,5E3", true, 1500},  {"-12", true, -12},     {"", true, 0},
      {"...", true, 0},          {"0", true, 0},         {"abc", false, 0},      {"1,2,3", false, 0},
      {"1e400", false, 0},       {"1e-400", false, 0},   {"1,7E308", true, 1.7e308}, {"1.7e308", false, 0},
  };
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(p.ParseCurrencyText(c.Text, value), c.Accepted) << c.Text;
    EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
  }
}

TEST_F(CurrencyEditTest, IsAcceptableTextCountsDecimalsBeforeTheExponent) {
  auto* e = Add();
  struct {
    const char* Text;
    bool Acceptable;
  } cases[] = {{"1,23", true}, {"1,234", false}, {"1,5E3", true}, {"1,55e3", true}, {"1,555E3", false},
               {"12", true},   {",", false},      {"1,5E", false}, {"x", false},    {"", true}};
  for (const auto& c : cases) EXPECT_EQ(e->IsAcceptableText(c.Text), c.Acceptable) << c.Text;
  e->Properties()->SetDecimalPlaces(0);
  EXPECT_FALSE(e->IsAcceptableText("1,5"));
  EXPECT_TRUE(e->IsAcceptableText("15"));
}

TEST_F(CurrencyEditTest, IsValidCharJudgesTheTextTheCharacterWouldMake) {
  auto* e = AddFocused();
  struct {
    const char* Text;
    int SelStart, SelLength;
    WideChar Char;
    bool Accepted;
  } cases[] = {
      {"1,23", 4, 0, '4', false},  // a third decimal
      {"1,23", 0, 0, '4', true},   // the integer part of the same text
      {"1,23", 3, 1, '9', true},   // a decimal typed over a decimal
      {"", 0, 0, '-', true},       // "-" into an empty editor
      {"12", 0, 2, '-', true},     // "-" over the whole text
      {"12", 2, 0, '-', false},    // "12-" is no number
      {"12", 0, 0, ',', true},
      {"1", 1, 0, 'x', false},
      {"1", 1, 0, '.', false},     // not a character of a number here
      {"1,5", 1, 0, ',', false},   // a second separator
  };
  for (const auto& c : cases) {
    e->SetText(c.Text);
    e->SetSelStart(c.SelStart);
    e->SetSelLength(c.SelLength);
    EXPECT_EQ(e->IsValidChar(c.Char), c.Accepted) << c.Text << " + " << char(c.Char) << " at " << c.SelStart;
  }
  e->Properties()->SetUseThousandSeparator(true);
  e->SetText("1");
  e->SetSelStart(1);
  EXPECT_TRUE(e->IsValidChar('.')) << "the thousand separator with UseThousandSeparator";
}

TEST_F(CurrencyEditTest, PointAndCommaTypedGiveTheLocalesSeparators) {
  auto* e = AddFocused();
  InputText("1.5");
  Pump();
  EXPECT_EQ(e->Text(), "1,5") << "\".\" enters the decimal separator";
  e->SetText("");
  e->Properties()->SetUseThousandSeparator(true);
  InputText("1.000,5");
  Pump();
  EXPECT_EQ(e->Text(), "1.000,5") << "with thousand separators \".\" stays \".\"";
  EXPECT_DOUBLE_EQ(e->Value(), 1000.5);
}

TEST_F(CurrencyEditTest, NullNullStringAndTheNonNullableZero) {
  auto* e = Add();
  auto* other = Add(50);
  e->Properties()->SetNullString("leer");
  ShowForm();
  e->SetFocus();
  Pump();
  InputText("12");
  Pump();
  e->SetSelStart(0);
  e->SetSelLength(2);
  Key(VK_DELETE);
  other->SetFocus();
  Pump();
  EXPECT_TRUE(VarIsNull(e->EditValue()));
  EXPECT_EQ(e->Value(), 0);
  EXPECT_EQ(e->Text(), "leer");
  // A text equal to NullString is no amount, even where it would read as one.
  e->Properties()->SetNullString("0");
  Variant value;
  e->DisplayValueToEditValue(Variant(String("0")), value, false);
  EXPECT_TRUE(VarIsNull(value));
  e->Properties()->SetNullable(false);
  e->DisplayValueToEditValue(Variant(String("0")), value, false);
  EXPECT_EQ(VarType(value), varDouble);
  EXPECT_EQ(value.AsDouble(), 0);
  e->SetEditValue(Variant::Null());
  EXPECT_EQ(e->Text(), "0,00 €") << "a non-nullable editor shows the formatted zero";
  // A value the format cannot take shows as it is.
  Variant shown;
  e->Properties()->EditValueToDisplayValue(Variant(String("abc")), shown, false);
  EXPECT_EQ(VarToStr(shown), "abc");
}

TEST_F(CurrencyEditTest, DecimalPlacesAssignedAreStoredEvenAtTheLocalesValue) {
  TkvCurrencyEditProperties p(nullptr);
  EXPECT_EQ(p.DecimalPlaces(), 2) << "the locale's currency decimals";
  EXPECT_FALSE(p.AssignedValues()->DecimalPlaces());
  int changes = 0;
  p.SetOnPropertiesChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  p.SetDecimalPlaces(2);
  EXPECT_TRUE(p.AssignedValues()->DecimalPlaces());
  EXPECT_EQ(changes, 1);
  p.SetDecimalPlaces(2);
  EXPECT_EQ(changes, 1);
  TkvCurrencyEditProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_TRUE(copy.AssignedValues()->DecimalPlaces());
  p.AssignedValues()->RestoreDefaults();
  EXPECT_FALSE(p.AssignedValues()->DecimalPlaces());

  for (bool assigned : {true, false}) {
    auto* source = Add();
    auto* read = Add(50);
    if (assigned) source->Properties()->SetDecimalPlaces(2);
    source->Properties()->SetNullString("leer");
    source->SetEditValue(Variant(12.5));
    TMemoryStream stream;
    stream.WriteComponent(source);
    const String bytes(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    EXPECT_EQ(bytes.find("DecimalPlaces") != String::npos, assigned);
    EXPECT_EQ(bytes.find("Text"), String::npos) << "the currency editor stores no text";
    stream.SetPosition(0);
    stream.ReadComponent(read);
    EXPECT_EQ(read->Properties()->AssignedValues()->DecimalPlaces(), assigned);
    EXPECT_EQ(read->Properties()->NullString(), "leer");
    EXPECT_DOUBLE_EQ(read->Value(), 12.5);
    delete source;
    delete read;
  }
}

TEST_F(CurrencyEditTest, ValueIsBroughtIntoTheBounds) {
  auto* e = AddFocused();
  e->Properties()->SetMinValue(10);
  e->SetValue(5);
  EXPECT_DOUBLE_EQ(e->EditValue().AsDouble(), 10) << "only MinValue: 5 stores 10";
  e->SelectAll();
  InputText("5");
  Pump();
  EXPECT_DOUBLE_EQ(e->Value(), 5) << "the typed amount while modified";
  e->ApplyEditFormat();
  EXPECT_DOUBLE_EQ(e->Value(), 10) << "ApplyEditFormat raises a typed 5 to 10";
  EXPECT_FALSE(e->UserAction());
  e->Properties()->SetMaxValue(20);
  e->SetValue(25);
  EXPECT_DOUBLE_EQ(e->EditValue().AsDouble(), 20);
}

TEST_F(CurrencyEditTest, ATextThatIsNoNumberFailsValidationWithTheFrameworksText) {
  TkvCurrencyEditProperties p(nullptr);
  Variant display(String("12a"));
  String errorText;
  bool error = false;
  p.ValidateDisplayValue(display, errorText, error, nullptr);
  EXPECT_TRUE(error);
  EXPECT_EQ(errorText, "Invalid input value. Use escape key to abandon changes");
  display = Variant(String("1.234,56"));
  errorText.clear();
  p.ValidateDisplayValue(display, errorText, error, nullptr);
  EXPECT_FALSE(error);

  auto* e = AddFocused();
  e->SetEditingText("12a");
  try {
    e->ValidateEdit(true);
    FAIL() << "no validation error";
  } catch (const EkvEditValidationError& err) {
    EXPECT_EQ(String(err.Message()), LoadLocalizedResString(kvSEditInvalidInput));
  }
}

TEST_F(CurrencyEditTest, FilterHelperAndRegistration) {
  EXPECT_EQ(FilterEditsController()->GetHelperClass(TkvCurrencyEditProperties::StaticClass()),
            TkvFilterCurrencyEditHelper::StaticClass());
  auto helper = TkvFilterCurrencyEditHelper::StaticClass();
  EXPECT_EQ(helper->GetEditorClass(), TkvCurrencyEdit::StaticClass());
  BuilderOperatorSet ops;
  helper->GetOperatorSet(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops, kvFilterComparisons + kvFilterBlanks);
  helper->GetOperatorSet(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops, kvFilterComparisons + kvFilterBlanks + kvFilterRangesAndLists);
  TkvCurrencyEditProperties source(nullptr), prepared(nullptr);
  source.SetMinValue(3);
  source.SetMaxValue(9);
  source.SetNullable(false);
  source.SetNullString("leer");
  prepared.Assign(&source);
  helper->PrepareProperties(&prepared, &source, false);
  EXPECT_EQ(prepared.MinValue(), 0);
  EXPECT_EQ(prepared.MaxValue(), 0);
  EXPECT_TRUE(prepared.Nullable());
  EXPECT_EQ(prepared.NullString(), "");
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvCurrencyEditProperties::StaticClass()), 0);
}

}  // namespace
