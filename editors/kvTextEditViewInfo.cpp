// A text value laid out and painted without a window: the text area inside
// the editor's client area, one row or (where the host lets a cell grow)
// several, the highlighted range and its colours, the editor's size for a
// text, and the hint for a text that does not fit.
#include <algorithm>

#include "editors/kvEditPaintUtils.h"
#include "editors/kvTextEdit.h"
#include "foundation/qzThemeManager.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvCustomTextEditViewData)
IMPLEMENT_CLASS(TkvCustomTextEditViewInfo)

namespace {

using F = TkvTextOutFlags;

// Large enough for any text, small enough that the engine's sums stay in range.
constexpr Integer kUnlimited = 1 << 28;

constexpr F kVertFlags = F::VertCenter | F::VertBottom;

F Without(F AFlags, F AFlag) { return F(Cardinal(AFlags) & ~Cardinal(AFlag)); }

TColor Inverse(TColor AColor) { return TColor(ColorToRGB(AColor) ^ 0xFFFFFF); }

Integer LineHeight(TkvCanvas* ACanvas) { return ACanvas->Canvas()->TextHeight("Zg"); }

TFont* StyleFont(TkvCustomEditStyle* AStyle) {
  if (!AStyle) return nullptr;
  return AStyle->DirectAccess() ? AStyle->Font() : AStyle->GetVisibleFont();
}

// The text of a row, its trailing blanks left out.
String RowText(const String& AText, const TkvTextRow& ARow) {
  String text = Utf8Copy(AText, size_t(ARow.TextOffset), size_t(ARow.Length));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// TkvCustomTextEditViewData
// ---------------------------------------------------------------------------

void TkvCustomTextEditViewData::InitializeFromProperties() {
  TkvCustomEditViewData::InitializeFromProperties();
  ProviderFormatsValue = Properties->IsValueFormattedByProvider();
}

bool TkvCustomTextEditViewData::IsInnerEditShown() {
  auto* edit = Edit ? dynamic_cast<TkvCustomEdit*>(Edit->EditControl()) : nullptr;
  return edit && edit->IsInnerEditShown();
}

TRect TkvCustomTextEditViewData::GetTextOffsets() {
  TRect result = ContentParams.ContentOffsets;
  const Byte style = TextProperties()->GetEditingStyle();
  if (!IsInplace && (style == kvesFixedList || style == kvesNoEdit)) {
    if (VertAlignment == taTopJustify) {
      ++result.Top;
      --result.Bottom;
    }
    if (HorzAlignment == taRightJustify)
      ++result.Right;
    else
      ++result.Left;
  }
  return result;
}

TkvTextOutFlags TkvCustomTextEditViewData::GetDrawTextFlags() {
  Cardinal flags = 0x200 | 0x40 | 0x80;
  if (HorzAlignment == taRightJustify) flags |= 2;
  if (HorzAlignment == taCenter) flags |= 1;
  if (VertAlignment == taBottomJustify) flags |= 0x20;
  if (VertAlignment == taVCenter) flags |= 0x10;
  return F(flags);
}

void TkvCustomTextEditViewData::Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TkvMouseButtonCode AButton, TShiftState AShift,
                                          TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) {
  TkvCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AKeepPressed);
  auto* vi = dynamic_cast<TkvCustomTextEditViewInfo*>(AViewInfo);
  if (!vi) return;
  vi->SelectionBarShown = false;
  vi->TextEditingStyle = TextProperties()->GetEditingStyle();
  vi->InnerEditShown = IsInnerEditShown();
  auto* container = vi->Edit ? dynamic_cast<TkvContainer*>(vi->Edit->EditControl()) : nullptr;
  vi->PopupShown = container && container->HasPopupWindow();
  const TRect offsets = GetTextOffsets();
  const TRect& client = vi->ClientRect;
  vi->TextArea = TRect(client.Left + offsets.Left, client.Top + offsets.Top, client.Right - offsets.Right,
                       client.Bottom - offsets.Bottom);
  if (!IsInplace && vi->Font) {
    ACanvas->SetFont(vi->Font);
    const Integer line = LineHeight(ACanvas);
    if (vi->TextArea.Height() < line) vi->TextArea.Bottom = std::min(vi->TextArea.Top + line, client.Bottom);
  }
  vi->LineLimit = GetMaxLineCount();
  vi->TextOut.Prepared = false;
  CalculateTextFlags(ACanvas, vi);
}

void TkvCustomTextEditViewData::CalculateTextFlags(TkvCanvas* ACanvas, TkvCustomTextEditViewInfo* AViewInfo) {
  TkvCustomTextEditViewInfo* vi = AViewInfo;
  TkvCustomTextEditProperties* properties = TextProperties();
  vi->TextFlags = GetDrawTextFlags();
  if (!properties->IsMultiLine() && (properties->GetSupportedOperations() & esoAutoHeight) &&
      (PaintOptions & epoAutoHeight) && vi->Font && (vi->PaintOptions & epoAutoHeight)) {
    // A cell that may grow wraps its text when one row does not hold it.
    const F trial = Without(vi->TextFlags, F::SingleLine) | F::WordBreak | F::WholeRows | F::ReturnRowCount;
    const TRect offsets = GetTextOffsets();
    Integer width = vi->TextArea.Width() + offsets.Left + offsets.Right - GetContentOffsetSize().cx -
                    InplaceClientExtent.Left - InplaceClientExtent.Right;
    if (HorzAlignment == taRightJustify) ++width;
    ACanvas->SetFont(vi->Font);
    TkvTextLayoutParams params;
    CalcTextLayoutParams(ACanvas->Canvas(), trial, params);
    TkvTextRows rows;
    Integer count = 0;
    BreakTextIntoRows(ACanvas->Canvas(), vi->DisplayText,
                      TRect(vi->TextArea.Left, vi->TextArea.Top, vi->TextArea.Left + width, kUnlimited), 0, count,
                      rows, params);
    if (count > 1) {
      vi->TextFlags = Without(vi->TextFlags, F::SingleLine) | F::WordBreak | F::WholeRows;
      if (count * params.RowHeight > vi->TextArea.Height()) vi->TextFlags = Without(vi->TextFlags, kVertFlags);
    }
  }
  if (vi->PaintOptions & epoShowEndEllipsis) vi->TextFlags = vi->TextFlags | F::EndEllipsis;
  vi->HasDropDownList = HasDropDownList();
}

String TkvCustomTextEditViewData::DisplayValueToText(const Variant& AValue) {
  Variant display;
  if (ProviderFormatsValue)
    display = Variant(VarToStr(AValue));
  else
    TextProperties()->PrepareDisplayValue(AValue, display, Editing);
  String text = VarToStr(display);
  TextProperties()->ApplyEchoMode(text);
  return text;
}

void TkvCustomTextEditViewData::FillDisplayText(const Variant& AValue, TkvCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->DisplayText = VarToStr(AValue);
  TextProperties()->ApplyEchoMode(AViewInfo->DisplayText);
}

void TkvCustomTextEditViewData::EditValueToDrawValue(TkvCanvas*, const Variant& AValue,
                                                     TkvCustomEditViewInfo* AViewInfo) {
  auto* vi = dynamic_cast<TkvCustomTextEditViewInfo*>(AViewInfo);
  if (!vi) return;
  vi->DisplayText = HideValue ? String() : DisplayValueToTextWithHook(AValue);
  PrepareSelection(vi);
}

void TkvCustomTextEditViewData::PrepareSelection(TkvCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->SelectionStart = SelStart;
  AViewInfo->SelectionLength = SelLength;
  if (SelLength <= 0) return;
  TColor back, text;
  if (SelBackgroundColor == clDefault) {
    if (SelTextColor != clDefault) {
      text = SelTextColor;
      back = Inverse(SelTextColor);
    } else if (GetEditStyle() && GetEditStyle()->Color() == clHighlight) {
      back = TColor(0);
      text = TColor(0xFFFFFF);
    } else {
      back = clHighlight;
      text = clHighlightText;
    }
  } else {
    back = SelBackgroundColor;
    text = SelTextColor != clDefault ? SelTextColor : Inverse(SelBackgroundColor);
  }
  AViewInfo->SelectionBackColor = back;
  AViewInfo->SelectionTextColor = text;
}

bool TkvCustomTextEditViewData::UsesFixedListAlignment() {
  const Byte style = TextProperties()->GetEditingStyle();
  const bool nativeCombo = HasDropDownList() && IsNative && GetOpenTheme(totEdit);
  return (!IsInplace || !nativeCombo) && (style == kvesFixedList || style == kvesNoEdit);
}

TRect TkvCustomTextEditViewData::GetEditContentExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo) {
  TRect result = TkvCustomEditViewData::GetEditContentExtent(ACanvas, AViewInfo);
  if (!IsInplace && HasDropDownList() && IsNative && GetOpenTheme(totEdit)) ++result.Right;
  return result;
}

TSize TkvCustomTextEditViewData::GetEditContentSize(TkvCanvas* ACanvas, const Variant& AValue,
                                                    const TkvEditSizeRequest& ARequest) {
  const TSize base = TkvCustomEditViewData::GetEditContentSize(ACanvas, AValue, ARequest);
  const TSize text = TextContentSize(ACanvas, DisplayValueToTextWithHook(AValue), GetDrawTextFlags(), ARequest, 0);
  return TSize(std::max(base.cx, text.cx), std::max(base.cy, text.cy));
}

TSize TkvCustomTextEditViewData::TextContentSize(TkvCanvas* ACanvas, const String& AText, TkvTextOutFlags AFlags,
                                                 const TkvEditSizeRequest& ARequest, Integer ALineCount) {
  return kvTextContentSize(ACanvas, this, AText, AFlags, ARequest, ALineCount, UsesFixedListAlignment());
}

TSize kvTextContentSize(TkvCanvas* ACanvas, TkvCustomEditViewData* AViewData, const String& AText,
                        TkvTextOutFlags AFlags, const TkvEditSizeRequest& ARequest, Integer ALineCount,
                        bool AFixedListAlignment) {
  if (TFont* font = StyleFont(AViewData->GetEditStyle())) ACanvas->SetFont(font);
  TCanvas* canvas = ACanvas->Canvas();
  const TSize offsetSize = AViewData->GetContentOffsetSize();
  const Integer line = LineHeight(ACanvas);
  const bool fixedList = AFixedListAlignment;
  const bool inplace = AViewData->IsInplace;
  const bool zeroWhenEmpty = (AViewData->PaintOptions & 1) && AText.empty();
  auto rowsFor = [&](F AFlags, const TRect& R, Integer ALimit, TkvTextRows& ARows) {
    TkvTextLayoutParams params;
    CalcTextLayoutParams(canvas, AFlags, params);
    Integer count = 0;
    BreakTextIntoRows(canvas, AText, R, ALimit, count, ARows, params);
    return ALimit > 0 ? std::min(count, ALimit) : count;
  };
  TSize result;
  if (ARequest.Width < 0) {
    if (Has(AFlags, F::SingleLine)) {
      result.cx = AText.empty() ? 0 : canvas->TextWidth(AText);
    } else {
      const Integer limit = ALineCount > 0 ? ALineCount : std::max<Integer>(ARequest.MaxLineCount, 0);
      TkvTextRows rows;
      const Integer count = rowsFor(AFlags | F::CalcRect, TRect(0, 0, kUnlimited, kUnlimited), limit, rows);
      result.cx = GetMaxTextRowWidth(rows, count);
    }
    result.cy = ALineCount > 0 ? ALineCount * line : line;
    if (fixedList) ++result.cx;
    result.cx += offsetSize.cx;
  } else if (ALineCount > 0) {
    result = TSize(ARequest.Width, ALineCount * line);
  } else {
    const Integer usable = ARequest.Width - (inplace ? 2 : 0) - (fixedList ? 1 : 0);
    if (usable <= 0) {
      result = TSize(0, zeroWhenEmpty ? 0 : line);
    } else if (AText.empty()) {
      result = TSize(ARequest.Width, zeroWhenEmpty ? 0 : line);
    } else {
      F flags = AFlags | F::ReturnRowCount;
      if (Has(flags, F::SingleLine)) flags = Without(flags, F::SingleLine) | F::WordBreak | F::WholeRows;
      flags = Without(flags, kVertFlags);
      TkvTextRows rows;
      const Integer count = rowsFor(flags, TRect(0, 0, usable, kUnlimited), std::max<Integer>(ARequest.MaxLineCount, 0), rows);
      result = TSize(ARequest.Width, count * line);
    }
  }
  if (result.cy > 0) result.cy += offsetSize.cy;
  return result;
}

// ---------------------------------------------------------------------------
// TkvCustomTextEditViewInfo
// ---------------------------------------------------------------------------

void TkvCustomTextEditViewInfo::DrawContent(TkvCanvas* ACanvas) {
  const bool dropDownList = TextEditingStyle == kvesFixedList || TextEditingStyle == kvesNoEdit;
  PaintEditorBackground(ACanvas, this, !Transparent && !SelectionBarShown,
                        !HasDropDownList ? 0 : dropDownList ? 2 : 1);
  TRect r = ClientRect;
  if (!IsInplace) {
    if ((NativeState == 0 || SelectionBarShown) && !Transparent && TextEditingStyle != kvesNoEdit)
      ACanvas->FrameRect(r, BackgroundColor, 1, kvAllBorders);
    r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  if (UseDrawTextHook && DrawTextHook) {
    DrawTextHook(ACanvas, r);
  } else {
    if (SelectionBarShown) ACanvas->FillColor(r, clHighlight);
    if (!(InnerEditVisible && InnerEditShown)) DrawText(ACanvas);
  }
  if (InnerEditShown || !Focused || IsInplace || PopupShown) return;
  ACanvas->GetFont()->SetColor(SelectionBarShown ? clHighlightText : clWindowText);
  ACanvas->SetBrushColor(SelectionBarShown ? clHighlight : BackgroundColor);
  ACanvas->DrawFocusRect(r);
}

void TkvCustomTextEditViewInfo::DrawText(TkvCanvas* ACanvas) {
  if (DisplayText.empty()) return;
  if (Font) ACanvas->SetFont(Font);
  ACanvas->GetFont()->SetColor(SelectionBarShown ? clHighlightText : TextColor);
  PrepareCanvasFont(ACanvas);
  if (!TextOut.Prepared) PrepareTextOut(ACanvas);
  if (!TextOut.Prepared || TextOut.RowCount == 0) return;
  PaintTextRows(ACanvas->Canvas()->Handle(), DisplayText, TextOut.TextRect, TextOut.TextParams, TextOut.TextRows,
                TextOut.RowCount, TextOut.SelectionStart, TextOut.SelectionLength, TextOut.SelectionBackColor,
                TextOut.SelectionTextColor, TextOut.EndEllipsis);
}

void TkvCustomTextEditViewInfo::PrepareTextOut(TkvCanvas* ACanvas) {
  TkvTextOutData& out = TextOut;
  const HDC dc = ACanvas->Canvas()->Handle();
  TkvTextLayoutParams params;
  CalcTextLayoutParams(dc, TextFlags, params);
  // The rows depend on the text, the area, the flags, the line limit and what
  // the device context measures with: the font, its character extra and the
  // metrics. A cell painted again as it was keeps the rows it has.
  TkvTextOutData::TLayoutSource& from = out.LaidFrom;
  const auto* font = static_cast<const TGdiFont*>(GetCurrentObject(dc, OBJ_FONT));
  const TLogFont noFont;
  const TLogFont& logFont = font ? font->LogFont() : noFont;
  const bool laidOut = from.Valid && out.TextRect == TextArea && from.DC == dc && from.Flags == TextFlags &&
                       from.LineLimit == LineLimit && from.Params == params && from.Text == DisplayText &&
                       from.CharExtra == GetTextCharacterExtra(dc) && from.Font == logFont;
  if (!laidOut) {
    from.Valid = false;
    out.TextParams = params;
    out.TextRect = TextArea;
    if (out.TextRect.IsEmpty()) return;
    Integer count = 0;
    const bool allLaidOut =
        BreakTextIntoRows(dc, DisplayText, out.TextRect, std::max<Integer>(LineLimit, 0), count, out.TextRows,
                          out.TextParams);
    out.EndEllipsis = !allLaidOut;
    if (LineLimit > 0 && count >= LineLimit) {
      count = LineLimit;
      out.EndEllipsis = !allLaidOut && Has(TextFlags, F::EndEllipsis) && Has(TextFlags, F::WholeRows) &&
                        !Has(TextFlags, F::SingleLine);
    }
    PlaceTextRows(dc, out.TextRect, out.TextParams, count, out.TextRows);
    out.RowCount = count;
    from = {true, dc, logFont, GetTextCharacterExtra(dc), TextFlags, LineLimit, params, DisplayText};
  }
  Integer selLength = SelectionLength;
  if (selLength != 0) {
    const Integer length = Integer(Utf8Length(DisplayText));
    if (SelectionStart < 0 || SelectionStart >= length) selLength = 0;
    if (selLength > 0 && SelectionStart + selLength > length) selLength = length - SelectionStart;
  }
  out.SelectionStart = SelectionStart;
  out.SelectionLength = selLength;
  out.SelectionBackColor = SelectionBackColor;
  out.SelectionTextColor = SelectionTextColor;
  out.Prepared = true;
}

void TkvCustomTextEditViewInfo::MoveBy(Integer ADeltaX, Integer ADeltaY) {
  TkvCustomEditViewInfo::MoveBy(ADeltaX, ADeltaY);
  OffsetRect(TextArea, ADeltaX, ADeltaY);
  if (!TextOut.Prepared) return;
  OffsetRect(TextOut.TextRect, ADeltaX, ADeltaY);
  for (TkvTextRow& row : TextOut.TextRows) {
    row.X += ADeltaX;
    row.Y += ADeltaY;
  }
}

bool TkvCustomTextEditViewInfo::InternalGetHintInfo(TkvCanvas* ACanvas, const TPoint& P, const TRect& ABounds,
                                                    String& AText, TRect& ATextRect, bool& AIsMultiLine) {
  TRect visible = ABounds.IsEmpty() ? TextArea : ABounds;
  OffsetRect(visible, -PaintOffsetX, -PaintOffsetY);
  TRect test;
  if (!IntersectRect(test, visible, TextArea)) return false;
  if (!test.Contains(TPoint(P.X - PaintOffsetX, P.Y - PaintOffsetY))) return false;
  if (Font) ACanvas->SetFont(Font);
  PrepareCanvasFont(ACanvas);
  TCanvas* canvas = ACanvas->Canvas();
  const F flags = Without(TextFlags, kVertFlags) | F::ReturnRowCount;
  TRect r(TextArea.Left, TextArea.Top, TextArea.Right, kUnlimited);
  if (Has(flags, F::SingleLine) || !Has(flags, F::WordBreak)) r.Right = kUnlimited;
  TkvTextLayoutParams params;
  CalcTextLayoutParams(canvas, flags, params);
  TkvTextRows rows;
  Integer count = 0;
  bool truncated = !BreakTextIntoRows(canvas, DisplayText, r, 0, count, rows, params);
  const Integer line = LineHeight(ACanvas);
  Integer y = TextArea.Top;
  for (Integer i = 0; i < count && !truncated && y < visible.Bottom; ++i) {
    const String text = RowText(DisplayText, rows[size_t(i)]);
    const Integer width = text.empty() ? 0 : canvas->TextWidth(text);
    truncated = width > TextArea.Width() || TextArea.Left + width > visible.Right;
    y += text.empty() ? line : params.RowHeight;
  }
  if (!truncated) return false;
  AIsMultiLine = Has(TextFlags, F::WordBreak) && !Has(TextFlags, F::SingleLine);
  AText = DisplayText;
  ATextRect = TextArea;
  OffsetRect(ATextRect, PaintOffsetX, PaintOffsetY);
  return true;
}
