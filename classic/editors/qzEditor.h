// The classic text editor (the base of every classic editor that takes typed
// text) with its editing menu and its class-level painting of text cells, and
// the mask editor with the unit's mask dialect and mask routines.
#pragma once

#include "classic/editors/qzCntner.h"

class TPopupMenu;

// ---------------------------------------------------------------------------
// Text editor
// ---------------------------------------------------------------------------

class TqzTextEditViewData : public TqzEditViewData {
  DECLARE_CLASS(TqzTextEditViewData, TqzEditViewData)
 public:
  TqzTextEditViewData() = default;

  TEditCharCase CharCase = ecNormal;
  bool EndEllipsis = false;  // set by hosting columns
  WideChar PasswordChar = 0;
  bool SelectionBar = false;
};

class TqzInplaceTextEditMeta : public TqzInplaceEditMeta {
 public:
  using TqzInplaceEditMeta::TqzInplaceEditMeta;
  TClass GetViewDataClass() const override;
  bool DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const override;
};

class TqzInplaceTextEdit : public TqzInplaceEdit {
  DECLARE_CLASS_META(TqzInplaceTextEdit, TqzInplaceEdit, TqzInplaceTextEditMeta)
 public:
  explicit TqzInplaceTextEdit(TComponent* AOwner) : TqzInplaceTextEdit(AOwner, StaticClass(), false) {}
  ~TqzInplaceTextEdit() override;

  virtual void ApplyCharCase();
  virtual void SetTextLimit(Integer Limit);
  virtual Integer GetSelLength();
  virtual Integer GetSelStart();
  virtual void GetSelText(String& Text);
  virtual bool NeedsOleCallback() { return false; }
  virtual void SetMaxLength(Integer Value);
  virtual void SetSelLength(Integer Value);
  virtual void SetSelStart(Integer Value);
  virtual Integer GetDataMaxLength() { return 0; }
  // At most BufSize bytes of the selected text, cut at a character boundary and terminated.
  Integer GetSelTextBuf(char* Buffer, Integer BufSize);

  void SetEditValue(const Variant& Value) override;
  bool GetModified() override;
  void SetModified(bool Value) override;
  void SetReadOnly(bool Value) override;
  void SetAlignment(TAlignment Value) override;
  void MoveCaretToEnd() override;
  bool IsTextEditor() override { return true; }
  void RestoreDefaults() override;
  void SelectAll() override;
  TqzEditViewData* CreateViewData(bool FromData) override;

  void ClearWindowText();
  void DeleteSelection();
  void EmptyUndo();
  void CopyText();
  void CutText();
  void PasteText();
  void UndoText();
  void RedoText();
  bool CanUndoText();
  bool CanRedoText();
  bool CanPaste();
  void GetSelRange(Integer& Start, Integer& End);
  void SetSelRange(Integer Start, Integer End);
  Integer GetTextLength();

  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase Value);
  Integer MaxLength() const { return fMaxLength; }
  void SetMaxLengthExplicit(Integer Value);
  bool OEMConvert() const { return fOEMConvert; }
  void SetOEMConvert(bool Value);
  bool SelectionBar() const { return fSelectionBar; }
  void SetSelectionBar(bool Value);
  WideChar PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(WideChar Value);
  // The editing menu (created on first use); the host shows it on a context click.
  TPopupMenu* EditMenu();
  // Sets the items' enabled states as the menu is about to show.
  void UpdateEditMenu();

  void WndProc(TMessage& Message) override;

 protected:
  TqzInplaceTextEdit(TComponent* AOwner, TqzInplaceEditClass Cls, bool MultiLine);
  bool AssigningText() const { return fAssigningText; }
  void SetAssigning(bool Value) { fAssigningText = Value; }
  bool CreatingWindow() const { return fCreatingWindow; }
  void CreateHandleDone() override;
  void Loaded() override;
  void DefaultHandler(TMessage& Message) override;
  void UpdateFormatRect() override;

 private:
  void ShowEditMenu(TMessage& Message);
  void EditMenuItemClick(TObject* Sender);

  bool fAssigningText = false;
  TEditCharCase fCharCase = ecNormal;
  bool fCaseChanging = false;
  bool fCreatingWindow = false;
  TPopupMenu* fEditMenu = nullptr;
  Integer fMaxLength = 0;
  bool fOEMConvert = false;
  WideChar fPasswordChar = 0;
  bool fSelectionBar = false;
};

// ---------------------------------------------------------------------------
// Mask routines (positions and indexes are 0-based)
// ---------------------------------------------------------------------------

enum class TqzMaskCharType { mcNone, mcLiteral, mcIntlLiteral, mcDirective, mcMask, mcMaskOpt, mcFieldSeparator, mcField };
using enum TqzMaskCharType;

enum TqzMaskDirective { mdReverseDir, mdUpperCase, mdLowerCase, mdLiteralChar };
constexpr TqzMaskDirective SetHigh(TqzMaskDirective) { return mdLiteralChar; }
using TqzMaskDirectives = TSet<TqzMaskDirective>;

TqzMaskCharType MaskCharKind(const String& Mask, int Index);
TqzMaskDirectives MaskDirectivesAt(const String& Mask, int Index);
// The locale's character for "/" and ":"; any other character stays.
char32_t LocaleLiteralChar(char32_t Char);
String FormatIntoMask(const String& Mask, const String& Value, char32_t Blank);
bool MaskSavesLiterals(const String& Mask);
char32_t MaskBlankOf(const String& Mask);
// The number of text positions of the mask (literals and mask characters).
int MaskCharCount(const String& Mask);
// The text offset of the character at a mask index.
int MaskIndexToTextPos(const String& Mask, int MaskIndex);
// The mask index of a text offset; -1 beyond the end.
int TextPosToMaskIndex(const String& Mask, int Offset);
bool IsLiteralPos(const String& Mask, int Offset);
// A sub-field padded with blanks or cut to Length (at its start in reverse direction).
String PadMaskSubField(const String& Value, int Length, char32_t Blank, bool Reverse);
String AlignValueToLiterals(const String& Mask, const String& Value, char32_t Blank);
// The character Char as it may stand at a mask index (converted), or 0 when refused.
char32_t CheckMaskChar(const String& Mask, int Index, char32_t Char, char32_t Blank);
// The first position whose required character is missing, or -1 when complete.
int FirstIncompletePos(const String& Mask, const String& RawText, char32_t Blank, bool IgnoreBlank);

// ---------------------------------------------------------------------------
// Mask editor
// ---------------------------------------------------------------------------

class TqzInplaceMaskEdit : public TqzInplaceTextEdit {
  DECLARE_CLASS(TqzInplaceMaskEdit, TqzInplaceTextEdit)
 public:
  explicit TqzInplaceMaskEdit(TComponent* AOwner) : TqzInplaceMaskEdit(AOwner, StaticClass()) {}

  virtual void GetSelection(Integer& Start, Integer& Stop);
  virtual void SetEditMask(const String& Value);
  virtual void GetDefaultEditMask(String& Mask) { Mask.clear(); }

  void SetEditValue(const Variant& Value) override;
  void GetEditValue(Variant& Value) override;
  void GetDisplayText(String& Text) override;
  void ValidateEdit() override;
  bool IsCloseEditorDisabled() override;
  bool NeedsOleCallback() override { return HasMask(); }
  Integer GetDataMaxLength() override;
  void SetMaxLength(Integer Value) override;

  bool HasMask() const { return !fEditMask.empty(); }
  String GetRawText() const { return Text(); }
  void SetRawText(const String& Text);
  void GetValueText(String& Text);
  void SetValueText(const String& Text);
  String GetEmptyText();
  void SetEditMaskExplicit(const String& Value);
  void NormalizeCaret();
  void PlaceCaret(Integer Pos);
  void SetSelection(Integer Start, Integer Stop);
  void SetSelReversed(Integer Start, Integer Stop);

  const String& EditMask() const { return fEditMask; }
  bool IgnoreMaskBlank() const { return fIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value) { fIgnoreMaskBlank = Value; }
  char32_t MaskBlank() const { return fMaskBlank; }
  bool MaskSave() const { return fMaskSave; }
  Integer MaxChars() const { return fMaxChars; }
  Integer CaretPos() const { return fCaretPos; }

  void WndProc(TMessage& Message) override;

 protected:
  TqzInplaceMaskEdit(TComponent* AOwner, TqzInplaceEditClass Cls) : TqzInplaceTextEdit(AOwner, Cls, false) {}
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  // After a refused entry the next CM_ENTER keeps the caret instead of
  // selecting all text.
  void SetReEntering() { fReEntering = true; }

 private:
  int NextEditable(int Pos) const;
  int PrevEditable(int Pos) const;
  void ArrowKey(Word Key, TShiftState Shift);
  void DeleteKey(bool Backspace);
  void TypeChar(char32_t Ch);
  void PasteMasked(const String& Text);
  void ClearMasked();
  void CutMasked();
  // Blanks the mask positions of [Start, Stop) of Raw.
  std::u32string Blanked(std::u32string Raw, int Start, int Stop) const;
  void ReplaceRaw(const std::u32string& Raw);

  int fMouseDownX = 0;
  Integer fCaretPos = 0;
  String fEditMask;
  bool fIgnoreMaskBlank = false;
  char32_t fMaskBlank = U'_';
  bool fMaskSave = true;
  bool fMasked = false;
  bool fReEntering = false;
  Integer fMaxChars = 0;
  bool fNormalizing = false;
  // The fixed end of a selection made with Shift and the arrows; -1 for none.
  Integer fShiftAnchor = -1;
};

// The texts of the editing menu are loaded from the editor string table.
void qzEditorInitialization();
void qzEditorFinalization();
