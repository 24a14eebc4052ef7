// The dialog from which links join a composition: the component printer's
// links that can (never a composition, optionally not those already in it),
// several chosen at once.
#pragma once

#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzPSForm.h"
#include "printing/engine/qzPSCore.h"

struct TqzCompositionAddItemsDlgData {
  TqzCompositionReportLink* Composition = nullptr;
  TList* Items = nullptr;  // receives the chosen links; the caller's
  Byte Options = 0;        // bit 0: the description column
};

// The links of the composition's component printer that may join it, in the printer's order.
std::vector<TBaseqzReportLink*> CompositionCandidateLinks(const TqzCompositionReportLink* AComposition,
                                                          bool AHideIncluded);

// The help context of the add dialog and of the composition designer (0: no Help button).
extern int qzCompositionAddItemsDlgHelpContext;

class TqzfmCompositionAddItems : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmCompositionAddItems, TCustomqzPSForm)
 public:
  TqzfmCompositionAddItems(TComponent* AOwner, TqzCompositionReportLink* AComposition, Byte AOptions);
  ~TqzfmCompositionAddItems() override;
  // True when closed with OK and a row is selected.
  bool Execute();
  void RefreshItems();
  // The links of the selected rows, in row order.
  void GetSelectedLinks(TList* AList) const;
  bool HideIncludedItems() const { return chbxHideIncludedItems->Checked(); }
  void LoadFromRegistry(const String& Key) override;
  void SaveToRegistry(const String& Key) override;
  int HelpContext = 0;

  TPageControl* pgctrlItems;
  TTabSheet* tshItems;
  TListView* lvItems;
  TPanel* pnlNoItems;
  TCheckBox* chbxHideIncludedItems;
  TButton* btnOK;
  TButton* btnCancel;
  TButton* btnHelp;

 protected:
  void InitializeFormOptions() override;
  // The page's accelerator takes the focus to the list.
  void WndProc(TMessage& Message) override;

 private:
  void Prepare();
  void BuildColumns();
  void HideIncludedClick(TObject* Sender);
  void ItemsDblClick(TObject* Sender);
  TqzCompositionReportLink* fComposition;
  Byte fOptions;
  bool fHideIncluded = false;
};

// False without a composition or a list; otherwise the dialog, and on OK the
// chosen links appended to the list in row order.
bool ShowCompositionAddItemsDialog(TqzCompositionAddItemsDlgData& AData);
