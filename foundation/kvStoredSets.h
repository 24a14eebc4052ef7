// A set goes into a form as the names of its members, comma-separated; a
// name that no member has is skipped when the set is read back.
#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/rtl/SysUtils.h"

template <class E, std::size_t N>
String SetNames(TSet<E> ASet, const char* const (&ANames)[N]) {
  String names;
  for (std::size_t i = 0; i < N; ++i)
    if (ASet.Contains(static_cast<E>(i))) names += (names.empty() ? "" : ",") + String(ANames[i]);
  return names;
}

template <class E, std::size_t N>
TSet<E> SetFromNames(const String& ANames, const char* const (&AMemberNames)[N]) {
  TSet<E> result;
  std::size_t start = 0;
  while (start <= ANames.size()) {
    const std::size_t comma = std::min(ANames.find(',', start), ANames.size());
    const String name = Trim(ANames.substr(start, comma - start));
    for (std::size_t i = 0; i < N; ++i)
      if (SameText(name, AMemberNames[i])) result.Include(static_cast<E>(i));
    start = comma + 1;
  }
  return result;
}
