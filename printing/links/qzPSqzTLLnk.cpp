// The tree list link's settings, defaults, copying and storing, the creator
// tags and custom drawing, the page-break candidates, the column helpers and
// the unit's start-up.
#include "printing/links/qzPSqzTLLnk.h"

#include "foundation/kvClasses.h"
#include "platform/gui/Controls.h"

#include <algorithm>
#include <cstdint>

const char* const sqzGraphicAsTextValue = "(GRAPHIC)";

IMPLEMENT_CLASS(TqzTreeListColumnHelper)
IMPLEMENT_CLASS(TqzTreeListImageColumnHelper)
IMPLEMENT_CLASS(TqzColumnHelpersFactory)
IMPLEMENT_CLASS(TCustomqzTreeListReportLink)
IMPLEMENT_CLASS(TqzTreeListReportLink)

TqzTLDataItemClassSelector TreeListDataItemClassSelector = nullptr;
TqzTLDataItemInitializer TreeListDataItemInitializer = nullptr;

// --- creator tags ------------------------------------------------------------------

std::unique_ptr<TqzTLItemCreator> TqzTLItemCreator::OfBand(TqzTreeListBand* ABand) {
  std::unique_ptr<TqzTLItemCreator> c(new TqzTLItemCreator(TqzTLCreatorKind::Band));
  c->fBand = ABand;
  return c;
}

std::unique_ptr<TqzTLItemCreator> TqzTLItemCreator::OfColumn(TqzTreeListColumn* AColumn) {
  std::unique_ptr<TqzTLItemCreator> c(new TqzTLItemCreator(TqzTLCreatorKind::Column));
  c->fColumn = AColumn;
  return c;
}

std::unique_ptr<TqzTLItemCreator> TqzTLItemCreator::OfNode(TqzTreeListNode* ANode) {
  std::unique_ptr<TqzTLItemCreator> c(new TqzTLItemCreator(TqzTLCreatorKind::Node));
  c->fNode = ANode;
  return c;
}

std::unique_ptr<TqzTLItemCreator> TqzTLItemCreator::OfHeaderRow() {
  return std::unique_ptr<TqzTLItemCreator>(new TqzTLItemCreator(TqzTLCreatorKind::HeaderRow));
}

std::unique_ptr<TqzTLItemCreator> TqzTLItemCreator::OfFooterIndex(int AFooterIndex) {
  std::unique_ptr<TqzTLItemCreator> c(new TqzTLItemCreator(TqzTLCreatorKind::FooterIndex));
  c->fFooterIndex = AFooterIndex;
  return c;
}

const TqzTLItemCreator* TLItemCreator(const TqzReportVisualItem* AItem) {
  return AItem ? dynamic_cast<const TqzTLItemCreator*>(AItem->CreatorTag()) : nullptr;
}

TqzTLCustomDrawKind TLCustomDrawKind(const TAbstractqzReportCellData* AItem) {
  using K = TqzTLCreatorKind;
  const TqzTLItemCreator* own = TLItemCreator(AItem);
  if (!own) return TqzTLCustomDrawKind::None;
  if (own->Kind() == K::Band) return TqzTLCustomDrawKind::BandCell;
  if (own->Kind() == K::Node) return TqzTLCustomDrawKind::PreviewCell;
  if (own->Kind() != K::Column) return TqzTLCustomDrawKind::None;
  const TqzReportCell* parent = AItem->Parent();
  const TqzTLItemCreator* cell = TLItemCreator(parent);
  if (!cell) return TqzTLCustomDrawKind::FooterCell;
  if (cell->Kind() == K::HeaderRow) return TqzTLCustomDrawKind::HeaderCell;
  if (cell->Kind() != K::Node) return TqzTLCustomDrawKind::None;
  // A node row lies in a cell without creator; a group footer's content
  // cell lies in the footer row, whose creator is its footer index.
  return TLItemCreator(parent->Parent()) ? TqzTLCustomDrawKind::RowFooterCell : TqzTLCustomDrawKind::Cell;
}

// --- column helpers ----------------------------------------------------------------

void TqzColumnHelperMeta::GetImageLists(TqzTreeListColumn*, const TqzImageListProc&) const {}
TClass TqzColumnHelperMeta::ColumnClass() const { return TqzTreeListColumn::StaticClass(); }

void TqzTreeListImageColumnHelperMeta::GetImageLists(TqzTreeListColumn* AColumn, const TqzImageListProc& AProc) const {
  TqzColumnHelperMeta::GetImageLists(AColumn, AProc);
  if (auto* c = dynamic_cast<TqzTreeListImageColumn*>(AColumn)) AProc(c->Images());
}
TClass TqzTreeListImageColumnHelperMeta::ColumnClass() const { return TqzTreeListImageColumn::StaticClass(); }

void TqzColumnHelpersFactory::Register(TClass AHelperClass) {
  if (fMaps.Count() && fMaps.Items(0) == AHelperClass) return;
  fMaps.Unregister(AHelperClass);
  fMaps.Register(AHelperClass);
}

void TqzColumnHelpersFactory::Unregister(TClass AHelperClass) { fMaps.Unregister(AHelperClass); }

TClass TqzColumnHelpersFactory::PairByClass(TClass AColumnClass) const { return fMaps.PairByClass(AColumnClass); }

const TqzColumnHelperMeta* TqzColumnHelpersFactory::HelperOf(TClass AColumnClass) const {
  if (auto* h = dynamic_cast<const TqzColumnHelperMeta*>(PairByClass(AColumnClass))) return h;
  return static_cast<const TqzColumnHelperMeta*>(TqzTreeListColumnHelper::StaticClass());
}

// --- the link: life and settings ------------------------------------------------------

TCustomqzTreeListReportLink::TCustomqzTreeListReportLink(TComponent* AOwner) : TBaseqzReportLink(AOwner) {
  for (auto* f : {&fBandFont, &fEvenFont, &fFooterFont, &fGroupNodeFont, &fHeaderFont, &fOddFont, &fPreviewFont,
                  &fRowFooterFont}) {
    *f = std::make_unique<TFont>();
    (*f)->SetOnChange(TNotifyEvent(static_cast<TBaseqzReportLink*>(this), &TBaseqzReportLink::FontChanged));
  }
  RestoreDefaults();
  SetRebuildNeeded(false);
  fWorkFont = std::make_unique<TFont>();
  fWorkFont->SetOnChange(TNotifyEvent::Function([this](TObject*) { fWorkFontChanged = true; }, this));
}

TCustomqzTreeListReportLink::~TCustomqzTreeListReportLink() {
  fWorkFont.reset();
  fNodes.clear();
  for (auto* f : {&fRowFooterFont, &fPreviewFont, &fOddFont, &fHeaderFont, &fGroupNodeFont, &fFooterFont,
                  &fEvenFont, &fBandFont})
    f->reset();
}

TCustomqzTreeListControl* TCustomqzTreeListReportLink::TreeList() const {
  return dynamic_cast<TCustomqzTreeListControl*>(Component());
}

void TCustomqzTreeListReportLink::SetRebuildingFlag(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  SetRebuildNeeded(true);
}

void TCustomqzTreeListReportLink::SetRebuildingColor(TColor& Field, TColor Value, bool Condition) {
  if (Field == Value) return;
  Field = Value;
  if (Condition) SetRebuildNeeded(true);
}

void TCustomqzTreeListReportLink::SetAutoNodesExpand(bool Value) { SetRebuildingFlag(fAutoNodesExpand, Value); }
void TCustomqzTreeListReportLink::SetBandColor(TColor Value) {
  SetRebuildingColor(fBandColor, Value, HasOption(tlpoBands));
}

void TCustomqzTreeListReportLink::SetBandsOnEveryPage(bool Value) {
  if (IsAggregated()) return;
  SetRebuildingFlag(fBandsOnEveryPage, Value);
}

void TCustomqzTreeListReportLink::SetDrawMode(TqzTreeListDrawMode Value) {
  if (fDrawMode == Value) return;
  fDrawMode = Value;
  SetRebuildNeeded(true);
}

int TCustomqzTreeListReportLink::ExpandLevel() const { return IsGrid() || IgnoresExpandLevel() ? -1 : fExpandLevel; }

void TCustomqzTreeListReportLink::SetExpandLevel(int Value) {
  if (Value < -1) Value = -1;
  if (fExpandLevel == Value) return;
  fExpandLevel = Value;
  if (fAutoNodesExpand) SetRebuildNeeded(true);
}

void TCustomqzTreeListReportLink::SetExtendedSelect(bool Value) { SetRebuildingFlag(fExtendedSelect, Value); }
void TCustomqzTreeListReportLink::SetEvenColor(TColor Value) {
  SetRebuildingColor(fEvenColor, Value, fDrawMode == tldmOddEven);
}
void TCustomqzTreeListReportLink::SetFixedTransparent(bool Value) { SetRebuildingFlag(fFixedTransparent, Value); }

String TCustomqzTreeListReportLink::GraphicAsTextValue() const {
  return fIsGraphicAsTextValueAssigned ? fGraphicAsTextValue : GetDefaultGraphicAsTextValue();
}

void TCustomqzTreeListReportLink::SetGraphicAsTextValue(const String& Value) {
  if (Value == GraphicAsTextValue()) return;
  fGraphicAsTextValue = Value;
  fIsGraphicAsTextValueAssigned = true;
  if (HasOption(tlpoGraphicAsText)) SetRebuildNeeded(true);
}

String TCustomqzTreeListReportLink::GetDefaultGraphicAsTextValue() const {
  return LoadLocalizedResString(sqzGraphicAsTextValue);
}

void TCustomqzTreeListReportLink::SetGridLineColor(TColor Value) { SetRebuildingColor(fGridLineColor, Value); }
void TCustomqzTreeListReportLink::SetGroupNodeColor(TColor Value) { SetRebuildingColor(fGroupNodeColor, Value); }
void TCustomqzTreeListReportLink::SetHeaderColor(TColor Value) { SetRebuildingColor(fHeaderColor, Value); }
void TCustomqzTreeListReportLink::SetHorzDelimitByBands(bool Value) { SetRebuildingFlag(fHorzDelimitByBands, Value); }
void TCustomqzTreeListReportLink::SetOnlySelected(bool Value) { SetRebuildingFlag(fOnlySelected, Value); }

void TCustomqzTreeListReportLink::SetOptions(TqzTreeListPaintOptions Value) {
  if (fOptions == Value) return;
  fOptions = Value;
  SetRebuildNeeded(true);
}

void TCustomqzTreeListReportLink::SetPreviewColor(TColor Value) {
  SetRebuildingColor(fPreviewColor, Value, HasOption(tlpoPreview));
}

void TCustomqzTreeListReportLink::SetPreviewLineCount(int Value) {
  if (Value < -1) Value = -1;
  if (fPreviewLineCount == Value) return;
  fPreviewLineCount = Value;
  if (HasOption(tlpoPreview)) SetRebuildNeeded(true);
}

void TCustomqzTreeListReportLink::SetRowFooterColor(TColor Value) {
  SetRebuildingColor(fRowFooterColor, Value, HasOption(tlpoRowFooters));
}
void TCustomqzTreeListReportLink::SetSupportedCustomDraw(bool Value) { SetRebuildingFlag(fSupportedCustomDraw, Value); }
void TCustomqzTreeListReportLink::SetTreeLineColor(TColor Value) { SetRebuildingColor(fTreeLineColor, Value); }

void TCustomqzTreeListReportLink::SetFootersOnEveryPage(bool Value) {
  if (!IsAggregated()) TBaseqzReportLink::SetFootersOnEveryPage(Value);
}

void TCustomqzTreeListReportLink::SetHeadersOnEveryPage(bool Value) {
  if (!IsAggregated()) TBaseqzReportLink::SetHeadersOnEveryPage(Value);
}

// A handler of another identity is stored; the report is built again when
// custom drawing is on.
void TCustomqzTreeListReportLink::CustomDrawEventChanged(bool Changed) {
  if (Changed && IsSupportedCustomDraw(nullptr)) SetRebuildNeeded(true);
}

#define QZ_TL_EVENT_SETTER(Name, Type)                                 \
  void TCustomqzTreeListReportLink::SetOn##Name(Type Value) {          \
    const bool changed = !(f##On##Name == Value);                      \
    f##On##Name = std::move(Value);                                    \
    CustomDrawEventChanged(changed);                                   \
  }
QZ_TL_EVENT_SETTER(CustomDrawBandCell, TqzTLReportLinkCustomDrawBandCellEvent)
QZ_TL_EVENT_SETTER(CustomDrawCell, TqzTLReportLinkCustomDrawCellEvent)
QZ_TL_EVENT_SETTER(CustomDrawFooterCell, TqzTLReportLinkCustomDrawFooterCellEvent)
QZ_TL_EVENT_SETTER(CustomDrawHeaderCell, TqzTLReportLinkCustomDrawHeaderCellEvent)
QZ_TL_EVENT_SETTER(CustomDrawPreviewCell, TqzTLReportLinkCustomDrawPreviewCellEvent)
QZ_TL_EVENT_SETTER(CustomDrawRowFooterCell, TqzTLReportLinkCustomDrawRowFooterCellEvent)
#undef QZ_TL_EVENT_SETTER

// --- defaults, the control, copying, storing ---------------------------------------------

void TCustomqzTreeListReportLink::RestoreDefaults() {
  TBaseqzReportLink::RestoreDefaults();
  if (!fBandFont) return;  // the base's constructor: the fonts come later
  SetAutoNodesExpand(false);
  fBandsOnEveryPage = true;
  SetDrawMode(tldmStrict);
  SetFixedTransparent(false);
  SetOnlySelected(false);
  TBaseqzReportLink::SetHeadersOnEveryPage(true);
  SetOptions(qzTLLinkDefaultOptions);
  SetPreviewLineCount(-1);
  SetSupportedCustomDraw(false);
  fBandColor = fGroupNodeColor = fHeaderColor = fRowFooterColor = clBtnFace;
  fEvenColor = fPreviewColor = Color();
  fGridLineColor = clBlack;
  fTreeLineColor = clGray;
  for (auto* f : {&fBandFont, &fEvenFont, &fFooterFont, &fGroupNodeFont, &fHeaderFont, &fOddFont, &fPreviewFont})
    (*f)->Assign(GetDefaultFont());
  fRowFooterFont->Assign(fFooterFont.get());
  fExpandLevel = -1;
  fExtendedSelect = true;
  fIsGraphicAsTextValueAssigned = false;
  fGraphicAsTextValue.clear();
  SetRebuildNeeded(true);
}

void TCustomqzTreeListReportLink::RestoreFromOriginal() {
  TBaseqzReportLink::RestoreFromOriginal();
  TCustomqzTreeListControl* tl = TreeList();
  if (!tl) return;
  SetPreviewLineCount(tl->HasOptionEx(aoAutoCalcPreviewLines) ? -1 : tl->PreviewLines());
  SetBandFont(tl->BandFont());
  SetFont(tl->Font());
  SetHeaderFont(tl->HeaderFont());
  SetPreviewFont(tl->PreviewFont());
  fGroupNodeFont->Assign(tl->Font());
  fGroupNodeFont->SetColor(tl->GroupNodeTextColor());
  SetFooterFont(tl->Font());
  SetRowFooterFont(fFooterFont.get());
  SetBandColor(tl->BandColor());
  SetGroupNodeColor(tl->GroupNodeColor());
  SetHeaderColor(tl->HeaderColor());
  SetRowFooterColor(tl->RowFooterColor());
  SetTreeLineColor(tl->TreeLineColor());
  SetGridLineColor(tl->GetGridLineColor());
  TqzTreeListPaintOptions o = fOptions;
  auto bit = [&o](TqzTreeListPaintOption b, bool on) { on ? o.Include(b) : o.Exclude(b); };
  bit(tlpoBands, tl->ShowBands());
  bit(tlpoHeaders, tl->ShowHeader());
  bit(tlpoFooters, tl->ShowFooter());
  bit(tlpoRowFooters, tl->ShowRowFooter());
  bit(tlpoGrid, tl->ShowGrid());
  bit(tlpoPreviewGrid, tl->ShowPreviewGrid());
  bit(tlpoPreview, tl->HasOption(aoPreview));
  bit(tlpoImages, tl->Images() != nullptr);
  bit(tlpoStateImages, tl->StateImages() != nullptr);
  bit(tlpo3DEffects, tl->LookAndFeel() == lfStandard || tl->LookAndFeel() == lfFlat);
  bit(tlpoSoft3D, tl->LookAndFeel() == lfFlat);
  bit(tlpoTreeLines, tl->PaintStyle() == psStandard && tl->ShowLines());
  bit(tlpoExpandButtons, tl->ShowButtons());
  SetOptions(o);
}

void TCustomqzTreeListReportLink::Assign(const TPersistent* Source) {
  TBaseqzReportLink::Assign(Source);
  auto* src = dynamic_cast<const TCustomqzTreeListReportLink*>(Source);
  if (!src) return;
  fGraphicAsTextValue = src->fGraphicAsTextValue;
  fIsGraphicAsTextValueAssigned = src->fIsGraphicAsTextValueAssigned;
  SetAutoNodesExpand(src->fAutoNodesExpand);
  SetBandsOnEveryPage(src->fBandsOnEveryPage);
  SetDrawMode(src->fDrawMode);
  SetExpandLevel(src->fExpandLevel);
  SetExtendedSelect(src->fExtendedSelect);
  SetFixedTransparent(src->fFixedTransparent);
  SetOnlySelected(src->fOnlySelected);
  SetOptions(src->fOptions);
  SetPreviewLineCount(src->fPreviewLineCount);
  SetSupportedCustomDraw(src->fSupportedCustomDraw);
  SetBandColor(src->fBandColor);
  SetEvenColor(src->fEvenColor);
  SetGroupNodeColor(src->fGroupNodeColor);
  SetGridLineColor(src->fGridLineColor);
  SetHeaderColor(src->fHeaderColor);
  SetPreviewColor(src->fPreviewColor);
  SetRowFooterColor(src->fRowFooterColor);
  // A copy prints as its source does: the tree line colour and the
  // band-wise page breaks belong to the settings as much as the rest.
  SetTreeLineColor(src->fTreeLineColor);
  SetHorzDelimitByBands(src->fHorzDelimitByBands);
  SetBandFont(src->BandFont());
  SetEvenFont(src->EvenFont());
  SetFooterFont(src->FooterFont());
  SetGroupNodeFont(src->GroupNodeFont());
  SetHeaderFont(src->HeaderFont());
  SetOddFont(src->OddFont());
  SetPreviewFont(src->PreviewFont());
  SetRowFooterFont(src->RowFooterFont());
}

// The settings a form stores with the link, each only when it differs from
// its default (the fonts: when they differ from the default font).
void TCustomqzTreeListReportLink::DefineProperties(TFiler* Filer) {
  TBaseqzReportLink::DefineProperties(Filer);
  struct Flag {
    const char* name;
    bool* field;
    bool byDefault;
  };
  for (const Flag& f : {Flag{"AutoNodesExpand", &fAutoNodesExpand, false}, Flag{"BandsOnEveryPage", &fBandsOnEveryPage, true},
                        Flag{"ExtendedSelect", &fExtendedSelect, true}, Flag{"FixedTransparent", &fFixedTransparent, false},
                        Flag{"HorzDelimitByBands", &fHorzDelimitByBands, false}, Flag{"OnlySelected", &fOnlySelected, false},
                        Flag{"SupportedCustomDraw", &fSupportedCustomDraw, false}}) {
    bool* field = f.field;
    DefineFlagProperty(Filer, f.name, *field, f.byDefault, [field](bool v) { *field = v; });
  }
  struct Number {
    const char* name;
    int value, byDefault;
    std::function<void(int)> set;
  };
  const Number numbers[] = {
      {"DrawMode", int(fDrawMode), int(tldmStrict), [this](int v) { SetDrawMode(TqzTreeListDrawMode(std::clamp(v, 0, 2))); }},
      {"ExpandLevel", fExpandLevel, -1, [this](int v) { SetExpandLevel(v); }},
      {"PreviewLineCount", fPreviewLineCount, -1, [this](int v) { SetPreviewLineCount(v); }},
      {"Options", int(fOptions.Bits()), -1,
       [this](int v) { SetOptions(TqzTreeListPaintOptions::FromBits(std::uint32_t(v))); }},
      {"BandColor", int(fBandColor), int(clBtnFace), [this](int v) { fBandColor = TColor(v); }},
      {"EvenColor", int(fEvenColor), int(clWhite), [this](int v) { fEvenColor = TColor(v); }},
      {"GridLineColor", int(fGridLineColor), int(clBlack), [this](int v) { fGridLineColor = TColor(v); }},
      {"GroupNodeColor", int(fGroupNodeColor), int(clBtnFace), [this](int v) { fGroupNodeColor = TColor(v); }},
      {"HeaderColor", int(fHeaderColor), int(clBtnFace), [this](int v) { fHeaderColor = TColor(v); }},
      {"PreviewColor", int(fPreviewColor), int(clWhite), [this](int v) { fPreviewColor = TColor(v); }},
      {"RowFooterColor", int(fRowFooterColor), int(clBtnFace), [this](int v) { fRowFooterColor = TColor(v); }},
      {"TreeLineColor", int(fTreeLineColor), int(clGray), [this](int v) { fTreeLineColor = TColor(v); }},
  };
  // The options are always stored: the links' classes differ in their default.
  for (const Number& n : numbers) DefineNumberProperty(Filer, n.name, n.value, n.byDefault, n.set);
  struct Font {
    const char* name;
    TFont* font;
  };
  for (const Font& f : {Font{"BandFont", fBandFont.get()}, Font{"EvenFont", fEvenFont.get()},
                        Font{"FooterFont", fFooterFont.get()}, Font{"GroupNodeFont", fGroupNodeFont.get()},
                        Font{"HeaderFont", fHeaderFont.get()}, Font{"OddFont", fOddFont.get()},
                        Font{"PreviewFont", fPreviewFont.get()}, Font{"RowFooterFont", fRowFooterFont.get()}}) {
    TFont* font = f.font;
    DefineFontProperty(Filer, f.name, font, [font](const TFont* read) { font->Assign(read); });
  }
  Filer->DefineProperty(
      "GraphicAsTextValue", [this](TReader* r) { SetGraphicAsTextValue(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(GraphicAsTextValue()); },
      fIsGraphicAsTextValueAssigned && GraphicAsTextValue() != GetDefaultGraphicAsTextValue());
  Filer->DefineProperty(
      "IsGraphicAsTextValueAssigned", [this](TReader* r) { fIsGraphicAsTextValueAssigned = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fIsGraphicAsTextValueAssigned); },
      fIsGraphicAsTextValueAssigned && GraphicAsTextValue().empty());
}

// --- repeating, the derived switches ------------------------------------------------------

bool TCustomqzTreeListReportLink::GetFootersOnEveryPage() const {
  TCustomqzTreeListControl* tl = TreeList();
  return !IsAggregated() && FootersOnEveryPage() && HasOption(tlpoFooters) && tl && tl->GetCount() > 0;
}

bool TCustomqzTreeListReportLink::GetHeadersOnEveryPage() const {
  TCustomqzTreeListControl* tl = TreeList();
  return !IsAggregated() && fBandsOnEveryPage &&
         (HasOption(tlpoBands) || (HeadersOnEveryPage() && HasOption(tlpoHeaders))) && tl && tl->GetCount() > 0;
}

bool TCustomqzTreeListReportLink::HasGridLines() const {
  if (fDrawMode != tldmBorrowSource) return HasOption(tlpoGrid);
  return !TreeList() || TreeList()->ShowGrid();
}

bool TCustomqzTreeListReportLink::HasPreviewGridLines() const {
  if (fDrawMode != tldmBorrowSource) return HasOption(tlpoPreviewGrid);
  return !TreeList() || TreeList()->ShowPreviewGrid();
}

bool TCustomqzTreeListReportLink::IsOutlookGroupRow(TqzTreeListNode* ANode) const {
  return fPaintStyle == psOutlook && ANode && ANode->GetCount() > 0;
}

const TqzTLColumnLayout& TCustomqzTreeListReportLink::ColumnLayout(int AColumnIndex) const {
  static const TqzTLColumnLayout none;
  return AColumnIndex >= 0 && size_t(AColumnIndex) < fLayout.size() ? fLayout[size_t(AColumnIndex)] : none;
}

// --- the link's virtual defaults -------------------------------------------------------

TClass TCustomqzTreeListReportLink::GetDataItemClass(TqzTreeListColumn*, TqzTreeListNode*) { return nullptr; }
int TCustomqzTreeListReportLink::GetGroupNodeColumnIndex(TqzTreeListNode*) { return 0; }

void TCustomqzTreeListReportLink::EnumColumnImageLists(const TqzImageListProc& AProc) {
  TCustomqzTreeListControl* tl = TreeList();
  if (!tl) return;
  for (int i = 0; i < tl->GetColumnCount(); ++i) {
    TqzTreeListColumn* c = tl->GetColumn(i);
    TqzColumnHelpersFactory::Instance()->HelperOf(c->ClassType())->GetImageLists(c, AProc);
  }
}

void TCustomqzTreeListReportLink::EnumControlImageLists(const TqzImageListProc&) {}

TqzTreeListColumn* TCustomqzTreeListReportLink::GetActualColumn(TqzTreeListColumn* AColumn, TqzTreeListNode* ANode) {
  if (auto* w = dynamic_cast<TqzTreeListWrapperColumn*>(AColumn))
    if (TqzTreeListColumn* r = w->GetReferenceColumn(ANode)) return r;
  return AColumn;
}

TBitmap* TCustomqzTreeListReportLink::GetCheckGlyph(TqzTreeListColumn* AColumn) {
  auto* c = dynamic_cast<TqzTreeListCheckColumn*>(AColumn);
  if (!c || !c->HasGlyph() || c->Glyph()->Empty()) return nullptr;
  return c->Glyph();
}

bool TCustomqzTreeListReportLink::IsCheckColumn(TqzTreeListColumn* AColumn) {
  return dynamic_cast<TqzTreeListCheckColumn*>(AColumn) != nullptr;
}
bool TCustomqzTreeListReportLink::IsGraphicColumn(TqzTreeListColumn* AColumn) {
  return dynamic_cast<TqzTreeListGraphicColumn*>(AColumn) != nullptr;
}
bool TCustomqzTreeListReportLink::IsHyperLinkColumn(TqzTreeListColumn* AColumn) {
  return dynamic_cast<TqzTreeListHyperLinkColumn*>(AColumn) != nullptr;
}

void TCustomqzTreeListReportLink::InitializeReportCell(TqzReportVisualItem* AItem) {
  TBaseqzReportLink::InitializeReportCell(AItem);
  // Every list the report can show goes to the report cells, which keep a copy.
  TqzReportCells* cells = AItem ? AItem->ReportCells() : nullptr;
  if (!cells) return;
  const TqzImageListProc keep = [cells](TCustomImageList* AList) { cells->AddImageList(AList); };
  EnumControlImageLists(keep);
  EnumColumnImageLists(keep);
}

// --- custom drawing ------------------------------------------------------------------

void TCustomqzTreeListReportLink::CreatedItem(TqzReportVisualItem* AItem, std::unique_ptr<TqzTLItemCreator> ACreator) {
  if (fTagItems) AItem->SetCreatorTag(std::move(ACreator));
}

bool TCustomqzTreeListReportLink::IsCustomDrawEventAssigned(TqzTLCustomDrawKind AKind) const {
  switch (AKind) {
    case TqzTLCustomDrawKind::BandCell: return bool(fOnCustomDrawBandCell);
    case TqzTLCustomDrawKind::Cell: return bool(fOnCustomDrawCell);
    case TqzTLCustomDrawKind::FooterCell: return bool(fOnCustomDrawFooterCell);
    case TqzTLCustomDrawKind::RowFooterCell: return bool(fOnCustomDrawRowFooterCell);
    case TqzTLCustomDrawKind::HeaderCell: return bool(fOnCustomDrawHeaderCell);
    case TqzTLCustomDrawKind::PreviewCell: return bool(fOnCustomDrawPreviewCell);
    case TqzTLCustomDrawKind::None: break;
  }
  return false;
}

bool TCustomqzTreeListReportLink::IsSupportedCustomDraw(TAbstractqzReportCellData* AItem) const {
  if (!fSupportedCustomDraw) return false;
  if (!AItem) return true;
  if (!TLItemCreator(AItem)) return false;
  return IsCustomDrawEventAssigned(TLCustomDrawKind(AItem));
}

void TCustomqzTreeListReportLink::CustomDraw(TAbstractqzReportCellData* AItem, TCanvas* ACanvas,
                                             const TRect& ABoundsRect, const TRect& AClientRect, bool& ADone) {
  const TqzTLCustomDrawKind kind = TLCustomDrawKind(AItem);
  if (kind == TqzTLCustomDrawKind::None) return;
  constexpr TColor kNoColor = TColor(0x1FFFFFFF);
  TColor color = AItem->GetTransparent() ? kNoColor : AItem->Color();
  if (const TFont* f = AItem->GetFont()) fWorkFont->Assign(f);
  fWorkFontChanged = false;
  auto* text = dynamic_cast<TqzReportCellText*>(AItem);
  String s = text ? text->GetText() : String();
  TqzCellSortOrder sorted = AItem->GetSortOrder();
  TqzTextAlignX ax = AItem->GetTextAlignX();
  TqzTextAlignY ay = AItem->GetTextAlignY();
  const TqzTLItemCreator* own = TLItemCreator(AItem);
  const TqzTLItemCreator* cell = TLItemCreator(AItem->Parent());
  TqzTreeListNode* rowNode = cell ? cell->Node() : nullptr;
  TFont* font = fWorkFont.get();
  switch (kind) {
    case TqzTLCustomDrawKind::BandCell:
      DoCustomDrawBandCell(ACanvas, ABoundsRect, AClientRect, own->Band(), s, color, font, ax, ay, ADone);
      break;
    case TqzTLCustomDrawKind::Cell:
      DoCustomDrawCell(ACanvas, ABoundsRect, AClientRect, rowNode, own->Column(), s, color, font, ax, ay, ADone);
      break;
    case TqzTLCustomDrawKind::FooterCell:
      DoCustomDrawFooterCell(ACanvas, ABoundsRect, AClientRect, nullptr, own->Column(), s, color, font, ax, ay,
                             ADone);
      break;
    case TqzTLCustomDrawKind::RowFooterCell: {
      const TqzTLItemCreator* row = TLItemCreator(AItem->Parent()->Parent());
      DoCustomDrawRowFooterCell(ACanvas, ABoundsRect, AClientRect, rowNode, own->Column(), row->FooterIndex(), s,
                                color, font, ax, ay, ADone);
      break;
    }
    case TqzTLCustomDrawKind::HeaderCell:
      DoCustomDrawHeaderCell(ACanvas, ABoundsRect, AClientRect, own->Column(), s, color, font, ax, ay, sorted, ADone);
      break;
    case TqzTLCustomDrawKind::PreviewCell: {
      TColor textColor = font->Color();
      DoCustomDrawPreviewCell(ACanvas, ABoundsRect, AClientRect, own->Node(), s, color, textColor, font, ADone);
      if (textColor != font->Color()) font->SetColor(textColor);
      break;
    }
    case TqzTLCustomDrawKind::None: break;
  }
  if (ADone) return;
  if (fWorkFontChanged) {
    ACanvas->SetFont(font);
    ACanvas->Font()->SetColor(font->Color());
    AItem->SetFontIndex(-1);
  }
  if (color != kNoColor) {
    AItem->SetColor(color);
    AItem->SetTransparent(false);
  }
  if (text) text->SetText(s);
  if (kind == TqzTLCustomDrawKind::HeaderCell) AItem->SetSortOrder(sorted);
  if (kind != TqzTLCustomDrawKind::PreviewCell) {
    AItem->SetTextAlignX(ax);
    AItem->SetTextAlignY(ay);
  }
}

void TCustomqzTreeListReportLink::DoCustomDrawBandCell(TCanvas* C, const TRect& B, const TRect& R,
                                                       TqzTreeListBand* ABand, String& T, TColor& Col, TFont* F,
                                                       TqzTextAlignX& AX, TqzTextAlignY& AY, bool& D) {
  if (fOnCustomDrawBandCell) fOnCustomDrawBandCell(this, C, B, R, ABand, T, Col, F, AX, AY, D);
}
void TCustomqzTreeListReportLink::DoCustomDrawCell(TCanvas* C, const TRect& B, const TRect& R, TqzTreeListNode* N,
                                                   TqzTreeListColumn* Cl, String& T, TColor& Col, TFont* F,
                                                   TqzTextAlignX& AX, TqzTextAlignY& AY, bool& D) {
  if (fOnCustomDrawCell) fOnCustomDrawCell(this, C, B, R, N, Cl, T, Col, F, AX, AY, D);
}
void TCustomqzTreeListReportLink::DoCustomDrawFooterCell(TCanvas* C, const TRect& B, const TRect& R,
                                                         TqzTreeListNode* N, TqzTreeListColumn* Cl, String& T,
                                                         TColor& Col, TFont* F, TqzTextAlignX& AX, TqzTextAlignY& AY,
                                                         bool& D) {
  if (fOnCustomDrawFooterCell) fOnCustomDrawFooterCell(this, C, B, R, N, Cl, T, Col, F, AX, AY, D);
}
void TCustomqzTreeListReportLink::DoCustomDrawHeaderCell(TCanvas* C, const TRect& B, const TRect& R,
                                                         TqzTreeListColumn* Cl, String& T, TColor& Col, TFont* F,
                                                         TqzTextAlignX& AX, TqzTextAlignY& AY, TqzCellSortOrder& S,
                                                         bool& D) {
  if (fOnCustomDrawHeaderCell) fOnCustomDrawHeaderCell(this, C, B, R, Cl, T, Col, F, AX, AY, S, D);
}
void TCustomqzTreeListReportLink::DoCustomDrawPreviewCell(TCanvas* C, const TRect& B, const TRect& R,
                                                          TqzTreeListNode* N, String& T, TColor& Col, TColor& TC,
                                                          TFont* F, bool& D) {
  if (fOnCustomDrawPreviewCell) fOnCustomDrawPreviewCell(this, C, B, R, N, T, Col, TC, F, D);
}
void TCustomqzTreeListReportLink::DoCustomDrawRowFooterCell(TCanvas* C, const TRect& B, const TRect& R,
                                                            TqzTreeListNode* N, TqzTreeListColumn* Cl, int I,
                                                            String& T, TColor& Col, TFont* F, TqzTextAlignX& AX,
                                                            TqzTextAlignY& AY, bool& D) {
  if (fOnCustomDrawRowFooterCell) fOnCustomDrawRowFooterCell(this, C, B, R, N, Cl, I, T, Col, F, AX, AY, D);
}

// --- page-break candidates --------------------------------------------------------------

namespace {
void AddCellTops(const TqzReportCell* ACell, std::vector<int>& AList) {
  for (int i = 0; i < ACell->GetCellCount(); ++i) {
    const TqzReportCell* c = ACell->GetCell(i);
    AList.push_back(c->GetAbsoluteOrigin().Y);
    if (c->HasChildren()) AddCellTops(c, AList);
  }
}
}  // namespace

void TCustomqzTreeListReportLink::MakeDelimiters(TqzReportCells* AReportCells, std::vector<int>& AHorzDelimiters,
                                                 std::vector<int>& AVertDelimiters) {
  TBaseqzReportLink::MakeDelimiters(AReportCells, AHorzDelimiters, AVertDelimiters);
  TqzReportCell* header = AReportCells->HeaderCellOrNil();
  TqzReportCell* footer = AReportCells->FooterCellOrNil();
  const bool headers = GetHeadersOnEveryPage(), footers = GetFootersOnEveryPage();
  if (!AReportCells->Cells()->HasChildren() && (!headers || !header || !header->HasChildren()) &&
      (!footers || !footer || !footer->HasChildren())) {
    AHorzDelimiters.push_back(1);
    AVertDelimiters.push_back(1);
    return;
  }
  // The engine names them by what they cut: the left and right edges of the
  // delimiter row's items cut the report into page columns.
  if (UseHorzDelimiters() && fDelimiterRow)
    for (int i = 0; i < fDelimiterRow->GetDataItemCount(); ++i) {
      const TAbstractqzReportCellData* d = fDelimiterRow->GetDataItem(i);
      const int left = d->GetAbsoluteOrigin().X;
      AVertDelimiters.push_back(left);
      AVertDelimiters.push_back(left + d->GetWidth());
    }
  if (UseVertDelimiters()) {
    AddCellTops(AReportCells->Cells(), AHorzDelimiters);
    if (headers && header) AddCellTops(header, AHorzDelimiters);
  }
}

// --- the tree list link --------------------------------------------------------------

void TqzTreeListReportLink::InitializeDataItem(TAbstractqzReportCellData* AItem, TqzTreeListNode* ANode,
                                               TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn) {
  if (TreeListDataItemInitializer)
    TreeListDataItemInitializer(this, AItem, TreeList(), ANode, AColumn, AActualColumn);
}

TClass TqzTreeListReportLink::GetDataItemClass(TqzTreeListColumn* AActualColumn, TqzTreeListNode*) {
  return TreeListDataItemClassSelector ? TreeListDataItemClassSelector(AActualColumn, this) : nullptr;
}

void TqzTreeListReportLink::EnumControlImageLists(const TqzImageListProc& AProc) {
  TCustomqzTreeListControl* tl = TreeList();
  if (!tl) return;
  AProc(tl->Images());
  AProc(tl->StateImages());
}

// --- unit start-up ---------------------------------------------------------------------

namespace {
std::unique_ptr<TPicture> gConversionPicture;
}

TPicture* qzTLLinkConversionPicture() { return gConversionPicture.get(); }

void qzPSqzTLLnkInitialization() {
  if (!TreeListDataItemClassSelector) TreeListDataItemClassSelector = GetTreeListDataItemClass;
  if (!TreeListDataItemInitializer) TreeListDataItemInitializer = InitializeTreeListDataItem;
  TqzColumnHelpersFactory::Instance()->Register(TqzTreeListColumnHelper::StaticClass());
  TqzColumnHelpersFactory::Instance()->Register(TqzTreeListImageColumnHelper::StaticClass());
  RegisterReportLink(TqzTreeListReportLink::StaticClass(), TqzTreeList::StaticClass(),
                     TqzTLReportLinkDesignWindow::StaticClass());
  gConversionPicture = std::make_unique<TPicture>();
}

void qzPSqzTLLnkFinalization() {
  gConversionPicture.reset();
  UnregisterReportLink(TqzTreeListReportLink::StaticClass(), TqzTreeList::StaticClass(),
                     TqzTLReportLinkDesignWindow::StaticClass());
  TqzColumnHelpersFactory::ReleaseInstance();
  TreeListDataItemClassSelector = nullptr;
  TreeListDataItemInitializer = nullptr;
}
