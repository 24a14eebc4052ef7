// The text interface's shared logic, the in-memory model, the Qt
// implementation (a text document shown by a plain-text widget) and the edit
// window that answers the edit messages.
#include "platform/gui/TextControl.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiQt_p.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser_p.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TCustomTextControl)

namespace {

bool BreakAt(const std::u32string& t, int i) {
  return i >= 0 && static_cast<size_t>(i) + 1 < t.size() && t[static_cast<size_t>(i)] == U'\r' &&
         t[static_cast<size_t>(i) + 1] == U'\n';
}

// A position between CR and LF belongs before the CR.
int SnapOutOfBreak(const std::u32string& t, int i) { return BreakAt(t, i - 1) ? i - 1 : i; }

String ApplyCase(const String& s, TEditCharCase c) {
  switch (c) {
    case ecUpperCase: return AnsiUpperCase(s);
    case ecLowerCase: return AnsiLowerCase(s);
    default: return s;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// ITextControl
// ---------------------------------------------------------------------------

String ITextControl::Text() const { return Utf32ToUtf8(Chars()); }

String ITextControl::DisplayText() const {
  if (fPasswordChar == 0) return Text();
  return Utf32ToUtf8(std::u32string(Chars().size(), fPasswordChar));
}

std::u32string ITextControl::Normalize(const String& Value) const {
  const std::u32string in = Utf8ToUtf32(ApplyCase(Value, fCharCase));
  std::u32string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char32_t c = in[i];
    if (c == U'\r' || c == U'\n') {
      if (!fMultiLine) break;
      out += U"\r\n";
      if (c == U'\r' && i + 1 < in.size() && in[i + 1] == U'\n') ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

int ITextControl::Clamp(int Index) const {
  const int len = TextLength();
  return SnapOutOfBreak(Chars(), std::clamp(Index, 0, len));
}

void ITextControl::SetText(const String& Value) {
  if (fApplying) return;
  const std::u32string t = Normalize(Value);
  fApplying = true;
  try {
    StoreAll(t);
    StoreSel(0, 0);
  } catch (...) {
    fApplying = false;
    throw;
  }
  fApplying = false;
  fUndo.clear();
  fRedo.clear();
  fModified = false;
  NotifyChanged();
}

void ITextControl::GetSel(int& Start, int& End) const {
  Start = std::min(StoredAnchor(), StoredCaret());
  End = std::max(StoredAnchor(), StoredCaret());
}

int ITextControl::SelStart() const { return std::min(StoredAnchor(), StoredCaret()); }
int ITextControl::SelLength() const { return std::abs(StoredCaret() - StoredAnchor()); }
int ITextControl::CaretIndex() const { return StoredCaret(); }

String ITextControl::SelText() const {
  return Utf32ToUtf8(Chars().substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())));
}

void ITextControl::NotifySel(int OldAnchor, int OldCaret) {
  if (fOwner && (OldAnchor != StoredAnchor() || OldCaret != StoredCaret())) fOwner->SelectionChanged();
}

void ITextControl::SetSel(int Start, int End) {
  const int len = TextLength();
  if (End < 0 || End > len) End = len;
  if (Start == -1) Start = End = StoredCaret();
  const int a0 = StoredAnchor(), c0 = StoredCaret();
  StoreSel(Clamp(Start), Clamp(End));
  NotifySel(a0, c0);
}

bool ITextControl::ReplaceSel(const String& Value, bool CanUndo) {
  return Apply(SelStart(), SelStart() + SelLength(), Normalize(Value), CanUndo);
}

bool ITextControl::ReplaceRange(int Start, int End, const String& Value, bool CanUndo) {
  return Apply(Start, End, Normalize(Value), CanUndo);
}

bool ITextControl::Apply(int Start, int End, std::u32string Text, bool CanUndo) {
  if (fApplying) return false;
  const std::u32string& cur = Chars();
  Start = Clamp(Start);
  End = Clamp(End);
  if (Start > End) std::swap(Start, End);
  bool cut = false;
  if (fMaxLength > 0) {
    const int room = std::max(0, fMaxLength - (static_cast<int>(cur.size()) - (End - Start)));
    if (static_cast<int>(Text.size()) > room) {
      Text.resize(static_cast<size_t>(room));
      // Never keep half a line break.
      if (!Text.empty() && Text.back() == U'\r') Text.pop_back();
      cut = true;
    }
  }
  if (Start == End && Text.empty()) {
    if (cut && fOwner) fOwner->MaxTextReached();
    return false;
  }
  if (fOwner) {
    std::u32string next = cur;
    next.replace(static_cast<size_t>(Start), static_cast<size_t>(End - Start), Text);
    if (!fOwner->ValidateTextChange(Utf32ToUtf8(next))) return false;
  }
  const int caret = Start + static_cast<int>(Text.size());
  const std::u32string old = cur.substr(static_cast<size_t>(Start), static_cast<size_t>(End - Start));
  fApplying = true;
  try {
    Store(Start, End, Text, CanUndo, caret, caret);
  } catch (...) {
    fApplying = false;
    throw;
  }
  fApplying = false;
  if (CanUndo) {
    fUndo.push_back(TStep{Start, static_cast<int>(old.size()), static_cast<int>(Text.size())});
    fRedo.clear();
  } else {
    // Older steps name positions of a text that no longer exists.
    fUndo.clear();
    fRedo.clear();
    StoreEmptyUndo();
  }
  fModified = true;
  NotifyChanged(cut);
  return true;
}

bool ITextControl::NotifyChanged(bool ACut) {
  if (!fOwner) return true;
  const std::shared_ptr<TLivenessBlock> alive = fLiveness;
  if (ACut) fOwner->MaxTextReached();
  if (!alive->alive) return false;
  fOwner->TextChanged();
  if (!alive->alive) return false;
  fOwner->SelectionChanged();
  return alive->alive;
}

bool ITextControl::DeleteSelection() {
  if (fReadOnly || SelLength() == 0) return false;
  return Apply(SelStart(), SelStart() + SelLength(), std::u32string(), true);
}

bool ITextControl::CanUndo() const { return !fUndo.empty(); }
bool ITextControl::CanRedo() const { return !fRedo.empty(); }

bool ITextControl::Undo() {
  if (fApplying || fReadOnly || fUndo.empty()) return false;
  fApplying = true;
  bool ok = false;
  try {
    ok = StoreUndo();
  } catch (...) {
    fApplying = false;
    throw;
  }
  fApplying = false;
  if (!ok) {
    EmptyUndoBuffer();
    return false;
  }
  const TStep s = fUndo.back();
  fUndo.pop_back();
  fRedo.push_back(s);
  StoreSel(s.start, s.start + s.oldLength);
  fModified = true;
  NotifyChanged();
  return true;
}

bool ITextControl::Redo() {
  if (fApplying || fReadOnly || fRedo.empty()) return false;
  fApplying = true;
  bool ok = false;
  try {
    ok = StoreRedo();
  } catch (...) {
    fApplying = false;
    throw;
  }
  fApplying = false;
  if (!ok) {
    EmptyUndoBuffer();
    return false;
  }
  const TStep s = fRedo.back();
  fRedo.pop_back();
  fUndo.push_back(s);
  StoreSel(s.start + s.newLength, s.start + s.newLength);
  fModified = true;
  NotifyChanged();
  return true;
}

void ITextControl::EmptyUndoBuffer() {
  fUndo.clear();
  fRedo.clear();
  StoreEmptyUndo();
}

void ITextControl::SetPasswordChar(char32_t Value) {
  if (fPasswordChar == Value) return;
  fPasswordChar = Value;
  PresentationChanged();
}

void ITextControl::SetCharCase(TEditCharCase Value) {
  fCharCase = Value;
  if (Value == ecNormal) return;
  const String now = Text();
  const String converted = ApplyCase(now, Value);
  if (converted == now) return;
  const int a = StoredAnchor(), c = StoredCaret();
  const bool modified = fModified;
  SetText(converted);
  fModified = modified;
  SetSel(a, c);
}

void ITextControl::SetReadOnly(bool Value) {
  if (fReadOnly == Value) return;
  fReadOnly = Value;
  PresentationChanged();
}

void ITextControl::SetWordWrap(bool Value) {
  if (fWordWrap == Value) return;
  fWordWrap = Value;
  PresentationChanged();
}

void ITextControl::SetRect(const TRect& Value) {
  if (fRect == Value) return;
  fRect = Value;
  PresentationChanged();
}

void ITextControl::SetTextColor(TColor Value) {
  if (fTextColor == Value) return;
  fTextColor = Value;
  PresentationChanged();
}

void ITextControl::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  PresentationChanged();
}

void ITextControl::SetUnderline(bool Value) {
  if (fUnderline == Value) return;
  fUnderline = Value;
  PresentationChanged();
}

void ITextControl::SetAlignment(TAlignment Value) {
  if (fAlignment == Value) return;
  fAlignment = Value;
  PresentationChanged();
}

void ITextControl::SetHideSelection(bool Value) {
  if (fHideSelection == Value) return;
  fHideSelection = Value;
  PresentationChanged();
}

void ITextControl::SetBackgroundColor(TColor Value) {
  if (fBackgroundColor == Value) return;
  fBackgroundColor = Value;
  PresentationChanged();
}

int ITextControl::LineCount() const {
  const std::u32string& t = Chars();
  int n = 1;
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i] == U'\r' && t[i + 1] == U'\n') ++n;
  return n;
}

int ITextControl::LineIndex(int Line) const {
  if (Line == -1) Line = LineFromChar(-1);
  if (Line < 0) return -1;
  const std::u32string& t = Chars();
  int line = 0;
  if (Line == 0) return 0;
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i] == U'\r' && t[i + 1] == U'\n' && ++line == Line) return static_cast<int>(i) + 2;
  return -1;
}

int ITextControl::LineFromChar(int CharIndex) const {
  if (CharIndex < 0) CharIndex = StoredCaret();
  const std::u32string& t = Chars();
  const size_t end = std::min(static_cast<size_t>(CharIndex), t.size());
  int line = 0;
  for (size_t i = 0; i + 1 < t.size() && i + 2 <= end; ++i)
    if (t[i] == U'\r' && t[i + 1] == U'\n') ++line;
  return line;
}

int ITextControl::LineLength(int CharIndex) const {
  const int start = LineIndex(LineFromChar(CharIndex));
  const std::u32string& t = Chars();
  int end = start;
  while (end < static_cast<int>(t.size()) && !BreakAt(t, end)) ++end;
  return end - start;
}

String ITextControl::GetLine(int Line) const {
  const int start = LineIndex(Line);
  if (start < 0) return String();
  const std::u32string& t = Chars();
  int end = start;
  while (end < static_cast<int>(t.size()) && !BreakAt(t, end)) ++end;
  return Utf32ToUtf8(std::u32string_view(t).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

// ---------------------------------------------------------------------------
// TTextModel
// ---------------------------------------------------------------------------

namespace {
constexpr int kModelCharWidth = 8, kModelLineHeight = 16;
}

TTextModel::TTextModel(bool MultiLine) : ITextControl(MultiLine) {}
TTextModel::~TTextModel() = default;

void TTextModel::Store(int Start, int End, const std::u32string& Text, bool Undoable, int Anchor, int Caret) {
  if (Undoable) {
    fUndo.push_back(TEdit{Start, fText.substr(static_cast<size_t>(Start), static_cast<size_t>(End - Start)), Text,
                          fAnchor, fCaret});
    fRedo.clear();
  }
  fText.replace(static_cast<size_t>(Start), static_cast<size_t>(End - Start), Text);
  fAnchor = Anchor;
  fCaret = Caret;
}

void TTextModel::StoreAll(const std::u32string& Text) {
  fText = Text;
  fUndo.clear();
  fRedo.clear();
  fAnchor = fCaret = 0;
}

void TTextModel::StoreSel(int Anchor, int Caret) {
  fAnchor = Anchor;
  fCaret = Caret;
}

bool TTextModel::StoreUndo() {
  if (fUndo.empty()) return false;
  TEdit e = fUndo.back();
  fUndo.pop_back();
  fText.replace(static_cast<size_t>(e.start), e.newText.size(), e.oldText);
  fRedo.push_back(std::move(e));
  return true;
}

bool TTextModel::StoreRedo() {
  if (fRedo.empty()) return false;
  TEdit e = fRedo.back();
  fRedo.pop_back();
  fText.replace(static_cast<size_t>(e.start), e.oldText.size(), e.newText);
  fUndo.push_back(std::move(e));
  return true;
}

void TTextModel::StoreEmptyUndo() {
  fUndo.clear();
  fRedo.clear();
}

int TTextModel::VisibleLines() const { return std::max(1, GetRect().Height() / kModelLineHeight); }

// Where a line of Length characters starts: a line that fits is placed by
// the alignment, a wider one starts at the left.
int TTextModel::LineLeft(int Length) const {
  const int free = GetRect().Width() - Length * kModelCharWidth;
  if (free <= 0) return GetRect().Left;
  switch (Alignment()) {
    case taRightJustify: return GetRect().Left + free;
    case taCenter: return GetRect().Left + free / 2;
    default: return GetRect().Left;
  }
}

TPoint TTextModel::PosFromChar(int CharIndex) const {
  const int line = LineFromChar(std::max(0, CharIndex));
  const int start = LineIndex(line);
  const int col = std::max(0, CharIndex) - start;
  return TPoint(LineLeft(LineLength(start)) + col * kModelCharWidth,
                GetRect().Top + (line - fTopLine) * kModelLineHeight);
}

int TTextModel::CharFromPos(TPoint Pos) const {
  const int line = std::clamp(fTopLine + (Pos.Y - GetRect().Top) / kModelLineHeight, 0, LineCount() - 1);
  const int start = LineIndex(line);
  const int col = std::max(0, (Pos.X - LineLeft(LineLength(start)) + kModelCharWidth / 2) / kModelCharWidth);
  return start + std::min(col, LineLength(start));
}

void TTextModel::ScrollCaret() {
  const int line = LineFromChar(-1);
  if (line < fTopLine) fTopLine = line;
  else if (line >= fTopLine + VisibleLines()) fTopLine = line - VisibleLines() + 1;
}

void TTextModel::LineScroll(int Lines) { ScrollView(SB_VERT, SB_THUMBPOSITION, fTopLine + Lines); }

namespace {
// The position a bar's code asks for, within Min .. Max - Page + 1.
int ScrolledPosition(int Code, int Pos, int Current, int Min, int Max, int Page) {
  const int last = std::max(Min, Max - std::max(Page, 1) + 1);
  int next = Current;
  switch (Code) {
    case SB_LINEUP: next = Current - 1; break;
    case SB_LINEDOWN: next = Current + 1; break;
    case SB_PAGEUP: next = Current - std::max(Page, 1); break;
    case SB_PAGEDOWN: next = Current + std::max(Page, 1); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = Pos; break;
    case SB_TOP: next = Min; break;
    case SB_BOTTOM: next = last; break;
    default: break;
  }
  return std::clamp(next, Min, last);
}
}  // namespace

bool TTextModel::GetViewScrollInfo(int Bar, TScrollInfo& Info) const {
  if (!MultiLine()) return false;
  Info.nMin = 0;
  Info.nMax = Bar == SB_VERT ? std::max(LineCount() - 1, 0) : 0;
  Info.nPage = Bar == SB_VERT ? static_cast<UINT>(VisibleLines()) : 0;
  Info.nPos = Bar == SB_VERT ? fTopLine : 0;
  return true;
}

void TTextModel::ScrollView(int Bar, int Code, int Pos) {
  if (Bar != SB_VERT) return;
  // A line past the page stays reachable, as LineScroll always allowed.
  const int top = ScrolledPosition(Code, Pos, fTopLine, 0, std::max(LineCount() - 1, 0), 1);
  if (top == fTopLine) return;
  fTopLine = top;
  if (Owner()) Owner()->ViewScrolled(SB_VERT);
}

// ---------------------------------------------------------------------------
// The Qt implementation
// ---------------------------------------------------------------------------

namespace {

QString ToQString(const std::u32string& s) {
  QString out;
  out.reserve(static_cast<int>(s.size()));
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == U'\r' && i + 1 < s.size() && s[i + 1] == U'\n') {
      out.append(QChar('\n'));
      ++i;
    } else {
      const char32_t c = s[i];
      out.append(QString::fromUcs4(&c, 1));
    }
  }
  return out;
}

class TWidgetTextControl final : public ITextControl {
 public:
  explicit TWidgetTextControl(bool MultiLine) : ITextControl(MultiLine) {}
  ~TWidgetTextControl() override { AttachWindow(nullptr, false); }

  void AttachWindow(HWND Host, bool OnDemand) override {
    // The widget may be gone already with the window's client widget.
    delete fWidget.data();
    fWidget = nullptr;
    fHost = Host;
    if (!Host) return;
    if (!OnDemand || NeedsWidget()) {
      MakeWidget();
      return;
    }
    // The window's next paint draws what the widget would show.
    fDrawn = DrawnLook();
    InvalidateRect(Host, nullptr, true);
  }

  bool DrawWithoutWidget(HDC DC) override {
    if (fWidget || !fHost) return false;
    const TDrawnLook look = DrawnLook();
    fDrawn = look;
    TRect client, r;
    GetClientRect(fHost, client);
    if (look.visible && IntersectRect(r, look.bounds, client)) {
      HBRUSH brush = CreateSolidBrush(look.color);
      FillRect(DC, r, brush);
      DeleteObject(brush);
    }
    return true;
  }

  void ShowCaret(bool Visible) override {
    fCaretVisible = Visible;
    ShowText();
  }

  TPoint PosFromChar(int CharIndex) const override {
    QPlainTextEdit* w = Widget();
    if (!w) return TPoint(GetRect().Left, GetRect().Top);
    QTextCursor c(ShownDoc());
    c.setPosition(ShownPos(std::clamp(CharIndex, 0, TextLength())));
    const QRect r = w->cursorRect(c);
    return TPoint(r.left() + w->x(), r.top() + w->y());
  }

  int CharFromPos(TPoint Pos) const override {
    QPlainTextEdit* w = Widget();
    if (!w) return 0;
    const QTextCursor c = w->cursorForPosition(QPoint(Pos.X - w->x(), Pos.Y - w->y()));
    return FromShownPos(c.position());
  }

  int FirstVisibleLine() const override {
    QPlainTextEdit* w = Widget();
    return w && w->verticalScrollBar() ? w->verticalScrollBar()->value() : 0;
  }
  void ScrollCaret() override {
    if (QPlainTextEdit* w = Widget()) w->ensureCursorVisible();
  }
  void LineScroll(int Lines) override {
    QPlainTextEdit* w = Widget();
    if (w && w->verticalScrollBar()) w->verticalScrollBar()->setValue(w->verticalScrollBar()->value() + Lines);
  }
  bool GetViewScrollInfo(int ABar, TScrollInfo& Info) const override {
    if (!MultiLine()) return false;
    Info.nMin = Info.nMax = Info.nPos = 0;
    Info.nPage = 0;
    if (const QScrollBar* b = Bar(ABar)) {
      Info.nMin = b->minimum();
      Info.nMax = b->maximum() + b->pageStep() - 1;
      Info.nPage = static_cast<UINT>(std::max(b->pageStep(), 0));
      Info.nPos = b->value();
    }
    return true;
  }
  void ScrollView(int ABar, int Code, int Pos) override {
    if (QScrollBar* b = Bar(ABar))
      b->setValue(ScrolledPosition(Code, Pos, b->value(), b->minimum(), b->maximum() + b->pageStep() - 1,
                                   b->pageStep()));
  }
  void SetBounds(const TRect& ClientRect) override {
    fBounds = ClientRect;
    PlaceWidget();
  }
  void SetFont(const TFont* Font) override {
    if (!Font) return;
    QFont f = FontToQFont(*Font);
    f.setUnderline(Underline());
    SetDocFont(f);
  }
  void SetVisible(bool Value) override {
    fVisible = Value;
    if (fWidget) fWidget->setVisible(Value);
    else LookChanged();
  }
  void SetScrollBars(bool Horizontal, bool Vertical, bool WhenNeeded) override {
    if (!MultiLine()) return;
    const Qt::ScrollBarPolicy shown = WhenNeeded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    fHorizontalBar = Horizontal ? shown : Qt::ScrollBarAlwaysOff;
    fVerticalBar = Vertical ? shown : Qt::ScrollBarAlwaysOff;
    if (fWidget) {
      fWidget->setHorizontalScrollBarPolicy(fHorizontalBar);
      fWidget->setVerticalScrollBarPolicy(fVerticalBar);
    } else {
      WidgetIfNeeded();
    }
  }

 protected:
  const std::u32string& Chars() const override {
    if (fDirty && fDoc) {
      const QString raw = fDoc->toRawText();
      fCache.clear();
      fCache.reserve(static_cast<size_t>(raw.size()));
      for (char32_t c : raw.toUcs4()) {
        if (c == 0x2029 || c == 0x2028) fCache += U"\r\n";
        else fCache.push_back(c);
      }
      fDirty = false;
    }
    return fCache;
  }

  void Store(int Start, int End, const std::u32string& Text, bool Undoable, int Anchor, int Caret) override {
    QTextCursor c(&Doc());
    c.setPosition(DocPos(Start));
    c.setPosition(DocPos(End), QTextCursor::KeepAnchor);
    const QString q = ToQString(Text);
    if (!Undoable) fDoc->setUndoRedoEnabled(false);
    c.beginEditBlock();
    if (q.isEmpty()) c.removeSelectedText();
    else c.insertText(q);
    c.endEditBlock();
    if (!Undoable) fDoc->setUndoRedoEnabled(true);
    fDirty = true;
    StoreSel(Anchor, Caret);
  }

  void StoreAll(const std::u32string& Text) override {
    // An empty text without a document needs none.
    if (fDoc || !Text.empty()) {
      Doc().setPlainText(ToQString(Text));
      fDoc->clearUndoRedoStacks();
      fDirty = true;
    }
    fAnchor = fCaret = 0;
    ShowText();
  }

  void StoreSel(int Anchor, int Caret) override {
    fAnchor = Anchor;
    fCaret = Caret;
    ShowText();
  }
  int StoredAnchor() const override { return fAnchor; }
  int StoredCaret() const override { return fCaret; }

  bool StoreUndo() override {
    if (!fDoc || !fDoc->isUndoAvailable()) return false;
    fDoc->undo();
    fDirty = true;
    return true;
  }
  bool StoreRedo() override {
    if (!fDoc || !fDoc->isRedoAvailable()) return false;
    fDoc->redo();
    fDirty = true;
    return true;
  }
  void StoreEmptyUndo() override {
    if (fDoc) fDoc->clearUndoRedoStacks();
  }

  void PresentationChanged() override {
    if (!fWidget) {
      LookChanged();
      return;
    }
    QTextDocument* shown = ShownDoc();
    if (fWidget->document() != shown) fWidget->setDocument(shown);
    fWidget->setLineWrapMode(MultiLine() && WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QTextOption option = Doc().defaultTextOption();
    const Qt::Alignment align = Alignment() == taRightJustify ? Qt::AlignRight
                                : Alignment() == taCenter     ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
    if (option.alignment() != align) {
      option.setAlignment(align);
      fDoc->setDefaultTextOption(option);
      if (fMaskDoc) {
        QTextOption maskOption = fMaskDoc->defaultTextOption();
        maskOption.setAlignment(align);
        fMaskDoc->setDefaultTextOption(maskOption);
      }
    }
    QPalette p = fWidget->palette();
    p.setColor(QPalette::Base, ColorToQColor(BaseColor()));
    p.setColor(QPalette::Text,
               ColorToQColor(!Enabled() ? clGrayText : TextColor() == clDefault ? clWindowText : TextColor()));
    // A selection shows in the system's colours, as in the layer's lists and menus.
    p.setColor(QPalette::Highlight, ColorToQColor(clHighlight));
    p.setColor(QPalette::HighlightedText, ColorToQColor(clHighlightText));
    fWidget->setPalette(p);
    QFont f = Doc().defaultFont();
    if (f.underline() != Underline()) {
      f.setUnderline(Underline());
      SetDocFont(f);
    }
    PlaceWidget();
    ShowText();
  }

 private:
  // What the window shows of the text while it has no widget: the widget's
  // background over the widget's place, for a text that shows nothing else.
  struct TDrawnLook {
    bool visible = false;
    TRect bounds;
    COLORREF color = 0;
    bool operator==(const TDrawnLook&) const = default;
  };
  TColor BaseColor() const { return Enabled() ? BackgroundColor() : clBtnFace; }
  TRect WidgetBounds() const { return GetRect().IsEmpty() ? fBounds : GetRect(); }
  TDrawnLook DrawnLook() const { return TDrawnLook{fVisible, WidgetBounds(), ColorToRGB(BaseColor())}; }

  // Characters, a caret or scroll bars show only through the widget.
  bool NeedsWidget() const {
    return fCaretVisible || !Chars().empty() || fHorizontalBar != Qt::ScrollBarAlwaysOff ||
           fVerticalBar != Qt::ScrollBarAlwaysOff;
  }
  void WidgetIfNeeded() {
    if (fHost && !fWidget && NeedsWidget()) MakeWidget();
  }
  // The widget, made first for a reader of what only it knows (positions,
  // scrolling); nullptr without a window.
  QPlainTextEdit* Widget() const {
    if (!fWidget && fHost) const_cast<TWidgetTextControl*>(this)->MakeWidget();
    return fWidget.data();
  }
  QScrollBar* Bar(int ABar) const {
    QPlainTextEdit* w = Widget();
    if (!w) return nullptr;
    return ABar == SB_VERT ? w->verticalScrollBar() : ABar == SB_HORZ ? w->horizontalScrollBar() : nullptr;
  }
  // Without a widget, a changed look is drawn anew by the window.
  void LookChanged() {
    if (!fHost || fWidget) return;
    const TDrawnLook look = DrawnLook();
    if (look == fDrawn) return;
    fDrawn = look;
    InvalidateRect(fHost, nullptr, true);
  }

  void MakeWidget() {
    QWidget* client = WindowClientWidget(fHost);
    if (!client) return;
    fWidget = new QPlainTextEdit(client);
    // Input reaches the text through the window's messages only.
    fWidget->setFocusPolicy(Qt::NoFocus);
    fWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    fWidget->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    fWidget->setAcceptDrops(false);
    fWidget->setContextMenuPolicy(Qt::NoContextMenu);
    fWidget->setFrameShape(QFrame::NoFrame);
    fWidget->setUndoRedoEnabled(true);
    fWidget->setHorizontalScrollBarPolicy(fHorizontalBar);
    fWidget->setVerticalScrollBarPolicy(fVerticalBar);
    // Input never gives the widget Qt's focus, so the caret is a thin bar of our own.
    fCaretBar = new QWidget(fWidget->viewport());
    fCaretBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    fCaretBar->setAutoFillBackground(true);
    // Filled in its own colour: a child of the text's viewport would take the viewport's
    // background role and paint the text's background over the character at the caret.
    fCaretBar->setBackgroundRole(QPalette::Window);
    QPalette cp = fCaretBar->palette();
    cp.setColor(QPalette::Window, Qt::black);
    fCaretBar->setPalette(cp);
    fCaretBar->hide();
    QObject::connect(fWidget->verticalScrollBar(), &QScrollBar::valueChanged, fWidget, [this] {
      PlaceCaret();
      if (Owner()) Owner()->ViewScrolled(SB_VERT);
    });
    QObject::connect(fWidget->horizontalScrollBar(), &QScrollBar::valueChanged, fWidget, [this] {
      PlaceCaret();
      if (Owner()) Owner()->ViewScrolled(SB_HORZ);
    });
    PresentationChanged();
    fWidget->setVisible(fVisible);
  }

  QTextDocument* ShownDoc() const { return PasswordChar() ? MaskDoc() : &Doc(); }

  // The document of the text is made once the text holds characters or
  // something shows it, with the font last given.
  QTextDocument& Doc() const {
    if (!fDoc) {
      fDoc = std::make_unique<QTextDocument>();
      fDoc->setDocumentLayout(new QPlainTextDocumentLayout(fDoc.get()));
      if (fFont) fDoc->setDefaultFont(*fFont);
    }
    return *fDoc;
  }

  // The document of password characters is made only for a control that
  // shows one, with the font last given and the text document's alignment.
  QTextDocument* MaskDoc() const {
    if (!fMaskDoc) {
      fMaskDoc = std::make_unique<QTextDocument>();
      fMaskDoc->setDocumentLayout(new QPlainTextDocumentLayout(fMaskDoc.get()));
      fMaskDoc->setUndoRedoEnabled(false);
      if (fFont) fMaskDoc->setDefaultFont(*fFont);
      QTextOption maskOption = fMaskDoc->defaultTextOption();
      maskOption.setAlignment(Doc().defaultTextOption().alignment());
      fMaskDoc->setDefaultTextOption(maskOption);
    }
    return fMaskDoc.get();
  }
  void SetDocFont(const QFont& Font) {
    fFont = Font;
    if (fDoc) fDoc->setDefaultFont(Font);
    if (fMaskDoc) fMaskDoc->setDefaultFont(Font);
  }

  // Document positions count UTF-16 units and one position per paragraph break.
  int DocPos(int Index) const {
    const std::u32string& t = Chars();
    int pos = 0;
    for (int i = 0; i < Index && i < static_cast<int>(t.size()); ++i) {
      if (BreakAt(t, i)) {
        ++pos;
        ++i;
      } else {
        pos += t[static_cast<size_t>(i)] > 0xFFFF ? 2 : 1;
      }
    }
    return pos;
  }
  int FromDocPos(int Pos) const {
    const std::u32string& t = Chars();
    int pos = 0, i = 0;
    while (i < static_cast<int>(t.size()) && pos < Pos) {
      if (BreakAt(t, i)) {
        ++pos;
        i += 2;
      } else {
        pos += t[static_cast<size_t>(i)] > 0xFFFF ? 2 : 1;
        ++i;
      }
    }
    return i;
  }
  // The mask document has one (BMP) character per character of the text.
  int ShownPos(int Index) const { return PasswordChar() ? Index : DocPos(Index); }
  int FromShownPos(int Pos) const { return PasswordChar() ? std::clamp(Pos, 0, TextLength()) : FromDocPos(Pos); }

  void PlaceWidget() {
    if (!fWidget) {
      LookChanged();
      return;
    }
    fWidget->setGeometry(RectToQRect(WidgetBounds()));
  }

  void ShowText() {
    if (!fWidget) {
      // A text that now shows something gets its widget, which shows it.
      WidgetIfNeeded();
      return;
    }
    if (PasswordChar()) {
      const char32_t pc = PasswordChar() > 0xFFFF ? U'*' : PasswordChar();
      const QString mask(static_cast<int>(Chars().size()), QChar(static_cast<char16_t>(pc)));
      if (MaskDoc()->toRawText() != mask) fMaskDoc->setPlainText(mask);
    }
    QTextCursor c(ShownDoc());
    // Without the caret a hidden selection shows as none.
    const bool shown = fCaretVisible || !HideSelection();
    c.setPosition(ShownPos(shown ? fAnchor : fCaret));
    c.setPosition(ShownPos(fCaret), QTextCursor::KeepAnchor);
    fWidget->setTextCursor(c);
    PlaceCaret();
  }

  void PlaceCaret() {
    if (!fCaretBar) return;
    if (!fCaretVisible || !fWidget) {
      fCaretBar->hide();
      return;
    }
    const QRect r = fWidget->cursorRect();
    fCaretBar->setGeometry(r.left(), r.top(), 1, r.height());
    fCaretBar->show();
    fCaretBar->raise();
  }

  mutable std::unique_ptr<QTextDocument> fDoc;
  mutable std::unique_ptr<QTextDocument> fMaskDoc;
  std::optional<QFont> fFont;
  // The window the text shows in, and its widget once made.
  HWND fHost = nullptr;
  QPointer<QPlainTextEdit> fWidget;
  QPointer<QWidget> fCaretBar;
  TDrawnLook fDrawn;
  bool fCaretVisible = false;
  bool fVisible = true;
  Qt::ScrollBarPolicy fHorizontalBar = Qt::ScrollBarAlwaysOff, fVerticalBar = Qt::ScrollBarAlwaysOff;
  TRect fBounds;
  int fAnchor = 0, fCaret = 0;
  mutable std::u32string fCache;
  mutable bool fDirty = true;
};

}  // namespace

std::unique_ptr<ITextControl> CreateWidgetTextControl(bool MultiLine) {
  return std::make_unique<TWidgetTextControl>(MultiLine);
}

// ---------------------------------------------------------------------------
// TCustomTextControl
// ---------------------------------------------------------------------------

namespace {
// Tags of the editing menu's items.
enum : NativeInt { tagUndo = -1, tagRedo = -2, tagCut = -3, tagCopy = -4, tagPaste = -5, tagDelete = -6,
                   tagSelectAll = -7, kLineTag = INT_MAX };

bool IsWordChar(char32_t c) {
  return c == U'_' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c >= 0xC0;
}

// The caret positions one character and one word before i; a line break is one step.
int PrevCharIndex(const std::u32string& t, int i) { return i <= 0 ? 0 : (BreakAt(t, i - 2) ? i - 2 : i - 1); }

int PrevWordIndex(const std::u32string& t, int i) {
  i = PrevCharIndex(t, i);
  while (i > 0 && !IsWordChar(t[static_cast<size_t>(i)])) i = PrevCharIndex(t, i);
  while (i > 0 && IsWordChar(t[static_cast<size_t>(i) - 1])) --i;
  return i;
}

// Character codes of Backspace and of Ctrl+Backspace.
constexpr char32_t kBackspaceChar = 0x08, kWordBackspaceChar = 0x7F;
}  // namespace

TCustomTextControl::TCustomTextControl(TComponent* AOwner, bool MultiLine)
    : TWinControl(AOwner), fMultiLine(MultiLine), fControl(CreateWidgetTextControl(MultiLine)) {
  fControl->SetOwner(this);
  SetTabStop(true);
  SetControlStyle(TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csCaptureMouse});
  SetCursor(crIBeam);
  Brush()->SetColor(clWindow);
}

TCustomTextControl::~TCustomTextControl() {
  Destroying();
  if (HandleAllocated()) SetCaretSource(Handle(), nullptr);
  fControl->SetOwner(nullptr);
  fControl->AttachWindow(nullptr, false);
}

ITextControl& TCustomTextControl::TextControl() { return *fControl; }

void TCustomTextControl::SetHideSelection(bool v) {
  fHideSelection = v;
  fControl->SetHideSelection(v);
}

void TCustomTextControl::ApplySettings(ITextControl& c) {
  c.SetEnabled(Enabled());
  c.SetHideSelection(fHideSelection);
  c.SetMaxLength(fMaxLength);
  c.SetPasswordChar(fPasswordChar);
  c.SetCharCase(fCharCase);
  c.SetReadOnly(fReadOnly);
}

void TCustomTextControl::SetTextControl(std::unique_ptr<ITextControl> Control) {
  if (!Control) return;
  const String text = fControl->Text();
  int a = 0, e = 0;
  fControl->GetSel(a, e);
  const bool modified = fControl->Modified();
  fControl->SetOwner(nullptr);
  fControl->AttachWindow(nullptr, false);
  fControl = std::move(Control);
  ApplySettings(*fControl);
  fControl->SetText(text);
  fControl->SetSel(a, e);
  fControl->SetModified(modified);
  fControl->SetOwner(this);
  if (HandleAllocated()) AttachText();
}

String TCustomTextControl::Text() const { return fControl->Text(); }

void TCustomTextControl::SetText(const String& v) {
  if (fControl->Text() == v) return;
  fControl->SetText(v);
  Perform(CM_TEXTCHANGED);
}

int TCustomTextControl::SelStart() { return fControl->SelStart(); }
void TCustomTextControl::SetSelStart(int v) { fControl->SetSelStart(v); }
int TCustomTextControl::SelLength() { return fControl->SelLength(); }
void TCustomTextControl::SetSelLength(int v) { fControl->SetSelLength(v); }
String TCustomTextControl::SelText() { return fControl->SelText(); }
void TCustomTextControl::SetSelText(const String& v) { fControl->ReplaceSel(v, true); }
void TCustomTextControl::SelectAll() { fControl->SelectAll(); }
bool TCustomTextControl::Modified() { return fControl->Modified(); }
void TCustomTextControl::SetModified(bool v) { fControl->SetModified(v); }

void TCustomTextControl::SetMaxLength(int v) {
  fMaxLength = std::max(0, v);
  fControl->SetMaxLength(fMaxLength);
}

void TCustomTextControl::SetPasswordChar(char32_t v) {
  fPasswordChar = v;
  fControl->SetPasswordChar(v);
  SyncText();
  Invalidate();
}

void TCustomTextControl::SetCharCase(TEditCharCase v) {
  fCharCase = v;
  fControl->SetCharCase(v);
}

void TCustomTextControl::SetReadOnly(bool v) {
  fReadOnly = v;
  fControl->SetReadOnly(v);
}

bool TCustomTextControl::DropText(const String& Text, TPoint ClientPos) {
  if (fRefuseDrops || fReadOnly) return false;
  const int at = fControl->CharFromPos(ClientPos);
  fControl->SetSel(at, at);
  String dropped = Text;
  return Perform(WM_PASTE, 0, reinterpret_cast<LPARAM>(&dropped)) != 0;
}

void TCustomTextControl::Change() {
  if (fOnChange) fOnChange(this);
}

void TCustomTextControl::SelectionChange() {
  if (fOnSelectionChange) fOnSelectionChange(this);
}

bool TCustomTextControl::CanChangeText(const String&) { return true; }

bool TCustomTextControl::ValidateTextChange(const String& NewText) { return CanChangeText(NewText); }

void TCustomTextControl::SyncText() {
  // Keeps the control's own copy (what TControl::Text answers) equal to the
  // text; in password mode it holds the mask, so no second plain copy exists.
  const String text = fControl->DisplayText();
  fSyncing = true;
  TMessage m{WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), 0};
  TControl::Dispatch(m);
  fSyncing = false;
}

void TCustomTextControl::TextChanged() {
  SyncText();
  if (fEventMask & ENM_CHANGE)
    Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), HandleAllocated() ? reinterpret_cast<LPARAM>(Handle()) : 0);
}

void TCustomTextControl::SelectionChanged() {
  if (fEventMask & ENM_SELCHANGE)
    Perform(CN_COMMAND, MAKEWPARAM(0, EN_SELCHANGE), HandleAllocated() ? reinterpret_cast<LPARAM>(Handle()) : 0);
}

void TCustomTextControl::ViewScrolled(int Bar) {
  if (!HandleAllocated()) return;
  if (HWND parent = GetParent(Handle()))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(0, Bar == SB_VERT ? EN_VSCROLL : EN_HSCROLL),
                reinterpret_cast<LPARAM>(Handle()));
}

void TCustomTextControl::MaxTextReached() {
  Perform(CN_COMMAND, MAKEWPARAM(0, EN_MAXTEXT), HandleAllocated() ? reinterpret_cast<LPARAM>(Handle()) : 0);
}

void TCustomTextControl::CreateHandleDone() {
  TWinControl::CreateHandleDone();
  // A single-line edit places its text by the alignment style it was made with.
  if (!fMultiLine) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(Handle(), GWL_STYLE));
    fControl->SetAlignment((style & ES_RIGHT) ? taRightJustify : (style & ES_CENTER) ? taCenter : taLeftJustify);
  }
  AttachText();
  if (fMultiLine)
    SetScrollInfoSource(Handle(), [this](int Bar, TScrollInfo& Info) { return fControl->GetViewScrollInfo(Bar, Info); });
}

// The text gets its place, font and formatting rectangle before the window,
// so that what shows it there is set up once.
void TCustomTextControl::AttachText() {
  fControl->SetBounds(ClientRect());
  fControl->SetFont(Font());
  UpdateFormatRect();
  fControl->AttachWindow(Handle(), TextWidgetOnDemand());
}

void TCustomTextControl::DestroyWnd() {
  SetCaretSource(Handle(), nullptr);
  SetScrollInfoSource(Handle(), nullptr);
  fControl->AttachWindow(nullptr, false);
  TWinControl::DestroyWnd();
}

void TCustomTextControl::Resize() {
  fControl->SetBounds(ClientRect());
  UpdateFormatRect();
  TWinControl::Resize();
}

void TCustomTextControl::FontChanged() {
  fControl->SetFont(Font());
  TWinControl::FontChanged();
}

void TCustomTextControl::UpdateFormatRect() {
  if (fExplicitRect) return;
  TRect r = ClientRect();
  r.Left += fLeftMargin;
  r.Right -= fRightMargin;
  if (r.Right < r.Left) r.Right = r.Left;
  fControl->SetRect(r);
}

void TCustomTextControl::DoEnter() {
  // A click places the caret; only keyboard entry selects everything.
  if (fAutoSelect && !ControlState().Contains(csLButtonDown) && !fMultiLine) SelectAll();
  TWinControl::DoEnter();
}

void TCustomTextControl::MoveCaret(int Index, bool Extend) {
  int anchor = Extend ? (fControl->CaretIndex() == fControl->SelStart() ? fControl->SelStart() + fControl->SelLength()
                                                                         : fControl->SelStart())
                      : Index;
  fControl->SetSel(anchor, Index);
  fControl->ScrollCaret();
}

void TCustomTextControl::HandleKey(TMessage& Message) {
  const Word key = static_cast<Word>(Message.WParam);
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  const bool sh = shift.Contains(ssShift), ctrl = shift.Contains(ssCtrl);
  ITextControl& c = *fControl;
  const bool navigation = key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END || key == VK_UP ||
                          key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_DELETE ||
                          key == VK_INSERT;
  if (!navigation) {
    if (ctrl && !shift.Contains(ssAlt)) {
      switch (key) {
        case 'A': c.SelectAll(); return;
        case 'C': Perform(WM_COPY); return;
        case 'X': Perform(WM_CUT); return;
        case 'V': Perform(WM_PASTE); return;
        case 'Z': Perform(sh ? EM_REDO : EM_UNDO); return;
        case 'Y': Perform(EM_REDO); return;
        default: break;
      }
    }
    TWinControl::DefaultHandler(Message);
    return;
  }
  // Only the moving and deleting keys need the characters themselves.
  const std::u32string chars = Utf8ToUtf32(c.Text());
  const int len = static_cast<int>(chars.size());
  const int caret = c.CaretIndex();
  auto prevChar = [&](int i) { return PrevCharIndex(chars, i); };
  auto nextChar = [&](int i) { return i >= len ? len : (BreakAt(chars, i) ? i + 2 : i + 1); };
  auto prevWord = [&](int i) { return PrevWordIndex(chars, i); };
  auto nextWord = [&](int i) {
    while (i < len && IsWordChar(chars[static_cast<size_t>(i)])) ++i;
    while (i < len && !IsWordChar(chars[static_cast<size_t>(i)])) i = nextChar(i);
    return i;
  };
  const int line = c.LineFromChar(caret);
  const int lineStart = c.LineIndex(line);
  switch (key) {
    case VK_LEFT:
      if (!sh && c.SelLength() > 0) MoveCaret(c.SelStart(), false);
      else MoveCaret(ctrl ? prevWord(caret) : prevChar(caret), sh);
      return;
    case VK_RIGHT:
      if (!sh && c.SelLength() > 0) MoveCaret(c.SelStart() + c.SelLength(), false);
      else MoveCaret(ctrl ? nextWord(caret) : nextChar(caret), sh);
      return;
    case VK_HOME: MoveCaret(ctrl ? 0 : lineStart, sh); return;
    case VK_END: MoveCaret(ctrl ? len : lineStart + c.LineLength(lineStart), sh); return;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!fMultiLine) {
        if (key == VK_UP) MoveCaret(prevChar(caret), sh);
        else if (key == VK_DOWN) MoveCaret(nextChar(caret), sh);
        return;
      }
      const int page = std::max(1, c.GetRect().Height() / std::max(1, Font()->Height() < 0 ? -Font()->Height() + 3 : 16));
      const int delta = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -page : page;
      const int target = std::clamp(line + delta, 0, c.LineCount() - 1);
      const int start = c.LineIndex(target);
      MoveCaret(start + std::min(caret - lineStart, c.LineLength(start)), sh);
      return;
    }
    case VK_DELETE:
      if (sh) Perform(WM_CUT);
      else if (ctrl) return;
      else if (fReadOnly) return;
      else if (c.SelLength() > 0) c.DeleteSelection();
      else c.ReplaceRange(caret, nextChar(caret), String(), true);
      return;
    case VK_INSERT:
      if (sh && !ctrl) Perform(WM_PASTE);
      else if (ctrl && !sh) Perform(WM_COPY);
      return;
    default: break;
  }
}

void TCustomTextControl::HandleChar(TMessage& Message) {
  const auto ch = static_cast<char32_t>(Message.WParam & 0xFFFF);
  if (fReadOnly) return;
  // Backspace deletes with its character, so that a key-press handler that
  // refuses or changes the character decides what happens.
  if (ch == kBackspaceChar || ch == kWordBackspaceChar) {
    ITextControl& c = *fControl;
    const int caret = c.CaretIndex();
    if (c.SelLength() > 0) {
      c.DeleteSelection();
    } else if (caret > 0) {
      const std::u32string chars = Utf8ToUtf32(c.Text());
      c.ReplaceRange(ch == kWordBackspaceChar ? PrevWordIndex(chars, caret) : PrevCharIndex(chars, caret), caret,
                     String(), true);
    }
    return;
  }
  if (ch == U'\r') {
    if (fMultiLine && (Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS)) fControl->ReplaceSel("\r\n", true);
    return;
  }
  if (ch == U'\t') {
    if (fMultiLine && (Perform(WM_GETDLGCODE) & DLGC_WANTTAB)) fControl->ReplaceSel("\t", true);
    return;
  }
  if (ch < 0x20 || ch == 0x7F || (ch >= 0xD800 && ch <= 0xDFFF)) return;
  // A change handler may free the control.
  const TWeakRef<TCustomTextControl> alive(this);
  fControl->ReplaceSel(Utf32ToUtf8(std::u32string(1, ch)), true);
  if (alive) fControl->ScrollCaret();
}

void TCustomTextControl::HandleMouse(TMessage& Message) {
  const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  ITextControl& c = *fControl;
  // Whole lines from the anchor line to the line under the point, with their breaks.
  auto selectLines = [&c](int anchorLine, int line) {
    const int first = std::min(anchorLine, line), last = std::max(anchorLine, line);
    const int next = c.LineIndex(last + 1);
    const int end = next >= 0 ? next : c.TextLength();
    if (line < anchorLine) c.SetSel(end, c.LineIndex(first));
    else c.SetSel(c.LineIndex(first), end);
  };
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      if (!Focused() && CanFocus()) SetFocus();
      const int at = c.CharFromPos(p);
      fSelecting = true;
      if (fSelectionBar && !c.GetRect().IsEmpty() && p.X < c.GetRect().Left) {
        fBarAnchorLine = c.LineFromChar(at);
        selectLines(fBarAnchorLine, fBarAnchorLine);
        return;
      }
      fBarAnchorLine = -1;
      MoveCaret(at, (Message.WParam & MK_SHIFT) != 0);
      return;
    }
    case WM_MOUSEMOVE:
      if (!fSelecting || !(Message.WParam & MK_LBUTTON)) return;
      if (fBarAnchorLine >= 0) selectLines(fBarAnchorLine, c.LineFromChar(c.CharFromPos(p)));
      else MoveCaret(c.CharFromPos(p), true);
      return;
    case WM_LBUTTONUP:
      fSelecting = false;
      fBarAnchorLine = -1;
      return;
    case WM_LBUTTONDBLCLK: {
      const std::u32string chars = Utf8ToUtf32(fControl->Text());
      int s = fControl->CharFromPos(p), e = s;
      while (s > 0 && IsWordChar(chars[static_cast<size_t>(s) - 1])) --s;
      while (e < static_cast<int>(chars.size()) && IsWordChar(chars[static_cast<size_t>(e)])) ++e;
      fControl->SetSel(s, e);
      return;
    }
    default: return;
  }
}

TPopupMenu* TCustomTextControl::EditMenu() {
  if (fEditMenu) return fEditMenu;
  fEditMenu = new TPopupMenu(this);
  const struct {
    const char* caption;
    NativeInt tag;
  } items[] = {{"&Rückgängig", tagUndo},   {"&Wiederholen", tagRedo}, {"-", kLineTag},
               {"&Ausschneiden", tagCut},  {"&Kopieren", tagCopy},    {"&Einfügen", tagPaste},
               {"&Löschen", tagDelete},    {"-", kLineTag},             {"Alles &markieren", tagSelectAll}};
  for (const auto& i : items) {
    auto* item = new TMenuItem(fEditMenu);
    item->SetCaption(i.caption);
    item->SetTag(i.tag);
    if (i.tag != kLineTag) item->SetOnClick(TNotifyEvent(this, &TCustomTextControl::EditMenuClick));
    fEditMenu->Items()->Add(item);
  }
  return fEditMenu;
}

void TCustomTextControl::EditMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case tagUndo: Perform(EM_UNDO); break;
    case tagRedo: Perform(EM_REDO); break;
    case tagCut: Perform(WM_CUT); break;
    case tagCopy: Perform(WM_COPY); break;
    case tagPaste: Perform(WM_PASTE); break;
    case tagDelete: Perform(WM_CLEAR); break;
    case tagSelectAll: SelectAll(); break;
    default: break;
  }
}

void TCustomTextControl::HandleContextMenu(TMessage& Message) {
  for (TControl* c = this; c; c = c->Parent())
    if (c->GetPopupMenu()) return;
  TPoint pt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  if (pt.X == -1 && pt.Y == -1) {
    TPoint caret = fControl->PosFromChar(fControl->CaretIndex());
    caret.X = std::min(caret.X, ClientWidth());
    pt = ClientToScreen(caret);
  } else if (!ClientRect().Contains(ScreenToClient(pt))) {
    return;
  }
  TPopupMenu* menu = EditMenu();
  ITextControl& c = *fControl;
  const bool editable = !fReadOnly;
  const bool enabled[] = {c.CanUndo() && editable, c.CanRedo() && editable, true,
                          c.CanCut(), c.CanCopy(), editable && Clipboard()->HasFormat(CF_TEXT),
                          c.SelLength() > 0 && editable, true, c.SelLength() != c.TextLength()};
  for (int i = 0; i < menu->Items()->Count() && i < 9; ++i) menu->Items()->Items(i)->SetEnabled(enabled[i]);
  menu->SetPopupComponent(this);
  menu->Popup(pt.X, pt.Y);
  Message.Result = 1;
}

void TCustomTextControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: HandleKey(Message); return;
    case WM_CHAR:
    case WM_IME_CHAR: HandleChar(Message); return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      HandleMouse(Message);
      TWinControl::DefaultHandler(Message);
      return;
    case WM_CONTEXTMENU:
      HandleContextMenu(Message);
      return;
    case WM_PAINT:
      // Until something shows the text, its pixels are drawn here with the window's.
      if (auto* dc = reinterpret_cast<HDC>(Message.WParam)) {
        if (fControl->DrawWithoutWidget(dc)) return;
      } else if (HandleAllocated()) {
        TPaintStruct ps;
        if (HDC pdc = BeginPaint(Handle(), ps)) fControl->DrawWithoutWidget(pdc);
        EndPaint(Handle(), ps);
        return;
      }
      TWinControl::DefaultHandler(Message);
      return;
    default: TWinControl::DefaultHandler(Message);
  }
}

void TCustomTextControl::WndProc(TMessage& Message) {
  ITextControl& c = *fControl;
  switch (Message.Msg) {
    case WM_SETTEXT:
      if (fSyncing) break;
      c.SetText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.Result = 1;
      Perform(CM_TEXTCHANGED);
      return;
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(c.Text().size());
      return;
    case WM_GETTEXT: {
      if (!Message.LParam || Message.WParam == 0) return;
      // Cut at a character boundary so that the buffer holds valid text.
      const String t = Utf8Truncate(c.Text(), Message.WParam - 1);
      std::memcpy(reinterpret_cast<char*>(Message.LParam), t.data(), t.size());
      reinterpret_cast<char*>(Message.LParam)[t.size()] = 0;
      Message.Result = static_cast<LRESULT>(t.size());
      return;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      if (fMultiLine) code |= DLGC_WANTALLKEYS;
      Message.Result = code;
      return;
    }
    case CN_COMMAND:
      switch (HIWORD(Message.WParam)) {
        case EN_CHANGE: Change(); break;
        case EN_SELCHANGE: SelectionChange(); break;
        default: break;
      }
      return;
    case EM_GETSEL: {
      int s = 0, e = 0;
      c.GetSel(s, e);
      if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = static_cast<DWORD>(s);
      if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = static_cast<DWORD>(e);
      Message.Result = MAKELONG(static_cast<Word>(std::min(s, 0xFFFF)), static_cast<Word>(std::min(e, 0xFFFF)));
      return;
    }
    case EM_SETSEL:
      c.SetSel(static_cast<int>(static_cast<NativeInt>(Message.WParam)), static_cast<int>(Message.LParam));
      return;
    case EM_EXGETSEL:
      if (auto* r = reinterpret_cast<TCharRange*>(Message.LParam)) {
        int s = 0, e = 0;
        c.GetSel(s, e);
        r->cpMin = s;
        r->cpMax = e;
      }
      return;
    case EM_EXSETSEL:
      if (auto* r = reinterpret_cast<const TCharRange*>(Message.LParam)) c.SetSel(r->cpMin, r->cpMax);
      Message.Result = c.SelStart() + c.SelLength();
      return;
    case EM_GETSELTEXT: {
      const String t = c.SelText();
      if (Message.LParam) {
        std::memcpy(reinterpret_cast<char*>(Message.LParam), t.data(), t.size());
        reinterpret_cast<char*>(Message.LParam)[t.size()] = 0;
      }
      Message.Result = c.SelLength();
      return;
    }
    case EM_GETTEXTRANGE:
      if (auto* r = reinterpret_cast<TTextRange*>(Message.LParam); r && r->lpstrText) {
        const int len = c.TextLength();
        const int s = std::clamp(static_cast<int>(r->chrg.cpMin), 0, len);
        const int e = r->chrg.cpMax < 0 ? len : std::clamp(static_cast<int>(r->chrg.cpMax), s, len);
        const String t = Utf8Copy(c.Text(), static_cast<size_t>(s), static_cast<size_t>(e - s));
        std::memcpy(r->lpstrText, t.data(), t.size());
        r->lpstrText[t.size()] = 0;
        Message.Result = e - s;
      }
      return;
    case EM_REPLACESEL:
      c.ReplaceSel(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "", Message.WParam != 0);
      return;
    case EM_UNDO:
    case WM_UNDO: Message.Result = c.Undo(); return;
    case EM_REDO: Message.Result = c.Redo(); return;
    case EM_CANUNDO: Message.Result = c.CanUndo(); return;
    case EM_CANREDO: Message.Result = c.CanRedo(); return;
    case EM_EMPTYUNDOBUFFER: c.EmptyUndoBuffer(); return;
    case EM_GETMODIFY: Message.Result = c.Modified(); return;
    case EM_SETMODIFY: c.SetModified(Message.WParam != 0); return;
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(Message.WParam)); return;
    case EM_EXLIMITTEXT: SetMaxLength(static_cast<int>(Message.LParam)); return;
    case EM_GETLIMITTEXT: Message.Result = fMaxLength; return;
    case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char32_t>(Message.WParam)); return;
    case EM_GETPASSWORDCHAR: Message.Result = static_cast<LRESULT>(fPasswordChar); return;
    case EM_SETREADONLY:
      SetReadOnly(Message.WParam != 0);
      Message.Result = 1;
      return;
    case EM_GETLINECOUNT: Message.Result = c.LineCount(); return;
    case EM_LINEINDEX: Message.Result = c.LineIndex(static_cast<int>(static_cast<NativeInt>(Message.WParam))); return;
    case EM_LINELENGTH: Message.Result = c.LineLength(static_cast<int>(static_cast<NativeInt>(Message.WParam))); return;
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR:
      Message.Result = c.LineFromChar(static_cast<int>(static_cast<NativeInt>(
          Message.Msg == EM_LINEFROMCHAR ? static_cast<NativeInt>(Message.WParam) : Message.LParam)));
      return;
    case EM_GETLINE: {
      // The buffer's first word holds its size in bytes; the line is not terminated.
      auto* buf = reinterpret_cast<char*>(Message.LParam);
      if (!buf) return;
      Word size = 0;
      std::memcpy(&size, buf, sizeof(size));
      const String line = Utf8Truncate(c.GetLine(static_cast<int>(Message.WParam)), size);
      std::memcpy(buf, line.data(), line.size());
      Message.Result = static_cast<LRESULT>(line.size());
      return;
    }
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) *r = c.GetRect();
      return;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (auto* r = reinterpret_cast<const TRect*>(Message.LParam)) {
        fExplicitRect = true;
        c.SetRect(*r);
      } else {
        fExplicitRect = false;
        UpdateFormatRect();
      }
      return;
    case EM_SETMARGINS:
      if (Message.WParam & EC_LEFTMARGIN) fLeftMargin = LOWORD(static_cast<NativeUInt>(Message.LParam));
      if (Message.WParam & EC_RIGHTMARGIN) fRightMargin = HIWORD(static_cast<NativeUInt>(Message.LParam));
      fExplicitRect = false;
      UpdateFormatRect();
      return;
    case EM_GETMARGINS: Message.Result = MAKELONG(static_cast<Word>(fLeftMargin), static_cast<Word>(fRightMargin)); return;
    case EM_SCROLLCARET: c.ScrollCaret(); Message.Result = 1; return;
    case EM_LINESCROLL: c.LineScroll(static_cast<int>(Message.LParam)); Message.Result = 1; return;
    case EM_GETFIRSTVISIBLELINE: Message.Result = c.FirstVisibleLine(); return;
    case EM_POSFROMCHAR: {
      const TPoint p = c.PosFromChar(static_cast<int>(Message.WParam));
      Message.Result = MAKELONG(static_cast<Word>(p.X), static_cast<Word>(p.Y));
      return;
    }
    case EM_CHARFROMPOS:
      Message.Result = c.CharFromPos(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      return;
    case EM_SETBKGNDCOLOR: {
      const TColor old = c.BackgroundColor();
      c.SetBackgroundColor(Message.WParam ? clWindow : static_cast<TColor>(Message.LParam));
      Message.Result = static_cast<LRESULT>(ColorToRGB(old));
      return;
    }
    case EM_SETCHARFORMAT:
      if (auto* f = reinterpret_cast<const TCharFormat2*>(Message.LParam)) {
        if (f->dwMask & CFM_COLOR)
          c.SetTextColor((f->dwEffects & CFE_AUTOCOLOR) ? clDefault : static_cast<TColor>(f->crTextColor));
        if (f->dwMask & CFM_UNDERLINE) c.SetUnderline((f->dwEffects & CFE_UNDERLINE) != 0);
        Message.Result = 1;
      }
      return;
    case EM_GETCHARFORMAT:
      if (auto* f = reinterpret_cast<TCharFormat2*>(Message.LParam)) {
        f->dwMask = CFM_COLOR | CFM_UNDERLINE;
        f->dwEffects = (c.TextColor() == clDefault ? CFE_AUTOCOLOR : 0) | (c.Underline() ? CFE_UNDERLINE : 0);
        f->crTextColor = c.TextColor() == clDefault ? ColorToRGB(clWindowText) : ColorToRGB(c.TextColor());
      }
      return;
    case EM_SETEVENTMASK: {
      const LPARAM old = fEventMask;
      fEventMask = Message.LParam;
      Message.Result = old;
      return;
    }
    case EM_GETEVENTMASK: Message.Result = fEventMask; return;
    case EM_SETTEXTMODE: Message.Result = Message.WParam == TM_PLAINTEXT ? 0 : 1; return;
    case EM_GETTEXTMODE: Message.Result = TM_PLAINTEXT; return;
    case EM_GETTEXTLENGTHEX: Message.Result = c.TextLength(); return;
    case EM_CANPASTE: Message.Result = !fReadOnly && Clipboard()->HasFormat(CF_TEXT); return;
    case EM_SETOLECALLBACK:
      // The callback's only job here is refusing drops and drag starts.
      fRefuseDrops = Message.LParam != 0;
      Message.Result = 1;
      return;
    case EM_HIDESELECTION: SetHideSelection(Message.WParam != 0); return;
    case WM_COPY:
      if (c.CanCopy()) Clipboard()->SetAsText(c.SelText());
      return;
    case WM_CUT:
      if (c.CanCut()) {
        Clipboard()->SetAsText(c.SelText());
        c.DeleteSelection();
      }
      return;
    case WM_CLEAR:
      if (!fReadOnly) c.DeleteSelection();
      return;
    case WM_PASTE: {
      if (fReadOnly) return;
      const String text = Message.LParam ? *reinterpret_cast<const String*>(Message.LParam) : Clipboard()->AsText();
      Message.Result = !text.empty() && c.ReplaceSel(text, true);
      c.ScrollCaret();
      return;
    }
    case CM_COLORCHANGED:
      c.SetBackgroundColor(Color());
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (!fMultiLine) break;
      c.ScrollView(Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(static_cast<NativeUInt>(Message.WParam)),
                   static_cast<short>(HIWORD(static_cast<NativeUInt>(Message.WParam))));
      Message.Result = 0;
      return;
    case WM_SETFOCUS:
      c.ShowCaret(true);
      SetCaretSource(Handle(), [this] { return fControl->PosFromChar(fControl->CaretIndex()); });
      break;
    case WM_KILLFOCUS:
      c.ShowCaret(false);
      SetCaretSource(Handle(), nullptr);
      fSelecting = false;
      break;
    case CM_ENABLEDCHANGED:
      if (!Enabled()) fSelecting = false;
      c.SetEnabled(Enabled());
      break;
    case WM_CANCELMODE:
      fSelecting = false;
      break;
    default: break;
  }
  TWinControl::WndProc(Message);
}
