// The user's locale for the length of a test: the locale variables are set to
// one language and put back afterwards, with the format settings of the process.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/SysUtils.h"

class UserLocaleScope {
 public:
  explicit UserLocaleScope(const char* lang) : fSettings(FormatSettings()) {
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      fSaved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("LANG", lang, 1);
  }
  ~UserLocaleScope() {
    for (const auto& [name, value] : fSaved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    SetFormatSettings(fSettings);
  }
  UserLocaleScope(const UserLocaleScope&) = delete;
  UserLocaleScope& operator=(const UserLocaleScope&) = delete;

 private:
  static constexpr const char* kVars[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANG"};
  TFormatSettings fSettings;
  std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};
