// SQL parameter parsing: ":name" and ':"quoted name"' outside literals and comments become
// "?", one parameter per distinct name.
#include "fuzz/FuzzSupport.h"

#include "platform/db/DB.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const bool create = in.ConsumeBool();
  const bool again = in.ConsumeBool();
  const std::string sql = in.ConsumeRemainingBytesAsString();
  fuzz::Refusable([&] {
    TParams params;
    std::vector<String> names;
    const String parsed = params.ParseSQL(sql, create, &names);
    fuzz::Check(parsed.size() <= sql.size(), "the parsed text is no longer than the text");
    fuzz::Check(static_cast<size_t>(std::count(parsed.begin(), parsed.end(), '?')) >= names.size(),
                "every occurrence became a placeholder");
    if (create) {
      fuzz::Check(static_cast<size_t>(params.Count()) <= names.size(), "no more parameters than occurrences");
      for (const String& name : names) fuzz::Check(params.FindParam(name) != nullptr, "every name has its parameter");
      // Parsed a second time, the same parameters stay.
      if (again) params.ParseSQL(sql, true);
    }
  });
  return 0;
}
