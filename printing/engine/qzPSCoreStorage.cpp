// Report files: writing a built report and reading it back as outside input
// (the format is described in qzPSCore.h).
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/rtl/SysUtils.h"
#include "printing/engine/qzPSCore.h"

namespace {

constexpr char kMagic[4] = {'Q', 'Z', 'R', 'P'};

std::vector<TClass>& ItemClasses() {
  static std::vector<TClass> classes = {
      TqzReportCell::StaticClass(),        TqzReportCellText::StaticClass(),
      TqzReportCellString::StaticClass(),  TqzReportCellCheck::StaticClass(),
      TqzReportCellCheckImage::StaticClass(), TqzReportCellImageContainer::StaticClass(),
      TqzReportCellImage::StaticClass(),   TqzReportCellGraphic::StaticClass(),
      TqzReportCellExpandButton::StaticClass()};
  return classes;
}

void WriteFont(TqzReportWriter& W, const TFont& F) {
  W.WriteString(F.Name());
  W.WriteInt(F.Height());
  Byte style = 0;
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (F.Style().Contains(s)) style |= Byte(1u << int(s));
  W.WriteByte(style);
  W.WriteInt(Integer(ColorToRGB(F.Color())));
  W.WriteByte(F.Charset());
}

void ReadFont(TqzReportReader& R, TFont& F) {
  const String name = R.ReadString();
  if (name.empty() || name.size() > 255) TqzReportReader::Damaged();
  F.SetName(name);
  F.SetHeight(R.ReadIntIn(-2000, 2000));
  const Byte style = R.ReadByte();
  if (style > 15) TqzReportReader::Damaged();
  TFontStyles styles;
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (style & (1u << int(s))) styles.Include(s);
  F.SetStyle(styles);
  F.SetColor(TColor(R.ReadIntIn(0, 0xFFFFFF)));
  F.SetCharset(R.ReadByte());
}

// The versions this reader takes: the first kept no image lists and no check glyphs.
bool IsReadableVersion(Integer Version) { return Version >= 1 && Version <= kReportFileVersion; }

// The report cells' image lists: size, mask flag and images (each a bitmap
// and, for a masked list, its mask).
constexpr int kMaxImageListSide = 256;

void WriteImageLists(TqzReportWriter& W, const TqzReportCells& Cells) {
  W.WriteInt(Cells.ImageListCount());
  for (int i = 0; i < Cells.ImageListCount(); ++i) {
    TCustomImageList* list = Cells.GetImageList(i);
    W.WriteInt(list->Width());
    W.WriteInt(list->Height());
    W.WriteBool(list->Masked());
    W.WriteInt(list->Count());
    for (int k = 0; k < list->Count(); ++k) {
      TBitmap image, mask;
      list->GetBitmap(k, &image);
      W.WriteBytes(image.SaveToBytes());
      if (!list->Masked()) continue;
      list->GetMask(k, &mask);
      W.WriteBytes(mask.SaveToBytes());
    }
  }
}

void ReadImageBitmap(TqzReportReader& R, TBitmap& B, int Width, int Height) {
  R.LoadPicture(B, R.ReadBytes());
  if (B.Width() != Width || B.Height() != Height) TqzReportReader::Damaged();
}

void ReadImageLists(TqzReportReader& R, TqzReportCells& Cells) {
  const int lists = R.ReadCount(4 + 4 + 1 + 4);
  for (int i = 0; i < lists; ++i) {
    const int w = R.ReadIntIn(1, kMaxImageListSide), h = R.ReadIntIn(1, kMaxImageListSide);
    const bool masked = R.ReadBool();
    const int count = R.ReadCount(masked ? 8 : 4);
    auto list = std::make_unique<TCustomImageList>(nullptr, w, h);
    list->SetMasked(masked);
    for (int k = 0; k < count; ++k) {
      TBitmap image, mask;
      ReadImageBitmap(R, image, w, h);
      if (masked) ReadImageBitmap(R, mask, w, h);
      list->Add(&image, masked ? &mask : nullptr);
    }
    Cells.TakeImageList(std::move(list));
  }
}

void WriteCell(TqzReportWriter& W, const TqzReportCell& Cell) {
  W.WriteString(Cell.ClassName());
  Cell.WriteData(W);
  W.WriteInt(Cell.GetDataItemCount());
  for (int i = 0; i < Cell.GetDataItemCount(); ++i) {
    W.WriteString(Cell.GetDataItem(i)->ClassName());
    Cell.GetDataItem(i)->WriteData(W);
  }
  W.WriteInt(Cell.GetCellCount());
  for (int i = 0; i < Cell.GetCellCount(); ++i) WriteCell(W, *Cell.GetCell(i));
}

TClass ReadClass(TqzReportReader& R, TClass Base) {
  TClass cls = FindReportItemClass(R.ReadString());
  if (!cls || !cls->InheritsFrom(Base)) TqzReportReader::Damaged();
  return cls;
}

// The smallest stored item: a class name's length and the item's values.
constexpr size_t kMinItemBytes = 4 + 8 + 16;

void ReadCellBody(TqzReportReader& R, TqzReportCell& Cell, int Depth) {
  if (Depth > kMaxReportNesting) TqzReportReader::Damaged();
  Cell.ReadData(R);
  const int items = R.ReadCount(kMinItemBytes);
  for (int i = 0; i < items; ++i) {
    TqzReportItem* item = TqzReportItem::Create(ReadClass(R, TAbstractqzReportCellData::StaticClass()), &Cell);
    item->ReadData(R);
  }
  const int cells = R.ReadCount(kMinItemBytes);
  for (int i = 0; i < cells; ++i) {
    auto* child = static_cast<TqzReportCell*>(TqzReportItem::Create(ReadClass(R, TqzReportCell::StaticClass()), &Cell));
    ReadCellBody(R, *child, Depth + 1);
  }
}

void ReadRootCell(TqzReportReader& R, TqzReportCell& Cell) {
  if (ReadClass(R, TqzReportCell::StaticClass()) != TqzReportCell::StaticClass()) TqzReportReader::Damaged();
  ReadCellBody(R, Cell, 0);
}

void WriteDocument(TqzReportWriter& W, const TqzPSReportDocument& D) {
  TqzReportWriter part;
  part.WriteString(D.Caption());
  part.WriteString(D.Creator());
  part.WriteDouble(D.CreationDate());
  part.WriteString(D.Description());
  part.WriteBytes(D.Preview() ? D.Preview()->SaveToBytes() : TBytes());
  W.WriteBytes(part.Bytes());
}

// The header and the document part; nil when the bytes are no report data.
std::unique_ptr<TqzPSReportDocument> ReadDocument(TqzReportReader& R) {
  Byte magic[4];
  for (Byte& b : magic) b = R.ReadByte();
  if (std::memcmp(magic, kMagic, 4) != 0) return nullptr;
  const Integer version = R.ReadInt();
  if (!IsReadableVersion(version)) TqzReportReader::Damaged();
  R.SetVersion(version);
  const TBytes part = R.ReadBytes();
  TqzReportReader P(part.data(), part.size());
  auto doc = std::make_unique<TqzPSReportDocument>();
  doc->BeginUpdate();
  doc->SetCaption(P.ReadString());
  doc->SetCreator(P.ReadString());
  doc->SetCreationDate(P.ReadDouble());
  doc->SetDescription(P.ReadString());
  const TBytes preview = P.ReadBytes();
  if (!preview.empty()) {
    TMetafile mf;
    try {
      mf.LoadFromBytes(preview.data(), preview.size());
    } catch (const EInvalidGraphic&) {
      TqzReportReader::Damaged();
    }
    doc->SetPreview(&mf);
  }
  if (P.Left()) TqzReportReader::Damaged();
  doc->CancelUpdate();
  return doc;
}

void WritePage(TqzReportWriter& W, const TqzPrinterPage& P) {
  W.WriteInt(P.DMPaper());
  W.WriteByte(Byte(P.Orientation()));
  W.WriteByte(Byte(P.MeasurementUnits()));
  W.WriteInt(P.PageSize()->X());
  W.WriteInt(P.PageSize()->Y());
  W.WriteRect(P.Margins()->Rect());
  W.WriteInt(P.Header());
  W.WriteInt(P.Footer());
  W.WriteByte(Byte(P.ScaleMode()));
  W.WriteInt(P.ScaleFactor());
  W.WriteInt(P.FitToPagesByWide());
  W.WriteInt(P.FitToPagesByTall());
  W.WriteByte(Byte(P.PageOrder()));
  W.WriteByte(Byte((P.GrayShading() ? 1 : 0) | (P.CenterOnPageH() ? 2 : 0) | (P.CenterOnPageV() ? 4 : 0)));
}

void ReadPage(TqzReportReader& R, TqzPrinterPage& P) {
  const int paper = R.ReadIntIn(0, 0xFFFF);
  const Byte orientation = R.ReadByte(), units = R.ReadByte();
  if (orientation > 1 || units > 2) TqzReportReader::Damaged();
  const int w = R.ReadIntIn(1, 10000000), h = R.ReadIntIn(1, 10000000);
  const TRect margins = R.ReadRect();
  const int header = R.ReadIntIn(0, 10000000), footer = R.ReadIntIn(0, 10000000);
  const Byte mode = R.ReadByte();
  const int scale = R.ReadIntIn(10, 500), wide = R.ReadIntIn(1, 10000), tall = R.ReadIntIn(1, 10000);
  const Byte order = R.ReadByte(), flags = R.ReadByte();
  if (mode > 1 || order > 1 || flags > 7) TqzReportReader::Damaged();
  P.BeginUpdate();
  P.SetLoading(true);
  P.SetMeasurementUnits(TqzMeasurementUnits(units));
  P.SetDMPaper(paper);
  P.PageSize()->SetPoint(TPoint(w, h));
  P.SetOrientation(TqzPrinterOrientation(orientation));
  P.Margins()->SetRect(margins);
  P.SetHeader(header);
  P.SetFooter(footer);
  P.SetScaleFactor(scale);
  P.SetFitToPagesByWide(wide);
  P.SetFitToPagesByTall(tall);
  P.SetScaleMode(TqzScaleMode(mode));
  P.SetPageOrder(TqzPageOrder(order));
  P.SetGrayShading(flags & 1);
  P.SetCenterOnPageH(flags & 2);
  P.SetCenterOnPageV(flags & 4);
  P.SetLoading(false);
  P.EndUpdate();
}

void WriteTitle(TqzReportWriter& W, const TqzReportTitle& T) {
  W.WriteString(T.Text());
  W.WriteByte(Byte(T.Mode()));
  W.WriteByte(Byte(T.TextAlignX()));
  W.WriteByte(Byte(T.TextAlignY()));
  W.WriteInt(Integer(ColorToRGB(T.Color())));
  W.WriteByte(Byte((T.Transparent() ? 1 : 0) | (T.AdjustOnReportScale() ? 2 : 0)));
  WriteFont(W, *T.Font());
}

void ReadTitle(TqzReportReader& R, TqzReportTitle& T) {
  const String text = R.ReadString();
  const Byte mode = R.ReadByte(), ax = R.ReadByte(), ay = R.ReadByte();
  const int color = R.ReadIntIn(0, 0xFFFFFF);
  const Byte flags = R.ReadByte();
  if (mode > 2 || ax > 4 || ay > 3 || flags > 3) TqzReportReader::Damaged();
  TFont font;
  ReadFont(R, font);
  T.BeginUpdate();
  T.SetText(text);
  T.SetMode(TqzReportTitleMode(mode));
  T.SetTextAlignX(TqzTextAlignX(ax));
  T.SetTextAlignY(TqzTextAlignY(ay));
  T.SetColor(TColor(color));
  T.SetTransparent(flags & 1);
  T.SetAdjustOnReportScale(flags & 2);
  T.SetFont(&font);
  T.EndUpdate();
}

}  // namespace

void WriteReportPage(TqzReportWriter& W, const TqzPrinterPage& P) { WritePage(W, P); }
void ReadReportPage(TqzReportReader& R, TqzPrinterPage& P) { ReadPage(R, P); }
void WriteReportFont(TqzReportWriter& W, const TFont& F) { WriteFont(W, F); }
void ReadReportFont(TqzReportReader& R, TFont& F) { ReadFont(R, F); }

void RegisterReportItemClass(TClass ItemClass) {
  auto& v = ItemClasses();
  if (std::find(v.begin(), v.end(), ItemClass) == v.end()) v.push_back(ItemClass);
}

void UnregisterReportItemClass(TClass ItemClass) { std::erase(ItemClasses(), ItemClass); }

TClass FindReportItemClass(const String& Name) {
  for (TClass c : ItemClasses())
    if (Name == c->ClassName()) return c;
  return nullptr;
}

TBytes TBaseqzReportLink::SaveReportData() {
  if (!fReportCells) throw EqzReportLink("The report has not been built");
  // Its own cells are empty: its pages are its links'.
  if (dynamic_cast<const TqzCompositionReportLink*>(this))
    throw EqzReportLink("A composition cannot be saved as one report");
  TqzReportWriter W;
  for (char c : kMagic) W.WriteByte(Byte(c));
  W.WriteInt(kReportFileVersion);
  WriteDocument(W, *fDocument);
  // The fonts the cells refer to: the container's own when read from a file, else the link's pool.
  auto& own = fReportCells->OwnFonts();
  const int fonts = own.empty() ? FontPoolCount() : int(own.size());
  W.WriteInt(fonts);
  for (int i = 0; i < fonts; ++i) WriteFont(W, *fReportCells->GetFont(i));
  WritePage(W, *GetRealPrinterPage());
  WriteTitle(W, *fTitle);
  W.WriteInt(Integer(fReportCells->GridLineColor()));
  W.WriteInt(Integer(fReportCells->TreeLineColor()));
  W.WriteInt(fReportCells->ExpandButtonBorderColor());
  W.WriteByte(fReportCells->TreeLineStyle());
  WriteImageLists(W, *fReportCells);
  WriteCell(W, *fReportCells->Cells());
  for (TqzReportCell* extra : {fReportCells->HeaderCellOrNil(), fReportCells->FooterCellOrNil()}) {
    W.WriteBool(extra != nullptr);
    if (extra) WriteCell(W, *extra);
  }
  return std::move(W.Bytes());
}

void TBaseqzReportLink::LoadReportData(const Byte* Data, size_t Size) {
  TqzReportReader R(Data, Size);
  std::unique_ptr<TqzPSReportDocument> doc = ReadDocument(R);
  if (!doc) TqzReportReader::Damaged();
  auto cells = std::make_unique<TqzReportCells>(this);
  const int fonts = R.ReadCount(4 + 4 + 1 + 4 + 1);
  for (int i = 0; i < fonts; ++i) {
    auto f = std::make_unique<TFont>();
    ReadFont(R, *f);
    cells->OwnFonts().push_back(std::move(f));
  }
  TqzPrinterPage page;
  ReadPage(R, page);
  TqzReportTitle title;
  ReadTitle(R, title);
  cells->SetGridLineColor(TColor(R.ReadIntIn(0, 0xFFFFFF)));
  cells->SetTreeLineColor(TColor(R.ReadIntIn(0, 0xFFFFFF)));
  cells->SetExpandButtonBorderColor(R.ReadIntIn(0, 0xFFFFFF));
  const Byte lineStyle = R.ReadByte();
  if (lineStyle > 1) TqzReportReader::Damaged();
  cells->SetTreeLineStyle(lineStyle);
  if (R.Version() >= 2) ReadImageLists(R, *cells);
  ReadRootCell(R, *cells->Cells());
  if (R.ReadBool()) ReadRootCell(R, *cells->GetHeaderCell());
  if (R.ReadBool()) ReadRootCell(R, *cells->GetFooterCell());
  if (R.Left()) TqzReportReader::Damaged();
  // All read. The link keeps it only once it paginates: a file refused then
  // (no room on the page, too many pages) leaves the report as it was.
  TqzPSReportDocument formerDocument;
  formerDocument.Assign(fDocument.get());
  TqzPrinterPage formerPage;
  formerPage.Assign(fPrinterPage.get());
  TqzReportTitle formerTitle;
  formerTitle.Assign(fTitle.get());
  const TqzReportLinkDataSource formerSource = fDataSource;
  const bool formerHasData = fHasData, formerRebuildNeeded = fRebuildNeeded;
  fDocument->Assign(doc.get());
  fPrinterPage->Assign(&page);
  fTitle->Assign(&title);
  std::unique_ptr<TqzReportCells> formerCells = std::exchange(fReportCells, std::move(cells));
  fDataSource = TqzReportLinkDataSource::rldsExternalStorage;
  fHasData = true;
  fRebuildNeeded = false;
  try {
    Paginate();
  } catch (...) {
    fDocument->Assign(&formerDocument);
    fPrinterPage->Assign(&formerPage);
    fTitle->Assign(&formerTitle);
    fReportCells = std::move(formerCells);
    fDataSource = formerSource;
    fHasData = formerHasData;
    fRebuildNeeded = formerRebuildNeeded;
    try {
      Paginate();  // the pages it had
    } catch (const Exception&) {
    }
    throw;
  }
}

bool TBaseqzReportLink::SaveDataToFile(const String& FileName) {
  try {
    const TBytes bytes = SaveReportData();
    TFileStream f(FileName, fmCreate);
    f.WriteBuffer(bytes.data(), Int64(bytes.size()));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool qzPSIsReportFileReadable(const String& FileName) {
  std::error_code ec;
  if (FileName.empty() || !std::filesystem::is_regular_file(FileName, ec)) return false;
  const auto size = std::filesystem::file_size(FileName, ec);
  return !ec && size <= kMaxReportFileBytes;
}

void TBaseqzReportLink::LoadDataFromFile(const String& FileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FileName, ec)) throw EqzReportLink("\"" + FileName + "\" is not a report file");
  if (!qzPSIsReportFileReadable(FileName)) throw EqzReportLink("\"" + FileName + "\" is too large for a report file");
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  // The file may have grown since it was looked at: its size is checked before anything is allocated.
  const Int64 size = f.Size();
  if (size < 0 || UInt64(size) > kMaxReportFileBytes)
    throw EqzReportLink("\"" + FileName + "\" is too large for a report file");
  TBytes bytes(static_cast<size_t>(size));
  f.ReadBuffer(bytes.data(), Int64(bytes.size()));
  LoadReportData(bytes.data(), bytes.size());
}

TqzPSReportDocument* TBaseqzReportLink::ExtractReportDocument(TStream* Stream, bool) {
  if (!Stream) return nullptr;
  const Int64 start = Stream->Position();
  struct TRestore {
    TStream* s;
    Int64 p;
    ~TRestore() { s->SetPosition(p); }
  } restore{Stream, start};
  // The header and the document part's length first, then only that part.
  Byte head[12];
  if (Stream->Read(head, 12) != 12) return nullptr;
  if (std::memcmp(head, kMagic, 4) != 0) return nullptr;
  TqzReportReader H(head + 4, 8);
  if (!IsReadableVersion(H.ReadInt())) return nullptr;
  const Integer length = H.ReadInt();
  if (length < 0 || Int64(length) > Stream->Size() - Stream->Position()) return nullptr;
  TBytes all(head, head + 12);
  all.resize(12 + size_t(length));
  Stream->ReadBuffer(all.data() + 12, length);
  TqzReportReader R(all.data(), all.size());
  try {
    return ReadDocument(R).release();
  } catch (const EqzReportLink&) {
    return nullptr;
  }
}
