#include "editors/more/kvMoreEditUnits.h"

#include "editors/kvEditUnits.h"
#include "editors/more/kvBlobEdit.h"
#include "editors/more/kvButtonEdit.h"
#include "editors/more/kvCalc.h"
#include "editors/more/kvCalendar.h"
#include "editors/more/kvCheckBox.h"
#include "editors/more/kvCurrencyEdit.h"
#include "editors/more/kvEditDataRegisteredRepositoryItems.h"
#include "editors/more/kvEditRepositoryItems.h"
#include "editors/more/kvFilterControl.h"
#include "editors/more/kvFilterControlDialog.h"
#include "editors/more/kvFilterDialog.h"
#include "editors/more/kvHyperLinkEdit.h"
#include "editors/more/kvImage.h"
#include "editors/more/kvImageComboBox.h"
#include "editors/more/kvMRUEdit.h"
#include "editors/more/kvMemo.h"
#include "editors/more/kvNavigator.h"
#include "editors/more/kvRadioGroup.h"
#include "editors/more/kvSpinEdit.h"
#include "editors/more/kvTimeEdit.h"
#include "platform/jpeg/Jpeg.h"

void AddMoreEditorUnits(TUnitList& AUnits) {
  AddEditorUnits(AUnits);
  AUnits.Add("kvCheckBox", kvCheckBoxInitialization, kvCheckBoxFinalization);
  AUnits.Add("kvRadioGroup", kvRadioGroupInitialization, kvRadioGroupFinalization);
  AUnits.Add("kvButtonEdit", kvButtonEditInitialization, nullptr);
  AUnits.Add("kvSpinEdit", kvSpinEditInitialization, kvSpinEditFinalization);
  AUnits.Add("kvTimeEdit", kvTimeEditInitialization, kvTimeEditFinalization);
  AUnits.Add("kvCalendar", kvCalendarInitialization, kvCalendarFinalization);
  AUnits.Add("kvCurrencyEdit", kvCurrencyEditInitialization, kvCurrencyEditFinalization);
  AUnits.Add("kvFilterControl", kvFilterControlInitialization, kvFilterControlFinalization);
  AUnits.Add("kvFilterDialog", nullptr, nullptr);
  AUnits.Add("kvFilterControlDialog", kvFilterControlDialogInitialization, nullptr);
  AUnits.Add("kvMemo", kvMemoInitialization, kvMemoFinalization);
  AUnits.Add("kvImageComboBox", kvImageComboBoxInitialization, kvImageComboBoxFinalization);
  AUnits.Add("kvMRUEdit", kvMRUEditInitialization, kvMRUEditFinalization);
  AUnits.Add("kvHyperLinkEdit", kvHyperLinkEditInitialization, kvHyperLinkEditFinalization);
  AUnits.Add("kvNavigator", nullptr, kvNavigatorFinalization);
  AUnits.Add("kvCalc", kvCalcInitialization, kvCalcFinalization);
  AUnits.Add("Jpeg", JpegInitialization, JpegFinalization);
  AUnits.Add("kvImage", kvImageInitialization, kvImageFinalization);
  AUnits.Add("kvBlobEdit", kvBlobEditInitialization, kvBlobEditFinalization);
  AUnits.Add("kvEditRepositoryItems", kvEditRepositoryItemsInitialization, kvEditRepositoryItemsFinalization);
  AUnits.Add("kvEditDataRegisteredRepositoryItems", kvEditDataRegisteredRepositoryItemsInitialization,
             kvEditDataRegisteredRepositoryItemsFinalization);
}
