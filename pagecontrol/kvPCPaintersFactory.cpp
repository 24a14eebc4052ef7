#include "pagecontrol/kvPCPaintersFactory.h"

#include <algorithm>

#include "foundation/kvLookAndFeels.h"

IMPLEMENT_CLASS(TkvPCPaintersFactory)

namespace {

TkvPCPaintersFactory* gFactory = nullptr;

[[noreturn]] void FactoryError(const char* AMethod, const char* AText) {
  throw Exception(String("TkvPCPaintersFactory.") + AMethod + ": " + AText);
}

// The style kind the look and feel's painter reports: flat 0, standard 1,
// ultra flat 2, native 3, Office 2003 4 (the foundation's own ordinal).
int LookAndFeelStyleKind(TkvLookAndFeel* ALookAndFeel) {
  TkvLookAndFeelPainterClass painter =
      ALookAndFeel ? ALookAndFeel->ChoosePainterForThemeKinds(ThemeClassBit(totTab)) : nullptr;
  return painter ? painter->StyleOrdinal() : 1;
}

}  // namespace

int PCLookAndFeelStyleKind(TkvLookAndFeel* ALookAndFeel) { return LookAndFeelStyleKind(ALookAndFeel); }

TkvPCPaintersFactory* PaintersFactory() { return gFactory; }

void RegisterPCPainterClass(TkvPCPainterClass AClass) {
  if (!AClass) return;
  if (!gFactory) gFactory = new TkvPCPaintersFactory;
  auto& list = gFactory->fPainterClasses;
  if (std::find(list.begin(), list.end(), AClass) == list.end()) list.push_back(AClass);
}

void UnregisterPCPainterClass(TkvPCPainterClass AClass) {
  if (!gFactory) return;
  std::erase(gFactory->fPainterClasses, AClass);
  if (gFactory->fPainterClasses.empty()) FreeAndNil(gFactory);
}

TkvPCPainterClass TkvPCPaintersFactory::GetPainterClass(TkvPCStyleID AStyleID) const {
  for (TkvPCPainterClass c : fPainterClasses)
    if (c->GetStyleID() == AStyleID) return c;
  return nullptr;
}

TkvPCCustomPainter* TkvPCPaintersFactory::GetPainterInstance(TkvPCPainterClass AClass,
                                                             TkvCustomTabControl* AControl) const {
  if (!AClass) FactoryError("GetPainterInstance", "PCPainterClass is nil");
  return AClass->Create(AControl);
}

void TkvPCPaintersFactory::ReleasePainter(TkvPCCustomPainter* APainter) const { delete APainter; }

TkvPCStyleID TkvPCPaintersFactory::GetDefaultStyleID(TkvLookAndFeel* ALookAndFeel) const {
  if (fPainterClasses.empty()) FactoryError("GetDefaultStyleID", "There are no styles registered");
  for (size_t i = fPainterClasses.size(); i-- > 0;)
    if (fPainterClasses[i]->IsDefaultStyleFor(ALookAndFeel)) return fPainterClasses[i]->GetStyleID();
  return fPainterClasses.front()->GetStyleID();
}

TkvPCStyleID TkvPCPaintersFactory::GetStyleIDByLookAndFeel(TkvLookAndFeel* ALookAndFeel) const {
  for (size_t i = fPainterClasses.size(); i-- > 0;)
    if (fPainterClasses[i]->IsMainStyleFor(ALookAndFeel)) return fPainterClasses[i]->GetStyleID();
  return -1;
}

TkvPCPainterClass GetPCPainterClass(TkvPCStyleID AStyleID) {
  return gFactory ? gFactory->GetPainterClass(AStyleID) : nullptr;
}

TkvPCCustomPainter* GetPCPainterInstance(TkvPCPainterClass AClass, TkvCustomTabControl* AControl) {
  if (!AClass) FactoryError("GetPainterInstance", "PCPainterClass is nil");
  return AClass->Create(AControl);
}

void ReleasePCPainter(TkvPCCustomPainter* APainter) { delete APainter; }

TkvPCStyleID GetPCDefaultStyleID(TkvLookAndFeel* ALookAndFeel) {
  if (!gFactory) FactoryError("GetDefaultStyleID", "There are no styles registered");
  return gFactory->GetDefaultStyleID(ALookAndFeel);
}

TkvPCStyleID GetPCStyleIDByLookAndFeel(TkvLookAndFeel* ALookAndFeel) {
  return gFactory ? gFactory->GetStyleIDByLookAndFeel(ALookAndFeel) : -1;
}

void kvPCPaintersFactoryFinalization() { FreeAndNil(gFactory); }
