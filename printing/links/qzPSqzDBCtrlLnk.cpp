// The data-aware tree list link: the data-aware column family, its item
// hooks and image column helper, and the bracket around a build.
#include "printing/links/qzPSqzDBCtrlLnk.h"

#include <exception>

IMPLEMENT_CLASS(TqzDBTreeListImageColumnHelper)
IMPLEMENT_CLASS(TqzDBTreeListControlReportLink)

TqzTLDataItemClassSelector DBTreeListDataItemClassSelector = nullptr;
TqzTLDataItemInitializer DBTreeListDataItemInitializer = nullptr;

void TqzDBTreeListImageColumnHelperMeta::GetImageLists(TqzTreeListColumn* AColumn, const TqzImageListProc& AProc) const {
  TqzColumnHelperMeta::GetImageLists(AColumn, AProc);
  if (auto* c = dynamic_cast<TqzDBTreeListImageColumn*>(AColumn)) AProc(c->Images());
}
TClass TqzDBTreeListImageColumnHelperMeta::ColumnClass() const { return TqzDBTreeListImageColumn::StaticClass(); }

namespace {
class TDBTreeListFamily final
    : public TqzTLColumnFamilyOf<TqzDBTreeListCheckColumn, TqzDBTreeListImageColumn, TqzDBTreeListGraphicColumn,
                                 TqzDBTreeListMemoColumn> {
 public:
  int ImageIndexOf(TqzTreeListColumn* C, const String& Text) const override {
    return static_cast<TqzDBTreeListImageColumn*>(C)->GetImageIndexOfText(Text);
  }
  // The grid keeps only a blob's short text in its nodes: a picture is read
  // from the node's record (the build's bracket keeps the data set's
  // controls disabled and gives its current record back afterwards).
  Variant PictureValue(TqzTreeListColumn* AColumn, TqzTreeListNode* ANode) const override {
    auto* column = dynamic_cast<TqzDBTreeListColumn*>(AColumn);
    auto* blob = column ? dynamic_cast<TBlobField*>(column->Field()) : nullptr;
    auto* record = dynamic_cast<TqzDBTreeListNode*>(ANode);
    TDataSet* ds = blob ? blob->DataSet() : nullptr;
    if (!blob || !record || record->Bookmark.empty() || !ds || !ds->Active() || !ds->BookmarkValid(record->Bookmark))
      return TqzTLColumnFamily::PictureValue(AColumn, ANode);
    ds->GotoBookmark(record->Bookmark);
    return blob->IsNull() ? Variant::Null() : VarFromBytes(blob->AsBytes());
  }
};
}  // namespace

const TqzTLColumnFamily& DBTreeListColumnFamily() {
  static const TDBTreeListFamily family;
  return family;
}

TClass GetDBTreeListDataItemClass(TqzTreeListColumn* AColumn, TCustomqzTreeListReportLink* ALink) {
  return SelectDataItemClass(DBTreeListColumnFamily(), AColumn, ALink);
}

void InitializeDBTreeListDataItem(TCustomqzTreeListReportLink* ALink, TAbstractqzReportCellData* AItem,
                                  TCustomqzTreeListControl* AControl, TqzTreeListNode* ANode,
                                  TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn) {
  FillDataItem(DBTreeListColumnFamily(), ALink, AItem, AControl, ANode, AColumn, AActualColumn);
}

// --- the link ------------------------------------------------------------------------

TqzDBTreeListControlReportLink::~TqzDBTreeListControlReportLink() = default;

TCustomqzDBTreeListControl* TqzDBTreeListControlReportLink::DBTreeList() const {
  return dynamic_cast<TCustomqzDBTreeListControl*>(Component());
}

bool TqzDBTreeListControlReportLink::CanChangeLoadMode() {
  TComponent* c = Component();
  return !c || !c->ComponentState().Contains(csDesigning);
}

void TqzDBTreeListControlReportLink::InitializeDataItem(TAbstractqzReportCellData* AItem, TqzTreeListNode* ANode,
                                                        TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn) {
  if (DBTreeListDataItemInitializer)
    DBTreeListDataItemInitializer(this, AItem, TreeList(), ANode, AColumn, AActualColumn);
}

TClass TqzDBTreeListControlReportLink::GetDataItemClass(TqzTreeListColumn* AActualColumn, TqzTreeListNode*) {
  return DBTreeListDataItemClassSelector ? DBTreeListDataItemClassSelector(AActualColumn, this) : nullptr;
}

TqzTreeListColumn* TqzDBTreeListControlReportLink::GetActualColumn(TqzTreeListColumn* AColumn, TqzTreeListNode* ANode) {
  if (auto* w = dynamic_cast<TqzDBTreeListWrapperColumn*>(AColumn))
    if (TqzTreeListColumn* r = w->GetReferenceColumn(ANode)) return r;
  return AColumn;
}

TBitmap* TqzDBTreeListControlReportLink::GetCheckGlyph(TqzTreeListColumn* AColumn) {
  auto* c = dynamic_cast<TqzDBTreeListCheckColumn*>(AColumn);
  return c ? DBTreeListColumnFamily().CheckGlyph(c) : nullptr;
}

bool TqzDBTreeListControlReportLink::IsCheckColumn(TqzTreeListColumn* AColumn) {
  return dynamic_cast<TqzDBTreeListCheckColumn*>(AColumn) != nullptr;
}

bool TqzDBTreeListControlReportLink::IsGraphicColumn(TqzTreeListColumn* AColumn) {
  return dynamic_cast<TqzDBTreeListGraphicColumn*>(AColumn) != nullptr;
}

void TqzDBTreeListControlReportLink::PrepareConstruct(TqzReportCells* AReportCells) {
  TCustomqzDBTreeListControl* control = DBTreeList();
  TDataSource* source = control ? control->GetDataSource() : nullptr;
  TDataSet* ds = source ? source->DataSet() : nullptr;
  if (ds) {
    fBracketDataSet = ds;
    fSavedFollowingLock = control->RecordFollowingLocked();
    control->SetRecordFollowingLocked(true);
    ds->DisableControls();
    fHasBookmark = false;
    if (ds->Active() && ds->RecordCount() > 0) {
      fBookmark = ds->GetBookmark();
      fHasBookmark = true;
    }
    fSavedTopIndex = control->GetTopIndex();
    fSwitched = NeedsFullLoad();
    SaveLoadMode();
    if (fSwitched && CanChangeLoadMode()) {
      try {
        SetFullLoadMode();
      } catch (...) {
        // The build does not start: give back the loading mode and, with it,
        // everything else the bracket took, so that the control goes on
        // following its records.
        fSwitched = false;
        // The switch's own failure is what the caller hears.
        try {
          RestoreLoadMode();
        } catch (...) {
        }
        try {
          CloseBracket();
        } catch (...) {
        }
        throw;
      }
    }
  }
  try {
    TCustomqzTreeListReportLink::PrepareConstruct(AReportCells);
  } catch (...) {
    try {
      CloseBracket();
    } catch (...) {
    }
    throw;
  }
}

void TqzDBTreeListControlReportLink::UnprepareConstruct(TqzReportCells* AReportCells) {
  CloseBracket();
  TCustomqzTreeListReportLink::UnprepareConstruct(AReportCells);
}

void TqzDBTreeListControlReportLink::CloseBracket() {
  TDataSet* ds = fBracketDataSet;
  if (!ds) return;
  fBracketDataSet = nullptr;
  std::exception_ptr failure;
  auto step = [&failure](auto&& F) {
    try {
      F();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  TCustomqzDBTreeListControl* control = DBTreeList();
  if (fSwitched && CanChangeLoadMode()) step([this] { RestoreLoadMode(); });
  fSwitched = false;
  if (fHasBookmark) {
    step([&] {
      if (ds->Active() && ds->BookmarkValid(fBookmark)) ds->GotoBookmark(fBookmark);
    });
    ds->FreeBookmark(fBookmark);
    fHasBookmark = false;
  }
  if (control) step([&] { control->SetTopIndex(fSavedTopIndex); });
  step([ds] { ds->EnableControls(); });
  if (control) control->SetRecordFollowingLocked(fSavedFollowingLock);
  if (failure) std::rethrow_exception(failure);
}

// --- unit start-up -----------------------------------------------------------------------

void qzPSqzDBCtrlLnkInitialization() {
  TqzColumnHelpersFactory::Instance()->Register(TqzDBTreeListImageColumnHelper::StaticClass());
  if (!DBTreeListDataItemClassSelector) DBTreeListDataItemClassSelector = GetDBTreeListDataItemClass;
  if (!DBTreeListDataItemInitializer) DBTreeListDataItemInitializer = InitializeDBTreeListDataItem;
}

void qzPSqzDBCtrlLnkFinalization() {
  DBTreeListDataItemClassSelector = nullptr;
  DBTreeListDataItemInitializer = nullptr;
  if (TBaseqzPSSingleton::ExistingInstanceOf(TqzColumnHelpersFactory::StaticClass()))
    TqzColumnHelpersFactory::Instance()->Unregister(TqzDBTreeListImageColumnHelper::StaticClass());
}
