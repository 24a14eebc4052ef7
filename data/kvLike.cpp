#include "data/kvLike.h"

#include <cstring>

namespace {

// The bytes of one character of s at pos (pos < s.size()).
inline size_t CharSize(std::string_view s, size_t pos) {
  return static_cast<unsigned char>(s[pos]) < 0x80 ? 1 : Utf8CharSize(s, pos);
}

// The UTF-8 form of a wildcard or escape character; no bytes for 0 (none).
struct TLikeChar {
  char bytes[4] = {};
  size_t size = 0;
  explicit TLikeChar(char32_t ch) {
    if (ch == 0) return;
    if (ch < 0x80) {
      bytes[0] = static_cast<char>(ch);
      size = 1;
      return;
    }
    const String text = Utf8Char(ch);
    size = text.size() <= 4 ? text.size() : 0;
    std::memcpy(bytes, text.data(), size);
  }
  // Whether the character of size bytes at p is this one.
  bool Is(const char* p, size_t charSize) const {
    return charSize == size && (size == 1 ? *p == bytes[0] : std::memcmp(p, bytes, size) == 0);
  }
  std::string_view View() const { return {bytes, size}; }
};

}  // namespace

// One pass over the pattern with a single point to go back to: the last
// multi-character wildcard seen and the text position it was tried from. A
// mismatch lets that wildcard take one character more and starts the rest of
// the pattern again; earlier wildcards never need to change, because whatever
// they could take in addition the last one can take as well.
bool MatchLikePattern(std::string_view AText, std::string_view APattern, char32_t APercentWildcard,
                      char32_t AUnderscoreWildcard, char32_t AEscapeChar) {
  const TLikeChar percent(APercentWildcard);
  const TLikeChar underscore(AUnderscoreWildcard);
  const TLikeChar escape(AEscapeChar);
  const char* const text = AText.data();
  const char* const pattern = APattern.data();
  const size_t textEnd = AText.size();
  const size_t patternEnd = APattern.size();
  size_t t = 0;
  size_t p = 0;
  bool escaped = false;
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t restPattern = kNone;  // pattern position after the last wildcard
  size_t restText = 0;         // text position the rest was last tried from
  for (;;) {
    if (p == patternEnd) {
      if (t == textEnd) return true;
    } else {
      const size_t ps = CharSize(APattern, p);
      if (!escaped && escape.Is(pattern + p, ps)) {
        escaped = true;
        p += ps;
        continue;
      }
      if (!escaped && percent.Is(pattern + p, ps)) {
        p += ps;
        if (p == patternEnd) return true;
        restPattern = p;
        restText = t;
        continue;
      }
      // Any other pattern character takes one text character. When the text
      // is used up, a later start of the rest has even less text: no match.
      if (t == textEnd) return false;
      const size_t ts = CharSize(AText, t);
      if ((!escaped && underscore.Is(pattern + p, ps)) ||
          (ps == ts && (ps == 1 ? pattern[p] == text[t] : std::memcmp(pattern + p, text + t, ps) == 0))) {
        escaped = false;
        p += ps;
        t += ts;
        continue;
      }
    }
    // A mismatch: the last wildcard takes one character more.
    if (restPattern == kNone || restText == textEnd) return false;
    restText += CharSize(AText, restText);
    t = restText;
    p = restPattern;
    escaped = false;
  }
}

bool MatchLikeText(std::string_view AText, std::string_view APattern, char32_t APercentWildcard,
                   char32_t AUnderscoreWildcard) {
  return MatchLikePattern(AText, APattern, APercentWildcard, AUnderscoreWildcard, 0);
}

void CollapseDoubledWildcard(String& APattern, char32_t AWildcard) {
  const TLikeChar wildcard(AWildcard);
  if (wildcard.size == 0) return;
  String result;
  result.reserve(APattern.size());
  bool lastWasWildcard = false;
  for (size_t pos = 0; pos < APattern.size();) {
    const size_t size = CharSize(APattern, pos);
    const bool isWildcard = wildcard.Is(APattern.data() + pos, size);
    if (!(isWildcard && lastWasWildcard)) result.append(APattern, pos, size);
    lastWasWildcard = isWildcard;
    pos += size;
  }
  APattern = std::move(result);
}

int TrimOuterWildcards(String& APattern, char32_t AWildcard) {
  CollapseDoubledWildcard(APattern, AWildcard);
  if (Utf8Length(APattern) < 2) return 0;
  const TLikeChar like(AWildcard);
  const std::string_view wildcard = like.View();
  int result = 0;
  if (APattern.compare(0, wildcard.size(), wildcard) == 0 && !wildcard.empty()) {
    APattern.erase(0, wildcard.size());
    result |= 2;
  }
  if (!wildcard.empty() && APattern.size() >= wildcard.size() &&
      APattern.compare(APattern.size() - wildcard.size(), wildcard.size(), wildcard) == 0 &&
      Utf8PrevChar(APattern, APattern.size()) == APattern.size() - wildcard.size()) {
    APattern.erase(APattern.size() - wildcard.size());
    result |= 1;
  }
  return result;
}
