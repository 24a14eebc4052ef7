#include "grid/kvGridCustomTableView.h"

#include <cstdint>

#include "foundation/kvDataConsts.h"
#include "platform/rtl/StrTables.h"
#include "grid/kvGridLevel.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvGridDataController)

// ---------------------------------------------------------------------------
// The grid data controller
// ---------------------------------------------------------------------------

TkvGridDataController::TkvGridDataController(TComponent* AOwner) : TkvDataController(AOwner) {}

TkvGridDataController::~TkvGridDataController() = default;

TkvCustomGridView* TkvGridDataController::GetGridView() const { return dynamic_cast<TkvCustomGridView*>(Owner()); }

void TkvGridDataController::AssignData(TkvCustomDataController* AController) {
  TMemoryStream stream;
  AController->SaveToStream(&stream);
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

int TkvGridDataController::GetDefaultActiveRelationIndex() const {
  TkvCustomGridView* view = GetGridView();
  TkvGridLevel* level = view ? view->Level() : nullptr;
  TkvGridLevel* first = level ? level->FirstVisibleItem() : nullptr;
  return first && first->DataRelation() ? first->DataRelation()->GetIndex() : -1;
}

TObject* TkvGridDataController::CreateDetailLinkObject(TkvCustomDataRelation* ARelation, int AMasterRecordIndex) {
  auto* level = dynamic_cast<TkvGridLevel*>(ARelation->Item());
  return level ? level->CreateDetailView(ARelation, AMasterRecordIndex) : nullptr;
}

TkvCustomDataController* TkvGridDataController::GetLinkObjectDataController(TObject* ALinkObject) const {
  auto* view = dynamic_cast<TkvCustomGridView*>(ALinkObject);
  return view ? view->DataController() : nullptr;
}

void TkvGridDataController::BeginUpdateAll() {
  if (TkvCustomGridView* view = GetGridView()) view->BeginUpdate();
  TkvDataController::BeginUpdateAll();
}

void TkvGridDataController::EndUpdateAll() {
  try {
    TkvDataController::EndUpdateAll();
  } catch (...) {
    if (TkvCustomGridView* view = GetGridView()) view->EndUpdate();
    throw;
  }
  if (TkvCustomGridView* view = GetGridView()) view->EndUpdate();
}

void TkvGridDataController::Loaded() {
  TkvDataController::Loaded();
  std::unique_ptr<TMemoryStream> data = std::move(fLoadedData);
  if (data) LoadFromStream(data.get());
}

void TkvGridDataController::DefineProperties(TFiler* Filer) {
  TkvDataController::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* AStream) { ReadData(AStream); }, [this](TStream* AStream) { WriteData(AStream); },
      GetRecordCount() > 0);
}

void TkvGridDataController::ReadData(TStream* AStream) {
  std::int32_t size = 0;
  AStream->ReadBuffer(&size, sizeof size);
  if (size < 0 || size > AStream->Size() - AStream->Position()) throw EReadError(LoadResString(&kvSStreamReadError));
  auto data = std::make_unique<TMemoryStream>();
  // A copy of 0 bytes would take the whole stream.
  if (size > 0) data->CopyFrom(AStream, size);
  data->SetPosition(0);
  fLoadedData = std::move(data);
}

void TkvGridDataController::WriteData(TStream* AStream) {
  TMemoryStream data;
  SaveToStream(&data);
  const std::int32_t size = static_cast<std::int32_t>(data.Size());
  AStream->WriteBuffer(&size, sizeof size);
  data.SetPosition(0);
  if (size > 0) AStream->CopyFrom(&data, size);
}
