// A fresh temporary folder for one test, unique across processes, so that test
// runs of several checkouts on one machine never share files. Each folder goes,
// with what the test left in it, when the test program ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_dir_detail {
struct TMadeDirs {
  std::vector<std::string> paths;
  pid_t owner = ::getpid();  // a forked child that exits normally leaves them alone
  ~TMadeDirs() {
    if (::getpid() != owner) return;
    for (const std::string& path : paths) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  }
};
inline TMadeDirs& MadeDirs() {
  static TMadeDirs dirs;
  return dirs;
}
}  // namespace test_dir_detail

inline std::string MakeTestDir(const std::string& prefix) {
  std::string path = testing::TempDir() + prefix + "XXXXXX";
  if (!::mkdtemp(path.data())) throw std::runtime_error("cannot create a temporary folder from " + path);
  test_dir_detail::MadeDirs().paths.push_back(path);
  return path + "/";
}
