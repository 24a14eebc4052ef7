// The memo: its settings, the layout of a memo value, the inner multi-line
// EDIT with the routing of its messages to the memo, the memo control with
// its scroll bars over the EDIT's, the filter helper and the registration.
#include "editors/more/kvMemo.h"

#include <algorithm>

#include "editors/kvEditConsts.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomMemoProperties)
IMPLEMENT_CLASS(TkvMemoProperties)
IMPLEMENT_CLASS(TkvCustomMemoViewData)
IMPLEMENT_CLASS(TkvCustomMemoViewInfo)
IMPLEMENT_CLASS(TkvCustomInnerMemoHelper)
IMPLEMENT_CLASS(TkvCustomInnerMemo)
IMPLEMENT_CLASS(TkvCustomMemo)
IMPLEMENT_CLASS(TkvMemo)
IMPLEMENT_CLASS(TkvFilterMemoHelper)

namespace {

using F = TkvTextOutFlags;

struct TFlagSet {
  bool& Flag;
  bool Saved;
  TFlagSet(bool& AFlag, bool AValue) : Flag(AFlag), Saved(AFlag) { Flag = AValue; }
  ~TFlagSet() { Flag = Saved; }
};

struct TCountLock {
  Integer& Count;
  explicit TCountLock(Integer& ACount) : Count(ACount) { ++Count; }
  ~TCountLock() { --Count; }
};

constexpr size_t kDisplayTextLimit = 250;

}  // namespace

String NormalizeMemoLineBreaks(const String& AText) {
  String result;
  result.reserve(AText.size() + AText.size() / 8);
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c != '\r' && c != '\n') {
      result += c;
      continue;
    }
    result += "\r\n";
    if (c == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TkvCustomMemoProperties::TkvCustomMemoProperties(TPersistent* AOwner) : TkvCustomTextEditProperties(AOwner) {
  BeginUpdate();
  Alignment()->SetVert(taTopJustify);
  SetAutoSelect(false);
  EndUpdate(false);
}

void TkvCustomMemoProperties::SetScrollBars(TScrollStyle Value) { Store(fScrollBars, Value); }
void TkvCustomMemoProperties::SetVisibleLineCount(Integer Value) { Store(fVisibleLineCount, std::max<Integer>(Value, 0)); }
void TkvCustomMemoProperties::SetWantReturns(bool Value) { Store(fWantReturns, Value); }
void TkvCustomMemoProperties::SetWantTabs(bool Value) { Store(fWantTabs, Value); }
void TkvCustomMemoProperties::SetWordWrap(bool Value) { Store(fWordWrap, Value); }

void TkvCustomMemoProperties::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TkvCustomMemoProperties*>(Source);
  if (!source) {
    TkvCustomTextEditProperties::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    TkvCustomTextEditProperties::Assign(Source);
    SetScrollBars(source->fScrollBars);
    SetVisibleLineCount(source->fVisibleLineCount);
    SetWantReturns(source->fWantReturns);
    SetWantTabs(source->fWantTabs);
    SetWordWrap(source->fWordWrap);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

TClass TkvCustomMemoProperties::GetContainerClass() const { return TkvMemo::StaticClass(); }
TkvCustomEditViewDataClass TkvCustomMemoProperties::GetViewDataClass() const {
  return TkvCustomMemoViewData::StaticClass();
}
TClass TkvCustomMemoProperties::GetViewInfoClass() const { return TkvCustomMemoViewInfo::StaticClass(); }

bool TkvCustomMemoProperties::UsesDisplayFormat(bool) {
  IkvEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return !(provider && provider->IsBlobData());
}

String TkvCustomMemoProperties::GetDisplayText(const Variant& AValue, bool AFullText) {
  String text = TkvCustomTextEditProperties::GetDisplayText(AValue, AFullText);
  if (AFullText) return text;
  // Characters, not bytes: a cut never splits an umlaut.
  std::u32string chars = Utf8ToUtf32(text);
  const size_t scan = std::min(chars.size(), kDisplayTextLimit);
  size_t end = scan;
  for (size_t i = 0; i < scan; ++i)
    if (chars[i] == U'\r' || chars[i] == U'\n') {
      end = i;
      break;
    }
  if (end == chars.size()) return text;
  chars.resize(end);
  return Utf32ToUtf8(chars);
}

bool TkvCustomMemoProperties::PublishesProperty(const String& AName) const {
  static const char* const kPublished[] = {"Alignment", "AssignedValues", "AutoSelect",      "CharCase",
                                           "ClearKey",  "HideSelection",  "ImeMode",         "ImeName",
                                           "MaxLength", "OEMConvert",     "ReadOnly",        "ScrollBars",
                                           "VisibleLineCount", "WantReturns", "WantTabs",    "WordWrap"};
  for (const char* name : kPublished)
    if (AName == name) return true;
  return false;
}

void TkvCustomMemoProperties::DefineProperties(TFiler* Filer) {
  TkvCustomTextEditProperties::DefineProperties(Filer);
  auto boolean = [&](const char* AName, bool AValue, bool ADefault, void (TkvCustomMemoProperties::*ASet)(bool)) {
    Filer->DefineProperty(
        AName, [this, ASet](TReader* r) { (this->*ASet)(r->ReadBoolean()); },
        [AValue](TWriter* w) { w->WriteBoolean(AValue); }, AValue != ADefault && PublishesProperty(AName));
  };
  Filer->DefineProperty(
      "ScrollBars", [this](TReader* r) { SetScrollBars(TScrollStyle(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fScrollBars); }, fScrollBars != ssNone && PublishesProperty("ScrollBars"));
  Filer->DefineProperty(
      "VisibleLineCount", [this](TReader* r) { SetVisibleLineCount(static_cast<Integer>(r->ReadInteger())); },
      [this](TWriter* w) { w->WriteInteger(fVisibleLineCount); },
      fVisibleLineCount != 0 && PublishesProperty("VisibleLineCount"));
  boolean("WantReturns", fWantReturns, true, &TkvCustomMemoProperties::SetWantReturns);
  boolean("WantTabs", fWantTabs, false, &TkvCustomMemoProperties::SetWantTabs);
  boolean("WordWrap", fWordWrap, true, &TkvCustomMemoProperties::SetWordWrap);
}

// ---------------------------------------------------------------------------
// View data and view info
// ---------------------------------------------------------------------------

TkvTextOutFlags TkvCustomMemoViewData::GetDrawTextFlags() {
  TkvCustomMemoProperties* properties = MemoProperties();
  Cardinal flags = 0x4000;
  if (properties->WordWrap() && (properties->ScrollBars() == ssNone || properties->ScrollBars() == ssVertical))
    flags |= 0x100 | 0x20000;
  if (HorzAlignment == taRightJustify) flags |= 2;
  if (HorzAlignment == taCenter) flags |= 1;
  return F(flags | 0x40 | 0x400);
}

TRect TkvCustomMemoViewData::GetTextOffsets() { return IsInplace ? TRect(1, 1, 1, 1) : TRect(1, 1, 1, 3); }

TSize TkvCustomMemoViewData::GetContentOffsetSize() const { return TSize(2, IsInplace ? 2 : 4); }

Integer TkvCustomMemoViewData::GetMaxLineCount() {
  const Integer count = MemoProperties()->VisibleLineCount();
  return count > 0 ? count : TkvCustomTextEditViewData::GetMaxLineCount();
}

void TkvCustomMemoViewData::GetEditConstantPartSize(TkvCanvas* ACanvas, bool AIsInplace,
                                                    TkvCustomEditViewInfo* AViewInfo, TSize& AConstantSize,
                                                    TSize& AMinContentSize, const TkvEditSizeRequest& ARequest) {
  TkvCustomTextEditViewData::GetEditConstantPartSize(ACanvas, AIsInplace, AViewInfo, AConstantSize, AMinContentSize,
                                                     ARequest);
  TkvCustomMemoProperties* properties = MemoProperties();
  if (Edit && (properties->ScrollBars() == ssHorizontal || properties->ScrollBars() == ssBoth))
    AConstantSize.cy += GetSystemMetrics(SM_CYHSCROLL);
  if (properties->VisibleLineCount() > 0) {
    if (TkvCustomEditStyle* style = GetEditStyle())
      ACanvas->SetFont(style->DirectAccess() ? style->Font() : style->GetVisibleFont());
    const Integer height = GetContentOffsetSize().cy + properties->VisibleLineCount() * ACanvas->TextHeight("Zg");
    AMinContentSize.cy = std::max(AMinContentSize.cy, height);
  }
}

TSize TkvCustomMemoViewData::GetEditContentSize(TkvCanvas* ACanvas, const Variant& AValue,
                                                const TkvEditSizeRequest& ARequest) {
  return TextContentSize(ACanvas, DisplayValueToTextWithHook(AValue), GetDrawTextFlags(), ARequest,
                         MemoProperties()->VisibleLineCount());
}

void TkvCustomMemoViewInfo::DrawText(TkvCanvas* ACanvas) {
  const size_t nul = DisplayText.find('\0');
  if (nul == String::npos) {
    TkvCustomTextEditViewInfo::DrawText(ACanvas);
    return;
  }
  // What follows a #0 is not shown; the rows are laid out for the shown part.
  const String whole = DisplayText;
  DisplayText.resize(nul);
  TextOut.Prepared = false;
  try {
    TkvCustomTextEditViewInfo::DrawText(ACanvas);
  } catch (...) {
    DisplayText = whole;
    throw;
  }
  DisplayText = whole;
}

// ---------------------------------------------------------------------------
// Inner memo helper
// ---------------------------------------------------------------------------

TkvCustomInnerMemoHelper::TkvCustomInnerMemoHelper(TkvCustomInnerMemo* AMemo)
    : TkvInterfacedPersistent(nullptr), fMemo(AMemo) {}

TWinControl* TkvCustomInnerMemoHelper::GetInnerControl() { return fMemo; }
TkvContainer* TkvCustomInnerMemoHelper::GetContainer() { return fMemo->GetContainer(); }

LRESULT TkvCustomInnerMemoHelper::CallDefaultWindowProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  TMessage message{AMsg, AWParam, ALParam, 0};
  fMemo->TMemo::WndProc(message);
  return message.Result;
}

Variant TkvCustomInnerMemoHelper::GetValue() { return Variant(fMemo->Lines()->Text()); }
TNotifyEvent TkvCustomInnerMemoHelper::GetOnChange() { return fMemo->OnChange(); }
bool TkvCustomInnerMemoHelper::GetReadOnly() { return fMemo->ReadOnly(); }

void TkvCustomInnerMemoHelper::LockBounds(bool ALock) {
  if (ALock)
    ++fMemo->BoundsLockCount;
  else if (fMemo->BoundsLockCount > 0)
    --fMemo->BoundsLockCount;
}

void TkvCustomInnerMemoHelper::FocusKeepingSelection() {
  TFlagSet autoSelect(fMemo->InnerAutoSelect, false);
  fMemo->SetFocus();
}

void TkvCustomInnerMemoHelper::SetValue(const Variant& AValue) {
  const String text = VarToStr(AValue);
  TkvCustomMemo* memo = fMemo->Memo();
  if (!fMemo->HandleAllocated() || !memo) {
    fMemo->SetText(text);
    return;
  }
  memo->LockChangeEvents(true);
  // Only a pending OnChange fires when the lock goes: the value the program set
  // is no edit of the user's.
  struct TUnlock {
    TkvCustomMemo* Memo;
    Integer& Count;
    ~TUnlock() {
      --Count;
      Memo->DropPendingEditValueChanged();
      Memo->LockChangeEvents(false, true);
    }
  } unlock{memo, fMemo->TextSetLockCount};
  ++fMemo->TextSetLockCount;
  if (memo->IsInplace() && memo->ActiveMemoProperties()->WordWrap()) fMemo->Lines()->Clear();
  fMemo->Lines()->SetText(text);
}

void TkvCustomInnerMemoHelper::SetParentControl(TWinControl* AParent) { fMemo->SetParent(AParent); }
void TkvCustomInnerMemoHelper::SetOnChange(TNotifyEvent AValue) { fMemo->SetOnChange(std::move(AValue)); }
void TkvCustomInnerMemoHelper::SetReadOnly(bool AValue) { fMemo->SetReadOnly(AValue); }
void TkvCustomInnerMemoHelper::ClearSelection() { fMemo->Perform(WM_CLEAR); }
void TkvCustomInnerMemoHelper::CopyToClipboard() { fMemo->Perform(WM_COPY); }
TAlignment TkvCustomInnerMemoHelper::GetAlignment() { return fMemo->Alignment(); }
bool TkvCustomInnerMemoHelper::GetAutoSelect() { return fMemo->InnerAutoSelect; }
TEditCharCase TkvCustomInnerMemoHelper::GetCharCase() { return fMemo->CharCase(); }
bool TkvCustomInnerMemoHelper::GetHideSelection() { return fMemo->HideSelection(); }
TImeMode TkvCustomInnerMemoHelper::GetImeMode() { return fMemo->ImeMode(); }
TImeName TkvCustomInnerMemoHelper::GetImeName() { return fMemo->ImeName(); }
bool TkvCustomInnerMemoHelper::GetKeyConsumed() { return fMemo->KeyConsumed; }
Integer TkvCustomInnerMemoHelper::GetMaxLength() { return fMemo->MaxLength(); }
bool TkvCustomInnerMemoHelper::GetOEMConvert() { return fMemo->OEMConvert(); }
TNotifyEvent TkvCustomInnerMemoHelper::GetOnSelChange() { return fMemo->OnSelChange; }
Integer TkvCustomInnerMemoHelper::GetSelLength() { return fMemo->SelLength(); }
Integer TkvCustomInnerMemoHelper::GetSelStart() { return fMemo->SelStart(); }
String TkvCustomInnerMemoHelper::GetSelText() { return fMemo->SelText(); }

void TkvCustomInnerMemoHelper::SelectAll() {
  if (fMemo->HandleAllocated()) fMemo->SelectAll();
}

void TkvCustomInnerMemoHelper::SetAlignment(TAlignment Value) { fMemo->SetAlignment(Value); }
void TkvCustomInnerMemoHelper::SetAutoSelect(bool Value) { fMemo->InnerAutoSelect = Value; }
void TkvCustomInnerMemoHelper::SetCharCase(TEditCharCase Value) { fMemo->SetCharCase(Value); }
void TkvCustomInnerMemoHelper::SetHideSelection(bool Value) { fMemo->SetHideSelection(Value); }
void TkvCustomInnerMemoHelper::SetKeyConsumed(bool Value) { fMemo->KeyConsumed = Value; }
void TkvCustomInnerMemoHelper::SetImeMode(TImeMode Value) { fMemo->SetImeMode(Value); }
void TkvCustomInnerMemoHelper::SetImeName(const TImeName& Value) { fMemo->SetImeName(Value); }
void TkvCustomInnerMemoHelper::SetMaxLength(Integer Value) { fMemo->SetMaxLength(Value); }
void TkvCustomInnerMemoHelper::SetOEMConvert(bool Value) { fMemo->SetOEMConvert(Value); }
void TkvCustomInnerMemoHelper::SetOnSelChange(TNotifyEvent Value) { fMemo->OnSelChange = std::move(Value); }

void TkvCustomInnerMemoHelper::SetSelLength(Integer Value) {
  if (!fMemo->HandleAllocated()) return;
  const int start = fMemo->SelStart();
  fMemo->Perform(EM_SETSEL, static_cast<WPARAM>(start), start + std::max<Integer>(Value, 0));
}

void TkvCustomInnerMemoHelper::SetSelStart(Integer Value) {
  if (fMemo->HandleAllocated()) fMemo->Perform(EM_SETSEL, static_cast<WPARAM>(Value), Value);
}

void TkvCustomInnerMemoHelper::SetSelText(const String& Value) {
  fMemo->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(Value.c_str()));
}

TPoint TkvCustomInnerMemoHelper::GetCaretPos() {
  if (!fMemo->HandleAllocated()) return TPoint(0, 0);
  const int caret = fMemo->SelStart() + fMemo->SelLength();
  const int line = static_cast<int>(fMemo->Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(caret)));
  const int first = static_cast<int>(fMemo->Perform(EM_LINEINDEX, static_cast<WPARAM>(line)));
  return TPoint(caret - first, line);
}

TStrings* TkvCustomInnerMemoHelper::GetLines() { return fMemo->Lines(); }
TScrollStyle TkvCustomInnerMemoHelper::GetScrollBars() { return fMemo->ScrollBars(); }
bool TkvCustomInnerMemoHelper::GetWantReturns() { return fMemo->WantReturns(); }
bool TkvCustomInnerMemoHelper::GetWantTabs() { return fMemo->WantTabs(); }
bool TkvCustomInnerMemoHelper::GetWordWrap() { return fMemo->WordWrap(); }

void TkvCustomInnerMemoHelper::SetCaretPos(const TPoint& Value) {
  if (!fMemo->HandleAllocated()) return;
  const int start = static_cast<int>(fMemo->Perform(EM_LINEINDEX, static_cast<WPARAM>(Value.Y))) + Value.X;
  fMemo->Perform(EM_SETSEL, static_cast<WPARAM>(start), start);
}

void TkvCustomInnerMemoHelper::SetScrollBars(TScrollStyle Value) { fMemo->SetScrollBars(Value); }
void TkvCustomInnerMemoHelper::SetWantReturns(bool Value) { fMemo->SetWantReturns(Value); }
void TkvCustomInnerMemoHelper::SetWantTabs(bool Value) { fMemo->SetWantTabs(Value); }
void TkvCustomInnerMemoHelper::SetWordWrap(bool Value) { fMemo->SetWordWrap(Value); }

// ---------------------------------------------------------------------------
// Inner memo
// ---------------------------------------------------------------------------

TkvCustomInnerMemo::TkvCustomInnerMemo(TComponent* AOwner) : TMemo(AOwner) {
  SetBorderStyle(bsNone);
  SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks});
  SetCursor(crIBeam);
  SetParentColor(true);
  SetParentFont(true);
  fHelper = std::make_unique<TkvCustomInnerMemoHelper>(this);
  KeyConsumed = false;
  fCreating = false;
}

TkvCustomInnerMemo::~TkvCustomInnerMemo() { fHelper.reset(); }

TkvCustomMemo* TkvCustomInnerMemo::Memo() const { return dynamic_cast<TkvCustomMemo*>(Owner()); }
TkvContainer* TkvCustomInnerMemo::GetContainer() { return dynamic_cast<TkvContainer*>(Owner()); }

void TkvCustomInnerMemo::CreateHandle() {
  if (TkvCustomMemo* memo = Memo()) memo->InnerHandleCreating();
  TMemo::CreateHandle();
}

void TkvCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TMemo::CreateParams(Params);
  Params.Style &= ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  Params.WindowClassStyle &= ~CS_VREDRAW;
  if (ScrollBars() == ssHorizontal || ScrollBars() == ssBoth || !WordWrap())
    Params.WindowClassStyle &= ~CS_HREDRAW;
}

void TkvCustomInnerMemo::CreateHandleDone() {
  {
    TCountLock lock(TextSetLockCount);
    TMemo::CreateHandleDone();
  }
  SetNoMargins();
  if (TkvCustomMemo* memo = Memo()) memo->SyncScrollBarsNow();
}

void TkvCustomInnerMemo::SetNoMargins() {
  TMessage message{EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0, 0};
  TMemo::WndProc(message);
}

void TkvCustomInnerMemo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (fCreating || BoundsLockCount > 0) return;
  // The memo's alignment does not react to its own resizing of the EDIT.
  TkvCustomMemo* memo = Memo();
  if (!memo) return TMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
  struct TUnlock {
    TkvCustomMemo* Memo;
    ~TUnlock() { Memo->LockInnerAlign(false); }
  } unlock{memo};
  memo->LockInnerAlign(true);
  TMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TkvCustomInnerMemo::DefaultHandler(TMessage& Message) {
  if (TkvContainer* container = GetContainer())
    if (container->InnerControlDefaultHandler(Message)) return;
  TMemo::DefaultHandler(Message);
}

bool TkvCustomInnerMemo::CanFocus() {
  TkvCustomMemo* memo = Memo();
  return memo ? memo->CanFocusNow() : TMemo::CanFocus();
}

void TkvCustomInnerMemo::DoEnter() {
  TMemo::DoEnter();
  if (InnerAutoSelect) SelectAll();
}

void TkvCustomInnerMemo::RunKeyDownMessage(TMessage& Message) {
  TkvCustomMemo* memo = Memo();
  const String text = Text();
  const int selStart = SelStart(), selLength = SelLength();
  KeyConsumed = false;
  const TWeakRef<TkvCustomInnerMemo> alive(this);
  TMemo::WndProc(Message);
  if (!alive || !memo) return;
  memo->PostScrollBarsSyncMessage();
  const Word key = static_cast<Word>(Message.WParam);
  if (KeyConsumed || key == 0 || key == VK_UP || key == VK_DOWN) return;
  if (Text() != text || SelStart() != selStart || SelLength() != selLength) return;
  const TKeyEvent& hook = memo->OnUnhandledKeyDown();
  if (!hook) return;
  Word k = key;
  hook(memo, k, KeyDataToShiftState(Message.LParam));
  Message.WParam = k;
}

void TkvCustomInnerMemo::PaintFrameWithoutNativeBars(TMessage& Message) {
  // The container's bars stand over the native ones: only the frame is painted.
  const auto style = static_cast<DWORD>(GetWindowLongPtr(Handle(), GWL_STYLE));
  SetWindowLongPtr(Handle(), GWL_STYLE, static_cast<NativeInt>(style & ~(WS_HSCROLL | WS_VSCROLL)));
  try {
    TMemo::WndProc(Message);
  } catch (...) {
    SetWindowLongPtr(Handle(), GWL_STYLE, static_cast<NativeInt>(style));
    throw;
  }
  DWORD restored = style & ~(WS_HSCROLL | WS_VSCROLL);
  if (ScrollBars() == ssHorizontal || ScrollBars() == ssBoth) restored |= WS_HSCROLL;
  if (ScrollBars() == ssVertical || ScrollBars() == ssBoth) restored |= WS_VSCROLL;
  SetWindowLongPtr(Handle(), GWL_STYLE, static_cast<NativeInt>(restored));
  if (ScrollBars() != ssBoth) return;
  TScrollBarInfo horz, vert;
  if (!CallGetScrollBarInfo(Handle(), OBJID_HSCROLL, horz) || !CallGetScrollBarInfo(Handle(), OBJID_VSCROLL, vert))
    return;
  const DWORD hidden = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  if ((horz.rgstate[0] & hidden) || (vert.rgstate[0] & hidden)) return;
  TPoint topLeft(vert.rcScrollBar.Left, horz.rcScrollBar.Top), bottomRight(vert.rcScrollBar.Right, horz.rcScrollBar.Bottom);
  topLeft = ScreenToClient(topLeft);
  bottomRight = ScreenToClient(bottomRight);
  TRect corner(topLeft.X + 2, topLeft.Y + 2, bottomRight.X + 2, bottomRight.Y + 2);
  if (HDC dc = GetWindowDC(Handle())) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(clBtnFace));
    FillRect(dc, corner, brush);
    DeleteObject(brush);
    ReleaseDC(Handle(), dc);
  }
}

void TkvCustomInnerMemo::WndProc(TMessage& Message) {
  TkvCustomMemo* memo = Memo();
  if (memo && (Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN)) {
    TFlagSet escape(EscapePending, Message.Msg == CN_KEYDOWN && Message.WParam == VK_ESCAPE);
    if (memo->ProcessNotifiedKeyDown(Message)) return;
    TMemo::WndProc(Message);
    return;
  }
  if (memo && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) &&
      memo->DragMode() == dmAutomatic && !memo->IsDesigning()) {
    memo->BeginDrag(false);
    return;
  }
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TMemo::WndProc(Message);
      if (memo && memo->WantsTabKey() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (EscapePending) Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCPAINT:
      if (IsGetScrollBarInfoAvailable() && HandleAllocated()) {
        PaintFrameWithoutNativeBars(Message);
        return;
      }
      break;
    case WM_KEYDOWN: RunKeyDownMessage(Message); return;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      if (memo) {
        memo->InnerClipboardMessage(Message);
        return;
      }
      break;
    case WM_SETTEXT: {
      TMemo::WndProc(Message);
      if (!memo || TextSetLockCount > 0) return;
      TCountLock lock(TextSetLockCount);
      memo->SetEditValueIfAllowed(Variant(String(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "")));
      return;
    }
    case EM_REPLACESEL: {
      const String text = NormalizeMemoLineBreaks(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      TMessage normalised{EM_REPLACESEL, Message.WParam, reinterpret_cast<LPARAM>(text.c_str()), 0};
      TMemo::WndProc(normalised);
      Message.Result = normalised.Result;
      if (memo) memo->SynchronizeEditValue();
      return;
    }
    case EM_SETSEL:
      TMemo::WndProc(Message);
      if (OnSelChange) OnSelChange(this);
      return;
    case WM_SETFONT:
      TMemo::WndProc(Message);
      SetNoMargins();
      return;
    case WM_WINDOWPOSCHANGING:
      TMemo::WndProc(Message);
      if (memo) memo->SyncScrollBarsNow();
      return;
    case WM_WINDOWPOSCHANGED:
      if (memo) memo->SyncScrollBarsNow();
      break;
    case WM_SETFOCUS:
      TMemo::WndProc(Message);
      if (memo && !ComponentState().Contains(csDestroying) &&
          !(memo->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == memo->Handle()))
        memo->InnerFocusChanged();
      return;
    case WM_KILLFOCUS:
      TMemo::WndProc(Message);
      if (memo && !ComponentState().Contains(csDestroying)) memo->InnerFocusChanged();
      return;
    case WM_IME_COMPOSITION:
      if (memo && !memo->DoEditing()) return;
      break;
    case CM_MOUSELEAVE:
      TMemo::WndProc(Message);
      if (memo) memo->RefreshIfPossible();
      return;
    default: break;
  }
  TMemo::WndProc(Message);
}

void TkvCustomInnerMemo::KeyDown(Word& Key, TShiftState Shift) {
  KeyConsumed = false;
  if (TkvCustomMemo* memo = Memo()) {
    const TWeakRef<TkvCustomInnerMemo> alive(this);
    memo->KeyDown(Key, Shift);
    if (!alive) {
      Key = 0;
      return;
    }
  }
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  TMemo::KeyDown(Key, Shift);
}

void TkvCustomInnerMemo::KeyPress(WideChar& Key) {
  KeyConsumed = false;
  TkvCustomMemo* memo = Memo();
  if (Key == VK_TAB && memo && !memo->ActiveMemoProperties()->WantTabs()) Key = 0;
  if (memo && Key != 0) {
    const TWeakRef<TkvCustomInnerMemo> alive(this);
    memo->KeyPress(Key);
    if (!alive) {
      Key = 0;
      return;
    }
  }
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  // Ctrl+Enter types a line break, as the EDIT does whatever it wants of Enter.
  if (Key == '\n') {
    Key = 0;
    Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("\r\n"));
    return;
  }
  TMemo::KeyPress(Key);
}

void TkvCustomInnerMemo::KeyUp(Word& Key, TShiftState Shift) {
  KeyConsumed = false;
  TkvCustomMemo* memo = Memo();
  if (Key == VK_TAB && memo && !memo->ActiveMemoProperties()->WantTabs()) Key = 0;
  if (memo && Key != 0) memo->KeyUp(Key, Shift);
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  TMemo::KeyUp(Key, Shift);
}

void TkvCustomInnerMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TMemo::MouseDown(Button, Shift, X, Y);
  TkvCustomMemo* memo = Memo();
  if (!memo) return;
  memo->SetInnerControlMouseDown(true);
  try {
    memo->MouseDown(Button, Shift, X + Left(), Y + Top());
  } catch (...) {
    memo->SetInnerControlMouseDown(false);
    throw;
  }
  memo->SetInnerControlMouseDown(false);
}

void TkvCustomInnerMemo::MouseMove(TShiftState Shift, int X, int Y) {
  TMemo::MouseMove(Shift, X, Y);
  if (TkvCustomMemo* memo = Memo()) memo->InnerMouseMove(Shift, X + Left(), Y + Top());
}

void TkvCustomInnerMemo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TMemo::MouseUp(Button, Shift, X, Y);
  if (TkvCustomMemo* memo = Memo()) memo->InnerMouseUp(Button, Shift, X + Left(), Y + Top());
}

void TkvCustomInnerMemo::Click() {
  TMemo::Click();
  if (TkvCustomMemo* memo = Memo()) memo->Click();
}

void TkvCustomInnerMemo::DblClick() {
  TMemo::DblClick();
  if (TkvCustomMemo* memo = Memo()) memo->DblClick();
}

// ---------------------------------------------------------------------------
// Memo control
// ---------------------------------------------------------------------------

TkvCustomMemo::TkvCustomMemo(TComponent* AOwner, bool AIsInplace)
    : TkvCustomTextEdit(AOwner, AIsInplace, TkvCustomMemoProperties::StaticClass(),
                        TkvCustomInnerMemo::StaticClass()) {
  Construct();
}

TkvCustomMemo::TkvCustomMemo(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass)
    : TkvCustomTextEdit(AOwner, AIsInplace, APropertiesClass, TkvCustomInnerMemo::StaticClass()) {
  Construct();
}

void TkvCustomMemo::Construct() {
  if (TkvCustomInnerMemo* inner = InnerMemo()) {
    inner->SetColor(clWindow);
    inner->OnSelChange = TNotifyEvent::Function([this](TObject*) { SelChange(); }, this);
    TkvCustomMemoProperties* properties = ActiveMemoProperties();
    inner->SetWantReturns(properties->WantReturns());
    inner->SetWantTabs(properties->WantTabs());
    inner->SetWordWrap(properties->WordWrap());
  }
  SetBounds(Left(), Top(), 185, 89);
}

TkvMemo::TkvMemo(TComponent* AOwner, bool AIsInplace)
    : TkvCustomMemo(AOwner, AIsInplace, TkvMemoProperties::StaticClass()) {}

void TkvMemo::DefineProperties(TFiler* Filer) {
  TkvCustomMemo::DefineProperties(Filer);
  DefineTextEditFace(Filer, this, Properties(), false);
  if (TStrings* lines = Lines())
    DefineStringsProperty(
        Filer, "Lines", lines, [this](const TStrings* AList) { SetLines(AList); }, lines->Count() > 0);
}

TStrings* TkvCustomMemo::Lines() const {
  TkvCustomInnerMemo* inner = InnerMemo();
  return inner ? inner->Lines() : nullptr;
}

void TkvCustomMemo::SetLines(const TStrings* Value) {
  if (TStrings* lines = Lines()) lines->Assign(Value);
}

bool TkvCustomMemo::IsMemoKey(Word AKey, TShiftState AShift) {
  TkvCustomMemoProperties* properties = ActiveMemoProperties();
  if (AKey == VK_RETURN) return properties->WantReturns() || AShift.Contains(ssCtrl);
  return AKey == VK_TAB && properties->WantTabs();
}

bool TkvCustomMemo::IsEditValueKey(Word AKey, TShiftState AShift) {
  return TkvCustomTextEdit::IsEditValueKey(AKey, AShift) || IsMemoKey(AKey, AShift);
}

bool TkvCustomMemo::IsTextChangingKey(WideChar AKey) {
  return TkvCustomTextEdit::IsTextChangingKey(AKey) || IsMemoKey(AKey, KeyboardStateToShiftState());
}

bool TkvCustomMemo::HasScrollBars() {
  return fScrollBarsApplied && ActiveMemoProperties()->ScrollBars() != ssNone;
}

bool TkvCustomMemo::CanAutoSize() { return !IsInplace() && ActiveMemoProperties()->VisibleLineCount() >= 1; }

bool TkvCustomMemo::WantsTabKey() {
  return TkvCustomTextEdit::WantsTabKey() || ActiveMemoProperties()->WantTabs();
}

void TkvCustomMemo::CreateParams(TCreateParams& Params) {
  TkvCustomTextEdit::CreateParams(Params);
  TkvCustomMemoProperties* properties = ActiveMemoProperties();
  Params.WindowClassStyle &= ~CS_VREDRAW;
  if (properties->ScrollBars() == ssHorizontal || properties->ScrollBars() == ssBoth || !properties->WordWrap())
    Params.WindowClassStyle &= ~CS_HREDRAW;
}

void TkvCustomMemo::AdjustInnerEditPosition() {
  TkvCustomInnerMemo* inner = InnerMemo();
  TkvCustomEditViewInfo* viewInfo = EditViewInfo();
  if (!inner || !viewInfo) return;
  TRect r = viewInfo->ClientRect;
  // The EDIT's own frame lies outside what the container shows of it.
  const int left = r.Left - 2, top = r.Top - 2, width = r.Width() + 4, height = r.Height() + 4;
  if (inner->Left() != left || inner->Top() != top || inner->Width() != width || inner->Height() != height)
    inner->SetBounds(left, top, width, height);
  AlignControls(inner, r);
}

void TkvCustomMemo::Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) {
  TkvCustomInnerMemo* inner = InnerMemo();
  if (!inner || !inner->HandleAllocated()) return;
  TkvScrollBar* bar = AKind == sbHorizontal ? static_cast<TkvScrollBar*>(HScrollBar())
                                            : static_cast<TkvScrollBar*>(VScrollBar());
  const LPARAM barWindow = bar && bar->HandleAllocated() ? reinterpret_cast<LPARAM>(bar->Handle()) : 0;
  if (AKind == sbVertical && (ACode == scLineUp || ACode == scLineDown)) {
    inner->Perform(EM_LINESCROLL, 0, ACode == scLineUp ? -1 : 1);
  } else {
    const WPARAM wparam = MAKEWPARAM(static_cast<Word>(ACode), static_cast<Word>(APos));
    inner->Helper()->CallDefaultWindowProc(AKind == sbVertical ? WM_VSCROLL : WM_HSCROLL, wparam, barWindow);
  }
  APos = GetScrollPos(inner->Handle(), AKind == sbVertical ? SB_VERT : SB_HORZ);
  SynchronizeInnerScrollBars(false);
}

void TkvCustomMemo::ContentChanged() {
  TkvCustomTextEdit::ContentChanged();
  PostScrollBarsSyncMessage();
}

void TkvCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  if (IsInplace() && Key == VK_RETURN) {
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool wantReturns = ActiveMemoProperties()->WantReturns();
    if ((ctrl && !wantReturns) || (!ctrl && wantReturns)) {
      DoEditKeyDown(Key, Shift);
      return;
    }
  }
  TkvCustomTextEdit::KeyDown(Key, Shift);
}

void TkvCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const TWeakRef<TkvCustomMemo> alive(this);
  TkvCustomTextEdit::DoEditKeyDown(Key, Shift);
  if (!alive || Key != 'A' || !Shift.Contains(ssCtrl) || Shift.Contains(ssShift) || Shift.Contains(ssAlt)) return;
  TStrings* lines = Lines();
  if (!lines || lines->Count() == 0) return;
  SelectAll();
  if (const TKeyEvent& hook = OnUnhandledKeyDown()) hook(this, Key, Shift);
  Key = 0;
}

void TkvCustomMemo::FillViewDataParams(TkvCustomEditViewData* AViewData) {
  TkvCustomTextEdit::FillViewDataParams(AViewData);
  // The bars stand over the EDIT's own, outside the content.
  AViewData->HScrollBar = nullptr;
  AViewData->VScrollBar = nullptr;
}

void TkvCustomMemo::PropertiesChanged(TObject* Sender) {
  TkvCustomInnerMemo* inner = InnerMemo();
  if (!inner || IsPendingInnerEdit()) {
    TkvCustomTextEdit::PropertiesChanged(Sender);
    return;
  }
  TkvCustomMemoProperties* properties = ActiveMemoProperties();
  if (inner->ScrollBars() != properties->ScrollBars()) {
    fScrollBarsApplied = true;
    InitScrollBars();
    inner->SetScrollBars(properties->ScrollBars());
    if (HandleAllocated()) RecreateWnd();
    if (inner->HandleAllocated()) inner->RecreateWnd();
  }
  inner->SetWantReturns(properties->WantReturns());
  inner->SetWantTabs(properties->WantTabs());
  inner->SetWordWrap(properties->WordWrap());
  TkvCustomTextEdit::PropertiesChanged(Sender);
}

void TkvCustomMemo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COMMAND: {
      const Word code = HIWORD(static_cast<NativeUInt>(Message.WParam));
      TkvCustomInnerMemo* inner = InnerMemo();
      if ((code == EN_HSCROLL || code == EN_VSCROLL) && inner && inner->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.LParam) == inner->Handle()) {
        SynchronizeInnerScrollBars(false);
        return;
      }
      break;
    }
    case CM_FONTCHANGED:
      TkvCustomTextEdit::WndProc(Message);
      SynchronizeInnerScrollBars(false);
      return;
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case CM_WININICHANGE:
      TkvCustomTextEdit::WndProc(Message);
      PostScrollBarsSyncMessage();
      return;
    default: break;
  }
  TkvCustomTextEdit::WndProc(Message);
}

void TkvCustomMemo::ReadState(TReader* Reader) {
  TkvCustomTextEdit::ReadState(Reader);
  TStrings* lines = Lines();
  if (!lines || lines->Count() == 0) return;
  Variant value;
  DisplayValueToEditValue(Variant(Text()), value, Focused());
  SetEditValue(value);
}

void TkvCustomMemo::InnerClipboardMessage(TMessage& Message) {
  TkvCustomInnerMemo* inner = InnerMemo();
  if (Message.Msg == WM_CLEAR && fClearingSelection) {
    inner->Helper()->CallDefaultWindowProc(WM_CLEAR, Message.WParam, Message.LParam);
    return;
  }
  const bool readOnly = inner->ReadOnly();
  if (Message.Msg != WM_CUT && readOnly) return;
  TFlagSet user(fUserAction, true);
  switch (Message.Msg) {
    case WM_CUT:
      if (readOnly)
        CopyToClipboard();
      else
        CutToClipboard();
      break;
    case WM_PASTE: PasteFromClipboard(); break;
    default: ClearSelection(); break;
  }
}

void TkvCustomMemo::TextChangedByProgram() {
  if (fUserAction) return;
  ResetLookupCompletion();
  SynchronizeEditValue();
  SetModifiedAfterEnter(false);
}

void TkvCustomMemo::ClearSelection() {
  TkvCustomInnerMemo* inner = InnerMemo();
  if (!inner || GetSelLength() <= 0) return;
  if (Focused() && !DoEditing()) return;
  {
    TFlagSet user(fUserAction, Focused());
    TFlagSet clearing(fClearingSelection, true);
    inner->Perform(WM_CLEAR);
  }
  TextChangedByProgram();
}

void TkvCustomMemo::CutToClipboard() {
  if (GetSelLength() <= 0 || !InnerMemo()) return;
  InnerMemo()->Helper()->CopyToClipboard();
  ClearSelection();
}

void TkvCustomMemo::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  SetInnerEditText(Clipboard()->AsText());
}

void TkvCustomMemo::SetInnerEditText(const String& AText) {
  TkvCustomInnerMemo* inner = InnerMemo();
  if (!inner) return;
  std::u32string text = Utf8ToUtf32(NormalizeMemoLineBreaks(AText));
  const Integer limit = ActiveTextProperties()->MaxLength();
  if (Focused() && limit > 0) {
    // The room is what the limit leaves once the selection is replaced.
    const Integer length = static_cast<Integer>(Utf8Length(inner->Text()));
    const Integer room = limit - (length - GetSelLength());
    if (room <= 0) return;
    if (static_cast<Integer>(text.size()) > room) {
      text.resize(static_cast<size_t>(room));
      // A CR LF pair is never split: a lone CR would become a break of its own.
      if (!text.empty() && text.back() == U'\r') text.pop_back();
    }
  }
  if (Focused() && !DoEditing()) return;
  {
    TFlagSet user(fUserAction, Focused());
    inner->Helper()->SetSelText(Utf32ToUtf8(text));
  }
  TextChangedByProgram();
}

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

void TkvFilterMemoHelperMeta::GetOperatorSet(const TkvCustomEditProperties*, TkvValueTypeClass,
                                             BuilderOperatorSet& ASet, bool) const {
  ASet = kvFilterPatterns + kvFilterBlanks;
}

void kvMemoInitialization() {
  EditPropertiesRegistry()->Register(TkvMemoProperties::StaticClass(), LoadLocalizedResString(kvSMemoDescription));
  FilterEditsController()->Register(TkvMemoProperties::StaticClass(), TkvFilterMemoHelper::StaticClass());
}

void kvMemoFinalization() {
  if (FilterEditsControllerExists())
    FilterEditsController()->Unregister(TkvMemoProperties::StaticClass(), TkvFilterMemoHelper::StaticClass());
}
