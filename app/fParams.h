// The parameter dialog: one row per parameter of a statement with its name
// and a value to type, and the values entered, remembered by name while the
// program runs. An unbound table view of the grid shows the rows, its data
// controller holds them: "Parameter" (not edited) and "Wert".
#pragma once

#include "platform/db/DB.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

#include <memory>

// The grid's headers stay in the dialog's code: the main window's classic
// grid uses look-and-feel names of its own.
class TkvGrid;
class TkvGridLevel;
class TkvGridTableView;
class TkvGridColumn;

class TfmParams : public TForm {
  DECLARE_CLASS(TfmParams, TForm)
 public:
  explicit TfmParams(TComponent* AOwner);
  ~TfmParams() override;

  // Keeps the parameters and shows one row for each, with the value
  // remembered for its name (empty when there is none).
  void SetParams(TParams* AParams);
  // Takes a value still being typed, remembers the values by name, sets the
  // kept parameters as text and closes the dialog.
  void btSetClick(TObject* Sender);

  // "name=value" lines.
  TStrings* RememberedValues() const { return fValues.get(); }

  TkvGrid* kvG;
  TkvGridLevel* kvGL;
  TkvGridTableView* kvGTV;
  TkvGridColumn* kvGTVParam;
  TkvGridColumn* kvGTVValue;
  TPanel* Panel1;
  TButton* btSet;

 private:
  void TakeEditedValue();

  std::unique_ptr<TStringList> fValues;
  TParams* fParams = nullptr;
};

// The dialog of the whole run, made by the main block.
extern TfmParams* fmParams;
