// Image lists: equally sized images with masks, drawn in the drawing styles
// and the disabled look of the platform, overlays, change links, and the
// drag-image state the drag manager shows in an overlay window.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/gui/Gdi.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"

class TCustomImageList;
using HIMAGELIST = TCustomImageList*;

enum : UINT {
  ILC_MASK = 0x1, ILC_COLOR = 0x0, ILC_COLORDDB = 0xFE, ILC_COLOR4 = 0x4, ILC_COLOR8 = 0x8, ILC_COLOR16 = 0x10,
  ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20
};
enum : UINT {
  ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1, ILD_MASK = 0x10, ILD_IMAGE = 0x20, ILD_BLEND25 = 0x2,
  ILD_FOCUS = ILD_BLEND25, ILD_BLEND50 = 0x4, ILD_SELECTED = ILD_BLEND50, ILD_BLEND = ILD_BLEND50,
  ILD_OVERLAYMASK = 0xF00
};
constexpr UINT INDEXTOOVERLAYMASK(UINT i) { return i << 8; }

enum class TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
using enum TDrawingStyle;
enum class TImageType { itImage, itMask };
using enum TImageType;
using TOverlay = Byte;  // 0..3

// Notified by the list it is registered with; cleared when the list dies.
class TChangeLink : public TObject {
  DECLARE_CLASS(TChangeLink, TObject)
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return fSender; }
  void SetSender(TCustomImageList* list) { fSender = list; }
  virtual void Change();
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 private:
  TNotifyEvent fOnChange;
  TCustomImageList* fSender = nullptr;
};

class TCustomImageList : public TComponent {
  DECLARE_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* owner = nullptr);  // 16 x 16
  TCustomImageList(TComponent* owner, Integer width, Integer height);
  ~TCustomImageList() override;

  HIMAGELIST Handle() { return this; }
  bool HandleAllocated() const { return true; }
  Integer Width() const { return fWidth; }
  void SetWidth(Integer w);  // a new size empties the list
  Integer Height() const { return fHeight; }
  void SetHeight(Integer h);
  void SetSize(Integer w, Integer h);
  Integer Count() const { return Integer(fImages.size()); }
  Integer AllocBy() const { return fAllocBy; }
  void SetAllocBy(Integer n) { fAllocBy = n; }
  TColor BkColor() const { return fBkColor; }  // clNone: transparent background
  void SetBkColor(TColor c);
  TColor BlendColor() const { return fBlendColor; }  // clNone: the highlight colour
  void SetBlendColor(TColor c);
  TDrawingStyle DrawingStyle() const { return fDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle s);
  TImageType ImageType() const { return fImageType; }
  void SetImageType(TImageType t);
  bool Masked() const { return fMasked; }
  void SetMasked(bool m) { fMasked = m; }
  bool ShareImages() const { return fShareImages; }
  void SetShareImages(bool s) { fShareImages = s; }

  // A bitmap wider than Width holds several images side by side; the answer
  // is the index of the first. mask: white = transparent; nullptr = opaque.
  Integer Add(TBitmap* image, TBitmap* mask);
  // clDefault: the bitmap's own transparent colour. Masked pixels become black.
  Integer AddMasked(TBitmap* image, TColor maskColor);
  Integer AddIcon(TIcon* icon);
  void Insert(Integer index, TBitmap* image, TBitmap* mask);
  void InsertMasked(Integer index, TBitmap* image, TColor maskColor);
  void Replace(Integer index, TBitmap* image, TBitmap* mask);
  void ReplaceMasked(Integer index, TBitmap* image, TColor maskColor);
  void Delete(Integer index);
  void Move(Integer curIndex, Integer newIndex);
  void Clear();
  void Assign(const TPersistent* source) override;
  // Copies the image and its mask (white = transparent) into the bitmaps,
  // sized to the list; the list keeps its own storage.
  void GetBitmap(Integer index, TBitmap* image);
  void GetMask(Integer index, TBitmap* mask);
  // Overlay: image index as overlay number 0..3.
  bool Overlay(Integer imageIndex, TOverlay overlay);

  void Draw(TCanvas* canvas, Integer x, Integer y, Integer index, bool enabled = true);
  void Draw(TCanvas* canvas, Integer x, Integer y, Integer index, TDrawingStyle style, TImageType type,
            bool enabled = true);
  void DrawOverlay(TCanvas* canvas, Integer x, Integer y, Integer index, TOverlay overlay, bool enabled = true);

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();

  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

  // The platform calls, on this list. bk and fg: COLORREF, CLR_NONE or CLR_DEFAULT.
  void DrawImage(Integer index, HDC dc, Integer x, Integer y, UINT style, COLORREF bk, COLORREF fg,
                 bool enabled);

 protected:
  // Draws one image (with its overlay in style's ILD_OVERLAYMASK bits). The
  // disabled look: visible pixels that are not white are drawn as an
  // embossed silhouette, clBtnHighlight one pixel right and down, then
  // clBtnShadow at the position.
  virtual void DoDraw(Integer index, TCanvas* canvas, Integer x, Integer y, UINT style, bool enabled);
  virtual void Change();

 private:
  TNotifyEvent fOnChange;
  struct Entry;
  std::vector<std::unique_ptr<Entry>> Split(TBitmap* image, TBitmap* mask) const;
  std::vector<std::unique_ptr<Entry>> SplitMasked(TBitmap* image, TColor maskColor) const;
  void CheckIndex(Integer index, bool allowEnd = false) const;
  void DrawEntry(const Entry& e, HDC dc, Integer x, Integer y, UINT style, COLORREF bk, COLORREF blend,
                 bool enabled);

  Integer fWidth = 16, fHeight = 16, fAllocBy = 4;
  TColor fBkColor = clNone, fBlendColor = clNone;
  TDrawingStyle fDrawingStyle = dsNormal;
  TImageType fImageType = itImage;
  bool fMasked = true, fShareImages = false;
  int fUpdateCount = 0;
  bool fChangedWhileLocked = false;
  std::vector<std::unique_ptr<Entry>> fImages;
  std::array<Integer, 4> fOverlays{-1, -1, -1, -1};
  std::vector<TChangeLink*> fLinks;
};

class TOverlayWindow;

// The drag-image state for the drag manager: which image, its hot spot, where
// it is and whether it shows. While it shows, the image follows the pointer in
// an overlay window of its own (translucent, taking no input).
class TDragImageList : public TCustomImageList {
  DECLARE_CLASS(TDragImageList, TCustomImageList)
 public:
  explicit TDragImageList(TComponent* owner = nullptr) : TCustomImageList(owner) {}
  TDragImageList(TComponent* owner, Integer width, Integer height) : TCustomImageList(owner, width, height) {}
  ~TDragImageList() override;

  bool SetDragImage(Integer index, Integer hotSpotX, Integer hotSpotY);
  TPoint HotSpot() const { return fHotSpot; }
  Integer DragIndex() const { return fDragIndex; }
  // Screen coordinates of the pointer; the image's top-left is position - hot spot.
  bool BeginDrag(Integer x, Integer y);
  bool DragMove(Integer x, Integer y);
  bool EndDrag();
  bool Dragging() const { return fDragging; }
  TPoint DragPosition() const { return fPosition; }
  bool DragLock(Integer x, Integer y);  // shows the image locked at a position
  void DragUnlock() { fLocked = false; }
  void ShowDragImage();
  void HideDragImage();
  bool DragImageVisible() const { return fDragging && fVisible; }
  TRect DragImageRect() const;
  // after the overlay window followed a change
  const TNotifyEvent& OnDragStateChange() const { return fOnDragStateChange; }
  void SetOnDragStateChange(TNotifyEvent Value) { fOnDragStateChange = std::move(Value); }

 protected:
  void Change() override;

 private:
  TNotifyEvent fOnDragStateChange;
  void Notify();
  void UpdateOverlay();
  TOverlayWindow* fOverlay = nullptr;
  Integer fOverlayIndex = -1;  // the image the overlay shows; -1: to be drawn anew
  Integer fDragIndex = 0;
  TPoint fHotSpot, fPosition;
  bool fDragging = false, fVisible = false, fLocked = false;
};

class TImageList final : public TDragImageList {
  DECLARE_CLASS(TImageList, TDragImageList)
 public:
  explicit TImageList(TComponent* owner = nullptr) : TDragImageList(owner) {}
  TImageList(TComponent* owner, Integer width, Integer height) : TDragImageList(owner, width, height) {}
};

struct TImageInfo {
  HBITMAP hbmImage = nullptr;  // copies the caller deletes
  HBITMAP hbmMask = nullptr;
  TRect rcImage;
};

Integer ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
Integer ImageList_GetImageCount(HIMAGELIST list);
bool ImageList_Draw(HIMAGELIST list, Integer index, HDC dc, Integer x, Integer y, UINT style);
bool ImageList_DrawEx(HIMAGELIST list, Integer index, HDC dc, Integer x, Integer y, Integer dx, Integer dy,
                      COLORREF bk, COLORREF fg, UINT style);
bool ImageList_GetImageInfo(HIMAGELIST list, Integer index, TImageInfo* info);
bool ImageList_DragShowNolock(bool show);
