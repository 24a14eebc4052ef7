// Whole-file reading and atomic replacement.
#include "platform/rtl/SettingsFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadSettingsFile(const String& FileName, String& Content) {
  Content.clear();
  int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Content.clear();
      return false;
    }
    if (n == 0) break;
    Content.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReplaceSettingsFile(const String& FileName, const String& Content) {
  String tmp = FileName + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  mode_t mode = 0;
  struct stat st {};
  if (::stat(FileName.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < Content.size()) {
    ssize_t n = ::write(fd, Content.data() + done, Content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmp.c_str(), FileName.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}
