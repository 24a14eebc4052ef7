#include "tests/grid/GridTestLayouts.h"

namespace gridtest {

IMPLEMENT_CLASS(TStackedRowsViewInfo)
IMPLEMENT_CLASS(TRowViewInfo)
IMPLEMENT_CLASS(TRowRecord)
IMPLEMENT_CLASS(TRowViewData)
IMPLEMENT_CLASS(TRowsViewInfo)
IMPLEMENT_CLASS(TScrollingSite)
IMPLEMENT_CLASS(TTestTableViewInfo)
IMPLEMENT_CLASS(TLayoutView)

}  // namespace gridtest
