// The page chooser.
#include "printing/preview/qzfmMnPg.h"

#include <algorithm>
#include <memory>

#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSEngn.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TfmPageChooser)

std::function<void(TfmPageChooser*)> PageChooserShownHook;

namespace {
const char* const sqzPages = "Pages";
const char* const sqzCancel = "Cancel";
constexpr int kFrame = 2;  // the non-client frame on each side
int CeilDiv(int A, int B) { return A <= 0 ? 0 : (A + B - 1) / B; }
}  // namespace

TfmPageChooser::TfmPageChooser(TComponent* AOwner, TCustomImageList* AImages, int AImageIndex)
    : TForm(AOwner), fImages(AImages), fImageIndex(AImageIndex) {
  SetBorderStyle(bsNone);
  SetBorderIcons({});
  GetDesktopWorkArea(fWorkArea);
}

void TfmPageChooser::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.WindowClassStyle |= CS_SAVEBITS;
}

int TfmPageChooser::CellWidth() const { return fImages ? fImages->Width() * 3 / 2 + 2 : 26; }
int TfmPageChooser::CellHeight() const { return fImages ? fImages->Height() * 3 / 2 + 2 : 26; }
int TfmPageChooser::StatusHeight() const { return MulDiv(-Font()->Height(), PixelsPerInch(), 72) + 6; }

TColor TfmPageChooser::BackColor() const { return PSEngine()->LookAndFeel() != 0 ? clWindow : clBtnFace; }

TRect TfmPageChooser::CellRect(int Column, int Row) {
  const TRect client = ClientRect();
  const int cw = CellWidth(), ch = CellHeight();
  const int left = LeftOpening() ? client.Right - (Column + 1) * cw - 1 : Column * cw + 1;
  const int top = UpOpening() ? client.Bottom - (Row + 1) * ch - 1 : Row * ch + 1;
  return TRect(left, top, left + cw, top + ch);
}

TRect TfmPageChooser::StatusRect() {
  TRect r = ClientRect();
  InflateRect(r, -1, -1);
  if (UpOpening())
    r.Bottom = r.Top + StatusHeight();
  else
    r.Top = r.Bottom - StatusHeight();
  return r;
}

String TfmPageChooser::StatusText() const {
  if (fSelCols > 0 && fSelRows > 0) return Format("%d x %d %s", {fSelRows, fSelCols, String(sqzPages)});
  return sqzCancel;
}

// --- opening and growing ---

void TfmPageChooser::Open(TPoint Origin, int Columns, int Rows, int ColumnLimit, int RowLimit, int ButtonHeight) {
  fColLimit = std::max(1, ColumnLimit);
  fRowLimit = std::max(1, RowLimit);
  Columns = std::clamp(Columns, 1, fColLimit);
  Rows = std::clamp(Rows, 1, fRowLimit);
  SetLeft(Origin.X);
  SetTop(Origin.Y);
  const bool tooLow = Origin.Y + Rows * CellHeight() + 6 > fWorkArea.Bottom;
  const bool tooWide = Origin.X + Columns * CellWidth() + 6 > fWorkArea.Right;
  fDirection = tooLow ? (tooWide ? 0 : 1) : (tooWide ? 3 : 2);
  // Sized from nothing: one cell and the status line.
  SetBounds(Origin.X, Origin.Y, CellWidth() + 2 + 2 * kFrame, CellHeight() + StatusHeight() + 2 + 2 * kFrame);
  if (LeftOpening()) SetLeft(fWorkArea.Right - Width());
  if (UpOpening()) SetTop(Origin.Y - Height() - ButtonHeight);
  fGridCols = fGridRows = 0;
  GrowColumns(Columns);
  GrowRows(Rows);
}

void TfmPageChooser::GrowColumns(int N) {
  // A sweep past the limit grows to the limit; the grid never leaves the work area.
  const int cw = CellWidth();
  const int room = LeftOpening() ? (BoundsRect().Right - fWorkArea.Left - 2 - 2 * kFrame) / cw
                                 : (fWorkArea.Right - Left() - 2 - 2 * kFrame) / cw;
  N = std::min({N, fColLimit, std::max(1, room)});
  if (fGridCols > 0 && N <= fGridCols) return;
  fGridCols = N;
  const int width = N * cw + 2 + 2 * kFrame;
  const int right = BoundsRect().Right;
  if (LeftOpening()) {
    fLastMouse.X += width - Width();
    SetBounds(right - width, Top(), width, Height());
  } else
    SetBounds(Left(), Top(), width, Height());
  Invalidate();
  fSelCols = N - 1;
  Update();
}

void TfmPageChooser::GrowRows(int N) {
  const int ch = CellHeight(), extra = StatusHeight() + 2 + 2 * kFrame;
  const int room = UpOpening() ? (BoundsRect().Bottom - fWorkArea.Top - extra) / ch
                               : (fWorkArea.Bottom - Top() - extra) / ch;
  N = std::min({N, fRowLimit, std::max(1, room)});
  if (fGridRows > 0 && N <= fGridRows) return;
  fGridRows = N;
  const int height = N * ch + extra;
  const int bottom = BoundsRect().Bottom;
  if (UpOpening()) {
    fLastMouse.Y += height - Height();
    SetBounds(Left(), bottom - height, Width(), height);
  } else
    SetBounds(Left(), Top(), Width(), height);
  Invalidate();
  fSelRows = N - 1;
  Update();
}

void TfmPageChooser::ApplySelection(int Columns, int Rows, bool Grow) {
  if (Grow && fSelCols > 0 && fSelRows > 0) {
    GrowRows(Rows);
    GrowColumns(Columns);
  } else if (!Grow) {
    if (Columns > fGridCols) Columns = 0;
    if (Rows > fGridRows) Rows = 0;
  }
  SetSelection(std::clamp(Columns, 0, fGridCols), std::clamp(Rows, 0, fGridRows));
}

void TfmPageChooser::SetSelection(int Columns, int Rows) {
  if (Columns == fSelCols && Rows == fSelRows) return;
  fSelCols = Columns;
  fSelRows = Rows;
  Invalidate();
}

// --- running ---

bool TfmPageChooser::Execute() {
  fResult = 0;
  TWeakRef<TfmPageChooser> alive(this);
  Show();
  SetFocus();
  SetCapture(Handle());
  if (PageChooserShownHook) PageChooserShownHook(this);
  while (alive && fResult == 0 && Application && !Application->Terminated()) Application->HandleMessage();
  if (!alive) return false;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  return fResult == 1 && fSelCols > 0 && fSelRows > 0;
}

TBitmap* CreatePageStubGlyph() {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(16, 16);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 16, 16));
  c->Brush()->SetColor(clBlack);
  c->FrameRect(TRect(3, 1, 13, 15));
  c->FillRect(TRect(5, 4, 11, 5));
  c->FillRect(TRect(5, 7, 11, 8));
  c->FillRect(TRect(5, 10, 9, 11));
  return glyph.release();
}

bool ShowPageChooser(TCustomImageList* Images, int ImageIndex, TPoint Origin, int& Columns, int& Rows,
                     int ColumnLimit, int RowLimit, int ButtonHeight) {
  TfmPageChooser* chooser = new TfmPageChooser(Application, Images, ImageIndex);
  TWeakRef<TfmPageChooser> alive(chooser);
  bool chosen = false;
  try {
    chooser->Open(Origin, Columns, Rows, ColumnLimit, RowLimit, ButtonHeight);
    chosen = chooser->Execute();
    if (chosen) {
      Columns = chooser->SelectedColumns();
      Rows = chooser->SelectedRows();
    }
  } catch (...) {
    if (alive) delete chooser;
    throw;
  }
  if (alive) delete chooser;
  return chosen;
}

// --- input ---

void TfmPageChooser::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  switch (Key) {
    case VK_MENU:
    case VK_ESCAPE: fResult = 2; break;
    case VK_RETURN: fResult = 1; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      const bool horizontal = Key == VK_LEFT || Key == VK_RIGHT;
      const bool away = horizontal ? (Key == VK_LEFT) == LeftOpening() : (Key == VK_UP) == UpOpening();
      int cols = fSelCols, rows = fSelRows;
      if (horizontal) {
        rows = std::max(rows, 1);
        cols = away ? cols + 1 : std::max(1, cols - 1);
      } else {
        cols = std::max(cols, 1);
        rows = away ? rows + 1 : std::max(1, rows - 1);
      }
      GrowRows(rows);
      GrowColumns(cols);
      SetSelection(std::clamp(cols, 0, fGridCols), std::clamp(rows, 0, fGridRows));
      Key = 0;
      break;
    }
    default: break;
  }
}

void TfmPageChooser::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TForm::MouseDown(Button, Shift, X, Y);
  if (PtInRect(ClientRect(), TPoint(X, Y)))
    fPressed = true;
  else
    fResult = 2;
}

void TfmPageChooser::MouseMove(TShiftState Shift, int X, int Y) {
  TForm::MouseMove(Shift, X, Y);
  if (TPoint(X, Y) == fLastMouse) return;
  fLastMouse = TPoint(X, Y);
  const int cw = CellWidth(), ch = CellHeight();
  const int cols = LeftOpening() ? CeilDiv(Width() - X - 6, cw) : CeilDiv(X, cw);
  const int rows = UpOpening() ? CeilDiv(Height() - Y - 6, ch) : CeilDiv(Y, ch);
  ApplySelection(cols, rows, fPressed);
}

void TfmPageChooser::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TForm::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  fResult = fSelCols > 0 && fSelRows > 0 ? 1 : 2;
}

void TfmPageChooser::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_KILLFOCUS:
      TForm::WndProc(Message);
      if (fResult == 0) fResult = 2;
      return;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN: fResult = 2; return;
    case WM_NCCALCSIZE:
      TForm::WndProc(Message);
      if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam))
        InflateRect(params->rgrc[0], -kFrame, -kFrame);
      return;
    case WM_NCPAINT: {
      TForm::WndProc(Message);
      if (!HandleAllocated()) return;
      HDC dc = GetWindowDC(Handle());
      if (!dc) return;
      TRect r(0, 0, Width(), Height());
      if (PSEngine()->LookAndFeel() != 0) {
        FrameRect(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(r, -1, -1);
        FrameRect(dc, r, GetSysColorBrush(COLOR_WINDOW));
      } else
        DrawEdge(dc, r, EDGE_RAISED, BF_RECT);
      ReleaseDC(Handle(), dc);
      return;
    }
    default: break;
  }
  TForm::WndProc(Message);
}

// --- painting ---

void TfmPageChooser::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  const TColor back = BackColor();
  const bool flatLook = PSEngine()->LookAndFeel() != 0;
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(back);
  c->FillRect(ClientRect());
  for (int row = 0; row < fGridRows; ++row)
    for (int col = 0; col < fGridCols; ++col) {
      TRect r = CellRect(col, row);
      c->Brush()->SetColor(back);
      c->FrameRect(r);
      InflateRect(r, -1, -1);
      c->Brush()->SetColor(clBtnShadow);
      c->FrameRect(r);
      InflateRect(r, -1, -1);
      c->Brush()->SetColor(col < fSelCols && row < fSelRows ? clHighlight : clWindow);
      c->FillRect(r);
      if (fImages && fImageIndex >= 0 && fImageIndex < fImages->Count())
        fImages->Draw(c, r.Left + 3, r.Top + 3, fImageIndex, true);
    }
  TRect s = StatusRect();
  TRect edge = s;
  if (UpOpening())
    edge.Top = edge.Bottom - 1;
  else
    edge.Bottom = edge.Top + 1;
  c->Brush()->SetColor(back);
  c->FillRect(edge);
  if (UpOpening())
    s.Bottom -= 1;
  else
    s.Top += 1;
  c->FrameRect(s);
  InflateRect(s, -1, -1);
  if (flatLook) {
    c->Brush()->SetColor(clWindow);
    c->FillRect(s);
  } else {
    TRect box = s;
    DrawEdge(dc, box, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
  }
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  TRect text = s;
  DrawText(dc, StatusText(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
