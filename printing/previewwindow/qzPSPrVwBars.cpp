// The preview window's bars: the status bar with the page, page count, paper
// size and status, the margin bar with the six margin values, the progress
// display that takes the status bar's place while a report is built or
// printed, and the explorer pane's caption bar and close button.
#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/UxTheme.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSUtl.h"
#include "printing/previewwindow/qzPSPrVw.h"

IMPLEMENT_CLASS(TqzPSStatusBar)
IMPLEMENT_CLASS(TqzPSExplorerToolBar)
IMPLEMENT_CLASS(TqzPSExplorerCloseButton)

const char* const sqzPSStatusReady = "Ready";
const char* const sqzPSMarginsOutside = "One or more margins are set outside the printable area of the page";
const char* const sqzPSBuildingReport = "Building report - Press Esc to cancel";
const char* const sqzPSPrintingReport = "Printing report - Press Esc to cancel";
const char* const sqzPSAbortPrinting = "Abort printing ?";
const char* const sqzPSPaperSizeHint = "Double Click for Change Paper Size";

namespace {

// The status bar's value panels (page, count, separator, paper size, status).
bool IsStatusValuePanel(int Index) { return Index == 1 || Index == 3 || Index == 5 || Index == 7 || Index == 9; }
bool IsMarginValuePanel(int Index) { return Index >= 2 && Index <= 12 && Index % 2 == 0; }

TColor Blend(int A, int B, int C, int wa, int wb, int wc) {
  return TColor(std::clamp(MulDiv(A, wa, 100) + MulDiv(B, wb, 100) + MulDiv(C, wc, 100), 0, 255));
}

}  // namespace

TColor BlendSystemColors(int WFace, int WHighlight, int WWindow) {
  const COLORREF face = ColorToRGB(clBtnFace), high = ColorToRGB(clHighlight), win = ColorToRGB(clWindow);
  if (face == 0 || face == 0xFFFFFF) return GetNearestSystemColor(TColor(high));
  const int r = Blend(GetRValue(face), GetRValue(high), GetRValue(win), WFace, WHighlight, WWindow);
  const int g = Blend(GetGValue(face), GetGValue(high), GetGValue(win), WFace, WHighlight, WWindow);
  const int b = Blend(GetBValue(face), GetBValue(high), GetBValue(win), WFace, WHighlight, WWindow);
  return GetNearestSystemColor(TColor(RGB(Byte(r), Byte(g), Byte(b))));
}

TColor LightenedBtnFace() {
  const COLORREF face = ColorToRGB(clBtnFace);
  const int c = 63 - GetGValue(face) / 4;
  return GetNearestSystemColor(LightenColor(clBtnFace, c, c, c));
}

// --- the status bar class -------------------------------------------------------------------

TqzPSStatusBar::TqzPSStatusBar(TComponent* AOwner) : TStatusBar(AOwner) {}

TStatusPanel* TqzPSStatusBar::AddPanel(TAlignment Alignment, TStatusPanelStyle Style, TStatusPanelBevel Bevel,
                                       const String& Text, int Width) {
  TStatusPanel* p = Panels()->Add();
  p->SetAlignment(Alignment);
  p->SetStyle(Style);
  p->SetBevel(Bevel);
  p->SetText(Text);
  if (!Text.empty() && Width != -1) Width = std::max(Width, Canvas()->TextWidth(Text) + 6);
  p->SetWidth(Width);
  return p;
}

int TqzPSStatusBar::BarHeight(bool Flat) {
  Canvas()->Font()->Assign(Font());
  return 2 * GetSystemMetrics(SM_CXBORDER) + (Flat ? 2 : 0) + Canvas()->TextHeight("Wq") + 6;
}

void TqzPSStatusBar::Resize() {
  TStatusBar::Resize();
  Invalidate();
  Update();
}

// --- the status panels --------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::RefreshStatusPanels(TqzStatusPanelsMode Mode) {
  if (!fStatusBar) return;
  TStatusPanels* panels = fStatusBar->Panels();
  panels->BeginUpdate();
  panels->Clear();
  if (Mode == spmNormal) {
    const TStatusPanelBevel value = IsFlatLook() ? pbNone : pbLowered;
    fStatusBar->AddPanel(taRightJustify, psOwnerDraw, pbNone, "Page:", 40);
    fStatusBar->AddPanel(taRightJustify, psOwnerDraw, value, String(), 45);
    fStatusBar->AddPanel(taCenter, psOwnerDraw, pbNone, "Of", 30);
    fStatusBar->AddPanel(taRightJustify, psOwnerDraw, value, String(), 45);
    fStatusBar->AddPanel(taLeftJustify, psOwnerDraw, pbNone, "Pages", 50);
    fStatusBar->AddPanel(taLeftJustify, psOwnerDraw, value, String(), 4);
    fStatusBar->AddPanel(taRightJustify, psOwnerDraw, pbNone, "Paper Size:", 80);
    fStatusBar->AddPanel(taLeftJustify, psOwnerDraw, value, String(), 150);
    fStatusBar->AddPanel(taRightJustify, psOwnerDraw, pbNone, "Status:", 60);
    fStatusBar->AddPanel(taLeftJustify, psOwnerDraw, value, sqzPSStatusReady, -1);
    fStatusBar->SetOnDblClick(TNotifyEvent(this, &TCustomqzPSPreviewWindow::StatusBarDblClick));
    fStatusBar->SetOnDrawPanel(TDrawPanelEvent(this, &TCustomqzPSPreviewWindow::StatusBarDrawPanel));
    fStatusBar->SetOnMouseMove(TMouseMoveEvent(this, &TCustomqzPSPreviewWindow::StatusBarMouseMove));
  } else {
    String text;
    if (IsBuilding()) text = sqzPSBuildingReport;
    else if (IsPrinting() || fPrintingRuns) text = sqzPSPrintingReport;
    fStatusBar->AddPanel(taLeftJustify, psText, pbNone, String(), 300);
    fStatusBar->AddPanel(taLeftJustify, psText, pbNone, text, -1);
    fStatusBar->SetOnDblClick(TNotifyEvent());
    fStatusBar->SetOnDrawPanel(TDrawPanelEvent());
    fStatusBar->SetOnMouseMove(TMouseMoveEvent());
  }
  panels->EndUpdate();
  fStatusBar->Refresh();
}

void TCustomqzPSPreviewWindow::UpdateStatusTexts(int Flags) {
  if (!fStatusBar || IsBusy() || fStatusBar->Panels()->Count() < 10) return;
  TStatusPanels* p = fStatusBar->Panels();
  TBaseqzReportLink* link = GetReportLink();
  if (Flags & 1) p->Items(1)->SetText(link ? IntToStr(link->CurrentPage()) : String());
  if (Flags & 2) p->Items(3)->SetText(link ? IntToStr(link->GetPageCount()) : String());
  if (Flags & 4) {
    String text;
    if (fPreview) fPreview->PageSizeToString(text);
    p->Items(7)->SetText(text);
  }
  if (Flags & 8) {
    if (fStatusBar->HandleAllocated()) {
      const TRect r = fStatusBar->PanelRect(p->Count() - 1);
      InvalidateRect(fStatusBar->Handle(), &r, true);
    }
    fStatusBar->Update();
  }
  fStatusBar->Canvas()->Font()->Assign(fStatusBar->Font());
  for (int i = 0; i < p->Count(); ++i) {
    TStatusPanel* panel = p->Items(i);
    if (panel->Width() == -1 || i == p->Count() - 1) continue;
    if (panel->Text().empty()) panel->SetWidth(4);
    else if (const int w = fStatusBar->Canvas()->TextWidth(panel->Text()) + 6; panel->Width() < w) panel->SetWidth(w);
  }
}

int TCustomqzPSPreviewWindow::MarginPanelIndex(const TqzPreviewPageMargin* Margin) const {
  TqzPreviewPageMargins* m = fPreview->Margins();
  const TqzPreviewPageMargin* order[] = {m->Left(), m->Top(), m->Right(), m->Bottom(), m->Header(), m->Footer()};
  for (int i = 0; i < 6; ++i)
    if (order[i] == Margin) return 2 + 2 * i;
  return -1;
}

void TCustomqzPSPreviewWindow::UpdateMarginTexts(TqzPreviewPageMargin* Margin) {
  if (!fMarginBar || !fPreview || fMarginBar->Panels()->Count() < 14) return;
  TqzPreviewPageMargins* m = fPreview->Margins();
  for (TqzPreviewPageMargin* margin : {m->Left(), m->Top(), m->Right(), m->Bottom(), m->Header(), m->Footer()}) {
    if (Margin && margin != Margin) continue;
    const int value = margin->ShownValue();
    const int index = MarginPanelIndex(margin);
    fMarginBar->Panels()->Items(index)->SetText(fPreview->MarginValueToString(value));
    if (fMarginBar->HandleAllocated()) {
      const TRect r = fMarginBar->PanelRect(index);
      InvalidateRect(fMarginBar->Handle(), &r, true);
    }
  }
}

void TCustomqzPSPreviewWindow::RefreshStatusText() {
  if (!fStatusBar || fStatusBar->Panels()->Count() < 10) return;
  fStatusBar->Panels()->Items(9)->SetText(ValidateMargins() ? sqzPSStatusReady : sqzPSMarginsOutside);
  fStatusBar->Update();
}

void TCustomqzPSPreviewWindow::RefreshMarginBar() {
  if (!fMarginBar) return;
  fMarginBar->Perform(CM_RECREATEWND, 0, 0);
  fMarginBar->Refresh();
}

// --- drawing ---------------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::DrawFlatBox(TStatusBar* Bar, TRect& R, bool Last) {
  TCanvas* c = Bar->Canvas();
  if (Last && Bar->SizeGrip() && WindowState() == wsNormal) R.Right -= GetSystemMetrics(SM_CXVSCROLL);
  c->Brush()->SetColor(Bar->Color());
  c->FillRect(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
  R.Bottom -= 1;
  c->Brush()->SetColor(clBtnShadow);
  c->FrameRect(R);
  InflateRect(R, -1, -1);
}

namespace {

void DrawPanelText(TStatusBar* Bar, const TRect& R, const String& Text, bool Opaque, bool Flat) {
  TCanvas* c = Bar->Canvas();
  c->Brush()->SetStyle(Opaque ? bsSolid : bsClear);
  const int w = std::min(c->TextWidth(Text), R.Width() - 2);
  const int x = std::max(R.Left + 1, R.Right - w - 1);
  const int y = R.Top + 1 + (Flat ? 0 : 1);
  c->TextRect(R, x, y, Text);
  c->Brush()->SetStyle(bsSolid);
}

}  // namespace

void TCustomqzPSPreviewWindow::StatusBarDrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
  TCanvas* c = Bar->Canvas();
  const bool flat = IsFlatLook();
  const int index = Panel->Index();
  const bool last = index == Bar->Panels()->Count() - 1;
  TRect r = Rect;
  if (flat && IsStatusValuePanel(index)) DrawFlatBox(Bar, r, last);
  c->Font()->Assign(Bar->Font());
  if (last) {
    c->Brush()->SetColor(ValidateMargins() ? clBtnFace : clInfoBk);
    c->FillRect(r);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(r.Left + 2, r.Top + (r.Height() - c->TextHeight("Wg")) / 2, Panel->Text());
    c->Brush()->SetStyle(bsSolid);
    return;
  }
  c->Brush()->SetColor(Bar->Color());
  if (flat) c->FillRect(r);
  DrawPanelText(Bar, r, Panel->Text(), flat, flat);
}

void TCustomqzPSPreviewWindow::MarginBarDrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
  TCanvas* c = Bar->Canvas();
  const bool flat = IsFlatLook();
  const int index = Panel->Index();
  TRect r = Rect;
  const bool value = IsMarginValuePanel(index);
  if (flat && value) DrawFlatBox(Bar, r, false);
  TqzPreviewPageMargin* dragging = fPreview ? fPreview->DraggingMargin() : nullptr;
  const bool hot = value && dragging && MarginPanelIndex(dragging) == index;
  c->Font()->Assign(Bar->Font());
  TColor back = Bar->Color();
  if (value) back = hot ? (flat ? BlendSystemColors(-22, 30, 72) : clHighlight) : (flat ? LightenedBtnFace() : Bar->Color());
  c->Brush()->SetColor(back);
  if (hot || flat) c->FillRect(r);
  c->Font()->SetColor(hot && !flat ? clHighlightText : Bar->Font()->Color());
  DrawPanelText(Bar, r, Panel->Text(), hot || flat, flat);
}

// --- mouse on the bars -------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::StatusBarDblClick(TObject*) {
  if (!CanPageSetup() || fStatusBar->Panels()->Count() < 10) return;
  const TPoint p = fStatusBar->ScreenToClient(Mouse->CursorPos());
  if (fStatusBar->PanelRect(7).Contains(p)) ShowPageSetup(0);
}

void TCustomqzPSPreviewWindow::StatusBarMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!CanPageSetup() || fStatusBar->Panels()->Count() < 10) return;
  const bool inside = fStatusBar->PanelRect(7).Contains(TPoint(X, Y));
  if (inside == fPaperSizeHintOn) return;
  fPaperSizeHintOn = inside;
  if (Application) Application->CancelHint();
  fStatusBar->SetHint(inside ? sqzPSPaperSizeHint : String());
}

void TCustomqzPSPreviewWindow::MarginBarDblClick(TObject*) {
  if (CanPageSetup()) ShowPageSetup(1);
}

// --- the progress display ------------------------------------------------------------------------

void TCustomqzPSPreviewWindow::StartProgress(int Max) {
  RefreshStatusPanels(spmProgress);
  fProgressBar->SetPosition(0);
  fProgressBar->SetMax(std::max(1, Max));
  fProgressBar->SetParent(fStatusBar);
  TRect r = fStatusBar->PanelRect(0);
  InflateRect(r, -1, -1);
  if (IsFlatLook()) r.Bottom -= 1;
  fProgressBar->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  fProgressBar->Update();
}

void TCustomqzPSPreviewWindow::EndProgress() {
  fProgressBar->SetParent(nullptr);
  // The rebuilt bar carries the resource texts as they are (the count label reads "Of").
  RefreshStatusPanels(spmNormal);
}

// --- the explorer caption bar and its close button ---------------------------------------------

TqzPSExplorerToolBar::TqzPSExplorerToolBar(TComponent* AOwner) : TPanel(AOwner) {}

void TqzPSExplorerToolBar::SetFlat(bool Value) {
  if (fFlat == Value) return;
  fFlat = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzPSExplorerToolBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      TPanel::WndProc(Message);
      if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)) InflateRect(params->rgrc[0], -1, -1);
      return;
    case WM_NCPAINT:
      TPanel::WndProc(Message);
      DrawFrame();
      return;
    default:
      TPanel::WndProc(Message);
  }
}

void TqzPSExplorerToolBar::DrawFrame() {
  PaintWindowFrame(this, [this](HDC dc, TRect r) {
    if (fFlat) FrameRect(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    else DrawEdge(dc, r, BDR_RAISEDINNER, BF_RECT);
  });
}

void TqzPSExplorerToolBar::Paint() {
  // With visual themes the bar is a header item with its caption; else a panel.
  if (IsThemeActive() && IsAppThemed())
    if (HTHEME theme = OpenThemeData(Handle(), "HEADER")) {
      constexpr int kHeaderItemLeft = 2, kHeaderItemNormal = 1;
      const TRect r = ClientRect();
      Canvas()->Font()->Assign(Font());
      HDC dc = Canvas()->Handle();
      DrawThemeBackground(theme, dc, kHeaderItemLeft, kHeaderItemNormal, r, nullptr);
      DrawThemeText(theme, dc, kHeaderItemLeft, kHeaderItemNormal, Caption(), -1, DT_SINGLELINE | DT_VCENTER | DT_LEFT,
                    0, r);
      CloseThemeData(theme);
      return;
    }
  TPanel::Paint();
}

TqzPSExplorerCloseButton::TqzPSExplorerCloseButton(TComponent* AOwner, bool AFlatLook)
    : TSpeedButton(AOwner), fFlatLook(AFlatLook) {
  SetFlat(true);
  if (!(IsThemeActive() && IsAppThemed())) SetMargin(3);
  std::unique_ptr<TBitmap> glyph(CreateCharGlyphBitmap('r', 0, 0, 7));
  SetGlyph(glyph.get());
}

void TqzPSExplorerCloseButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    fHot = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  TSpeedButton::Dispatch(Message);
}

void TqzPSExplorerCloseButton::Paint() {
  if (!fFlatLook) return TSpeedButton::Paint();
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(fHot ? BlendSystemColors(-2, 30, 20) : clBtnFace);
  c->FrameRect(r);
  InflateRect(r, -1, -1);
  const bool pressed = State() == bsDown;
  c->Brush()->SetColor(pressed ? BlendSystemColors(14, 44, 40) : fHot ? BlendSystemColors(-2, 30, 72) : clBtnFace);
  c->FillRect(r);
  InflateRect(r, -1, -1);
  if (TBitmap* g = Glyph(); g && !g->Empty()) {
    const int x = (Width() - g->Width()) / 2 + 1, y = (Height() - g->Height()) / 2 + 1;
    c->BrushCopy(TRect(x, y, x + g->Width(), y + g->Height()), g, TRect(0, 0, g->Width(), g->Height()), clBtnFace);
  }
}
