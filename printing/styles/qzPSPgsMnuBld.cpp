// The page setup menu builders and their factory.
#include "printing/styles/qzPSPgsMnuBld.h"

#include "foundation/kvClasses.h"
#include "printing/base/qzPSUtl.h"

static const char* const sqzPSDefinePrintStylesMenuItem = "Define Print &Styles...";

TqzPrintStyleTextOf PrintStyleCaptionOf = nullptr;
TqzPrintStyleTextOf PrintStyleDescriptionOf = nullptr;

IMPLEMENT_CLASS(TAbstractqzPSPageSetupMenuBuilder)

TBaseqzPrintStyle* TAbstractqzPSPageSetupMenuBuilder::ExtractPrintStyleFromObj(TObject*) const { return nullptr; }

IMPLEMENT_CLASS(TqzStandardPSPageSetupMenuBuilder)

void TqzStandardPSPageSetupMenuBuilder::BuildPageSetupMenu(TComponent* ARootItem, void*,
                                                           bool AIncludeDefineStylesItem, TStrings* AStyles,
                                                           TBaseqzPrintStyle* ACurrentStyle,
                                                           const TNotifyEvent& AStyleClick,
                                                           const TNotifyEvent& ADefineStylesClick) {
  auto* root = dynamic_cast<TMenuItem*>(ARootItem);
  if (!root) return;
  for (int i = root->Count() - 1; i >= 0; --i) root->Delete(i);
  TMenuItem* current = nullptr;
  const int count = AStyles ? AStyles->Count() : 0;
  for (int i = 0; i < count; ++i) {
    TBaseqzPrintStyle* style = PrintStyleOfObject(AStyles->Objects(i));
    auto* item = new TMenuItem(root);
    item->SetCaption(PrintStyleCaptionOf ? PrintStyleCaptionOf(style) : AStyles->Strings(i));
    item->SetGroupIndex(1);
    item->SetRadioItem(true);
    if (PrintStyleDescriptionOf) item->SetHint(PrintStyleDescriptionOf(style));
    item->SetTag(reinterpret_cast<NativeInt>(style));
    item->SetOnClick(AStyleClick);
    root->Add(item);
    if (style == ACurrentStyle && !current) current = item;
  }
  if (current) current->SetChecked(true);
  if (AIncludeDefineStylesItem) {
    if (root->Count() > 0) {
      auto* line = new TMenuItem(root);
      line->SetCaption("-");
      root->Add(line);
    }
    auto* item = new TMenuItem(root);
    item->SetCaption(LoadLocalizedResString(sqzPSDefinePrintStylesMenuItem));
    item->SetTag(-1);
    item->SetOnClick(ADefineStylesClick);
    root->Add(item);
  }
}

TBaseqzPrintStyle* TqzStandardPSPageSetupMenuBuilder::ExtractPrintStyleFromObj(TObject* AObject) const {
  auto* component = dynamic_cast<TComponent*>(AObject);
  if (!component || component->Tag() == -1) return nullptr;
  return reinterpret_cast<TBaseqzPrintStyle*>(component->Tag());
}

IMPLEMENT_CLASS(TqzPSPageSetupMenuBuilderFactory)

void TqzPSPageSetupMenuBuilderFactory::RegisterBuilder(TClass ABuilderClass) {
  if (ABuilderClass && ABuilderClass->InheritsFrom(TAbstractqzPSPageSetupMenuBuilder::StaticClass()))
    fBuilders->AddClass(ABuilderClass, true);
}

TClass TqzPSPageSetupMenuBuilderFactory::ActualBuilder() const {
  return BuilderCount() ? GetBuilder(BuilderCount() - 1) : TqzStandardPSPageSetupMenuBuilder::StaticClass();
}

TAbstractqzPSPageSetupMenuBuilder* TqzPSPageSetupMenuBuilderFactory::CreateActualBuilder() const {
  return static_cast<TAbstractqzPSPageSetupMenuBuilder*>(ActualBuilder()->NewInstance());
}

TqzPSPageSetupMenuBuilderFactory* PSPageSetupMenuBuilderFactory() {
  return TBaseqzPSSingleton::Instance<TqzPSPageSetupMenuBuilderFactory>();
}

void qzPSPgsMnuBldInitialization() {
  PSPageSetupMenuBuilderFactory()->RegisterBuilder(TqzStandardPSPageSetupMenuBuilder::StaticClass());
}

void qzPSPgsMnuBldFinalization() { TBaseqzPSSingleton::ReleaseInstance<TqzPSPageSetupMenuBuilderFactory>(); }
