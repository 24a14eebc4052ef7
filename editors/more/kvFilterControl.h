// The filter builder: a control that shows a filter as a tree of rows, groups
// that join their children with a bool operator and conditions that compare
// one item of a link (a grid's columns) with one or more values, and lets the
// user build it with mouse and keyboard. Here: the link interface, the
// builder's own filter criteria, the row tree with its conversions to and
// from criteria, the layout, hit test and painting of the rows, and the
// control with its menus, drop-down lists, value editors and filter files.
#pragma once

#include <memory>
#include <vector>

#include "data/kvFilter.h"
#include "editors/kvDropDownEdit.h"
#include "editors/kvEdit.h"
#include "editors/kvFilterControlUtils.h"
#include "editors/kvFormats.h"
#include "editors/kvTextEdit.h"
#include "platform/gui/Menus.h"

class TkvCustomFilterControl;
class TkvGroupViewInfo;
class TkvConditionViewInfo;
class TkvFilterControlViewInfo;

// What a filter builder learns from the component it filters for.
class IkvFilterControl {
 public:
  virtual void ItemCaption(int AIndex, String& AText) = 0;
  virtual int ItemCount() = 0;
  // Nil when the link filters with none.
  virtual TkvFilterCriteria* FilterCriteria() = 0;
  virtual TObject* ItemLinkAt(int AIndex) = 0;
  virtual void ItemStreamName(int AIndex, String& AText) = 0;
  virtual void ItemFieldName(int AIndex, String& AText) = 0;
  virtual TkvCustomEditProperties* ItemProperties(int AIndex) = 0;
  virtual TkvValueTypeClass ItemValueType(int AIndex) = 0;

 protected:
  ~IkvFilterControl() = default;
};

// How the filter builder dialog connects a filter control of any class to its link.
class IkvFilterLinkTarget {
 public:
  virtual void SetLinkComponent(TComponent* AComponent) = 0;

 protected:
  ~IkvFilterLinkTarget() = default;
};

// ---------------------------------------------------------------------------
// The builder's criteria
// ---------------------------------------------------------------------------

class TkvFilterControlCriteria;

class TkvFilterControlCriteriaMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvFilterControlCriteria* Create(TkvCustomFilterControl* AControl) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomFilterControl*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomFilterControl* c) -> TkvFilterControlCriteria* { return new C(c); };
  }

 private:
  TkvFilterControlCriteria* (*fCreate)(TkvCustomFilterControl*) = nullptr;
};
using TkvFilterControlCriteriaClass = const TkvFilterControlCriteriaMeta*;

// Item links resolved through the control's link; an item's index is its ID.
class TkvFilterControlCriteria : public TkvFilterCriteria {
  DECLARE_CLASS_META(TkvFilterControlCriteria, TkvFilterCriteria, TkvFilterControlCriteriaMeta)
 public:
  explicit TkvFilterControlCriteria(TkvCustomFilterControl* AControl);

  int GetIDByItemLink(TObject* AItemLink) const override;
  void GetNameByItemLink(TObject* AItemLink, String& AText) const override;
  TObject* GetItemLinkByID(int AID) const override;
  TObject* GetItemLinkByName(const String& AName) const override;
  TkvFilterCriteriaItemClass GetItemClass() const override;
  void AssignEvents(const TkvFilterCriteria*) override {}

  TkvCustomFilterControl* Control() const { return fControl; }
  // The link's index of an item link, -1 for none.
  int IndexOfItemLink(TObject* AItemLink) const;

 private:
  TkvCustomFilterControl* fControl;
};

class TkvFilterControlCriteriaItem : public TkvFilterCriteriaItem {
  DECLARE_CLASS(TkvFilterControlCriteriaItem, TkvFilterCriteriaItem)
 public:
  using TkvFilterCriteriaItem::TkvFilterCriteriaItem;
  // The builder has no records.
  void GetDataValue(int ARecordIndex, Variant& AValue) const override;
  String GetFieldCaption() const override;
  String GetFieldName() const override;
  // The inherited class, offered to the control's hook.
  TkvFilterOperatorClass GetOperatorClass() const override;

 private:
  // The control of the criteria the condition belongs to, nil while another criteria reads it.
  TkvCustomFilterControl* Control() const;
};

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

// The clickable parts of a row (FilterHitInfo.HitCode).
enum TkvFilterHitCode : Byte {
  fhcNone, fhcButton, fhcBoolOperator, fhcItem, fhcOperator, fhcValue, fhcAddCondition, fhcAddValue
};

class TkvCustomRowViewInfo;

struct FilterHitInfo {
  Byte HitCode = fhcNone;
  TPoint HitPoint;
  TShiftState HitShift;
  TkvCustomRowViewInfo* HitRow = nullptr;
  Integer HitValueIndex = -1;
};

// One row of the tree: a group or a condition, also an entry of the control's
// flat row list. A row made with a parent is appended to it; a row freed
// leaves it.
class TkvCustomRowViewInfo : public TObject {
  DECLARE_CLASS(TkvCustomRowViewInfo, TObject)
 public:
  TkvCustomRowViewInfo(TkvCustomFilterControl* AControl, TkvCustomFilterCriteriaItem* ACriteria,
                       TkvGroupViewInfo* AParent);
  ~TkvCustomRowViewInfo() override;
  TkvCustomRowViewInfo(const TkvCustomRowViewInfo&) = delete;
  TkvCustomRowViewInfo& operator=(const TkvCustomRowViewInfo&) = delete;

  String ButtonCaption;
  TRect ButtonBounds;
  Byte ButtonState = kvbsNormal;
  TkvCustomFilterControl* Control;
  // What the row was built from (a condition or a list), nil for a row the user added; never followed.
  TkvCustomFilterCriteriaItem* Criteria;
  Integer Level = 0;
  Integer Indent = 0;
  TkvGroupViewInfo* Parent;
  TRect RowBounds;

  virtual Integer GetWidth() const;
  virtual void CalculateBounds(const TRect& ARowBounds);
  virtual void HitTest(const TPoint& P, FilterHitInfo& AInfo);
  virtual bool IsReady() const { return true; }
  bool IsGroup() const;
  // The last row of its group.
  bool IsLast() const;

 protected:
  // Moves R vertically into the row, its top at row top + (row height - its height) div 2.
  void CenterVertically(TRect& R) const;
};

class TkvGroupViewInfo : public TkvCustomRowViewInfo {
  DECLARE_CLASS(TkvGroupViewInfo, TkvCustomRowViewInfo)
 public:
  TkvGroupViewInfo(TkvCustomFilterControl* AControl, TkvFilterCriteriaItemList* ACriteria,
                   TkvGroupViewInfo* AParent);
  // Its children go first.
  ~TkvGroupViewInfo() override;

  Byte BoolOperator = cjAnd;
  String BoolOperatorText;
  TRect BoolOperatorBounds;
  String Caption;
  TRect CaptionBounds;
  std::vector<TkvCustomRowViewInfo*> Rows;

  Integer GetWidth() const override;
  void CalculateBounds(const TRect& ARowBounds) override;
  void HitTest(const TPoint& P, FilterHitInfo& AInfo) override;
  Integer RowCount() const { return static_cast<Integer>(Rows.size()); }
  // Frees every child.
  void ClearRows();
};

class TkvValueInfo : public TObject {
  DECLARE_CLASS(TkvValueInfo, TObject)
 public:
  TkvValueInfo() = default;
  Variant Value = Variant::Null();
  String ValueText;
  TRect ValueBounds;
  std::unique_ptr<TkvCustomEditViewInfo> ValueViewInfo;
};

class TkvValuesViewInfo : public TObject {
  DECLARE_CLASS(TkvValuesViewInfo, TObject)
 public:
  explicit TkvValuesViewInfo(TkvConditionViewInfo* ACondition) : Condition(ACondition) {}

  TRect AddButtonBounds;
  Byte AddButtonState = kvbsNormal;
  TkvConditionViewInfo* Condition;
  std::vector<std::unique_ptr<TkvValueInfo>> Items;
  String Separator;

  virtual void HitTest(const TPoint& P, FilterHitInfo& AInfo);
  // An empty value (Null, empty text) appended.
  TkvValueInfo* AddValue();
  void AddValue(const Variant& AValue, const String& AText);
  // Out-of-range indexes are ignored.
  void DeleteValue(Integer AIndex);
  void ClearValues() { Items.clear(); }
  Integer ValueCount() const { return static_cast<Integer>(Items.size()); }
  TkvValueInfo* ValueAt(Integer AIndex) const { return Items.at(static_cast<size_t>(AIndex)).get(); }
  // The layout after the operator (called by the condition).
  void Calculate();
};

class TkvConditionViewInfo : public TkvCustomRowViewInfo {
  DECLARE_CLASS(TkvConditionViewInfo, TkvCustomRowViewInfo)
 public:
  // ACriteria nil: a new condition on the first item (or the first by caption).
  TkvConditionViewInfo(TkvCustomFilterControl* AControl, TkvFilterCriteriaItem* ACriteria,
                       TkvGroupViewInfo* AParent);
  ~TkvConditionViewInfo() override;

  Byte Operator = boNone;
  TRect OperatorBounds;
  String OperatorText;
  Integer ItemIndex = -1;
  TObject* ItemLink = nullptr;
  TRect ItemBounds;
  String ItemText;
  TkvFilterEditHelperClass EditHelper = nullptr;
  std::unique_ptr<TkvCustomEditProperties> EditProperties;
  BuilderOperatorSet SupportedOperators;
  TkvValueTypeClass ValueType = nullptr;
  TkvValuesViewInfo Values{this};
  TkvCustomEditData* ValueEditData = nullptr;

  Integer GetWidth() const override;
  void CalculateBounds(const TRect& ARowBounds) override;
  void HitTest(const TPoint& P, FilterHitInfo& AInfo) override;
  // An item and an operator with a caption (the caption the layout shows, asked
  // now: rows read while the control has no window are laid out later).
  bool IsReady() const override;
  virtual bool HasValues() const;
  virtual void InitEditor();
  void SetItem(Integer AIndex);
  // Fits the number of value slots to the operator.
  void AdjustValues(bool AKeep);
  // The properties the item gives (its own, else the control's default ones).
  TkvCustomEditProperties* SourceProperties() const;
  bool IsRangeOperator() const { return Operator == boBetween || Operator == boNotBetween; }
  bool IsListOperator() const { return Operator == boIn || Operator == boNotIn; }

 private:
  void FreeEditData();
};

// ---------------------------------------------------------------------------
// View info and painter
// ---------------------------------------------------------------------------

class TkvFilterControlPainter;

class TkvFilterControlPainterMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvFilterControlPainter* Create(TkvCustomFilterControl* AControl) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomFilterControl*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomFilterControl* c) -> TkvFilterControlPainter* { return new C(c); };
  }

 private:
  TkvFilterControlPainter* (*fCreate)(TkvCustomFilterControl*) = nullptr;
};
using TkvFilterControlPainterClass = const TkvFilterControlPainterMeta*;

class TkvFilterControlPainter : public TObject {
  DECLARE_CLASS_META(TkvFilterControlPainter, TObject, TkvFilterControlPainterMeta)
 public:
  explicit TkvFilterControlPainter(TkvCustomFilterControl* AControl) : Control(AControl) {}
  TkvCustomFilterControl* Control;
  virtual void PaintRow(TkvCustomRowViewInfo* ARow);

 protected:
  // Enabled: once in the font's colour; else embossed.
  void DrawRowText(TkvCanvas* ACanvas, const String& AText, Integer X, Integer Y);
  void PaintLevelLines(TkvCanvas* ACanvas, TkvCustomRowViewInfo* ARow);
  void PaintValues(TkvCanvas* ACanvas, TkvConditionViewInfo* ACondition);
};

class TkvFilterControlViewInfoMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  virtual TkvFilterControlViewInfo* Create(TkvCustomFilterControl* AControl) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TkvCustomFilterControl*> && !std::is_abstract_v<C>)
      fCreate = [](TkvCustomFilterControl* c) -> TkvFilterControlViewInfo* { return new C(c); };
  }

 private:
  TkvFilterControlViewInfo* (*fCreate)(TkvCustomFilterControl*) = nullptr;
};
using TkvFilterControlViewInfoClass = const TkvFilterControlViewInfoMeta*;

// The layout of the rows and the add-condition button, drawn on a bitmap of
// the control's size and copied to the screen at once.
class TkvFilterControlViewInfo : public TObject {
  DECLARE_CLASS_META(TkvFilterControlViewInfo, TObject, TkvFilterControlViewInfoMeta)
 public:
  explicit TkvFilterControlViewInfo(TkvCustomFilterControl* AControl);
  ~TkvFilterControlViewInfo() override;

  TkvCustomFilterControl* Control;
  TRect AddConditionBounds;
  String AddConditionCaption;
  std::unique_ptr<TBitmap> Bitmap;
  std::unique_ptr<TkvCanvas> BitmapCanvas;
  Byte AddConditionState = kvbsNormal;
  TRect FocusBounds;
  Integer MaxRowWidth = 0;
  std::unique_ptr<TkvFilterControlPainter> Painter;
  Integer RowHeight = 0;
  Integer MinValueWidth = 0;
  bool Enabled = false;

  virtual void CalcFocusBounds();
  virtual TkvFilterControlPainterClass GetPainterClass() const;
  virtual void HitTest(TShiftState AShift, const TPoint& P, FilterHitInfo& AInfo);

  void Calculate();
  void Paint();
  void InvalidateRow(TkvCustomRowViewInfo* ARow);
  void UpdateAddConditionState();
  TkvCanvas* GetCanvas() const { return BitmapCanvas.get(); }

 private:
  void CalcAddConditionState();
};

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

// What is open: nothing, the row menu, the item, bool operator or operator list, a value editor.
enum TkvFilterListMode : Byte { flmNone, flmRowMenu, flmItemList, flmBoolOperatorList, flmOperatorList, flmValueEditor };

class TkvCustomFilterControl : public TkvControl, public IkvFormatControllerListener, public IkvMouseTrackingCaller {
  DECLARE_CLASS(TkvCustomFilterControl, TkvControl)
 public:
  explicit TkvCustomFilterControl(TComponent* AOwner);
  ~TkvCustomFilterControl() override;
  void AfterConstruction() override;

  virtual void UpdateLayout();
  virtual void ApplyFilter();
  virtual TkvCustomEditProperties* GetDefaultProperties() const { return fDefaultProperties.get(); }
  virtual TkvFilterControlCriteriaClass GetCriteriaClass() const { return TkvFilterControlCriteria::StaticClass(); }
  virtual TkvFilterControlViewInfoClass GetViewInfoClass() const { return TkvFilterControlViewInfo::StaticClass(); }
  // The entries of a list in order, with the item index or operator of each in ACodes.
  virtual void FillItemList(TStrings* AStrings, std::vector<int>& ACodes);
  virtual void FillOperatorList(TStrings* AStrings, std::vector<int>& ACodes);
  virtual void RestrictOperators(BuilderOperatorSet& ASet);
  virtual void AdjustOperatorClass(TkvFilterOperatorClass& AOperatorClass) { (void)AOperatorClass; }
  virtual String GetFilterCaption();
  virtual IkvFilterControl* GetFilterLink() const { return nullptr; }
  virtual String GetFilterText();
  virtual void ShowRowMenu();
  virtual void ShowBoolOperatorList();
  virtual void ShowOperatorList();
  virtual void ShowItemList();
  virtual void ShowValueEditor(Byte AMode, WideChar AKey);
  virtual void Clear();
  virtual bool IsValid();

  // The rows from the criteria, in a fresh tree taken over only when it is whole.
  void RebuildRows();
  // The criteria from the rows; a row without item or operator raises
  // EkvFilterControlError naming it (and focuses it), the criteria unchanged.
  void BuildCriteria();
  void LayoutChanged();
  bool HasItems() const;

  // A ".flt" file: outside input, read whole into a criteria of its own first.
  void LoadFromFile(const String& AFileName);
  void LoadFromStream(TStream* AStream);
  void SaveToFile(const String& AFileName);
  void SaveToStream(TStream* AStream);

  void AddCondition(TkvCustomRowViewInfo* ARow);
  void AddGroup();
  void AddValue();
  void RemoveRow();
  void RemoveValue();
  void RemoveFocused();

  // Focus.
  void SetFocusedPart(Byte ACode, Integer AValueIndex = -1);
  void FocusRow(TkvCustomRowViewInfo* ARow);
  void FocusNext(bool ATab);
  void FocusPrev(bool ATab);
  void FocusUp(bool ATab);
  void FocusDown(bool ATab);
  void MakeFocusedVisible();
  bool IsHotTrackAllowed();
  // Ends a value edit; accepting may raise (the value was refused).
  void EndValueEdit(bool AAccept);
  // Ends a value edit without taking the value and frees its editor.
  void DisposeValueEditor();

  TkvFilterControlCriteria* Criteria() const { return fCriteria.get(); }
  TkvGroupViewInfo* Root() const { return fRoot.get(); }
  const std::vector<TkvCustomRowViewInfo*>& RowList() const { return fRowList; }
  Integer RowCount() const { return static_cast<Integer>(fRowList.size()); }
  Integer IndexOfRow(const TkvCustomRowViewInfo* ARow) const;
  const FilterHitInfo& FocusedInfo() const { return fFocusedInfo; }
  TkvCustomRowViewInfo* FocusedRow() const { return fFocusedInfo.HitRow; }
  const FilterHitInfo& HotInfo() const { return fHotInfo; }
  TkvFilterControlViewInfo* ViewInfo() const { return fViewInfo.get(); }
  TkvComboBox* ListEditor() const { return fListEditor.get(); }
  TPopupMenu* RowMenu() const { return fRowMenu.get(); }
  TkvInplaceEditList* InplaceEditList() const { return fInplaceEditList.get(); }
  TkvEditStyle* EditStyle() const { return fEditStyle.get(); }
  TkvCustomEdit* ValueEditor() const { return fValueEditor; }
  Byte ListMode() const { return fListMode; }
  bool ValueRejected() const { return fValueRejected; }
  Integer TopRow() const { return fTopRow; }
  void SetTopRow(Integer Value);
  Integer LeftPos() const { return fLeftPos; }
  void SetLeftPos(Integer Value);
  Integer LockCount() const { return fLockCount; }
  void BeginLayoutLock() { ++fLockCount; }
  void EndLayoutLock();

  TFont* FontBoolOperator() const { return fFonts[0].get(); }
  TFont* FontItem() const { return fFonts[1].get(); }
  TFont* FontCondition() const { return fFonts[2].get(); }
  TFont* FontValue() const { return fFonts[3].get(); }
  TFont* FontByIndex(int AIndex) const { return fFonts.at(static_cast<size_t>(AIndex)).get(); }
  void SetFontBoolOperator(const TFont* Value) { fFonts[0]->Assign(Value); }
  void SetFontItem(const TFont* Value) { fFonts[1]->Assign(Value); }
  void SetFontCondition(const TFont* Value) { fFonts[2]->Assign(Value); }
  void SetFontValue(const TFont* Value) { fFonts[3]->Assign(Value); }
  bool HotTrackOnUnfocused() const { return fHotTrackOnUnfocused; }
  void SetHotTrackOnUnfocused(bool Value) { fHotTrackOnUnfocused = Value; }
  const String& NullString() const { return fNullString; }
  void SetNullString(const String& Value);
  bool ShowLevelLines() const { return fShowLevelLines; }
  void SetShowLevelLines(bool Value);
  bool SortItems() const { return fSortItems; }
  void SetSortItems(bool Value) { fSortItems = Value; }
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool Value);
  const TNotifyEvent& OnApplyFilter() const { return fOnApplyFilter; }
  void SetOnApplyFilter(TNotifyEvent Value) { fOnApplyFilter = std::move(Value); }

  // The operator and bool operator captions every control shares.
  static const String& OperatorCaption(Byte AOperator);
  static const String& BoolOperatorCaption(Byte ABoolOperator);

  // IkvFormatControllerListener
  void FormatChanged() override { LayoutChanged(); }
  // IkvMouseTrackingCaller
  void MouseLeave() override { MouseLeave(nullptr); }

  void SetEnabled(bool Value) override;
  void SetParent(TWinControl* AParent) override;
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(WideChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

 protected:
  virtual void CreateSubObjects();
  virtual void DestroySubObjects();
  // The published settings, each only when it differs from its default; a
  // font only when it differs from what the control's font gives it.
  void DefineProperties(TFiler* Filer) override;
  bool IsFontStored(int AIndex) const;

  Integer GetBorderSize() override;
  void HandleCreated() override;
  void PrepareScrollBarRanges() override;
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override;
  void Paint() override;
  void BoundsChanged() override;
  void FocusChanged() override;
  void FontChanged() override;
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;
  void OnLookAndFeelChange(TkvLookAndFeel* Sender, TkvLookAndFeelValues AChangedValues) override;

  // The row list again from the tree, in display order.
  void RebuildRowList();
  // Clears the rows: the root alone, AND, focused on its bool operator, no scrolling.
  void ClearRows();
  void ActivatePart(Byte ACode, bool AByMouse);
  void RefreshTexts();

 private:
  void FontsChanged(TObject* Sender);
  void ListEditorExit(TObject* Sender);
  void ListEditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListEditorKeyPress(TObject* Sender, WideChar& Key);
  void ListEditorPopup(TObject* Sender);
  void ListEditorCloseUp(TObject* Sender);
  void RowMenuClick(TObject* Sender);
  void ValueEditorExit(TObject* Sender);
  void ValueEditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ValueEditorHostKey(TObject* Sender, Word& Key, TShiftState Shift);
  // Opens the list editor over the focused part.
  void ShowList(Byte AMode, const TRect& ABounds, TFont* AFont, const String& AText);
  void BuildGroup(TkvGroupViewInfo* AGroup, TkvFilterCriteriaItemList* AList);
  void WriteGroup(TkvGroupViewInfo* AGroup, TkvFilterCriteriaItemList* AList);
  void WriteCondition(TkvConditionViewInfo* ACondition, TkvFilterCriteriaItemList* AList);
  void CheckIncompleteRows();
  // The criteria copy the link's, and the rows follow.
  void ReadLinkCriteria();

  std::unique_ptr<TPopupMenu> fRowMenu;
  std::unique_ptr<TkvComboBox> fListEditor;
  std::unique_ptr<TkvFilterControlCriteria> fCriteria;
  FilterHitInfo fFocusedInfo;
  std::array<std::unique_ptr<TFont>, 4> fFonts;
  FilterHitInfo fHotInfo;
  std::unique_ptr<TkvInplaceEditList> fInplaceEditList;
  Integer fLeftPos = 0;
  Integer fLockCount = 0;
  std::unique_ptr<TkvGroupViewInfo> fRoot;
  std::vector<TkvCustomRowViewInfo*> fRowList;
  bool fSortItems = false;
  Byte fListMode = flmNone;
  std::unique_ptr<TkvTextEditProperties> fDefaultProperties;
  Integer fTopRow = 0;
  TkvCustomEdit* fValueEditor = nullptr;
  // The slot the value editor edits.
  TkvConditionViewInfo* fEditCondition = nullptr;
  Integer fEditValueIndex = -1;
  // What the list editor's entries stand for, in their order.
  std::vector<int> fListCodes;
  std::unique_ptr<TkvEditStyle> fEditStyle;
  std::unique_ptr<TkvFilterControlViewInfo> fViewInfo;
  bool fHotTrackOnUnfocused = true;
  String fNullString;
  bool fNullStringAssigned = false;
  bool fShowLevelLines = true;
  bool fWantTabs = false;
  bool fValueRejected = false;
  bool fDestroying = false;
  TNotifyEvent fOnApplyFilter;
};

// The filter builder with a link component (the grid's table view).
class TkvFilterControl : public TkvCustomFilterControl, public IkvFilterLinkTarget {
  DECLARE_CLASS(TkvFilterControl, TkvCustomFilterControl)
 public:
  explicit TkvFilterControl(TComponent* AOwner);
  ~TkvFilterControl() override;

  TComponent* LinkComponent() const { return fLinkComponent; }
  // A component that is no IkvFilterControl counts as none.
  void SetLinkComponent(TComponent* AComponent) override;
  IkvFilterControl* GetFilterLink() const override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // LinkComponent by name, found among the form's components once it is read.
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;

 private:
  TComponent* fLinkComponent = nullptr;
  String fReadLinkName;
};

// The dotted brush of the level lines and the shared caption tables.
void kvFilterControlInitialization();
void kvFilterControlFinalization();
