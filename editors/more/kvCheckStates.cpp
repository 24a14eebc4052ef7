// The four formats of a list of check states in one value, their encoder and
// decoder, and the number-text checks of the check list box. A value comes
// from outside (a form, a data field, a filter): every count in it is checked
// against what is left of the text, and no decoder raises.
#include <algorithm>
#include <limits>
#include <string_view>

#include "editors/more/kvCheckBox.h"
#include "foundation/kvVariants.h"
#include "platform/rtl/SysUtils.h"

namespace {

using S = TkvCheckBoxState;

// The value as text: Null is the empty text; only Null and strings are text values.
bool ValueText(const Variant& AValue, String& AText) {
  if (VarIsNull(AValue)) {
    AText.clear();
    return true;
  }
  if (!VarIsStr(AValue)) return false;
  AText = VarToStr(AValue);
  return true;
}

// At least one digit; fails where another digit would pass 2147483647.
bool ParseNumber(std::string_view AText, size_t& APos, Integer& ANumber) {
  if (APos >= AText.size() || AText[APos] < '0' || AText[APos] > '9') return false;
  Integer n = 0;
  while (APos < AText.size() && AText[APos] >= '0' && AText[APos] <= '9') {
    const Integer digit = AText[APos] - '0';
    if (n > 214748364 || (n == 214748364 && digit > 7)) return false;
    n = n * 10 + digit;
    ++APos;
  }
  ANumber = n;
  return true;
}

// Moves APos past ACount characters; False when fewer remain.
bool SkipCharacters(std::string_view AText, size_t& APos, Integer ACount) {
  for (Integer i = 0; i < ACount; ++i) {
    if (APos >= AText.size()) return false;
    const unsigned char lead = static_cast<unsigned char>(AText[APos]);
    size_t width = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    APos = std::min(AText.size(), APos + width);
  }
  return true;
}

struct TCaptionEntry {
  String Key;  // upper-cased by the locale
  bool Checked;
  bool Used = false;
};

bool DecodeCaptions(const String& AText, IkvCaptionedItems* AItems, TkvCheckStates& AStates) {
  if (AText.empty()) return true;
  std::vector<TCaptionEntry> entries;
  bool checkedPart = false;
  size_t pos = 0;
  const std::string_view text(AText);
  while (pos < text.size()) {
    if (text[pos] == ';' && !checkedPart) {
      checkedPart = true;
      ++pos;
      if (pos >= text.size()) break;
    }
    Integer length = 0;
    if (!ParseNumber(text, pos, length)) return false;
    if (pos >= text.size() || text[pos] != ':') return false;
    const size_t start = ++pos;
    if (!SkipCharacters(text, pos, length)) return false;
    entries.push_back({AnsiUpperCase(text.substr(start, pos - start)), checkedPart});
  }
  // Equal captions keep the value's order, so each item takes the first entry left.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TCaptionEntry& a, const TCaptionEntry& b) { return a.Key < b.Key; });
  size_t left = entries.size();
  const Integer count = AItems ? AItems->GetCount() : 0;
  String caption;
  for (Integer i = 0; i < count && left > 0; ++i) {
    AItems->GetCaption(i, caption);
    const String key = AnsiUpperCase(caption);
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const TCaptionEntry& e, const String& k) { return e.Key < k; });
    while (it != entries.end() && it->Key == key && it->Used) ++it;
    if (it == entries.end() || it->Key != key) continue;
    it->Used = true;
    --left;
    AStates[size_t(i)] = it->Checked ? S::cbsChecked : S::cbsGrayed;
  }
  return left == 0;
}

bool DecodeIndices(const String& AText, TkvCheckStates& AStates) {
  const std::string_view text(AText);
  bool checkedPart = false;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ';' && !checkedPart) {
      checkedPart = true;
      ++pos;
    }
    Integer index = 0;
    if (!ParseNumber(text, pos, index) || size_t(index) >= AStates.size()) return false;
    AStates[size_t(index)] = checkedPart ? S::cbsChecked : S::cbsGrayed;
    if (pos < text.size() && text[pos] == ',') ++pos;
  }
  return true;
}

bool DecodeInteger(const Variant& AValue, TkvCheckStates& AStates) {
  Int64 bits = 0;
  if (VarIsNull(AValue)) {
    bits = 0;
  } else if (VarIsStr(AValue)) {
    if (!TryStrToInt64(VarToStr(AValue), bits)) return false;
  } else if (VarIsNumericEx(AValue) || VarIsDateTime(AValue)) {
    try {
      bits = AValue.AsInt64();
    } catch (const EVariantError&) {
      return false;
    }
  } else {
    return false;
  }
  for (size_t i = 0; i < AStates.size() && i < 64; ++i)
    if ((static_cast<UInt64>(bits) >> i) & 1u) AStates[i] = S::cbsChecked;
  return true;
}

bool DecodeStatesString(const String& AText, TkvCheckStates& AStates) {
  const size_t n = std::min(AText.size(), AStates.size());
  for (size_t i = 0; i < n; ++i) {
    const char c = AText[i];
    if (c < '0' || c > '2') return false;
    AStates[i] = S(c - '0');
  }
  return true;
}

}  // namespace

void EncodeCheckStates(const TkvCheckStates& AStates, IkvCaptionedItems* AItems, TkvCheckStatesValueFormat AFormat,
                       Variant& AValue) {
  AValue = Variant::Null();
  switch (AFormat) {
    case TkvCheckStatesValueFormat::cvfCaptions:
    case TkvCheckStatesValueFormat::cvfIndices: {
      const bool captions = AFormat == TkvCheckStatesValueFormat::cvfCaptions;
      String grayed, checked, caption;
      for (size_t i = 0; i < AStates.size(); ++i) {
        if (AStates[i] == S::cbsUnchecked) continue;
        String& part = AStates[i] == S::cbsChecked ? checked : grayed;
        if (captions) {
          if (AItems) AItems->GetCaption(Integer(i), caption);
          part += IntToStr(Int64(Utf8Length(caption))) + ":" + caption;
        } else {
          if (!part.empty()) part += ",";
          part += IntToStr(Int64(i));
        }
      }
      AValue = checked.empty() ? Variant(grayed) : Variant(grayed + ";" + checked);
      break;
    }
    case TkvCheckStatesValueFormat::cvfInteger: {
      UInt64 bits = 0;
      for (size_t i = 0; i < AStates.size() && i < 64; ++i)
        if (AStates[i] == S::cbsChecked) bits |= UInt64(1) << i;
      AValue = Variant(static_cast<long long>(bits));
      break;
    }
    case TkvCheckStatesValueFormat::cvfStatesString: {
      String text(AStates.size(), '0');
      for (size_t i = 0; i < AStates.size(); ++i) text[i] = char('0' + int(AStates[i]));
      AValue = Variant(text);
      break;
    }
  }
}

bool DecodeCheckStates(const Variant& AValue, IkvCaptionedItems* AItems, TkvCheckStatesValueFormat AFormat,
                       TkvCheckStates& AStates) {
  const Integer count = AItems ? std::max<Integer>(0, AItems->GetCount()) : 0;
  AStates.assign(size_t(count), S::cbsUnchecked);
  bool result = false;
  String text;
  switch (AFormat) {
    case TkvCheckStatesValueFormat::cvfCaptions:
      result = ValueText(AValue, text) && DecodeCaptions(text, AItems, AStates);
      break;
    case TkvCheckStatesValueFormat::cvfIndices:
      result = ValueText(AValue, text) && DecodeIndices(text, AStates);
      break;
    case TkvCheckStatesValueFormat::cvfInteger:
      result = DecodeInteger(AValue, AStates);
      break;
    case TkvCheckStatesValueFormat::cvfStatesString:
      result = ValueText(AValue, text) && DecodeStatesString(text, AStates);
      break;
  }
  if (!result) std::fill(AStates.begin(), AStates.end(), S::cbsUnchecked);
  return result;
}

bool IsIntegerText(const String& AText) {
  const String text = Trim(AText);
  Integer value = 0;
  return !text.empty() && TryStrToInt(text, value);
}

bool IsFloatText(const String& AText) {
  const String text = Trim(AText);
  if (text.empty()) return false;
  const String separator(1, FormatSettings().DecimalSeparator);
  bool separatorSeen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '-' && i == 0) continue;
    if (text.compare(i, separator.size(), separator) == 0 && !separatorSeen) {
      separatorSeen = true;
      i += separator.size() - 1;
      continue;
    }
    return false;
  }
  Extended value = 0;
  return TryStrToFloat(text, value) && std::abs(double(value)) <= 1.7e308;
}

bool IsValueNullOrEmpty(const Variant& AValue) { return VarIsNull(AValue) || VarIsEmpty(AValue); }
