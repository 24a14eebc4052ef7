// The extended classic editors' shared resources, date text routines and
// picture-value conversions.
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

IMPLEMENT_CLASS(TMemoryStreamReadOnly)
IMPLEMENT_CLASS(TqzEditButton)
IMPLEMENT_CLASS(TqzEditButtons)
IMPLEMENT_CLASS(TqzCheckEditViewData)
IMPLEMENT_CLASS(TqzDropDownEditViewData)
IMPLEMENT_CLASS(TqzInplaceDropDownEdit)
IMPLEMENT_CLASS(TqzInplaceDateEdit)
IMPLEMENT_CLASS(TqzImageEditViewData)
IMPLEMENT_CLASS(TqzButtonEditViewData)
IMPLEMENT_CLASS(TqzInplaceButtonEdit)
IMPLEMENT_CLASS(TqzInplaceEditButtons)
IMPLEMENT_CLASS(TqzInplaceImageEdit)
IMPLEMENT_CLASS(TqzInplaceCheckEdit)
IMPLEMENT_CLASS(TqzCheckEditStyleController)
IMPLEMENT_CLASS(TqzCheckEditStyle)

// ---------------------------------------------------------------------------
// Shared resources
// ---------------------------------------------------------------------------

TDateTime qzOneSecond = 0, qzOneMinute = 0, qzOneHour = 0, qzMinTime = 0, qzMaxTime = 0;
const std::array<const char*, 3> qzTimeEditFormats = {"hh:nn:ss", "hh:nn", "hh"};
const std::array<const char*, 3> qzTimeEditMasks = {"00:00:00;1;0", "00:00;1;0", "00;1;0"};

namespace {

constexpr std::array<const char*, qzDateWordCount> kDateWords = {
    "TODAY", "YESTERDAY", "TOMORROW", "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY",
    "THURSDAY", "FRIDAY", "SATURDAY", "FIRST", "SECOND", "THIRD", "FOURTH",
    "FIFTH", "SIXTH", "SEVENTH", "BOM", "EOM", "NOW"};

std::array<String, qzDateWordCount> EnglishDateWords() {
  std::array<String, qzDateWordCount> words;
  for (size_t i = 0; i < words.size(); ++i) words[i] = kDateWords[i];
  return words;
}

constexpr std::array<const char*, 6> kToolBitmaps = {"QZTOOL_CUT",    "QZTOOL_COPY", "QZTOOL_PASTE",
                                                     "QZTOOL_DELETE", "QZTOOL_LOAD", "QZTOOL_SAVE"};
constexpr std::array<const char*, 8> kBlobBitmaps = {
    "QZINPLACE_BLOB_NULL", "QZINPLACE_BLOB", "QZINPLACE_MEMO_NULL", "QZINPLACE_MEMO",
    "QZINPLACE_PICT_NULL", "QZINPLACE_PICT", "QZINPLACE_OLE_NULL",  "QZINPLACE_OLE"};

int gInitCount = 0;
Integer gCheckWidth = 0, gCheckHeight = 0;
String gInvalidDateText;
std::unique_ptr<TImageList> gToolImages, gBlobImages;
std::unique_ptr<TCanvas> gSharedCanvas;
std::recursive_mutex gSharedCanvasMutex;
TqzCheckEditStyleController* gCheckEditStyleController = nullptr;
HCURSOR gHandCursor = nullptr;

// The first bitmap gives the list its image size.
std::unique_ptr<TImageList> LoadImageList(const char* const* names, size_t count, TColor maskColor) {
  std::unique_ptr<TImageList> list;
  for (size_t i = 0; i < count; ++i) {
    TBitmap bitmap;
    bitmap.LoadFromResourceName(names[i]);
    if (!list) list = std::make_unique<TImageList>(nullptr, bitmap.Width(), bitmap.Height());
    list->AddMasked(&bitmap, maskColor);
  }
  return list;
}

}  // namespace

std::array<String, qzDateWordCount> qzDateWords = EnglishDateWords();
std::array<String, 7> qzToolCaptions, qzToolHints;
std::array<String, 3> qzPopupButtonCaptions;
std::array<String, 7> qzMemoMenuCaptions;

Integer qzCheckBoxWidth() { return gCheckWidth; }
Integer qzCheckBoxHeight() { return gCheckHeight; }
TImageList* qzToolImages() { return gToolImages.get(); }
TImageList* qzBlobImages() { return gBlobImages.get(); }
const String& qzInvalidDateText() { return gInvalidDateText; }

TqzSharedCanvasLock::TqzSharedCanvasLock(HDC DC) : fLock(gSharedCanvasMutex), fOuterDC(nullptr) {
  TCanvas* canvas = gSharedCanvas.get();
  if (!canvas) return;
  canvas->Lock();
  if (canvas->HandleAllocated()) fOuterDC = canvas->Handle();
  canvas->SetHandle(DC);
}

TqzSharedCanvasLock::~TqzSharedCanvasLock() {
  TCanvas* canvas = gSharedCanvas.get();
  if (!canvas) return;
  canvas->SetHandle(fOuterDC);
  canvas->Unlock();
}

TCanvas* TqzSharedCanvasLock::Canvas() const { return gSharedCanvas.get(); }

namespace {

void ReleaseSharedResources() {
  FreeAndNil(gCheckEditStyleController);
  {
    std::lock_guard<std::recursive_mutex> lock(gSharedCanvasMutex);
    gSharedCanvas.reset();
  }
  gToolImages.reset();
  gBlobImages.reset();
  if (Screen && gHandCursor) Screen->SetCursors(crqzHandPoint, nullptr);
  DestroyCursor(gHandCursor);
  gHandCursor = nullptr;
  qzDateWords = EnglishDateWords();
  qzToolCaptions.fill(String());
  qzToolHints.fill(String());
  qzPopupButtonCaptions.fill(String());
  qzMemoMenuCaptions.fill(String());
  gInvalidDateText = String();
}

void CreateSharedResources() {
  if (HBITMAP strip = LoadBitmap(nullptr, OBM_CHECKBOXES)) {
    TBitmapInfo info;
    if (GetObject(strip, info)) {
      gCheckWidth = info.bmWidth / 4;
      gCheckHeight = info.bmHeight / 3;
    }
    DeleteObject(strip);
  }
  gHandCursor = LoadCursorFromResourceName("QZ_HANDPOINT");
  if (Screen) Screen->SetCursors(crqzHandPoint, gHandCursor);
  gInvalidDateText = qzEdLoadStr(sqzEdInvalidDate);
  qzOneSecond = EncodeTime(0, 0, 1, 0);
  qzOneMinute = EncodeTime(0, 1, 0, 0);
  qzOneHour = EncodeTime(1, 0, 0, 0);
  qzMinTime = EncodeTime(0, 0, 0, 0);
  qzMaxTime = EncodeTime(23, 59, 59, 0);
  gToolImages = LoadImageList(kToolBitmaps.data(), kToolBitmaps.size(), clDefault);
  for (int i = 0; i < 6; ++i) {
    qzToolCaptions[size_t(i)] = qzEdLoadStr(sqzEdToolCut + i);
    qzToolHints[size_t(i)] = qzEdLoadStr(sqzEdToolHintCut + i);
  }
  qzToolCaptions[6].clear();
  qzToolHints[6].clear();
  gSharedCanvas = std::make_unique<TCanvas>();
  gBlobImages = LoadImageList(kBlobBitmaps.data(), kBlobBitmaps.size(), clOlive);
  for (int i = 0; i < 3; ++i) qzPopupButtonCaptions[size_t(i)] = qzEdLoadStr(sqzEdBlobOK + i);
  const int memoCaptions[] = {sqzEdUndo, sqzEdRedo, sqzEdCut, sqzEdCopy, sqzEdPaste, sqzEdDelete, sqzEdSelectAll};
  for (size_t i = 0; i < qzMemoMenuCaptions.size(); ++i) qzMemoMenuCaptions[i] = qzEdLoadStr(memoCaptions[i]);
  gCheckEditStyleController = new TqzCheckEditStyleController(nullptr);
  for (int i = 0; i < qzDateWordCount; ++i) qzDateWords[size_t(i)] = qzEdLoadStr(sqzEdDateToday2 + i);
}

}  // namespace

// A start-up that fails halfway releases what it made and leaves the unit
// uninitialised, so that a later start-up creates everything anew.
void qzExEdtrInitialization() {
  if (gInitCount++ > 0) return;
  try {
    CreateSharedResources();
  } catch (...) {
    ReleaseSharedResources();
    gInitCount = 0;
    throw;
  }
}

void qzExEdtrFinalization() {
  if (gInitCount == 0 || --gInitCount > 0) return;
  ReleaseSharedResources();
}

// ---------------------------------------------------------------------------
// Edit buttons
// ---------------------------------------------------------------------------

namespace {

constexpr int kMaxEditButtons = 8;

TCollection* RoomForAButton(TCollection* Collection) {
  if (Collection && Collection->Count() >= kMaxEditButtons)
    throw Exception(Format("Too many buttons ( >= %d)", {kMaxEditButtons}));
  return Collection;
}

constexpr std::array<const char*, 3> kButtonKindNames = {"bkEllipsis", "bkDown", "bkGlyph"};

TqzEditButtonKind ButtonKindFromName(const String& Name) {
  for (size_t i = 0; i < kButtonKindNames.size(); ++i)
    if (SameText(Name, kButtonKindNames[i])) return static_cast<TqzEditButtonKind>(i);
  throw EReadError("Invalid property value");
}

}  // namespace

TqzEditButton::TqzEditButton(TCollection* Collection) : TCollectionItem(RoomForAButton(Collection)) {}

TqzEditButton::~TqzEditButton() = default;

void TqzEditButton::RestoreDefaults() {
  fGlyph.reset();
  fKind = bkEllipsis;
  fLeftAlignment = false;
  fVisible = true;
  fWidth = 0;
  Changed(true);
}

void TqzEditButton::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TqzEditButton*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  RestoreDefaults();
  SetDefault(source->fDefault);
  SetGlyph(source->fGlyph.get());
  SetKind(source->fKind);
  SetLeftAlignment(source->fLeftAlignment);
  SetVisible(source->fVisible);
  SetWidth(source->fWidth);
  if (collection) collection->EndUpdate();
}

void TqzEditButton::SetDefault(bool Value) {
  if (fDefault == Value) return;
  if (Value && Collection()) {
    for (int i = 0; i < Collection()->Count(); ++i) {
      auto* other = Collection()->ItemAs<TqzEditButton>(i);
      if (other != this) other->fDefault = false;
    }
  }
  fDefault = Value;
  Changed(true);
}

TBitmap* TqzEditButton::Glyph() {
  if (!fGlyph) fGlyph = std::make_unique<TBitmap>();
  return fGlyph.get();
}

void TqzEditButton::SetGlyph(const TBitmap* Value) {
  if (!Value) {
    fGlyph.reset();
  } else {
    Glyph()->Assign(Value);
  }
  Changed(true);
}

void TqzEditButton::SetKind(TqzEditButtonKind Value) {
  if (fKind == Value) return;
  fKind = Value;
  Changed(true);
}

void TqzEditButton::SetLeftAlignment(bool Value) {
  if (fLeftAlignment == Value) return;
  fLeftAlignment = Value;
  Changed(true);
}

void TqzEditButton::SetVisible(bool Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  Changed(true);
}

void TqzEditButton::SetWidth(Integer Value) {
  if (fWidth == Value) return;
  fWidth = Value;
  Changed(true);
}

void TqzEditButton::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(
      "Default", [this](TReader* r) { SetDefault(r->ReadBoolean()); }, [this](TWriter* w) { w->WriteBoolean(fDefault); },
      fDefault);
  Filer->DefineBinaryProperty(
      "Glyph", [this](TStream* s) { Glyph()->LoadFromStream(s); }, [this](TStream* s) { fGlyph->SaveToStream(s); },
      fGlyph && !fGlyph->Empty());
  Filer->DefineProperty(
      "Kind", [this](TReader* r) { SetKind(ButtonKindFromName(r->ReadIdent())); },
      [this](TWriter* w) { w->WriteIdent(kButtonKindNames[size_t(fKind)]); }, fKind != bkEllipsis);
  Filer->DefineProperty(
      "LeftAlignment", [this](TReader* r) { SetLeftAlignment(r->ReadBoolean()); },
      [this](TWriter* w) { w->WriteBoolean(fLeftAlignment); }, fLeftAlignment);
  Filer->DefineProperty(
      "Visible", [this](TReader* r) { SetVisible(r->ReadBoolean()); }, [this](TWriter* w) { w->WriteBoolean(fVisible); },
      !fVisible);
  Filer->DefineProperty(
      "Width", [this](TReader* r) { SetWidth(r->ReadInteger()); }, [this](TWriter* w) { w->WriteInteger(fWidth); },
      fWidth != 0);
}

TqzEditButtons::TqzEditButtons(TComponent* Owner, TCollectionItemClass ItemClass)
    : TCollection(ItemClass), fOwner(Owner) {}

TqzEditButtons::~TqzEditButtons() { Clear(); }

TPersistent* TqzEditButtons::GetOwner() const { return fOwner; }

Integer TqzEditButtons::VisibleCount() const {
  Integer n = 0;
  for (int i = 0; i < Count(); ++i) n += Items(i)->Visible() ? 1 : 0;
  return n;
}

Integer TqzEditButtons::VisibleIndexToIndex(Integer N) const {
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->Visible() && N-- == 0) return i;
  }
  return -1;
}

TqzEditButton* TqzEditButtons::VisibleItem(Integer N) const {
  const Integer index = VisibleIndexToIndex(N);
  return index < 0 ? nullptr : Items(index);
}

void TqzEditButtons::RestoreDefaults() {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
  EndUpdate();
}

void TqzEditButtons::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  const bool loading = fOwner && fOwner->ComponentState().Contains(csLoading);
  if (!loading && Count() == 1) Items(0)->SetDefault(true);
}

// ---------------------------------------------------------------------------
// Drop-down editor
// ---------------------------------------------------------------------------

TClass TqzInplaceDropDownEditMeta::GetViewDataClass() const { return TqzDropDownEditViewData::StaticClass(); }

void TqzInplaceDropDownEditMeta::FillButtonViewData(TqzDropDownEditViewData* ViewData) const {
  ViewData->Buttons.fill(TqzEditButtonRecord());
  if (ViewData->HideButtons) {
    ViewData->ButtonCount = 0;
    return;
  }
  ViewData->ButtonCount = 1;
  TqzEditButtonRecord& b = ViewData->Buttons[0];
  b.Index = 0;
  b.LeftAlignment = false;
  b.Glyph = ViewData->ButtonGlyph;
  b.Kind = b.Glyph ? bkGlyph : bkDown;
  b.Width = GetButtonWidth(ViewData, b);
}

Integer TqzInplaceDropDownEditMeta::GetButtonWidth(TqzDropDownEditViewData* ViewData,
                                                   const TqzEditButtonRecord& Button) const {
  const bool flat = ViewData->ButtonStyle == btsFlat || ViewData->ButtonStyle == btsSimple;
  if (Button.Kind == bkGlyph && Button.Glyph && Button.Glyph->Width() > 0)
    return Button.Glyph->Width() + 2 + (flat ? 1 : 0) + (ViewData->ButtonStyle == bts3D ? 2 : 0);
  return GetSystemMetrics(SM_CXVSCROLL) - (flat ? 1 : 0);
}

void TqzInplaceDropDownEditMeta::CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight,
                                              TqzEditDrawInfo& Info) const {
  TqzInplaceTextEditMeta::CalcViewInfo(ViewData, AutoHeight, Info);
  auto* d = dynamic_cast<TqzDropDownEditViewData*>(ViewData);
  if (!d) return;
  FillButtonViewData(d);
  for (Integer i = 0; i < d->ButtonCount; ++i) {
    if (d->Buttons[i].LeftAlignment) {
      Info.ContentRect.Left += d->Buttons[i].Width;
    } else {
      Info.ContentRect.Right -= d->Buttons[i].Width;
    }
  }
}

void TqzInplaceDropDownEditMeta::GetButtonRects(const TqzEditDrawInfo& Info,
                                                const TqzDropDownEditViewData* ViewData,
                                                std::array<TRect, qzMaxViewButtons>& Rects) const {
  TRect area = Info.BoxRect;
  if (Info.EdgeLeft) area.Left += Info.BorderWidth;
  if (Info.EdgeTop) area.Top += Info.BorderWidth;
  if (Info.EdgeRight) area.Right -= Info.BorderWidth;
  if (Info.EdgeBottom) area.Bottom -= Info.BorderWidth;
  Rects.fill(TRect());
  for (Integer i = ViewData->ButtonCount - 1; i >= 0; --i) {
    const TqzEditButtonRecord& b = ViewData->Buttons[i];
    TRect r = area;
    if (b.LeftAlignment) {
      r.Right = r.Left + b.Width;
      area.Left = r.Right;
    } else {
      r.Left = r.Right - b.Width;
      area.Right = r.Left;
    }
    Rects[i] = r;
  }
}

namespace {

void FillColor(HDC DC, const TRect& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(DC, r, brush);
  DeleteObject(brush);
}

// The sign is sized from the whole button (ButtonWidth) and centred in what
// its edges leave (r), so a pressed button moves its sign but never resizes it.
void DrawButtonSign(HDC DC, const TRect& r, Integer ButtonWidth, const TqzEditButtonRecord& b, COLORREF color,
                    bool flat) {
  if (b.Kind == bkEllipsis) {
    const Integer size = ButtonWidth + (flat ? 1 : 0) > 15 ? 2 : 1;
    const Integer x = r.Left + (r.Width() - size) / 2;
    const Integer y = r.Top + (r.Height() - size) / 2;
    for (Integer k = -1; k <= 1; ++k) {
      const Integer dx = x + k * 2 * size;
      FillColor(DC, TRect(dx, y, dx + size, y + size), color);
    }
  } else if (b.Kind == bkDown) {
    Integer w = ButtonWidth / 2;
    if (w % 2 == 0) --w;
    if (w < 1) w = 1;
    const Integer left = r.Left + (r.Width() - w) / 2;
    const Integer top = r.Top + (r.Height() - (w + 1) / 2) / 2;
    for (Integer row = 0; row < (w + 1) / 2; ++row)
      FillColor(DC, TRect(left + row, top + row, left + w - row, top + row + 1), color);
  }
}

}  // namespace

void TqzInplaceDropDownEditMeta::DrawBorder(HDC DC, const TqzEditDrawInfo& Info, TqzEditViewData* ViewData) const {
  TqzInplaceTextEditMeta::DrawBorder(DC, Info, ViewData);
  auto* d = dynamic_cast<TqzDropDownEditViewData*>(ViewData);
  if (!d) return;
  std::array<TRect, qzMaxViewButtons> rects;
  GetButtonRects(Info, d, rects);
  for (Integer i = d->ButtonCount - 1; i >= 0; --i) {
    const TqzEditButtonRecord& b = d->Buttons[i];
    TRect r = rects[i];
    const bool pressed = d->PressedButton == i && d->ActiveButton == i;
    const bool hot = d->ActiveButton == i;
    const bool transparent = d->ButtonsTransparent;
    TqzEditButtonViewStyle style = d->ButtonStyle;
    if (style == btsSimple && (hot || pressed)) style = btsFlat;
    HBRUSH fill = transparent ? d->Brush : GetSysColorBrush(COLOR_BTNFACE);
    if (transparent && b.Kind != bkGlyph) FillRect(DC, r, d->Brush);
    const UINT middle = (transparent || b.Kind == bkGlyph) ? 0u : UINT(BF_MIDDLE);
    COLORREF sign = GetSysColor(COLOR_BTNTEXT);
    switch (style) {
      case btsFlat:
        if (!transparent) {
          FillRect(DC, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), GetSysColorBrush(COLOR_BTNFACE));
          ++r.Left;
        }
        DrawEdge(DC, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST | middle);
        break;
      case btsSimple:
        if (transparent) {
          InflateRect(r, -1, -1);
        } else {
          FrameRect(DC, r, d->Brush);
          InflateRect(r, -1, -1);
          FillRect(DC, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), d->Brush);
          ++r.Left;
          if (b.Kind != bkGlyph) FillRect(DC, r, fill);
        }
        break;
      case btsHotFlat:
        FrameRect(DC, r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(r, -1, -1);
        if (!transparent && d->Enabled) {
          fill = GetSysColorBrush(pressed ? COLOR_BTNTEXT : hot ? COLOR_BTNSHADOW : COLOR_BTNFACE);
          if (b.Kind != bkGlyph) FillRect(DC, r, fill);
        }
        if ((hot || pressed) && !transparent) sign = GetSysColor(COLOR_WINDOW);
        if (hot && !pressed && transparent) sign = GetSysColor(COLOR_BTNSHADOW);
        break;
      default:
        if (pressed) {
          DrawEdge(DC, r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST | middle);
          DrawEdge(DC, r, BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_ADJUST | middle);
        } else {
          DrawEdge(DC, r, EDGE_RAISED, BF_RECT | BF_ADJUST | middle);
        }
        break;
    }
    if (pressed && style != btsHotFlat) {
      const Integer shift = (b.Kind == bkGlyph && style == bts3D) ? 2 : 1;
      OffsetRect(r, shift, shift);
    }
    const bool flat = d->ButtonStyle == btsFlat || d->ButtonStyle == btsSimple;
    if (b.Kind == bkGlyph && b.Glyph && !b.Glyph->Empty()) {
      Integer x = r.Left + (r.Width() - b.Glyph->Width()) / 2;
      if (pressed && (style == bts3D || style == btsFlat) && (r.Width() - b.Glyph->Width()) % 2 != 0) ++x;
      const Integer y = r.Top + (r.Height() - b.Glyph->Height()) / 2;
      DrawBitmapOnBrush(DC, fill, TRect(x, y, x + b.Glyph->Width(), y + b.Glyph->Height()), b.Glyph);
    } else if (d->Enabled) {
      DrawButtonSign(DC, r, rects[i].Width(), b, sign, flat);
    } else {
      TRect shadowed = r;
      OffsetRect(shadowed, 1, 1);
      DrawButtonSign(DC, shadowed, rects[i].Width(), b, GetSysColor(COLOR_BTNHIGHLIGHT), flat);
      DrawButtonSign(DC, r, rects[i].Width(), b, GetSysColor(COLOR_BTNSHADOW), flat);
    }
  }
}

TqzInplaceDropDownEdit::TqzInplaceDropDownEdit(TComponent* AOwner, TqzInplaceEditClass Cls)
    : TqzInplaceMaskEdit(AOwner, Cls) {}

TqzInplaceDropDownEdit::~TqzInplaceDropDownEdit() = default;

TBitmap* TqzInplaceDropDownEdit::GetButtonGlyph() {
  if (!fButtonGlyph) fButtonGlyph = std::make_unique<TBitmap>();
  return fButtonGlyph.get();
}

void TqzInplaceDropDownEdit::SetButtonGlyph(const TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) {
    fButtonGlyph.reset();
  } else {
    GetButtonGlyph()->Assign(Bitmap);
  }
  StyleChanged();
}

TqzEditViewData* TqzInplaceDropDownEdit::CreateViewData(bool FromData) {
  auto* d = static_cast<TqzDropDownEditViewData*>(TqzInplaceMaskEdit::CreateViewData(FromData));
  d->ButtonGlyph = (fButtonGlyph && !fButtonGlyph->Empty()) ? fButtonGlyph.get() : nullptr;
  d->HideButtons = !IsSelected() && Style()->ButtonTransparence() == ebtHideInactive;
  d->ActiveButton = fActiveButton;
  d->PressedButton = fPressedButton;
  return d;
}

// A popup that takes the keyboard (the calendar) leaves the editor focused in
// the user's eyes.
bool TqzInplaceDropDownEdit::IsFocused() {
  if (TqzInplaceMaskEdit::IsFocused()) return true;
  if (!fActiveList || !fActiveList->HandleAllocated() || !IsWindowVisible(fActiveList->Handle())) return false;
  const HWND focus = GetFocus();
  return focus && (focus == fActiveList->Handle() || IsChild(fActiveList->Handle(), focus));
}

bool TqzInplaceDropDownEdit::IsPopupActive() {
  if (!fActiveList || !fActiveList->HandleAllocated() || !IsWindowVisible(fActiveList->Handle())) return false;
  return fForwardKeysToPopup || fActiveList->Focused();
}

void TqzInplaceDropDownEdit::SetActiveButton(Integer Index) {
  if (fActiveButton == Index) return;
  fActiveButton = Index;
  if (HandleAllocated()) Perform(WM_NCPAINT, 0, 0);
}

void TqzInplaceDropDownEdit::SetDroppedDown(bool Value) {
  if (Value == IsPopupActive()) return;
  if (Value) {
    PostMessage(Handle(), WM_QZDROPDOWN, 0, 0);
  } else {
    CloseUp(false);
  }
}

void TqzInplaceDropDownEdit::ReleaseButton() {
  if (fPressedButton == -1) return;
  fPressedButton = -1;
  if (MouseCapture()) SetMouseCapture(false);
  if (HandleAllocated()) Perform(WM_NCPAINT, 0, 0);
}

void TqzInplaceDropDownEdit::FocusEditor() {
  if (!Focused() && qzCanTakeFocusBack(this) && HandleAllocated() && IsWindowVisible(Handle()) && Application->Active())
    SetFocus();
}

TqzPopupBorder TqzInplaceDropDownEdit::GetEffectivePopupBorder() {
  if (fPopupBorder != pbDefault) return fPopupBorder;
  const TqzEditBorderStyle border = Style()->BorderStyle();
  if (TCustomqzContainer* host = Container()) return host->GetEditPopupBorder(border);
  switch (border) {
    case xbsSingle:
    case xbs3D: return pbSingle;
    case xbsFlat: return pbFlat;
    default: return pbFrame3D;
  }
}

void TqzInplaceDropDownEdit::ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  auto* list = dynamic_cast<TControl*>(Sender);
  CloseUp(list && PtInRect(list->ClientRect(), TPoint(X, Y)));
}

void TqzInplaceDropDownEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TqzInplaceMaskEdit::MouseMove(Shift, X, Y);
  const bool dragging = fPressedButton != -1 || (ClickOpensPopup() && Shift.Contains(ssLeft));
  if (!dragging || !fListVisible || !fActiveList || !fActiveList->HandleAllocated() ||
      !IsWindowVisible(fActiveList->Handle()))
    return;
  const TPoint p = fActiveList->ScreenToClient(ClientToScreen(TPoint(X, Y)));
  if (!PtInRect(fActiveList->ClientRect(), p)) return;
  ReleaseButton();
  if (MouseCapture()) SetMouseCapture(false);
  fActiveList->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<Word>(p.X), static_cast<Word>(p.Y)));
}

void TqzInplaceDropDownEdit::PressButton(bool NoCapture, Integer Index) {
  if (IsPopupActive()) {
    if (fForwardKeysToPopup) CloseUp(false);
    return;
  }
  fPressedButton = fActiveButton;
  if (!NoCapture) SetMouseCapture(true);
  if (HandleAllocated()) Perform(WM_NCPAINT, 0, 0);
  if (Index != -1) SetDroppedDown(true);
}

void TqzInplaceDropDownEdit::DoCloseUp(String& Value, bool& Accept) {
  if (CloseUpHook) CloseUpHook(this, Value, Accept);
}

void TqzInplaceDropDownEdit::DoDropDown() {
  if (DropDownHook) DropDownHook(this);
  if (fOnDropDown) fOnDropDown(this);
}

void TqzInplaceDropDownEdit::DropDownKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
    if (IsPopupActive()) {
      CloseUp(true);
    } else {
      DropDown();
    }
    Key = 0;
  } else if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && IsPopupActive()) {
    const bool accept = Key == VK_RETURN;
    CloseUp(accept);
    if (accept && HandleAllocated()) {
      TMsg pending;
      PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    }
    Key = 0;
  }
}

void TqzInplaceDropDownEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!fForwardKeysToPopup) {
    const bool alt = Shift.Contains(ssAlt);
    if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
      DropDown();
      Key = 0;
      return;
    }
  }
  TqzInplaceMaskEdit::KeyDown(Key, Shift);
}

void TqzInplaceDropDownEdit::PlacePopup(TControl* Popup, bool AtLeastEditorWidth) {
  std::unique_ptr<TqzEditViewData> data(CreateViewData(false));
  TqzEditDrawInfo info;
  ClassType()->CalcViewInfo(data.get(), false, info);
  const Integer width = info.BoxRect.Width() + (data->Shadow ? 2 : 0);
  Integer popupWidth = Popup->Width();
  if (AtLeastEditorWidth && popupWidth < width) popupWidth = width;
  const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
  TRect r(origin.X + info.BoxRect.Left, origin.Y, origin.X + info.BoxRect.Left + width, origin.Y + Height());
  const TqzEditBorderStyle border = data->BorderStyle;
  if (border == xbsNone || border == xbsSingle) {
    ++r.Top;
    --r.Bottom;
  }
  if (!ClassType()->IsInplace() && border == xbsNone) {
    ++r.Top;
    --r.Bottom;
  }
  TPoint p(r.Left, r.Bottom);
  if (fPopupAlignment == taRightJustify) p.X = r.Right - popupWidth;
  if (fPopupAlignment == taCenter) p.X = (r.Left + r.Right) / 2 - popupWidth / 2;
  AdjustPopupPosition(p, popupWidth, Popup->Height(), r.Height());
  Popup->SetBounds(p.X, p.Y, popupWidth, Popup->Height());
}

void TqzInplaceDropDownEdit::AfterShow() {
  TqzInplaceMaskEdit::AfterShow();
  if (fImmediatePopup) SetDroppedDown(true);
}

void TqzInplaceDropDownEdit::HideEditor() {
  if (fActiveList && fActiveList->HandleAllocated() && fListVisible)
    PostMessage(fActiveList->Handle(), WM_CLOSE, 0, 0);
  fListVisible = false;
  TqzInplaceMaskEdit::HideEditor();
}

void TqzInplaceDropDownEdit::ShowEditor() {
  fListVisible = false;
  TqzInplaceMaskEdit::ShowEditor();
}

Integer TqzInplaceDropDownEdit::ButtonAt(TPoint P) {
  std::unique_ptr<TqzEditViewData> data(CreateViewData(false));
  auto* d = static_cast<TqzDropDownEditViewData*>(data.get());
  TqzEditDrawInfo info;
  ClassType()->CalcViewInfo(d, false, info);
  std::array<TRect, qzMaxViewButtons> rects;
  ClassType()->GetButtonRects(info, d, rects);
  for (Integer i = d->ButtonCount - 1; i >= 0; --i) {
    if (PtInRect(rects[size_t(i)], P)) return i;
  }
  return -1;
}

void TqzInplaceDropDownEdit::MouseDownAt(TMouseButton, TShiftState, int X, int Y) {
  // A click on the button area of a cell presses the button at once.
  TCustomqzContainer* host = Container();
  const TPoint screen = host ? host->ClientToScreen(TPoint(X, Y)) : TPoint(X, Y);
  if (GetCapture()) ReleaseCapture();
  const LRESULT hit = Perform(WM_NCHITTEST, 0, PointToLParam(screen));
  Perform(WM_NCLBUTTONDOWN, WPARAM(hit), PointToLParam(screen));
}

void TqzInplaceDropDownEdit::ActivateByClick() {
  if (ClickOpensPopup() && !IsPopupActive()) DropDown();
  TqzInplaceMaskEdit::ActivateByClick();
}

void TqzInplaceDropDownEdit::SetSelected(bool Value) {
  if (!Value) fActiveButton = -1;
  TqzInplaceMaskEdit::SetSelected(Value);
}

bool TqzInplaceDropDownEdit::RouteKeyToPopup(TMessage& Message) {
  if (!IsPopupActive() || !fActiveList) return false;
  const Word key = static_cast<Word>(Message.WParam);
  if (!fSearchInPopup) {
    Message.Result = fActiveList->Perform(Message.Msg, Message.WParam, Message.LParam);
    return true;
  }
  if (Message.Msg == WM_CHAR || (Message.Msg == WM_KEYDOWN && (key == VK_BACK || key == VK_DELETE))) {
    TqzInplaceMaskEdit::WndProc(Message);
    String text;
    GetDisplayText(text);
    FindPopupText(text);
    return true;
  }
  if (Message.Msg == WM_KEYDOWN) {
    const bool textKey = key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT;
    if (textKey && IsTextEditor()) return false;
    if (textKey || key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) {
      Message.Result = fActiveList->Perform(Message.Msg, Message.WParam, Message.LParam);
      return true;
    }
  }
  return false;
}

void TqzInplaceDropDownEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_QZDROPDOWN:
      DropDown();
      return;
    case WM_QZPOPUPCLOSED:
      fListVisible = false;
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      if (fForwardKeysToPopup) {
        if (Message.Msg != WM_CHAR) {
          Word key = static_cast<Word>(Message.WParam);
          DropDownKeyDown(key, KeyDataToShiftState(Message.LParam));
          if (key == 0) return;
        }
        if (RouteKeyToPopup(Message)) return;
      }
      break;
    case WM_LBUTTONUP:
      if (fPressedButton != -1) {
        const Integer index = fPressedButton;
        const bool released = fActiveButton != -1;
        ReleaseButton();
        if (released) ButtonReleased(index);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (ClickOpensPopup()) PressButton(true, 0);
      break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      ReleaseButton();
      break;
    case WM_KILLFOCUS:
      TqzInplaceMaskEdit::WndProc(Message);
      CloseUp(false);
      return;
    case CM_CANCELMODE: {
      const auto* sender = reinterpret_cast<const TControl*>(Message.LParam);
      if (sender != this && !(fActiveList && sender && fActiveList->ContainsControl(sender))) CloseUp(false);
      break;
    }
    case CM_HINTSHOW:
      if (IsPopupActive()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE:
      TqzInplaceMaskEdit::WndProc(Message);
      if (Container() || IsPopupActive()) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_NCHITTEST: {
      TqzInplaceMaskEdit::WndProc(Message);
      const TPoint screen(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
      const Integer hit = ButtonAt(TPoint(screen.X - origin.X, screen.Y - origin.Y));
      if (hit >= 0) {
        if (!(GetCapture() && fPressedButton == -1)) SetActiveButton(fPressedButton == -1 || fPressedButton == hit ? hit : -1);
        Message.Result = HTBORDER;
      } else {
        SetActiveButton(-1);
      }
      return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      TqzInplaceMaskEdit::WndProc(Message);
      if (fActiveButton != -1) {
        PressButton(false, fActiveButton);
        FocusEditor();
      }
      return;
    case WM_MOUSEWHEEL: {
      const auto delta = static_cast<short>(HIWORD(Message.WParam));
      if (IsPopupActive()) {
        fActiveList->Perform(WM_VSCROLL, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
      } else {
        SelectPopupItem(delta <= 0 ? 1 : -1, false);
      }
      return;
    }
    default:
      break;
  }
  TqzInplaceMaskEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Popup list box
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TCustomqzPopupListBox)

TCustomqzPopupListBox::TCustomqzPopupListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
  SetTabStop(false);
  SetShowHint(false);
  SetParentShowHint(false);
  // The editor keeps the focus and hands its keys on; the list looks focused all the same.
  SetFocusedLook(true);
}

void TCustomqzPopupListBox::SetPopupBorderStyle(TqzPopupBorder Value) {
  if (fPopupBorderStyle == Value) return;
  fPopupBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzPopupListBox::SetShadow(bool Value) {
  if (fShadow == Value) return;
  fShadow = Value;
  if (HandleAllocated()) RecreateWnd();
}

Integer TCustomqzPopupListBox::RealItemHeight() {
  if (Count() > 0) {
    HeightOf(0);
  } else {
    int height = ItemHeight();
    MeasureItem(-1, height);
  }
  return fRealItemHeight;
}

Integer TCustomqzPopupListBox::TextHeightOfFont() {
  TCanvas* canvas = Canvas();
  HandleNeeded();
  canvas->Font()->Assign(Font());
  return canvas->TextHeight("Wg");
}

void TCustomqzPopupListBox::MeasureItem(int, int& Height) {
  Height = TextHeightOfFont();
  fRealItemHeight = Height;
}

void TCustomqzPopupListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  Params.Style = (Params.Style & ~static_cast<DWORD>(WS_CHILD | WS_BORDER)) | WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WindowClassStyle |= CS_SAVEBITS;
  if (auto* owner = dynamic_cast<TControl*>(Owner()))
    if (TCustomForm* form = GetParentForm(owner); form && form->HandleAllocated()) Params.WndParent = form->Handle();
}

void TCustomqzPopupListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (fHotTrack && !Shift.Contains(ssLeft)) {
    const int index = ItemAtPos(TPoint(X, Y), true);
    if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
  }
  TCustomListBox::MouseMove(Shift, X, Y);
}

void TCustomqzPopupListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      // The frame first; the default handling then takes the scroll bars' room inside it.
      if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam))
        qzAdjustPopupClientRect(params->rgrc[0], fPopupBorderStyle, RealShadowSize());
      break;
    case WM_NCPAINT: {
      TCustomListBox::WndProc(Message);
      const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
      qzPaintPopupFrame(Handle(), fPopupBorderStyle, RealShadowSize(), (style & WS_HSCROLL) && (style & WS_VSCROLL));
      return;
    }
    case WM_SIZE:
      TCustomListBox::WndProc(Message);
      if (HandleAllocated()) qzSetPopupRegion(Handle(), RealShadowSize());
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case CM_HINTSHOW:
      Message.Result = 1;
      return;
    default: break;
  }
  TCustomListBox::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Pick editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TCustomqzPopupPickListBox)
IMPLEMENT_CLASS(TqzPopupPickListBox)
IMPLEMENT_CLASS(TqzInplacePickEdit)

namespace {

constexpr Cardinal kListSearchPause = 2000;
constexpr Integer kListSearchLength = 32;

Integer CharCount(const String& S) { return static_cast<Integer>(Utf8Length(S)); }

// Whether Item begins with Text in the user's locale, ignoring case; an item
// shorter than Text never does.
bool BeginsWith(const String& Item, const String& Text) {
  const int n = CharCount(Text);
  if (CharCount(Item) < n) return false;
  return AnsiCompareText(Utf8Copy(Item, 0, n), Text) == 0;
}

}  // namespace

void TCustomqzPopupPickListBox::KeyPress(WideChar& Key) {
  if (Key == 8 || Key == 27) {
    fSearchText.clear();
  } else if (Key >= 32 && Key <= 255) {
    const Cardinal now = GetTickCount();
    if (now - fSearchTickCount > kListSearchPause) fSearchText.clear();
    fSearchTickCount = now;
    if (CharCount(fSearchText) < kListSearchLength) {
      const String before = fSearchText;
      fSearchText += Utf8Char(Key);
      Integer found = -1;
      for (Integer i = 0; i < Items()->Count() && found < 0; ++i)
        if (BeginsWith(Items()->Strings(i), fSearchText)) found = i;
      if (found >= 0) {
        SetItemIndex(found);
      } else {
        fSearchText = before;
      }
    }
  } else {
    TCustomqzPopupListBox::KeyPress(Key);
    return;
  }
  Key = 0;
}

void TqzPopupPickListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomqzPopupPickListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (auto* editor = dynamic_cast<TqzInplacePickEdit*>(Owner()))
    editor->CloseUp(PtInRect(ClientRect(), TPoint(X, Y)));
}

TqzInplacePickEdit::TqzInplacePickEdit(TComponent* AOwner, TqzInplaceEditClass Cls)
    : TqzInplaceDropDownEdit(AOwner, Cls),
      fItems(std::make_unique<TStringList>()),
      fPickList(new TqzPopupPickListBox(this)) {
  fPickList->SetVisible(false);
  fPickList->SetControlStyle(fPickList->ControlStyle() + TControlStyle{csReplicatable});
  fPickList->SetIntegralHeight(true);
  fPickList->SetItemHeight(11);
  fPickList->SetOnMouseUp(TMouseEvent(this, &TqzInplacePickEdit::ListMouseUp));
  SetSearchInPopup(true);
}

TqzInplacePickEdit::~TqzInplacePickEdit() = default;

String TqzInplacePickEdit::ValueText() {
  String text;
  GetValueText(text);
  return text;
}

bool TqzInplacePickEdit::WholeTextSelected() {
  const Integer length = GetTextLength();
  return length > 0 && GetSelStart() == 0 && GetSelLength() == length;
}

void TqzInplacePickEdit::ResetSearch() {
  if (ValueLock()) return;
  fIsSearching = false;
  fSearchPrefix.clear();
}

Integer TqzInplacePickEdit::FindItem(const String& Text) {
  if (Text.empty()) return -1;
  for (Integer i = 0; i < fItems->Count(); ++i)
    if (BeginsWith(fItems->Strings(i), Text)) return i;
  return -1;
}

void TqzInplacePickEdit::SetPickedText(const String& Text) {
  if (Text == ValueText()) return;
  SetValueText(Text);
  SetModified(true);
}

void TqzInplacePickEdit::ClearText() {
  if (!CanModify()) return;
  const bool locked = ValueLock();
  SetValueLock(true);
  try {
    SetPickedText(String());
  } catch (...) {
    SetValueLock(locked);
    throw;
  }
  SetValueLock(locked);
}

bool TqzInplacePickEdit::IsEditable() { return !fDropDownListStyle && TqzInplaceDropDownEdit::IsEditable(); }

void TqzInplacePickEdit::SetEditValue(const Variant& Value) {
  TqzInplaceDropDownEdit::SetEditValue(Value);
  ResetSearch();
}

void TqzInplacePickEdit::SetActive(bool Value) {
  TqzInplaceDropDownEdit::SetActive(Value);
  ResetSearch();
}

void TqzInplacePickEdit::SetReadOnly(bool Value) {
  TqzInplaceDropDownEdit::SetReadOnly(Value);
  if (fDropDownListStyle && HandleAllocated()) Perform(EM_SETREADONLY, 1);
}

void TqzInplacePickEdit::CreateHandleDone() {
  TqzInplaceDropDownEdit::CreateHandleDone();
  if (fDropDownListStyle) Perform(EM_SETREADONLY, 1);
}

void TqzInplacePickEdit::SetDropDownListStyle(bool Value) {
  if (fDropDownListStyle == Value) return;
  fDropDownListStyle = Value;
  SetReadOnly(GetReadOnly());
}

void TqzInplacePickEdit::SetItemsSorted(bool Value) {
  if (fItemsSorted == Value) return;
  SetDroppedDown(false);
  fItemsSorted = Value;
  fItems->SetSorted(Value);
}

bool TqzInplacePickEdit::Complete() {
  const Integer index = FindItem(fSearchPrefix);
  if (index < 0) return false;
  if (CanModify()) {
    const bool locked = ValueLock();
    SetValueLock(true);
    try {
      SetPickedText(fItems->Strings(index));
    } catch (...) {
      SetValueLock(locked);
      throw;
    }
    SetValueLock(locked);
  }
  SetSelReversed(CharCount(fSearchPrefix), GetTextLength());
  return true;
}

bool TqzInplacePickEdit::BackspaceKey() {
  if (GetSelStart() < CharCount(ValueText()) && !fDropDownListStyle) ResetSearch();
  if (fDropDownListStyle) {
    if (WholeTextSelected() && fCanDeleteText) {
      ClearText();
    } else if (!fIsSearching) {
      fIsSearching = true;
      fSearchPrefix = ValueText();
    }
  }
  if (!fIsSearching) return false;
  if (!fSearchPrefix.empty()) fSearchPrefix = Utf8Copy(fSearchPrefix, 0, Utf8Length(fSearchPrefix) - 1);
  if (!fSearchPrefix.empty() || (fDropDownListStyle && !fCanDeleteText)) {
    SetSelReversed(CharCount(fSearchPrefix), GetTextLength());
    return Complete();
  }
  ClearText();
  return false;
}

void TqzInplacePickEdit::KeyPress(WideChar& Key) {
  if (GetReadOnly()) {
    Key = 0;
    TqzInplaceDropDownEdit::KeyPress(Key);
    return;
  }
  bool found = false;
  if (Key > 31) {
    const String value = ValueText();
    const Integer length = CharCount(value);
    if (GetSelStart() < length || length != CharCount(fSearchPrefix)) ResetSearch();
    if (fIsSearching && (MaxLength() == 0 || length < MaxLength())) {
      fSearchPrefix += Utf8Char(Key);
    } else {
      Integer start = 0, stop = 0;
      GetSelRange(start, stop);
      if (stop < start) std::swap(start, stop);
      fIsSearching = true;
      fSearchPrefix = Utf8Copy(value, 0, start) + Utf8Copy(value, stop, length - stop) + Utf8Char(Key);
    }
    found = Complete();
    if (ImmediateDropDown() && !ListVisible()) DropDown();
    if (ListVisible()) {
      TMsg pending;
      if (fPickList->HandleAllocated()) PeekMessage(pending, fPickList->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
      FindPopupText(ValueText());
    }
  }
  // A completion has placed the character already.
  if (found) Key = 0;
  TqzInplaceDropDownEdit::KeyPress(Key);
}

void TqzInplacePickEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The text box deletes on the Backspace key itself: the search decides first
  // whether it deletes at all.
  if (Key == VK_BACK && !GetReadOnly() && BackspaceKey()) {
    if (HandleAllocated()) {
      TMsg pending;
      PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    }
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) ResetSearch();
  if (Key == VK_DELETE && fDropDownListStyle && WholeTextSelected() && fCanDeleteText) ClearText();
  if (!ClassType()->IsInplace() && fItems->Count() > 0) {
    const Integer page = DropDownRows() - 1;
    Integer delta = 0;
    switch (Key) {
      case VK_PRIOR: delta = -page; break;
      case VK_NEXT: delta = page; break;
      case VK_UP: delta = -1; break;
      case VK_DOWN: delta = 1; break;
      default: break;
    }
    if (delta != 0 && !Shift.Contains(ssAlt)) {
      SelectPopupItem(delta, false);
      Key = 0;
    }
  }
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}

void TqzInplacePickEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Shift.Contains(ssDouble) && fRevertable && fItems->Count() > 1) {
    SelectPopupItem(1, true);
    FindPopupText(ValueText());
  }
  TqzInplaceDropDownEdit::MouseDown(Button, Shift, X, Y);
}

void TqzInplacePickEdit::SelectPopupItem(Integer Delta, bool Wrap) {
  const Integer count = fItems->Count();
  if (GetReadOnly() || count == 0) return;
  ResetSearch();
  // The item last stepped to counts only while the value is still that item's.
  const String value = ValueText();
  Integer start = fItemIndex >= 0 && fItemIndex < count && fItems->Strings(fItemIndex) == value ? fItemIndex : -1;
  if (start == -1) start = FindItem(value);
  Integer index = 0;
  if (start >= 0 && start < count) {
    index = std::max<Integer>(start + Delta, 0);
    if (index >= count) index = Wrap ? 0 : count - 1;
  }
  fItemIndex = index;
  if (CanModify()) SetPickedText(fItems->Strings(index));
  SelectAll();
}

void TqzInplacePickEdit::PrepareList() {
  TqzPopupPickListBox* list = fPickList;
  list->SetColor(Color());
  list->Font()->Assign(Font());
  list->SetPopupBorderStyle(GetEffectivePopupBorder());
  list->SetShadow(Style()->Shadow());
  list->HandleNeeded();
  list->Items()->Assign(fItems.get());
  const Integer count = list->Items()->Count();
  list->SetClientHeight(std::min(count, DropDownRows()) * list->RealItemHeight());
  if (DropDownWidth() != 0) {
    list->SetWidth(DropDownWidth());
  } else {
    TCanvas* canvas = list->Canvas();
    canvas->Font()->Assign(list->Font());
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i) widest = std::max(widest, canvas->TextWidth(list->Items()->Strings(i)));
    list->SetClientWidth(std::max<Integer>(widest, 10) + 4);
  }
  const String value = ValueText();
  Integer selected = -1;
  for (Integer i = 0; i < count && selected < 0; ++i)
    if (list->Items()->Strings(i) == value) selected = i;
  list->SetItemIndex(selected);
  PlacePopup(list, true);
}

void TqzInplacePickEdit::DropDown() {
  if (GetDataReadOnly()) return;
  FocusEditor();
  if (!Focused()) return;
  DoDropDown();
  SetActiveList(fPickList);
  if (fItems->Count() == 0) return;
  PrepareList();
  SetWindowPos(fPickList->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  fPickList->SetVisible(true);
  SetListVisible(true);
  Invalidate();
}

void TqzInplacePickEdit::FindPopupText(const String& Text) {
  if (!ListVisible()) return;
  if (!fIsSearching && fItemIndex < fItems->Count()) {
    fPickList->SetItemIndex(fItemIndex);
  } else {
    fPickList->SetItemIndex(FindItem(Text));
  }
}

void TqzInplacePickEdit::CloseUp(bool Accept) {
  if (!ListVisible()) return;
  ResetSearch();
  TqzPopupPickListBox* list = fPickList;
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  // Only a focus nobody else took comes back: closing on focus loss must not take it back.
  const HWND focus = GetFocus();
  if (!focus || (list->HandleAllocated() && focus == list->Handle())) FocusEditor();
  if (list->HandleAllocated())
    SetWindowPos(list->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  list->SetVisible(false);
  SetListVisible(false);
  Invalidate();
  String value = ValueText();
  const Integer index = list->ItemIndex();
  if (index >= 0 && index < list->Items()->Count()) value = list->Items()->Strings(index);
  DoCloseUp(value, Accept);
  if (Accept && CanModify()) {
    SetPickedText(value);
    SelectAll();
  }
}

// ---------------------------------------------------------------------------
// Calculator editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPopupCalculator)
IMPLEMENT_CLASS(TqzInplaceCalcEdit)

TqzPopupCalculator::TqzPopupCalculator(TComponent* AOwner) : TCustomqzCalculator(AOwner) {
  SetIsPopupControl(true);
}

void TqzPopupCalculator::CreateParams(TCreateParams& Params) {
  TCustomqzCalculator::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TqzPopupCalculator::GetDisplayText(String& S) {
  if (fEditor) {
    fEditor->GetValueText(S);
  } else {
    S = "0";
  }
}

void TqzPopupCalculator::SetDisplayText(const String& S) {
  if (!fEditor || !fEditor->CanModify()) return;
  try {
    fEditor->SetValueText(S);
    fEditor->SetModified(true);
  } catch (...) {
    ClosePopup();
    throw;
  }
}

void TqzPopupCalculator::ClosePopup() {
  TCustomqzCalculator::ClosePopup();
  if (!fEditor) return;
  String text;
  fEditor->GetValueText(text);
  if (text == qzCalcErrorText) {
    fEditor->SetValueText("0");
    fEditor->SetModified(true);
  }
}

void TqzPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || Key == VK_F4) {
    ClosePopup();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN) {
    TCustomqzCalculator::KeyDown(Key, Shift);
    ClosePopup();
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    ClosePopup();
    Key = 0;
    return;
  }
  TCustomqzCalculator::KeyDown(Key, Shift);
}

void TqzPopupCalculator::KeyPress(WideChar& Key) {
  TCustomqzCalculator::KeyPress(Key);
  if (Key == '=' && fQuickClose) ClosePopup();
}

TqzInplaceCalcEdit::TqzInplaceCalcEdit(TComponent* AOwner) : TqzInplaceDropDownEdit(AOwner, StaticClass()) {
  // The keypad takes the focus and handles its own keys.
  SetForwardKeysToPopup(false);
}

TqzInplaceCalcEdit::~TqzInplaceCalcEdit() = default;

void TqzInplaceCalcEdit::DropDown() {
  if ((fPopupCalculator && fPopupCalculator->HandleAllocated() && IsWindowVisible(fPopupCalculator->Handle())) ||
      !IsEditable())
    return;
  if (!fPopupCalculator) {
    fPopupCalculator = std::make_unique<TqzPopupCalculator>(nullptr);
  } else if (fPopupCalculator->HandleAllocated()) {
    fPopupCalculator->DestroyHandle();
  }
  TqzPopupCalculator* popup = fPopupCalculator.get();
  popup->SetOwnerControl(this);
  SetActiveList(popup);
  DoDropDown();
  popup->SetPopupBorderStyle(GetEffectivePopupBorder());
  popup->SetShadow(Style()->Shadow());
  popup->SetUsedAsPopup(true);
  popup->SetQuickClose(fQuickClose);
  popup->SetEditor(this);
  popup->Font()->Assign(Font());
  popup->SetFocusRectVisible(false);
  popup->SetBeepOnError(fBeepOnError);
  popup->SetButtonStyle(fButtonStyle);
  popup->SetShowButtonFrame(fShowButtonFrame);
  popup->SetPrecision(fPrecision);
  // Laid out with its frame in place, so that the keypad fits its client area.
  popup->HandleNeeded();
  popup->UpdateLayout();
  PlacePopup(popup, false);
  SetListVisible(true);
  popup->ShowPopup();
}

// ---------------------------------------------------------------------------
// Hyperlink editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzHyperLinkEditViewData)
IMPLEMENT_CLASS(TqzInplaceHyperLinkEdit)

TClass TqzInplaceHyperLinkEditMeta::GetViewDataClass() const { return TqzHyperLinkEditViewData::StaticClass(); }

TCursor TqzInplaceHyperLinkEditMeta::GetCursorForViewData(TPoint P, TqzEditViewData* ViewData) const {
  if (auto* d = dynamic_cast<TqzHyperLinkEditViewData*>(ViewData); d && d->HandCursor) return crqzHandPoint;
  return TqzInplaceTextEditMeta::GetCursorForViewData(P, ViewData);
}

TqzInplaceHyperLinkEdit::TqzInplaceHyperLinkEdit(TComponent* AOwner) : TqzInplaceTextEdit(AOwner, StaticClass(), false) {
  SetAutoSelect(false);
}

TqzInplaceHyperLinkEdit::~TqzInplaceHyperLinkEdit() = default;

TFont* TqzInplaceHyperLinkEdit::GetLinkFont() {
  if (!fLinkFont) {
    fLinkFont = std::make_unique<TFont>();
    Perform(CM_FONTCHANGED);
  }
  return fLinkFont.get();
}

void TqzInplaceHyperLinkEdit::SetLinkColor(TColor Value) {
  if (fLinkColor == Value) return;
  fLinkColor = Value;
  Perform(CM_FONTCHANGED);
  Invalidate();
}

bool TqzInplaceHyperLinkEdit::OpensOnClick() { return fSingleClick || ClassType()->IsInplace() || !IsEditable(); }

TqzEditViewData* TqzInplaceHyperLinkEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplaceTextEdit::CreateViewData(FromData);
  if (auto* link = dynamic_cast<TqzHyperLinkEditViewData*>(d)) link->HandCursor = OpensOnClick();
  TFont* font = GetLinkFont();
  d->FontColor = ColorToRGB(font->Color());
  d->FontHandle = font->Handle();
  return d;
}

void TqzInplaceHyperLinkEdit::StartLink() {
  if (StartClickHook) {
    StartClickHook(this);
    return;
  }
  // Blanks around a link belong to no target; a target that may not be
  // opened is not refused in silence.
  const String target = Trim(Text());
  if (target.empty()) return;
  if (!ShellOpen(target)) MessageBeep(0);
}

void TqzInplaceHyperLinkEdit::ActivateByClick() {
  TqzInplaceTextEdit::ActivateByClick();
  if (!fSingleClick) return;
  if (HandleAllocated()) UpdateWindow(Handle());
  StartLink();
}

void TqzInplaceHyperLinkEdit::SelectAll() {
  if (!ClassType()->IsInplace()) TqzInplaceTextEdit::SelectAll();
}

void TqzInplaceHyperLinkEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (ShortCut(Key, Shift) == fStartKey) {
    if (HandleAllocated()) {
      TMsg pending;
      PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    }
    Key = 0;
    StartLink();
    return;
  }
  TqzInplaceTextEdit::KeyDown(Key, Shift);
}

void TqzInplaceHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TqzInplaceTextEdit::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (std::exchange(fSkipRelease, false)) return;
  fReleaseStarted = PtInRect(ClientRect(), TPoint(X, Y)) && OpensOnClick();
  if (fReleaseStarted) StartLink();
}

void TqzInplaceHyperLinkEdit::ApplyWindowFormat() {
  if (!HandleAllocated()) return;
  TCharFormat2 format;
  format.dwMask = CFM_COLOR | CFM_UNDERLINE;
  format.dwEffects = CFE_UNDERLINE;
  if (fLinkColor == clWindowText || fLinkColor == clDefault) {
    format.dwEffects |= CFE_AUTOCOLOR;
  } else {
    format.crTextColor = ColorToRGB(fLinkColor);
  }
  Perform(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

void TqzInplaceHyperLinkEdit::CreateHandleDone() {
  TqzInplaceTextEdit::CreateHandleDone();
  ApplyWindowFormat();
}

void TqzInplaceHyperLinkEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      TqzInplaceTextEdit::WndProc(Message);
      if (fLinkFont) {
        fLinkFont->Assign(Font());
        fLinkFont->SetStyle(fLinkFont->Style() + TFontStyles{fsUnderline});
        fLinkFont->SetColor(fLinkColor);
      }
      // The window's font changes here: its text takes the link's look with it.
      ApplyWindowFormat();
      return;
    case WM_SETFONT:
      TqzInplaceTextEdit::WndProc(Message);
      ApplyWindowFormat();
      return;
    case WM_LBUTTONDBLCLK:
      TqzInplaceTextEdit::WndProc(Message);
      fSkipRelease = true;
      if (!std::exchange(fReleaseStarted, false)) StartLink();
      return;
    default:
      break;
  }
  TqzInplaceTextEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// MRU editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzMRUEditViewData)
IMPLEMENT_CLASS(TqzInplaceMRUEdit)

TClass TqzInplaceMRUEditMeta::GetViewDataClass() const { return TqzMRUEditViewData::StaticClass(); }

void TqzInplaceMRUEditMeta::FillButtonViewData(TqzDropDownEditViewData* ViewData) const {
  TqzInplaceDropDownEditMeta::FillButtonViewData(ViewData);
  auto* d = dynamic_cast<TqzMRUEditViewData*>(ViewData);
  if (!d || d->ButtonCount == 0 || !d->ShowEllipsis) return;
  TqzEditButtonRecord& dropDown = d->Buttons[0];
  TqzEditButtonRecord& ellipsis = d->Buttons[1];
  ellipsis = TqzEditButtonRecord();
  ellipsis.Index = 1;
  ellipsis.Kind = bkEllipsis;
  ellipsis.LeftAlignment = dropDown.LeftAlignment;
  ellipsis.Width = GetButtonWidth(d, ellipsis);
  if (d->ButtonGlyph) {
    ellipsis.Kind = bkGlyph;
    ellipsis.Glyph = d->ButtonGlyph;
    dropDown.Kind = bkDown;
    dropDown.Glyph = nullptr;
    dropDown.Width = GetButtonWidth(d, dropDown);
  }
  d->ButtonCount = 2;
}

TqzInplaceMRUEdit::TqzInplaceMRUEdit(TComponent* AOwner) : TqzInplacePickEdit(AOwner, StaticClass()) {
  SetImmediateDropDown(false);
}

TqzInplaceMRUEdit::~TqzInplaceMRUEdit() = default;

TqzEditViewData* TqzInplaceMRUEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplacePickEdit::CreateViewData(FromData);
  if (auto* mru = dynamic_cast<TqzMRUEditViewData*>(d)) mru->ShowEllipsis = fShowEllipsis;
  return d;
}

void TqzInplaceMRUEdit::DoButtonClick() {
  if (fOnButtonClick) fOnButtonClick(this);
}

void TqzInplaceMRUEdit::TrimItems() {
  if (fMaxItemCount <= 0) return;
  TStringList* items = Items();
  while (items->Count() > fMaxItemCount) items->Delete(items->Count() - 1);
}

void TqzInplaceMRUEdit::AddMRUItem(const String& S) {
  if (S.empty()) return;
  TStringList* items = Items();
  const int index = items->IndexOf(S);
  if (index < 0) {
    items->Insert(0, S);
    TrimItems();
  } else {
    items->Move(index, 0);
  }
}

void TqzInplaceMRUEdit::SetMaxItemCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (fMaxItemCount == Value) return;
  fMaxItemCount = Value;
  TrimItems();
}

void TqzInplaceMRUEdit::SetShowEllipsis(bool Value) {
  fShowEllipsis = Value;
  StyleChanged();
}

void TqzInplaceMRUEdit::PressButton(bool NoCapture, Integer Index) {
  TqzInplacePickEdit::PressButton(NoCapture, Index == 1 ? -1 : Index);
}

void TqzInplaceMRUEdit::ButtonReleased(Integer Index) {
  if (Index == 1) DoButtonClick();
}

void TqzInplaceMRUEdit::ValidateEdit() {
  TqzInplacePickEdit::ValidateEdit();
  if (!GetModified()) return;
  String value;
  GetValueText(value);
  AddMRUItem(value);
}

void TqzInplaceMRUEdit::KeyDown(Word& Key, TShiftState Shift) {
  TqzInplacePickEdit::KeyDown(Key, Shift);
  if (!fShowEllipsis || Key != VK_RETURN || Shift * TShiftState{ssShift, ssAlt, ssCtrl} != TShiftState{ssCtrl} ||
      !IsEditable())
    return;
  if (HandleAllocated()) {
    TMsg pending;
    PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
  }
  DoButtonClick();
}

// ---------------------------------------------------------------------------
// Image and check cells
// ---------------------------------------------------------------------------

void GetImageIndexForValue(const String& Value, const TStrings* ImageIndexes, Integer& DescriptionIndex,
                           Integer& ImageIndex, bool DefaultImages, const TStrings* Values,
                           const TStrings* Descriptions) {
  const Integer position = Values ? Values->IndexOf(Value) : -1;
  DescriptionIndex = (Descriptions && position >= 0 && position < Descriptions->Count()) ? position : -1;
  ImageIndex = position;
  if (!DefaultImages && ImageIndexes && position >= 0 && position < ImageIndexes->Count()) {
    Integer index = -1;
    ImageIndex = TryStrToInt(ImageIndexes->Strings(position), index) ? index : -1;
  }
}

bool GetCheckGlyphSize(TBitmap* Glyph, Integer GlyphCount, Integer& W, Integer& H) {
  if (Glyph && !Glyph->Empty() && GlyphCount > 0) {
    W = Glyph->Width() / GlyphCount;
    H = Glyph->Height();
    return true;
  }
  W = qzCheckBoxWidth();
  H = qzCheckBoxHeight();
  return false;
}

void CalcCheckRects(Integer W, Integer H, TRect& CheckRect, TRect& TextRect, TAlignment Alignment) {
  if (Alignment == taCenter) {
    CheckRect.Left = TextRect.Left + (TextRect.Width() - W) / 2;
    CheckRect.Top = TextRect.Top + (TextRect.Height() - H) / 2;
    CheckRect.Right = CheckRect.Left + W;
    CheckRect.Bottom = CheckRect.Top + H;
    TextRect = TRect();
    return;
  }
  InflateRect(TextRect, -2, -2);
  CheckRect.Top = TextRect.Top + (TextRect.Height() - H) / 2;
  CheckRect.Bottom = CheckRect.Top + H;
  if (Alignment == taLeftJustify) {
    CheckRect.Left = TextRect.Left;
    TextRect.Left = CheckRect.Left + W + 3;
  } else {
    CheckRect.Left = TextRect.Right - W;
    TextRect.Right = CheckRect.Left - 3;
  }
  CheckRect.Right = CheckRect.Left + W;
}

// ---------------------------------------------------------------------------
// Check editor
// ---------------------------------------------------------------------------

TqzCheckEditStyleController::TqzCheckEditStyleController(TComponent* AOwner) : TqzEditStyleController(AOwner) {
  SetBorderStyle(xbsNone);
  SetButtonStyle(bts3D);
}

void TqzCheckEditStyleController::RestoreDefaults() {
  BeginUpdate();
  TqzEditStyleController::RestoreDefaults();
  SetBorderStyle(xbsNone);
  SetButtonStyle(bts3D);
  EndUpdate();
}

TqzCheckEditStyleController* DefaultCheckEditStyleController() { return gCheckEditStyleController; }

TqzEditStyleController* TqzCheckEditStyleMeta::GetDefaultStyleController() const {
  return gCheckEditStyleController;
}

Integer CheckGlyphIndex(TqzCheckBoxState State, bool Pressed, Integer GlyphCount) {
  Integer index = Integer(State) + (Pressed ? 3 : 0);
  while (index >= GlyphCount && index > 2) index %= 3;
  return index;
}

TClass TqzInplaceCheckEditMeta::GetViewDataClass() const { return TqzCheckEditViewData::StaticClass(); }
TqzEditStyleClass TqzInplaceCheckEditMeta::GetEditStyleClass() const { return TqzCheckEditStyle::StaticClass(); }

namespace {

UINT CheckFrameState(const TqzCheckEditViewData& d, TqzCheckBoxState state) {
  if (!d.Enabled) return DFCS_BUTTON3STATE | DFCS_PUSHED | (state != cbsUnchecked ? DFCS_CHECKED : DFCS_INACTIVE);
  UINT flags = DFCS_BUTTONCHECK;
  if (state == cbsChecked) flags |= DFCS_CHECKED;
  if (state == cbsGrayed) {
    flags |= DFCS_BUTTON3STATE;
    if (d.NullStyle == nsInactive) flags |= DFCS_INACTIVE;
    if (d.NullStyle == nsGrayedChecked) flags |= DFCS_CHECKED;
  }
  if (d.Pressed) flags |= DFCS_PUSHED;
  return flags;
}

// The caption's place in its rectangle: top, centred, bottom or word-wrapped lines.
Word CaptionLayoutFlags(Byte Layout) {
  switch (Layout) {
    case 1: return qzdtVCenter;
    case 2: return qzdtBottom;
    case 3: return qzdtWordWrap;
    default: return qzdtTop;
  }
}

void DrawCheckFrame(HDC DC, const TqzCheckEditViewData& d, TRect check, UINT flags) {
  if (d.ButtonStyle != bts3D) flags |= DFCS_FLAT;
  if (d.ButtonStyle != btsFlat && d.ButtonStyle != btsSimple) {
    DrawFrameControl(DC, check, DFC_BUTTON, flags);
    return;
  }
  // These looks frame the box themselves. The frame control's box has the
  // classic fixed size, so the box one pixel larger with its own frame clipped
  // away is drawn as the box in the check rectangle without its outer ring.
  TRect inner = check;
  InflateRect(inner, -1, -1);
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, inner.Left, inner.Top, inner.Right, inner.Bottom);
  DrawFrameControl(DC, check, DFC_BUTTON, flags);
  RestoreDC(DC, saved);
  if (d.ButtonStyle == btsFlat) {
    TRect edge = check;
    DrawEdge(DC, edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    DrawEdge(DC, edge, BDR_SUNKENINNER, BF_RECT | BF_FLAT);
  } else {
    FrameRect(DC, check, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(DC, inner, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

}  // namespace

bool TqzInplaceCheckEditMeta::DrawContent(HDC DC, const TRect& Rect, bool, TqzEditViewData* ViewData) const {
  auto* d = dynamic_cast<TqzCheckEditViewData*>(ViewData);
  if (!d) return false;
  Integer w = 0, h = 0;
  const bool useGlyph = GetCheckGlyphSize(d->Glyph, d->GlyphCount, w, h);
  if (d->MeasureOnly) {
    d->MeasuredLineCount = 1;
    d->MeasuredHeight = h;
    return true;
  }
  TRect check, text = Rect;
  CalcCheckRects(w, h, check, text, d->Alignment);
  if (d->Alignment == taCenter) {
    if (!d->Transparent) FillRect(DC, Rect, d->Brush);
  } else {
    Word flags = Word(CaptionLayoutFlags(d->Layout) | qzdtShowPrefix);
    if (d->Enabled) {
      if (d->Focused) flags |= Word(qzdtFocusRect | (d->TextFocusOnly ? qzdtFocusOnText : 0));
      if (d->Transparent) flags |= qzdtTransparent;
      DrawCellText(DC, d->Caption, Integer(d->Caption.size()), Rect, text, flags, d->Brush, d->FontHandle,
                   d->BackColor, d->FontColor, nullptr);
    } else {
      if (!d->Transparent) FillRect(DC, Rect, d->Brush);
      TRect shifted = text;
      OffsetRect(shifted, 1, 1);
      DrawCellText(DC, d->Caption, Integer(d->Caption.size()), Rect, shifted, flags | qzdtTransparent, d->Brush,
                   d->FontHandle, d->BackColor, GetSysColor(COLOR_BTNHIGHLIGHT), nullptr);
      DrawCellText(DC, d->Caption, Integer(d->Caption.size()), Rect, text, flags | qzdtTransparent, d->Brush,
                   d->FontHandle, d->BackColor, GetSysColor(COLOR_BTNSHADOW), nullptr);
    }
  }
  const auto state = static_cast<TqzCheckBoxState>(VarIsOrdinal(d->Value) ? d->Value.AsInteger() : 0);
  if (useGlyph) {
    TBitmap image(w, h);
    const Integer index = CheckGlyphIndex(state, d->Pressed, d->GlyphCount);
    image.Canvas()->CopyRect(TRect(0, 0, w, h), d->Glyph->Canvas(), TRect(index * w, 0, index * w + w, h));
    image.SetTransparentColor(d->Glyph->TransparentColor());
    DrawBitmapOnBrush(DC, d->Brush, check, &image);
  } else {
    DrawCheckFrame(DC, *d, check, CheckFrameState(*d, state));
  }
  return true;
}

Integer TqzInplaceCheckEditMeta::CalcEditHeight(TqzEditViewData* ViewData) const {
  Integer height = std::max(TqzInplaceEditMeta::CalcEditHeight(ViewData), qzCheckBoxHeight());
  auto* d = dynamic_cast<TqzCheckEditViewData*>(ViewData);
  if (!d) return height;
  if (d->Glyph && !d->Glyph->Empty()) height = std::max(height, d->Glyph->Height());
  if (d->Alignment == taCenter) return height;
  TqzEditDrawInfo info;
  CalcViewInfo(d, false, info);
  Integer w = 0, h = 0;
  GetCheckGlyphSize(d->Glyph, d->GlyphCount, w, h);
  TRect check, text = info.ContentRect;
  CalcCheckRects(w, h, check, text, d->Alignment);
  const Word flags = Word(CaptionLayoutFlags(d->Layout) | qzdtShowPrefix | qzdtMeasure);
  HDC dc = GetDC(nullptr);
  const Integer caption = DrawCellText(dc, d->Caption, Integer(Utf8Length(d->Caption)), text, text, flags, nullptr,
                                       d->FontHandle, 0, 0, nullptr);
  ReleaseDC(nullptr, dc);
  return std::max(height, caption + 4);
}

TqzInplaceCheckEdit::TqzInplaceCheckEdit(TComponent* AOwner) : TqzInplaceEdit(AOwner, StaticClass(), false) {
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
}

TqzInplaceCheckEdit::~TqzInplaceCheckEdit() = default;

void TqzInplaceCheckEdit::Toggle() {
  if (!CanModify()) return;
  switch (fState) {
    case cbsUnchecked: SetState(fAllowGrayed ? cbsGrayed : cbsChecked); break;
    case cbsChecked: SetState(cbsUnchecked); break;
    case cbsGrayed: SetState(cbsChecked); break;
  }
  SetModified(true);
}

void TqzInplaceCheckEdit::GetDataValue(Variant& Value, bool) { Value = Variant(Integer(fState)); }
void TqzInplaceCheckEdit::GetEditValue(Variant& Value) { Value = Variant(Integer(fState)); }

void TqzInplaceCheckEdit::SetEditValue(const Variant& Value) {
  const bool modified = GetModified();
  SetInternalChange(true);
  Integer state = 0;
  try {
    state = VarIsNull(Value) || VarIsEmpty(Value) ? 0 : Value.AsInteger();
  } catch (const EVariantError&) {
    state = 0;
  }
  SetState(static_cast<TqzCheckBoxState>(state >= 0 && state <= 2 ? state : 0));
  SetInternalChange(false);
  SetModified(modified);
}

TqzEditViewData* TqzInplaceCheckEdit::CreateViewData(bool FromData) {
  TqzEditViewData* base = TqzInplaceEdit::CreateViewData(FromData);
  auto* d = static_cast<TqzCheckEditViewData*>(base);
  d->Layout = fMultiLine ? 3 : 1;
  d->Caption = Text();
  d->TextFocusOnly = !fFullFocusRect;
  d->Glyph = fGlyph.get();
  d->GlyphCount = fGlyphCount;
  d->NullStyle = fNullStyle;
  d->Pressed = fPressed;
  d->Alignment = Alignment();
  d->Value = Variant(Integer(fState));
  return d;
}

TBitmap* TqzInplaceCheckEdit::Glyph() {
  if (!fGlyph) fGlyph = std::make_unique<TBitmap>();
  return fGlyph.get();
}

void TqzInplaceCheckEdit::SetGlyph(const TBitmap* Value) {
  if (!Value) {
    fGlyph.reset();
  } else {
    Glyph()->Assign(Value);
  }
  StyleChanged();
}

void TqzInplaceCheckEdit::SetGlyphCount(Integer Value) {
  fGlyphCount = Value;
  if (fGlyph) StyleChanged();
}

void TqzInplaceCheckEdit::SetShowNullFieldStyle(TqzShowNullFieldStyle Value) {
  if (fNullStyle == Value) return;
  fNullStyle = Value;
  InvalidateCheck();
}

void TqzInplaceCheckEdit::SetState(TqzCheckBoxState Value) {
  if (fState == Value) return;
  fState = Value;
  InvalidateCheck();
  if (!ComponentState().Contains(csLoading)) Click();
}

void TqzInplaceCheckEdit::Click() {
  if (InternalChange()) return;
  TqzInplaceEdit::Click();
  Change();
}

void TqzInplaceCheckEdit::InvalidateCheck() {
  if (!HandleAllocated()) return;
  Integer w = 0, h = 0;
  GetCheckGlyphSize(fGlyph.get(), fGlyphCount, w, h);
  TRect check, text = ClientRect();
  CalcCheckRects(w, h, check, text, Alignment());
  InvalidateRect(Handle(), &check, false);
}

void TqzInplaceCheckEdit::UpdatePressed(int X, int Y) {
  const bool pressed = PtInRect(ClientRect(), TPoint(X, Y));
  if (pressed == fPressed) return;
  fPressed = pressed;
  InvalidateCheck();
}

void TqzInplaceCheckEdit::StopTracking() {
  if (!fTracking) return;
  UpdatePressed(-1, -1);
  fTracking = false;
  SetMouseCapture(false);
}

void TqzInplaceCheckEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE && !fPressed) {
    fPressed = true;
    InvalidateCheck();
  }
  if (Key == VK_LEFT || Key == VK_RIGHT) SelectAdjacentColumn(Key == VK_LEFT);
  TqzInplaceEdit::KeyDown(Key, Shift);
}

void TqzInplaceCheckEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE && fPressed) {
    fPressed = false;
    InvalidateCheck();
    if (IsEditable()) Toggle();
  }
  TqzInplaceEdit::KeyUp(Key, Shift);
}

void TqzInplaceCheckEdit::KeyPress(WideChar& Key) {
  TqzInplaceEdit::KeyPress(Key);
  // A space whose key press was not seen (the host handed only the character on).
  if (Key == ' ' && Container() && IsEditable() && !fPressed) Toggle();
}

void TqzInplaceCheckEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    SetMouseCapture(true);
    fTracking = true;
    UpdatePressed(X, Y);
  }
  TqzInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TqzInplaceCheckEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (fTracking) UpdatePressed(X, Y);
  TqzInplaceEdit::MouseMove(Shift, X, Y);
}

void TqzInplaceCheckEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool wasPressed = fPressed;
  StopTracking();
  if (Button == mbLeft && wasPressed && IsEditable()) Toggle();
  TqzInplaceEdit::MouseUp(Button, Shift, X, Y);
}

void TqzInplaceCheckEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CANCELMODE:
      StopTracking();
      break;
    case WM_GETDLGCODE:
      TqzInplaceEdit::WndProc(Message);
      if (Container()) {
        Message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
      } else {
        Message.Result &= ~DLGC_WANTCHARS;
      }
      return;
    case CM_TEXTCHANGED:
      TqzInplaceEdit::WndProc(Message);
      StyleChanged();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Text()) && CanFocus()) {
        SetFocus();
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TqzInplaceEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Memo editor
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzInplaceMemoEdit)

ITextControl& TqzMemoStrings::Control() const { return fMemo->TextControl(); }

// The text keeps its lines without a window too, so the lines are counted
// whether or not the window exists: lines added before the window is made
// keep their order.
int TqzMemoStrings::GetCount() const {
  ITextControl& c = Control();
  const int lines = c.LineCount();
  const int last = c.LineIndex(lines - 1);
  return lines > 0 && (c.LineLength(last) == 0 || last == c.TextLength()) ? lines - 1 : lines;
}

// The whole line, however long.
String TqzMemoStrings::Get(int Index) const {
  if (Index < 0 || Control().LineIndex(Index) < 0) return String();
  return Control().GetLine(Index);
}

void TqzMemoStrings::Put(int Index, const String& S) {
  if (Index < 0) return;
  ITextControl& c = Control();
  const int start = c.LineIndex(Index);
  if (start < 0) return;
  c.SetSel(start, start + c.LineLength(start));
  c.ReplaceSel(S, true);
}

void TqzMemoStrings::Insert(int Index, const String& S) {
  if (Index < 0) return;
  ITextControl& c = Control();
  const int start = c.LineIndex(Index);
  if (start >= 0) {
    c.SetSel(start, start);
    c.ReplaceSel(S + "\r\n", true);
    return;
  }
  // One past the last line: appended after the line before it, when that line has text.
  const int previous = Index > 0 ? c.LineIndex(Index - 1) : -1;
  if (previous < 0) return;
  const int length = c.LineLength(previous);
  if (length == 0) return;
  c.SetSel(previous + length, previous + length);
  c.ReplaceSel("\r\n" + S, true);
}

void TqzMemoStrings::Delete(int Index) {
  if (Index < 0) return;
  ITextControl& c = Control();
  const int start = c.LineIndex(Index);
  if (start < 0) return;
  const int next = c.LineIndex(Index + 1);
  c.SetSel(start, next >= 0 ? next : start + c.LineLength(start));
  c.ReplaceSel(String(), true);
}

void TqzMemoStrings::Clear() { fMemo->ClearWindowText(); }

void TqzMemoStrings::SetUpdateState(bool Updating) {
  if (fMemo->HandleAllocated() && fMemo->Showing()) fMemo->Perform(WM_SETREDRAW, Updating ? 0 : 1);
  if (!Updating) {
    fMemo->Refresh();
    fMemo->Perform(CM_TEXTCHANGED);
  }
}

String TqzMemoStrings::Text() const { return fMemo->Text(); }

void TqzMemoStrings::SetText(const String& Value) { fMemo->SetMemoText(Value); }

TqzInplaceMemoEdit::TqzInplaceMemoEdit(TComponent* AOwner, TqzInplaceEditClass Cls)
    : TqzInplaceTextEdit(AOwner, Cls, true), fLines(std::make_unique<TqzMemoStrings>(this)) {
  SetBounds(Left(), Top(), 185, 89);
  SetAutoSize(false);
  SetSelectionBar(true);
  if (!Container()) SetAutoSelect(false);
  ApplyLook();
}

TqzInplaceMemoEdit::~TqzInplaceMemoEdit() = default;

TqzEditViewData* TqzInplaceMemoEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplaceTextEdit::CreateViewData(FromData);
  d->Layout = 3;
  return d;
}

void TqzInplaceMemoEdit::SelectAll() {
  TqzInplaceTextEdit::SelectAll();
  if (Container()) {
    // As far up as it goes: the text scrolls to its first line.
    Perform(EM_LINESCROLL, 0, -(std::numeric_limits<int>::max() / 2));
    Perform(EM_SCROLL, SB_LINEUP);
  }
}

void TqzInplaceMemoEdit::SetHideScrollBars(bool Value) {
  if (fHideScrollBars == Value) return;
  fHideScrollBars = Value;
  ApplyLook();
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceMemoEdit::SetScrollBars(TScrollStyle Value) {
  if (fScrollBars == Value) return;
  fScrollBars = Value;
  ApplyLook();
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceMemoEdit::SetWordWrap(bool Value) {
  if (fWordWrap == Value) return;
  fWordWrap = Value;
  ApplyLook();
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceMemoEdit::ApplyLook() {
  TextControl().SetWordWrap(fWordWrap);
  TextControl().SetScrollBars(fScrollBars == ssHorizontal || fScrollBars == ssBoth,
                              fScrollBars == ssVertical || fScrollBars == ssBoth, fHideScrollBars);
}

void TqzInplaceMemoEdit::CreateHandleDone() {
  // The text control keeps the editor's bounds: nothing to restore after creation.
  TqzInplaceTextEdit::CreateHandleDone();
  ApplyLook();
}

void TqzInplaceMemoEdit::Loaded() {
  TqzInplaceTextEdit::Loaded();
  SetModified(false);
}

void TqzInplaceMemoEdit::SetMemoText(const String& Value) {
  String text;
  text.reserve(Value.size());
  for (size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
    } else {
      text += c;
    }
  }
  const LRESULT mask = Perform(EM_GETEVENTMASK);
  Perform(EM_SETEVENTMASK, 0, mask & ~ENM_CHANGE);
  struct Restore {
    TqzInplaceMemoEdit* memo;
    LRESULT mask;
    ~Restore() { memo->Perform(EM_SETEVENTMASK, 0, mask); }
  } restore{this, mask};
  const String current = Text();
  if (current.size() == text.size() && current == text) return;
  // WM_SETTEXT announces the change (CM_TEXTCHANGED) itself.
  if (Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) == 0)
    throw EInvalidOperation("Text überschreitet Memo-Kapazität");
}

void TqzInplaceMemoEdit::KeyDown(Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), modifiers = ctrl || Shift.Contains(ssShift) || Shift.Contains(ssAlt);
  TCustomqzContainer* host = Container();
  switch (Key) {
    case VK_RETURN:
      if (ctrl || !IsEditable()) break;
      // Typed as a line break; the host never sees this Enter, nor its character.
      if (CanModify()) {
        TMsg queued;
        if (HandleAllocated()) PeekMessage(queued, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
        Perform(WM_CHAR, '\r', 0);
      }
      Key = 0;
      return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      // Only a memo showing all its text selected (just entered) lets the host leave the cell.
      if (modifiers || GetSelLength() != GetTextLength()) {
        if (host) host->EditorKeyDown(Key, Shift);
        if (Key != 0) TCustomTextControl::KeyDown(Key, Shift);
        return;
      }
      break;
    case VK_TAB:
      if (!fWantTabs) break;
      if (host) host->EditorKeyDown(Key, Shift);
      if (Key != 0) TCustomTextControl::KeyDown(Key, Shift);
      return;
    default: break;
  }
  TqzInplaceTextEdit::KeyDown(Key, Shift);
}

void TqzInplaceMemoEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (Message.WParam == VK_RETURN && !fWantReturns) {
        const bool ctrlAlone = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
        if (!ctrlAlone) {
          TMsg queued;
          if (HandleAllocated()) PeekMessage(queued, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
          if (Parent()) Parent()->Perform(Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      }
      break;
    case WM_GETDLGCODE:
      TqzInplaceTextEdit::WndProc(Message);
      if (fWantTabs) Message.Result |= DLGC_WANTTAB;
      if (!fWantReturns) Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      return;
    default: break;
  }
  TqzInplaceTextEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Spin, time and currency editors
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzSpinEditViewData)
IMPLEMENT_CLASS(TqzInplaceSpinEdit)
IMPLEMENT_CLASS(TqzInplaceTimeEdit)
IMPLEMENT_CLASS(TqzInplaceCurrencyEdit)

namespace {

constexpr NativeUInt kSpinRepeatTimer = 100;
constexpr UINT kSpinFirstRepeat = 400, kSpinNextRepeat = 100;

// The value text of a number: 15 significant digits in the general format.
String GeneralFloatText(Double Value) { return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0); }

void FillWith(HDC DC, const TRect& R, COLORREF Color) {
  HBRUSH brush = CreateSolidBrush(Color);
  FillRect(DC, R, brush);
  DeleteObject(brush);
}

// A filled triangle of s pixels at its base, pointing up or down, in the rectangle's middle.
void DrawSpinArrow(HDC DC, const TRect& R, bool Up, COLORREF Color) {
  Integer s = (R.Width() - 2) / 2;
  if (s % 2 == 0) ++s;
  if (s < 1) return;
  const Integer x = (R.Left + R.Right - s) / 2;
  const Integer y = (R.Top + R.Bottom - s / 2) / 2 - 1;
  const Integer rows = s / 2 + 1;
  for (Integer row = 0; row < rows; ++row) {
    // Row 0 is the point; each row below it is two pixels wider.
    const Integer top = Up ? y + row : y + 1 + s / 2 - row;
    FillWith(DC, TRect(x + s / 2 - row, top, x + s / 2 + row + 1, top + 1), Color);
  }
}

}  // namespace

TClass TqzInplaceSpinEditMeta::GetViewDataClass() const { return TqzSpinEditViewData::StaticClass(); }

Integer TqzInplaceSpinEditMeta::CalcSpinButtonWidth(TqzEditViewData* ViewData) const {
  auto* d = dynamic_cast<TqzSpinEditViewData*>(ViewData);
  if (!d || !d->ShowSpinButtons) return 0;
  Integer width = GetSystemMetrics(SM_CXVSCROLL);
  if (width % 2 == 0) --width;
  width = std::max<Integer>(width, 13);
  if (d->ButtonStyle == btsFlat || d->ButtonStyle == btsSimple) --width;
  return width;
}

void TqzInplaceSpinEditMeta::CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const {
  TqzInplaceTextEditMeta::CalcViewInfo(ViewData, AutoHeight, Info);
  Info.ContentRect.Right -= CalcSpinButtonWidth(ViewData);
}

void TqzInplaceSpinEditMeta::GetSpinButtonRects(const TqzEditDrawInfo& Info, TqzEditViewData* ViewData, TRect& Up,
                                                TRect& Down) const {
  TRect area = Info.BoxRect;
  if (Info.EdgeLeft) area.Left += Info.BorderWidth;
  if (Info.EdgeTop) area.Top += Info.BorderWidth;
  if (Info.EdgeRight) area.Right -= Info.BorderWidth;
  if (Info.EdgeBottom) area.Bottom -= Info.BorderWidth;
  const TRect strip(area.Right - CalcSpinButtonWidth(ViewData), area.Top, area.Right, area.Bottom);
  const Integer middle = (strip.Top + strip.Bottom) / 2;
  Up = TRect(strip.Left, strip.Top, strip.Right, middle);
  Down = TRect(strip.Left, middle, strip.Right, strip.Bottom);
}

void TqzInplaceSpinEditMeta::DrawBorder(HDC DC, const TqzEditDrawInfo& Info, TqzEditViewData* ViewData) const {
  TqzInplaceTextEditMeta::DrawBorder(DC, Info, ViewData);
  auto* d = dynamic_cast<TqzSpinEditViewData*>(ViewData);
  if (!d || !d->ShowSpinButtons) return;
  TRect rects[2];
  GetSpinButtonRects(Info, d, rects[0], rects[1]);
  for (Byte button = 1; button <= 2; ++button) {
    TRect r = rects[button - 1];
    const bool hot = d->ActiveSpinButton == button;
    const bool pressed = hot && d->PressedSpinButton == button;
    const bool transparent = d->ButtonsTransparent;
    TqzEditButtonViewStyle style = d->ButtonStyle;
    if (style == btsSimple && (hot || pressed)) style = btsFlat;
    HBRUSH fill = transparent ? d->Brush : GetSysColorBrush(COLOR_BTNFACE);
    if (transparent && !d->Transparent) FillRect(DC, r, d->Brush);
    const UINT middle = transparent ? 0u : UINT(BF_MIDDLE);
    COLORREF arrow = GetSysColor(COLOR_BTNTEXT);
    switch (style) {
      case btsFlat:
        if (!transparent && !d->Transparent) {
          FillRect(DC, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), GetSysColorBrush(COLOR_BTNFACE));
          ++r.Left;
        }
        DrawEdge(DC, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST | middle);
        break;
      case btsSimple:
        if (transparent || d->Transparent) {
          InflateRect(r, -1, -1);
        } else {
          FrameRect(DC, r, d->Brush);
          InflateRect(r, -1, -1);
          FillRect(DC, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), d->Brush);
          ++r.Left;
          FillRect(DC, r, fill);
        }
        break;
      case btsHotFlat:
        FrameRect(DC, r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(r, -1, -1);
        if (!transparent && !d->Transparent)
          FillRect(DC, r, GetSysColorBrush(!d->Enabled ? COLOR_BTNFACE
                                           : pressed   ? COLOR_BTNTEXT
                                           : hot       ? COLOR_BTNSHADOW
                                                       : COLOR_BTNFACE));
        if (hot || pressed) {
          if (!transparent) arrow = GetSysColor(COLOR_WINDOW);
          else arrow = GetSysColor(pressed ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
        }
        break;
      default:
        if (pressed) {
          DrawEdge(DC, r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST | middle);
          DrawEdge(DC, r, BDR_SUNKENOUTER, BF_LEFT | BF_TOP | BF_ADJUST | middle);
        } else {
          DrawEdge(DC, r, EDGE_RAISED, BF_RECT | BF_ADJUST | middle);
        }
        break;
    }
    if (pressed && style != btsHotFlat) OffsetRect(r, 1, 1);
    if (d->Enabled) {
      DrawSpinArrow(DC, r, button == 1, arrow);
    } else {
      TRect shadowed = r;
      OffsetRect(shadowed, 1, 1);
      DrawSpinArrow(DC, shadowed, button == 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawSpinArrow(DC, r, button == 1, GetSysColor(COLOR_BTNSHADOW));
    }
  }
}

TqzInplaceSpinEdit::TqzInplaceSpinEdit(TComponent* AOwner, TqzInplaceEditClass Cls) : TqzInplaceMaskEdit(AOwner, Cls) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetText("0");
}

TqzInplaceSpinEdit::~TqzInplaceSpinEdit() {
  if (fRepeatTimer != 0 && HandleAllocated()) KillTimer(Handle(), fRepeatTimer);
}

Double TqzInplaceSpinEdit::GetValue() {
  String text;
  GetValueText(text);
  const Double fallback = fValueType == vtFloat ? fMinValue : std::trunc(fMinValue);
  if (text.empty()) return fallback;
  if (fValueType == vtFloat) {
    Extended value = 0;
    return TryStrToFloat(text, value) ? Double(value) : fallback;
  }
  Integer value = 0;
  return TryStrToInt(text, value) ? Double(value) : fallback;
}

bool TqzInplaceSpinEdit::IsValidValueChar(WideChar Ch) {
  if (!fEditorEnabled && (Ch == 8 || (Ch >= 32 && Ch <= 255))) return false;
  if (Ch < 32) return true;
  if (Ch == '+' || Ch == '-' || (Ch >= '0' && Ch <= '9')) return true;
  return fValueType == vtFloat && Ch == WideChar(FormatSettings().DecimalSeparator);
}

namespace {

// A range bound of the spin and currency editors, already kept on its side of
// the other one; answers whether it changed.
bool MoveBound(Double& Bound, Double Value) {
  if (Value == Bound) return false;
  Bound = Value;
  return true;
}

}  // namespace

void TqzInplaceSpinEdit::SetMaxValue(Double Value) {
  if (MoveBound(fMaxValue, std::max(Value, fMinValue))) SetValue(GetValue());
}

void TqzInplaceSpinEdit::SetMinValue(Double Value) {
  if (MoveBound(fMinValue, std::min(Value, fMaxValue))) SetValue(GetValue());
}

void TqzInplaceSpinEdit::SetRange(Double AMin, Double AMax) {
  fMaxValue = AMax;
  fMinValue = std::min(AMin, AMax);
  SetValue(GetValue());
}

void TqzInplaceSpinEdit::SetValueType(TqzValueType Value) {
  if (fValueType == Value) return;
  // Read in the old form, shown in the new one.
  const bool hasText = !Text().empty();
  const Double value = hasText ? GetValue() : 0;
  fValueType = Value;
  if (hasText) SetValue(value);
}

void TqzInplaceSpinEdit::SetValue(Double Value) {
  if (fMinValue != fMaxValue) Value = std::clamp(Value, fMinValue, fMaxValue);
  // An integer editor reads back 32-bit integers: it stops at their ends.
  if (fValueType == vtInt)
    Value = std::clamp<Double>(Value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max());
  const String text = fValueType == vtFloat ? GeneralFloatText(Value) : IntToStr(Round(Value));
  String current;
  GetValueText(current);
  if (text == current) return;
  const bool modified = GetModified();
  SetValueText(text);
  SetModified(modified);
}

void TqzInplaceSpinEdit::SetValueRange(Double AMin, Double AMax) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvMinValue, qzsvMaxValue});
  SetRange(AMin, AMax);
}

void TqzInplaceSpinEdit::SetValueTypeExplicit(TqzValueType Value) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvValueType});
  SetValueType(Value);
}

void TqzInplaceSpinEdit::Step() {
  if (!IsEditable()) {
    MessageBeep(0);
    return;
  }
  if (!CanModify()) return;
  if (fPressedSpinButton == 1) SetValue(GetValue() + GetIncrement());
  else if (fPressedSpinButton == 2) SetValue(GetValue() - GetIncrement());
  SetModified(true);
}

void TqzInplaceSpinEdit::MouseDownAt(TMouseButton, TShiftState, int X, int Y) {
  // A click on a spin button of a cell steps at once.
  TCustomqzContainer* host = Container();
  const TPoint screen = host ? host->ClientToScreen(TPoint(X, Y)) : TPoint(X, Y);
  if (GetCapture()) ReleaseCapture();
  const LRESULT hit = Perform(WM_NCHITTEST, 0, PointToLParam(screen));
  Perform(WM_NCLBUTTONDOWN, WPARAM(hit), PointToLParam(screen));
}

void TqzInplaceSpinEdit::SetSelected(bool Value) {
  if (!Value) fActiveSpinButton = 0;
  TqzInplaceMaskEdit::SetSelected(Value);
}

TqzEditViewData* TqzInplaceSpinEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplaceMaskEdit::CreateViewData(FromData);
  if (auto* s = dynamic_cast<TqzSpinEditViewData*>(d)) {
    s->ShowSpinButtons = IsSelected() || Style()->ButtonTransparence() != ebtHideInactive;
    s->PressedSpinButton = fPressedSpinButton;
    // A keyboard press (no capture) shows the pressed button hot as well.
    s->ActiveSpinButton = fPressedSpinButton != 0 && !MouseCapture() ? fPressedSpinButton : fActiveSpinButton;
  }
  return d;
}

void TqzInplaceSpinEdit::RestoreDefaults() {
  TqzInplaceMaskEdit::RestoreDefaults();
  SetRange(GetDefaultMinValue(), GetDefaultMaxValue());
  SetValueType(GetDefaultIsFloat() ? vtFloat : vtInt);
}

void TqzInplaceSpinEdit::ValidateEdit() {
  TqzInplaceMaskEdit::ValidateEdit();
  // The typed text comes back normalised and inside the range.
  if (GetModified()) SetValue(GetValue());
}

void TqzInplaceSpinEdit::RepaintSpinButtons() {
  if (HandleAllocated()) Perform(WM_NCPAINT, 0, 0);
}

void TqzInplaceSpinEdit::SetActiveSpinButton(Byte Value) {
  if (fActiveSpinButton == Value) return;
  fActiveSpinButton = Value;
  RepaintSpinButtons();
}

void TqzInplaceSpinEdit::EndPress() {
  const bool pressed = fPressedSpinButton != 0 || fActiveSpinButton != 0;
  fPressedSpinButton = 0;
  fActiveSpinButton = 0;
  if (MouseCapture()) SetMouseCapture(false);
  if (pressed) RepaintSpinButtons();
}

Byte TqzInplaceSpinEdit::SpinButtonAt(TPoint P) {
  std::unique_ptr<TqzEditViewData> data(CreateViewData(false));
  TqzEditDrawInfo info;
  ClassType()->CalcViewInfo(data.get(), false, info);
  if (ClassType()->CalcSpinButtonWidth(data.get()) == 0) return 0;
  TRect up, down;
  ClassType()->GetSpinButtonRects(info, data.get(), up, down);
  if (PtInRect(up, P)) return 1;
  if (PtInRect(down, P)) return 2;
  return 0;
}

void TqzInplaceSpinEdit::RepeatTick() {
  KillTimer(Handle(), kSpinRepeatTimer);
  fRepeatTimer = 0;
  if (fPressedSpinButton == 0 || !MouseCapture()) return;
  TPoint cursor;
  GetCursorPos(cursor);
  const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
  // Off the pressed button the stepping pauses; the press goes on.
  if (SpinButtonAt(TPoint(cursor.X - origin.X, cursor.Y - origin.Y)) == fPressedSpinButton) Step();
  fRepeatTimer = static_cast<Cardinal>(SetTimer(Handle(), kSpinRepeatTimer, kSpinNextRepeat));
}

void TqzInplaceSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!fEditorEnabled && IsTextChangingKey(Key, Shift)) {
    Key = 0;
    return;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && !(fUseCtrlIncrement && !Shift.Contains(ssCtrl))) {
    fPressedSpinButton = Key == VK_UP ? 1 : 2;
    fActiveSpinButton = fPressedSpinButton;
    if (MouseCapture()) SetMouseCapture(false);
    RepaintSpinButtons();
    Step();
    Key = 0;
    return;
  }
  TqzInplaceMaskEdit::KeyDown(Key, Shift);
  // Up and Down never reach the text: the caret stays where it is.
  if (Key == VK_UP || Key == VK_DOWN) Key = 0;
}

void TqzInplaceSpinEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_UP || Key == VK_DOWN) EndPress();
  TqzInplaceMaskEdit::KeyUp(Key, Shift);
}

void TqzInplaceSpinEdit::KeyPress(WideChar& Key) {
  if (Key == ',' || Key == '.') Key = WideChar(FormatSettings().DecimalSeparator);
  if ((Key == 8 || Key > 31) && !IsValidValueChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  TqzInplaceMaskEdit::KeyPress(Key);
}

void TqzInplaceSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  EndPress();
  TqzInplaceMaskEdit::MouseUp(Button, Shift, X, Y);
}

void TqzInplaceSpinEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      if (!fEditorEnabled) return;
      break;
    case WM_NCHITTEST: {
      TqzInplaceMaskEdit::WndProc(Message);
      const TPoint screen(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
      const Byte hit = SpinButtonAt(TPoint(screen.X - origin.X, screen.Y - origin.Y));
      if (hit == 0 || (GetCapture() && fPressedSpinButton == 0)) {
        SetActiveSpinButton(0);
      } else {
        SetActiveSpinButton(fPressedSpinButton != 0 && fPressedSpinButton != hit ? 0 : hit);
      }
      if (hit != 0) Message.Result = HTBORDER;
      return;
    }
    case WM_NCLBUTTONDOWN:
      TqzInplaceMaskEdit::WndProc(Message);
      if (fActiveSpinButton == 0) return;
      fPressedSpinButton = fActiveSpinButton;
      SetMouseCapture(true);
      RepaintSpinButtons();
      Step();
      if (fRepeatTimer != 0) {
        KillTimer(Handle(), fRepeatTimer);
        fRepeatTimer = 0;
      } else {
        fRepeatTimer = static_cast<Cardinal>(SetTimer(Handle(), kSpinRepeatTimer, kSpinFirstRepeat));
      }
      if (!Focused() && CanFocus()) SetFocus();
      return;
    case WM_NCLBUTTONDBLCLK:
      // A second step, as a press and a release.
      EndPress();
      if (fRepeatTimer != 0) {
        KillTimer(Handle(), fRepeatTimer);
        fRepeatTimer = 0;
      }
      Perform(WM_NCHITTEST, 0, Message.LParam);
      Perform(WM_NCLBUTTONDOWN, Message.WParam, Message.LParam);
      Perform(WM_NCLBUTTONUP, Message.WParam, Message.LParam);
      return;
    case WM_TIMER:
      if (Message.WParam == kSpinRepeatTimer) {
        RepeatTick();
        return;
      }
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      EndPress();
      break;
    case WM_KILLFOCUS:
      if (GetAsyncKeyState(VK_UP) < 0 || GetAsyncKeyState(VK_DOWN) < 0) EndPress();
      break;
    case WM_MOUSEWHEEL: {
      const auto delta = static_cast<short>(HIWORD(Message.WParam));
      const Byte saved = fPressedSpinButton;
      fPressedSpinButton = delta > 0 ? 1 : 2;
      Step();
      fPressedSpinButton = saved;
      Message.Result = 1;
      return;
    }
    default: break;
  }
  TqzInplaceMaskEdit::WndProc(Message);
}

// Time editor ----------------------------------------------------------------

namespace {

// The date part and the time of day as one value; before the base date the
// time counts away from it, as the date editor keeps it.
TDateTime JoinDateTime(TDateTime Date, TDateTime Time) { return Date < 0 ? Date - Time : Date + Time; }

}  // namespace

TqzInplaceTimeEdit::TqzInplaceTimeEdit(TComponent* AOwner) : TqzInplaceSpinEdit(AOwner, StaticClass()) {
  SetEditMaskExplicit(qzTimeEditMasks[fTimeEditFormat]);
  SetIgnoreMaskBlank(true);
  SetValue(0);
}

char TqzInplaceTimeEdit::CaretSection() {
  const String pattern = UpperCase(qzTimeEditFormats[fTimeEditFormat]);
  const Integer pos = std::clamp<Integer>(std::min<Integer>(GetSelStart() + 1, MaxLength()), 1,
                                          static_cast<Integer>(pattern.size()));
  char c = pattern[size_t(pos - 1)];
  if (c != 'H' && c != 'N' && c != 'S' && pos >= 2) c = pattern[size_t(pos - 2)];
  return c;
}

Double TqzInplaceTimeEdit::GetIncrement() {
  switch (CaretSection()) {
    case 'H': return qzOneHour;
    case 'N': return qzOneMinute;
    case 'S': return qzOneSecond;
    default: return 0;
  }
}

Double TqzInplaceTimeEdit::GetValue() {
  TDateTime value = 0;
  return TryStrToTime(GetRawText(), value) ? value : 0;
}

bool TqzInplaceTimeEdit::IsValidValueChar(WideChar Ch) {
  if (!EditorEnabled() && (Ch == 8 || (Ch >= 32 && Ch <= 255))) return false;
  const Integer pos = GetSelStart();
  const char section = CaretSection();
  auto digitUpTo = [Ch](char last) { return Ch >= '0' && Ch <= WideChar(last); };
  if (section == 'H' && pos == 0) return digitUpTo('2');
  if (section == 'H' && pos == 1 && !GetRawText().empty() && GetRawText()[0] == '2') return digitUpTo('3');
  if ((section == 'N' && pos == 3) || (section == 'S' && pos == 6)) return digitUpTo('5');
  return true;
}

void TqzInplaceTimeEdit::SetValue(Double Value) {
  // A step past midnight either way leaves the time as it is.
  if (Value < 0 || Value > EncodeTime(23, 59, 59, 0)) return;
  const Integer selStart = HandleAllocated() ? GetSelStart() : 0;
  const Integer pos = selStart <= 2 ? 1 : selStart <= 5 ? 4 : 7;
  fTime = Value;
  String text;
  try {
    text = FormatDateTime(qzTimeEditFormats[fTimeEditFormat], Value);
  } catch (const Exception&) {
    text = TimeToStr(Now());
  }
  SetRawText(text);
  // The second digit of the hour, minute or second stays selected.
  if (HandleAllocated()) SetSelection(pos, pos + 1);
}

void TqzInplaceTimeEdit::SetEditValue(const Variant& Value) {
  const bool modified = GetModified();
  if (VarIsNull(Value) || VarIsEmpty(Value) || (VarIsStr(Value) && VarToStr(Value).empty())) {
    fSavedDate = 0;
    SetValue(0);
  } else {
    const TDateTime value = VarToDateTime(Value);
    fSavedDate = DatePart(value);
    SetValue(TimeOfDay(value));
  }
  SetModified(modified);
}

void TqzInplaceTimeEdit::GetEditValue(Variant& Value) {
  // Midnight of the base date is a value too: the number 0, never empty.
  if (fTime == 0 && fSavedDate == 0) Value = Variant(Currency());
  else Value = Variant(Double(JoinDateTime(fSavedDate, fTime)));
}

void TqzInplaceTimeEdit::SetTime(TDateTime Value) {
  if (Value == fTime) return;
  TCustomqzContainer* host = Container();
  if ((host && host->InitEdit()) || CanModify()) SetValue(Value);
}

void TqzInplaceTimeEdit::SetTimeEditFormat(TqzTimeEditFormat Value) {
  if (fTimeEditFormat == Value) return;
  // The time shown goes over into the new format: what was typed, else the
  // value held (whose seconds a shorter format only hides).
  TDateTime typed = 0;
  const bool modified = GetModified();
  const TDateTime time = modified && TryStrToTime(GetRawText(), typed) ? typed : fTime;
  fTimeEditFormat = Value;
  SetEditMaskExplicit(qzTimeEditMasks[Value]);
  SetValue(time);
  SetModified(modified);
}

// Currency editor --------------------------------------------------------------

void DefaultCurrencyDisplayFormat(String& S) {
  const TFormatSettings& fs = FormatSettings();
  const String number = ",0." + String(size_t(fs.CurrencyDecimals), '0');
  String currency;
  for (char c : fs.CurrencyString) {
    if (c == ',' || c == '.') currency += String("'") + c + "'";
    else currency += c;
  }
  String shown = number;
  if (!currency.empty()) {
    switch (fs.CurrencyFormat) {
      case 0: shown = currency + number; break;
      case 1: shown = number + currency; break;
      case 2: shown = currency + " " + number; break;
      default: shown = number + " " + currency; break;
    }
  }
  S = shown + ";-" + shown;
}

bool TextToCurrencyFloat(const String& Text, Double& Value) {
  const TFormatSettings& fs = FormatSettings();
  String plain;
  plain.reserve(Text.size());
  for (char c : Text)
    if (c != fs.ThousandSeparator) plain += c;
  Extended value = 0;
  Value = 0;
  if (!TextToFloat(plain, value, fs)) return false;
  const Extended magnitude = std::fabs(value);
  if (value != 0 && (magnitude < 5.0E-324L || magnitude > 1.7E308L)) return false;
  Value = Double(value);
  return true;
}

TqzInplaceCurrencyEdit::TqzInplaceCurrencyEdit(TComponent* AOwner) : TqzInplaceMaskEdit(AOwner, StaticClass()) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  DefaultCurrencyDisplayFormat(fDisplayFormat);
}

bool TqzInplaceCurrencyEdit::IsValidValueChar(WideChar Ch) {
  const TFormatSettings& fs = FormatSettings();
  const WideChar decimal = WideChar(fs.DecimalSeparator);
  const bool allowed = Ch == '+' || Ch == '-' || (Ch >= '0' && Ch <= '9') || Ch == 'E' || Ch == 'e' ||
                       Ch == decimal || (fUseThousandSeparator && Ch == WideChar(fs.ThousandSeparator));
  if (!allowed) return false;
  // The text as the keystroke would leave it.
  String value;
  GetValueText(value);
  std::u32string text = Utf8ToUtf32(value);
  Integer start = 0, end = 0;
  GetSelRange(start, end);
  start = std::clamp<Integer>(start, 0, Integer(text.size()));
  end = std::clamp<Integer>(end, start, Integer(text.size()));
  text.erase(size_t(start), size_t(end - start));
  if (Ch == '-' && text.empty()) return true;
  text.insert(size_t(start), 1, char32_t(Ch));
  const size_t separator = text.find(char32_t(decimal));
  if (separator != std::u32string::npos) {
    size_t stop = text.find_first_of(U"Ee", separator + 1);
    if (stop == std::u32string::npos) stop = text.size();
    Integer decimals = 0;
    for (size_t i = separator + 1; i < stop; ++i)
      if (text[i] >= U'0' && text[i] <= U'9') ++decimals;
    if (decimals > fDecimalPlaces) return false;
  }
  Double parsed = 0;
  return TextToCurrencyFloat(Utf32ToUtf8(text), parsed);
}

void TqzInplaceCurrencyEdit::SetDisplayFormat(const String& Value) {
  if (fDisplayFormat == Value) return;
  fDisplayFormat = Value;
  Invalidate();
}

void TqzInplaceCurrencyEdit::SetDisplayFormatExplicit(const String& Value) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvDisplayFormat});
  SetDisplayFormat(Value);
}

void TqzInplaceCurrencyEdit::SetMaxValue(Double Value) {
  if (MoveBound(fMaxValue, std::max(Value, fMinValue))) SetValue(GetValue());
}

void TqzInplaceCurrencyEdit::SetMinValue(Double Value) {
  if (MoveBound(fMinValue, std::min(Value, fMaxValue))) SetValue(GetValue());
}

void TqzInplaceCurrencyEdit::SetRange(Double AMin, Double AMax) {
  fMaxValue = AMax;
  fMinValue = std::min(AMin, AMax);
  SetValue(GetValue());
}

void TqzInplaceCurrencyEdit::SetValueRange(Double AMin, Double AMax) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvMinValue, qzsvMaxValue});
  SetRange(AMin, AMax);
}

void TqzInplaceCurrencyEdit::GetDefaultDisplayFormat(String& Format) {
  if (Format.empty()) DefaultCurrencyDisplayFormat(Format);
}

Double TqzInplaceCurrencyEdit::GetValue() {
  String text;
  GetValueText(text);
  if (text.empty()) return 0;
  Double value = 0;
  return TextToCurrencyFloat(text, value) ? value : fMinValue;
}

void TqzInplaceCurrencyEdit::SetValue(Double Value) {
  if (fMinValue != fMaxValue) Value = std::clamp(Value, fMinValue, fMaxValue);
  const String text = GeneralFloatText(Value);
  String current;
  GetValueText(current);
  if (text == current) return;
  const bool modified = GetModified();
  SetValueText(text);
  SetModified(modified);
}

void TqzInplaceCurrencyEdit::SetNullable(bool Value) {
  if (fNullable == Value) return;
  fNullable = Value;
  Invalidate();
}

void TqzInplaceCurrencyEdit::SetNullString(const String& Value) {
  if (fNullString == Value) return;
  fNullString = Value;
  Invalidate();
}

bool TqzInplaceCurrencyEdit::IsActiveLookDifferent() {
  // The active editor shows the plain number.
  return TqzInplaceMaskEdit::IsActiveLookDifferent() || !fDisplayFormat.empty();
}

void TqzInplaceCurrencyEdit::GetDataValue(Variant& Value, bool FromData) {
  if (fDisplayFormat.empty()) {
    TqzInplaceMaskEdit::GetDataValue(Value, FromData);
    return;
  }
  const String text = Text();
  if (text.empty() && fNullable) {
    Value = Variant(fNullString);
    return;
  }
  Double number = 0;
  if (!text.empty()) TextToCurrencyFloat(text, number);
  Value = Variant(FormatFloat(fDisplayFormat, number));
}

void TqzInplaceCurrencyEdit::GetEditValue(Variant& Value) {
  if (fNullable && Text().empty()) Value = Variant::Null();
  else TqzInplaceMaskEdit::GetEditValue(Value);
}

void TqzInplaceCurrencyEdit::RestoreDefaults() {
  TqzInplaceMaskEdit::RestoreDefaults();
  String format;
  GetDefaultDisplayFormat(format);
  SetDisplayFormat(format);
  SetRange(GetDefaultMinValue(), GetDefaultMaxValue());
}

void TqzInplaceCurrencyEdit::ValidateEdit() {
  TqzInplaceMaskEdit::ValidateEdit();
  if (GetModified() && (!Text().empty() || !fNullable)) SetValue(GetValue());
}

void TqzInplaceCurrencyEdit::KeyPress(WideChar& Key) {
  const TFormatSettings& fs = FormatSettings();
  if ((Key == ',' || Key == '.') && !(fUseThousandSeparator && Key == WideChar(fs.ThousandSeparator)))
    Key = WideChar(fs.DecimalSeparator);
  if (Key > 31 && !IsValidValueChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  TqzInplaceMaskEdit::KeyPress(Key);
}

void TqzInplaceCurrencyEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE:
      if (IsEditable()) {
        String kept;
        GetValueText(kept);
        TqzInplaceMaskEdit::WndProc(Message);
        String now;
        GetValueText(now);
        Extended value = 0;
        // A paste that leaves no number is undone.
        if (!TryStrToFloat(now, value)) {
          SetValueText(kept);
          SelectAll();
        }
        return;
      }
      break;
    case CM_WININICHANGE:
      TqzInplaceMaskEdit::WndProc(Message);
      if (Application && Application->UpdateFormatSettings() && !StoredValues().Contains(qzsvDisplayFormat)) {
        SetFormatSettings(FormatSettingsFromLocale());
        String format;
        GetDefaultDisplayFormat(format);
        SetDisplayFormat(format);
      }
      return;
    default: break;
  }
  TqzInplaceMaskEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Date text routines
// ---------------------------------------------------------------------------

namespace {

bool IsDateLetter(char c) {
  return c == 'd' || c == 'D' || c == 'm' || c == 'M' || c == 'y' || c == 'Y';
}

size_t RunLength(const String& s, size_t i) {
  size_t n = 1;
  while (i + n < s.size() && s[i + n] == s[i]) ++n;
  return n;
}

TDateTime Today() { return DatePart(Now()); }

}  // namespace

String DateEditMask() {
  const String& format = FormatSettings().ShortDateFormat;
  String mask = "!";
  for (size_t i = 0; i < format.size();) {
    if (!IsDateLetter(format[i])) {
      mask += format[i++];
      continue;
    }
    const size_t n = RunLength(format, i);
    if (n <= 2) {
      mask += "99";
    } else {
      mask += (format[i] == 'y' || format[i] == 'Y') ? "9999" : "lll";
    }
    i += n;
  }
  return mask + ";1; ";
}

String DateEditFormat() {
  const String& format = FormatSettings().ShortDateFormat;
  String result;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    const size_t n = RunLength(format, i);
    const bool day = c == 'd' || c == 'D';
    const bool month = c == 'm' || c == 'M';
    if ((day || month) && n == 1) {
      result.append(2, c);
    } else if (month && n > 3) {
      result.append(3, c);
    } else {
      result.append(n, c);
    }
    i += n;
  }
  return result;
}

bool SmartDateToDate(const String& Text, TDateTime& Date) {
  for (size_t w = 0; w < qzDateWords.size(); ++w) {
    const String& word = qzDateWords[w];
    // As many characters as the word has, whatever bytes their case takes.
    const String head = Utf8LeftStr(Text, Utf8Length(word));
    if (word.empty() || Utf8Length(head) < Utf8Length(word) || AnsiCompareText(head, word) != 0) continue;
    const TDateTime today = Today();
    const Integer weekDay = DayOfWeek(today);
    Word year = 0, month = 0, day = 0;
    DecodeDate(today, year, month, day);
    const Integer k = static_cast<Integer>(w);
    if (w == 0) {
      Date = today;
    } else if (w == 1) {
      Date = today - 1;
    } else if (w == 2) {
      Date = today + 1;
    } else if (w <= 9) {
      Integer delta = (k - 2) - weekDay;
      if (delta < 0) delta += 7;
      Date = today + delta;
    } else if (w <= 16) {
      Date = today - weekDay + (k - 9);
    } else if (w == 17) {
      Date = EncodeDate(year, month, 1);
    } else if (w == 18) {
      Date = EncodeDate(year, month, static_cast<Word>(DaysPerMonth(year, month)));
    } else {
      Date = Now();
    }
    const String rest = Trim(std::string_view(Text).substr(head.size()));
    if (rest.size() >= 2 && (rest[0] == '+' || rest[0] == '-')) {
      Integer days = 0;
      if (TryStrToInt(Trim(std::string_view(rest).substr(1)), days)) Date += rest[0] == '+' ? days : -days;
    }
    return true;
  }
  return false;
}

bool TextToDate(const String& Text, TDateTime& Date) {
  const String trimmed = Trim(Text);
  String text = trimmed;
  if (text.empty()) return false;
  const TFormatSettings& fs = FormatSettings();
  if (fs.DateSeparator == '.') {
    int replaced = 0;
    for (char& c : text) {
      if (c == '.' && replaced < 2) {
        c = ' ';
        ++replaced;
      }
    }
  }
  if (SmartDateToDate(text, Date)) return true;
  // The platform's parser reads the blank-separated form only where the
  // locale's own separator is a blank; the typed form is read as well.
  for (const String& candidate : {text, trimmed}) {
    try {
      Date = VarToDateTime(Variant(candidate));
      return true;
    } catch (const EVariantError&) {
    }
  }
  return false;
}

String DateToLocaleText(TDateTime Date) {
  if (Date == NullDate) return String();
  String text = GetDateFormat(0, Date);
  if (TimeOfDay(Date) != 0) text += " " + GetTimeFormat(0, Date);
  return text;
}

String DateToText(bool ForMask, TDateTime Date) {
  if (Date == NullDate) return String();
  return ForMask ? FormatDateTime(DateEditFormat(), Date) : DateToLocaleText(Date);
}

// ---------------------------------------------------------------------------
// Picture values
// ---------------------------------------------------------------------------

Int64 TMemoryStreamReadOnly::Write(const void*, Int64) { return 0; }

bool IsPictureEmpty(const TPicture* Picture) {
  return !Picture || !Picture->Graphic() || Picture->Graphic()->Empty();
}

namespace {

constexpr size_t kGraphicHeaderSize = 8;

bool IsGraphicHeader(const Byte* h, size_t length) {
  const unsigned count = h[0] | (h[1] << 8);
  const unsigned type = h[2] | (h[3] << 8);
  const Int64 size = static_cast<std::int32_t>(Cardinal(h[4]) | (Cardinal(h[5]) << 8) | (Cardinal(h[6]) << 16) |
                                        (Cardinal(h[7]) << 24));
  return count == 1 && type == 0x0100 && size == Int64(length) - Int64(kGraphicHeaderSize);
}

// While no JPEG format is registered, JPEG bytes are reported as a format the
// picture loader does not know instead of as a damaged bitmap.
void RefuseUnknownFormats(TMemoryStreamReadOnly& stream) {
  const Int64 at = stream.Position();
  Byte sig[3] = {};
  const bool jpeg = stream.Read(sig, 3) == 3 && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF;
  stream.SetPosition(at);
  if (jpeg && !FindGraphicFormatByExtension("jpg"))
    throw EInvalidGraphic("Unknown picture file extension (.jpg)");
}

}  // namespace

void LoadPictureFromVariant(TPicture* Picture, TGraphicClass GraphicClass, const Variant& Value) {
  if (!VarIsStr(Value) && !VarIsBytes(Value)) {
    Picture->Assign(nullptr);
    return;
  }
  const String bytes = VarToStr(Value);
  TMemoryStreamReadOnly stream;
  if (bytes.size() >= kGraphicHeaderSize) {
    stream.SetPointer(bytes.data(), Int64(bytes.size()));
    Byte header[kGraphicHeaderSize];
    stream.Read(header, kGraphicHeaderSize);
    if (!IsGraphicHeader(header, bytes.size())) stream.SetPosition(0);
  }
  if (stream.Size() == 0) {
    Picture->Assign(nullptr);
    return;
  }
  RefuseUnknownFormats(stream);
  if (GraphicClass) {
    std::unique_ptr<TObject> object(GraphicClass->NewInstance());
    auto* graphic = dynamic_cast<TGraphic*>(object.get());
    if (!graphic) throw EInvalidGraphic("Unsupported picture format");
    graphic->LoadFromStream(&stream);
    Picture->SetGraphic(graphic);
  } else {
    Picture->Bitmap()->LoadFromStream(&stream);
  }
}

void SavePictureToString(const TPicture* Picture, String& S) {
  S.clear();
  if (IsPictureEmpty(Picture)) return;
  const TBytes bytes = Picture->Graphic()->SaveToBytes();
  S.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// ---------------------------------------------------------------------------
// Date editor
// ---------------------------------------------------------------------------

TqzInplaceDateEdit::TqzInplaceDateEdit(TComponent* AOwner) : TqzInplaceDropDownEdit(AOwner, StaticClass()) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetForwardKeysToPopup(false);
}

TqzInplaceDateEdit::~TqzInplaceDateEdit() = default;

void TqzInplaceDateEdit::DoDateValidateInput(const String& Text, TDateTime& Date, String& Message, bool& Error) {
  if (DateValidateHook) DateValidateHook(this, Text, Date, Message, Error);
}

void TqzInplaceDateEdit::GetDisplayText(String& Text) {
  TqzInplaceDropDownEdit::GetDisplayText(Text);
  if (HasMask() && Text == FormatIntoMask(EditMask(), String(), MaskBlankOf(EditMask()))) Text.clear();
}

void TqzInplaceDateEdit::RestoreActivationValue() {
  SetInternalChange(true);
  RestorePreviousValue();
  TDateTime date = NullDate;
  String text;
  GetDisplayText(text);
  fDate = TextToDate(text, date) ? date : NullDate;
  fTextChanged = false;
  SetInternalChange(false);
}

void TqzInplaceDateEdit::ValidateEdit() {
  if (GetModified()) {
    TDateTime date = fDateOnError == deToday ? DatePart(Now()) : NullDate;
    String text;
    GetDisplayText(text);
    bool error = false;
    // An emptied cell means no date, whatever becomes of unreadable text.
    if (text.empty()) {
      date = NullDate;
    } else {
      TDateTime read = 0;
      if (TextToDate(text, read)) {
        date = read;
      } else {
        error = true;
      }
    }
    if (error || fDateValidation) {
      String message = qzInvalidDateText();
      bool refuse = error && fDateValidation;
      // The hook hears of any unreadable text too, and may correct or refuse it.
      DoDateValidateInput(text, date, message, refuse);
      if (Closing()) {
        // The host closes the editor: a readable date the hook accepts is
        // kept; a refused or unreadable text brings the activation value back
        // as it was.
        if (refuse || (error && !fDateValidation)) {
          RestoreActivationValue();
          return;
        }
      } else if (refuse) {
        SetReEntering();
        if (HandleAllocated() && IsWindowVisible(Handle()) && CanFocus()) SetFocus();
        MessageBeep(0);
        throw Exception(message);
      }
    }
    SetDate(date);
    SetModified(true);
  }
  TqzInplaceDropDownEdit::ValidateEdit();
}

void TqzInplaceDateEdit::SetDateValue(TDateTime Value) {
  const TDateTime old = fDate;
  fDate = Value;
  const bool internal = InternalChange();
  SetInternalChange(true);
  SetValueText(DateToText(HasMask(), Value));
  SetInternalChange(internal);
  fTextChanged = false;
  if (!InternalChange() && old != fDate && fOnDateChange) fOnDateChange(this);
}

void TqzInplaceDateEdit::SetDate(TDateTime Value) {
  if (Value == fDate && !fTextChanged) return;
  if (ValueLock() || CanModify() || !Container()) SetDateValue(Value);
}

void TqzInplaceDateEdit::SetEditValue(const Variant& Value) {
  SetInternalChange(true);
  // Every value starts afresh: the date remembered at a drop-down belongs to
  // the record it was read from.
  fDateDropDown = NullDate;
  TDateTime date = NullDate;
  if (!VarIsNull(Value) && !VarIsEmpty(Value) && !(VarIsStr(Value) && VarToStr(Value).empty())) {
    try {
      date = VarToDateTime(Value);
    } catch (const EVariantError&) {
      if (!TextToDate(VarToStr(Value), date)) date = NullDate;
    }
  }
  SetDateValue(date);
  SetInternalChange(false);
}

void TqzInplaceDateEdit::GetEditValue(Variant& Value) {
  Value = fDate == NullDate ? Variant::Null() : VarFromDateTime(fDate);
}

void TqzInplaceDateEdit::Change() {
  if (InternalChange()) return;
  TqzInplaceDropDownEdit::Change();
  fTextChanged = true;
}

void TqzInplaceDateEdit::UpdateEditMask() {
  SetInternalChange(true);
  SetValueText(String());
  if (fUseEditMask) {
    SetEditMask(DateEditMask());
    SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvEditMask});
  } else {
    SetEditMask(String());
    SetStoredValues(StoredValues() - TqzEditStoredValues{qzsvEditMask});
  }
  SetInternalChange(false);
  SetDateValue(fDate);
}

void TqzInplaceDateEdit::SetUseEditMask(bool Value) {
  if (fUseEditMask == Value) return;
  fUseEditMask = Value;
  UpdateEditMask();
}

void TqzInplaceDateEdit::DropDown() {
  if ((fDateNavigator && fDateNavigator->HandleAllocated() && IsWindowVisible(fDateNavigator->Handle())) ||
      !IsEditable())
    return;
  if (!fDateNavigator) {
    fDateNavigator = std::make_unique<TqzGridDatePopup>(nullptr);
  } else if (fDateNavigator->HandleAllocated()) {
    // Made again when shown, with the metrics of the font it gets now.
    fDateNavigator->DestroyHandle();
  }
  TqzGridDatePopup* popup = fDateNavigator.get();
  popup->SetOwnerControl(this);
  SetActiveList(popup);
  DoDropDown();
  popup->SetPopupBorderStyle(GetEffectivePopupBorder());
  popup->SetShadow(Style()->Shadow());
  popup->Font()->Assign(Font());
  popup->SetShowTodayButton(fDateButtons.Contains(btnToday));
  popup->SetShowClearButton(fDateButtons.Contains(btnClear));
  popup->SetOnDateSelected(nullptr);
  TDateTime start = DatePart(Now());
  String text;
  GetDisplayText(text);
  if (!text.empty()) {
    TDateTime read = 0;
    if (TextToDate(text, read)) {
      start = read;
      fDateDropDown = read;
    }
  }
  if (fDateDropDown != NullDate) start = DatePart(fDateDropDown);
  popup->SetFirstDate(start);
  popup->SetSelStart(start);
  popup->SetOnDateSelected(TNotifyEvent(this, &TqzInplaceDateEdit::DatePicked));
  popup->UpdateSize();
  PlacePopup(popup, false);
  SetListVisible(true);
  popup->ShowPopup();
}

void TqzInplaceDateEdit::WndProc(TMessage& Message) {
  TqzInplaceDropDownEdit::WndProc(Message);
  if (Message.Msg == CM_WININICHANGE && Application && Application->UpdateFormatSettings()) {
    // The regional settings changed: the mask follows the short date format,
    // the calendar the first day of the week.
    SetFormatSettings(FormatSettingsFromLocale());
    ReadFirstDayOfWeek();
    UpdateEditMask();
  }
}

void TqzInplaceDateEdit::DatePicked(TObject*) {
  TDateTime date = fDateNavigator->GetSelStart();
  if (fSaveTime && date != NullDate && fDateDropDown != NullDate) {
    const TDateTime time = TimeOfDay(fDateDropDown);
    date = date < 0 ? date - time : date + time;
  }
  SetDate(date);
  SetModified(true);
}

// ---------------------------------------------------------------------------
// Popup image list box
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPopupImageListBox)

TqzPopupImageListBox::TqzPopupImageListBox(TComponent* AOwner) : TCustomqzPopupListBox(AOwner) {}

TqzPopupImageListBox::~TqzPopupImageListBox() {
  if (fImages) fImages->RemoveFreeNotification(this);
}

void TqzPopupImageListBox::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) fImages->RemoveFreeNotification(this);
  fImages = Value;
  if (fImages) fImages->FreeNotification(this);
  if (HandleAllocated()) RecreateWnd();
}

void TqzPopupImageListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomqzPopupListBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) fImages = nullptr;
}

// The image index rides in the item's object slot.
void TqzPopupImageListBox::AddItem(const String& Text, Integer ImageIndex) {
  Items()->AddObject(Text, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(ImageIndex)));
}

Integer TqzPopupImageListBox::ItemImageIndex(Integer Index) const {
  if (Index < 0 || Index >= Items()->Count()) return -2;
  return static_cast<Integer>(reinterpret_cast<std::intptr_t>(Items()->Objects(Index)));
}

void TqzPopupImageListBox::MeasureItem(int, int& Height) {
  Height = TextHeightOfFont() + 5;
  if (fImages) Height = std::max<int>(Height, fImages->Height() + 2);
  SetRealItemHeight(Height);
}

void TqzPopupImageListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* canvas = Canvas();
  canvas->FillRect(Rect);
  HDC dc = canvas->Handle();
  const Integer imageWidth = fImages ? fImages->Width() : 0;
  const Integer image = ItemImageIndex(Index);
  if (fImages && image >= 0 && image < fImages->Count())
    DrawImageListItem(dc, Rect.Left + 1, Rect.Top + (Rect.Height() - fImages->Height()) / 2, fImages, image);
  const Integer imageRight = Rect.Left + 1 + imageWidth;
  SetBkMode(dc, TRANSPARENT);
  TRect text = Rect;
  if (fIsMultiLineText) {
    InflateRect(text, -2, -2);
    text.Left = imageRight + 1;
    DrawText(dc, ItemText(Index), text, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS);
  } else {
    text.Left = imageRight + 3;
    DrawText(dc, ItemText(Index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

// ---------------------------------------------------------------------------
// Image editor
// ---------------------------------------------------------------------------

TClass TqzInplaceImageEditMeta::GetViewDataClass() const { return TqzImageEditViewData::StaticClass(); }

bool TqzInplaceImageEditMeta::DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const {
  auto* d = dynamic_cast<TqzImageEditViewData*>(ViewData);
  if (!d) return TqzInplaceDropDownEditMeta::DrawContent(DC, Rect, OwnWindow, ViewData);
  const String value = VarToStr(d->Value);
  Integer description = -1, image = -1;
  GetImageIndexForValue(value, d->ImageIndexes, description, image, d->DefaultImages, d->Values, d->Descriptions);
  const Integer iw = d->Images ? d->Images->Width() : 0;
  const Integer ih = d->Images ? d->Images->Height() : 0;
  const bool hasImage = d->Images && image >= 0 && image < d->Images->Count();
  TRect rest = Rect;
  if (d->ShowDescription) {
    if (description >= 0) d->Value = Variant(d->Descriptions->Strings(description));
    if (iw > 0) {
      const TRect column(Rect.Left, Rect.Top, Rect.Left + iw, Rect.Bottom);
      rest.Left = column.Right;
      if (!d->MeasureOnly) {
        if (!d->Transparent) FillRect(DC, column, d->Brush);
        if (hasImage) DrawImageListItem(DC, column.Left, column.Top + (column.Height() - ih) / 2, d->Images, image);
      }
    }
  } else {
    if (!d->MeasureOnly) {
      if (!d->Transparent) FillRect(DC, Rect, d->Brush);
      if (hasImage)
        DrawImageListItem(DC, Rect.Left + (Rect.Width() - iw) / 2, Rect.Top + (Rect.Height() - ih) / 2, d->Images,
                          image);
    }
    d->Transparent = true;
    d->Value = Variant(String());
  }
  return TqzInplaceDropDownEditMeta::DrawContent(DC, rest, OwnWindow, d);
}

Integer TqzInplaceImageEditMeta::CalcEditHeight(TqzEditViewData* ViewData) const {
  Integer height = TqzInplaceDropDownEditMeta::CalcEditHeight(ViewData);
  auto* d = dynamic_cast<TqzImageEditViewData*>(ViewData);
  if (d && d->Images) height = std::max(height, d->Images->Height());
  return height;
}


TqzInplaceImageEdit::TqzInplaceImageEdit(TComponent* AOwner)
    : TqzInplaceDropDownEdit(AOwner, StaticClass()),
      fDescriptions(std::make_unique<TStringList>()),
      fImageIndexes(std::make_unique<TStringList>()),
      fValues(std::make_unique<TStringList>()),
      fPopupListBox(new TqzPopupImageListBox(this)) {
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse});
  fImagesLink.SetOnChange(TNotifyEvent(this, &TqzInplaceImageEdit::ImagesChanged));
  fLargeImagesLink.SetOnChange(TNotifyEvent(this, &TqzInplaceImageEdit::ImagesChanged));
  fPopupListBox->SetVisible(false);
  fPopupListBox->SetControlStyle(fPopupListBox->ControlStyle() + TControlStyle{csReplicatable});
  fPopupListBox->SetOnMouseUp(TMouseEvent(this, &TqzInplaceImageEdit::ListMouseUp));
  SetClickOpensPopup(true);
}

TqzInplaceImageEdit::~TqzInplaceImageEdit() {
  if (fImages) fImages->UnRegisterChanges(&fImagesLink);
  if (fLargeImages) fLargeImages->UnRegisterChanges(&fLargeImagesLink);
}

void TqzInplaceImageEdit::ImagesChanged(TObject*) { StyleChanged(); }

// Moves the change link and the free notification from the list in Field to Value.
void TqzInplaceImageEdit::ReferImageList(TCustomImageList*& Field, TChangeLink& Link, TCustomImageList* Value) {
  if (Field == Value) return;
  if (Field) {
    Field->UnRegisterChanges(&Link);
    Field->RemoveFreeNotification(this);
  }
  Field = Value;
  if (Field) {
    Field->RegisterChanges(&Link);
    Field->FreeNotification(this);
  }
  StyleChanged();
}

void TqzInplaceImageEdit::SetImages(TCustomImageList* Value) { ReferImageList(fImages, fImagesLink, Value); }

void TqzInplaceImageEdit::SetLargeImages(TCustomImageList* Value) {
  ReferImageList(fLargeImages, fLargeImagesLink, Value);
}

void TqzInplaceImageEdit::SetDescriptions(TStrings* Value) {
  fDescriptions->Assign(Value);
  StyleChanged();
}

void TqzInplaceImageEdit::SetImageIndexes(TStrings* Value) {
  fImageIndexes->Assign(Value);
  StyleChanged();
}

void TqzInplaceImageEdit::SetValues(TStrings* Value) {
  fValues->Assign(Value);
  StyleChanged();
}

void TqzInplaceImageEdit::SetMultiLineText(bool Value) {
  if (fMultiLineText == Value) return;
  fMultiLineText = Value;
  StyleChanged();
}

void TqzInplaceImageEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TqzInplaceDropDownEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == fImages) fImages = nullptr;
  if (AComponent == fLargeImages) fLargeImages = nullptr;
  if (AComponent == fPopupListBox) {
    if (ActiveList() == fPopupListBox) SetActiveList(nullptr);
    fPopupListBox = nullptr;
  }
}

void TqzInplaceImageEdit::DropDown() {
  if (!IsEditable() || !fPopupListBox || (ListVisible() && IsPopupActive())) return;
  FocusEditor();
  if (!Focused()) return;
  DoDropDown();
  if (fValues->Count() == 0) return;
  TqzPopupImageListBox* list = fPopupListBox;
  SetActiveList(list);
  list->SetColor(Color());
  list->Font()->Assign(Font());
  list->SetImages(fLargeImages ? fLargeImages : fImages);
  list->SetIsMultiLineText(fMultiLineText);
  list->SetPopupBorderStyle(GetEffectivePopupBorder());
  list->SetShadow(Style()->Shadow());
  list->HandleNeeded();
  list->Items()->BeginUpdate();
  list->Items()->Clear();
  const Integer count = fValues->Count();
  for (Integer i = 0; i < count; ++i) {
    const String description = i < fDescriptions->Count() ? fDescriptions->Strings(i) : String();
    Integer image = i;
    if (!fDefaultImages) image = i < fImageIndexes->Count() ? StrToIntDef(fImageIndexes->Strings(i), -1) : -1;
    list->AddItem(description, image < 0 ? -2 : image);
  }
  list->Items()->EndUpdate();
  const Integer itemHeight = list->RealItemHeight();
  list->SetClientHeight(std::min(count, DropDownRows()) * itemHeight);
  if (DropDownWidth() > 0) {
    list->SetClientWidth(DropDownWidth());
  } else {
    TCanvas* canvas = list->Canvas();
    canvas->Font()->Assign(list->Font());
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i) widest = std::max(widest, canvas->TextWidth(list->ItemText(i)));
    const Integer imageWidth = fLargeImages ? fLargeImages->Width() : list->Images() ? list->Images()->Width()
                                                                                      : itemHeight;
    list->SetClientWidth(std::max<Integer>(widest + 2, 10) + imageWidth + 4);
  }
  list->SetItemIndex(ValuePosition());
  PlacePopup(list, true);
  SetWindowPos(list->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  list->SetVisible(true);
  SetListVisible(true);
  Invalidate();
}

void TqzInplaceImageEdit::CloseUp(bool Accept) {
  if (!ListVisible() || !fPopupListBox) return;
  TqzPopupImageListBox* list = fPopupListBox;
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  // Only a focus nobody else took comes back: closing on focus loss must not take it back.
  const HWND focus = GetFocus();
  if (!focus || (list->HandleAllocated() && focus == list->Handle())) FocusEditor();
  if (list->HandleAllocated())
    SetWindowPos(list->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  list->SetVisible(false);
  SetListVisible(false);
  Invalidate();
  const Integer index = list->ItemIndex();
  if (index < 0 || index >= fValues->Count()) return;
  String value = fValues->Strings(index);
  DoCloseUp(value, Accept);
  if (Accept) ApplySelectedValue(value);
}

void TqzInplaceImageEdit::WndProc(TMessage& Message) {
  TqzInplaceDropDownEdit::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTARROWS;
}

void TqzInplaceImageEdit::SetDefaultImages(bool Value) {
  if (fDefaultImages == Value) return;
  fDefaultImages = Value;
  Invalidate();
}

void TqzInplaceImageEdit::SetShowDescription(bool Value) {
  if (fShowDescription == Value) return;
  fShowDescription = Value;
  Invalidate();
}

TqzEditViewData* TqzInplaceImageEdit::CreateViewData(bool FromData) {
  auto* d = static_cast<TqzImageEditViewData*>(TqzInplaceDropDownEdit::CreateViewData(FromData));
  // Hosted image cells never draw a focus rectangle.
  d->Focused = d->Focused && !ClassType()->IsInplace() && !IsPopupActive();
  d->DefaultImages = fDefaultImages;
  d->Descriptions = fDescriptions.get();
  d->ImageIndexes = fImageIndexes.get();
  d->Images = fImages;
  d->ShowDescription = fShowDescription;
  d->Values = fValues.get();
  if (fMultiLineText) d->Layout = 3;
  return d;
}

void TqzInplaceImageEdit::ApplySelectedValue(const String& Value) {
  if (Value == Text() || !CanModify()) return;
  SetValueText(Value);
  SetModified(true);
}

Integer TqzInplaceImageEdit::ValuePosition() { return fValues->IndexOf(Text()); }

void TqzInplaceImageEdit::ApplyPosition(Integer Position) {
  if (fValues->Count() == 0) return;
  Position = std::clamp(Position, Integer(0), Integer(fValues->Count() - 1));
  ApplySelectedValue(fValues->Strings(Position));
}

void TqzInplaceImageEdit::SelectPopupItem(Integer Delta, bool) {
  if (GetReadOnly() || fValues->Count() == 0) return;
  ApplyPosition(std::max(ValuePosition(), Integer(0)) + Delta);
}

void TqzInplaceImageEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!ClassType()->IsInplace() || fIncremental) {
    const Integer page = DropDownRows() - 1;
    bool handled = true;
    switch (Key) {
      case VK_PRIOR: SelectPopupItem(-page, false); break;
      case VK_NEXT: SelectPopupItem(page, false); break;
      case VK_HOME: ApplyPosition(0); break;
      case VK_END: ApplyPosition(fValues->Count() - 1); break;
      case VK_LEFT:
      case VK_UP: SelectPopupItem(-1, false); break;
      case VK_RIGHT:
      case VK_DOWN: SelectPopupItem(1, false); break;
      default: handled = false; break;
    }
    if (handled) Key = 0;
  } else if (Key == VK_LEFT || Key == VK_RIGHT) {
    SelectAdjacentColumn(Key == VK_LEFT);
  }
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}

void TqzInplaceImageEdit::KeyPress(WideChar& Key) {
  TqzInplaceDropDownEdit::KeyPress(Key);
  if (Key <= 31 || fDescriptions->Count() == 0) return;
  const String typed = Utf8Char(Key);
  const Integer count = fDescriptions->Count();
  const Integer current = ValuePosition();
  for (Integer step = 1; step <= count; ++step) {
    const Integer i = ((current < 0 ? -1 : current) + step) % count;
    const String description = fDescriptions->Strings(i);
    if (!description.empty() && AnsiSameText(Utf8LeftStr(description, 1), typed)) {
      if (i != current && i < fValues->Count()) ApplySelectedValue(fValues->Strings(i));
      break;
    }
  }
  Key = 0;
}

// ---------------------------------------------------------------------------
// Button editor
// ---------------------------------------------------------------------------

TClass TqzInplaceButtonEditMeta::GetViewDataClass() const { return TqzButtonEditViewData::StaticClass(); }

void TqzInplaceButtonEditMeta::FillButtonViewData(TqzDropDownEditViewData* ViewData) const {
  TqzInplaceDropDownEditMeta::FillButtonViewData(ViewData);
  auto* d = dynamic_cast<TqzButtonEditViewData*>(ViewData);
  if (!d || !d->EditButtons || d->HideButtons) return;
  d->Buttons.fill(TqzEditButtonRecord());
  d->ButtonCount = 0;
  for (Integer n = 0; n < d->EditButtons->VisibleCount() && n < qzMaxViewButtons; ++n) {
    TqzEditButton* button = d->EditButtons->VisibleItem(n);
    TqzEditButtonRecord& r = d->Buttons[size_t(n)];
    r.Glyph = button->Glyph();
    r.Index = n;
    r.Kind = button->Kind();
    r.LeftAlignment = button->LeftAlignment();
    r.Width = button->Width() != 0 ? button->Width() : GetButtonWidth(d, r);
    d->ButtonCount = n + 1;
  }
}

void TqzInplaceButtonEditMeta::CalcViewInfo(TqzEditViewData* ViewData, bool AutoHeight, TqzEditDrawInfo& Info) const {
  // The buttons of a buttons-only editor fill the content the base layout leaves.
  TqzInplaceTextEditMeta::CalcViewInfo(ViewData, AutoHeight, Info);
  const Integer contentWidth = Info.ContentRect.Width();
  TqzInplaceDropDownEditMeta::CalcViewInfo(ViewData, AutoHeight, Info);
  auto* d = dynamic_cast<TqzButtonEditViewData*>(ViewData);
  if (!d || !d->ButtonOnly) return;
  Integer total = 0;
  for (Integer i = 0; i < d->ButtonCount; ++i) total += d->Buttons[size_t(i)].Width;
  if (d->ButtonCount > 0 && total < contentWidth) d->Buttons[size_t(d->ButtonCount - 1)].Width += contentWidth - total;
  Info.ContentRect.Right = Info.ContentRect.Left;
}

bool TqzInplaceButtonEditMeta::DrawContent(HDC DC, const TRect& Rect, bool OwnWindow,
                                           TqzEditViewData* ViewData) const {
  auto* d = dynamic_cast<TqzButtonEditViewData*>(ViewData);
  const bool noTextBox = d && d->HideEditCursor;
  return TqzInplaceDropDownEditMeta::DrawContent(DC, Rect, OwnWindow && !noTextBox, ViewData);
}

TqzInplaceEditButtons::TqzInplaceEditButtons(TqzInplaceButtonEdit* Editor)
    : TqzEditButtons(Editor, TqzEditButton::StaticClass()), fEditor(Editor) {}

void TqzInplaceEditButtons::Update(TCollectionItem* Item) {
  TqzEditButtons::Update(Item);
  if (fEditor && !fEditor->ComponentState().Contains(csDestroying)) fEditor->StyleChanged();
}

TqzInplaceButtonEdit::TqzInplaceButtonEdit(TComponent* AOwner)
    : TqzInplaceDropDownEdit(AOwner, StaticClass()), fButtons(std::make_unique<TqzInplaceEditButtons>(this)) {
  fButtons->Add();
}

TqzInplaceButtonEdit::~TqzInplaceButtonEdit() {
  // The buttons are freed after this body: the editor no longer restyles then.
  Destroying();
}

void TqzInplaceButtonEdit::SetViewStyle(Byte Value) {
  if (fViewStyle == Value) return;
  fViewStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceButtonEdit::DefineProperties(TFiler* Filer) {
  TqzInplaceDropDownEdit::DefineProperties(Filer);
  Filer->DefineProperty(
      "Buttons", [this](TReader* r) { r->ReadCollection(fButtons.get()); },
      [this](TWriter* w) { w->WriteCollection(fButtons.get()); }, fButtons->Count() > 0);
  Filer->DefineProperty(
      "ClickKey", [this](TReader* r) { fClickKey = static_cast<TShortCut>(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(fClickKey); }, fClickKey != 16397);
  Filer->DefineProperty(
      "ExistButtons", [this](TReader* r) { fExistButtons = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fButtons->Count() > 0); }, true);
  Filer->DefineProperty(
      "ViewStyle", [this](TReader* r) { SetViewStyle(static_cast<Byte>(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fViewStyle); }, fViewStyle != 0);
}

void TqzInplaceButtonEdit::Loaded() {
  if (!fExistButtons) fButtons->Clear();
  fExistButtons = true;
  TqzInplaceDropDownEdit::Loaded();
}

void TqzInplaceButtonEdit::WndProc(TMessage& Message) {
  TqzInplaceDropDownEdit::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE && Container()) Message.Result |= DLGC_WANTARROWS;
}

TqzEditViewData* TqzInplaceButtonEdit::CreateViewData(bool FromData) {
  auto* d = static_cast<TqzButtonEditViewData*>(TqzInplaceDropDownEdit::CreateViewData(FromData));
  d->EditButtons = fButtons.get();
  d->ButtonOnly = fViewStyle == 2 && fButtons->Count() > 0;
  d->HideEditCursor = !IsTextEditor();
  return d;
}

void TqzInplaceButtonEdit::ButtonReleased(Integer Index) {
  if (fOnButtonClick && Index < fButtons->VisibleCount())
    fOnButtonClick(this, fButtons->VisibleIndexToIndex(Index));
  DoDropDown();
}

void TqzInplaceButtonEdit::ClickDefaultButton() {
  for (Integer n = 0; n < fButtons->VisibleCount(); ++n) {
    if (fButtons->VisibleItem(n)->Default()) {
      ButtonReleased(n);
      return;
    }
  }
}

void TqzInplaceButtonEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (fViewStyle != 0 && (Key == VK_LEFT || Key == VK_RIGHT)) SelectAdjacentColumn(Key == VK_LEFT);
  if (fButtons->Count() > 0 && ShortCut(Key, Shift) == fClickKey) {
    if (HandleAllocated()) {
      TMsg pending;
      PeekMessage(pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    }
    ClickDefaultButton();
    Key = 0;
    return;
  }
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}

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

// ---------------------------------------------------------------------------
// Blob editor and blob popup
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzBlobEditViewData)
IMPLEMENT_CLASS(TCustomqzBlobPopup)
IMPLEMENT_CLASS(TqzInplaceBlobEdit)

Integer qzBlobIconIndex(TqzBlobEditKind Kind, bool Empty) {
  Integer index = 1;
  switch (Kind) {
    case bekMemo: index = 3; break;
    case bekPict: index = 5; break;
    case bekOle: index = 7; break;
    case bekBlob: index = 1; break;
  }
  return Empty ? index - 1 : index;
}

TClass TqzInplaceBlobEditMeta::GetViewDataClass() const { return TqzBlobEditViewData::StaticClass(); }

void TqzInplaceBlobEditMeta::FillButtonViewData(TqzDropDownEditViewData* ViewData) const {
  TqzInplaceDropDownEditMeta::FillButtonViewData(ViewData);
  auto* d = static_cast<TqzBlobEditViewData*>(ViewData);
  if ((d->BlobEditKind == bekOle || d->BlobEditKind == bekBlob) && d->ButtonCount > 0) d->Buttons[0].Kind = bkEllipsis;
}

bool TqzInplaceBlobEditMeta::DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const {
  auto* d = static_cast<TqzBlobEditViewData*>(ViewData);
  if (d->BlobPaintStyle == bpsIcon && d->Images) {
    if (!d->MeasureOnly) {
      if (!d->Transparent) FillRect(DC, Rect, d->Brush);
      const Integer index = qzBlobIconIndex(d->BlobEditKind, d->IsEmpty);
      if (index >= 0 && index < d->Images->Count())
        DrawImageListItem(DC, (Rect.Left + Rect.Right - d->Images->Width()) / 2,
                          (Rect.Top + Rect.Bottom - d->Images->Height()) / 2, d->Images, index);
    }
    d->Transparent = true;
    d->Value = Variant(String());
  } else {
    d->Layout = 3;
    d->EndEllipsis = true;
  }
  return TqzInplaceDropDownEditMeta::DrawContent(DC, Rect, OwnWindow, ViewData);
}

// The memo of a blob popup: its keys go to the popup first, and losing the
// focus to anything but the popup closes the popup.
class TqzBlobPopupMemo : public TMemo {
  DECLARE_CLASS(TqzBlobPopupMemo, TMemo)
 public:
  explicit TqzBlobPopupMemo(TCustomqzBlobPopup* Popup) : TMemo(nullptr), fPopup(Popup) {
    SetBorderStyle(bsNone);
  }

  void CreateHandleDone() override {
    TMemo::CreateHandleDone();
    ApplyScrollBars();
  }

  // The bars the popup asks for: with HideScrollBars only while the text
  // does not fit, else always.
  void ApplyScrollBars() {
    const TScrollStyle bars = fPopup->ScrollBars();
    SetScrollBars(bars);
    TextControl().SetScrollBars(bars == ssHorizontal || bars == ssBoth, bars == ssVertical || bars == ssBoth,
                                fPopup->HideScrollBars());
  }

  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        Word key = static_cast<Word>(Message.WParam);
        fPopup->PopupKeyDown(key, KeyDataToShiftState(Message.LParam));
        if (key == 0) return;
        break;
      }
      case WM_CHAR: {
        WideChar key = static_cast<WideChar>(Message.WParam);
        fPopup->PopupKeyPress(key);
        if (key == 0) return;
        Message.WParam = key;
        break;
      }
      case WM_GETDLGCODE:
        TMemo::WndProc(Message);
        if (fPopup->WantTabs()) {
          Message.Result |= DLGC_WANTTAB;
        } else {
          Message.Result &= ~DLGC_WANTTAB;
        }
        if (!fPopup->WantReturns()) Message.Result &= ~DLGC_WANTALLKEYS;
        return;
      case WM_CONTEXTMENU:
        fPopup->ShowContextMenu(Message);
        if (Message.Result != 0) return;
        break;
      case WM_KILLFOCUS: {
        TMemo::WndProc(Message);
        const HWND to = reinterpret_cast<HWND>(Message.WParam);
        if (!fPopup->HandleAllocated() || to != fPopup->Handle()) fPopup->Perform(WM_KILLFOCUS, Message.WParam, 0);
        return;
      }
      default: break;
    }
    TMemo::WndProc(Message);
  }

 private:
  TCustomqzBlobPopup* fPopup;
};

IMPLEMENT_CLASS(TqzBlobPopupMemo)

namespace {

// The frame on each side as the popup's sizing counts it.
Integer BlobFrameWidth(TqzPopupBorder Border) {
  switch (Border) {
    case pbFrame3D: return 4;
    case pbFlat: return 2;
    default: return 1;
  }
}

Integer AcceleratorOf(const String& Caption) {
  const size_t amp = Caption.find('&');
  if (amp == String::npos || amp + 1 >= Caption.size()) return 0;
  return std::toupper(static_cast<unsigned char>(Caption[amp + 1]));
}

}  // namespace

TCustomqzBlobPopup::TCustomqzBlobPopup(TComponent* AOwner)
    : TqzInplacePopupControl(AOwner), fClipboardFormat(CF_PICTURE) {
  SetIsPopupControl(true);
  SetTabStop(true);
  SetParentColor(false);
  SetVisible(false);
  SetBounds(Left(), Top(), 185, 89);
  // The panel and the grip are drawn here after the base frame.
  fMemo = new TqzBlobPopupMemo(this);
  fMemo->SetParent(this);
  fMemo->SetOnChange(TNotifyEvent(this, &TCustomqzBlobPopup::PictureChanged));
}

TCustomqzBlobPopup::~TCustomqzBlobPopup() {
  if (fPicture) fPicture->SetOnChange(nullptr);
  delete fMemo;
}

TqzInplaceBlobEdit* TCustomqzBlobPopup::Editor() const { return dynamic_cast<TqzInplaceBlobEdit*>(OwnerControl()); }

bool TCustomqzBlobPopup::EditorCanModify() const {
  TqzInplaceEdit* e = OwnerControl();
  return !e || e->CanModify();
}

TCustomTextControl* TCustomqzBlobPopup::Memo() const { return fBlobEditKind == bekMemo ? fMemo : nullptr; }

TPicture* TCustomqzBlobPopup::Picture() {
  if (!fPicture) {
    fPicture = std::make_unique<TPicture>();
    fPicture->SetOnChange(TNotifyEvent(this, &TCustomqzBlobPopup::PictureChanged));
  }
  return fPicture.get();
}

String TCustomqzBlobPopup::Text() { return fBlobEditKind == bekMemo ? fMemo->Text() : String(); }

void TCustomqzBlobPopup::SetText(const String& Value) {
  fInternalChange = true;
  fMemo->SetText(Value);
  fInternalChange = false;
}

void TCustomqzBlobPopup::SetBlobEditKind(TqzBlobEditKind Value) {
  if (fBlobEditKind == Value) return;
  fBlobEditKind = Value;
  fMemo->SetVisible(Value == bekMemo);
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzBlobPopup::SetReadOnly(bool Value) {
  fReadOnly = Value;
  fButtons = Value ? TqzBlobPopupButtons{qzbbClose} : TqzBlobPopupButtons{qzbbOK, qzbbCancel};
  fMemo->SetReadOnly(Value);
  RepaintPanel();
}

void TCustomqzBlobPopup::SetSizeable(bool Value) {
  if (fSizeable == Value) return;
  fSizeable = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzBlobPopup::SetCharCase(TEditCharCase Value) {
  fCharCase = Value;
  fMemo->SetCharCase(Value);
}

void TCustomqzBlobPopup::SetMaxLength(Integer Value) {
  fMaxLength = Value;
  SetTextLimit(Value);
}

void TCustomqzBlobPopup::SetScrollBars(TScrollStyle Value) {
  fScrollBars = Value;
  fMemo->ApplyScrollBars();
}

void TCustomqzBlobPopup::SetHideScrollBars(bool Value) {
  fHideScrollBars = Value;
  fMemo->ApplyScrollBars();
}

void TCustomqzBlobPopup::SetSelectionBar(bool Value) {
  fSelectionBar = Value;
  LayoutMemo();
}

void TCustomqzBlobPopup::SetWordWrap(bool Value) {
  fWordWrap = Value;
  fMemo->SetWordWrap(Value);
}

void TCustomqzBlobPopup::SetAutoSize(bool Value) {
  if (fAutoSize == Value) return;
  fAutoSize = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomqzBlobPopup::SetTextLimit(Integer Limit) { fMemo->SetMaxLength(Limit); }
Integer TCustomqzBlobPopup::GetSelLength() { return fMemo->SelLength(); }
Integer TCustomqzBlobPopup::GetSelStart() { return fMemo->SelStart(); }
String TCustomqzBlobPopup::GetSelText() { return fMemo->SelText(); }

void TCustomqzBlobPopup::SetSelLength(Integer Value) {
  fMemo->SetSelStart(0);
  fMemo->SetSelLength(Value);
  fMemo->Perform(EM_SCROLLCARET);
}

void TCustomqzBlobPopup::SetSelStart(Integer Value) { fMemo->SetSelStart(Value); }

// The memo shows the text in its case already (the text control converts it).
void TCustomqzBlobPopup::ApplyCharCase() {}

bool TCustomqzBlobPopup::Modified() {
  return fBlobEditKind == bekMemo ? fMemo->Modified() : fPictureModified;
}

void TCustomqzBlobPopup::SetModified(bool Value) {
  fMemo->SetModified(Value);
  fPictureModified = Value;
  if (fOKEnabled != Value) {
    fOKEnabled = Value;
    RepaintPanel();
  }
}

void TCustomqzBlobPopup::TextChanged() {
  if (fOnChange) fOnChange(this);
  const bool modified = Modified();
  if (fOKEnabled != modified) {
    fOKEnabled = modified;
    RepaintPanel();
  }
}

void TCustomqzBlobPopup::DoResize() {
  if (ResizeHook) ResizeHook(this);
}

void TCustomqzBlobPopup::SaveBlobText() {
  if (!fSaved && Modified() && SaveHook) {
    const TNotifyEvent hook = SaveHook;
    hook(this);
  }
  fSaved = true;
}

void TCustomqzBlobPopup::CloseByButton(TqzBlobPopupButton Button) {
  if (Button == qzbbCancel || Button == qzbbClose) fSaved = true;
  ClosePopup();
  if (Button == qzbbOK) SaveBlobText();
}

void TCustomqzBlobPopup::ClosePopup() {
  if (fTracking || GetCapture() == (HandleAllocated() ? Handle() : nullptr)) {
    fTracking = false;
    fPressedButton = -1;
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  }
  const bool visible = HandleAllocated() && IsWindowVisible(Handle());
  if (fBlobEditKind == bekMemo) fBlobText = fMemo->Text();
  if (visible) DoResize();
  TqzInplacePopupControl::ClosePopup();
  if (fAlwaysSaveText) SaveBlobText();
}

void TCustomqzBlobPopup::ShowPopup() {
  TqzInplacePopupControl::ShowPopup();
  fSaved = false;
  if (fBlobEditKind == bekMemo) {
    fMemo->HandleNeeded();
    ::SetFocus(fMemo->Handle());
  } else if (HandleAllocated()) {
    ::SetFocus(Handle());
  }
}

void TCustomqzBlobPopup::CalcButtonMetrics() {
  TBitmap measure(1, 1);
  TCanvas* c = measure.Canvas();
  c->Font()->Assign(Font());
  const TqzPopupBorder border = PopupBorderStyle();
  fTopGap = border == pbSingle || border == pbFlat ? 2 : 4;
  fGripWidth = fSizeable ? GetSystemMetrics(SM_CXVSCROLL) : c->TextWidth("0");
  const Integer textHeight = c->TextHeight("Wg");
  fMargin = textHeight / 3;
  fSpacing = c->TextWidth("0");
  fButtonHeight = MulDiv(textHeight, 20, 13);
  fButtonWidth = 0;
  fButtonCount = 0;
  for (int b = qzbbOK; b <= qzbbClose; ++b) {
    if (!fButtons.Contains(TqzBlobPopupButton(b))) continue;
    fButtonWidth = std::max<Integer>(fButtonWidth, c->TextWidth(qzPopupButtonCaptions[size_t(b)] + "00"));
    ++fButtonCount;
  }
  fPanelHeight = 2 * fMargin + fTopGap + fButtonHeight;
}

void TCustomqzBlobPopup::CalcMinSize(Integer& Width, Integer& Height) {
  CalcButtonMetrics();
  Width = 2 * fGripWidth + (fButtonWidth + fSpacing) * fButtonCount + 2 * FrameWidth() - fSpacing + 2;
  Height = 3 * GetSystemMetrics(SM_CYHSCROLL) + fPanelHeight;
}

void TCustomqzBlobPopup::PlaceAndSize(TPoint P, Integer W, Integer H) {
  fHScroll = fVScroll = 0;
  Integer minW = 0, minH = 0;
  CalcMinSize(minW, minH);
  fCorner = 3;
  bool rightOf = true, below = true;
  TRect e;
  if (TqzInplaceEdit* editor = OwnerControl(); editor && editor->HandleAllocated()) {
    GetWindowRect(editor->Handle(), e);
  } else {
    e = TRect(P.X, P.Y, P.X, P.Y);
  }
  TRect area;
  GetWorkAreaAt(P, area);
  CalcButtonMetrics();
  const Integer maxW = area.Width();
  const Integer maxH = std::max<Integer>(area.Bottom - P.Y, P.Y - e.Height() - area.Top);
  const Integer b = 2 * BlobFrameWidth(PopupBorderStyle());
  const Integer v = fTopGap + 2 * fMargin + fButtonHeight + b;
  Integer iw = W - b, ih = H - v;
  if (fBlobEditKind == bekPict && fAutoSize && HasPicture()) {
    const Integer pw = fPicture->Width(), ph = fPicture->Height();
    iw = pw;
    ih = ph;
    if (b + iw > maxW) {
      iw = maxW - b;
      ih = Integer(Int64(ph) * iw / pw);
    }
    if (v + ih > maxH) {
      ih = maxH - v;
      iw = Integer(Int64(pw) * ih / ph);
    }
  }
  const Integer width = std::min(std::max(b + iw, minW), maxW);
  const Integer height = std::min(std::max(v + ih, minH), maxH);
  TRect r(P.X, P.Y, P.X + width, P.Y + height);
  if (width > e.Width() && r.Right > area.Right && area.Right - e.Left < e.Right - area.Left) {
    OffsetRect(r, -(width - e.Width()), 0);
    rightOf = false;
  }
  if (r.Bottom > area.Bottom && area.Bottom - e.Bottom < e.Top - area.Top) {
    OffsetRect(r, 0, -(height + e.Height()));
    below = false;
  }
  fCorner = rightOf ? (below ? 3 : 1) : (below ? 2 : 0);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  if (HandleAllocated()) RecalcNonClient(Handle());
  LayoutMemo();
}

TRect TCustomqzBlobPopup::PanelRect() {
  TRect w;
  if (HandleAllocated()) {
    GetWindowRect(Handle(), w);
  } else {
    w = BoundsRect();
  }
  const TRect ins = qzPopupFrameInsets(PopupBorderStyle(), Shadow() ? ShadowSize() : 0);
  const TRect inner(ins.Left, ins.Top, w.Width() - ins.Right, w.Height() - ins.Bottom);
  if (fCorner <= 1) return TRect(inner.Left, inner.Top, inner.Right, inner.Top + fPanelHeight);
  return TRect(inner.Left, inner.Bottom - fPanelHeight, inner.Right, inner.Bottom);
}

TRect TCustomqzBlobPopup::ButtonRect(TqzBlobPopupButton Button) {
  if (!fButtons.Contains(Button)) return TRect();
  const TRect panel = PanelRect();
  const Integer top = fCorner <= 1 ? panel.Top + fMargin : panel.Top + fTopGap + fMargin;
  Integer right = panel.Right - fGripWidth;
  for (int b = qzbbClose; b >= qzbbOK; --b) {
    if (!fButtons.Contains(TqzBlobPopupButton(b))) continue;
    const TRect r(right - fButtonWidth, top, right, top + fButtonHeight);
    if (b == Button) return r;
    right -= fButtonWidth + fSpacing;
  }
  return TRect();
}

Integer TCustomqzBlobPopup::ButtonAtPoint(TPoint P) {
  if (!HandleAllocated()) return -1;
  TRect w;
  GetWindowRect(Handle(), w);
  const TPoint p(P.X - w.Left, P.Y - w.Top);
  for (int b = qzbbOK; b <= qzbbClose; ++b)
    if (ButtonRect(TqzBlobPopupButton(b)).Contains(p)) return b;
  return -1;
}

void TCustomqzBlobPopup::RepaintPanel() {
  if (HandleAllocated() && IsWindowVisible(Handle())) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

void TCustomqzBlobPopup::PaintPanel(HDC DC) {
  const TRect panel = PanelRect();
  const TqzPopupBorder border = PopupBorderStyle();
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(DC, panel, face);
  // The separator along the client side of the panel.
  TRect line = panel;
  if (fCorner <= 1) {
    line.Top = line.Bottom - 2;
  } else {
    line.Bottom = line.Top + 2;
  }
  if (border == pbFrame3D) {
    DrawEdge(DC, line, EDGE_RAISED, fCorner <= 1 ? BF_BOTTOM : BF_TOP);
  } else {
    DrawEdge(DC, line, BDR_RAISEDINNER | BDR_SUNKENOUTER, fCorner <= 1 ? BF_BOTTOM : BF_TOP);
  }
  HGDIOBJ oldFont = SelectObject(DC, Font()->Handle());
  SetBkMode(DC, TRANSPARENT);
  for (int b = qzbbOK; b <= qzbbClose; ++b) {
    TRect r = ButtonRect(TqzBlobPopupButton(b));
    if (r.IsEmpty()) continue;
    const bool pressed = fPressedButton == b && fOverPressed;
    const bool enabled = b != qzbbOK || fOKEnabled;
    if (border == pbSingle || border == pbFlat) {
      FillRect(DC, r, face);
      TRect edge = r;
      DrawEdge(DC, edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else if (border == pbFrame3D) {
      TRect edge = r;
      DrawEdge(DC, edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    } else {
      TRect edge = r;
      DrawFrameControl(DC, edge, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? UINT(DFCS_PUSHED) : 0u));
    }
    SetTextColor(DC, ColorToRGB(enabled ? clBtnText : clBtnShadow));
    if (pressed) OffsetRect(r, 1, 1);
    DrawText(DC, qzPopupButtonCaptions[size_t(b)], r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(DC, oldFont);
  if (fSizeable) {
    TRect grip = panel;
    DrawCornerGrip(DC, grip, fCorner);
  }
}

Integer TCustomqzBlobPopup::HitTest(TPoint Screen, Integer Default) {
  if (!fSizeable || fTracking || !HandleAllocated()) return Default;
  TRect w;
  GetWindowRect(Handle(), w);
  const Integer shadow = Shadow() ? ShadowSize() : 0;
  const TPoint p(Screen.X - w.Left, Screen.Y - w.Top);
  const Integer ww = w.Width() - shadow, wh = w.Height() - shadow;
  if (p.X >= ww || p.Y >= wh) return Default;  // the shadow
  const Integer gx = GetSystemMetrics(SM_CXVSCROLL), gy = GetSystemMetrics(SM_CYHSCROLL);
  const Integer frame = GetSystemMetrics(SM_CYDLGFRAME);
  const bool left = fCorner == 0 || fCorner == 2, top = fCorner <= 1;
  const bool inGripX = left ? p.X < gx : p.X >= ww - gx;
  const bool inGripY = top ? p.Y < gy : p.Y >= wh - gy;
  if (inGripX && inGripY) {
    static constexpr Integer grips[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
    return grips[fCorner];
  }
  if (top ? p.Y < frame : p.Y >= wh - frame) return top ? HTTOP : HTBOTTOM;
  if (left ? p.X < frame : p.X >= ww - frame) return left ? HTLEFT : HTRIGHT;
  return Default == HTNOWHERE ? HTBORDER : Default;
}

void TCustomqzBlobPopup::SizeTo(TPoint Screen) {
  Integer minW = 0, minH = 0;
  CalcMinSize(minW, minH);
  const Integer dx = Screen.X - fSizingFrom.X, dy = Screen.Y - fSizingFrom.Y;
  TRect r = fSizingRect;
  const Integer hit = fSizingHit;
  const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  if (left) r.Left = std::min(r.Left + dx, r.Right - minW);
  if (right) r.Right = std::max(r.Right + dx, r.Left + minW);
  if (top) r.Top = std::min(r.Top + dy, r.Bottom - minH);
  if (bottom) r.Bottom = std::max(r.Bottom + dy, r.Top + minH);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomqzBlobPopup::TrackButton(TPoint Screen) {
  const bool over = ButtonAtPoint(Screen) == fPressedButton;
  if (over == fOverPressed) return;
  fOverPressed = over;
  RepaintPanel();
}

void TCustomqzBlobPopup::LayoutMemo() {
  if (!HandleAllocated()) return;
  const TRect client = ClientRect();
  fMemo->SetBounds(0, 0, client.Width(), client.Height());
  if (fMemo->HandleAllocated())
    fMemo->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(fSelectionBar ? 9 : 1, 1));
}

void TCustomqzBlobPopup::CreateParams(TCreateParams& Params) {
  TqzInplacePopupControl::CreateParams(Params);
  Params.Style &= ~WS_BORDER;
  Params.WindowClassStyle |= CS_SAVEBITS;
  if (fBlobEditKind == bekPict && !fAutoSize) Params.Style |= WS_HSCROLL | WS_VSCROLL;
}

void TCustomqzBlobPopup::CreateWnd() {
  fCreating = true;
  TqzInplacePopupControl::CreateWnd();
  CalcButtonMetrics();
  RecalcNonClient(Handle());
  fMemo->SetVisible(fBlobEditKind == bekMemo);
  fMemo->SetColor(Color());
  fMemo->ApplyScrollBars();
  fMemo->Font()->Assign(Font());
  LayoutMemo();
  SetTextLimit(fMaxLength);
  SetModified(fKeptModified);
  fCreating = false;
  UpdateScrollBars();
}

void TCustomqzBlobPopup::DestroyWnd() {
  fKeptModified = Modified();
  TqzInplacePopupControl::DestroyWnd();
}

void TCustomqzBlobPopup::Resize() {
  TqzInplacePopupControl::Resize();
  LayoutMemo();
  if (fBlobEditKind == bekPict) ScrollTo(fHScroll, fVScroll);
}

void TCustomqzBlobPopup::Paint() {
  if (fBlobEditKind != bekPict) return;
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  if (!HasPicture()) {
    canvas->FillRect(client);
    return;
  }
  TGraphic* graphic = fPicture->Graphic();
  const TRect pic = fAutoSize ? qzPictureRect(client, graphic->Width(), graphic->Height(), true, false)
                              : Bounds(-fHScroll, -fVScroll, graphic->Width(), graphic->Height());
  if (graphic->Transparent()) {
    if (!fTransparentBitmap) fTransparentBitmap = std::make_unique<TBitmap>();
    SetBitmapSize(fTransparentBitmap.get(), client.Width(), client.Height());
    TCanvas* b = fTransparentBitmap->Canvas();
    b->Brush()->SetColor(Color());
    b->FillRect(client);
    graphic->Draw(b, pic);
    canvas->Draw(0, 0, fTransparentBitmap.get());
  } else {
    graphic->Draw(canvas, pic);
    HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, pic.Left, pic.Top, pic.Right, pic.Bottom);
    canvas->FillRect(client);
    RestoreDC(dc, saved);
  }
}

void TCustomqzBlobPopup::UpdateScrollBars() {
  if (!HandleAllocated() || fBlobEditKind != bekPict || fAutoSize) return;
  const TRect client = ClientRect();
  const Integer pw = HasPicture() ? fPicture->Width() : 0, ph = HasPicture() ? fPicture->Height() : 0;
  TScrollInfo info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = client.Width() >= pw ? 0 : pw - 1;
  info.nPage = UINT(client.Width());
  info.nPos = fHScroll;
  SetScrollInfo(Handle(), SB_HORZ, info, true);
  info.nMax = client.Height() >= ph ? 0 : ph - 1;
  info.nPage = UINT(client.Height());
  info.nPos = fVScroll;
  SetScrollInfo(Handle(), SB_VERT, info, true);
}

void TCustomqzBlobPopup::ScrollTo(Integer X, Integer Y) {
  const TRect client = ClientRect();
  const Integer pw = HasPicture() ? fPicture->Width() : 0, ph = HasPicture() ? fPicture->Height() : 0;
  X = std::max<Integer>(0, std::min<Integer>(X, pw - client.Width()));
  Y = std::max<Integer>(0, std::min<Integer>(Y, ph - client.Height()));
  if (X == fHScroll && Y == fVScroll) return;
  fHScroll = X;
  fVScroll = Y;
  Invalidate();
  UpdateScrollBars();
}

void TCustomqzBlobPopup::Scroll(int Bar, WPARAM Code) {
  if (!HasPicture()) return;
  const bool horz = Bar == SB_HORZ;
  const TRect client = ClientRect();
  const Integer size = horz ? fPicture->Width() : fPicture->Height();
  const Integer page = horz ? client.Width() : client.Height();
  const Integer line = horz ? GetSystemMetrics(SM_CXHSCROLL) : GetSystemMetrics(SM_CYVSCROLL);
  Integer pos = horz ? fHScroll : fVScroll;
  switch (LOWORD(Code)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      const Integer p = static_cast<Smallint>(HIWORD(Code));
      pos = p > 0 ? p + 1 : 0;
      if (p > 0 && size - pos > page) pos &= ~3;
      break;
    }
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = size; break;
    case SB_ENDSCROLL:
      if (!horz && GetCapture() == Handle()) ReleaseCapture();
      return;
    default: return;
  }
  if (horz) {
    ScrollTo(pos, fVScroll);
  } else {
    ScrollTo(fHScroll, pos);
  }
}

void TCustomqzBlobPopup::PictureChanged(TObject* Sender) {
  if (Sender == fMemo) {
    // The memo's text changed.
    if (!fCreating && !fInternalChange) TextChanged();
    return;
  }
  if (!HandleAllocated() || fBlobEditKind != bekPict) return;
  if (fGraphicTransparency != gtDefault && HasPicture()) {
    fPicture->SetOnChange(nullptr);
    fPicture->Graphic()->SetTransparent(fGraphicTransparency == gtTransparent);
    fPicture->SetOnChange(TNotifyEvent(this, &TCustomqzBlobPopup::PictureChanged));
  }
  if (!fInternalChange) {
    fPictureModified = true;
    TextChanged();
  }
  Invalidate();
  UpdateScrollBars();
  RepaintPanel();
}

void TCustomqzBlobPopup::PictureEdited() {
  Invalidate();
  fPictureModified = true;
  TextChanged();
  RepaintPanel();
}

void TCustomqzBlobPopup::CopyToClipboard() {
  if (fBlobEditKind == bekMemo) {
    fMemo->CopyToClipboard();
  } else if (HasPicture()) {
    Clipboard()->Assign(fPicture.get());
  }
}

void TCustomqzBlobPopup::CutToClipboard() {
  if (fBlobEditKind == bekMemo) {
    fMemo->CutToClipboard();
    return;
  }
  if (!HasPicture()) return;
  CopyToClipboard();
  if (!fReadOnly && EditorCanModify()) {
    fPicture->Assign(nullptr);
    PictureEdited();
  }
}

void TCustomqzBlobPopup::PasteFromClipboard() {
  if (fReadOnly) return;
  if (fBlobEditKind == bekMemo) {
    fMemo->PasteFromClipboard();
    return;
  }
  if (!Clipboard()->HasFormat(fClipboardFormat)) return;
  try {
    if (EditorCanModify()) Picture()->Assign(Clipboard());
    PictureEdited();
  } catch (...) {
    ClosePopup();
    throw;
  }
}

void TCustomqzBlobPopup::ClearPicture() {
  if (fBlobEditKind != bekPict || !HasPicture() || fReadOnly) return;
  fPicture->Assign(nullptr);
  PictureEdited();
}

void TCustomqzBlobPopup::LoadPicture() {
  if (fReadOnly || fBlobEditKind != bekPict) return;
  TOpenPictureDialog dialog(nullptr);
  if (!fPictureFilter.empty()) dialog.SetFilter(fPictureFilter);
  if (dialog.Execute() && EditorCanModify()) {
    try {
      Picture()->LoadFromFile(dialog.FileName());
      PictureEdited();
    } catch (...) {
      ClosePopup();
      throw;
    }
  }
  ShowPopup();
}

void TCustomqzBlobPopup::SavePicture() {
  if (fBlobEditKind != bekPict || !HasPicture()) return;
  TSavePictureDialog dialog(nullptr);
  TGraphicClass cls = fPicture->Graphic()->ClassType();
  dialog.SetFilter(!fPictureFilter.empty() ? fPictureFilter : GraphicFilter(cls));
  dialog.SetDefaultExt(GraphicExtension(cls));
  if (dialog.Execute()) fPicture->SaveToFile(dialog.FileName());
  ShowPopup();
}

namespace {

// Tags of the memo's menu items, beyond the picture commands.
enum : NativeInt { kMemoUndo = 100, kMemoRedo, kMemoCut, kMemoCopy, kMemoPaste, kMemoDelete, kMemoSelectAll };

}  // namespace

void TCustomqzBlobPopup::MenuItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case ptbCut: CutToClipboard(); break;
    case ptbCopy: CopyToClipboard(); break;
    case ptbPaste: PasteFromClipboard(); break;
    case ptbDelete: ClearPicture(); break;
    case ptbLoad: LoadPicture(); break;
    case ptbSave: SavePicture(); break;
    case kMemoUndo: fMemo->Perform(EM_UNDO); break;
    case kMemoRedo: fMemo->Perform(EM_REDO); break;
    case kMemoCut: fMemo->Perform(WM_CUT); break;
    case kMemoCopy: fMemo->Perform(WM_COPY); break;
    case kMemoPaste: fMemo->Perform(WM_PASTE); break;
    case kMemoDelete: fMemo->Perform(WM_CLEAR); break;
    case kMemoSelectAll: fMemo->SelectAll(); break;
    default: break;
  }
}

void TCustomqzBlobPopup::ShowContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu()) return;
  TqzInplaceBlobEdit* editor = Editor();
  const bool picture = fBlobEditKind == bekPict;
  if (picture && editor && !editor->ShowPicturePopup()) return;
  if (!fMenu) fMenu = new TPopupMenu(this);
  fMenu->Items()->Clear();
  fMenu->SetImages(picture ? qzToolImages() : nullptr);
  auto add = [this](const String& caption, TShortCut shortCut, bool enabled, NativeInt tag, int image) {
    TMenuItem* item = NewItem(caption, shortCut, false, enabled, TNotifyEvent(this, &TCustomqzBlobPopup::MenuItemClick));
    item->SetImageIndex(image);
    item->SetTag(tag);
    fMenu->Items()->Add(item);
  };
  TPoint pt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  if (picture) {
    const bool has = HasPicture();
    add(qzToolCaptions[ptbCut], ShortCut('X', TShiftState{ssCtrl}), has && !fReadOnly, ptbCut, ptbCut);
    add(qzToolCaptions[ptbCopy], ShortCut('C', TShiftState{ssCtrl}), has, ptbCopy, ptbCopy);
    add(qzToolCaptions[ptbPaste], ShortCut('V', TShiftState{ssCtrl}),
        !fReadOnly && Clipboard()->HasFormat(fClipboardFormat), ptbPaste, ptbPaste);
    add(qzToolCaptions[ptbDelete], 0, has && !fReadOnly, ptbDelete, ptbDelete);
    if (!editor || editor->ShowExPopupItems()) {
      fMenu->Items()->Add(NewLine());
      add(qzToolCaptions[ptbLoad], 0, !fReadOnly, ptbLoad, ptbLoad);
      add(qzToolCaptions[ptbSave], 0, has, ptbSave, ptbSave);
    }
    if (pt.X == -1 && pt.Y == -1) pt = ClientToScreen(TPoint(0, 0));
  } else {
    const bool selection = fMemo->SelLength() > 0;
    add(qzMemoMenuCaptions[0], 0, fMemo->Perform(EM_CANUNDO) != 0, kMemoUndo, -1);
    add(qzMemoMenuCaptions[1], 0, fMemo->Perform(EM_CANREDO) != 0, kMemoRedo, -1);
    fMenu->Items()->Add(NewLine());
    add(qzMemoMenuCaptions[2], 0, selection && !fReadOnly, kMemoCut, -1);
    add(qzMemoMenuCaptions[3], 0, selection, kMemoCopy, -1);
    add(qzMemoMenuCaptions[4], 0, !fReadOnly && fMemo->Perform(EM_CANPASTE) != 0, kMemoPaste, -1);
    add(qzMemoMenuCaptions[5], 0, selection && !fReadOnly, kMemoDelete, -1);
    fMenu->Items()->Add(NewLine());
    add(qzMemoMenuCaptions[6], 0, fMemo->SelLength() != fMemo->TextControl().TextLength(), kMemoSelectAll, -1);
    if (pt.X == -1 && pt.Y == -1) {
      TPoint caret = fMemo->TextControl().PosFromChar(fMemo->TextControl().CaretIndex());
      caret.X = std::min(caret.X, fMemo->ClientWidth());
      pt = fMemo->ClientToScreen(caret);
    }
  }
  fMenu->SetPopupComponent(this);
  fMenu->Popup(pt.X, pt.Y);
  Message.Result = 1;
}

void TCustomqzBlobPopup::PopupKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt), ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  TqzInplaceBlobEdit* editor = Editor();
  auto dropPendingChar = [this] {
    TMsg pending;
    const HWND wnd = fBlobEditKind == bekMemo && fMemo->HandleAllocated() ? fMemo->Handle() : Handle();
    PeekMessage(pending, wnd, WM_CHAR, WM_SYSCHAR, PM_REMOVE);
  };
  if (Key == VK_TAB && !fWantTabs && editor && editor->ClassType()->IsInplace()) {
    ClosePopup();
    editor->SelectAdjacentColumn(shift);
    Key = 0;
    dropPendingChar();
    return;
  }
  if ((alt && (Key == VK_UP || Key == VK_DOWN)) || (Key == VK_F4 && !alt)) {
    ClosePopup();
    SetModified(false);
    Key = 0;
    return;
  }
  const bool cancelAccel = alt && (Key == AcceleratorOf(qzPopupButtonCaptions[qzbbCancel]) ||
                                   Key == AcceleratorOf(qzPopupButtonCaptions[qzbbClose]));
  if (Key == VK_ESCAPE || cancelAccel) {
    SetModified(false);
    CloseByButton(qzbbCancel);
    if (cancelAccel) dropPendingChar();
    Key = 0;
    return;
  }
  const bool okAccel = alt && fButtons.Contains(qzbbOK) && Key == AcceleratorOf(qzPopupButtonCaptions[qzbbOK]);
  if ((Key == VK_RETURN && (ctrl || !fWantReturns || fBlobEditKind == bekPict)) || okAccel) {
    // Ctrl+Enter and the accelerator in a read-only popup close it like Close.
    CloseByButton(fButtons.Contains(qzbbOK) ? qzbbOK : qzbbClose);
    dropPendingChar();
    Key = 0;
    return;
  }
  if (fBlobEditKind == bekPict) {
    if (Key == VK_INSERT && shift) {
      PasteFromClipboard();
      Key = 0;
    } else if (Key == VK_INSERT && ctrl) {
      CopyToClipboard();
      Key = 0;
    } else if (Key == VK_DELETE && shift) {
      CutToClipboard();
      Key = 0;
    }
  }
}

void TCustomqzBlobPopup::PopupKeyPress(WideChar& Key) {
  if ((Key == 10 && fButtons.Contains(qzbbOK)) || (Key == VK_TAB && !fWantTabs)) {
    Key = 0;
    return;
  }
  if (fBlobEditKind == bekPict) {
    switch (Key) {
      case 3: CopyToClipboard(); Key = 0; break;
      case 22: PasteFromClipboard(); Key = 0; break;
      case 24: CutToClipboard(); Key = 0; break;
      default: break;
    }
  }
}

void TCustomqzBlobPopup::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_COLORCHANGED:
      // The memo shows the popup's colour at every opening, not only the first.
      TqzInplacePopupControl::WndProc(Message);
      fMemo->SetColor(Color());
      return;
    case WM_NCCALCSIZE: {
      TqzInplacePopupControl::WndProc(Message);
      if (auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)) {
        TRect& r = params->rgrc[0];
        if (fCorner <= 1) {
          r.Top = std::min(r.Bottom, r.Top + fPanelHeight);
        } else {
          r.Bottom = std::max(r.Top, r.Bottom - fPanelHeight);
        }
        if (fBlobEditKind == bekPict && !fAutoSize && HandleAllocated()) {
          const NativeInt style = GetWindowLongPtr(Handle(), GWL_STYLE);
          if (style & WS_VSCROLL) r.Right -= GetSystemMetrics(SM_CXVSCROLL);
          if (style & WS_HSCROLL) r.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
        }
      }
      return;
    }
    case WM_NCPAINT:
      TqzInplacePopupControl::WndProc(Message);
      if (HandleAllocated()) {
        HDC dc = GetWindowDC(Handle());
        PaintPanel(dc);
        ReleaseDC(Handle(), dc);
      }
      return;
    case WM_NCHITTEST: {
      TqzInplacePopupControl::WndProc(Message);
      const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      if (Message.Result != HTCLIENT && Message.Result != HTHSCROLL && Message.Result != HTVSCROLL)
        Message.Result = HitTest(p, Message.Result == HTNOWHERE ? HTBORDER : Message.Result);
      return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      const Integer button = ButtonAtPoint(p);
      if (button >= 0 && (button != qzbbOK || fOKEnabled)) {
        fPressedButton = button;
        fOverPressed = true;
        fTracking = true;
        SetCapture(Handle());
        RepaintPanel();
        return;
      }
      if (fSizeable && Message.WParam >= HTLEFT && Message.WParam <= HTBOTTOMRIGHT) {
        // The window system of this platform has no sizing loop of its own.
        fSizingHit = Integer(Message.WParam);
        fSizingFrom = p;
        fSizingRect = BoundsRect();
        SetCapture(Handle());
        return;
      }
      TqzInplacePopupControl::WndProc(Message);
      return;
    }
    case WM_MOUSEMOVE:
      if (fSizingHit != 0) {
        SizeTo(ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam))));
        return;
      }
      if (fTracking) {
        TrackButton(ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam))));
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (fSizingHit != 0) {
        fSizingHit = 0;
        if (GetCapture() == Handle()) ReleaseCapture();
        return;
      }
      if (fTracking) {
        const TPoint p = ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        const Integer pressed = fPressedButton;
        fTracking = false;
        fPressedButton = -1;
        fOverPressed = false;
        if (GetCapture() == Handle()) ReleaseCapture();
        RepaintPanel();
        if (pressed >= 0 && ButtonAtPoint(p) == pressed) CloseByButton(TqzBlobPopupButton(pressed));
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(Message.LParam) != Handle()) fSizingHit = 0;
      if (fTracking && reinterpret_cast<HWND>(Message.LParam) != Handle()) {
        fTracking = false;
        fPressedButton = -1;
        RepaintPanel();
      }
      break;
    case WM_KILLFOCUS: {
      // The focus going to the memo stays inside the popup.
      const HWND to = reinterpret_cast<HWND>(Message.WParam);
      if (to && HandleAllocated() && IsChild(Handle(), to)) {
        TCustomControl::WndProc(Message);
        return;
      }
      break;
    }
    case WM_HSCROLL:
      Scroll(SB_HORZ, Message.WParam);
      return;
    case WM_VSCROLL:
      Scroll(SB_VERT, Message.WParam);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      PopupKeyDown(key, KeyDataToShiftState(Message.LParam));
      if (key == 0) return;
      break;
    }
    case WM_CHAR: {
      WideChar key = static_cast<WideChar>(Message.WParam);
      PopupKeyPress(key);
      if (key == 0) return;
      break;
    }
    case WM_GETDLGCODE:
      TqzInplacePopupControl::WndProc(Message);
      Message.Result |= DLGC_WANTARROWS | (fWantTabs ? DLGC_WANTTAB : 0);
      if (fWantReturns) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_CONTEXTMENU:
      TqzInplacePopupControl::WndProc(Message);
      ShowContextMenu(Message);
      return;
    case WM_ERASEBKGND:
      if (fBlobEditKind == bekPict) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TqzInplacePopupControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Blob editor
// ---------------------------------------------------------------------------

TqzInplaceBlobEdit::TqzInplaceBlobEdit(TComponent* AOwner)
    : TqzInplaceDropDownEdit(AOwner, StaticClass()), fPictureClipboardFormat(CF_PICTURE) {
  SetForwardKeysToPopup(false);
  SetClickOpensPopup(true);
}

TqzInplaceBlobEdit::~TqzInplaceBlobEdit() {
  if (fPopup) {
    fPopup->SaveHook = nullptr;
    fPopup->ResizeHook = nullptr;
  }
}

bool TqzInplaceBlobEdit::IsEmptyValue(const Variant& Value) {
  return VarIsNull(Value) || VarIsEmpty(Value) || ((VarIsStr(Value) || VarIsBytes(Value)) && VarToStr(Value).empty());
}

void TqzInplaceBlobEdit::DoAssignPicture(TPicture*& Picture) {
  if (fOnAssignPicture) fOnAssignPicture(this, Picture);
}

TGraphicClass TqzInplaceBlobEdit::GetGraphicClass() {
  TGraphicClass cls = fPictureGraphicClass;
  if (fOnGetGraphicClass) fOnGetGraphicClass(this, cls);
  return cls;
}

void TqzInplaceBlobEdit::PopupResized(Integer Width, Integer Height) {
  fPopupWidth = Width;
  fPopupHeight = Height;
  if (PopupResizedHook) PopupResizedHook(this);
}

void TqzInplaceBlobEdit::PopupSizeChanged(TObject*) {
  if (fPopup) PopupResized(fPopup->Width(), fPopup->Height());
}

void TqzInplaceBlobEdit::SetEditValue(const Variant& Value) {
  fBlobData = VarIsNull(Value) || VarIsEmpty(Value) ? String() : VarToStr(Value);
  Invalidate();
}

void TqzInplaceBlobEdit::GetDataValue(Variant& Value, bool) {
  String text;
  GetValueText(text);
  Value = Variant(text);
}

void TqzInplaceBlobEdit::GetEditValue(Variant& Value) {
  if (fBlobEditKind == bekPict) {
    if (!fTempPicture) fTempPicture = std::make_unique<TPicture>();
    LoadPictureFromVariant(fTempPicture.get(), fPictureGraphicClass, VarFromBytes(fBlobData));
    TPicture* picture = fTempPicture.get();
    DoAssignPicture(picture);
    Value = VarFromObject(picture ? picture->Graphic() : nullptr);
    return;
  }
  if (fBlobData.empty()) {
    Value = Variant::Null();
  } else if (fBlobEditKind == bekMemo) {
    Value = Variant(fBlobData);
  } else {
    Value = VarFromBytes(fBlobData);
  }
}

bool TqzInplaceBlobEdit::PopupFocused() {
  if (!fPopup || !fPopup->HandleAllocated()) return false;
  const HWND focus = GetFocus();
  return focus && (focus == fPopup->Handle() || IsChild(fPopup->Handle(), focus));
}

TqzEditViewData* TqzInplaceBlobEdit::CreateViewData(bool FromData) {
  auto* d = static_cast<TqzBlobEditViewData*>(TqzInplaceDropDownEdit::CreateViewData(FromData));
  d->Focused = d->Focused && !ClassType()->IsInplace() && !PopupFocused();
  d->BlobEditKind = fBlobEditKind;
  d->BlobPaintStyle = fBlobPaintStyle;
  if (fBlobPaintStyle == bpsIcon) {
    d->Images = qzBlobImages();
    d->IsEmpty = FromData ? IsEmptyValue(d->Value) : fBlobData.empty();
  }
  return d;
}

void TqzInplaceBlobEdit::SetBlobData(const String& Value) {
  if (fBlobData == Value) return;
  TCustomqzContainer* host = Container();
  if (host && host->InitEdit()) {
    fBlobData = Value;
  } else if (CanModify()) {
    fBlobData = Value;
    Change();
  }
  Invalidate();
}

void TqzInplaceBlobEdit::SetBlobEditKind(TqzBlobEditKind Value) {
  fBlobEditKind = Value;
  StyleChanged();
}

void TqzInplaceBlobEdit::SetBlobPaintStyle(TqzBlobPaintStyle Value) {
  fBlobPaintStyle = Value;
  Invalidate();
}

void TqzInplaceBlobEdit::AssignText(const String& S) {
  SetAssigning(true);
  SetValueText(S);
  SetAssigning(false);
}

void TqzInplaceBlobEdit::DropDown() {
  if ((fPopup && fPopup->HandleAllocated() && IsWindowVisible(fPopup->Handle())) ||
      (ActiveList() && ActiveList()->Focused()))
    return;
  DoDropDown();
  if (fBlobEditKind == bekOle || fBlobEditKind == bekBlob) return;
  if (!fPopup) {
    fPopup = std::make_unique<TCustomqzBlobPopup>(nullptr);
    fPopup->SetOwnerControl(this);
  }
  TCustomqzBlobPopup* p = fPopup.get();
  SetActiveList(p);
  p->SetColor(Color());
  p->Font()->Assign(Font());
  p->SetBlobText(String());
  p->SetSaved(false);
  p->SetBlobEditKind(fBlobEditKind);
  p->SetPopupBorderStyle(GetEffectivePopupBorder());
  p->SetShadow(Style()->Shadow());
  p->SetSizeable(fSizeablePopup);
  p->SetAlwaysSaveText(fAlwaysSaveText);
  p->SetCharCase(fMemoCharCase);
  p->SetHideScrollBars(fMemoHideScrollBars);
  p->SetMaxLength(fMemoMaxLength);
  p->SetOEMConvert(fMemoOEMConvert);
  p->SetScrollBars(fMemoScrollBars);
  p->SetSelectionBar(fMemoSelectionBar);
  p->SetWantReturns(fMemoWantReturns);
  p->SetWantTabs(fMemoWantTabs);
  p->SetWordWrap(fMemoWordWrap);
  p->SetAutoSize(fPictureAutoSize);
  p->SetClipboardFormat(fPictureClipboardFormat);
  p->SetGraphicClass(GetGraphicClass());
  p->SetGraphicTransparency(fPictureTransparency);
  p->SetPictureFilter(fPictureFilter);
  if (fBlobEditKind == bekPict) {
    try {
      LoadPictureFromVariant(p->Picture(), p->GraphicClass(), VarFromBytes(fBlobData));
    } catch (...) {
      p->Picture()->Assign(nullptr);
      throw;
    }
  } else {
    p->SetText(fBlobData);
  }
  p->SetReadOnly(!IsEditable());
  p->SetModified(false);
  p->SaveHook = TNotifyEvent(this, &TqzInplaceBlobEdit::CloseBlobPopup);
  p->ResizeHook = TNotifyEvent(this, &TqzInplaceBlobEdit::PopupSizeChanged);
  const TPoint below = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top() + Height())) : TPoint(Left(), Top() + Height());
  p->PlaceAndSize(below, fPopupWidth, fPopupHeight);
  PlacePopup(p, false);
  SetListVisible(true);
  p->ShowPopup();
}

void TqzInplaceBlobEdit::CloseBlobPopup(TObject*) {
  if (!fPopup) return;
  fPopup->SaveHook = nullptr;
  if (!CanModify()) return;
  if (fBlobEditKind == bekMemo) {
    SetBlobData(fPopup->BlobText());
    if (fBlobPaintStyle == bpsText) AssignText(fBlobData);
  } else if (fBlobEditKind == bekPict) {
    if (!fPopup->HasPicture()) {
      SetBlobData(String());
      fPictureGraphicClass = nullptr;
    } else {
      fPictureGraphicClass = fPopup->Picture()->Graphic()->ClassType();
      String bytes;
      SavePictureToString(fPopup->Picture(), bytes);
      SetBlobData(bytes);
    }
  }
  SetModified(true);
}

void TqzInplaceBlobEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (ClassType()->IsInplace()) {
    if (Key == VK_LEFT) SelectAdjacentColumn(true);
    if (Key == VK_RIGHT) SelectAdjacentColumn(false);
  }
  if (Key == VK_DELETE) Key = 0;
  TqzInplaceDropDownEdit::KeyDown(Key, Shift);
}

void TqzInplaceBlobEdit::KeyPress(WideChar& Key) {
  if (fPopup && fPopup->HandleAllocated() && IsWindowVisible(fPopup->Handle()) && PopupFocused() &&
      fPopup->Text().empty()) {
    TCustomTextControl* memo = fPopup->Memo();
    PostMessage(memo && memo->HandleAllocated() ? memo->Handle() : fPopup->Handle(), WM_CHAR, Key, 0);
  }
  Key = 0;
}

void TqzInplaceBlobEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    TqzInplaceDropDownEdit::WndProc(Message);
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  }
  TqzInplaceDropDownEdit::WndProc(Message);
}
