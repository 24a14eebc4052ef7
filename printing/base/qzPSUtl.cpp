// The printing system's helpers.
#include "printing/base/qzPSUtl.h"

#include <climits>

#include "foundation/kvClasses.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSRes.h"

namespace {
String Res(const char* const& Text) { return LoadLocalizedResString(Text); }
}  // namespace

// --- captions and texts --------------------------------------------------------

void AppendEllipsis(const String& Caption, String& Text) {
  Text = Caption.size() >= 3 && Caption.compare(Caption.size() - 3, 3, "...") == 0 ? Caption : Caption + "...";
}

String AppendEllipsis(const String& Caption) {
  String out;
  AppendEllipsis(Caption, out);
  return out;
}

String DropTrailingDots(const String& Caption) {
  String out = Caption;
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

String DropTrailingColon(const String& Caption) {
  return !Caption.empty() && Caption.back() == ':' ? Caption.substr(0, Caption.size() - 1) : Caption;
}

void StripAccelerators(const String& Text, String& Out) {
  Out.clear();
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '&') Out += Text[i];
    else if (i + 1 < Text.size() && Text[i + 1] == '&') Out += Text[++i];
  }
}

String StripAccelerators(const String& Text) {
  String out;
  StripAccelerators(Text, out);
  return out;
}

int IntMin(int A, int B) { return A < B ? A : B; }
bool StrEqual(const String& A, const String& B) { return A == B; }
bool TextEqual(const String& A, const String& B) { return AnsiSameText(A, B); }
String ReplaceAll(const String& Text, const String& Old, const String& New) {
  return StringReplace(Text, Old, New, TReplaceFlags{rfReplaceAll});
}

namespace {

constexpr int kMaxLetterNumber = 26000;
constexpr int kMaxRomanNumber = 100000;

String Cased(String s, bool upper) {
  for (char& c : s) c = upper ? char(std::toupper(Byte(c))) : char(std::tolower(Byte(c)));
  return s;
}

[[noreturn]] void NotANumber(const String& text) { throw EConvertError("'" + text + "' is not a valid number"); }

}  // namespace

void IntToRoman(int N, bool UpperCase, String& Text) {
  Text.clear();
  if (N < 1) return;
  if (N > kMaxRomanNumber) {
    Text = IntToStr(N);
    return;
  }
  static const struct { int value; const char* digits; } kValues[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
  for (const auto& v : kValues)
    for (; N >= v.value; N -= v.value) Text += v.digits;
  Text = Cased(Text, UpperCase);
}

String IntToRoman(int N, bool UpperCase) {
  String out;
  IntToRoman(N, UpperCase, out);
  return out;
}

void IntToLetters(int N, bool UpperCase, String& Text) {
  Text.clear();
  if (N < 1) return;
  if (N > kMaxLetterNumber) {
    Text = IntToStr(N);
    return;
  }
  const char letter = char((UpperCase ? 'A' : 'a') + (N - 1) % 26);
  Text.assign(size_t((N - 1) / 26 + 1), letter);
}

String IntToLetters(int N, bool UpperCase) {
  String out;
  IntToLetters(N, UpperCase, out);
  return out;
}

int RomanToInt(const String& Text) {
  auto value = [](char c) {
    switch (std::tolower(Byte(c))) {
      case 'i': return 1;
      case 'v': return 5;
      case 'x': return 10;
      case 'l': return 50;
      case 'c': return 100;
      case 'd': return 500;
      case 'm': return 1000;
      default: return 0;
    }
  };
  if (Text.empty()) NotANumber(Text);
  long long sum = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    const int v = value(Text[i]);
    if (!v) NotANumber(Text);
    const int next = i + 1 < Text.size() ? value(Text[i + 1]) : 0;
    sum += next > v ? -v : v;
    if (sum > INT_MAX) NotANumber(Text);
  }
  if (sum < 1) NotANumber(Text);
  return int(sum);
}

int LettersToInt(const String& Text) {
  if (Text.empty() || !std::isalpha(Byte(Text[0])) || Byte(Text[0]) > 127) NotANumber(Text);
  const char first = char(std::tolower(Byte(Text[0])));
  for (char c : Text)
    if (std::tolower(Byte(c)) != first || !std::isalpha(Byte(c))) NotANumber(Text);
  const Int64 n = (Int64(Text.size()) - 1) * 26 + (first - 'a') + 1;
  if (n > INT_MAX) NotANumber(Text);
  return int(n);
}

namespace {

// A non-negative decimal number of at most 32 bits; false otherwise.
bool PageNumber(const String& s, int& n) {
  if (s.empty()) return false;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > INT_MAX) return false;
  }
  n = int(v);
  return true;
}

}  // namespace

bool ParsePageNumbers(const String& Text, std::vector<int>& Pages) {
  Pages.clear();
  String text;
  for (char c : Text)
    if (c != ' ' && c != '\t') text += c;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == String::npos) end = text.size();
    const String item = text.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    const size_t dash = item.find('-');
    int from = 0, to = 0;
    const bool ok = dash == String::npos ? PageNumber(item, from) && (to = from, true)
                                         : PageNumber(item.substr(0, dash), from) &&
                                               PageNumber(item.substr(dash + 1), to) && from <= to;
    // A list longer than any report is refused before it is made.
    if (!ok || Int64(Pages.size()) + (Int64(to) - from + 1) > kMaxParsedPageNumbers) {
      Pages.clear();
      return false;
    }
    for (Int64 p = from; p <= to; ++p) Pages.push_back(int(p));
  }
  return !Pages.empty();
}

String GetFontDescription(const TFont* Font) {
  if (!Font) return String();
  String out = Format("%d %s %s ", {Font->Size(), Res(sqzPSPt), Font->Name()});
  const TFontStyles styles = Font->Style();
  if (styles.Empty()) return out;
  static const struct { TFontStyle style; const char* const* text; } kNames[] = {
      {fsBold, &sqzPSBold}, {fsItalic, &sqzPSItalic}, {fsUnderline, &sqzPSUnderline}, {fsStrikeOut, &sqzPSStrikeOut}};
  String names;
  for (const auto& n : kNames)
    if (styles.Contains(n.style)) names += (names.empty() ? "" : ", ") + Res(*n.text);
  return out + " [" + names + "]";
}

void FontToEdit(const TFont* Font, TCustomEdit* Edit) {
  if (!Font || !Edit) return;
  Edit->SetText(GetFontDescription(Font));
  Edit->Font()->SetColor(ColorToRGB(Font->Color()) == ColorToRGB(Edit->Color()) ? clWindowText : Font->Color());
}

bool IsValidFileName(const String& Name) {
  const String name = Trim(Name);
  if (name.empty() || name.find_first_of("<>\"[]|") != String::npos) return false;
  const String file = name.substr(name.rfind('/') == String::npos ? 0 : name.rfind('/') + 1);
  return !file.empty() && file.find('\\') == String::npos;
}

// --- rectangles --------------------------------------------------------------------

TRect MakeRect(int Left, int Top, int Right, int Bottom) { return TRect(Left, Top, Right, Bottom); }
TRect MakeBounds(int Left, int Top, int Width, int Height) { return TRect(Left, Top, Left + Width, Top + Height); }
TPoint MakePoint(int X, int Y) { return TPoint(X, Y); }

TRect ScaleRect(const TRect& R, int Numerator, int Denominator) {
  if (Denominator == 0) return R;
  return TRect(MulDiv(R.Left, Numerator, Denominator), MulDiv(R.Top, Numerator, Denominator),
               MulDiv(R.Right, Numerator, Denominator), MulDiv(R.Bottom, Numerator, Denominator));
}

bool IsRectVisibleOnDC(HDC DC, const TRect& R) { return DC && RectVisible(DC, R); }

HRGN ExcludeClipRectSaving(HDC DC, const TRect& R) {
  if (!DC) return nullptr;
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(DC, saved) != 1) {
    DeleteObject(saved);
    saved = nullptr;
  }
  ExcludeClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  return saved;
}

// --- colours, screen, system ------------------------------------------------------

TColor LightenColor(TColor Color, int R, int G, int B) {
  const TColorRef c = ColorToRGB(Color);
  auto channel = [](int v, int add) { return std::clamp(v + add, 0, 255); };
  return TColor(RGB(Byte(channel(GetRValue(c), R)), Byte(channel(GetGValue(c), G)), Byte(channel(GetBValue(c), B))));
}

TColor GetNearestSystemColor(TColor Color) {
  HDC dc = GetDC(nullptr);
  const TColor out = TColor(GetNearestColor(dc, ColorToRGB(Color)));
  ReleaseDC(nullptr, dc);
  return out;
}

void GetDesktopWorkArea(TRect& R) { R = ::GetDesktopWorkArea(); }
void GetMonitorWorkAreaAtPoint(TPoint P, TRect& R) { R = MonitorFromPoint(P).WorkArea; }
bool IsNetworkPresent() { return GetSystemMetrics(SM_NETWORK) & 1; }
const bool IsWin9x = false;
String GetLocalComputerName() { return GetComputerName(); }
String GetCurrentUserName() { return GetUserName(); }

bool SameGraphics(const TGraphic* A, const TGraphic* B) {
  if (!A || !B) return A == B;
  if (A == B) return true;
  return A->ClassType() == B->ClassType() && A->SaveToBytes() == B->SaveToBytes();
}

// --- messages ----------------------------------------------------------------------

namespace {
int Box(const String& Text, UINT Flags) {
  MessageBeep(Flags & MB_ICONMASK);
  const String title = Application ? Application->Title() : String();
  return Application ? Application->MessageBox(Text, title, int(Flags)) : DialogPresenter().MessageBox(Text, title, Flags);
}
}  // namespace

void MessageError(const String& Text) { Box(Text, MB_OK | MB_ICONHAND); }
void MessageWarning(const String& Text) { Box(Text, MB_OK | MB_ICONEXCLAMATION); }
bool MessageQuestion(const String& Text) { return Box(Text, MB_YESNO | MB_ICONQUESTION) == IDYES; }

// --- registry and list views -------------------------------------------------------

void LoadStringsFromRegistry(const String& Key, TStrings* Strings) {
  if (!Strings) return;
  Strings->Clear();
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(Key)) return;
    TStringList names;
    reg.GetValueNames(&names);
    for (int i = 0; i < names.Count(); ++i) Strings->Add(reg.ReadString(names.Strings(i)));
  } catch (const Exception&) {
    // the list stays as far as it was read
  }
}

void SaveStringsToRegistry(const String& Key, TStrings* Strings) {
  if (!Strings) return;
  try {
    TRegistry reg;
    if (!reg.OpenKey(Key, true)) return;
    TStringList written;
    for (int i = 0; i < Strings->Count(); ++i) {
      const String name = IntToStr(i);
      reg.WriteString(name, Strings->Strings(i));
      written.Add(name);
    }
    TStringList names;
    reg.GetValueNames(&names);
    for (int i = 0; i < names.Count(); ++i)
      if (written.IndexOf(names.Strings(i)) < 0) reg.DeleteValue(names.Strings(i));
    TStringList keys;
    reg.GetKeyNames(&keys);
    for (int i = 0; i < keys.Count(); ++i) reg.DeleteKey(keys.Strings(i));
  } catch (const Exception&) {
    // the registry keeps what was written so far
  }
}

namespace {
String ListViewKey(const String& key, TCustomListView* view) {
  return key + (key.empty() || key.back() == '\\' ? "" : "\\") + view->Name() + "\\ColumnWidths";
}
}  // namespace

void LoadListViewColumnWidths(TCustomListView* ListView, const String& Key) {
  if (!ListView || Key.empty()) return;
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(ListViewKey(Key, ListView))) return;
    for (int i = 0; i < ListView->Columns()->Count(); ++i) {
      const String name = Format("Column%d", {i});
      if (reg.ValueExists(name)) ListView->Columns()->Items(i)->SetWidth(reg.ReadInteger(name));
    }
  } catch (const Exception&) {
  }
}

void SaveListViewColumnWidths(TCustomListView* ListView, const String& Key) {
  if (!ListView || Key.empty()) return;
  try {
    TRegistry reg;
    if (!reg.OpenKey(ListViewKey(Key, ListView), true)) return;
    for (int i = 0; i < ListView->Columns()->Count(); ++i)
      reg.WriteInteger(Format("Column%d", {i}), ListView->Columns()->Items(i)->Width());
  } catch (const Exception&) {
  }
}

void SaveListViewSelection(TCustomListView* ListView, TList* List) {
  if (!ListView || !List) return;
  for (int i = 0; i < ListView->Items()->Count(); ++i)
    if (TListItem* item = ListView->Items()->Item(i); item->Selected()) List->Add(item->Data());
}

void RestoreListViewSelection(TCustomListView* ListView, TList* List) {
  if (!ListView || !List) return;
  bool first = true;
  for (int i = 0; i < ListView->Items()->Count(); ++i) {
    TListItem* item = ListView->Items()->Item(i);
    const bool selected = List->IndexOf(item->Data()) >= 0;
    item->SetSelected(selected);
    if (selected && first) {
      item->MakeVisible(false);
      first = false;
    }
  }
}

// --- glyphs and drawing -------------------------------------------------------------

namespace {

// "Marlett" glyphs: '5' points up, '6' down.
char MarlettTriangle(int index) { return index == 0 ? '5' : '6'; }

void SetUpGlyphCanvas(TBitmap* bmp, int width, int height, int pointSize) {
  bmp->SetSize(width, height);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, width, height));
  c->Font()->SetName("Marlett");
  c->Font()->SetSize(pointSize);
  c->Font()->SetColor(clWindowText);
  c->Brush()->SetStyle(bsClear);
}

}  // namespace

TBitmap* CreateCharGlyphBitmap(char Character, int Width, int Height, int PointSize) {
  auto bmp = std::make_unique<TBitmap>();
  const String text(1, Character);
  if (Width <= 0 || Height <= 0) {
    bmp->Canvas()->Font()->SetName("Marlett");
    bmp->Canvas()->Font()->SetSize(PointSize);
    const TSize s = bmp->Canvas()->TextExtent(text);
    Width = std::max(1, s.cx);
    Height = std::max(1, s.cy);
  }
  SetUpGlyphCanvas(bmp.get(), Width, Height, PointSize);
  const TSize s = bmp->Canvas()->TextExtent(text);
  bmp->Canvas()->TextOut((Width - s.cx) / 2, (Height - s.cy) / 2, text);
  return bmp.release();
}

TBitmap* CreateMarlettGlyphBitmap(int Index, int Width, int Height, int FontSize) {
  return CreateCharGlyphBitmap(MarlettTriangle(Index), Width, Height, FontSize);
}

TBitmap* CreateDoubleMarlettGlyphBitmap(int Index, int Width, int Height, int FontSize) {
  auto bmp = std::make_unique<TBitmap>();
  SetUpGlyphCanvas(bmp.get(), std::max(1, Width), std::max(1, Height), FontSize);
  const String text(1, MarlettTriangle(Index));
  const TSize s = bmp->Canvas()->TextExtent(text);
  const int x = (bmp->Width() - s.cx) / 2, top = (bmp->Height() - s.cy - 3) / 2;
  bmp->Canvas()->TextOut(x, top, text);
  bmp->Canvas()->TextOut(x, top + 3, text);
  return bmp.release();
}

void DrawPrinterListItem(TCanvas* Canvas, const TRect& R, const String& Text, int ImageIndex, TCustomImageList* Images) {
  Canvas->FillRect(R);
  int x = R.Left + 1;
  if (Images && ImageIndex >= 0 && ImageIndex < Images->Count()) {
    Images->Draw(Canvas, x, R.Top + (R.Height() - Images->Height()) / 2, ImageIndex);
    x += Images->Width() + 2;
  }
  const TBrushStyle saved = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextOut(x, R.Top + (R.Height() - Canvas->TextHeight(Text)) / 2, Text);
  Canvas->Brush()->SetStyle(saved);
}

void DrawTextWithImage(TCanvas* Canvas, const TRect& R, const String& Text, TOwnerDrawState, int ImageIndex,
                       TCustomImageList* Images) {
  Canvas->FillRect(R);
  TRect text = R;
  if (Images && ImageIndex >= 0 && ImageIndex < Images->Count()) {
    Images->Draw(Canvas, R.Left, R.Top + (R.Height() - Images->Height()) / 2, ImageIndex);
    text.Left += Images->Width() + 2;
  }
  DrawText(Canvas->Handle(), Text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

int PSDrawText(HDC DC, const String& Text, TRect& R, UINT Format) { return DrawText(DC, Text, R, Format); }

// --- windows, images -----------------------------------------------------------------

void PaintWindowFrame(TWinControl* Control, const std::function<void(HDC DC, TRect R)>& Paint) {
  if (!Control || !Control->HandleAllocated()) return;
  HDC dc = GetWindowDC(Control->Handle());
  if (!dc) return;
  TRect r;
  GetWindowRect(Control->Handle(), r);
  OffsetRect(r, -r.Left, -r.Top);
  Paint(dc, r);
  ReleaseDC(Control->Handle(), dc);
}

HWND AllocateMessageWindow(const TWndMethod& Method) { return AllocateHWnd(Method); }
void DeallocateMessageWindow(HWND Window) {
  if (Window) DeallocateHWnd(Window);
}

namespace {

TImageList* gDrawModeImages = nullptr;

// A 16 x 16 glyph of four rows of cells: strict plain rows, odd/even rows
// shaded in turn, chess squares, or every row shaded like the one before (borrow).
void DrawModeGlyph(TCanvas* c, int mode) {
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 16, 16));
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 2; ++col) {
      const bool shaded = mode == 1 ? row % 2 == 1 : mode == 2 ? (row + col) % 2 == 1 : mode == 3 ? row >= 2 : false;
      const TRect cell(1 + col * 7, 1 + row * 3 + row / 2, 8 + col * 7, 4 + row * 3 + row / 2);
      c->Brush()->SetColor(shaded ? clSilver : clWhite);
      c->FillRect(cell);
      c->Brush()->SetColor(clGray);
      c->FrameRect(cell);
    }
}

}  // namespace

TCustomImageList* GetDrawModeImages() {
  if (!gDrawModeImages) {
    auto list = std::make_unique<TImageList>(nullptr, 16, 16);
    for (int mode = 0; mode < 4; ++mode) {
      TBitmap glyph(16, 16);
      DrawModeGlyph(glyph.Canvas(), mode);
      list->Add(&glyph, nullptr);
    }
    gDrawModeImages = list.release();
  }
  return gDrawModeImages;
}

void qzPSUtlInitialization() {}

void qzPSUtlFinalization() { delete std::exchange(gDrawModeImages, nullptr); }

void LoadBitmapFromImageModule(TBitmap* Bitmap, const String& ResourceName) {
  if (Bitmap) Bitmap->LoadFromResourceName(ResourceName);
}

void LoadIconFromImageModule(TIcon* Icon, const String& ResourceName) {
  if (!Icon) return;
  TBitmap bitmap;
  bitmap.LoadFromResourceName(ResourceName);
  // The bitmap as the one 32-bit image of an icon file, opaque (its mask all clear).
  const int w = std::clamp(bitmap.Width(), 1, 256), h = std::clamp(bitmap.Height(), 1, 256);
  bitmap.SetPixelFormat(pf32bit);
  TBytes ico;
  auto put = [&ico](Cardinal v, int bytes) {
    for (int i = 0; i < bytes; ++i) ico.push_back(Byte(v >> (8 * i)));
  };
  const int maskRow = ((w + 31) / 32) * 4;
  const Cardinal imageSize = Cardinal(40 + w * h * 4 + maskRow * h);
  put(0, 2), put(1, 2), put(1, 2);
  put(w == 256 ? 0 : Cardinal(w), 1), put(h == 256 ? 0 : Cardinal(h), 1), put(0, 1), put(0, 1);
  put(1, 2), put(32, 2), put(imageSize, 4), put(22, 4);
  put(40, 4), put(Cardinal(w), 4), put(Cardinal(2 * h), 4), put(1, 2), put(32, 2), put(0, 4);
  put(Cardinal(w * h * 4 + maskRow * h), 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) put(bitmap.ScanLine(y)[x] | 0xFF000000u, 4);
  ico.insert(ico.end(), size_t(maskRow * h), Byte(0));
  Icon->LoadFromBytes(ico.data(), ico.size());
}
