// Binds the optional system services of the logging client.
#include "logclient/SelvaneGlobal.h"

#include "platform/rtl/SysUtils.h"

TSelvaneFolderFunc SelvaneGetDocumentsFolder = nullptr;

namespace {
String DocumentsFolder() { return GetDocumentsFolder(); }
}  // namespace

void SelvaneGlobalInitialize() { SelvaneGetDocumentsFolder = DocumentsFolder; }

void SelvaneGlobalFinalize() { SelvaneGetDocumentsFolder = nullptr; }
