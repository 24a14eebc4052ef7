// The auto-text menu: one item per auto header/footer text entry of a style
// manager and, when asked, the "AutoTe&xt..." command. Builder classes are
// registered with a factory.
#pragma once

#include "platform/gui/Menus.h"
#include "platform/rtl/Classes.h"
#include "printing/base/qzBase.h"

class TAbstractqzPSAutoHFTextMenuBuilder : public TObject {
  DECLARE_CLASS(TAbstractqzPSAutoHFTextMenuBuilder, TObject)
 public:
  // AData is passed through and not read by the standard builder.
  virtual void BuildAutoHFTextEntriesMenu(TComponent* ARootItem, void* AData, bool AIncludeAutoTextItem,
                                          TStrings* AEntries, const TNotifyEvent& AEntryClick,
                                          const TNotifyEvent& AAutoTextClick) = 0;
  // The entry a clicked item stands for; 0 in the base.
  virtual int ExtractAutoHFTextEntryIndexFromObj(TObject* AObject) const;
};

class TqzStandardPSAutoHFTextMenuBuilder : public TAbstractqzPSAutoHFTextMenuBuilder {
  DECLARE_CLASS(TqzStandardPSAutoHFTextMenuBuilder, TAbstractqzPSAutoHFTextMenuBuilder)
 public:
  // Nothing unless the root is a menu item; its items are replaced by one per
  // entry (Tag the entry's index) and, when asked, a separator (only after
  // other items) and "AutoTe&xt...".
  void BuildAutoHFTextEntriesMenu(TComponent* ARootItem, void* AData, bool AIncludeAutoTextItem, TStrings* AEntries,
                                  const TNotifyEvent& AEntryClick, const TNotifyEvent& AAutoTextClick) override;
  // The Tag of the clicked menu item.
  int ExtractAutoHFTextEntryIndexFromObj(TObject* AObject) const override;
};

class TqzPSAutoHFTextMenuBuilderFactory : public TBaseqzPSSingleton {
  DECLARE_CLASS(TqzPSAutoHFTextMenuBuilderFactory, TBaseqzPSSingleton)
 public:
  // Adds a class of the builder family unless it is registered already.
  void RegisterBuilder(TClass ABuilderClass);
  int BuilderCount() const { return fBuilders->Count(); }
  TClass GetBuilder(int Index) const { return fBuilders->GetClass(Index); }

 protected:
  void InitializeInstance() override { fBuilders = new TqzClassList(); }
  void FinalizeInstance() override { delete fBuilders, fBuilders = nullptr; }

 private:
  TqzClassList* fBuilders = nullptr;
};

TqzPSAutoHFTextMenuBuilderFactory* PSAutoHFTextMenuBuilderFactory();

// Start-up registers the standard builder (once); shutdown frees the factory.
void qzPSAutoHFTextMnuBldInitialization();
void qzPSAutoHFTextMnuBldFinalization();
