// The property sheet of a stored report: its name and description to edit,
// its creator, creation date and first page to see.
#pragma once

#include <memory>

#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/engine/qzPSCore.h"

// The help context of the form (0: no Help button; nothing here sets it).
extern int qzReportPropertiesHelpContext;

class TqzfmPSReportProperties : public TCustomqzPSExplorerItemPropertySheets {
  DECLARE_CLASS(TqzfmPSReportProperties, TCustomqzPSExplorerItemPropertySheets)
 public:
  explicit TqzfmPSReportProperties(TComponent* AOwner = nullptr);
  TqzPSExplorerItem* GetReportItem() const;
  void Initialize() override;
  void Done() override;
  bool CloseQuery() override;

  TEdit* edName = nullptr;
  TEdit* edCreator = nullptr;
  TEdit* edCreationDate = nullptr;
  TMemo* memDescription = nullptr;
  TqzPSImageScrollBox* PreviewBox = nullptr;
  TButton* btnPreview = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnHelp = nullptr;
  TPageControl* pcMain = nullptr;
  TPageControl* pcSummary = nullptr;

 protected:
  virtual void CreatePreviewBox();
  virtual void LoadStrings();
  // The window gets the form's icon (a report sheet) as its big icon.
  void CreateWnd() override;

 private:
  void PreviewClick(TObject*);
  TTabSheet* fSummary = nullptr;
  TTabSheet* fDescription = nullptr;
  TTabSheet* fPreviewPage = nullptr;
  TLabel* fCreatorLabel = nullptr;
  TLabel* fDateLabel = nullptr;
  std::unique_ptr<TIcon> fIcon;
};

// The creation date as the property sheet shows it: the long date, ",   ", the time.
String qzReportCreationDateText(TDateTime Value);
