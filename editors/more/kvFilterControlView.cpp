// The filter builder's view: one line per row (its button, a group's bool
// operator and caption, a condition's item, operator and values), the
// add-condition button below the last row, the hit test that finds the part
// under a point, and the painting into an off-screen bitmap with dotted level
// lines, embossed texts while disabled and the active value slot on clWindow.
#include <algorithm>

#include "editors/more/kvFilterControl.h"
#include "editors/more/kvFilterControl_p.h"
#include "editors/more/kvFilterControlStrs.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvFilterControlPainter)
IMPLEMENT_CLASS(TkvFilterControlViewInfo)

TkvFilterControlPainter* TkvFilterControlPainterMeta::Create(TkvCustomFilterControl* AControl) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AControl);
}

TkvFilterControlViewInfo* TkvFilterControlViewInfoMeta::Create(TkvCustomFilterControl* AControl) const {
  if (!fCreate) throw EAbstractError(String("Cannot create an instance of ") + ClassName());
  return fCreate(AControl);
}

namespace {

TkvCanvas* CanvasOf(TkvCustomFilterControl* AControl) { return AControl->ViewInfo()->GetCanvas(); }

TSize ExtentIn(TkvCanvas* ACanvas, const TFont* AFont, const String& AText) {
  ACanvas->SetFont(AFont);
  return ACanvas->GetTextExtent(AText);
}

Integer WidthIn(TkvCanvas* ACanvas, const TFont* AFont, const String& AText) {
  return ExtentIn(ACanvas, AFont, AText).cx;
}

bool IsFocusedPart(TkvCustomFilterControl* AControl, const TkvCustomRowViewInfo* ARow, Byte ACode) {
  const FilterHitInfo& focused = AControl->FocusedInfo();
  return focused.HitRow == ARow && focused.HitCode == ACode;
}

bool IsHotPart(TkvCustomFilterControl* AControl, const TkvCustomRowViewInfo* ARow, Byte ACode) {
  const FilterHitInfo& hot = AControl->HotInfo();
  return hot.HitRow == ARow && hot.HitCode == ACode && AControl->IsHotTrackAllowed();
}

Byte ButtonStateOf(TkvCustomFilterControl* AControl, const TkvCustomRowViewInfo* ARow, Byte ACode) {
  if (!AControl->ViewInfo()->Enabled) return kvbsDisabled;
  if (IsFocusedPart(AControl, ARow, ACode)) return kvbsDefault;
  if (IsHotPart(AControl, ARow, ACode)) return kvbsHot;
  return kvbsNormal;
}

}  // namespace

// ---------------------------------------------------------------------------
// Row layout
// ---------------------------------------------------------------------------

void TkvCustomRowViewInfo::CenterVertically(TRect& R) const {
  const Integer height = R.Height();
  R.Top = RowBounds.Top + (RowBounds.Height() - height) / 2;
  R.Bottom = R.Top + height;
}

void TkvCustomRowViewInfo::CalculateBounds(const TRect& ARowBounds) {
  RowBounds = ARowBounds;
  Level = 0;
  for (TkvGroupViewInfo* p = Parent; p; p = p->Parent) ++Level;
  ButtonCaption = Parent ? String("...") : LoadLocalizedResString(kvSFilterRootButtonCaption);
  Indent = ARowBounds.Height() * Level;
  TkvCanvas* canvas = CanvasOf(Control);
  const Integer width = Parent ? WidthIn(canvas, Control->Font(), "0") * static_cast<Integer>(ButtonCaption.size())
                               : WidthIn(canvas, Control->Font(), ButtonCaption + "00");
  ButtonBounds = TRect(RowBounds.Left + Indent + 4, 0, RowBounds.Left + Indent + 4 + width, RowBounds.Height() - 4);
  CenterVertically(ButtonBounds);
  ButtonState = ButtonStateOf(Control, this, fhcButton);
}

Integer TkvCustomRowViewInfo::GetWidth() const { return ButtonBounds.Width() + Indent + 5; }

void TkvCustomRowViewInfo::HitTest(const TPoint& P, FilterHitInfo& AInfo) {
  if (ButtonBounds.Contains(P)) AInfo.HitCode = fhcButton;
}

void TkvGroupViewInfo::CalculateBounds(const TRect& ARowBounds) {
  TkvCustomRowViewInfo::CalculateBounds(ARowBounds);
  TkvCanvas* canvas = CanvasOf(Control);
  BoolOperatorText = TkvCustomFilterControl::BoolOperatorCaption(BoolOperator);
  const TSize op = ExtentIn(canvas, Control->FontBoolOperator(), BoolOperatorText);
  BoolOperatorBounds = TRect(ButtonBounds.Right + 8, 0, ButtonBounds.Right + 8 + op.cx + 2, op.cy + 2);
  CenterVertically(BoolOperatorBounds);
  const TSize caption = ExtentIn(canvas, Control->Font(), Caption);
  CaptionBounds = TRect(BoolOperatorBounds.Right + 8, 0, BoolOperatorBounds.Right + 8 + caption.cx + 2, caption.cy + 2);
  CenterVertically(CaptionBounds);
}

Integer TkvGroupViewInfo::GetWidth() const {
  return TkvCustomRowViewInfo::GetWidth() + BoolOperatorBounds.Width() + CaptionBounds.Width() + 16;
}

void TkvGroupViewInfo::HitTest(const TPoint& P, FilterHitInfo& AInfo) {
  TkvCustomRowViewInfo::HitTest(P, AInfo);
  if (AInfo.HitCode == fhcNone && BoolOperatorBounds.Contains(P)) AInfo.HitCode = fhcBoolOperator;
}

void TkvConditionViewInfo::CalculateBounds(const TRect& ARowBounds) {
  TkvCustomRowViewInfo::CalculateBounds(ARowBounds);
  TkvCanvas* canvas = CanvasOf(Control);
  const TSize item = ExtentIn(canvas, Control->FontItem(), ItemText);
  ItemBounds = TRect(ButtonBounds.Right + 8, 0, ButtonBounds.Right + 8 + item.cx + 2, item.cy + 2);
  CenterVertically(ItemBounds);
  OperatorText = TkvCustomFilterControl::OperatorCaption(Operator);
  const TSize op = ExtentIn(canvas, Control->FontCondition(), OperatorText);
  OperatorBounds = TRect(ItemBounds.Right + 8, 0, ItemBounds.Right + 8 + op.cx + 2, op.cy + 2);
  CenterVertically(OperatorBounds);
  Values.Calculate();
}

Integer TkvConditionViewInfo::GetWidth() const {
  Integer values = 0;
  if (IsListOperator())
    values = Values.AddButtonBounds.Right - OperatorBounds.Right;
  else if (Values.ValueCount() > 0 && HasValues())
    values = Values.ValueAt(Values.ValueCount() - 1)->ValueBounds.Right - OperatorBounds.Right;
  return TkvCustomRowViewInfo::GetWidth() + ItemBounds.Width() + OperatorBounds.Width() + values + 16;
}

void TkvConditionViewInfo::HitTest(const TPoint& P, FilterHitInfo& AInfo) {
  TkvCustomRowViewInfo::HitTest(P, AInfo);
  if (AInfo.HitCode != fhcNone) return;
  if (ItemBounds.Contains(P)) {
    AInfo.HitCode = fhcItem;
  } else if (OperatorBounds.Contains(P)) {
    AInfo.HitCode = fhcOperator;
  } else {
    Values.HitTest(P, AInfo);
  }
}

void TkvValuesViewInfo::HitTest(const TPoint& P, FilterHitInfo& AInfo) {
  if (AddButtonBounds.Contains(P)) {
    AInfo.HitCode = fhcAddValue;
    return;
  }
  for (Integer i = 0; i < ValueCount(); ++i)
    if (ValueAt(i)->ValueBounds.Contains(P)) {
      AInfo.HitCode = fhcValue;
      AInfo.HitValueIndex = i;
      return;
    }
}

void TkvValuesViewInfo::Calculate() {
  TkvCustomFilterControl* control = Condition->Control;
  if (!Condition->HasValues()) {
    for (auto& value : Items) {
      value->ValueBounds = TRect();
      value->ValueViewInfo.reset();
    }
    AddButtonBounds = TRect();
    return;
  }
  TkvFilterControlViewInfo* view = control->ViewInfo();
  TkvCanvas* canvas = view->GetCanvas();
  const bool range = Condition->IsRangeOperator(), list = Condition->IsListOperator();
  Integer x = Condition->OperatorBounds.Right + 8;
  Separator.clear();
  if (range) Separator = LoadLocalizedResString(kvSFilterAndCaptionText);
  if (list) {
    x += WidthIn(canvas, control->FontValue(), "(");
    Separator = ", ";
  }
  const Integer separatorWidth = range || list ? WidthIn(canvas, control->FontValue(), Separator) + 8 : 4;
  const FilterHitInfo& hot = control->HotInfo();
  const FilterHitInfo& focused = control->FocusedInfo();
  const bool hotTrack = control->IsHotTrackAllowed();
  const bool focus = control->Focused() || (control->ValueEditor() && control->ValueEditor()->Focused());
  TkvEditStyle* style = control->EditStyle();
  const TRect row = Condition->RowBounds;
  for (Integer i = 0; i < ValueCount(); ++i) {
    TkvValueInfo* slot = ValueAt(i);
    TkvCustomEditProperties* properties;
    Variant value;
    if (VarIsNull(slot->Value)) {
      properties = control->GetDefaultProperties();
      value = control->NullString();
    } else {
      properties = Condition->EditProperties.get();
      value = Condition->EditHelper->FiltersByDisplayText() ? Variant(slot->ValueText) : slot->Value;
    }
    const bool locked = properties->ChangedLocked();
    IkvEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
    properties->SetChangedLocked(true);
    properties->SetDefaultValuesProvider(nullptr);
    try {
      slot->ValueViewInfo.reset(properties->CreateViewInfo());
      const bool active =
          hotTrack && hot.HitCode == fhcValue && hot.HitRow == Condition && hot.HitValueIndex == i &&
                  control->ListMode() == flmNone
              ? true
              : focus && focused.HitCode == fhcValue && focused.HitRow == Condition && focused.HitValueIndex == i;
      style->SetTextColor(view->Enabled ? control->FontValue()->Color() : clBtnShadow);
      style->SetButtonTransparency(active ? TkvEditButtonTransparency::ebtNone
                                          : TkvEditButtonTransparency::ebtHideInactive);
      style->SetColor(active ? clWindow : control->Color());
      std::unique_ptr<TkvCustomEditViewData> data(properties->CreateViewData(style, true));
      data->Enabled = view->Enabled;
      if (!Condition->EditHelper->KeepsEditButtons()) data->ButtonCount = 0;
      TSize size;
      TkvEditSizeRequest request;
      request.MaxLineCount = 1;
      data->GetEditSizeWithParts(canvas, value, size, nullptr, request);
      if (active) size.cx = std::max(size.cx, view->MinValueWidth);
      slot->ValueBounds = TRect(x, 0, x + size.cx, size.cy);
      const Integer height = slot->ValueBounds.Height();
      slot->ValueBounds.Top = row.Top + (row.Height() - height) / 2;
      slot->ValueBounds.Bottom = slot->ValueBounds.Top + height;
      data->EditValueToDrawValue(canvas, value, slot->ValueViewInfo.get());
      data->Calculate(canvas, slot->ValueBounds, TPoint(-1, -1), mbcNone, TShiftState(), slot->ValueViewInfo.get(),
                      false);
      x += size.cx + separatorWidth;
    } catch (...) {
      properties->SetDefaultValuesProvider(provider);
      properties->SetChangedLocked(locked);
      throw;
    }
    properties->SetDefaultValuesProvider(provider);
    properties->SetChangedLocked(locked);
  }
  if (!list || ValueCount() == 0) {
    AddButtonBounds = TRect();
    return;
  }
  const Integer left = ValueAt(ValueCount() - 1)->ValueBounds.Right + WidthIn(canvas, control->FontValue(), ")0");
  AddButtonBounds = TRect(left, 0, left + WidthIn(canvas, control->FontValue(), "000"), row.Height() - 4);
  const Integer height = AddButtonBounds.Height();
  AddButtonBounds.Top = row.Top + (row.Height() - height) / 2;
  AddButtonBounds.Bottom = AddButtonBounds.Top + height;
  AddButtonState = ButtonStateOf(control, Condition, fhcAddValue);
}

// ---------------------------------------------------------------------------
// TkvFilterControlViewInfo
// ---------------------------------------------------------------------------

TkvFilterControlViewInfo::TkvFilterControlViewInfo(TkvCustomFilterControl* AControl) : Control(AControl) {
  Bitmap = std::make_unique<TBitmap>();
  BitmapCanvas = std::make_unique<TkvCanvas>(Bitmap->Canvas());
  Painter.reset(GetPainterClass()->Create(AControl));
  AddConditionCaption = LoadLocalizedResString(kvSFilterFooterAddCondition);
}

TkvFilterControlViewInfo::~TkvFilterControlViewInfo() = default;

TkvFilterControlPainterClass TkvFilterControlViewInfo::GetPainterClass() const {
  return TkvFilterControlPainter::StaticClass();
}

void TkvFilterControlViewInfo::Calculate() {
  Bitmap->SetSize(std::max(1, Control->Width()), std::max(1, Control->Height()));
  Enabled = Control->HasItems() && Control->Enabled();
  TkvCanvas* canvas = GetCanvas();
  RowHeight = canvas->GetTextLineHeight(Control->Font());
  MinValueWidth = 12 * WidthIn(canvas, Control->Font(), "0");
  for (int i = 0; i < 3; ++i) RowHeight = std::max(RowHeight, canvas->GetTextLineHeight(Control->FontByIndex(i)));
  TSize editor;
  TkvEditSizeRequest request;
  request.MaxLineCount = 1;
  Control->GetDefaultProperties()->MeasureEditSize(canvas, Control->EditStyle(), true, Variant("Yy"), request, editor);
  RowHeight = MulDiv(std::max(RowHeight, static_cast<Integer>(editor.cy)), 3, 2);

  TRect client;
  Control->GetClientBounds(client);
  TRect r(client.Left - Control->LeftPos(), client.Top, client.Right, client.Top + RowHeight);
  OffsetRect(r, 0, -Control->TopRow() * RowHeight);
  MaxRowWidth = 0;
  for (TkvCustomRowViewInfo* row : Control->RowList()) {
    row->CalculateBounds(r);
    MaxRowWidth = std::max(MaxRowWidth, row->GetWidth());
    OffsetRect(r, 0, RowHeight);
  }
  const Integer indent = Control->RowList().back()->Indent;
  const Integer width = WidthIn(canvas, Control->Font(), AddConditionCaption + "00");
  AddConditionBounds = TRect(r.Left + indent + 4, 0, r.Left + indent + 4 + width, RowHeight - 4);
  const Integer height = AddConditionBounds.Height();
  AddConditionBounds.Top = r.Top + (RowHeight - height) / 2;
  AddConditionBounds.Bottom = AddConditionBounds.Top + height;
  MaxRowWidth = std::max(MaxRowWidth, width + indent + 4);
  CalcAddConditionState();
  CalcFocusBounds();
}

void TkvFilterControlViewInfo::CalcAddConditionState() {
  if (!Enabled)
    AddConditionState = kvbsDisabled;
  else if (Control->FocusedInfo().HitCode == fhcAddCondition)
    AddConditionState = kvbsDefault;
  else if (Control->IsHotTrackAllowed() && Control->HotInfo().HitCode == fhcAddCondition)
    AddConditionState = kvbsHot;
  else
    AddConditionState = kvbsNormal;
}

void TkvFilterControlViewInfo::UpdateAddConditionState() {
  const Byte before = AddConditionState;
  CalcAddConditionState();
  if (AddConditionState != before) Control->InvalidateRect(AddConditionBounds, true);
}

void TkvFilterControlViewInfo::CalcFocusBounds() {
  if (!Control->HasItems()) {
    Control->GetClientBounds(FocusBounds);
    InflateRect(FocusBounds, -2, -2);
    return;
  }
  FocusBounds = TRect();
  const FilterHitInfo& focused = Control->FocusedInfo();
  TkvCustomRowViewInfo* row = focused.HitRow;
  if (!row) return;
  auto* group = dynamic_cast<TkvGroupViewInfo*>(row);
  auto* condition = dynamic_cast<TkvConditionViewInfo*>(row);
  switch (focused.HitCode) {
    case fhcBoolOperator:
      if (group) FocusBounds = group->BoolOperatorBounds;
      break;
    case fhcItem:
      if (condition) FocusBounds = condition->ItemBounds;
      break;
    case fhcOperator:
      if (condition) FocusBounds = condition->OperatorBounds;
      break;
    case fhcValue:
      if (condition && focused.HitValueIndex >= 0 && focused.HitValueIndex < condition->Values.ValueCount())
        FocusBounds = condition->Values.ValueAt(focused.HitValueIndex)->ValueBounds;
      break;
    default: return;
  }
  if (!FocusBounds.IsEmpty()) InflateRect(FocusBounds, 1, 1);
}

void TkvFilterControlViewInfo::HitTest(TShiftState AShift, const TPoint& P, FilterHitInfo& AInfo) {
  AInfo = FilterHitInfo();
  AInfo.HitPoint = P;
  AInfo.HitShift = AShift;
  AInfo.HitRow = Control->FocusedRow() ? Control->FocusedRow() : Control->Root();
  TRect client;
  Control->GetClientBounds(client);
  if (!client.Contains(P)) return;
  if (AddConditionBounds.Contains(P)) {
    AInfo.HitCode = fhcAddCondition;
    return;
  }
  const auto& rows = Control->RowList();
  for (size_t i = static_cast<size_t>(std::max(0, Control->TopRow())); i < rows.size(); ++i) {
    if (rows[i]->RowBounds.Top > client.Bottom) break;
    if (!rows[i]->RowBounds.Contains(P)) continue;
    AInfo.HitRow = rows[i];
    rows[i]->HitTest(P, AInfo);
    return;
  }
}

void TkvFilterControlViewInfo::InvalidateRow(TkvCustomRowViewInfo* ARow) {
  ARow->CalculateBounds(ARow->RowBounds);
  Control->InvalidateRect(ARow->RowBounds, false);
}

void TkvFilterControlViewInfo::Paint() {
  TkvCanvas* canvas = GetCanvas();
  TRect client;
  Control->GetClientBounds(client);
  canvas->SetBrushColor(Control->Color());
  canvas->FillRect(client);
  const auto& rows = Control->RowList();
  for (size_t i = static_cast<size_t>(std::max(0, Control->TopRow())); i < rows.size(); ++i) {
    TkvCustomRowViewInfo* row = rows[i];
    if (canvas->RectVisible(row->RowBounds)) Painter->PaintRow(row);
    if (row->RowBounds.Top > client.Bottom) break;
  }
  TkvLookAndFeelPainterClass painter = Control->LookAndFeel()->Painter();
  canvas->SetFont(Control->Font());
  painter->PaintButton(canvas, AddConditionBounds, AddConditionCaption, static_cast<TkvButtonState>(AddConditionState),
                       true, painter->ButtonFaceColor(static_cast<TkvButtonState>(AddConditionState)), clBtnText);
  const bool focused = Control->Focused() || (Control->ListEditor() && Control->ListEditor()->Focused()) ||
                       (Control->ValueEditor() && Control->ValueEditor()->Focused());
  if (!FocusBounds.IsEmpty() && focused) canvas->DrawFocusRect(FocusBounds);
  TRect bounds(0, 0, Control->Width(), Control->Height());
  painter->PaintBorder(canvas, bounds);
  BitBlt(Control->Canvas()->Handle(), 0, 0, Bitmap->Width(), Bitmap->Height(), canvas->GetHandle(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// TkvFilterControlPainter
// ---------------------------------------------------------------------------

void TkvFilterControlPainter::DrawRowText(TkvCanvas* ACanvas, const String& AText, Integer X, Integer Y) {
  HDC dc = ACanvas->GetHandle();
  SetBkMode(dc, TRANSPARENT);
  if (Control->ViewInfo()->Enabled) {
    SetTextColor(dc, ColorToRGB(ACanvas->GetFont()->Color()));
    TextOut(dc, X, Y, AText);
    return;
  }
  SetTextColor(dc, ColorToRGB(clBtnHighlight));
  TextOut(dc, X + 1, Y + 1, AText);
  SetTextColor(dc, ColorToRGB(clBtnShadow));
  TextOut(dc, X, Y, AText);
}

void TkvFilterControlPainter::PaintRow(TkvCustomRowViewInfo* ARow) {
  TkvCanvas* canvas = Control->ViewInfo()->GetCanvas();
  TkvLookAndFeelPainterClass painter = Control->LookAndFeel()->Painter();
  canvas->SetBrushColor(Control->Color());
  canvas->FillRect(ARow->RowBounds);
  canvas->SetFont(Control->Font());
  const auto state = static_cast<TkvButtonState>(ARow->ButtonState);
  painter->PaintButton(canvas, ARow->ButtonBounds, ARow->ButtonCaption, state, true, painter->ButtonFaceColor(state),
                       clBtnText);
  if (auto* group = dynamic_cast<TkvGroupViewInfo*>(ARow)) {
    canvas->SetFont(Control->Font());
    DrawRowText(canvas, group->Caption, group->CaptionBounds.Left, group->CaptionBounds.Top + 1);
    canvas->SetFont(Control->FontBoolOperator());
    DrawRowText(canvas, group->BoolOperatorText, group->BoolOperatorBounds.Left + 1, group->BoolOperatorBounds.Top + 1);
  } else if (auto* condition = dynamic_cast<TkvConditionViewInfo*>(ARow)) {
    canvas->SetFont(Control->FontItem());
    DrawRowText(canvas, condition->ItemText, condition->ItemBounds.Left + 1, condition->ItemBounds.Top + 1);
    canvas->SetFont(Control->FontCondition());
    DrawRowText(canvas, condition->OperatorText, condition->OperatorBounds.Left + 1, condition->OperatorBounds.Top + 1);
    if (condition->HasValues()) PaintValues(canvas, condition);
  }
  if (Control->ShowLevelLines() && ARow->Parent) PaintLevelLines(canvas, ARow);
}

void TkvFilterControlPainter::PaintValues(TkvCanvas* ACanvas, TkvConditionViewInfo* ACondition) {
  auto& values = ACondition->Values;
  for (Integer i = 0; i < values.ValueCount(); ++i)
    if (TkvCustomEditViewInfo* info = values.ValueAt(i)->ValueViewInfo.get()) info->Draw(ACanvas);
  const Integer count = values.ValueCount();
  if (count == 0) return;
  if (ACondition->IsRangeOperator()) {
    ACanvas->SetFont(Control->FontCondition());
    for (Integer i = 0; i + 1 < count; ++i) {
      const TRect& r = values.ValueAt(i)->ValueBounds;
      DrawRowText(ACanvas, values.Separator, r.Right + 4, r.Top + 1);
    }
  } else if (ACondition->IsListOperator()) {
    ACanvas->SetFont(Control->FontValue());
    for (Integer i = 0; i + 1 < count; ++i) {
      const TRect& r = values.ValueAt(i)->ValueBounds;
      DrawRowText(ACanvas, values.Separator, r.Right + 2, r.Top + 1);
    }
    DrawRowText(ACanvas, "(", ACondition->OperatorBounds.Right + 4, ACondition->OperatorBounds.Top);
    const TRect& last = values.ValueAt(count - 1)->ValueBounds;
    DrawRowText(ACanvas, ")", last.Right + 3, last.Top + 1);
    TkvLookAndFeelPainterClass painter = Control->LookAndFeel()->Painter();
    const auto state = static_cast<TkvButtonState>(values.AddButtonState);
    painter->PaintButton(ACanvas, values.AddButtonBounds, "+", state, true, painter->ButtonFaceColor(state), clBtnText);
  }
}

void TkvFilterControlPainter::PaintLevelLines(TkvCanvas* ACanvas, TkvCustomRowViewInfo* ARow) {
  HDC dc = ACanvas->GetHandle();
  HBRUSH brush = FilterControlDottedBrush();
  if (!brush) return;
  const COLORREF oldBack = SetBkColor(dc, ColorToRGB(cl3DDkShadow));
  const COLORREF oldText = SetTextColor(dc, ColorToRGB(Control->Color()));
  auto fill = [&](Integer x, Integer y, Integer w, Integer h) {
    const TRect r(x, y, x + w, y + h);
    ::FillRect(dc, r, brush);
  };
  const TRect& row = ARow->RowBounds;
  const Integer half = row.Height() / 2;
  const Integer ownHalf = ARow->ButtonBounds.Width() / 2;
  const Integer x = ARow->Parent->ButtonBounds.Left + ownHalf;
  fill(x, row.Top, 1, half);
  if (!ARow->IsLast()) fill(x, row.Top + half, 1, half + 1);
  fill(x, row.Top + half, ARow->ButtonBounds.Left - 3 - x, 1);
  for (TkvCustomRowViewInfo* ancestor = ARow->Parent; ancestor && ancestor->Parent; ancestor = ancestor->Parent)
    if (!ancestor->IsLast()) fill(ancestor->Parent->ButtonBounds.Left + ownHalf, row.Top, 1, row.Height());
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}
