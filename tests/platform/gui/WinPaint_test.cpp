// Redrawing with children: each child takes only its share of the area, in its
// own client coordinates, and a child outside the area stays valid.
#include "WinTestSupport.h"

#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace {

TEST_F(WinTest, RedrawWithAllChildrenInvalidatesOnlyEachChildsShare) {
  TProbe* parent = AddProbe(Form, "Parent", 10, 10, 200, 150);
  TProbe* left = AddProbe(parent, "Left", 10, 10, 60, 40);
  TProbe* right = AddProbe(parent, "Right", 120, 10, 60, 40);
  ShowForm();
  TRect upd;
  ASSERT_FALSE(GetUpdateRect(left->Handle(), &upd, false));

  const TRect area(0, 0, 40, 30);  // covers the top-left corner of Left only
  RedrawWindow(parent->Handle(), &area, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
  EXPECT_TRUE(GetUpdateRect(parent->Handle(), &upd, false));
  EXPECT_EQ(upd, area);
  EXPECT_TRUE(GetUpdateRect(left->Handle(), &upd, false));
  EXPECT_EQ(upd, TRect(0, 0, 30, 20));
  EXPECT_FALSE(GetUpdateRect(right->Handle(), &upd, false));

  Pump();
  RedrawWindow(parent->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_TRUE(GetUpdateRect(right->Handle(), &upd, false));
  EXPECT_EQ(upd, TRect(0, 0, 60, 40));  // no area: every child whole
}

}  // namespace

// A canvas that measured outside a paint holds its window's device context
// until idle; destroying the window takes it back, and the canvas works on the
// new window afterwards.
TEST_F(WinTest, DestroyingAWindowReleasesTheDeviceContextsOfItsCanvases) {
  TProbe* probe = AddProbe(Form, "Probe", 10, 10);
  ShowForm();
  auto* canvas = static_cast<TControlCanvas*>(probe->Canvas());
  const int width = canvas->TextWidth("Wg");
  ASSERT_EQ(canvas->WindowHandle(), probe->Handle());
  probe->RecreateWnd();
  EXPECT_EQ(canvas->WindowHandle(), nullptr);
  EXPECT_EQ(canvas->TextWidth("Wg"), width);
  EXPECT_EQ(canvas->WindowHandle(), probe->Handle());
}

// A control that measures through its canvas while its window is being made.
class TMeasuringProbe : public TProbe {
 public:
  using TProbe::TProbe;
  int MeasuredOnCreate = 0;
  HDC ContextOnCreate = nullptr;

 protected:
  void CreateWnd() override {
    TProbe::CreateWnd();
    MeasuredOnCreate = Canvas()->TextWidth("Wg");
    ContextOnCreate = Canvas()->Handle();
  }
};

// The first use of a canvas can create the window, whose creation uses the
// canvas again: one device context serves both.
TEST_F(WinTest, ACanvasUsedWhileItsWindowIsMadeKeepsOneDeviceContext) {
  auto* probe = new TMeasuringProbe(Form);
  probe->SetBounds(10, 10, 100, 40);
  probe->SetParent(Form);
  auto* canvas = static_cast<TControlCanvas*>(probe->Canvas());
  const int width = canvas->TextWidth("Wg");  // makes the window first
  EXPECT_EQ(probe->MeasuredOnCreate, width);
  EXPECT_EQ(canvas->Handle(), probe->ContextOnCreate);  // not a second context over the first
  FreeDeviceContexts();
  EXPECT_EQ(canvas->WindowHandle(), nullptr);
}

// A DC a control keeps of its window ends when the window goes with its
// parent's (the control's own DestroyWnd never runs then): it is taken back
// with the window, and releasing it afterwards, or through another window,
// does nothing.
TEST_F(WinTest, ADeviceContextKeptOfAWindowEndsWithTheWindow) {
  TProbe* parent = AddProbe(Form, "Parent", 10, 10, 200, 150);
  TProbe* child = AddProbe(parent, "Child", 10, 10, 60, 40);
  ShowForm();
  HWND childWnd = child->Handle();
  HDC kept = GetDC(childWnd);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(ReleaseDC(parent->Handle(), kept), 0);  // not the parent's
  parent->RecreateWnd();
  parent->HandleNeeded();
  EXPECT_FALSE(IsWindow(childWnd));
  EXPECT_EQ(ReleaseDC(childWnd, kept), 0);
}

namespace {

void FillClient(HWND wnd, COLORREF color) {
  HDC dc = GetDC(wnd);
  TRect r;
  GetClientRect(wnd, r);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, r, brush);
  DeleteObject(brush);
  ReleaseDC(wnd, dc);
}

COLORREF PixelOf(HWND wnd, int x, int y) {
  HDC dc = GetDC(wnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(wnd, dc);
  return c;
}

}  // namespace

// A top-level window resized several times before it is drawn again keeps
// the pixels inside every size it passed through and shows the button face
// elsewhere, and a new window never shows what an old one left in memory.
TEST_F(WinTest, ResizedBuffersKeepOnlyWhatEverySizeCovered) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), red = RGB(255, 0, 0);
  Form->SetBounds(100, 100, 60, 40);
  ShowForm();
  HWND form = Form->Handle();
  FillClient(form, red);
  Form->SetBounds(100, 100, 20, 40);  // narrower, then wider and lower than at first
  Form->SetBounds(100, 100, 80, 50);
  EXPECT_EQ(PixelOf(form, 5, 30), red);
  EXPECT_EQ(PixelOf(form, 30, 10), face) << "narrowed away on the way";
  EXPECT_EQ(PixelOf(form, 5, 45), face);
  EXPECT_EQ(PixelOf(form, 75, 45), face);

  FillClient(form, red);
  const TRect bounds = Form->BoundsRect();
  delete Form;
  Form = new TForm(Application);
  Form->SetBorderStyle(bsNone);
  Form->SetBoundsRect(bounds);
  EXPECT_EQ(PixelOf(Form->Handle(), 40, 25), face) << "the old window's pixels";
}

// A child window draws on its form's buffer: what it shows of it is its own,
// what it does not show (outside its parent, under a sibling above it) it
// cannot draw on, and its pixels are the form's picture there.
TEST_F(WinTest, AChildWindowDrawsOnlyWhereItShowsOnItsFormsBuffer) {
  const COLORREF blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
  TProbe* parent = AddProbe(Form, "Parent", 10, 10, 100, 80);
  TProbe* child = AddProbe(parent, "Child", 60, 20, 80, 40);  // reaches out of Parent
  TProbe* above = AddProbe(Form, "Above", 50, 10, 30, 30);    // over Parent and Child
  ShowForm();
  FillClient(child->Handle(), blue);
  EXPECT_EQ(PixelOf(child->Handle(), 30, 30), blue);
  EXPECT_EQ(PixelOf(Form->Handle(), 10 + 60 + 30, 10 + 20 + 30), CLR_INVALID) << "the child's pixel, not the form's";
  EXPECT_EQ(PixelOf(child->Handle(), 45, 10), CLR_INVALID) << "outside its parent";
  EXPECT_EQ(PixelOf(child->Handle(), 5, 5), CLR_INVALID) << "under the sibling above its parent";
  HDC dc = GetDC(child->Handle());
  TRect box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, TRect(0, 0, 40, 40));
  ReleaseDC(child->Handle(), dc);
  FillClient(above->Handle(), green);
  EXPECT_EQ(PixelOf(above->Handle(), 15, 15), green);

  // Moved away, the sibling above leaves the child's part for it to paint again.
  child->PaintColor = clBlue;
  above->SetBounds(200, 100, 30, 30);
  TRect upd;
  EXPECT_TRUE(GetUpdateRect(child->Handle(), &upd, false));
  Pump();
  EXPECT_EQ(PixelOf(child->Handle(), 5, 5), blue);
}

// A window that clips its children leaves what a visible child covers
// unpainted (the child's own pixels show there); whatever takes the child away
// from a place (hiding, moving, destroying, a window region, scrolling the
// parent's pixels out from under it) has the parent paint that place anew.
TEST_F(WinTest, AParentPaintsWhatItsChildrenUncover) {
  const COLORREF red = RGB(255, 0, 0);
  Form->SetColor(clRed);
  TProbe* child = AddProbe(Form, "Child", 10, 10, 60, 40);
  child->PaintColor = clBlue;
  ShowForm();
  HWND form = Form->Handle();
  ASSERT_TRUE(GetWindowLongPtr(form, GWL_STYLE) & WS_CLIPCHILDREN);
  EXPECT_EQ(PixelOf(form, 100, 100), red);
  EXPECT_EQ(PixelOf(form, 30, 30), CLR_INVALID) << "the child's pixels, not the form's";
  TRect upd;
  ASSERT_FALSE(GetUpdateRect(form, &upd, false));

  struct Step {
    const char* what;
    std::function<void()> act;
    TPoint uncovered;
  } steps[] = {
      {"hidden", [&] { child->SetVisible(false); }, {30, 30}},
      {"shown and moved", [&] { child->SetVisible(true); child->SetBounds(100, 60, 60, 40); }, {30, 30}},
      {"shaped", [&] { SetWindowRgn(child->Handle(), CreateRectRgn(0, 0, 10, 10), true); }, {140, 90}},
      {"destroyed", [&] { delete child; child = nullptr; }, {105, 65}},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_TRUE(GetUpdateRect(form, &upd, false)) << s.what;
    Pump();
    EXPECT_EQ(PixelOf(form, s.uncovered.X, s.uncovered.Y), red) << s.what;
  }

  // Scrolled without its children, what lay under one comes into view and is painted.
  TProbe* still = AddProbe(Form, "Still", 10, 10, 60, 40);
  Pump();
  HDC dc = GetDC(form);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  const TRect under(10, 10, 70, 50);
  FillRect(dc, under, green);  // what the parent's own pixels under a child may be
  DeleteObject(green);
  ReleaseDC(form, dc);
  ScrollWindowEx(form, 0, 50, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  EXPECT_TRUE(GetUpdateRect(form, &upd, false));
  EXPECT_TRUE(upd.Contains(TPoint(30, 80)));
  Pump();
  EXPECT_EQ(PixelOf(form, 30, 80), red);
  delete still;
}

namespace {

// A bordered window that either covers all of its pixels, frame included, in
// one colour, or paints nothing at all (no erase, no frame, no paint): what it
// shows then is only what the platform put into its buffers.
class TPoolProbe : public TProbe {
 public:
  using TProbe::TProbe;
  bool Blank = false;

  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_ERASEBKGND || (Blank && Message.Msg == WM_NCPAINT)) {
      Message.Result = 1;
      return;
    }
    if (Message.Msg == WM_NCPAINT) {
      HDC dc = GetWindowDC(Handle());
      HBRUSH brush = CreateSolidBrush(ColorToRGB(PaintColor));
      FillRect(dc, TRect(0, 0, Width(), Height()), brush);
      DeleteObject(brush);
      ReleaseDC(Handle(), dc);
      Message.Result = 0;
      return;
    }
    TProbe::WndProc(Message);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TProbe::CreateParams(Params);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  void Paint() override {
    if (!Blank) TProbe::Paint();
  }
};

}  // namespace

// Pixel memory of a window that went is kept for the next window's buffers.
// A window made on it shows only what it and the platform painted, never the
// pixels the earlier window left there, neither in its client area nor in its
// frame.
TEST_F(WinTest, AWindowOnPooledPixelMemoryShowsNothingTheEarlierWindowLeft) {
  const TColor leftover = clFuchsia;
  auto* earlier = new TPoolProbe(Form);
  earlier->SetBounds(10, 10, 240, 150);
  earlier->PaintColor = leftover;
  earlier->SetParent(Form);
  ShowForm();
  {
    HDC dc = GetWindowDC(earlier->Handle());
    ASSERT_EQ(GetPixel(dc, 0, 0), ColorToRGB(leftover));
    ReleaseDC(earlier->Handle(), dc);
  }
  ASSERT_EQ(earlier->Canvas()->Pixels(5, 5), leftover);
  delete earlier;
  Pump();

  auto* next = new TPoolProbe(Form);
  next->Blank = true;
  next->SetBounds(10, 10, 240, 150);
  next->SetParent(Form);
  Pump();
  for (auto [dc, what] : {std::pair{GetDC(next->Handle()), "client"}, std::pair{GetWindowDC(next->Handle()), "frame"}}) {
    ASSERT_NE(dc, nullptr) << what;
    int stale = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 240; ++x)
        if (GetPixel(dc, x, y) == ColorToRGB(leftover)) ++stale;
    EXPECT_EQ(stale, 0) << what << ": pixels of the earlier window";
    ReleaseDC(next->Handle(), dc);
  }
}

// The picture of a whole window the window manager frames holds the window's
// own non-client part around its client area (its borders on the button
// face), the same each time, and nothing the target held before.
TEST_F(WinTest, TheWholePictureOfAFramedWindowHasItsOwnNonClientPart) {
  TForm framed(nullptr);
  framed.SetBounds(50, 60, 240, 160);
  framed.SetColor(clRed);
  framed.Show();
  Pump();
  TRect outer;
  GetWindowRect(framed.Handle(), outer);
  ASSERT_TRUE(framed.ClientOrigin().Y - outer.Top > 0) << "a frame around the client area";
  const TColor marker = TColor(0x030201);
  auto picture = [&] {
    auto shot = std::make_unique<TBitmap>();
    shot->SetPixelFormat(pf32bit);
    shot->SetSize(framed.Width(), framed.Height());
    shot->Canvas()->Brush()->SetColor(marker);
    shot->Canvas()->FillRect(TRect(0, 0, shot->Width(), shot->Height()));
    EXPECT_TRUE(PrintWindow(framed.Handle(), shot->Canvas()->Handle(), 0));
    return shot;
  };
  std::unique_ptr<TBitmap> first = picture(), second = picture();
  const TPoint client(framed.ClientOrigin().X - outer.Left, framed.ClientOrigin().Y - outer.Top);
  int left = 0, changed = 0;
  for (int y = 0; y < first->Height(); ++y)
    for (int x = 0; x < first->Width(); ++x) {
      if (first->Canvas()->Pixels(x, y) == marker) ++left;
      if (first->Canvas()->Pixels(x, y) != second->Canvas()->Pixels(x, y)) ++changed;
    }
  EXPECT_EQ(left, 0) << "pixels of the picture the window never painted";
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(first->Canvas()->Pixels(client.X + 5, client.Y + 5), clRed);
  EXPECT_EQ(first->Canvas()->Pixels(framed.Width() / 2, client.Y / 2), TColor(GetSysColor(COLOR_BTNFACE))) << "the caption band";
}

// Around a memo whose text widget lives in the form, the form's widget shows
// its buffer in several pieces, and the memo's frame widget shows the ring of
// its edge: each piece holds exactly the pixels the windows painted there.
TEST_F(WinTest, AroundAMemosTextWidgetTheFormShowsItsPixelsExactly) {
  Form->SetColor(clWhite);
  struct Side {
    const char* name;
    TRect place;
    TColor color;
  } sides[] = {{"Above", Bounds(0, 0, 300, 30), clRed},    {"Below", Bounds(0, 130, 300, 30), clBlue},
               {"Left", Bounds(0, 30, 60, 100), clLime},   {"Right", Bounds(240, 30, 60, 100), clYellow},
               {"Inside", Bounds(100, 60, 20, 20), clAqua}};
  TProbe* inside = nullptr;
  for (const Side& s : sides) {
    inside = AddProbe(Form, s.name, s.place.Left, s.place.Top, s.place.Width(), s.place.Height());
    inside->PaintColor = s.color;
  }
  auto* memo = new TMemo(Form);
  memo->SetBounds(70, 40, 160, 80);
  memo->SetParent(Form);
  memo->SetText("MMMM");
  inside->BringToFront();  // a window above the memo, inside its text widget's place
  ShowForm();
  TBitmap shot;
  shot.SetPixelFormat(pf32bit);
  shot.SetSize(Form->ClientWidth(), Form->ClientHeight());
  ASSERT_TRUE(PrintWindow(Form->Handle(), shot.Canvas()->Handle(), PW_CLIENTONLY));
  TBitmap edge;
  edge.SetPixelFormat(pf32bit);
  edge.SetSize(160, 80);
  TRect ring(0, 0, 160, 80);
  DrawEdge(edge.Canvas()->Handle(), ring, EDGE_SUNKEN, BF_RECT);
  int wrong = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 300; ++x) {
      TColor want = clWhite;
      bool known = true;
      for (const Side& s : sides)
        if (s.place.Contains(TPoint(x, y))) want = s.color;
      const TRect memoPlace = Bounds(70, 40, 160, 80);
      if (!sides[4].place.Contains(TPoint(x, y)) && memoPlace.Contains(TPoint(x, y))) {
        TRect text = memoPlace;
        InflateRect(text, -2, -2);
        if (text.Contains(TPoint(x, y))) known = false;  // the text widget's own pixels
        else want = edge.Canvas()->Pixels(x - 70, y - 40);
      }
      if (known && ColorToRGB(shot.Canvas()->Pixels(x, y)) != ColorToRGB(want) && wrong++ < 5)
        ADD_FAILURE() << "at " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
}

// A child window draws on its form's buffer without Qt widgets of its own; a
// text widget that lives in one (a memo's) shows where the window shows and
// only there: beside a window above it, not over it, and wherever its parent
// moves it or hides it. A child's picture is its part of the form's buffer.
TEST_F(WinTest, AMemosTextShowsOnlyWhereItsWindowShows) {
  Form->SetColor(clWhite);
  TProbe* host = AddProbe(Form, "Host", 10, 10, 200, 100);
  host->PaintColor = clWhite;
  auto* memo = new TMemo(Form);
  memo->SetBounds(5, 5, 190, 90);
  memo->SetParent(host);
  String text;
  for (int i = 0; i < 8; ++i) text += "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\r\n";
  memo->SetText(text);
  TProbe* cover = AddProbe(Form, "Cover", 110, 0, 150, 120);
  cover->PaintColor = clLime;
  cover->BringToFront();
  ShowForm();
  auto dark = [&](TRect area) {
    TBitmap shot;
    shot.SetPixelFormat(pf32bit);
    shot.SetSize(Form->Width(), Form->Height());
    EXPECT_TRUE(PrintWindow(Form->Handle(), shot.Canvas()->Handle(), PW_CLIENTONLY));
    int n = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) {
        const TColor c = ColorToRGB(shot.Canvas()->Pixels(x, y));
        if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++n;
      }
    return n;
  };
  const TRect beside(15, 15, 110, 105), under(110, 15, 205, 105);
  EXPECT_GT(dark(beside), 0) << "the text beside the window above";
  EXPECT_EQ(dark(under), 0) << "no text over the window above";
  TBitmap part(150, 120);
  EXPECT_TRUE(PrintWindow(cover->Handle(), part.Canvas()->Handle(), PW_CLIENTONLY));
  EXPECT_EQ(ColorToRGB(part.Canvas()->Pixels(75, 60)), ColorToRGB(clLime)) << "a child's own picture";

  cover->SetVisible(false);
  Pump();
  EXPECT_GT(dark(under), 0) << "uncovered";
  host->SetLeft(60);
  host->SetTop(90);
  Pump();
  EXPECT_EQ(dark(TRect(15, 15, 60, 90)), 0) << "moved away with its parent";
  EXPECT_GT(dark(TRect(70, 100, 250, 190)), 0) << "moved with its parent";
  host->SetVisible(false);
  Pump();
  EXPECT_EQ(dark(TRect(0, 0, Form->ClientWidth(), Form->ClientHeight())), 0) << "hidden with its parent";
}

// The update region is kept as a region: two places invalidated apart repaint
// only themselves, a validated hole stays valid, and a scroll moves only what
// was due inside its area.
TEST_F(WinTest, PlacesInvalidatedApartRepaintOnlyThemselves) {
  const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
  TProbe* probe = AddProbe(Form, "Probe", 10, 10, 100, 60);
  probe->PaintColor = clBlue;
  ShowForm();
  const HWND wnd = probe->Handle();
  probe->PaintColor = clRed;
  const TRect top(0, 0, 20, 10), bottom(0, 40, 20, 50);
  InvalidateRect(wnd, &top, false);
  InvalidateRect(wnd, &bottom, false);
  TRect box;
  ASSERT_TRUE(GetUpdateRect(wnd, &box, false));
  EXPECT_EQ(box, TRect(0, 0, 20, 50)) << "the update rectangle is the region's box";
  HRGN due = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(wnd, due, false), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(due, 5, 25));

  const TRect hole(5, 2, 10, 8);  // inside the top place, touching none of its sides
  ValidateRect(wnd, &hole);
  GetUpdateRgn(wnd, due, false);
  EXPECT_FALSE(PtInRegion(due, 6, 5));
  EXPECT_TRUE(PtInRegion(due, 2, 5));

  UpdateWindow(wnd);
  EXPECT_EQ(PixelOf(wnd, 2, 5), red);
  EXPECT_EQ(PixelOf(wnd, 5, 45), red);
  EXPECT_EQ(PixelOf(wnd, 5, 25), blue) << "between the two places nothing was painted";
  EXPECT_EQ(PixelOf(wnd, 6, 5), blue) << "nor in the validated hole";

  // Due: the top place (outside the scrolled area) and the bottom one (inside).
  InvalidateRect(wnd, &top, false);
  InvalidateRect(wnd, &bottom, false);
  const TRect area(0, 30, 100, 60);
  ScrollWindowEx(wnd, 0, -10, &area, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(GetUpdateRgn(wnd, due, false), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(due, 5, 5)) << "what lay outside the area stays due where it is";
  EXPECT_TRUE(PtInRegion(due, 5, 35)) << "what lay inside moves with the pixels";
  EXPECT_FALSE(PtInRegion(due, 5, 45));
  DeleteObject(due);
}

// Bringing a control to the front where it already is repaints nothing.
TEST_F(WinTest, AControlBroughtWhereItIsRepaintsNothing) {
  TProbe* below = AddProbe(Form, "Below", 10, 10, 60, 40);
  TProbe* above = AddProbe(Form, "Above", 30, 20, 60, 40);
  ShowForm();
  TRect upd;
  above->BringToFront();
  EXPECT_FALSE(GetUpdateRect(above->Handle(), &upd, false));
  below->SendToBack();
  EXPECT_FALSE(GetUpdateRect(below->Handle(), &upd, false));
  below->BringToFront();
  EXPECT_TRUE(GetUpdateRect(below->Handle(), &upd, false)) << "raised: it shows what the other covered";
}
