#include "platform/gui/ActnList.h"

#include <algorithm>

IMPLEMENT_CLASS(TCustomActionList)
IMPLEMENT_CLASS(TActionList)
IMPLEMENT_CLASS(TCustomAction)
IMPLEMENT_CLASS(TAction)
IMPLEMENT_CLASS(TActionLink)

TCustomActionList::~TCustomActionList() {
  for (TCustomAction* action : fActions) action->fActionList = nullptr;
  fActions.clear();
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (fImages == Value) return;
  if (fImages) fImages->RemoveFreeNotification(this);
  fImages = Value;
  if (fImages) fImages->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fImages) fImages = nullptr;
}

TCustomAction::~TCustomAction() { SetActionList(nullptr); }

bool TCustomAction::Execute() { return fEnabled && TBasicAction::Execute(); }

void TCustomAction::SetActionList(TCustomActionList* Value) {
  if (fActionList == Value) return;
  if (fActionList) {
    auto& list = fActionList->fActions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  fActionList = Value;
  if (fActionList) fActionList->fActions.push_back(this);
  Change();
}

template <class F>
void TCustomAction::TellLinks(F&& ASet) {
  // A client's handler may leave the action meanwhile.
  std::vector<TBasicActionLink*> clients;
  for (Integer i = 0; i < ClientCount(); ++i) clients.push_back(Clients(i));
  for (TBasicActionLink* client : clients) {
    bool stillLinked = false;
    for (Integer i = 0; i < ClientCount() && !stillLinked; ++i) stillLinked = Clients(i) == client;
    if (auto* link = stillLinked ? dynamic_cast<TActionLink*>(client) : nullptr) ASet(link);
  }
}

void TCustomAction::SetCaption(const String& Value) {
  if (fCaption == Value) return;
  TellLinks([&](TActionLink* link) { link->SetCaption(Value); });
  fCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  if (fChecked == Value) return;
  TellLinks([&](TActionLink* link) { link->SetChecked(Value); });
  fChecked = Value;
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  TellLinks([&](TActionLink* link) { link->SetEnabled(Value); });
  fEnabled = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (fHint == Value) return;
  TellLinks([&](TActionLink* link) { link->SetHint(Value); });
  fHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(Integer Value) {
  if (fImageIndex == Value) return;
  TellLinks([&](TActionLink* link) { link->SetImageIndex(Value); });
  fImageIndex = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (fVisible == Value) return;
  TellLinks([&](TActionLink* link) { link->SetVisible(Value); });
  fVisible = Value;
  Change();
}
