// Dispatchers of the tests' own: a window of this process (class
// "TFrmDispatcher", title "Selvane Dispatcher") and a listener on the private
// local endpoint, both recording every block they receive (the tests and the
// benchmark share them).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "logclient/SelvaneLogging.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/LocalIpc.h"

// A block taken apart at the offsets the dispatcher reads.
struct TReceivedBlock {
  std::uint32_t CopyDataId = 0;
  std::int32_t Type = 0, Time = 0, Date = 0, Bias = 0, L = 0, D = 0, ProcessId = 0;
  std::string Thread, Code, Computer, App, Category, TypeName, Text, Details;
  std::int32_t Color = 0, FontColor = 0;
  size_t Size = 0;
};

inline std::int32_t BlockInt(const std::uint8_t* b, size_t at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::string BlockText(const std::uint8_t* b, size_t at, size_t width) {
  const char* p = reinterpret_cast<const char*>(b + at);
  return std::string(p, strnlen(p, width));
}

inline TReceivedBlock DecodeBlock(const std::uint8_t* b, size_t size, std::uint32_t id) {
  TReceivedBlock r;
  r.CopyDataId = id;
  r.Size = size;
  r.Type = BlockInt(b, 0);
  r.Time = BlockInt(b, 4);
  r.Date = BlockInt(b, 8);
  r.Bias = BlockInt(b, 12);
  r.L = BlockInt(b, 16);
  r.D = BlockInt(b, 20);
  r.ProcessId = BlockInt(b, 24);
  r.Thread = BlockText(b, 28, 26);
  r.Code = BlockText(b, 54, 42);
  r.Computer = BlockText(b, 96, 16);
  r.App = BlockText(b, 112, 41);
  r.Category = BlockText(b, 153, 41);
  r.Color = BlockInt(b, 194);
  r.FontColor = BlockInt(b, 198);
  r.TypeName = BlockText(b, 202, 41);
  r.Text.assign(reinterpret_cast<const char*>(b + 243), static_cast<size_t>(r.L));
  r.Details.assign(reinterpret_cast<const char*>(b + 243 + r.L), static_cast<size_t>(r.D));
  return r;
}

// One frame read from the endpoint: its head, then the block.
struct TFrame {
  std::uint32_t Id = 0, Size = 0, Sequence = 0;
  std::vector<std::uint8_t> Block;
};

// The head within HeadTimeoutMs, the block within a second more.
inline bool ReadFrameHead(TLocalChannel& c, TFrame& f, int HeadTimeoutMs) {
  std::uint8_t head[SelvaneFrameHeadSize];
  if (!c.Read(head, sizeof(head), HeadTimeoutMs)) return false;
  f.Id = FrameWord(head, 0);
  f.Size = FrameWord(head, 4);
  f.Sequence = FrameWord(head, 8);
  return true;
}
inline bool ReadFrameBlock(TLocalChannel& c, TFrame& f) {
  f.Block.resize(f.Size);
  return c.Read(f.Block.data(), f.Size, 1000);
}
inline bool WriteAnswer(TLocalChannel& c, std::uint32_t Sequence, std::int32_t Result, size_t Bytes = SelvaneAnswerSize) {
  std::uint8_t answer[SelvaneAnswerSize];
  PutFrameWord(answer, 0, Sequence);
  PutFrameWord(answer, 4, static_cast<std::uint32_t>(Result));
  return c.Write(answer, Bytes, 1000);
}

class TBlockLog {
 public:
  void Add(TReceivedBlock b) {
    std::lock_guard<std::mutex> lock(fLock);
    fBlocks.push_back(std::move(b));
  }
  std::vector<TReceivedBlock> Blocks() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fBlocks;
  }
  std::vector<int> Types() const {
    std::vector<int> t;
    for (const auto& b : Blocks()) t.push_back(b.Type);
    return t;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fBlocks.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(fLock);
    fBlocks.clear();
  }

 private:
  mutable std::mutex fLock;
  std::vector<TReceivedBlock> fBlocks;
};

// The dispatcher as a hidden window of this process.
class TWindowDispatcher {
 public:
  TWindowDispatcher() {
    TCreateWindowParams p;
    p.ClassName = SelvaneDispatcherClass;
    p.Caption = SelvaneDispatcherTitle;
    p.MessageOnly = true;
    p.WndProc = [this](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg != WM_COPYDATA) return DefWindowProc(w, msg, wp, lp);
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      Log.Add(DecodeBlock(static_cast<const std::uint8_t*>(cds->lpData), cds->cbData,
                          static_cast<std::uint32_t>(cds->dwData)));
      return Answer;
    };
    Wnd = CreateWindowEx(p);
  }
  ~TWindowDispatcher() { Close(); }
  void Close() {
    if (Wnd) DestroyWindow(Wnd);
    Wnd = nullptr;
  }
  HWND Wnd = nullptr;
  LRESULT Answer = 1;
  TBlockLog Log;
};

// The dispatcher as another program would be: a listener on the endpoint,
// served by a thread of its own.
class TEndpointDispatcher {
 public:
  explicit TEndpointDispatcher(const String& path) : fPath(path) { Start(); }
  ~TEndpointDispatcher() { Stop(); }
  void Start() {
    if (!fServer.Listen(fPath)) throw std::runtime_error("cannot listen on " + fPath);
    fRun = true;
    fThread = std::thread([this] { Serve(); });
  }
  void Stop() {
    fRun = false;
    if (fThread.joinable()) fThread.join();
    fServer.Close();
  }
  std::atomic<std::int32_t> Answer{1};
  TBlockLog Log;

 private:
  void Serve() {
    std::vector<std::unique_ptr<TLocalChannel>> peers;
    while (fRun) {
      if (auto c = fServer.Accept(10)) peers.push_back(std::move(c));
      for (auto& c : peers) {
        TFrame f;
        while (fRun && c->Alive() && ReadFrameHead(*c, f, 20)) {
          if (!ReadFrameBlock(*c, f)) break;
          Log.Add(DecodeBlock(f.Block.data(), f.Size, f.Id));
          WriteAnswer(*c, f.Sequence, Answer);
        }
      }
    }
  }
  String fPath;
  TLocalEndpointServer fServer;
  std::atomic<bool> fRun{false};
  std::thread fThread;
};
