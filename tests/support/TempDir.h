// A fresh temporary folder for one test, unique across processes, so that test
// runs of several checkouts on one machine never share files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>

inline std::string MakeTestDir(const std::string& prefix) {
  std::string path = testing::TempDir() + prefix + "XXXXXX";
  if (!::mkdtemp(path.data())) throw std::runtime_error("cannot create a temporary folder from " + path);
  return path + "/";
}
