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
    std::uint8_t head[8];
    while (client->Read(head, 8, 10000)) {
      std::vector<std::uint8_t> block(static_cast<std::uint32_t>(BlockInt(head, 4)));
      if (!client->Read(block.data(), block.size(), 1000)) break;
      TReceivedBlock b = DecodeBlock(block.data(), block.size(), 0);
      log << b.Type << ' ' << b.Text << '\n' << std::flush;
      const std::uint8_t ok[4] = {1, 0, 0, 0};
      client->Write(ok, 4);
      if (b.Type == 92) return 0;
    }
    client = server.Accept(10000);
  }
  return 0;
}
