// The page chooser: a small borderless pop-up grid, opened under a tool
// button, in which the user sweeps out how many pages the preview shows
// across and down. It opens in whichever direction fits the work area, grows
// while the mouse button is held and the pointer moves beyond it, and names
// the choice in its status line.
#pragma once

#include <functional>

#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"

class TfmPageChooser : public TForm {
  DECLARE_CLASS(TfmPageChooser, TForm)
 public:
  TfmPageChooser(TComponent* AOwner, TCustomImageList* AImages, int AImageIndex);

  // Places the chooser at the origin (the opening button's lower left corner,
  // screen), picks the direction and sizes the grid to the starting counts.
  void Open(TPoint Origin, int Columns, int Rows, int ColumnLimit, int RowLimit, int ButtonHeight);
  // Shows it, holds the mouse capture and handles messages until there is a
  // result, the application quits or the chooser is destroyed.
  bool Execute();

  // The images of the pages and the one the chooser draws for each.
  TCustomImageList* Images() const { return fImages; }
  int ImageIndex() const { return fImageIndex; }
  // 0 up and left, 1 up and right, 2 down and right, 3 down and left.
  int Direction() const { return fDirection; }
  int GridColumns() const { return fGridCols; }
  int GridRows() const { return fGridRows; }
  int SelectedColumns() const { return fSelCols; }
  int SelectedRows() const { return fSelRows; }
  // 0 running, 1 chosen, 2 cancelled.
  int ResultCode() const { return fResult; }
  int CellWidth() const;
  int CellHeight() const;
  int StatusHeight() const;
  // A cell's rectangle in client coordinates.
  TRect CellRect(int Column, int Row);
  TRect StatusRect();
  String StatusText() const;
  const TRect& WorkArea() const { return fWorkArea; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void GrowColumns(int N);
  void GrowRows(int N);
  void ApplySelection(int Columns, int Rows, bool Grow);
  void SetSelection(int Columns, int Rows);
  bool UpOpening() const { return fDirection == 0 || fDirection == 1; }
  bool LeftOpening() const { return fDirection == 0 || fDirection == 3; }
  TColor BackColor() const;

  TCustomImageList* fImages;
  int fImageIndex;
  TRect fWorkArea;
  int fDirection = 2;
  int fGridCols = 0, fGridRows = 0, fColLimit = 1, fRowLimit = 1, fSelCols = 0, fSelRows = 0;
  bool fPressed = false;
  TPoint fLastMouse{-1, -1};
  int fResult = 0;
};

// The small page (16 x 16: a framed white sheet with three lines of text)
// that stands for each page the chooser offers; the caller owns it.
TBitmap* CreatePageStubGlyph();

// Opens the chooser at the origin with the starting counts; True when the
// user chose (Columns and Rows then hold the choice, both at least 1).
bool ShowPageChooser(TCustomImageList* Images, int ImageIndex, TPoint Origin, int& Columns, int& Rows,
                     int ColumnLimit, int RowLimit, int ButtonHeight);

// Called with the chooser once it is shown (tests drive it from here).
extern std::function<void(TfmPageChooser*)> PageChooserShownHook;
