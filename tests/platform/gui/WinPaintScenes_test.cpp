// What a form shows after its windows were hidden, moved, shown, raised,
// shaped, scrolled, resized, destroyed or partly invalidated is exactly what
// it shows when every window is painted anew: no change leaves stale pixels
// (a place a window left, a part it uncovered, pixels scrolled out from under
// a child) and none paints over a window above it. With KORVADA_PAINT_SCENES
// naming a folder, each scene's picture is also written there (raw 32-bit
// rows after a line "width height"), for comparing two builds.
#include "WinTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A control whose pixels tell where they are: its colour, a diagonal, a frame
// line and its name, so that a picture shifted, cut short or left behind
// differs from the one painted anew.
class TScenePanel : public TProbe {
 public:
  using TProbe::TProbe;
  bool Edge = false;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TProbe::CreateParams(Params);
    if (Edge) Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  void Paint() override {
    const TRect r = ClientRect();
    Canvas()->Brush()->SetColor(PaintColor == clNone ? clWhite : PaintColor);
    Canvas()->FillRect(r);
    Canvas()->Pen()->SetColor(clBlack);
    Canvas()->MoveTo(0, 0);
    Canvas()->LineTo(r.Right, r.Bottom);
    Canvas()->MoveTo(r.Right - 1, 0);
    Canvas()->LineTo(r.Right - 1, r.Bottom);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->TextOut(3, 3, Name());
  }
};

class WinPaintScenes : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    Form->SetBounds(100, 100, 420, 320);
    Form->SetColor(clTeal);
  }

  TScenePanel* Panel(TWinControl* parent, const char* name, TColor color, int x, int y, int w, int h,
                     bool edge = false) {
    auto* p = new TScenePanel(Form);
    p->SetName(name);
    p->Edge = edge;
    p->PaintColor = color;
    p->SetBounds(x, y, w, h);
    p->SetParent(parent);
    return p;
  }

  // The form as it is on the screen.
  std::unique_ptr<TBitmap> Shot() {
    auto shot = std::make_unique<TBitmap>();
    shot->SetPixelFormat(pf32bit);
    shot->SetSize(Form->Width(), Form->Height());
    shot->Canvas()->Brush()->SetColor(TColor(0x030201));
    shot->Canvas()->FillRect(TRect(0, 0, shot->Width(), shot->Height()));
    EXPECT_TRUE(PrintWindow(Form->Handle(), shot->Canvas()->Handle(), 0));
    return shot;
  }

  static int Differing(TBitmap* a, TBitmap* b, TPoint& first) {
    int n = 0;
    for (int y = 0; y < a->Height(); ++y) {
      const Cardinal* ra = GetBitmapScanLine(a->Handle(), y);
      const Cardinal* rb = GetBitmapScanLine(b->Handle(), y);
      for (int x = 0; x < a->Width(); ++x)
        if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF) && n++ == 0) first = TPoint(x, y);
    }
    return n;
  }

  static void Write(TBitmap* shot, const std::string& name) {
    const char* folder = std::getenv("KORVADA_PAINT_SCENES");
    if (!folder || !*folder) return;
    FILE* f = std::fopen((std::string(folder) + "/" + name + ".raw").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "%d %d\n", shot->Width(), shot->Height());
    for (int y = 0; y < shot->Height(); ++y) {
      const Cardinal* row = GetBitmapScanLine(shot->Handle(), y);
      for (int x = 0; x < shot->Width(); ++x) {
        const Cardinal p = row[x] & 0xFFFFFF;
        std::fwrite(&p, sizeof p, 1, f);
      }
    }
    std::fclose(f);
  }

  // Runs the change, lets the form paint, and compares its picture with the
  // one every window painted anew gives.
  void Scene(const std::string& name, const std::function<void()>& change) {
    change();
    Pump();
    std::unique_ptr<TBitmap> shown = Shot();
    Write(shown.get(), name);
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    Pump();
    std::unique_ptr<TBitmap> anew = Shot();
    TPoint first;
    EXPECT_EQ(Differing(shown.get(), anew.get(), first), 0)
        << name << ": first differing pixel at " << first.X << "," << first.Y;
  }
};

TEST_F(WinPaintScenes, WhatAFormShowsAfterEachChangeIsWhatItShowsPaintedAnew) {
  TScenePanel* back = Panel(Form, "Back", clYellow, 10, 10, 200, 150, true);
  TScenePanel* inner = Panel(back, "Inner", clLime, 20, 30, 90, 60);
  TScenePanel* deep = Panel(inner, "Deep", clAqua, 50, 20, 60, 50);  // reaches out of Inner
  TScenePanel* over = Panel(Form, "Over", clFuchsia, 150, 100, 120, 90, true);
  TScenePanel* side = Panel(Form, "Side", clSilver, 290, 20, 110, 260);
  auto* box = new TScrollBox(Form);
  box->SetBounds(20, 180, 200, 120);
  box->SetParent(Form);
  TScenePanel* tall = Panel(box, "Tall", clCream, 10, 10, 150, 300);
  auto* memo = new TMemo(Form);
  memo->SetBounds(5, 5, 100, 60);
  memo->SetParent(side);
  memo->Lines()->SetText("eins\nzwei\ndrei");
  ShowForm();

  Scene("shown", [] {});
  Scene("over-hidden", [&] { over->SetVisible(false); });
  Scene("over-shown", [&] { over->SetVisible(true); });
  Scene("over-moved", [&] { over->SetBounds(120, 60, 120, 90); });
  Scene("back-to-front", [&] { back->BringToFront(); });
  Scene("over-to-front", [&] { over->BringToFront(); });
  Scene("inner-moved", [&] { inner->SetBounds(60, 50, 90, 60); });
  Scene("deep-hidden", [&] { deep->SetVisible(false); });
  Scene("deep-shown", [&] { deep->SetVisible(true); });
  Scene("back-narrow-then-wide", [&] {
    back->SetBounds(10, 10, 80, 150);
    back->SetBounds(10, 10, 240, 160);
  });
  Scene("partial", [&] {
    const TRect part(20, 10, 60, 40);
    InvalidateRect(inner->Handle(), &part, true);
  });
  Scene("shaped", [&] { SetWindowRgn(over->Handle(), CreateEllipticRgn(0, 0, 120, 90), true); });
  Scene("unshaped", [&] { SetWindowRgn(over->Handle(), nullptr, true); });
  Scene("box-scrolled", [&] { box->ScrollTo(SB_VERT, 100); });
  Scene("box-scrolled-back", [&] { box->ScrollTo(SB_VERT, 20); });
  Scene("form-scrolled", [&] {
    ScrollWindowEx(back->Handle(), 7, 11, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    ScrollWindowEx(back->Handle(), -7, -11, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  });
  Scene("memo-moved", [&] { memo->SetBounds(5, 100, 100, 60); });
  Scene("side-hidden", [&] { side->SetVisible(false); });
  Scene("side-shown", [&] { side->SetVisible(true); });
  Scene("inner-destroyed", [&] {
    delete inner;
    inner = nullptr;
  });
  Scene("over-destroyed", [&] {
    delete over;
    over = nullptr;
  });
  Scene("form-resized", [&] { Form->SetBounds(100, 100, 380, 300); });
  (void)tall;
}

}  // namespace
