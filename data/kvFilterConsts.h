// English captions of the filter: the operators in kind order, the join
// words, the blank tests, the pattern captions of LIKE and the special entries
// of a column's value list. Every caption is read through FilterCaption, which
// passes it through the process-wide caption hook each time it is asked.
#pragma once

#include "platform/rtl/System.h"

extern const char* const kvSFilterOperatorEqual;               // "equals"
extern const char* const kvSFilterOperatorNotEqual;            // "does not equal"
extern const char* const kvSFilterOperatorLess;                // "is less than"
extern const char* const kvSFilterOperatorLessEqual;           // "is less than or equal to"
extern const char* const kvSFilterOperatorGreater;             // "is greater than"
extern const char* const kvSFilterOperatorGreaterEqual;        // "is greater than or equal to"
extern const char* const kvSFilterOperatorLike;                // "like"
extern const char* const kvSFilterOperatorNotLike;             // "not like"
extern const char* const kvSFilterOperatorBetween;             // "between"
extern const char* const kvSFilterOperatorNotBetween;          // "not between"
extern const char* const kvSFilterOperatorInList;              // "in"
extern const char* const kvSFilterOperatorNotInList;           // "not in"
extern const char* const kvSFilterOperatorYesterday;           // "is yesterday"
extern const char* const kvSFilterOperatorToday;               // "is today"
extern const char* const kvSFilterOperatorTomorrow;            // "is tomorrow"
extern const char* const kvSFilterOperatorLast7Days;           // "is last 7 days"
extern const char* const kvSFilterOperatorLastWeek;            // "is last week"
extern const char* const kvSFilterOperatorLast14Days;          // "is last 14 days"
extern const char* const kvSFilterOperatorLastTwoWeeks;        // "is last two weeks"
extern const char* const kvSFilterOperatorLast30Days;          // "is last 30 days"
extern const char* const kvSFilterOperatorLastMonth;           // "is last month"
extern const char* const kvSFilterOperatorLastYear;            // "is last year"
extern const char* const kvSFilterOperatorPast;                // "is past"
extern const char* const kvSFilterOperatorThisWeek;            // "is this week"
extern const char* const kvSFilterOperatorThisMonth;           // "is this month"
extern const char* const kvSFilterOperatorThisYear;            // "is this year"
extern const char* const kvSFilterOperatorNext7Days;           // "is next 7 days"
extern const char* const kvSFilterOperatorNextWeek;            // "is next week"
extern const char* const kvSFilterOperatorNext14Days;          // "is next 14 days"
extern const char* const kvSFilterOperatorNextTwoWeeks;        // "is next two weeks"
extern const char* const kvSFilterOperatorNext30Days;          // "is next 30 days"
extern const char* const kvSFilterOperatorNextMonth;           // "is next month"
extern const char* const kvSFilterOperatorNextYear;            // "is next year"
extern const char* const kvSFilterOperatorFuture;              // "is future"
extern const char* const kvSFilterAndCaption;                  // "and"
extern const char* const kvSFilterOrCaption;                   // "or"
extern const char* const kvSFilterNotCaption;                  // "not"
extern const char* const kvSFilterBlankCaption;                // "blank"
extern const char* const kvSFilterOperatorIsNull;              // "is blank"
extern const char* const kvSFilterOperatorIsNotNull;           // "is not blank"
extern const char* const kvSFilterOperatorBeginsWith;          // "begins with"
extern const char* const kvSFilterOperatorDoesNotBeginWith;    // "does not begin with"
extern const char* const kvSFilterOperatorEndsWith;            // "ends with"
extern const char* const kvSFilterOperatorDoesNotEndWith;      // "does not end with"
extern const char* const kvSFilterOperatorContains;            // "contains"
extern const char* const kvSFilterOperatorDoesNotContain;      // "does not contain"
extern const char* const kvSFilterBoxAllCaption;               // "(All)"
extern const char* const kvSFilterBoxCustomCaption;            // "(Custom...)"
extern const char* const kvSFilterBoxBlanksCaption;            // "(Blanks)"
extern const char* const kvSFilterBoxNonBlanksCaption;         // "(NonBlanks)"

// The hook a caption passes through: text in, text shown out. Without one
// installed the text stays as it is.
using TkvFilterCaptionHookProc = String (*)(const String& AText);
void SetFilterCaptionHook(TkvFilterCaptionHookProc AHook);
TkvFilterCaptionHookProc GetFilterCaptionHook();
void FilterCaptionHook(const String& AText, String& AResult);
// The caption, loaded and passed through the hook (never cached).
String FilterCaption(const char* const& AResourceString);
