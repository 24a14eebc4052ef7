// The "Print" dialog: the printer with its status, driver, port and comment,
// its properties, printing to a file, the pages to print, copies and
// collation. The printer choice and its properties act on the print device
// at once; the values of the data record change only on OK.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSForm.h"
#include "printing/base/qzPrnDlgData.h"
#include "printing/base/qzPSEvnt.h"

// The status text of a printer status value: one bit of the table, or 0
// ("Ready"); empty for any other value (several bits among them).
String PrinterStatusText(DWORD Status);
// The print file's name: empty stays empty, a name in double quotes is taken
// as it stands between them, any other name gets the extension ".prn".
String MakeFileName(const String& AName);
// The page rectangles of the collation picture in drawing order (front page
// of each stack first), for a paint box of the size given.
std::vector<TRect> CollationPageRects(int Width, int Height, bool Collate);

class TqzfmPrintDialog : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmPrintDialog, TCustomqzPSForm)
 public:
  explicit TqzfmPrintDialog(TComponent* AOwner);
  ~TqzfmPrintDialog() override;

  void Initialize(const TqzPrintDlgData& AData);
  bool Execute();

  const TqzPrintDialogData& DialogData() const { return fDialogData; }
  const TqzPrintDialogData& SavedData() const { return fSavedData; }
  bool PreviewBtnClicked() const { return fPreviewBtnClicked; }
  int HelpContext = 0;

  TGroupBox* gbxPrinter;
  TLabel* lblName;
  TComboBox* cbxPrinters;
  TLabel* lblStatus;
  TLabel* lblStatusValue;
  TLabel* lblType;
  TLabel* lblTypeValue;
  TLabel* lblWhere;
  TLabel* lblWhereValue;
  TLabel* lblComment;
  TLabel* lblCommentValue;
  TButton* btnProperties;
  TButton* btnNetwork;
  TCheckBox* chbxPrintToFile;
  TComboBox* cbxFileName;
  TButton* btnBrowse;
  TGroupBox* gbxPageRange;
  TRadioButton* rbtnAll;
  TRadioButton* rbtnCurrentPage;
  TRadioButton* rbtnSelection;
  TRadioButton* rbtnPages;
  TEdit* edPageRanges;
  TLabel* lblDescription;
  TqzPSWarningPane* wpPageRanges;
  TGroupBox* gbxCopies;
  TLabel* lblNumberOfPages;
  TComboBox* cbxNumberOfPages;
  TLabel* lblNumberOfCopies;
  TqzPSSpinEdit* seCopies;
  TCheckBox* chbxCollate;
  TPaintBox* pbxCollate;
  TBitBtn* btnPageSetup;
  TButton* btnPreview;
  TButton* btnOK;
  TButton* btnCancel;
  TButton* btnHelp;
  // The dialog's images: the printers (local, network, default, default
  // network), then the page setup and define-styles glyphs.
  TImageList* ilPrinters;
  TGroupBox* gbxStyles;
  TListBox* lbxStyles;
  TButton* btnStylePageSetup;
  TButton* btnDefineStyles;
  TPopupMenu* pmStyles;
  TMenuItem* miStylePageSetup;
  TMenuItem* miDefineStyles;
  // Whether the style panel shows when the dialog opens (stored as "Maximized").
  bool ShowStylesPanel = false;
  // Shows or hides the style panel; the form grows or shrinks by its height.
  void SetStylesPanelVisible(bool Value);

 protected:
  virtual void PageSetup();
  void DoShow() override;
  void DoHide() override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;

 public:
  void LoadFromRegistry(const String& Key) override;
  void SaveToRegistry(const String& Key) override;

 private:
  void LoadControls();
  void UpdateControlsState();
  void UpdatePrinterInfo();
  void Modify() { UpdateControlsState(); }
  bool CheckPageRanges(const String& Text, bool& Malformed) const;
  bool ValidateValues();
  void StoreValues();
  void SetCloseCaption();
  void PrintersChange(TObject*);
  void PrintersDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State);
  void PropertiesClick(TObject*);
  void NetworkClick(TObject*);
  void PrintToFileClick(TObject*);
  void BrowseClick(TObject*);
  void RangeClick(TObject*);
  void PageRangesChange(TObject*);
  void PageRangesKeyPress(TObject*, WideChar& Key);
  void PageRangesExit(TObject*);
  void NumberOfPagesChange(TObject*);
  void CopiesChange(TObject*);
  void CopiesExit(TObject*);
  void CollateClick(TObject*);
  void CollateDblClick(TObject*);
  void CollatePaint(TObject*);
  void PageSetupClick(TObject*);
  void PreviewClick(TObject*);
  void LabelClick(TObject*);
  void FormCloseQuery(TObject*, bool& CanClose);
  void StyleListChanged(TObject* Sender);
  void StylesClick(TObject*);
  void StylePageSetupClick(TObject*);
  void DefineStylesClick(TObject*);
  void StylesDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State);
  void StylesPopup(TObject*);
  std::unique_ptr<TqzStyleListChangedSubscriber> fStyleSubscriber;
  std::unique_ptr<TBitmap> fGlyphUp, fGlyphDown;
  std::unique_ptr<TIcon> fIcon;

  TqzPrintDialogData fDialogData, fSavedData;
  bool fValidateOnClose = false;
  bool fPreviewBtnClicked = false;
  bool fUpdating = false;
  TNotifyEvent fOnClose, fOnShow;
  TqzPageSetupEvent fOnPageSetup;
};

extern int qzPrintDlgHelpContext;

// Runs the dialog on the record: True on OK with the choices in DialogData;
// otherwise DialogData keeps the values passed in. PreviewBtnClicked tells
// whether the dialog was left for the preview. The unit's start-up installs it
// as the printing engine's ShowPrintDialog, through which callers reach it.
bool ExecutePrintDialog(TqzPrintDlgData& AData);

void qzPrnDlgInitialization();
void qzPrnDlgFinalization();
