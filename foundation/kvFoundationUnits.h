// What a program adds to its ordered unit list to use the newer controls: the
// themes, geometry, graphics, base control, painters and look and feel of the
// control foundation (their shutdown runs in reverse order).
#pragma once

#include "platform/rtl/System.h"

void AddControlFoundationUnits(TUnitList& AUnits);
