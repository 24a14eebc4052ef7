// The pattern match behind the filter's LIKE and NOT LIKE: a multi-character
// wildcard ('%' by default) matches any run of characters, also none, and a
// single-character wildcard ('_' by default) matches exactly one. Texts are
// UTF-8 and are matched by whole characters, so '_' takes one "ä"; other
// characters must be equal byte for byte (case-insensitive filtering
// upper-cases both sides first).
#pragma once

#include "platform/rtl/SysUtils.h"

#include <string_view>

// With an escape character (0 = none), the character after it stands for
// itself, a wildcard or the escape character included. The match takes time
// proportional to the text times the pattern at worst, whatever the pattern.
bool MatchLikePattern(std::string_view AText, std::string_view APattern, char32_t APercentWildcard,
                      char32_t AUnderscoreWildcard, char32_t AEscapeChar = 0);
// MatchLikePattern without an escape character.
bool MatchLikeText(std::string_view AText, std::string_view APattern, char32_t APercentWildcard = U'%',
                   char32_t AUnderscoreWildcard = U'_');

// Replaces every run of the wildcard by a single one.
void CollapseDoubledWildcard(String& APattern, char32_t AWildcard);
// Collapses doubled wildcards, then, when the pattern has at least two
// characters, removes a leading and a trailing wildcard and reports which were
// there: 2 = leading, 1 = trailing, 3 = both, 0 = none.
int TrimOuterWildcards(String& APattern, char32_t AWildcard);
