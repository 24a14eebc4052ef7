// The zoom box of the standard preview form.
#include "printing/previewwindow/qzPSPrVwStd.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/UxTheme.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/qzThemeConsts.h"
#include "foundation/qzThemeManager.h"
#include "printing/base/qzPSUtl.h"

IMPLEMENT_CLASS(TqzComboEditStrings)
IMPLEMENT_CLASS(TqzPopupBox)
IMPLEMENT_CLASS(TqzZoomFactorComboEdit)

namespace {
constexpr int kFrameInset = 3;
const char* const kZoomItems[] = {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%",
                                  "Page Width", "Whole Page", "Two Pages", "Four Pages", "Widen to Source Width"};
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
}  // namespace

// --- the strings ---

TqzComboEditStrings::~TqzComboEditStrings() { TqzComboEditStrings::Clear(); }

void TqzComboEditStrings::InsertItem(int Index, const String& S, TObject* AObject) {
  TStringList::InsertItem(Index, S, AObject);
  auto& infos = fBox->fInfos;
  infos.insert(infos.begin() + std::clamp(Index, 0, int(infos.size())), TqzPopupBoxItem());
}

void TqzComboEditStrings::Delete(int Index) {
  auto& infos = fBox->fInfos;
  if (Index >= 0 && Index < int(infos.size())) infos.erase(infos.begin() + Index);
  TStringList::Delete(Index);
}

void TqzComboEditStrings::Clear() {
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
  TStringList::Clear();
}

void TqzComboEditStrings::SetUpdateState(bool Updating) {
  TStringList::SetUpdateState(Updating);
  if (!fBox->HandleAllocated()) return;
  fBox->Perform(WM_SETREDRAW, Updating ? 0 : 1, 0);
  if (!Updating) fBox->Refresh();
}

// --- the list ---

TqzPopupBox::TqzPopupBox(TqzZoomFactorComboEdit* ABox) : TCustomListBox(nullptr), fBox(ABox) {
  TControlStyle style = ControlStyle();
  style.Exclude(csCaptureMouse);
  SetControlStyle(style);
  SetStyle(lbOwnerDrawVariable);
  SetVisible(false);
}

void TqzPopupBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  Params.WindowClassStyle |= CS_SAVEBITS;
  if (TCustomForm* form = GetParentForm(fBox); form && form->HandleAllocated()) Params.WndParent = form->Handle();
}

bool TqzPopupBox::ItemEnabled(int Index) const { return fBox->ItemEnabled(Index); }

void TqzPopupBox::SelectEnabled(int Index) {
  if (Index < 0 || Index >= Items()->Count() || !ItemEnabled(Index)) return;
  if (Index == ItemIndex()) return;
  SetItemIndex(Index);
  fBox->ListSelected(Index);
}

void TqzPopupBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  const bool enabled = ItemEnabled(Index), selected = State.Contains(odSelected);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(selected ? clHighlight : clWindow);
  c->FillRect(Rect);
  int x = Rect.Left + 2;
  if (TCustomImageList* images = fBox->Images()) {
    const int image = fBox->ItemImageIndex(Index);
    if (image >= 0 && image < images->Count()) images->Draw(c, Rect.Left + 1, Rect.Top + 1, image, enabled);
    x = Rect.Left + images->Width() + 5;
  }
  c->Font()->SetColor(!enabled ? clGrayText : selected ? clHighlightText : clWindowText);
  c->Brush()->SetStyle(bsClear);
  TRect text(x, Rect.Top, Rect.Right, Rect.Bottom);
  DrawText(c->Handle(), Items()->Strings(Index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TqzPopupBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case LB_SETCURSEL: {
      const int index = int(Message.WParam);
      if (index < 0 || !ItemEnabled(index)) return;  // no selection of nothing or of a disabled entry
      break;
    }
    case WM_MOUSEMOVE: {
      const int index = ItemAtPos(TPoint(Smallint(LOWORD(Message.LParam)), Smallint(HIWORD(Message.LParam))), true);
      if (index >= 0) SelectEnabled(index);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int index = ItemAtPos(TPoint(Smallint(LOWORD(Message.LParam)), Smallint(HIWORD(Message.LParam))), true);
      if (index < 0 || !ItemEnabled(index)) return;
      SelectEnabled(index);
      return;
    }
    case WM_LBUTTONUP: {
      const TPoint p(Smallint(LOWORD(Message.LParam)), Smallint(HIWORD(Message.LParam)));
      const int index = PtInRect(ClientRect(), p) ? ItemAtPos(p, true) : -1;
      fBox->CloseUp(index >= 0 && ItemEnabled(index));
      return;
    }
    case WM_KEYDOWN: {
      // Up and Down step over disabled entries.
      const Word key = Word(Message.WParam);
      if (key == VK_UP || key == VK_DOWN) {
        const int step = key == VK_UP ? -1 : 1;
        for (int i = ItemIndex() + step; i >= 0 && i < Items()->Count(); i += step)
          if (ItemEnabled(i)) {
            SelectEnabled(i);
            break;
          }
        return;
      }
      break;
    }
    case WM_CONTEXTMENU:
    case CM_HINTSHOW: Message.Result = 1; return;
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    default: break;
  }
  TCustomListBox::WndProc(Message);
}

// --- the box ---

TqzZoomFactorComboEdit::TqzZoomFactorComboEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), fItems(std::make_unique<TqzComboEditStrings>(this)) {
  TControlStyle style = ControlStyle();
  style.Exclude(csFramed);
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  SetBorderStyle(bsNone);
  for (const char* item : kZoomItems) fItems->Add(item);
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
  fList = std::make_unique<TqzPopupBox>(this);
  fList->SetItemHeight(16);
}

TqzZoomFactorComboEdit::~TqzZoomFactorComboEdit() {
  if (fImages) fImages->UnRegisterChanges(&fImageChangeLink);
  fList.reset();
  fItems.reset();
}

void TqzZoomFactorComboEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TqzZoomFactorComboEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) fImages = nullptr;
}

void TqzZoomFactorComboEdit::SetFlat(bool Value) {
  if (Value == fFlat) return;
  fFlat = Value;
  SetBorderStyle(Value ? bsNone : bsSingle);
  RedrawFrame();
}

void TqzZoomFactorComboEdit::SetImages(TCustomImageList* Value) {
  if (fImages) {
    fImages->UnRegisterChanges(&fImageChangeLink);
    fImages->RemoveFreeNotification(this);
  }
  fImages = Value;
  if (fImages) {
    fImageChangeLink.SetOnChange(TNotifyEvent(this, &TqzZoomFactorComboEdit::ImageListChange));
    fImages->RegisterChanges(&fImageChangeLink);
    fImages->FreeNotification(this);
    fList->SetItemHeight(fImages->Height() + 2);
  }
}

// A changed image list (new pictures or another size): the list's rows follow, the box shows them anew.
void TqzZoomFactorComboEdit::ImageListChange(TObject*) {
  if (!fImages) return;
  fList->SetItemHeight(fImages->Height() + 2);
  fList->Invalidate();
  Invalidate();
}

void TqzZoomFactorComboEdit::SetItemIndex(int Value) {
  Value = std::clamp(Value, -1, fItems->Count() - 1);
  if (Value == fItemIndex) return;
  fItemIndex = Value;
  SetText(Value >= 0 ? fItems->Strings(Value) : String());
}

bool TqzZoomFactorComboEdit::ItemEnabled(int Index) const {
  return Index >= 0 && Index < int(fInfos.size()) && fInfos[size_t(Index)].Enabled;
}
void TqzZoomFactorComboEdit::SetItemEnabled(int Index, bool Value) {
  if (Index >= 0 && Index < int(fInfos.size())) fInfos[size_t(Index)].Enabled = Value;
}
int TqzZoomFactorComboEdit::ItemImageIndex(int Index) const {
  return Index >= 0 && Index < int(fInfos.size()) ? fInfos[size_t(Index)].ImageIndex : -1;
}
void TqzZoomFactorComboEdit::SetItemImageIndex(int Index, int Value) {
  if (Index >= 0 && Index < int(fInfos.size())) fInfos[size_t(Index)].ImageIndex = Value;
}

void TqzZoomFactorComboEdit::SetText(const String& Value) {
  TCustomEdit::SetText(Value);
  FollowText();
}

void TqzZoomFactorComboEdit::Change() {
  // The list writing an item's text into the box is no change of the user's.
  if (!fListWriting) TCustomEdit::Change();
}

void TqzZoomFactorComboEdit::FollowText() {
  for (int i = 0; i < fItems->Count(); ++i)
    if (TextEqual(fItems->Strings(i), Text())) {
      fItemIndex = i;
      return;
    }
}

void TqzZoomFactorComboEdit::ListSelected(int Index) {
  if (!ItemEnabled(Index)) return;
  fListWriting = true;
  try {
    SetText(fItems->Strings(Index));
  } catch (...) {
    fListWriting = false;
    throw;
  }
  fListWriting = false;
}

TRect TqzZoomFactorComboEdit::ButtonRect() {
  TRect r(0, 0, Width(), Height());
  InflateRect(r, -kFrameInset, -kFrameInset);
  r.Left = r.Right - ButtonWidth();
  return r;
}

void TqzZoomFactorComboEdit::DropDown() {
  if (fList->Visible()) return;
  fDroppedDown = true;
  SelectAll();
  fList->Items()->Assign(fItems.get());
  const int h = fList->ItemHeight() * fDropDownCount + 4, w = Width();
  fList->SetColor(Color());
  fList->SetFont(Font());
  int selected = -1;
  for (int i = 0; i < fItems->Count(); ++i)
    if (TextEqual(fItems->Strings(i), Text())) selected = i;
  fList->SetItemIndex(selected);
  const TPoint origin = ClientToScreen(TPoint(0, 0)) - TPoint(kFrameInset, kFrameInset);
  TRect work;
  GetMonitorWorkAreaAtPoint(origin, work);
  int left = origin.X;
  if (left + w > work.Right) left = work.Right - w;
  if (left < work.Left) left = work.Left;
  int top = origin.Y + Height();
  if (top + h > GetSystemMetrics(SM_CYSCREEN)) {
    top = origin.Y - h;
    if (top < 1) top = 0;
  }
  fList->SetParentWindow(GetParentForm(this) && GetParentForm(this)->HandleAllocated() ? GetParentForm(this)->Handle()
                                                                                      : nullptr);
  fList->SetBounds(left, top, w, h);
  fList->HandleNeeded();
  fList->SetVisible(true);
  SetWindowPos(fList->Handle(), HWND_TOPMOST, left, top, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
  RedrawFrame();
  if (fOnDropDown) fOnDropDown(this);
}

void TqzZoomFactorComboEdit::CloseUp(bool Accept) {
  if (!fList->Visible()) return;
  fDroppedDown = false;
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  fList->SetVisible(false);
  if (fList->HandleAllocated()) ShowWindow(fList->Handle(), SW_HIDE);
  const int index = fList->ItemIndex();
  if (Accept && index >= 0 && ItemEnabled(index)) SetText(fItems->Strings(index));
  if (fOnCloseUp) fOnCloseUp(this, Accept);
  if (Accept) Click();
  Invalidate();
  RedrawFrame();
}

bool TqzZoomFactorComboEdit::HandleKey(TMessage& Message) {
  const Word key = Word(Message.WParam);
  const bool alt = (Message.LParam & 0x20000000) != 0;
  if ((key == VK_F4 && !alt) || (alt && (key == VK_F4 || key == VK_DOWN))) {
    if (fDroppedDown)
      CloseUp(false);
    else
      DropDown();
    return true;
  }
  if (!alt && key == VK_RETURN && fDroppedDown) {
    CloseUp(true);
    return true;
  }
  if (!alt && key == VK_ESCAPE) {
    if (fDroppedDown)
      CloseUp(false);
    else
      SetText(fTextOnEntry);
    return true;
  }
  if ((key == VK_UP || key == VK_DOWN) && fList->Visible()) {
    fList->Perform(WM_KEYDOWN, key, Message.LParam);
    return true;
  }
  return false;
}

void TqzZoomFactorComboEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // The key rules apply to key-down messages only; typed characters go to the edit.
      if (HandleKey(Message)) return;
      const Word key = Word(Message.WParam);
      const bool plain = Message.Msg == WM_KEYDOWN && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0;
      TCustomEdit::WndProc(Message);
      if (plain && (key == VK_UP || key == VK_DOWN)) {
        const int step = key == VK_UP ? -1 : 1;
        for (int i = fItemIndex + step; i >= 0 && i < fItems->Count(); i += step)
          if (ItemEnabled(i)) {
            SetItemIndex(i);
            break;
          }
      }
      return;
    }
    case WM_CHAR:
      // Enter and Esc were handled as keys.
      if (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) return;
      break;
    case WM_SETTEXT:
      TCustomEdit::WndProc(Message);
      FollowText();
      return;
    case WM_SETFOCUS:
      fTextOnEntry = Text();
      TCustomEdit::WndProc(Message);
      RedrawFrame();
      return;
    case WM_KILLFOCUS:
      TCustomEdit::WndProc(Message);
      fButtonPressed = false;
      CloseUp(false);
      RedrawFrame();
      return;
    case WM_CAPTURECHANGED:
    case WM_NCLBUTTONUP:
      fButtonPressed = false;
      break;
    case WM_NCCALCSIZE:
      if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)) {
        InflateRect(params->rgrc[0], -kFrameInset, -kFrameInset);
        params->rgrc[0].Right -= ButtonWidth();
      }
      Message.Result = 0;
      return;
    case WM_NCPAINT: NCPaint(); return;
    case WM_NCHITTEST: {
      TCustomEdit::WndProc(Message);
      TRect w;
      GetWindowRect(Handle(), w);
      const TPoint p(Smallint(LOWORD(Message.LParam)) - w.Left, Smallint(HIWORD(Message.LParam)) - w.Top);
      if (PtInRect(ButtonRect(), p)) Message.Result = HTBORDER;
      return;
    }
    case WM_NCLBUTTONDOWN:
      if (Message.WParam == HTBORDER) {
        if (CanFocus() && !Focused()) SetFocus();
        fButtonPressed = true;
        if (fDroppedDown)
          CloseUp(false);
        else
          DropDown();
        return;
      }
      break;
    case WM_NCMOUSEMOVE:
      if (Message.WParam != HTBORDER) fButtonPressed = false;
      break;
    case CM_CANCELMODE:
      if (reinterpret_cast<TControl*>(Message.LParam) != this &&
          reinterpret_cast<TControl*>(Message.LParam) != fList.get())
        CloseUp(false);
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      fMouseInside = Message.Msg == CM_MOUSEENTER;
      TCustomEdit::WndProc(Message);
      RedrawFrame();
      return;
    case CM_ENABLEDCHANGED:
      TCustomEdit::WndProc(Message);
      RedrawFrame();
      return;
    case WM_CONTEXTMENU:
    case WM_RBUTTONUP:
      if (fDroppedDown) {
        DefaultHandler(Message);
        return;
      }
      break;
    case CM_HINTSHOW:
      if (fDroppedDown) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomEdit::WndProc(Message);
}

void TqzZoomFactorComboEdit::RedrawFrame() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TqzZoomFactorComboEdit::Highlighted() {
  TCustomForm* form = GetParentForm(this);
  return fFlat && (Focused() || (fMouseInside && form && form->Active()));
}

void TqzZoomFactorComboEdit::NCPaint() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  TRect r(0, 0, Width(), Height());
  auto ring = [&](TColor c) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(c));
    FrameRect(dc, r, b);
    DeleteObject(b);
    InflateRect(r, -1, -1);
  };
  if (fFlat) {
    const bool hot = Highlighted();
    if (hot) {
      TRect e = r;
      DrawEdge(dc, e, BDR_SUNKENOUTER, BF_RECT);
      InflateRect(r, -1, -1);
    } else
      ring(clBtnFace);
    ring(!Enabled() && !hot ? clWindow : clBtnFace);
    ring(clWindow);
  } else if (HTHEME edit = AreThemesActive() ? GetOpenTheme(totEdit) : nullptr) {
    // The style's edit frame over the three rings only.
    const int saved = SaveDC(dc);
    TRect inner = r;
    InflateRect(inner, -kFrameInset, -kFrameInset);
    ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
    DrawThemeBackground(edit, dc, EP_EDITTEXT, Enabled() ? ETS_NORMAL : ETS_DISABLED, r, nullptr);
    RestoreDC(dc, saved);
  } else {
    TRect e = r;
    DrawEdge(dc, e, EDGE_SUNKEN, BF_RECT);
    InflateRect(r, -2, -2);
    ring(clWindow);
  }
  TRect button = ButtonRect();
  TPoint mouse;
  TRect window;
  const bool overButton = GetCursorPos(mouse) && GetWindowRect(Handle(), window) &&
                          PtInRect(button, TPoint(mouse.X - window.Left, mouse.Y - window.Top));
  if (HTHEME combo = AreThemesActive() ? GetOpenTheme(totComboBox) : nullptr) {
    const int state = !Enabled()                                      ? CBXS_DISABLED
                      : fDroppedDown || (fButtonPressed && overButton) ? CBXS_PRESSED
                      : overButton                                     ? CBXS_HOT
                                                                       : CBXS_NORMAL;
    DrawThemeBackground(combo, dc, CP_DROPDOWNBUTTON, state, button, nullptr);
  } else {
    UINT state = DFCS_SCROLLCOMBOBOX | DFCS_FLAT;
    const bool pressed = fDroppedDown || fButtonPressed;
    if (pressed) state |= DFCS_PUSHED;
    if (!Enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, button, DFC_SCROLL, state);
    TRect edge = button;
    DrawEdge(dc, edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  ExcludeClipRect(dc, button.Left, button.Top, button.Right, button.Bottom);
  ReleaseDC(Handle(), dc);
}
