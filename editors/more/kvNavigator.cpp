#include "editors/more/kvNavigator.h"

#include <algorithm>

#include "editors/kvContainer.h"
#include "foundation/kvClasses.h"
#include "foundation/kvGeometry.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"

void TkvNavigatorControlNotifier::AddNavigator(IkvNavigatorControl* ANavigator) {
  if (!ANavigator || std::find(fNavigators.begin(), fNavigators.end(), ANavigator) != fNavigators.end()) return;
  fNavigators.push_back(ANavigator);
}

void TkvNavigatorControlNotifier::RemoveNavigator(IkvNavigatorControl* ANavigator) {
  fNavigators.erase(std::remove(fNavigators.begin(), fNavigators.end(), ANavigator), fNavigators.end());
}

void TkvNavigatorControlNotifier::Notify() {
  // A refresh may attach or remove navigators: the list as it stood is told,
  // less those removed meanwhile.
  const std::vector<IkvNavigatorControl*> navigators = fNavigators;
  for (IkvNavigatorControl* navigator : navigators)
    if (std::find(fNavigators.begin(), fNavigators.end(), navigator) != fNavigators.end())
      navigator->RefreshNavigatorButtons();
}

// ---------------------------------------------------------------------------
// Default glyphs and the hint's distance from the mouse
// ---------------------------------------------------------------------------

namespace {

// The default hints in the order of the standard indexes.
constexpr std::array<const char*, kvNavigatorButtonCount> kDefaultHints = {
    "First record", "Prior page", "Prior record", "Next record", "Next page", "Last record", "Insert record",
    "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data", "Save Bookmark", "Goto Bookmark",
    "Filter data"};

constexpr TColor kGlyphMaskColor = clOlive;
constexpr int kGlyphWidth = 12, kGlyphHeight = 11;
constexpr Cardinal kRepeatFirstDelay = 400, kRepeatInterval = 100, kHintDelay = 500;

TImageList* gDefaultGlyphs = nullptr;

// The lowest row of the square (ATop .. ATop + ASize) in which a pixel of the
// monochrome mask differs from ABlank; -1 when none does.
int LowestRowNotBlank(HBITMAP AMask, int ATop, int ASize, int AWidth, bool AWhiteIsBlank) {
  for (int row = ATop + ASize - 1; row >= ATop; --row) {
    const Cardinal* line = GetBitmapScanLine(AMask, row);
    for (int x = 0; x < AWidth; ++x)
      if (((line[x] & 0xFFFFFFu) == 0xFFFFFFu) != AWhiteIsBlank) return row - ATop;
  }
  return -1;
}

}  // namespace

TCustomImageList* NavigatorDefaultGlyphs() {
  if (!gDefaultGlyphs) {
    auto glyphs = std::make_unique<TImageList>(nullptr, kGlyphWidth, kGlyphHeight);
    TBitmap strip;
    strip.LoadFromResourceName("KVNAVIGATORBUTTONS");
    glyphs->AddMasked(&strip, kGlyphMaskColor);
    gDefaultGlyphs = glyphs.release();
  }
  return gDefaultGlyphs;
}

void kvNavigatorFinalization() noexcept { FreeAndNil(gDefaultGlyphs); }

int CursorHeightMargin() {
  const int systemHeight = GetSystemMetrics(SM_CYCURSOR);
  TIconInfo info;
  if (!GetIconInfo(GetCursor(), info)) return systemHeight;
  int result = systemHeight;
  TBitmapInfo mask;
  if (GetObject(info.hbmMask, mask) && mask.bmBitsPixel == 1 && mask.bmWidth > 0) {
    // The upper square is the AND mask (white where the cursor is
    // transparent); a cursor drawn in its XOR mask alone, below it, leaves
    // the AND mask blank.
    const int square = std::min(mask.bmWidth, mask.bmHeight);
    int row = LowestRowNotBlank(info.hbmMask, 0, square, mask.bmWidth, true);
    if (row < 0 && mask.bmHeight >= 2 * mask.bmWidth)
      row = LowestRowNotBlank(info.hbmMask, mask.bmWidth, mask.bmWidth, mask.bmWidth, false);
    if (row >= 0) result = row - static_cast<int>(info.yHotspot);
  }
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return result;
}

// ---------------------------------------------------------------------------
// TkvNavigatorButton
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvNavigatorButton)

TkvNavigatorButton::TkvNavigatorButton(TkvCustomNavigatorButtons* AButtons) : fButtons(AButtons) {}

void TkvNavigatorButton::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvNavigatorButton*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  SetEnabled(source->Enabled());
  SetHint(source->Hint());
  SetImageIndex(source->ImageIndex());
  SetVisible(source->Visible());
  fVisibleAssigned = source->fVisibleAssigned;
  fOnClick = source->fOnClick;
}

TPersistent* TkvNavigatorButton::GetOwner() const { return fButtons; }

void TkvNavigatorButton::Rebuild() {
  if (IkvNavigatorOwner* owner = fButtons ? fButtons->Owner() : nullptr) owner->RebuildNavigator();
}

void TkvNavigatorButton::Notify(int AKind) {
  if (IkvNavigatorOwner* owner = fButtons ? fButtons->Owner() : nullptr) owner->NotifyNavigatorChange(AKind);
}

void TkvNavigatorButton::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  if (fVisible) Rebuild();
  Notify(2);
}

void TkvNavigatorButton::SetHint(const String& Value) {
  if (fHint == Value) return;
  fHint = Value;
  Notify(0);
}

void TkvNavigatorButton::SetImageIndex(int Value) {
  if (fImageIndex == Value) return;
  fImageIndex = Value;
  if (fVisible) Rebuild();
  Notify(2);
}

void TkvNavigatorButton::SetVisible(bool Value) {
  fVisibleAssigned = true;
  if (fVisible == Value) return;
  fVisible = Value;
  Rebuild();
  Notify(1);
}

void TkvNavigatorButton::SetOnClick(const TNotifyEvent& Value) {
  fOnClick = Value;
  Notify(0);
}

bool TkvNavigatorButton::IsEnabled() const {
  return fEnabled && fButtons && fButtons->IsButtonEnabled(fStandardIndex);
}

String TkvNavigatorButton::GetHintText() const {
  if (!fHint.empty() || !fButtons) return fHint;
  return fButtons->GetButtonHint(fStandardIndex);
}

bool TkvNavigatorButton::UsesOwnImages() const { return fButtons && fButtons->Images() && fImageIndex >= 0; }

TCustomImageList* TkvNavigatorButton::GetImageList() const {
  return UsesOwnImages() ? fButtons->Images() : NavigatorDefaultGlyphs();
}

int TkvNavigatorButton::GetGlyphIndex() const { return UsesOwnImages() ? fImageIndex : fStandardIndex; }

TSize TkvNavigatorButton::GetGlyphSize() const {
  // No look and feel of this system carries a skin painter, whose own glyph
  // size a default glyph would take: the list's size is the glyph's.
  TCustomImageList* images = GetImageList();
  return images ? TSize(images->Width(), images->Height()) : TSize(0, 0);
}

void TkvNavigatorButton::DoClick() {
  if (fOnClick) {
    fOnClick(this);
    return;
  }
  if (!fButtons) return;
  bool done = false;
  if (fButtons->OnButtonClick()) fButtons->OnButtonClick()(fButtons, fStandardIndex, done);
  if (!done) fButtons->DoButtonClick(fStandardIndex);
}

// ---------------------------------------------------------------------------
// TkvCustomNavigatorButtons
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvCustomNavigatorButtons)

TkvCustomNavigatorButtons::TkvCustomNavigatorButtons(IkvNavigatorOwner* AOwner)
    : fOwner(AOwner), fImageChangeLink(std::make_unique<TChangeLink>()) {
  for (int i = 0; i < kvNavigatorButtonCount; ++i) {
    fButtons[static_cast<std::size_t>(i)] = std::make_unique<TkvNavigatorButton>(this);
    fButtons[static_cast<std::size_t>(i)]->fStandardIndex = i;
  }
  fImageChangeLink->SetOnChange(TNotifyEvent(this, &TkvCustomNavigatorButtons::ImageListChanged));
}

TkvCustomNavigatorButtons::~TkvCustomNavigatorButtons() {
  fImageChangeLink.reset();
  for (auto& button : fButtons) button.reset();
}

void TkvCustomNavigatorButtons::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomNavigatorButtons*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  for (int i = 0; i < kvNavigatorButtonCount; ++i) Buttons(i)->Assign(source->Buttons(i));
  SetConfirmDelete(source->ConfirmDelete());
  SetImages(source->Images());
  SetOnButtonClick(source->OnButtonClick());
}

TPersistent* TkvCustomNavigatorButtons::GetOwner() const { return fOwner ? fOwner->PersistentOwner() : nullptr; }

void TkvCustomNavigatorButtons::SetImages(TCustomImageList* Value) {
  if (TCustomImageList* old = Images()) old->UnRegisterChanges(fImageChangeLink.get());
  if (Value) {
    Value->RegisterChanges(fImageChangeLink.get());
    if (TComponent* owner = fOwner ? fOwner->PersistentOwner() : nullptr) Value->FreeNotification(owner);
  }
  if (fOwner) {
    fOwner->RebuildNavigator();
    fOwner->NotifyNavigatorChange(2);
  }
}

void TkvCustomNavigatorButtons::SetConfirmDelete(bool Value) {
  if (fConfirmDelete == Value) return;
  fConfirmDelete = Value;
  if (fOwner) fOwner->NotifyNavigatorChange(0);
}

void TkvCustomNavigatorButtons::SetOnButtonClick(const TkvNavigatorButtonClickEvent& Value) {
  fOnButtonClick = Value;
  if (fOwner) fOwner->NotifyNavigatorChange(0);
}

void TkvCustomNavigatorButtons::ImageListChanged(TObject*) {
  if (fOwner) fOwner->RebuildNavigator();
}

void TkvCustomNavigatorButtons::DoButtonClick(int) {}

bool TkvCustomNavigatorButtons::IsButtonEnabled(int) {
  TWinControl* host = fOwner ? fOwner->HostControl() : nullptr;
  return !host || host->Enabled();
}

String TkvCustomNavigatorButtons::GetButtonHint(int AIndex) {
  if (AIndex < 0 || AIndex >= kvNavigatorButtonCount) return String();
  return LocalizeDefaultText(kDefaultHints[static_cast<std::size_t>(AIndex)]);
}

void TkvCustomNavigatorButtons::ReleaseBookmark() {}

// ---------------------------------------------------------------------------
// TkvNavigatorControlButtons
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvNavigatorControlButtons)

void TkvNavigatorControlButtons::DoButtonClick(int AIndex) {
  if (IkvNavigator* navigator = GetNavigator()) navigator->PerformButton(AIndex);
  if (Owner()) Owner()->EnablingChanged();
}

bool TkvNavigatorControlButtons::IsButtonEnabled(int AIndex) {
  IkvNavigator* navigator = GetNavigator();
  if (!navigator || !TkvCustomNavigatorButtons::IsButtonEnabled(AIndex)) return false;
  if (!navigator->DataActive() && AIndex != kvnbFilter) return false;
  switch (AIndex) {
    case kvnbFirst:
    case kvnbPriorPage:
    case kvnbPrior: return !navigator->AtFirstRecord();
    case kvnbNext:
    case kvnbNextPage:
    case kvnbLast: return !navigator->AtLastRecord();
    case kvnbInsert: return navigator->InsertAllowed();
    case kvnbDelete: return navigator->DeleteAllowed();
    case kvnbEdit: return navigator->EditAllowed() && !navigator->InEditMode();
    case kvnbPost:
    case kvnbCancel: return navigator->InEditMode();
    case kvnbGotoBookmark: return navigator->BookmarkSaved();
    default: return true;  // refresh, save bookmark, filter
  }
}

void TkvNavigatorControlButtons::ReleaseBookmark() {
  IkvNavigator* navigator = GetNavigator();
  if (navigator && navigator->BookmarkSaved()) navigator->DropBookmark();
}

// ---------------------------------------------------------------------------
// TkvNavigatorViewInfo
// ---------------------------------------------------------------------------

IMPLEMENT_CLASS(TkvNavigatorButtonViewInfo)
IMPLEMENT_CLASS(TkvNavigatorViewInfo)

TkvNavigatorViewInfo::TkvNavigatorViewInfo(IkvNavigatorOwner* AOwner, bool AInPlace)
    : fRepeatTimer(std::make_unique<TkvTimer>(nullptr)),
      fHintTimer(std::make_unique<TkvTimer>(nullptr)),
      fInPlace(AInPlace),
      fOwner(AOwner) {
  fRepeatTimer->SetEnabled(false);
  fRepeatTimer->SetOnTimer(TNotifyEvent(this, &TkvNavigatorViewInfo::RepeatTimerTick));
  fHintTimer->SetEnabled(false);
  fHintTimer->SetInterval(kHintDelay);
  fHintTimer->SetOnTimer(TNotifyEvent(this, &TkvNavigatorViewInfo::HintTimerTick));
}

TkvNavigatorViewInfo::~TkvNavigatorViewInfo() {
  fRepeatTimer->SetEnabled(false);
  fHintTimer->SetEnabled(false);
  if (fHintWindow) fHintWindow->ReleaseHandle();
  Clear();
}

TkvLookAndFeelPainterClass TkvNavigatorViewInfo::ButtonPainter() const {
  TkvLookAndFeel* lookAndFeel = fOwner->PaintLookAndFeel();
  return lookAndFeel ? lookAndFeel->ChoosePainter(totButton) : TkvStandardLookAndFeelPainter::Painter();
}

TSize TkvNavigatorViewInfo::GetButtonSize(const TkvNavigatorButton* AButton, bool AIncludeGlyphHeight) const {
  // Every button is measured as the middle one of a group of three.
  const TRect borders = ButtonPainter()->ButtonGroupBorderWidths(3, 1);
  const TSize glyph = AButton->GetGlyphSize();
  int height = borders.Top + borders.Bottom + 1;
  if (AIncludeGlyphHeight) height += glyph.cy;
  return TSize(glyph.cx + borders.Left + borders.Right + 1, height);
}

void TkvNavigatorViewInfo::Calculate(int& AWidth, int& AHeight, bool AIncludeGlyphHeight) {
  const TRect area = fOwner->NavigatorArea();
  fLayoutDirty = true;
  TkvNavigatorButton* hot = fHotInfo ? fHotInfo->Button : nullptr;
  TkvNavigatorButton* pressed = fPressedInfo ? fPressedInfo->Button : nullptr;
  fHotInfo = fPressedInfo = nullptr;

  TkvCustomNavigatorButtons* buttons = fOwner->ButtonSet();
  std::vector<TkvNavigatorButton*> visible;
  if (buttons)
    for (int i = 0; i < buttons->ButtonCount(); ++i)
      if (buttons->Buttons(i)->Visible()) visible.push_back(buttons->Buttons(i));
  // The infos are reused from the front; surplus ones go from the end.
  if (fButtonInfos.size() > visible.size()) fButtonInfos.resize(visible.size());
  while (fButtonInfos.size() < visible.size()) fButtonInfos.push_back(std::make_unique<TkvNavigatorButtonViewInfo>());

  int total = 0, tallest = 0;
  std::vector<int> widths;
  for (std::size_t i = 0; i < visible.size(); ++i) {
    TkvNavigatorButtonViewInfo* info = fButtonInfos[i].get();
    info->Button = visible[i];
    if (info->Button == hot) fHotInfo = info;
    if (info->Button == pressed) fPressedInfo = info;
    const TSize size = GetButtonSize(info->Button, AIncludeGlyphHeight);
    widths.push_back(size.cx);
    total += size.cx;
    tallest = std::max(tallest, size.cy);
  }
  AHeight = std::max(AHeight, tallest);
  int extra = 0;
  if (AWidth < total) {
    AWidth = total;
  } else {
    const int count = static_cast<int>(visible.size());
    extra = count > 0 ? (AWidth - total) / count : 0;
    AWidth = extra * count + total;
  }
  int left = area.Left;
  for (std::size_t i = 0; i < fButtonInfos.size(); ++i) {
    const int width = widths[i] + extra;
    fButtonInfos[i]->Bounds = TRect(left, area.Top, left + width, area.Top + AHeight);
    left += width;
  }
}

void TkvNavigatorViewInfo::Update() {
  const TRect area = fOwner->NavigatorArea();
  int width = area.Width(), height = area.Height();
  Calculate(width, height, false);
  for (const auto& info : fButtonInfos) {
    info->Enabled = info->Button->IsEnabled();
    info->Hint = info->Button->GetHintText();
  }
  fLayoutDirty = false;
}

void TkvNavigatorViewInfo::Clear() {
  fHotInfo = fPressedInfo = nullptr;
  fButtonInfos.clear();
  fLayoutDirty = true;
}

TkvNavigatorButtonViewInfo* TkvNavigatorViewInfo::GetButtonAt(const TPoint& P) const {
  for (const auto& info : fButtonInfos)
    if (info->Bounds.Contains(P)) return info.get();
  return nullptr;
}

int TkvNavigatorViewInfo::IndexOfInfo(const TkvNavigatorButtonViewInfo* AInfo) const {
  for (std::size_t i = 0; i < fButtonInfos.size(); ++i)
    if (fButtonInfos[i].get() == AInfo) return static_cast<int>(i);
  return -1;
}

TkvButtonState TkvNavigatorViewInfo::GetButtonState(const TkvNavigatorButtonViewInfo* AInfo) const {
  if (!AInfo->Enabled) return kvbsDisabled;
  if (AInfo == fHotInfo) return AInfo == fPressedInfo ? kvbsPressed : kvbsHot;
  return kvbsNormal;
}

void TkvNavigatorViewInfo::SetFocusedButton(TkvNavigatorButton* Value) {
  if (fFocusedButton == Value) return;
  const TkvNavigatorButtonViewInfo* old = GetFocusedButtonInfo();
  fFocusedButton = Value;
  InvalidateButton(old);
  InvalidateButton(GetFocusedButtonInfo());
}

TkvNavigatorButtonViewInfo* TkvNavigatorViewInfo::GetFocusedButtonInfo() {
  if (fFocusedButton && !fFocusedButton->Visible()) fFocusedButton = nullptr;
  if (!fFocusedButton && !fButtonInfos.empty()) fFocusedButton = fButtonInfos.front()->Button;
  for (const auto& info : fButtonInfos)
    if (info->Button == fFocusedButton) return info.get();
  return nullptr;
}

void TkvNavigatorViewInfo::InvalidateButton(const TkvNavigatorButtonViewInfo* AInfo) const {
  TWinControl* host = fOwner->HostControl();
  if (AInfo && host && host->HandleAllocated()) ::InvalidateRect(host->Handle(), &AInfo->Bounds, false);
}

void TkvNavigatorViewInfo::UpdateEnabled() {
  for (const auto& info : fButtonInfos) {
    const bool enabled = info->Button->IsEnabled();
    if (info->Enabled == enabled) continue;
    info->Enabled = enabled;
    InvalidateButton(info.get());
  }
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TkvNavigatorViewInfo::Paint() {
  TkvCanvas canvas(fOwner->PaintCanvas());
  if (fLayoutDirty) Update();
  for (int i = 0; i < ButtonInfoCount(); ++i) PaintButton(&canvas, i);
  TWinControl* host = fOwner->HostControl();
  const bool hostEnabled = !host || host->Enabled();
  const TRect area = fOwner->NavigatorArea();
  // A designer's frame does not exist here: only the hover frame lights it.
  ButtonPainter()->PaintButtonExtra(&canvas, area, fInPlace && hostEnabled, fSelected);
  if (fInPlace) canvas.ExcludeClipRect(area);
}

void TkvNavigatorViewInfo::PaintButton(TkvCanvas* ACanvas, int AIndex) {
  const TkvNavigatorButtonViewInfo* info = ButtonInfos(AIndex);
  if (!ACanvas->RectVisible(info->Bounds)) return;
  TkvLookAndFeelPainterClass painter = ButtonPainter();
  const int count = ButtonInfoCount();
  const TkvButtonState state = GetButtonState(info);
  const TRect face = painter->GroupButtonRect(info->Bounds, count, AIndex);
  const TRect content = DeflateRectBy(face, painter->ButtonGroupBorderWidths(count, AIndex));
  const TSize glyphSize = info->Button->GetGlyphSize();
  TRect glyph(0, 0, glyphSize.cx, glyphSize.cy);
  glyph = kvRectOffset(glyph, content.Left + (content.Width() - glyphSize.cx) / 2,
                       content.Top + (content.Height() - glyphSize.cy) / 2);
  if (state == kvbsPressed) glyph = kvRectOffset(glyph, 1, 1);

  // Background, face and glyph are composed off screen and copied in one piece.
  TBitmap buffer(face.Width(), face.Height());
  buffer.SetPixelFormat(pf32bit);
  TkvCanvas bufferCanvas(buffer.Canvas());
  bufferCanvas.SetWindowOrg(face.TopLeft());
  PaintParentBackground(fOwner->HostControl(), &bufferCanvas, face, false);
  bufferCanvas.SetWindowOrg(TPoint(0, 0));
  const TRect local(0, 0, face.Width(), face.Height());
  painter->PaintButtonDefaultColors(&bufferCanvas, local, clWindow, AIndex, count, state);
  painter->PaintNavigatorGlyph(&bufferCanvas, info->Button->GetImageList(), info->Button->GetGlyphIndex(),
                               info->Button->UsesOwnImages() ? 1 : 0,
                               TPoint(glyph.Left - face.Left, glyph.Top - face.Top), state != kvbsDisabled,
                               AIndex);
  BitBlt(ACanvas->GetHandle(), face.Left, face.Top, face.Width(), face.Height(), buffer.Canvas()->Handle(), 0, 0,
         SRCCOPY);

  if (fOwner->TabStopEnabled() && GetFocusedButtonInfo() == info && fOwner->HasFocus())
    ACanvas->DrawFocusRect(glyph);
  if (dynamic_cast<const TkvWinXPLookAndFeelPainter*>(painter)) ACanvas->ExcludeClipRect(info->Bounds);
}

// ---------------------------------------------------------------------------
// Mouse, auto-repeat, hover frame and hints
// ---------------------------------------------------------------------------

void TkvNavigatorViewInfo::MouseDown(int X, int Y) {
  fHintTimer->SetEnabled(false);
  UpdateHint(false);
  TkvNavigatorButtonViewInfo* info = GetButtonAt(TPoint(X, Y));
  if (info && GetButtonState(info) != kvbsDisabled) {
    fRepeatTimer->SetInterval(kRepeatFirstDelay);
    fRepeatTimer->SetEnabled(true);
    fPressedInfo = info;
    SetFocusedButton(info->Button);
    InvalidateButton(info);
  }
  UpdateSelected();
}

void TkvNavigatorViewInfo::MouseMove(int X, int Y) {
  TkvNavigatorButtonViewInfo* info = GetButtonAt(TPoint(X, Y));
  if (info != fHotInfo) {
    if (fHotInfo && GetButtonState(fHotInfo) != kvbsDisabled) InvalidateButton(fHotInfo);
    if (info && GetButtonState(info) != kvbsDisabled) InvalidateButton(info);
    fHotInfo = info;
    if (!fHotInfo)
      UpdateHint(false);
    else if (fHintShowing)
      UpdateHint(true);
    else
      fHintTimer->SetEnabled(true);
  }
  UpdateSelected();
}

void TkvNavigatorViewInfo::MouseUp(int X, int Y) {
  fRepeatTimer->SetEnabled(false);
  TkvNavigatorButtonViewInfo* pressed = fPressedInfo;
  fPressedInfo = nullptr;
  InvalidateButton(pressed);
  fHintTimer->SetEnabled(true);
  UpdateSelected();
  if (pressed && pressed->Bounds.Contains(TPoint(X, Y))) pressed->Button->DoClick();
}

bool TkvNavigatorViewInfo::StopRepeatIfReleased() {
  if (GetShiftStateNow().Contains(ssLeft)) return false;
  fRepeatTimer->SetEnabled(false);
  MouseUp(-1, -1);
  return true;
}

void TkvNavigatorViewInfo::RepeatTimerTick(TObject*) {
  if (StopRepeatIfReleased()) return;
  fRepeatTimer->SetInterval(kRepeatInterval);
  const TkvNavigatorButtonViewInfo* info = fHotInfo;
  if (!info || info != fPressedInfo || !info->Enabled) return;
  const int index = info->Button->StandardIndex();
  if (index != kvnbPrior && index != kvnbNext) return;
  const TWeakRef<TkvNavigatorViewInfo> self(this);
  try {
    info->Button->DoClick();
  } catch (...) {
    // The button stays pressed until the mouse button is released.
    if (self) fRepeatTimer->SetEnabled(false);
    throw;
  }
}

void TkvNavigatorViewInfo::UpdateSelected() {
  TkvLookAndFeel* lookAndFeel = fOwner->PaintLookAndFeel();
  TkvLookAndFeelPainterClass painter = lookAndFeel ? lookAndFeel->GetPainterClass() : nullptr;
  if (!painter || !painter->ButtonHotTracks()) return;
  const bool selected = fHotInfo || fPressedInfo || fOwner->HasFocus();
  TWinControl* host = fOwner->HostControl();
  if (selected == fSelected || !host || !host->HandleAllocated()) return;
  fSelected = selected;
  // Only the one-pixel frame around the buttons changes.
  const TRect area = fOwner->NavigatorArea();
  InvalidateRectAroundRect(host->Handle(), area, DeflateRectBy(area, TRect(1, 1, 1, 1)), false);
}

void TkvNavigatorViewInfo::HintTimerTick(TObject*) { UpdateHint(true); }

void TkvNavigatorViewInfo::UpdateHint(bool AShow) {
  if (fHintWindow) {
    fHintWindow->ReleaseHandle();
    fHintWindow.reset();
  }
  fHintTimer->SetEnabled(false);
  fHintShowing = false;
  const String text = GetShortHint(fHotInfo ? fHotInfo->Hint : String());
  if (!AShow || !fOwner->HintsEnabled() || text.empty() || !IsHotTrackAllowed(fOwner->HostControl())) return;
  // A hint window takes the application's hint colour and, when shown, the
  // application's window as its parent.
  fHintWindow = std::make_unique<THintWindow>(nullptr);
  TRect r = fHintWindow->CalcHintRect(Screen ? Screen->Width() : 1024, text, nullptr);
  TPoint cursor;
  GetCursorPos(cursor);
  r = kvRectOffset(r, cursor.X, cursor.Y + CursorHeightMargin());
  fHintWindow->ActivateHint(r, text);
  fHintShowing = true;
}
