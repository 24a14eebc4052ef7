#include "printing/links/qzPSLbxLnk.h"

IMPLEMENT_CLASS(TCustomqzListBoxReportLinkControl)
IMPLEMENT_CLASS(TqzListBoxReportLink)

TCustomqzListBoxReportLinkControl::TCustomqzListBoxReportLinkControl(TComponent* AOwner)
    : TqzCustomListBoxReportLink(AOwner) {
  RestoreDefaults();
  SetRebuildNeeded(false);
}

void TCustomqzListBoxReportLinkControl::Assign(const TPersistent* Source) {
  TqzCustomListBoxReportLink::Assign(Source);
  if (const auto* src = dynamic_cast<const TCustomqzListBoxReportLinkControl*>(Source)) {
    fOptions = src->fOptions;
    fPaintItemsGraphics = src->fPaintItemsGraphics;
  }
}

void TCustomqzListBoxReportLinkControl::RestoreDefaults() {
  TqzCustomListBoxReportLink::RestoreDefaults();
  fOptions = TqzListBoxPaintOptions{lbxpoBorder, lbxpoHorzLines};
  fPaintItemsGraphics = false;
  fTransparentGraphics = false;
}

void TCustomqzListBoxReportLinkControl::SetOptions(TqzListBoxPaintOptions Value) {
  if (fOptions == Value) return;
  fOptions = Value;
  SetRebuildNeeded(true);
}

void TCustomqzListBoxReportLinkControl::SetPaintItemsGraphics(bool Value) {
  if (fPaintItemsGraphics == Value) return;
  fPaintItemsGraphics = Value;
  SetRebuildNeeded(true);
}

void TCustomqzListBoxReportLinkControl::SetTransparentGraphics(bool Value) {
  if (fTransparentGraphics == Value) return;
  fTransparentGraphics = Value;
  SetRebuildNeeded(true);
}

void TCustomqzListBoxReportLinkControl::SetDrawMode(TqzGridDrawMode Value) {
  TqzCustomListBoxReportLink::SetDrawMode(Value == gdmChess || Value == gdmBorrowSource ? gdmOddEven : Value);
}

TClass TCustomqzListBoxReportLinkControl::GetDataItemClass(int ACol, int ARow) {
  return fPaintItemsGraphics ? TqzReportCellImage::StaticClass() : TqzCustomListBoxReportLink::GetDataItemClass(ACol, ARow);
}

TGraphic* TCustomqzListBoxReportLinkControl::ItemGraphic(int ARow) const {
  TCustomListBox* list = GetListBox();
  if (!list || ARow < 0 || ARow >= list->Items()->Count()) return nullptr;
  try {
    return dynamic_cast<TGraphic*>(list->Items()->Objects(ARow));
  } catch (...) {
    return nullptr;  // an item whose object cannot be asked has no graphic
  }
}

bool TCustomqzListBoxReportLinkControl::GetCellHasImage(int, int ARow) {
  return fPaintItemsGraphics && ItemGraphic(ARow) != nullptr;
}

TGraphic* TCustomqzListBoxReportLinkControl::GetCellImage(int, int ARow) { return ItemGraphic(ARow); }

void TCustomqzListBoxReportLinkControl::InitializeDataItem(int ACol, int ARow, TAbstractqzReportCellData* ADataItem) {
  TqzCustomListBoxReportLink::InitializeDataItem(ACol, ARow, ADataItem);
  auto* image = dynamic_cast<TqzReportCellImage*>(ADataItem);
  if (!image) return;
  image->SetImageTransparent(fTransparentGraphics);
  image->SetImageFlag(true);
  if (TGraphic* g = ItemGraphic(ARow)) image->SetImage(g);
}

namespace {
int gInitCount = 0;
}

void qzPSLbxLnkInitialization() {
  if (gInitCount++ > 0) return;
  RegisterReportLink(TqzListBoxReportLink::StaticClass(), TListBox::StaticClass(), nullptr);
}

void qzPSLbxLnkFinalization() {
  if (gInitCount == 0 || --gInitCount > 0) return;
  UnregisterReportLink(TqzListBoxReportLink::StaticClass(), TListBox::StaticClass(), nullptr);
}
