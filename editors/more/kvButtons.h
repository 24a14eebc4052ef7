// The push button the library draws itself: face colours per state, a glyph
// bitmap of one to four images placed beside the caption (cut once per state
// into image lists shared by every button through a cache keyed by size),
// hot tracking, and two drop-down kinds that open a popup menu under the
// button. The window stays a platform button with the owner-draw style.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "foundation/kvControls.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

class TkvCustomButton;

// Image lists of one size whose released entries are handed out again, so
// that the indexes other buttons hold stay valid.
class TkvGlyphList : public TCustomImageList {
  DECLARE_CLASS(TkvGlyphList, TCustomImageList)
 public:
  TkvGlyphList(Integer AWidth, Integer AHeight) : TCustomImageList(nullptr, AWidth, AHeight) {}
  Integer AllocateIndex(TBitmap* AImage);
  Integer AddImage(TBitmap* AImage, TColor AMaskColor);
  void ReleaseImage(Integer AIndex);
  Integer UsedCount() const { return fCount; }

 private:
  std::vector<bool> fUsed;
  Integer fCount = 0;
};

// One list per glyph size, shared by every button glyph.
class TkvGlyphCache : public TObject {
  DECLARE_CLASS(TkvGlyphCache, TObject)
 public:
  TkvGlyphList* GetList(Integer AWidth, Integer AHeight);
  // A list without used entries is freed; nil is ignored.
  void ReturnList(TkvGlyphList* AList);
  bool IsEmpty() const { return fLists.empty(); }
  Integer ListCount() const { return Integer(fLists.size()); }

 private:
  std::vector<std::unique_ptr<TkvGlyphList>> fLists;
};

// The process-wide cache while any glyph object lives (nil otherwise).
TkvGlyphCache* GlyphCache();

class TkvButtonGlyph : public TObject {
  DECLARE_CLASS(TkvButtonGlyph, TObject)
 public:
  TkvButtonGlyph();
  ~TkvButtonGlyph() override;

  virtual Integer GetStateImageIndex(TkvButtonState AState);
  // Around a caption without a glyph: one pixel left, two right.
  virtual void GetTextMargins(TButtonLayout ALayout, TRect& R);

  TBitmap* SourceBitmap() const { return fSource.get(); }
  // A copy; nil empties it. A width that is a multiple of the height sets the
  // number of glyphs (1 above four).
  void SetSourceBitmap(const TBitmap* ABitmap);
  Integer NumGlyphs() const { return fNumGlyphs; }
  void SetNumGlyphs(Integer N);
  void ReleaseImages();
  Integer CreateStateImage(Integer AImage);
  TkvGlyphList* GlyphList() const { return fList; }
  void DrawGlyph(TCanvas* ACanvas, const TPoint& P, TkvButtonState AState);
  void DrawCaption(TCanvas* ACanvas, const String& ACaption, TRect ATextBounds, TkvButtonState AState,
                   UINT ABiDiFlags, bool ANative, bool AWordWrap);
  void CalcLayout(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
                  TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TPoint& AGlyphPos, TRect& ATextBounds,
                  UINT ABiDiFlags, bool AWordWrap);
  void Draw(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const String& ACaption,
            TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TkvButtonState AState, UINT ABiDiFlags,
            bool ANative, bool AWordWrap);
  bool UsesWordBreak(bool AWordWrap) const;
  TColor TransparentColor() const { return fTransparentColor; }
  const TNotifyEvent& OnChange() const { return fOnChange; }
  void SetOnChange(TNotifyEvent Value) { fOnChange = std::move(Value); }

 private:
  void SourceChanged(TObject* Sender);
  std::unique_ptr<TBitmap> fSource;
  TkvGlyphList* fList = nullptr;
  std::array<Integer, 4> fIndexes{-1, -1, -1, -1};
  TColor fTransparentColor = clOlive;
  Integer fNumGlyphs = 1;
  TNotifyEvent fOnChange;
};

enum TkvButtonKind : Byte { kvbkStandard, kvbkDropDown, kvbkDropDownButton };

// One bit per TkvButtonState (bit 1 << state).
using TkvButtonAssignedColors = Byte;
constexpr TkvButtonAssignedColors kvButtonStateBit(TkvButtonState AState) { return Byte(1u << unsigned(AState)); }

// The face colours per state; an unassigned state takes Default (normal) or Normal (the others).
class TkvButtonColors : public TPersistent {
  DECLARE_CLASS(TkvButtonColors, TPersistent)
 public:
  explicit TkvButtonColors(TkvCustomButton* AOwner) : fOwner(AOwner) {}
  void Assign(const TPersistent* Source) override;
  TColor GetColor(TkvButtonState AState) const;
  TColor Color(TkvButtonState AState) const { return fColors[size_t(AState)]; }
  // clNone and clDefault unassign the state.
  void SetColor(TkvButtonState AState, TColor Value);
  TkvButtonAssignedColors AssignedColors() const { return fAssigned; }
  // Only at design time.
  void SetAssignedColors(TkvButtonAssignedColors Value);

 protected:
  TPersistent* GetOwner() const override;

 private:
  void Changed();
  TkvCustomButton* fOwner;
  TkvButtonAssignedColors fAssigned = 0;
  std::array<TColor, 5> fColors{clDefault, clDefault, clDefault, clDefault, clDefault};
};

using TkvButtonDropDownMenuPopupEvent = TEvent<void(TObject* Sender, TPopupMenu*& APopupMenu, bool& AHandled)>;
using TkvButtonGetDrawParamsEvent =
    TEvent<void(TkvCustomButton* Sender, TkvButtonState AState, TColor& AColor, TFont* AFont)>;

constexpr UINT KM_DROPDOWNMENU = 0x812C, KM_DROPDOWNMENUCLOSED = 0x812D;

class TkvCustomButton : public TButton, public IkvLookAndFeelSource, public IkvMouseTrackingCaller {
  DECLARE_CLASS(TkvCustomButton, TButton)
 public:
  explicit TkvCustomButton(TComponent* AOwner);
  ~TkvCustomButton() override;

  TkvButtonColors* Colors() const { return fColors.get(); }
  void SetColors(const TkvButtonColors* Value) { fColors->Assign(Value); }
  TPopupMenu* DropDownMenu() const { return fDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  TBitmap* Glyph() const { return fGlyph->SourceBitmap(); }
  void SetGlyph(const TBitmap* Value);
  TkvButtonGlyph* ButtonGlyph() const { return fGlyph.get(); }
  TkvButtonKind Kind() const { return fKind; }
  void SetKind(TkvButtonKind Value);
  TButtonLayout Layout() const { return fLayout; }
  void SetLayout(TButtonLayout Value);
  TkvLookAndFeel* LookAndFeel() const { return fLookAndFeel.get(); }
  // -1 centres; below -1 is ignored.
  Integer Margin() const { return fMargin; }
  void SetMargin(Integer Value);
  Integer NumGlyphs() const { return fGlyph->NumGlyphs(); }
  // Above 4 is 4.
  void SetNumGlyphs(Integer Value);
  TPopupAlignment PopupAlignment() const { return fPopupAlignment; }
  void SetPopupAlignment(TPopupAlignment Value) { fPopupAlignment = Value; }
  // A TPopupMenu or a component of the library's popup-menu interface; anything else is none.
  TComponent* KvPopupMenu() const { return fPopupMenu; }
  void SetKvPopupMenu(TComponent* Value);
  Integer Spacing() const { return fSpacing; }
  void SetSpacing(Integer Value);
  bool UseSystemPaint() const { return fUseSystemPaint; }
  void SetUseSystemPaint(bool Value) { fUseSystemPaint = Value; }
  bool MenuVisible() const { return fMenuVisible; }
  bool MouseInControl() const { return fMouseInControl; }
  bool LockDown() const { return fLockDown; }
  const TkvButtonDropDownMenuPopupEvent& OnDropDownMenuPopup() const { return fOnDropDownMenuPopup; }
  void SetOnDropDownMenuPopup(TkvButtonDropDownMenuPopupEvent Value) { fOnDropDownMenuPopup = std::move(Value); }
  const TkvButtonGetDrawParamsEvent& OnGetDrawParams() const { return fOnGetDrawParams; }
  void SetOnGetDrawParams(TkvButtonGetDrawParamsEvent Value) { fOnGetDrawParams = std::move(Value); }

  virtual bool DoDropDownMenuPopup(TPopupMenu*& APopupMenu);
  virtual bool DoShowPopupMenu(TComponent* APopupMenu, Integer X, Integer Y);
  virtual TkvLookAndFeelPainterClass GetPainter();
  virtual bool IsSystemDrawn() { return false; }
  virtual void GetOptimalSize(TSize& ASize);
  bool IsHotTrackEnabled();
  TPoint GetMenuPosition(TPopupMenu* AMenu);
  TPopupAlignment AdjustMenuAlignment(const TPoint& P, TPopupAlignment A);
  TRect GetContentRect(TkvButtonState AState);
  // The face's state now.
  TkvButtonState CurrentState();
  void DrawButton();

  // IkvLookAndFeelSource
  TkvLookAndFeel* GetLookAndFeel() override { return fLookAndFeel.get(); }
  // IkvMouseTrackingCaller
  void MouseLeave() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Click() override;
  // The glyph bitmap's palette.
  HPALETTE GetPalette() override { return Glyph() ? Glyph()->Palette() : nullptr; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void SetButtonStyle(bool ADefault) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void DrawItem(const TDrawItemStruct& AItem);
  void RequestDropDown();

 private:
  void LookAndFeelChanged(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues);
  void GlyphChanged(TObject* Sender);
  void DropDownMenu();
  void DropDownMenuClosed();
  void ContextMenu(TMessage& Message);
  void MouseEnterMessage();
  void MouseLeaveMessage();
  void AdjustToOptimalSize();
  bool UnderCursor();

  bool fAutoSize = false;
  bool fPressedLook = false;
  bool fFocusedLook = false;
  std::unique_ptr<TkvButtonColors> fColors;
  bool fLockDown = false;
  bool fDropDownPending = false;
  TPopupMenu* fDropDownMenu = nullptr;
  bool fActiveLook = false;
  bool fMouseClick = false;
  TkvButtonKind fKind = kvbkStandard;
  std::unique_ptr<TkvLookAndFeel> fLookAndFeel;
  TPopupAlignment fPopupAlignment = paLeft;
  TComponent* fPopupMenu = nullptr;
  bool fUseSystemPaint = false;
  std::unique_ptr<TkvButtonGlyph> fGlyph;
  TButtonLayout fLayout = blGlyphLeft;
  Integer fMargin = -1;
  bool fMenuVisible = false;
  bool fMouseInControl = false;
  Integer fSpacing = 4;
  TkvButtonDropDownMenuPopupEvent fOnDropDownMenuPopup;
  TkvButtonGetDrawParamsEvent fOnGetDrawParams;
};

class TkvButton : public TkvCustomButton {
  DECLARE_CLASS(TkvButton, TkvCustomButton)
 public:
  explicit TkvButton(TComponent* AOwner) : TkvCustomButton(AOwner) {}
};
