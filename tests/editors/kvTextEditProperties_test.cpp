// The text edit properties as tables: the display text (echo, case, formats,
// a value the numeric conversion refuses), thousand separators, the edit
// format's precedence, bounds and their check, acceptable texts by editing
// style, the view style, and the assigned flags through Assign and a stream.
#include <gtest/gtest.h>

#include <memory>

#include "editors/kvTextEdit.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/LocaleFixtures.h"

namespace {

// A kind with a settable editing style, a numeric value and thousand
// separators where asked, publishing the formats and bounds as the spin and
// currency editors do.
class TTestTextProperties : public TkvTextEditProperties {
 public:
  using TkvTextEditProperties::TkvTextEditProperties;
  Byte Style = kvesFreeText;
  bool Numeric = false;
  bool Thousands = false;
  Byte GetEditingStyle() override { return HideCursor() ? kvesNoEdit : Style; }
  bool IsEditValueNumeric() override { return Numeric; }
  bool IsThousandSeparatorUsed(bool) override { return Thousands; }
  bool PublishesProperty(const String& AName) const override {
    return AName == "DisplayFormat" || AName == "EditFormat" || AName == "MaxValue" || AName == "MinValue" ||
           TkvTextEditProperties::PublishesProperty(AName);
  }
};

// Defaults a data binding would give.
class TProvider : public TkvCustomEditDefaultValuesProvider {
 public:
  TProvider() : TkvCustomEditDefaultValuesProvider(nullptr) {}
  String DisplayFormatValue, EditFormatValue;
  bool OwnText = false, Currency = false;
  String DefaultDisplayFormat() override { return DisplayFormatValue; }
  String DefaultEditFormat() override { return EditFormatValue; }
  bool ProvidesOwnText() override { return OwnText; }
  bool DefaultIsCurrency() override { return Currency; }
};

TFormatSettings English() {
  TFormatSettings fs = TFormatSettings::German();
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  return fs;
}

TEST(TextEditProperties, DisplayTextByEchoCaseAndFormat) {
  FormatSettingsScope locale(TFormatSettings::German());
  struct TCase {
    const char* Name;
    TkvEditEchoMode Echo;
    WideChar PasswordChar;
    TEditCharCase Case;
    bool Numeric;
    const char* DisplayFormat;
    Variant Value;
    const char* Expected;
  };
  const TCase cases[] = {
      {"plain", eemNormal, 0, ecNormal, false, nullptr, Variant("Abc"), "Abc"},
      {"upper case", eemNormal, 0, ecUpperCase, false, nullptr, Variant("straße"), "STRAßE"},
      {"lower case", eemNormal, 0, ecLowerCase, false, nullptr, Variant("ÄBC"), "äbc"},
      {"password, #0 echoes stars", eemPassword, 0, ecNormal, false, nullptr, Variant("abc"), "***"},
      {"password counts characters", eemPassword, u'•', ecNormal, false, nullptr, Variant("äöü"), "•••"},
      {"password ignores the case", eemPassword, 0, ecUpperCase, false, nullptr, Variant("ab"), "**"},
      {"null", eemNormal, 0, ecNormal, false, nullptr, Variant::Null(), ""},
      {"number with display format", eemNormal, 0, ecNormal, true, "0.00", Variant(1.5), "1,50"},
      {"number without format", eemNormal, 0, ecNormal, true, nullptr, Variant(2.25), "2,25"},
      {"number text with display format", eemNormal, 0, ecNormal, true, "#,##0", Variant("1234"), "1.234"},
      {"numeric kind, empty text", eemNormal, 0, ecNormal, true, "0.00", Variant(""), ""},
  };
  for (const TCase& c : cases) {
    TTestTextProperties p(nullptr);
    p.SetEchoMode(c.Echo);
    p.SetPasswordChar(c.PasswordChar);
    p.SetCharCase(c.Case);
    p.Numeric = c.Numeric;
    if (c.DisplayFormat) p.SetDisplayFormat(c.DisplayFormat);
    EXPECT_EQ(p.GetDisplayText(c.Value, false), c.Expected) << c.Name;
  }
}

TEST(TextEditProperties, AValueTheNumericConversionRefusesShowsAsItsPlainText) {
  FormatSettingsScope locale(TFormatSettings::German());
  TTestTextProperties p(nullptr);
  p.Numeric = true;
  p.SetDisplayFormat("0.00");
  const Variant date = VarFromDateTime(EncodeDate(2026, 12, 29));
  Variant display;
  try {
    p.EditValueToDisplayValue(date, display, false);
    ADD_FAILURE() << "the conversion itself refuses a date";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Could not convert to numeric value");
  }
  EXPECT_EQ(p.GetDisplayText(date, false), DateTimeToStr(EncodeDate(2026, 12, 29)))
      << "filtering and searching see the date's text";
  TkvEditStyle style(nullptr, true, nullptr, cssNormal);
  std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, true));
  EXPECT_EQ(data->DisplayValueToText(date), DateTimeToStr(EncodeDate(2026, 12, 29))) << "and so does painting";
  EXPECT_EQ(p.GetDisplayText(Variant("abc"), false), "abc") << "a text that is no number is shown as it is";
}

TEST(TextEditProperties, ThousandSeparators) {
  FormatSettingsScope locale(English());
  const std::pair<const char*, const char*> cases[] = {
      {"1234567.5", "1,234,567.5"}, {"-1234", "-1,234"},   {"123", "123"},       {"1234E5", "1,234E5"},
      {"12.5e-3", "12.5e-3"},       {" 1234 ", " 1,234 "}, {"1,2,34", "1,234"}, {"", ""},
      {"1234.56789", "1,234.56789"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(InsertThousandSeparators(in), out) << in;

  TTestTextProperties p(nullptr);
  p.Numeric = true;
  p.Thousands = true;
  const std::pair<Variant, const char*> editing[] = {
      {Variant(1234567.5), "1,234,567.5"}, {Variant(-1234), "-1,234"}, {Variant(123), "123"},
      {Variant("9876543"), "9,876,543"}};
  for (const auto& [value, out] : editing) EXPECT_EQ(p.NumberToText(value, true), out) << out;
  p.Thousands = false;
  EXPECT_EQ(p.NumberToText(Variant(1234567.5), true), "1234567.5") << "without separators in use";
}

TEST(TextEditProperties, EditFormatPrecedence) {
  struct TCase {
    const char* Name;
    const char* EditFormat;     // assigned when not null
    const char* DisplayFormat;  // assigned when not null
    bool UseDisplayFormat;
    const char* ProviderEdit;
    const char* ProviderDisplay;
    bool OwnText, Currency, WithProvider;
    const char* Format;
    bool IsCurrency, ProviderFormats;
  };
  const TCase cases[] = {
      {"assigned edit format wins", "0.0", "0.00", true, "#", "#", true, true, true, "0.0", false, false},
      {"the provider's own text", nullptr, "0.00", true, "#", "", true, false, true, "", false, true},
      {"the provider's edit format", nullptr, "0.00", true, "#.#", "", false, false, true, "#.#", false, false},
      {"display format used when editing", nullptr, "0.00", true, "", "", false, true, true, "0.00", false, false},
      {"display format dropped", nullptr, "0.00", false, "", "", false, true, true, "", false, false},
      {"provider's display format", nullptr, nullptr, true, "", "0.000", false, true, true, "0.000", false, false},
      {"no format: the provider's currency", nullptr, nullptr, true, "", "", false, true, true, "", true, false},
      {"no format, no provider", nullptr, nullptr, true, "", "", false, true, false, "", false, false},
  };
  for (const TCase& c : cases) {
    TTestTextProperties p(nullptr);
    TProvider provider;
    provider.EditFormatValue = c.ProviderEdit;
    provider.DisplayFormatValue = c.ProviderDisplay;
    provider.OwnText = c.OwnText;
    provider.Currency = c.Currency;
    if (c.WithProvider) p.SetDefaultValuesProvider(&provider);
    if (c.EditFormat) p.SetEditFormat(c.EditFormat);
    if (c.DisplayFormat) p.SetDisplayFormat(c.DisplayFormat);
    p.SetUseDisplayFormatWhenEditing(c.UseDisplayFormat);
    bool isCurrency = true, providerFormats = true;
    String format = "stale";
    p.GetEditFormatInfo(isCurrency, providerFormats, format, nullptr);
    EXPECT_EQ(format, c.Format) << c.Name;
    EXPECT_EQ(isCurrency, c.IsCurrency) << c.Name;
    EXPECT_EQ(providerFormats, c.ProviderFormats) << c.Name;
    p.SetDefaultValuesProvider(nullptr);
  }
}

TEST(TextEditProperties, BoundsAndTheirCheck) {
  struct TCase {
    const char* Name;
    bool MinAssigned;
    double Min;
    bool MaxAssigned;
    double Max;
    const char* Text;
    bool Active0, Active1, Defined, Error;
  };
  const TCase cases[] = {
      {"only the lower bound", true, 5, false, 0, "3", true, false, true, true},
      {"lower bound, above", true, 5, false, 0, "1000", true, false, true, false},
      {"equality passes", true, 5, false, 0, "5", true, false, true, false},
      {"only the upper bound", false, 0, true, -2, "-1", false, true, true, true},
      {"neither, both zero", false, 0, false, 0, "-100", false, false, false, false},
      {"both, inside", true, 1, true, 10, "10", true, true, true, false},
      {"both, above", true, 1, true, 10, "10.5", true, true, true, true},
      {"both, below", true, 1, true, 10, "0", true, true, true, true},
      {"both assigned but empty range", true, 3, true, 3, "100", false, false, false, false},
      {"not a number", true, 5, false, 0, "abc", true, false, true, false},
      {"empty text", true, 5, false, 0, "", true, false, true, false},
  };
  FormatSettingsScope locale(English());
  for (const TCase& c : cases) {
    TTestTextProperties p(nullptr);
    p.Numeric = true;
    if (c.MinAssigned) p.SetMinValue(c.Min);
    if (c.MaxAssigned) p.SetMaxValue(c.Max);
    EXPECT_EQ(p.IsValueBoundsActive(0), c.Active0) << c.Name;
    EXPECT_EQ(p.IsValueBoundsActive(1), c.Active1) << c.Name;
    EXPECT_EQ(p.IsValueBoundsDefined(), c.Defined) << c.Name;
    // Without an editor the properties convert the text themselves.
    Variant display = Variant(c.Text);
    String text;
    bool error = false;
    p.ValidateDisplayValue(display, text, error, nullptr);
    EXPECT_EQ(error, c.Error) << c.Name;
    if (c.Error) { EXPECT_EQ(text, "Value out of bounds") << c.Name; }
  }
}

TEST(TextEditProperties, AcceptableTextsByEditingStyle) {
  struct TCase {
    Byte Style;
    const char* Text;
    bool Valid;
    const char* Rewritten;
  };
  const TCase cases[] = {
      {kvesFreeText, "anything", true, "ANYTHING"}, {kvesMustMatch, "apple", true, "APPLE"},
      {kvesMustMatch, "Pear", false, "Pear"},       {kvesMustMatch, "", true, ""},
      {kvesFixedList, "APRICOT", true, "APRICOT"},  {kvesFixedList, "apr", false, "apr"},
      {kvesNoEdit, "pear", true, "PEAR"},
  };
  for (const TCase& c : cases) {
    TTestTextProperties p(nullptr);
    p.Style = c.Style;
    p.SetCharCase(ecUpperCase);
    p.LookupItems()->Add("Apple");
    p.LookupItems()->Add("apricot");
    Variant value = Variant(c.Text);
    EXPECT_EQ(p.IsDisplayValueValid(value, true), c.Valid) << int(c.Style) << " " << c.Text;
    EXPECT_EQ(VarToStr(value), c.Rewritten) << int(c.Style) << " " << c.Text;
  }
  TTestTextProperties p(nullptr);
  Variant number = Variant(12);
  EXPECT_TRUE(p.IsEditValueValid(number, false)) << "a value that is no text is valid";
  EXPECT_EQ(VarType(number), VarType(Variant(12))) << "and is not rewritten";
}

TEST(TextEditProperties, ViewStyleLivesInTheButtonsViewStyleAndHideCursor) {
  struct TCase {
    TkvTextEditViewStyle Style;
    Byte ButtonsViewStyle;
    bool HideCursor;
    Byte EditingStyle;
  };
  const TCase cases[] = {{vsNormal, 0, false, kvesFreeText},
                         {vsHideCursor, 0, true, kvesNoEdit},
                         {vsButtonsOnly, 1, true, kvesNoEdit},
                         {vsButtonsAutoWidth, 2, true, kvesNoEdit}};
  for (const TCase& c : cases) {
    TkvTextEditProperties p(nullptr);
    int changes = 0;
    p.SetOnPropertiesChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
    if (c.Style != vsNormal) p.SetViewStyle(vsHideCursor == c.Style ? vsButtonsOnly : vsHideCursor);
    changes = 0;
    p.SetViewStyle(c.Style);
    EXPECT_EQ(p.ButtonsViewStyle(), c.ButtonsViewStyle) << int(c.Style);
    EXPECT_EQ(p.HideCursor(), c.HideCursor) << int(c.Style);
    EXPECT_EQ(p.ViewStyle(), c.Style) << int(c.Style);
    EXPECT_EQ(p.GetEditingStyle(), c.EditingStyle) << int(c.Style);
    EXPECT_LE(changes, 1) << "one change for the two places";
  }
  TkvTextEditProperties p(nullptr);
  p.SetButtonsViewStyle(2);
  EXPECT_EQ(p.ViewStyle(), vsButtonsAutoWidth) << "read from the buttons view style first";
}

TEST(TextEditProperties, MaxLengthAndItsDefault) {
  TTestTextProperties p(nullptr);
  class TLengthProvider : public TProvider {
   public:
    Integer DefaultMaxLength() override { return 40; }
  } provider;
  p.SetDefaultValuesProvider(&provider);
  EXPECT_EQ(p.MaxLength(), 40) << "the provider's while not assigned";
  int changes = 0;
  p.SetOnPropertiesChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  p.SetMaxLength(-3);
  EXPECT_EQ(p.MaxLength(), 0) << "a negative length is stored as 0, and assigned";
  EXPECT_TRUE(p.AssignedValues()->MaxLength());
  EXPECT_EQ(changes, 1);
  p.SetMaxLength(0);
  EXPECT_EQ(changes, 1) << "the same value again changes nothing";
  p.SetDefaultValuesProvider(nullptr);
}

TEST(TextEditProperties, AssignCopiesOnlyWhatTheSourceAssigned) {
  TTestTextProperties source(nullptr), target(nullptr);
  source.SetDisplayFormat("");
  source.SetMaxLength(0);
  source.SetMinValue(5);
  source.SetCharCase(ecLowerCase);
  source.SetEchoMode(eemPassword);
  source.SetPasswordChar(u'#');
  source.LookupItems()->Add("b");
  source.LookupItems()->Add("a");
  source.SetLookupItemsSorted(true);
  source.SetImeName("ime");
  target.SetMaxValue(100);
  target.SetEditFormat("0.0");
  int changes = 0;
  target.SetOnPropertiesChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, &changes));
  target.Assign(&source);
  EXPECT_EQ(changes, 1) << "one change for the whole assignment";
  const TkvTextEditPropertiesValues* v = target.AssignedValues();
  EXPECT_TRUE(v->DisplayFormat());
  EXPECT_TRUE(v->MaxLength());
  EXPECT_TRUE(v->MinValue());
  EXPECT_FALSE(v->MaxValue()) << "the target's own flags are cleared";
  EXPECT_FALSE(v->EditFormat());
  EXPECT_EQ(target.MaxValue(), 0);
  EXPECT_EQ(target.MinValue(), 5);
  EXPECT_EQ(target.CharCase(), ecLowerCase);
  EXPECT_EQ(target.EchoMode(), eemPassword);
  EXPECT_EQ(target.PasswordChar(), u'#');
  EXPECT_EQ(target.LookupItems()->CommaText(), "a,b");
  EXPECT_TRUE(target.LookupItemsSorted());
  EXPECT_EQ(target.ImeName(), "ime");

  TTestTextProperties fresh(nullptr);
  fresh.SetMinValue(3);
  fresh.AssignedValues()->RestoreDefaults();
  EXPECT_FALSE(fresh.AssignedValues()->MinValue()) << "RestoreDefaults clears the flags";
}

TEST(TextEditProperties, AssignedFlagsComeBackFromAStream) {
  struct TCase {
    const char* Name;
    bool Published;  // the class streams the formats and bounds
    void (*Setup)(TkvCustomTextEditProperties&);
    bool DisplayFormat, EditFormat, MaxLength, MaxValue, MinValue;
  };
  const TCase cases[] = {
      {"an empty display format keeps its flag", true,
       [](TkvCustomTextEditProperties& p) { p.SetDisplayFormat(""); }, true, false, false, false, false},
      {"a display format implies its flag", true,
       [](TkvCustomTextEditProperties& p) { p.SetDisplayFormat("0.0"); }, true, false, false, false, false},
      {"a zero bound keeps its flag", true, [](TkvCustomTextEditProperties& p) { p.SetMinValue(0); }, false, false,
       false, false, true},
      {"bounds with values", true,
       [](TkvCustomTextEditProperties& p) {
         p.SetMaxValue(7.5);
         p.SetEditFormat("");
       },
       false, true, false, true, false},
      {"MaxLength 0 comes back through its value", false,
       [](TkvCustomTextEditProperties& p) { p.SetMaxLength(0); }, false, false, true, false, false},
      {"an unpublished format is not streamed", false,
       [](TkvCustomTextEditProperties& p) { p.SetDisplayFormat(""); }, false, false, false, false, false},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TkvCustomTextEditProperties> source, read;
    if (c.Published) {
      source = std::make_unique<TTestTextProperties>(nullptr);
      read = std::make_unique<TTestTextProperties>(nullptr);
    } else {
      source = std::make_unique<TkvTextEditProperties>(nullptr);
      read = std::make_unique<TkvTextEditProperties>(nullptr);
    }
    c.Setup(*source);
    TMemoryStream stream;
    {
      TWriter writer(&stream);
      writer.WriteProperties(source.get());
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperties(read.get());
    const TkvTextEditPropertiesValues* v = read->AssignedValues();
    EXPECT_EQ(v->DisplayFormat(), c.DisplayFormat) << c.Name;
    EXPECT_EQ(v->EditFormat(), c.EditFormat) << c.Name;
    EXPECT_EQ(v->MaxLength(), c.MaxLength) << c.Name;
    EXPECT_EQ(v->MaxValue(), c.MaxValue) << c.Name;
    EXPECT_EQ(v->MinValue(), c.MinValue) << c.Name;
    EXPECT_EQ(read->DisplayFormat(), c.Published ? source->DisplayFormat() : String()) << c.Name;
    EXPECT_EQ(read->MaxValue(), source->MaxValue()) << c.Name;
  }

  TkvTextEditProperties source(nullptr);
  source.SetCharCase(ecUpperCase);
  source.SetEchoMode(eemPassword);
  source.SetPasswordChar(u'x');
  source.LookupItems()->Add("Apple");
  source.LookupItems()->Add("apricot");
  source.SetIncrementalSearch(false);
  source.SetHideSelection(false);
  source.SetImeMode(imHira);
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteProperties(&source);
  }
  stream.SetPosition(0);
  TkvTextEditProperties read(nullptr);
  TReader reader(&stream);
  reader.ReadProperties(&read);
  EXPECT_EQ(read.CharCase(), ecUpperCase);
  EXPECT_EQ(read.EchoMode(), eemPassword);
  EXPECT_EQ(read.PasswordChar(), u'x');
  EXPECT_EQ(read.LookupItems()->CommaText(), "Apple,apricot");
  EXPECT_FALSE(read.IncrementalSearch());
  EXPECT_FALSE(read.HideSelection());
  EXPECT_EQ(read.ImeMode(), imHira);
}

// What an older form stream holds: the display format's flag under its former name.
class TLegacyStream : public TPersistent {
 protected:
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "IsDisplayFormatAssigned", TReaderProc(), [](TWriter* w) { w->WriteBoolean(true); }, true);
  }
};

TEST(TextEditProperties, TheFormerDisplayFormatFlagIsReadButNotWritten) {
  TLegacyStream legacy;
  TMemoryStream stream;
  {
    TWriter writer(&stream);
    writer.WriteProperties(&legacy);
  }
  stream.SetPosition(0);
  TTestTextProperties read(nullptr);
  TReader reader(&stream);
  reader.ReadProperties(&read);
  EXPECT_TRUE(read.AssignedValues()->DisplayFormat());
  TMemoryStream again;
  {
    TWriter writer(&again);
    writer.WriteProperties(&read);
  }
  const String bytes(static_cast<const char*>(again.Memory()), size_t(again.Size()));
  EXPECT_EQ(bytes.find("IsDisplayFormatAssigned"), String::npos);
  EXPECT_NE(bytes.find("AssignedValues"), String::npos) << "the flag goes under its own name";
}

TEST(TextEditProperties, ChangesAndLocaleChanges) {
  TkvTextEditProperties p(nullptr);
  int changes = 0;
  bool inProgress = false;
  p.SetOnPropertiesChanged(TNotifyEvent::Function(
      [&](TObject*) {
        ++changes;
        inProgress = p.FormatChangeInProgress();
      },
      &changes));
  p.LookupItems()->Add("x");
  EXPECT_EQ(changes, 1) << "filling the items in place is a change";
  p.SetFixedListIncrementalTyping(false);
  EXPECT_EQ(changes, 1) << "outside the fixed-list style this is no change";
  FormatController().UpdateFormats();
  p.FormatChanged();
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(inProgress);
  EXPECT_FALSE(p.FormatChangeInProgress());
  EXPECT_TRUE(p.FindLookupText("X"));
  EXPECT_FALSE(p.FindLookupText("y"));
  EXPECT_TRUE(p.CompareDisplayValues(Variant("a"), Variant("a")));
  EXPECT_FALSE(p.CompareDisplayValues(Variant("a"), Variant("A"))) << "display texts compare case-sensitively";
  EXPECT_EQ(p.GetSupportedOperations() & 0x15E, 0x15E);
  EXPECT_EQ(p.GetValidationErrorText(1), "Value out of bounds");
}

}  // namespace

// The assigned-value flags ask their owner's class which properties it publishes.
TEST(EditPropertiesValues, APropertyIsPublishedWhereTheOwnersClassStreamsIt) {
  TkvCustomEditProperties base(nullptr);
  TkvTextEditProperties text(nullptr);
  const struct {
    TkvCustomEditProperties* owner;
    const char* name;
    bool published;
  } cases[] = {
      {&base, "ReadOnly", false},        {&base, "MaxLength", false}, {&text, "ReadOnly", true},
      {&text, "MaxLength", true},        {&text, "ValidateOnEnter", true}, {&text, "DisplayFormat", false},
      {&text, "NoSuchProperty", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.owner->AssignedValues()->IsPropertyPublished(c.name), c.published)
        << c.owner->ClassName() << "." << c.name;
}

