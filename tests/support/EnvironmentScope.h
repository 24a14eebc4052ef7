// Environment variables changed for the length of a test and put back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class EnvironmentScope {
 public:
  EnvironmentScope() = default;
  ~EnvironmentScope() {
    for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

  // A null value removes the variable.
  void Set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    fSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};
