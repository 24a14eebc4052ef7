// The tab control's cost against floors outside the project.
//
// Repaint: every style, tabs at the top and at the left (captions turned),
// 30 and 500 tabs, single-line and in rows, painted whole onto a raster
// bitmap, against plain drawing-library calls on a raster image drawing the
// same tabs (each displayed tab's shape filled and outlined, its caption, the
// page and the background): goal at most 2 each.
// Adding 1,000 tabs in rows within BeginUpdate and EndUpdate against ten
// times adding 100 the same way: goal at most 1.3 (no cost per tab that
// grows with the number of tabs).
// The Right key in a single-line row of 500 tabs against one of 30: goal at
// most 1.5.
// Each figure is the fastest of a number of runs: the machine is shared.
// An argument (repaint, adding or key) runs that part alone; a second one
// runs only the repaints whose line contains it ("Slanted, left").
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BestTime.h"
#include "pagecontrol/kvPCPainters.h"
#include "pagecontrol/kvPCUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Messages.h"
#include "platform/gui/PlainRaster.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kWidth = 1000, kHeight = 760;

struct TTabScreen {
  TForm* form = nullptr;
  TkvTabControl* tabs = nullptr;
  TBitmap bitmap;
  TTabScreen(TkvTabPosition APosition, int ACount, bool AMultiLine) {
    form = new TForm(Application);
    form->SetBounds(0, 0, kWidth + 20, kHeight + 20);
    tabs = new TkvTabControl(form);
    tabs->SetParent(form);
    tabs->SetBounds(0, 0, kWidth, kHeight);
    tabs->SetMultiLine(AMultiLine);
    tabs->SetTabPosition(APosition);
    tabs->Tabs()->BeginUpdate();
    for (int i = 0; i < ACount; ++i) tabs->Tabs()->Add("Seite " + IntToStr(i + 1));
    tabs->Tabs()->EndUpdate();
    tabs->SetTabIndex(std::min(7, ACount - 1));
    form->Show();
    Application->ProcessMessages();
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(kWidth, kHeight);
  }
  ~TTabScreen() { delete form; }
  void Paint() { tabs->PaintTo(bitmap.Canvas()->Handle(), 0, 0); }
};

// What the floor draws: the displayed tabs' shapes and captions, the page.
struct TFloorTab {
  std::vector<TPoint> Shape;
  TRect Caption;
  String Text;
};

double FloorMicroseconds(TTabScreen& AScreen, int ARepeats) {
  TkvTabControl* c = AScreen.tabs;
  std::vector<TFloorTab> tabs;
  for (Integer v = 0; v < c->VisibleTabs()->Count(); ++v) {
    TkvTab* tab = c->VisibleTabs()->GetTab(v);
    if (!tab->IsVisibleOnScreen()) continue;
    const TRect b = tab->GetBoundsRect();
    tabs.push_back({{{b.Left, b.Bottom - 1},
                     {b.Left, b.Top + 2},
                     {b.Left + 2, b.Top},
                     {b.Right - 3, b.Top},
                     {b.Right - 1, b.Top + 2},
                     {b.Right - 1, b.Bottom - 1}},
                    TRect(b.Left + 4, b.Top + 3, b.Right - 4, b.Bottom - 2),
                    tab->Caption()});
  }
  const TRect page = c->Painter()->GetPageFrameRect();
  const bool vertical = c->IsVerticalText();
  TPlainRaster raster(kWidth, kHeight);
  raster.SetFont(*c->Font());
  return BestMicroseconds(
      [&] {
        raster.Begin();
        raster.FillRect(TRect(0, 0, kWidth, kHeight), clBtnFace);
        for (const TFloorTab& t : tabs) {
          raster.Polygon(t.Shape, clBtnFace, clBtnShadow);
          raster.Text(t.Caption, t.Text, clBtnText, vertical);
        }
        raster.FillRect(page, clBtnFace);
        raster.Polyline({{page.Left, page.Top},
                         {page.Right - 1, page.Top},
                         {page.Right - 1, page.Bottom - 1},
                         {page.Left, page.Bottom - 1},
                         {page.Left, page.Top}},
                        clBtnShadow);
        raster.End();
      },
      ARepeats);
}

void Ratio(const String& AWhat, double ARatio, double AGoal) {
  std::printf("%s: ratio %.2f (goal: at most %.1f)\n", AWhat.c_str(), ARatio, AGoal);
  std::fflush(stdout);
}

void Repaints(const String& AOnly) {
  auto wanted = [&](const String& AWhat) { return AOnly.empty() || Pos(AOnly, AWhat) > 0; };
  const struct {
    TkvPCStyleID Id;
    const char* Name;
  } styles[] = {{1, "Tabs"},      {2, "Buttons"},  {3, "FlatButtons"}, {5, "ExtraFlat"}, {6, "UltraFlat"},
                {7, "Flat"},      {8, "Office11"}, {9, "Slanted"},     {10, "OneNote"}};
  for (TkvTabPosition position : {tpTop, tpLeft})
    for (int count : {30, 500})
      for (bool multiLine : {false, true}) {
        auto what = [&](const char* AStyle) {
          return Format("%s, %s, %d tabs, %s", {AStyle, position == tpTop ? "top" : "left", count,
                                               multiLine ? "in rows" : "single-line"});
        };
        if (std::none_of(std::begin(styles), std::end(styles),
                         [&](const auto& s) { return wanted(what(s.Name)); }))
          continue;
        TTabScreen screen(position, count, multiLine);
        const int repeats = count > 100 && multiLine ? 7 : 15;
        for (const auto& style : styles) {
          if (!wanted(what(style.Name))) continue;
          screen.tabs->SetStyle(style.Id);
          Application->ProcessMessages();
          screen.Paint();
          const double us = BestMicroseconds([&] { screen.Paint(); }, repeats);
          const double floor = FloorMicroseconds(screen, repeats);
          Ratio(Format("repaint %s (%.0f us, floor %.0f us)", {what(style.Name), us, floor}), us / floor, 2);
        }
      }
}

void Adding() {
  TTabScreen screen(tpTop, 1, true);
  auto add = [&](int ACount) {
    return BestMicroseconds(
        [&] {
          screen.tabs->Tabs()->Clear();
          screen.tabs->Tabs()->BeginUpdate();
          for (int i = 0; i < ACount; ++i) screen.tabs->Tabs()->Add("Seite " + IntToStr(i + 1));
          screen.tabs->Tabs()->EndUpdate();
        },
        9);
  };
  const double hundred = add(100), thousand = add(1000);
  Ratio(Format("adding 1000 tabs in rows, bracketed (%.0f us) / 10 x adding 100 (%.0f us)", {thousand, hundred}),
        thousand / (10 * hundred), 1.3);
}

void RightKey() {
  auto perKey = [](int ACount) {
    TTabScreen screen(tpTop, ACount, false);
    constexpr int kKeys = 20;
    return BestMicroseconds(
               [&] {
                 screen.tabs->SetTabIndex(0);
                 for (int k = 0; k < kKeys; ++k) screen.tabs->Perform(WM_KEYDOWN, VK_RIGHT, 0);
               },
               15) /
           kKeys;
  };
  const double few = perKey(30), many = perKey(500);
  Ratio(Format("Right key, single-line, 500 tabs (%.1f us) / 30 tabs (%.1f us)", {many, few}), many / few, 1.5);
}

}  // namespace

int main(int argc, char** argv) {
  if (!GuiRuntimeReady()) FormsInitialization(argc, argv);
  SetBlockingWaitAllowed(false);
  TUnitList units;
  AddPageControlUnits(units);
  units.Initialize();
  // An argument picks one part: repaint, adding or key.
  const String only = argc > 1 ? String(argv[1]) : String();
  if (only.empty() || only == "repaint") Repaints(argc > 2 ? String(argv[2]) : String());
  if (only.empty() || only == "adding") Adding();
  if (only.empty() || only == "key") RightKey();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
