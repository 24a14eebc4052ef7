// The regular-expression mask engine: a mask text of the mask language is read
// into a pattern tree, and the tree into a nondeterministic automaton that the
// mask editor steps one typed character at a time. The automaton accepts or
// refuses a character, steps back, tells whether the text so far is a complete
// match and inserts the literals the mask forces next.
//
// Characters are Unicode code points: the mask text and the typed text are
// UTF-8, a literal or a month name may hold any character, a subrange compares
// code points and \xHH stands for U+00HH.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editors/kvEdit.h"
#include "platform/rtl/Classes.h"

// Character matchers --------------------------------------------------------------

class TkvRegExprItem {
 public:
  virtual ~TkvRegExprItem() = default;
  // Whether the character is taken; a case-insensitive symbol replaces it by
  // its own character.
  virtual bool Matches(char32_t& ACh, bool ACaseInsensitive) const = 0;
  virtual std::unique_ptr<TkvRegExprItem> Duplicate() const = 0;
  // The one character a literal or a separator stands for (a separator: the
  // locale's current one); False for every other matcher.
  virtual bool LiteralChar(char32_t& ACh) const;
};

class TkvRegExprSymbol : public TkvRegExprItem {
 public:
  explicit TkvRegExprSymbol(char32_t ACh);
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;
  bool LiteralChar(char32_t& ACh) const override;
  char32_t Char() const { return fChar; }

 private:
  char32_t fChar;
  String fUpper;  // the locale's upper-case form, for case-insensitive matching
};

class TkvRegExprTimeSeparator : public TkvRegExprItem {
 public:
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;
  bool LiteralChar(char32_t& ACh) const override;
};

class TkvRegExprDateSeparator : public TkvRegExprItem {
 public:
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;
  bool LiteralChar(char32_t& ACh) const override;
};

class TkvRegExprSubrange : public TkvRegExprItem {
 public:
  TkvRegExprSubrange(char32_t AFirst, char32_t ALast) : fFirst(AFirst), fLast(ALast) {}
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;

 private:
  char32_t fFirst, fLast;
};

class TkvRegExprEnumeration : public TkvRegExprItem {
 public:
  explicit TkvRegExprEnumeration(bool AInverse) : fInverse(AInverse) {}
  bool Inverse() const { return fInverse; }

 protected:
  bool fInverse;
};

class TkvRegExprUserEnumeration : public TkvRegExprEnumeration {
 public:
  using TkvRegExprEnumeration::TkvRegExprEnumeration;
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;
  void Add(std::unique_ptr<TkvRegExprItem> AItem);
  int Count() const { return static_cast<int>(fItems.size()); }

 private:
  std::vector<std::unique_ptr<TkvRegExprItem>> fItems;
  // The answers for ASCII characters, case-sensitive, when no item depends on
  // the locale (a separator) and so they cannot change.
  std::uint64_t fAscii[2] = {0, 0};
  bool fAsciiFixed = true;
};

class TkvRegExprDigit : public TkvRegExprEnumeration {
 public:
  using TkvRegExprEnumeration::TkvRegExprEnumeration;
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;
};

class TkvRegExprIdLetter : public TkvRegExprEnumeration {
 public:
  using TkvRegExprEnumeration::TkvRegExprEnumeration;
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;
};

class TkvRegExprSpace : public TkvRegExprEnumeration {
 public:
  using TkvRegExprEnumeration::TkvRegExprEnumeration;
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;
};

class TkvRegExprAll : public TkvRegExprItem {
 public:
  bool Matches(char32_t& ACh, bool ACaseInsensitive) const override;
  std::unique_ptr<TkvRegExprItem> Duplicate() const override;
};

// Quantifiers ---------------------------------------------------------------------

class TkvRegExprQuantifier {
 public:
  virtual ~TkvRegExprQuantifier() = default;
  virtual bool AllowsNone() const = 0;
  virtual bool AllowsMany() const = 0;
  virtual std::unique_ptr<TkvRegExprQuantifier> Duplicate() const = 0;
  virtual String DumpText() const = 0;
};

class TkvRegExprSimpleQuantifier : public TkvRegExprQuantifier {
 public:
  bool AllowsNone() const override { return false; }
  bool AllowsMany() const override { return false; }
  std::unique_ptr<TkvRegExprQuantifier> Duplicate() const override;
  String DumpText() const override { return String(); }
};

class TkvRegExprQuestionQuantifier : public TkvRegExprQuantifier {
 public:
  bool AllowsNone() const override { return true; }
  bool AllowsMany() const override { return false; }
  std::unique_ptr<TkvRegExprQuantifier> Duplicate() const override;
  String DumpText() const override { return "?"; }
};

class TkvRegExprStarQuantifier : public TkvRegExprQuantifier {
 public:
  bool AllowsNone() const override { return true; }
  bool AllowsMany() const override { return true; }
  std::unique_ptr<TkvRegExprQuantifier> Duplicate() const override;
  String DumpText() const override { return "*"; }
};

class TkvRegExprPlusQuantifier : public TkvRegExprQuantifier {
 public:
  bool AllowsNone() const override { return false; }
  bool AllowsMany() const override { return true; }
  std::unique_ptr<TkvRegExprQuantifier> Duplicate() const override;
  String DumpText() const override { return "+"; }
};

// States --------------------------------------------------------------------------

class TkvRegExprState;
class TkvRegExprSimpleState;

// An ordered list of states that owns none of them. A list never holds a state
// twice: appending one that is already there does nothing, so a pattern such
// as «(a|a)*» keeps its position lists short.
class TkvRegExprStates {
 public:
  TkvRegExprStates();
  void Append(TkvRegExprState* AState);  // (inline below)
  void AppendAll(const TkvRegExprStates& AOther);
  int Count() const { return static_cast<int>(fItems.size()); }
  // The states the list has room for: what it holds in memory.
  size_t Capacity() const { return fItems.capacity(); }
  TkvRegExprState* Items(int Index) const { return fItems.at(static_cast<size_t>(Index)); }
  // The simple states behind the entries' successors.
  TkvRegExprStates Successors() const;
  void SuccessorsInto(TkvRegExprStates& AResult) const;
  // The states reached by consuming the character at the entries.
  TkvRegExprStates Step(char32_t& ACh, bool ACaseInsensitive) const;
  void StepInto(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult) const;
  // Empties the list for another use (it takes a new mark).
  void Reset();
  bool AnyAccepting() const;
  bool AllSameLiteral(char32_t& ACh) const;
  // The list's own mark, given to the states it holds and to the pass-through
  // states visited while it is filled.
  unsigned long long Mark() const { return fMark; }
  // The states behind a state's successors, walked without recursion (a
  // pattern may chain thousands of pass-through states): every simple state
  // reached is appended, or with a character only those that take it.
  static void Walk(TkvRegExprState* AState, TkvRegExprStates& AResult, char32_t* ACh, bool ACaseInsensitive);

 private:
  std::vector<TkvRegExprState*> fItems;
  unsigned long long fMark;
};

class TkvRegExprState {
 public:
  virtual ~TkvRegExprState() = default;
  // Appends the states reached by consuming the character at this state.
  virtual void Step(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult);
  virtual std::unique_ptr<TkvRegExprState> Duplicate() const = 0;
  // Appends the simple states this state stands for.
  virtual void Expand(TkvRegExprStates& AResult);

  void Link(TkvRegExprState* AState);
  void LinkAll(const TkvRegExprStates& AStates);
  void NextSimpleStates(TkvRegExprStates& AResult);
  void StepSuccessors(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult);
  const std::vector<TkvRegExprState*>& SuccessorList() const { return fSuccessors; }

 protected:
  friend class TkvRegExprStates;
  // The simple states behind the successors, gathered once on first use (the
  // links do not change after the automaton is built); a state with very many
  // keeps none and is walked each time instead.
  bool EnsureClosure();
  bool CollectClosure(TkvRegExprStates& AResult, int& ABudget);

  struct TClosureEntry {
    TkvRegExprState* State;
    char32_t Literal;  // a symbol's character, compared without a call; 0 for other matchers
  };
  std::vector<TkvRegExprState*> fSuccessors;
  std::vector<TClosureEntry> fClosure;
  unsigned long long fMark = 0;  // the list this state was last put in or visited for
  const TkvRegExprItem* fMatch = nullptr;  // a simple state's matcher
  bool fSimple = false;
  bool fAcceptingState = false;
  bool fClosureDone = false;
  bool fClosureUsable = false;
};

inline void TkvRegExprStates::Append(TkvRegExprState* AState) {
  if (AState->fMark == fMark) return;
  AState->fMark = fMark;
  fItems.push_back(AState);
}

class TkvRegExprSimpleState : public TkvRegExprState {
 public:
  explicit TkvRegExprSimpleState(std::unique_ptr<TkvRegExprItem> AMatcher) : fMatcher(std::move(AMatcher)) {
    fSimple = true;
    fMatch = fMatcher.get();
  }
  void Step(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult) override;
  std::unique_ptr<TkvRegExprState> Duplicate() const override;
  void Expand(TkvRegExprStates& AResult) override;
  bool Accepting() const { return fAcceptingState; }
  void SetAccepting(bool Value) { fAcceptingState = Value; }
  const TkvRegExprItem* Matcher() const { return fMatcher.get(); }

 private:
  std::unique_ptr<TkvRegExprItem> fMatcher;
};

// A pass-through node at the entry or the exit of a group.
class TkvRegExprBlockState : public TkvRegExprState {
 public:
  void Step(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult) override;
  std::unique_ptr<TkvRegExprState> Duplicate() const override;
  void Expand(TkvRegExprStates& AResult) override;
};

// Pattern tree --------------------------------------------------------------------

class TkvRegExprParserAlts;

class TkvRegExprParserItem {
 public:
  explicit TkvRegExprParserItem(std::unique_ptr<TkvRegExprQuantifier> AQuantifier);
  virtual ~TkvRegExprParserItem() = default;
  virtual bool MatchesEmpty() const = 0;
  virtual std::unique_ptr<TkvRegExprParserItem> Duplicate() const = 0;
  virtual String DumpText() const = 0;
  virtual void MarkAccepting() = 0;
  virtual TkvRegExprState* Entry() const = 0;
  virtual TkvRegExprState* Exit() const = 0;
  // Simple states and pass-through states (two per group) in the item, and
  // the nesting depth of groups, for the size caps.
  virtual int StateCount() const = 0;
  virtual int PassStateCount() const = 0;
  virtual int Depth() const = 0;
  // Where in the mask text the item was written (a copy keeps the original's).
  Cardinal Line() const { return fLine; }
  Cardinal Column() const { return fColumn; }
  void SetPosition(Cardinal ALine, Cardinal AColumn) {
    fLine = ALine;
    fColumn = AColumn;
  }

  bool IsOptional() const { return fQuantifier->AllowsNone(); }
  bool IsRepeatable() const { return fQuantifier->AllowsMany(); }
  bool HasPlainQuantifier() const;
  void ReplaceQuantifier(std::unique_ptr<TkvRegExprQuantifier> AQuantifier);
  const TkvRegExprQuantifier& Quantifier() const { return *fQuantifier; }

 protected:
  std::unique_ptr<TkvRegExprQuantifier> fQuantifier;
  Cardinal fLine = 0, fColumn = 0;
};

class TkvRegExprParserSimpleItem : public TkvRegExprParserItem {
 public:
  explicit TkvRegExprParserSimpleItem(std::unique_ptr<TkvRegExprItem> AMatcher,
                                      std::unique_ptr<TkvRegExprQuantifier> AQuantifier = nullptr);
  bool MatchesEmpty() const override { return IsOptional(); }
  std::unique_ptr<TkvRegExprParserItem> Duplicate() const override;
  String DumpText() const override;
  void MarkAccepting() override { fState->SetAccepting(true); }
  TkvRegExprState* Entry() const override { return fState.get(); }
  TkvRegExprState* Exit() const override { return fState.get(); }
  int StateCount() const override { return 1; }
  int PassStateCount() const override { return 0; }
  int Depth() const override { return 0; }
  TkvRegExprSimpleState* State() const { return fState.get(); }

 private:
  std::unique_ptr<TkvRegExprSimpleState> fState;
};

class TkvRegExprParserAlt {
 public:
  std::vector<std::unique_ptr<TkvRegExprParserItem>> Items;

  void FirstStates(TkvRegExprStates& AResult) const;
  void Connect();
  void ConnectLast(TkvRegExprState* ATarget);
  void MarkAccepting();
  bool AllMatchEmpty() const;
  bool AllOptional() const;
  std::unique_ptr<TkvRegExprParserAlt> Duplicate() const;
  String DumpText() const;
};

class TkvRegExprParserAlts {
 public:
  std::vector<std::unique_ptr<TkvRegExprParserAlt>> Alts;

  void FirstStates(TkvRegExprStates& AResult) const;
  void Connect();
  void ConnectLast(TkvRegExprState* ATarget);
  void MarkAccepting();
  bool AnyAltMatchesEmpty() const;
  bool AnyAltOptional() const;
  void DuplicateInto(TkvRegExprParserAlts& ATarget) const;
  String DumpText() const;
  int StateCount() const;
  int PassStateCount() const;
  int Depth() const;
};

class TkvRegExprParserBlockItem : public TkvRegExprParserItem {
 public:
  explicit TkvRegExprParserBlockItem(std::unique_ptr<TkvRegExprQuantifier> AQuantifier = nullptr);
  bool MatchesEmpty() const override;
  std::unique_ptr<TkvRegExprParserItem> Duplicate() const override;
  String DumpText() const override;
  void MarkAccepting() override { fBranches.MarkAccepting(); }
  TkvRegExprState* Entry() const override { return fEntry.get(); }
  TkvRegExprState* Exit() const override { return fExit.get(); }
  int StateCount() const override { return fBranches.StateCount(); }
  int PassStateCount() const override { return 2 + fBranches.PassStateCount(); }
  int Depth() const override;
  TkvRegExprParserAlts& Branches() { return fBranches; }
  const TkvRegExprParserAlts& Branches() const { return fBranches; }
  // Links the group's entry, exit and branches (the alternative's Connect).
  void ConnectInside();

 private:
  TkvRegExprParserAlts fBranches;
  std::unique_ptr<TkvRegExprBlockState> fEntry, fExit;
  // Asked only of a whole group, whose branches no longer change: kept once
  // known, so that a quantifier on a deeply nested item costs no walk.
  mutable int fDepth = -1;
  mutable signed char fBranchesMatchEmpty = -1;
};

// Automaton -----------------------------------------------------------------------

class TkvRegExpr;

class TkvRegExprAutomat {
 public:
  // Takes over the connected and marked top-level alternatives.
  TkvRegExprAutomat(std::unique_ptr<TkvRegExprParserAlts> AAlts, TkvRegExpr* AHost);
  ~TkvRegExprAutomat();
  TkvRegExprAutomat(const TkvRegExprAutomat&) = delete;
  TkvRegExprAutomat& operator=(const TkvRegExprAutomat&) = delete;

  bool Accept(char32_t& ACh, bool ACaseInsensitive);
  bool Retreat();
  void Restart();
  bool IsComplete() const { return fPosition->AnyAccepting(); }
  bool AtBeginning() const;
  TkvRegExprStates NextStates() const { return fPosition->Successors(); }
  void AutoComplete();
  void UndoInserted();
  String DumpText() const;
  // The steps taken since the start, one per consumed character or inserted literal.
  int TrailCount() const { return static_cast<int>(fTrail.size()); }
  const TkvRegExprStates& Position() const { return *fPosition; }
  // The states held by the positions kept for stepping back: at most
  // TrailBudget, whatever the length of the text.
  size_t KeptStates() const { return fKeptStates; }

  // Stepping back needs the position before each step. The positions of the
  // last RecentSteps steps are kept, and of the earlier ones as many as the
  // budget holds, evenly spaced; any other is made again from the one kept
  // before it by taking the same steps again.
  static constexpr size_t TrailBudget = size_t(1) << 20;
  static constexpr size_t RecentSteps = 16;

 private:
  struct TStep {
    char32_t Char = 0;  // as typed; the step of an inserted literal has none
    bool Inserted = false;
    bool CaseInsensitive = false;
    std::unique_ptr<TkvRegExprStates> Before;  // the position before the step, when kept
  };
  std::unique_ptr<TkvRegExprStates> NewList();
  void Recycle(std::unique_ptr<TkvRegExprStates> AList);
  void Take(char32_t ACh, bool AInserted, bool ACaseInsensitive, std::unique_ptr<TkvRegExprStates> ANext);
  void Keep(size_t AIndex, std::unique_ptr<TkvRegExprStates> AList);
  void Drop(size_t AIndex);
  void KeepWithinBudget();
  // The position before step AIndex, made again when it was not kept.
  const TkvRegExprStates& Before(size_t AIndex);
  void StepBack();

  std::unique_ptr<TkvRegExprStates> fPosition;
  std::unique_ptr<TkvRegExprParserAlts> fPattern;
  std::vector<TStep> fTrail;
  size_t fKeptStates = 0;
  size_t fSpacing = 1;  // of the earlier positions kept
  std::vector<std::unique_ptr<TkvRegExprStates>> fSpare;  // lists for reuse
  size_t fSpareStates = 0;
  TkvRegExpr* fHost;
  std::unique_ptr<TkvRegExprSimpleState> fInitial;
};

// Engine --------------------------------------------------------------------------

enum TkvLexemKind : Byte {
  lkLiteral, lkOperator, lkInteger, lkAll, lkIdLetter, lkNotIdLetter, lkDigit, lkNotDigit, lkSpace, lkNotSpace,
  lkReference, lkDateSeparator, lkTimeSeparator
};

struct TkvLexem {
  Cardinal Column = 0;
  Byte Kind = lkLiteral;
  Cardinal Line = 0;
  String Text;
  char32_t Char = 0;  // the first character of Text
};
using TkvLexems = std::vector<TkvLexem>;

struct TkvRegExprError {
  Integer Column = 0;
  Integer Line = 0;
  String Message;
  // "Line<n>, Char<m>: " (each part only when above 0) and the message.
  String FullText() const;
};
using TkvRegExprErrors = std::vector<TkvRegExprError>;

// Raised by a compile that found errors. It keeps its own copy of them, so it
// may outlive the engine; its message is their full texts, one per line.
class EkvRegExprError : public EkvEditError {
 public:
  explicit EkvRegExprError(TkvRegExprErrors AErrors);
  const char* ClassName() const override { return "EkvRegExprError"; }
  const TkvRegExprErrors& Errors() const { return fErrors; }

 private:
  TkvRegExprErrors fErrors;
};

using TkvRegExprLiteralInsertedEvent = TEvent<void(char32_t ACh)>;
using TkvRegExprLiteralRemovedEvent = TEvent<void()>;

class TkvRegExpr {
 public:
  // Caps that keep a mask text from growing the automaton without end: a
  // count in braces, the simple and the pass-through states of one pattern
  // (every copy a count or a reference makes is counted), the nesting of
  // groups and the successor links. A compile keeps its first MaxErrors errors.
  static constexpr int MaxQuantifierCount = 255;
  static constexpr int MaxStates = 16384;
  static constexpr int MaxPassStates = 65536;
  static constexpr int MaxDepth = 512;
  static constexpr long long MaxLinks = 1000000;
  static constexpr int MaxErrors = 100;

  TkvRegExpr();
  ~TkvRegExpr();
  TkvRegExpr(const TkvRegExpr&) = delete;
  TkvRegExpr& operator=(const TkvRegExpr&) = delete;

  // Compiles the mask text of the stream (nullptr: no stream); raises
  // EkvRegExprError with every error found.
  void Compile(TStream* AStream);
  void Compile(const String& AMaskText);
  bool IsCompiled() const { return fCompiled; }
  bool Accept(char32_t& ACh);
  bool Retreat();
  void Restart();
  bool IsComplete() const;
  bool AtBeginning() const;
  // The characters of the text the automaton takes when they are fed one after
  // another from the current position; refused ones are skipped.
  String FilterText(const String& AText);
  // Switching on inserts the literals forced here, unless AInsertNow is False
  // (a caller that already stands past them, or means to step back over them).
  void SetAutoInsert(bool Value, bool AInsertNow = true);
  bool AutoInsert() const { return fAutoInsert; }
  bool CaseInsensitive() const { return fCaseInsensitive; }
  void SetCaseInsensitive(bool Value) { fCaseInsensitive = Value; }
  // The mask text while compiled, none otherwise.
  TStream* Source() const { return fCompiled ? fSource.get() : nullptr; }
  void Discard();
  void CheckCompiled() const;
  const TkvRegExprErrors& Errors() const { return fErrors; }
  const TkvLexems& Lexems() const { return fLexems; }
  // Diagnostic dump of the pattern tree (empty while not compiled).
  String DumpText() const;
  const TkvRegExprAutomat* Automat() const { return fAutomat.get(); }

  TkvRegExprLiteralInsertedEvent OnLiteralInserted;
  TkvRegExprLiteralRemovedEvent OnLiteralRemoved;

  // Called by the automaton.
  void DoLiteralInserted(char32_t ACh);
  void DoLiteralRemoved();

 private:
  class TParser;
  void AddError(const String& AMessage, Integer ALine = 0, Integer AColumn = 0);
  [[noreturn]] void RaiseErrors();
  void Lex(const std::u32string& AText);

  std::unique_ptr<TMemoryStream> fSource;
  TkvRegExprErrors fErrors;
  TkvLexems fLexems;
  std::unique_ptr<TkvRegExprAutomat> fAutomat;
  bool fFirstCompile = true;
  bool fCompiled = false;
  bool fAutoInsert = false;
  bool fCaseInsensitive = false;
};
