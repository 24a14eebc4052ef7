// Fill patterns of report cells: 8 x 8 bit patterns (a set bit draws the
// cell's colour, a clear one its background) by class, the solid one every
// bit set; the factory lists the pattern classes, the newest first.
#pragma once

#include <array>

#include "platform/gui/Graphics.h"
#include "printing/base/qzBase.h"

class TqzCustomPSFillPattern : public TObject {
  DECLARE_CLASS(TqzCustomPSFillPattern, TObject)
 public:
  // Row 0..7 of the pattern, bit 7 the leftmost pixel.
  virtual Byte Row(int Index) const = 0;
  bool Solid() const;
  // A monochrome 8 x 8 bitmap of the pattern: set bits black, clear ones white.
  void MakeBitmap(TBitmap* Bitmap) const;
};

class TqzPSSolidFillPattern : public TqzCustomPSFillPattern {
  DECLARE_CLASS(TqzPSSolidFillPattern, TqzCustomPSFillPattern)
 public:
  Byte Row(int) const override { return 0xFF; }
};

// Every other pixel, shifted on every other row.
class TqzPSGray50FillPattern : public TqzCustomPSFillPattern {
  DECLARE_CLASS(TqzPSGray50FillPattern, TqzCustomPSFillPattern)
 public:
  Byte Row(int Index) const override { return Index % 2 ? 0x55 : 0xAA; }
};

class TqzPSFillPatternFactory : public TBaseqzPSSingleton {
  DECLARE_CLASS(TqzPSFillPatternFactory, TBaseqzPSSingleton)
 public:
  TqzCustomClassFactory& Classes() { return fClasses; }

 protected:
  void InitializeInstance() override;

 private:
  TqzCustomClassFactory fClasses;
};

TqzPSFillPatternFactory* PSFillPatternFactory();
