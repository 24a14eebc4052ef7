// The colour palette.
#include "printing/preview/qzfmClr.h"

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/base/qzFEFDlg.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TqzNoFillButton)
IMPLEMENT_CLASS(TqzfmColorPalette)

std::function<void(TqzfmColorPalette*)> ColorPaletteShownHook;

namespace {

// By column, each from the top row down.
const unsigned kColors[8][5] = {
    {0x000000, 0x000484, 0x0004FF, 0xFF04FF, 0xCE9EFF}, {0x003498, 0x006AFF, 0x009AFF, 0x00CBFF, 0x98CFFF},
    {0x003C39, 0x007D7B, 0x00CF9C, 0x00FFFF, 0x98FFFF}, {0x003400, 0x008200, 0x84A242, 0x00FF00, 0xCEFFCE},
    {0x633400, 0x848600, 0xCECF39, 0xFFFF00, 0xFFFFCE}, {0x840400, 0xFF0400, 0xFF6531, 0xFFCF00, 0xFFCF9C},
    {0x943431, 0x9C6563, 0x840484, 0x6B349C, 0xFF9ECE}, {0x313431, 0x7B7D7B, 0x949694, 0xC6C6C7, 0xFFFFFF}};
const char* const kHints[8][5] = {
    {"Black", "Dark Red", "Red", "Pink", "Rose"},
    {"Brown", "Orange", "Light Orange", "Gold", "Tan"},
    {"Olive Green", "Dark Yellow", "Lime", "Yellow", "Light Yellow"},
    {"Dark Green", "Green", "Sea Green", "Bright Green", "Light Green"},
    {"Dark Teal", "Teal", "Aqua", "Turquoise", "Light Turquoise"},
    {"Dark Blue", "Blue", "Light Blue", "Sky Blue", "Pale Blue"},
    {"Indigo", "Blue Gray", "Violet", "Plum", "Lavender"},
    {"Gray-80%", "Gray-50%", "Gray-40%", "Gray-25%", "White"}};
const char* const sqzMoreColors = "&More Colors...";
const char* const sqzFillEffects = "&Fill Effects...";
const char* const sqzPageBackground = " Page Background";
const char* const sqzNoFill = "&No Fill";

void ColorGlyph(TBitmap* Bitmap, TColor Color) {
  Bitmap->SetWidth(16);
  Bitmap->SetHeight(16);
  TCanvas* c = Bitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, 16, 16));
  c->Brush()->SetColor(clBtnShadow);
  c->FrameRect(TRect(2, 2, 14, 14));
  c->Brush()->SetColor(Color);
  c->FillRect(TRect(3, 3, 13, 13));
}

}  // namespace

void InitPageBackgroundDlgData(TqzBackgroundDlgData& Data) {
  Data.BorderStyle = bsNone;
  Data.FormCaption = sqzPageBackground;
  Data.NoFillCaption = sqzNoFill;
  Data.AutoColor = TColor(0);
  Data.ShowFillEffects = true;
  Data.ShowMoreColors = true;
}

// --- the no-fill button ---

TqzNoFillButton::TqzNoFillButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TqzNoFillButton::SetColor(TColor Value) {
  if (Value == fColor) return;
  fColor = Value;
  UpdateGlyph();
  Invalidate();
}

void TqzNoFillButton::SetShowColor(bool Value) {
  if (Value == fShowColor) return;
  fShowColor = Value;
  UpdateGlyph();
  Invalidate();
}

void TqzNoFillButton::UpdateGlyph() {
  if (!fShowColor) {
    TBitmap none;
    SetGlyph(&none);
    return;
  }
  const int side = std::max(1, Height() - 4);
  TBitmap glyph;
  glyph.SetWidth(side);
  glyph.SetHeight(side);
  glyph.Canvas()->Brush()->SetColor(clBtnShadow);
  glyph.Canvas()->FillRect(TRect(0, 0, side, side));
  glyph.Canvas()->Brush()->SetColor(fColor);
  glyph.Canvas()->FillRect(TRect(1, 1, side - 1, side - 1));
  SetGlyph(&glyph);
}

void TqzNoFillButton::Paint() {
  TSpeedButton::Paint();
  TRect r = ClientRect();
  const int inset = Screen && Screen->PixelsPerInch() > 96 ? 4 : 2;
  InflateRect(r, -inset, -inset);
  DrawEdge(Canvas()->Handle(), r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
}

// --- the palette ---

TColor TqzfmColorPalette::ButtonColor(int Tag) {
  if (Tag < 0 || Tag >= 40) return clNone;
  return TColor(kColors[Tag % 8][Tag / 8]);
}

TqzfmColorPalette::TqzfmColorPalette(TComponent* AOwner) : TForm(AOwner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csCaptureMouse);
  SetControlStyle(style);
  SetBorderStyle(bsNone);
  SetKeyPreview(true);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetClientWidth(148);

  pnlTop = new TPanel(this);
  pnlTop->SetName("pnlTop");
  pnlTop->SetParent(this);
  pnlTop->SetBevelOuter(bvNone);
  pnlTop->SetCaption("");
  pnlTop->SetBounds(0, 0, 148, 121);
  pnlTop->SetAlign(alTop);
  bvlNoFillHolder = new TBevel(this);
  bvlNoFillHolder->SetName("bvlNoFillHolder");
  bvlNoFillHolder->SetParent(pnlTop);
  bvlNoFillHolder->SetBounds(2, 3, 144, 22);
  bvlNoFillHolder->SetVisible(false);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 8; ++c) {
      auto* b = new TSpeedButton(this);
      const int tag = c + 8 * r;
      b->SetName("SpeedButton" + IntToStr(tag + 1));
      b->SetParent(pnlTop);
      b->SetBounds(2 + 18 * c, 28 + 18 * r, 18, 18);
      b->SetGroupIndex(1);
      b->SetFlat(true);
      b->SetShowHint(true);
      b->SetHint(kHints[c][r]);
      b->SetTag(tag);
      TBitmap glyph;
      ColorGlyph(&glyph, ButtonColor(tag));
      b->SetGlyph(&glyph);
      b->SetOnClick(TNotifyEvent(this, &TqzfmColorPalette::ButtonClick));
      fButtons[r][c] = b;
    }
  fNoFill = new TqzNoFillButton(this);
  fNoFill->SetName("NoFillButton");
  fNoFill->SetParent(pnlTop);
  fNoFill->SetBoundsRect(bvlNoFillHolder->BoundsRect());
  fNoFill->SetGroupIndex(1);
  fNoFill->SetAllowAllUp(false);
  fNoFill->SetDown(true);
  fNoFill->SetTag(-1);
  fNoFill->SetFlat(true);
  fNoFill->SetCaption(sqzNoFill);
  fNoFill->SetOnClick(TNotifyEvent(this, &TqzfmColorPalette::ButtonClick));

  pnlMiddle = new TPanel(this);
  pnlMiddle->SetName("pnlMiddle");
  pnlMiddle->SetParent(this);
  pnlMiddle->SetBevelOuter(bvNone);
  pnlMiddle->SetCaption("");
  pnlMiddle->SetBounds(0, 121, 148, 5);
  pnlMiddle->SetAlign(alTop);
  auto* line = new TBevel(this);
  line->SetParent(pnlMiddle);
  line->SetShape(bsBottomLine);
  line->SetBounds(2, 0, 144, 3);

  pnlBottom = new TPanel(this);
  pnlBottom->SetName("pnlBottom");
  pnlBottom->SetParent(this);
  pnlBottom->SetBevelOuter(bvNone);
  pnlBottom->SetCaption("");
  pnlBottom->SetBounds(0, 126, 148, 56);
  pnlBottom->SetAlign(alTop);
  sBtnMoreColors = new TSpeedButton(this);
  sBtnMoreColors->SetName("sBtnMoreColors");
  sBtnMoreColors->SetParent(pnlBottom);
  sBtnMoreColors->SetBounds(2, 1, 144, 26);
  sBtnMoreColors->SetFlat(true);
  sBtnMoreColors->SetCaption(sqzMoreColors);
  {
    TBitmap glyph;
    glyph.LoadFromResourceName("IDB_QZPSPREVIEW_MORECOLORS");
    sBtnMoreColors->SetGlyph(&glyph);
  }
  sBtnMoreColors->SetOnClick(TNotifyEvent(this, &TqzfmColorPalette::sBtnMoreColorsClick));
  sBtnFillEffects = new TSpeedButton(this);
  sBtnFillEffects->SetName("sBtnFillEffects");
  sBtnFillEffects->SetParent(pnlBottom);
  sBtnFillEffects->SetBounds(2, 28, 144, 26);
  sBtnFillEffects->SetFlat(true);
  sBtnFillEffects->SetCaption(sqzFillEffects);
  {
    TBitmap glyph;
    glyph.LoadFromResourceName("IDB_QZPSPREVIEW_FILLEFFECTS");
    sBtnFillEffects->SetGlyph(&glyph);
  }
  sBtnFillEffects->SetOnClick(TNotifyEvent(this, &TqzfmColorPalette::sBtnFillEffectsClick));

  SetFormStyle(fsStayOnTop);
  UpdateHeight();
}

void TqzfmColorPalette::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TqzfmColorPalette::UpdateHeight() {
  int h = pnlTop->Height();
  if (pnlMiddle->Visible()) h += pnlMiddle->Height();
  if (pnlBottom->Visible()) h += pnlBottom->Height();
  SetClientHeight(h);
}

void TqzfmColorPalette::Setup(TqzBackground* ABackground, TPoint P, const TqzBackgroundDlgData& Data) {
  fBackground = ABackground;
  auto releaseAll = [this] {
    fNoFill->SetAllowAllUp(true);
    fNoFill->SetDown(false);
    for (auto& row : fButtons)
      for (TSpeedButton* b : row) {
        b->SetAllowAllUp(true);
        b->SetDown(false);
      }
  };
  if (fBackground) {
    if (fBackground->Mode() == bmNone) {
      fNoFill->SetDown(true);
    } else if (fBackground->Mode() == bmBrush) {
      fCurrentColor = fBackground->Brush()->Color();
      TSpeedButton* match = nullptr;
      for (int c = 0; c < 8 && !match; ++c)
        for (int r = 0; r < 5 && !match; ++r)
          if (ButtonColor(c + 8 * r) == fCurrentColor) match = fButtons[r][c];
      if (match)
        match->SetDown(true);
      else
        releaseAll();
    } else
      releaseAll();
  }
  fPaletteBorder = Data.BorderStyle;
  SetBorderStyle(Data.BorderStyle);
  SetCaption(Data.FormCaption);
  if (Data.NoFillCaption != fNoFill->Caption()) fNoFill->SetCaption(Data.NoFillCaption);
  if (Data.AutoColor != fNoFill->Color()) fNoFill->SetColor(Data.AutoColor);
  const bool bottom = Data.ShowFillEffects || Data.ShowMoreColors;
  pnlBottom->SetVisible(bottom);
  pnlMiddle->SetVisible(bottom);
  UpdateHeight();
  SetLeft(P.X);
  SetTop(P.Y);
  TRect work;
  GetDesktopWorkArea(work);
  if (BoundsRect().Right > work.Right) SetLeft(work.Right - Width());
  if (Left() < work.Left) SetLeft(work.Left);
  if (BoundsRect().Bottom > work.Bottom) SetTop(work.Bottom - Height());
}

bool TqzfmColorPalette::Execute() {
  fResult = 0;
  TWeakRef<TqzfmColorPalette> alive(this);
  Show();
  SetFocus();
  if (ColorPaletteShownHook) ColorPaletteShownHook(this);
  // The loop also ends when the application quits or the palette goes.
  while (alive && fResult == 0 && Application && !Application->Terminated()) Application->HandleMessage();
  if (!alive) return false;
  if (fResult == 0) fResult = 2;
  return fResult == 1;
}

bool ShowColorPalette(TqzBackground* ABackground, TPoint P, const TqzBackgroundDlgData& Data) {
  auto* palette = new TqzfmColorPalette(Application);
  TWeakRef<TqzfmColorPalette> alive(palette);
  bool chosen = false;
  try {
    palette->Setup(ABackground, P, Data);
    chosen = palette->Execute();
  } catch (...) {
    if (alive) delete palette;
    throw;
  }
  if (alive) delete palette;
  return chosen;
}

// --- choosing ---

void TqzfmColorPalette::SetSolidColor(TColor Color) {
  fBackground->BeginUpdate();
  try {
    fBackground->SetMode(bmBrush);
    fBackground->Brush()->SetStyle(bsSolid);
    fBackground->Brush()->SetColor(Color);
  } catch (...) {
    fBackground->EndUpdate();
    throw;
  }
  fBackground->EndUpdate();
}

void TqzfmColorPalette::ButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TControl*>(Sender);
  if (!button) return;
  // Without a background there is nothing to write: nothing was chosen.
  if (!fBackground) {
    fResult = 2;
    return;
  }
  if (button->Tag() == -1)
    fBackground->Clear();
  else
    SetSolidColor(ButtonColor(int(button->Tag())));
  fResult = 1;
}

void TqzfmColorPalette::sBtnMoreColorsClick(TObject*) {
  Dismiss();
  TqzPSColorDialog* dialog = PSColorDialog();
  dialog->SetColor(fCurrentColor);
  if (dialog->Execute() && fBackground) {
    SetSolidColor(dialog->Color());
    fResult = 1;
  } else
    fResult = 2;
}

void TqzfmColorPalette::sBtnFillEffectsClick(TObject*) {
  Dismiss();
  if (Application) Application->ProcessMessages();
  fResult = ShowFillEffectsDialog(fBackground) ? 1 : 2;
}

// --- dismissing ---

void TqzfmColorPalette::Dismiss() {
  if (fResult == 0) fResult = 2;
  Hide();
}

void TqzfmColorPalette::KeyDown(Word& Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt) && (Key == 'M' || Key == 'F')) {
    TSpeedButton* button = Key == 'M' ? sBtnMoreColors : sBtnFillEffects;
    Key = 0;
    if (pnlBottom->Visible()) {
      button->Click();
      return;
    }
    Dismiss();
    return;
  }
  if (Key == VK_ESCAPE || Shift.Contains(ssAlt)) {
    Key = 0;
    Dismiss();
    return;
  }
  TForm::KeyDown(Key, Shift);
}

TqzfmColorPalette::~TqzfmColorPalette() {
  // The window goes in the base's destructor, past this class's WM_DESTROY.
  if (HandleAllocated()) GetSystemMenu(Handle(), true);
}

void TqzfmColorPalette::CreateWnd() {
  TForm::CreateWnd();
  if (HMENU menu = GetSystemMenu(Handle(), false))
    for (UINT command : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_SIZE}) DeleteMenu(menu, command, MF_BYCOMMAND);
}

void TqzfmColorPalette::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY:
      GetSystemMenu(Handle(), true);
      break;
    case WM_KILLFOCUS:
      TForm::WndProc(Message);
      if (Visible()) Dismiss();
      return;
    case WM_NCCALCSIZE:
      TForm::WndProc(Message);
      if (fPaletteBorder == bsNone)
        if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)) InflateRect(params->rgrc[0], -2, -2);
      return;
    case WM_NCPAINT: {
      TForm::WndProc(Message);
      if (fPaletteBorder != bsNone || !HandleAllocated()) return;
      HDC dc = GetWindowDC(Handle());
      if (!dc) return;
      TRect r(0, 0, Width(), Height());
      DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      ReleaseDC(Handle(), dc);
      return;
    }
    default: break;
  }
  TForm::WndProc(Message);
}
