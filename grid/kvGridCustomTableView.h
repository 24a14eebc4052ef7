// The base of the views that show records as rows of cells. Here so far: the
// data controller every grid view keeps its values in, which asks its view
// where the base leaves a decision to the owner and keeps its records in the
// form file as the binary property "Data".
#pragma once

#include <memory>

#include "data/kvData.h"
#include "grid/kvGridCustomView.h"
#include "platform/rtl/Classes.h"

// The data controller of a grid view: owned by the view, locked with it,
// creating the views of detail levels, storing its records with the form.
class TkvGridDataController : public TkvDataController {
  DECLARE_CLASS(TkvGridDataController, TkvDataController)
 public:
  explicit TkvGridDataController(TComponent* AOwner);
  ~TkvGridDataController() override;

  TkvCustomGridView* GetGridView() const;
  // Copies another controller's records.
  void AssignData(TkvCustomDataController* AController);

  // The relation index of the first visible child level of the view's level; -1: none.
  int GetDefaultActiveRelationIndex() const override;
  // The relation's detail level makes the detail view.
  TObject* CreateDetailLinkObject(TkvCustomDataRelation* ARelation, int AMasterRecordIndex) override;
  TkvCustomDataController* GetLinkObjectDataController(TObject* ALinkObject) const override;
  // The view's lock goes around the controller's.
  void BeginUpdateAll() override;
  void EndUpdateAll() override;
  // Applies the records read from the form once everything is loaded.
  void Loaded() override;

 protected:
  // "Data": a 32-bit size, then the controller's own record stream; written
  // only when there are records.
  void DefineProperties(TFiler* Filer) override;

 private:
  // A size below 0 or beyond the bytes that follow is refused with the
  // stream read error before anything is kept.
  void ReadData(TStream* AStream);
  void WriteData(TStream* AStream);

  std::unique_ptr<TMemoryStream> fLoadedData;
};
