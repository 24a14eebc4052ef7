// The data controller as master and detail: attaching to a relation as its
// pattern or as a detail clone of one master record, creating, expanding and
// clearing the details of master records, and keeping the details' master
// record indexes right when master records are inserted or deleted.
#include "data/kvCustomData.h"

#include "foundation/kvDataConsts.h"

#include <functional>

namespace {

// Runs AProc for every detail controller that exists for a record of AController.
void ForEachDetailController(TkvCustomDataController* AController,
                             const std::function<void(int ARecordIndex, int ARelationIndex,
                                                      TkvCustomDataController* ADetail)>& AProc) {
  if (!AController->HasRelations() || !AController->GetRelations()->DetailField()) return;
  TkvDataStorage* storage = AController->DataStorage();
  TkvValueDef* def = AController->GetRelations()->DetailField()->ValueDef();
  for (int record = 0; record < AController->GetRecordCount(); ++record) {
    const Variant value = storage->ValueOf(record, def);
    auto* detail = VarIsNull(value) ? nullptr : VarToObject<TkvDetailObject>(value);
    if (!detail) continue;
    for (int relation = 0; relation < detail->InfoCount(); ++relation) {
      TkvDetailInfoObject* info = detail->InfoObject(relation);
      if (!info || !info->LinkObject) continue;
      if (TkvCustomDataController* dc = AController->GetLinkObjectDataController(info->LinkObject))
        AProc(record, relation, dc);
    }
  }
}

// The detail object stored for the record, without creating or correcting one.
TkvDetailObject* StoredDetailObject(TkvCustomDataController* AController, int ARecordIndex) {
  if (!AController->HasRelations() || !AController->GetRelations()->DetailField()) return nullptr;
  if (ARecordIndex < 0 || ARecordIndex >= AController->GetRecordCount()) return nullptr;
  const Variant value =
      AController->DataStorage()->ValueOf(ARecordIndex, AController->GetRelations()->DetailField()->ValueDef());
  return VarIsNull(value) ? nullptr : VarToObject<TkvDetailObject>(value);
}

TkvCustomDataController* FindPattern(TkvCustomDataController* AController, const TObject* AItem, int ADepth) {
  if (!AController || ADepth > 64 || !AController->HasRelations()) return nullptr;
  TkvCustomDataRelationList* relations = AController->GetRelations();
  for (int i = 0; i < relations->GetCount(); ++i) {
    TkvCustomDataRelation* relation = relations->Items(i);
    if (relation->Item() == AItem && relation->DetailDataController()) return relation->DetailDataController();
  }
  for (int i = 0; i < relations->GetCount(); ++i)
    if (TkvCustomDataController* found = FindPattern(relations->Items(i)->DetailDataController(), AItem, ADepth + 1))
      return found;
  TkvCustomDataController* result = nullptr;
  ForEachDetailController(AController, [&](int, int, TkvCustomDataController* detail) {
    if (!result) result = FindPattern(detail, AItem, ADepth + 1);
  });
  return result;
}

}  // namespace

// Relations ----------------------------------------------------------------------------

TkvCustomDataController* TkvCustomDataController::GetMasterDataController() const {
  return fMasterRelation ? fMasterRelation->GetDataController() : nullptr;
}

TkvCustomDataController* TkvCustomDataController::GetTopMasterDataController() const {
  const TkvCustomDataController* controller = this;
  for (int depth = 0; controller->fMasterRelation && depth < 64; ++depth) controller = controller->GetMasterDataController();
  return const_cast<TkvCustomDataController*>(controller);
}

TkvCustomDataController* TkvCustomDataController::GetPatternDataController() {
  if (!fMasterRelation) return this;
  if (IsPattern()) return this;
  TkvCustomDataController* found = FindPattern(GetTopMasterDataController(), fMasterRelation->Item(), 0);
  return found ? found : this;
}

int TkvCustomDataController::GetDetailState() const {
  if (IsPattern()) return 1;
  if (fMasterRelation && fMasterRecordIndex != -1) return 2;
  return 0;
}

void TkvCustomDataController::SetMasterRelation(TkvCustomDataRelation* ARelation, int AMasterRecordIndex) {
  if (!ARelation && !fMasterRelation && AMasterRecordIndex == -1 && fMasterRecordIndex == -1) return;
  BeginUpdate();
  try {
    if (fMasterRelation) {
      if (fMasterRelation->DetailDataController() == this && AMasterRecordIndex == -1)
        fMasterRelation->SetDetailDataController(nullptr);
      else
        fProvider->SetCustomDataSource(nullptr);
      TkvCustomDataController* master = fMasterRelation->GetDataController();
      if (master->fCreatingDetail == this) master->fCreatingDetail = nullptr;
    }
    fMasterRelation = ARelation;
    if (ARelation && AMasterRecordIndex == -1) {
      ARelation->SetDetailDataController(this);
      ARelation->Changed();
    } else if (ARelation) {
      fMasterRecordIndex = AMasterRecordIndex;
      TkvCustomDataController* pattern = GetPatternDataController();
      if (pattern != this) fProvider->SetCustomDataSource(pattern->Provider()->CustomDataSource());
      ARelation->GetDataController()->fCreatingDetail = this;
    }
    fMasterRecordIndex = AMasterRecordIndex;
    ProviderStateChanged();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomDataController::SetPatternRelation(TkvCustomDataRelation* ARelation, bool AIsPattern) {
  BeginUpdateAll();
  try {
    SetMasterRelation(ARelation, -1);
    SetIsPattern(AIsPattern);
  } catch (...) {
    EndUpdateAll();
    throw;
  }
  EndUpdateAll();
}

void TkvCustomDataController::SetIsPattern(bool Value) {
  const bool was = IsPattern();
  fIsPattern = Value;
  if (was != IsPattern() && !IsDestroying()) RebuildStructure();
}

void TkvCustomDataController::DetailStructureChanged() {
  if (IsDestroying()) return;
  if (IsPattern() && fMasterRelation) {
    GetTopMasterDataController()->RelationItemChanged(fMasterRelation->Item());
    return;
  }
  Changed(kvcfData);
}

void TkvCustomDataController::RelationItemChanged(TObject* AItem) {
  if (fRelations && fRelations->FindByItem(AItem)) {
    ClearDetails();
    return;
  }
  ForEachDetailController(this, [AItem](int, int, TkvCustomDataController* detail) { detail->RelationItemChanged(AItem); });
}

void TkvCustomDataController::ResetMasterRelationOfDetails(TkvCustomDataRelation* ARelation) {
  if (!fRelations) return;
  const int index = ARelation->GetIndex();
  ForEachDetailController(this, [index](int, int relation, TkvCustomDataController* detail) {
    if (relation == index) detail->SetMasterRelation(nullptr, -1);
  });
}

void TkvCustomDataController::UpdateMasterDetails() {
  const bool byKeys = IsProviderMode() || fProvider->UsesRecordKeys();
  TkvCustomDataController* master = GetMasterDataController();
  if (byKeys && master && !master->IsEditing()) master->ResetDetailHasChildren();
}

// Detail link objects --------------------------------------------------------------------

TObject* TkvCustomDataController::GetDetailLinkObject(int ARecordIndex, int ARelationIndex) {
  TkvDetailObject* detail = GetDetailObject(ARecordIndex);
  if (!detail) return nullptr;
  if (TkvDetailInfoObject* info = detail->InfoObject(ARelationIndex); info && info->LinkObject) return info->LinkObject;
  TObject* link = nullptr;
  if (!fCreatingLinkObject && ARelationIndex >= 0 && ARelationIndex < fRelations->GetCount()) {
    TkvCustomDataController* pattern = GetPatternDataController();
    fCreatingLinkObject = true;
    pattern->fCreatingLinkObject = true;
    try {
      link = CreateDetailLinkObject(fRelations->Items(ARelationIndex), ARecordIndex);
      fCreatingDetail = nullptr;
      // The records may have changed while the detail was made.
      if (link && (ARecordIndex >= GetRecordCount() || StoredDetailObject(this, ARecordIndex) != detail)) {
        delete link;
        link = nullptr;
      }
      if (link) detail->SetLinkObject(ARelationIndex, link);
    } catch (...) {
      fCreatingLinkObject = false;
      pattern->fCreatingLinkObject = false;
      throw;
    }
    fCreatingLinkObject = false;
    pattern->fCreatingLinkObject = false;
  }
  if (!link && !fRecreatingLinkObject && !fCreatingLinkObject) {
    fRecreatingLinkObject = true;
    try {
      link = GetDetailLinkObject(ARecordIndex, ARelationIndex);
    } catch (...) {
      fRecreatingLinkObject = false;
      throw;
    }
    fRecreatingLinkObject = false;
  }
  return link;
}

TkvCustomDataController* TkvCustomDataController::GetDetailDataController(int ARecordIndex, int ARelationIndex) {
  TObject* link = GetDetailLinkObject(ARecordIndex, ARelationIndex);
  return link ? GetLinkObjectDataController(link) : nullptr;
}

bool TkvCustomDataController::IsDetailDataControllerExist(int ARecordIndex, int ARelationIndex) {
  TkvDetailObject* detail = StoredDetailObject(this, ARecordIndex);
  return detail && detail->HasLinkObject(ARelationIndex);
}

int TkvCustomDataController::GetDetailActiveRelationIndex(int ARecordIndex) {
  if (!fRelations || fRelations->GetCount() == 0) return -1;
  // A record outside the controller has no detail object to answer for.
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return -1;
  TkvDetailObject* detail = GetDetailObject(ARecordIndex);
  return detail ? detail->ActiveRelationIndex : -1;
}

void TkvCustomDataController::ChangeDetailActiveRelationIndex(int ARecordIndex, int ARelationIndex) {
  if (GetDetailActiveRelationIndex(ARecordIndex) == ARelationIndex) return;
  MasterFocusChanging();
  if (TkvDetailObject* detail = GetDetailObject(ARecordIndex)) detail->ActiveRelationIndex = ARelationIndex;
  Changed(kvcfDetail);
}

// Expanding ----------------------------------------------------------------------------

bool TkvCustomDataController::GetDetailExpanding(int ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  TkvDetailObject* detail = GetDetailObject(ARecordIndex);
  return detail && detail->Expanded;
}

bool TkvCustomDataController::ChangeDetailExpanding(int ARecordIndex, bool AExpanded) {
  if (GetDetailExpanding(ARecordIndex) == AExpanded) return true;
  const bool wasChanging = fChangingDetailExpanding;
  fChangingDetailExpanding = true;
  struct TRestore {
    bool& flag;
    bool value;
    ~TRestore() { flag = value; }
  } restore{fChangingDetailExpanding, wasChanging};
  MasterFocusChanging();
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  TkvDetailObject* detail = GetDetailObject(ARecordIndex);
  if (!detail || !CanChangeDetailExpanding(ARecordIndex, AExpanded)) return false;
  detail->Expanded = AExpanded;
  TkvCustomDataController* master = GetMasterDataController();
  if (!master || master->GetLockCount() == 0) Changed(kvcfDetail);
  if (AExpanded)
    DoDetailExpanded(ARecordIndex);
  else
    DoDetailCollapsed(ARecordIndex);
  return true;
}

bool TkvCustomDataController::CanChangeDetailExpanding(int ARecordIndex, bool AExpanded) {
  bool allow = true;
  if (AExpanded) {
    if (fOnDetailExpanding) fOnDetailExpanding(this, ARecordIndex, allow);
  } else if (fOnDetailCollapsing) {
    fOnDetailCollapsing(this, ARecordIndex, allow);
  }
  return allow;
}

void TkvCustomDataController::DoDetailExpanded(int ARecordIndex) {
  if (fOnDetailExpanded) fOnDetailExpanded(this, ARecordIndex);
}

void TkvCustomDataController::DoDetailCollapsed(int ARecordIndex) {
  if (fOnDetailCollapsed) fOnDetailCollapsed(this, ARecordIndex);
}

void TkvCustomDataController::CollapseDetails() {
  MasterFocusChanging();
  BeginUpdate();
  try {
    for (int record = 0; record < GetRecordCount(); ++record) {
      ClearDetailLinkObjects(record, -1);
      if (TkvDetailObject* detail = StoredDetailObject(this, record)) {
        detail->Expanded = false;
        Changed(kvcfDetail);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkvCustomDataController::ClearDetailLinkObjects(int ARecordIndex, int ARelationIndex) {
  TkvDetailObject* detail = StoredDetailObject(this, ARecordIndex);
  if (!detail || !detail->HasLinkObject(ARelationIndex)) return;
  detail->ClearInfoObject(ARelationIndex);
  Changed(kvcfDetail);
}

void TkvCustomDataController::ClearDetails() {
  BeginUpdate();
  try {
    for (int record = 0; record < GetRecordCount(); ++record) ClearDetailLinkObjects(record, -1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TkvCustomDataController::HasDetailRecords(int ARecordIndex, int ARelationIndex) {
  if (IsDetailDataControllerExist(ARecordIndex, ARelationIndex)) {
    TkvCustomDataController* detail = GetDetailDataController(ARecordIndex, ARelationIndex);
    return detail && detail->GetRecordCount() > 0;
  }
  if (!(IsProviderMode() || fProvider->UsesRecordKeys())) return false;
  TkvDetailObject* detail = GetDetailObject(ARecordIndex);
  if (!detail) return true;
  detail->GrowTo(ARelationIndex + 1);
  TkvDetailInfoObject* info = detail->InfoObject(ARelationIndex);
  if (!info) {
    detail->SetLinkObject(ARelationIndex, nullptr);
    info = detail->InfoObject(ARelationIndex);
  }
  if (!info->HasChildrenKnown) {
    info->HasChildren = fProvider->DataSourceDetailCheck(ARecordIndex, ARelationIndex) != 0;
    info->HasChildrenKnown = true;
  }
  return info->HasChildren;
}

void TkvCustomDataController::ResetDetailHasChildren() {
  bool any = false;
  for (int record = 0; record < GetRecordCount(); ++record)
    if (TkvDetailObject* detail = StoredDetailObject(this, record)) any = detail->ResetHasChildrenFlags() || any;
  if (any) Changed(kvcfLayout);
}

bool TkvCustomDataController::NotifyDetailsFocusChanging() {
  ForEachDetailController(this, [](int, int, TkvCustomDataController* detail) { detail->MasterFocusChanging(); });
  return true;
}

void TkvCustomDataController::FocusDetails(int ARecordIndex) {
  const int relation = GetDetailActiveRelationIndex(ARecordIndex);
  if (relation < 0 || !IsDetailDataControllerExist(ARecordIndex, relation)) return;
  if (TkvCustomDataController* detail = GetDetailDataController(ARecordIndex, relation)) detail->FocusFirstRowIfNone();
}

// Master record indexes ------------------------------------------------------------------

void TkvCustomDataController::ShiftDetailsAfterInsert(int ARecordIndex) {
  ForEachDetailController(this, [ARecordIndex](int record, int, TkvCustomDataController* detail) {
    if (record > ARecordIndex) ++detail->fMasterRecordIndex;
  });
}

void TkvCustomDataController::ShiftDetailsAfterDelete(int ARecordIndex) {
  if (ARecordIndex < 0) return;
  CheckEditingRecordOnDelete(ARecordIndex);
  if (!fRelations || fRelations->GetCount() == 0) return;
  ForEachDetailController(this, [ARecordIndex](int record, int, TkvCustomDataController* detail) {
    if (record >= ARecordIndex) --detail->fMasterRecordIndex;
  });
}

// Tear-down --------------------------------------------------------------------------------

void TkvCustomDataController::ReleaseDetails() {
  // The details go while their relations still exist; a pattern leaves its relation.
  if (fRelations && fRelations->DetailField())
    for (int record = 0; record < GetRecordCount(); ++record)
      if (TkvDetailObject* detail = StoredDetailObject(this, record)) detail->ClearInfoObject(-1);
  if (fMasterRelation) {
    if (fMasterRelation->DetailDataController() == this) fMasterRelation->SetDetailDataController(nullptr);
    TkvCustomDataController* master = fMasterRelation->GetDataController();
    if (master->fCreatingDetail == this) master->fCreatingDetail = nullptr;
    fMasterRelation = nullptr;
  }
}
