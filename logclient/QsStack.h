// The socket stack of the socket library over the system's POSIX sockets, with
// the interface and error numbers the library speaks: a failing call raises
// EQsSocketError with the Winsock number of the condition (10000 plus the BSD
// number, 11001 for an unknown host), whatever number the system uses for it.
// Readiness is waited for with poll, so no descriptor limit applies; sends
// never raise SIGPIPE.
#pragma once

#include "logclient/QsGlobal.h"

#include <initializer_list>
#include <functional>
#include <memory>

using TQsSocket = int;
constexpr TQsSocket QsInvalidSocket = -1;

enum TQsIPVersion { Qs_IPv4, Qs_IPv6 };

// The usage count of the process-wide stack: the first user makes it (an
// instance of the stack class), the last frees it.
void AcquireStack();
void ReleaseStack();
class TQsStack;
using TQsStackFactory = TQsStack* (*)();
// The stack class (the POSIX stack unless set); nil leaves it undefined.
void SetStackClass(TQsStackFactory Factory);

// The Winsock number of a system error number (errno), and of a name-resolution error.
Integer WsaErrorOf(int Errno);
Integer GaiErrorToWsa(int GaiCode);
// The library's text for a Winsock number ("" when it has none).
String SocketErrorText(Integer Code);
[[noreturn]] void RaiseSocketError(Integer Code);
// The last system error of the calling thread, as a Winsock number.
Integer LastSocketError();

class TQsStack : public TObject {
  DECLARE_CLASS(TQsStack, TObject)
 public:
  TQsStack();
  ~TQsStack() override;

  // The process-wide stack, or nil while nobody uses it.
  static TQsStack* Instance();

  virtual String LookupHostAddress(const String& Host, TQsIPVersion IPVersion);
  virtual String LookupHostName(const String& IP, TQsIPVersion IPVersion);
  virtual String ReadLocalHostName();
  const String& HostName() const { return fHostName; }

  virtual TQsSocket NewSocketHandle(int SocketType, int Protocol, TQsIPVersion IPVersion);
  virtual void CloseSocketHandle(TQsSocket Socket);
  virtual void BindSocket(TQsSocket Socket, const String& IP, TQsIPVersion IPVersion, int Port);
  // Connects, waiting at most TimeoutMs (negative: without limit) and ending
  // early when WakeFd becomes readable (another thread aborting the connect).
  // With SliceMs above 0 the wait comes in slices of at most that, and
  // BetweenSlices is called after each slice that ended without a result.
  virtual void ConnectSocket(TQsSocket Socket, const String& IP, TQsIPVersion IPVersion, int Port,
                             int TimeoutMs = -1, int WakeFd = -1, int SliceMs = -1,
                             const std::function<void()>& BetweenSlices = {});
  virtual void ListenSocket(TQsSocket Socket, int Backlog);
  virtual TQsSocket AcceptSocket(TQsSocket Socket, String& IP, int& Port, TQsIPVersion& IPVersion);
  virtual void PeerAddressOf(TQsSocket Socket, String& IP, int& Port, TQsIPVersion* IPVersion = nullptr);
  virtual void LocalAddressOf(TQsSocket Socket, String& IP, int& Port, TQsIPVersion* IPVersion = nullptr);

  virtual int ReceiveBytes(TQsSocket Socket, TQsBytes& Bytes);
  // Into Size bytes at Data; with DontWait -1 when nothing has arrived yet.
  virtual int ReceiveBytes(TQsSocket Socket, std::uint8_t* Data, size_t Size, bool DontWait);
  // -1 when nothing could be sent before the socket's send time-out (or at
  // once, with DontWait).
  virtual int SendBytes(TQsSocket Socket, const TQsBytes& Bytes, size_t Offset, Int64 Size = -1,
                        bool DontWait = false);
  virtual int ReceiveBytesFrom(TQsSocket Socket, TQsBytes& Bytes, String& IP, int& Port, TQsIPVersion IPVersion);
  virtual int SendBytesTo(TQsSocket Socket, const TQsBytes& Bytes, size_t Offset, const String& IP, int Port,
                          TQsIPVersion IPVersion);

  // One datagram with what is known of its way: the sender, and, where the
  // system tells it, the destination and its interface and the hop limit.
  struct TPacketInfo {
    String SourceIP;
    int SourcePort = 0;
    String DestIP;
    int DestIF = 0;
    int TTL = 0;
  };
  virtual int ReceiveWithPacketInfo(TQsSocket Socket, TQsBytes& Bytes, TPacketInfo& Info, TQsIPVersion IPVersion);
  // Stores the Internet checksum of Bytes at Offset; for IPv6 over the
  // pseudo-header of the route to DestIP (ICMPv6).
  virtual void StoreChecksum(TQsSocket Socket, TQsBytes& Bytes, TQsIPVersion IPVersion, int Port,
                             const String& DestIP, size_t Offset);

  // Every IPv4 address of this machine's interfaces, as text.
  virtual void FillLocalAddresses();
  TStrings* LocalAddressList();
  String FirstLocalAddress();
  virtual int SocketIoControl(TQsSocket Socket, unsigned long Command, int& Arg);
  // Whether a socket of the version can be made at all.
  virtual bool ProbeIPVersion(TQsIPVersion IPVersion);
  virtual bool HasIPv6Support() { return ProbeIPVersion(Qs_IPv6); }
  virtual void SetMulticastHops(TQsSocket Socket, int Value, TQsIPVersion IPVersion);
  virtual void SetMulticastLoop(TQsSocket Socket, bool Value, TQsIPVersion IPVersion);
  // The service name of a port and its aliases; nil when the port has none.
  std::unique_ptr<TStrings> ServiceNames(int Port);

  virtual int ReadSocketOption(TQsSocket Socket, int Level, int Name);
  virtual void WriteSocketOption(TQsSocket Socket, int Level, int Name, int Value);
  void SetSocketBlocking(TQsSocket Socket, bool Blocking);
  virtual void JoinMulticastGroup(TQsSocket Socket, const String& Group, const String& Local,
                                  TQsIPVersion IPVersion);
  virtual void LeaveMulticastGroup(TQsSocket Socket, const String& Group, const String& Local,
                                   TQsIPVersion IPVersion);

  static std::uint16_t HostToNet16(std::uint16_t V);
  static std::uint32_t HostToNet32(std::uint32_t V);
  static std::uint64_t HostToNet64(std::uint64_t V);
  static std::uint16_t NetToHost16(std::uint16_t V) { return HostToNet16(V); }
  static std::uint32_t NetToHost32(std::uint32_t V) { return HostToNet32(V); }
  static std::uint64_t NetToHost64(std::uint64_t V) { return HostToNet64(V); }
  static std::uint16_t InternetChecksum(const TQsBytes& Bytes);

  // A service name's port ("http"), else the name as a decimal number.
  int ServicePort(const String& Name);
  // Four decimal octets for IPv4, eight hexadecimal groups for IPv6.
  static String AddressToText(const void* Address, TQsIPVersion IPVersion);

  static bool IsIPv4Text(const String& Text);
  static bool IsIPv4Multicast(const String& Text);
  static bool IsIPv6Multicast(const String& Text);
  // The loopback name gives the loopback address, a valid address text itself,
  // anything else goes to the name service.
  String ResolveAddress(const String& Host, TQsIPVersion IPVersion);

  // The result of a socket call: Result unless it is -1, which raises the last error.
  static int CheckSocketResult(int Result);
  // 0 when Result is not -1; the last error when it is one of Allowed; raises otherwise.
  static Integer CheckSocketResultExcept(int Result, std::initializer_list<Integer> Allowed);
  // Whether a call that gave Result would have blocked; any other failure raises.
  static bool IsWouldBlock(int Result);

 private:
  String fHostName;
  std::unique_ptr<TStringList> fLocalAddresses;
};

// A set of sockets waited on together (at most 64, as the library's sets hold).
class TQsSocketList : public TObject {
  DECLARE_CLASS(TQsSocketList, TObject)
 public:
  static constexpr int MaxSockets = 64;
  TQsSocketList() = default;

  void AddSocket(TQsSocket Socket);
  void RemoveSocket(TQsSocket Socket);
  void ClearList();
  bool HasSocket(TQsSocket Socket) const;
  int SocketCount() const;
  TQsSocket ItemAt(int Index) const;
  std::unique_ptr<TQsSocketList> CloneList() const;
  // Waits at most Timeout milliseconds (-2: without limit) until a socket is readable.
  bool WaitReadable(int Timeout) const;
  // The same, answering the readable sockets (a list made when Readable is nil).
  bool WaitReadableList(std::unique_ptr<TQsSocketList>& Readable, int Timeout) const;
  // Waits on up to three lists at once; each list given is left holding the
  // sockets that are ready its way. True when any is.
  static bool SelectLists(TQsSocketList* ReadList, TQsSocketList* WriteList, TQsSocketList* ExceptList,
                          int Timeout);

 private:
  mutable TQsCriticalSection fLock;
  std::vector<TQsSocket> fSockets;
};
