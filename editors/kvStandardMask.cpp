// The standard mask: parsing, laying texts out, values and the validity test.
#include "editors/kvStandardMask.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {
bool IsLatin(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
}  // namespace

bool TkvStandardMaskManyItem::Fits(char32_t& ACh) const {
  const char32_t original = ACh;
  if (fCaseControl == smcUpper && ACh >= 'a' && ACh <= 'z') ACh -= 0x20;
  else if (fCaseControl == smcLower && ACh >= 'A' && ACh <= 'Z') ACh += 0x20;
  return Takes(original);
}

bool TkvStandardMaskAlphaItem::Takes(char32_t ACh) const { return IsLatin(ACh); }
bool TkvStandardMaskAlphaNumericItem::Takes(char32_t ACh) const { return IsLatin(ACh) || IsDigit(ACh); }
bool TkvStandardMaskASCIIItem::Takes(char32_t) const { return true; }
bool TkvStandardMaskNumericItem::Takes(char32_t ACh) const { return IsDigit(ACh); }
bool TkvStandardMaskNumericSymbolItem::Takes(char32_t ACh) const { return IsDigit(ACh) || ACh == '+' || ACh == '-'; }

void TkvStandardMask::ClearMask() {
  fMaskText.clear();
  fLeading = false;
  fSaveLiterals = true;
  fBlank = '_';
  fItems.clear();
}

void TkvStandardMask::SetMaskText(const String& AMask) {
  ClearMask();
  fMaskText = AMask;
  std::u32string mask = Utf8ToUtf32(AMask);
  if (!mask.empty() && mask[0] == '!') {
    fLeading = true;
    mask.erase(0, 1);
  }
  auto caseControl = smcNone;
  const size_t n = mask.size();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = mask[i];
    auto literal = [&](char32_t ch) { fItems.push_back(std::make_unique<TkvStandardMaskLiteralItem>(ch)); };
    switch (c) {
      case '\\':
        if (i + 1 < n) literal(mask[++i]);
        continue;
      case '>': caseControl = smcUpper; continue;
      case '<':
        if (i + 1 < n && mask[i + 1] == '>') {
          caseControl = smcNone;
          ++i;
        } else {
          caseControl = smcLower;
        }
        continue;
      case 'L': case 'l':
        fItems.push_back(std::make_unique<TkvStandardMaskAlphaItem>(caseControl, c == 'l'));
        continue;
      case 'A': case 'a':
        fItems.push_back(std::make_unique<TkvStandardMaskAlphaNumericItem>(caseControl, c == 'a'));
        continue;
      case 'C': case 'c':
        fItems.push_back(std::make_unique<TkvStandardMaskASCIIItem>(caseControl, c == 'c'));
        continue;
      case '0': case '9':
        fItems.push_back(std::make_unique<TkvStandardMaskNumericItem>(caseControl, c == '9'));
        continue;
      case '#': fItems.push_back(std::make_unique<TkvStandardMaskNumericSymbolItem>(caseControl, true)); continue;
      case ':': literal(static_cast<unsigned char>(FormatSettings().TimeSeparator)); continue;
      case '/': literal(static_cast<unsigned char>(FormatSettings().DateSeparator)); continue;
      case ';': {
        const size_t rest = n - i - 1;
        if (rest == 1 && (mask[i + 1] == '0' || mask[i + 1] == '1')) {
          fSaveLiterals = mask[i + 1] == '1';
          return;
        }
        if (rest == 3 && (mask[i + 1] == '0' || mask[i + 1] == '1') && mask[i + 2] == ';') {
          fSaveLiterals = mask[i + 1] == '1';
          fBlank = mask[i + 3];
          return;
        }
        literal(c);
        continue;
      }
      default: literal(c);
    }
  }
}

bool TkvStandardMask::IsLiteral(size_t i) const {
  return dynamic_cast<const TkvStandardMaskLiteralItem*>(fItems[i].get()) != nullptr;
}

String TkvStandardMask::EmptyText() const {
  std::u32string result;
  for (const auto& item : fItems) {
    if (auto* literal = dynamic_cast<const TkvStandardMaskLiteralItem*>(item.get())) result += literal->Char();
    else result += fBlank;
  }
  return Utf32ToUtf8(result);
}

String TkvStandardMask::EmptyValue() const {
  std::u32string result;
  for (const auto& item : fItems) {
    if (auto* literal = dynamic_cast<const TkvStandardMaskLiteralItem*>(item.get())) {
      if (fSaveLiterals) result += literal->Char();
    } else {
      result += ' ';
    }
  }
  return Utf32ToUtf8(result);
}

void TkvStandardMask::FormatText(String& AText, bool AUseConverted, bool ATextHasLiterals) const {
  std::u32string result = Utf8ToUtf32(EmptyText());
  const std::u32string text = Utf8ToUtf32(AText);
  // Each typed character goes to the first position from the current one on
  // (in the order the mask fills) that takes it, or that it leaves blank.
  // The positions are looked up, not walked: for each class of character
  // position the next one of that class from every position, and for every
  // literal character the positions it stands at, so that a long text of
  // refused characters costs no more than one the mask takes.
  const size_t count = fItems.size();
  auto at = [&](size_t t) { return fLeading ? count - 1 - t : t; };  // order of filling -> position
  std::vector<const TkvStandardMaskCustomItem*> classes;             // one item of each class
  std::vector<std::vector<size_t>> nextOfClass;                      // per class, per order: the next one
  std::vector<size_t> nextMany(count + 1, count);                    // the next position that is not a literal
  std::unordered_map<char32_t, std::vector<size_t>> literals;        // the orders of each literal character
  std::vector<int> classOf(count, -1);
  for (size_t t = 0; t < count; ++t) {
    const TkvStandardMaskCustomItem* item = fItems[at(t)].get();
    if (auto* literal = dynamic_cast<const TkvStandardMaskLiteralItem*>(item)) {
      if (fSaveLiterals || ATextHasLiterals) literals[literal->Char()].push_back(t);
      continue;
    }
    size_t k = 0;
    while (k < classes.size() && typeid(*classes[k]) != typeid(*item)) ++k;
    if (k == classes.size()) classes.push_back(item);
    classOf[t] = int(k);
  }
  nextOfClass.assign(classes.size(), std::vector<size_t>(count + 1, count));
  for (size_t t = count; t-- > 0;) {
    nextMany[t] = classOf[t] >= 0 ? t : nextMany[t + 1];
    for (size_t k = 0; k < classes.size(); ++k) nextOfClass[k][t] = classOf[t] == int(k) ? t : nextOfClass[k][t + 1];
  }
  size_t pos = 0;
  const size_t len = text.size();
  for (size_t n = 0; n < len && pos < count; ++n) {
    const char32_t typed = text[fLeading ? len - 1 - n : n];
    size_t found = count;
    for (size_t k = 0; k < classes.size(); ++k) {
      char32_t c = typed;
      if (classes[k]->Fits(c)) found = std::min(found, nextOfClass[k][pos]);
    }
    if (const auto it = literals.find(typed); it != literals.end()) {
      const auto next = std::lower_bound(it->second.begin(), it->second.end(), pos);
      if (next != it->second.end()) found = std::min(found, *next);
    }
    if (IsBlankChar(typed)) found = std::min(found, nextMany[pos]);
    if (found >= count) continue;  // refused everywhere from here on
    char32_t c = typed;
    if (fItems[at(found)]->Fits(c)) result[at(found)] = AUseConverted ? c : typed;
    pos = found + 1;
  }
  AText = Utf32ToUtf8(result);
}

void TkvStandardMask::ValueText(String& AText) const {
  const std::u32string text = Utf8ToUtf32(AText);
  std::u32string result;
  for (size_t i = 0; i < text.size() && i < fItems.size(); ++i) {
    if (IsLiteral(i)) {
      if (fSaveLiterals) result += text[i];
    } else {
      result += text[i] == fBlank ? U' ' : text[i];
    }
  }
  AText = Utf32ToUtf8(result);
}

bool TkvStandardMask::IsTextValid(String& AText) const {
  std::u32string text = Utf8ToUtf32(AText);
  if (text.size() != fItems.size()) return false;
  bool valid = true;
  for (size_t i = 0; i < text.size() && valid; ++i) {
    if (fItems[i]->Fits(text[i])) continue;
    auto* many = dynamic_cast<const TkvStandardMaskManyItem*>(fItems[i].get());
    valid = many && many->Optional() && IsBlankChar(text[i]);
  }
  AText = Utf32ToUtf8(text);
  return valid;
}
