// English default texts of the grid. Every text is shown through
// LocalizeDefaultText, each time it is shown, so that a translation table put
// in later reaches it.
#pragma once

// The relative date filters of a column's filter list and the captions of
// the date ranges that group by them.
extern const char* const kvSGridYesterday;       // "Yesterday"
extern const char* const kvSGridToday;           // "Today"
extern const char* const kvSGridTomorrow;        // "Tomorrow"
extern const char* const kvSGridLast30Days;      // "Last 30 days"
extern const char* const kvSGridLast14Days;      // "Last 14 days"
extern const char* const kvSGridLast7Days;       // "Last 7 days"
extern const char* const kvSGridNext7Days;       // "Next 7 days"
extern const char* const kvSGridNext14Days;      // "Next 14 days"
extern const char* const kvSGridNext30Days;      // "Next 30 days"
extern const char* const kvSGridLastTwoWeeks;    // "Last two weeks"
extern const char* const kvSGridLastWeek;        // "Last week"
extern const char* const kvSGridThisWeek;        // "This week"
extern const char* const kvSGridNextWeek;        // "Next week"
extern const char* const kvSGridNextTwoWeeks;    // "Next two weeks"
extern const char* const kvSGridLastMonth;       // "Last month"
extern const char* const kvSGridThisMonth;       // "This month"
extern const char* const kvSGridNextMonth;       // "Next month"
extern const char* const kvSGridLastYear;        // "Last year"
extern const char* const kvSGridThisYear;        // "This year"
extern const char* const kvSGridNextYear;        // "Next year"
extern const char* const kvSGridPast;            // "Past"
extern const char* const kvSGridFuture;          // "Future"

// The caption of a view's customization form.
extern const char* const kvSGridCustomizationFormCaption;  // "Customization"

// The button under a column's filter list that applies the checked values.
extern const char* const kvSGridFilterApplyButtonCaption;  // "Apply Filter"
