// The rich-edit text control: one text interface (ITextControl) with two
// implementations that behave alike (the Qt one inside a control's window, and
// TTextModel, an in-memory model for unit tests), and TCustomTextControl, the
// window control that speaks the edit messages (EM_*, WM_CUT/COPY/PASTE/CLEAR,
// WM_GETTEXT/WM_SETTEXT) over an interface of either kind.
//
// Text at the interface is UTF-8 with CR LF line breaks; positions and lengths
// count characters (code points), a line break counting two. Inserted text is
// normalised to CR LF in one left-to-right scan. Every change is computed
// first, offered to the owner for validation, and then applied under a guard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// EM_EXGETSEL/EM_EXSETSEL and EM_GETTEXTRANGE records.
struct TCharRange {
  LongInt cpMin = 0;
  LongInt cpMax = 0;
};
struct TTextRange {
  TCharRange chrg;
  char* lpstrText = nullptr;  // receives the UTF-8 bytes and a terminating zero
};

// EM_SETCHARFORMAT/EM_GETCHARFORMAT: the default text colour and underline of
// the whole control (plain-text mode knows no other formatting).
struct TCharFormat2 {
  UINT cbSize = sizeof(TCharFormat2);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  COLORREF crTextColor = 0;
};
constexpr DWORD CFM_UNDERLINE = 0x00000004, CFM_COLOR = 0x40000000;
constexpr DWORD CFE_UNDERLINE = 0x00000004, CFE_AUTOCOLOR = 0x40000000;
constexpr WPARAM SCF_DEFAULT = 0x0000, SCF_SELECTION = 0x0001, SCF_ALL = 0x0004;
// EM_SETEVENTMASK bits and EM_SETMARGINS flags.
constexpr LPARAM ENM_NONE = 0, ENM_CHANGE = 0x00000001, ENM_SELCHANGE = 0x00080000, ENM_DRAGDROPDONE = 0x00000010;
constexpr WPARAM EC_LEFTMARGIN = 0x0001, EC_RIGHTMARGIN = 0x0002;
// EM_SETTEXTMODE: plain text is the only mode.
constexpr WPARAM TM_PLAINTEXT = 1;

// Who owns a text interface: validates changes before they happen and hears of
// them afterwards. Notices come after the change is complete.
class ITextControlOwner {
 public:
  virtual ~ITextControlOwner() = default;
  // False refuses the change; NewText is the whole text as it would become.
  virtual bool ValidateTextChange(const String& NewText) = 0;
  virtual void TextChanged() = 0;
  virtual void SelectionChanged() = 0;
  // An insertion was cut (or refused) at the text limit.
  virtual void MaxTextReached() = 0;
  // The view scrolled along SB_HORZ or SB_VERT (by the program, the user or the caret).
  virtual void ViewScrolled(int Bar) { (void)Bar; }
};

// The text interface. The logic (normalisation, limit, case, password, undo
// bookkeeping, line API) lives here once; an implementation provides storage,
// selection and the undo history of its own text.
class ITextControl {
 public:
  ITextControl() = default;
  ITextControl(const ITextControl&) = delete;
  ITextControl& operator=(const ITextControl&) = delete;
  virtual ~ITextControl() { fLiveness->alive = false; }

  void SetOwner(ITextControlOwner* Owner) { fOwner = Owner; }

  // The real text (also in password mode: this is the owner's own query).
  String Text() const;
  // Replaces everything; empties the undo history, clears the modify flag and puts the caret at 0.
  void SetText(const String& Value);
  int TextLength() const { return static_cast<int>(Chars().size()); }
  // What an outsider may see: every character masked in password mode.
  String DisplayText() const;

  // Selection: Start is the anchor, End the caret; GetSel answers them ordered.
  void GetSel(int& Start, int& End) const;
  // End -1 means the end of the text; Start -1 removes the selection, leaving the caret.
  void SetSel(int Start, int End);
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int Value) { SetSel(Value, Value); }
  void SetSelLength(int Value) { SetSel(SelStart(), SelStart() + std::max(0, Value)); }
  int CaretIndex() const;
  String SelText() const;
  void SetSelText(const String& Value) { ReplaceSel(Value, true); }
  void SelectAll() { SetSel(0, -1); }
  // Replaces the selection; false when refused (read-only, owner veto, limit
  // reached with nothing to insert). A change that cannot be undone empties the undo history.
  bool ReplaceSel(const String& Value, bool CanUndo);
  bool ReplaceRange(int Start, int End, const String& Value, bool CanUndo);

  bool Modified() const { return fModified; }
  void SetModified(bool Value) { fModified = Value; }

  bool CanUndo() const;
  bool Undo();
  bool CanRedo() const;
  bool Redo();
  void EmptyUndoBuffer();

  // In characters; 0 means no limit. A limit below the current length keeps the text.
  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int Value) { fMaxLength = std::max(0, Value); }
  // Any character; 0 for none. Copy and cut are refused while it is set.
  char32_t PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(char32_t Value);
  TEditCharCase CharCase() const { return fCharCase; }
  // Converts the present text too (keeping the modify flag and the selection).
  void SetCharCase(TEditCharCase Value);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value);
  bool MultiLine() const { return fMultiLine; }
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool Value);

  // The formatting rectangle (client coordinates).
  TRect GetRect() const { return fRect; }
  void SetRect(const TRect& Value);
  TColor TextColor() const { return fTextColor; }  // clDefault: the window text colour
  void SetTextColor(TColor Value);
  bool Underline() const { return fUnderline; }
  void SetUnderline(bool Value);
  TColor BackgroundColor() const { return fBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  // A disabled text shows greyed.
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  // The lines' place inside the formatting rectangle.
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment Value);
  // The selection is shown only while the caret is, unless this is off.
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool Value);

  // Lines are the text's own lines (separated by CR LF), not wrapped rows.
  int LineCount() const;
  // Line -1: the caret's line; a line beyond the last answers -1.
  int LineIndex(int Line) const;
  // The length (without the break) of the line holding CharIndex; -1: the caret's line.
  int LineLength(int CharIndex) const;
  String GetLine(int Line) const;
  // CharIndex -1: the caret's line.
  int LineFromChar(int CharIndex) const;

  // The caret's position in client pixels, and the character nearest to a point.
  virtual TPoint PosFromChar(int CharIndex) const = 0;
  virtual int CharFromPos(TPoint Pos) const = 0;
  virtual int FirstVisibleLine() const = 0;
  virtual void ScrollCaret() = 0;
  virtual void LineScroll(int Lines) = 0;
  // A multi-line view's scroll bar as a window's bar reads: vertically rows,
  // horizontally pixels, nMax the last unit (a page of nPage units ends at
  // nMax). False for a single-line text.
  virtual bool GetViewScrollInfo(int Bar, TScrollInfo& Info) const = 0;
  // Scrolls the view as a bar's code asks (SB_LINEUP ... SB_BOTTOM; Pos for
  // SB_THUMBPOSITION and SB_THUMBTRACK).
  virtual void ScrollView(int Bar, int Code, int Pos) = 0;
  virtual void SetBounds(const TRect& ClientRect) = 0;
  virtual void SetFont(const TFont* Font) = 0;
  virtual void SetVisible(bool Value) = 0;
  // WhenNeeded: a bar shows only while the text does not fit.
  virtual void SetScrollBars(bool Horizontal, bool Vertical, bool WhenNeeded = false) = 0;
  // Shows the text inside the client area of a window (nullptr: no window).
  // OnDemand: what shows the text there is made only once something needs it
  // (characters or a caret to show, scroll bars, a query of positions or
  // scrolling); until then the window's paint draws, through
  // DrawWithoutWidget, the pixels it would show.
  virtual void AttachWindow(HWND Host, bool OnDemand) = 0;
  // Draws the text's part of the window's client area on the window's DC
  // while nothing of its own shows it there; false when something does (or
  // there is no window).
  virtual bool DrawWithoutWidget(HDC) { return false; }
  // The caret is shown while the owning window has the keyboard focus.
  virtual void ShowCaret(bool Visible) = 0;

  // The edit operations of the keyboard and the menus; false when refused.
  bool CanCopy() const { return fPasswordChar == 0 && SelLength() > 0; }
  bool CanCut() const { return CanCopy() && !fReadOnly; }
  bool DeleteSelection();

 protected:
  explicit ITextControl(bool MultiLine) : fMultiLine(MultiLine) {}

  // Storage of an implementation, in characters with CR LF breaks.
  virtual const std::u32string& Chars() const = 0;
  // Replaces [Start, End) with Text and leaves the selection at (Anchor, Caret).
  // Undoable changes go into the implementation's undo history as one step.
  virtual void Store(int Start, int End, const std::u32string& Text, bool Undoable, int Anchor, int Caret) = 0;
  virtual void StoreAll(const std::u32string& Text) = 0;  // empties the history
  virtual void StoreSel(int Anchor, int Caret) = 0;
  virtual int StoredAnchor() const = 0;
  virtual int StoredCaret() const = 0;
  virtual bool StoreUndo() = 0;
  virtual bool StoreRedo() = 0;
  virtual void StoreEmptyUndo() = 0;
  // Presentation settings changed (password, colours, rectangle, read-only, wrap).
  virtual void PresentationChanged() {}

  ITextControlOwner* Owner() const { return fOwner; }

 private:
  struct TStep {
    int start;
    int oldLength;
    int newLength;
  };
  std::u32string Normalize(const String& Value) const;
  int Clamp(int Index) const;
  void NotifySel(int OldAnchor, int OldCaret);
  // Tells the owner that the text and then the selection changed (after a
  // cut at the limit first); false when a handler freed the text on the way.
  bool NotifyChanged(bool ACut = false);
  bool Apply(int Start, int End, std::u32string Text, bool CanUndo);

  ITextControlOwner* fOwner = nullptr;
  // Cleared when the text goes: an owner's handler may free it while it tells.
  std::shared_ptr<TLivenessBlock> fLiveness = std::make_shared<TLivenessBlock>();
  bool fMultiLine = false;
  bool fWordWrap = true;
  bool fModified = false;
  bool fApplying = false;
  int fMaxLength = 0;
  char32_t fPasswordChar = 0;
  TEditCharCase fCharCase = ecNormal;
  bool fReadOnly = false;
  TRect fRect;
  TColor fTextColor = clDefault;
  bool fUnderline = false;
  TColor fBackgroundColor = clWindow;
  bool fEnabled = true;
  TAlignment fAlignment = taLeftJustify;
  bool fHideSelection = true;
  std::vector<TStep> fUndo, fRedo;
};

// The in-memory model: text in a string, a plain undo history, and fixed
// metrics (8 pixels a character, 16 a line) for the pixel queries.
class TTextModel final : public ITextControl {
 public:
  explicit TTextModel(bool MultiLine);
  ~TTextModel() override;

  TPoint PosFromChar(int CharIndex) const override;
  int CharFromPos(TPoint Pos) const override;
  int FirstVisibleLine() const override { return fTopLine; }
  void ScrollCaret() override;
  void LineScroll(int Lines) override;
  bool GetViewScrollInfo(int Bar, TScrollInfo& Info) const override;
  void ScrollView(int Bar, int Code, int Pos) override;
  void SetBounds(const TRect&) override {}
  void SetFont(const TFont*) override {}
  void SetVisible(bool) override {}
  void SetScrollBars(bool, bool, bool) override {}
  void AttachWindow(HWND, bool) override {}
  void ShowCaret(bool) override {}

 protected:
  const std::u32string& Chars() const override { return fText; }
  void Store(int Start, int End, const std::u32string& Text, bool Undoable, int Anchor, int Caret) override;
  void StoreAll(const std::u32string& Text) override;
  void StoreSel(int Anchor, int Caret) override;
  int StoredAnchor() const override { return fAnchor; }
  int StoredCaret() const override { return fCaret; }
  bool StoreUndo() override;
  bool StoreRedo() override;
  void StoreEmptyUndo() override;

 private:
  struct TEdit {
    int start;
    std::u32string oldText, newText;
    int oldAnchor, oldCaret;
  };
  int VisibleLines() const;
  int LineLeft(int Length) const;
  std::u32string fText;
  int fAnchor = 0, fCaret = 0;
  int fTopLine = 0;
  std::vector<TEdit> fUndo, fRedo;
};

// The Qt implementation: a text document, shown by a text widget inside the
// window given to AttachWindow (on demand: made once something needs it; an
// empty text without caret and scroll bars shows only its background, which
// the window draws until then).
std::unique_ptr<ITextControl> CreateWidgetTextControl(bool MultiLine);

// ---------------------------------------------------------------------------
// The window control
// ---------------------------------------------------------------------------

class TPopupMenu;

// A window that edits text through an ITextControl and answers the edit
// messages. Every paste (keys, context menu, drop) goes through WM_PASTE; a
// drop carries its text in LParam (a const String*), a clipboard paste has 0.
// Changes are announced as CN_COMMAND with EN_CHANGE, EN_SELCHANGE and
// EN_MAXTEXT to the control itself (as reflected notifications).
class TCustomTextControl : public TWinControl, protected ITextControlOwner {
  DECLARE_CLASS(TCustomTextControl, TWinControl)
 public:
  TCustomTextControl(TComponent* AOwner, bool MultiLine);
  ~TCustomTextControl() override;

  // Swaps the text interface (tests give a TTextModel); the text and the
  // settings are carried over.
  void SetTextControl(std::unique_ptr<ITextControl> Control);
  ITextControl& TextControl();

  String Text() const;
  void SetText(const String& v) override;
  int SelStart();
  void SetSelStart(int v);
  int SelLength();
  void SetSelLength(int v);
  String SelText();
  void SetSelText(const String& v);
  void SelectAll();
  bool Modified();
  void SetModified(bool v);
  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int v);
  char32_t PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(char32_t v);
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase v);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool v);
  bool AutoSelect() const { return fAutoSelect; }
  void SetAutoSelect(bool v) { fAutoSelect = v; }
  // Text dropped from a drag (and a drag started from the text) are refused while set.
  bool RefuseDrops() const { return fRefuseDrops; }
  void SetRefuseDrops(bool v) { fRefuseDrops = v; }
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool v);
  // A strip left of the formatting rectangle where a press selects whole lines.
  bool SelectionBar() const { return fSelectionBar; }
  void SetSelectionBar(bool v) { fSelectionBar = v; }
  bool MultiLine() const { return fMultiLine; }

  void Clear() { SetText(String()); }
  void ClearSelection() { Perform(WM_CLEAR); }
  void CopyToClipboard() { Perform(WM_COPY); }
  void CutToClipboard() { Perform(WM_CUT); }
  void PasteFromClipboard() { Perform(WM_PASTE); }
  void Undo() { Perform(EM_UNDO); }
  bool CanUndo() { return Perform(EM_CANUNDO) != 0; }
  void ClearUndo() { Perform(EM_EMPTYUNDOBUFFER); }
  // Text dropped at a client point: placed at the nearest character and pasted
  // through WM_PASTE; false when refused.
  bool DropText(const String& Text, TPoint ClientPos);
  // The editing menu shown on a context click when neither the control nor a parent has a PopupMenu.
  TPopupMenu* EditMenu();

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  const TNotifyEvent& OnSelectionChange() const { return fOnSelectionChange; }
  void SetOnSelectionChange(TNotifyEvent Value) { fOnSelectionChange = std::move(Value); }

  void WndProc(TMessage& Message) override;

 protected:
  virtual void Change();
  virtual void SelectionChange();
  // The owner's say on a change (the text as it would become); true by default.
  virtual bool CanChangeText(const String& NewText);
  void CreateHandleDone() override;
  void DestroyWnd() override;
  void DefaultHandler(TMessage& Message) override;
  void DoEnter() override;
  void Resize() override;
  void FontChanged() override;
  virtual void UpdateFormatRect();
  // Whether the text's widget may wait until something needs it (see
  // ITextControl::AttachWindow). A control whose paint shows a look of its
  // own in the window answers false: the text's widget covers that look.
  virtual bool TextWidgetOnDemand() const { return true; }

  // ITextControlOwner
  bool ValidateTextChange(const String& NewText) override;
  void TextChanged() override;
  void SelectionChanged() override;
  void MaxTextReached() override;
  // Tells the parent window with EN_HSCROLL or EN_VSCROLL in a WM_COMMAND.
  void ViewScrolled(int Bar) override;

 private:
  TNotifyEvent fOnChange;
  TNotifyEvent fOnSelectionChange;
  void HandleKey(TMessage& Message);
  void HandleChar(TMessage& Message);
  void HandleMouse(TMessage& Message);
  void HandleContextMenu(TMessage& Message);
  void MoveCaret(int Index, bool Extend);
  void SyncText();
  void AttachText();
  void ApplySettings(ITextControl& c);
  void EditMenuClick(TObject* Sender);

  bool fMultiLine;
  std::unique_ptr<ITextControl> fControl;
  int fMaxLength = 0;
  char32_t fPasswordChar = 0;
  TEditCharCase fCharCase = ecNormal;
  bool fReadOnly = false;
  bool fAutoSelect = true;
  bool fRefuseDrops = false;
  bool fHideSelection = true;
  bool fSyncing = false;
  bool fSelecting = false;  // a left button drag extends the selection
  bool fSelectionBar = false;
  int fBarAnchorLine = -1;  // the line a press in the selection bar began on
  LPARAM fEventMask = ENM_CHANGE | ENM_SELCHANGE;
  int fLeftMargin = 1, fRightMargin = 1;
  bool fExplicitRect = false;
  TPopupMenu* fEditMenu = nullptr;
};
