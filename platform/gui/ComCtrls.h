// Common controls: the page control with its tab sheets, the status bar with
// its panels, and the progress bar; all painted on the platform canvas.
#pragma once

#include <vector>

#include "platform/gui/Controls.h"

class TPageControl;
class TStatusBar;

// ---------------------------------------------------------------------------
// Page control
// ---------------------------------------------------------------------------

using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TCustomControl {
  DECLARE_CLASS(TTabSheet, TCustomControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return fPageControl; }
  // Joins the page control (as its last page) and makes it the parent.
  void SetPageControl(TPageControl* v);
  int PageIndex() const;
  void SetPageIndex(int v);
  // The index among the visible tabs, or -1.
  int TabIndex() const;
  bool TabVisible() const { return fTabVisible; }
  void SetTabVisible(bool v);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int v) { fImageIndex = v; }
  void SetText(const String& v) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void Paint() override;

 private:
  friend class TPageControl;
  TPageControl* fPageControl = nullptr;
  bool fTabVisible = true;
  int fImageIndex = -1;
};

class TPageControl : public TCustomControl {
  DECLARE_CLASS(TPageControl, TCustomControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(fPages.size()); }
  TTabSheet* Pages(int Index) const { return fPages.at(static_cast<size_t>(Index)); }
  TTabSheet* ActivePage() const { return fActivePage; }
  // Programmatic changes fire neither OnChanging nor OnChange.
  void SetActivePage(TTabSheet* Page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int v);
  bool MultiLine() const { return fMultiLine; }
  void SetMultiLine(bool v);
  int TabHeight() const { return fTabHeight; }
  void SetTabHeight(int v);
  // The next (or previous) page with a visible tab, wrapping; nullptr when none.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // Moves as the user does: OnChanging may refuse, OnChange follows.
  void SelectNextPage(bool GoForward);
  // The tab rectangle of a visible tab index (client coordinates), and the tab at a point (-1 none).
  TRect TabRect(int TabIndex);
  int IndexOfTabAt(int X, int Y);
  // The visible tabs, left to right.
  int TabCount() const;
  TTabSheet* TabPage(int TabIndex) const;
  // The rectangle the sheets fill.
  TRect DisplayRect();

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  void Dispatch(TMessage& Message) override;

 protected:
  virtual bool CanChange();
  virtual void Change();
  // A change by the user: asks CanChange, switches, fires Change. False when refused.
  bool ChangeActivePage(TTabSheet* Page);
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void LayoutTabs();
  void ShowActive();

  std::vector<TTabSheet*> fPages;
  TTabSheet* fActivePage = nullptr;
  bool fMultiLine = false;
  int fTabHeight = 0;  // 0: from the font
  std::vector<TRect> fTabRects;  // of the visible tabs
  int fRows = 1;
};

// ---------------------------------------------------------------------------
// Status bar
// ---------------------------------------------------------------------------

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TCollectionItem {
  DECLARE_CLASS(TStatusPanel, TCollectionItem)
 public:
  explicit TStatusPanel(TCollection* Collection);
  const String& Text() const { return fText; }
  void SetText(const String& v);
  // -1: the panel takes the width the others leave.
  int Width() const { return fWidth; }
  void SetWidth(int v);
  TStatusPanelStyle Style() const { return fStyle; }
  void SetStyle(TStatusPanelStyle v);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment v);
  TStatusPanelBevel Bevel() const { return fBevel; }
  void SetBevel(TStatusPanelBevel v);
  void Assign(const TPersistent* Source) override;

 private:
  String fText;
  int fWidth = 50;
  TStatusPanelStyle fStyle = psText;
  TAlignment fAlignment = taLeftJustify;
  TStatusPanelBevel fBevel = pbLowered;
};

class TStatusPanels : public TCollection {
  DECLARE_CLASS(TStatusPanels, TCollection)
 public:
  explicit TStatusPanels(TStatusBar* StatusBar);
  ~TStatusPanels() override;
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int Index) const { return ItemAs<TStatusPanel>(Index); }
  TStatusPanel* operator[](int Index) const { return Items(Index); }

 protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override;

 private:
  TStatusBar* fStatusBar;
};

using TDrawPanelEvent = TEvent<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  DECLARE_CLASS(TStatusBar, TCustomControl)
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return fPanels.get(); }
  bool SimplePanel() const { return fSimplePanel; }
  void SetSimplePanel(bool v);
  const String& SimpleText() const { return fSimpleText; }
  // Repaints at once, so that text set inside a long operation shows.
  void SetSimpleText(const String& v);
  bool SizeGrip() const { return fSizeGrip; }
  void SetSizeGrip(bool v);
  // The rectangle of a panel in client coordinates (empty for a bad index).
  TRect PanelRect(int Index);

  TDrawPanelEvent OnDrawPanel;

  void Dispatch(TMessage& Message) override;

 protected:
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
  void Paint() override;
  bool GripShown();

 private:
  friend class TStatusPanels;
  std::unique_ptr<TStatusPanels> fPanels;
  bool fSimplePanel = false;
  String fSimpleText;
  bool fSizeGrip = true;
};

// ---------------------------------------------------------------------------
// Progress bar
// ---------------------------------------------------------------------------

enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TCustomControl {
  DECLARE_CLASS(TProgressBar, TCustomControl)
 public:
  explicit TProgressBar(TComponent* AOwner);
  int Min() const { return fMin; }
  void SetMin(int v);
  int Max() const { return fMax; }
  void SetMax(int v);
  // Kept within Min..Max.
  int Position() const { return fPosition; }
  void SetPosition(int v);
  int Step() const { return fStep; }
  void SetStep(int v) { fStep = v; }
  // Advances by Step; past Max it starts again from Min, as the platform's bar does.
  void StepIt();
  // Advances by Delta, stopping at the ends.
  void StepBy(int Delta);
  bool Smooth() const { return fSmooth; }
  void SetSmooth(bool v);
  TProgressBarOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TProgressBarOrientation v);

 protected:
  void Paint() override;

 private:
  int fMin = 0, fMax = 100, fPosition = 0, fStep = 10;
  bool fSmooth = false;
  TProgressBarOrientation fOrientation = pbHorizontal;
};
