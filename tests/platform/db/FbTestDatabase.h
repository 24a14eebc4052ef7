// Test support: a fresh Firebird database in a temporary folder of its own,
// opened through the embedded engine, and the loopback server's settings that
// scripts/test exports (KORVADA_FB_REMOTE, KORVADA_FB_USER, KORVADA_FB_PASSWORD).
#pragma once

#include "platform/db/DbDriver.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvada-db-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    fPath = pattern;
    std::filesystem::permissions(fPath, std::filesystem::perms::all);  // a local server may write here too
  }
  ~TTempFolder() {
    std::error_code ignore;
    std::filesystem::remove_all(fPath, ignore);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  std::string File(const std::string& name) const { return (fPath / name).string(); }

 private:
  std::filesystem::path fPath;
};

// The remote prefix ("localhost/<port>:") or "" when no test server runs.
inline std::string RemotePrefix() {
  const char* p = std::getenv("KORVADA_FB_REMOTE");
  return p ? p : "";
}
inline std::string RemoteUser() {
  const char* p = std::getenv("KORVADA_FB_USER");
  return p ? p : "SYSDBA";
}
inline std::string RemotePassword() {
  const char* p = std::getenv("KORVADA_FB_PASSWORD");
  return p ? p : "";
}

// Creates <folder>/<name> through the embedded engine (dialect 3 unless asked).
inline std::unique_ptr<TDbConnection> CreateEmbeddedDatabase(const std::string& path, int dialect = 3) {
  TDbConnectParams p;
  p.Database = path;
  p.UserName = "SYSDBA";
  p.Dialect = dialect;
  return FirebirdDriver().CreateDatabase(p);
}

// Runs statements without parameters, each in a transaction of its own.
inline void ExecuteScript(TDbConnection& c, std::initializer_list<const char*> statements) {
  for (const char* sql : statements) {
    auto tr = c.StartTransaction(TDbIsolation::ReadCommitted);
    c.ExecuteImmediate(*tr, sql);
    tr->Commit();
  }
}
