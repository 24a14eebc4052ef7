// Fixtures of the drop-down tests: a drop-down edit whose content size and
// openability a test sets and whose events are logged, on a shown form with
// fixed metrics and one monitor.
#pragma once

#include <vector>

#include "editors/kvDropDownEdit.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/pagecontrol/RecordingThemes.h"

// Lookup data that shows its items in a list box in the popup.
class TListLookupData : public TkvCustomTextEditLookupData {
  DECLARE_CLASS(TListLookupData, TkvCustomTextEditLookupData)
 public:
  explicit TListLookupData(IkvTextEditLookupDataOwner* AOwner) : TkvCustomTextEditLookupData(AOwner) {}
  TComponentClass GetListBoxClass() const override { return TkvCustomEditListBox::StaticClass(); }
  // Fits a size to rows of RowHeight pixels, or refuses.
  bool Refuse = false;
  Integer RowHeight = 16;
  bool AdjustListSize(TSize& ASize, Integer AMaxHeight) override {
    if (Refuse) return false;
    ASize.cy = std::min(ASize.cy, AMaxHeight) / RowHeight * RowHeight;
    return true;
  }
};
inline IMPLEMENT_CLASS(TListLookupData)

class TListDropDownProperties : public TkvCustomDropDownEditProperties {
  DECLARE_CLASS(TListDropDownProperties, TkvCustomDropDownEditProperties)
 public:
  explicit TListDropDownProperties(TPersistent* AOwner) : TkvCustomDropDownEditProperties(AOwner) {}
  TClass GetLookupDataClass() const override { return TListLookupData::StaticClass(); }
};
inline IMPLEMENT_CLASS(TListDropDownProperties)

class TTestDropDownEdit : public TkvCustomDropDownEdit {
 public:
  explicit TTestDropDownEdit(TComponent* AOwner, bool AIsInplace = false)
      : TkvCustomDropDownEdit(AOwner, AIsInplace, TListDropDownProperties::StaticClass()) {}
  TTestDropDownEdit(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass)
      : TkvCustomDropDownEdit(AOwner, AIsInplace, APropertiesClass) {}
  bool Openable = true;
  TSize Content{120, 80};
  bool CanOpenPopup() override { return Openable; }
  void GetPopupContentSize(TSize& ASize) override { ASize = Content; }
};

class DropDownTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    Metrics.SetMetric(SM_CYHSCROLL, 16);
    Metrics.SetMetric(SM_CXVSCROLL, 16);
    Metrics.SetMetric(SM_CYSIZE, 18);
    Metrics.SetMonitors({TMonitorInfo{TRect(0, 0, 800, 600), TRect(0, 0, 800, 570), true}});
    SetSystemMetricsService(&Metrics);
  }
  void TearDown() override {
    while (OpenPopupCount() > 0) OpenPopup(0)->ClosePopup();
    ContainerWindowTest::TearDown();
    SetSystemMetricsService(nullptr);
    if (fThemed) RemoveRecordingThemes();
  }
  // Themes on through the recording service, as a system with visual styles has them.
  void UseThemes() {
    InstallRecordingThemes(Themes);
    fThemed = true;
  }
  // An editor whose popup has a single frame.
  TTestDropDownEdit* AddEdit(int x, int y, int w = 120) {
    auto* e = new TTestDropDownEdit(Form);
    e->SetBounds(x, y, w, 21);
    e->SetParent(Form);
    e->ActiveEditStyle()->SetPopupBorderStyle(TkvEditPopupBorderStyle::epbsSingle);
    return e;
  }
  static TListLookupData* Lookup(TkvCustomDropDownEdit* AEdit) {
    return static_cast<TListLookupData*>(AEdit->LookupData());
  }
  static TRect ScreenOwner(TkvCustomDropDownEdit* AEdit) {
    const TRect r = AEdit->GetPopupOwnerBounds();
    const TPoint tl = AEdit->Parent()->ClientToScreen(TPoint(r.Left, r.Top));
    return TRect(tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height());
  }
  // Opens the popup as a click on the button would: the request is posted and handled.
  static void Open(TkvCustomDropDownEdit* AEdit) {
    AEdit->SetDroppedDown(true);
    Pump();
  }
  static bool IsOpen(TkvCustomDropDownEdit* AEdit) { return AEdit->DroppedDown(); }
  void Log(TkvCustomDropDownEdit* AEdit) {
    TkvCustomDropDownEditProperties* p = AEdit->DropDownProperties();
    p->SetOnInitPopup(TNotifyEvent::Function([this](TObject*) { Events.push_back("InitPopup"); }, this));
    p->SetOnPopup(TNotifyEvent::Function([this](TObject*) { Events.push_back("Popup"); }, this));
    p->SetOnCloseUp(TNotifyEvent::Function([this](TObject*) { Events.push_back("CloseUp"); }, this));
    p->SetOnPopupClosed(TkvEditPopupClosedEvent::Function(
        [this](TObject*, Integer AReason) { Events.push_back("Closed " + IntToStr(AReason)); }, this));
  }

  TSystemMetricsService Metrics;
  TRecordingThemeService Themes;
  std::vector<String> Events;

 private:
  bool fThemed = false;
};
