// The page control as a dock site: each docked window gets a page of its own,
// captioned with the first line of its caption, and leaves with it.
#include "pagecontrol/kvPC.h"

#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/WinUser.h"

namespace {

// The text up to its first line break.
String FirstLine(const String& AText) { return AText.substr(0, AText.find_first_of("\r\n")); }

}  // namespace

TkvTabSheet* TkvPageControl::PageOfClient(TControl* AClient) const {
  for (TkvTabSheet* page : fPages)
    if (AClient && AClient->Parent() == page) return page;
  return nullptr;
}

TControl* TkvPageControl::DockedClientOf(TkvTabSheet* APage) const {
  if (!APage) return nullptr;
  for (int i = 0; i < DockClientCount(); ++i)
    if (DockClients(i)->Parent() == APage) return DockClients(i);
  return nullptr;
}

void TkvPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  TkvCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
  // A window already in one of the pages docks no second time.
  CanDock = CanDock && !PageOfClient(Client);
}

void TkvPageControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TkvCustomTabControl::DockOver(Source, X, Y, State, Accept);
  // The dock rectangle is the whole page control.
  const TPoint o = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
  Source->SetDockRect(TRect(o.X, o.Y, o.X + Width(), o.Y + Height()));
}

void TkvPageControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  TWeakRef<TkvPageControl> alive(this);
  if (DockClientToNewPage(Source) >= 0 && alive && OnDockDrop()) OnDockDrop()(this, Source, X, Y);
}

Integer TkvPageControl::DockClientToNewPage(TDragDockObject* ADockObject) {
  TControl* client = ADockObject->Control();
  if (!client) return -1;
  if (TkvTabSheet* page = PageOfClient(client)) {
    // Docked again: its page goes last, and stays.
    if (fUndockPage == page) fUndockPage = nullptr;
    client->SetAlign(alClient);
    page->SetPageIndex(PageCount() - 1);
    return page->PageIndex();
  }
  auto* page = new TkvTabSheet(this);
  fNewDockSheet = page;
  try {
    if (auto* form = dynamic_cast<TCustomForm*>(client)) page->SetCaption(FirstLine(form->Caption()));
    page->SetPageControl(this);
    client->SetParent(page);
  } catch (...) {
    fNewDockSheet = nullptr;
    delete page;
    throw;
  }
  fNewDockSheet = nullptr;
  client->SetAlign(alClient);
  page->SetTabVisible(client->Visible());
  if (client->Visible()) SetActivePage(page);
  return page->PageIndex();
}

bool TkvPageControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  return TkvCustomTabControl::DoUnDock(NewTarget, Client) && UndockClientFromPage(NewTarget, Client);
}

bool TkvPageControl::UndockClientFromPage(TWinControl*, TControl* AClient) {
  fUndockPage = PageOfClient(AClient);
  AClient->SetAlign(alNone);
  return true;
}

void TkvPageControl::DoRemoveDockClient(TControl*) {
  if (!fUndockPage || IsDestroying()) return;
  TkvTabSheet* page = fUndockPage;
  fUndockPage = nullptr;
  TWeakRef<TkvTabSheet> alive(page);
  if (page == fActivePage) SelectNextPage(true);
  if (alive) delete page;
}

void TkvPageControl::DockNotification(TControl* Client, UINT Msg) {
  TkvTabSheet* page = PageOfClient(Client);
  if (!page) return;
  if (Msg == CM_TEXTCHANGED) page->SetCaption(FirstLine(Client->Text()));
  else if (Msg == CM_VISIBLECHANGED) page->SetTabVisible(Client->Visible());
}

void TkvPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWeakRef<TkvPageControl> alive(this);
  TkvCustomTabControl::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || Shift.Contains(ssDouble) || IsDesigning()) return;
  // A press on the tab of a docked window's page drags the window once the
  // mouse goes past the threshold (a double click on the tab floats it).
  fDockDragClient.Reset();
  const Integer v = GetVisibleTabIndexAt(X, Y);
  if (v == -1) return;
  if (TControl* client = DockedClientOf(fPages[size_t(VisibleTabs()->GetTab(v)->Index())]);
      client && client->DragKind() == dkDock) {
    fDockDragClient.Reset(client);
    fDockDragFrom = TPoint(X, Y);
  }
}

void TkvPageControl::MouseMove(TShiftState Shift, int X, int Y) {
  TWeakRef<TkvPageControl> alive(this);
  TkvCustomTabControl::MouseMove(Shift, X, Y);
  if (!alive || !fDockDragClient) return;
  const int threshold = Mouse ? Mouse->DragThreshold() : 5;
  if (!Shift.Contains(ssLeft)) {
    fDockDragClient.Reset();
  } else if (std::abs(X - fDockDragFrom.X) >= threshold || std::abs(Y - fDockDragFrom.Y) >= threshold) {
    TControl* client = fDockDragClient.Get();
    fDockDragClient.Reset();
    client->BeginDrag(true);
  }
}

void TkvPageControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  fDockDragClient.Reset();
  TkvCustomTabControl::MouseUp(Button, Shift, X, Y);
}

void TkvPageControl::DblClick() {
  TWeakRef<TkvPageControl> alive(this);
  TkvCustomTabControl::DblClick();
  if (!alive || IsDesigning()) return;
  TPoint p;
  GetCursorPos(p);
  p = ScreenToClient(p);
  const Integer v = GetVisibleTabIndexAt(p.X, p.Y);
  if (v == -1) return;
  // A double click on its tab floats the docked window.
  if (TControl* client = DockedClientOf(fPages[size_t(VisibleTabs()->GetTab(v)->Index())])) {
    fDockDragClient.Reset();
    client->ManualDock(nullptr, nullptr, alNone);
  }
}
