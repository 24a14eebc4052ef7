// Process-wide helpers of the logging client that stand on optional system
// services: the user's documents folder, bound at unit start-up and released
// at shutdown. Absent (nil) outside that span.
#pragma once

#include "platform/rtl/System.h"

using TSelvaneFolderFunc = String (*)();
extern TSelvaneFolderFunc SelvaneGetDocumentsFolder;

void SelvaneGlobalInitialize();
void SelvaneGlobalFinalize();
