// Levels of a grid: a tree under the grid's invisible root level whose
// top-level nodes the grid shows one at a time (with tabs to switch between
// them) and whose deeper nodes describe master-detail relations. A level
// names at most one view; below the top, its view is the pattern of the
// detail views cloned for each expanded master record. A level's options
// (detail frame, detail tabs) and styles (its tab and the tabs' background)
// belong to it.
#pragma once

#include <memory>
#include <vector>

#include "foundation/kvClasses.h"
#include "grid/kvStyles.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

class TkvCustomDataRelation;
class TkvCustomGrid;
class TkvCustomGridRecord;
class TkvCustomGridView;
class TkvGridLevel;

enum TkvGridDetailTabsPosition { dtpNone, dtpLeft, dtpTop };

using TkvGridLevelGetGridViewEvent =
    TEvent<void(TkvGridLevel* Sender, TkvCustomGridRecord* AMasterRecord, TkvCustomGridView*& AGridView)>;
using TkvGridLevelGetOwnTabStyleEvent =
    TEvent<void(TkvGridLevel* Sender, TkvCustomGridRecord* AMasterRecord, TkvStyle*& AStyle)>;
using TkvGridLevelGetTabStyleEvent = TEvent<void(TkvGridLevel* Sender, TkvGridLevel* ATabLevel, TkvStyle*& AStyle)>;

class TkvGridLevelOptions;

class TkvGridLevelOptionsMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  // The virtual constructor.
  TkvGridLevelOptions* Create(TkvGridLevel* ALevel) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvGridLevel*> && !std::is_abstract_v<C>)
      fCreate = [](TkvGridLevel* level) -> TkvGridLevelOptions* { return new C(level); };
  }

 private:
  TkvGridLevelOptions* (*fCreate)(TkvGridLevel*) = nullptr;
};
using TkvGridLevelOptionsClass = const TkvGridLevelOptionsMeta*;

// How a level frames its details and places their tabs.
class TkvGridLevelOptions : public TPersistent {
  DECLARE_CLASS_META(TkvGridLevelOptions, TPersistent, TkvGridLevelOptionsMeta)
 public:
  explicit TkvGridLevelOptions(TkvGridLevel* ALevel) : fLevel(ALevel) {}

  TkvGridLevel* Level() const { return fLevel; }
  TColor DetailFrameColor() const { return fDetailFrameColor; }
  void SetDetailFrameColor(TColor Value);
  int DetailFrameWidth() const { return fDetailFrameWidth; }
  // Negative widths become 0.
  void SetDetailFrameWidth(int Value);
  TkvGridDetailTabsPosition DetailTabsPosition() const { return fDetailTabsPosition; }
  void SetDetailTabsPosition(TkvGridDetailTabsPosition Value);
  bool TabsForEmptyDetails() const { return fTabsForEmptyDetails; }
  void SetTabsForEmptyDetails(bool Value);
  // The frame colour, or while it is clDefault the look and feel's.
  TColor GetResolvedFrameColor() const;

 protected:
  TPersistent* GetOwner() const override;

 private:
  TkvGridLevel* fLevel;
  TColor fDetailFrameColor = clDefault;
  int fDetailFrameWidth = 1;
  TkvGridDetailTabsPosition fDetailTabsPosition = dtpNone;
  bool fTabsForEmptyDetails = true;
};

// The styles of a level's tab (index 0) and of its tabs' background (1).
class TkvGridLevelStyles : public TkvStyles {
  DECLARE_CLASS(TkvGridLevelStyles, TkvStyles)
 public:
  enum : int { IndexTab = 0, IndexTabsBackground = 1 };
  explicit TkvGridLevelStyles(TPersistent* AOwner) : TkvStyles(AOwner) {}

  TkvGridLevel* Level() const;
  TkvCustomStyle* Tab() const { return GetStyle(IndexTab); }
  void SetTab(TkvCustomStyle* Value) { SetStyle(IndexTab, Value); }
  TkvCustomStyle* TabsBackground() const { return GetStyle(IndexTabsBackground); }
  void SetTabsBackground(TkvCustomStyle* Value) { SetStyle(IndexTabsBackground, Value); }
  const TkvGridLevelGetOwnTabStyleEvent& OnGetOwnTabStyle() const { return fOnGetOwnTabStyle; }
  void SetOnGetOwnTabStyle(TkvGridLevelGetOwnTabStyleEvent Value) { fOnGetOwnTabStyle = std::move(Value); }
  const TkvGridLevelGetTabStyleEvent& OnGetTabStyle() const { return fOnGetTabStyle; }
  void SetOnGetTabStyle(TkvGridLevelGetTabStyleEvent Value) { fOnGetTabStyle = std::move(Value); }

  void StylesChanged(int AIndex) override;
  virtual void DoGetOwnTabStyle(TkvCustomGridRecord* AMasterRecord, TkvStyle*& AStyle);
  // The look of ATabLevel's tab (a child of this level) for the master record:
  // this level's tab defaults under the style this level's handler gives,
  // which the child's own handler may replace.
  void GetTabParams(TkvCustomGridRecord* AMasterRecord, TkvGridLevel* ATabLevel, TkvViewParams& AParams);
  // The tab's defaults, without any style.
  void GetTabDefaultParams(TkvViewParams& AParams) { GetDefaultViewParams(IndexTab, nullptr, AParams); }

 protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override;

 private:
  TkvGridLevelGetOwnTabStyleEvent fOnGetOwnTabStyle;
  TkvGridLevelGetTabStyleEvent fOnGetTabStyle;
};

class TkvGridLevel : public TkvComponent {
  DECLARE_CLASS(TkvGridLevel, TkvComponent)
 public:
  explicit TkvGridLevel(TComponent* AOwner);
  // Frees the children, last first, unbinds the view and leaves the parent.
  ~TkvGridLevel() override;

  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  TkvCustomGrid* Grid() const { return fGrid; }
  TkvCustomDataRelation* DataRelation() const { return fDataRelation; }
  TkvCustomGridView* GridView() const { return fGridView; }
  void SetGridView(TkvCustomGridView* Value);
  int ImageIndex() const { return fImageIndex; }
  // Values below -1 become -1.
  void SetImageIndex(int Value);
  int MaxDetailHeight() const { return fMaxDetailHeight; }
  // Negative values become 0 (no limit).
  void SetMaxDetailHeight(int Value);
  TkvGridLevelOptions* Options() const { return fOptions.get(); }
  TkvGridLevel* Parent() const { return fParent; }
  TkvGridLevelStyles* Styles() const { return fStyles.get(); }
  void SetStyles(const TkvGridLevelStyles* Value) { fStyles->Assign(Value); }
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  // Kept for form files; nothing fires it.
  const TNotifyEvent& StylesEvents() const { return fStylesEvents; }
  void SetStylesEvents(TNotifyEvent Value) { fStylesEvents = std::move(Value); }
  const TkvGridLevelGetGridViewEvent& OnGetGridView() const { return fOnGetGridView; }
  void SetOnGetGridView(TkvGridLevelGetGridViewEvent Value) { fOnGetGridView = std::move(Value); }

  int Count() const { return static_cast<int>(fItems.size()); }
  TkvGridLevel* Items(int Index) const { return fItems.at(static_cast<std::size_t>(Index)); }
  int VisibleCount() const { return static_cast<int>(fVisibleItems.size()); }
  TkvGridLevel* VisibleItems(int Index) const { return fVisibleItems.at(static_cast<std::size_t>(Index)); }
  // The position within the parent; -1 without one.
  int Index() const;
  bool IsActive() const;
  bool IsRoot() const;
  // The parent is the root.
  bool IsTop() const;
  // Visible, and the active one when a top-level level; the same for every ancestor.
  bool IsShown() const;
  // The level and every ancestor are Visible.
  bool IsVisibleChain() const;
  TkvGridLevel* FirstVisibleItem() const { return fVisibleItems.empty() ? nullptr : fVisibleItems.front(); }

  // The tree. A level added gets this level's grid (and so does its subtree).
  void AddLevel(TkvGridLevel* AChild);
  void RemoveLevel(TkvGridLevel* AChild);
  // ANewIndex is clamped to the children.
  void MoveLevel(TkvGridLevel* AChild, int ANewIndex);
  void SetIndex(int AIndex);
  void DestroyItems();
  // Only a visible top-level level becomes active; False activates the first
  // visible top-level level.
  void SetActive(bool AValue);
  // Binds the view's data controller to the level's relation: a top-level
  // view shows data, a deeper one is a pattern.
  void UpdateMasterRelation(bool AVisible, bool AIsPattern);

  // The grid itself installs its root level.
  void SetGrid(TkvCustomGrid* AGrid);

  virtual TkvCustomGridView* CreateDetailView(TkvCustomDataRelation* ARelation, int AMasterRecordIndex);
  virtual void LevelChanged(bool AHardChange);
  // Not below 0, not above a MaxDetailHeight that is set.
  virtual void AdjustDetailHeight(int& AHeight);
  // The caption without its hotkey marker.
  virtual void GetDisplayCaption(String& S);
  virtual TComponentClass GetLevelClass() const { return TkvGridLevel::StaticClass(); }
  virtual TkvGridLevelOptionsClass GetOptionsClass() const { return fOptionsClass; }
  virtual TkvCustomStylesClass GetStylesClass() const { return fStylesClass; }
  virtual void VisibleItemsChanged(TkvGridLevel* ALevel);

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;

 protected:
  // C++ reaches no descendant's GetOptionsClass or GetStylesClass from this
  // constructor, so a level kind names its classes here.
  TkvGridLevel(TComponent* AOwner, TkvGridLevelOptionsClass AOptionsClass, TkvCustomStylesClass AStylesClass);

 private:
  void CreateDataRelation(TkvGridLevel* AChild);
  void MoveDataRelation(TkvGridLevel* AChild, int ANewIndex);
  void DestroyDataRelation(TkvGridLevel* AChild);
  void RebuildVisibleItems();
  // Takes the child out of both lists.
  void EraseFrom(TkvGridLevel* AChild);
  // The last steps of binding a view, also after a failure: the new view's
  // update ends, the focus follows, the old view goes back to its grid.
  void FinishBinding(TkvCustomGridView* AOldView, bool AOldWasFocused);

  String fCaption;
  TkvCustomGrid* fGrid = nullptr;
  TkvCustomDataRelation* fDataRelation = nullptr;
  TkvCustomGridView* fGridView = nullptr;
  int fImageIndex = -1;
  std::vector<TkvGridLevel*> fItems;
  int fMaxDetailHeight = 0;
  TkvGridLevelOptionsClass fOptionsClass;
  TkvCustomStylesClass fStylesClass;
  std::unique_ptr<TkvGridLevelOptions> fOptions;
  TkvGridLevel* fParent = nullptr;
  std::unique_ptr<TkvGridLevelStyles> fStyles;
  bool fVisible = true;
  std::vector<TkvGridLevel*> fVisibleItems;
  TNotifyEvent fStylesEvents;
  TkvGridLevelGetGridViewEvent fOnGetGridView;
};
