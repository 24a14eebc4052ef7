// The main window's stand-alone rules.
#include "app/fmMain.h"

#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

const char* const MainCaption = "Halvenor Korvada";
const char* const ControlCharacterPathMessage =
    "Der Datenbankpfad enthält Steuerzeichen und kann nicht geöffnet werden.";

String CapitalizeName(const String& Name) {
  String result = Name;
  for (size_t i = 0; i < result.size(); ++i) {
    const char c = result[i];
    if (i == 0 && c >= 'a' && c <= 'z') result[i] = static_cast<char>(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') result[i] = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

Byte DatabaseKindOf(const String& DriverName) {
  if (SameText(DriverName, "Oracle")) return dkOracle;
  if (SameText(DriverName, "Intrbase")) return dkInterBase;
  return dkOther;
}

String DatabaseCaption(bool Connected, const String& AliasName, const String& Path, bool IsSQLBased) {
  String caption = MainCaption;
  if (Connected) caption += " - " + (AliasName.empty() ? Path : AliasName);
  return caption + (IsSQLBased ? " (SQL)" : " (File)");
}

void UpdateRecentAliases(TRecentAliases& Aliases, const String& Name) {
  if (Name.empty()) return;
  for (int i = 0; i < RecentAliasCount; ++i)
    if (Aliases[i] == Name) {
      for (int j = i; j < RecentAliasCount - 1; ++j) Aliases[j] = Aliases[j + 1];
      break;
    }
  for (int j = RecentAliasCount - 1; j > 0; --j) Aliases[j] = Aliases[j - 1];
  Aliases[0] = Name;
}

String RecentMenuCaption(int Index, const String& Alias) { return "&" + std::to_string(Index + 1) + " " + Alias; }

bool RecentMenuVisible(const String& Alias) { return !Alias.empty(); }

bool PathHasControlCharacters(const String& Path) {
  for (unsigned char c : Path)
    if (c < ' ' || c == 0x7F) return true;
  return false;
}

bool AddDatabasePathParams(const String& Path, TStrings* Params) {
  if (PathHasControlCharacters(Path)) return false;
  Params->Clear();
  Params->Add("SERVER NAME=" + Path);
  for (const char* line : {"OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8", "LANGDRIVER=DBWINWE0", "SQLQRYMODE=",
                           "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "SCHEMA CACHE TIME=-1", "MAX ROWS=-1",
                           "BATCH COUNT=200", "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=", "ENABLE BCD=FALSE",
                           "BLOBS TO CACHE=64", "BLOB SIZE=32"})
    Params->Add(line);
  return true;
}

void SetDefaultLogin(Byte Kind, TStrings* Params) {
  if (Kind == dkOracle) {
    Params->SetValues("PASSWORD", DefaultOraclePassword());
    return;
  }
  Params->SetValues("USER NAME", DefaultUserName());
  Params->SetValues("PASSWORD", DefaultPassword());
}

void ClearLogin(TStrings* Params) {
  Params->SetValues("USER NAME", "");
  Params->SetValues("PASSWORD", "");
}

void SplitStatements(const String& Text, TStrings* List) {
  List->Clear();
  String rest = Trim(Text);
  if (rest.empty() || rest.back() != ';') rest += ';';
  // The flags carry over from scan to scan. A scan that finds no split starts
  // again with them as they stand, which inverts them wherever the quotes of
  // the rest are unbalanced; that second scan splits at the final ";" at the latest.
  bool single = false, dbl = false;
  while (!rest.empty()) {
    for (size_t i = 0; i < rest.size(); ++i) {
      const char c = rest[i];
      if (c == '\'')
        single = !single;
      else if (c == '"')
        dbl = !dbl;
      else if (c == ';' && !single && !dbl) {
        const String statement = Trim(std::string_view(rest).substr(0, i));
        rest.erase(0, i + 1);
        if (!statement.empty()) List->Add(statement);
        break;
      }
    }
  }
}

bool IsSelectStatement(const String& Statement) { return UpperCase(Trim(Statement).substr(0, 6)) == "SELECT"; }

String ElapsedText(Cardinal StartTicks) {
  const Cardinal ms = GetTickCount() - StartTicks;
  const Cardinal s = ms / 1000;
  if (s == 0) return std::to_string(ms) + " Ticks";
  if (s < 60) return std::to_string(s) + " Sekunden";
  return std::to_string(ms / 60000) + " Minunten und " + std::to_string(s % 60) + " Sekunden";
}

void ShowResultMessage(const String& Text, TMsgDlgType Kind) {
  if (!Application->Active()) {
    switch (Kind) {
      case mtWarning: MessageBeep(MB_ICONEXCLAMATION); break;
      case mtError: MessageBeep(MB_ICONHAND); break;
      case mtInformation: MessageBeep(MB_ICONASTERISK); break;
      case mtConfirmation: MessageBeep(MB_ICONQUESTION); break;
      case mtCustom: break;
    }
  }
  MessageDlg(Text, Kind, TMsgDlgButtons{mbOK});
}

String RunScript(const TStrings* Statements, const TExecuteStatementProc& Execute,
                 const std::function<void(const String& StatusText)>& ShowStatus) {
  constexpr int SummaryLimit = 20;
  int successes = 0;
  String summary;
  for (int i = 0; i < Statements->Count(); ++i) {
    String result;
    if (Execute((*Statements)[i], result)) {
      ++successes;
      ShowStatus(std::to_string(successes) + ": " + result);
      if (successes < SummaryLimit) summary += "\r" + result;
      continue;
    }
    const String question = "Im Sql Nr. " + std::to_string(i + 1) + " ist ein folgender Fehler aufgetreten:\r\r" +
                            result + "\r\rMöchten Sie die Ausführung trotzdem fortsätzen?";
    if (MessageDlg(question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes) break;
    if (successes < SummaryLimit) summary += "\rFehler bei der Ausführung";
  }
  if (successes >= SummaryLimit) summary += "\r...";
  return "Es wurden " + std::to_string(successes) + " Sql's ausgeführt:" + summary;
}

String ReplaceAllIgnoringCase(const String& Text, const String& Old, const String& New) {
  return StringReplace(Text, Old, New, TReplaceFlags{rfReplaceAll, rfIgnoreCase});
}

void TSqlHistory::Add(const String& Statement) {
  if (fEntries.empty() || AnsiCompareText(fEntries.back(), Statement) != 0) fEntries.push_back(Statement);
  fPosition = Count();
}

bool TSqlHistory::Back(String& EditorText) {
  if (!CanGoBack()) return false;
  EditorText = fEntries[--fPosition];
  return true;
}

bool TSqlHistory::Forward(String& EditorText) {
  if (!CanGoForward()) return false;
  ++fPosition;
  EditorText = fPosition == Count() ? String() : fEntries[fPosition];
  return true;
}
