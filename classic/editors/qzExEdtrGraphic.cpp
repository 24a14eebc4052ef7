// The popup toolbar and the graphic editor.
// One family of the extended classic editors: their interface is qzExEdtr.h,
// their shared resources and routines are in qzExEdtr.cpp.
#include "classic/editors/qzExEdtr.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "classic/editors/qzCommon.h"
#include "classic/editors/qzEdStr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// Popup toolbar
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPopupToolBarWindow)
IMPLEMENT_CLASS(TqzPopupToolBar)

TqzPopupToolBarWindow::TqzPopupToolBarWindow(TqzInplaceGraphicEdit* Editor) : fEditor(Editor) {}

TqzPopupToolBarWindow::~TqzPopupToolBarWindow() = default;

void TqzPopupToolBarWindow::Assign(const TPersistent* Source) {
  const auto* s = dynamic_cast<const TqzPopupToolBarWindow*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  fAlignment = s->fAlignment;
  fButtons = s->fButtons;
  fCustomButtonCaption = s->fCustomButtonCaption;
  SetCustomButtonGlyph(s->fCustomButtonGlyph.get());
  SetIsPopupMenu(s->fIsPopupMenu);
  fShowCaptions = s->fShowCaptions;
  fVisible = s->fVisible;
}

TBitmap* TqzPopupToolBarWindow::GetCustomButtonGlyph() {
  if (!fCustomButtonGlyph) fCustomButtonGlyph = std::make_unique<TBitmap>();
  return fCustomButtonGlyph.get();
}

void TqzPopupToolBarWindow::SetCustomButtonGlyph(const TBitmap* Value) {
  if (!Value) {
    fCustomButtonGlyph.reset();
  } else {
    GetCustomButtonGlyph()->Assign(Value);
  }
}

void TqzPopupToolBarWindow::SetIsPopupMenu(bool Value) {
  fIsPopupMenu = Value;
  if (fEditor && fEditor->PopupToolBar()) fEditor->PopupToolBar()->SetIsMenu(Value);
}

namespace {

constexpr TPoint kPosNotSet{-10000, -10000};
constexpr NativeInt kSeparatorTag = 0x7FFFFFFF;

}  // namespace

TqzPopupToolBar::TqzPopupToolBar(TComponent* AOwner) : TForm(AOwner), fClipboardFormat(CF_PICTURE) {
  SetCaption(qzEdLoadStr(sqzEdToolbox));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetFormStyle(fsStayOnTop);
  SetShowHint(true);
  for (Integer i = 0; i < qzToolCommandCount; ++i) {
    auto* b = new TSpeedButton(this);
    b->SetParent(this);
    b->SetFlat(true);
    b->SetMargin(4);
    b->SetTag(i);
    b->SetHint(qzToolHints[size_t(i)]);
    if (i < 6) {
      if (TImageList* images = qzToolImages()) {
        TBitmap glyph;
        images->GetBitmap(i, &glyph);
        b->SetGlyph(&glyph);
      }
    } else {
      TBitmap face(16, 16);
      face.Canvas()->Brush()->SetColor(clBtnFace);
      face.Canvas()->FillRect(TRect(0, 0, 16, 16));
      b->SetGlyph(&face);
    }
    b->SetOnClick(TNotifyEvent(this, &TqzPopupToolBar::ButtonClick));
    fButtons[size_t(i)] = b;
  }
}

TqzPopupToolBar::~TqzPopupToolBar() {
  if (fInClipboardChain) Clipboard()->RemoveChangeListener(TNotifyEvent(this, &TqzPopupToolBar::ClipboardChanged));
}

TControl* TqzPopupToolBar::OwnerEditor() const { return dynamic_cast<TControl*>(Owner()); }

void TqzPopupToolBar::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TqzPopupToolBar::CreateWnd() {
  TForm::CreateWnd();
  if (!fInClipboardChain) {
    Clipboard()->AddChangeListener(TNotifyEvent(this, &TqzPopupToolBar::ClipboardChanged));
    fInClipboardChain = true;
  }
}

void TqzPopupToolBar::DestroyWnd() {
  if (fInClipboardChain) {
    Clipboard()->RemoveChangeListener(TNotifyEvent(this, &TqzPopupToolBar::ClipboardChanged));
    fInClipboardChain = false;
  }
  TForm::DestroyWnd();
}

void TqzPopupToolBar::ClipboardChanged(TObject*) { UpdateButtonStates(); }

void TqzPopupToolBar::ButtonClick(TObject* Sender) {
  auto* b = dynamic_cast<TSpeedButton*>(Sender);
  if (b && fOnButtonClick) fOnButtonClick(this, Integer(b->Tag()));
}

void TqzPopupToolBar::SetAlignment(TqzPopupToolBarAlignment Value) {
  if (fAlignment == Value) return;
  fAlignment = Value;
  UpdateLayout();
}

void TqzPopupToolBar::SetButtons(TqzPopupToolBarButtons Value) {
  if (fButtonSet == Value) return;
  fButtonSet = Value;
  UpdateLayout();
}

void TqzPopupToolBar::SetCustomCaption(const String& Value) {
  if (fCustomCaption == Value) return;
  fCustomCaption = Value;
  UpdateLayout();
}

void TqzPopupToolBar::SetCustomGlyph(const TBitmap* Value) {
  if (Value && !Value->Empty()) fButtons[ptbCustom]->SetGlyph(Value);
}

void TqzPopupToolBar::SetShowCaptions(bool Value) {
  if (fShowCaptions == Value) return;
  fShowCaptions = Value;
  UpdateLayout();
}

void TqzPopupToolBar::UpdateLayout() {
  const bool vertical = fAlignment == ptaLeft || fAlignment == ptaRight;
  const bool captions = fShowCaptions && vertical;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  Integer h = 22;
  if (captions) h = std::max<Integer>(22, canvas->TextHeight("Wg") + 9);
  Integer w = h + 1;
  Integer widest = 0, count = 0;
  for (Integer i = 0; i < qzToolCommandCount; ++i) {
    TSpeedButton* b = fButtons[size_t(i)];
    if (!fButtonSet.Contains(TqzPopupToolBarButton(i))) continue;
    String caption;
    if (captions) caption = i == ptbCustom ? fCustomCaption : qzToolCaptions[size_t(i)];
    b->SetCaption(caption);
    widest = std::max<Integer>(widest, canvas->TextWidth(caption));
    ++count;
  }
  if (vertical) {
    w += widest;
    SetClientWidth(w);
    SetClientHeight(h * count);
  } else {
    SetClientHeight(h);
    SetClientWidth(w * count);
  }
  Integer x = 0, y = 0;
  for (Integer i = 0; i < qzToolCommandCount; ++i) {
    TSpeedButton* b = fButtons[size_t(i)];
    if (!fButtonSet.Contains(TqzPopupToolBarButton(i))) {
      b->SetVisible(false);
      continue;
    }
    b->SetBounds(x, y, w, h);
    b->SetVisible(true);
    if (vertical) {
      y += h;
    } else {
      x += w;
    }
  }
  UpdateButtonStates();
}

void TqzPopupToolBar::UpdateButtonStates() {
  const bool canPaste = !fReadOnly && Clipboard()->HasFormat(fClipboardFormat);
  fButtons[ptbCut]->SetEnabled(!fEmpty && !fReadOnly);
  fButtons[ptbDelete]->SetEnabled(!fEmpty && !fReadOnly);
  fButtons[ptbCopy]->SetEnabled(!fEmpty);
  fButtons[ptbSave]->SetEnabled(!fEmpty);
  fButtons[ptbPaste]->SetEnabled(canPaste);
  fButtons[ptbLoad]->SetEnabled(!fReadOnly);
  fButtons[ptbCustom]->SetEnabled(true);
  if (fIsMenu && fMenu) {
    // Menu positions 0-3 are Cut..Delete, 5 and 6 Load and Save (4 is a separator).
    constexpr std::array<std::pair<int, int>, 6> items = {{{0, ptbCut}, {1, ptbCopy}, {2, ptbPaste},
                                                           {3, ptbDelete}, {5, ptbLoad}, {6, ptbSave}}};
    for (auto [item, button] : items)
      if (item < fMenu->Items()->Count()) fMenu->Items()->Items(item)->SetEnabled(fButtons[size_t(button)]->Enabled());
  }
}

void TqzPopupToolBar::PlaceNear(TPoint P) {
  TRect area;
  GetWorkAreaAt(P, area);
  TControl* editor = OwnerEditor();
  const Integer ew = editor ? editor->Width() : 0, eh = editor ? editor->Height() : 0;
  const Integer w = Width(), h = Height();
  Integer x = P.X, y = P.Y;
  switch (fAlignment) {
    case ptaLeft:
      x = P.X - w;
      if (x < area.Left) x = P.X + ew;
      break;
    case ptaRight:
      x = P.X + ew;
      if (x + w > area.Right) x = P.X - w;
      break;
    case ptaTop:
      y = P.Y - h;
      if (y < area.Top) y = P.Y + eh;
      break;
    case ptaBottom:
      y = P.Y + eh;
      if (P.Y > area.Bottom) y = P.Y - h;
      break;
  }
  if (x + w > area.Right) x = area.Right - w;
  if (x < area.Left) x = area.Left;
  if (y + h > area.Bottom) y = area.Bottom - h;
  if (y < area.Top) y = area.Top;
  SetBounds(x, y, w, h);
}

bool TqzPopupToolBar::IsShown() { return HandleAllocated() && IsWindowVisible(Handle()); }

void TqzPopupToolBar::ShowToolBar() {
  if (!fCanShow || fClosedByUser) return;
  HandleNeeded();
  SendMessage(Handle(), WM_NCACTIVATE, 1, 0);
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TqzPopupToolBar::HideToolBar() {
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TqzPopupToolBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_ACTIVATE:
      if (TControl* editor = OwnerEditor())
        if (TCustomForm* form = GetParentForm(editor); form && form->HandleAllocated())
          SendMessage(form->Handle(), WM_NCACTIVATE, 1, 0);
      TForm::WndProc(Message);
      UpdateButtonStates();
      return;
    case WM_CLOSE:
      TForm::WndProc(Message);
      fClosedByUser = true;
      HideToolBar();
      return;
    case WM_KILLFOCUS: {
      TForm::WndProc(Message);
      auto* editor = dynamic_cast<TWinControl*>(OwnerEditor());
      const HWND to = reinterpret_cast<HWND>(Message.WParam);
      if (!(editor && editor->HandleAllocated() && to == editor->Handle())) HideToolBar();
      return;
    }
    case CM_SHOWINGCHANGED:
      // Shown and hidden only through ShowWindow.
      return;
    default:
      TForm::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// Graphic editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzGraphicEditViewData)
IMPLEMENT_CLASS(TqzInplaceGraphicEdit)

TRect qzPictureRect(const TRect& Area, Integer Width, Integer Height, bool Stretch, bool Center) {
  TRect r(Area.Left, Area.Top, Area.Left + Width, Area.Top + Height);
  if (Width <= 0 || Height <= 0) return r;
  const Integer aw = Area.Width(), ah = Area.Height();
  if (Stretch) {
    // Compare aw / ah with Width / Height without dividing.
    if (Int64(aw) * Height >= Int64(Width) * ah) {
      r.Right = r.Left + Integer(Int64(Width) * ah / Height);
      r.Bottom = r.Top + ah;
    } else {
      r.Right = r.Left + aw;
      r.Bottom = r.Top + Integer(Int64(Height) * aw / Width);
    }
  } else if (Center) {
    OffsetRect(r, (aw - Width) / 2, (ah - Height) / 2);
  }
  return r;
}

TClass TqzInplaceGraphicEditMeta::GetViewDataClass() const { return TqzGraphicEditViewData::StaticClass(); }

void TqzInplaceGraphicEditMeta::CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const {
  auto* d = static_cast<TqzGraphicEditViewData*>(ViewData);
  TqzInplaceEditMeta::CalcViewInfo(ViewData, AutoHeight && !IsPictureEmpty(d->Picture), Info);
}

void TqzInplaceGraphicEditMeta::GetContentSize(TqzEditViewData* ViewData, TRect& Size) const {
  auto* d = static_cast<TqzGraphicEditViewData*>(ViewData);
  if (IsPictureEmpty(d->Picture)) {
    TqzInplaceEditMeta::GetContentSize(ViewData, Size);
    return;
  }
  Size = TRect(0, 0, d->Picture->Width(), d->Picture->Height());
}

namespace {

// Draws the picture of the view data into Rect of the canvas.
void DrawPictureContent(TCanvas* canvas, const TRect& Rect, TqzGraphicEditViewData* d, bool hosted) {
  HDC dc = canvas->Handle();
  TRect r = Rect;
  if (IsPictureEmpty(d->Picture)) {
    if (!hosted && d->Focused) {
      FrameRect(dc, r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(r, -1, -1);
    }
    const String text = VarIsStr(d->Value) ? VarToStr(d->Value) : String();
    if (!text.empty()) {
      Word flags = qzdtCenter | qzdtVCenter;
      if (d->Transparent) flags |= qzdtTransparent;
      DrawCellText(dc, text, Integer(Utf8Length(text)), r, r, flags, d->Brush, d->FontHandle, d->BackColor,
                   d->FontColor, nullptr);
    } else {
      FillRect(dc, r, d->Brush);
    }
    return;
  }
  TGraphic* graphic = d->Picture->Graphic();
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  const bool hadClip = GetClipRgn(dc, saved) == 1;
  if (!hosted && d->Focused) {
    FrameRect(dc, r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(r, -1, -1);
  }
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  const TRect area(r.Left + d->TextOffsets.Left, r.Top + d->TextOffsets.Top, r.Right - d->TextOffsets.Right,
                   r.Bottom - d->TextOffsets.Bottom);
  const TRect pic = qzPictureRect(area, graphic->Width(), graphic->Height(), d->Stretch, d->Center);
  if (graphic->Transparent()) {
    if (d->TransparentBitmap && !d->BufferBitmap) {
      TBitmap* b = d->TransparentBitmap;
      SetBitmapSize(b, r.Width(), r.Height());
      FillRect(b->Canvas()->Handle(), TRect(0, 0, r.Width(), r.Height()), d->Brush);
      TRect inner = pic;
      OffsetRect(inner, -r.Left, -r.Top);
      graphic->Draw(b->Canvas(), inner);
      BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
    } else {
      FillRect(dc, r, d->Brush);
      graphic->Draw(canvas, pic);
    }
  } else {
    graphic->Draw(canvas, pic);
    ExcludeClipRect(dc, pic.Left, pic.Top, pic.Right, pic.Bottom);
    FillRect(dc, r, d->Brush);
  }
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  DeleteObject(saved);
}

}  // namespace

bool TqzInplaceGraphicEditMeta::DrawContent(HDC DC, const TRect& Rect, bool, TqzEditViewData* ViewData) const {
  auto* d = static_cast<TqzGraphicEditViewData*>(ViewData);
  if (d->MeasureOnly) {
    d->MeasuredLineCount = 1;
    d->MeasuredHeight = d->Stretch || IsPictureEmpty(d->Picture) ? 0 : d->Picture->Height();
    return true;
  }
  const int savedDC = SaveDC(DC);
  {
    TqzSharedCanvasLock lock(DC);
    TCanvas* target = lock.Canvas();
    const bool buffered = !d->Transparent && (d->ShowShadow || d->BufferBitmap);
    std::unique_ptr<TBitmap> ownBuffer;
    TRect r = Rect;
    if (buffered) {
      TBitmap* buffer = d->BufferBitmap;
      if (!buffer) {
        ownBuffer = std::make_unique<TBitmap>();
        buffer = ownBuffer.get();
      }
      SetBitmapSize(buffer, Rect.Width(), Rect.Height());
      target = buffer->Canvas();
      r = TRect(0, 0, Rect.Width(), Rect.Height());
    }
    DrawPictureContent(target, r, d, IsInplace());
    if (d->ShowShadow) FillDithered(target->Handle(), r, TColor(d->ShadowColor));
    if (buffered) BitBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), target->Handle(), 0, 0, SRCCOPY);
  }
  RestoreDC(DC, savedDC);
  return true;
}

TqzInplaceGraphicEdit::TqzInplaceGraphicEdit(TComponent* AOwner)
    : TqzInplaceEdit(AOwner, StaticClass(), false),
      fPicture(std::make_unique<TPicture>()),
      fClipboardFormat(CF_PICTURE),
      fPopupToolBar(new TqzPopupToolBar(this)),
      fPopupToolBarWindow(std::make_unique<TqzPopupToolBarWindow>(this)) {
  fPicture->SetOnChange(TNotifyEvent(this, &TqzInplaceGraphicEdit::PictureChanged));
  fPopupToolBar->SetIsMenu(fPopupToolBarWindow->IsPopupMenu());
  fPopupToolBar->SetOnButtonClick(TqzPopupToolBarClickEvent(this, &TqzInplaceGraphicEdit::ToolBarClick));
  SetBounds(Left(), Top(), 140, 100);
  SetAutoSize(false);
  SetParentColor(false);
}

TqzInplaceGraphicEdit::~TqzInplaceGraphicEdit() {
  fPicture->SetOnChange(nullptr);
}

void TqzInplaceGraphicEdit::DoCustomClick() {
  if (fOnCustomClick) fOnCustomClick(this);
}

void TqzInplaceGraphicEdit::DoAssignPicture(TPicture*& Picture) {
  if (fOnAssignPicture) fOnAssignPicture(this, Picture);
}

TGraphicClass TqzInplaceGraphicEdit::GetGraphicClass() {
  TGraphicClass cls = nullptr;
  if (fOnGetGraphicClass) fOnGetGraphicClass(this, cls);
  return cls;
}

void TqzInplaceGraphicEdit::SetEditValue(const Variant& Value) {
  const bool modified = GetModified();
  SetInternalChange(true);
  struct Restore {
    TqzInplaceGraphicEdit* e;
    bool modified;
    ~Restore() {
      e->SetInternalChange(false);
      e->SetModified(modified);
    }
  } restore{this, modified};
  if ((VarIsStr(Value) || VarIsBytes(Value)) && VarToStr(Value).empty()) {
    fPicture->Assign(nullptr);
  } else {
    LoadPictureFromVariant(fPicture.get(), GetGraphicClass(), Value);
  }
}

void TqzInplaceGraphicEdit::GetDataValue(Variant& Value, bool) { Value = Variant(Text()); }

void TqzInplaceGraphicEdit::GetEditValue(Variant& Value) {
  TPicture* picture = fPicture.get();
  DoAssignPicture(picture);
  Value = VarFromObject(picture ? picture->Graphic() : nullptr);
}

TqzEditViewData* TqzInplaceGraphicEdit::CreateViewData(bool FromData) {
  auto* d = static_cast<TqzGraphicEditViewData*>(TqzInplaceEdit::CreateViewData(FromData));
  d->Center = fCenter;
  d->Picture = fPicture.get();
  d->QuickDraw = fQuickDraw;
  d->Stretch = fStretch;
  if (!IsPictureEmpty(fPicture.get()) && fPicture->Graphic()->Transparent() && !fTransparentBitmap)
    fTransparentBitmap = std::make_unique<TBitmap>();
  d->TransparentBitmap = fTransparentBitmap.get();
  return d;
}

bool TqzInplaceGraphicEdit::ToolBarFocused() {
  if (!fPopupToolBar->HandleAllocated()) return false;
  const HWND focus = GetFocus();
  return focus && (focus == fPopupToolBar->Handle() || IsChild(fPopupToolBar->Handle(), focus));
}

bool TqzInplaceGraphicEdit::IsFocused() { return TqzInplaceEdit::IsFocused() || ToolBarFocused(); }

void TqzInplaceGraphicEdit::DoFocusIn() {
  TqzInplaceEdit::DoFocusIn();
  if (!fDblClickActivate) ShowPopupToolBar();
}

void TqzInplaceGraphicEdit::DoFocusOut(TMessage& Message) {
  if (!ToolBarFocused()) fPopupToolBar->HideToolBar();
  TqzInplaceEdit::DoFocusOut(Message);
}

void TqzInplaceGraphicEdit::SetCenter(bool Value) {
  fCenter = Value;
  PictureChanged(nullptr);
}

void TqzInplaceGraphicEdit::SetStretch(bool Value) {
  fStretch = Value;
  PictureChanged(nullptr);
}

void TqzInplaceGraphicEdit::SetGraphicTransparency(TqzGraphicEditTransparency Value) {
  fGraphicTransparency = Value;
  const bool was = InternalChange();
  SetInternalChange(true);
  PictureChanged(nullptr);
  SetInternalChange(was);
}

void TqzInplaceGraphicEdit::SetPopupToolbarPosStored(bool Value) {
  fPopupToolbarPosStored = Value;
  if (!Value) fStoredPos = kPosNotSet;
}

void TqzInplaceGraphicEdit::PictureChanged(TObject*) {
  StyleChanged();
  if (fGraphicTransparency != gtDefault && !IsPictureEmpty(fPicture.get())) {
    TNotifyEvent handler = fPicture->OnChange();
    fPicture->SetOnChange(nullptr);
    fPicture->Graphic()->SetTransparent(fGraphicTransparency == gtTransparent);
    fPicture->SetOnChange(handler);
  }
  if (!InternalChange() && !ComponentState().Contains(csLoading)) {
    Change();
    SetModified(true);
  }
}

void TqzInplaceGraphicEdit::CopyToClipboard() {
  if (fPicture->Graphic()) Clipboard()->Assign(fPicture.get());
}

void TqzInplaceGraphicEdit::CutToClipboard() {
  CopyToClipboard();
  if (IsEditable()) ClearPicture();
}

void TqzInplaceGraphicEdit::ClearPicture() {
  if (CanModify()) fPicture->SetGraphic(nullptr);
}

void TqzInplaceGraphicEdit::PasteFromClipboard() {
  if (!IsEditable() || !Clipboard()->HasFormat(fClipboardFormat) || !CanModify()) return;
  if (fClipboardFormat == CF_PICTURE && Clipboard()->HasFormat(CF_BITMAP)) {
    fPicture->Bitmap()->Assign(Clipboard());
  } else {
    fPicture->Assign(Clipboard());
  }
}

void TqzInplaceGraphicEdit::LoadFromFile() {
  if (!CanModify()) return;
  TOpenPictureDialog dialog(nullptr);
  if (!fCustomFilter.empty()) dialog.SetFilter(fCustomFilter);
  if (dialog.Execute()) fPicture->LoadFromFile(dialog.FileName());
}

void TqzInplaceGraphicEdit::SaveToFile() {
  if (!fPicture->Graphic()) return;
  TSavePictureDialog dialog(Application);
  TGraphicClass cls = fPicture->Graphic()->ClassType();
  dialog.SetFilter(!fCustomFilter.empty() ? fCustomFilter : GraphicFilter(cls));
  dialog.SetDefaultExt(GraphicExtension(cls));
  if (dialog.Execute()) fPicture->SaveToFile(dialog.FileName());
}

void TqzInplaceGraphicEdit::RunCommand(Integer Index) {
  switch (Index) {
    case ptbCut: CutToClipboard(); break;
    case ptbCopy: CopyToClipboard(); break;
    case ptbPaste: PasteFromClipboard(); break;
    case ptbDelete: ClearPicture(); break;
    case ptbLoad: LoadFromFile(); break;
    case ptbSave: SaveToFile(); break;
    case ptbCustom: DoCustomClick(); break;
    default: return;
  }
  PrepareToolBar();
  fPopupToolBar->UpdateLayout();
}

void TqzInplaceGraphicEdit::ToolBarClick(TObject*, Integer Index) { RunCommand(Index); }

void TqzInplaceGraphicEdit::MenuItemClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) RunCommand(Integer(item->Tag()));
}

void TqzInplaceGraphicEdit::PrepareToolBar() {
  TqzPopupToolBarWindow* s = fPopupToolBarWindow.get();
  TqzPopupToolBar* bar = fPopupToolBar;
  if (s->IsPopupMenu()) {
    TPopupMenu* menu = bar->Menu();
    if (!menu) {
      menu = new TPopupMenu(bar);
      menu->SetImages(qzToolImages());
      const int order[] = {ptbCut, ptbCopy, ptbPaste, ptbDelete, -1, ptbLoad, ptbSave, -1, ptbCustom};
      for (int command : order) {
        auto* item = new TMenuItem(menu);
        if (command < 0) {
          item->SetCaption("-");
          item->SetTag(kSeparatorTag);
        } else {
          item->SetCaption(qzToolCaptions[size_t(command)]);
          item->SetImageIndex(command < ptbCustom ? command : -1);
          item->SetTag(command);
          item->SetOnClick(TNotifyEvent(this, &TqzInplaceGraphicEdit::MenuItemClick));
        }
        menu->Items()->Add(item);
      }
      bar->SetMenu(menu);
    }
    TMenuItem* items = menu->Items();
    const TqzPopupToolBarButtons b = s->Buttons();
    const int commandAt[] = {ptbCut, ptbCopy, ptbPaste, ptbDelete, -1, ptbLoad, ptbSave, -1, ptbCustom};
    for (int i = 0; i < 9; ++i)
      if (commandAt[i] >= 0) items->Items(i)->SetVisible(b.Contains(TqzPopupToolBarButton(commandAt[i])));
    items->Items(4)->SetVisible(b.Contains(ptbLoad) || b.Contains(ptbSave));
    items->Items(7)->SetVisible(b.Contains(ptbCustom));
    items->Items(8)->SetCaption(s->CustomButtonCaption());
  } else {
    bar->SetCanShow(s->Visible());
    bar->SetCustomCaption(s->CustomButtonCaption());
    if (s->HasCustomButtonGlyph()) bar->SetCustomGlyph(s->CustomButtonGlyph());
    bar->Font()->Assign(Font());
    bar->SetShowCaptions(s->ShowCaptions());
    bar->SetAlignment(s->Alignment());
    bar->SetButtons(s->Buttons());
  }
  bar->SetClipboardFormat(fClipboardFormat);
  bar->SetEmpty(IsPictureEmpty(fPicture.get()));
  bar->SetReadOnly(!IsEditable());
}

void TqzInplaceGraphicEdit::ShowPopupToolBar() {
  TqzPopupToolBarWindow* s = fPopupToolBarWindow.get();
  if (s->IsPopupMenu() || !s->Visible()) return;
  PrepareToolBar();
  TqzPopupToolBar* bar = fPopupToolBar;
  const TPoint now(bar->Left(), bar->Top());
  if (fShownPos != kPosNotSet && now != fShownPos) fStoredPos = now;
  if (!fPopupToolbarPosStored || fStoredPos == kPosNotSet) {
    const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
    bar->PlaceNear(origin);
  } else {
    bar->SetBounds(fStoredPos.X, fStoredPos.Y, bar->Width(), bar->Height());
  }
  fShownPos = TPoint(bar->Left(), bar->Top());
  bar->SetClosedByUser(false);
  bar->UpdateLayout();
  bar->ShowToolBar();
}

void TqzInplaceGraphicEdit::ShowContextMenu(TMessage& Message) {
  if (Message.Result != 0 || !fPopupToolBarWindow->IsPopupMenu()) return;
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu()) return;
  TPoint pt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  if (pt.X == -1 && pt.Y == -1) {
    TPoint caret = TextControl().PosFromChar(TextControl().CaretIndex());
    caret.X = std::min(caret.X, ClientWidth());
    pt = ClientToScreen(caret);
  }
  PrepareToolBar();
  fPopupToolBar->UpdateLayout();
  fPopupToolBar->Menu()->SetPopupComponent(this);
  fPopupToolBar->Menu()->Popup(pt.X, pt.Y);
  Message.Result = 1;
}

void TqzInplaceGraphicEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (ClassType()->IsInplace()) {
    if (Key == VK_LEFT) SelectAdjacentColumn(true);
    if (Key == VK_RIGHT) SelectAdjacentColumn(false);
  }
  // A key the base swallows for a read-only editor still copies.
  const Word key = Key;
  TqzInplaceEdit::KeyDown(Key, Shift);
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  if (key == VK_INSERT && shift) PasteFromClipboard();
  else if (key == VK_INSERT && ctrl) CopyToClipboard();
  else if (key == VK_DELETE && shift) CutToClipboard();
}

void TqzInplaceGraphicEdit::KeyPress(WideChar& Key) {
  const WideChar key = Key;
  TqzInplaceEdit::KeyPress(Key);
  // The commands are the picture's: the hidden text never takes them.
  switch (key) {
    case 3: CopyToClipboard(); Key = 0; break;
    case 22: PasteFromClipboard(); Key = 0; break;
    case 24: CutToClipboard(); Key = 0; break;
    default: break;
  }
}

void TqzInplaceGraphicEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TqzInplaceEdit::MouseDown(Button, Shift, X, Y);
  if (Shift.Contains(ssDouble) && fDblClickActivate) ShowPopupToolBar();
}

void TqzInplaceGraphicEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TqzInplaceEdit::WndProc(Message);
      if (ClassType()->IsInplace()) Message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
      return;
    default:
      TqzInplaceEdit::WndProc(Message);
  }
}

void TqzInplaceGraphicEdit::DefaultHandler(TMessage& Message) {
  // The hidden text's own menu is never offered: the commands are the picture's.
  if (Message.Msg == WM_CONTEXTMENU) {
    ShowContextMenu(Message);
    return;
  }
  TqzInplaceEdit::DefaultHandler(Message);
}
