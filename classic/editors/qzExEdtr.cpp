// The extended classic editors' shared parts: resources, edit buttons, the
// drop-down editor and popup list box every drop-down family builds on, date
// text routines and picture-value conversions. Each editor family has a file
// of its own (qzExEdtrPick.cpp, qzExEdtrMemo.cpp, ...).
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

TqzCheckEditStyleController* DefaultCheckEditStyleController() { return gCheckEditStyleController; }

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

namespace {

// While no JPEG format is registered, JPEG bytes are reported as a format the
// picture loader does not know instead of as a damaged bitmap.
void RefuseUnknownFormats(const Byte* data, size_t size) {
  const bool jpeg = size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
  if (jpeg && !FindGraphicFormatByExtension("jpg")) throw EInvalidGraphic("Unknown picture file extension (.jpg)");
}

}  // namespace

void LoadPictureFromVariant(TPicture* Picture, TGraphicClass GraphicClass, const Variant& Value) {
  if (!VarIsStr(Value) && !VarIsBytes(Value)) {
    Picture->Assign(nullptr);
    return;
  }
  const String bytes = VarToStr(Value);
  const auto* data = reinterpret_cast<const Byte*>(bytes.data());
  if (bytes.size() >= GraphicHeaderSize) {
    const size_t start = StoredPictureStart(data, bytes.size());
    RefuseUnknownFormats(data + start, bytes.size() - start);
  }
  LoadStoredPicture(Picture, GraphicClass, data, bytes.size());
}

void SavePictureToString(const TPicture* Picture, String& S) {
  S.clear();
  if (IsPictureEmpty(Picture)) return;
  const TBytes bytes = Picture->Graphic()->SaveToBytes();
  S.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
