// The main window's table overview page.
#include "app/fmMain.h"

void TfmMainForm::CreateTableOverviewPage() {
  qzMTableList = new TqzMemData(this);
  qzMTableList->SetName("qzMTableList");
  auto* checked = new TSmallintField(this);
  checked->SetFieldName("Checked");
  checked->SetDataSet(qzMTableList);
  auto* tableName = new TStringField(this);
  tableName->SetFieldName("TableName");
  tableName->SetSize(80);
  tableName->SetDataSet(qzMTableList);
  auto* recordCount = new TIntegerField(this);
  recordCount->SetFieldName("RecordCount");
  recordCount->SetDisplayFormat("0.,");
  recordCount->SetDataSet(qzMTableList);
  qzMTableList->Open();
}
