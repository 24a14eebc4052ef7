// The test program run as a dispatcher in a process of its own: serves one
// client on the private endpoint and writes "type text" per block into the
// file named by KORVADA_FAKE_DISPATCHER_LOG, until the client goes.
#include <fstream>

#include "FakeDispatcher.h"

int ServeFakeDispatcher() {
  TLocalEndpointServer server;
  if (!server.Listen(SelvaneDispatcherEndpointPath())) return 1;
  std::ofstream log(GetEnvironmentVariable("KORVADA_FAKE_DISPATCHER_LOG"));
  auto client = server.Accept(10000);
  // The probe of the starter's readiness check connects and goes at once.
  while (client) {
    TFrame f;
    while (ReadFrameHead(*client, f, 10000)) {
      if (!ReadFrameBlock(*client, f)) break;
      TReceivedBlock b = DecodeBlock(f.Block.data(), f.Size, f.Id);
      log << b.Type << ' ' << b.Text << '\n' << std::flush;
      WriteAnswer(*client, f.Sequence, 1);
      if (b.Type == 92) return 0;
    }
    client = server.Accept(10000);
  }
  return 0;
}
