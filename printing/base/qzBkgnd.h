// The background of a printed page, of its header and footer, and of the
// preview: nothing, a brush (a colour, a hatch or a bitmap pattern) or a
// picture (centred, stretched, tiled or stretched in proportion). The colour
// palette and the Fill Effects dialog edit it.
#pragma once

#include <memory>

#include "platform/gui/Graphics.h"
#include "printing/base/qzBase.h"

enum class TqzBackgroundMode { bmNone, bmBrush, bmBrushBitmap, bmPicture };
using enum TqzBackgroundMode;
enum class TqzPicturePaintMode { ppmCenter, ppmStretch, ppmTile, ppmProportional };
using enum TqzPicturePaintMode;

class TqzBackground : public TqzBaseObject {
  DECLARE_CLASS(TqzBackground, TqzBaseObject)
 public:
  TqzBackground();
  ~TqzBackground() override;
  void Assign(const TPersistent* Source) override;

  TqzBackgroundMode Mode() const { return fMode; }
  void SetMode(TqzBackgroundMode Value);
  // The colour under a hatch (and the brush's colour of a solid fill).
  TColor BkColor() const { return fBkColor; }
  void SetBkColor(TColor Value);
  TBrush* Brush() const { return fBrush.get(); }
  void SetBrush(const TBrush* Value);
  // Made on first use.
  TPicture* Picture();
  void SetPicture(const TPicture* Value);
  bool HasPicture() const { return fPicture && fPicture->Graphic() && !fPicture->Graphic()->Empty(); }
  TqzPicturePaintMode PictureMode() const { return fPictureMode; }
  void SetPictureMode(TqzPicturePaintMode Value);

  // White solid brush, no picture, mode bmNone.
  virtual void Clear();
  // Paints the background into the rectangle (nothing for bmNone).
  virtual void Paint(TCanvas* Canvas, const TRect& R);
  // Whether a change since the last paint needs a repaint (not recorded while locked).
  bool IsRepaintNeeded() const { return fRepaintNeeded; }
  // Fired by DoApply: an editor has written its choice into the background.
  const TNotifyEvent& OnApply() const { return fOnApply; }
  void SetOnApply(TNotifyEvent Value) { fOnApply = std::move(Value); }
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }
  // An editor's notice that it applied its choice.
  virtual void DoApply();

 protected:
  // The change notification: records that a repaint is needed and fires OnChange.
  void DoChanged() override;

 private:
  void BrushChanged(TObject*);
  void PictureChanged(TObject*);
  TqzBackgroundMode fMode = bmNone;
  TColor fBkColor = clWhite;
  std::unique_ptr<TBrush> fBrush;
  std::unique_ptr<TPicture> fPicture;
  TqzPicturePaintMode fPictureMode = ppmCenter;
  bool fRepaintNeeded = false;
  TNotifyEvent fOnApply, fOnChange;
};
