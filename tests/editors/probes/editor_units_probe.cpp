// A program that starts the editor framework with its unit list alone, uses
// what its units make on first use (the format controller, the smart-input
// keywords, the filter edits registry with a helper nobody removes), shuts
// the units down and tells what is left. Under the sanitizers a leak at exit
// ends it with a failure.
#include <cstdio>

#include "editors/kvDateUtils.h"
#include "editors/kvEditUnits.h"
#include "editors/kvFilterControlUtils.h"
#include "editors/kvFormats.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"

namespace {

class TProbeProperties : public TkvTextEditProperties {
  DECLARE_CLASS(TProbeProperties, TkvTextEditProperties)
 public:
  using TkvTextEditProperties::TkvTextEditProperties;
};
IMPLEMENT_CLASS(TProbeProperties)

}  // namespace

int main(int argc, char** argv) {
  FormsInitialization(argc, argv);
  TUnitList units;
  AddEditorUnits(units);
  units.Initialize();
  FormatController().UpdateFormats();
  TDateTime date;
  SmartTextToDate("heute", date);
  FilterEditsController()->Register(TProbeProperties::StaticClass(),
                                    FilterEditsController()->GetHelperClass(TkvTextEditProperties::StaticClass()));
  units.Finalize();
  const bool formatsLeft = FindFormatController() != nullptr;
  const bool registryLeft = FilterEditsControllerExists();
  FormsFinalization();
  DoneGuiRuntime();
  std::printf("format controller %s\nfilter edits registry %s\n", formatsLeft ? "left" : "freed",
              registryLeft ? "left" : "freed");
  return 0;
}
