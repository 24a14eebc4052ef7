// Fill patterns of report cells.
#include "printing/base/qzPSFillPatterns.h"

IMPLEMENT_CLASS(TqzCustomPSFillPattern)
IMPLEMENT_CLASS(TqzPSSolidFillPattern)
IMPLEMENT_CLASS(TqzPSGray50FillPattern)
IMPLEMENT_CLASS(TqzPSFillPatternFactory)

bool TqzCustomPSFillPattern::Solid() const {
  for (int i = 0; i < 8; ++i)
    if (Row(i) != 0xFF) return false;
  return true;
}

void TqzCustomPSFillPattern::MakeBitmap(TBitmap* Bitmap) const {
  if (!Bitmap) return;
  Bitmap->SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Bitmap->Canvas()->SetPixels(x, y, (Row(y) >> (7 - x)) & 1 ? clBlack : clWhite);
}

void TqzPSFillPatternFactory::InitializeInstance() {
  fClasses.Register(TqzPSGray50FillPattern::StaticClass());
  fClasses.Register(TqzPSSolidFillPattern::StaticClass());
}

TqzPSFillPatternFactory* PSFillPatternFactory() { return TBaseqzPSSingleton::Instance<TqzPSFillPatternFactory>(); }
