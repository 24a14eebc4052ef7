// The platform's masked-input error: raised when a masked text is incomplete.
#pragma once

#include "platform/rtl/System.h"

DECLARE_EXCEPTION(EDBEditError, Exception)
