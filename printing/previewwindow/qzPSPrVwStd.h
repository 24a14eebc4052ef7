// The standard preview form's unit: the preview window a user sees, with a
// main menu, a tool bar, popup menus, a zoom box and a page box; its unit
// start-up registers it as the preview window the component printer makes.
// Here also the zoom box of its tool bar, an edit with a drop-down button and
// a list of its own whose entries carry an image and an enabled state (the
// page counts a short report cannot fill are disabled).
//
// The code lies in qzPSPrVwStd.cpp (the zoom box) and qzPSPrVwStdForm.cpp (the form).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "printing/base/qzExtCtrls.h"
#include "printing/previewwindow/qzPSPrVw.h"

class TqzZoomFactorComboEdit;

struct TqzPopupBoxItem {
  bool Enabled = true;
  int ImageIndex = -1;
};

// The box's item texts: every change keeps the item infos in step.
class TqzComboEditStrings : public TStringList {
  DECLARE_CLASS(TqzComboEditStrings, TStringList)
 public:
  explicit TqzComboEditStrings(TqzZoomFactorComboEdit* ABox) : fBox(ABox) {}
  ~TqzComboEditStrings() override;
  void Clear() override;
  void Delete(int Index) override;

 protected:
  void InsertItem(int Index, const String& S, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;

 private:
  TqzZoomFactorComboEdit* fBox;
};

// The drop-down list: a topmost pop-up that never takes the activation.
class TqzPopupBox : public TCustomListBox {
  DECLARE_CLASS(TqzPopupBox, TCustomListBox)
 public:
  explicit TqzPopupBox(TqzZoomFactorComboEdit* ABox);
  TqzZoomFactorComboEdit* Box() const { return fBox; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void WndProc(TMessage& Message) override;

 private:
  bool ItemEnabled(int Index) const;
  void SelectEnabled(int Index);
  TqzZoomFactorComboEdit* fBox;
};

using TqzCloseUpEvent = TEvent<void(TObject* Sender, bool Accept)>;

class TqzZoomFactorComboEdit : public TCustomEdit {
  DECLARE_CLASS(TqzZoomFactorComboEdit, TCustomEdit)
 public:
  explicit TqzZoomFactorComboEdit(TComponent* AOwner);
  ~TqzZoomFactorComboEdit() override;

  int DropDownCount() const { return fDropDownCount; }
  void SetDropDownCount(int Value) { fDropDownCount = Value <= 0 ? 1 : Value; }
  bool Flat() const { return fFlat; }
  void SetFlat(bool Value);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int Value);
  TStrings* Items() const { return fItems.get(); }
  void SetItems(const TStrings* Value) { fItems->Assign(Value); }
  bool ItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Value);
  int ItemImageIndex(int Index) const;
  void SetItemImageIndex(int Index, int Value);
  bool DroppedDown() const { return fDroppedDown; }
  TqzPopupBox* PopupList() const { return fList.get(); }
  void DropDown();
  void CloseUp(bool Accept);
  // The drop-down button in window coordinates.
  TRect ButtonRect();
  // A text that equals an item (in any case) moves the item index to it.
  void SetText(const String& Value) override;

  void SetOnCloseUp(TqzCloseUpEvent Value) { fOnCloseUp = std::move(Value); }
  void SetOnDropDown(TNotifyEvent Value) { fOnDropDown = std::move(Value); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Change() override;

 private:
  friend class TqzComboEditStrings;
  friend class TqzPopupBox;
  void ListSelected(int Index);
  void ImageListChange(TObject*);
  void FollowText();
  bool HandleKey(TMessage& Message);
  void NCPaint();
  void RedrawFrame();
  bool Highlighted();
  int fDropDownCount = 8;
  bool fFlat = true;
  TCustomImageList* fImages = nullptr;
  TChangeLink fImageChangeLink;
  int fItemIndex = -1;
  std::vector<TqzPopupBoxItem> fInfos;
  std::unique_ptr<TqzComboEditStrings> fItems;
  std::unique_ptr<TqzPopupBox> fList;
  bool fDroppedDown = false, fButtonPressed = false, fListWriting = false, fMouseInside = false;
  String fTextOnEntry;
  TqzCloseUpEvent fOnCloseUp;
  TNotifyEvent fOnDropDown;
};

// --- the standard preview form -------------------------------------------------------------

class TqzfmStdPreview : public TCustomqzPSPreviewWindow {
  DECLARE_CLASS(TqzfmStdPreview, TCustomqzPSPreviewWindow)
 public:
  explicit TqzfmStdPreview(TComponent* AOwner = nullptr);
  ~TqzfmStdPreview() override;
  void AfterConstruction() override;

  bool FlatCtrls() const { return fFlatCtrls; }
  void SetFlatCtrls(bool Value);
  bool LargeBtns() const { return fLargeBtns; }
  void SetLargeBtns(bool Value);
  TqzZoomFactorComboEdit* ZoomBox() const { return fZoomBox; }
  TqzPSSpinEdit* PageBox() const { return fPageBox; }
  TToolBar* ToolBar() const { return fToolBar; }
  TMainMenu* MainMenu() const { return fMainMenu; }
  TPopupMenu* PreviewMenu() const { return fPreviewMenu; }
  TPopupMenu* PrintStylesMenu() const { return fPrintStylesMenu; }
  TPopupMenu* ToolBarMenu() const { return fToolBarMenu; }
  TPopupMenu* ExplorerMenu() const { return fExplorerMenu; }
  // Checks the item of the root's style items whose Tag is the current print
  // style (when the window can offer print styles); the menus call it as they pop up.
  void CheckCurrentPrintStyle(TMenuItem* Root);
  TCustomImageList* SmallImages() const { return fSmallImages; }
  TCustomImageList* LargeImages() const { return fLargeImages; }
  // ilStub: a page (the page chooser's) and a row of pages (the thumbnails menu's).
  TCustomImageList* StubImages() const { return fStubImages; }
  // A tool button or menu item of the form by its name ("tbPrint", "miFileSave", ...); nil when none.
  TToolButton* Button(const String& Name) const;
  TMenuItem* MenuItem(const String& Name) const;

  void AddExplorerContextCommand(TCustomqzPSExplorerContextCommand* ACommand) override;
  void UpdateExplorerContextCommands() override;
  void InitContent() override;
  void UpdateControls() override;
  virtual void ExecuteExplorerCommand(TMenuItem* Item);
  // Applies the zoom box's text (as Enter, a list item or leaving the box does).
  void ApplyZoomBoxText();
  // Applies the page box's value (as Enter or leaving the box does).
  void ApplyPageBoxValue();

 protected:
  void CreateControls() override;
  void AfterPrintReport(bool ShowDialog) override;
  void DoZoomFactorChanged(TCustomqzPreview* Sender) override;
  void DoZoomModeChanged(TCustomqzPreview* Sender) override;
  void LoadStrings() override;
  void StyleListChanged(TObject* Sender) override;
  void LoadFromRegistry(const String& Key) override;
  void SaveToRegistry(const String& Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Activate() override;
  void DoShow() override;

 private:
  void CreateImages();
  void CreateToolBar();
  void CreateMenus();
  void AssignMenuImages();
  void AddLargeImage(int SmallIndex);
  TToolButton* AddButton(const char* Name, int ImageIndex, int Tag, TToolButtonStyle Style, TNotifyEvent Click);
  TMenuItem* AddItem(TMenuItem* Parent, const char* Name, const String& Caption, TShortCut Key, TNotifyEvent Click,
                     int Tag = 0);
  void ApplySizes();
  void UpdatePrintHint();
  void ZoomClick(TObject* Sender);
  void GoClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void PageSetupClick(TObject* Sender);
  void BackgroundClick(TObject* Sender);
  void MultiplePagesClick(TObject* Sender);
  void ShrinkClick(TObject* Sender);
  void DesignClick(TObject* Sender);
  void LoadClick(TObject* Sender);
  void UnloadClick(TObject* Sender);
  void SaveClick(TObject* Sender);
  void CloseClick(TObject* Sender);
  void RebuildClick(TObject* Sender);
  void OptionsClick(TObject* Sender);
  void ViewToggleClick(TObject* Sender);
  void FormatClick(TObject* Sender);
  void HelpClick(TObject* Sender);
  void ExplorerClick(TObject* Sender);
  void ExplorerCommandClick(TObject* Sender);
  void ExplorerTreeMouseUp(TObject*, TMouseButton Button, TShiftState, int, int);
  void ZoomSetupClick(TObject* Sender);
  void ThumbnailsSizeClick(TObject* Sender);
  void ToolBarMenuPopup(TObject*);
  void PreviewMenuPopup(TObject*);
  void PrintStylesPopup(TObject* Sender);
  void ZoomBoxClick(TObject*);
  void ZoomBoxExit(TObject*);
  void ZoomBoxKeyDown(TObject*, Word& Key, TShiftState Shift);
  void ZoomBoxCloseUp(TObject*, bool);
  void PageBoxExit(TObject*);
  void PageBoxKeyPress(TObject*, WideChar& Key);
  void PageBoxButton(TObject*, int Button);
  void TimerTick(TObject*);
  void CenterBox(TWinControl* Box);
  void RunFileCommand(const char* ButtonName, void (TqzfmStdPreview::*Command)());
  bool HoldsFocus(TWinControl* Control) const;
  void ZoomBoxWindowProc(TMessage& Message);

  bool fFlatCtrls = true, fLargeBtns = false;
  TToolBar* fToolBar = nullptr;
  TMainMenu* fMainMenu = nullptr;
  TPopupMenu* fPreviewMenu = nullptr;
  TPopupMenu* fPrintStylesMenu = nullptr;
  TPopupMenu* fThumbnailsMenu = nullptr;
  TPopupMenu* fToolBarMenu = nullptr;
  TPopupMenu* fExplorerMenu = nullptr;
  TPopupMenu* fDesignersMenu = nullptr;
  TCustomImageList* fSmallImages = nullptr;
  TCustomImageList* fStubImages = nullptr;
  TCustomImageList* fLargeImages = nullptr;
  TPanel* fZoomPanel = nullptr;
  TPanel* fPagePanel = nullptr;
  TqzZoomFactorComboEdit* fZoomBox = nullptr;
  TqzPSSpinEdit* fPageBox = nullptr;
  TTimer* fTimer = nullptr;
  std::map<String, TToolButton*> fButtons;
  std::map<String, TMenuItem*> fItems;
  std::vector<TMenuItem*> fExplorerMenuCommands, fExplorerPopupCommands;
  bool fCommandRunning = false;
  TWndMethod fZoomBoxWindowProc;
};

// Unit start-up registers the form as the printer's preview window; shutdown unregisters it.
void qzPSPrVwStdInitialization();
void qzPSPrVwStdFinalization();
