// What every fuzz target shares: the input split into parts, and the rule that a reader
// may refuse what it cannot hold with one of the platform's exceptions (Exception and its
// descendants) while anything else escaping it — a standard-library exception, a crash, a
// hang — is a finding.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace fuzz {

// Runs Read and swallows the platform's refusals.
template <class F>
void Refusable(F&& Read) {
  try {
    Read();
  } catch (const Exception&) {
  }
}

// A broken promise of a reader (a value read back differently): reported as a crash.
[[noreturn]] inline void Broken(const char* What) {
  std::fprintf(stderr, "fuzz: %s\n", What);
  std::abort();
}

inline void Check(bool Condition, const char* What) {
  if (!Condition) Broken(What);
}

inline TBytes ToBytes(const uint8_t* Data, size_t Size) { return TBytes(Data, Data + Size); }

// A private folder for the files a target hands to readers that take a file name; removed
// when the process ends.
const String& TempFolder();
String WriteTempFile(const String& Name, const void* Data, size_t Size);

}  // namespace fuzz
