// The data navigator's interfaces: IkvNavigator, the data a navigator acts
// on (a grid's table view, or the grid passing its focused view on), and
// the notifier through which a control tells the navigators attached to it
// that its data state changed.
#pragma once

#include <cstddef>
#include <vector>

class TkvNavigatorControlNotifier;

// The data a navigator acts on. The navigator asks the first eight questions
// to enable its buttons and calls DropBookmark and PerformButton; the last two
// belong to the host.
class IkvNavigator {
 public:
  virtual ~IkvNavigator() = default;
  virtual bool DeleteAllowed() = 0;
  virtual bool EditAllowed() = 0;
  virtual bool InsertAllowed() = 0;
  virtual bool DataActive() = 0;
  virtual bool AtFirstRecord() = 0;
  virtual bool BookmarkSaved() = 0;
  virtual bool InEditMode() = 0;
  virtual bool AtLastRecord() = 0;
  // Forgets the saved bookmark.
  virtual void DropBookmark() = 0;
  // Performs the action of the standard button AIndex (0 first record ... 14
  // the filter).
  virtual void PerformButton(int AIndex) = 0;
  // The host's notifier of its attached navigators.
  virtual TkvNavigatorControlNotifier* ControlNotifier() = 0;
  // Whether the host performs the standard button AIndex.
  virtual bool IsActionSupported(int AButtonIndex) = 0;
};

// A navigator attached to a control through its notifier.
class IkvNavigatorControl {
 public:
  virtual ~IkvNavigatorControl() = default;
  // The control's data state changed: the buttons' state is asked again.
  virtual void RefreshNavigatorButtons() = 0;
};

// The navigators attached to a control, in the order they were added. The
// grid and each of its table views own one and tell it when their data state
// changes. A navigator may leave (or another be removed) while it is told:
// every navigator still attached, and only those, is told once.
class TkvNavigatorControlNotifier {
 public:
  TkvNavigatorControlNotifier() = default;
  TkvNavigatorControlNotifier(const TkvNavigatorControlNotifier&) = delete;
  TkvNavigatorControlNotifier& operator=(const TkvNavigatorControlNotifier&) = delete;

  // Adding one already attached changes nothing.
  void AddNavigator(IkvNavigatorControl* ANavigator);
  void RemoveNavigator(IkvNavigatorControl* ANavigator);
  int Count() const { return static_cast<int>(fNavigators.size()); }
  IkvNavigatorControl* Navigators(int AIndex) const { return fNavigators.at(static_cast<std::size_t>(AIndex)); }

  // Tells every attached navigator, in list order, to refresh its buttons.
  void Notify();
  // The grid's name for Notify.
  void RefreshNavigators() { Notify(); }

 private:
  std::vector<IkvNavigatorControl*> fNavigators;
};
