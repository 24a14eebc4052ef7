// The regular-expression mask engine: matchers, states, the pattern tree, the
// automaton, the lexer and the parser.
#include "editors/kvRegExpr.h"

#include <algorithm>
#include <limits>
#include <set>

#include "editors/kvEditConsts.h"
#include "foundation/kvClasses.h"
#include "platform/rtl/SysUtils.h"

namespace {

String Text(const char* const& AResourceString) { return LoadLocalizedResString(AResourceString); }

// The locale's separators as characters (they are single bytes in the settings).
char32_t LocaleChar(char ACh) { return static_cast<unsigned char>(ACh); }

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Matchers ------------------------------------------------------------------------

bool TkvRegExprItem::LiteralChar(char32_t&) const { return false; }

TkvRegExprSymbol::TkvRegExprSymbol(char32_t ACh) : fChar(ACh) {
  if (ACh >= 0x80) fUpper = AnsiUpperCase(Utf8Char(ACh));
}

bool TkvRegExprSymbol::Matches(char32_t& ACh, bool ACaseInsensitive) const {
  if (ACh == fChar) return true;
  if (!ACaseInsensitive) return false;
  bool same;
  if (ACh < 0x80 && fChar < 0x80) {
    same = IsAsciiLetter(ACh) && (ACh ^ 0x20) == fChar;
  } else if (ACh < 0x80 || fChar < 0x80) {
    // One side plain ASCII: the other may still upper-case to it (a locale
    // whose upper case of a letter is ASCII); compare the texts.
    same = AnsiUpperCase(Utf8Char(ACh)) == (fChar < 0x80 ? AnsiUpperCase(Utf8Char(fChar)) : fUpper);
  } else {
    same = AnsiUpperCase(Utf8Char(ACh)) == fUpper;
  }
  if (same) ACh = fChar;
  return same;
}

std::unique_ptr<TkvRegExprItem> TkvRegExprSymbol::Duplicate() const {
  return std::make_unique<TkvRegExprSymbol>(fChar);
}

bool TkvRegExprSymbol::LiteralChar(char32_t& ACh) const {
  ACh = fChar;
  return true;
}

bool TkvRegExprTimeSeparator::Matches(char32_t& ACh, bool) const {
  return ACh == LocaleChar(FormatSettings().TimeSeparator);
}

std::unique_ptr<TkvRegExprItem> TkvRegExprTimeSeparator::Duplicate() const {
  return std::make_unique<TkvRegExprTimeSeparator>();
}

bool TkvRegExprTimeSeparator::LiteralChar(char32_t& ACh) const {
  ACh = LocaleChar(FormatSettings().TimeSeparator);
  return true;
}

bool TkvRegExprDateSeparator::Matches(char32_t& ACh, bool) const {
  return ACh == LocaleChar(FormatSettings().DateSeparator);
}

std::unique_ptr<TkvRegExprItem> TkvRegExprDateSeparator::Duplicate() const {
  return std::make_unique<TkvRegExprDateSeparator>();
}

bool TkvRegExprDateSeparator::LiteralChar(char32_t& ACh) const {
  ACh = LocaleChar(FormatSettings().DateSeparator);
  return true;
}

bool TkvRegExprSubrange::Matches(char32_t& ACh, bool) const { return fFirst <= ACh && ACh <= fLast; }

std::unique_ptr<TkvRegExprItem> TkvRegExprSubrange::Duplicate() const {
  return std::make_unique<TkvRegExprSubrange>(fFirst, fLast);
}

void TkvRegExprUserEnumeration::Add(std::unique_ptr<TkvRegExprItem> AItem) {
  if (dynamic_cast<const TkvRegExprTimeSeparator*>(AItem.get()) ||
      dynamic_cast<const TkvRegExprDateSeparator*>(AItem.get()))
    fAsciiFixed = false;
  fItems.push_back(std::move(AItem));
  if (!fAsciiFixed) return;
  for (char32_t c = 0; c < 128; ++c) {
    char32_t probe = c;
    if (fItems.back()->Matches(probe, false)) fAscii[c >> 6] |= std::uint64_t{1} << (c & 63);
  }
}

bool TkvRegExprUserEnumeration::Matches(char32_t& ACh, bool ACaseInsensitive) const {
  if (fAsciiFixed && !ACaseInsensitive && ACh < 128) return (((fAscii[ACh >> 6] >> (ACh & 63)) & 1) != 0) != fInverse;
  bool found = false;
  for (const auto& item : fItems)
    if (item->Matches(ACh, ACaseInsensitive)) {
      found = true;
      break;
    }
  return found != fInverse;
}

std::unique_ptr<TkvRegExprItem> TkvRegExprUserEnumeration::Duplicate() const {
  auto result = std::make_unique<TkvRegExprUserEnumeration>(fInverse);
  for (const auto& item : fItems) result->Add(item->Duplicate());
  return result;
}

bool TkvRegExprDigit::Matches(char32_t& ACh, bool) const { return (ACh >= '0' && ACh <= '9') != fInverse; }

std::unique_ptr<TkvRegExprItem> TkvRegExprDigit::Duplicate() const {
  return std::make_unique<TkvRegExprDigit>(fInverse);
}

bool TkvRegExprIdLetter::Matches(char32_t& ACh, bool) const {
  const bool word = IsAsciiLetter(ACh) || ACh == '_' || (ACh >= '0' && ACh <= '9');
  return word != fInverse;
}

std::unique_ptr<TkvRegExprItem> TkvRegExprIdLetter::Duplicate() const {
  return std::make_unique<TkvRegExprIdLetter>(fInverse);
}

bool TkvRegExprSpace::Matches(char32_t& ACh, bool) const {
  const bool space = ACh == 0 || ACh == 9 || ACh == 10 || ACh == 12 || ACh == 13 || ACh == 32;
  return space != fInverse;
}

std::unique_ptr<TkvRegExprItem> TkvRegExprSpace::Duplicate() const {
  return std::make_unique<TkvRegExprSpace>(fInverse);
}

bool TkvRegExprAll::Matches(char32_t&, bool) const { return true; }

std::unique_ptr<TkvRegExprItem> TkvRegExprAll::Duplicate() const { return std::make_unique<TkvRegExprAll>(); }

// Quantifiers ---------------------------------------------------------------------

std::unique_ptr<TkvRegExprQuantifier> TkvRegExprSimpleQuantifier::Duplicate() const {
  return std::make_unique<TkvRegExprSimpleQuantifier>();
}
std::unique_ptr<TkvRegExprQuantifier> TkvRegExprQuestionQuantifier::Duplicate() const {
  return std::make_unique<TkvRegExprQuestionQuantifier>();
}
std::unique_ptr<TkvRegExprQuantifier> TkvRegExprStarQuantifier::Duplicate() const {
  return std::make_unique<TkvRegExprStarQuantifier>();
}
std::unique_ptr<TkvRegExprQuantifier> TkvRegExprPlusQuantifier::Duplicate() const {
  return std::make_unique<TkvRegExprPlusQuantifier>();
}

// State lists ---------------------------------------------------------------------

namespace {
// Every list gets a mark of its own; a state carries the mark of the list it
// was last put in, so a list sees at once whether it holds a state already and
// a walk visits each pass-through state once per list.
unsigned long long gNextMark = 0;
}  // namespace

TkvRegExprStates::TkvRegExprStates() : fMark(++gNextMark) {}

void TkvRegExprStates::AppendAll(const TkvRegExprStates& AOther) {
  for (TkvRegExprState* s : AOther.fItems) Append(s);
}

void TkvRegExprStates::Walk(TkvRegExprState* AState, TkvRegExprStates& AResult, char32_t* ACh,
                            bool ACaseInsensitive) {
  std::vector<TkvRegExprState*> stack(AState->fSuccessors.rbegin(), AState->fSuccessors.rend());
  while (!stack.empty()) {
    TkvRegExprState* s = stack.back();
    stack.pop_back();
    if (s->fSimple) {
      if (s->fMark == AResult.fMark) continue;
      if (!ACh || (s->fMatch && s->fMatch->Matches(*ACh, ACaseInsensitive))) AResult.Append(s);
      continue;
    }
    if (s->fMark == AResult.fMark) continue;  // a pass-through state is entered once per list
    s->fMark = AResult.fMark;
    stack.insert(stack.end(), s->fSuccessors.rbegin(), s->fSuccessors.rend());
  }
}

void TkvRegExprStates::Reset() {
  fMark = ++gNextMark;
  fItems.clear();
}

TkvRegExprStates TkvRegExprStates::Successors() const {
  TkvRegExprStates result;
  SuccessorsInto(result);
  return result;
}

void TkvRegExprStates::SuccessorsInto(TkvRegExprStates& AResult) const {
  for (TkvRegExprState* s : fItems)
    if (!s->fClosureDone) s->EnsureClosure();
  AResult.Reset();
  for (TkvRegExprState* s : fItems) {
    if (!s->fClosureUsable) {
      s->NextSimpleStates(AResult);
      continue;
    }
    for (const auto& t : s->fClosure) AResult.Append(t.State);
  }
}

TkvRegExprStates TkvRegExprStates::Step(char32_t& ACh, bool ACaseInsensitive) const {
  TkvRegExprStates result;
  StepInto(ACh, ACaseInsensitive, result);
  return result;
}

void TkvRegExprStates::StepInto(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult) const {
  // Closures are gathered before the result is filled: gathering uses marks.
  for (TkvRegExprState* s : fItems)
    if (!s->fClosureDone) s->EnsureClosure();
  AResult.Reset();
  const unsigned long long mark = AResult.fMark;
  for (TkvRegExprState* s : fItems) {
    if (!s->fClosureUsable) {
      s->StepSuccessors(ACh, ACaseInsensitive, AResult);
      continue;
    }
    for (const auto& t : s->fClosure) {
      if (t.State->fMark == mark) continue;
      if (t.Literal && !ACaseInsensitive) {
        if (t.Literal == ACh) AResult.Append(t.State);
        continue;
      }
      if (t.State->fMatch && t.State->fMatch->Matches(ACh, ACaseInsensitive)) AResult.Append(t.State);
    }
  }
}

bool TkvRegExprStates::AnyAccepting() const {
  for (TkvRegExprState* s : fItems)
    if (s->fAcceptingState) return true;
  return false;
}

bool TkvRegExprStates::AllSameLiteral(char32_t& ACh) const {
  if (fItems.empty()) return false;
  bool first = true;
  char32_t common = 0;
  for (TkvRegExprState* s : fItems) {
    char32_t c;
    if (!s->fSimple || !s->fMatch || !s->fMatch->LiteralChar(c)) return false;
    if (!first && c != common) return false;
    common = c;
    first = false;
  }
  ACh = common;
  return true;
}

// States --------------------------------------------------------------------------

bool TkvRegExprState::EnsureClosure() {
  if (fClosureDone) return fClosureUsable;
  fClosureDone = true;
  TkvRegExprStates closure;
  int budget = 256;
  fClosureUsable = CollectClosure(closure, budget);
  if (fClosureUsable)
    for (int i = 0; i < closure.Count(); ++i) {
      TkvRegExprState* t = closure.Items(i);
      const auto* symbol = dynamic_cast<const TkvRegExprSymbol*>(t->fMatch);
      fClosure.push_back({t, symbol ? symbol->Char() : 0});
    }
  return fClosureUsable;
}

bool TkvRegExprState::CollectClosure(TkvRegExprStates& AResult, int& ABudget) {
  // The walk's order, with a budget of visits (the recursion is at most as deep).
  for (TkvRegExprState* s : fSuccessors) {
    if (--ABudget < 0) return false;
    if (s->fSimple) {
      AResult.Append(s);
    } else if (s->fMark != AResult.Mark()) {
      s->fMark = AResult.Mark();
      if (!s->CollectClosure(AResult, ABudget)) return false;
    }
  }
  return true;
}

void TkvRegExprState::Step(char32_t&, bool, TkvRegExprStates&) {}

void TkvRegExprState::Expand(TkvRegExprStates& AResult) { AResult.Append(this); }

namespace {
// Links left for the automaton being connected; a pattern that needs more
// (thousands of optional items in a row link each to all that follow) is refused.
long long gLinkBudget = TkvRegExpr::MaxLinks;
// The item whose links are being made: where a mask that runs out of links is refused.
const TkvRegExprParserItem* gLinking = nullptr;
struct TPatternTooLarge {};
}  // namespace

void TkvRegExprState::Link(TkvRegExprState* AState) {
  if (--gLinkBudget < 0) throw TPatternTooLarge();
  fSuccessors.push_back(AState);
}

void TkvRegExprState::LinkAll(const TkvRegExprStates& AStates) {
  for (int i = 0; i < AStates.Count(); ++i) Link(AStates.Items(i));
}

void TkvRegExprState::NextSimpleStates(TkvRegExprStates& AResult) {
  TkvRegExprStates::Walk(this, AResult, nullptr, false);
}

void TkvRegExprState::StepSuccessors(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult) {
  TkvRegExprStates::Walk(this, AResult, &ACh, ACaseInsensitive);
}

void TkvRegExprSimpleState::Step(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult) {
  if (fMark == AResult.Mark()) return;  // already reached in this step
  if (fMatcher && fMatcher->Matches(ACh, ACaseInsensitive)) AResult.Append(this);
}

std::unique_ptr<TkvRegExprState> TkvRegExprSimpleState::Duplicate() const {
  return std::make_unique<TkvRegExprSimpleState>(fMatcher ? fMatcher->Duplicate() : nullptr);
}

void TkvRegExprSimpleState::Expand(TkvRegExprStates& AResult) { AResult.Append(this); }

void TkvRegExprBlockState::Step(char32_t& ACh, bool ACaseInsensitive, TkvRegExprStates& AResult) {
  if (fMark == AResult.Mark()) return;  // visited in this step: a cycle of pass-through states ends here
  fMark = AResult.Mark();
  StepSuccessors(ACh, ACaseInsensitive, AResult);
}

std::unique_ptr<TkvRegExprState> TkvRegExprBlockState::Duplicate() const {
  return std::make_unique<TkvRegExprBlockState>();
}

void TkvRegExprBlockState::Expand(TkvRegExprStates& AResult) {
  if (fMark == AResult.Mark()) return;
  fMark = AResult.Mark();
  NextSimpleStates(AResult);
}

// Pattern tree --------------------------------------------------------------------

TkvRegExprParserItem::TkvRegExprParserItem(std::unique_ptr<TkvRegExprQuantifier> AQuantifier)
    : fQuantifier(AQuantifier ? std::move(AQuantifier) : std::make_unique<TkvRegExprSimpleQuantifier>()) {}

bool TkvRegExprParserItem::HasPlainQuantifier() const {
  return dynamic_cast<const TkvRegExprSimpleQuantifier*>(fQuantifier.get()) != nullptr;
}

void TkvRegExprParserItem::ReplaceQuantifier(std::unique_ptr<TkvRegExprQuantifier> AQuantifier) {
  if (AQuantifier) fQuantifier = std::move(AQuantifier);
}

TkvRegExprParserSimpleItem::TkvRegExprParserSimpleItem(std::unique_ptr<TkvRegExprItem> AMatcher,
                                                       std::unique_ptr<TkvRegExprQuantifier> AQuantifier)
    : TkvRegExprParserItem(std::move(AQuantifier)),
      fState(std::make_unique<TkvRegExprSimpleState>(std::move(AMatcher))) {}

std::unique_ptr<TkvRegExprParserItem> TkvRegExprParserSimpleItem::Duplicate() const {
  auto matcher = fState->Matcher() ? fState->Matcher()->Duplicate() : nullptr;
  auto result = std::make_unique<TkvRegExprParserSimpleItem>(std::move(matcher), fQuantifier->Duplicate());
  result->SetPosition(fLine, fColumn);
  return result;
}

String TkvRegExprParserSimpleItem::DumpText() const { return "item --> " + fQuantifier->DumpText() + "\r\n"; }

void TkvRegExprParserAlt::FirstStates(TkvRegExprStates& AResult) const {
  for (const auto& item : Items) {
    AResult.Append(item->Entry());
    if (!item->IsOptional()) break;
  }
}

void TkvRegExprParserAlt::Connect() {
  for (size_t i = 0; i < Items.size(); ++i) {
    TkvRegExprParserItem* item = Items[i].get();
    for (size_t j = i + 1; j < Items.size(); ++j) {
      gLinking = Items[j].get();
      item->Exit()->Link(Items[j]->Entry());
      if (!Items[j]->IsOptional()) break;
    }
    if (auto* block = dynamic_cast<TkvRegExprParserBlockItem*>(item)) {
      block->ConnectInside();
    } else if (item->IsRepeatable()) {
      item->Entry()->Link(item->Entry());
    }
  }
}

void TkvRegExprParserAlt::ConnectLast(TkvRegExprState* ATarget) {
  for (size_t i = Items.size(); i-- > 0;) {
    Items[i]->Exit()->Link(ATarget);
    if (!Items[i]->IsOptional()) break;
  }
}

void TkvRegExprParserAlt::MarkAccepting() {
  for (size_t i = Items.size(); i-- > 0;) {
    Items[i]->MarkAccepting();
    if (!Items[i]->IsOptional()) break;
  }
}

bool TkvRegExprParserAlt::AllMatchEmpty() const {
  for (const auto& item : Items)
    if (!item->MatchesEmpty()) return false;
  return true;
}

bool TkvRegExprParserAlt::AllOptional() const {
  for (const auto& item : Items)
    if (!item->IsOptional()) return false;
  return true;
}

std::unique_ptr<TkvRegExprParserAlt> TkvRegExprParserAlt::Duplicate() const {
  auto result = std::make_unique<TkvRegExprParserAlt>();
  for (const auto& item : Items) result->Items.push_back(item->Duplicate());
  return result;
}

String TkvRegExprParserAlt::DumpText() const {
  String result = "<Start_Alt>\r\n";
  for (const auto& item : Items) result += item->DumpText();
  return result + "<Finish_Alt>\r\n";
}

void TkvRegExprParserAlts::FirstStates(TkvRegExprStates& AResult) const {
  for (const auto& alt : Alts) alt->FirstStates(AResult);
}

void TkvRegExprParserAlts::Connect() {
  for (const auto& alt : Alts) alt->Connect();
}

void TkvRegExprParserAlts::ConnectLast(TkvRegExprState* ATarget) {
  for (const auto& alt : Alts) alt->ConnectLast(ATarget);
}

void TkvRegExprParserAlts::MarkAccepting() {
  for (const auto& alt : Alts) alt->MarkAccepting();
}

bool TkvRegExprParserAlts::AnyAltMatchesEmpty() const {
  for (const auto& alt : Alts)
    if (alt->AllMatchEmpty()) return true;
  return false;
}

bool TkvRegExprParserAlts::AnyAltOptional() const {
  for (const auto& alt : Alts)
    if (alt->AllOptional()) return true;
  return false;
}

void TkvRegExprParserAlts::DuplicateInto(TkvRegExprParserAlts& ATarget) const {
  for (const auto& alt : Alts) ATarget.Alts.push_back(alt->Duplicate());
}

String TkvRegExprParserAlts::DumpText() const {
  String result;
  for (const auto& alt : Alts) result += alt->DumpText();
  return result;
}

int TkvRegExprParserAlts::StateCount() const {
  int n = 0;
  for (const auto& alt : Alts)
    for (const auto& item : alt->Items) n += item->StateCount();
  return n;
}

int TkvRegExprParserAlts::PassStateCount() const {
  int n = 0;
  for (const auto& alt : Alts)
    for (const auto& item : alt->Items) n += item->PassStateCount();
  return n;
}

int TkvRegExprParserAlts::Depth() const {
  int d = 0;
  for (const auto& alt : Alts)
    for (const auto& item : alt->Items) d = std::max(d, item->Depth());
  return d;
}

TkvRegExprParserBlockItem::TkvRegExprParserBlockItem(std::unique_ptr<TkvRegExprQuantifier> AQuantifier)
    : TkvRegExprParserItem(std::move(AQuantifier)),
      fEntry(std::make_unique<TkvRegExprBlockState>()),
      fExit(std::make_unique<TkvRegExprBlockState>()) {}

bool TkvRegExprParserBlockItem::MatchesEmpty() const {
  if (IsOptional()) return true;
  if (fBranchesMatchEmpty < 0) fBranchesMatchEmpty = fBranches.AnyAltMatchesEmpty() ? 1 : 0;
  return fBranchesMatchEmpty != 0;
}

int TkvRegExprParserBlockItem::Depth() const {
  if (fDepth < 0) fDepth = 1 + fBranches.Depth();
  return fDepth;
}

std::unique_ptr<TkvRegExprParserItem> TkvRegExprParserBlockItem::Duplicate() const {
  auto result = std::make_unique<TkvRegExprParserBlockItem>(fQuantifier->Duplicate());
  result->SetPosition(fLine, fColumn);
  fBranches.DuplicateInto(result->fBranches);
  return result;
}

String TkvRegExprParserBlockItem::DumpText() const {
  return "<Start_Block>\r\n" + fBranches.DumpText() + "<Finish_Block> --> " + fQuantifier->DumpText() + "\r\n";
}

void TkvRegExprParserBlockItem::ConnectInside() {
  gLinking = this;
  if (IsRepeatable()) fExit->Link(fEntry.get());
  TkvRegExprStates first;
  fBranches.FirstStates(first);
  fEntry->LinkAll(first);
  if (fBranches.AnyAltOptional()) fEntry->Link(fExit.get());
  fBranches.Connect();
  fBranches.ConnectLast(fExit.get());
}

// Automaton -----------------------------------------------------------------------

TkvRegExprAutomat::TkvRegExprAutomat(std::unique_ptr<TkvRegExprParserAlts> AAlts, TkvRegExpr* AHost)
    : fPattern(std::move(AAlts)), fHost(AHost), fInitial(std::make_unique<TkvRegExprSimpleState>(nullptr)) {
  TkvRegExprStates first;
  fPattern->FirstStates(first);
  fInitial->LinkAll(first);
  fInitial->SetAccepting(fPattern->AnyAltOptional());
  fPosition = std::make_unique<TkvRegExprStates>();
  fPosition->Append(fInitial.get());
}

TkvRegExprAutomat::~TkvRegExprAutomat() {
  fSpare.clear();
  fTrail.clear();
  fPosition.reset();
  fPattern.reset();
  fInitial.reset();
}

inline std::unique_ptr<TkvRegExprStates> TkvRegExprAutomat::NewList() {
  if (fSpare.empty()) return std::make_unique<TkvRegExprStates>();
  auto list = std::move(fSpare.back());
  fSpare.pop_back();
  fSpareStates -= list->Capacity();
  return list;
}

// Lists are used again rather than made anew, as many as the budget holds.
inline void TkvRegExprAutomat::Recycle(std::unique_ptr<TkvRegExprStates> AList) {
  if (!AList || fSpareStates + AList->Capacity() > TrailBudget) return;
  fSpareStates += AList->Capacity();
  fSpare.push_back(std::move(AList));
}

void TkvRegExprAutomat::Keep(size_t AIndex, std::unique_ptr<TkvRegExprStates> AList) {
  Drop(AIndex);
  fKeptStates += AList->Capacity();
  fTrail[AIndex].Before = std::move(AList);
}

inline void TkvRegExprAutomat::Drop(size_t AIndex) {
  std::unique_ptr<TkvRegExprStates>& before = fTrail[AIndex].Before;
  if (!before) return;
  fKeptStates -= before->Capacity();
  Recycle(std::move(before));
  before.reset();
}

// A step taken: the position before it goes on the trail, ANext becomes the position.
inline void TkvRegExprAutomat::Take(char32_t ACh, bool AInserted, bool ACaseInsensitive,
                                    std::unique_ptr<TkvRegExprStates> ANext) {
  fKeptStates += fPosition->Capacity();
  fTrail.push_back(TStep{ACh, AInserted, ACaseInsensitive, std::move(fPosition)});
  fPosition = std::move(ANext);
  // The step that is no longer among the recent ones keeps its position only
  // on the spacing (a power of two).
  if (fTrail.size() > RecentSteps) {
    const size_t old = fTrail.size() - 1 - RecentSteps;
    if ((old & (fSpacing - 1)) != 0) Drop(old);
  }
  if (fKeptStates > TrailBudget) KeepWithinBudget();
}

void TkvRegExprAutomat::KeepWithinBudget() {
  if (fKeptStates <= TrailBudget) return;
  const size_t recent = fTrail.size() > RecentSteps ? fTrail.size() - RecentSteps : 0;
  // First the positions made again off the spacing, then every other one of the spacing.
  for (size_t i = 1; i < recent; ++i)
    if ((i & (fSpacing - 1)) != 0) Drop(i);
  while (fKeptStates > TrailBudget && fSpacing < recent) {
    fSpacing *= 2;
    for (size_t i = fSpacing / 2; i < recent; i += fSpacing) Drop(i);
  }
}

const TkvRegExprStates& TkvRegExprAutomat::Before(size_t AIndex) {
  if (fTrail[AIndex].Before) return *fTrail[AIndex].Before;
  size_t from = AIndex;
  while (!fTrail[from].Before) --from;  // the position before the first step is always kept
  // The steps are taken again from there. The positions on the way are kept:
  // the last RecentSteps all, the others evenly spaced, so that stepping
  // further back makes each position again only a few times.
  const size_t spacing = std::max<size_t>(1, (AIndex - from + RecentSteps - 1) / RecentSteps);
  const TkvRegExprStates* current = fTrail[from].Before.get();
  std::unique_ptr<TkvRegExprStates> held;  // a position on the way that is not kept
  for (size_t i = from; i < AIndex; ++i) {
    auto next = NewList();
    const TStep& step = fTrail[i];
    if (step.Inserted) {
      current->SuccessorsInto(*next);
    } else {
      char32_t c = step.Char;
      current->StepInto(c, step.CaseInsensitive, *next);
    }
    if (held && current == held.get()) Recycle(std::move(held));
    const size_t at = i + 1;
    if (at + RecentSteps >= AIndex || (at - from) % spacing == 0) {
      Keep(at, std::move(next));
      current = fTrail[at].Before.get();
    } else {
      held = std::move(next);
      current = held.get();
    }
  }
  return *fTrail[AIndex].Before;
}

void TkvRegExprAutomat::StepBack() {
  const size_t last = fTrail.size() - 1;
  Before(last);
  Recycle(std::move(fPosition));
  fPosition = std::move(fTrail[last].Before);
  fKeptStates -= fPosition->Capacity();
  fTrail.pop_back();
}

bool TkvRegExprAutomat::Accept(char32_t& ACh, bool ACaseInsensitive) {
  const char32_t typed = ACh;
  auto next = NewList();
  fPosition->StepInto(ACh, ACaseInsensitive, *next);
  if (next->Count() == 0) {
    Recycle(std::move(next));
    return false;
  }
  Take(typed, false, ACaseInsensitive, std::move(next));
  return true;
}

bool TkvRegExprAutomat::Retreat() {
  if (fTrail.empty()) return false;
  StepBack();
  return true;
}

void TkvRegExprAutomat::Restart() {
  // The kept lists are used again, as many as the budget holds.
  for (TStep& step : fTrail)
    if (step.Before) fSpare.push_back(std::move(step.Before));
  fSpareStates += fKeptStates;
  while (fSpareStates > TrailBudget) {
    fSpareStates -= fSpare.back()->Capacity();
    fSpare.pop_back();
  }
  fTrail.clear();
  fKeptStates = 0;
  fSpacing = 1;
  fPosition->Reset();
  fPosition->Append(fInitial.get());
}

bool TkvRegExprAutomat::AtBeginning() const {
  return fPosition->Count() > 0 && fPosition->Items(0) == fInitial.get();
}

namespace {
std::vector<TkvRegExprState*> SortedStates(const TkvRegExprStates& AList) {
  std::vector<TkvRegExprState*> result;
  for (int i = 0; i < AList.Count(); ++i) result.push_back(AList.Items(i));
  std::sort(result.begin(), result.end());
  return result;
}
}  // namespace

void TkvRegExprAutomat::AutoComplete() {
  // Each round inserts one forced literal. Forced literals may run in a cycle
  // (a repeated literal whose every way on is the same literal): a position
  // reached a second time ends the insertion, and so does the cap.
  std::set<std::vector<TkvRegExprState*>> seen;
  seen.insert(SortedStates(*fPosition));
  for (int inserted = 0; !fPosition->AnyAccepting() && inserted <= TkvRegExpr::MaxStates; ++inserted) {
    auto next = NewList();
    fPosition->SuccessorsInto(*next);
    char32_t c;
    if (!next->AllSameLiteral(c) || !seen.insert(SortedStates(*next)).second) {
      Recycle(std::move(next));
      return;
    }
    if (fHost) fHost->DoLiteralInserted(c);
    Take(0, true, false, std::move(next));
  }
}

void TkvRegExprAutomat::UndoInserted() {
  char32_t c;
  while (fPosition->AllSameLiteral(c)) {
    if (fTrail.empty()) return;
    const TkvRegExprStates& previous = Before(fTrail.size() - 1);
    char32_t next;
    if (!previous.Successors().AllSameLiteral(next) || previous.AnyAccepting()) return;
    if (fHost) fHost->DoLiteralRemoved();
    StepBack();
  }
}

String TkvRegExprAutomat::DumpText() const { return fPattern->DumpText(); }

// Errors --------------------------------------------------------------------------

String TkvRegExprError::FullText() const {
  String result;
  if (Line > 0) {
    result = Text(kvSRegExprLine) + IntToStr(Line);
    if (Column > 0) result += ", " + Text(kvSRegExprChar) + IntToStr(Column);
    result += ": ";
  }
  return result + Message;
}

namespace {
String JoinErrors(const TkvRegExprErrors& AErrors) {
  String result;
  for (const auto& e : AErrors) {
    if (!result.empty()) result += "\r\n";
    result += e.FullText();
  }
  return result;
}
}  // namespace

EkvRegExprError::EkvRegExprError(TkvRegExprErrors AErrors)
    : EkvEditError(JoinErrors(AErrors)), fErrors(std::move(AErrors)) {}

// Engine --------------------------------------------------------------------------

TkvRegExpr::TkvRegExpr() : fSource(std::make_unique<TMemoryStream>()) {}

TkvRegExpr::~TkvRegExpr() { Discard(); }

namespace {
// A mask text of a million faults keeps the first ones only.
void AddCapped(TkvRegExprErrors& AErrors, const String& AMessage, Integer ALine, Integer AColumn) {
  if (AErrors.size() < static_cast<size_t>(TkvRegExpr::MaxErrors)) AErrors.push_back({AColumn, ALine, AMessage});
}
}  // namespace

void TkvRegExpr::AddError(const String& AMessage, Integer ALine, Integer AColumn) {
  AddCapped(fErrors, AMessage, ALine, AColumn);
}

void TkvRegExpr::RaiseErrors() { throw EkvRegExprError(fErrors); }

void TkvRegExpr::Discard() {
  fSource->Clear();
  fErrors.clear();
  fLexems.clear();
  fAutomat.reset();
  fCompiled = false;
}

void TkvRegExpr::CheckCompiled() const {
  if (!fCompiled) throw EkvEditError(Text(kvSRegExprNotCompiled));
}

namespace {

bool IsBlank(char32_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

// A character for a '%s' of a message: the quote is written " ' ".
String Shown(char32_t c) { return c == '\'' ? String(" ' ") : Utf8Char(c); }

// The lexer: reads the mask text character by character, keeping line and
// column, and records lexems and errors.
class TLexer {
 public:
  TLexer(const std::u32string& AText, TkvLexems& ALexems, TkvRegExprErrors& AErrors)
      : fText(AText), fLexems(ALexems), fErrors(AErrors) {}

  void Run() {
    int parens = 0;
    while (!AtEnd()) {
      char32_t c = Read();
      if (IsBlank(c)) continue;
      switch (c) {
        case '\'': Quoted(); break;
        case '(': ++parens; Add(lkOperator, c); break;
        case ')': --parens; Add(lkOperator, c); break;
        case '*': case '+': case '?': case '|': Add(lkOperator, c); break;
        case '.': Add(lkAll, c); break;
        case '/': Add(lkDateSeparator, c); break;
        case ':': Add(lkTimeSeparator, c); break;
        case '[': Add(lkOperator, c); Set(); break;
        case '{': Add(lkOperator, c); Braces(); break;
        case '\\': Escape(); break;
        default: Add(lkLiteral, c);
      }
    }
    if (parens > 0) Error(Format(Text(kvSRegExprMissing), {")"}), 0, 0);
    else if (parens < 0) Error(Format(Text(kvSRegExprUnnecessary), {")"}), 0, 0);
  }

 private:
  bool AtEnd() const { return fPos >= fText.size(); }
  char32_t Peek() const { return fText[fPos]; }
  char32_t Read() {
    char32_t c = fText[fPos++];
    // A carriage return starts a line and so does a line feed that does not
    // follow one; a line feed puts the column back to 0.
    if (c == '\r') {
      ++fLine;
    } else if (c == '\n') {
      if (fPos < 2 || fText[fPos - 2] != '\r') ++fLine;
      fColumn = 0;
    } else {
      ++fColumn;
    }
    fCharLine = fLine;
    fCharColumn = fColumn;
    return c;
  }
  // Lexems take the position of the character just read.
  void Add(Byte AKind, char32_t c) { AddAt(AKind, c, fCharLine, fCharColumn); }
  void AddAt(Byte AKind, char32_t c, Cardinal ALine, Cardinal AColumn) {
    TkvLexem lexem;
    lexem.Column = AColumn;
    lexem.Kind = AKind;
    lexem.Line = ALine;
    lexem.Text = Utf8Char(c);
    lexem.Char = c;
    fLexems.push_back(std::move(lexem));
  }
  void Error(const String& AMessage, Cardinal ALine, Cardinal AColumn) {
    AddCapped(fErrors, AMessage, static_cast<Integer>(ALine), static_cast<Integer>(AColumn));
  }
  void ErrorHere(const String& AMessage) { Error(AMessage, fCharLine, fCharColumn); }
  void ErrorAfter(const String& AMessage) { Error(AMessage, fLine, fColumn + 1); }

  void Quoted() {
    for (;;) {
      if (AtEnd()) {
        ErrorAfter(Format(Text(kvSRegExprMissing), {" ' "}));
        return;
      }
      char32_t c = Read();
      if (c == '\'') {
        if (!AtEnd() && Peek() == '\'') {
          Read();
          Add(lkLiteral, c);
          continue;
        }
        return;
      }
      Add(lkLiteral, c);
    }
  }

  void Escape() {
    const Cardinal line = fCharLine, column = fCharColumn;
    if (AtEnd()) return;  // a backslash at the end stands for nothing
    char32_t c = Read();
    auto add = [&](Byte AKind, char32_t ch) { AddAt(AKind, ch, line, column); };
    if (c >= '1' && c <= '9') return add(lkReference, c);
    if (IsBlank(c)) return ErrorHere(Text(kvSRegExprIncorrectSpace));
    switch (c) {
      case 'd': return add(lkDigit, c);
      case 'D': return add(lkNotDigit, c);
      case 'w': return add(lkIdLetter, c);
      case 'W': return add(lkNotIdLetter, c);
      case 's': return add(lkSpace, c);
      case 'S': return add(lkNotSpace, c);
      case 'a': return add(lkLiteral, 7);
      case 'e': return add(lkLiteral, 27);
      case 'f': return add(lkLiteral, 12);
      case 'n': return add(lkLiteral, 10);
      case 'r': return add(lkLiteral, 13);
      case 't': return add(lkLiteral, 9);
      case 'p': return add(lkLiteral, LocaleChar(FormatSettings().DecimalSeparator));
      case 'x': {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
          if (AtEnd()) return ErrorAfter(Text(kvSRegExprHexNumberExpected));
          char32_t h = Read();
          const int v = HexValue(h);
          if (v < 0) return ErrorHere(Format(Text(kvSRegExprHexNumberExpected0), {Shown(h)}));
          value = value * 16 + v;
        }
        return add(lkLiteral, static_cast<char32_t>(value));
      }
      default: return add(lkLiteral, c);
    }
  }

  // After '[': the set's characters up to its ']'.
  void Set() {
    bool first = true;
    for (;;) {
      if (AtEnd()) return ErrorAfter(Format(Text(kvSRegExprMissing), {"]"}));
      char32_t c = Read();
      if (IsBlank(c)) continue;
      const bool wasFirst = first;
      first = false;
      switch (c) {
        case '\'': Quoted(); continue;
        case '/': Add(lkDateSeparator, c); continue;
        case ':': Add(lkTimeSeparator, c); continue;
        case '\\': Escape(); continue;
        case ']': Add(lkOperator, c); return;
        default: break;
      }
      if (wasFirst) {
        Add(c == '^' ? lkOperator : lkLiteral, c);
        continue;
      }
      if (c == '-') {
        size_t ahead = fPos;
        while (ahead < fText.size() && IsBlank(fText[ahead])) ++ahead;
        Add(ahead < fText.size() && fText[ahead] == ']' ? lkLiteral : lkOperator, c);
        continue;
      }
      Add(lkLiteral, c);
    }
  }

  // After '{': integers, ',' and the closing '}'.
  void Braces() {
    for (;;) {
      if (AtEnd()) return ErrorAfter(Format(Text(kvSRegExprMissing), {"}"}));
      char32_t c = Read();
      if (IsBlank(c)) continue;
      if (c >= '0' && c <= '9') {
        TkvLexem lexem;
        lexem.Column = fCharColumn;
        lexem.Kind = lkInteger;
        lexem.Line = fCharLine;
        lexem.Text = Utf8Char(c);
        lexem.Char = c;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') lexem.Text += static_cast<char>(Read());
        fLexems.push_back(std::move(lexem));
        continue;
      }
      if (c == ',') {
        Add(lkOperator, c);
        continue;
      }
      if (c == '}') {
        Add(lkOperator, c);
        return;
      }
      ErrorHere(Format(Text(kvSRegExprIllegalSymbol), {Shown(c)}));
    }
  }

  const std::u32string& fText;
  TkvLexems& fLexems;
  TkvRegExprErrors& fErrors;
  size_t fPos = 0;
  Cardinal fLine = 1, fColumn = 0;
  Cardinal fCharLine = 1, fCharColumn = 0;
};

}  // namespace

void TkvRegExpr::Lex(const std::u32string& AText) { TLexer(AText, fLexems, fErrors).Run(); }

// The parser: lexems to the pattern tree.
class TkvRegExpr::TParser {
 public:
  explicit TParser(TkvRegExpr& AOwner) : fOwner(AOwner), fLexems(AOwner.fLexems) {}

  std::unique_ptr<TkvRegExprParserAlts> Run() {
    auto alts = std::make_unique<TkvRegExprParserAlts>();
    ParseAlts(*alts, false, 0);
    return alts;
  }

 private:
  enum class TEnd { Lexems, Alternative, Group };

  const TkvLexem* Next() { return fIndex < fLexems.size() ? &fLexems[fIndex++] : nullptr; }
  static bool IsOp(const TkvLexem* ALexem, char32_t c) {
    return ALexem && ALexem->Kind == lkOperator && ALexem->Char == c;
  }
  void ErrorAt(const String& AMessage, const TkvLexem* ALexem) {
    if (ALexem) fOwner.AddError(AMessage, static_cast<Integer>(ALexem->Line), static_cast<Integer>(ALexem->Column));
    else fOwner.AddError(AMessage);
  }

  // Alternatives into AAlts until the group's ')' or the end of the lexems.
  void ParseAlts(TkvRegExprParserAlts& AAlts, bool AInGroup, int ADepth) {
    for (;;) {
      AAlts.Alts.push_back(std::make_unique<TkvRegExprParserAlt>());
      if (ParseAlt(*AAlts.Alts.back(), AInGroup, ADepth) != TEnd::Alternative) return;
    }
  }

  TEnd ParseAlt(TkvRegExprParserAlt& AAlt, bool AInGroup, int ADepth) {
    const TkvLexem* lexem = Next();
    if (!lexem) {
      ErrorAt(Text(kvSRegExprEmptyAlternative), nullptr);
      return TEnd::Lexems;
    }
    if (IsOp(lexem, '|')) {
      ErrorAt(Text(kvSRegExprEmptyAlternative), lexem);
      return TEnd::Alternative;
    }
    if (AInGroup && IsOp(lexem, ')')) {
      ErrorAt(Text(kvSRegExprEmptyBlock), lexem);
      return TEnd::Group;
    }
    auto& items = AAlt.Items;
    auto last = [&]() -> TkvRegExprParserItem* { return items.empty() ? nullptr : items.back().get(); };
    for (; lexem; lexem = Next()) {
      switch (lexem->Kind) {
        case lkLiteral: AddSimple(items, std::make_unique<TkvRegExprSymbol>(lexem->Char), lexem); continue;
        case lkAll: AddSimple(items, std::make_unique<TkvRegExprAll>(), lexem); continue;
        case lkIdLetter: case lkNotIdLetter:
          AddSimple(items, std::make_unique<TkvRegExprIdLetter>(lexem->Kind == lkNotIdLetter), lexem);
          continue;
        case lkDigit: case lkNotDigit:
          AddSimple(items, std::make_unique<TkvRegExprDigit>(lexem->Kind == lkNotDigit), lexem);
          continue;
        case lkSpace: case lkNotSpace:
          AddSimple(items, std::make_unique<TkvRegExprSpace>(lexem->Kind == lkNotSpace), lexem);
          continue;
        case lkDateSeparator: AddSimple(items, std::make_unique<TkvRegExprDateSeparator>(), lexem); continue;
        case lkTimeSeparator: AddSimple(items, std::make_unique<TkvRegExprTimeSeparator>(), lexem); continue;
        case lkReference: BackReference(items, lexem); continue;
        case lkInteger: ErrorAt(Text(kvSRegExprIllegalIntegerValue), lexem); continue;
        default: break;
      }
      // Operators.
      switch (lexem->Char) {
        case '(': {
          if (ADepth + 1 > MaxDepth) {
            // Nesting beyond the cap is refused here, before the recursion.
            ErrorAt(Format(Text(kvSRegExprIllegalSymbol), {"("}), lexem);
            fIndex = fLexems.size();
            return TEnd::Lexems;
          }
          auto group = std::make_unique<TkvRegExprParserBlockItem>();
          group->SetPosition(lexem->Line, lexem->Column);
          fPassStates += 2;
          fGroups.push_back(group.get());
          TkvRegExprParserBlockItem* g = group.get();
          items.push_back(std::move(group));
          ParseAlts(g->Branches(), true, ADepth + 1);
          continue;
        }
        case ')':
          if (AInGroup) return TEnd::Group;
          ErrorAt(Format(Text(kvSRegExprIllegalSymbol), {")"}), lexem);
          continue;
        case '[': Set(items, lexem); continue;
        case '|': return TEnd::Alternative;
        case '*': case '+': case '?': {
          TkvRegExprParserItem* l = last();
          if (!l) {
            ErrorAt(Format(Text(kvSRegExprIllegalQuantifier), {Utf8Char(lexem->Char)}), lexem);
            continue;
          }
          if (lexem->Char != '?' && l->MatchesEmpty()) {
            ErrorAt(Text(lexem->Char == '*' ? kvSRegExprCantUseStarQuantifier : kvSRegExprCantUsePlusQuantifier),
                    lexem);
            continue;
          }
          std::unique_ptr<TkvRegExprQuantifier> q;
          if (lexem->Char == '*') q = std::make_unique<TkvRegExprStarQuantifier>();
          else if (lexem->Char == '+') q = std::make_unique<TkvRegExprPlusQuantifier>();
          else q = std::make_unique<TkvRegExprQuestionQuantifier>();
          if (l->HasPlainQuantifier()) {
            l->ReplaceQuantifier(std::move(q));
          } else {
            auto wrapper = std::make_unique<TkvRegExprParserBlockItem>(std::move(q));
            wrapper->SetPosition(l->Line(), l->Column());
            fPassStates += 2;
            wrapper->Branches().Alts.push_back(std::make_unique<TkvRegExprParserAlt>());
            wrapper->Branches().Alts.back()->Items.push_back(std::move(items.back()));
            items.back() = std::move(wrapper);
            if (items.back()->Depth() > MaxDepth) {
              ErrorAt(Format(Text(kvSRegExprIllegalQuantifier), {Utf8Char(lexem->Char)}), lexem);
              fIndex = fLexems.size();
              return TEnd::Lexems;
            }
          }
          continue;
        }
        case '{': ParameterQuantifier(items, lexem); continue;
        case '-': case ']': case '}':
          ErrorAt(Format(Text(kvSRegExprIllegalSymbol), {Utf8Char(lexem->Char)}), lexem);
          continue;
        default: continue;  // another operator is ignored
      }
    }
    return TEnd::Lexems;
  }

  void AddSimple(std::vector<std::unique_ptr<TkvRegExprParserItem>>& AItems, std::unique_ptr<TkvRegExprItem> AMatcher,
                 const TkvLexem* ALexem) {
    AItems.push_back(std::make_unique<TkvRegExprParserSimpleItem>(std::move(AMatcher)));
    AItems.back()->SetPosition(ALexem->Line, ALexem->Column);
    ++fStates;
  }

  // Whether copies costing so many simple and pass-through states stay within
  // the caps; they are then counted. Otherwise the mask is refused as too
  // large at the lexem that asked for them, and parsing ends there: one
  // error, not one per later count or reference.
  bool Afford(long long ASimple, long long APass, const TkvLexem* ALexem) {
    if (fStates + ASimple <= MaxStates && fPassStates + APass <= MaxPassStates) {
      fStates += ASimple;
      fPassStates += APass;
      return true;
    }
    ErrorAt(Text(kvSRegExprTooLarge), ALexem);
    fIndex = fLexems.size();
    return false;
  }

  void BackReference(std::vector<std::unique_ptr<TkvRegExprParserItem>>& AItems, const TkvLexem* ALexem) {
    const size_t n = ALexem->Char - '0';
    if (n > fGroups.size()) {
      ErrorAt(Text(kvSRegExprTooBigReferenceNumber), ALexem);
      return;
    }
    const TkvRegExprParserBlockItem* group = fGroups[n - 1];
    if (!Afford(group->StateCount(), group->PassStateCount(), ALexem)) return;
    AItems.push_back(group->Duplicate());
    AItems.back()->SetPosition(ALexem->Line, ALexem->Column);
  }

  void Set(std::vector<std::unique_ptr<TkvRegExprParserItem>>& AItems, const TkvLexem* AOpen) {
    const TkvLexem* lexem = Next();
    bool inverse = false;
    if (IsOp(lexem, '^')) {
      inverse = true;
      lexem = Next();
    }
    auto set = std::make_unique<TkvRegExprUserEnumeration>(inverse);
    if (IsOp(lexem, ']')) {
      ErrorAt(Text(kvSRegExprCantCreateEmptyEnum), lexem);
    } else {
      const TkvLexem* c = lexem;
      while (c && !IsOp(c, ']')) {
        const TkvLexem* n = Next();
        if (IsOp(n, '-')) {
          const TkvLexem* e = Next();
          if (!e) break;
          if (IsOp(e, ']')) {
            // An empty quoted text stood between the '-' and the set's end:
            // the '-' is a character of the set, as right before a ']'.
            set->Add(SetMatcher(*c));
            set->Add(std::make_unique<TkvRegExprSymbol>(U'-'));
            break;
          }
          if (c->Char < e->Char) set->Add(std::make_unique<TkvRegExprSubrange>(c->Char, e->Char));
          else ErrorAt(Text(kvSRegExprSubrangeOrder), e);
          c = Next();
          while (IsOp(c, '-')) {
            ErrorAt(Format(Text(kvSRegExprIllegalSymbol), {"-"}), c);
            c = Next();
          }
          continue;
        }
        set->Add(SetMatcher(*c));
        c = n;
      }
    }
    AddSimple(AItems, std::move(set), AOpen);
  }

  static std::unique_ptr<TkvRegExprItem> SetMatcher(const TkvLexem& ALexem) {
    switch (ALexem.Kind) {
      case lkIdLetter: case lkNotIdLetter: return std::make_unique<TkvRegExprIdLetter>(ALexem.Kind == lkNotIdLetter);
      case lkDigit: case lkNotDigit: return std::make_unique<TkvRegExprDigit>(ALexem.Kind == lkNotDigit);
      case lkSpace: case lkNotSpace: return std::make_unique<TkvRegExprSpace>(ALexem.Kind == lkNotSpace);
      case lkDateSeparator: return std::make_unique<TkvRegExprDateSeparator>();
      case lkTimeSeparator: return std::make_unique<TkvRegExprTimeSeparator>();
      default: return std::make_unique<TkvRegExprSymbol>(ALexem.Char);
    }
  }

  // The bounds after '{': False with the error recorded at the last lexem read.
  bool ReadBounds(int& AMin, int& AMax) {
    auto integer = [&](const TkvLexem* ALexem, int& AValue) {
      if (!ALexem || ALexem->Kind != lkInteger) {
        ErrorAt(Text(kvSRegExprIncorrectParameterQuantifier), ALexem);
        return false;
      }
      long long v = 0;
      for (char ch : ALexem->Text) {
        v = v * 10 + (ch - '0');
        if (v > std::numeric_limits<Integer>::max()) {
          ErrorAt(Text(kvSRegExprIllegalIntegerValue), ALexem);
          return false;
        }
      }
      if (v > MaxQuantifierCount) {
        ErrorAt(Text(kvSRegExprIncorrectParameterQuantifier), ALexem);
        return false;
      }
      AValue = static_cast<int>(v);
      return true;
    };
    if (!integer(Next(), AMin)) return false;
    const TkvLexem* lexem = Next();
    if (IsOp(lexem, '}')) {
      AMax = AMin;
      return true;
    }
    if (!IsOp(lexem, ',')) {
      ErrorAt(Text(kvSRegExprIncorrectParameterQuantifier), lexem);
      return false;
    }
    lexem = Next();
    if (IsOp(lexem, '}')) {
      AMax = -1;
      return true;
    }
    if (!integer(lexem, AMax)) return false;
    if (AMax < AMin) {
      ErrorAt(Text(kvSRegExprIncorrectParameterQuantifier), lexem);
      return false;
    }
    lexem = Next();
    if (!IsOp(lexem, '}')) {
      ErrorAt(Text(kvSRegExprIncorrectParameterQuantifier), lexem);
      return false;
    }
    return true;
  }

  // T(d, m): the optional tail of a bounded count.
  std::unique_ptr<TkvRegExprParserItem> Tail(const TkvRegExprParserItem& AItem, int d, int m) {
    if (d < m - 1) {
      auto group = std::make_unique<TkvRegExprParserBlockItem>(std::make_unique<TkvRegExprQuestionQuantifier>());
      group->SetPosition(AItem.Line(), AItem.Column());
      auto alt = std::make_unique<TkvRegExprParserAlt>();
      alt->Items.push_back(AItem.Duplicate());
      alt->Items.push_back(Tail(AItem, d + 1, m));
      group->Branches().Alts.push_back(std::move(alt));
      return group;
    }
    auto copy = AItem.Duplicate();
    copy->ReplaceQuantifier(std::make_unique<TkvRegExprQuestionQuantifier>());
    return copy;
  }

  void ParameterQuantifier(std::vector<std::unique_ptr<TkvRegExprParserItem>>& AItems, const TkvLexem* ABrace) {
    if (AItems.empty()) {
      ErrorAt(Text(kvSRegExprIncorrectParameterQuantifier), ABrace);
      return;
    }
    int n = 0, m = 0;
    if (!ReadBounds(n, m)) return;
    TkvRegExprParserItem& l = *AItems.back();
    // An item that may be left out cannot be counted; nor can an open count
    // repeat an item that matches the empty text (its group's entry and exit
    // would lead to each other).
    if (l.IsOptional() || (m < 0 && l.MatchesEmpty())) {
      ErrorAt(Text(kvSRegExprNotSupportQuantifier), ABrace);
      return;
    }
    const int depth = l.Depth() + 1 + (m > n ? m - n : 0);
    if (depth > MaxDepth) {
      ErrorAt(Text(kvSRegExprIncorrectParameterQuantifier), ABrace);
      return;
    }
    // The item is copied into every place of the count; the group around the
    // copies and each group of an optional tail add two pass-through states.
    const long long copies = m < 0 ? n + 1 : m;
    const long long tailGroups = m > n + 1 ? m - n - 1 : 0;
    if (!Afford((copies - 1) * l.StateCount(), (copies - 1) * l.PassStateCount() + 2 + 2 * tailGroups, ABrace))
      return;
    // A count of none matches the empty text: the group may be passed over, so
    // the items before it still complete the text.
    auto group = std::make_unique<TkvRegExprParserBlockItem>(
        m == 0 ? std::make_unique<TkvRegExprQuestionQuantifier>() : nullptr);
    group->SetPosition(l.Line(), l.Column());
    auto alt = std::make_unique<TkvRegExprParserAlt>();
    for (int i = 0; i < n; ++i) alt->Items.push_back(l.Duplicate());
    if (m < 0) {
      auto copy = l.Duplicate();
      copy->ReplaceQuantifier(std::make_unique<TkvRegExprStarQuantifier>());
      alt->Items.push_back(std::move(copy));
    } else if (m > n) {
      alt->Items.push_back(Tail(l, n, m));
    }
    group->Branches().Alts.push_back(std::move(alt));
    // The counted item leaves the tree; it is kept until the parse ends, since
    // the group list may refer to it or to groups inside it.
    fDisposed.push_back(std::move(AItems.back()));
    AItems.back() = std::move(group);
  }

  TkvRegExpr& fOwner;
  const TkvLexems& fLexems;
  size_t fIndex = 0;
  std::vector<const TkvRegExprParserBlockItem*> fGroups;
  std::vector<std::unique_ptr<TkvRegExprParserItem>> fDisposed;
  long long fStates = 0, fPassStates = 0;
};

void TkvRegExpr::Compile(TStream* AStream) {
  if (fFirstCompile) fFirstCompile = false;
  else Discard();
  if (!AStream) {
    AddError(Text(kvSRegExprNotAssignedSourceStream));
    RaiseErrors();
  }
  fSource->LoadFromStream(AStream);
  const String text(static_cast<const char*>(fSource->Memory()), static_cast<size_t>(fSource->Size()));
  const std::u32string chars = Utf8ToUtf32(text);
  bool blank = true;
  for (char32_t c : chars)
    if (!IsBlank(c)) {
      blank = false;
      break;
    }
  if (blank) {
    AddError(Text(kvSRegExprEmptySourceStream));
    RaiseErrors();
  }
  Lex(chars);
  if (!fErrors.empty()) RaiseErrors();
  auto pattern = TParser(*this).Run();
  if (!fErrors.empty()) {
    pattern.reset();
    RaiseErrors();
  }
  gLinkBudget = MaxLinks;
  gLinking = nullptr;
  try {
    pattern->Connect();
    pattern->MarkAccepting();
    fAutomat = std::make_unique<TkvRegExprAutomat>(std::move(pattern), this);
  } catch (const TPatternTooLarge&) {
    if (gLinking) AddError(Text(kvSRegExprTooLarge), static_cast<Integer>(gLinking->Line()),
                           static_cast<Integer>(gLinking->Column()));
    else AddError(Text(kvSRegExprTooLarge));
    pattern.reset();
    RaiseErrors();
  }
  fCompiled = true;
  if (fAutoInsert) fAutomat->AutoComplete();
}

void TkvRegExpr::Compile(const String& AMaskText) {
  TStringStream stream(AMaskText);
  Compile(&stream);
}

bool TkvRegExpr::Accept(char32_t& ACh) {
  CheckCompiled();
  if (!fAutomat->Accept(ACh, fCaseInsensitive)) return false;
  if (fAutoInsert && !fAutomat->IsComplete()) fAutomat->AutoComplete();
  return true;
}

bool TkvRegExpr::Retreat() {
  CheckCompiled();
  if (fAutoInsert) fAutomat->UndoInserted();
  return fAutomat->Retreat();
}

void TkvRegExpr::Restart() {
  CheckCompiled();
  fAutomat->Restart();
}

bool TkvRegExpr::IsComplete() const {
  CheckCompiled();
  return fAutomat->IsComplete();
}

bool TkvRegExpr::AtBeginning() const {
  CheckCompiled();
  return fAutomat->AtBeginning();
}

String TkvRegExpr::FilterText(const String& AText) {
  CheckCompiled();
  String result;
  for (char32_t c : Utf8ToUtf32(AText)) {
    char32_t typed = c;
    if (fAutomat->Accept(typed, fCaseInsensitive)) result += Utf8Char(c);
  }
  return result;
}

void TkvRegExpr::SetAutoInsert(bool Value, bool AInsertNow) {
  fAutoInsert = Value;
  if (fCompiled && Value && AInsertNow) fAutomat->AutoComplete();
}

String TkvRegExpr::DumpText() const { return fAutomat ? fAutomat->DumpText() : String(); }

void TkvRegExpr::DoLiteralInserted(char32_t ACh) {
  if (OnLiteralInserted) OnLiteralInserted(ACh);
}

void TkvRegExpr::DoLiteralRemoved() {
  if (OnLiteralRemoved) OnLiteralRemoved();
}
