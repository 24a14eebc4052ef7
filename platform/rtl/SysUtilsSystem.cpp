// What the system says about the running thread, the user's folders and the
// time zone, and GUIDs from its random source.
#include "platform/rtl/SysUtils.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

Cardinal GetCurrentThreadId() { return static_cast<Cardinal>(::gettid()); }

void Sleep(Cardinal milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

namespace {

// One line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents". Only the
// two forms the format allows count: a path starting "$HOME/" or an absolute
// one, in double quotes.
String DocumentsFromUserDirs(const String& file, const String& home) {
  std::ifstream in(file);
  String line;
  const String key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    String text = Trim(line);
    if (text.compare(0, key.size(), key) != 0) continue;
    String value = text.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value == "$HOME") return home;
    if (value.compare(0, 6, "$HOME/") == 0) return home.empty() ? String() : home + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return String();
}

}  // namespace

String GetDocumentsFolder() {
  String home = ExcludeTrailingPathDelimiter(GetEnvironmentVariable("HOME"));
  String fromEnv = GetEnvironmentVariable("XDG_DOCUMENTS_DIR");
  if (!fromEnv.empty() && fromEnv.front() == '/') return ExcludeTrailingPathDelimiter(fromEnv);
  String config = GetEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = home.empty() ? String() : home + "/.config";
  if (!config.empty()) {
    String found = DocumentsFromUserDirs(IncludeTrailingPathDelimiter(config) + "user-dirs.dirs", home);
    if (!found.empty()) return ExcludeTrailingPathDelimiter(found);
  }
  return home.empty() ? String() : home + "/Documents";
}

Cardinal GetTimeZoneInformation(TTimeZoneInformation& info) {
  info = TTimeZoneInformation();
  ::tzset();
  time_t now = ::time(nullptr);
  struct tm local {};
  if (!::localtime_r(&now, &local)) return TIME_ZONE_ID_UNKNOWN;
  // The zone's standard and daylight offsets: from the two halves of the year,
  // one of which keeps standard time in either hemisphere.
  long standardOffset = local.tm_isdst > 0 ? 0 : local.tm_gmtoff;
  long daylightOffset = local.tm_isdst > 0 ? local.tm_gmtoff : 0;
  bool hasStandard = local.tm_isdst <= 0, hasDaylight = local.tm_isdst > 0;
  for (int month : {0, 6}) {
    struct tm probe {};
    probe.tm_year = local.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 1;
    probe.tm_hour = 12;
    probe.tm_isdst = -1;
    time_t t = ::mktime(&probe);
    struct tm seen {};
    if (t == static_cast<time_t>(-1) || !::localtime_r(&t, &seen)) continue;
    if (seen.tm_isdst > 0 && !hasDaylight) daylightOffset = seen.tm_gmtoff, hasDaylight = true;
    if (seen.tm_isdst <= 0 && !hasStandard) standardOffset = seen.tm_gmtoff, hasStandard = true;
  }
  if (!hasStandard) standardOffset = daylightOffset;  // a zone always on "daylight" time
  info.Bias = static_cast<Integer>(-standardOffset / 60);
  if (!hasDaylight) return TIME_ZONE_ID_UNKNOWN;
  info.DaylightBias = static_cast<Integer>(-(daylightOffset - standardOffset) / 60);
  return local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

namespace {

bool SystemRandomBytes(Byte* Buffer, size_t Count) {
  std::ifstream random("/dev/urandom", std::ios::binary);
  return static_cast<bool>(random.read(reinterpret_cast<char*>(Buffer), static_cast<std::streamsize>(Count)));
}

std::atomic<TRandomSource> gRandomSource{SystemRandomBytes};

}  // namespace

bool ReadRandomBytes(Byte* Buffer, size_t Count) { return gRandomSource.load()(Buffer, Count); }

void SetRandomSource(TRandomSource Source) { gRandomSource = Source ? Source : SystemRandomBytes; }

bool CreateGUID(TGUID& guid) {
  std::array<Byte, 16> bytes{};
  if (!ReadRandomBytes(bytes.data(), bytes.size())) return false;
  bytes[6] = static_cast<Byte>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<Byte>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  guid.D1 = (Cardinal{bytes[0]} << 24) | (Cardinal{bytes[1]} << 16) | (Cardinal{bytes[2]} << 8) | bytes[3];
  guid.D2 = static_cast<Word>((bytes[4] << 8) | bytes[5]);
  guid.D3 = static_cast<Word>((bytes[6] << 8) | bytes[7]);
  std::copy(bytes.begin() + 8, bytes.end(), guid.D4.begin());
  return true;
}

String GUIDToString(const TGUID& guid) {
  String s = "{" + IntToHex(guid.D1, 8) + "-" + IntToHex(guid.D2, 4) + "-" + IntToHex(guid.D3, 4) + "-";
  for (int i = 0; i < 8; ++i) {
    if (i == 2) s += "-";
    s += IntToHex(guid.D4[i], 2);
  }
  return s + "}";
}

bool GetVersionEx(TOSVersionInfo& info) {
  info.dwMajorVersion = Win32MajorVersion;
  info.dwMinorVersion = Win32MinorVersion;
  info.dwBuildNumber = Win32BuildNumber;
  info.dwPlatformId = Win32Platform;
  info.szCSDVersion.clear();
  return true;
}

bool CheckWin32Version(Integer major, Integer minor) {
  return Win32MajorVersion > major || (Win32MajorVersion == major && Win32MinorVersion >= minor);
}

bool IsWin32VersionAtLeast(Integer major, Integer minor) { return CheckWin32Version(major, minor); }
