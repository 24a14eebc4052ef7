// The text editor over the platform's text control, its editing menu and cell
// painting, the mask dialect and the mask editor that types position by position.
#include "classic/editors/qzEditor.h"

#include <limits>
#include <memory>

#include "classic/editors/qzEdStr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Mask.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzTextEditViewData)
IMPLEMENT_CLASS(TqzInplaceTextEdit)
IMPLEMENT_CLASS(TqzInplaceMaskEdit)

namespace {

// The editing menu's captions, loaded at start-up.
String gUndoCaption, gRedoCaption, gCutCaption, gCopyCaption, gPasteCaption, gDeleteCaption, gSelectAllCaption;

constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr NativeInt kSeparatorTag = kMaxInt;
enum : NativeInt { tagUndo = -1, tagRedo = -2, tagCut = -3, tagCopy = -4, tagPaste = -5, tagDelete = -6, tagSelectAll = -7 };

const char* kMaskError = "Ungültiger Eingabewert. Mit der Taste ESC machen Sie die Änderungen rückgängig.";

char32_t UpperChar(char32_t c) {
  const std::u32string u = Utf8ToUtf32(AnsiUpperCase(Utf32ToUtf8(std::u32string(1, c))));
  return u.size() == 1 ? u[0] : c;
}

char32_t LowerChar(char32_t c) {
  const std::u32string u = Utf8ToUtf32(AnsiLowerCase(Utf32ToUtf8(std::u32string(1, c))));
  return u.size() == 1 ? u[0] : c;
}

bool IsLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return c >= 0xC0 && (UpperChar(c) != c || LowerChar(c) != c || c == U'ß');
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

String ConvertCase(const String& Text, TEditCharCase Case) {
  switch (Case) {
    case ecUpperCase: return AnsiUpperCase(Text);
    case ecLowerCase: return AnsiLowerCase(Text);
    default: return Text;
  }
}

bool IsPositional(TqzMaskCharType t) {
  return t == mcLiteral || t == mcIntlLiteral || t == mcMask || t == mcMaskOpt;
}

bool IsLiteralKind(TqzMaskCharType t) { return t == mcLiteral || t == mcIntlLiteral; }

// The mask's characters and the kind of each, computed once per call of a routine.
struct TMaskInfo {
  std::u32string chars;
  std::vector<TqzMaskCharType> kinds;
  std::vector<int> positions;  // mask index of each text position

  explicit TMaskInfo(const String& Mask) : chars(Utf8ToUtf32(Mask)) {
    kinds.resize(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
      kinds[i] = MaskCharKind(Mask, static_cast<int>(i));
      if (IsPositional(kinds[i])) positions.push_back(static_cast<int>(i));
    }
  }
  int Count() const { return static_cast<int>(positions.size()); }
  bool Reverse() const {
    for (size_t i = 0; i < chars.size(); ++i)
      if (kinds[i] == mcDirective && chars[i] == U'!') return true;
    return false;
  }
  bool LiteralAt(int Offset) const {
    return Offset >= 0 && Offset < Count() && IsLiteralKind(kinds[static_cast<size_t>(positions[Offset])]);
  }
  char32_t LiteralChar(int Offset) const {
    const auto index = static_cast<size_t>(positions[Offset]);
    return kinds[index] == mcIntlLiteral ? LocaleLiteralChar(chars[index]) : chars[index];
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Mask routines
// ---------------------------------------------------------------------------

namespace {

bool EscapedAt(const std::u32string& m, int i) {
  // A backslash escapes the next character unless it is escaped itself.
  return i > 0 && m[static_cast<size_t>(i) - 1] == U'\\' && !EscapedAt(m, i - 1);
}

bool SeparatorAt(const std::u32string& m, int i) {
  const int n = static_cast<int>(m.size());
  return i >= 0 && i < n && m[static_cast<size_t>(i)] == U';' && i >= n - 4 && !EscapedAt(m, i);
}

}  // namespace

TqzMaskCharType MaskCharKind(const String& Mask, int Index) {
  const std::u32string m = Utf8ToUtf32(Mask);
  if (Index < 0 || Index >= static_cast<int>(m.size())) return mcNone;
  if (EscapedAt(m, Index)) return mcLiteral;
  if (SeparatorAt(m, Index)) return mcFieldSeparator;
  if (SeparatorAt(m, Index - 1)) return mcField;
  switch (m[static_cast<size_t>(Index)]) {
    case U'L': case U'A': case U'C': case U'0': return mcMask;
    case U'l': case U'a': case U'c': case U'9': case U'#': return mcMaskOpt;
    case U':': case U'/': return mcIntlLiteral;
    case U'!': case U'>': case U'<': case U'\\': return mcDirective;
    default: return mcLiteral;
  }
}

TqzMaskDirectives MaskDirectivesAt(const String& Mask, int Index) {
  const std::u32string m = Utf8ToUtf32(Mask);
  TqzMaskDirectives d;
  for (int i = 0; i < static_cast<int>(m.size()); ++i) {
    if (MaskCharKind(Mask, i) != mcDirective) continue;
    const char32_t c = m[static_cast<size_t>(i)];
    if (c == U'!') d.Include(mdReverseDir);
    if (i >= Index) continue;
    if (c == U'>') {
      const bool afterLess = i > 0 && m[static_cast<size_t>(i) - 1] == U'<' && MaskCharKind(Mask, i - 1) == mcDirective;
      if (!afterLess) d.Include(mdUpperCase);
      d.Exclude(mdLowerCase);
    } else if (c == U'<') {
      d.Include(mdLowerCase);
      d.Exclude(mdUpperCase);
    }
  }
  if (IsLiteralKind(MaskCharKind(Mask, Index))) d.Include(mdLiteralChar);
  return d;
}

char32_t LocaleLiteralChar(char32_t Char) {
  if (Char == U'/') return static_cast<unsigned char>(FormatSettings().DateSeparator);
  if (Char == U':') return static_cast<unsigned char>(FormatSettings().TimeSeparator);
  return Char;
}

String FormatIntoMask(const String& Mask, const String& Value, char32_t Blank) {
  const TMaskInfo info(Mask);
  std::u32string r = Utf8ToUtf32(Value);
  const int n = static_cast<int>(info.chars.size());
  if (!info.Reverse()) {
    size_t pos = 0;
    for (int i = 0; i < n; ++i) {
      const TqzMaskCharType k = info.kinds[static_cast<size_t>(i)];
      if (IsLiteralKind(k)) {
        const char32_t c = info.chars[static_cast<size_t>(i)];
        r.insert(std::min(pos, r.size()), 1, k == mcIntlLiteral ? LocaleLiteralChar(c) : c);
        ++pos;
      } else if (k == mcMask || k == mcMaskOpt) {
        if (r.size() <= pos) r.push_back(Blank);
        ++pos;
      }
    }
  } else {
    size_t pos = r.size();
    for (int i = n - 1; i >= 0; --i) {
      const TqzMaskCharType k = info.kinds[static_cast<size_t>(i)];
      if (IsLiteralKind(k)) {
        const char32_t c = info.chars[static_cast<size_t>(i)];
        r.insert(pos, 1, k == mcIntlLiteral ? LocaleLiteralChar(c) : c);
      } else if (k == mcMask || k == mcMaskOpt) {
        if (pos > 0) --pos;
        else r.insert(r.begin(), Blank);
      }
    }
  }
  return Utf32ToUtf8(r);
}

bool MaskSavesLiterals(const String& Mask) {
  const std::u32string m = Utf8ToUtf32(Mask);
  std::vector<int> seps;
  for (int i = 0; i < static_cast<int>(m.size()); ++i)
    if (SeparatorAt(m, i)) seps.push_back(i);
  if (seps.empty()) return true;
  const int first = seps.size() >= 2 ? seps[seps.size() - 2] : seps[0];
  return !(first + 1 < static_cast<int>(m.size()) && m[static_cast<size_t>(first) + 1] == U'0');
}

char32_t MaskBlankOf(const String& Mask) {
  const std::u32string m = Utf8ToUtf32(Mask);
  const int n = static_cast<int>(m.size());
  if (n >= 4 && SeparatorAt(m, n - 2) && (SeparatorAt(m, n - 3) || SeparatorAt(m, n - 4))) return m.back();
  return U'_';
}

int MaskCharCount(const String& Mask) { return TMaskInfo(Mask).Count(); }

int MaskIndexToTextPos(const String& Mask, int MaskIndex) {
  const TMaskInfo info(Mask);
  int count = 0;
  for (int p : info.positions)
    if (p < MaskIndex) ++count;
  return count;
}

int TextPosToMaskIndex(const String& Mask, int Offset) {
  const TMaskInfo info(Mask);
  return Offset >= 0 && Offset < info.Count() ? info.positions[static_cast<size_t>(Offset)] : -1;
}

bool IsLiteralPos(const String& Mask, int Offset) { return TMaskInfo(Mask).LiteralAt(Offset); }

String PadMaskSubField(const String& Value, int Length, char32_t Blank, bool Reverse) {
  std::u32string v = Utf8ToUtf32(Value);
  const auto len = static_cast<size_t>(std::max(0, Length));
  if (v.size() < len) {
    if (Reverse) v.insert(v.begin(), len - v.size(), Blank);
    else v.append(len - v.size(), Blank);
  } else if (v.size() > len) {
    v = Reverse ? v.substr(v.size() - len) : v.substr(0, len);
  }
  return Utf32ToUtf8(v);
}

String AlignValueToLiterals(const String& Mask, const String& Value, char32_t Blank) {
  const TMaskInfo info(Mask);
  const bool reverse = info.Reverse();
  std::u32string v = Utf8ToUtf32(Value);
  size_t search = 0;   // where the sub-field after the previous literal starts in the value
  int fieldStart = 0;  // its text offset in the mask
  for (int offset = 0; offset < info.Count(); ++offset) {
    if (!info.LiteralAt(offset)) continue;
    const char32_t lit = info.LiteralChar(offset);
    size_t found = v.find(lit, search);
    if (found == std::u32string::npos) {
      v.push_back(lit);
      found = v.size() - 1;
    }
    const String padded =
        PadMaskSubField(Utf32ToUtf8(v.substr(search, found - search)), offset - fieldStart, Blank, reverse);
    const std::u32string p = Utf8ToUtf32(padded);
    v.replace(search, found - search, p);
    search += p.size() + 1;
    fieldStart = offset + 1;
  }
  const std::u32string rest = search < v.size() ? v.substr(search) : std::u32string();
  const std::u32string p = Utf8ToUtf32(PadMaskSubField(Utf32ToUtf8(rest), info.Count() - fieldStart, Blank, reverse));
  v.replace(std::min(search, v.size()), std::u32string::npos, p);
  for (int offset = 0; offset < static_cast<int>(v.size()); ++offset)
    if (v[static_cast<size_t>(offset)] == U' ' && !info.LiteralAt(offset)) v[static_cast<size_t>(offset)] = Blank;
  return Utf32ToUtf8(v);
}

char32_t CheckMaskChar(const String& Mask, int Index, char32_t Char, char32_t Blank) {
  const TqzMaskCharType kind = MaskCharKind(Mask, Index);
  const std::u32string m = Utf8ToUtf32(Mask);
  if (IsLiteralKind(kind)) {
    const char32_t lit = m[static_cast<size_t>(Index)];
    return kind == mcIntlLiteral ? LocaleLiteralChar(lit) : lit;
  }
  if (kind != mcMask && kind != mcMaskOpt) return Char;
  const TqzMaskDirectives d = MaskDirectivesAt(Mask, Index);
  auto convert = [d](char32_t c) {
    if (d.Contains(mdUpperCase)) return UpperChar(c);
    if (d.Contains(mdLowerCase)) return LowerChar(c);
    return c;
  };
  switch (m[static_cast<size_t>(Index)]) {
    case U'#':
      return IsDigit(Char) || Char == Blank || Char == U' ' || Char == U'+' || Char == U'-' ? Char : 0;
    case U'0':
    case U'9': return IsDigit(Char) ? Char : 0;
    case U'L':
    case U'l': return IsLetter(Char) ? convert(Char) : 0;
    case U'A':
    case U'a': return IsLetter(Char) ? convert(Char) : IsDigit(Char) ? Char : 0;
    case U'C':
    case U'c': return IsLetter(Char) ? convert(Char) : Char;
    default: return Char;
  }
}

int FirstIncompletePos(const String& Mask, const String& RawText, char32_t Blank, bool IgnoreBlank) {
  const TMaskInfo info(Mask);
  const std::u32string raw = Utf8ToUtf32(RawText);
  for (int offset = 0; offset < info.Count(); ++offset) {
    const auto index = static_cast<size_t>(info.positions[static_cast<size_t>(offset)]);
    if (info.kinds[index] != mcMask) continue;
    const char32_t c = offset < static_cast<int>(raw.size()) ? raw[static_cast<size_t>(offset)] : Blank;
    const bool blank = c == Blank && !IgnoreBlank;
    const bool space = c == U' ' && info.chars[index] != U'C';
    if (blank || space) return offset;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Text editor: class level
// ---------------------------------------------------------------------------

TClass TqzInplaceTextEditMeta::GetViewDataClass() const { return TqzTextEditViewData::StaticClass(); }

bool TqzInplaceTextEditMeta::DrawContent(HDC DC, const TRect& Rect, bool OwnWindow, TqzEditViewData* ViewData) const {
  if (ViewData->IsTextEditor && OwnWindow) return false;
  auto* data = dynamic_cast<TqzTextEditViewData*>(ViewData);
  TRect r = Rect;
  String text = VarIsNull(ViewData->Value) || VarIsEmpty(ViewData->Value) ? String() : VarToStr(ViewData->Value);
  if (ViewData->DrawLength == 0) ViewData->DrawLength = static_cast<Integer>(Utf8Length(text));
  if (data && data->CharCase != ecNormal) {
    text = ConvertCase(text, data->CharCase);
    ViewData->Value = Variant(text);
  }
  if (data && data->PasswordChar != 0 && !text.empty()) {
    text = Utf32ToUtf8(std::u32string(Utf8Length(text), data->PasswordChar));
    ViewData->Value = Variant(text);
  }
  if (data && data->SelectionBar) r.Left += 8;
  if (ViewData->OwnFocusRect) {
    InflateRect(r, -2, -2);
  } else {
    InflateRect(r, -1, -1);
    r.Left += ViewData->TextOffsets.Left;
    r.Top += ViewData->TextOffsets.Top;
    r.Right -= ViewData->TextOffsets.Right;
    if (ViewData->Alignment == taRightJustify) --r.Right;
  }
  Word flags = 0;
  switch (ViewData->Alignment) {
    case taCenter: flags |= qzdtCenter; break;
    case taRightJustify: flags |= qzdtRight; break;
    default: break;
  }
  switch (ViewData->Layout) {
    case 1: flags |= qzdtVCenter; break;
    case 2: flags |= qzdtBottom; break;
    case 3: flags |= qzdtWordWrap; break;
    default: break;
  }
  if (ViewData->OwnFocusRect && ViewData->Focused) flags |= qzdtFocusRect;
  if (ViewData->Transparent) flags |= qzdtTransparent;
  if (ViewData->KeepBkMode) flags |= qzdtKeepBkMode;
  if (data && data->EndEllipsis) flags |= qzdtEndEllipsis;
  if (ViewData->MeasureOnly) {
    ViewData->MeasuredLineCount = 0;
    ViewData->MeasuredLineHeight = 0;
    Integer lineHeight = 0;
    const Integer height = DrawCellText(DC, text, ViewData->DrawLength, Rect, r, flags | qzdtMeasure,
                                        ViewData->Brush, ViewData->FontHandle, ViewData->BackColor,
                                        ViewData->FontColor, &lineHeight);
    ViewData->MeasuredLineHeight = lineHeight;
    if (height != 0)
      ViewData->MeasuredHeight = ViewData->OwnFocusRect ? height - 2 : height - ViewData->TextOffsets.Top - 2;
    if (lineHeight != 0) ViewData->MeasuredLineCount = ViewData->MeasuredHeight / lineHeight;
    return true;
  }
  DrawCellText(DC, text, ViewData->DrawLength, Rect, r, flags, ViewData->Brush, ViewData->FontHandle,
               ViewData->BackColor, ViewData->FontColor, nullptr);
  return true;
}

// ---------------------------------------------------------------------------
// Text editor
// ---------------------------------------------------------------------------

TqzInplaceTextEdit::TqzInplaceTextEdit(TComponent* AOwner, TqzInplaceEditClass Cls, bool MultiLine)
    : TqzInplaceEdit(AOwner, Cls, MultiLine) {
  SetControlStyle(TControlStyle{csClickEvents, csSetCaption, csDoubleClicks});
  SetParentColor(false);
  SetAutoSelect(true);
}

TqzInplaceTextEdit::~TqzInplaceTextEdit() = default;

void TqzInplaceTextEdit::ApplyCharCase() {
  if (fCharCase == ecNormal) return;
  const String text = Text();
  const String converted = ConvertCase(text, fCharCase);
  if (converted == text) return;
  fCaseChanging = true;
  int start = 0, end = 0;
  TextControl().GetSel(start, end);
  const bool modified = GetModified();
  try {
    TextControl().ReplaceRange(0, TextControl().TextLength(), converted, false);
  } catch (...) {
    SetModified(modified);
    fCaseChanging = false;
    throw;
  }
  SetModified(modified);
  TextControl().SetSel(start, end);
  fCaseChanging = false;
}

void TqzInplaceTextEdit::SetTextLimit(Integer Limit) { Perform(EM_EXLIMITTEXT, 0, Limit); }

Integer TqzInplaceTextEdit::GetSelLength() {
  Integer s = 0, e = 0;
  GetSelRange(s, e);
  return e - s;
}

Integer TqzInplaceTextEdit::GetSelStart() {
  Integer s = 0, e = 0;
  GetSelRange(s, e);
  return s;
}

void TqzInplaceTextEdit::GetSelText(String& Text) { Text = TextControl().SelText(); }

Integer TqzInplaceTextEdit::GetSelTextBuf(char* Buffer, Integer BufSize) {
  if (!Buffer || BufSize <= 0) return 0;
  String text;
  GetSelText(text);
  const String part = Utf8Truncate(text, static_cast<size_t>(BufSize - 1));
  std::memcpy(Buffer, part.data(), part.size());
  Buffer[part.size()] = 0;
  return static_cast<Integer>(part.size());
}

void TqzInplaceTextEdit::SetMaxLength(Integer Value) {
  if (Value < 0) Value = 0;
  if (fMaxLength == Value) return;
  fMaxLength = Value;
  SetTextLimit(Value);
}

void TqzInplaceTextEdit::SetSelLength(Integer Value) { SetSelRange(GetSelStart(), GetSelStart() + Value); }
void TqzInplaceTextEdit::SetSelStart(Integer Value) { SetSelRange(Value, Value); }

void TqzInplaceTextEdit::SetEditValue(const Variant& Value) {
  fAssigningText = true;
  try {
    TqzInplaceEdit::SetEditValue(Value);
  } catch (...) {
    fAssigningText = false;
    throw;
  }
  fAssigningText = false;
  EmptyUndo();
}

bool TqzInplaceTextEdit::GetModified() {
  return IsTextEditor() ? Perform(EM_GETMODIFY) != 0 : TqzInplaceEdit::GetModified();
}

void TqzInplaceTextEdit::SetModified(bool Value) {
  if (IsTextEditor()) Perform(EM_SETMODIFY, Value);
  else TqzInplaceEdit::SetModified(Value);
}

void TqzInplaceTextEdit::SetReadOnly(bool Value) {
  TqzInplaceEdit::SetReadOnly(Value);
  Perform(EM_SETREADONLY, Value);
}

void TqzInplaceTextEdit::MoveCaretToEnd() { Perform(EM_SETSEL, static_cast<WPARAM>(kMaxInt), -1); }

void TqzInplaceTextEdit::RestoreDefaults() {
  TqzInplaceEdit::RestoreDefaults();
  SetMaxLength(GetDataMaxLength());
}

void TqzInplaceTextEdit::SelectAll() { SetSelRange(0, -1); }

TqzEditViewData* TqzInplaceTextEdit::CreateViewData(bool FromData) {
  TqzEditViewData* d = TqzInplaceEdit::CreateViewData(FromData);
  if (auto* t = dynamic_cast<TqzTextEditViewData*>(d)) {
    t->CharCase = fCharCase;
    t->PasswordChar = fPasswordChar;
    t->SelectionBar = fSelectionBar;
  }
  d->OwnFocusRect = !(ClassType()->IsInplace() || IsTextEditor());
  return d;
}

void TqzInplaceTextEdit::ClearWindowText() { Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); }
void TqzInplaceTextEdit::DeleteSelection() { Perform(WM_CLEAR); }
void TqzInplaceTextEdit::EmptyUndo() { Perform(EM_EMPTYUNDOBUFFER); }
void TqzInplaceTextEdit::CopyText() { Perform(WM_COPY); }
void TqzInplaceTextEdit::CutText() { Perform(WM_CUT); }
void TqzInplaceTextEdit::PasteText() { Perform(WM_PASTE); }
void TqzInplaceTextEdit::UndoText() { Perform(EM_UNDO); }
void TqzInplaceTextEdit::RedoText() { Perform(EM_REDO); }
bool TqzInplaceTextEdit::CanUndoText() { return Perform(EM_CANUNDO) != 0; }
bool TqzInplaceTextEdit::CanRedoText() { return Perform(EM_CANREDO) != 0; }
bool TqzInplaceTextEdit::CanPaste() { return IsEditable() && Perform(EM_CANPASTE, 0) != 0; }

void TqzInplaceTextEdit::GetSelRange(Integer& Start, Integer& End) {
  TCharRange r;
  Perform(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  Start = r.cpMin;
  End = r.cpMax;
}

void TqzInplaceTextEdit::SetSelRange(Integer Start, Integer End) {
  TCharRange r{Start, End};
  Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

Integer TqzInplaceTextEdit::GetTextLength() { return static_cast<Integer>(Perform(EM_GETTEXTLENGTHEX)); }

void TqzInplaceTextEdit::SetCharCase(TEditCharCase Value) {
  if (fCharCase == Value) return;
  fCharCase = Value;
  TCustomTextControl::SetCharCase(Value);
  ApplyCharCase();
}

void TqzInplaceTextEdit::SetMaxLengthExplicit(Integer Value) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvMaxLength});
  SetMaxLength(Value);
}

void TqzInplaceTextEdit::SetOEMConvert(bool Value) {
  if (fOEMConvert == Value) return;
  fOEMConvert = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceTextEdit::SetAlignment(TAlignment Value) {
  TqzInplaceEdit::SetAlignment(Value);
  TextControl().SetAlignment(Alignment());
}

void TqzInplaceTextEdit::SetSelectionBar(bool Value) {
  if (fSelectionBar == Value) return;
  fSelectionBar = Value;
  TCustomTextControl::SetSelectionBar(Value);
  if (HandleAllocated()) RecreateWnd();
  UpdateFormatRect();
}

void TqzInplaceTextEdit::SetPasswordChar(WideChar Value) {
  if (fPasswordChar == Value) return;
  fPasswordChar = Value;
  Perform(EM_SETPASSWORDCHAR, Value);
  Invalidate();
}

void TqzInplaceTextEdit::CreateHandleDone() {
  fCreatingWindow = true;
  try {
    TqzInplaceEdit::CreateHandleDone();
    Perform(EM_SETTEXTMODE, TM_PLAINTEXT);
    SetTextLimit(fMaxLength);
    Perform(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_DRAGDROPDONE);
    Perform(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
    if (fPasswordChar) Perform(EM_SETPASSWORDCHAR, fPasswordChar);
    Perform(EM_SETOLECALLBACK, 0, NeedsOleCallback() ? 1 : 0);
  } catch (...) {
    fCreatingWindow = false;
    throw;
  }
  fCreatingWindow = false;
}

void TqzInplaceTextEdit::Loaded() {
  TqzInplaceEdit::Loaded();
  ApplyCharCase();
}

void TqzInplaceTextEdit::UpdateFormatRect() {
  TextControl().SetAlignment(Alignment());
  if (!HandleAllocated()) {
    TqzInplaceEdit::UpdateFormatRect();
    return;
  }
  TRect r = ClientRect();
  InflateRect(r, -1, -1);
  if (fSelectionBar) r.Left += 8;
  if (Alignment() == taRightJustify) --r.Right;
  r.Left += TextOffsets().Left;
  r.Top += TextOffsets().Top;
  r.Right -= TextOffsets().Right;
  if (r.Right < r.Left) r.Right = r.Left;
  TextControl().SetRect(r);
}

TPopupMenu* TqzInplaceTextEdit::EditMenu() {
  if (fEditMenu) return fEditMenu;
  fEditMenu = new TPopupMenu(this);
  const struct {
    const String* caption;
    NativeInt tag;
  } items[] = {{&gUndoCaption, tagUndo},     {&gRedoCaption, tagRedo},   {nullptr, kSeparatorTag},
               {&gCutCaption, tagCut},       {&gCopyCaption, tagCopy},   {&gPasteCaption, tagPaste},
               {&gDeleteCaption, tagDelete}, {nullptr, kSeparatorTag},   {&gSelectAllCaption, tagSelectAll}};
  for (const auto& i : items) {
    auto* item = new TMenuItem(fEditMenu);
    item->SetCaption(i.caption ? *i.caption : String("-"));
    item->SetTag(i.tag);
    if (i.caption) item->SetOnClick(TNotifyEvent(this, &TqzInplaceTextEdit::EditMenuItemClick));
    fEditMenu->Items()->Add(item);
  }
  return fEditMenu;
}

void TqzInplaceTextEdit::UpdateEditMenu() {
  TPopupMenu* menu = EditMenu();
  const Integer selLength = GetSelLength();
  const bool editable = IsEditable();
  const bool enabled[] = {CanUndoText(), CanRedoText(), true, selLength > 0 && editable && fPasswordChar == 0,
                          selLength > 0 && fPasswordChar == 0, CanPaste(), selLength > 0 && editable, true,
                          selLength != GetTextLength()};
  for (int i = 0; i < menu->Items()->Count() && i < 9; ++i) menu->Items()->Items(i)->SetEnabled(enabled[i]);
}

void TqzInplaceTextEdit::EditMenuItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case tagUndo: UndoText(); break;
    case tagRedo: RedoText(); break;
    case tagCut: CutText(); break;
    case tagCopy: CopyText(); break;
    case tagPaste: PasteText(); break;
    case tagDelete: DeleteSelection(); break;
    case tagSelectAll: SelectAll(); break;
    default: break;
  }
}

void TqzInplaceTextEdit::ShowEditMenu(TMessage& Message) {
  if (!IsTextEditor() || Message.Result != 0) return;
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu()) return;
  TPoint pt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  if (pt.X == -1 && pt.Y == -1) {
    TPoint caret = TextControl().PosFromChar(TextControl().CaretIndex());
    caret.X = std::min(caret.X, ClientWidth());
    pt = ClientToScreen(caret);
  } else if (!ClientRect().Contains(ScreenToClient(pt))) {
    return;
  }
  UpdateEditMenu();
  fEditMenu->SetPopupComponent(this);
  fEditMenu->Popup(pt.X, pt.Y);
  Message.Result = 1;
}

void TqzInplaceTextEdit::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_CONTEXTMENU) {
    ShowEditMenu(Message);
    return;
  }
  TqzInplaceEdit::DefaultHandler(Message);
}

void TqzInplaceTextEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE) {
        if (ComponentState().Contains(csLoading) || fCaseChanging) return;
        ApplyCharCase();
        if (!fCreatingWindow && !fAssigningText) Change();
        return;
      }
      break;
    case WM_SETTEXT:
      TqzInplaceEdit::WndProc(Message);
      SetTextLimit(fMaxLength);
      return;
    case WM_CHAR:
      if (fCharCase == ecUpperCase) Message.WParam = UpperChar(static_cast<char32_t>(Message.WParam));
      else if (fCharCase == ecLowerCase) Message.WParam = LowerChar(static_cast<char32_t>(Message.WParam));
      break;
    case CM_ENTER:
      if (AutoSelect() && !ControlState().Contains(csLButtonDown)) SelectAll();
      break;
    case WM_GETDLGCODE:
      TqzInplaceEdit::WndProc(Message);
      if (!ClassType()->IsInplace()) Message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
      return;
    case WM_SETFONT:
    case CM_FONTCHANGED: {
      TqzInplaceEdit::WndProc(Message);
      TCharFormat2 format;
      format.dwMask = CFM_COLOR;
      const TColor color = Font()->Color();
      if (color == clWindowText || color == clDefault) format.dwEffects = CFE_AUTOCOLOR;
      else format.crTextColor = ColorToRGB(color);
      Perform(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
      return;
    }
    case CM_COLORCHANGED:
      TqzInplaceEdit::WndProc(Message);
      Perform(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const UINT msg = Message.Msg;
      TqzInplaceEdit::WndProc(Message);
      // A refused focus never leaves the text control holding the capture.
      if (HandleAllocated() && GetFocus() != Handle() && !Dragging()) {
        if (msg == WM_MBUTTONDOWN) PostMessage(Handle(), WM_MBUTTONUP, Message.WParam, Message.LParam);
        if (GetCapture() == Handle()) ReleaseCapture();
      }
      return;
    }
    case WM_SIZE:
      TqzInplaceEdit::WndProc(Message);
      UpdateFormatRect();
      return;
    default: break;
  }
  TqzInplaceEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Mask editor
// ---------------------------------------------------------------------------

void TqzInplaceMaskEdit::GetSelection(Integer& Start, Integer& Stop) {
  if (!IsTextEditor()) {
    Start = Stop = 0;
    return;
  }
  GetSelRange(Start, Stop);
}

void TqzInplaceMaskEdit::SetEditMask(const String& Value) {
  if (fEditMask == Value) return;
  Integer selStart = 0, selStop = 0;
  GetSelection(selStart, selStop);
  String value;
  GetValueText(value);
  fEditMask = Value;
  fMaxChars = MaskCharCount(Value);
  fMaskSave = MaskSavesLiterals(Value);
  fMaskBlank = MaskBlankOf(Value);
  fMasked = HasMask();
  SetRawText(FormatIntoMask(fEditMask, value, fMaskBlank));
  SetMaxLength(0);
  if (fMasked && fMaxChars > 0) SetMaxLength(fMaxChars);
  if (IsFocused()) PlaceCaret(selStart);
  Perform(EM_SETOLECALLBACK, 0, NeedsOleCallback() ? 1 : 0);
  if (HandleAllocated()) RecreateWnd();
}

void TqzInplaceMaskEdit::SetEditMaskExplicit(const String& Value) {
  SetStoredValues(StoredValues() + TqzEditStoredValues{qzsvEditMask});
  SetEditMask(Value);
}

void TqzInplaceMaskEdit::SetEditValue(const Variant& Value) {
  if (!fMasked) {
    TqzInplaceTextEdit::SetEditValue(Value);
    return;
  }
  SetAssigning(true);
  try {
    SetValueText(VarIsNull(Value) ? String() : VarToStr(Value));
  } catch (...) {
    SetAssigning(false);
    throw;
  }
  SetAssigning(false);
  EmptyUndo();
}

void TqzInplaceMaskEdit::GetEditValue(Variant& Value) {
  String text;
  GetValueText(text);
  Value = Variant(text);
}

void TqzInplaceMaskEdit::GetValueText(String& Text) {
  if (!fMasked) {
    Text = this->Text();
    return;
  }
  const TMaskInfo info(fEditMask);
  const std::u32string raw = Utf8ToUtf32(GetRawText());
  std::u32string v;
  for (int i = 0; i < static_cast<int>(raw.size()); ++i)
    if (!info.LiteralAt(i)) v.push_back(raw[static_cast<size_t>(i)]);
  if (info.Reverse()) {
    const size_t first = v.find_first_not_of(fMaskBlank);
    v = first == std::u32string::npos ? std::u32string() : v.substr(first);
  } else {
    const size_t last = v.find_last_not_of(fMaskBlank);
    v = last == std::u32string::npos ? std::u32string() : v.substr(0, last + 1);
  }
  if (fMaskBlank != U' ')
    for (char32_t& c : v)
      if (c == fMaskBlank) c = U' ';
  Text = Utf32ToUtf8(v);
  if (fMaskSave) Text = FormatIntoMask(fEditMask, Text, U' ');
}

void TqzInplaceMaskEdit::SetValueText(const String& Text) {
  if (!fMasked) {
    SetText(Text);
    return;
  }
  SetRawText(fMaskSave ? AlignValueToLiterals(fEditMask, Text, fMaskBlank) : FormatIntoMask(fEditMask, Text, fMaskBlank));
}

void TqzInplaceMaskEdit::SetRawText(const String& Text) {
  if (GetRawText() != Text) SetText(Text);
  NormalizeCaret();
}

String TqzInplaceMaskEdit::GetEmptyText() {
  const std::u32string raw = Utf8ToUtf32(GetRawText());
  return Utf32ToUtf8(Blanked(raw, 0, static_cast<int>(raw.size())));
}

std::u32string TqzInplaceMaskEdit::Blanked(std::u32string Raw, int Start, int Stop) const {
  const TMaskInfo info(fEditMask);
  for (int i = std::max(0, Start); i < Stop && i < static_cast<int>(Raw.size()); ++i)
    if (!info.LiteralAt(i)) Raw[static_cast<size_t>(i)] = fMaskBlank;
  return Raw;
}

void TqzInplaceMaskEdit::ReplaceRaw(const std::u32string& Raw) {
  ITextControl& c = TextControl();
  c.ReplaceRange(0, c.TextLength(), Utf32ToUtf8(Raw), true);
}

void TqzInplaceMaskEdit::GetDisplayText(String& Text) {
  if (fIgnoreMaskBlank) {
    Text = GetRawText();
  } else if (fMasked) {
    if (GetRawText() == GetEmptyText()) Text.clear();
    else GetValueText(Text);
  } else {
    Text = this->Text();
  }
}

bool TqzInplaceMaskEdit::IsCloseEditorDisabled() { return GetModified() && TqzInplaceTextEdit::IsCloseEditorDisabled(); }

Integer TqzInplaceMaskEdit::GetDataMaxLength() { return fMasked ? fMaxChars : 0; }

void TqzInplaceMaskEdit::SetMaxLength(Integer Value) {
  TqzInplaceTextEdit::SetMaxLength(fMasked ? fMaxChars : Value);
}

void TqzInplaceMaskEdit::ValidateEdit() {
  if (!fMasked) {
    TqzInplaceTextEdit::ValidateEdit();
    return;
  }
  const int incomplete = GetModified() ? FirstIncompletePos(fEditMask, GetRawText(), fMaskBlank, fIgnoreMaskBlank) : -1;
  if (incomplete < 0) {
    NormalizeCaret();
    TqzInplaceTextEdit::ValidateEdit();
    return;
  }
  if (Closing()) {
    RestorePreviousValue();
    return;
  }
  SetReEntering();
  if (HandleAllocated() && IsWindowVisible(Handle()) && CanFocus()) SetFocus();
  PlaceCaret(incomplete);
  MessageBeep(0);
  throw EDBEditError(kMaskError);
}

void TqzInplaceMaskEdit::SetSelection(Integer Start, Integer Stop) { Perform(EM_SETSEL, static_cast<WPARAM>(Start), Stop); }

void TqzInplaceMaskEdit::SetSelReversed(Integer Start, Integer Stop) {
  SetSelection(Start, Stop);
  SetSelection(Stop, Start);
}

void TqzInplaceMaskEdit::PlaceCaret(Integer Pos) {
  if (!fMasked) {
    Pos = std::clamp(Pos, 0, GetTextLength());
    SetSelStart(Pos);
    fCaretPos = Pos;
    return;
  }
  fShiftAnchor = -1;
  Pos = std::max(0, Pos);
  if (Pos >= fMaxChars) {
    Pos = fMaxChars;
    SetSelection(Pos, Pos);
  } else {
    // The character at the caret is selected, the caret standing at its start.
    SetSelReversed(Pos, Pos + 1);
  }
  fCaretPos = Pos;
}

void TqzInplaceMaskEdit::NormalizeCaret() {
  if (!fMasked || fNormalizing) return;
  Integer s = 0, e = 0;
  GetSelRange(s, e);
  if (s != e) return;
  fNormalizing = true;
  PlaceCaret(s);
  fNormalizing = false;
}

int TqzInplaceMaskEdit::NextEditable(int Pos) const {
  const TMaskInfo info(fEditMask);
  while (Pos < fMaxChars && info.LiteralAt(Pos)) ++Pos;
  return std::min(Pos, fMaxChars);
}

int TqzInplaceMaskEdit::PrevEditable(int Pos) const {
  const TMaskInfo info(fEditMask);
  while (Pos >= 0 && info.LiteralAt(Pos)) --Pos;
  return Pos;
}

void TqzInplaceMaskEdit::TypeChar(char32_t Ch) {
  Integer s = 0, e = 0;
  GetSelRange(s, e);
  if (e - s > 1) {
    ReplaceRaw(Blanked(Utf8ToUtf32(GetRawText()), s, e));
    PlaceCaret(NextEditable(s));
  } else if (s == e) {
    PlaceCaret(s);
  }
  int pos = fCaretPos;
  int index = TextPosToMaskIndex(fEditMask, pos);
  if (index >= 0 && IsLiteralKind(MaskCharKind(fEditMask, index))) {
    // A literal typed at its own run jumps past it; any other character goes
    // to the next editable position, so a mask that starts with a literal
    // takes input after Home or a click on the literal.
    const TMaskInfo info(fEditMask);
    for (int p = pos; p < fMaxChars && info.LiteralAt(p); ++p)
      if (info.LiteralChar(p) == Ch) {
        PlaceCaret(NextEditable(p + 1));
        return;
      }
    pos = NextEditable(pos);
    if (pos >= fMaxChars) {
      MessageBeep(0);
      return;
    }
    PlaceCaret(pos);
    index = TextPosToMaskIndex(fEditMask, pos);
  }
  const char32_t ok = index >= 0 ? CheckMaskChar(fEditMask, index, Ch, fMaskBlank) : 0;
  if (ok != 0 && !IsLiteralKind(MaskCharKind(fEditMask, index))) {
    const String replacement = Utf32ToUtf8(std::u32string(1, ok));
    Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(replacement.c_str()));
    PlaceCaret(NextEditable(pos + 1));
    return;
  }
  if (index >= 0) {
    // A literal typed before it jumps past it.
    const TMaskInfo info(fEditMask);
    for (int p = pos; p < fMaxChars; ++p) {
      if (!info.LiteralAt(p)) continue;
      if (info.LiteralChar(p) == Ch) {
        PlaceCaret(NextEditable(p + 1));
        return;
      }
      break;
    }
  }
  MessageBeep(0);
}

void TqzInplaceMaskEdit::DeleteKey(bool Backspace) {
  if (!IsEditable()) return;
  Integer s = 0, e = 0;
  GetSelRange(s, e);
  if (e - s <= 1) {
    if (Backspace) {
      const int prev = PrevEditable(fCaretPos - 1);
      if (prev < 0) return;
      s = prev;
    } else {
      s = fCaretPos;
    }
    if (s >= fMaxChars) return;
    e = s + 1;
    ReplaceRaw(Blanked(Utf8ToUtf32(GetRawText()), s, e));
    PlaceCaret(s);
    return;
  }
  ReplaceRaw(Blanked(Utf8ToUtf32(GetRawText()), s, e));
  PlaceCaret(NextEditable(s));
}

void TqzInplaceMaskEdit::ArrowKey(Word Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl)) return;
  Integer s = 0, e = 0;
  GetSelRange(s, e);
  if (Shift.Contains(ssShift)) {
    // The selection grows or shrinks by one character at its moving end; the
    // one-character selection that marks the caret counts as no selection.
    const Integer caret = TextControl().CaretIndex();
    Integer anchor = s, from = s;
    if (fShiftAnchor >= 0 && s != e && (fShiftAnchor == s || fShiftAnchor == e)) {
      anchor = fShiftAnchor;
      from = anchor == s ? e : s;
    } else if (!(e - s <= 1 && caret == s)) {
      anchor = caret == s ? e : s;
      from = caret;
    }
    const Integer to = std::clamp<Integer>(Key == VK_RIGHT ? from + 1 : from - 1, 0, fMaxChars);
    if (to == anchor) {
      PlaceCaret(to);
    } else {
      SetSelection(anchor, to);
      fCaretPos = to;
      fShiftAnchor = anchor;
    }
    return;
  }
  if (e - s <= 1) {
    if (Key == VK_LEFT) {
      const int prev = PrevEditable(fCaretPos - 1);
      PlaceCaret(prev >= 0 ? prev : NextEditable(0));
    } else {
      PlaceCaret(NextEditable(fCaretPos + 1));
    }
  } else {
    PlaceCaret(Key == VK_LEFT ? s : (e >= fMaxChars ? fMaxChars - 1 : e));
  }
}

void TqzInplaceMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  if (fMasked && ((ctrl && !shift && !alt && Key == 'V') || (shift && !ctrl && Key == VK_INSERT))) {
    Key = 0;
    if (HandleAllocated()) PostMessage(Handle(), WM_PASTE);
    else Perform(WM_PASTE);
  }
  if (Key == 0) return;
  if (!fMasked) {
    TqzInplaceTextEdit::KeyDown(Key, Shift);
    return;
  }
  // The host gets its keys first; what remains is typed position by position.
  TqzInplaceTextEdit::KeyDown(Key, Shift);
  if (Key == 0 || alt) return;
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
      ArrowKey(Key, Shift);
      if (!ctrl) Key = 0;
      return;
    case VK_UP:
    case VK_DOWN: Key = 0; return;
    case VK_HOME:
    case VK_END: {
      const Integer target = Key == VK_HOME ? 0 : fMaxChars;
      if (shift) {
        Integer s = 0, e = 0;
        GetSelRange(s, e);
        const Integer anchor = TextControl().CaretIndex() == s ? e : s;
        SetSelection(anchor, target);
        fCaretPos = target;
      } else {
        PlaceCaret(target);
      }
      Key = 0;
      return;
    }
    case VK_DELETE:
    case VK_BACK:
      if (Key == VK_DELETE && (shift || ctrl)) break;
      if (CanModify()) DeleteKey(Key == VK_BACK);
      Key = 0;
      return;
    case 'A':
      if (ctrl && !shift) {
        SelectAll();
        Key = 0;
        TMsg queued;
        if (HandleAllocated()) PeekMessage(queued, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
        return;
      }
      break;
    default: break;
  }
  NormalizeCaret();
}

void TqzInplaceMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (fMasked && (Key == VK_LEFT || Key == VK_RIGHT) && Shift.Contains(ssCtrl)) NormalizeCaret();
  TqzInplaceTextEdit::KeyUp(Key, Shift);
}

void TqzInplaceMaskEdit::KeyPress(WideChar& Key) {
  if (!fMasked) {
    TqzInplaceTextEdit::KeyPress(Key);
    return;
  }
  if (Key == 27) {
    Undo();
    Key = 0;
    return;
  }
  TqzInplaceTextEdit::KeyPress(Key);
  if (Key == 0 || Key == 3 || Key == 22 || Key == 24) return;
  const WideChar ch = Key;
  Key = 0;
  if (ch == '\r') {
    if (!ClassType()->IsInplace()) ValidateEdit();
    return;
  }
  // Backspace and Ctrl+Backspace (0x7F) were handled as keys.
  if (CanModify() && IsEditable() && ch != '\b' && ch != 0x7F) TypeChar(ch);
}

void TqzInplaceMaskEdit::PasteMasked(const String& Text) {
  if (!GetModified()) SetRestorePoint(GetRawText(), false);
  Integer s = 0, e = 0;
  GetSelRange(s, e);
  std::u32string raw = Blanked(Utf8ToUtf32(GetRawText()), s, e);
  const TMaskInfo info(fEditMask);
  const std::u32string pasted = Utf8ToUtf32(Text);
  int pos = s;
  for (size_t k = 0; k < pasted.size() && pos < fMaxChars;) {
    const char32_t c = pasted[k];
    if (info.LiteralAt(pos)) {
      if (info.LiteralChar(pos) == c) ++k;
      ++pos;
      continue;
    }
    const char32_t ok = CheckMaskChar(fEditMask, info.positions[static_cast<size_t>(pos)], c, fMaskBlank);
    raw[static_cast<size_t>(pos)] = ok != 0 ? ok : fMaskBlank;
    ++pos;
    ++k;
  }
  ReplaceRaw(raw);
  PlaceCaret(pos);
  SetModified(true);
  ValidateEdit();
}

void TqzInplaceMaskEdit::ClearMasked() {
  if (!GetModified()) SetRestorePoint(GetRawText(), false);
  const std::u32string raw = Utf8ToUtf32(GetRawText());
  SelectAll();
  ReplaceRaw(Blanked(raw, 0, static_cast<int>(raw.size())));
  SetModified(true);
  SetSelection(0, 0);
  NormalizeCaret();
}

// A cut blanks only the positions of the selection; the menu's Delete
// (WM_CLEAR) still blanks the whole text.
void TqzInplaceMaskEdit::CutMasked() {
  Integer s = 0, e = 0;
  GetSelRange(s, e);
  if (s == e || !TextControl().CanCut()) return;
  Perform(WM_COPY);
  if (!GetModified()) SetRestorePoint(GetRawText(), false);
  ReplaceRaw(Blanked(Utf8ToUtf32(GetRawText()), s, e));
  SetModified(true);
  PlaceCaret(NextEditable(s));
}

void TqzInplaceMaskEdit::WndProc(TMessage& Message) {
  if (!fMasked) {
    TqzInplaceTextEdit::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_PASTE:
      if (IsEditable() && CanModify()) {
        const String text = Message.LParam ? *reinterpret_cast<const String*>(Message.LParam) : Clipboard()->AsText();
        PasteMasked(text);
        Message.Result = 1;
      }
      return;
    case WM_CLEAR:
      if (CanModify()) ClearMasked();
      return;
    case WM_CUT:
      if (CanModify()) CutMasked();
      return;
    case EM_REPLACESEL: {
      const String replacement = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      if (static_cast<Integer>(Utf8Length(replacement)) != GetSelLength()) return;
      break;
    }
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE && !CreatingWindow() &&
          static_cast<Integer>(Utf8Length(GetRawText())) != fMaxChars) {
        SetValueText(GetRawText());
        SetModified(true);
      }
      break;
    case CM_TEXTCHANGED:
      TqzInplaceTextEdit::WndProc(Message);
      if (HandleAllocated() && IsLiteralPos(fEditMask, GetSelStart())) PlaceCaret(NextEditable(GetSelStart()));
      return;
    case WM_LBUTTONDOWN:
      fMouseDownX = GET_X_LPARAM(Message.LParam);
      break;
    case WM_LBUTTONUP: {
      TqzInplaceTextEdit::WndProc(Message);
      Integer s = 0, e = 0;
      GetSelRange(s, e);
      // A dragged selection stays; a click places the caret.
      fCaretPos = (s != e && GET_X_LPARAM(Message.LParam) > fMouseDownX) ? e : s;
      NormalizeCaret();
      return;
    }
    case WM_SETFOCUS:
      TqzInplaceTextEdit::WndProc(Message);
      NormalizeCaret();
      return;
    case CM_ENTER:
      if (!fReEntering) {
        TqzInplaceTextEdit::WndProc(Message);
      } else {
        TqzInplaceEdit::WndProc(Message);
      }
      fReEntering = false;
      NormalizeCaret();
      return;
    case CM_WANTSPECIALKEY:
      if (Message.WParam == VK_ESCAPE && GetModified()) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TqzInplaceTextEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Unit start-up
// ---------------------------------------------------------------------------

void qzEditorInitialization() {
  gUndoCaption = qzEdLoadStr(sqzEdUndo);
  gRedoCaption = qzEdLoadStr(sqzEdRedo);
  gCutCaption = qzEdLoadStr(sqzEdCut);
  gCopyCaption = qzEdLoadStr(sqzEdCopy);
  gPasteCaption = qzEdLoadStr(sqzEdPaste);
  gDeleteCaption = qzEdLoadStr(sqzEdDelete);
  gSelectAllCaption = qzEdLoadStr(sqzEdSelectAll);
}

void qzEditorFinalization() {
  for (String* s : {&gUndoCaption, &gRedoCaption, &gCutCaption, &gCopyCaption, &gPasteCaption, &gDeleteCaption,
                    &gSelectAllCaption})
    s->clear();
}
