// The auto-text menu builders and their factory.
#include "printing/styles/qzPSAutoHFTextMnuBld.h"

#include "foundation/kvClasses.h"

static const char* const sqzAutoTextMenuItem = "AutoTe&xt...";

IMPLEMENT_CLASS(TAbstractqzPSAutoHFTextMenuBuilder)

int TAbstractqzPSAutoHFTextMenuBuilder::ExtractAutoHFTextEntryIndexFromObj(TObject*) const { return 0; }

IMPLEMENT_CLASS(TqzStandardPSAutoHFTextMenuBuilder)

void TqzStandardPSAutoHFTextMenuBuilder::BuildAutoHFTextEntriesMenu(TComponent* ARootItem, void*,
                                                                    bool AIncludeAutoTextItem, TStrings* AEntries,
                                                                    const TNotifyEvent& AEntryClick,
                                                                    const TNotifyEvent& AAutoTextClick) {
  auto* root = dynamic_cast<TMenuItem*>(ARootItem);
  if (!root) return;
  for (int i = root->Count() - 1; i >= 0; --i) root->Delete(i);
  for (int i = 0; AEntries && i < AEntries->Count(); ++i) {
    auto* item = new TMenuItem(root);
    item->SetCaption(AEntries->Strings(i));
    item->SetTag(i);
    item->SetOnClick(AEntryClick);
    root->Add(item);
  }
  if (!AIncludeAutoTextItem) return;
  if (root->Count() > 0) {
    auto* line = new TMenuItem(root);
    line->SetCaption("-");
    root->Add(line);
  }
  auto* item = new TMenuItem(root);
  item->SetCaption(LoadLocalizedResString(sqzAutoTextMenuItem));
  item->SetOnClick(AAutoTextClick);
  root->Add(item);
}

int TqzStandardPSAutoHFTextMenuBuilder::ExtractAutoHFTextEntryIndexFromObj(TObject* AObject) const {
  auto* item = dynamic_cast<TMenuItem*>(AObject);
  return item ? int(item->Tag()) : 0;
}

IMPLEMENT_CLASS(TqzPSAutoHFTextMenuBuilderFactory)

void TqzPSAutoHFTextMenuBuilderFactory::RegisterBuilder(TClass ABuilderClass) {
  if (ABuilderClass && ABuilderClass->InheritsFrom(TAbstractqzPSAutoHFTextMenuBuilder::StaticClass()))
    fBuilders->AddClass(ABuilderClass, true);
}

TqzPSAutoHFTextMenuBuilderFactory* PSAutoHFTextMenuBuilderFactory() {
  return TBaseqzPSSingleton::Instance<TqzPSAutoHFTextMenuBuilderFactory>();
}

void qzPSAutoHFTextMnuBldInitialization() {
  PSAutoHFTextMenuBuilderFactory()->RegisterBuilder(TqzStandardPSAutoHFTextMenuBuilder::StaticClass());
}

void qzPSAutoHFTextMnuBldFinalization() { TBaseqzPSSingleton::ReleaseInstance<TqzPSAutoHFTextMenuBuilderFactory>(); }
