#include "tests/grid/GridTestBuffering.h"

#include "grid/kvGridCustomTableViewLayout.h"

namespace gridtest {

IMPLEMENT_CLASS(TBufferingProvider)
IMPLEMENT_CLASS(TBufferingDataController)
IMPLEMENT_CLASS(TBufferingView)

void TBufferingDataController::SyncGridModeBuffer() {
  syncs.push_back(static_cast<TkvCustomGridTableViewInfo*>(GetGridView()->ViewInfo())->GetGridModeBufferCount());
}

}  // namespace gridtest
