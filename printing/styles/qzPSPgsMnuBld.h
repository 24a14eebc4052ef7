// The drop-down menu of print styles next to a report link's page setup
// command: one radio item per style, the current one checked, and the
// "Define Print &Styles..." command. The layout is replaceable: builder
// classes are registered with a factory and the newest registered one is used.
#pragma once

#include "platform/gui/Menus.h"
#include "platform/rtl/Classes.h"
#include "printing/base/qzBase.h"

class TBaseqzPrintStyle;

// The caption and description a style shows in the menu; the print style unit
// installs the readers (without them an item shows its list text and no hint).
using TqzPrintStyleTextOf = String (*)(const TBaseqzPrintStyle* AStyle);
extern TqzPrintStyleTextOf PrintStyleCaptionOf;
extern TqzPrintStyleTextOf PrintStyleDescriptionOf;

class TAbstractqzPSPageSetupMenuBuilder : public TObject {
  DECLARE_CLASS(TAbstractqzPSPageSetupMenuBuilder, TObject)
 public:
  // AStyles: the styles as the list's objects (TBaseqzPrintStyle pointers);
  // AData is passed through by the report link and not read here.
  virtual void BuildPageSetupMenu(TComponent* ARootItem, void* AData, bool AIncludeDefineStylesItem,
                                  TStrings* AStyles, TBaseqzPrintStyle* ACurrentStyle,
                                  const TNotifyEvent& AStyleClick, const TNotifyEvent& ADefineStylesClick) = 0;
  // The style a clicked item stands for; nil in the base.
  virtual TBaseqzPrintStyle* ExtractPrintStyleFromObj(TObject* AObject) const;
};

class TqzStandardPSPageSetupMenuBuilder : public TAbstractqzPSPageSetupMenuBuilder {
  DECLARE_CLASS(TqzStandardPSPageSetupMenuBuilder, TAbstractqzPSPageSetupMenuBuilder)
 public:
  void BuildPageSetupMenu(TComponent* ARootItem, void* AData, bool AIncludeDefineStylesItem, TStrings* AStyles,
                          TBaseqzPrintStyle* ACurrentStyle, const TNotifyEvent& AStyleClick,
                          const TNotifyEvent& ADefineStylesClick) override;
  TBaseqzPrintStyle* ExtractPrintStyleFromObj(TObject* AObject) const override;
};

// The style list's objects as styles, and the other way round.
inline TBaseqzPrintStyle* PrintStyleOfObject(TObject* AObject) { return reinterpret_cast<TBaseqzPrintStyle*>(AObject); }
inline TObject* ObjectOfPrintStyle(TBaseqzPrintStyle* AStyle) { return reinterpret_cast<TObject*>(AStyle); }

class TqzPSPageSetupMenuBuilderFactory : public TBaseqzPSSingleton {
  DECLARE_CLASS(TqzPSPageSetupMenuBuilderFactory, TBaseqzPSSingleton)
 public:
  // Adds a class of the builder family unless it is registered already.
  void RegisterBuilder(TClass ABuilderClass);
  // The newest registered class; the standard builder when none is.
  TClass ActualBuilder() const;
  TClass GetBuilder(int Index) const { return fBuilders->GetClass(Index); }
  int BuilderCount() const { return fBuilders->Count(); }
  // A new builder of the actual class; the caller frees it.
  TAbstractqzPSPageSetupMenuBuilder* CreateActualBuilder() const;

 protected:
  void InitializeInstance() override { fBuilders = new TqzClassList(); }
  void FinalizeInstance() override { delete fBuilders, fBuilders = nullptr; }

 private:
  TqzClassList* fBuilders = nullptr;
};

TqzPSPageSetupMenuBuilderFactory* PSPageSetupMenuBuilderFactory();

// Start-up registers the standard builder; shutdown frees the factory.
void qzPSPgsMnuBldInitialization();
void qzPSPgsMnuBldFinalization();
