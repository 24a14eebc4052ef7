#include "tests/grid/GridTestTableViews.h"

namespace gridtest {

IMPLEMENT_CLASS(TTestItem)
IMPLEMENT_CLASS(TTestRecord)
IMPLEMENT_CLASS(TTestTableViewData)
IMPLEMENT_CLASS(TTestTableView)

TkvGridViewClasses TestTableViewClasses() {
  TkvGridViewClasses classes;
  classes.Controller = TkvCustomGridTableController::StaticClass();
  classes.DataController = TkvGridDataController::StaticClass();
  classes.ViewData = TTestTableViewData::StaticClass();
  classes.ViewInfo = TkvCustomGridViewInfo::StaticClass();
  classes.BackgroundBitmaps = TkvCustomGridTableBackgroundBitmaps::StaticClass();
  classes.OptionsBehavior = TkvCustomGridTableOptionsBehavior::StaticClass();
  classes.OptionsData = TkvCustomGridTableOptionsData::StaticClass();
  classes.OptionsSelection = TkvCustomGridTableOptionsSelection::StaticClass();
  classes.OptionsView = TkvCustomGridTableOptionsView::StaticClass();
  classes.Styles = TkvCustomGridTableViewStyles::StaticClass();
  return classes;
}

TkvGridViewClasses LaidOutTableViewClasses(TkvGridViewHandlerClass AViewData, TkvGridViewHandlerClass AViewInfo) {
  TkvGridViewClasses classes = TestTableViewClasses();
  classes.ViewData = AViewData;
  classes.ViewInfo = AViewInfo;
  classes.ViewInfoCache = TkvCustomGridTableViewInfoCache::StaticClass();
  classes.Painter = TkvCustomGridTablePainter::StaticClass();
  return classes;
}

}  // namespace gridtest
