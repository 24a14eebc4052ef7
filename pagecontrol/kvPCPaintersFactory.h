// The registry of tab painter classes: a control's Style picks a class by its
// style id, and style 0 lets the registry pick one for the control's look and
// feel. The one factory exists while at least one class is registered.
#pragma once

#include <vector>

#include "pagecontrol/kvPC.h"

class TkvPCPaintersFactory : public TObject {
  DECLARE_CLASS(TkvPCPaintersFactory, TObject)
 public:
  TkvPCPaintersFactory() = default;

  TkvPCPainterClass GetPainterClass(TkvPCStyleID AStyleID) const;
  TkvPCCustomPainter* GetPainterInstance(TkvPCPainterClass AClass, TkvCustomTabControl* AControl) const;
  void ReleasePainter(TkvPCCustomPainter* APainter) const;
  TkvPCStyleID GetDefaultStyleID(TkvLookAndFeel* ALookAndFeel) const;
  TkvPCStyleID GetStyleIDByLookAndFeel(TkvLookAndFeel* ALookAndFeel) const;
  int PainterClassCount() const { return static_cast<int>(fPainterClasses.size()); }
  TkvPCPainterClass PainterClasses(int AIndex) const { return fPainterClasses.at(size_t(AIndex)); }

 private:
  friend void RegisterPCPainterClass(TkvPCPainterClass AClass);
  friend void UnregisterPCPainterClass(TkvPCPainterClass AClass);
  std::vector<TkvPCPainterClass> fPainterClasses;
};

// The factory while a class is registered, else nil.
TkvPCPaintersFactory* PaintersFactory();
void RegisterPCPainterClass(TkvPCPainterClass AClass);
void UnregisterPCPainterClass(TkvPCPainterClass AClass);
// Calls of a factory that may not exist: the errors of the empty registry.
TkvPCPainterClass GetPCPainterClass(TkvPCStyleID AStyleID);
TkvPCCustomPainter* GetPCPainterInstance(TkvPCPainterClass AClass, TkvCustomTabControl* AControl);
void ReleasePCPainter(TkvPCCustomPainter* APainter);
TkvPCStyleID GetPCDefaultStyleID(TkvLookAndFeel* ALookAndFeel);
TkvPCStyleID GetPCStyleIDByLookAndFeel(TkvLookAndFeel* ALookAndFeel);

void kvPCPaintersFactoryFinalization();
// The style kind of the painter a look and feel chooses for tabs: flat 0,
// standard 1, ultra flat 2, native 3, Office 2003 4.
int PCLookAndFeelStyleKind(TkvLookAndFeel* ALookAndFeel);
