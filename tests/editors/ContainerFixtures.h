// Fixtures of the container tests: a shown form on the fake clock, input
// through the platform's boundary, and a container whose answers a test sets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "editors/kvContainer.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

// A container that may host an inner control and fake its focus.
class TTestContainer : public TkvContainer {
 public:
  using TkvContainer::TkvContainer;
  bool Inplace = false;
  bool Transparent = false;  // answers IsTransparentBackgroundSupported; set before parenting
  int FakeFocus = -1;  // -1: the real answer
  int FocusChanges = 0;
  int Refreshes = 0;
  int RefreshDepth = 0, DeepestRefresh = 0;  // refreshes running at once, now and at most
  // The refresh that should resize the control (once): its new height.
  int ResizeInRefresh = 0;
  bool IsInplace() const override { return Inplace; }
  bool IsTransparentBackgroundSupported() const override { return Transparent; }
  bool Focused() override { return FakeFocus < 0 ? TkvContainer::Focused() : FakeFocus != 0; }
  void Host(TWinControl* AInner) {
    AInner->SetParent(this);
    SetInnerControl(AInner);
  }
  // The state as a refresh computes it, without a window.
  void Recompute(TPoint P = TPoint(-1, -1), bool AHotTrack = false) { SetContainerState(P, AHotTrack); }
  using TkvContainer::AdjustClientRect;
  using TkvContainer::ContainerStyleChanged;

 protected:
  bool RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                        bool AIsMouseEvent) override {
    ++Refreshes;
    DeepestRefresh = std::max(DeepestRefresh, ++RefreshDepth);
    if (ResizeInRefresh) {
      const int h = ResizeInRefresh;
      ResizeInRefresh = 0;
      SetHeight(h);
    }
    const bool result = TkvContainer::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
    --RefreshDepth;
    return result;
  }
  void FocusChanged() override {
    ++FocusChanges;
    TkvContainer::FocusChanged();
  }
};

class ContainerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&Clock);
    ResetKeyState();
    // The mouse left where an earlier test moved it would stand over the new
    // form's controls and make them hot: it starts outside the form.
    InputMouseMove(TPoint(0, 0));
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 400, 300);
    Form->SetColor(clLime);
  }
  void TearDown() override {
    delete Form;
    Pump();
    ResetKeyState();
    SetClock(nullptr);
  }
  TTestContainer* AddContainer(int x, int y, int w, int h) {
    auto* c = new TTestContainer(Form);
    c->SetBounds(x, y, w, h);
    c->SetParent(Form);
    return c;
  }
  void ShowForm() {
    Form->Show();
    Pump();
  }
  static void Pump() { Application->ProcessMessages(); }
  static TPoint ScreenOf(TControl* c, int x, int y) { return c->ClientToScreen(TPoint(x, y)); }
  static void MoveTo(TPoint screen) {
    InputMouseMove(screen);
    Pump();
  }
  static void Click(TPoint screen, TInputButton button = TInputButton::Left) {
    InputMouseMove(screen);
    InputMouseButton(screen, button, true);
    Pump();
    InputMouseButton(screen, button, false);
    Pump();
  }
  static void Key(Word vk, const String& text = String()) {
    InputKey(vk, true, text);
    Pump();
    InputKey(vk, false);
    Pump();
  }
  static void KeyWith(Word modifier, Word vk, const String& text = String()) {
    InputKey(modifier, true);
    Key(vk, text);
    InputKey(modifier, false);
    Pump();
  }

  TManualClock Clock{45000.0, 1000000};
  TForm* Form = nullptr;
};
