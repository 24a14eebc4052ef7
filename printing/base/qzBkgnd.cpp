// Backgrounds of pages and of the preview.
#include "printing/base/qzBkgnd.h"

#include <algorithm>

#include "platform/gui/Gdi.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TqzBackground)

namespace {

// Tiles the picture from the rectangle's top left corner. An opaque bitmap is
// one pattern fill, however small it is; a picture that may let the page show
// through is drawn tile by tile.
void TilePicture(TCanvas* Canvas, const TRect& R, TGraphic* G) {
  const int w = std::max(1, G->Width()), h = std::max(1, G->Height());
  if (dynamic_cast<TBitmap*>(G) && !G->Transparent() && Canvas->CopyMode() == SRCCOPY) {
    TBitmap tile(w, h);
    tile.Canvas()->StretchDraw(TRect(0, 0, w, h), G);
    TBrush former;
    former.Assign(Canvas->Brush());
    Canvas->Brush()->SetBitmap(&tile);
    TPoint origin;
    SetBrushOrgEx(Canvas->Handle(), R.Left, R.Top, &origin);
    Canvas->FillRect(R);
    SetBrushOrgEx(Canvas->Handle(), origin.X, origin.Y, nullptr);
    Canvas->Brush()->Assign(&former);  // the brush lets go of the tile
    return;
  }
  for (int y = R.Top; y < R.Bottom; y += h)
    for (int x = R.Left; x < R.Right; x += w) Canvas->StretchDraw(TRect(x, y, x + w, y + h), G);
}

}  // namespace

TqzBackground::TqzBackground() : fBrush(std::make_unique<TBrush>()) {
  fBrush->SetColor(clWhite);
  fBrush->SetOnChange(TNotifyEvent(this, &TqzBackground::BrushChanged));
}

TqzBackground::~TqzBackground() = default;

void TqzBackground::Assign(const TPersistent* Source) {
  const auto* b = dynamic_cast<const TqzBackground*>(Source);
  if (!b) return TqzBaseObject::Assign(Source);
  if (b == this) return;
  BeginUpdate();
  fMode = b->fMode;
  fBkColor = b->fBkColor;
  fBrush->Assign(b->fBrush.get());
  if (b->fPicture) Picture()->Assign(b->fPicture.get());
  else if (fPicture) fPicture->Assign(nullptr);
  fPictureMode = b->fPictureMode;
  Changed();
  EndUpdate();
}

void TqzBackground::SetMode(TqzBackgroundMode Value) {
  if (fMode == Value) return;
  fMode = Value;
  Changed();
}

void TqzBackground::SetBkColor(TColor Value) {
  if (fBkColor == Value) return;
  fBkColor = Value;
  Changed();
}

void TqzBackground::SetBrush(const TBrush* Value) { fBrush->Assign(Value); }

TPicture* TqzBackground::Picture() {
  if (!fPicture) {
    fPicture = std::make_unique<TPicture>();
    fPicture->SetOnChange(TNotifyEvent(this, &TqzBackground::PictureChanged));
  }
  return fPicture.get();
}

void TqzBackground::SetPicture(const TPicture* Value) { Picture()->Assign(Value); }

void TqzBackground::SetPictureMode(TqzPicturePaintMode Value) {
  if (fPictureMode == Value) return;
  fPictureMode = Value;
  Changed();
}

void TqzBackground::BrushChanged(TObject*) { Changed(); }
void TqzBackground::PictureChanged(TObject*) { Changed(); }

void TqzBackground::Clear() {
  BeginUpdate();
  fBrush->SetColor(clWhite);
  fBrush->SetStyle(bsSolid);
  if (fPicture) fPicture->Assign(nullptr);
  fMode = bmNone;
  Changed();
  EndUpdate();
}

void TqzBackground::Paint(TCanvas* Canvas, const TRect& R) {
  if (!Canvas || R.IsEmpty()) return;
  fRepaintNeeded = false;
  switch (fMode) {
    case bmNone: return;
    case bmBrush:
    case bmBrushBitmap: {
      // A hatch lies on the background colour.
      if (fBrush->Style() != bsSolid && fBrush->Style() != bsClear && fMode == bmBrush) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(fBkColor);
        Canvas->FillRect(R);
      }
      Canvas->Brush()->Assign(fBrush.get());
      ::SetBkColor(Canvas->Handle(), ColorToRGB(fBkColor));
      Canvas->FillRect(R);
      return;
    }
    case bmPicture: {
      if (!HasPicture()) return;
      TGraphic* g = fPicture->Graphic();
      const int w = g->Width(), h = g->Height();
      const int saved = SaveDC(Canvas->Handle());
      IntersectClipRect(Canvas->Handle(), R.Left, R.Top, R.Right, R.Bottom);
      switch (fPictureMode) {
        case ppmCenter: {
          const int x = R.Left + (R.Width() - w) / 2, y = R.Top + (R.Height() - h) / 2;
          Canvas->StretchDraw(TRect(x, y, x + w, y + h), g);
          break;
        }
        case ppmStretch: Canvas->StretchDraw(R, g); break;
        case ppmTile: TilePicture(Canvas, R, g); break;
        case ppmProportional: {
          // As large as fits, keeping the picture's proportions, centred.
          const double scale = std::min(double(R.Width()) / std::max(1, w), double(R.Height()) / std::max(1, h));
          const int sw = int(w * scale), sh = int(h * scale);
          const int x = R.Left + (R.Width() - sw) / 2, y = R.Top + (R.Height() - sh) / 2;
          Canvas->StretchDraw(TRect(x, y, x + sw, y + sh), g);
          break;
        }
      }
      RestoreDC(Canvas->Handle(), saved);
      return;
    }
  }
}

void TqzBackground::DoApply() {
  if (fOnApply) fOnApply(this);
}

void TqzBackground::DoChanged() {
  fRepaintNeeded = true;
  if (fOnChange) fOnChange(this);
}
