// The data navigator with fakes of the grid on both sides: the notifier (who
// is told, in which order, a navigator leaving while it is told), the
// enabling table, the order of a click, the property changes the host hears,
// the layout, the default glyphs and named pixels of a painted navigator,
// and on a shown form with the fake clock: press, move off, release, the
// auto-repeat, the hint and what a hover repaints.
#include "editors/more/kvNavigator.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "editors/kvContainer.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/PixelSupport.h"

namespace {

struct TRecordingNavigator : IkvNavigatorControl {
  std::string name;
  std::string* log;
  std::function<void()> onRefresh;
  TRecordingNavigator(std::string AName, std::string* ALog) : name(std::move(AName)), log(ALog) {}
  void RefreshNavigatorButtons() override {
    *log += name;
    if (onRefresh) onRefresh();
  }
};

}  // namespace

TEST(NavigatorNotifier, TellsEachAttachedNavigatorOnceInOrder) {
  std::string log;
  TRecordingNavigator a("a", &log), b("b", &log), c("c", &log);
  TkvNavigatorControlNotifier notifier;
  notifier.Notify();
  EXPECT_EQ(log, "");
  notifier.AddNavigator(&a);
  notifier.AddNavigator(&b);
  notifier.AddNavigator(&a);  // already there
  notifier.AddNavigator(nullptr);
  notifier.AddNavigator(&c);
  EXPECT_EQ(notifier.Count(), 3);
  notifier.RefreshNavigators();
  EXPECT_EQ(log, "abc");
  notifier.RemoveNavigator(&b);
  notifier.RemoveNavigator(&b);
  log.clear();
  notifier.Notify();
  EXPECT_EQ(log, "ac");
}

TEST(NavigatorNotifier, ANavigatorChangingTheListWhileToldIsSafe) {
  struct Case {
    const char* what;
    std::function<void(TkvNavigatorControlNotifier&, TRecordingNavigator&, TRecordingNavigator&,
                       TRecordingNavigator&)>
        arrange;
    const char* told;
    int left;
  };
  const Case cases[] = {
      {"the first leaves", [](auto& n, auto& a, auto&, auto&) { a.onRefresh = [&] { n.RemoveNavigator(&a); }; },
       "abc", 2},
      {"the first removes the last", [](auto& n, auto& a, auto&, auto& c) {
         a.onRefresh = [&] { n.RemoveNavigator(&c); };
       }, "ab", 2},
      {"the last removes all", [](auto& n, auto& a, auto& b, auto& c) {
         c.onRefresh = [&] {
           n.RemoveNavigator(&a);
           n.RemoveNavigator(&b);
           n.RemoveNavigator(&c);
         };
       }, "abc", 0},
      {"the first attaches another", [](auto& n, auto& a, auto&, auto&) {
         static std::string other;
         static TRecordingNavigator d("d", &other);
         a.onRefresh = [&] { n.AddNavigator(&d); };
       }, "abc", 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string log;
    TRecordingNavigator a("a", &log), b("b", &log), c("c", &log);
    TkvNavigatorControlNotifier notifier;
    for (auto* n : {&a, &b, &c}) notifier.AddNavigator(n);
    k.arrange(notifier, a, b, c);
    notifier.Notify();
    EXPECT_EQ(log, k.told);
    EXPECT_EQ(notifier.Count(), k.left);
  }
}

namespace {

// The data a grid's table view answers, with the calls the navigator makes.
struct TFakeData : IkvNavigator {
  bool deleteAllowed = true, editAllowed = true, insertAllowed = true, active = true, atFirst = false,
       bookmarkSaved = false, editing = false, atLast = false;
  std::string* log = nullptr;
  std::function<void(int)> onPerform;
  TkvNavigatorControlNotifier notifier;
  bool DeleteAllowed() override { return deleteAllowed; }
  bool EditAllowed() override { return editAllowed; }
  bool InsertAllowed() override { return insertAllowed; }
  bool DataActive() override { return active; }
  bool AtFirstRecord() override { return atFirst; }
  bool BookmarkSaved() override { return bookmarkSaved; }
  bool InEditMode() override { return editing; }
  bool AtLastRecord() override { return atLast; }
  void DropBookmark() override {
    *log += "drop ";
    bookmarkSaved = false;
  }
  void PerformButton(int AIndex) override {
    *log += "perform" + std::to_string(AIndex) + " ";
    if (onPerform) onPerform(AIndex);
  }
  TkvNavigatorControlNotifier* ControlNotifier() override { return &notifier; }
  bool IsActionSupported(int) override { return true; }
};

// The place a grid's view info gives its navigator; what it is told is logged.
class TFakeOwner : public IkvNavigatorOwner {
 public:
  std::string log;
  TFakeData data;
  bool withData = true, focus = false, hints = true, tabStop = false;
  TRect area{0, 0, 100, 20};
  TCanvas* canvas = nullptr;
  TWinControl* host = nullptr;
  TComponent* persistentOwner = nullptr;
  TkvNavigatorViewInfo* viewInfo = nullptr;
  TkvLookAndFeel lookAndFeel{nullptr};
  TkvNavigatorControlButtons buttons{this};

  explicit TFakeOwner(TkvLookAndFeelKind AKind = lfStandard) {
    data.log = &log;
    lookAndFeel.SetNativeStyle(false);
    lookAndFeel.SetKind(AKind);
    buttons.SetOnGetNavigator(
        TkvGetNavigatorEvent::Function([this]() -> IkvNavigator* { return withData ? &data : nullptr; }, this));
    log.clear();
  }
  // Only the buttons of these standard indexes are visible.
  void ShowOnly(std::initializer_list<int> AIndexes) {
    for (int i = 0; i < kvNavigatorButtonCount; ++i)
      buttons.Buttons(i)->SetVisible(std::find(AIndexes.begin(), AIndexes.end(), i) != AIndexes.end());
    log.clear();
  }
  std::string TakeLog() { return std::exchange(log, std::string()); }

  void NotifyNavigatorChange(int AKind) override { log += "change" + std::to_string(AKind) + " "; }
  TRect NavigatorArea() override { return area; }
  TkvCustomNavigatorButtons* ButtonSet() override { return &buttons; }
  TCanvas* PaintCanvas() override { return canvas; }
  TWinControl* HostControl() override { return host; }
  bool HasFocus() override { return focus; }
  TkvLookAndFeel* PaintLookAndFeel() override { return &lookAndFeel; }
  TComponent* PersistentOwner() override { return persistentOwner; }
  bool HintsEnabled() override { return hints; }
  bool TabStopEnabled() override { return tabStop; }
  void EnablingChanged() override {
    log += "enabling ";
    if (viewInfo) viewInfo->UpdateEnabled();
  }
  void RebuildNavigator() override { log += "rebuild "; }
};

// The fifteen buttons' enabled states as a row of 0 and 1 in standard-index order.
std::string EnabledRow(TkvCustomNavigatorButtons& AButtons) {
  std::string row;
  for (int i = 0; i < kvNavigatorButtonCount; ++i) row += AButtons.Buttons(i)->IsEnabled() ? '1' : '0';
  return row;
}

std::vector<int> Widths(const TkvNavigatorViewInfo& AViewInfo) {
  std::vector<int> widths;
  for (int i = 0; i < AViewInfo.ButtonInfoCount(); ++i) widths.push_back(AViewInfo.ButtonInfos(i)->Bounds.Width());
  return widths;
}

}  // namespace

TEST(NavigatorButtons, EnablingFollowsTheDataStateButtonByButton) {
  //                                 First..Last Ins Del Edit Post Cancel Refresh Save Goto Filter
  struct Case {
    const char* what;
    std::function<void(TFakeOwner&)> arrange;
    const char* enabled;
  } cases[] = {
      {"inside the records", [](TFakeOwner&) {}, "111111111001101"},
      {"at the first record", [](TFakeOwner& o) { o.data.atFirst = true; }, "000111111001101"},
      {"at the last record", [](TFakeOwner& o) { o.data.atLast = true; }, "111000111001101"},
      {"an empty set: both ends", [](TFakeOwner& o) { o.data.atFirst = o.data.atLast = true; },
       "000000111001101"},
      {"editing: Edit off, Post and Cancel on", [](TFakeOwner& o) { o.data.editing = true; }, "111111110111101"},
      {"nothing allowed", [](TFakeOwner& o) { o.data.insertAllowed = o.data.deleteAllowed = o.data.editAllowed = false; },
       "111111000001101"},
      {"a bookmark saved", [](TFakeOwner& o) { o.data.bookmarkSaved = true; }, "111111111001111"},
      {"inactive data: only Filter", [](TFakeOwner& o) { o.data.active = false; }, "000000000000001"},
      {"no navigator: none", [](TFakeOwner& o) { o.withData = false; }, "000000000000000"},
      {"a button switched off", [](TFakeOwner& o) { o.buttons.Refresh()->SetEnabled(false); }, "111111111000101"},
  };
  for (const Case& c : cases) {
    TFakeOwner owner;
    c.arrange(owner);
    EXPECT_EQ(EnabledRow(owner.buttons), c.enabled) << c.what;
  }

  // A disabled host disables every button, Filter too.
  TFakeOwner owner;
  TForm form(nullptr);
  form.SetEnabled(false);
  owner.host = &form;
  EXPECT_EQ(EnabledRow(owner.buttons), "000000000000000");
}

TEST(NavigatorButtons, AClickRunsTheButtonsHandlerOrTheSetsEventThenTheAction) {
  struct Case {
    const char* what;
    std::function<void(TFakeOwner&)> arrange;
    const char* calls;
  } cases[] = {
      {"the set's action, then the owner hears of the enabling", [](TFakeOwner&) {}, "perform3 enabling "},
      {"the button's own handler alone",
       [](TFakeOwner& o) {
         o.buttons.Next()->SetOnClick(TNotifyEvent::Function([&o](TObject* Sender) {
           o.log += Sender == o.buttons.Next() ? "own " : "other ";
         }, &o));
         o.buttons.SetOnButtonClick(TkvNavigatorButtonClickEvent::Function(
             [&o](TObject*, int, bool&) { o.log += "set "; }, &o));
       },
       "own "},
      {"the set's event, then the action",
       [](TFakeOwner& o) {
         o.buttons.SetOnButtonClick(TkvNavigatorButtonClickEvent::Function(
             [&o](TObject* Sender, int AIndex, bool&) {
               o.log += (Sender == &o.buttons ? "set" : "other") + std::to_string(AIndex) + " ";
             },
             &o));
       },
       "set3 perform3 enabling "},
      {"the set's event that is done",
       [](TFakeOwner& o) {
         o.buttons.SetOnButtonClick(TkvNavigatorButtonClickEvent::Function(
             [&o](TObject*, int, bool& ADone) {
               o.log += "set ";
               ADone = true;
             },
             &o));
       },
       "set "},
      {"no navigator: only the enabling", [](TFakeOwner& o) { o.withData = false; }, "enabling "},
  };
  for (const Case& c : cases) {
    TFakeOwner owner;
    c.arrange(owner);
    owner.log.clear();
    owner.buttons.Next()->DoClick();
    EXPECT_EQ(owner.log, c.calls) << c.what;
  }
}

TEST(NavigatorButtons, TheHostHearsWhatChangedOnlyWhenItChanged) {
  TCustomImageList images(nullptr, 16, 16);
  struct Case {
    const char* what;
    std::function<void(TFakeOwner&)> change;
    const char* heard;
  } cases[] = {
      {"Enabled of a visible button", [](TFakeOwner& o) { o.buttons.Next()->SetEnabled(false); },
       "rebuild change2 "},
      {"Enabled of a hidden button",
       [](TFakeOwner& o) {
         o.buttons.Next()->SetVisible(false);
         o.log.clear();
         o.buttons.Next()->SetEnabled(false);
       },
       "change2 "},
      {"Enabled unchanged", [](TFakeOwner& o) { o.buttons.Next()->SetEnabled(true); }, ""},
      {"ImageIndex", [](TFakeOwner& o) { o.buttons.Next()->SetImageIndex(4); }, "rebuild change2 "},
      {"Visible", [](TFakeOwner& o) { o.buttons.Next()->SetVisible(false); }, "rebuild change1 "},
      {"Visible unchanged: stored, nothing else", [](TFakeOwner& o) { o.buttons.Next()->SetVisible(true); }, ""},
      {"Hint", [](TFakeOwner& o) { o.buttons.Next()->SetHint("Weiter"); }, "change0 "},
      {"Hint in another case",
       [](TFakeOwner& o) {
         o.buttons.Next()->SetHint("weiter");
         o.buttons.Next()->SetHint("Weiter");
         o.buttons.Next()->SetHint("Weiter");
       },
       "change0 change0 "},
      {"a click handler, even unchanged",
       [](TFakeOwner& o) {
         o.buttons.Next()->SetOnClick(TNotifyEvent());
         o.buttons.SetOnButtonClick(TkvNavigatorButtonClickEvent());
       },
       "change0 change0 "},
      {"ConfirmDelete", [](TFakeOwner& o) {
         o.buttons.SetConfirmDelete(true);
         o.buttons.SetConfirmDelete(false);
       }, "change0 "},
      {"Images, even unchanged",
       [&images](TFakeOwner& o) {
         o.buttons.SetImages(&images);
         o.buttons.SetImages(&images);
       },
       "rebuild change2 rebuild change2 "},
      {"a change inside the image list",
       [&images](TFakeOwner& o) {
         o.buttons.SetImages(&images);
         o.log.clear();
         TBitmap picture(16, 16);
         images.Add(&picture, nullptr);
       },
       "rebuild "},
      {"a list that was left",
       [&images](TFakeOwner& o) {
         o.buttons.SetImages(&images);
         o.buttons.SetImages(nullptr);
         o.log.clear();
         TBitmap picture(16, 16);
         images.Add(&picture, nullptr);
       },
       ""},
  };
  for (const Case& c : cases) {
    TFakeOwner owner;
    c.change(owner);
    EXPECT_EQ(owner.log, c.heard) << c.what;
    EXPECT_EQ(owner.buttons.Next()->IsVisibleStored(), std::string(c.what).starts_with("Visible") ||
                                                           std::string(c.what) == "Enabled of a hidden button")
        << c.what;
  }
}

TEST(NavigatorButtons, AFreedImageListLeavesTheSetAndTellsItsOwner) {
  struct TOwnerComponent : TComponent {
    using TComponent::TComponent;
    std::vector<TComponent*> removed;
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      if (Operation == opRemove) removed.push_back(AComponent);
    }
  };
  TOwnerComponent view(nullptr);
  TFakeOwner owner;
  owner.persistentOwner = &view;
  EXPECT_EQ(owner.buttons.GetOwner(), &view);
  EXPECT_EQ(owner.buttons.Next()->GetOwner(), &owner.buttons);
  auto* images = new TCustomImageList(nullptr, 16, 16);
  owner.buttons.SetImages(images);
  owner.buttons.Next()->SetImageIndex(0);
  EXPECT_TRUE(owner.buttons.Next()->UsesOwnImages());
  delete images;
  EXPECT_EQ(view.removed, std::vector<TComponent*>{images});
  EXPECT_EQ(owner.buttons.Images(), nullptr);
  EXPECT_FALSE(owner.buttons.Next()->UsesOwnImages()) << "back to the default glyph";
  EXPECT_EQ(owner.buttons.Next()->GetImageList(), NavigatorDefaultGlyphs());
}

TEST(NavigatorButtons, AssigningCopiesTheButtonsAndTheSetsSettings) {
  TCustomImageList images(nullptr, 16, 16);
  TFakeOwner from, to;
  from.buttons.Next()->SetHint("Weiter");
  from.buttons.Next()->SetImageIndex(2);
  from.buttons.Prior()->SetVisible(false);
  from.buttons.Last()->SetEnabled(false);
  from.buttons.SetConfirmDelete(false);
  from.buttons.SetImages(&images);
  int clicks = 0;
  from.buttons.Next()->SetOnClick(TNotifyEvent::Function([&clicks](TObject*) { ++clicks; }, &clicks));
  to.buttons.Assign(&from.buttons);
  EXPECT_EQ(to.buttons.Next()->Hint(), "Weiter");
  EXPECT_EQ(to.buttons.Next()->ImageIndex(), 2);
  EXPECT_FALSE(to.buttons.Prior()->Visible());
  EXPECT_TRUE(to.buttons.Prior()->IsVisibleStored());
  EXPECT_FALSE(to.buttons.Next()->IsVisibleStored()) << "only what the source stores is stored";
  EXPECT_FALSE(to.buttons.Last()->Enabled());
  EXPECT_FALSE(to.buttons.ConfirmDelete());
  EXPECT_EQ(to.buttons.Images(), &images);
  to.buttons.Next()->DoClick();
  EXPECT_EQ(clicks, 1);
  // A named button is written through the same assignment.
  to.buttons.SetFirst(from.buttons.Next());
  EXPECT_EQ(to.buttons.First()->Hint(), "Weiter");
  EXPECT_EQ(to.buttons.First()->StandardIndex(), kvnbFirst);
}

TEST(NavigatorButtons, HintsAndBookmarks) {
  TFakeOwner owner;
  EXPECT_EQ(owner.buttons.Next()->GetHintText(), "Next record");
  EXPECT_EQ(owner.buttons.SaveBookmark()->GetHintText(), "Save Bookmark");
  EXPECT_EQ(owner.buttons.Filter()->GetHintText(), "Filter data");
  owner.buttons.Next()->SetHint("Weiter|Zum nächsten Datensatz");
  EXPECT_EQ(owner.buttons.Next()->GetHintText(), "Weiter|Zum nächsten Datensatz");
  EXPECT_EQ(owner.buttons.GetButtonHint(15), "");
  EXPECT_EQ(owner.buttons.GetButtonHint(-1), "");

  owner.log.clear();
  owner.buttons.ReleaseBookmark();
  EXPECT_EQ(owner.TakeLog(), "") << "no bookmark to drop";
  owner.data.bookmarkSaved = true;
  owner.buttons.ReleaseBookmark();
  EXPECT_EQ(owner.TakeLog(), "drop ");
  owner.withData = false;
  owner.buttons.ReleaseBookmark();
  EXPECT_EQ(owner.TakeLog(), "");
}

TEST(NavigatorDefaultGlyphs, TwentyOneGlyphsOnTheOliveMask) {
  TCustomImageList* glyphs = NavigatorDefaultGlyphs();
  ASSERT_NE(glyphs, nullptr);
  EXPECT_EQ(glyphs, NavigatorDefaultGlyphs()) << "made once";
  EXPECT_EQ(glyphs->Width(), 12);
  EXPECT_EQ(glyphs->Height(), 11);
  EXPECT_EQ(glyphs->Count(), 21);
  TBitmap target(12, 11);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 12, 11));
  glyphs->Draw(target.Canvas(), 0, 0, kvnbNext);
  EXPECT_EQ(ColorToRGB(target.Canvas()->Pixels(4, 5)), ColorToRGB(clBlack)) << "the base of Next's arrow";
  EXPECT_EQ(ColorToRGB(target.Canvas()->Pixels(8, 5)), ColorToRGB(clBlack)) << "its tip";
  EXPECT_EQ(ColorToRGB(target.Canvas()->Pixels(9, 5)), ColorToRGB(clWhite)) << "beyond the tip: the mask";
  EXPECT_EQ(ColorToRGB(target.Canvas()->Pixels(0, 0)), ColorToRGB(clWhite));
}

TEST(NavigatorLayout, TheWidthIsSharedOutAmongTheVisibleButtons) {
  struct Case {
    int width;
    int takenWidth;
    int buttonWidth;
  } cases[] = {
      {0, 85, 17},     // the natural width of five buttons
      {84, 85, 17},    // too narrow: grows
      {100, 100, 20},  // 15 more: 3 each
      {101, 100, 20},  // the remainder is given back
      {104, 100, 20},
      {105, 105, 21},
  };
  TFakeOwner owner;
  owner.ShowOnly({kvnbFirst, kvnbNext, kvnbInsert, kvnbPost, kvnbFilter});
  owner.area = TRect(10, 5, 200, 30);
  TkvNavigatorViewInfo viewInfo(&owner, true);
  for (const Case& c : cases) {
    int width = c.width, height = 0;
    viewInfo.Calculate(width, height, false);
    EXPECT_EQ(width, c.takenWidth) << c.width;
    EXPECT_EQ(Widths(viewInfo), std::vector<int>(5, c.buttonWidth)) << c.width;
    EXPECT_EQ(height, 5) << "the borders and one pixel";
  }
  // The buttons stand side by side from the area's corner, in standard-index order.
  int width = 100, height = 0;
  viewInfo.Calculate(width, height, true);
  EXPECT_EQ(height, 16) << "with the glyph's height";
  const int order[] = {kvnbFirst, kvnbNext, kvnbInsert, kvnbPost, kvnbFilter};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(viewInfo.ButtonInfos(i)->Button->StandardIndex(), order[i]);
    EXPECT_EQ(viewInfo.ButtonInfos(i)->Bounds, TRect(10 + 20 * i, 5, 30 + 20 * i, 21));
  }
  EXPECT_TRUE(viewInfo.LayoutDirty());
  height = 40;
  viewInfo.Calculate(width, height, true);
  EXPECT_EQ(height, 40) << "a taller height stays";

  // Update lays the buttons out over the whole area and reads their states.
  owner.area = TRect(0, 0, 100, 20);
  owner.data.atLast = true;
  owner.buttons.Post()->SetHint("Speichern");
  viewInfo.Update();
  EXPECT_FALSE(viewInfo.LayoutDirty());
  EXPECT_EQ(viewInfo.ButtonInfos(4)->Bounds, TRect(80, 0, 100, 20));
  EXPECT_TRUE(viewInfo.ButtonInfos(0)->Enabled);
  EXPECT_FALSE(viewInfo.ButtonInfos(1)->Enabled) << "Next at the last record";
  EXPECT_EQ(viewInfo.ButtonInfos(3)->Hint, "Speichern");
  EXPECT_EQ(viewInfo.ButtonInfos(1)->Hint, "Next record");
  EXPECT_EQ(viewInfo.GetButtonAt(TPoint(20, 0)), viewInfo.ButtonInfos(1));
  EXPECT_EQ(viewInfo.GetButtonAt(TPoint(19, 19)), viewInfo.ButtonInfos(0));
  EXPECT_EQ(viewInfo.GetButtonAt(TPoint(100, 5)), nullptr);
}

TEST(NavigatorLayout, WithEveryButtonHiddenItTakesNoWidthAndPaintsItsFrameAlone) {
  TFakeOwner owner(lfUltraFlat);
  owner.ShowOnly({});
  TBitmap surface(120, 30);
  surface.Canvas()->Brush()->SetColor(clLime);
  surface.Canvas()->FillRect(TRect(0, 0, 120, 30));
  owner.canvas = surface.Canvas();
  owner.area = TRect(10, 5, 110, 25);
  TkvNavigatorViewInfo viewInfo(&owner, true);
  int width = 0, height = 0;
  viewInfo.Calculate(width, height, false);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(viewInfo.ButtonInfoCount(), 0);
  width = 100;
  viewInfo.Calculate(width, height, false);
  EXPECT_EQ(width, 0) << "no division by zero buttons: all of it is given back";
  viewInfo.Paint();
  EXPECT_EQ(Px(surface, 10, 5), ColorToRGB(clBtnText)) << "the frame";
  EXPECT_EQ(Px(surface, 109, 24), ColorToRGB(clBtnText));
  EXPECT_EQ(Px(surface, 50, 15), ColorToRGB(clLime)) << "nothing inside";
  EXPECT_EQ(viewInfo.GetFocusedButtonInfo(), nullptr);
}

TEST(NavigatorLayout, OwnImagesSizeOnlyTheButtonsThatUseThem) {
  TCustomImageList images(nullptr, 16, 14);
  TFakeOwner owner;
  owner.ShowOnly({kvnbPrior, kvnbNext});
  owner.buttons.SetImages(&images);
  owner.buttons.Next()->SetImageIndex(3);
  TkvNavigatorViewInfo viewInfo(&owner, true);
  int width = 0, height = 0;
  viewInfo.Calculate(width, height, true);
  EXPECT_EQ(Widths(viewInfo), (std::vector<int>{17, 21}));
  EXPECT_EQ(height, 19) << "the taller glyph";
  EXPECT_EQ(owner.buttons.Prior()->GetImageList(), NavigatorDefaultGlyphs()) << "ImageIndex -1: the default glyph";
  EXPECT_EQ(owner.buttons.Prior()->GetGlyphIndex(), kvnbPrior);
  EXPECT_EQ(owner.buttons.Next()->GetImageList(), &images);
  EXPECT_EQ(owner.buttons.Next()->GetGlyphIndex(), 3);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

namespace {

// A navigator of five 20 x 20 buttons (First, Prior, Next, Last, Filter)
// painted on a bitmap, its host on a lime form.
class NavigatorPaint : public ::testing::Test {
 protected:
  explicit NavigatorPaint(TkvLookAndFeelKind AKind = lfStandard) : owner(AKind) {}
  void SetUp() override {
    form.SetColor(clLime);
    form.SetBounds(0, 0, 200, 100);
    host->SetParent(&form);
    host->SetBounds(0, 0, 150, 40);
    surface.Canvas()->Brush()->SetColor(clFuchsia);
    surface.Canvas()->FillRect(TRect(0, 0, 150, 40));
    owner.canvas = surface.Canvas();
    owner.host = host;
    owner.ShowOnly({kvnbFirst, kvnbPrior, kvnbNext, kvnbLast, kvnbFilter});
  }
  TColorRef Pixel(int x, int y) { return Px(surface, x, y); }
  // Paints anew, as on a fresh paint DC: the last paint left the area out of the clip.
  void Repaint() {
    SelectClipRgn(surface.Canvas()->Handle(), nullptr);
    surface.Canvas()->Brush()->SetColor(clFuchsia);
    surface.Canvas()->FillRect(TRect(0, 0, 150, 40));
    viewInfo.Paint();
  }

  TForm form{nullptr};
  TPanel* host = new TPanel(&form);
  TBitmap surface{150, 40};
  TFakeOwner owner;
  TkvNavigatorViewInfo viewInfo{&owner, true};
};

class NavigatorPaintUltraFlat : public NavigatorPaint {
 protected:
  NavigatorPaintUltraFlat() : NavigatorPaint(lfUltraFlat) {}
};

}  // namespace

TEST_F(NavigatorPaint, GlyphsStandCentredAndShowTheirState) {
  // Next (the third button, 40..60) has the upright base of its arrow at
  // glyph column 4, rows 1-9; the glyph stands at (4, 4) of its button.
  owner.data.atLast = true;  // Next and Last disabled
  owner.buttons.First()->SetEnabled(true);
  viewInfo.Paint();
  EXPECT_EQ(Pixel(40 + 4 + 4, 4 + 5), ColorToRGB(clBtnShadow)) << "a disabled glyph is embossed";
  EXPECT_EQ(Pixel(40 + 4 + 5, 4 + 10), ColorToRGB(clBtnHighlight)) << "its highlight one pixel lower right";
  owner.data.atLast = false;
  viewInfo.UpdateEnabled();
  Repaint();
  EXPECT_EQ(Pixel(44 + 4, 4 + 5), ColorToRGB(clBlack));
  EXPECT_EQ(Pixel(44 + 3, 4 + 5), ColorToRGB(clBtnFace)) << "the mask shows the face";
  EXPECT_EQ(Pixel(40, 0), ColorToRGB(clBtnHighlight)) << "the raised face's light edge";
  EXPECT_EQ(Pixel(59, 19), ColorToRGB(cl3DDkShadow)) << "its dark edge";
  EXPECT_EQ(Pixel(120, 10), ColorToRGB(clFuchsia)) << "right of the buttons nothing is painted";

  // Pressed while hot: the glyph moves one pixel down and right.
  viewInfo.MouseMove(50, 10);
  viewInfo.MouseDown(50, 10);
  Repaint();
  EXPECT_EQ(Pixel(44 + 4, 4 + 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(Pixel(44 + 5, 4 + 2), ColorToRGB(clBlack));
  viewInfo.MouseUp(-1, -1);
}

TEST_F(NavigatorPaint, TheFocusRectangleNeedsATabStopAndTheFocus) {
  int glyphLeft = 4;
  auto focusMarked = [&] {
    Repaint();
    // The dotted frame around the first glyph takes the glyph's top-left corner.
    return Pixel(glyphLeft, 4) != ColorToRGB(clBtnFace);
  };
  EXPECT_FALSE(focusMarked());
  owner.tabStop = true;
  EXPECT_FALSE(focusMarked()) << "without the focus";
  owner.focus = true;
  EXPECT_TRUE(focusMarked()) << "the first button when none was focused";
  EXPECT_EQ(viewInfo.FocusedButton(), owner.buttons.First());
  viewInfo.SetFocusedButton(owner.buttons.Last());
  EXPECT_FALSE(focusMarked());
  owner.buttons.Last()->SetVisible(false);
  viewInfo.MakeDirty();
  glyphLeft = 6;  // four buttons of 25 pixels now
  EXPECT_TRUE(focusMarked()) << "a hidden focused button passes the focus back to the first";
}

TEST_F(NavigatorPaintUltraFlat, TheFrameAndTheHotFaceFollowTheMouseAndTheHost) {
  viewInfo.Paint();
  EXPECT_EQ(Pixel(0, 0), ColorToRGB(clBtnText)) << "in-place on an enabled host";
  const TColorRef normalFace = Pixel(42, 10);  // beside Next's glyph
  EXPECT_EQ(normalFace, ColorToRGB(clBtnFace));
  viewInfo.MouseMove(50, 10);
  Repaint();
  EXPECT_NE(Pixel(42, 10), normalFace) << "the hot face";
  EXPECT_EQ(Pixel(22, 10), normalFace) << "its neighbour stays";
  viewInfo.MouseMove(-1, -1);
  host->SetEnabled(false);
  viewInfo.UpdateEnabled();
  Repaint();
  EXPECT_EQ(Pixel(0, 0), ColorToRGB(clBtnShadow)) << "on a disabled host";
  EXPECT_EQ(Pixel(40 + 4 + 4, 4 + 5), ColorToRGB(clBtnShadow)) << "every glyph disabled";
}

// ---------------------------------------------------------------------------
// The mouse on a shown form
// ---------------------------------------------------------------------------

namespace {

// A host that paints its navigator, standing for the grid's site.
class TNavigatorHost : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  TkvNavigatorViewInfo* ViewInfo = nullptr;

 protected:
  void Paint() override {
    if (ViewInfo) ViewInfo->Paint();
  }
};

class NavigatorMouse : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Host = new TNavigatorHost(Form);
    Host->SetBounds(20, 20, 200, 40);
    Host->SetParent(Form);
    Owner = std::make_unique<TFakeOwner>(lfUltraFlat);
    Owner->host = Host;
    Owner->canvas = Host->Canvas();
    Owner->area = TRect(0, 0, 100, 20);
    Owner->ShowOnly({kvnbFirst, kvnbPrior, kvnbNext, kvnbLast, kvnbInsert});
    ViewInfo = std::make_unique<TkvNavigatorViewInfo>(Owner.get(), true);
    Owner->viewInfo = ViewInfo.get();
    Host->ViewInfo = ViewInfo.get();
    ViewInfo->Update();
    ShowForm();
  }
  void TearDown() override {
    SetKeyState(VK_LBUTTON, false);
    Host->ViewInfo = nullptr;
    Owner->viewInfo = nullptr;
    ViewInfo.reset();
    ContainerWindowTest::TearDown();
    Owner.reset();
  }
  // The centre of the visible button at AIndex.
  TPoint Centre(int AIndex) {
    const TRect r = ViewInfo->ButtonInfos(AIndex)->Bounds;
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Press(TPoint P) {
    SetKeyState(VK_LBUTTON, true);
    ViewInfo->MouseMove(P.X, P.Y);
    ViewInfo->MouseDown(P.X, P.Y);
  }
  void Release(TPoint P) {
    SetKeyState(VK_LBUTTON, false);
    ViewInfo->MouseUp(P.X, P.Y);
  }
  void Wait(int AMilliseconds) {
    Clock.Advance(AMilliseconds);
    Pump();
  }
  // The mouse really over a host point, so that the host may hot-track.
  void Hover(TPoint P) {
    MoveTo(ScreenOf(Host, P.X, P.Y));
    ViewInfo->MouseMove(P.X, P.Y);
  }
  TRect Pending() {
    TRect r;
    GetUpdateRect(Host->Handle(), &r, false);
    return r;
  }
  void PaintNow() {
    UpdateWindow(Host->Handle());
    ASSERT_TRUE(Pending().IsEmpty());
  }

  TNavigatorHost* Host = nullptr;
  std::unique_ptr<TFakeOwner> Owner;
  std::unique_ptr<TkvNavigatorViewInfo> ViewInfo;
};

}  // namespace

TEST_F(NavigatorMouse, HoldingNextRepeatsAfter400ThenEvery100MillisecondsWhileOverIt) {
  const TPoint next = Centre(2);
  Press(next);
  EXPECT_EQ(ViewInfo->PressedInfo(), ViewInfo->ButtonInfos(2));
  EXPECT_EQ(ViewInfo->GetButtonState(ViewInfo->ButtonInfos(2)), kvbsPressed);
  EXPECT_EQ(ViewInfo->FocusedButton(), Owner->buttons.Next());
  EXPECT_TRUE(ViewInfo->RepeatTimer()->Running());
  EXPECT_EQ(Owner->TakeLog(), "") << "a press clicks nothing";
  Wait(399);
  EXPECT_EQ(Owner->TakeLog(), "");
  Wait(1);
  EXPECT_EQ(Owner->TakeLog(), "perform3 enabling ");
  Wait(100);
  EXPECT_EQ(Owner->TakeLog(), "perform3 enabling ");

  // Off the button the repeat pauses; the button is still held.
  ViewInfo->MouseMove(next.X + 30, next.Y);
  EXPECT_EQ(ViewInfo->GetButtonState(ViewInfo->ButtonInfos(2)), kvbsNormal);
  Wait(300);
  EXPECT_EQ(Owner->TakeLog(), "");
  ViewInfo->MouseMove(next.X, next.Y);
  Wait(100);
  EXPECT_EQ(Owner->TakeLog(), "perform3 enabling ");

  // The release on the button adds the ordinary click and ends the repeat.
  Release(next);
  EXPECT_EQ(Owner->TakeLog(), "perform3 enabling ");
  EXPECT_EQ(ViewInfo->PressedInfo(), nullptr);
  EXPECT_FALSE(ViewInfo->RepeatTimer()->Running());
  Wait(500);
  EXPECT_EQ(Owner->TakeLog(), "");
}

TEST_F(NavigatorMouse, OtherButtonsClickOnlyOnTheReleaseOverThem) {
  struct Case {
    const char* what;
    int button;
    int releaseDX;  // from the button's centre
    const char* calls;
  } cases[] = {
      {"Insert released over it", 4, 0, "perform6 enabling "},
      {"Next released beside it", 2, 40, ""},
      {"Insert released beside it", 4, -20, ""},
      {"Prior released below the navigator", 1, 0, ""},
  };
  for (const Case& c : cases) {
    const TPoint at = Centre(c.button);
    Press(at);
    Wait(700);
    if (c.button == 4) {
      EXPECT_EQ(Owner->log, "") << c.what << ": Insert does not repeat";
    }
    Owner->log.clear();
    const TPoint release(at.X + c.releaseDX, c.button == 1 ? 30 : at.Y);
    ViewInfo->MouseMove(release.X, release.Y);
    Release(release);
    EXPECT_EQ(Owner->TakeLog(), c.calls) << c.what;
    EXPECT_EQ(ViewInfo->PressedInfo(), nullptr) << c.what;
  }
}

TEST_F(NavigatorMouse, TheRepeatEndsWhenTheMouseButtonWasReleasedElsewhere) {
  const TPoint next = Centre(2);
  Press(next);
  SetKeyState(VK_LBUTTON, false);  // released where the host did not see it
  Wait(400);
  EXPECT_EQ(Owner->TakeLog(), "") << "released without a click";
  EXPECT_EQ(ViewInfo->PressedInfo(), nullptr);
  EXPECT_FALSE(ViewInfo->RepeatTimer()->Running());
  EXPECT_TRUE(ViewInfo->HintTimer()->Running()) << "as after any release";
}

TEST_F(NavigatorMouse, PressingADisabledButtonDoesNothingButHideTheHint) {
  Owner->data.atFirst = true;
  ViewInfo->UpdateEnabled();
  Hover(Centre(1));
  Wait(500);
  ASSERT_TRUE(ViewInfo->HintShowing());
  Press(Centre(1));
  EXPECT_EQ(ViewInfo->PressedInfo(), nullptr);
  EXPECT_FALSE(ViewInfo->RepeatTimer()->Running());
  EXPECT_FALSE(ViewInfo->HintShowing());
  EXPECT_EQ(ViewInfo->HintWindow(), nullptr);
  Release(Centre(1));
  EXPECT_EQ(Owner->TakeLog(), "");
}

TEST_F(NavigatorMouse, AFailingRepeatedStepStopsTheRepeatAndPassesTheErrorOn) {
  Owner->data.onPerform = [](int) { throw Exception("Kein weiterer Datensatz"); };
  const TPoint next = Centre(2);
  Press(next);
  Clock.Advance(400);
  EXPECT_THROW(Pump(), Exception) << "to the loop that runs the timer";
  Wait(300);
  EXPECT_EQ(Owner->TakeLog(), "perform3 ") << "one step, then no more";
  EXPECT_FALSE(ViewInfo->RepeatTimer()->Running());
  EXPECT_EQ(ViewInfo->PressedInfo(), ViewInfo->ButtonInfos(2)) << "still pressed until the release";
  Owner->data.onPerform = nullptr;
  Release(next);
  EXPECT_EQ(Owner->TakeLog(), "perform3 enabling ");
}

TEST_F(NavigatorMouse, TheHintShowsTheShortHintAfter500MillisecondsBelowTheCursor) {
  Owner->buttons.Next()->SetHint("Weiter|Geht zum nächsten Datensatz");
  ViewInfo->Update();
  Hover(Centre(2));
  EXPECT_TRUE(ViewInfo->HintTimer()->Running());
  Wait(499);
  EXPECT_FALSE(ViewInfo->HintShowing());
  Wait(1);
  ASSERT_TRUE(ViewInfo->HintShowing());
  ASSERT_NE(ViewInfo->HintWindow(), nullptr);
  EXPECT_EQ(ViewInfo->HintWindow()->Text(), "Weiter") << "the text before the first bar";
  TPoint cursor;
  GetCursorPos(cursor);
  TRect shown;
  GetWindowRect(ViewInfo->HintWindow()->Handle(), shown);
  EXPECT_EQ(shown.Left, cursor.X);
  EXPECT_EQ(shown.Top, cursor.Y + CursorHeightMargin());

  // Another button: its hint at once.
  Hover(Centre(3));
  ASSERT_TRUE(ViewInfo->HintShowing());
  EXPECT_EQ(ViewInfo->HintWindow()->Text(), "Last record");
  // Off the buttons: hidden.
  ViewInfo->MouseMove(-1, -1);
  EXPECT_FALSE(ViewInfo->HintShowing());
  EXPECT_EQ(ViewInfo->HintWindow(), nullptr);
  // A release starts the delay again.
  Hover(Centre(3));
  Press(Centre(3));
  Release(Centre(3));
  EXPECT_FALSE(ViewInfo->HintShowing());
  Wait(500);
  EXPECT_TRUE(ViewInfo->HintShowing());

  // Hints switched off, or an empty short hint: none.
  ViewInfo->MouseMove(-1, -1);
  Owner->hints = false;
  Hover(Centre(2));
  Wait(500);
  EXPECT_FALSE(ViewInfo->HintShowing());
  Owner->hints = true;
  ViewInfo->MouseMove(-1, -1);
  Owner->buttons.Next()->SetHint("|nur lang");
  ViewInfo->Update();
  Hover(Centre(2));
  Wait(500);
  EXPECT_FALSE(ViewInfo->HintShowing());
}

TEST_F(NavigatorMouse, AHoverRepaintsOnlyTheButtonsItChangesAndTheFrameBand) {
  PaintNow();
  Hover(Centre(1));
  EXPECT_TRUE(ViewInfo->Selected());
  // The band around the area is its whole bounding box: only the hot button
  // and the frame are pending, which here is the area.
  EXPECT_EQ(Pending(), Owner->area);
  PaintNow();
  Hover(Centre(2));
  EXPECT_EQ(Pending(), TRect(20, 0, 60, 20)) << "the old and the new hot button; the frame stays lit";
  PaintNow();
  Hover(TPoint(Centre(2).X + 1, Centre(2).Y));
  EXPECT_TRUE(Pending().IsEmpty()) << "the same button";

  // A disabled button lights the frame alone.
  ViewInfo->MouseMove(-1, -1);
  PaintNow();
  Owner->data.atFirst = true;
  ViewInfo->UpdateEnabled();
  PaintNow();
  // With the frame's top, left and right sides outside the host, only its
  // bottom line is left to repaint.
  Owner->area = TRect(-5, -5, 205, 20);
  ViewInfo->Update();
  ViewInfo->MouseMove(Centre(1).X, Centre(1).Y);
  EXPECT_TRUE(ViewInfo->Selected());
  EXPECT_EQ(Pending(), TRect(0, 19, 200, 20));
}

TEST_F(NavigatorMouse, WithoutHotTrackingPaintersTheFrameIsNeverLit) {
  Owner->lookAndFeel.SetKind(lfStandard);
  PaintNow();
  Hover(Centre(1));
  EXPECT_FALSE(ViewInfo->Selected());
  EXPECT_EQ(Pending(), ViewInfo->ButtonInfos(1)->Bounds) << "the hot button alone";
}

TEST_F(NavigatorMouse, AClickThatChangesTheEnablingRepaintsTheButtonsThatFlipped) {
  Owner->lookAndFeel.SetKind(lfStandard);  // no hover frame
  Owner->data.onPerform = [this](int AIndex) {
    if (AIndex == kvnbLast) Owner->data.atLast = true;
  };
  ViewInfo->SetFocusedButton(Owner->buttons.Last());
  PaintNow();
  const TPoint last = Centre(3);
  Press(last);
  Release(last);
  EXPECT_EQ(Owner->TakeLog(), "perform5 enabling ");
  EXPECT_FALSE(ViewInfo->ButtonInfos(2)->Enabled);
  EXPECT_FALSE(ViewInfo->ButtonInfos(3)->Enabled);
  EXPECT_TRUE(ViewInfo->ButtonInfos(1)->Enabled);
  EXPECT_EQ(Pending(), TRect(40, 0, 80, 20)) << "Next and Last";
}

TEST(NavigatorHint, TheMarginBelowTheCursorComesFromItsMask) {
  const HCURSOR before = GetCursor();
  SetCursor(LoadCursor(IDC_ARROW));
  EXPECT_EQ(CursorHeightMargin(), GetSystemMetrics(SM_CYCURSOR)) << "a shape of the window system";
  // The mouse-wheel cursor is drawn down to its row 27, its hot spot on row 15.
  HCURSOR wheel = LoadCursorFromResourceName("KVEDIT_MOUSEWHEEL");
  ASSERT_NE(wheel, nullptr);
  SetCursor(wheel);
  EXPECT_EQ(CursorHeightMargin(), 12);
  SetCursor(before);
  DestroyCursor(wheel);
}
