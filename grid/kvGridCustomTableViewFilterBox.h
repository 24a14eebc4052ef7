// Unit kvGridCustomTableView, its filter box family: the strip above or
// below the records that shows the view's filter as text, with a close and
// an activate button on its left and the history drop-down and "Customize..."
// on its right; their painters. Include grid/kvGridCustomTableView.h, which
// brings it in; the code lives in kvGridFilterBox.cpp.
#pragma once

#include "grid/kvGridCustomTableView.h"

class TkvGridFilterViewInfo;
class TkvGridFilterButtonsViewInfo;
class TkvGridFilterDropDownButtonViewInfo;

class TkvGridFilterButtonsViewInfoMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor: the buttons are made by the finished object.
  TkvGridFilterButtonsViewInfo* Create(TkvGridFilterViewInfo* AFilterViewInfo) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvGridFilterViewInfo*> && !std::is_abstract_v<C>)
      fCreate = [](TkvGridFilterViewInfo* info) -> TkvGridFilterButtonsViewInfo* { return new C(info); };
  }

 private:
  TkvGridFilterButtonsViewInfo* (*fCreate)(TkvGridFilterViewInfo*) = nullptr;
};
using TkvGridFilterButtonsViewInfoClass = const TkvGridFilterButtonsViewInfoMeta*;

// The filter box: the filter's text (or "<Filter is Empty>") between its
// buttons. While the history has entries the text is a link to it: hot under
// the mouse, underlined then, and a press on it opens the history as the
// drop-down button does.
class TkvGridFilterViewInfo : public TkvCustomGridPartViewInfo {
  DECLARE_CLASS(TkvGridFilterViewInfo, TkvCustomGridPartViewInfo)
 public:
  static const char* const EmptyText;  // "<Filter is Empty>"

  explicit TkvGridFilterViewInfo(TkvCustomGridTableViewInfo* AViewInfo);
  ~TkvGridFilterViewInfo() override;

  TkvCustomGridTableView* TableView() const;
  // Made on first use from GetButtonsViewInfoClass.
  TkvGridFilterButtonsViewInfo* ButtonsViewInfo();
  // The view's filter box options; nil while the view is being made.
  TkvGridFilterBox* Options() const;
  TkvDataFilterCriteria* GetFilter() const;
  TkvCustomGridTableFiltering* GetFiltering() const;

  // The larger of the text's height with its offset + 6 and the buttons'.
  int CalculateHeight() override;
  int CalculateWidth() override;
  TkvGridPartAlignment GetPartAlignment() override;
  bool IsFullWidth() override { return true; }
  bool IsHorzScrollable() override { return false; }
  TkvAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override { return TkvGridFilterHitTest::StaticClass(); }
  bool GetHotTrack() override;
  bool HasPopup() override { return true; }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetText(String& AText) override;
  // Between the buttons of the two sides, 3 pixels in from each edge.
  void GetTextBounds(TRect& R) override;
  void GetViewParams(TkvViewParams& AParams) override;
  bool GetVisible() override;
  // Only over the text.
  bool IsOwnHitTest(TkvCustomGridHitTest* AHitTest) override;
  bool PointInTrackedArea(const TPoint& P) override;
  // Only the text is repainted when the state changes.
  bool InvalidateOnStateChange() override { return false; }
  // A new layout under a resting mouse keeps the text hot (and underlined).
  bool NeedsHotTrackAfterCalculate() override { return true; }
  void StateChanged(TkvGridCellState APrevState) override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  // A button's first.
  TkvCustomGridHitTest* GetHitTest(const TPoint& P) override;

  virtual void GetButtonsBounds(TRect& R) { R = Bounds(); }
  virtual TkvGridFilterButtonsViewInfoClass GetButtonsViewInfoClass() const;

 private:
  bool PointInText(const TPoint& P);
  std::unique_ptr<TkvGridFilterButtonsViewInfo> fButtonsViewInfo;
};

class TkvCustomGridFilterButtonViewInfo;

// The buttons of a filter box in their order: close and activate at the
// left, customize rightmost with the drop-down before it.
class TkvGridFilterButtonsViewInfo : public TObject {
  DECLARE_CLASS_META(TkvGridFilterButtonsViewInfo, TObject, TkvGridFilterButtonsViewInfoMeta)
 public:
  explicit TkvGridFilterButtonsViewInfo(TkvGridFilterViewInfo* AFilterViewInfo);
  ~TkvGridFilterButtonsViewInfo() override;

  TkvGridFilterViewInfo* FilterViewInfo() const { return fFilterViewInfo; }
  int Count() const { return static_cast<int>(fItems.size()); }
  TkvCustomGridFilterButtonViewInfo* Items(int AIndex) const { return fItems.at(static_cast<std::size_t>(AIndex)); }
  // Nil while the buttons are not made.
  TkvGridFilterDropDownButtonViewInfo* DropDownButton() const { return fDropDownButton; }
  // The tallest visible button + 8; 0 without a visible button.
  int GetHeight();
  // Each visible button of the side + 4, then 4 more; 0 without one.
  int GetLeftWidth();
  int GetRightWidth();

  virtual void CreateItems();
  virtual void DestroyItems();
  // Lays the visible buttons out in R from both ends inwards, each centred vertically.
  virtual void Calculate(const TRect& R);
  // The first button's in list order.
  virtual TkvCustomGridHitTest* GetHitTest(const TPoint& P);

 private:
  int SideWidth(bool ARight);
  TkvGridFilterViewInfo* fFilterViewInfo;
  std::vector<TkvCustomGridFilterButtonViewInfo*> fItems;
  TkvGridFilterDropDownButtonViewInfo* fDropDownButton = nullptr;
};

// A button of the filter box: a cell of the view's view info, sized by the
// look-and-feel painter, shown while the filter is not empty.
class TkvCustomGridFilterButtonViewInfo : public TkvCustomGridViewCellViewInfo {
  DECLARE_CLASS(TkvCustomGridFilterButtonViewInfo, TkvCustomGridViewCellViewInfo)
 public:
  explicit TkvCustomGridFilterButtonViewInfo(TkvGridFilterButtonsViewInfo* AButtonsViewInfo);
  ~TkvCustomGridFilterButtonViewInfo() override;

  TkvGridFilterButtonsViewInfo* ButtonsViewInfo() const { return fButtonsViewInfo; }
  TkvGridFilterViewInfo* FilterViewInfo() const { return fButtonsViewInfo->FilterViewInfo(); }

  virtual bool IsRightAligned() { return false; }
  bool CaptureMouseOnPress() override { return true; }
  TkvCanvas* GetCanvas() override { return FilterViewInfo()->GetCanvas(); }
  bool GetHotTrack() override { return true; }
  bool GetVisible() override;

 protected:
  TkvLookAndFeelPainterClass LookAndFeelPainter() const;

 private:
  TkvGridFilterButtonsViewInfo* fButtonsViewInfo;
};

// Clears the filter: every condition goes.
class TkvGridFilterCloseButtonViewInfo : public TkvCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TkvGridFilterCloseButtonViewInfo, TkvCustomGridFilterButtonViewInfo)
 public:
  using TkvCustomGridFilterButtonViewInfo::TkvCustomGridFilterButtonViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override { return TkvGridFilterCloseButtonHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
};

// A check box switching the filter off and on; its conditions stay.
class TkvGridFilterActivateButtonViewInfo : public TkvCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TkvGridFilterActivateButtonViewInfo, TkvCustomGridFilterButtonViewInfo)
 public:
  using TkvCustomGridFilterButtonViewInfo::TkvCustomGridFilterButtonViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override { return TkvGridFilterActivateButtonHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
};

// Drops the filter history down under the filter's text. It has the close
// button's size, and with a short text it stands 9 pixels after the text.
class TkvGridFilterDropDownButtonViewInfo : public TkvCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TkvGridFilterDropDownButtonViewInfo, TkvCustomGridFilterButtonViewInfo)
 public:
  using TkvCustomGridFilterButtonViewInfo::TkvCustomGridFilterButtonViewInfo;
  bool IsRightAligned() override { return true; }
  bool CaptureMouseOnPress() override { return false; }
  // A recalculation hands the open history on to the next button.
  bool ClosePopupWhenNilOwner() override { return false; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Calculate(int ALeftBound, int ATopBound, int AWidth = -1, int AHeight = -1) override;
  void BeforeStateChanging() override;
  TClass GetHitTestClass() override { return TkvGridFilterDropDownButtonHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  // The table controller's filter history popup, made on first use.
  TkvCustomGridPopup* GetPopup() override;
  bool HandsOverPopup() override;
  // The popup's entries start under the filter's text.
  void GetOwnerBounds(TRect& R) override;
  bool GetVisible() override;
};

// "Customize...": the view's filter dialog.
class TkvGridFilterCustomizeButtonViewInfo : public TkvCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TkvGridFilterCustomizeButtonViewInfo, TkvCustomGridFilterButtonViewInfo)
 public:
  static const char* const Caption;  // "Customize..."

  using TkvCustomGridFilterButtonViewInfo::TkvCustomGridFilterButtonViewInfo;
  bool IsRightAligned() override { return true; }
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TkvAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TkvBorders GetBorders() override { return kvAllBorders; }
  int GetBorderWidth(TkvBorder ABorder) override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override { return TkvGridFilterCustomizeButtonHitTest::StaticClass(); }
  TkvCustomGridCellPainterClass GetPainterClass() override;
  void GetText(String& AText) override;
  // The filter box's font; the colours are the look-and-feel painter's.
  void GetViewParams(TkvViewParams& AParams) override;
  bool GetVisible() override;
  void ResetParams() override;

 private:
  int fWidth = -1;
  int fHeight = -1;
};

// The filter box's painter: the strip, its text (underlined while the text
// is hot or pressed), then its buttons.
class TkvGridFilterPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvGridFilterPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  bool ExcludeFromClipAfterPaint() override { return true; }
  void PaintCell() override;
  void BeforeDrawText() override;
  void AfterDrawText() override;
  virtual void DrawButtons();

 private:
  bool fUnderlineAdded = false;
};

class TkvCustomGridFilterButtonPainter : public TkvCustomGridCellPainter {
  DECLARE_CLASS(TkvCustomGridFilterButtonPainter, TkvCustomGridCellPainter)
 public:
  using TkvCustomGridCellPainter::TkvCustomGridCellPainter;
  bool ExcludeFromClipAfterPaint() override { return true; }

 protected:
  TkvLookAndFeelPainterClass LookAndFeelPainter() const;
};

class TkvGridFilterCloseButtonPainter : public TkvCustomGridFilterButtonPainter {
  DECLARE_CLASS(TkvGridFilterCloseButtonPainter, TkvCustomGridFilterButtonPainter)
 public:
  using TkvCustomGridFilterButtonPainter::TkvCustomGridFilterButtonPainter;

 protected:
  void DrawContent() override;
};

class TkvGridFilterActivateButtonPainter : public TkvCustomGridFilterButtonPainter {
  DECLARE_CLASS(TkvGridFilterActivateButtonPainter, TkvCustomGridFilterButtonPainter)
 public:
  using TkvCustomGridFilterButtonPainter::TkvCustomGridFilterButtonPainter;

 protected:
  void DrawContent() override;
};

class TkvGridFilterDropDownButtonPainter : public TkvCustomGridFilterButtonPainter {
  DECLARE_CLASS(TkvGridFilterDropDownButtonPainter, TkvCustomGridFilterButtonPainter)
 public:
  using TkvCustomGridFilterButtonPainter::TkvCustomGridFilterButtonPainter;

 protected:
  void DrawContent() override;
};

class TkvGridFilterCustomizeButtonPainter : public TkvCustomGridFilterButtonPainter {
  DECLARE_CLASS(TkvGridFilterCustomizeButtonPainter, TkvCustomGridFilterButtonPainter)
 public:
  using TkvCustomGridFilterButtonPainter::TkvCustomGridFilterButtonPainter;
  void PaintCell() override;
};
