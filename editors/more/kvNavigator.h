// The data navigator: a row of up to fifteen small glyph buttons (first,
// prior page, prior, next, next page, last, insert, delete, edit, post,
// cancel, refresh, save bookmark, go to bookmark, filter) that a data-bound
// control draws inside its own area. It has no window of its own: the host
// publishes a button set (visibility, enabled flag, hint and glyph of each
// button) and drives a view info that lays the visible buttons out, paints
// them, tracks the mouse (hot, pressed, auto-repeat), shows hints and
// dispatches clicks. Both reach the host through IkvNavigatorOwner (where the
// navigator lives) and IkvNavigator (the data it acts on); the notifier tells
// a control's attached navigators that its data state changed.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/kvControls.h"
#include "foundation/kvGraphics.h"
#include "foundation/kvLookAndFeelPainters.h"
#include "foundation/kvLookAndFeels.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"

class TkvNavigatorControlNotifier;
class TkvCustomNavigatorButtons;

// The data a navigator acts on. The navigator asks the first eight questions
// to enable its buttons and calls DropBookmark and PerformButton; the last two
// belong to the host.
class IkvNavigator {
 public:
  virtual ~IkvNavigator() = default;
  virtual bool DeleteAllowed() = 0;
  virtual bool EditAllowed() = 0;
  virtual bool InsertAllowed() = 0;
  virtual bool DataActive() = 0;
  virtual bool AtFirstRecord() = 0;
  virtual bool BookmarkSaved() = 0;
  virtual bool InEditMode() = 0;
  virtual bool AtLastRecord() = 0;
  // Forgets the saved bookmark.
  virtual void DropBookmark() = 0;
  // Performs the action of the standard button AIndex (0 first record ... 14
  // the filter).
  virtual void PerformButton(int AIndex) = 0;
  // The host's notifier of its attached navigators.
  virtual TkvNavigatorControlNotifier* ControlNotifier() = 0;
  // Whether the host performs the standard button AIndex.
  virtual bool IsActionSupported(int AButtonIndex) = 0;
};

// A navigator attached to a control through its notifier.
class IkvNavigatorControl {
 public:
  virtual ~IkvNavigatorControl() = default;
  // The control's data state changed: the buttons' state is asked again.
  virtual void RefreshNavigatorButtons() = 0;
};

// The navigators attached to a control, in the order they were added. The
// grid and each of its table views own one and tell it when their data state
// changes. A navigator may leave (or another be removed) while it is told:
// every navigator still attached, and only those, is told once.
class TkvNavigatorControlNotifier {
 public:
  TkvNavigatorControlNotifier() = default;
  TkvNavigatorControlNotifier(const TkvNavigatorControlNotifier&) = delete;
  TkvNavigatorControlNotifier& operator=(const TkvNavigatorControlNotifier&) = delete;

  // Adding one already attached changes nothing.
  void AddNavigator(IkvNavigatorControl* ANavigator);
  void RemoveNavigator(IkvNavigatorControl* ANavigator);
  int Count() const { return static_cast<int>(fNavigators.size()); }
  IkvNavigatorControl* Navigators(int AIndex) const { return fNavigators.at(static_cast<std::size_t>(AIndex)); }

  // Tells every attached navigator, in list order, to refresh its buttons.
  void Notify();
  // The grid's name for Notify.
  void RefreshNavigators() { Notify(); }

 private:
  std::vector<IkvNavigatorControl*> fNavigators;
};

// The place a navigator lives in: the host control that draws it.
class IkvNavigatorOwner {
 public:
  virtual ~IkvNavigatorOwner() = default;
  // A set or button property changed: 0 one without visual effect (a hint, a
  // click handler, ConfirmDelete), 1 a button's visibility, 2 a button's
  // appearance (enabled flag, image index, image list).
  virtual void NotifyNavigatorChange(int AKind) = 0;
  // The rectangle the navigator occupies, in the host's client coordinates.
  virtual TRect NavigatorArea() = 0;
  virtual TkvCustomNavigatorButtons* ButtonSet() = 0;
  virtual TCanvas* PaintCanvas() = 0;
  // The control that shows the navigator (its window, enabled state, parent background).
  virtual TWinControl* HostControl() = 0;
  virtual bool HasFocus() = 0;
  virtual TkvLookAndFeel* PaintLookAndFeel() = 0;
  // Answered as the button set's owner; told when the set's image list is freed.
  virtual TComponent* PersistentOwner() = 0;
  virtual bool HintsEnabled() = 0;
  // The focus rectangle is drawn only when True.
  virtual bool TabStopEnabled() = 0;
  // The buttons' enabled states may have changed: the host calls the view info's UpdateEnabled.
  virtual void EnablingChanged() = 0;
  // The visible buttons or their glyphs changed: the host lays the navigator out again and repaints it.
  virtual void RebuildNavigator() = 0;
};

// The standard buttons by index: the index fixes a button's property in the
// set, its default hint, its default glyph and its enabling rule.
enum : int {
  kvnbFirst, kvnbPriorPage, kvnbPrior, kvnbNext, kvnbNextPage, kvnbLast, kvnbInsert, kvnbDelete, kvnbEdit,
  kvnbPost, kvnbCancel, kvnbRefresh, kvnbSaveBookmark, kvnbGotoBookmark, kvnbFilter
};
constexpr int kvNavigatorButtonCount = 15;

// The process-wide list of the default glyphs (12 x 11, 21 of them; the
// standard buttons use 0-14), made on the first request.
TCustomImageList* NavigatorDefaultGlyphs();
// How far below the mouse position a hint starts: from the lowest drawn row
// of the current cursor's mask, else the system's cursor height.
int CursorHeightMargin();
void kvNavigatorFinalization() noexcept;

// One button of a navigator's set.
class TkvNavigatorButton : public TPersistent {
  DECLARE_CLASS(TkvNavigatorButton, TPersistent)
 public:
  explicit TkvNavigatorButton(TkvCustomNavigatorButtons* AButtons);
  TkvNavigatorButton(const TkvNavigatorButton&) = delete;
  TkvNavigatorButton& operator=(const TkvNavigatorButton&) = delete;

  void Assign(const TPersistent* Source) override;
  TPersistent* GetOwner() const override;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  const String& Hint() const { return fHint; }
  void SetHint(const String& Value);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int Value);
  bool Visible() const { return fVisible; }
  // Marks Visible as stored, even when the value stays.
  void SetVisible(bool Value);
  // Visible is stored only once it was written.
  bool IsVisibleStored() const { return fVisibleAssigned; }
  const TNotifyEvent& OnClick() const { return fOnClick; }
  void SetOnClick(const TNotifyEvent& Value);
  // 0-14, -1 until the set places the button.
  int StandardIndex() const { return fStandardIndex; }
  TkvCustomNavigatorButtons* Buttons() const { return fButtons; }

  // Enabled, and enabled by the set's rule for the standard index.
  bool IsEnabled() const;
  // Hint, or the set's default hint for the standard index.
  String GetHintText() const;
  bool UsesOwnImages() const;
  TCustomImageList* GetImageList() const;
  int GetGlyphIndex() const;
  TSize GetGlyphSize() const;
  // The click handler alone when one is set; otherwise the set's OnButtonClick
  // and, unless it is done, the set's own action.
  virtual void DoClick();

 private:
  friend class TkvCustomNavigatorButtons;
  void Rebuild();
  void Notify(int AKind);

  bool fEnabled = true;
  String fHint;
  int fStandardIndex = -1;
  int fImageIndex = -1;
  bool fVisibleAssigned = false;
  bool fVisible = true;
  TNotifyEvent fOnClick;
  TkvCustomNavigatorButtons* fButtons;
};

using TkvNavigatorButtonClickEvent = TEvent<void(TObject* Sender, int AButtonIndex, bool& ADone)>;

// The fifteen buttons of a navigator, indexed by standard index, with the
// image list they may take their glyphs from.
class TkvCustomNavigatorButtons : public TPersistent {
  DECLARE_CLASS(TkvCustomNavigatorButtons, TPersistent)
 public:
  explicit TkvCustomNavigatorButtons(IkvNavigatorOwner* AOwner);
  ~TkvCustomNavigatorButtons() override;
  TkvCustomNavigatorButtons(const TkvCustomNavigatorButtons&) = delete;
  TkvCustomNavigatorButtons& operator=(const TkvCustomNavigatorButtons&) = delete;

  void Assign(const TPersistent* Source) override;
  // The owner's PersistentOwner.
  TPersistent* GetOwner() const override;

  IkvNavigatorOwner* Owner() const { return fOwner; }
  static constexpr int ButtonCount() { return kvNavigatorButtonCount; }
  TkvNavigatorButton* Buttons(int AIndex) const { return fButtons.at(static_cast<std::size_t>(AIndex)).get(); }
  // Nil once the list is freed.
  TCustomImageList* Images() const { return fImageChangeLink->Sender(); }
  void SetImages(TCustomImageList* Value);
  bool ConfirmDelete() const { return fConfirmDelete; }
  void SetConfirmDelete(bool Value);
  const TkvNavigatorButtonClickEvent& OnButtonClick() const { return fOnButtonClick; }
  void SetOnButtonClick(const TkvNavigatorButtonClickEvent& Value);

  virtual void DoButtonClick(int AIndex);
  // The host control's enabled state.
  virtual bool IsButtonEnabled(int AIndex);
  // The default hint of a standard button; empty for another index.
  virtual String GetButtonHint(int AIndex);
  virtual void ReleaseBookmark();

 private:
  void ImageListChanged(TObject* Sender);

  IkvNavigatorOwner* fOwner;
  std::array<std::unique_ptr<TkvNavigatorButton>, kvNavigatorButtonCount> fButtons;
  std::unique_ptr<TChangeLink> fImageChangeLink;
  bool fConfirmDelete = true;
  TkvNavigatorButtonClickEvent fOnButtonClick;
};

using TkvGetNavigatorEvent = TEvent<IkvNavigator*()>;

// The set a host creates: it acts on the IkvNavigator its host answers.
class TkvNavigatorControlButtons : public TkvCustomNavigatorButtons {
  DECLARE_CLASS(TkvNavigatorControlButtons, TkvCustomNavigatorButtons)
 public:
  using TkvCustomNavigatorButtons::TkvCustomNavigatorButtons;

  const TkvGetNavigatorEvent& OnGetNavigator() const { return fOnGetNavigator; }
  void SetOnGetNavigator(const TkvGetNavigatorEvent& Value) { fOnGetNavigator = Value; }
  IkvNavigator* GetNavigator() const { return fOnGetNavigator ? fOnGetNavigator() : nullptr; }

  // The navigator performs the button, when there is one; the owner hears
  // that the enabling may have changed in every case.
  void DoButtonClick(int AIndex) override;
  bool IsButtonEnabled(int AIndex) override;
  void ReleaseBookmark() override;

  // The buttons by name; writing one assigns the given button to it.
  TkvNavigatorButton* First() const { return Buttons(kvnbFirst); }
  void SetFirst(const TkvNavigatorButton* Value) { Buttons(kvnbFirst)->Assign(Value); }
  TkvNavigatorButton* PriorPage() const { return Buttons(kvnbPriorPage); }
  void SetPriorPage(const TkvNavigatorButton* Value) { Buttons(kvnbPriorPage)->Assign(Value); }
  TkvNavigatorButton* Prior() const { return Buttons(kvnbPrior); }
  void SetPrior(const TkvNavigatorButton* Value) { Buttons(kvnbPrior)->Assign(Value); }
  TkvNavigatorButton* Next() const { return Buttons(kvnbNext); }
  void SetNext(const TkvNavigatorButton* Value) { Buttons(kvnbNext)->Assign(Value); }
  TkvNavigatorButton* NextPage() const { return Buttons(kvnbNextPage); }
  void SetNextPage(const TkvNavigatorButton* Value) { Buttons(kvnbNextPage)->Assign(Value); }
  TkvNavigatorButton* Last() const { return Buttons(kvnbLast); }
  void SetLast(const TkvNavigatorButton* Value) { Buttons(kvnbLast)->Assign(Value); }
  TkvNavigatorButton* Insert() const { return Buttons(kvnbInsert); }
  void SetInsert(const TkvNavigatorButton* Value) { Buttons(kvnbInsert)->Assign(Value); }
  TkvNavigatorButton* Delete() const { return Buttons(kvnbDelete); }
  void SetDelete(const TkvNavigatorButton* Value) { Buttons(kvnbDelete)->Assign(Value); }
  TkvNavigatorButton* Edit() const { return Buttons(kvnbEdit); }
  void SetEdit(const TkvNavigatorButton* Value) { Buttons(kvnbEdit)->Assign(Value); }
  TkvNavigatorButton* Post() const { return Buttons(kvnbPost); }
  void SetPost(const TkvNavigatorButton* Value) { Buttons(kvnbPost)->Assign(Value); }
  TkvNavigatorButton* Cancel() const { return Buttons(kvnbCancel); }
  void SetCancel(const TkvNavigatorButton* Value) { Buttons(kvnbCancel)->Assign(Value); }
  TkvNavigatorButton* Refresh() const { return Buttons(kvnbRefresh); }
  void SetRefresh(const TkvNavigatorButton* Value) { Buttons(kvnbRefresh)->Assign(Value); }
  TkvNavigatorButton* SaveBookmark() const { return Buttons(kvnbSaveBookmark); }
  void SetSaveBookmark(const TkvNavigatorButton* Value) { Buttons(kvnbSaveBookmark)->Assign(Value); }
  TkvNavigatorButton* GotoBookmark() const { return Buttons(kvnbGotoBookmark); }
  void SetGotoBookmark(const TkvNavigatorButton* Value) { Buttons(kvnbGotoBookmark)->Assign(Value); }
  TkvNavigatorButton* Filter() const { return Buttons(kvnbFilter); }
  void SetFilter(const TkvNavigatorButton* Value) { Buttons(kvnbFilter)->Assign(Value); }

 private:
  TkvGetNavigatorEvent fOnGetNavigator;
};

// One visible button in the current layout.
class TkvNavigatorButtonViewInfo : public TObject {
  DECLARE_CLASS(TkvNavigatorButtonViewInfo, TObject)
 public:
  TkvNavigatorButton* Button = nullptr;
  TRect Bounds;  // host client coordinates
  bool Enabled = false;  // as last computed
  String Hint;  // as last computed
};

// The layout and state of a navigator the host draws: the visible buttons
// from left to right, the hot and the pressed one, the auto-repeat of Prior
// and Next (first after 400 ms, then every 100 ms), the hint after 500 ms.
class TkvNavigatorViewInfo : public TObject {
  DECLARE_CLASS(TkvNavigatorViewInfo, TObject)
 public:
  // AInPlace: the navigator is drawn inside a host control's area.
  TkvNavigatorViewInfo(IkvNavigatorOwner* AOwner, bool AInPlace);
  ~TkvNavigatorViewInfo() override;
  TkvNavigatorViewInfo(const TkvNavigatorViewInfo&) = delete;
  TkvNavigatorViewInfo& operator=(const TkvNavigatorViewInfo&) = delete;

  // Lays the visible buttons out inside NavigatorArea and answers the size
  // taken: the width grows to what the buttons need, a wider one is shared
  // out among them (a remainder is given back); the height grows to the
  // tallest button.
  void Calculate(int& AWidth, int& AHeight, bool AIncludeGlyphHeight);
  // Calculate within NavigatorArea, then the enabled states and hints.
  void Update();
  void MakeDirty() { fLayoutDirty = true; }
  // Frees the button infos.
  void Clear();
  void Paint();
  // X, Y in host client coordinates; MouseMove(-1, -1) when the mouse left the navigator.
  void MouseDown(int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(int X, int Y);
  // Repaints the buttons whose enabled state changed.
  void UpdateEnabled();
  TkvNavigatorButtonViewInfo* GetButtonAt(const TPoint& P) const;

  int ButtonInfoCount() const { return static_cast<int>(fButtonInfos.size()); }
  TkvNavigatorButtonViewInfo* ButtonInfos(int AIndex) const {
    return fButtonInfos.at(static_cast<std::size_t>(AIndex)).get();
  }
  TkvNavigatorButtonViewInfo* HotInfo() const { return fHotInfo; }
  TkvNavigatorButtonViewInfo* PressedInfo() const { return fPressedInfo; }
  TkvButtonState GetButtonState(const TkvNavigatorButtonViewInfo* AInfo) const;
  // The width and height of a button: its glyph and the painter's group borders.
  TSize GetButtonSize(const TkvNavigatorButton* AButton, bool AIncludeGlyphHeight) const;
  TkvNavigatorButton* FocusedButton() const { return fFocusedButton; }
  void SetFocusedButton(TkvNavigatorButton* Value);
  // The focused button's info: the first visible one when none is focused.
  TkvNavigatorButtonViewInfo* GetFocusedButtonInfo();
  bool InPlace() const { return fInPlace; }
  bool LayoutDirty() const { return fLayoutDirty; }
  bool Selected() const { return fSelected; }
  bool HintShowing() const { return fHintShowing; }
  THintWindow* HintWindow() const { return fHintWindow.get(); }
  const TkvTimer* RepeatTimer() const { return fRepeatTimer.get(); }
  const TkvTimer* HintTimer() const { return fHintTimer.get(); }

 private:
  TkvLookAndFeelPainterClass ButtonPainter() const;
  void PaintButton(TkvCanvas* ACanvas, int AIndex);
  void InvalidateButton(const TkvNavigatorButtonViewInfo* AInfo) const;
  void UpdateHint(bool AShow);
  void UpdateSelected();
  void HintTimerTick(TObject* Sender);
  void RepeatTimerTick(TObject* Sender);
  bool StopRepeatIfReleased();
  int IndexOfInfo(const TkvNavigatorButtonViewInfo* AInfo) const;

  std::unique_ptr<TkvTimer> fRepeatTimer;
  std::vector<std::unique_ptr<TkvNavigatorButtonViewInfo>> fButtonInfos;
  TkvNavigatorButton* fFocusedButton = nullptr;
  std::unique_ptr<TkvTimer> fHintTimer;
  std::unique_ptr<THintWindow> fHintWindow;
  bool fHintShowing = false;
  TkvNavigatorButtonViewInfo* fHotInfo = nullptr;
  bool fLayoutDirty = true;
  bool fInPlace;
  bool fSelected = false;
  IkvNavigatorOwner* fOwner;
  TkvNavigatorButtonViewInfo* fPressedInfo = nullptr;
};
