// The editors' text engine: layout parameters, row breaking, row placement
// and row painting with a highlighted range.
#include "editors/kvDrawTextUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/kvGraphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

const String kEllipsis = "...";

// Where the characters of a text start: in a text of ASCII characters alone
// at their own indexes, otherwise at the byte offsets counted once.
class TCharStarts {
 public:
  explicit TCharStarts(const String& AText)
      : fSize(AText.size()),
        fAscii(std::all_of(AText.begin(), AText.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    if (fAscii) return;
    fStarts.reserve(AText.size() + 1);
    for (size_t i = 0; i < AText.size(); i = Utf8NextChar(AText, i)) fStarts.push_back(i);
    fStarts.push_back(AText.size());
  }
  Integer Count() const { return fAscii ? Integer(fSize) : Integer(fStarts.size()) - 1; }
  // The byte offset of character AIndex (Count() gives the text's end).
  size_t operator[](size_t AIndex) const { return fAscii ? AIndex : fStarts[AIndex]; }

 private:
  size_t fSize;
  bool fAscii;
  std::vector<size_t> fStarts;
};

// Measures characters of one text on one device context. The platform's
// advances add up (no kerning): a short text is measured in one call, its
// partial extents giving each character's width; of a longer one every
// distinct character is measured in one call. A run of characters is as wide
// as their widths added up; only a run with tabs expanded to their stops is
// measured as a whole.
class TTextMeasure {
 public:
  TTextMeasure(HDC ADC, const String& AText, const TCharStarts& AStarts, bool AExpandTabs)
      : fDC(ADC), fText(AText), fStarts(AStarts), fCount(AStarts.Count()), fExpandTabs(AExpandTabs) {}

  Integer Count() const { return fCount; }
  String Chars(Integer AFrom, Integer ACount) const {
    return fText.substr(fStarts[size_t(AFrom)], fStarts[size_t(AFrom + ACount)] - fStarts[size_t(AFrom)]);
  }
  // The extent of ACount characters from AFrom, tabs expanded when asked.
  TSize Extent(Integer AFrom, Integer ACount, bool AExpandTabs) {
    if (!AExpandTabs) {
      if (!fMeasuredAll) MeasureAll();
      Integer width = 0;
      for (Integer i = 0; i < ACount; ++i) width += CharWidth(AFrom + i);
      return TSize{width, fHeight};
    }
    // The last two are kept: a row is often measured right after the fit asked for it.
    for (const TMeasured& m : fMeasured)
      if (m.From == AFrom && m.Count == ACount) return m.Size;
    const DWORD e = GetTabbedTextExtent(fDC, Chars(AFrom, ACount), 0, nullptr);
    const TSize size{Integer(e & 0xFFFF), Integer(e >> 16)};
    fMeasured[fNextMeasured] = {AFrom, ACount, size};
    fNextMeasured ^= 1;
    return size;
  }
  Integer Width(Integer AFrom, Integer ACount) { return Extent(AFrom, ACount, fExpandTabs).cx; }
  // The font's height (as the extent of no characters).
  Integer Height() {
    if (!fMeasuredAll) MeasureAll();
    return fHeight;
  }
  bool ExpandsTabs() const { return fExpandTabs; }
  // The character's own extent, without tab expansion.
  Integer CharWidth(Integer AIndex) {
    if (!fMeasuredAll) MeasureAll();
    return fCount <= kShort ? fShortWidths[size_t(AIndex)] : fWidths[size_t(Place(size_t(AIndex)))];
  }
  char ByteAt(Integer AIndex) const { return fText[fStarts[size_t(AIndex)]]; }
  bool IsSingleByte(Integer AIndex) const { return fStarts[size_t(AIndex) + 1] - fStarts[size_t(AIndex)] == 1; }

 private:
  // The character's place in the list of distinct ones (-1 before it is listed).
  int& Place(size_t AIndex) {
    const size_t from = fStarts[AIndex], length = fStarts[AIndex + 1] - from;
    const auto first = static_cast<unsigned char>(fText[from]);
    if (length == 1 && first < 128) return fAscii[first];
    std::uint32_t key = 0;  // any other character by its bytes (at most four)
    for (size_t k = 0; k < length && k < 4; ++k) key = key << 8 | static_cast<unsigned char>(fText[from + k]);
    return fOther.try_emplace(key, -1).first->second;
  }
  void MeasureAll() {
    fMeasuredAll = true;
    TSize size{0, 0};
    GetTextExtentPoint32(fDC, String(), &size);
    fHeight = size.cy;
    if (fCount <= kShort) {
      std::array<int, kShort> partial;
      int fit = 0;
      if (fCount > 0 && !GetTextExtentExPoint(fDC, fText, 0, &fit, partial.data(), nullptr))
        std::fill(partial.begin(), partial.end(), 0);
      for (size_t k = 0; k < size_t(fCount); ++k) fShortWidths[k] = partial[k] - (k > 0 ? partial[k - 1] : 0);
      return;
    }
    fAscii.fill(-1);
    String distinct;
    int count = 0;
    for (size_t i = 0; i < size_t(Count()); ++i) {
      int& place = Place(i);
      if (place >= 0) continue;
      place = count++;
      distinct.append(fText, fStarts[i], fStarts[i + 1] - fStarts[i]);
    }
    std::vector<int> partial(size_t(count), 0);
    int fit = 0;
    if (count > 0 && !GetTextExtentExPoint(fDC, distinct, 0, &fit, partial.data(), nullptr))
      std::fill(partial.begin(), partial.end(), 0);
    fWidths.resize(size_t(count));
    for (size_t k = 0; k < fWidths.size(); ++k) fWidths[k] = partial[k] - (k > 0 ? partial[k - 1] : 0);
  }

  static constexpr Integer kShort = 128;  // characters of a text measured as it stands

  HDC fDC;
  const String& fText;
  const TCharStarts& fStarts;
  Integer fCount;
  bool fExpandTabs;
  bool fMeasuredAll = false;
  Integer fHeight = 0;
  std::array<Integer, kShort> fShortWidths;  // of the characters of a short text
  std::array<int, 128> fAscii;
  std::unordered_map<std::uint32_t, int> fOther;
  std::vector<Integer> fWidths;  // of the distinct characters of a longer text
  struct TMeasured {
    Integer From = -1, Count = 0;
    TSize Size{0, 0};
  };
  TMeasured fMeasured[2];
  int fNextMeasured = 0;
};

bool IsJustified(const TkvTextLayoutParams& P) { return P.HorzAlign == 3 || P.HorzAlign == 4; }

// How many of ACount characters from AFrom fit AMaxWidth (at least one), and
// their width; with AToLineBreak no more than up to the next line break, where
// the row ends anyway.
Integer FitCharsToWidth(TTextMeasure& M, Integer AFrom, Integer ACount, Integer AMaxWidth, bool AToLineBreak,
                        Integer& AWidth) {
  // The characters' own widths add up to the count that fits, and they are
  // its width; with tabs expanded the row's extent decides: the count is
  // lowered until the row fits, or raised while one more still fits.
  Integer n = 0, sum = 0;
  while (n < ACount) {
    if (AToLineBreak && M.IsSingleByte(AFrom + n) && (M.ByteAt(AFrom + n) == '\r' || M.ByteAt(AFrom + n) == '\n')) {
      ACount = std::max<Integer>(n, 1);
      break;
    }
    const Integer w = M.CharWidth(AFrom + n);
    if (sum + w > AMaxWidth) break;
    sum += w;
    ++n;
  }
  if (!M.ExpandsTabs()) {
    AWidth = n > 0 ? sum : M.CharWidth(AFrom);
    return std::max<Integer>(n, 1);
  }
  n = std::max<Integer>(n, 1);
  Integer width = M.Width(AFrom, n);
  while (width > AMaxWidth && n > 1) width = M.Width(AFrom, --n);
  while (width <= AMaxWidth && n < ACount) {
    const Integer wider = M.Width(AFrom, n + 1);
    if (wider > AMaxWidth) break;
    width = wider;
    ++n;
  }
  AWidth = width;
  return n;
}

struct TRowBreak {
  TkvTextRow Row;
  Integer Next = 0;  // where the next row starts
};

TRowBreak GetNextTextRow(TTextMeasure& M, const TkvTextLayoutParams& P, Integer ACursor, bool AIsLast,
                         Integer AWidth) {
  const Integer remaining = M.Count() - ACursor;
  TRowBreak result;
  TkvTextRow& row = result.Row;
  Integer running = 0;  // the width of the first measured characters
  const bool ellipsisRow = AIsLast && P.EndEllipsis && !P.WholeRows && !P.NoClip && !IsJustified(P);
  const Integer n =
      FitCharsToWidth(M, ACursor, remaining, std::max<Integer>(AWidth, 1), !ellipsisRow && !P.SingleLine, running);
  Integer measured = n;
  Integer lastBreak = -1;
  const bool wrap = !P.SingleLine && (P.WordBreak || IsJustified(P));
  const bool breakWords = wrap && P.CharBreak;
  const bool measures = wrap || ellipsisRow || P.SingleLine;
  for (Integer i = 0; i < remaining; ++i) {
    const Integer at = ACursor + i;
    const char c = M.IsSingleByte(at) ? M.ByteAt(at) : '\0';
    row.Length = i + 1;
    if ((c != '\0' && WideChar(static_cast<unsigned char>(c)) == P.BreakChar) || c == '\t') {
      ++row.BreakCount;
      lastBreak = i;
    }
    if ((c == '\r' || c == '\n') && !ellipsisRow && !P.SingleLine) {
      row.Length = i;
      if (P.HorzAlign == 3) row.BreakCount = 0;
      break;
    }
    if (!measures) continue;
    if (i >= n) {
      running = P.ExpandTabs ? M.Width(ACursor, i + 1) : running + M.CharWidth(at);
      measured = i + 1;
    }
    if (running <= AWidth) continue;
    if (ellipsisRow || P.SingleLine) break;
    if (lastBreak >= 0) {
      row.Length = lastBreak + 1;
      break;
    }
    if (breakWords) {
      if (i > 0) row.Length = i;
      break;
    }
    // The long word stays whole: the row ends at the next break character or line break.
  }
  if (IsJustified(P))
    while (row.Length > 0) {
      const Integer last = ACursor + row.Length - 1;
      const char c = M.IsSingleByte(last) ? M.ByteAt(last) : '\0';
      if (!((c != '\0' && WideChar(static_cast<unsigned char>(c)) == P.BreakChar) || c == '\t')) break;
      --row.Length;
      if (row.BreakCount > 0) --row.BreakCount;
    }
  // A row of just the measured characters is as wide as they are added up.
  const TSize extent = !P.ExpandTabs && row.Length == measured ? TSize{running, M.Height()}
                                                                : M.Extent(ACursor, row.Length, P.ExpandTabs);
  row.Width = row.Length > 0 ? extent.cx : 0;
  row.Height = extent.cy;

  Integer next = ACursor + row.Length;
  auto at = [&](char c) {
    return next < M.Count() && M.IsSingleByte(next) && M.ByteAt(next) == c;
  };
  while (next < M.Count() && M.IsSingleByte(next) &&
         WideChar(static_cast<unsigned char>(M.ByteAt(next))) == P.BreakChar)
    ++next;
  if (at('\t')) ++next;
  const bool lineBreak = at('\r');
  if (lineBreak) ++next;
  if (at('\n')) ++next;
  if (P.HorzAlign == 3 && (lineBreak || next >= M.Count())) row.BreakCount = 0;
  result.Next = next;
  return result;
}

bool BreakRows(HDC ADC, const String& AText, const TRect& R, Integer AMaxLineCount, Integer& ARowCount,
               TkvTextRows& ARows, const TkvTextLayoutParams& P) {
  ARows.clear();
  ARowCount = 0;
  if (AText.empty()) return true;
  const TCharStarts starts(AText);
  TTextMeasure M(ADC, AText, starts, P.ExpandTabs);
  if (P.CalcRect && P.SingleLine) {
    TkvTextRow row;
    row.Length = M.Count();
    const TSize extent = M.Extent(0, row.Length, P.ExpandTabs);
    row.Width = extent.cx;
    row.Height = extent.cy;
    ARows.push_back(row);
    ARowCount = 1;
    return true;
  }
  const Integer height = R.Bottom - R.Top, width = R.Right - R.Left;
  // Room, made at once, for a row per line of the text as far as rows can be
  // shown; wrapped lines grow the rows further.
  if (!P.SingleLine) {
    size_t rows = size_t(std::count(AText.begin(), AText.end(), '\n')) + 1;
    if (AMaxLineCount > 0)
      rows = std::min(rows, size_t(AMaxLineCount));
    else if (P.VertAlign == 0 && !P.CalcRect && P.RowHeight > 0)
      rows = std::min(rows, size_t(std::max<Integer>(height, 0) / P.RowHeight) + 2);
    if (rows > ARows.capacity()) ARows.reserve(rows);
  }
  Integer cursor = 0;
  bool last = false, stoppedByLimit = false;
  while (cursor < M.Count() && !last) {
    ++ARowCount;
    if (ARows.size() == ARows.capacity()) ARows.reserve(std::max<size_t>(4, ARows.size() * 2));
    const Int64 sum = Int64(ARowCount) * P.RowHeight;
    if (P.SingleLine)
      last = true;
    else if (P.VertAlign != 0 || P.CalcRect)
      last = AMaxLineCount > 0 && ARowCount == AMaxLineCount;
    else if (P.WholeRows && !P.NoClip)
      last = height < sum + P.RowHeight;
    else
      last = height < sum;
    TRowBreak next = GetNextTextRow(M, P, cursor, last, width);
    next.Row.TextOffset = cursor;
    ARows.push_back(next.Row);
    cursor = next.Next;
    if (cursor >= M.Count()) last = true;
    if (AMaxLineCount > 0 && ARowCount == AMaxLineCount) {
      stoppedByLimit = cursor < M.Count();
      break;
    }
  }
  // Rows kept from an earlier text are kept; a long slack after many rows is given back.
  if (ARows.capacity() - ARows.size() > std::max<size_t>(16, ARows.size() / 4)) ARows.shrink_to_fit();
  return !(stoppedByLimit && !P.SingleLine && !P.CalcRect);
}

// The device context's clip region, put back as it was.
class TClipKeeper {
 public:
  explicit TClipKeeper(HDC ADC) : fDC(ADC), fRegion(CreateRectRgn(0, 0, 0, 0)) {
    fHad = GetClipRgn(fDC, fRegion) == 1;
  }
  ~TClipKeeper() { DeleteObject(fRegion); }
  TClipKeeper(const TClipKeeper&) = delete;
  TClipKeeper& operator=(const TClipKeeper&) = delete;
  void Restore() const { SelectClipRgn(fDC, fHad ? fRegion : nullptr); }

 private:
  HDC fDC;
  HRGN fRegion;
  bool fHad = false;
};

}  // namespace

void CalcTextLayoutParams(HDC ADC, TkvTextOutFlags AFlags, TkvTextLayoutParams& AParams) {
  using F = TkvTextOutFlags;
  TTextMetric tm;
  GetTextMetrics(ADC, &tm);
  TkvTextLayoutParams& P = AParams;
  P = TkvTextLayoutParams();
  P.FontHeight = tm.tmHeight;
  P.UseExternalLeading = Has(AFlags, F::ExternalLeading);
  P.ExternalLeading = P.UseExternalLeading ? tm.tmExternalLeading : 0;
  P.RowHeight = P.FontHeight + P.ExternalLeading;
  P.EndEllipsis = Has(AFlags, F::EndEllipsis);
  if (P.EndEllipsis) {
    TSize size;
    GetTextExtentPoint32(ADC, kEllipsis, &size);
    P.EllipsisWidth = size.cx;
  }
  P.BreakChar = tm.tmBreakChar;
  P.HorzAlign = Byte(Cardinal(AFlags) & 7);
  P.VertAlign = Byte((Cardinal(AFlags) >> 4) & 3);
  P.WordBreak = Has(AFlags, F::WordBreak);
  P.SingleLine = Has(AFlags, F::SingleLine);
  P.ExpandTabs = Has(AFlags, F::ExpandTabs);
  P.WholeRows = Has(AFlags, F::WholeRows);
  P.NoClip = Has(AFlags, F::NoClip);
  P.Reserved10000 = Has(AFlags, F::Reserved10000);
  P.KeepLeft = Has(AFlags, F::KeepLeft);
  P.KeepTop = Has(AFlags, F::KeepTop);
  // No Far East system locale here: only the flag breaks inside words.
  P.CharBreak = Has(AFlags, F::CharBreak);
  P.ReturnRowCount = Has(AFlags, F::ReturnRowCount);
  P.CalcRect = Has(AFlags, F::CalcRect);
  P.MaxCharWidth = tm.tmMaxCharWidth;
  P.CharSet = tm.tmCharSet;
}

void CalcTextLayoutParams(TCanvas* ACanvas, TkvTextOutFlags AFlags, TkvTextLayoutParams& AParams) {
  CalcTextLayoutParams(ACanvas->Handle(), AFlags, AParams);
}

bool BreakTextIntoRows(HDC ADC, const String& AText, const TRect& R, Integer AMaxLineCount, Integer& ARowCount,
                       TkvTextRows& ARows, const TkvTextLayoutParams& AParams) {
  return BreakRows(ADC, AText, R, AMaxLineCount, ARowCount, ARows, AParams);
}

bool BreakTextIntoRows(TCanvas* ACanvas, const String& AText, const TRect& R, Integer AMaxLineCount,
                       Integer& ARowCount, TkvTextRows& ARows, const TkvTextLayoutParams& AParams) {
  ARows.clear();
  return BreakRows(ACanvas->Handle(), AText, R, AMaxLineCount, ARowCount, ARows, AParams);
}

void PlaceTextRows(HDC, const TRect& R, TkvTextLayoutParams& AParams, Integer ARowCount, TkvTextRows& ARows) {
  TkvTextLayoutParams& P = AParams;
  const Integer n = std::min<Integer>(ARowCount, Integer(ARows.size()));
  const Integer height = R.Bottom - R.Top;
  Integer extra = 0;
  if (P.VertAlign == 3 && n > 1) {
    const Integer gap = height - P.FontHeight;
    if (P.FontHeight < double(gap) / (n - 1)) {
      P.RowHeight = gap / (n - 1);
      extra = gap % (n - 1);
    }
  }
  Integer top;
  switch (P.VertAlign) {
    case 1: top = R.Top + (height - n * P.RowHeight) / 2; break;
    case 2: top = R.Bottom - n * P.RowHeight + P.ExternalLeading; break;
    default: top = R.Top; break;
  }
  if (P.KeepTop && top < R.Top) top = R.Top;
  for (Integer i = 0; i < n; ++i) {
    TkvTextRow& row = ARows[size_t(i)];
    switch (P.HorzAlign) {
      case 1: row.X = R.Left + (R.Right - R.Left - row.Width) / 2; break;
      case 2: row.X = R.Right - row.Width; break;
      default: row.X = R.Left; break;
    }
    if (P.KeepLeft && row.X < R.Left) row.X = R.Left;
    row.Y = top;
    top += P.RowHeight;
    if (extra > 0) {
      ++top;
      --extra;
    }
  }
}

void ApplyTextIndents(const TRect& R, const TkvTextLayoutParams&, Integer ALeftIndent, TRect& AResult,
                      Integer ARightIndent) {
  AResult = TRect(R.Left + ALeftIndent, R.Top, R.Right - ARightIndent, R.Bottom);
}

void RemoveTextIndents(const TRect& R, const TkvTextLayoutParams&, Integer ALeftIndent, TRect& AResult,
                       Integer ARightIndent) {
  AResult = TRect(R.Left - ALeftIndent, R.Top, R.Right + ARightIndent, R.Bottom);
}

Integer GetMaxTextRowWidth(const TkvTextRows& ARows, Integer ACount) {
  const Integer n = std::min<Integer>(ACount, Integer(ARows.size()));
  Integer widest = 0;
  for (Integer i = 0; i < n; ++i) widest = std::max(widest, ARows[size_t(i)].Width);
  return widest;
}

void PaintTextRows(HDC ADC, const String& AText, const TRect& R, const TkvTextLayoutParams& P,
                   const TkvTextRows& ARows, Integer ARowCount, Integer ASelStart, Integer ASelLength,
                   TColor ASelBkColor, TColor ASelTextColor, bool AForceEllipsis) {
  const Integer count = std::min<Integer>(ARowCount, Integer(ARows.size()));
  if (count <= 0) return;
  const TCharStarts starts(AText);
  const Integer textLength = starts.Count();
  const COLORREF selText = ColorToRGB(ASelTextColor);
  const COLORREF textColor = GetTextColor(ADC);
  const int bkMode = SetBkMode(ADC, TRANSPARENT);
  HBRUSH brush = ASelLength > 0 && ASelBkColor != clNone ? CreateSolidBrush(ColorToRGB(ASelBkColor)) : nullptr;
  // The caller's clip region comes back at the end: what the highlights excluded is for this call only.
  const std::unique_ptr<TClipKeeper> callerClip = ASelLength > 0 ? std::make_unique<TClipKeeper>(ADC) : nullptr;
  const Integer W = R.Right - R.Left;
  auto rowText = [&](Integer AFrom, Integer ALength) {
    AFrom = std::clamp<Integer>(AFrom, 0, textLength);
    ALength = std::clamp<Integer>(ALength, 0, textLength - AFrom);
    return AText.substr(starts[size_t(AFrom)], starts[size_t(AFrom + ALength)] - starts[size_t(AFrom)]);
  };
  // A row clipped by a rectangle of its own (ARowClip) needs no change of the clip region.
  auto drawText = [&](const String& AChars, Integer AX, Integer AY, const TRect* ARowClip = nullptr) {
    if (P.ExpandTabs)
      TabbedTextOut(ADC, AX, AY, AChars, 0, nullptr, AX);
    else if (ARowClip)
      ExtTextOut(ADC, AX, AY, ETO_CLIPPED, ARowClip, AChars, nullptr);
    else
      TextOut(ADC, AX, AY, AChars);
  };
  for (Integer i = 0; i < count; ++i) {
    const TkvTextRow& row = ARows[size_t(i)];
    const bool lastRow = i == count - 1;
    Integer length = row.Length, width = row.Width;
    TRect clip(R.Left, row.Y, R.Right, row.Y + P.RowHeight);
    if (length == 0 && !(lastRow && AForceEllipsis && P.EndEllipsis)) continue;
    const bool drawEllipsis = P.EndEllipsis && lastRow && (AForceEllipsis || width > W);
    const bool justify = IsJustified(P) && !drawEllipsis && W - width > 0 && row.BreakCount > 0;
    const bool clipped = !P.NoClip && (width > W || row.Y < R.Top || row.Y + P.RowHeight > R.Bottom);
    const Integer selEnd = ASelStart + ASelLength;
    // A plain row is clipped by its text output alone; one with a highlight,
    // an ellipsis or tabs by the clip region.
    const bool plain = !drawEllipsis && !P.ExpandTabs &&
                       !(ASelLength > 0 && ASelStart < row.TextOffset + length && selEnd > row.TextOffset);
    std::unique_ptr<TClipKeeper> rowClip;
    if (clipped) {
      clip.Top = std::max(clip.Top, R.Top);
      clip.Bottom = std::min(clip.Bottom, R.Bottom);
      if (!plain) {
        rowClip = std::make_unique<TClipKeeper>(ADC);
        IntersectClipRect(ADC, clip.Left, clip.Top, clip.Right, clip.Bottom);
      }
    }
    // The row's characters: the text itself when the row holds all of it.
    String part;
    const bool whole = row.TextOffset == 0 && length == textLength;
    if (!whole) part = rowText(row.TextOffset, length);
    const String* chars = whole ? &AText : &part;
    if (drawEllipsis) {
      int fit = 0;
      if (!chars->empty() && GetTextExtentExPoint(ADC, *chars, std::max<Integer>(0, W - P.EllipsisWidth), &fit,
                                                 nullptr, nullptr) == 0)
        fit = 0;
      length = std::clamp<Integer>(fit, std::min<Integer>(1, length), length);
      part = rowText(row.TextOffset, length);
      chars = &part;
      TSize size{0, 0};
      if (!chars->empty()) GetTextExtentPoint32(ADC, *chars, &size);
      width = size.cx;
    }
    if (justify) SetTextJustification(ADC, W - width, row.BreakCount);
    bool ellipsisDrawn = false;
    auto drawEllipsisAt = [&](COLORREF AColor) {
      const Integer x = R.Left + width;
      if (x >= clip.Right) return;
      const TRect box(x, clip.Top, clip.Right, clip.Bottom);
      const UINT options = !P.NoClip && x + P.EllipsisWidth > R.Right ? UINT(ETO_CLIPPED) : 0u;
      const COLORREF previous = SetTextColor(ADC, AColor);
      ExtTextOut(ADC, x, row.Y, options, &box, kEllipsis, nullptr);
      SetTextColor(ADC, previous);
    };
    // The highlighted part of the row.
    const Integer rowEnd = row.TextOffset + length;
    if (ASelLength > 0 && ASelStart < rowEnd && selEnd > row.TextOffset && length > 0) {
      const Integer s = std::max(ASelStart, row.TextOffset) - row.TextOffset;
      const Integer e = std::min(selEnd, rowEnd) - row.TextOffset;
      std::vector<int> partial(size_t(length), 0);
      int fit = 0;
      if (!GetTextExtentExPoint(ADC, *chars, 0, &fit, partial.data(), nullptr)) std::fill(partial.begin(), partial.end(), 0);
      auto offset = [&](Integer k) { return k > 0 ? Integer(partial[size_t(k - 1)]) : 0; };
      TRect highlight(row.X + offset(s), clip.Top, row.X + offset(e), clip.Bottom);
      if (IsFarEastCharsetText(P.CharSet, *chars))
        highlight = TRect(row.X + width - offset(e), clip.Top, row.X + width - offset(s), clip.Bottom);
      if (!highlight.IsEmpty()) {
        const TClipKeeper beforeHighlight(ADC);
        IntersectClipRect(ADC, highlight.Left, highlight.Top, highlight.Right, highlight.Bottom);
        if (brush) FillRect(ADC, highlight, brush);
        SetTextColor(ADC, selText);
        drawText(*chars, row.X, row.Y);
        SetTextColor(ADC, textColor);
        beforeHighlight.Restore();
        // The ellipsis lies right of the highlight: it is drawn outside its clip.
        if (drawEllipsis && selEnd >= rowEnd) {
          drawEllipsisAt(selText);
          ellipsisDrawn = true;
        }
        ExcludeClipRect(ADC, highlight.Left, highlight.Top, highlight.Right, highlight.Bottom);
      }
    }
    if (length > 0) drawText(*chars, row.X, row.Y, clipped && plain ? &clip : nullptr);
    if (justify) SetTextJustification(ADC, 0, 0);
    if (drawEllipsis && !ellipsisDrawn) drawEllipsisAt(textColor);
    if (rowClip) rowClip->Restore();
  }
  if (callerClip) callerClip->Restore();
  SetTextColor(ADC, textColor);
  SetBkMode(ADC, bkMode);
  if (brush) DeleteObject(brush);
}

Integer LayoutAndDrawText(HDC ADC, const String& AText, TRect& R, TkvTextOutFlags AFlags, Integer ASelStart,
                          Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, Integer AMaxLineCount,
                          Integer ALeftIndent, Integer ARightIndent) {
  if (AText.empty()) return 0;
  TkvTextLayoutParams P;
  CalcTextLayoutParams(ADC, AFlags, P);
  TRect r;
  ApplyTextIndents(R, P, ALeftIndent, r, ARightIndent);
  if (r.IsEmpty() && !(P.CalcRect && r.Right > r.Left)) return 0;
  TkvTextRows rows;
  Integer rowCount = 0;
  const bool allLaidOut = BreakRows(ADC, AText, r, AMaxLineCount, rowCount, rows, P);
  if (rowCount > 0) {
    if (P.CalcRect) {
      if (AMaxLineCount > 0 && AMaxLineCount < rowCount) rowCount = AMaxLineCount;
      r.Right = r.Left + GetMaxTextRowWidth(rows, rowCount);
      if (!P.SingleLine) {
        BreakRows(ADC, AText, r, AMaxLineCount, rowCount, rows, P);
        if (AMaxLineCount > 0 && AMaxLineCount < rowCount) rowCount = AMaxLineCount;
      }
      PlaceTextRows(ADC, r, P, rowCount, rows);
      r.Bottom = rows[size_t(rowCount - 1)].Y + P.FontHeight;
      RemoveTextIndents(r, P, ALeftIndent, R, ARightIndent);
    } else {
      bool forceEllipsis = false;
      if (AMaxLineCount > 0 && rowCount >= AMaxLineCount) {
        rowCount = AMaxLineCount;
        forceEllipsis = !allLaidOut && P.EndEllipsis && P.WholeRows && !P.SingleLine;
      }
      PlaceTextRows(ADC, r, P, rowCount, rows);
      const Integer length = Integer(Utf8Length(AText));
      if (ASelStart < 0 || ASelStart >= length) ASelLength = 0;
      if (ASelLength > 0 && ASelStart + ASelLength > length) ASelLength = length - ASelStart;
      PaintTextRows(ADC, AText, r, P, rows, rowCount, ASelStart, ASelLength, ASelBkColor, ASelTextColor,
                    forceEllipsis);
    }
  }
  const Integer height = rowCount > 0 ? rows[size_t(rowCount - 1)].Y + P.FontHeight - r.Top : 0;
  return P.ReturnRowCount || height == 0 ? rowCount : height;
}

Integer LayoutAndDrawText(TCanvas* ACanvas, const String& AText, TRect& R, TkvTextOutFlags AFlags, Integer ASelStart,
                          Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, Integer AMaxLineCount,
                          Integer ALeftIndent, Integer ARightIndent) {
  return LayoutAndDrawText(ACanvas->Handle(), AText, R, AFlags, ASelStart, ASelLength, ASelBkColor, ASelTextColor,
                           AMaxLineCount, ALeftIndent, ARightIndent);
}

Integer LayoutAndDrawText(TCanvas* ACanvas, const String& AText, TRect& R, TkvTextOutFlags AFlags,
                          Integer AMaxLineCount, Integer ALeftIndent, Integer ARightIndent) {
  return LayoutAndDrawText(ACanvas, AText, R, AFlags, 0, 0, clNone, clNone, AMaxLineCount, ALeftIndent,
                           ARightIndent);
}
