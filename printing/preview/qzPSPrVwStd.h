// The standard preview form's unit. Here: the zoom box of its tool bar, an
// edit with a drop-down button and a list of its own whose entries carry an
// image and an enabled state (the page counts a short report cannot fill are
// disabled).
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/StdCtrls.h"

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
  void FollowText();
  bool HandleKey(TMessage& Message);
  void NCPaint();
  void RedrawFrame();
  bool Highlighted();
  int fDropDownCount = 8;
  bool fFlat = true;
  TCustomImageList* fImages = nullptr;
  int fItemIndex = -1;
  std::vector<TqzPopupBoxItem> fInfos;
  std::unique_ptr<TqzComboEditStrings> fItems;
  std::unique_ptr<TqzPopupBox> fList;
  bool fDroppedDown = false, fButtonPressed = false, fListWriting = false, fMouseInside = false;
  String fTextOnEntry;
  TqzCloseUpEvent fOnCloseUp;
  TNotifyEvent fOnDropDown;
};
