// The field inspector: a tool window showing one field of the current row of
// the SQL result in a data-aware memo, chosen from the result's fields.
#pragma once

#include "platform/db/DBCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TfmFieldInspector : public TForm {
  DECLARE_CLASS(TfmFieldInspector, TForm)
 public:
  explicit TfmFieldInspector(TComponent* AOwner);

  // Lists the fields of the result when it is open, unbinds the memo and
  // selects no field. Called after every statement.
  void RefreshFields();
  void cbFieldsChange(TObject* Sender);
  void cbStayOnTopClick(TObject* Sender);

  TPanel* Panel1;
  TComboBox* cbFields;
  TCheckBox* cbStayOnTop;
  TPanel* Panel2;
  // Bound to the data source of the SQL result by the main window.
  TDBMemo* DBM;
};

// The inspector of the whole run, made by the main block.
extern TfmFieldInspector* fmFieldInspector;
