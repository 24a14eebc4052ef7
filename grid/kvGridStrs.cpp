// English default texts of the grid.
#include "grid/kvGridStrs.h"

const char* const kvSGridYesterday = "Yesterday";
const char* const kvSGridToday = "Today";
const char* const kvSGridTomorrow = "Tomorrow";
const char* const kvSGridLast30Days = "Last 30 days";
const char* const kvSGridLast14Days = "Last 14 days";
const char* const kvSGridLast7Days = "Last 7 days";
const char* const kvSGridNext7Days = "Next 7 days";
const char* const kvSGridNext14Days = "Next 14 days";
const char* const kvSGridNext30Days = "Next 30 days";
const char* const kvSGridLastTwoWeeks = "Last two weeks";
const char* const kvSGridLastWeek = "Last week";
const char* const kvSGridThisWeek = "This week";
const char* const kvSGridNextWeek = "Next week";
const char* const kvSGridNextTwoWeeks = "Next two weeks";
const char* const kvSGridLastMonth = "Last month";
const char* const kvSGridThisMonth = "This month";
const char* const kvSGridNextMonth = "Next month";
const char* const kvSGridLastYear = "Last year";
const char* const kvSGridThisYear = "This year";
const char* const kvSGridNextYear = "Next year";
const char* const kvSGridPast = "Past";
const char* const kvSGridFuture = "Future";
const char* const kvSGridCustomizationFormCaption = "Customization";
const char* const kvSGridFilterApplyButtonCaption = "Apply Filter";
