// Internal to platform/print: the device behind a printed page's DC, a vector
// device drawing through the document's painter, and the page geometry of a
// device mode.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include "platform/gui/GdiQt_p.h"
#include "platform/print/WinSpool.h"

namespace print_detail {

class TPageDevice final : public TDCDevice {
 public:
  TPageDevice(QPainter* painter, TSize printable, TSize sheet, TPoint offset, int dpi)
      : fPainter(painter), fSize(printable), fSheet(sheet), fOffset(offset), fDpi(dpi) {}
  QPaintDevice* PaintDevice() override { return fPainter ? fPainter->device() : nullptr; }
  QPainter* Painter() override { return fPainter && fPainter->isActive() ? fPainter : nullptr; }
  TSize Size() const override { return fSize; }
  int LogPixels() const override { return fDpi; }
  TSize PhysicalSize() const override { return fSheet; }
  TPoint PhysicalOffset() const override { return fOffset; }

 private:
  QPainter* fPainter;
  TSize fSize, fSheet;
  TPoint fOffset;
  int fDpi;
};

// The device of a printer's information context: the printer's resolution,
// printable area, sheet and offset for GetDeviceCaps and text measurement
// while no document is open; it draws nothing.
class TInfoDevice final : public TDCDevice {
 public:
  TInfoDevice(TSize printable, TSize sheet, TPoint offset, int dpi)
      : fSize(printable), fSheet(sheet), fOffset(offset), fDpi(dpi) {}
  TSize Size() const override { return fSize; }
  int LogPixels() const override { return fDpi; }
  TSize PhysicalSize() const override { return fSheet; }
  TPoint PhysicalOffset() const override { return fOffset; }

 private:
  TSize fSize, fSheet;
  TPoint fOffset;
  int fDpi;
};

// The sheet of a device mode in 0.1 mm as it lies (landscape exchanged).
TSize SheetLoMetric(const TDeviceMode& dm);
// The sheet in pixels at dpi.
TSize SheetPixels(const TDeviceMode& dm, int dpi);
QPageSize QtPageSize(const TDeviceMode& dm);
// A DC over the painter for one page: the painter is moved to the printable
// area's corner, which is (sheet - 2 * offset) large.
HDC CreatePageDC(QPainter* painter, const TDeviceMode& dm, int dpi, TPoint offset);

}  // namespace print_detail
