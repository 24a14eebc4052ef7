// The parameter dialog: one row per parameter of a statement with its name
// and a value to type, and the values entered, remembered by name while the
// program runs. The rows live in a data controller; a classic tree list with
// the columns "Parameter" and "Wert" shows and edits them.
#pragma once

#include "classic/treelist/qzTL.h"
#include "data/kvData.h"
#include "platform/db/DB.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

#include <memory>

class TfmParams : public TForm {
  DECLARE_CLASS(TfmParams, TForm)
 public:
  explicit TfmParams(TComponent* AOwner);
  ~TfmParams() override;

  // Keeps the parameters and shows one row for each, with the value
  // remembered for its name (empty when there is none).
  void SetParams(TParams* AParams);
  void btSetClick(TObject* Sender);

  TkvDataController* DataController() const { return fDataController.get(); }
  // "name=value" lines.
  TStrings* RememberedValues() const { return fValues.get(); }

  // The items of the data controller.
  static constexpr int ParamItem = 0, ValueItem = 1;

  TqzTreeList* tlParams;
  TqzTreeListColumn* tlParamsParam;
  TqzTreeListColumn* tlParamsValue;
  TPanel* Panel1;
  TButton* btSet;

 private:
  void ShowRecords();
  void TakeEditedValues();

  std::unique_ptr<TkvDataController> fDataController;
  std::unique_ptr<TStringList> fValues;
  TParams* fParams = nullptr;
};

// The dialog of the whole run, made by the main block.
extern TfmParams* fmParams;
