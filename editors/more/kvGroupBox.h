// The group box: an editor-framework control that frames its child controls
// with a caption on one of its sides (the left and right ones rotated), and the
// button group built on it: a collection of items, each a button with a mark
// and a caption laid out in columns (filled top to bottom, left to right),
// one child button per item stand-alone and painted items in a grid cell.
#pragma once

#include <memory>
#include <vector>

#include "editors/kvTextEdit.h"
#include "editors/more/kvCheckBox.h"

// Where the caption sits: the top (0-2), the bottom (3-5), the left side
// running upwards (6-8), the right side running downwards (9-11), or centred
// inside a box without a caption side (12).
enum TkvCaptionAlignment : Byte {
  alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight, alLeftTop, alLeftCenter,
  alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter
};

class TkvCustomGroupBoxProperties : public TkvCustomEditProperties {
  DECLARE_CLASS(TkvCustomGroupBoxProperties, TkvCustomEditProperties)
 public:
  explicit TkvCustomGroupBoxProperties(TPersistent* AOwner) : TkvCustomEditProperties(AOwner) {}
  TkvCustomEditViewDataClass GetViewDataClass() const override;
  TClass GetContainerClass() const override;
  TClass GetViewInfoClass() const override;
};

// The caption's place and bitmap, and the marks of the button group's items.
class TkvGroupBoxViewInfo : public TkvCustomTextEditViewInfo {
  DECLARE_CLASS(TkvGroupBoxViewInfo, TkvCustomTextEditViewInfo)
 public:
  TkvGroupBoxViewInfo() = default;
  ~TkvGroupBoxViewInfo() override;

  bool MarkOnLeft = false;
  TRect CaptionRect;
  bool DesignMode = false;
  // What the view data knows of the control.
  TkvCaptionAlignment Alignment = alTopLeft;
  String DisplayCaption;
  TFont* CaptionFont = nullptr;  // the control's, not owned
  bool ControlTransparent = false;
  Cardinal CaptionTextFlags = 0;
  Integer CaptionHeight = 0;  // of "Qq" in the caption font

  TClass GetButtonViewInfoClass() const override;
  void DrawContent(TkvCanvas* ACanvas) override;
  // The caption bitmap sized to CaptionRect (made on first call).
  TBitmap* CaptionBitmap();

 protected:
  virtual void DrawFrame(TkvCanvas* ACanvas);
  virtual void DrawCaption(TkvCanvas* ACanvas);
  // The button group's items (nothing in the group box).
  virtual void DrawItems(TkvCanvas* ACanvas) { (void)ACanvas; }

 private:
  std::unique_ptr<TBitmap> fCaptionBitmap;
};

// An item's place: its mark at the left or right edge, vertically centred.
class TkvGroupBoxButtonViewInfo : public TkvEditButtonViewInfo {
  DECLARE_CLASS(TkvGroupBoxButtonViewInfo, TkvEditButtonViewInfo)
 public:
  TkvGroupBoxButtonViewInfo() = default;
  virtual void GetMarkRect(TkvCanvas* ACanvas, const TSize& AMarkSize, TRect& R, bool APaintCopy,
                           bool AMarkOnLeft);
  Integer Column = 0, Row = 0;
  bool OwnerDrawn = false;
};

class TkvGroupBoxViewData : public TkvCustomEditViewData {
  DECLARE_CLASS(TkvGroupBoxViewData, TkvCustomEditViewData)
 public:
  using TkvCustomEditViewData::TkvCustomEditViewData;

  void Calculate(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TkvMouseButtonCode AButton,
                 TShiftState AShift, TkvCustomEditViewInfo* AViewInfo, bool AKeepPressed) override;
  TRect GetClientExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo) override;
  TRect GetEditContentExtent(TkvCanvas* ACanvas, TkvCustomEditViewInfo* AViewInfo) override;
  TColor GetBorderColor() const override;
  bool HasShadow() const override;
  // The control's caption alignment (alTopLeft without a group box).
  TkvCaptionAlignment CaptionAlignment() const;
  // The height of "Qq" in the caption font.
  Integer CaptionTextHeight(TkvCanvas* ACanvas) const;
  // The caption's rectangle for the control's size W x H (empty for an empty caption).
  static TRect CalculateCaptionRect(TkvCaptionAlignment AAlignment, Integer ATextWidth, Integer ATextHeight,
                                    Integer W, Integer H, bool AShadow);
};

// ---------------------------------------------------------------------------
// The group box control
// ---------------------------------------------------------------------------

class TkvCustomGroupBox : public TkvCustomEdit {
  DECLARE_CLASS(TkvCustomGroupBox, TkvCustomEdit)
 public:
  explicit TkvCustomGroupBox(TComponent* AOwner, bool AIsInplace = false);
  ~TkvCustomGroupBox() override;

  TkvCaptionAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TkvCaptionAlignment Value);
  TFont* CaptionFont() const { return fCaptionFont.get(); }
  // Caption without "&" prefixes on the left and right sides, Caption otherwise.
  const String& DisplayCaption() const { return fDisplayCaption; }
  bool AcceleratorSelecting() const { return fAcceleratorSelecting; }

  bool IsTransparentBackgroundSupported() const override { return true; }
  bool IsTransparentBackgroundSupported() override { return true; }
  void GetVisibleBounds(TRect& R) override;
  TkvContainerStyleValues GetUnusedStyleValues() const override {
    return TkvCustomEdit::GetUnusedStyleValues() | kvStyleValueBit(csvHotTrack);
  }
  bool CanAutoSize() override { return false; }
  bool UsesParentBackground() override;
  void Dispatch(TMessage& Message) override;

 protected:
  TkvCustomGroupBox(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  void AdjustClientRect(TRect& Rect) override;
  bool ClickFocuses() override { return false; }
  void ContainerStyleChanged(TObject* Sender) override;
  TkvContainerStyle* GetActiveStyle() override;
  bool HasInnerControlOwnPainting() override { return true; }
  void FontChanged() override;
  void UpdateCaptionFont();
  void UpdateDisplayCaption();
  // Caption text flags of the side.
  Cardinal CaptionTextFlags() const;
  void DefineProperties(TFiler* Filer) override;

  bool fAcceleratorSelecting = false;

 private:
  TkvCaptionAlignment fAlignment = alTopLeft;
  std::unique_ptr<TFont> fCaptionFont;
  String fDisplayCaption;
};

class TkvGroupBox : public TkvCustomGroupBox {
  DECLARE_CLASS(TkvGroupBox, TkvCustomGroupBox)
 public:
  explicit TkvGroupBox(TComponent* AOwner, bool AIsInplace = false) : TkvCustomGroupBox(AOwner, AIsInplace) {}

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// ---------------------------------------------------------------------------
// Button group
// ---------------------------------------------------------------------------

class TkvCustomButtonGroupProperties;

class TkvButtonGroupItem : public TCollectionItem {
  DECLARE_CLASS(TkvButtonGroupItem, TCollectionItem)
 public:
  explicit TkvButtonGroupItem(TCollection* Collection);
  ~TkvButtonGroupItem() override;
  void Assign(const TPersistent* Source) override;
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  String fCaption;
  bool fEnabled = true;
};

// What the last single change of the collection was: 0 added, 1 deleted, 2 changed.
enum TkvButtonGroupChangeKind : Byte { bgcAdded, bgcDeleted, bgcChanged };

class TkvButtonGroupItems : public TCollection, public IkvCaptionedItems {
  DECLARE_CLASS(TkvButtonGroupItems, TCollection)
 public:
  TkvButtonGroupItems(TkvCustomButtonGroupProperties* AOwner, TCollectionItemClass AItemClass);
  ~TkvButtonGroupItems() override;
  TkvButtonGroupItem* GetItem(int Index) const { return ItemAs<TkvButtonGroupItem>(Index); }
  // IkvCaptionedItems
  void GetCaption(Integer AIndex, String& ACaption) override;
  Integer GetCount() override { return Count(); }

  Integer ChangedIndex() const { return fChangedIndex; }
  TkvButtonGroupChangeKind ChangeKind() const { return fChangeKind; }
  bool Notifying() const { return fNotifying; }
  // An item reports its own change, addition or deletion.
  void ItemChanged(TkvButtonGroupItem* AItem, TkvButtonGroupChangeKind AKind);

 protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

 private:
  TkvCustomButtonGroupProperties* fOwner;
  Integer fChangedIndex = -1;
  TkvButtonGroupChangeKind fChangeKind = bgcChanged;
  bool fNotifying = false;
  bool fDestroying = false;
};

class TkvCustomButtonGroupProperties : public TkvCustomGroupBoxProperties {
  DECLARE_CLASS(TkvCustomButtonGroupProperties, TkvCustomGroupBoxProperties)
 public:
  explicit TkvCustomButtonGroupProperties(TPersistent* AOwner);
  ~TkvCustomButtonGroupProperties() override;
  void Assign(const TPersistent* Source) override;
  Cardinal GetSpecialFeatures() override { return TkvCustomGroupBoxProperties::GetSpecialFeatures() | 2; }
  TkvEditSupportedOperations GetSupportedOperations() override { return Items()->Count() ? 0x05AF : 0x058F; }
  TkvCustomEditProperties* CreatePreviewProperties() override;

  // Made on first use from CreateItems.
  TkvButtonGroupItems* Items() const;
  void SetItems(const TkvButtonGroupItems* Value) { Items()->Assign(Value); }
  Integer Columns() const { return fColumns; }
  // At least 1.
  void SetColumns(Integer Value);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool Value);
  // min(Columns, items) reduced so that no column stays empty; 1 without items.
  virtual Integer GetColumnCount();

 protected:
  virtual TkvButtonGroupItems* CreateItems();
  void DefineProperties(TFiler* Filer) override;

 private:
  mutable std::unique_ptr<TkvButtonGroupItems> fItems;
  Integer fColumns = 1;
  bool fWordWrap = false;
};

// The metrics of an item: the mark's size and the gaps around it.
struct TkvButtonGroupMetrics {
  Integer CaptionIndent = 0, WidthAdjust = 0, MarkGap = 0, RightMargin = 0, LeftInset = 0, WidthCorrection = 0,
          ColumnSpacing = 0, MarkWidth = 0, MarkHeight = 0;
};

class TkvButtonGroupViewInfo : public TkvGroupBoxViewInfo {
  DECLARE_CLASS(TkvButtonGroupViewInfo, TkvGroupBoxViewInfo)
 public:
  TkvButtonGroupViewInfo() = default;
  TSize MarkSize;
  virtual void DrawButtonCaption(TkvCanvas* ACanvas, TkvGroupBoxButtonViewInfo* AButton, const TRect& AMarkRect) {
    (void)ACanvas, (void)AButton, (void)AMarkRect;
  }
  virtual void DrawButtonMark(TkvCanvas* ACanvas, TkvGroupBoxButtonViewInfo* AButton, const TRect& AMarkRect) {
    (void)ACanvas, (void)AButton, (void)AMarkRect;
  }
  virtual TSize GetMarkSize() const { return MarkSize; }
  virtual bool IsButtonBackgroundTransparent(TkvGroupBoxButtonViewInfo* AButton) {
    (void)AButton;
    return false;
  }
  // Mark, then caption, over the item's bounds.
  void DrawButton(TkvCanvas* ACanvas, Integer AIndex) override;

 protected:
  void DrawItems(TkvCanvas* ACanvas) override;
};

class TkvButtonGroupViewData : public TkvGroupBoxViewData {
  DECLARE_CLASS(TkvButtonGroupViewData, TkvGroupBoxViewData)
 public:
  using TkvGroupBoxViewData::TkvGroupBoxViewData;
  TkvCustomButtonGroupProperties* ButtonGroupProperties() const {
    return static_cast<TkvCustomButtonGroupProperties*>(Properties);
  }
  void CalculateButtonsViewInfo(TkvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                TkvMouseButtonCode AButton, TShiftState AShift, TkvCustomEditViewInfo* AViewInfo,
                                bool AKeepPressed) override;
  TSize GetEditContentSize(TkvCanvas* ACanvas, const Variant& AValue, const TkvEditSizeRequest& ARequest) override;

  virtual void CalculateItemBounds(TkvCanvas* ACanvas, TkvButtonGroupViewInfo* AViewInfo);
  virtual void PrepareButtonViewInfos(TkvButtonGroupViewInfo* AViewInfo);
  virtual Cardinal GetButtonTextFlags(bool AWordWrapSizing) const { return AWordWrapSizing ? 0x6A1 : 0x261; }
  // Without a canvas only LeftInset, WidthCorrection and ColumnSpacing.
  virtual void GetButtonMetrics(bool AWithSizes, TkvCanvas* ACanvas, TkvButtonGroupMetrics& AMetrics) {
    (void)AWithSizes, (void)ACanvas;
    AMetrics = TkvButtonGroupMetrics();
  }
  virtual void SetButtonThemeState(TkvButtonGroupViewInfo* AViewInfo, TkvGroupBoxButtonViewInfo* AButton) {
    (void)AViewInfo, (void)AButton;
  }
  virtual bool IsButtonNative(const TkvLookAndFeel* ALookAndFeel) const;
};

// A button group keeps one child button per item stand-alone.
class TkvCustomButtonGroup : public TkvCustomGroupBox {
  DECLARE_CLASS(TkvCustomButtonGroup, TkvCustomGroupBox)
 public:
  ~TkvCustomButtonGroup() override;
  TkvCustomButtonGroupProperties* ButtonGroupProperties() const {
    return static_cast<TkvCustomButtonGroupProperties*>(ActiveProperties());
  }
  Integer ButtonCount() const { return Integer(fButtons.size()); }
  TWinControl* Buttons(Integer AIndex) const { return fButtons.at(size_t(AIndex)); }
  Integer IndexOfButton(const TWinControl* AButton) const;
  bool Focused() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  bool CanAutoSize() override { return !IsInplace() && AutoSize(); }
  bool IsChildControlCanvas(TkvCanvas* ACanvas) override;
  void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TkvCustomEditData*& AEditData) override;

 protected:
  TkvCustomButtonGroup(TComponent* AOwner, bool AIsInplace, TkvCustomEditPropertiesClass APropertiesClass);
  virtual void ArrangeButtons();
  virtual HDC GetButtonCanvasHandle(Integer AIndex) = 0;
  virtual TWinControl* CreateButton() = 0;
  virtual void InitializeButton(TWinControl* AButton);
  virtual void SynchronizeButtonCount(Integer ACount);
  virtual void UpdateButtonStyles();
  virtual void UpdateButtons();
  bool HasInnerControlOwnPainting() override { return fAcceleratorSelecting; }
  void PropertiesChanged(TObject* Sender) override;
  void ContainerStyleChanged(TObject* Sender) override;
  void CreateHandle() override;
  bool RefreshContainer(const TPoint& P, TkvMouseButtonCode AButton, TShiftState AShift,
                        bool AIsMouseEvent) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  // The button that has the focus, -1 for none.
  Integer FocusedButtonIndex() const;
  void Dispatch(TMessage& Message) override;

  std::vector<TWinControl*> fButtons;

 private:
  // The buttons' events, handled as the group's own at the group's points.
  void ButtonDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void ButtonDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void ButtonKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ButtonKeyPress(TObject* Sender, WideChar& Key);
  void ButtonKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButtonMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
  TPoint ButtonToGroup(TObject* Sender, int X, int Y) const;

  bool fUpdatingButtons = false;
};
