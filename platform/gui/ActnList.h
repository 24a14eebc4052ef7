// Actions with the settings their clients show: a caption, a check, an image
// of the action list's images, the enabled and visible states and a hint. A
// client follows its action through an action link, which hands each change
// of the action on to the client while the client's own value still matches
// the action's (the value is "linked").
#pragma once

#include <vector>

#include "platform/gui/ImgList.h"
#include "platform/rtl/Classes.h"

class TCustomAction;

// The actions of a form, with the images their clients show.
class TCustomActionList : public TComponent {
  DECLARE_CLASS(TCustomActionList, TComponent)
 public:
  explicit TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomActionList() override;
  // Not owned; cleared when the image list goes.
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  Integer ActionCount() const { return static_cast<Integer>(fActions.size()); }
  TCustomAction* Actions(Integer Index) const { return fActions.at(static_cast<size_t>(Index)); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TCustomAction;
  std::vector<TCustomAction*> fActions;
  TCustomImageList* fImages = nullptr;
};

class TActionList : public TCustomActionList {
  DECLARE_CLASS(TActionList, TCustomActionList)
 public:
  using TCustomActionList::TCustomActionList;
};

class TActionLink;

// An action whose settings its clients take over. Each setter first tells
// the clients' links (which pass the new value on where it is linked), then
// stores the value and announces the change.
class TCustomAction : public TBasicAction {
  DECLARE_CLASS(TCustomAction, TBasicAction)
 public:
  explicit TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TCustomAction() override;
  // Runs only while enabled.
  bool Execute() override;

  TCustomActionList* ActionList() const { return fActionList; }
  void SetActionList(TCustomActionList* Value);
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return fChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  const String& Hint() const { return fHint; }
  void SetHint(const String& Value);
  // -1: none; an index into the action list's Images.
  Integer ImageIndex() const { return fImageIndex; }
  void SetImageIndex(Integer Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);

 private:
  friend class TCustomActionList;
  // Each client's action link hears the new value first.
  template <class F>
  void TellLinks(F&& ASet);

  TCustomActionList* fActionList = nullptr;
  String fCaption;
  bool fChecked = false;
  bool fEnabled = true;
  String fHint;
  Integer fImageIndex = -1;
  bool fVisible = true;
};

class TAction : public TCustomAction {
  DECLARE_CLASS(TAction, TCustomAction)
 public:
  using TCustomAction::TCustomAction;
};

// The link of a client that shows the settings of a TCustomAction. The base
// links every setting of such an action and passes nothing on; a client's
// link kind answers whether its client's value matches and sets it.
class TActionLink : public TBasicActionLink {
  DECLARE_CLASS(TActionLink, TBasicActionLink)
 public:
  using TBasicActionLink::TBasicActionLink;
  virtual bool IsCaptionLinked() { return IsCustomAction(); }
  virtual bool IsCheckedLinked() { return IsCustomAction(); }
  virtual bool IsEnabledLinked() { return IsCustomAction(); }
  virtual bool IsHintLinked() { return IsCustomAction(); }
  virtual bool IsImageIndexLinked() { return IsCustomAction(); }
  virtual bool IsVisibleLinked() { return IsCustomAction(); }
  virtual bool IsOnExecuteLinked() { return Action() != nullptr; }
  virtual void SetCaption(const String& Value) { (void)Value; }
  virtual void SetChecked(bool Value) { (void)Value; }
  virtual void SetEnabled(bool Value) { (void)Value; }
  virtual void SetHint(const String& Value) { (void)Value; }
  virtual void SetImageIndex(Integer Value) { (void)Value; }
  virtual void SetVisible(bool Value) { (void)Value; }

 protected:
  bool IsCustomAction() const { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
  TCustomAction* CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }
};
