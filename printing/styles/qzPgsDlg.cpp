// Print styles, the standard style and the print style manager.
#include "printing/styles/qzPgsDlg.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "foundation/kvClasses.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Registry.h"
#include "printing/base/qzPSEngn.h"
#include "printing/base/qzPSUtl.h"
#include "printing/engine/qzPSCore.h"
#include "printing/styles/qzHFFunctions.h"
#include "printing/styles/qzPSPgsMnuBld.h"

static const char* const sqzBaseStyle = "Base Style";
static const char* const sqzStandardStyle = "Standard Style";
static const char* const sqzCloneStylePrefix = "Copy (%d) of ";
static const char* const sqzDefinePrintStylesTitle = "Define Print Styles";
static const char* const sqzCantCreateUniqueName = "Can't create unique name for %s.";

// How many numbered captions a clone tries before it keeps the last one.
static constexpr int kMaxCloneCaptionTries = 10000;
static constexpr int kMaxCaptionLength = 31;

TqzPrintStylePageSetup PrintStylePageSetup = nullptr;
TqzShowDefinePrintStylesDialogProc ShowDefinePrintStylesDialogProc = nullptr;
TqzShowAutoTextDialogProc ShowAutoTextDialogProc = nullptr;
TClass DefaultPrintStyleClass = nullptr;

// The text cut to a number of characters (not bytes).
static String CutToCharacters(const String& Text, int Count) {
  size_t i = 0;
  for (int n = 0; i < Text.size() && n < Count; ++n) i += size_t(std::max(1, CharByteLength(Text, int(i) + 1)));
  return Text.substr(0, std::min(i, Text.size()));
}

// --- the style's page --------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPrintStylePrinterPage)

TPersistent* TqzPrintStylePrinterPage::GetOwner() const { return PrintStyle; }

bool TqzPrintStylePrinterPage::IsPageFooterTitleStored(int Part) const {
  return !PrintStyle || PageFooter()->GetTitleByPart(Part)->Text() != PrintStyle->GetDefaultPageFooterText(Part);
}

bool TqzPrintStylePrinterPage::IsPageHeaderTitleStored(int Part) const {
  return !PrintStyle || PageHeader()->GetTitleByPart(Part)->Text() != PrintStyle->GetDefaultPageHeaderText(Part);
}

void TqzPrintStylePrinterPage::PageParamsChanged(TqzPageUpdateCodes Codes) {
  TqzPrinterPage::PageParamsChanged(Codes);
  if (!IsLocked() && PrintStyle && PrintStyle->IsCurrentStyle()) PrintStyle->PageParamsChanged(Codes);
}

// --- the base style ------------------------------------------------------------------------

IMPLEMENT_CLASS(TBaseqzPrintStyle)

TBaseqzPrintStyle::TBaseqzPrintStyle(TComponent* AOwner)
    : TBaseqzPrintStyle(AOwner, TqzPrintStylePrinterPage::StaticClass()) {}

TBaseqzPrintStyle::TBaseqzPrintStyle(TComponent* AOwner, TClass PrinterPageClass)
    : TComponent(AOwner), fPrinterPageClass(PrinterPageClass) {
  fBuiltIn = AOwner && AOwner->ComponentState().Contains(csDesigning);
  fPrinterPage = CreatePrinterPage();
  fStyleGlyph = new TBitmap();
  fStyleGlyph->SetOnChange(TNotifyEvent(this, &TBaseqzPrintStyle::StyleGlyphChanged));
}

TBaseqzPrintStyle::~TBaseqzPrintStyle() {
  BeforeDestruction();
  SetStyleManager(nullptr);
  fStyleGlyph->SetOnChange(nullptr);
  delete fPrinterPage;
  delete fStyleGlyph;
  delete fDefaultGlyph;
}

void TBaseqzPrintStyle::BeforeDestruction() {
  if (fDestructionBegun) return;
  fDestructionBegun = true;
  Destroying();
  try {
    DoDestroy();
  } catch (const Exception&) {
    if (Application) Application->HandleException(this);
  }
  // A style that goes before its manager is saved with it first; a failing
  // save is reported and the style still goes.
  if (fStyleManager && fStyleManager->IsAutoSaveNeeded()) {
    try {
      fStyleManager->SaveToFile(fStyleManager->StorageName());
    } catch (const Exception&) {
      if (Application) Application->HandleException(this);
    }
    fStyleManager->SetAlreadySaved(true);
  }
}

void TBaseqzPrintStyle::AfterConstruction() {
  if (Constructed()) return;
  TComponent::AfterConstruction();
  InitializePrinterPage(fPrinterPage);
}

void TBaseqzPrintStyle::DoDestroy() {
  if (fOnDestroy) fOnDestroy(this);
}

TqzPrintStylePrinterPage* TBaseqzPrintStyle::CreatePrinterPage() {
  TClass cls = GetPrinterPageClass();
  TqzPrintStylePrinterPage* page = nullptr;
  if (cls && cls->InheritsFrom(TqzPrintStylePrinterPage::StaticClass()))
    page = dynamic_cast<TqzPrintStylePrinterPage*>(cls->NewInstance());
  if (!page) page = new TqzPrintStylePrinterPage();
  InitializePrinterPage(page);
  return page;
}

void TBaseqzPrintStyle::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TBaseqzPrintStyle*>(Source);
  if (!source) return TComponent::Assign(Source);
  SetAllowChangeHFText(source->GetAllowChangeHFText());
  SetAllowChangeMargins(source->GetAllowChangeMargins());
  SetAllowChangeOrientation(source->GetAllowChangeOrientation());
  SetAllowChangePaper(source->GetAllowChangePaper());
  SetAllowChangeScale(source->GetAllowChangeScale());
  SetAllowCustomPaperSizes(source->GetAllowCustomPaperSizes());
  SetDescription(source->Description());
  fImageIndex = source->fImageIndex;
  fPrinterPage->Assign(source->fPrinterPage);
  fStyleGlyph->Assign(const_cast<TBaseqzPrintStyle*>(source)->StyleGlyph());
  SetStyleCaption(source->StyleCaption());
  fIsDescriptionAssigned = source->fIsDescriptionAssigned;
  fIsStyleCaptionAssigned = source->fIsStyleCaptionAssigned;
  fIsStyleGlyphAssigned = source->fIsStyleGlyphAssigned;
}

String TBaseqzPrintStyle::Description() const {
  return fIsDescriptionAssigned ? fDescription : GetDefaultDescription();
}

void TBaseqzPrintStyle::SetDescription(const String& Value) {
  if (Value == Description()) return;
  fDescription = Value;
  fIsDescriptionAssigned = true;
}

String TBaseqzPrintStyle::StyleCaption() const {
  return fIsStyleCaptionAssigned ? fStyleCaption : GetDefaultStyleCaption();
}

void TBaseqzPrintStyle::SetStyleCaption(const String& Value) {
  if (Value == StyleCaption()) return;
  fStyleCaption = Value;
  fIsStyleCaptionAssigned = true;
}

String TBaseqzPrintStyle::GetDefaultStyleCaption() const { return LoadLocalizedResString(sqzBaseStyle); }

TBitmap* TBaseqzPrintStyle::StyleGlyph() {
  if (fIsStyleGlyphAssigned || ComponentState().Contains(csLoading)) return fStyleGlyph;
  return GetDefaultStyleGlyph();
}

TBitmap* TBaseqzPrintStyle::GetDefaultStyleGlyph() {
  if (!fDefaultGlyph) {
    fDefaultGlyph = new TBitmap();
    InitializeDefaultStyleGlyph(fDefaultGlyph);
  }
  return fDefaultGlyph;
}

void TBaseqzPrintStyle::StyleGlyphChanged(TObject*) {
  fIsStyleGlyphAssigned = true;
  DesignerUpdate(false);
}

void TBaseqzPrintStyle::RestoreDefaultGlyph() {
  fIsStyleGlyphAssigned = false;
  DesignerModified();
  DesignerUpdate(false);
}

void TBaseqzPrintStyle::DesignerModified() {
  if (fStyleManager) fStyleManager->DesignerModified();
}

void TBaseqzPrintStyle::DesignerUpdate(bool All) {
  if (fStyleManager) fStyleManager->DesignerUpdate(All ? nullptr : this);
}

void TBaseqzPrintStyle::RestoreDefaults() {
  SetAllowChangeHFText(true);
  SetAllowChangeMargins(true);
  SetAllowChangeOrientation(true);
  SetAllowChangePaper(true);
  SetAllowChangeScale(true);
  SetAllowCustomPaperSizes(true);
  fPrinterPage->RestoreDefaults();
  RestoreDefaultPageTitles();
  fIsDescriptionAssigned = fIsStyleCaptionAssigned = fIsStyleGlyphAssigned = false;
}

void TBaseqzPrintStyle::RestoreDefaultPageTitles() {
  fPrinterPage->BeginUpdate();
  for (int part = 0; part < 3; ++part) {
    fPrinterPage->PageHeader()->GetTitleByPart(part)->SetText(GetDefaultPageHeaderText(part));
    fPrinterPage->PageFooter()->GetTitleByPart(part)->SetText(GetDefaultPageFooterText(part));
  }
  fPrinterPage->EndUpdate();
}

// The style's page in the style file: a version byte, the page as report
// files hold it, its paper source and two flags (titles reversed on even
// pages, margins swapped with the orientation), then the header and the
// footer: the font and, per part, the vertical alignment and the title when
// it differs from the style's default; from version 2 on the backgrounds of
// the page, the header and the footer follow (version 1 files keep the
// backgrounds the style has). Read as outside input.
static constexpr Byte kStylePageVersion = 2;

// A background: mode, colour under a hatch, brush colour and style, picture
// mode and the picture's bytes (none when empty). A bitmap brush's pattern
// belongs to its maker and is not kept.
static void WriteStyleBackground(TqzReportWriter& W, TqzBackground& B) {
  W.WriteByte(Byte(B.Mode()));
  W.WriteInt(Integer(B.BkColor()));
  W.WriteInt(Integer(B.Brush()->Color()));
  W.WriteByte(Byte(B.Brush()->Style()));
  W.WriteByte(Byte(B.PictureMode()));
  W.WriteBytes(B.HasPicture() ? B.Picture()->Graphic()->SaveToBytes() : TBytes());
}

static void ReadStyleBackground(TqzReportReader& R, TqzBackground& B) {
  const Byte mode = R.ReadByte();
  const TColor bkColor = TColor(R.ReadInt());
  const TColor color = TColor(R.ReadInt());
  const Byte style = R.ReadByte();
  const Byte pictureMode = R.ReadByte();
  const TBytes picture = R.ReadBytes();
  if (mode > Byte(bmPicture) || style > Byte(bsDiagCross) || pictureMode > Byte(ppmProportional))
    TqzReportReader::Damaged();
  TPicture image;
  if (!picture.empty()) {
    try {
      image.LoadFromBytes(picture.data(), picture.size());
    } catch (const EInvalidGraphic&) {
      TqzReportReader::Damaged();
    }
  }
  B.BeginUpdate();
  try {
    B.SetBkColor(bkColor);
    B.Brush()->SetColor(color);
    B.Brush()->SetStyle(TBrushStyle(style));
    B.SetPicture(&image);
    B.SetPictureMode(TqzPicturePaintMode(pictureMode));
    B.SetMode(TqzBackgroundMode(mode));
  } catch (...) {
    B.EndUpdate();
    throw;
  }
  B.EndUpdate();
}

static void WriteStylePage(TStream* AStream, const TqzPrintStylePrinterPage& P) {
  TqzReportWriter w;
  w.WriteByte(kStylePageVersion);
  WriteReportPage(w, P);
  w.WriteInt(P.PaperSource());
  w.WriteByte(Byte((P.ReverseTitlesOnEvenPages() ? 1 : 0) | (P.AutoSwapMargins() ? 2 : 0)));
  for (int header = 1; header >= 0; --header) {
    const TCustomqzPageObject* o = header ? static_cast<const TCustomqzPageObject*>(P.PageHeader()) : P.PageFooter();
    WriteReportFont(w, *o->Font());
    for (int part = 0; part < 3; ++part) {
      w.WriteByte(Byte(o->GetTitleTextAlignY(part)));
      const bool stored = header ? P.IsPageHeaderTitleStored(part) : P.IsPageFooterTitleStored(part);
      w.WriteBool(stored);
      if (stored) w.WriteString(o->GetTitleByPart(part)->Text());
    }
  }
  WriteStyleBackground(w, *P.Background());
  WriteStyleBackground(w, *P.PageHeader()->Background());
  WriteStyleBackground(w, *P.PageFooter()->Background());
  if (!w.Bytes().empty()) AStream->WriteBuffer(w.Bytes().data(), Int64(w.Bytes().size()));
}

static void ReadStylePage(TStream* AStream, TqzPrintStylePrinterPage& P) {
  const Int64 left = AStream->Size() - AStream->Position();
  if (left <= 0 || left > Int64(kMaxReportFileBytes)) TqzReportReader::Damaged();
  TBytes bytes(static_cast<size_t>(left));
  AStream->ReadBuffer(bytes.data(), left);
  TqzReportReader r(bytes.data(), bytes.size());
  const Byte version = r.ReadByte();
  if (version < 1 || version > kStylePageVersion) TqzReportReader::Damaged();
  ReadReportPage(r, P);
  const int source = r.ReadIntIn(1, 0xFFFF);
  const Byte flags = r.ReadByte();
  if (flags > 3) TqzReportReader::Damaged();
  P.BeginUpdate();
  try {
    P.SetPaperSource(source);
    P.SetReverseTitlesOnEvenPages(flags & 1);
    P.SetAutoSwapMargins(flags & 2);
    for (TCustomqzPageObject* o : {static_cast<TCustomqzPageObject*>(P.PageHeader()),
                                   static_cast<TCustomqzPageObject*>(P.PageFooter())}) {
      ReadReportFont(r, *o->Font());
      for (int part = 0; part < 3; ++part) {
        const Byte align = r.ReadByte();
        if (align > Byte(taDistributeY)) TqzReportReader::Damaged();
        o->SetTextAlignY(part, TqzTextAlignY(align));
        if (r.ReadBool()) o->GetTitleByPart(part)->SetText(r.ReadString());
      }
    }
    if (version >= 2) {
      ReadStyleBackground(r, *P.Background());
      ReadStyleBackground(r, *P.PageHeader()->Background());
      ReadStyleBackground(r, *P.PageFooter()->Background());
    }
    if (r.Left()) TqzReportReader::Damaged();
  } catch (...) {
    P.EndUpdate();
    throw;
  }
  P.EndUpdate();
}

void TBaseqzPrintStyle::SetImageIndex(int Value) { fImageIndex = Value; }

int TBaseqzPrintStyle::Index() const { return fStyleManager ? fStyleManager->IndexOfStyle(this) : -1; }

void TBaseqzPrintStyle::SetIndex(int Value) {
  if (!fStyleManager || fStyleManager->Count() == 0) return;
  Value = std::clamp(Value, 0, fStyleManager->Count() - 1);
  const int current = Index();
  if (current != Value) fStyleManager->MoveStyle(current, Value);
}

bool TBaseqzPrintStyle::IsCurrentStyle() const { return fStyleManager && fStyleManager->CurrentStyle() == this; }

void TBaseqzPrintStyle::SetIsCurrentStyle(bool Value) {
  if (Value && fStyleManager && !ComponentState().Contains(csReading)) fStyleManager->SetCurrentStyle(this);
}

void TBaseqzPrintStyle::SetStyleManager(TqzPrintStyleManager* Value) {
  if (fStyleManager == Value) return;
  if (fStyleManager) fStyleManager->RemoveStyle(this);
  if (Value) Value->InsertStyle(this);
}

TComponent* TBaseqzPrintStyle::GetParentComponent() const { return fStyleManager; }

void TBaseqzPrintStyle::SetParentComponent(TComponent* Value) {
  if (!ComponentState().Contains(csLoading) || ComponentState().Contains(csReading))
    SetStyleManager(dynamic_cast<TqzPrintStyleManager*>(Value));
}

void TBaseqzPrintStyle::ReadState(TReader* Reader) {
  if (auto* manager = dynamic_cast<TqzPrintStyleManager*>(Reader->Parent())) SetStyleManager(manager);
  TComponent::ReadState(Reader);
}

bool TBaseqzPrintStyle::PageSetup(int AActivePageIndex, bool AShowPreviewBtn, bool AShowPrintBtn,
                                  bool& APreviewBtnClicked, bool& APrintBtnClicked) {
  APreviewBtnClicked = APrintBtnClicked = false;
  if (!PrintStylePageSetup) return false;
  return PrintStylePageSetup(this, AActivePageIndex, AShowPreviewBtn, AShowPrintBtn, APreviewBtnClicked,
                             APrintBtnClicked);
}

bool TBaseqzPrintStyle::DoFilterPaper(const TqzPaperInfo& APaper) {
  bool supported = true;
  if (fOnFilterPaper) fOnFilterPaper(this, APaper, supported);
  return supported || APaper.DMPaper() == fPrinterPage->DMPaper();
}

void TBaseqzPrintStyle::GetFilteredPapers(TStrings* AStrings) {
  if (!AStrings) return;
  AStrings->BeginUpdate();
  try {
    TStrings* papers = PrintDevice() ? PrintDevice()->GetPapers() : nullptr;
    for (int i = 0; papers && i < papers->Count(); ++i) {
      auto* paper = static_cast<TqzPaperInfo*>(papers->Objects(i));
      if (!paper) continue;
      if (DoFilterPaper(*paper)) AStrings->AddObject(paper->Name(), paper);
      if (paper->DMPaper() == DMPAPER_USER) {
        TPoint size;
        fPrinterPage->GetPageSizeLoMetric(size);
        paper->SetExtent(0, size.X);
        paper->SetExtent(1, size.Y);
      }
    }
  } catch (...) {
    AStrings->EndUpdate();
    throw;
  }
  AStrings->EndUpdate();
}

void TBaseqzPrintStyle::PageParamsChanged(TqzPageUpdateCodes Codes) {
  if (fStyleManager) fStyleManager->DoPageParamsChanged(this, Codes);
}

void TBaseqzPrintStyle::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  bool* flags[] = {&fAllow[0], &fAllow[1], &fAllow[2], &fAllow[3], &fAllow[4], &fAllow[5]};
  const char* names[] = {"AllowChangeHFText",  "AllowChangeMargins", "AllowChangeOrientation",
                         "AllowChangePaper",   "AllowChangeScale",   "AllowCustomPaperSizes"};
  for (int i = 0; i < 6; ++i) {
    bool* flag = flags[i];
    Filer->DefineProperty(
        names[i], [flag](TReader* r) { *flag = r->ReadBoolean(); }, [flag](TWriter* w) { w->WriteBoolean(*flag); },
        !*flag);
  }
  Filer->DefineProperty(
      "Description", [this](TReader* r) { SetDescription(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(Description()); }, fIsDescriptionAssigned && !Description().empty());
  Filer->DefineProperty(
      "ImageIndex", [this](TReader* r) { fImageIndex = r->ReadInteger(); },
      [this](TWriter* w) { w->WriteInteger(fImageIndex); }, fImageIndex != -1);
  Filer->DefineProperty(
      "StyleCaption", [this](TReader* r) { SetStyleCaption(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(StyleCaption()); }, fIsStyleCaptionAssigned && !StyleCaption().empty());
  Filer->DefineBinaryProperty(
      "StyleGlyph",
      [this](TStream* s) {
        TBytes bytes(size_t(s->Size()));
        if (!bytes.empty()) s->ReadBuffer(bytes.data(), Int64(bytes.size()));
        fStyleGlyph->LoadFromBytes(bytes.data(), bytes.size());
      },
      [this](TStream* s) {
        const TBytes bytes = fStyleGlyph->SaveToBytes();
        if (!bytes.empty()) s->WriteBuffer(bytes.data(), Int64(bytes.size()));
      },
      fIsStyleGlyphAssigned && !fStyleGlyph->Empty() && !SameGraphics(fStyleGlyph, GetDefaultStyleGlyph()));
  Filer->DefineBinaryProperty(
      "PrinterPage", [this](TStream* s) { ReadStylePage(s, *fPrinterPage); },
      [this](TStream* s) { WriteStylePage(s, *fPrinterPage); }, true);
  Filer->DefineProperty(
      "BuiltInStyle", [this](TReader* r) { fBuiltIn = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fBuiltIn); }, true);
  Filer->DefineProperty(
      "IsDescriptonAssigned", [this](TReader* r) { fIsDescriptionAssigned = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fIsDescriptionAssigned); },
      fIsDescriptionAssigned && Description().empty());
  Filer->DefineProperty(
      "IsStyleCaptionAssigned", [this](TReader* r) { fIsStyleCaptionAssigned = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fIsStyleCaptionAssigned); },
      fIsStyleCaptionAssigned && StyleCaption().empty());
  Filer->DefineProperty(
      "IsStyleGlyphAssigned", [this](TReader* r) { fIsStyleGlyphAssigned = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fIsStyleGlyphAssigned); }, fIsStyleGlyphAssigned && fStyleGlyph->Empty());
}

// --- the standard style ---------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPSPrintStyle)

TqzPSPrintStyle::TqzPSPrintStyle(TComponent* AOwner) : TBaseqzPrintStyle(AOwner) { RestoreDefaultPageTitles(); }
TqzPSPrintStyle::TqzPSPrintStyle(TComponent* AOwner, TClass PrinterPageClass)
    : TBaseqzPrintStyle(AOwner, PrinterPageClass) {
  RestoreDefaultPageTitles();
}

TqzPSPrintStyle::~TqzPSPrintStyle() { BeforeDestruction(); }

String TqzPSPrintStyle::GetDefaultStyleCaption() const { return LoadLocalizedResString(sqzStandardStyle); }

String TqzPSPrintStyle::GetDefaultPageFooterText(int Part) const {
  TClass function = Part == 1 ? TqzHFPageNumberFunction::StaticClass()
                    : Part == 2 ? TqzHFDateFunction::StaticClass()
                                : nullptr;
  if (!function || !HFFunctionLibrary) return String();
  const TqzHFCustomFunction* f = HFFunctionLibrary->FindByClass(function);
  return f ? f->Template() + "\r\n" : String();
}

void TqzPSPrintStyle::InitializeDefaultStyleGlyph(TBitmap* Bitmap) {
  try {
    LoadBitmapFromImageModule(Bitmap, "IDB_QZPSPRINTSTYLE_STANDARD");
  } catch (const EResNotFound&) {
  }
}

void TqzPSPrintStyle::DoAfterPrinting() {
  if (fOnAfterPrinting) fOnAfterPrinting(this);
}

void TqzPSPrintStyle::DoBeforePrinting() {
  if (fOnBeforePrinting) fOnBeforePrinting(this);
}

// --- style rows ----------------------------------------------------------------------------------

void DrawPrintStyleItem(TBaseqzPrintStyle* AStyle, TCustomListBox* AListBox, int AIndex, TOwnerDrawState AState,
                        const TRect& ARect, bool AFitText, bool ABoldCurrent) {
  if (!AStyle || !AListBox || AIndex < 0 || AIndex >= AListBox->Items()->Count()) return;
  constexpr int kGlyphCell = 32;
  TCanvas* canvas = AListBox->Canvas();
  const int saved = SaveDC(canvas->Handle());
  std::unique_ptr<TBitmap> picture;
  TRect pictureRect;
  TCustomImageList* images = AStyle->StyleManager() ? AStyle->StyleManager()->Images() : nullptr;
  if (images && AStyle->ImageIndex() >= 0 && AStyle->ImageIndex() < images->Count()) {
    picture = std::make_unique<TBitmap>(images->Width(), images->Height());
    picture->Canvas()->Brush()->SetColor(clFuchsia);
    picture->Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
    images->Draw(picture->Canvas(), 0, 0, AStyle->ImageIndex(), true);
    const int x = ARect.Left + (kGlyphCell - images->Width()) / 2, y = ARect.Top + (kGlyphCell - images->Height()) / 2;
    pictureRect = TRect(x, y, x + images->Width(), y + images->Height());
  } else if (TBitmap* glyph = AStyle->StyleGlyph(); glyph && !glyph->Empty()) {
    picture = std::make_unique<TBitmap>(kGlyphCell, kGlyphCell);
    picture->Canvas()->StretchDraw(TRect(0, 0, kGlyphCell, kGlyphCell), glyph);
    pictureRect = TRect(ARect.Left + 1, ARect.Top + 1, ARect.Left + 1 + kGlyphCell, ARect.Top + 1 + kGlyphCell);
  }
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(AState.Contains(odSelected) ? clHighlight : clWindow);
  if (picture) {
    picture->SetTransparent(true);
    canvas->BrushCopy(pictureRect, picture.get(), TRect(0, 0, picture->Width(), picture->Height()), clFuchsia);
    ExcludeClipRect(canvas->Handle(), pictureRect.Left, pictureRect.Top, pictureRect.Right, pictureRect.Bottom);
  }
  canvas->FillRect(ARect);
  TRect text = ARect;
  text.Left += kGlyphCell + 4;
  canvas->Brush()->SetStyle(bsClear);
  const bool bold = ABoldCurrent && AStyle->IsCurrentStyle() && !canvas->Font()->Style().Contains(fsBold);
  if (bold) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
  const String caption = AListBox->Items()->Strings(AIndex);
  UINT format = DT_LEFT | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  if (AFitText) {
    TRect measured = text;
    DrawText(canvas->Handle(), caption, measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    if (measured.Width() > text.Width()) format = DT_LEFT | DT_NOPREFIX | DT_WORDBREAK;
  }
  DrawText(canvas->Handle(), caption, text, format);
  if (bold) canvas->Font()->SetStyle(canvas->Font()->Style() - TFontStyles{fsBold});
  canvas->Brush()->SetStyle(bsSolid);
  RestoreDC(canvas->Handle(), saved);
}

// --- registered classes ------------------------------------------------------------------------

static TqzPersistentClassList* gStyleClasses = nullptr;
static std::vector<TClass> gStyleClassList;

void RegisterPrintStyleClass(TClass AClass, bool AIsDefault) {
  if (!AClass || !AClass->InheritsFrom(TBaseqzPrintStyle::StaticClass())) return;
  if (!gStyleClasses) gStyleClasses = new TqzPersistentClassList();
  gStyleClasses->Add(AClass);
  if (std::find(gStyleClassList.begin(), gStyleClassList.end(), AClass) == gStyleClassList.end())
    gStyleClassList.push_back(AClass);
  if (AIsDefault) DefaultPrintStyleClass = AClass;
}

void UnregisterPrintStyleClass(TClass AClass) {
  if (!gStyleClasses) return;
  gStyleClasses->Remove(AClass);
  std::erase(gStyleClassList, AClass);
  if (DefaultPrintStyleClass == AClass)
    DefaultPrintStyleClass = IsPrintStyleClassRegistered(TBaseqzPrintStyle::StaticClass())
                                 ? TBaseqzPrintStyle::StaticClass()
                                 : nullptr;
}

bool IsPrintStyleClassRegistered(TClass AClass) {
  return std::find(gStyleClassList.begin(), gStyleClassList.end(), AClass) != gStyleClassList.end();
}

// --- the manager ---------------------------------------------------------------------------------

IMPLEMENT_CLASS(TqzPrintStyleManager)

TqzPrintStyleManager::TqzPrintStyleManager(TComponent* AOwner)
    : TComponent(AOwner), fAutoHFTextEntries(std::make_unique<TStringList>()) {
  fAutoHFTextEntries->Assign(DefaultAutoHFTextEntries());
  fAutoHFTextEntries->SetOnChange(TNotifyEvent(this, &TqzPrintStyleManager::AutoHFTextEntriesChanged));
  fMessageWindow = AllocateMessageWindow(TWndMethod(this, &TqzPrintStyleManager::WndProc));
}

TqzPrintStyleManager::~TqzPrintStyleManager() {
  Destroying();
  if (IsAutoSaveNeeded()) {
    try {
      SaveToFile(fStorageName);
    } catch (const Exception&) {
      if (Application) Application->HandleException(this);
    }
    fAlreadySaved = true;
  }
  DeallocateMessageWindow(std::exchange(fMessageWindow, nullptr));
  while (!fStyles.empty()) delete fStyles.back();
  fAutoHFTextEntries->SetOnChange(nullptr);
  if (!ComponentState().Contains(csDesigning))
    if (const String key = GetAutoHFTextEntriesRegistryPath(); !key.empty()) SaveAutoHFTextEntriesToRegistry(key);
}

String TqzPrintStyleManager::GetAutoHFTextEntriesRegistryPath() const {
  const String root = PSEngine()->GetRegistryPath();
  return root.empty() ? String() : root + "\\AutoHFTextEntries\\" + Name();
}

void TqzPrintStyleManager::LoadAutoHFTextEntriesFromRegistry(const String& AKey) {
  LoadStringsFromRegistry(AKey, fAutoHFTextEntries.get());
}

void TqzPrintStyleManager::SaveAutoHFTextEntriesToRegistry(const String& AKey) {
  SaveStringsToRegistry(AKey, fAutoHFTextEntries.get());
}

void TqzPrintStyleManager::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) fImages->RemoveFreeNotification(this);
  fImages = Value;
  if (fImages) fImages->FreeNotification(this);
}

void TqzPrintStyleManager::SetPageSetupDialog(TComponent* Value) {
  if (fPageSetupDialog == Value) return;
  if (fPageSetupDialog) fPageSetupDialog->RemoveFreeNotification(this);
  fPageSetupDialog = Value;
  if (fPageSetupDialog) fPageSetupDialog->FreeNotification(this);
}

void TqzPrintStyleManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == fImages) fImages = nullptr;
  if (AComponent == fPageSetupDialog) fPageSetupDialog = nullptr;
}

void TqzPrintStyleManager::DefineStyles(bool& APreviewBtnClicked, bool& APrintBtnClicked) {
  APreviewBtnClicked = APrintBtnClicked = false;
  TqzDefinePrintStylesDlgData data;
  data.StyleManager = this;
  data.Title = Title();
  if (ShowDefinePrintStylesDialogProc) ShowDefinePrintStylesDialogProc(data);
  APreviewBtnClicked = data.PreviewBtnClicked;
  APrintBtnClicked = data.PrintBtnClicked;
  DesignerUpdate(nullptr);
  if (fMessageWindow) PostMessage(fMessageWindow, QZ_SM_STYLESDEFINED, 0, 0);
}

bool TqzPrintStyleManager::ShowAutoTextDialog() {
  return ShowAutoTextDialogProc && ShowAutoTextDialogProc(fAutoHFTextEntries.get());
}

void TqzPrintStyleManager::WndProc(TMessage& Message) {
  if (Message.Msg == WM_WININICHANGE) {
    InitializeDefaultPrinterPage();
    for (TBaseqzPrintStyle* s : fStyles) s->PrinterPage()->UpdateSystemUnits();
  } else if (Message.Msg == QZ_SM_STYLESDEFINED) {
    DoStyleListChanged();
    DoChangeCurrentStyle();
  }
  Message.Result = DefWindowProc(fMessageWindow, Message.Msg, Message.WParam, Message.LParam);
}

bool TqzPrintStyleManager::IsAutoSaveNeeded() const {
  return fAutoSave && !ComponentState().Contains(csDesigning) && ComponentState().Contains(csDestroying) &&
         !fAlreadySaved;
}

void TqzPrintStyleManager::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TqzPrintStyleManager*>(Source);
  if (!source) return TComponent::Assign(Source);
  fAutoHFTextEntries->Assign(source->fAutoHFTextEntries.get());
  AssignStyles(source);
  SetTitle(source->Title());
  SetCloneStyleCaptionPrefix(source->CloneStyleCaptionPrefix());
  fIsTitleAssigned = source->fIsTitleAssigned;
  fIsCloneStyleCaptionPrefixAssigned = source->fIsCloneStyleCaptionPrefixAssigned;
}

int TqzPrintStyleManager::IndexOfStyle(const TBaseqzPrintStyle* AStyle) const {
  const auto it = std::find(fStyles.begin(), fStyles.end(), AStyle);
  return it == fStyles.end() ? -1 : int(it - fStyles.begin());
}

TBaseqzPrintStyle* TqzPrintStyleManager::FindStyleByName(const String& AName) const {
  for (TBaseqzPrintStyle* s : fStyles)
    if (SameText(s->Name(), AName)) return s;
  return nullptr;
}

void TqzPrintStyleManager::SetCurrentStyle(TBaseqzPrintStyle* Value) {
  if (Value == fCurrentStyle || IndexOfStyle(Value) < 0) return;
  fCurrentStyle = Value;
  DoPageParamsChanged(Value, 127);
  DoChangeCurrentStyle();
  DesignerUpdate(Value);
}

void TqzPrintStyleManager::SetCurrentStyleIndex(int Value) {
  if (fStyles.empty()) return;
  Value = std::clamp(Value, 0, Count() - 1);
  if (Value != GetCurrentStyleIndex()) SetCurrentStyle(Styles(Value));
}

TBaseqzPrintStyle* TqzPrintStyleManager::CreateStyleWithOwner(TClass AClass, TComponent* AOwner) {
  if (!AClass || !AClass->InheritsFrom(TBaseqzPrintStyle::StaticClass())) return nullptr;
  auto* style = static_cast<TBaseqzPrintStyle*>(static_cast<TComponentClass>(AClass)->Create(AOwner));
  style->SetStyleManager(this);
  return style;
}

void TqzPrintStyleManager::DeleteStyle(int Index) {
  if (Index >= 0 && Index < Count()) delete Styles(Index);
}

void TqzPrintStyleManager::ClearStyles() {
  BeginUpdate();
  for (int i = Count() - 1; i >= 0; --i) DeleteStyle(i);
  EndUpdate();
}

void TqzPrintStyleManager::DeleteNonBuiltInStyles() {
  BeginUpdate();
  for (int i = Count() - 1; i >= 0; --i)
    if (!Styles(i)->BuiltIn()) DeleteStyle(i);
  EndUpdate();
}

bool TqzPrintStyleManager::HasNonBuiltInStyles() const {
  return std::any_of(fStyles.begin(), fStyles.end(), [](const TBaseqzPrintStyle* s) { return !s->BuiltIn(); });
}

TBaseqzPrintStyle* TqzPrintStyleManager::BeginCloneStyle(int AIndex) {
  if (AIndex < -1 || AIndex >= Count()) return nullptr;
  TClass cls = AIndex == -1 ? DefaultPrintStyleClass : Styles(AIndex)->ClassType();
  if (!cls) return nullptr;
  BeginUpdate();
  TBaseqzPrintStyle* style = CreateStyle(cls);
  if (!style) {
    EndUpdate();
    return nullptr;
  }
  style->SetIndex(AIndex + 1);
  style->SetCreating(true);
  if (AIndex >= 0) {
    style->Assign(Styles(AIndex + (style->Index() <= AIndex ? 1 : 0)));
    MakeCloneStyleCaption(style, IndexOfStyle(style) - 1);
  }
  return style;
}

void TqzPrintStyleManager::EndCloneStyle(TBaseqzPrintStyle* AStyle) {
  if (AStyle && ComponentState().Contains(csDesigning)) AStyle->SetName(MakeUniqueStyleName(AStyle));
  EndUpdate();
  if (AStyle) AStyle->SetCreating(false);
}

bool TqzPrintStyleManager::IsStyleCaptionUnique(const String& ACaption, const TBaseqzPrintStyle* AExcept) const {
  return std::none_of(fStyles.begin(), fStyles.end(), [&](const TBaseqzPrintStyle* s) {
    return s != AExcept && s->StyleCaption() == ACaption;
  });
}

void TqzPrintStyleManager::MakeCloneStyleCaption(TBaseqzPrintStyle* AStyle, int ASourceIndex) {
  if (!AStyle || ASourceIndex < 0 || ASourceIndex >= Count()) return;
  const String prefix = CloneStyleCaptionPrefix(), caption = Styles(ASourceIndex)->StyleCaption();
  // The number goes into the prefix only: the caption is the user's text and
  // never a pattern.
  String plain = prefix;
  for (const char* marker : {"(%d) ", "(%d)", "%d ", "%d"})
    if (const size_t at = plain.find(marker); at != String::npos) {
      plain.erase(at, strlen(marker));
      break;
    }
  String text = CutToCharacters(plain + caption, kMaxCaptionLength);
  if (IsStyleCaptionUnique(text, AStyle)) return AStyle->SetStyleCaption(text);
  const String pattern = CutToCharacters(prefix + caption, kMaxCaptionLength);
  for (int n = 2; n <= kMaxCloneCaptionTries; ++n) {
    String numbered;
    try {
      numbered = Format(prefix, {n});
    } catch (const Exception&) {
      numbered = prefix;
    }
    text = CutToCharacters(numbered + caption, kMaxCaptionLength);
    if (numbered == prefix || IsStyleCaptionUnique(text, AStyle)) break;
  }
  AStyle->SetStyleCaption(text);
}

String TqzPrintStyleManager::MakeUniqueStyleName(TBaseqzPrintStyle* AStyle) const {
  TComponent* owner = Owner();
  for (Int64 n = 1; n <= INT_MAX; ++n) {
    const String name = Name() + "Style" + IntToStr(n);
    if (FindStyleByName(name)) continue;
    bool taken = false;
    for (int i = 0; owner && i < owner->ComponentCount() && !taken; ++i)
      taken = SameText(owner->Components(i)->Name(), name);
    if (!taken) return name;
  }
  if (ComponentState().Contains(csDesigning))
    throw EComponentError(Format(LoadLocalizedResString(sqzCantCreateUniqueName), {AStyle->ClassName()}));
  return String();
}

void TqzPrintStyleManager::AssignStyles(const TqzPrintStyleManager* Source) {
  if (!Source || Source == this) return;
  BeginUpdate();
  try {
    ClearStyles();
    for (const TBaseqzPrintStyle* s : Source->fStyles)
      if (TBaseqzPrintStyle* copy = CreateStyle(s->ClassType())) copy->Assign(s);
    SetCurrentStyleIndex(Source->GetCurrentStyleIndex());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TqzPrintStyleManager::RestoreStylesDefaults() {
  for (TBaseqzPrintStyle* s : fStyles) s->RestoreDefaults();
}

void TqzPrintStyleManager::RestoreDefaults() {
  fAutoHFTextEntries->Assign(DefaultAutoHFTextEntries());
  RestoreStylesDefaults();
  fAutoSave = false;
  fIsTitleAssigned = fIsCloneStyleCaptionPrefixAssigned = false;
}

void TqzPrintStyleManager::EndUpdate() {
  if (fUpdateCount == 0) return;
  if (--fUpdateCount == 0) {
    DoStyleListChanged();
    DoChangeCurrentStyle();
  }
}

void TqzPrintStyleManager::InsertStyle(TBaseqzPrintStyle* AStyle) {
  fStyles.push_back(AStyle);
  AStyle->fStyleManager = this;
  if (fStyles.size() == 1) SetCurrentStyle(AStyle);
  DoStyleListChanged();
}

void TqzPrintStyleManager::RemoveStyle(TBaseqzPrintStyle* AStyle) {
  const int index = IndexOfStyle(AStyle);
  if (index < 0) return;
  const bool wasCurrent = AStyle == fCurrentStyle;
  fStyles.erase(fStyles.begin() + index);
  AStyle->fStyleManager = nullptr;
  if (wasCurrent) ChooseCurrentStyleAfterRemoval(index);
  DoStyleListChanged();
}

void TqzPrintStyleManager::ChooseCurrentStyleAfterRemoval(int AIndex) {
  fCurrentStyle = nullptr;
  if (fStyles.empty()) return DoChangeCurrentStyle();
  SetCurrentStyle(Styles(std::min(AIndex, Count() - 1)));
}

void TqzPrintStyleManager::MoveStyle(int ACurIndex, int ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count() || ANewIndex < 0 || ANewIndex >= Count()) return;
  TBaseqzPrintStyle* style = fStyles[size_t(ACurIndex)];
  fStyles.erase(fStyles.begin() + ACurIndex);
  fStyles.insert(fStyles.begin() + ANewIndex, style);
  DesignerUpdate(nullptr);
}

static bool NotifiesNow(const TComponent* C, int UpdateCount) {
  return UpdateCount == 0 && !C->ComponentState().Contains(csLoading) &&
         !C->ComponentState().Contains(csDestroying);
}

void TqzPrintStyleManager::DoStyleListChanged() {
  if (!NotifiesNow(this, fUpdateCount) || fInternalStreaming) return;
  if (fOnStyleListChanged) fOnStyleListChanged(this);
  TqzEvent* event = new TqzSMStyleListChangedEvent(this);
  ProcessPSEvent(event);
}

void TqzPrintStyleManager::DoChangeCurrentStyle() {
  if (!NotifiesNow(this, fUpdateCount) || fInternalStreaming) return;
  if (fOnChangeCurrentStyle) fOnChangeCurrentStyle(this);
}

void TqzPrintStyleManager::DoPageParamsChanged(TBaseqzPrintStyle* AStyle, TqzPageUpdateCodes ACodes) {
  TqzEvent* event = new TqzSMPageParamsChangedEvent(this, AStyle, ACodes);
  ProcessPSEvent(event);
}

void TqzPrintStyleManager::AutoHFTextEntriesChanged(TObject*) {
  TqzEvent* event = new TqzHFTextEntriesChangedEvent(this);
  ProcessPSEvent(event);
}

String TqzPrintStyleManager::CloneStyleCaptionPrefix() const {
  return fIsCloneStyleCaptionPrefixAssigned ? fCloneStyleCaptionPrefix : GetDefaultCloneStyleCaptionPrefix();
}

void TqzPrintStyleManager::SetCloneStyleCaptionPrefix(const String& Value) {
  if (Value == CloneStyleCaptionPrefix()) return;
  fCloneStyleCaptionPrefix = Value;
  fIsCloneStyleCaptionPrefixAssigned = true;
}

String TqzPrintStyleManager::Title() const { return fIsTitleAssigned ? fTitle : GetDefaultTitle(); }

void TqzPrintStyleManager::SetTitle(const String& Value) {
  if (Value == Title()) return;
  fTitle = Value;
  fIsTitleAssigned = true;
}

String TqzPrintStyleManager::GetDefaultCloneStyleCaptionPrefix() const {
  return LoadLocalizedResString(sqzCloneStylePrefix);
}

String TqzPrintStyleManager::GetDefaultTitle() const { return LoadLocalizedResString(sqzDefinePrintStylesTitle); }

void TqzPrintStyleManager::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TBaseqzPrintStyle* s : fStyles)
    if (s->Owner() == Root || fInternalStreaming) Proc(s);
}

void TqzPrintStyleManager::SetChildOrder(TComponent* Child, int Order) {
  if (auto* style = dynamic_cast<TBaseqzPrintStyle*>(Child); style && IndexOfStyle(style) >= 0)
    style->SetIndex(Order);
}

void TqzPrintStyleManager::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Title", [this](TReader* r) { SetTitle(r->ReadString()); }, [this](TWriter* w) { w->WriteString(Title()); },
      fIsTitleAssigned && !Title().empty());
  Filer->DefineProperty(
      "CloneStyleCaptionPrefix", [this](TReader* r) { SetCloneStyleCaptionPrefix(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(CloneStyleCaptionPrefix()); },
      fIsCloneStyleCaptionPrefixAssigned && !CloneStyleCaptionPrefix().empty());
  Filer->DefineProperty(
      "IsTitleAssigned", [this](TReader* r) { fIsTitleAssigned = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fIsTitleAssigned); }, fIsTitleAssigned && Title().empty());
  Filer->DefineProperty(
      "IsCloneStyleCaptionPrefixAssigned", [this](TReader* r) { fIsCloneStyleCaptionPrefixAssigned = r->ReadBoolean(); },
      [this](TWriter* w) { w->WriteBoolean(fIsCloneStyleCaptionPrefixAssigned); },
      fIsCloneStyleCaptionPrefixAssigned && CloneStyleCaptionPrefix().empty());
  Filer->DefineProperty(
      "AutoHFTextEntries", [this](TReader* r) { fAutoHFTextEntries->SetText(r->ReadString()); },
      [this](TWriter* w) { w->WriteString(fAutoHFTextEntries->Text()); },
      !fAutoHFTextEntries->Equals(DefaultAutoHFTextEntries()));
}

void TqzPrintStyleManager::Loaded() {
  TComponent::Loaded();
  // A key not written yet leaves the default entries.
  if (!ComponentState().Contains(csDesigning))
    if (const String key = GetAutoHFTextEntriesRegistryPath(); !key.empty() && TRegistry().KeyExists(key))
      LoadAutoHFTextEntriesFromRegistry(key);
  if (!fInternalStreaming && !ComponentState().Contains(csDesigning) && fAutoSave) LoadFromFile(fStorageName);
}

// The style file's numbers: 32 bits, little-endian.
static void WriteInt32(TStream* AStream, int Value) {
  const uint32_t v = uint32_t(Value);
  const Byte bytes[4] = {Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24)};
  AStream->WriteBuffer(bytes, 4);
}

static int ReadInt32(TStream* AStream) {
  Byte b[4];
  AStream->ReadBuffer(b, 4);
  return int(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void TqzPrintStyleManager::SaveToFile(const String& AName) {
  if (!IsValidFileName(AName)) return;
  TFileStream stream(AName, fmCreate);
  SaveToStream(&stream);
}

void TqzPrintStyleManager::SaveToStream(TStream* AStream) {
  fInternalStreaming = true;
  try {
    WriteInt32(AStream, fVersion);
    WriteInt32(AStream, GetCurrentStyleIndex());
    AStream->WriteComponent(this);
  } catch (...) {
    fInternalStreaming = false;
    throw;
  }
  fInternalStreaming = false;
}

void TqzPrintStyleManager::LoadFromFile(const String& AName) {
  if (AName.empty() || !FileExists(AName)) return;
  TFileStream stream(AName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TqzPrintStyleManager::ReaderSetName(TReader*, TComponent* Component, String& Name) {
  if (Component == this) {
    Name = this->Name();  // the file does not rename the manager
    return;
  }
  auto* style = dynamic_cast<TBaseqzPrintStyle*>(Component);
  if (!style || !fLoadedExistingStyles) return;
  for (auto& [name, read] : *fLoadedExistingStyles)
    if (SameText(name, Name) && !read) {
      read.Reset(style);
      Name.clear();
      return;
    }
}

// Reads the current index and the component image; every component read must
// be a registered print style.
void TqzPrintStyleManager::ReadStyles(TStream* AStream) {
  const int current = ReadInt32(AStream);
  TReader reader(AStream);
  reader.SetOnSetName(TReader::TSetNameEvent(this, &TqzPrintStyleManager::ReaderSetName));
  reader.ReadRootComponent(this);
  // A style read anywhere but as the manager's child (inside another style)
  // is refused like a component that is no style.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    TComponent* c = Components(i);
    auto* style = dynamic_cast<TBaseqzPrintStyle*>(c);
    if (!style || !IsPrintStyleClassRegistered(c->ClassType()) || style->StyleManager() != this) {
      delete c;
      throw EReadError("Invalid stream format");
    }
  }
  SetCurrentStyleIndex(current);
}

void TqzPrintStyleManager::LoadFromStream(TStream* AStream) {
  int version = 0;
  try {
    version = ReadInt32(AStream);
  } catch (const EReadError&) {
    if (Application) Application->HandleException(this);
    return;
  }
  if (version != fVersion) return;
  BeginUpdate();
  TMemoryStream backup;
  SaveToStream(&backup);
  const std::vector<TBaseqzPrintStyle*> existing = fStyles;
  // Read styles whose names belong to present ones; the reader may free one
  // again when the file turns out damaged, so they are held weakly.
  std::vector<std::pair<String, TWeakRef<TBaseqzPrintStyle>>> keptAside;
  for (TBaseqzPrintStyle* s : existing)
    if (!s->Name().empty()) keptAside.emplace_back(s->Name(), nullptr);
  fInternalStreaming = true;
  fLoadedExistingStyles = &keptAside;
  std::exception_ptr failure;
  try {
    try {
      ReadStyles(AStream);
    } catch (...) {
      fLoadedExistingStyles = nullptr;
      for (auto& [name, read] : keptAside) delete read.Get(), read.Reset();
      throw;
    }
    fLoadedExistingStyles = nullptr;
    for (int i = int(existing.size()) - 1; i >= 0; --i) {
      TBaseqzPrintStyle* old = existing[size_t(i)];
      TBaseqzPrintStyle* read = nullptr;
      for (auto& [name, r] : keptAside)
        if (r && SameText(name, old->Name())) read = r.Get(), r.Reset();
      if (read) {
        old->Assign(read);
        delete read;
      } else {
        delete old;
      }
    }
  } catch (...) {
    // Any failure gives the former styles back; one that is no Exception
    // (no memory, say) goes on to the caller once the bracket is closed.
    fLoadedExistingStyles = nullptr;
    while (!fStyles.empty()) delete fStyles.back();
    try {
      backup.SetPosition(8);
      TReader reader(&backup);
      reader.ReadRootComponent(this);
    } catch (const Exception&) {
    }
    try {
      throw;
    } catch (const Exception&) {
      if (Application) Application->HandleException(this);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Styles the reader gave to the manager belong to the manager's owner.
  if (TComponent* owner = Owner())
    for (int i = ComponentCount() - 1; i >= 0; --i) {
      TComponent* c = Components(i);
      if (dynamic_cast<TBaseqzPrintStyle*>(c)) {
        RemoveComponent(c);
        try {
          owner->InsertComponent(c);
        } catch (const EComponentError&) {
          c->SetName(String());  // its name belongs to another component of the owner
          owner->InsertComponent(c);
        }
      }
    }
  fInternalStreaming = false;
  EndUpdate();
  if (failure) std::rethrow_exception(failure);
}

// --- start-up ----------------------------------------------------------------------------------

static String StyleCaptionOf(const TBaseqzPrintStyle* AStyle) { return AStyle ? AStyle->StyleCaption() : String(); }
static String StyleDescriptionOf(const TBaseqzPrintStyle* AStyle) {
  return AStyle ? AStyle->Description() : String();
}

// The page of the manager's current style, for the links that use the manager.
static TqzPrinterPage* CurrentStylePage(TqzPrintStyleManager* Manager) {
  return Manager && Manager->CurrentStyle() ? Manager->CurrentStyle()->PrinterPage() : nullptr;
}

static bool IsCurrentStyleOf(TqzPrintStyleManager* Manager, TBaseqzPrintStyle* Style) {
  return Manager && Style && Manager->CurrentStyle() == Style;
}

// A page header or footer text expanded with the page the engine draws.
// The format object takes the page's values only while the text expands: a
// link's pictures and notation do not stay for the next report.
static String ExpandPageText(const String& Text, const TqzHFExpandContext& Context) {
  if (!HFFunctionFormatObject) return ExpandHFText(Text);
  TqzHFFunctionFormatObject& f = *HFFunctionFormatObject;
  struct TSaved {
    TqzHFFunctionFormatObject& f;
    int start = f.StartPageIndex, current = f.CurrentPage, total = f.TotalPages;
    TqzPageNumberFormat notation = f.PageNumberFormat;
    String date = f.DateFormat, time = f.TimeFormat;
    TDateTime when = f.DateTime;
    ~TSaved() {
      f.StartPageIndex = start, f.CurrentPage = current, f.TotalPages = total, f.PageNumberFormat = notation;
      f.DateFormat = date, f.TimeFormat = time, f.DateTime = when;
    }
  } saved{f};
  f.StartPageIndex = Context.StartPageIndex;
  f.CurrentPage = std::max(1, Context.CurrentPage);
  f.TotalPages = std::max(Context.TotalPages, f.CurrentPage);
  f.PageNumberFormat = Context.PageNumberFormat;
  if (!Context.DateFormat.empty()) f.DateFormat = Context.DateFormat;
  if (!Context.TimeFormat.empty()) f.TimeFormat = Context.TimeFormat;
  f.DateTime = Context.DateTime;
  return ExpandHFText(Text);
}

static TObject* ManagerOfStyle(TBaseqzPrintStyle* AStyle) { return AStyle ? AStyle->StyleManager() : nullptr; }

// A style item of a link's print styles menu: the style becomes current and
// the link's page setup runs on it; cancelled, the former style comes back.
static void LinkStyleItemClick(TBaseqzReportLink* Link, TObject* Sender) {
  TqzPrintStyleManager* manager = Link->StyleManager();
  if (!manager) return;
  std::unique_ptr<TAbstractqzPSPageSetupMenuBuilder> builder(
      PSPageSetupMenuBuilderFactory()->CreateActualBuilder());
  TBaseqzPrintStyle* style = builder->ExtractPrintStyleFromObj(Sender);
  if (!style || manager->IndexOfStyle(style) < 0) return;
  TBaseqzPrintStyle* previous = manager->CurrentStyle();
  manager->SetCurrentStyle(style);
  bool preview = false, print = false;
  const bool done = Link->ComponentPrinter()
                        ? Link->ComponentPrinter()->PageSetup(0, true, true, preview, print, Link)
                        : style->PageSetup(0, true, true, preview, print);
  if (!done && previous && manager->IndexOfStyle(previous) >= 0) manager->SetCurrentStyle(previous);
}

static void LinkDefineStylesClick(TBaseqzReportLink* Link) {
  bool preview = false, print = false;
  if (TqzPrintStyleManager* manager = Link->StyleManager()) manager->DefineStyles(preview, print);
}

static void BuildLinkPrintStylesMenu(TBaseqzReportLink* Link, TComponent* RootItem, void* Data,
                                     bool IncludeDefineStylesItem) {
  TqzPrintStyleManager* manager = Link ? Link->StyleManager() : nullptr;
  if (!manager) return;
  std::unique_ptr<TAbstractqzPSPageSetupMenuBuilder> builder(
      PSPageSetupMenuBuilderFactory()->CreateActualBuilder());
  TStringList styles;
  for (int i = 0; i < manager->Count(); ++i)
    if (Link->IsSupportedStyle(manager->Styles(i)))
      styles.AddObject(manager->Styles(i)->StyleCaption(), ObjectOfPrintStyle(manager->Styles(i)));
  // The menu may outlive the link: its items then do nothing.
  const TWeakRef<TBaseqzReportLink> link(Link);
  builder->BuildPageSetupMenu(
      RootItem, Data, IncludeDefineStylesItem, &styles, manager->CurrentStyle(),
      TNotifyEvent::Function(
          [link](TObject* Sender) {
            if (link) LinkStyleItemClick(link.Get(), Sender);
          },
          Link),
      TNotifyEvent::Function(
          [link](TObject*) {
            if (link) LinkDefineStylesClick(link.Get());
          },
          manager));
}

void qzPgsDlgInitialization() {
  SetPrintStyleManagerOf(ManagerOfStyle);
  PSInstalledServices().StyleManagerPage = CurrentStylePage;
  PSInstalledServices().IsCurrentStyle = IsCurrentStyleOf;
  PSInstalledServices().ExpandHFText = ExpandPageText;
  PSInstalledServices().BuildPrintStylesMenu = BuildLinkPrintStylesMenu;
  RegisterPrintStyleClass(TBaseqzPrintStyle::StaticClass(), !DefaultPrintStyleClass);
  RegisterPrintStyleClass(TqzPSPrintStyle::StaticClass(), true);
  RegisterClass(TqzPrintStyleManager::StaticClass());
  PrintStyleCaptionOf = StyleCaptionOf;
  PrintStyleDescriptionOf = StyleDescriptionOf;
}

void qzPgsDlgFinalization() {
  SetPrintStyleManagerOf(nullptr);
  if (PSInstalledServices().StyleManagerPage == CurrentStylePage) PSInstalledServices().StyleManagerPage = nullptr;
  if (PSInstalledServices().IsCurrentStyle == IsCurrentStyleOf) PSInstalledServices().IsCurrentStyle = nullptr;
  if (PSInstalledServices().ExpandHFText == ExpandPageText) PSInstalledServices().ExpandHFText = nullptr;
  if (PSInstalledServices().BuildPrintStylesMenu == BuildLinkPrintStylesMenu)
    PSInstalledServices().BuildPrintStylesMenu = nullptr;
  PrintStyleCaptionOf = nullptr;
  PrintStyleDescriptionOf = nullptr;
  UnregisterPrintStyleClass(TqzPSPrintStyle::StaticClass());
  UnregisterPrintStyleClass(TBaseqzPrintStyle::StaticClass());
  delete gStyleClasses, gStyleClasses = nullptr;
  DefaultPrintStyleClass = nullptr;
}
