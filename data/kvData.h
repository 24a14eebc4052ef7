// The concrete data controller: a data controller that is active from creation.
#pragma once

#include "data/kvCustomData.h"

class TkvDataController : public TkvCustomDataController {
  DECLARE_CLASS(TkvDataController, TkvCustomDataController)
 public:
  explicit TkvDataController(TComponent* AOwner);
};
