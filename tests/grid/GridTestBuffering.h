// A table view over a provider that holds only part of the records once a
// test says so: the provider notes how it is moved and stands at either end
// as the test sets, and the data controller notes each synchronisation of
// the buffer and answers the grid-mode scrolling questions as the test sets.
#pragma once

#include <vector>

#include "data/kvCustomData.h"
#include "grid/kvGridTableView.h"
#include "platform/rtl/SysUtils.h"

namespace gridtest {

class TBufferingProvider : public TkvCustomDataProvider {
  DECLARE_CLASS(TBufferingProvider, TkvCustomDataProvider)
 public:
  using TkvCustomDataProvider::TkvCustomDataProvider;
  bool buffered = false;
  bool atFirst = true;
  bool atLast = true;
  std::vector<int> moves;
  bool IsBuffered() const override { return buffered; }
  bool AtFirstRecord() const override { return atFirst; }
  bool AtLastRecord() const override { return atLast; }
  void MoveByRecords(int ADistance) override { moves.push_back(ADistance); }
};

class TBufferingDataController : public TkvGridDataController {
  DECLARE_CLASS(TBufferingDataController, TkvGridDataController)
 public:
  explicit TBufferingDataController(TComponent* AOwner) : TkvGridDataController(AOwner) { RecreateProvider(); }
  TkvCustomDataProviderClass GetDataProviderClass() const override { return TBufferingProvider::StaticClass(); }
  TBufferingProvider* Buffer() const { return static_cast<TBufferingProvider*>(Provider()); }
  void SetBuffered(bool Value) { Buffer()->buffered = Value; }

  // The buffer counts the layout asked for, one per synchronisation.
  std::vector<int> syncs;
  void SyncGridModeBuffer() override;

  // The grid-mode answers: the scrolls are taken when takesScrolls is set,
  // the position and the count stand when not -1. Each question asked is
  // noted as "page down", "records up 1", "position 5".
  bool takesScrolls = false;
  int scrollBarPos = -1;
  int scrollBarRecordCount = -1;
  std::vector<String> asked;
  bool GridModeScrollPage(bool ADown) override {
    asked.push_back(ADown ? "page down" : "page up");
    return takesScrolls;
  }
  bool GridModeScrollRecords(bool ADown, int ACount) override {
    asked.push_back((ADown ? "records down " : "records up ") + IntToStr(ACount));
    return takesScrolls;
  }
  int GetGridModeScrollBarPos() const override { return scrollBarPos; }
  int GetGridModeScrollBarRecordCount() const override { return scrollBarRecordCount; }
  bool SetGridModeScrollBarPos(int AValue) override {
    asked.push_back("position " + IntToStr(AValue));
    return takesScrolls;
  }
};

class TBufferingView : public TkvGridTableView {
  DECLARE_CLASS(TBufferingView, TkvGridTableView)
 public:
  TBufferingView(TkvControl* AGrid, bool AAssignOwner) : TkvGridTableView(AGrid, AAssignOwner, Classes()) {}
  static TkvGridViewClasses Classes() {
    TkvGridViewClasses classes = DefaultClasses();
    classes.DataController = TBufferingDataController::StaticClass();
    return classes;
  }
  TBufferingDataController* Data() const { return static_cast<TBufferingDataController*>(DataController()); }
};

}  // namespace gridtest
