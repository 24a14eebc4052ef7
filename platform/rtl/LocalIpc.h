// Private channels between two processes of the same user on this machine: a
// Unix-domain stream socket inside a folder only the user can enter. Both ends
// check that the peer runs as the same user before anything is exchanged, so a
// process of another user can neither listen in nor pose as the peer.
#pragma once

#include "platform/rtl/System.h"

#include <cstddef>
#include <memory>

// The user's private runtime folder for Name ($XDG_RUNTIME_DIR/Name, else
// /tmp/Name-<uid>), made with mode 0700 when missing. "" when it exists but is
// not a folder of this user that only this user can enter.
String PrivateRuntimeFolder(const String& Name);

// True when Path is a regular file that only its owner (this user or the
// system administrator) can change: settings read from it can be trusted.
bool IsProtectedFile(const String& Path);
// Stricter: a regular file of the system administrator that no one else can
// change, in folders no one else can change or rename it in (each folder up
// to the root is the administrator's and not writable by others, unless its
// sticky bit keeps others from renaming what is not theirs).
bool IsAdministratorFile(const String& Path);

// One connected channel. Reads and writes move whole buffers or fail.
class TLocalChannel {
 public:
  explicit TLocalChannel(int fd) : fFd(fd) {}
  ~TLocalChannel();
  TLocalChannel(const TLocalChannel&) = delete;
  TLocalChannel& operator=(const TLocalChannel&) = delete;

  // Waits at most TimeoutMs in all (negative: without limit) until the peer
  // has taken every byte. False on a failure, which closes the channel, or on
  // a time-out, after which part of the data may have gone: the caller closes.
  // A peer that keeps taking a little at a time does not extend the time-out.
  bool Write(const void* Data, size_t Size, int TimeoutMs = -1);
  // Waits at most TimeoutMs in all (negative: without limit) for all Size
  // bytes; after a time-out part of them may have been taken. With no time
  // left (0) it fails at once, even while data waits: a caller looping on
  // what is left of a deadline always reaches its end.
  bool Read(void* Data, size_t Size, int TimeoutMs = -1);
  // False once the peer has closed its end or the channel failed.
  bool Alive() const;
  // False once this end was closed (after a failure too); asks the system nothing.
  bool IsOpen() const { return fFd >= 0; }
  void Close();
  // The user id the peer runs as (-1 when unknown).
  long PeerUid() const;

 private:
  int fFd;
};

// Connects to the endpoint at Path; nullptr (with a reason in Error) when
// nothing listens there, the listener's queue of waiting peers is full (a hung
// listener), it does not take the connection within TimeoutMs, or it runs as
// another user than ExpectedUid (default: this process's user). Never blocks
// longer than TimeoutMs.
std::unique_ptr<TLocalChannel> ConnectLocalEndpoint(const String& Path, String* Error = nullptr,
                                                    long ExpectedUid = -1, int TimeoutMs = 1000);

// A listening endpoint (the tests' fake peers, helper programs of our own).
class TLocalEndpointServer {
 public:
  TLocalEndpointServer() = default;
  ~TLocalEndpointServer();
  TLocalEndpointServer(const TLocalEndpointServer&) = delete;
  TLocalEndpointServer& operator=(const TLocalEndpointServer&) = delete;

  // Replaces a stale socket file at Path. False when Path is too long or taken.
  // Backlog: how many peers may wait to be accepted.
  bool Listen(const String& Path, int Backlog = 8);
  // The next peer of this user, or nullptr after TimeoutMs; peers of other
  // users are closed unanswered.
  std::unique_ptr<TLocalChannel> Accept(int TimeoutMs);
  void Close();
  const String& Path() const { return fPath; }

 private:
  int fFd = -1;
  String fPath;
};

// The effective user id of this process.
long CurrentUserId();
