#include "printing/engine/qzPSCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/WinUser.h"
#include "platform/print/Printers.h"
#include "foundation/kvClasses.h"
#include "printing/base/qzPSFillPatterns.h"
#include "printing/base/qzPSGlbl.h"
#include "printing/base/qzPSUtl.h"
#include "platform/rtl/SysUtils.h"
#include "printing/base/qzPSEvnt.h"

IMPLEMENT_CLASS(TqzReportItem)
IMPLEMENT_CLASS(TqzReportVisualItem)
IMPLEMENT_CLASS(TqzReportCell)
IMPLEMENT_CLASS(TAbstractqzReportCellData)
IMPLEMENT_CLASS(TqzReportCellText)
IMPLEMENT_CLASS(TqzReportCellString)
IMPLEMENT_CLASS(TqzCustomReportCellCheck)
IMPLEMENT_CLASS(TqzReportCellCheck)
IMPLEMENT_CLASS(TqzReportCellCheckImage)
IMPLEMENT_CLASS(TCustomqzReportCellImageContainer)
IMPLEMENT_CLASS(TqzReportCellImageContainer)
IMPLEMENT_CLASS(TqzReportCellImage)
IMPLEMENT_CLASS(TqzReportCellGraphic)
IMPLEMENT_CLASS(TqzReportCellExpandButton)
IMPLEMENT_CLASS(TqzReportCells)
IMPLEMENT_CLASS(TqzReportTitle)
IMPLEMENT_CLASS(TqzPSReportDocument)
IMPLEMENT_CLASS(TBaseqzReportLink)
IMPLEMENT_CLASS(TqzPSReportRenderer)
IMPLEMENT_CLASS(TCustomqzComponentPrinter)
IMPLEMENT_CLASS(TqzComponentPrinter)
IMPLEMENT_CLASS(TBaseqzPreviewWindow)
IMPLEMENT_CLASS(TAbstractqzReportLinkDesignWindow)
IMPLEMENT_CLASS(TStandardqzReportLinkDesignWindow)

// --- report file bytes -------------------------------------------------------------

void TqzReportWriter::WriteInt(Integer V) {
  for (int i = 0; i < 4; ++i) fBytes.push_back(Byte(Cardinal(V) >> (8 * i)));
}

void TqzReportWriter::WriteInt64(Int64 V) {
  for (int i = 0; i < 8; ++i) fBytes.push_back(Byte(UInt64(V) >> (8 * i)));
}

void TqzReportWriter::WriteDouble(double V) {
  Int64 bits;
  std::memcpy(&bits, &V, sizeof bits);
  WriteInt64(bits);
}

void TqzReportWriter::WriteString(const String& V) {
  WriteInt(Integer(V.size()));
  fBytes.insert(fBytes.end(), V.begin(), V.end());
}

void TqzReportWriter::WriteBytes(const TBytes& V) {
  WriteInt(Integer(V.size()));
  fBytes.insert(fBytes.end(), V.begin(), V.end());
}

void TqzReportWriter::WriteRect(const TRect& R) {
  WriteInt(R.Left);
  WriteInt(R.Top);
  WriteInt(R.Right);
  WriteInt(R.Bottom);
}

void TqzReportReader::Damaged() { throw EqzReportLink("The report data is damaged"); }

void TqzReportReader::SpendPixels(Int64 Pixels) {
  if (Pixels < 0 || Pixels > fPixelsLeft) Damaged();
  fPixelsLeft -= Pixels;
}

void TqzReportReader::LoadPicture(TGraphic& Picture, const TBytes& Bytes) {
  if (dynamic_cast<TBitmap*>(&Picture)) SpendPixels(TBitmap::DeclaredPixels(Bytes.data(), Bytes.size()));
  try {
    Picture.LoadFromBytes(Bytes.data(), Bytes.size());
  } catch (const EInvalidGraphic&) {
    Damaged();
  }
}

int TqzReportReader::Version() const { return fVersion ? fVersion : kReportFileVersion; }

void TqzReportReader::Need(size_t N) const {
  if (N > fSize - fPos) Damaged();
}

Byte TqzReportReader::ReadByte() {
  Need(1);
  return fData[fPos++];
}

bool TqzReportReader::ReadBool() {
  const Byte b = ReadByte();
  if (b > 1) Damaged();
  return b == 1;
}

Integer TqzReportReader::ReadInt() {
  Need(4);
  Cardinal v = 0;
  for (int i = 0; i < 4; ++i) v |= Cardinal(fData[fPos + size_t(i)]) << (8 * i);
  fPos += 4;
  return Integer(v);
}

Int64 TqzReportReader::ReadInt64() {
  Need(8);
  UInt64 v = 0;
  for (int i = 0; i < 8; ++i) v |= UInt64(fData[fPos + size_t(i)]) << (8 * i);
  fPos += 8;
  return Int64(v);
}

double TqzReportReader::ReadDouble() {
  const Int64 bits = ReadInt64();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  if (!std::isfinite(v)) Damaged();
  return v;
}

String TqzReportReader::ReadString() {
  const Integer n = ReadInt();
  if (n < 0) Damaged();
  Need(size_t(n));
  String s(reinterpret_cast<const char*>(fData + fPos), size_t(n));
  fPos += size_t(n);
  return s;
}

TBytes TqzReportReader::ReadBytes() {
  const Integer n = ReadInt();
  if (n < 0) Damaged();
  Need(size_t(n));
  TBytes b(fData + fPos, fData + fPos + n);
  fPos += size_t(n);
  return b;
}

TRect TqzReportReader::ReadRect() {
  TRect r;
  // Report lengths stay within a million units (some 260 m) either way.
  r.Left = ReadIntIn(-1000000, 1000000);
  r.Top = ReadIntIn(-1000000, 1000000);
  r.Right = ReadIntIn(-1000000, 1000000);
  r.Bottom = ReadIntIn(-1000000, 1000000);
  return r;
}

int TqzReportReader::ReadCount(size_t MinItemBytes) {
  const Integer n = ReadInt();
  if (n < 0 || (MinItemBytes && size_t(n) > Left() / MinItemBytes)) Damaged();
  return n;
}

Integer TqzReportReader::ReadIntIn(Integer Lo, Integer Hi) {
  const Integer v = ReadInt();
  if (v < Lo || v > Hi) Damaged();
  return v;
}

// --- report items ------------------------------------------------------------------

TqzReportItem::~TqzReportItem() = default;

TqzReportItem* TqzReportItem::Create(TClass ItemClass, TqzReportCell* AParent) {
  if (!ItemClass || !ItemClass->InheritsFrom(TqzReportItem::StaticClass()))
    throw EqzReportLink("Not a report item class");
  auto* item = static_cast<TqzReportItem*>(ItemClass->NewInstance());
  item->SetParent(AParent);
  return item;
}

void TqzReportItem::SetParent(TqzReportCell* AParent) {
  if (fParent == AParent) return;
  if (fParent) fParent->RemoveChild(this);
  fParent = AParent;
  if (fParent) fParent->AddChild(this);
}

TqzReportItem* TqzReportItem::GetPrevSibling() const {
  if (fIndex <= 0) return nullptr;
  if (fList == TSiblingList::DataItems) return fParent->GetDataItem(fIndex - 1);
  return fParent->GetCell(fIndex - 1);
}

TqzReportItem* TqzReportItem::GetNextSibling() const {
  if (fIndex < 0) return nullptr;
  if (fList == TSiblingList::DataItems)
    return fIndex + 1 < fParent->GetDataItemCount() ? fParent->GetDataItem(fIndex + 1) : nullptr;
  return fIndex + 1 < fParent->GetCellCount() ? fParent->GetCell(fIndex + 1) : nullptr;
}

TqzReportCells* TqzReportItem::ReportCells() const { return fParent ? fParent->ReportCells() : nullptr; }

void TqzReportItem::WriteData(TqzReportWriter& W) const { W.WriteInt64(fData); }
void TqzReportItem::ReadData(TqzReportReader& R) { fData = R.ReadInt64(); }

TBaseqzReportLink* TqzReportVisualItem::Creator() const {
  TqzReportCells* cells = ReportCells();
  return cells ? cells->ReportLink() : nullptr;
}

TPoint TqzReportVisualItem::GetAbsoluteOrigin() const {
  TPoint p(Left(), Top());
  for (const TqzReportCell* c = Parent(); c; c = c->Parent()) {
    p.X += c->Left();
    p.Y += c->Top();
  }
  return p;
}

TRect TqzReportVisualItem::AbsoluteRect() const {
  const TPoint p = GetAbsoluteOrigin();
  return TRect(p.X, p.Y, p.X + GetWidth(), p.Y + GetHeight());
}

TFont* TqzReportVisualItem::GetFont() const {
  TqzReportCells* cells = ReportCells();
  return cells && fFontIndex >= 0 ? cells->GetFont(fFontIndex) : nullptr;
}

void TqzReportVisualItem::WriteData(TqzReportWriter& W) const {
  TqzReportItem::WriteData(W);
  W.WriteRect(fBounds);
  W.WriteByte(fSides);
  W.WriteInt(Integer(fColor));
  W.WriteInt(Integer(fContentBkColor));
  W.WriteInt(fContentPattern);
  W.WriteInt(fFontIndex);
  W.WriteByte(Byte((fTransparent ? 1 : 0) | (fVisible ? 2 : 0) | (fEdge3DSoft ? 4 : 0)));
  W.WriteByte(Byte(fEdgeMode));
  W.WriteByte(Byte(fEdge3DStyle));
}

void TqzReportVisualItem::ReadData(TqzReportReader& R) {
  TqzReportItem::ReadData(R);
  fBounds = R.ReadRect();
  const Byte sides = R.ReadByte();
  if (sides > csAll) TqzReportReader::Damaged();
  fSides = sides;
  fColor = TColor(R.ReadIntIn(0, 0xFFFFFF));
  fContentBkColor = TColor(R.ReadIntIn(0, 0xFFFFFF));
  fContentPattern = R.ReadIntIn(0, 255);
  fFontIndex = R.ReadIntIn(-1, 0xFFFF);
  const Byte flags = R.ReadByte();
  if (flags > 7) TqzReportReader::Damaged();
  fTransparent = flags & 1;
  fVisible = flags & 2;
  fEdge3DSoft = flags & 4;
  const Byte mode = R.ReadByte(), style = R.ReadByte();
  if (mode > 1 || style > 1) TqzReportReader::Damaged();
  fEdgeMode = TqzCellEdgeMode(mode);
  fEdge3DStyle = TqzCellEdge3DStyle(style);
}

TqzReportCell::~TqzReportCell() {
  ClearAll();
  SetParent(nullptr);
}

void TqzReportCell::ClearAll() {
  // The children leave the lists all at once and are freed from the last:
  // none of them looks for its place on the way out.
  auto release = [](auto& List) {
    auto items = std::move(List);
    List.clear();
    for (auto* item : items) {
      item->fParent = nullptr;
      item->fIndex = -1;
      item->fList = TSiblingList::None;
    }
    for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
  };
  release(fDataItems);
  release(fCells);
}

// An item's place in its list is kept with it, so that finding it, its
// siblings and taking the last one out cost the same in any length of list.
void TqzReportCell::AddChild(TqzReportItem* Item) {
  if (auto* data = dynamic_cast<TAbstractqzReportCellData*>(Item)) {
    Item->fList = TSiblingList::DataItems;
    Item->fIndex = int(fDataItems.size());
    fDataItems.push_back(data);
  } else if (auto* cell = dynamic_cast<TqzReportCell*>(Item)) {
    Item->fList = TSiblingList::Cells;
    Item->fIndex = int(fCells.size());
    fCells.push_back(cell);
  }
}

void TqzReportCell::RemoveChild(TqzReportItem* Item) {
  auto unlink = [Item](auto& List) {
    List.erase(List.begin() + Item->fIndex);
    for (size_t k = size_t(Item->fIndex); k < List.size(); ++k) List[k]->fIndex = int(k);
  };
  if (Item->fList == TSiblingList::DataItems) unlink(fDataItems);
  else if (Item->fList == TSiblingList::Cells) unlink(fCells);
  Item->fIndex = -1;
  Item->fList = TSiblingList::None;
}

TqzReportCells* TqzReportCell::ReportCells() const {
  const TqzReportCell* c = this;
  while (c->Parent()) c = c->Parent();
  return c->fOwnerCells;
}

TAbstractqzReportCellData::~TAbstractqzReportCellData() { SetParent(nullptr); }

void TAbstractqzReportCellData::DrawContent(TqzPSReportRenderer&, TCanvas*, const TRect&) const {}

void TAbstractqzReportCellData::WriteData(TqzReportWriter& W) const {
  TqzReportVisualItem::WriteData(W);
  W.WriteByte(Byte((fEndEllipsis ? 1 : 0) | (fMultiline ? 2 : 0)));
  W.WriteByte(Byte(fSortOrder));
  W.WriteByte(Byte(fAlignX));
  W.WriteByte(Byte(fAlignY));
}

void TAbstractqzReportCellData::ReadData(TqzReportReader& R) {
  TqzReportVisualItem::ReadData(R);
  const Byte flags = R.ReadByte(), sort = R.ReadByte(), ax = R.ReadByte(), ay = R.ReadByte();
  if (flags > 3 || sort > 2 || ax > 4 || ay > 3) TqzReportReader::Damaged();
  fEndEllipsis = flags & 1;
  fMultiline = flags & 2;
  fSortOrder = TqzCellSortOrder(sort);
  fAlignX = TqzTextAlignX(ax);
  fAlignY = TqzTextAlignY(ay);
}

void TqzReportCellText::DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const {
  Renderer.DrawTextItem(Canvas, R, GetText(), *this, TextIndent());
}

void TqzReportCellText::WriteData(TqzReportWriter& W) const {
  TAbstractqzReportCellData::WriteData(W);
  W.WriteString(fText);
  W.WriteInt(fIndent);
}

void TqzReportCellText::ReadData(TqzReportReader& R) {
  TAbstractqzReportCellData::ReadData(R);
  fText = R.ReadString();
  fIndent = R.ReadIntIn(0, 0x7FFFFFFF);
}

void TqzCustomReportCellCheck::DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const {
  // A square box of the smaller side (at most 13 report units), centred, with a tick when checked.
  const int side = std::max(3, int(std::lround(std::min<double>(13, std::min(R.Width(), R.Height()) / Renderer.UnitScale()) *
                                               Renderer.UnitScale())));
  const int s = std::min({side, R.Width(), R.Height()});
  const TRect box(R.Left + (R.Width() - s) / 2, R.Top + (R.Height() - s) / 2, R.Left + (R.Width() - s) / 2 + s,
                  R.Top + (R.Height() - s) / 2 + s);
  const int t = Renderer.LineThickness();
  const TColor ink = Renderer.RealColor(fEnabled ? TColor(0) : clGray);
  Canvas->Brush()->SetColor(TColor(0xFFFFFF));
  Canvas->FillRect(box);
  Canvas->Brush()->SetColor(ink);
  for (int i = 0; i < t; ++i) Canvas->FrameRect(TRect(box.Left + i, box.Top + i, box.Right - i, box.Bottom - i));
  if (!fChecked) return;
  Canvas->Pen()->SetColor(ink);
  Canvas->Pen()->SetWidth(std::max(1, t * 2));
  const int w = box.Width();
  Canvas->MoveTo(box.Left + w * 2 / 10, box.Top + w * 5 / 10);
  Canvas->LineTo(box.Left + w * 4 / 10, box.Top + w * 7 / 10);
  Canvas->LineTo(box.Left + w * 8 / 10, box.Top + w * 3 / 10);
  Canvas->Pen()->SetWidth(1);
}

void TqzCustomReportCellCheck::WriteData(TqzReportWriter& W) const {
  TAbstractqzReportCellData::WriteData(W);
  W.WriteByte(Byte((fChecked ? 1 : 0) | (fEnabled ? 2 : 0) | (fFlatBorder ? 4 : 0)));
}

void TqzCustomReportCellCheck::ReadData(TqzReportReader& R) {
  TAbstractqzReportCellData::ReadData(R);
  const Byte f = R.ReadByte();
  if (f > 7) TqzReportReader::Damaged();
  fChecked = f & 1;
  fEnabled = f & 2;
  fFlatBorder = f & 4;
}

TqzReportCellCheckImage::~TqzReportCellCheckImage() = default;

std::unique_ptr<TBitmap> TqzReportCellCheckImage::StateGlyph() const {
  if (!fGlyph || fGlyph->Empty() || fGlyphCount <= 0) return nullptr;
  const int w = fGlyph->Width() / fGlyphCount, h = fGlyph->Height();
  if (w <= 0) return nullptr;
  const int state = std::min(!Enabled() ? 2 : Checked() ? 1 : 0, fGlyphCount - 1);
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(w, h);
  glyph->Canvas()->CopyRect(TRect(0, 0, w, h), fGlyph->Canvas(), TRect(state * w, 0, state * w + w, h));
  // The strip's bottom-left pixel is the transparent colour of every glyph in it.
  glyph->SetTransparentColor(fGlyph->TransparentColor());
  glyph->SetTransparent(true);
  return glyph;
}

void TqzReportCellCheckImage::DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const {
  std::unique_ptr<TBitmap> glyph = StateGlyph();
  if (!glyph) {
    TqzCustomReportCellCheck::DrawContent(Renderer, Canvas, R);
    return;
  }
  // The glyph's pixels are report units, centred in the item.
  const double k = Renderer.UnitScale();
  const int w = int(std::lround(glyph->Width() * k)), h = int(std::lround(glyph->Height() * k));
  const int l = R.Left + (R.Width() - w) / 2, t = R.Top + (R.Height() - h) / 2;
  Canvas->StretchDraw(TRect(l, t, l + w, t + h), glyph.get());
}

void TqzReportCellCheckImage::WriteData(TqzReportWriter& W) const {
  TqzCustomReportCellCheck::WriteData(W);
  W.WriteBytes(fGlyph && !fGlyph->Empty() ? fGlyph->SaveToBytes() : TBytes());
  W.WriteByte(Byte(fGlyphCount));
}

void TqzReportCellCheckImage::ReadData(TqzReportReader& R) {
  TqzCustomReportCellCheck::ReadData(R);
  fGlyph.reset();
  fGlyphCount = 0;
  if (R.Version() < 2) return;  // the first version kept no glyph
  const TBytes bytes = R.ReadBytes();
  const Byte count = R.ReadByte();
  if (count > 6) TqzReportReader::Damaged();
  fGlyphCount = count;
  if (bytes.empty()) return;
  auto glyph = std::make_unique<TBitmap>();
  R.LoadPicture(*glyph, bytes);
  fGlyph = std::move(glyph);
}

void TqzReportCellCheckImage::SetGlyph(const TBitmap* Value) {
  if (!Value) {
    fGlyph.reset();
    return;
  }
  if (!fGlyph) fGlyph = std::make_unique<TBitmap>();
  fGlyph->Assign(Value);
}

TCustomqzReportCellImageContainer::~TCustomqzReportCellImageContainer() = default;

void TCustomqzReportCellImageContainer::SetImage(const TGraphic* Value) {
  if (!Value) {
    fImage.reset();
    return;
  }
  std::unique_ptr<TGraphic> copy(static_cast<TGraphic*>(Value->ClassType()->NewInstance()));
  copy->Assign(Value);
  fImage = std::move(copy);
}

TGraphic* TCustomqzReportCellImageContainer::DrawnImage(std::unique_ptr<TBitmap>& Scratch) const {
  if (fImage && !fImage->Empty()) return fImage.get();
  auto* list = dynamic_cast<TCustomImageList*>(fImageList);
  if (!list || fImageIndex < 0 || fImageIndex >= list->Count() || list->Width() <= 0 || list->Height() <= 0)
    return nullptr;
  // Masked pixels keep a key colour that the drawing leaves out.
  constexpr TColor key = TColor(0xFE00FF);
  Scratch = std::make_unique<TBitmap>();
  Scratch->SetSize(list->Width(), list->Height());
  Scratch->Canvas()->Brush()->SetColor(key);
  Scratch->Canvas()->FillRect(TRect(0, 0, list->Width(), list->Height()));
  list->Draw(Scratch->Canvas(), 0, 0, fImageIndex);
  Scratch->SetTransparentColor(key);
  Scratch->SetTransparent(true);
  return Scratch.get();
}

void TCustomqzReportCellImageContainer::WriteData(TqzReportWriter& W) const {
  TqzReportCellText::WriteData(W);
  W.WriteBool(fImageTransparent);
  W.WriteInt(fImageIndex);
  // The list by its place among the report cells' own lists (-1: none).
  TqzReportCells* cells = ReportCells();
  W.WriteInt(cells ? cells->IndexOfImageList(fImageList) : -1);
  // The picture as a bitmap: its class and its bytes.
  if (fImage && !fImage->Empty()) {
    W.WriteString(fImage->ClassName());
    W.WriteBytes(fImage->SaveToBytes());
  } else {
    W.WriteString("");
  }
}

void TCustomqzReportCellImageContainer::ReadData(TqzReportReader& R) {
  TqzReportCellText::ReadData(R);
  fImageTransparent = R.ReadBool();
  fImageIndex = R.ReadIntIn(-1, 0xFFFF);
  fImageList = nullptr;
  if (R.Version() >= 2) {
    TqzReportCells* cells = ReportCells();
    const int list = R.ReadIntIn(-1, cells ? cells->ImageListCount() - 1 : -1);
    if (list >= 0) fImageList = cells->GetImageList(list);
  }
  const String cls = R.ReadString();
  fImage.reset();
  if (cls.empty()) return;
  std::unique_ptr<TGraphic> g;
  if (cls == TBitmap::StaticClass()->ClassName()) g = std::make_unique<TBitmap>();
  else if (cls == TMetafile::StaticClass()->ClassName()) g = std::make_unique<TMetafile>();
  else TqzReportReader::Damaged();
  R.LoadPicture(*g, R.ReadBytes());
  fImage = std::move(g);
}

void TqzReportCellImage::DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const {
  TRect textRect = R;
  std::unique_ptr<TBitmap> scratch;
  TGraphic* image = fImageFlag ? DrawnImage(scratch) : nullptr;
  if (image) {
    const double k = Renderer.UnitScale();
    const int w = int(std::lround(image->Width() * k)), h = int(std::lround(image->Height() * k));
    const TRect ir(R.Left, R.Top + (R.Height() - h) / 2, R.Left + w, R.Top + (R.Height() - h) / 2 + h);
    Canvas->StretchDraw(ir, image);
    textRect.Left = ir.Right;
  }
  Renderer.DrawTextItem(Canvas, textRect, GetText(), *this, TextIndent());
}

TRect TqzReportCellGraphic::ImageRect(const TRect& R) const {
  std::unique_ptr<TBitmap> scratch;
  const TGraphic* image = DrawnImage(scratch);
  return image ? ImageRect(R, image->Width(), image->Height()) : TRect();
}

TRect TqzReportCellGraphic::ImageRect(const TRect& R, int iw, int ih) const {
  if (iw <= 0 || ih <= 0) return TRect();
  switch (fDrawMode) {
    case 0: return TRect(R.Left, R.Top, R.Left + iw, R.Top + ih);
    case 1: {
      const int l = R.Left + (R.Width() - iw) / 2, t = R.Top + (R.Height() - ih) / 2;
      return TRect(l, t, l + iw, t + ih);
    }
    case 2: return R;
    default: {
      const double k = std::min(double(R.Width()) / iw, double(R.Height()) / ih);
      const int w = int(std::lround(iw * k)), h = int(std::lround(ih * k));
      if (fDrawMode == 3) return TRect(R.Left, R.Top, R.Left + w, R.Top + h);
      const int l = R.Left + (R.Width() - w) / 2, t = R.Top + (R.Height() - h) / 2;
      return TRect(l, t, l + w, t + h);
    }
  }
}

void TqzReportCellGraphic::DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const {
  std::unique_ptr<TBitmap> scratch;
  TGraphic* image = DrawnImage(scratch);
  if (!image) return;
  const int iw = image->Width(), ih = image->Height();
  // Natural sizes are report units: scaled with the page like every length.
  TRect unitRect = R;
  if (fDrawMode < 2) {
    const double k = Renderer.UnitScale();
    unitRect = TRect(R.Left, R.Top, R.Left + int(std::lround(R.Width() / k)), R.Top + int(std::lround(R.Height() / k)));
    TRect ir = ImageRect(unitRect, iw, ih);
    ir = TRect(R.Left + int(std::lround((ir.Left - R.Left) * k)), R.Top + int(std::lround((ir.Top - R.Top) * k)),
               R.Left + int(std::lround((ir.Right - R.Left) * k)), R.Top + int(std::lround((ir.Bottom - R.Top) * k)));
    Canvas->StretchDraw(ir, image);
    return;
  }
  Canvas->StretchDraw(ImageRect(R, iw, ih), image);
}

void TqzReportCellGraphic::WriteData(TqzReportWriter& W) const {
  TqzReportCellImageContainer::WriteData(W);
  W.WriteByte(Byte(fDrawMode));
}

void TqzReportCellGraphic::ReadData(TqzReportReader& R) {
  TqzReportCellImageContainer::ReadData(R);
  const Byte m = R.ReadByte();
  if (m > 4) TqzReportReader::Damaged();
  fDrawMode = m;
}

TRect TqzReportCellExpandButton::ButtonRect(const TRect& R, int Size) const {
  const int l = R.Left + (R.Width() - Size) / 2, t = R.Top + (R.Height() - Size) / 2;
  return TRect(l, t, l + Size, t + Size);
}

void TqzReportCellExpandButton::DrawContent(TqzPSReportRenderer& Renderer, TCanvas* Canvas, const TRect& R) const {
  TqzReportCells* cells = ReportCells();
  const TColor lineColor = Renderer.RealColor(cells ? cells->TreeLineColor() : clGray);
  const int midX = (R.Left + R.Right) / 2, midY = (R.Top + R.Bottom) / 2;
  Canvas->Brush()->SetColor(lineColor);
  // 1 an ancestor's line passing by, 2 a child with siblings below it (a line
  // through and one to the right), 3 the first top-level node (down and
  // right), 4 a last child (down to it and right).
  if (fTreeLineMode == 1 || fTreeLineMode == 2) Canvas->FillRect(TRect(midX, R.Top, midX + 1, R.Bottom));
  if (fTreeLineMode == 4) Canvas->FillRect(TRect(midX, R.Top, midX + 1, midY + 1));
  if (fTreeLineMode == 3) Canvas->FillRect(TRect(midX, midY, midX + 1, R.Bottom));
  if (fTreeLineMode >= 2) Canvas->FillRect(TRect(midX, midY, R.Right, midY + 1));
  if (!fShowButton) return;
  const int size = std::max(3, int(std::lround(fButtonSize * Renderer.UnitScale())) | 1);
  const TRect b = ButtonRect(R, size);
  Canvas->Brush()->SetColor(TColor(0xFFFFFF));
  Canvas->FillRect(b);
  const int border = cells ? cells->ExpandButtonBorderColor() : 0;
  Canvas->Brush()->SetColor(Renderer.RealColor(TColor(border)));
  Canvas->FrameRect(b);
  const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2, arm = std::max(1, size / 2 - 2);
  Canvas->Brush()->SetColor(TColor(0));
  Canvas->FillRect(TRect(cx - arm, cy, cx + arm + 1, cy + 1));
  if (!fExpanded) Canvas->FillRect(TRect(cx, cy - arm, cx + 1, cy + arm + 1));
}

void TqzReportCellExpandButton::WriteData(TqzReportWriter& W) const {
  TAbstractqzReportCellData::WriteData(W);
  W.WriteByte(Byte((fShowButton ? 1 : 0) | (fExpanded ? 2 : 0) | (f3D ? 4 : 0) | (fSoft ? 8 : 0) | (fOutlook ? 16 : 0)));
  W.WriteInt(fButtonSize);
  W.WriteByte(Byte(fTreeLineMode));
}

void TqzReportCellExpandButton::ReadData(TqzReportReader& R) {
  TAbstractqzReportCellData::ReadData(R);
  const Byte f = R.ReadByte();
  if (f > 31) TqzReportReader::Damaged();
  fShowButton = f & 1;
  fExpanded = f & 2;
  f3D = f & 4;
  fSoft = f & 8;
  fOutlook = f & 16;
  fButtonSize = R.ReadIntIn(3, 255);
  const Byte m = R.ReadByte();
  if (m > 4) TqzReportReader::Damaged();
  fTreeLineMode = m;
}

// --- the cell container ----------------------------------------------------------------

TqzReportCells::TqzReportCells(TBaseqzReportLink* ALink) : fLink(ALink) { fCells.reset(MakeOwnCell()); }

TqzReportCells::~TqzReportCells() = default;

TqzReportCell* TqzReportCells::MakeOwnCell() {
  auto* c = new TqzReportCell();
  c->fOwnerCells = this;
  return c;
}

TqzReportCell* TqzReportCells::GetHeaderCell() {
  if (!fHeader) fHeader.reset(MakeOwnCell());
  return fHeader.get();
}

TqzReportCell* TqzReportCells::GetFooterCell() {
  if (!fFooter) fFooter.reset(MakeOwnCell());
  return fFooter.get();
}

void TqzReportCells::SetTreeLineColor(TColor Value) {
  fTreeLineColor = Value == TColor(0x20000000) ? clGray : TColor(ColorToRGB(Value));
}

void TqzReportCells::DoProgress(double Percent) {
  // A link built inside a composition reports no progress of its own: the composition does.
  if (fLink && fLink->ComponentPrinter() && !fLink->IsAggregated())
    fLink->ComponentPrinter()->BuildProgress(fLink, Percent);
}

TFont* TqzReportCells::GetFont(int Index) const {
  if (Index < 0) return nullptr;
  if (!fOwnFonts.empty()) return size_t(Index) < fOwnFonts.size() ? fOwnFonts[size_t(Index)].get() : nullptr;
  return fLink ? fLink->FontPoolItem(Index) : nullptr;
}

TCustomImageList* TqzReportCells::AddImageList(TCustomImageList* Source) {
  if (!Source) return nullptr;
  for (const TOwnImageList& own : fImageLists)
    if (own.Source == Source || own.Copy.get() == Source) return own.Copy.get();
  auto copy = std::make_unique<TCustomImageList>(nullptr, Source->Width(), Source->Height());
  copy->Assign(Source);
  fImageLists.push_back({Source, std::move(copy)});
  return fImageLists.back().Copy.get();
}

TCustomImageList* TqzReportCells::TakeImageList(std::unique_ptr<TCustomImageList> List) {
  fImageLists.push_back({nullptr, std::move(List)});
  return fImageLists.back().Copy.get();
}

void TqzReportCells::AdoptImageLists() {
  std::function<void(TqzReportCell*)> adopt = [&](TqzReportCell* Cell) {
    for (int i = 0; i < Cell->GetDataItemCount(); ++i)
      if (auto* item = dynamic_cast<TCustomqzReportCellImageContainer*>(Cell->GetDataItem(i)))
        if (auto* list = dynamic_cast<TCustomImageList*>(item->ImageList())) item->SetImageList(AddImageList(list));
    for (int i = 0; i < Cell->GetCellCount(); ++i) adopt(Cell->GetCell(i));
  };
  for (TqzReportCell* c : {fCells.get(), fHeader.get(), fFooter.get()})
    if (c) adopt(c);
  // The control's lists may go; the items draw from the copies.
  for (TOwnImageList& own : fImageLists) own.Source = nullptr;
}

TCustomImageList* TqzReportCells::GetImageList(int Index) const {
  return Index >= 0 && Index < ImageListCount() ? fImageLists[size_t(Index)].Copy.get() : nullptr;
}

int TqzReportCells::IndexOfImageList(const TObject* List) const {
  if (!List) return -1;
  for (size_t i = 0; i < fImageLists.size(); ++i)
    if (fImageLists[i].Copy.get() == List) return int(i);
  return -1;
}

void TqzReportCells::ConvertCoords(int ScreenDPI, int PrinterDPI) {
  fPrinterDPI = PrinterDPI > 0 ? PrinterDPI : 96;
  fScreenDPI = ScreenDPI > 0 ? ScreenDPI : 96;
  if (fScreenDPI == 96) return;
  const int from = fScreenDPI;
  auto scale = [from](int v) { return MulDiv(v, 96, from); };
  std::function<void(TqzReportVisualItem*)> convert = [&](TqzReportVisualItem* item) {
    const TRect& r = item->BoundsRect();
    item->SetBoundsRect(TRect(scale(r.Left), scale(r.Top), scale(r.Right), scale(r.Bottom)));
    auto* cell = dynamic_cast<TqzReportCell*>(item);
    if (!cell) return;
    for (int i = 0; i < cell->GetDataItemCount(); ++i) convert(cell->GetDataItem(i));
    for (int i = 0; i < cell->GetCellCount(); ++i) convert(cell->GetCell(i));
  };
  for (TqzReportCell* c : {fCells.get(), fHeader.get(), fFooter.get()})
    if (c) convert(c);
}

void TqzReportCells::Clear() {
  fCells->ClearAll();
  fHeader.reset();
  fFooter.reset();
  fOwnFonts.clear();
  fImageLists.clear();
}

// --- title and document -------------------------------------------------------------------

TqzReportTitle::TqzReportTitle() : fFont(std::make_unique<TFont>()) { RestoreDefaults(); }
TqzReportTitle::~TqzReportTitle() = default;

void TqzReportTitle::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TqzReportTitle*>(Source);
  if (!src) {
    TqzBaseObject::Assign(Source);
    return;
  }
  BeginUpdate();
  fAdjustOnReportScale = src->fAdjustOnReportScale;
  fTransparent = src->fTransparent;
  fColor = src->fColor;
  fFont->Assign(src->fFont.get());
  fMode = src->fMode;
  fText = src->fText;
  fAlignX = src->fAlignX;
  fAlignY = src->fAlignY;
  Changed();
  EndUpdate();
}

void TqzReportTitle::RestoreDefaults() {
  BeginUpdate();
  fAdjustOnReportScale = false;
  fTransparent = true;
  fColor = TColor(0xFFFFFF);
  fFont->SetName("Times New Roman");
  fFont->SetHeight(-19);
  fFont->SetStyle(TFontStyles{TFontStyle::fsBold});
  fFont->SetColor(TColor(0));
  fMode = tmOnEveryTopPage;
  fText.clear();
  fAlignX = taCenterX;
  fAlignY = taCenterY;
  Changed();
  EndUpdate();
}

#define QZ_TITLE_SETTER(Name, Type, Field) \
  void TqzReportTitle::Set##Name(Type Value) { \
    if (Field == Value) return;             \
    Field = Value;                          \
    Changed();                              \
  }
QZ_TITLE_SETTER(AdjustOnReportScale, bool, fAdjustOnReportScale)
QZ_TITLE_SETTER(Color, TColor, fColor)
QZ_TITLE_SETTER(Mode, TqzReportTitleMode, fMode)
QZ_TITLE_SETTER(Text, const String&, fText)
QZ_TITLE_SETTER(TextAlignX, TqzTextAlignX, fAlignX)
QZ_TITLE_SETTER(TextAlignY, TqzTextAlignY, fAlignY)
QZ_TITLE_SETTER(Transparent, bool, fTransparent)
#undef QZ_TITLE_SETTER

void TqzReportTitle::SetFont(const TFont* Value) {
  fFont->Assign(Value);
  Changed();
}

void TqzReportTitle::DoChanged() { if (fOnChange) fOnChange(this); }

TqzPSReportDocument::TqzPSReportDocument() = default;
TqzPSReportDocument::~TqzPSReportDocument() = default;

void TqzPSReportDocument::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TqzPSReportDocument*>(Source);
  if (!src) {
    TqzBaseObject::Assign(Source);
    return;
  }
  BeginUpdate();
  fCaption = src->fCaption;
  fCreator = src->fCreator;
  fCreationDate = src->fCreationDate;
  fDescription = src->fDescription;
  SetPreview(src->fPreview.get());
  Changed();
  EndUpdate();
}

void TqzPSReportDocument::SetPreview(const TMetafile* Value) {
  if (!Value) {
    fPreview.reset();
  } else {
    if (!fPreview) fPreview = std::make_unique<TMetafile>();
    fPreview->Assign(Value);
  }
  Changed();
}

// --- the link registry ------------------------------------------------------------------------

namespace {

std::vector<TqzReportLinkClassInfo>& Registry() {
  static std::vector<TqzReportLinkClassInfo> rows;
  return rows;
}

bool SameRow(const TqzReportLinkClassInfo& a, TClass l, TClass c, TClass d) {
  return a.LinkClass == l && a.ComponentClass == c && a.DesignWindowClass == d;
}

}  // namespace

void RegisterReportLink(TClass LinkClass, TClass ComponentClass, TClass DesignWindowClass) {
  auto& rows = Registry();
  for (auto& r : rows)
    if (SameRow(r, LinkClass, ComponentClass, DesignWindowClass)) return;
  rows.push_back({LinkClass, ComponentClass, DesignWindowClass});
}

void UnregisterReportLink(TClass LinkClass, TClass ComponentClass, TClass DesignWindowClass) {
  std::erase_if(Registry(), [&](auto& r) { return SameRow(r, LinkClass, ComponentClass, DesignWindowClass); });
}

int ReportLinkRegistryCount() { return int(Registry().size()); }
const TqzReportLinkClassInfo& ReportLinkRegistryItem(int Index) { return Registry().at(size_t(Index)); }

namespace {

const TqzReportLinkClassInfo* Nearest(TClass Class, TClass TqzReportLinkClassInfo::*Key) {
  const TqzReportLinkClassInfo* best = nullptr;
  int bestDistance = -1;
  for (auto& r : Registry()) {
    if (!Class || !(r.*Key)) continue;
    const int d = Class->InheritanceDistance(r.*Key);
    if (d >= 0 && (bestDistance < 0 || d <= bestDistance)) {
      best = &r;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

TClass FindReportLinkClass(TClass ComponentClass) {
  auto* r = Nearest(ComponentClass, &TqzReportLinkClassInfo::ComponentClass);
  return r ? r->LinkClass : nullptr;
}

TClass FindReportLinkDesignWindowClass(TClass LinkClass) {
  auto* r = Nearest(LinkClass, &TqzReportLinkClassInfo::LinkClass);
  return r ? r->DesignWindowClass : nullptr;
}

// --- installed services --------------------------------------------------------------------------

TqzPSInstalledServices& PSInstalledServices() {
  static TqzPSInstalledServices services;
  return services;
}

bool ShowPrintDialog(TqzPrintDlgData& Data) {
  auto proc = PSInstalledServices().ShowPrintDialog;
  return proc && proc(Data);
}

String ExpandHFText(const String& Text, const TqzHFExpandContext& Context) {
  auto proc = PSInstalledServices().ExpandHFText;
  return proc ? proc(Text, Context) : Text;
}

// --- the report link -----------------------------------------------------------------------------

TBaseqzReportLink::TBaseqzReportLink(TComponent* AOwner)
    : TComponent(AOwner),
      fFont(std::make_unique<TFont>()),
      fPrinterPage(std::make_unique<TqzPrinterPage>()),
      fTitle(std::make_unique<TqzReportTitle>()),
      fDocument(std::make_unique<TqzPSReportDocument>()) {
  fPrinterPage->SetOnChange(TqzPageChangeEvent(this, &TBaseqzReportLink::PageChanged));
  // The pages of the style manager's styles are heard through the printing system's events.
  fStylePageSubscriber = std::make_unique<TqzPageParamsChangedSubscriber>();
  fStylePageSubscriber->SetOnPageParamsChanged(TqzPageParamsChangedEvent(this, &TBaseqzReportLink::StylePageChanged));
  fTitle->SetOnChange(TNotifyEvent(this, &TBaseqzReportLink::TitleChanged));
  RestoreDefaults();
}

TBaseqzReportLink::~TBaseqzReportLink() {
  if (fPrinter) fPrinter->RemoveLink(this);
}

void TBaseqzReportLink::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TBaseqzReportLink*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  fCaption = src->fCaption;
  fDescription = src->fDescription;
  fColor = src->fColor;
  fFont->Assign(src->fFont.get());
  fTransparent = src->fTransparent;
  fFootersOnEveryPage = src->fFootersOnEveryPage;
  fHeadersOnEveryPage = src->fHeadersOnEveryPage;
  fUseHorzDelimiters = src->fUseHorzDelimiters;
  fUseVertDelimiters = src->fUseVertDelimiters;
  fScaleFonts = src->fScaleFonts;
  fStartPageIndex = src->fStartPageIndex;
  fContinueFromPrevSection = src->fContinueFromPrevSection;
  fPrinterPage->Assign(src->fPrinterPage.get());
  fTitle->Assign(src->fTitle.get());
  fDocument->Assign(src->fDocument.get());
  SetRebuildNeeded(true);
}

void TBaseqzReportLink::SetComponent(TComponent* Value) {
  if (fComponent == Value) return;
  fComponent = Value;
  SetRebuildNeeded(true);
}

void TBaseqzReportLink::DefineFlagProperty(TFiler* Filer, const String& Name, bool Value, bool Default,
                                           std::function<void(bool)> Set) {
  Filer->DefineProperty(
      Name, [Set = std::move(Set)](TReader* r) { Set(r->ReadBoolean()); },
      [Value](TWriter* w) { w->WriteBoolean(Value); }, Value != Default);
}

void TBaseqzReportLink::DefineNumberProperty(TFiler* Filer, const String& Name, int Value, int Default,
                                             std::function<void(int)> Set) {
  Filer->DefineProperty(
      Name, [Set = std::move(Set)](TReader* r) { Set(r->ReadInteger()); },
      [Value](TWriter* w) { w->WriteInteger(Value); }, Value != Default);
}

// A font goes in the report file's form (name, height, style, pitch, charset)
// followed by its colour as set, so that a system colour stays one.
void TBaseqzReportLink::DefineFontProperty(TFiler* Filer, const String& Name, const TFont* AFont,
                                           std::function<void(const TFont*)> Set) const {
  Filer->DefineBinaryProperty(
      Name,
      [Set = std::move(Set)](TStream* s) {
        TBytes bytes(size_t(s->Size() - s->Position()));
        if (!bytes.empty()) s->ReadBuffer(bytes.data(), Int64(bytes.size()));
        TqzReportReader r(bytes.data(), bytes.size());
        TFont read;
        ReadReportFont(r, read);
        read.SetColor(TColor(r.ReadInt()));
        Set(&read);
      },
      [AFont](TStream* s) {
        TqzReportWriter w;
        WriteReportFont(w, *AFont);
        w.WriteInt(Integer(AFont->Color()));
        s->WriteBuffer(w.Bytes().data(), Int64(w.Bytes().size()));
      },
      IsFontStored(AFont));
}

void TBaseqzReportLink::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  DefineNumberProperty(Filer, "Color", int(fColor), 0xFFFFFF, [this](int v) { SetColor(TColor(v)); });
  DefineFontProperty(Filer, "Font", fFont.get(), [this](const TFont* f) { SetFont(f); });
  DefineFlagProperty(Filer, "Transparent", fTransparent, true, [this](bool v) { SetTransparent(v); });
  DefineFlagProperty(Filer, "ScaleFonts", fScaleFonts, true, [this](bool v) { SetScaleFonts(v); });
  DefineFlagProperty(Filer, "FootersOnEveryPage", fFootersOnEveryPage, false,
                     [this](bool v) { SetFootersOnEveryPage(v); });
  DefineFlagProperty(Filer, "HeadersOnEveryPage", fHeadersOnEveryPage, IsHeadersOnEveryPageByDefault(),
                     [this](bool v) { SetHeadersOnEveryPage(v); });
  DefineFlagProperty(Filer, "UseHorzDelimiters", fUseHorzDelimiters, true,
                     [this](bool v) { SetUseHorzDelimiters(v); });
  DefineFlagProperty(Filer, "UseVertDelimiters", fUseVertDelimiters, true,
                     [this](bool v) { SetUseVertDelimiters(v); });
}

bool TBaseqzReportLink::IsFontStored(const TFont* AFont) const {
  const TFont* def = GetDefaultFont();
  return !(AFont && def && *AFont == *def);
}

void TBaseqzReportLink::SetColor(TColor Value) {
  if (fColor == Value) return;
  fColor = Value;
  SetRebuildNeeded(true);
}

void TBaseqzReportLink::SetFont(const TFont* Value) {
  fFont->Assign(Value);
  FontChanged(fFont.get());
}

void TBaseqzReportLink::SetFootersOnEveryPage(bool Value) {
  if (fFootersOnEveryPage == Value) return;
  fFootersOnEveryPage = Value;
  SetRebuildNeeded(true);
}

void TBaseqzReportLink::SetHeadersOnEveryPage(bool Value) {
  if (fHeadersOnEveryPage == Value) return;
  fHeadersOnEveryPage = Value;
  SetRebuildNeeded(true);
}

void TBaseqzReportLink::SetTransparent(bool Value) {
  if (fTransparent == Value) return;
  fTransparent = Value;
  SetRebuildNeeded(true);
}

void TBaseqzReportLink::FontChanged(TObject*) { SetRebuildNeeded(true); }

void TBaseqzReportLink::SetRebuildNeeded(bool Value) {
  fRebuildNeeded = Value;
  if (Value) fPaginateNeeded = true;
}

void TBaseqzReportLink::ConstructReport(TqzReportCells* AReportCells) {
  fFontPool.clear();
  AddFontToPool(fFont.get());
  AReportCells->Cells()->SetFontIndex(0);
  AReportCells->Cells()->SetColor(fColor);
  AReportCells->Cells()->SetTransparent(fTransparent);
  AReportCells->Cells()->SetCellSides(0);
}

void TBaseqzReportLink::ConvertCoords(int ScreenDPI, int PrinterDPI) {
  if (fReportCells) fReportCells->ConvertCoords(ScreenDPI, PrinterDPI);
}

void TBaseqzReportLink::CustomDraw(TAbstractqzReportCellData*, TCanvas*, const TRect&, const TRect&, bool&) {}

void TBaseqzReportLink::InitializeReportCell(TqzReportVisualItem*) {}

bool TBaseqzReportLink::IsRebuildRequiredOnPageParamsChange(TqzPageUpdateCodes) const { return false; }

void TBaseqzReportLink::RestoreDefaults() {
  fColor = TColor(0xFFFFFF);
  fFont->Assign(GetDefaultFont());
  fTransparent = true;
  fUseHorzDelimiters = fUseVertDelimiters = fScaleFonts = true;
  fStartPageIndex = 1;
  fContinueFromPrevSection = false;
  fDateFormat = fPrinter ? fPrinter->DateFormat() : String();
  fTimeFormat = fPrinter ? fPrinter->TimeFormat() : String();
  fPageNumberFormat = fPrinter ? fPrinter->PageNumberFormat() : pnfNumeral;
  SetRebuildNeeded(true);
}

void TBaseqzReportLink::RestoreFromOriginal() {
  if (auto* control = dynamic_cast<TControl*>(fComponent)) {
    SetColor(control->Color());
    SetFont(control->Font());
  }
}

void TBaseqzReportLink::MakeDelimiters(TqzReportCells*, std::vector<int>&, std::vector<int>&) {}
void TBaseqzReportLink::MakeHardDelimiters(std::vector<int>&) {}

const TFont* TBaseqzReportLink::GetDefaultFont() const {
  static const TFont* font = [] {
    auto* f = new TFont();
    f->SetName("Times New Roman");
    f->SetHeight(-11);
    return f;
  }();
  return font;
}

int TBaseqzReportLink::AddFontToPool(const TFont* AFont) {
  if (!AFont) return -1;
  for (size_t i = 0; i < fFontPool.size(); ++i)
    if (*fFontPool[i] == *AFont) return int(i);
  auto f = std::make_unique<TFont>();
  f->Assign(AFont);
  fFontPool.push_back(std::move(f));
  return int(fFontPool.size()) - 1;
}

TFont* TBaseqzReportLink::FontPoolItem(int Index) const {
  return Index >= 0 && size_t(Index) < fFontPool.size() ? fFontPool[size_t(Index)].get() : nullptr;
}

bool TBaseqzReportLink::AbortBuilding() const { return fPrinter && fPrinter->AbortBuilding(); }
bool TBaseqzReportLink::IsAborted() const { return AbortBuilding(); }

void TBaseqzReportLink::Rebuild() {
  if (fPrinter) fPrinter->RebuildReport(this);
  else BuildReport();
}

bool TBaseqzReportLink::BuildReport() {
  auto cells = std::make_unique<TqzReportCells>(this);
  ConstructReport(cells.get());
  if (AbortBuilding()) return false;
  // The image lists the report can show go to the cells, and the items draw from their copies.
  InitializeReportCell(cells->Cells());
  cells->AdoptImageLists();
  fReportCells = std::move(cells);
  fHasData = true;
  fRebuildNeeded = false;
  ConvertCoords(Screen ? Screen->PixelsPerInch() : 96, Printer()->Resolution());
  Paginate();
  return true;
}

void TBaseqzReportLink::SetPages(std::vector<TqzReportPage> Pages, int Cols, int Rows) {
  fPages = std::move(Pages);
  fCols = Cols;
  fRows = Rows;
  fPaginateNeeded = false;
  fCurrentPage = std::clamp(fCurrentPage, 1, std::max(1, int(fPages.size())));
}

TqzPrinterPage* TBaseqzReportLink::GetRealPrinterPage() const {
  if (fAggregating) return fAggregating->GetRealPrinterPage();
  if (fStyleManager)
    if (auto proc = PSInstalledServices().StyleManagerPage)
      if (TqzPrinterPage* page = proc(fStyleManager)) return page;
  return fPrinterPage.get();
}

TqzPSReportRenderer* TBaseqzReportLink::GetRenderer() {
  if (!fRenderer) fRenderer.reset(CreateRenderer());
  return fRenderer.get();
}

TqzPSReportRenderer* TBaseqzReportLink::CreateRenderer() { return new TqzPSReportRenderer(this); }

TqzHFExpandContext TBaseqzReportLink::GetHFExpandContext(int PageIndex) {
  TqzHFExpandContext ctx;
  ctx.CurrentPage = PageIndex + 1;
  ctx.TotalPages = std::max(1, GetPageCount());
  ctx.StartPageIndex = fStartPageIndex;
  ctx.PageNumberFormat = fPageNumberFormat;
  ctx.DateFormat = fDateFormat;
  ctx.TimeFormat = fTimeFormat;
  ctx.DateTime = fPrinter ? fPrinter->ReportDateTime() : Now();
  ctx.Caption = fDocument->Caption();
  return ctx;
}

bool TBaseqzReportLink::CanChangeTitle() const {
  return IsTitleSupported() && !IsAggregated() && !DataSourceIsStorage() &&
         !(fPrinter && fPrinter->IsExplorerMode());
}

bool TBaseqzReportLink::GetShrinkToPageWidth() const { return GetRealPrinterPage()->ScaleMode() == smFit; }

void TBaseqzReportLink::SetShrinkToPageWidth(bool Value) {
  TqzPrinterPage* page = GetRealPrinterPage();
  page->BeginUpdate();
  page->SetScaleMode(Value ? smFit : smAdjust);
  page->EndUpdate();
  PaginateNeeded();
  if (fHasData) Paginate();
}

bool TBaseqzReportLink::ShowDateTimeFormatsDlg() {
  auto proc = PSInstalledServices().DateTimeFormatsDialog;
  return proc && proc(this);
}

bool TBaseqzReportLink::ShowPageNumberFormatsDlg() {
  auto proc = PSInstalledServices().PageNumberFormatsDialog;
  return proc && proc(this);
}

bool TBaseqzReportLink::ShowTitlePropertiesDlg() {
  if (!CanChangeTitle()) return false;
  auto proc = PSInstalledServices().TitlePropertiesDialog;
  if (!proc || !proc(this)) return false;
  if (fHasData) Paginate();
  return true;
}

void TBaseqzReportLink::BuildPrintStylesMenu(TComponent* ARootItem, void* AData, bool AIncludeDefineStylesItem) {
  auto proc = PSInstalledServices().BuildPrintStylesMenu;
  if (!fStyleManager || !proc) return;
  try {
    proc(this, ARootItem, AData, AIncludeDefineStylesItem);
  } catch (const Exception&) {
    if (Application) Application->HandleException(this);
  }
}

bool TBaseqzReportLink::IsSupportedStyle(TBaseqzPrintStyle*) const { return true; }

String TBaseqzReportLink::GetNewReportName() const {
  return fCaption.empty() ? String("New Report") : fCaption;
}

bool TBaseqzReportLink::IsDesignerAvailable() const {
  TClass cls = FindReportLinkDesignWindowClass(ClassType());
  return cls && cls->InheritsFrom(TAbstractqzReportLinkDesignWindow::StaticClass());
}

bool TBaseqzReportLink::DesignReport() {
  if (!IsDesignerAvailable()) return false;
  std::unique_ptr<TAbstractqzReportLinkDesignWindow> window(
      static_cast<TAbstractqzReportLinkDesignWindow*>(FindReportLinkDesignWindowClass(ClassType())->NewInstance()));
  // Its options (the size grip, say) are set up once the most derived constructor is done.
  window->AfterConstruction();
  window->SetReportLink(this);
  const bool ok = window->Execute();
  if (ok && window->Modified()) RebuildAfterDesign();
  return ok;
}

void TBaseqzReportLink::RebuildAfterDesign() {
  if (fHasData && !DataSourceIsStorage()) Rebuild();
}

void TBaseqzReportLink::PageChanged(TObject*, TqzPageUpdateCodes Codes) {
  if (IsRebuildRequiredOnPageParamsChange(Codes)) SetRebuildNeeded(true);
  PaginateNeeded();
}

void TBaseqzReportLink::StylePageChanged(TObject*, TBaseqzPrintStyle* AStyle, TqzPageUpdateCodes Codes) {
  // Only the current style's page is the link's page (a composition's page stands above it).
  auto isCurrent = PSInstalledServices().IsCurrentStyle;
  if (!fStyleManager || fAggregating || !isCurrent || !isCurrent(fStyleManager, AStyle)) return;
  PageChanged(this, Codes);
  if (fPrinter) fPrinter->LinkPageChanged(this);
}

void TBaseqzReportLink::SetCurrentPage(int Value) {
  // With no pages there is still a page 1 to stand on (the preview shows an empty sheet).
  fCurrentPage = std::clamp(Value, 1, std::max(1, GetPageCount()));
}

int TBaseqzReportLink::GetPageCount() {
  EnsurePages();
  return int(fPages.size());
}

void TBaseqzReportLink::GetPageColRowCount(int& Cols, int& Rows) {
  EnsurePages();
  Cols = fCols;
  Rows = fRows;
}

const TqzReportPage& TBaseqzReportLink::GetPage(int Index) {
  EnsurePages();
  if (Index < 0 || size_t(Index) >= fPages.size()) throw EqzReportLink("Page index out of range");
  return fPages[size_t(Index)];
}

bool TBaseqzReportLink::IsEmptyPage(int Index) {
  const TqzReportPage& page = GetPage(Index);
  if (!fReportCells) return true;
  const TqzReportCell* root = fReportCells->Cells();
  const int end = page.EndCell < 0 ? root->GetCellCount() : std::min(page.EndCell, root->GetCellCount());
  for (int i = page.FirstCell; i < end; ++i) {
    const TqzReportCell* k = root->GetCell(i);
    const TRect r(root->Left() + k->Left(), root->Top() + k->Top(), root->Left() + k->BoundsRect().Right,
                  root->Top() + k->BoundsRect().Bottom);
    TRect x;
    if (k->Visible() && IntersectRect(x, r, page.Slice)) return false;
  }
  return true;
}

void TBaseqzReportLink::EnsurePages() {
  if (fPaginateNeeded && fHasData) Paginate();
}

TRect TBaseqzReportLink::ContentRectLoMetric() {
  TqzPrinterPage* page = GetRealPrinterPage();
  TPoint size;
  page->GetPageSizeLoMetric(size);
  if (page->Orientation() == TqzPrinterOrientation::poLandscape) std::swap(size.X, size.Y);
  TRect m;
  page->GetMarginsLoMetric(m);
  return TRect(m.Left, m.Top, size.X - m.Right, size.Y - m.Bottom);
}

namespace {

// Report units (96 per inch) in 0.1 mm at 100 %.
constexpr double kLoPerUnit = 254.0 / 96.0;

// The cuts of a length into pieces of at most Room, each moved back to the
// last delimiter past the previous cut; a piece also ends at the first hard
// delimiter past the previous cut (both lists sorted).
std::vector<int> Cuts(int Extent, int FirstRoom, int Room, const std::vector<int>& Delimiters, bool Use,
                      const std::vector<int>& Hard = {}) {
  std::vector<int> cuts{0};
  int pos = 0;
  int room = FirstRoom;
  while (pos < Extent) {
    int next = pos + room;
    const auto hard = std::upper_bound(Hard.begin(), Hard.end(), pos);
    if (hard != Hard.end() && *hard <= next && *hard < Extent) {
      next = *hard;
    } else if (next >= Extent) {
      next = Extent;
    } else if (Use) {
      auto it = std::upper_bound(Delimiters.begin(), Delimiters.end(), next);
      if (it != Delimiters.begin() && *std::prev(it) > pos) next = *std::prev(it);
    }
    cuts.push_back(next);
    pos = next;
    room = Room;
  }
  return cuts;
}

}  // namespace

namespace {

// For each page row (between two cuts), the root's cells that may reach into
// it: when the cells stand in the order of their tops, those after the last
// one ending above the row and before the first one starting below it; else
// every cell.
std::vector<std::pair<int, int>> CellRangesOfPageRows(const TqzReportCell* Root, const std::vector<int>& RowCuts) {
  const int count = Root->GetCellCount();
  std::vector<int> tops(static_cast<size_t>(count)), reach(static_cast<size_t>(count));  // reach: lowest bottom so far
  bool ordered = true;
  for (int i = 0; i < count; ++i) {
    const TRect r = Root->GetCell(i)->BoundsRect();
    tops[size_t(i)] = Root->Top() + r.Top;
    reach[size_t(i)] = std::max(i ? reach[size_t(i) - 1] : INT_MIN, Root->Top() + r.Bottom);
    if (i && tops[size_t(i)] < tops[size_t(i) - 1]) ordered = false;
  }
  std::vector<std::pair<int, int>> ranges;
  for (size_t k = 0; k + 1 < RowCuts.size(); ++k) {
    if (!ordered) {
      ranges.emplace_back(0, -1);
      continue;
    }
    const int first = int(std::upper_bound(reach.begin(), reach.end(), RowCuts[k]) - reach.begin());
    const int end = int(std::lower_bound(tops.begin(), tops.end(), RowCuts[k + 1]) - tops.begin());
    ranges.emplace_back(first, std::max(first, end));
  }
  return ranges;
}

// The height a page header or footer cell takes on every page: 0 without rows.
int RepeatedCellHeight(const TqzReportCell* Cell) {
  return Cell && Cell->HasChildren() && Cell->Visible() ? std::max(0, Cell->GetHeight()) : 0;
}

}  // namespace

void TBaseqzReportLink::Paginate() {
  fPaginateNeeded = false;
  fPages.clear();
  fCols = fRows = 0;
  if (!fReportCells) return;
  TqzPrinterPage* page = GetRealPrinterPage();
  const TRect content = ContentRectLoMetric();
  if (content.Width() <= 0 || content.Height() <= 0)
    throw EqzReportLink("The page's margins leave no room for the report");

  // The report's extent: the rows' bounding box.
  TqzReportCell* root = fReportCells->Cells();
  int width = root->GetWidth(), height = root->GetHeight();
  std::vector<int> horz, vert;
  for (int i = 0; i < root->GetCellCount(); ++i) {
    const TqzReportCell* row = root->GetCell(i);
    width = std::max(width, int(row->BoundsRect().Right));
    height = std::max(height, int(row->BoundsRect().Bottom));
    horz.push_back(row->Top());
    horz.push_back(row->BoundsRect().Bottom);
    for (int j = 0; j < row->GetDataItemCount(); ++j) {
      vert.push_back(row->Left() + row->GetDataItem(j)->Left());
      vert.push_back(row->Left() + row->GetDataItem(j)->BoundsRect().Right);
    }
  }
  MakeDelimiters(fReportCells.get(), horz, vert);
  std::sort(horz.begin(), horz.end());
  std::sort(vert.begin(), vert.end());
  // Hard delimiters: where a page must end, down the report (or across it).
  std::vector<int> hard;
  if (GetBreakPagesByHardDelimiters()) {
    MakeHardDelimiters(hard);
    std::sort(hard.begin(), hard.end());
  }
  const bool hardRows = GetUseHardVertDelimiters();
  static const std::vector<int> none;

  double scale = page->ScaleMode() == smFit ? 100.0 : page->ScaleFactor();
  if (page->ScaleMode() == smFit && width > 0) {
    const double fit = 100.0 * content.Width() * page->FitToPagesByWide() / (width * kLoPerUnit);
    scale = std::min(100.0, fit);
  }
  fRealScale = std::max(1.0, scale);
  const double loPerUnit = kLoPerUnit * fRealScale / 100.0;
  // A hair of slack so that a report fitted to the width is not one unit too wide.
  const int roomX = std::max(1, int(content.Width() / loPerUnit + 1e-3));
  // The page header and footer cells repeat on every page, above and below its rows.
  const int repeated = RepeatedCellHeight(fReportCells->HeaderCellOrNil()) +
                       RepeatedCellHeight(fReportCells->FooterCellOrNil());
  const int roomY = std::max(1, int(content.Height() / loPerUnit + 1e-3) - repeated);
  int titleHeight = 0;
  if (fTitle->IsShown()) {
    TBitmap probe;
    probe.SetSize(1, 1);
    titleHeight = GetRenderer()->GetFontHeight(probe.Canvas()->Handle(), fTitle->Font()) * 3 / 2;
  }
  const int firstRoomY = std::max(1, roomY - titleHeight);

  const std::vector<int> colCuts =
      Cuts(std::max(width, 1), roomX, roomX, vert, fUseVertDelimiters, hardRows ? none : hard);
  const std::vector<int> rowCuts =
      Cuts(std::max(height, 1), firstRoomY, roomY, horz, fUseHorzDelimiters, hardRows ? hard : none);
  if ((colCuts.size() - 1) * (rowCuts.size() - 1) > size_t(kMaxReportPages))
    throw EqzReportLink("The report would take more than " + IntToStr(kMaxReportPages) + " pages");
  fCols = int(colCuts.size()) - 1;
  fRows = int(rowCuts.size()) - 1;
  const std::vector<std::pair<int, int>> rowCells = CellRangesOfPageRows(root, rowCuts);
  const bool downThenOver = page->PageOrder() == TqzPageOrder::poDownThenOver;
  for (int n = 0; n < fCols * fRows; ++n) {
    const int col = downThenOver ? n / fRows : n % fCols;
    const int row = downThenOver ? n % fRows : n / fCols;
    TqzReportPage p;
    p.Col = col;
    p.Row = row;
    p.Slice = TRect(colCuts[size_t(col)], rowCuts[size_t(row)], colCuts[size_t(col) + 1], rowCuts[size_t(row) + 1]);
    std::tie(p.FirstCell, p.EndCell) = rowCells[size_t(row)];
    p.TitleOnPage = row == 0 && titleHeight > 0 &&
                    (fTitle->Mode() == tmOnEveryTopPage || (fTitle->Mode() == tmOnFirstPage && col == 0));
    fPages.push_back(p);
  }
  fCurrentPage = std::clamp(fCurrentPage, 1, std::max(1, int(fPages.size())));
}

// --- the renderer ------------------------------------------------------------------------------------

TPoint TqzPSReportRenderer::LoMetricToDevice(int X, int Y) const {
  return TPoint(fDevice.Left + int(std::lround(X * fLoToDevX)), fDevice.Top + int(std::lround(Y * fLoToDevY)));
}

TRect TqzPSReportRenderer::ReportToDevice(const TRect& R) const {
  auto x = [&](int v) { return fContent.Left + (v - fSliceOrigin.X) * fReportToLo; };
  auto y = [&](int v) { return fContent.Top + fContentTop + (v - fSliceOrigin.Y) * fReportToLo; };
  return TRect(fDevice.Left + int(std::lround(x(R.Left) * fLoToDevX)), fDevice.Top + int(std::lround(y(R.Top) * fLoToDevY)),
               fDevice.Left + int(std::lround(x(R.Right) * fLoToDevX)),
               fDevice.Top + int(std::lround(y(R.Bottom) * fLoToDevY)));
}

TColor TqzPSReportRenderer::RealColor(TColor C) const {
  if (!fGray) return C;
  const TColorRef rgb = ColorToRGB(C);
  const int g = (GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11) / 100;
  return TColor(RGB(g, g, g));
}

int TqzPSReportRenderer::LineThickness() const { return std::max(1, int(std::lround(fReportToDevice))); }

void TqzPSReportRenderer::SelectScaledFont(TCanvas* Canvas, const TFont* AFont) const {
  if (!AFont) return;
  Canvas->Font()->Assign(AFont);
  // A font height is in 96-dpi pixels: it scales with the report, or only with the device when ScaleFonts is off.
  const double k = fLink->ScaleFonts() ? fReportToDevice : fReportToDevice * 100.0 / fLink->RealScaleFactor();
  const int h = int(std::lround(AFont->Height() * k));
  Canvas->Font()->SetHeight(h == 0 ? -1 : h);
  Canvas->Font()->SetColor(RealColor(AFont->Color()));
}

int TqzPSReportRenderer::GetFontHeight(HDC DC, const TFont* AFont) const {
  TCanvas c;
  c.SetHandle(DC);
  if (AFont) c.Font()->Assign(AFont);
  const int h = c.TextHeight("Wg");
  c.SetHandle(nullptr);
  return h;
}

int TqzPSReportRenderer::CalcTextHeight(HDC DC, const String& Text, const TFont* AFont, bool Multiline, TRect& R) const {
  if (Text.empty()) return 0;
  TCanvas c;
  c.SetHandle(DC);
  if (AFont) c.Font()->Assign(AFont);
  const int t = 1;
  TRect r(R.Left + 2 * t, R.Top, std::max(R.Left + 2 * t + 1, int(R.Right - 2 * t)), R.Bottom);
  const int lineHeight = c.TextHeight("Wg");
  int rows = 1;
  if (Multiline) {
    TRect calc = r;
    DrawText(c.Handle(), Text, calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    rows = std::max(1, (calc.Height() + lineHeight - 1) / std::max(1, lineHeight));
  }
  c.SetHandle(nullptr);
  R = r;
  return rows * lineHeight + 6 * t;
}

void TqzPSReportRenderer::DrawTextItem(TCanvas* Canvas, const TRect& R, const String& Text,
                                       const TAbstractqzReportCellData& Item, int Indent) const {
  if (Text.empty()) return;
  const int t = LineThickness();
  TRect r(R.Left + 2 * t + int(std::lround(Indent * fReportToDevice)), R.Top + t, R.Right - 2 * t, R.Bottom - t);
  if (r.IsEmpty()) return;
  SelectScaledFont(Canvas, Item.GetFont());
  UINT flags = DT_NOPREFIX;
  switch (Item.GetTextAlignX()) {
    case taCenterX: flags |= DT_CENTER; break;
    case taRight: flags |= DT_RIGHT; break;
    default: flags |= DT_LEFT; break;
  }
  if (Item.GetMultiline()) {
    flags |= DT_WORDBREAK;
    if (Item.GetTextAlignY() != taTop) {
      TRect calc = r;
      DrawText(Canvas->Handle(), Text, calc, flags | DT_CALCRECT);
      const int free = r.Height() - calc.Height();
      if (free > 0) r.Top += Item.GetTextAlignY() == taBottom ? free : free / 2;
    }
  } else {
    flags |= DT_SINGLELINE;
    switch (Item.GetTextAlignY()) {
      case taTop: flags |= DT_TOP; break;
      case taBottom: flags |= DT_BOTTOM; break;
      default: flags |= DT_VCENTER; break;
    }
  }
  if (Item.EndEllipsis()) flags |= DT_END_ELLIPSIS;
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  DrawText(Canvas->Handle(), Text, r, flags);
}

void TqzPSReportRenderer::DrawItemFrame(TCanvas* Canvas, const TqzReportVisualItem* Item, const TRect& R) const {
  if (!Item->GetTransparent()) FillContent(Canvas, Item, R);
  const Byte sides = Item->GetCellSides();
  if (!sides) return;
  const int t = LineThickness();
  // One band of the frame, t device pixels wide, inset by Inset bands: the
  // top and left sides in one colour, the bottom and right ones in another.
  auto band = [&](int Inset, TColor TopLeft, TColor BottomRight) {
    const TRect r(R.Left + Inset * t, R.Top + Inset * t, R.Right - Inset * t, R.Bottom - Inset * t);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    Canvas->Brush()->SetColor(RealColor(TopLeft));
    if (sides & TqzReportVisualItem::csLeft) Canvas->FillRect(TRect(r.Left, r.Top, r.Left + t, r.Bottom));
    if (sides & TqzReportVisualItem::csTop) Canvas->FillRect(TRect(r.Left, r.Top, r.Right, r.Top + t));
    Canvas->Brush()->SetColor(RealColor(BottomRight));
    if (sides & TqzReportVisualItem::csRight) Canvas->FillRect(TRect(r.Right - t, r.Top, r.Right, r.Bottom));
    if (sides & TqzReportVisualItem::csBottom) Canvas->FillRect(TRect(r.Left, r.Bottom - t, r.Right, r.Bottom));
  };
  if (Item->EdgeMode() == TqzCellEdgeMode::cemPattern) {
    TqzReportCells* cells = Item->ReportCells();
    const TColor grid = cells ? cells->GridLineColor() : TColor(0);
    band(0, grid, grid);
    return;
  }
  // Three-dimensional edges: a raised edge is lit at the top and left, a
  // sunken one at the bottom and right; a soft edge has the inner band only.
  const TColor light = TColor(ColorToRGB(clBtnHighlight)), face = TColor(ColorToRGB(cl3DLight));
  const TColor shadow = TColor(ColorToRGB(clBtnShadow)), dark = TColor(ColorToRGB(cl3DDkShadow));
  const bool raised = Item->Edge3DStyle() == TqzCellEdge3DStyle::cesRaised;
  if (Item->Edge3DSoft()) {
    band(0, raised ? light : shadow, raised ? shadow : light);
    return;
  }
  band(0, raised ? face : shadow, raised ? dark : light);
  band(1, raised ? light : dark, raised ? shadow : face);
}

void TqzPSReportRenderer::FillContent(TCanvas* Canvas, const TqzReportVisualItem* Item, const TRect& R) const {
  // The pattern's set bits in the item's colour, the clear ones in its content background.
  const int index = Item->ContentPattern();
  TClass cls = nullptr;
  if (index > 0) {
    TqzCustomClassFactory& patterns = PSFillPatternFactory()->Classes();
    if (index < patterns.Count()) cls = patterns.Items(index);
  }
  std::unique_ptr<TqzCustomPSFillPattern> pattern(cls ? static_cast<TqzCustomPSFillPattern*>(cls->NewInstance()) : nullptr);
  if (!pattern || pattern->Solid()) {
    Canvas->Brush()->SetColor(RealColor(Item->Color()));
    Canvas->FillRect(R);
    return;
  }
  TBitmap tile;
  tile.SetSize(8, 8);
  const TColorRef ink = ColorToRGB(RealColor(Item->Color())), paper = ColorToRGB(RealColor(Item->ContentBkColor()));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.Canvas()->SetPixels(x, y, TColor((pattern->Row(y) >> (7 - x)) & 1 ? ink : paper));
  Canvas->Brush()->SetBitmap(&tile);
  Canvas->FillRect(R);
  Canvas->Brush()->SetBitmap(nullptr);
}

void TqzPSReportRenderer::DrawCell(TCanvas* Canvas, const TqzReportCell* Cell, TPoint Origin, const TRect& Visible,
                                   int First, int End) {
  End = End < 0 ? Cell->GetCellCount() : std::min(End, Cell->GetCellCount());
  for (int i = First; i < End; ++i) {
    const TqzReportCell* c = Cell->GetCell(i);
    if (!c->Visible()) continue;
    const TRect abs(Origin.X + c->Left(), Origin.Y + c->Top(), Origin.X + c->BoundsRect().Right,
                    Origin.Y + c->BoundsRect().Bottom);
    TRect x;
    if (!IntersectRect(x, abs, Visible)) continue;
    const TRect dev = ReportToDevice(abs);
    DrawItemFrame(Canvas, c, dev);
    const TPoint o(abs.Left, abs.Top);
    for (int j = 0; j < c->GetDataItemCount(); ++j) {
      const TAbstractqzReportCellData* d = c->GetDataItem(j);
      if (!d->Visible()) continue;
      const TRect dabs(o.X + d->Left(), o.Y + d->Top(), o.X + d->BoundsRect().Right, o.Y + d->BoundsRect().Bottom);
      if (!IntersectRect(x, dabs, Visible)) continue;
      const TRect ddev = ReportToDevice(dabs);
      bool done = false;
      auto* data = const_cast<TAbstractqzReportCellData*>(d);
      if (fLink->IsSupportedCustomDraw(data)) fLink->CustomDraw(data, Canvas, ddev, ddev, done);
      if (done) continue;
      DrawItemFrame(Canvas, d, ddev);
      d->DrawContent(*this, Canvas, ddev);
    }
    DrawCell(Canvas, c, o, Visible);
  }
}

void TqzPSReportRenderer::DrawTitles(TCanvas* Canvas, const TCustomqzPageObject* Obj, const TRect& R,
                                     const TqzHFExpandContext& Context, bool Reverse) {
  if (!Obj->HasTitles() || R.IsEmpty()) return;
  // Header and footer fonts keep their printed size: they scale with the device only.
  Canvas->Font()->Assign(Obj->Font());
  Canvas->Font()->SetHeight(std::min(-1, int(std::lround(Obj->Font()->Height() * fLoToDevY * kLoPerUnit))));
  Canvas->Font()->SetColor(RealColor(Obj->Font()->Color()));
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  for (int part = 0; part < 3; ++part) {
    const TStrings* lines = Obj->GetTitleByPart(part);
    if (!lines->Count()) continue;
    String text;
    for (int i = 0; i < lines->Count(); ++i) text += (i ? "\n" : "") + lines->Strings(i);
    text = ExpandHFText(text, Context);
    int shown = part;
    if (Reverse && part != 1) shown = 2 - part;
    UINT flags = DT_NOPREFIX | DT_WORDBREAK | (shown == 0 ? DT_LEFT : shown == 1 ? DT_CENTER : DT_RIGHT);
    TRect r = R, calc = R;
    DrawText(Canvas->Handle(), text, calc, flags | DT_CALCRECT);
    const int free = r.Height() - calc.Height();
    const TqzTextAlignY ay = Obj->GetTitleTextAlignY(part);
    if (free > 0) r.Top += ay == taTop ? 0 : ay == taBottom ? free : free / 2;
    DrawText(Canvas->Handle(), text, r, flags);
  }
}

void TqzPSReportRenderer::RenderPage(TCanvas* Canvas, const TRect& DeviceRect, int PageIndex) {
  RenderPageAs(Canvas, DeviceRect, PageIndex, fLink->GetHFExpandContext(PageIndex));
}

void TqzPSReportRenderer::RenderPageAs(TCanvas* Canvas, const TRect& DeviceRect, int PageIndex,
                                       const TqzHFExpandContext& Context) {
  const TqzReportPage page = fLink->GetPage(PageIndex);
  TqzPrinterPage* pp = fLink->GetRealPrinterPage();
  fDevice = DeviceRect;
  pp->GetPageSizeLoMetric(fSheet);
  if (pp->Orientation() == TqzPrinterOrientation::poLandscape) std::swap(fSheet.X, fSheet.Y);
  fContent = fLink->ContentRectLoMetric();
  if (fSheet.X <= 0 || fSheet.Y <= 0 || DeviceRect.IsEmpty()) return;
  fLoToDevX = double(DeviceRect.Width()) / fSheet.X;
  fLoToDevY = double(DeviceRect.Height()) / fSheet.Y;
  fReportToLo = kLoPerUnit * fLink->RealScaleFactor() / 100.0;
  fReportToDevice = fReportToLo * fLoToDevX;
  fGray = pp->GrayShading();
  // The DC may hold other objects and colours than the canvas selected last
  // (the caller restored a saved state, say): the canvas selects its own anew.
  Canvas->Refresh();

  // The sheet.
  Canvas->Brush()->SetColor(TColor(0xFFFFFF));
  Canvas->FillRect(DeviceRect);

  // Header and footer bands.
  const bool reverse = pp->ReverseTitlesOnEvenPages() && Context.PageNumber() % 2 == 0;
  if (fLink->GetShowPageHeader()) {
    const TPoint a = LoMetricToDevice(fContent.Left, pp->GetHeaderLoMetric());
    const TPoint b = LoMetricToDevice(fContent.Right, fContent.Top);
    DrawTitles(Canvas, pp->PageHeader(), TRect(a.X, a.Y, b.X, b.Y), Context, reverse);
  }
  if (fLink->GetShowPageFooter()) {
    const TPoint a = LoMetricToDevice(fContent.Left, fContent.Bottom);
    const TPoint b = LoMetricToDevice(fContent.Right, fSheet.Y - pp->GetFooterLoMetric());
    DrawTitles(Canvas, pp->PageFooter(), TRect(a.X, a.Y, b.X, b.Y), Context, reverse);
  }

  // The title.
  fContentTop = 0;
  TqzReportTitle* title = fLink->ReportTitle();
  if (page.TitleOnPage) {
    TBitmap probe;
    probe.SetSize(1, 1);
    const int units = GetFontHeight(probe.Canvas()->Handle(), title->Font()) * 3 / 2;
    fContentTop = int(std::lround(units * fReportToLo));
    const TPoint a = LoMetricToDevice(fContent.Left, fContent.Top);
    const TPoint b = LoMetricToDevice(fContent.Right, fContent.Top + fContentTop);
    const TRect r(a.X, a.Y, b.X, b.Y);
    if (!title->Transparent()) {
      Canvas->Brush()->SetColor(RealColor(title->Color()));
      Canvas->FillRect(r);
    }
    Canvas->Font()->Assign(title->Font());
    const double k = title->AdjustOnReportScale() ? fReportToDevice : fLoToDevY * kLoPerUnit;
    Canvas->Font()->SetHeight(std::min(-1, int(std::lround(title->Font()->Height() * k))));
    Canvas->Font()->SetColor(RealColor(title->Font()->Color()));
    SetBkMode(Canvas->Handle(), TRANSPARENT);
    UINT flags = DT_NOPREFIX | DT_SINGLELINE |
                 (title->TextAlignX() == taCenterX ? DT_CENTER : title->TextAlignX() == taRight ? DT_RIGHT : DT_LEFT) |
                 (title->TextAlignY() == taTop ? DT_TOP : title->TextAlignY() == taBottom ? DT_BOTTOM : DT_VCENTER);
    TRect tr = r;
    DrawText(Canvas->Handle(), title->Text(), tr, flags);
  }

  // Centring: a slice narrower or lower than the room stands in its middle.
  TqzReportCells* cells = fLink->ReportCells();
  const TqzReportCell* header = cells && RepeatedCellHeight(cells->HeaderCellOrNil()) ? cells->HeaderCellOrNil() : nullptr;
  const TqzReportCell* footer = cells && RepeatedCellHeight(cells->FooterCellOrNil()) ? cells->FooterCellOrNil() : nullptr;
  const double sliceW = page.Slice.Width() * fReportToLo, sliceH = page.Slice.Height() * fReportToLo;
  int originX = page.Slice.Left;
  if (pp->CenterOnPageH() && sliceW < fContent.Width())
    originX -= int(std::lround((fContent.Width() - sliceW) / 2 / fReportToLo));
  // A page header or footer cell drawn over the page's columns, its top at OriginY of the room.
  auto drawRepeated = [&](const TqzReportCell* Cell, int OriginY) {
    const TRect visible(page.Slice.Left, 0, page.Slice.Right, Cell->GetHeight());
    fSliceOrigin = TPoint(originX, OriginY);
    const TRect clip = ReportToDevice(visible);
    const int saved = SaveDC(Canvas->Handle());
    IntersectClipRect(Canvas->Handle(), clip.Left, clip.Top, clip.Right, clip.Bottom);
    DrawCell(Canvas, Cell, TPoint(Cell->Left(), 0), visible);
    RestoreDC(Canvas->Handle(), saved);
    Canvas->Refresh();
  };
  // The page header cell at the top of every page's room; the page's rows below it.
  if (header) {
    drawRepeated(header, 0);
    fContentTop += int(std::lround(header->GetHeight() * fReportToLo));
  }
  fSliceOrigin = TPoint(originX, page.Slice.Top);
  const double footerH = footer ? footer->GetHeight() * fReportToLo : 0;
  if (pp->CenterOnPageV() && sliceH + footerH < fContent.Height() - fContentTop)
    fSliceOrigin.Y -= int(std::lround((fContent.Height() - fContentTop - sliceH - footerH) / 2 / fReportToLo));

  // The cells, clipped to the slice.
  if (!cells) return;
  const TRect clip = ReportToDevice(page.Slice);
  const int saved = SaveDC(Canvas->Handle());
  IntersectClipRect(Canvas->Handle(), clip.Left, clip.Top, clip.Right, clip.Bottom);
  TqzReportCell* root = cells->Cells();
  DrawCell(Canvas, root, TPoint(root->Left(), root->Top()), page.Slice, page.FirstCell, page.EndCell);
  RestoreDC(Canvas->Handle(), saved);
  Canvas->Refresh();
  // The page footer cell right below the page's rows.
  if (footer) drawRepeated(footer, fSliceOrigin.Y - page.Slice.Bottom);
}

// --- the component printer ------------------------------------------------------------------------

namespace {

TqzCustomClassFactory& PreviewWindowClasses() {
  static TqzCustomClassFactory factory;
  return factory;
}

}  // namespace

void qzPSRegisterPreviewWindow(TClass PreviewWindowClass) { PreviewWindowClasses().Register(PreviewWindowClass); }
void qzPSUnregisterPreviewWindow(TClass PreviewWindowClass) { PreviewWindowClasses().Unregister(PreviewWindowClass); }
TClass qzPSPreviewWindowClass() { return PreviewWindowClasses().First(); }

TCustomqzComponentPrinter::TCustomqzComponentPrinter(TComponent* AOwner)
    : TComponent(AOwner), fPrintFiles(std::make_unique<TStringList>()) {
  fHFTextEntryChooseSubscriber = std::make_unique<TqzHFTextEntryChooseSubscriber>();
  fHFTextEntryChooseSubscriber->SetOnHFTextEntryChoose(
      TqzHFTextEntryChooseNotify(this, &TCustomqzComponentPrinter::HFTextEntryChosen));
}

void TCustomqzComponentPrinter::HFTextEntryChosen(TObject*, const String& Entry) {
  TBaseqzReportLink* link = fCurrentLink;
  if (!fPreviewWindow || !link || !link->GetRealPrinterPage()) return;
  TqzPrinterPage* page = link->GetRealPrinterPage();
  TCustomqzPageObject* object = nullptr;
  switch (fPreviewWindow->GetHFEditObject()) {
    case 1: object = page->PageHeader(); break;
    case 2: object = page->PageFooter(); break;
    default: return;  // the preview edits neither
  }
  const int part = fPreviewWindow->GetHFEditTitlePart();
  if (part < 0 || part > 2) return;
  object->GetTitleByPart(part)->SetText(Entry);
}

TCustomqzComponentPrinter::~TCustomqzComponentPrinter() {
  for (TBaseqzReportLink* link : fLinks) link->SetComponentPrinter(nullptr);
  if (fPreviewWindow) fPreviewWindow->SetComponentPrinter(nullptr);
}

void TCustomqzComponentPrinter::Preview(bool Modal, TBaseqzReportLink* Link) {
  if (Link) SetCurrentLink(Link);
  Link = fCurrentLink;
  TClass cls = qzPSPreviewWindowClass();
  if (!cls) throw EqzComponentPrinter("There is no registered preview form");
  // A report built from its component shows that component as it is now:
  // its data may have changed since the last build without the link hearing of it.
  if (Link && (Link->RebuildNeeded() || !Link->HasData() || !Link->DataSourceIsStorage())) RebuildReport(Link);
  std::unique_ptr<TBaseqzPreviewWindow> window(static_cast<TBaseqzPreviewWindow*>(cls->NewInstance()));
  // The window's controls and its stored layout come after its constructors.
  window->AfterConstruction();
  window->BeginUpdate();
  try {
    window->SetComponentPrinter(this);
    const TqzPreviewOptions& o = fPreviewOptions;
    if (!window->RestoredLayout())
      window->SetBounds(o.Bounds.Left, o.Bounds.Top, o.Bounds.Width(), o.Bounds.Height());
    window->SetEnableOptions(o.EnableOptions);
    window->SetHelpContext(o.HelpContext);
    window->SetHelpFile(o.HelpFile);
    window->SetVisibleOptions(o.VisibleOptions);
    window->SetWindowState(o.WindowState);
    window->SetCaption(o.Caption);
    if (o.Icon && !o.Icon->Empty())
      SendMessage(window->Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(o.Icon->Handle()));
    window->SetSaveZoomPosition(o.SaveZoomPosition);
    window->SetShowExplorer(o.ShowExplorer);
    window->RefreshVisibleOptions();
    if (Link) {
      window->SetPageCount(Link->GetPageCount());
      window->SetSelPageIndex(std::max(0, Link->CurrentPage() - 1));
    }
  } catch (...) {
    window->CancelUpdate();
    throw;
  }
  window->EndUpdate();
  fPreviewWindow = window.get();
  fPreviewShown = true;
  fPreviewModal = Modal;
  if (!Modal) {
    window->Show();
    (void)window.release();  // a modeless window frees itself when it closes
    return;
  }
  window->ShowModal();
  window.reset();
  fPreviewModal = false;
  DoAfterPreview(Link);
}

void TCustomqzComponentPrinter::DoAfterPreview(TBaseqzReportLink* Link) {
  if (fOnAfterPreview) fOnAfterPreview(this, Link);
}

void TCustomqzComponentPrinter::InitializePrintDlgData(TBaseqzReportLink* Link, TqzPrintDlgData& Data) {
  if (!Link) Link = fCurrentLink;
  const int pages = Link ? Link->GetPageCount() : 0;
  Data = TqzPrintDlgData();
  TqzPrintDialogData& d = Data.DialogData;
  d.Copies = 1;
  d.Collate = false;
  auto* files = new TStringList();
  files->Assign(fPrintFiles.get());
  d.FileList = files;
  d.MaxRange = pages > 0 ? pages : -1;
  d.MinRange = pages == 0 ? 0 : 1;
  d.PageCount = pages;
  d.PageNums = 0;
  d.PageRanges = 0;
  d.Pages = pages > 0 ? "1-" + IntToStr(pages) : String();
  // The printer prints into a file while it has a file name.
  d.PrintToFile = !Printer()->FileName().empty();
  d.StyleManager = Link && !fBuilding && !fPrinting ? Link->StyleManager() : nullptr;
  Data.Title = "Print";
  Data.ButtonsEnabled = Data.ButtonsVisible = Byte(fPreviewShown ? 0x7F & ~pdbPreview : 0x7F);
  Data.ControlsEnabled = Data.ControlsVisible = 0x17;
  Data.OnPageSetup = TqzPageSetupEvent(this, &TCustomqzComponentPrinter::PrintDlgPageSetup);
  Data.ValidateOnClose = true;
  if (fOnInitializePrintDlgData) fOnInitializePrintDlgData(this, Data);
}

void TCustomqzComponentPrinter::FinalizePrintDlgData(TBaseqzReportLink*, TqzPrintDlgData& Data) {
  if (Data.DialogData.FileList) {
    fPrintFiles->Assign(Data.DialogData.FileList);
    delete Data.DialogData.FileList;
    Data.DialogData.FileList = nullptr;
  }
  if (fOnFinalizePrintDlgData) fOnFinalizePrintDlgData(this, Data);
}

void TCustomqzComponentPrinter::PrintDlgPageSetup(TObject*, bool& ADone, bool* APreviewBtnClicked,
                                                  bool* APrintBtnClicked) {
  bool preview = false, print = false;
  ADone = PageSetup(0, APreviewBtnClicked != nullptr, APrintBtnClicked != nullptr, preview, print);
  if (APreviewBtnClicked) *APreviewBtnClicked = preview;
  if (APrintBtnClicked) *APrintBtnClicked = print;
}

bool TCustomqzComponentPrinter::PageSetup(int ActivePage, bool ShowPreviewBtn, bool ShowPrintBtn,
                                          bool& PreviewBtnClicked, bool& PrintBtnClicked, TBaseqzReportLink* Link) {
  PreviewBtnClicked = PrintBtnClicked = false;
  if (!Link) Link = fCurrentLink;
  auto proc = PSInstalledServices().PageSetupDialog;
  if (!Link || !proc) return false;
  return proc(Link, ActivePage, ShowPreviewBtn, ShowPrintBtn, PreviewBtnClicked, PrintBtnClicked);
}

bool TCustomqzComponentPrinter::Print(bool ShowDialog, TqzPrintDlgData* Data, TBaseqzReportLink* Link) {
  if (!Link) Link = fCurrentLink;
  if (!Link) return false;
  if (fPrinting) return false;
  if (Link->RebuildNeeded() || !Link->HasData()) RebuildReport(Link);
  TqzPrintDlgData own;
  const bool ours = Data == nullptr;
  if (ours) {
    InitializePrintDlgData(Link, own);
    Data = &own;
  }
  struct TFinalize {
    TCustomqzComponentPrinter* printer;
    TBaseqzReportLink* link;
    TqzPrintDlgData* data;
    bool active;
    ~TFinalize() {
      if (active) printer->FinalizePrintDlgData(link, *data);
    }
  } finalize{this, Link, Data, ours};
  if (ShowDialog) {
    if (!::ShowPrintDialog(*Data)) return false;
    if (Data->PreviewBtnClicked) {
      if (!fPreviewShown) Preview(true, Link);
      return false;
    }
  }
  return PrintPages(Link, Data->DialogData);
}

namespace {

// The printer takes the page's paper (its code, or its size when the code
// names no paper of that size) and orientation for one print.
void HandPageToPrinter(TPrinter* Printer, TqzPrinterPage* Page) {
  Printer->SetOrientation(Page->Orientation() == TqzPrinterOrientation::poLandscape ? TPrinterOrientation::poLandscape
                                                                                  : TPrinterOrientation::poPortrait);
  TPoint size;
  Page->GetPageSizeLoMetric(size);
  try {
    Printer->SetPaperSize(Page->DMPaper());
  } catch (const EPrinter&) {
    // A code the printer does not know: the size alone.
  }
  const TDeviceMode dm = Printer->DeviceMode();
  if (std::abs(dm.dmPaperWidth - size.X) > 1 || std::abs(dm.dmPaperLength - size.Y) > 1)
    Printer->SetPaperExtent(size.X, size.Y);
}

}  // namespace

bool TCustomqzComponentPrinter::PrintPages(TBaseqzReportLink* Link, TqzPrintDialogData& Data) {
  const int count = Link->GetPageCount();
  // The pages asked for, 1-based, in the order given.
  std::vector<int> pages;
  switch (Data.PageRanges) {
    case 1:
    case 3: pages = {Link->CurrentPage()}; break;
    case 2:
      if (!ParsePageNumbers(Data.Pages, pages)) return false;
      break;
    default:
      for (int i = 1; i <= count; ++i) pages.push_back(i);
  }
  std::erase_if(pages, [&](int p) {
    return p < 1 || p > count || (Data.PageNums == 1 && p % 2 != 0) || (Data.PageNums == 2 && p % 2 == 0);
  });
  if (pages.empty()) return false;

  TPrinter* printer = Printer();
  const TDeviceMode saved = printer->DeviceMode();
  HandPageToPrinter(printer, Link->GetRealPrinterPage());
  TPrintJob job(printer);
  job.SetPageCount(count);
  job.SetPages(pages);
  job.SetCopies(Data.Copies);
  job.SetCollate(Data.Collate);
  job.SetTitle(Link->ReportDocument()->Caption().empty() ? Link->Caption() : Link->ReportDocument()->Caption());
  if (Data.PrintToFile) job.SetFileName(Data.FileName);
  job.SetOnQueryAbort(TPrintAbortQueryEvent::Function(
      [this](TPrintJob*, bool& abort) {
        // The application ending (its quit message waiting, or already terminated) stops the print.
        if ((Application && Application->Terminated()) || HasPendingMessage(nullptr, WM_QUIT, WM_QUIT))
          fAbortPrinting = true;
        abort = fAbortPrinting;
      },
      this));
  job.SetOnProgress(TPrintProgressEvent::Function(
      [this, Link](TPrintJob*, int index, int) {
        TqzEvent* event = new TqzPSPrintEvent(this, Link, index, 0, qzStageProgress);
        ProcessPSEvent(event);
      },
      this));
  job.SetOnPrintPage(TPrintPageEvent::Function(
      [Link](TPrintJob*, int number, TCanvas* canvas) {
        // The sheet in device pixels: the canvas starts at the printable area.
        const HDC dc = canvas->Handle();
        const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
        const int w = GetDeviceCaps(dc, PHYSICALWIDTH), h = GetDeviceCaps(dc, PHYSICALHEIGHT);
        Link->GetRenderer()->RenderPage(canvas, TRect(-ox, -oy, w - ox, h - oy), number - 1);
      },
      this));

  fPrinting = true;
  {
    TqzEvent* event = new TqzPSPrintEvent(this, Link, 0, int(pages.size()), qzStageStart);
    ProcessPSEvent(event);
  }
  bool printed = false;
  try {
    printed = job.Execute();
  } catch (...) {
    fPrinting = false;
    fAbortPrinting = false;
    printer->SetDeviceMode(saved);
    TqzEvent* event = new TqzPSPrintEvent(this, Link, 0, int(pages.size()), qzStageEnd);
    ProcessPSEvent(event);
    throw;
  }
  fPrinting = false;
  fAbortPrinting = false;
  printer->SetDeviceMode(saved);
  TqzEvent* event = new TqzPSPrintEvent(this, Link, 0, int(pages.size()), qzStageEnd);
  ProcessPSEvent(event);
  // The file printed to heads the remembered print files.
  if (printed && Data.PrintToFile && !Data.FileName.empty())
    for (TStrings* files : {static_cast<TStrings*>(fPrintFiles.get()), Data.FileList}) {
      if (!files) continue;
      const int i = files->IndexOf(Data.FileName);
      if (i >= 0) files->Delete(i);
      files->Insert(0, Data.FileName);
    }
  return printed;
}

void TCustomqzComponentPrinter::AddLink(TBaseqzReportLink* Link) {
  if (!Link || std::find(fLinks.begin(), fLinks.end(), Link) != fLinks.end()) return;
  if (Link->ComponentPrinter()) Link->ComponentPrinter()->RemoveLink(Link);
  fLinks.push_back(Link);
  Link->SetComponentPrinter(this);
  if (Link->DateFormat().empty()) Link->SetDateFormat(fDateFormat);
  if (Link->TimeFormat().empty()) Link->SetTimeFormat(fTimeFormat);
  if (Link->PageNumberFormat() == pnfNumeral) Link->SetPageNumberFormat(fPageNumberFormat);
  if (!fCurrentLink) fCurrentLink = Link;
}

void TCustomqzComponentPrinter::SetAutoUpdateDateTime(bool Value) {
  if (fAutoUpdateDateTime == Value) return;
  fAutoUpdateDateTime = Value;
  if (!Value) fDateTime = Now();
}

TDateTime TCustomqzComponentPrinter::ReportDateTime() const { return fAutoUpdateDateTime ? Now() : fDateTime; }

void TCustomqzComponentPrinter::RemoveLink(TBaseqzReportLink* Link) {
  std::erase(fLinks, Link);
  if (Link && Link->ComponentPrinter() == this) Link->SetComponentPrinter(nullptr);
  if (fCurrentLink == Link) fCurrentLink = fLinks.empty() ? nullptr : fLinks.front();
}

void TCustomqzComponentPrinter::SetCurrentLink(TBaseqzReportLink* Value) {
  if (Value && std::find(fLinks.begin(), fLinks.end(), Value) == fLinks.end()) AddLink(Value);
  fCurrentLink = Value;
}

void TCustomqzComponentPrinter::BuildStarted(TBaseqzReportLink* Link) {
  TqzEvent* event = new TqzPSBuildEvent(this, Link, 0, qzStageStart);
  ProcessPSEvent(event);
}

void TCustomqzComponentPrinter::BuildProgress(TBaseqzReportLink* Link, double Percent) {
  TqzEvent* event = new TqzPSBuildEvent(this, Link, Percent, qzStageProgress);
  ProcessPSEvent(event);
}

void TCustomqzComponentPrinter::BuildEnded(TBaseqzReportLink* Link) {
  TqzEvent* event = new TqzPSBuildEvent(this, Link, 100, qzStageEnd);
  ProcessPSEvent(event);
}

void TCustomqzComponentPrinter::RebuildReport(TBaseqzReportLink* Link) {
  if (!Link) Link = fCurrentLink;
  if (!Link) return;
  fBuilding = true;
  fAbortBuilding = false;
  BuildStarted(Link);
  TBaseqzPreviewWindow* preview = Link == fCurrentLink ? fPreviewWindow : nullptr;
  const int selected = preview ? preview->GetSelPageIndex() : -1;
  try {
    Link->BuildReport();
  } catch (...) {
    fBuilding = false;
    fAbortBuilding = false;
    BuildEnded(Link);
    throw;
  }
  fBuilding = false;
  fAbortBuilding = false;
  BuildEnded(Link);
  if (preview && preview == fPreviewWindow) ShowNewPages(Link, selected);
}

void TCustomqzComponentPrinter::ShowNewPages(TBaseqzReportLink* Link, int Selected) {
  const int count = Link->GetPageCount();
  if (fPreviewWindow->GetPageCount() != count) fPreviewWindow->SetPageCount(count);
  else fPreviewWindow->InvalidateAllPages();
  fPreviewWindow->SetSelPageIndex(std::clamp(Selected, 0, std::max(0, count - 1)));
}

void TCustomqzComponentPrinter::LinkPageChanged(TBaseqzReportLink* Link) {
  if (Link != fCurrentLink || !fPreviewWindow || fBuilding || !Link->HasData()) return;
  // The open preview shows the link's pages on the new page at once.
  if (Link->RebuildNeeded() && !Link->DataSourceIsStorage()) RebuildReport(Link);
  else ShowNewPages(Link, fPreviewWindow->GetSelPageIndex());
}

// --- the window bases ------------------------------------------------------------------

TBaseqzPreviewWindow::TBaseqzPreviewWindow(TComponent* AOwner) : TCustomqzPSForm(AOwner) {}

TBaseqzPreviewWindow::~TBaseqzPreviewWindow() {
  if (!fPrinter || fPrinter->PreviewWindow() != this) return;
  fPrinter->SetPreviewShown(false);
  fPrinter->SetPreviewWindow(nullptr);
  // A handler's failure does not leave the destructor.
  if (!fPrinter->IsPreviewModal()) try {
      fPrinter->DoAfterPreview(GetReportLink());
    } catch (const Exception&) {
      if (Application) Application->HandleException(this);
    }
}

bool TBaseqzPreviewWindow::DropFiles(const std::vector<String>& Files) {
  if (Files.size() != 1 || !qzPSIsReportFileReadable(Files[0])) return false;
  const String saved = fStorageFileName;
  fStorageFileName = Files[0];
  if (!CanLoadStorageFile()) {
    fStorageFileName = saved;
    return false;
  }
  LoadStorageFile();
  return true;
}

void TBaseqzPreviewWindow::CreateWnd() {
  TCustomqzPSForm::CreateWnd();
  DragAcceptFiles(Handle(), true);
}

void TBaseqzPreviewWindow::WndProc(TMessage& Message) {
  if (Message.Msg != WM_DROPFILES) {
    TCustomqzPSForm::WndProc(Message);
    return;
  }
  auto drop = reinterpret_cast<HDROP>(Message.WParam);
  std::vector<String> files(DragQueryFile(drop, 0xFFFFFFFF));
  for (UINT i = 0; i < files.size(); ++i) DragQueryFile(drop, i, &files[i]);
  DragFinish(drop);
  DropFiles(files);
}

void TBaseqzPreviewWindow::PaintPage(TCanvas* Canvas, int PageIndex, const TRect& R) {
  TBaseqzReportLink* link = GetReportLink();
  if (link && PageIndex >= 0 && PageIndex < link->GetPageCount()) link->GetRenderer()->RenderPage(Canvas, R, PageIndex);
}

void TBaseqzPreviewWindow::PaintThumbnailsPage(TCanvas* Canvas, int PageIndex, const TRect& R) {
  PaintPage(Canvas, PageIndex, R);
}

bool TBaseqzPreviewWindow::CanLoadStorageFile() const {
  TBaseqzReportLink* link = GetReportLink();
  if (!link || !link->CanLoadData() || !qzPSIsReportFileReadable(fStorageFileName)) return false;
  try {
    TFileStream f(fStorageFileName, fmOpenRead | fmShareDenyWrite);
    std::unique_ptr<TqzPSReportDocument> document(TBaseqzReportLink::ExtractReportDocument(&f));
    return document != nullptr;
  } catch (const Exception&) {
    return false;  // unreadable or damaged: no report data
  }
}

void TBaseqzPreviewWindow::LoadStorageFile() {
  TBaseqzReportLink* link = GetReportLink();
  if (!link) return;
  link->LoadDataFromFile(fStorageFileName);
  UpdateControls();
  // The program comes to the front with the window the file was dropped on.
  if (HandleAllocated()) SetForegroundWindow(Handle());
}

void TBaseqzPreviewWindow::RebuildReport() {
  if (TBaseqzReportLink* link = GetReportLink()) link->Rebuild();
}

void TBaseqzPreviewWindow::UpdateControls() {
  if (fPrinter) SetCaption(fPrinter->PreviewOptions().Caption);
  UpdateExplorerContextCommands();
}

void TAbstractqzReportLinkDesignWindow::SetModified(bool Value) {
  fModified = Value;
  UpdateControlsState();
}

bool TAbstractqzReportLinkDesignWindow::Execute() {
  Initialize();
  LoadStrings();
  UpdateControlsState();
  return ShowModal() == mrOk;
}

TStandardqzReportLinkDesignWindow::TStandardqzReportLinkDesignWindow(TComponent* AOwner)
    : TAbstractqzReportLinkDesignWindow(AOwner), fHelpContext(qzPSLinkDesignWindowHelpContext) {}

TStandardqzReportLinkDesignWindow::~TStandardqzReportLinkDesignWindow() = default;

void TStandardqzReportLinkDesignWindow::WhileUpdatingControls(const std::function<void()>& Proc) {
  const bool keep = fUpdatingControls;
  fUpdatingControls = true;
  try {
    Proc();
  } catch (...) {
    fUpdatingControls = keep;
    throw;
  }
  fUpdatingControls = keep;
}

TPageControl* TStandardqzReportLinkDesignWindow::SetUpPagedForm(
    const char* Name, int ClientWidth, int ClientHeight, int PagesWidth, int PagesHeight,
    std::initializer_list<std::pair<TTabSheet**, const char*>> Pages) {
  SetName(Name);
  SetCaption(Name);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetClientWidth(ClientWidth);
  SetClientHeight(ClientHeight);
  fPages = PlaceControl<TPageControl>(this, this, "PageControl1", 6, 6, PagesWidth, PagesHeight);
  for (const auto& [page, name] : Pages) {
    *page = new TTabSheet(this);
    (*page)->SetName(name);
    (*page)->SetPageControl(fPages);
  }
  return fPages;
}

void TStandardqzReportLinkDesignWindow::CreateStandardButtons(TWinControl* Parent, int Left, int Top, int Right) {
  auto button = [&](const char* Name, int L, int Width) { return PlaceControl<TButton>(this, Parent, Name, L, Top, Width, 23); };
  btnRestoreDefaults = button("btnRestoreDefaults", Left, 100);
  btnRestoreOriginal = button("btnRestoreOriginal", Left + 106, 100);
  constexpr int width = 75, pitch = width + 6;
  btnOK = button("btnOK", Right - 4 * pitch + 6, width);
  btnCancel = button("btnCancel", Right - 3 * pitch + 6, width);
  btnApply = button("btnApply", Right - 2 * pitch + 6, width);
  btnHelp = button("btnHelp", Right - pitch + 6, width);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnRestoreDefaults->SetOnClick(TNotifyEvent(this, &TStandardqzReportLinkDesignWindow::RestoreDefaultsClick));
  btnRestoreOriginal->SetOnClick(TNotifyEvent(this, &TStandardqzReportLinkDesignWindow::RestoreOriginalClick));
  btnApply->SetOnClick(TNotifyEvent(this, &TStandardqzReportLinkDesignWindow::ApplyClick));
}

void TStandardqzReportLinkDesignWindow::LoadStrings() {
  TAbstractqzReportLinkDesignWindow::LoadStrings();
  static const char* const sqzOK = "OK";
  static const char* const sqzCancel = "Cancel";
  static const char* const sqzApply = "&Apply";
  static const char* const sqzHelp = "&Help";
  static const char* const sqzRestoreDefaults = "&Restore Defaults";
  static const char* const sqzRestoreOriginal = "Restore &Original";
  const std::pair<TButton*, const char* const*> captions[] = {
      {btnOK, &sqzOK},     {btnCancel, &sqzCancel},          {btnApply, &sqzApply},
      {btnHelp, &sqzHelp}, {btnRestoreDefaults, &sqzRestoreDefaults}, {btnRestoreOriginal, &sqzRestoreOriginal}};
  for (const auto& [button, text] : captions)
    if (button) button->SetCaption(LoadLocalizedResString(*text));
}

void TStandardqzReportLinkDesignWindow::UpdateControlsState() {
  TAbstractqzReportLinkDesignWindow::UpdateControlsState();
  if (btnApply) btnApply->SetEnabled(Modified());
}

void TStandardqzReportLinkDesignWindow::ArrangeHelp() {
  const bool help = fHelpContext != 0;
  TBorderIcons icons = BorderIcons();
  if (help)
    icons.Include(biHelp);
  else
    icons.Exclude(biHelp);
  SetBorderIcons(icons);
  if (!btnHelp || help == btnHelp->Visible()) return;
  // The row keeps its right end: without Help the others move one place right.
  const int shift = btnHelp->Left() - btnApply->Left();
  btnHelp->SetVisible(help);
  for (TButton* b : {btnOK, btnCancel, btnApply}) b->SetLeft(b->Left() + (help ? -shift : shift));
}

void TStandardqzReportLinkDesignWindow::RestoreDefaultsClick(TObject*) {
  if (!ReportLink()) return;
  ReportLink()->RestoreDefaults();
  LoadLinkSettingsLocked();
  SetModified(true);
  UpdatePreview();
}

void TStandardqzReportLinkDesignWindow::RestoreOriginalClick(TObject*) {
  if (!ReportLink()) return;
  ReportLink()->RestoreFromOriginal();
  LoadLinkSettingsLocked();
  SetModified(true);
  UpdatePreview();
}

void TStandardqzReportLinkDesignWindow::ApplyClick(TObject*) {
  TBaseqzReportLink* link = ReportLink();
  if (!link || !Modified()) return;
  link->RebuildAfterDesign();
  if (fSaved) fSaved->Assign(link);
  SetModified(false);
}

void TStandardqzReportLinkDesignWindow::WndProc(TMessage& Message) {
  TAbstractqzReportLinkDesignWindow::WndProc(Message);
  if (Message.Msg != CM_DIALOGCHAR || Message.Result || !fPages) return;
  for (int i = 0; i < fPages->PageCount(); ++i) {
    TTabSheet* page = fPages->Pages(i);
    if (IsAccel(static_cast<Word>(Message.WParam), page->Caption())) {
      fPages->SetActivePage(page);
      if (fPages->OnChange()) fPages->OnChange()(fPages);
      Message.Result = 1;
      return;
    }
  }
}

bool TStandardqzReportLinkDesignWindow::Execute() {
  TBaseqzReportLink* link = ReportLink();
  if (link) {
    fSaved.reset(static_cast<TBaseqzReportLink*>(link->ClassType()->NewInstance()));
    fSaved->Assign(link);
  }
  Initialize();
  LoadStrings();
  ArrangeHelp();
  LoadLinkSettingsLocked();
  UpdateControlsState();
  UpdatePreview();
  const bool ok = ShowModal() == mrOk;
  if (!ok && fSaved) {
    link->Assign(fSaved.get());
    SetModified(false);
  }
  fSaved.reset();
  return ok;
}

void TStandardqzReportLinkDesignWindow::PaintPreview(TCanvas* Canvas, const TRect& R) {
  Canvas->Brush()->SetColor(clWindow);
  Canvas->FillRect(R);
}

// --- units --------------------------------------------------------------------------------------------

void qzPSCoreInitialization() {}
void qzPSCoreFinalization() { Registry().clear(); }
