// The texts of the classic editors' string table, in id order from 38901,
// registered with the platform's string tables on the first read so that an
// installed localiser translates them.
#include "classic/editors/qzEdStr.h"

#include <array>

#include "platform/rtl/StrTables.h"

namespace {

constexpr std::array<const char*, 56> kTexts = {
    "True", "False", "Today", "Clear", "&OK", "&Cancel", "&Close", "Cu&t", "&Copy", "&Paste", "&Delete",
    "&Save to file...", "&Load from file...", "Cu&t", "&Copy", "&Paste", "&Delete", "&Load...", "&Save To...",
    "Cut", "Copy", "Paste", "Delete", "Load from file...", "Save to file...", "Toolbox", "Invalid Date",
    "TODAY", "YESTERDAY", "TOMORROW", "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY",
    "SATURDAY", "FIRST", "SECOND", "THIRD", "FOURTH", "FIFTH", "SIXTH", "SEVENTH", "BOM", "EOM", "NOW",
    "Invalid input value. Use escape key to abandon changes", "&Undo", "&Redo", "Error", "Cu&t", "&Copy",
    "&Paste", "&Delete", "Select &All"};

}  // namespace

String qzEdLoadStr(int Ident) {
  static const bool registered = (RegisterStringTable(sqzEdTrue, kTexts), true);
  (void)registered;
  if (Ident < sqzEdTrue || Ident >= sqzEdTrue + static_cast<int>(kTexts.size())) return String();
  return LoadStr(Ident);
}
