#include "editors/more/kvNavigator.h"

#include <algorithm>

void TkvNavigatorControlNotifier::AddNavigator(IkvNavigatorControl* ANavigator) {
  if (!ANavigator || std::find(fNavigators.begin(), fNavigators.end(), ANavigator) != fNavigators.end()) return;
  fNavigators.push_back(ANavigator);
}

void TkvNavigatorControlNotifier::RemoveNavigator(IkvNavigatorControl* ANavigator) {
  fNavigators.erase(std::remove(fNavigators.begin(), fNavigators.end(), ANavigator), fNavigators.end());
}

void TkvNavigatorControlNotifier::Notify() {
  // A refresh may attach or remove navigators: the list as it stood is told,
  // less those removed meanwhile.
  const std::vector<IkvNavigatorControl*> navigators = fNavigators;
  for (IkvNavigatorControl* navigator : navigators)
    if (std::find(fNavigators.begin(), fNavigators.end(), navigator) != fNavigators.end())
      navigator->RefreshNavigatorButtons();
}
