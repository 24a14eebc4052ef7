// Text, number and date routines.
#include "platform/rtl/SysUtils.h"
