// What the forms of the real-display tests of the grid share: a grid named
// "Grid" showing one table view on a level of its own, text columns named as
// their captions, records filled in one update, a "Schließen" button under
// the grid that closes the form, the places of the view's parts on the
// screen as the scripts read them, and a state written every 100 ms.
#pragma once

#include <ostream>

#include "editors/kvTextEdit.h"
#include "grid/kvGrid.h"
#include "grid/kvGridLevel.h"
#include "grid/kvGridTableView.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

// The form stands at 10, 40 with AWidth × AHeight; the grid fills AGridBounds
// and the button (120 × 28) stands 10 pixels below it at the grid's left.
class TGridTestForm : public TForm {
 public:
  TGridTestForm(TComponent* AOwner, const String& AFolder, const String& ACaption, int AWidth, int AHeight,
                const TRect& AGridBounds)
      : TForm(AOwner), fFolder(AFolder) {
    SetCaption(ACaption);
    SetBounds(10, 40, AWidth, AHeight);
    Grid = new TkvGrid(this);
    Grid->SetName("Grid");
    Grid->SetParent(this);
    Grid->SetBounds(AGridBounds.Left, AGridBounds.Top, AGridBounds.Width(), AGridBounds.Height());
    View = NewComponent<TkvGridTableView>(static_cast<TkvControl*>(Grid), false);
    Level = new TkvGridLevel(this);
    Level->SetParentComponent(Grid);
    Level->SetGridView(View);
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(AGridBounds.Left, AGridBounds.Bottom + 10, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TGridTestForm::CloseClick));
  }

 protected:
  // A column of the view named and captioned AName, of AValueType, edited
  // as text.
  TkvGridColumn* AddColumn(const String& AName, int AWidth,
                           TkvValueTypeClass AValueType = TkvStringValueType::StaticClass()) {
    TkvGridColumn* column = View->CreateColumn();
    column->SetName(AName);
    column->SetCaption(AName);
    column->DataBinding()->SetValueTypeClass(AValueType);
    column->SetPropertiesClass(TkvTextEditProperties::StaticClass());
    column->SetWidth(AWidth);
    return column;
  }
  // ARecords records, the value of record r in column c AValue(r, c), in one update.
  template <class F>
  void FillRecords(int ARecords, F AValue) {
    TkvCustomDataController* data = View->DataController();
    data->BeginUpdate();
    data->SetRecordCount(ARecords);
    for (int r = 0; r < ARecords; ++r)
      for (int c = 0; c < View->ColumnCount(); ++c) data->SetValue(r, c, AValue(r, c));
    data->EndUpdate();
  }
  // The columns "Name" and "Wert", 150 pixels wide, over records "P<n>" |
  // "w<n>", as the parameter dialog fills its grid.
  void AddNameValueColumns(int ARecords) {
    AddColumn("Name", 150);
    AddColumn("Wert", 150);
    FillRecords(ARecords, [](int r, int c) { return Variant(String(c == 0 ? "P" : "w") + IntToStr(r + 1)); });
  }
  // WriteState every 100 ms from the message loop on.
  void StartStateTimer() {
    Timer = new TTimer(this);
    Timer->SetInterval(100);
    Timer->SetOnTimer(TNotifyEvent(this, &TGridTestForm::StateTimer));
  }
  virtual void WriteState() {}
  // The lines every geometry.txt of these forms begins with: the form's
  // title and where its button stands on the screen.
  void WriteTitleAndClose(std::ostream& out) {
    out << "title " << Caption() << "\n";
    const TPoint close = CloseButton->ClientToScreen(TPoint(0, 0));
    out << "control Close " << close.X << " " << close.Y << " " << CloseButton->ClientWidth() << " "
        << CloseButton->ClientHeight() << "\n";
  }
  // "<AKey> x y w h": a rectangle of the view's site on the screen.
  void WritePlace(std::ostream& out, const String& AKey, const TRect& R) {
    const TPoint p = View->GetSite()->ClientToScreen(R.TopLeft());
    out << AKey << " " << p.X << " " << p.Y << " " << R.Width() << " " << R.Height() << "\n";
  }
  TkvGridTableViewInfo* Info() const { return static_cast<TkvGridTableViewInfo*>(View->ViewInfo()); }
  virtual void CloseClick(TObject*) { Close(); }

  String fFolder;
  TkvGrid* Grid = nullptr;
  TkvGridTableView* View = nullptr;
  TkvGridLevel* Level = nullptr;
  TButton* CloseButton = nullptr;
  TTimer* Timer = nullptr;

 private:
  void StateTimer(TObject*) { WriteState(); }
};
