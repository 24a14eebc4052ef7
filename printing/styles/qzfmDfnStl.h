// The "Define Print Styles" dialog of a print style manager: the styles in a
// list, each edited through its page setup, copied (a new standard style for
// an empty list), reset when built in or deleted otherwise, and all styles
// that are not built in deleted at once. Every change goes to the manager at
// once; Close has no cancel.
#pragma once

#include <memory>

#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzPSEvnt.h"
#include "printing/base/qzPSForm.h"
#include "printing/styles/qzPgsDlg.h"

// The help context of the dialog (0: no Help button).
extern int qzDefinePrintStylesDlgHelpContext;

class TqzfmDefinePrintStyles : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmDefinePrintStyles, TCustomqzPSForm)
 public:
  explicit TqzfmDefinePrintStyles(TComponent* AOwner);
  ~TqzfmDefinePrintStyles() override;
  TqzPrintStyleManager* StyleManager() const { return fStyleManager; }
  void SetStyleManager(TqzPrintStyleManager* AManager);
  // Always True; the selected style becomes the manager's current style.
  bool Execute();
  void RefreshStyles();
  void UpdateControlsState();
  // The style of the selected row (nil without one).
  TBaseqzPrintStyle* SelectedStyle() const;
  bool PreviewBtnClicked() const { return fPreviewBtnClicked; }
  bool PrintBtnClicked() const { return fPrintBtnClicked; }
  int HelpContext = 0;

  TLabel* lblPrintStyles;
  TListBox* lbxPrintStyles;
  TButton* btnEdit;
  TButton* btnCopy;
  TButton* btnReset;
  TButton* btnClose;
  TButton* btnHelp;
  TPopupMenu* pmPrintStyles;
  TMenuItem* miEdit;
  TMenuItem* miLine;
  TMenuItem* miCopy;
  TMenuItem* miReset;
  TMenuItem* miClear;
  TImageList* ilMenu;

  void StyleListChanged(TObject* Sender);
  void ListClick(TObject* Sender);
  void EditClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void ResetClick(TObject* Sender);
  void ClearClick(TObject* Sender);
  void PopupMenuPopup(TObject* Sender);
  void DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  // The list's area below its last row (all of it when empty) filled with the
  // window colour; nothing when the rows reach the bottom.
  void FillListBelowLastItem(HDC DC);
  // The form's client area outside its shown child controls (the caller frees it).
  HRGN CreateClientRgnOutsideControls();

 protected:
  void InitializeFormOptions() override;
  void CreateWnd() override;
  void DoShow() override;
  void Resize() override;

 private:
  void Prepare();
  void LoadStrings();
  void CloneStyle(int AIndex);
  void UpdateResetCaption();
  bool Ask(const String& Question);
  // The list's window procedure while the form lives: it erases the list itself.
  void ListWndProc(TMessage& Message);
  void InvalidateOutsideControls();
  TWndMethod fPrevListWndProc;
  UINT fPrevListClassStyle = 0;
  TqzPrintStyleManager* fStyleManager = nullptr;
  std::unique_ptr<TqzStyleListChangedSubscriber> fSubscriber;
  bool fPreviewBtnClicked = false, fPrintBtnClicked = false;
  bool fInitialFocusList = false;
  std::unique_ptr<TIcon> fIcon;
};

// With a manager: the dialog on it, the record's title as its caption, the
// clicked flags given back; without one both flags are False.
void ShowDefinePrintStylesDialog(TqzDefinePrintStylesDlgData& AData);

// Start-up installs the dialog as the manager's; shutdown takes it back.
void qzfmDfnStlInitialization();
void qzfmDfnStlFinalization();
