// The classic editors' string table (ids 38901 to 38956): the texts the editor
// units load by number into their own variables at start-up.
#pragma once

#include "platform/rtl/System.h"

enum : int {
  sqzEdTrue = 38901, sqzEdFalse, sqzEdDateToday, sqzEdDateClear,
  sqzEdBlobOK, sqzEdBlobCancel, sqzEdBlobClose, sqzEdBlobCut, sqzEdBlobCopy, sqzEdBlobPaste, sqzEdBlobDelete,
  sqzEdBlobSave, sqzEdBlobLoad,
  sqzEdToolCut, sqzEdToolCopy, sqzEdToolPaste, sqzEdToolDelete, sqzEdToolLoad, sqzEdToolSave,
  sqzEdToolHintCut, sqzEdToolHintCopy, sqzEdToolHintPaste, sqzEdToolHintDelete, sqzEdToolHintLoad,
  sqzEdToolHintSave, sqzEdToolbox, sqzEdInvalidDate,
  sqzEdDateToday2, sqzEdDateYesterday, sqzEdDateTomorrow, sqzEdDateSunday, sqzEdDateMonday, sqzEdDateTuesday,
  sqzEdDateWednesday, sqzEdDateThursday, sqzEdDateFriday, sqzEdDateSaturday, sqzEdDateFirst, sqzEdDateSecond,
  sqzEdDateThird, sqzEdDateFourth, sqzEdDateFifth, sqzEdDateSixth, sqzEdDateSeventh, sqzEdDateBOM, sqzEdDateEOM,
  sqzEdDateNow,
  sqzEdInvalidInput, sqzEdUndo, sqzEdRedo, sqzEdCalcError, sqzEdCut, sqzEdCopy, sqzEdPaste, sqzEdDelete,
  sqzEdSelectAll
};

// The text of a string-table entry as the platform's LoadStr answers it, so
// that an installed localiser translates it; an id outside the table gives "".
String qzEdLoadStr(int Ident);
