// The memo: the multi-line text editor over an inner multi-line EDIT, with
// its settings (scroll bars, word wrap, whether Enter and Tab are typed, a
// visible line count that sizes the control), the layout of several text
// lines for painting without a window, the container's scroll bars kept in
// step with the EDIT's, the filter helper and the unit's registration.
#pragma once

#include "editors/kvTextEdit.h"

class TkvCustomMemo;
class TkvCustomInnerMemo;

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

class TkvCustomMemoProperties : public TkvCustomTextEditProperties {
  DECLARE_CLASS(TkvCustomMemoProperties, TkvCustomTextEditProperties)
 public:
  explicit TkvCustomMemoProperties(TPersistent* AOwner);
  void Assign(const TPersistent* Source) override;

  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // 0: no limit; a negative value is stored as 0.
  Integer VisibleLineCount() const { return fVisibleLineCount; }
  void SetVisibleLineCount(Integer Value);
  bool WantReturns() const { return fWantReturns; }
  void SetWantReturns(bool Value);
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool Value);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool Value);

  TClass GetContainerClass() const override;
  TkvCustomEditViewDataClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  bool AcceptsTab() override { return fWantTabs; }
  bool IsMultiLine() override { return true; }
  // Not for blob data, whose text is shown as it is.
  bool UsesDisplayFormat(bool AFocused) override;
  // Without the full text: up to the first line break within the first 250
  // characters, and never more than 250 characters.
  String GetDisplayText(const Variant& AValue, bool AFullText) override;
  bool PublishesProperty(const String& AName) const override;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  template <class T>
  void Store(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }

  TScrollStyle fScrollBars = ssNone;
  Integer fVisibleLineCount = 0;
  bool fWantReturns = true;
  bool fWantTabs = false;
  bool fWordWrap = true;
};

class TkvMemoProperties : public TkvCustomMemoProperties {
  DECLARE_CLASS(TkvMemoProperties, TkvCustomMemoProperties)
 public:
  explicit TkvMemoProperties(TPersistent* AOwner) : TkvCustomMemoProperties(AOwner) {}
};

// ---------------------------------------------------------------------------
// View data and view info
// ---------------------------------------------------------------------------

// Several lines of text for a grid cell or an unfocused memo.
class TkvCustomMemoViewData : public TkvCustomTextEditViewData {
  DECLARE_CLASS(TkvCustomMemoViewData, TkvCustomTextEditViewData)
 public:
  using TkvCustomTextEditViewData::TkvCustomTextEditViewData;

  TkvCustomMemoProperties* MemoProperties() const { return static_cast<TkvCustomMemoProperties*>(Properties); }
  // Whole rows; word and character breaks while the lines wrap and no
  // horizontal bar scrolls them; the horizontal alignment, kept left, tabs expanded.
  TkvTextOutFlags GetDrawTextFlags() override;
  TRect GetTextOffsets() override;
  TSize GetContentOffsetSize() const override;
  Integer GetMaxLineCount() override;
  void GetEditConstantPartSize(TkvCanvas* ACanvas, bool AIsInplace, TkvCustomEditViewInfo* AViewInfo,
                               TSize& AConstantSize, TSize& AMinContentSize,
                               const TkvEditSizeRequest& ARequest) override;
  TSize GetEditContentSize(TkvCanvas* ACanvas, const Variant& AValue, const TkvEditSizeRequest& ARequest) override;
};

class TkvCustomMemoViewInfo : public TkvCustomTextEditViewInfo {
  DECLARE_CLASS(TkvCustomMemoViewInfo, TkvCustomTextEditViewInfo)
 public:
  // The display text up to its first #0, in the text colour.
  void DrawText(TkvCanvas* ACanvas) override;
};

// ---------------------------------------------------------------------------
// Inner memo
// ---------------------------------------------------------------------------

// The inner edit's operations and the memo's own, as the memo uses them.
class IkvInnerMemo : public IkvInnerTextEdit {
 public:
  // (column, line)
  virtual TPoint GetCaretPos() = 0;
  virtual TStrings* GetLines() = 0;
  virtual TScrollStyle GetScrollBars() = 0;
  virtual bool GetWantReturns() = 0;
  virtual bool GetWantTabs() = 0;
  virtual bool GetWordWrap() = 0;
  virtual void SetCaretPos(const TPoint& Value) = 0;
  virtual void SetScrollBars(TScrollStyle Value) = 0;
  virtual void SetWantReturns(bool Value) = 0;
  virtual void SetWantTabs(bool Value) = 0;
  virtual void SetWordWrap(bool Value) = 0;

 protected:
  ~IkvInnerMemo() = default;
};

class TkvCustomInnerMemoHelper : public TkvInterfacedPersistent, public IkvInnerMemo {
  DECLARE_CLASS(TkvCustomInnerMemoHelper, TkvInterfacedPersistent)
 public:
  explicit TkvCustomInnerMemoHelper(TkvCustomInnerMemo* AMemo);
  TkvCustomInnerMemo* InnerMemo() const { return fMemo; }

  // IkvContainerInnerControl
  TWinControl* GetInnerControl() override;
  TkvContainer* GetContainer() override;
  // IkvCustomInnerEdit
  LRESULT CallDefaultWindowProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) override;
  Variant GetValue() override;
  TNotifyEvent GetOnChange() override;
  bool GetReadOnly() override;
  void LockBounds(bool ALock) override;
  void FocusKeepingSelection() override;
  // With a window: the text set with the owner's change events locked, so
  // only a pending OnChange fires; an in-place memo that wraps is emptied first.
  void SetValue(const Variant& AValue) override;
  void SetParentControl(TWinControl* AParent) override;
  void SetOnChange(TNotifyEvent AValue) override;
  void SetReadOnly(bool AValue) override;
  // IkvInnerTextEdit
  void ClearSelection() override;
  void CopyToClipboard() override;
  TAlignment GetAlignment() override;
  bool GetAutoSelect() override;
  TEditCharCase GetCharCase() override;
  TkvEditEchoMode GetEchoMode() override { return eemNormal; }
  bool GetHideSelection() override;
  WideChar GetPendingTrailByte() override { return 0; }
  TImeMode GetImeMode() override;
  TImeName GetImeName() override;
  bool GetKeyConsumed() override;
  Integer GetMaxLength() override;
  bool IsMultiLine() override { return true; }
  bool GetOEMConvert() override;
  TNotifyEvent GetOnSelChange() override;
  WideChar GetPasswordChar() override { return 0; }
  Integer GetSelLength() override;
  Integer GetSelStart() override;
  String GetSelText() override;
  void SelectAll() override;
  void SetAlignment(TAlignment Value) override;
  void SetAutoSelect(bool Value) override;
  void SetCharCase(TEditCharCase Value) override;
  void SetEchoMode(TkvEditEchoMode) override {}
  void SetHideSelection(bool Value) override;
  void SetKeyConsumed(bool Value) override;
  void SetImeMode(TImeMode Value) override;
  void SetImeName(const TImeName& Value) override;
  void SetMaxLength(Integer Value) override;
  void SetOEMConvert(bool Value) override;
  void SetOnSelChange(TNotifyEvent Value) override;
  void SetPasswordChar(WideChar) override {}
  void SetSelLength(Integer Value) override;
  void SetSelStart(Integer Value) override;
  // Through EM_REPLACESEL, so the line breaks are normalised.
  void SetSelText(const String& Value) override;
  // IkvInnerMemo
  TPoint GetCaretPos() override;
  TStrings* GetLines() override;
  TScrollStyle GetScrollBars() override;
  bool GetWantReturns() override;
  bool GetWantTabs() override;
  bool GetWordWrap() override;
  void SetCaretPos(const TPoint& Value) override;
  void SetScrollBars(TScrollStyle Value) override;
  void SetWantReturns(bool Value) override;
  void SetWantTabs(bool Value) override;
  void SetWordWrap(bool Value) override;

 private:
  TkvCustomInnerMemo* fMemo;
};

// The multi-line EDIT of a memo: without frame, its keys, mouse, focus and
// clipboard messages reach the memo first.
class TkvCustomInnerMemo : public TMemo, public IkvContainerInnerControl, public IkvInnerEditHelper {
  DECLARE_CLASS(TkvCustomInnerMemo, TMemo)
 public:
  explicit TkvCustomInnerMemo(TComponent* AOwner);
  ~TkvCustomInnerMemo() override;

  bool InnerAutoSelect = false;
  bool EscapePending = false;
  // While positive a WM_SETTEXT leaves the owner's value alone.
  Integer TextSetLockCount = 0;
  bool KeyConsumed = false;
  Integer BoundsLockCount = 0;
  TNotifyEvent OnSelChange;

  TkvCustomInnerMemoHelper* Helper() const { return fHelper.get(); }
  TkvCustomMemo* Memo() const;

  // IkvContainerInnerControl
  TWinControl* GetInnerControl() override { return this; }
  TkvContainer* GetContainer() override;
  // IkvInnerEditHelper
  IkvCustomInnerEdit* GetHelper() override { return fHelper.get(); }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& Message) override;
  bool CanFocus() override;

 protected:
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateHandleDone() override;
  void DefaultHandler(TMessage& Message) override;
  void DoEnter() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;

 private:
  void SetNoMargins();
  void RunKeyDownMessage(TMessage& Message);
  void PaintFrameWithoutNativeBars(TMessage& Message);

  bool fCreating = true;
  std::unique_ptr<TkvCustomInnerMemoHelper> fHelper;
};

// ---------------------------------------------------------------------------
// Memo control
// ---------------------------------------------------------------------------

class TkvCustomMemo : public TkvCustomTextEdit {
  DECLARE_CLASS(TkvCustomMemo, TkvCustomTextEdit)
 public:
  explicit TkvCustomMemo(TComponent* AOwner, bool AIsInplace = false);

  TkvCustomMemoProperties* ActiveMemoProperties() const {
    return static_cast<TkvCustomMemoProperties*>(ActiveProperties());
  }
  TkvCustomInnerMemo* InnerMemo() const { return dynamic_cast<TkvCustomInnerMemo*>(InnerControl()); }
  // The EDIT's lines (empty without one).
  TStrings* Lines() const;
  void SetLines(const TStrings* Value);
  // The properties' ScrollBars reached the EDIT at least once.
  bool ScrollBarsApplied() const { return fScrollBarsApplied; }
  bool ClearingSelection() const { return fClearingSelection; }

  // Enter with WantReturns or Ctrl held, Tab with WantTabs.
  virtual bool IsMemoKey(Word AKey, TShiftState AShift);

  // What the inner memo hands on: a clipboard message as the user's action,
  // its focus change.
  void InnerClipboardMessage(TMessage& Message);
  void InnerFocusChanged() { FocusChanged(); }
  void InnerMouseMove(TShiftState Shift, int X, int Y) { MouseMove(Shift, X, Y); }
  void InnerMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { MouseUp(Button, Shift, X, Y); }
  // The container's bars set from the EDIT's at once.
  void SyncScrollBarsNow() { SynchronizeInnerScrollBars(false); }
  // The EDIT's window is about to be made: its clip is worked out anew.
  void InnerHandleCreating() { ResetInnerControlBounds(); }
  // The EDIT resizes itself: the memo's alignment does not react to it.
  void LockInnerAlign(bool ALock) { LockAlign(ALock); }
  // The EDIT's text was set by the program: the edit-value-changed event it
  // left waiting under the change lock is not fired.
  void DropPendingEditValueChanged() { ChangeEventsCatcher().PendingEditValueChanged = false; }

  bool HasScrollBars() override;
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override;
  bool CanAutoSize() override;
  bool WantsTabKey() override;
  bool IsInnerEditShown() override { return true; }
  void SetInnerEditText(const String& AText) override;
  void ClearSelection() override;
  void CutToClipboard() override;
  // The clipboard's text with its line breaks, typed over the selection.
  void PasteFromClipboard() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void ReadState(TReader* Reader) override;

 protected:
  TkvCustomMemo(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);

  void CreateParams(TCreateParams& Params) override;
  void AdjustInnerEditPosition() override;
  bool IsEditValueKey(Word AKey, TShiftState AShift) override;
  bool IsTextChangingKey(WideChar AKey) override;
  void ContentChanged() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void FillViewDataParams(TkvCustomEditViewData* AViewData) override;
  void PropertiesChanged(TObject* Sender) override;
  bool IsActivationKey(WideChar AKey) override { return AKey != VK_RETURN; }

 private:
  void Construct();
  // ClearSelection's tail: the lookup completion reset and the value synchronised.
  void TextChangedByProgram();

  bool fScrollBarsApplied = false;
  bool fClearingSelection = false;
};

class TkvMemo : public TkvCustomMemo {
  DECLARE_CLASS(TkvMemo, TkvCustomMemo)
 public:
  explicit TkvMemo(TComponent* AOwner, bool AIsInplace = false);
  TkvMemoProperties* Properties() const { return static_cast<TkvMemoProperties*>(TkvCustomEdit::Properties()); }
  void SetProperties(const TkvMemoProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The text editor's face without Text, and the lines.
  void DefineProperties(TFiler* Filer) override;
};

// A line break in pasted text: CR LF pairs stay, every other CR or LF
// becomes CR LF (one scan, so LF CR gives two breaks).
String NormalizeMemoLineBreaks(const String& AText);

// ---------------------------------------------------------------------------
// Filter helper and registration
// ---------------------------------------------------------------------------

// Filter values of memo columns are typed into a plain text editor; only the
// pattern and blank operators apply.
class TkvFilterMemoHelperMeta : public TkvFilterTextEditHelperMeta {
 public:
  using TkvFilterTextEditHelperMeta::TkvFilterTextEditHelperMeta;
  void GetOperatorSet(const TkvCustomEditProperties* AEditProperties, TkvValueTypeClass AValueTypeClass,
                      BuilderOperatorSet& ASet, bool AExtended) const override;
};

class TkvFilterMemoHelper : public TkvFilterTextEditHelper {
  DECLARE_CLASS_META(TkvFilterMemoHelper, TkvFilterTextEditHelper, TkvFilterMemoHelperMeta)
};

void kvMemoInitialization();
void kvMemoFinalization();
