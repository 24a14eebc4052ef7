// The data-aware grid's report link: its loading mode for the build, its
// group rows and its default options.
#include "printing/links/qzPSqzDBGrLnk.h"

IMPLEMENT_CLASS(TqzDBGridReportLink)

TqzDBGridReportLink::TqzDBGridReportLink(TComponent* AOwner) : TqzDBTreeListControlReportLink(AOwner) {
  RestoreDefaults();
  SetRebuildNeeded(false);
}

TqzDBGrid* TqzDBGridReportLink::DBGrid() const { return dynamic_cast<TqzDBGrid*>(Component()); }

bool TqzDBGridReportLink::NeedsFullLoad() {
  TqzDBGrid* grid = DBGrid();
  return grid && !grid->GetOptionsDB().Contains(edgoLoadAllRecords);
}

void TqzDBGridReportLink::SaveLoadMode() {
  if (TqzDBGrid* grid = DBGrid()) fSavedOptionsDB = grid->GetOptionsDB();
}

void TqzDBGridReportLink::SetFullLoadMode() {
  if (TqzDBGrid* grid = DBGrid())
    grid->SetOptionsDB(grid->GetOptionsDB().Exclude(edgoCanNavigation).Include(edgoLoadAllRecords));
}

void TqzDBGridReportLink::RestoreLoadMode() {
  if (TqzDBGrid* grid = DBGrid()) grid->SetOptionsDB(fSavedOptionsDB);
}

int TqzDBGridReportLink::GetGroupNodeColumnIndex(TqzTreeListNode* ANode) {
  TqzDBGrid* grid = DBGrid();
  if (!grid || !ANode || !ANode->HasChildren()) return 0;
  TqzDBTreeListColumn* c = grid->GetGroupColumn(ANode->GetLevel());
  return c ? c->GetIndex() : 0;
}

void TqzDBGridReportLink::RestoreDefaults() {
  TqzDBTreeListControlReportLink::RestoreDefaults();
  SetOptions(qzDBGridLinkDefaultOptions);
}

void qzPSqzDBGrLnkInitialization() {
  RegisterReportLink(TqzDBGridReportLink::StaticClass(), TqzDBGrid::StaticClass(),
                     TqzTLReportLinkDesignWindow::StaticClass());
}

void qzPSqzDBGrLnkFinalization() {
  UnregisterReportLink(TqzDBGridReportLink::StaticClass(), TqzDBGrid::StaticClass(),
                     TqzTLReportLinkDesignWindow::StaticClass());
}
