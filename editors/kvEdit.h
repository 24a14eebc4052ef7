// The editor framework's failures: every editor error is an EkvEditError, a
// value the editor's properties refuse an EkvEditValidationError.
#pragma once

#include "platform/rtl/System.h"

DECLARE_EXCEPTION(EkvEditError, Exception)
DECLARE_EXCEPTION(EkvEditValidationError, EkvEditError)
