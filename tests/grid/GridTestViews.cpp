#include "tests/grid/GridTestViews.h"

namespace gridtest {

IMPLEMENT_CLASS(TTestOptionsView)
IMPLEMENT_CLASS(TTestController)
IMPLEMENT_CLASS(TTestView)

}  // namespace gridtest
