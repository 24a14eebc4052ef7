// String tables: the program's texts registered in blocks of consecutive ids
// and read by id (`LoadStr`), and resource strings read through their record
// (`LoadResString`). Every read passes the localiser when one is installed, so
// a translation replaces texts without a change to the code that reads them;
// none is installed by default, and then every text is the registered one.
#pragma once

#include <span>

#include "platform/rtl/System.h"

// A resource string is a constant text; its address is the identity by which
// a localiser knows it.
using TResStringRec = const char* const;

// Answers the text to show in place of a text read from a table or a record.
// The default answers leave the text as it is, so a translation overrides only
// what it translates.
class TStringLocalizer {
 public:
  TStringLocalizer() = default;
  virtual ~TStringLocalizer() = default;
  TStringLocalizer(const TStringLocalizer&) = delete;
  TStringLocalizer& operator=(const TStringLocalizer&) = delete;

  // Text is the registered text of Ident, "" for an id of no table.
  virtual String LocalizeStr(int Ident, const String& Text);
  virtual String LocalizeResString(TResStringRec* Rec, const String& Text);
};

// Texts[i] gets the id FirstIdent + i; the texts are not copied and must live
// as long as the program (string literals). Registering the same table again
// changes nothing; a table whose ids overlap another one's raises EListError.
void RegisterStringTable(int FirstIdent, std::span<const char* const> Texts);

// The text of the entry Ident as the localiser answers it.
String LoadStr(int Ident);
// The resource string's text as the localiser answers it; nullptr gives "".
String LoadResString(TResStringRec* Rec);

// Installs the localiser (nullptr: none) and answers the one installed before;
// the caller keeps ownership. Texts already loaded into variables change only
// when they are loaded again.
TStringLocalizer* SetStringLocalizer(TStringLocalizer* Localizer);
TStringLocalizer* StringLocalizer();
