// What the files of the container unit share among themselves.
#pragma once

// A flag raised for a scope and put back however the scope ends.
class TkvFlagScope {
 public:
  explicit TkvFlagScope(bool& AFlag, bool AValue = true) : fFlag(AFlag), fOld(AFlag) { fFlag = AValue; }
  ~TkvFlagScope() { fFlag = fOld; }
  TkvFlagScope(const TkvFlagScope&) = delete;
  TkvFlagScope& operator=(const TkvFlagScope&) = delete;

 private:
  bool& fFlag;
  bool fOld;
};

// The popup part of the unit (kvContainerPopup.cpp): the open-popup list and the hooks.
void kvContainerPopupInitialization();
void kvContainerPopupFinalization();
