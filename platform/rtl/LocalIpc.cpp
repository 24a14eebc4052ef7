// Unix-domain stream sockets with peer credentials checked on both ends.
#include "platform/rtl/LocalIpc.h"

#include "platform/rtl/SysUtils.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool FillAddress(const String& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

long PeerUidOf(int fd) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
  return static_cast<long>(cred.uid);
}

using TDeadline = std::chrono::steady_clock::time_point;

TDeadline DeadlineIn(int timeoutMs) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
}

// What is left of a time-out, rounded up to whole milliseconds (negative:
// without limit); 0 once the deadline has passed.
int RemainingMs(int timeoutMs, TDeadline deadline) {
  if (timeoutMs < 0) return -1;
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= TDeadline::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeoutMs);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

long CurrentUserId() { return static_cast<long>(::geteuid()); }

String PrivateRuntimeFolder(const String& Name) {
  String base = GetEnvironmentVariable("XDG_RUNTIME_DIR");
  String folder = base.empty() ? "/tmp/" + Name + "-" + IntToStr(static_cast<Int64>(::geteuid()))
                               : IncludeTrailingPathDelimiter(base) + Name;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return String();
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return String();
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return String();
  return folder;
}

bool IsProtectedFile(const String& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) return false;
  return (st.st_mode & 022) == 0;
}

bool IsAdministratorFile(const String& Path) {
  char real[PATH_MAX];
  if (!::realpath(Path.c_str(), real)) return false;
  struct stat st {};
  if (::stat(real, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 || (st.st_mode & 022) != 0) return false;
  String folder = real;
  for (size_t slash = folder.rfind('/'); slash != String::npos; slash = folder.rfind('/')) {
    folder.resize(slash == 0 ? 1 : slash);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != 0) return false;
    if ((st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0) return false;
    if (folder == "/") break;
  }
  return true;
}

TLocalChannel::~TLocalChannel() { Close(); }

void TLocalChannel::Close() {
  if (fFd >= 0) ::close(fFd);
  fFd = -1;
}

bool TLocalChannel::Write(const void* Data, size_t Size, int TimeoutMs) {
  const char* p = static_cast<const char*>(Data);
  const TDeadline deadline = DeadlineIn(TimeoutMs);
  while (Size > 0 && fFd >= 0) {
    // Never blocks in the send itself: a peer that stops reading costs at most the time-out.
    ssize_t n = ::send(fFd, p, Size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A peer that takes a little at a time gets no more than the time-out either.
      const int left = RemainingMs(TimeoutMs, deadline);
      if (left == 0 || !WaitFor(fFd, POLLOUT, left)) return false;
      continue;
    }
    if (n <= 0) {
      Close();
      return false;
    }
    p += n;
    Size -= static_cast<size_t>(n);
  }
  return fFd >= 0;
}

bool TLocalChannel::Read(void* Data, size_t Size, int TimeoutMs) {
  char* p = static_cast<char*>(Data);
  const TDeadline deadline = DeadlineIn(TimeoutMs);
  while (Size > 0 && fFd >= 0) {
    // Once the time is up the read fails, however much data still waits.
    const int left = RemainingMs(TimeoutMs, deadline);
    if (left == 0 || !WaitFor(fFd, POLLIN, left)) return false;
    ssize_t n = ::recv(fFd, p, Size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Close();
      return false;
    }
    p += n;
    Size -= static_cast<size_t>(n);
  }
  return fFd >= 0;
}

bool TLocalChannel::Alive() const {
  if (fFd < 0) return false;
  pollfd p{fFd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return true;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
  // Readable: either unread data or the peer closed its end.
  char c;
  return ::recv(fFd, &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

long TLocalChannel::PeerUid() const { return fFd >= 0 ? PeerUidOf(fFd) : -1; }

std::unique_ptr<TLocalChannel> ConnectLocalEndpoint(const String& Path, String* Error, long ExpectedUid,
                                                    int TimeoutMs) {
  auto fail = [&](const String& why) -> std::unique_ptr<TLocalChannel> {
    if (Error) *Error = why;
    return nullptr;
  };
  sockaddr_un addr;
  if (!FillAddress(Path, addr)) return fail("endpoint path too long or empty");
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  auto channel = std::make_unique<TLocalChannel>(fd);
  // Never blocks: a listener whose queue of waiting peers is full refuses at
  // once (a blocking connect would wait until it accepts, for good if it hung).
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail(std::strerror(errno));
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return fail("the endpoint accepts no more peers");
  if (rc != 0 && errno == EINPROGRESS) {
    int soError = 0;
    socklen_t len = sizeof(soError);
    if (!WaitFor(fd, POLLOUT, TimeoutMs)) return fail("the endpoint did not accept in time");
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0)
      return fail(std::strerror(soError ? soError : errno));
    rc = 0;
  }
  if (rc != 0) return fail(std::strerror(errno));
  if (::fcntl(fd, F_SETFL, flags) != 0) return fail(std::strerror(errno));
  long expected = ExpectedUid >= 0 ? ExpectedUid : CurrentUserId();
  if (channel->PeerUid() != expected) return fail("the endpoint belongs to another user");
  return channel;
}

TLocalEndpointServer::~TLocalEndpointServer() { Close(); }

bool TLocalEndpointServer::Listen(const String& Path, int Backlog) {
  Close();
  sockaddr_un addr;
  if (!FillAddress(Path, addr)) return false;
  struct stat st {};
  if (::lstat(Path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return false;  // never remove anything but a socket
    ::unlink(Path.c_str());
  }
  fFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fFd < 0) return false;
  if (::bind(fFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fFd, Backlog) != 0) {
    ::close(fFd);
    fFd = -1;
    return false;
  }
  fPath = Path;
  return true;
}

std::unique_ptr<TLocalChannel> TLocalEndpointServer::Accept(int TimeoutMs) {
  while (fFd >= 0) {
    if (!WaitFor(fFd, POLLIN, TimeoutMs)) return nullptr;
    int fd = ::accept4(fFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return nullptr;
    }
    auto channel = std::make_unique<TLocalChannel>(fd);
    if (channel->PeerUid() == CurrentUserId()) return channel;
  }
  return nullptr;
}

void TLocalEndpointServer::Close() {
  if (fFd >= 0) {
    ::close(fFd);
    fFd = -1;
    if (!fPath.empty()) ::unlink(fPath.c_str());
  }
  fPath.clear();
}
