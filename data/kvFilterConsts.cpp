// English captions of the filter.
#include "data/kvFilterConsts.h"

#include "platform/rtl/StrTables.h"

const char* const kvSFilterOperatorEqual = "equals";
const char* const kvSFilterOperatorNotEqual = "does not equal";
const char* const kvSFilterOperatorLess = "is less than";
const char* const kvSFilterOperatorLessEqual = "is less than or equal to";
const char* const kvSFilterOperatorGreater = "is greater than";
const char* const kvSFilterOperatorGreaterEqual = "is greater than or equal to";
const char* const kvSFilterOperatorLike = "like";
const char* const kvSFilterOperatorNotLike = "not like";
const char* const kvSFilterOperatorBetween = "between";
const char* const kvSFilterOperatorNotBetween = "not between";
const char* const kvSFilterOperatorInList = "in";
const char* const kvSFilterOperatorNotInList = "not in";
const char* const kvSFilterOperatorYesterday = "is yesterday";
const char* const kvSFilterOperatorToday = "is today";
const char* const kvSFilterOperatorTomorrow = "is tomorrow";
const char* const kvSFilterOperatorLast7Days = "is last 7 days";
const char* const kvSFilterOperatorLastWeek = "is last week";
const char* const kvSFilterOperatorLast14Days = "is last 14 days";
const char* const kvSFilterOperatorLastTwoWeeks = "is last two weeks";
const char* const kvSFilterOperatorLast30Days = "is last 30 days";
const char* const kvSFilterOperatorLastMonth = "is last month";
const char* const kvSFilterOperatorLastYear = "is last year";
const char* const kvSFilterOperatorPast = "is past";
const char* const kvSFilterOperatorThisWeek = "is this week";
const char* const kvSFilterOperatorThisMonth = "is this month";
const char* const kvSFilterOperatorThisYear = "is this year";
const char* const kvSFilterOperatorNext7Days = "is next 7 days";
const char* const kvSFilterOperatorNextWeek = "is next week";
const char* const kvSFilterOperatorNext14Days = "is next 14 days";
const char* const kvSFilterOperatorNextTwoWeeks = "is next two weeks";
const char* const kvSFilterOperatorNext30Days = "is next 30 days";
const char* const kvSFilterOperatorNextMonth = "is next month";
const char* const kvSFilterOperatorNextYear = "is next year";
const char* const kvSFilterOperatorFuture = "is future";
const char* const kvSFilterAndCaption = "and";
const char* const kvSFilterOrCaption = "or";
const char* const kvSFilterNotCaption = "not";
const char* const kvSFilterBlankCaption = "blank";
const char* const kvSFilterOperatorIsNull = "is blank";
const char* const kvSFilterOperatorIsNotNull = "is not blank";
const char* const kvSFilterOperatorBeginsWith = "begins with";
const char* const kvSFilterOperatorDoesNotBeginWith = "does not begin with";
const char* const kvSFilterOperatorEndsWith = "ends with";
const char* const kvSFilterOperatorDoesNotEndWith = "does not end with";
const char* const kvSFilterOperatorContains = "contains";
const char* const kvSFilterOperatorDoesNotContain = "does not contain";
const char* const kvSFilterBoxAllCaption = "(All)";
const char* const kvSFilterBoxCustomCaption = "(Custom...)";
const char* const kvSFilterBoxBlanksCaption = "(Blanks)";
const char* const kvSFilterBoxNonBlanksCaption = "(NonBlanks)";

namespace {
TkvFilterCaptionHookProc gCaptionHook = nullptr;
}

void SetFilterCaptionHook(TkvFilterCaptionHookProc AHook) { gCaptionHook = AHook; }
TkvFilterCaptionHookProc GetFilterCaptionHook() { return gCaptionHook; }

void FilterCaptionHook(const String& AText, String& AResult) { AResult = gCaptionHook ? gCaptionHook(AText) : AText; }

String FilterCaption(const char* const& AResourceString) {
  String result;
  FilterCaptionHook(LoadResString(&AResourceString), result);
  return result;
}
