// TEMPORARY until the platform's thread and process services land.
#pragma once
#include "platform/rtl/System.h"
#include <functional>
#include <vector>
Int64 GetCurrentThreadId();
Integer GetTimeZoneBias();
String CreateGuidText();
bool LaunchHelperProgram(const String& path, const std::vector<String>& args, const std::function<bool()>& ready,
                         int timeoutMs);
String GetDocumentsFolder();
