// The size grip of the classic popups, mirrored so that its ridges point into the corner.
#include "classic/editors/qzCommon.h"

#include "platform/gui/SysServices.h"

void DrawCornerGrip(HDC DC, TRect& R, int Corner) {
  const int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  const bool right = Corner == 1 || Corner == 3, top = Corner == 0 || Corner == 1;
  if (right) R.Left = R.Right - w;
  else R.Right = R.Left + w;
  if (top) R.Bottom = R.Top + h;
  else R.Top = R.Bottom - h;
  TRect grip = R;
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  if (right) {
    FillRect(DC, TRect(grip.Right - 2, grip.Top, grip.Right, grip.Bottom), face);
    grip.Right -= 2;
  } else {
    FillRect(DC, TRect(grip.Left, grip.Top, grip.Left + 2, grip.Bottom), face);
    grip.Left += 2;
  }
  if (top) {
    FillRect(DC, TRect(grip.Left, grip.Top, grip.Right, grip.Top + 2), face);
    grip.Top += 2;
  } else {
    FillRect(DC, TRect(grip.Left, grip.Bottom - 2, grip.Right, grip.Bottom), face);
    grip.Bottom -= 2;
  }
  const int gw = grip.Width(), gh = grip.Height();
  if (gw <= 0 || gh <= 0) return;
  HDC mem = CreateCompatibleDC(DC);
  HBITMAP bmp = CreateDIBSection32(gw, gh);
  HGDIOBJ old = SelectObject(mem, bmp);
  TRect cell(0, 0, gw, gh);
  // The frame control draws the ridges only; the cell between them is face.
  FillRect(mem, cell, face);
  DrawFrameControl(mem, cell, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // Negative source extents starting at the last column or row mirror the grip.
  const int sx = right ? 0 : gw - 1, sw = right ? gw : -gw;
  const int sy = top ? gh - 1 : 0, sh = top ? -gh : gh;
  StretchBlt(DC, grip.Left, grip.Top, gw, gh, mem, sx, sy, sw, sh, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}
