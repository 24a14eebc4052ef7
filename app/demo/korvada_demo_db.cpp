// korvada_demo_db: makes the demo database on first use, registers it as the
// alias "DEMO" and prints the database file's path. Used by scripts/run.
#include "app/demo/DemoDatabase.h"

#include <cstdio>
#include <exception>

int main() {
  try {
    const TDemoPlaces places = DefaultDemoPlaces();
    const TDemoResult result = EnsureDemoDatabase(places);
    if (result.Created) std::fprintf(stderr, "Die Demodatenbank wurde angelegt: %s\n", result.Database.c_str());
    if (result.AliasWritten) std::fprintf(stderr, "Alias \"DEMO\" eingetragen in %s\n", places.AliasFile.c_str());
    std::printf("%s\n", result.Database.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvada_demo_db: %s\n", e.what());
    return 1;
  }
}
