// The concrete data controller.
#include "data/kvData.h"

IMPLEMENT_CLASS(TkvDataController)

TkvDataController::TkvDataController(TComponent* AOwner) : TkvCustomDataController(AOwner) { SetActive(true); }
