// The "Page Number Format" dialog: the notation of page numbers and the
// number of the first page (or numbering on from the previous section), and
// its value edit, which shows and takes numbers in the chosen notation.
#pragma once

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzPSForm.h"
#include "printing/styles/qzHFFunctions.h"

enum class TqzIntValueType { ivtDecimal, ivtLiteral, ivtCapitalLiteral, ivtRoman, ivtCapitalRoman };
using enum TqzIntValueType;

// A spin edit of whole numbers in decimal, letter or roman notation; MinValue
// and the value an unreadable text stands for are 1.
class TqzPSValueEdit : public TqzPSSpinEdit {
  DECLARE_CLASS(TqzPSValueEdit, TqzPSSpinEdit)
 public:
  explicit TqzPSValueEdit(TComponent* AOwner);
  TqzIntValueType IntValueType() const { return fIntValueType; }
  // Keeps the number and shows it in the new notation.
  void SetIntValueType(TqzIntValueType Value);
  double GetValue() override;

 protected:
  bool IsValidChar(WideChar Key) override;
  double DefaultValue() override { return 1; }
  String FormatValue(double Value) const override;

 private:
  bool IsLetterNotation() const { return ValueType() == svtInteger && fIntValueType != ivtDecimal; }
  TqzIntValueType fIntValueType = ivtDecimal;
};

struct TqzPageNumberFormatsDlgData {
  TStrings* PageNumberFormats = nullptr;
  TqzPageNumberFormat PageNumberFormat = pnfNumeral;
  bool ContinueFromPrevSection = false;
  int StartPageIndex = 0;
  bool AllowContinue = false;
  bool ShowDefaultButton = false;
  bool SetAsDefault = false;
  int HelpContext = 0;
};

class TqzfmPageNumberFormat : public TCustomqzPSForm {
  DECLARE_CLASS(TqzfmPageNumberFormat, TCustomqzPSForm)
 public:
  explicit TqzfmPageNumberFormat(TComponent* AOwner);
  // True when closed with OK after a change.
  bool Execute();

  TqzPageNumberFormatsDlgData Data;  // the working copy
  int HelpContext = 0;
  TLabel* lblPageNumberingFormat;
  TComboBox* cbxPageNumberingFormat;
  TLabel* lblPageNumbering;
  TBevel* bvlPageNumbering;
  TRadioButton* rbtnContinueFromPrevSection;
  TRadioButton* rbtnStartAt;
  TqzPSValueEdit* sePageIndex;
  TButton* btnDefault;
  TButton* btnOK;
  TButton* btnCancel;
  TButton* btnHelp;

 private:
  void LoadControls();
  void SetContinue(bool Value);
  void FormatChange(TObject*);
  void StartAtClick(TObject*);
  void ContinueClick(TObject*);
  void PageIndexChange(TObject*);
  void PageIndexExit(TObject*);
  void DefaultClick(TObject*);
  void FormatLabelClick(TObject*);
  void FormCloseQuery(TObject*, bool& CanClose);
  bool fModified = false;
  bool fUpdating = false;
};

// The help context the dialog shows its Help button for (0: none).
extern int qzPageNumberFormatDlgHelpContext;

// Runs the dialog on a copy of the data; True (and the data changed) only on OK after a change.
bool ShowPageNumberFormatDialog(TqzPageNumberFormatsDlgData& AData);

// Start-up installs the dialog behind the report links' page number format command.
void qzfmPNFmtInitialization();
void qzfmPNFmtFinalization();
