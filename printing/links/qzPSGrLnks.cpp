#include "printing/links/qzPSGrLnks.h"

IMPLEMENT_CLASS(TqzCustomListBoxReportLink)

TqzCustomListBoxReportLink::TqzCustomListBoxReportLink(TComponent* AOwner)
    : TAbstractqzGridReportLink(AOwner), fWorkFont(std::make_unique<TFont>()) {
  fWorkFont->SetOnChange(TNotifyEvent(this, &TqzCustomListBoxReportLink::WorkFontChanged));
  RestoreDefaults();
  SetRebuildNeeded(false);
}

TqzCustomListBoxReportLink::~TqzCustomListBoxReportLink() { fWorkFont->SetOnChange(TNotifyEvent()); }

void TqzCustomListBoxReportLink::Assign(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TqzCustomListBoxReportLink*>(Source)) {
    fWidthAssigned = src->fWidthAssigned;
    SetAutoWidth(src->AutoWidth());
    fTextAlignX = src->fTextAlignX;
    fTextAlignY = src->fTextAlignY;
    fWidth = src->fWidth;
  }
  TAbstractqzGridReportLink::Assign(Source);
}

void TqzCustomListBoxReportLink::RestoreDefaults() {
  TAbstractqzGridReportLink::RestoreDefaults();
  fTextAlignX = taLeft;
  fTextAlignY = taCenterY;
  fWidthAssigned = false;
}

void TqzCustomListBoxReportLink::DefineProperties(TFiler* Filer) {
  TAbstractqzGridReportLink::DefineProperties(Filer);
  Filer->DefineProperty(
      "Width",
      [this](TReader* r) {
        SetWidth(r->ReadInteger());
        fWidthAssigned = true;  // also a stored 0, which SetWidth takes as unchanged
      }, [this](TWriter* w) { w->WriteInteger(fWidth); },
      IsWidthStored());
}

void TqzCustomListBoxReportLink::RestoreFromOriginal() {
  TAbstractqzGridReportLink::RestoreFromOriginal();
  if (TCustomListBox* list = GetListBox()) SetWidth(list->Width());
}

void TqzCustomListBoxReportLink::SetTextAlignX(TqzTextAlignX Value) {
  if (fTextAlignX == Value) return;
  fTextAlignX = Value;
  SetRebuildNeeded(true);
}

void TqzCustomListBoxReportLink::SetTextAlignY(TqzTextAlignY Value) {
  if (fTextAlignY == Value) return;
  fTextAlignY = Value;
  SetRebuildNeeded(true);
}

void TqzCustomListBoxReportLink::SetWidth(int Value) {
  if (fWidth == Value) return;
  fWidth = Value;
  fWidthAssigned = true;
  if (!AutoWidth()) SetRebuildNeeded(true);
}

int TqzCustomListBoxReportLink::GetRowCount() {
  TCustomListBox* list = GetListBox();
  return list ? list->Items()->Count() : 0;
}

int TqzCustomListBoxReportLink::GetSelectedRowCount() {
  TCustomListBox* list = GetListBox();
  return list ? std::max(list->SelCount(), 0) : 0;
}

void TqzCustomListBoxReportLink::GetCellText(int, int ARow, String& AText) {
  TCustomListBox* list = GetListBox();
  AText = list && ARow >= 0 && ARow < list->Items()->Count() ? list->Items()->Strings(ARow) : String();
}

int TqzCustomListBoxReportLink::GetSourceColWidth(int) {
  TCustomListBox* list = GetListBox();
  return IsAggregated() && list ? list->Width() : Width();
}

int TqzCustomListBoxReportLink::GetSourceRowHeight(int ARow) {
  TCustomListBox* list = GetListBox();
  if (!list) return 2;
  int h = list->ItemHeight() + 4;
  if (list->Style() == lbOwnerDrawVariable)
    h = static_cast<int>(list->Perform(LB_GETITEMHEIGHT, static_cast<WPARAM>(ARow), 0));
  return std::max(h, 2);
}

bool TqzCustomListBoxReportLink::IsOnlySelectedMode() {
  TCustomListBox* list = GetListBox();
  return TAbstractqzGridReportLink::IsOnlySelectedMode() && list && list->SelCount() > 0;
}

bool TqzCustomListBoxReportLink::IsSourceRowSelected(int ARow) {
  TCustomListBox* list = GetListBox();
  return IsOnlySelectedMode() && list && ARow >= 0 && ARow < list->Items()->Count() && list->Selected(ARow);
}

void TqzCustomListBoxReportLink::PrintedRange(int& AFirst, int& ALast) {
  TCustomListBox* list = GetListBox();
  const int count = GetRowCount();
  AFirst = 0;
  ALast = count - 1;
  if (!OnlySelected() || !list || list->SelCount() <= 0) return;
  for (int i = 0; i < count; ++i)
    if (list->Selected(i)) {
      AFirst = i;
      break;
    }
  for (int i = count - 1; i >= 0; --i)
    if (list->Selected(i)) {
      ALast = i;
      break;
    }
}

// A frame around the list and lines between the items, each as the options say.
Byte TqzCustomListBoxReportLink::GetCellSides(int, int ARow) {
  constexpr Byte T = TqzReportVisualItem::csTop, B = TqzReportVisualItem::csBottom;
  int first = 0, last = 0;
  PrintedRange(first, last);
  const bool isFirst = ARow == first, isLast = ARow == last;
  Byte sides = TqzReportVisualItem::csAll;
  if (!GetShowBorder()) {
    if (isFirst && isLast)
      sides = 0;
    else if (isLast)
      sides = T;
    else if (isFirst)
      sides = B;
    else
      sides = T | B;
  }
  if (!GetShowHorzLines()) {
    if (!isFirst) sides &= Byte(~T);
    if (!isLast) sides &= Byte(~B);
  }
  return sides;
}

bool TqzCustomListBoxReportLink::IsSupportedCustomDraw(TAbstractqzReportCellData* AItem) const {
  return TAbstractqzGridReportLink::IsSupportedCustomDraw(AItem) && static_cast<bool>(fOnCustomDrawItem);
}

void TqzCustomListBoxReportLink::DoCustomDrawItem(int Index, TCanvas* ACanvas, const TRect& ABoundsRect,
                                                  const TRect& AClientRect, String& AText, TFont* AFont,
                                                  TColor& AColor, TqzTextAlignX& ATextAlignX,
                                                  TqzTextAlignY& ATextAlignY, bool& ADone) {
  if (fOnCustomDrawItem)
    fOnCustomDrawItem(this, Index, ACanvas, ABoundsRect, AClientRect, AText, AFont, AColor, ATextAlignX, ATextAlignY,
                      ADone);
}

void TqzCustomListBoxReportLink::CustomDraw(TAbstractqzReportCellData* AItem, TCanvas* ACanvas,
                                            const TRect& ABoundsRect, const TRect& AClientRect, bool& ADone) {
  constexpr TColor kTransparentMarker = TColor(0x1FFFFFFF);
  TColor color = AItem->GetTransparent() ? kTransparentMarker : TColor(ColorToRGB(AItem->Color()));
  if (const TFont* f = AItem->GetFont()) fWorkFont->Assign(f);
  fFontChanged = false;
  auto* textItem = dynamic_cast<TqzReportCellText*>(AItem);
  String text = textItem ? textItem->GetText() : String();
  TqzTextAlignX alignX = AItem->GetTextAlignX();
  TqzTextAlignY alignY = AItem->GetTextAlignY();
  TqzReportCell* row = AItem->Parent();
  const int index = row ? row->Index() : -1;
  DoCustomDrawItem(index, ACanvas, ABoundsRect, AClientRect, text, fWorkFont.get(), color, alignX, alignY, ADone);
  if (ADone) return;
  if (fFontChanged) {
    ACanvas->SetFont(fWorkFont.get());
    ACanvas->Font()->SetColor(fWorkFont->Color());
    AItem->SetFontIndex(-1);
  }
  if (color != kTransparentMarker) {
    AItem->SetColor(color);
    AItem->SetTransparent(false);
  }
  if (textItem) textItem->SetText(text);
  AItem->SetTextAlignX(alignX);
  AItem->SetTextAlignY(alignY);
}
