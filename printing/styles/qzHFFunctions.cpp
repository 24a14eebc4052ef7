// Header and footer functions, their library and the shared format lists.
#include "printing/styles/qzHFFunctions.h"

#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/kvClasses.h"
#include "printing/base/qzPSUtl.h"

// --- texts ------------------------------------------------------------------------------

static const char* const sqzHFUnknown = "Unknown";
static const char* const sqzHFOf = "Of";
static const char* const sqzHFPageNumberTemplate = "Page #";
static const char* const sqzHFPageNumber = "Page Number";
static const char* const sqzHFTotalPagesTemplate = "Total Pages";
static const char* const sqzHFTotalPages = "Total Pages";
static const char* const sqzHFPageOfPagesTemplate = "Page # of Pages #";
static const char* const sqzHFPageOfPages = "Page # of Pages #";
static const char* const sqzHFMachineNameTemplate = "Machine Name";
static const char* const sqzHFMachineName = "Machine Name";
static const char* const sqzHFUserNameTemplate = "User Name";
static const char* const sqzHFUserName = "User Name";
static const char* const sqzHFDateTimeTemplate = "Date & Time Printed";
static const char* const sqzHFDateTimeHint = "Date and Time Printed";
static const char* const sqzHFDateTime = "Date and Time";
static const char* const sqzHFDateTemplate = "Date Printed";
static const char* const sqzHFDate = "Date";
static const char* const sqzHFTimeTemplate = "Time Printed";
static const char* const sqzHFTime = "Time";
static const char* const sqzHFPage = "&Page";
static const char* const sqzHFConfidential = "Confidential";
static const char* const sqzHFCreatedBy = "Created By ";
static const char* const sqzHFCreatedOn = "Created On ";
static const char* const sqzHFPrintedBy = "Printed By ";
static const char* const sqzHFPrintedOn = "Printed On ";
static const char* const sqzHFLastPrinted = "Last Printed ";

// --- page numbers and dates ----------------------------------------------------------

String FormatPageNumber(Int64 Number, TqzPageNumberFormat Format) {
  // Numbers past the letters' and roman numerals' own caps are written in digits anyway.
  if (Number >= 1 && Number <= std::numeric_limits<int>::max()) switch (Format) {
      case pnfChars: return IntToLetters(int(Number), false);
      case pnfUpperChars: return IntToLetters(int(Number), true);
      case pnfRoman: return IntToRoman(int(Number), false);
      case pnfUpperRoman: return IntToRoman(int(Number), true);
      case pnfNumeral: break;
    }
  return IntToStr(Number);
}

String FormatDateWithLocale(const String& APicture, TDateTime ADateTime) {
  if (APicture.empty()) return String();
  try {
    return GetDateFormat(0, ADateTime, &APicture);
  } catch (const Exception&) {
    return String();
  }
}

String FormatTimeWithLocale(const String& APicture, TDateTime ADateTime) {
  if (APicture.empty()) return String();
  try {
    return GetTimeFormat(0, ADateTime, &APicture);
  } catch (const Exception&) {
    return String();
  }
}

String FormatDateTimeAsDate(const String& APicture, TDateTime ADateTime) { return FormatDateWithLocale(APicture, ADateTime); }
String FormatDateTimeAsTime(const String& APicture, TDateTime ADateTime) { return FormatTimeWithLocale(APicture, ADateTime); }

static void AddFormatted(TStrings* APictures, TStrings* AStrings, TDateTime ADateTime,
                         String (*AFormat)(const String&, TDateTime)) {
  if (!APictures || !AStrings) return;
  AStrings->BeginUpdate();
  try {
    for (int i = 0; i < APictures->Count(); ++i) AStrings->Add(AFormat(APictures->Strings(i), ADateTime));
  } catch (...) {
    AStrings->EndUpdate();
    throw;
  }
  AStrings->EndUpdate();
}

void AddFormattedDates(TStrings* APictures, TStrings* AStrings, TDateTime ADateTime) {
  AddFormatted(APictures, AStrings, ADateTime, FormatDateTimeAsDate);
}

void AddFormattedTimes(TStrings* APictures, TStrings* AStrings, TDateTime ADateTime) {
  AddFormatted(APictures, AStrings, ADateTime, FormatDateTimeAsTime);
}

// --- the format object -----------------------------------------------------------------

IMPLEMENT_CLASS(TqzHFFunctionFormatObject)

void TqzHFFunctionFormatObject::RestoreDefaults() {
  DateTime = Now();
  CurrentPage = 1;
  DateFormat = GetLocaleInfo(LOCALE_SLONGDATE);
  MachineName = GetLocalComputerName();
  PageNumberFormat = pnfNumeral;
  TimeFormat = GetLocaleInfo(LOCALE_STIMEFORMAT);
  TotalPages = 1;
  UserName = GetCurrentUserName();
}

IMPLEMENT_CLASS(TqzHFFunctionCustomCategory)
IMPLEMENT_CLASS(TqzHFFunctionPagesCategory)
IMPLEMENT_CLASS(TqzHFFunctionDateTimeCategory)
IMPLEMENT_CLASS(TqzHFFunctionAuthenticationCategory)

// --- functions ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzHFCustomFunction)

TqzHFCustomFunction::TqzHFCustomFunction() : fGlyph(new TBitmap()) {}

TqzHFCustomFunction::~TqzHFCustomFunction() { delete fGlyph; }

String TqzHFCustomFunction::Process(const String& ATemplate, const TqzHFFunctionFormatObject* AFormatObject) const {
  return AFormatObject ? DoProcess(ATemplate, *AFormatObject) : ATemplate;
}

String TqzHFCustomFunction::DoProcess(const String& ATemplate, const TqzHFFunctionFormatObject&) const {
  return ATemplate;
}

String TqzHFCustomFunction::GetDisplayName() const { return LoadLocalizedResString(sqzHFUnknown); }

void TqzHFCustomFunction::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TqzHFCustomFunction*>(Source)) {
    SetTemplate(source->fTemplate);
    fHint = source->fHint;
    fGlyph->Assign(source->fGlyph);
  } else {
    TPersistent::Assign(Source);
  }
}

void TqzHFCustomFunction::SetTemplate(const String& Value) {
  fTemplate = Value;
  if (fTemplate.empty()) return;
  if (fTemplate.front() != '[') fTemplate.insert(0, "[");
  if (fTemplate.back() != ']') fTemplate += ']';
}

void TqzHFCustomFunction::InitializeFunction(const char* const& ATemplate, const char* const& AHint,
                                             const char* AGlyphName) {
  // A build without the printing images keeps the function usable without its glyph.
  try {
    LoadBitmapFromImageModule(fGlyph, AGlyphName);
  } catch (const EResNotFound&) {
  }
  SetTemplate(LoadLocalizedResString(ATemplate));
  fHint = LoadLocalizedResString(AHint);
}

// In 64 bits: a start near the 32-bit limit goes on counting instead of wrapping.
static Int64 PageNumberOf(const TqzHFFunctionFormatObject& F) { return Int64(F.StartPageIndex) + F.CurrentPage - 1; }
static Int64 LastPageNumberOf(const TqzHFFunctionFormatObject& F) { return Int64(F.StartPageIndex) + F.TotalPages - 1; }

#define QZ_HF_FUNCTION_BODY(Cls, Template, Hint, Glyph, DisplayName)                                  \
  IMPLEMENT_CLASS(Cls)                                                                                \
  Cls::Cls() { InitializeFunction(Template, Hint, Glyph); }                                           \
  String Cls::GetDisplayName() const { return LoadLocalizedResString(DisplayName); }                  \
  String Cls::DoProcess(const String&, const TqzHFFunctionFormatObject& F) const

IMPLEMENT_CLASS(TqzHFPagesFunctions)
IMPLEMENT_CLASS(TqzHFAuthenticationFunctions)
IMPLEMENT_CLASS(TqzHFDateTimeFunctions)

QZ_HF_FUNCTION_BODY(TqzHFPageNumberFunction, sqzHFPageNumberTemplate, sqzHFPageNumber,
                    "IDB_QZPSFUNCTION_PAGENUMBER", sqzHFPageNumber) {
  return FormatPageNumber(PageNumberOf(F), F.PageNumberFormat);
}
QZ_HF_FUNCTION_BODY(TqzHFTotalPagesFunction, sqzHFTotalPagesTemplate, sqzHFTotalPages,
                    "IDB_QZPSFUNCTION_TOTALPAGES", sqzHFTotalPages) {
  return FormatPageNumber(LastPageNumberOf(F), F.PageNumberFormat);
}
QZ_HF_FUNCTION_BODY(TqzHFPageOfPagesFunction, sqzHFPageOfPagesTemplate, sqzHFPageOfPages,
                    "IDB_QZPSFUNCTION_PAGENUMBEROFPAGES", sqzHFPageOfPages) {
  return FormatPageNumber(PageNumberOf(F), F.PageNumberFormat) + " " + LoadLocalizedResString(sqzHFOf) + " " +
         FormatPageNumber(LastPageNumberOf(F), F.PageNumberFormat);
}
QZ_HF_FUNCTION_BODY(TqzHFMachineNameFunction, sqzHFMachineNameTemplate, sqzHFMachineName,
                    "IDB_QZPSFUNCTION_MACHINENAME", sqzHFMachineName) {
  return F.MachineName;
}
QZ_HF_FUNCTION_BODY(TqzHFUserNameFunction, sqzHFUserNameTemplate, sqzHFUserName, "IDB_QZPSFUNCTION_USERNAME",
                    sqzHFUserName) {
  return F.UserName;
}
QZ_HF_FUNCTION_BODY(TqzHFDateTimeFunction, sqzHFDateTimeTemplate, sqzHFDateTimeHint, "IDB_QZPSFUNCTION_DATETIME",
                    sqzHFDateTime) {
  return FormatDateTimeAsDate(F.DateFormat, F.DateTime) + " " + FormatDateTimeAsTime(F.TimeFormat, F.DateTime);
}
QZ_HF_FUNCTION_BODY(TqzHFDateFunction, sqzHFDateTemplate, sqzHFDateTemplate, "IDB_QZPSFUNCTION_DATE", sqzHFDate) {
  return FormatDateTimeAsDate(F.DateFormat, F.DateTime);
}
QZ_HF_FUNCTION_BODY(TqzHFTimeFunction, sqzHFTimeTemplate, sqzHFTimeTemplate, "IDB_QZPSFUNCTION_TIME", sqzHFTime) {
  return FormatDateTimeAsTime(F.TimeFormat, F.DateTime);
}
#undef QZ_HF_FUNCTION_BODY

// --- the library ------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzHFFunctionLibrary)

TqzHFFunctionLibrary::TqzHFFunctionLibrary() : fItems(std::make_unique<TStringList>()) {}

TqzHFFunctionLibrary::~TqzHFFunctionLibrary() { Clear(); }

TqzHFCustomFunction* TqzHFFunctionLibrary::GetFunction(int Index) const {
  return static_cast<TqzHFCustomFunction*>(fItems->Objects(Index));
}

TqzHFCustomFunction* TqzHFFunctionLibrary::Add(TClass AFunctionClass) {
  if (!AFunctionClass || !AFunctionClass->InheritsFrom(TqzHFCustomFunction::StaticClass()))
    throw EInvalidOperation("Not a header and footer function class");
  std::unique_ptr<TqzHFCustomFunction> function(static_cast<TqzHFCustomFunction*>(AFunctionClass->NewInstance()));
  fItems->AddObject(function->Template(), function.get());
  return function.release();
}

void TqzHFFunctionLibrary::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TqzHFFunctionLibrary*>(Source)) {
    if (source == this) return;
    Clear();
    for (int i = 0; i < source->Count(); ++i) Add(source->GetFunction(i)->ClassType());
  } else {
    TPersistent::Assign(Source);
  }
}

void TqzHFFunctionLibrary::Clear() {
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TqzHFFunctionLibrary::Delete(int Index) {
  TqzHFCustomFunction* function = GetFunction(Index);
  fItems->Delete(Index);
  delete function;
}

void TqzHFFunctionLibrary::EnumFunctions(TqzHFFunctionEnumProc AProc, void* AData) {
  if (!AProc) return;
  for (int i = 0; i < Count(); ++i) AProc(AData, this, GetFunction(i));
}

int TqzHFFunctionLibrary::IndexOfClass(TClass AClass) const {
  for (int i = 0; i < Count(); ++i)
    if (GetFunction(i)->ClassType() == AClass) return i;
  return -1;
}

TqzHFCustomFunction* TqzHFFunctionLibrary::FindByClass(TClass AClass) const {
  const int index = IndexOfClass(AClass);
  return index < 0 ? nullptr : GetFunction(index);
}

void TqzHFFunctionLibrary::GetTemplates(TStrings* AStrings) const {
  if (!AStrings) return;
  AStrings->BeginUpdate();
  for (int i = 0; i < Count(); ++i) AStrings->AddObject(GetFunction(i)->Template(), GetFunction(i));
  AStrings->EndUpdate();
}

int TqzHFFunctionLibrary::IndexOf(const String& ATemplate) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(fItems->Strings(i), ATemplate)) return i;
  return -1;
}

// One pass over the text: a block is the text from a "[" to the first "]"
// after it; a block that names a function is replaced by its value between
// spaces (or dropped when the value is empty), and values are never scanned.
// A function's value depends on the format object only, so a block met again
// in the text (a page number in every column, say) takes what it was replaced
// by the first time: the few different blocks are looked up once each.
String TqzHFFunctionLibrary::ProcessText(const String& AText, const TqzHFFunctionFormatObject* AFormatObject) const {
  struct TBlock {
    std::string_view text;
    bool named;
    String replacement;  // the value between spaces, or nothing
  };
  constexpr size_t kMetBlocks = 16;  // past them, the oldest gives way
  std::vector<TBlock> met;
  met.reserve(kMetBlocks);
  size_t looked = 0;
  String result;
  size_t copied = 0, i = 0;
  const size_t size = AText.size();
  while (i < size) {
    const size_t start = AText[i] == '[' ? i : AText.find('[', i);
    if (start == String::npos || start + 1 >= size) break;
    // A block met before is known by its text alone (its one "]" is its
    // last character), without a walk to the "]".
    const TBlock* block = nullptr;
    for (const TBlock& b : met)
      if (b.text.size() <= size - start && std::memcmp(AText.data() + start, b.text.data(), b.text.size()) == 0) {
        block = &b;
        break;
      }
    size_t stop;
    if (block) {
      stop = start + block->text.size() - 1;
    } else {
      stop = AText.find(']', start);
      if (stop == String::npos) break;
    }
    i = stop + 1;
    if (stop - start <= 1) continue;
    const std::string_view text(AText.data() + start, stop - start + 1);
    if (!block) {
      const String name(text);
      const int index = IndexOf(name);
      TBlock found{text, index >= 0, String()};
      if (index >= 0) {
        const String value = GetFunction(index)->Process(name, AFormatObject);
        if (!value.empty()) found.replacement = " " + value + " ";
      }
      const size_t slot = met.size() < kMetBlocks ? met.size() : looked % kMetBlocks;
      if (slot == met.size()) met.push_back(std::move(found));
      else met[slot] = std::move(found);
      block = &met[slot];
      ++looked;
    }
    if (!block->named) continue;
    if (copied == 0) result.reserve(AText.size());
    if (start > copied) result.append(AText, copied, start - copied);
    result.append(block->replacement);
    copied = i;
  }
  if (copied == 0) return AText;
  result.append(AText, copied, String::npos);
  return result;
}

IMPLEMENT_CLASS(TqzStandardHFFunctionLibrary)

void TqzStandardHFFunctionLibrary::AddStandardFunctions() {
  for (TClass c : {TqzHFPageNumberFunction::StaticClass(), TqzHFTotalPagesFunction::StaticClass(),
                   TqzHFPageOfPagesFunction::StaticClass(), TqzHFDateTimeFunction::StaticClass(),
                   TqzHFDateFunction::StaticClass(), TqzHFTimeFunction::StaticClass(),
                   TqzHFUserNameFunction::StaticClass(), TqzHFMachineNameFunction::StaticClass()})
    Add(c);
}

// --- process-wide state ------------------------------------------------------------------

TqzHFFunctionLibrary* HFFunctionLibrary = nullptr;
TqzHFFunctionFormatObject* HFFunctionFormatObject = nullptr;
static TqzHFFunctionLibrary* gOwnLibrary = nullptr;
static TqzHFFunctionFormatObject* gOwnFormatObject = nullptr;

void ExpandHFText(const String& AText, String& AResult) {
  AResult = HFFunctionLibrary ? HFFunctionLibrary->ProcessText(AText, HFFunctionFormatObject) : AText;
}

String ExpandHFText(const String& AText) {
  String result;
  ExpandHFText(AText, result);
  return result;
}

void GetHFFunctionTemplates(TStrings* AStrings) {
  if (HFFunctionLibrary) HFFunctionLibrary->GetTemplates(AStrings);
}

void SplitAutoHFTextEntry(const String& AEntry, String& ALeft, String& ACentre, String& ARight) {
  ALeft.clear(), ACentre.clear(), ARight.clear();
  String rest = AEntry;
  for (String* part : {&ALeft, &ACentre, &ARight}) {
    if (rest.empty()) break;
    const size_t comma = rest.find(',');
    *part = Trim(rest.substr(0, comma));
    rest = comma == String::npos ? String() : rest.substr(comma + 1);
  }
}

// --- the shared lists --------------------------------------------------------------------

TqzStringsFiller DateFormatsFiller = nullptr;
TqzStringsFiller TimeFormatsFiller = nullptr;
TqzStringsFiller DefaultAutoHFTextEntriesFiller = nullptr;
static TStringList* gDateFormats = nullptr;
static TStringList* gDefaultAutoHFTextEntries = nullptr;
static TStringList* gTimeFormats = nullptr;
static TStringList* gPageNumberFormatSamples = nullptr;

static String RemoveAll(String Text, const String& Part) { return ReplaceAll(Text, Part, ""); }

// Leading blanks, commas and full stops removed.
static String TrimDatePictureStart(const String& Picture) {
  const size_t first = Picture.find_first_not_of(" ,.");
  return first == String::npos ? String() : Picture.substr(first);
}

static String MonthPartOfLongDateFormat(const String& LongDate, const char* Kept) {
  String part;
  for (char c : LongDate)
    if (std::strchr(Kept, c) && c) part += c;
  return TrimDatePictureStart(Trim(part));
}

void FillDateFormats(TStrings* Strings) {
  const String s = GetLocaleInfo(LOCALE_SSHORTDATE), l = GetLocaleInfo(LOCALE_SLONGDATE);
  const String separator = GetLocaleInfo(LOCALE_SDATE);
  Strings->Clear();
  Strings->BeginUpdate();
  Strings->Add(s);
  String longWithDay = Trim(l);
  if (longWithDay.find("dddd") == String::npos) longWithDay = "dddd, " + longWithDay;
  Strings->Add(longWithDay);
  Strings->Add(TrimDatePictureStart(Trim(RemoveAll(l, "dddd"))));
  String otherYear = s;
  if (const size_t y4 = otherYear.find("yyyy"); y4 != String::npos) otherYear.replace(y4, 4, "yy");
  else if (const size_t y2 = otherYear.find("yy"); y2 != String::npos) otherYear.replace(y2, 2, "yyyy");
  Strings->Add(otherYear);
  Strings->Add("yyyy-MM-dd");
  Strings->Add("d-MMM-yy");
  Strings->Add(separator.empty() ? s : ReplaceAll(s, separator, separator == "/" ? "." : "/"));
  Strings->Add(MonthPartOfLongDateFormat(l, " M:\\.,/") + " yyyy");
  Strings->Add("d MMMM yyyy");
  Strings->Add(MonthPartOfLongDateFormat(l, " M:\\") + " yy");
  Strings->Add("MMM-yy");
  Strings->EndUpdate();
}

void FillTimeFormats(TStrings* Strings) {
  const String zero = GetLocaleInfo(LOCALE_ITLZERO);
  const int leadingZero = !zero.empty() && zero[0] >= '0' && zero[0] <= '9' ? zero[0] - '0' : 0;
  const String hour = leadingZero ? "hh" : "h", upperHour = leadingZero ? "HH" : "H";
  Strings->Clear();
  Strings->BeginUpdate();
  Strings->Add(hour + ":mm tt");
  Strings->Add(hour + ":mm:ss tt");
  Strings->Add(upperHour + ":mm");
  Strings->Add(upperHour + ":mm:ss");
  Strings->EndUpdate();
}

static TStrings* SharedList(TStringList*& List, TqzStringsFiller Filler) {
  if (!List) {
    auto list = std::make_unique<TStringList>();
    if (Filler) Filler(list.get());
    List = list.release();
  }
  return List;
}

void FillDefaultAutoHFTextEntries(TStrings* Strings) {
  auto templateOf = [](TClass c) {
    const TqzHFCustomFunction* f = HFFunctionLibrary ? HFFunctionLibrary->FindByClass(c) : nullptr;
    return f ? std::optional<String>(f->Template()) : std::nullopt;
  };
  const auto page = templateOf(TqzHFPageNumberFunction::StaticClass());
  const auto user = templateOf(TqzHFUserNameFunction::StaticClass());
  const auto date = templateOf(TqzHFDateFunction::StaticClass());
  const auto dateTime = templateOf(TqzHFDateTimeFunction::StaticClass());
  const auto pageOfPages = templateOf(TqzHFPageOfPagesFunction::StaticClass());
  const String pageWord = StripAccelerators(LoadLocalizedResString(sqzHFPage));
  const String pageAndDate =
      (page ? ", " + pageWord + " " + *page : String()) + (date ? ", " + *date : String());
  Strings->Clear();
  Strings->BeginUpdate();
  if (page) Strings->Add(", -" + *page + "- ,");
  Strings->Add((user ? *user : String()) + pageAndDate);
  Strings->Add(LoadLocalizedResString(sqzHFConfidential) + pageAndDate);
  if (user) Strings->Add(LoadLocalizedResString(sqzHFCreatedBy) + *user);
  if (dateTime) Strings->Add(LoadLocalizedResString(sqzHFCreatedOn) + *dateTime);
  if (user) Strings->Add(LoadLocalizedResString(sqzHFPrintedBy) + *user);
  if (dateTime) Strings->Add(LoadLocalizedResString(sqzHFPrintedOn) + *dateTime);
  if (dateTime) Strings->Add(LoadLocalizedResString(sqzHFLastPrinted) + *dateTime);
  if (pageOfPages) Strings->Add(pageWord + " " + *pageOfPages);
  Strings->EndUpdate();
}

TStrings* DefaultAutoHFTextEntries() { return SharedList(gDefaultAutoHFTextEntries, DefaultAutoHFTextEntriesFiller); }

TStrings* DateFormats() { return SharedList(gDateFormats, DateFormatsFiller); }
TStrings* TimeFormats() { return SharedList(gTimeFormats, TimeFormatsFiller); }

static void FillPageNumberFormatSamples(TStrings* Strings) {
  const char* samples[] = {"1, 2, 3, 4, 5, ...", "a, b, c, d, e, ...", "A, B, C, D, E, ...",
                           "i, ii, iii, iv, v, ...", "I, II, III, IV, V, ..."};
  for (int i = 0; i < 5; ++i) Strings->AddObject(samples[i], reinterpret_cast<TObject*>(NativeInt(i)));
}

TStrings* PageNumberFormatSamples() { return SharedList(gPageNumberFormatSamples, FillPageNumberFormatSamples); }

void qzHFFunctionsInitialization() {
  DateFormatsFiller = FillDateFormats;
  TimeFormatsFiller = FillTimeFormats;
  DefaultAutoHFTextEntriesFiller = FillDefaultAutoHFTextEntries;
  if (!gOwnLibrary) gOwnLibrary = new TqzStandardHFFunctionLibrary();
  if (!gOwnFormatObject) gOwnFormatObject = new TqzHFFunctionFormatObject();
  HFFunctionLibrary = gOwnLibrary;
  HFFunctionFormatObject = gOwnFormatObject;
}

void qzHFFunctionsFinalization() {
  if (HFFunctionLibrary == gOwnLibrary) HFFunctionLibrary = nullptr;
  if (HFFunctionFormatObject == gOwnFormatObject) HFFunctionFormatObject = nullptr;
  delete gOwnLibrary, gOwnLibrary = nullptr;
  delete gOwnFormatObject, gOwnFormatObject = nullptr;
  for (TStringList** list : {&gDateFormats, &gTimeFormats, &gPageNumberFormatSamples, &gDefaultAutoHFTextEntries}) delete *list, *list = nullptr;
}
