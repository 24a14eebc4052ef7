// Header and footer functions: placeholders such as "[Page #]" or
// "[Date Printed]" in page header and footer texts, the library that expands
// them, the format object the printer fills before it draws a page's header
// and footer, the shared lists of date and time pictures and page-number
// samples, and the splitting of auto-text entries.
#pragma once

#include <memory>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPrnPg.h"


// A page number in a notation; numbers below 1 have no letters or roman
// numerals and are written in digits.
String FormatPageNumber(Int64 Number, TqzPageNumberFormat Format);

// What the functions compute their values from.
class TqzHFFunctionFormatObject : public TObject {
  DECLARE_CLASS(TqzHFFunctionFormatObject, TObject)
 public:
  TqzHFFunctionFormatObject() { RestoreDefaults(); }
  // Now, page 1 of 1, the locale's long date and time, digits, this machine and user.
  virtual void RestoreDefaults();

  int CurrentPage = 1;
  String DateFormat;
  TDateTime DateTime = 0;
  String MachineName;
  TqzPageNumberFormat PageNumberFormat = pnfNumeral;
  int StartPageIndex = 0;  // the number of the first page, set by the printer
  String TimeFormat;
  int TotalPages = 1;
  String UserName;
};

class TqzHFFunctionCustomCategory : public TObject {
  DECLARE_CLASS(TqzHFFunctionCustomCategory, TObject)
};
class TqzHFFunctionPagesCategory : public TqzHFFunctionCustomCategory {
  DECLARE_CLASS(TqzHFFunctionPagesCategory, TqzHFFunctionCustomCategory)
};
class TqzHFFunctionDateTimeCategory : public TqzHFFunctionCustomCategory {
  DECLARE_CLASS(TqzHFFunctionDateTimeCategory, TqzHFFunctionCustomCategory)
};
class TqzHFFunctionAuthenticationCategory : public TqzHFFunctionCustomCategory {
  DECLARE_CLASS(TqzHFFunctionAuthenticationCategory, TqzHFFunctionCustomCategory)
};

class TqzHFCustomFunction : public TPersistent {
  DECLARE_CLASS(TqzHFCustomFunction, TPersistent)
 public:
  TqzHFCustomFunction();
  ~TqzHFCustomFunction() override;

  // The value of the placeholder; the template itself without a format object.
  String Process(const String& ATemplate, const TqzHFFunctionFormatObject* AFormatObject) const;
  virtual TClass GetCategory() const { return TqzHFFunctionCustomCategory::StaticClass(); }
  virtual String GetDisplayName() const;
  void Assign(const TPersistent* Source) override;

  TBitmap* Glyph() const { return fGlyph; }
  const String& Hint() const { return fHint; }
  void SetHint(const String& Value) { fHint = Value; }
  const String& Template() const { return fTemplate; }
  // A text that is not empty is put in brackets unless it has them already.
  void SetTemplate(const String& Value);

 protected:
  virtual String DoProcess(const String& ATemplate, const TqzHFFunctionFormatObject& AFormatObject) const;
  // Template, hint and glyph of a function of the standard library.
  void InitializeFunction(const char* const& ATemplate, const char* const& AHint, const char* AGlyphName);

 private:
  TBitmap* fGlyph;
  String fHint;
  String fTemplate;
};

class TqzHFPagesFunctions : public TqzHFCustomFunction {
  DECLARE_CLASS(TqzHFPagesFunctions, TqzHFCustomFunction)
 public:
  TClass GetCategory() const override { return TqzHFFunctionPagesCategory::StaticClass(); }
};
class TqzHFAuthenticationFunctions : public TqzHFCustomFunction {
  DECLARE_CLASS(TqzHFAuthenticationFunctions, TqzHFCustomFunction)
 public:
  TClass GetCategory() const override { return TqzHFFunctionAuthenticationCategory::StaticClass(); }
};
class TqzHFDateTimeFunctions : public TqzHFCustomFunction {
  DECLARE_CLASS(TqzHFDateTimeFunctions, TqzHFCustomFunction)
 public:
  TClass GetCategory() const override { return TqzHFFunctionDateTimeCategory::StaticClass(); }
};

#define QZ_HF_FUNCTION(Cls, Base)                                                              \
  class Cls : public Base {                                                                    \
    DECLARE_CLASS(Cls, Base)                                                                   \
   public:                                                                                     \
    Cls();                                                                                     \
    String GetDisplayName() const override;                                                    \
                                                                                               \
   protected:                                                                                  \
    String DoProcess(const String& ATemplate, const TqzHFFunctionFormatObject& AFormatObject) const override; \
  };
QZ_HF_FUNCTION(TqzHFPageNumberFunction, TqzHFPagesFunctions)
QZ_HF_FUNCTION(TqzHFTotalPagesFunction, TqzHFPagesFunctions)
QZ_HF_FUNCTION(TqzHFPageOfPagesFunction, TqzHFPagesFunctions)
QZ_HF_FUNCTION(TqzHFMachineNameFunction, TqzHFAuthenticationFunctions)
QZ_HF_FUNCTION(TqzHFUserNameFunction, TqzHFAuthenticationFunctions)
QZ_HF_FUNCTION(TqzHFDateTimeFunction, TqzHFDateTimeFunctions)
QZ_HF_FUNCTION(TqzHFDateFunction, TqzHFDateTimeFunctions)
QZ_HF_FUNCTION(TqzHFTimeFunction, TqzHFDateTimeFunctions)
#undef QZ_HF_FUNCTION

class TqzHFFunctionLibrary;
using TqzHFFunctionEnumProc = void (*)(void* Data, TqzHFFunctionLibrary* Library, TqzHFCustomFunction* Function);

// Functions by template (compared without case), in the order they were added.
class TqzHFFunctionLibrary : public TPersistent {
  DECLARE_CLASS(TqzHFFunctionLibrary, TPersistent)
 public:
  TqzHFFunctionLibrary();
  ~TqzHFFunctionLibrary() override;

  // Makes a function of the class and adds it under its template.
  TqzHFCustomFunction* Add(TClass AFunctionClass);
  void Assign(const TPersistent* Source) override;
  void Clear();
  void Delete(int Index);
  void EnumFunctions(TqzHFFunctionEnumProc AProc, void* AData);
  TqzHFCustomFunction* FindByClass(TClass AClass) const;
  // Adds each template with its function as the object (the list is not cleared).
  void GetTemplates(TStrings* AStrings) const;
  int IndexOf(const String& ATemplate) const;
  int IndexOfClass(TClass AClass) const;  // the exact class
  virtual String ProcessText(const String& AText, const TqzHFFunctionFormatObject* AFormatObject) const;

  int Count() const { return fItems->Count(); }
  TqzHFCustomFunction* GetFunction(int Index) const;

 private:
  std::unique_ptr<TStringList> fItems;
};

class TqzStandardHFFunctionLibrary : public TqzHFFunctionLibrary {
  DECLARE_CLASS(TqzStandardHFFunctionLibrary, TqzHFFunctionLibrary)
 public:
  TqzStandardHFFunctionLibrary() { AddStandardFunctions(); }
  void AddStandardFunctions();
};

// The library and the format object in use (the unit's own after start-up).
extern TqzHFFunctionLibrary* HFFunctionLibrary;
extern TqzHFFunctionFormatObject* HFFunctionFormatObject;

// The text with its placeholders expanded by HFFunctionLibrary and HFFunctionFormatObject.
void ExpandHFText(const String& AText, String& AResult);
String ExpandHFText(const String& AText);
void GetHFFunctionTemplates(TStrings* AStrings);

// Splits "left, centre, right" into its three trimmed parts (text after a third comma is dropped).
void SplitAutoHFTextEntry(const String& AEntry, String& ALeft, String& ACentre, String& ARight);

// The shared lists, made on first use from the locale of that moment.
TStrings* DateFormats();
TStrings* TimeFormats();
TStrings* PageNumberFormatSamples();  // objects: the TqzPageNumberFormat values
// The auto header and footer texts a print style manager starts with, made
// from the functions of the library in use ("left, centre, right" each).
TStrings* DefaultAutoHFTextEntries();
using TqzStringsFiller = void (*)(TStrings* Strings);
void FillDateFormats(TStrings* Strings);
void FillTimeFormats(TStrings* Strings);
void FillDefaultAutoHFTextEntries(TStrings* Strings);
extern TqzStringsFiller DateFormatsFiller;
extern TqzStringsFiller TimeFormatsFiller;
extern TqzStringsFiller DefaultAutoHFTextEntriesFiller;

// Dates and times by the locale's pictures; empty for an empty picture or a failure.
String FormatDateWithLocale(const String& APicture, TDateTime ADateTime);
String FormatTimeWithLocale(const String& APicture, TDateTime ADateTime);
String FormatDateTimeAsDate(const String& APicture, TDateTime ADateTime);
String FormatDateTimeAsTime(const String& APicture, TDateTime ADateTime);
void AddFormattedDates(TStrings* APictures, TStrings* AStrings, TDateTime ADateTime);
void AddFormattedTimes(TStrings* APictures, TStrings* AStrings, TDateTime ADateTime);

// Start-up makes the standard library and format object; shutdown frees them and the shared lists.
void qzHFFunctionsInitialization();
void qzHFFunctionsFinalization();
