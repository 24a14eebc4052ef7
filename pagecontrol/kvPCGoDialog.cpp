#include "pagecontrol/kvPCGoDialog.h"

#include <algorithm>

#include "foundation/kvControls.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TkvPCGoDialog)

TkvPCGoDialog::TkvPCGoDialog(TkvCustomTabControl* AControl) : TPopupMenu(nullptr), fControl(AControl) {}

std::vector<TkvPCGoDialog::TEntry> TkvPCGoDialog::BuildEntries(TkvCustomTabControl* AControl, bool ASort) {
  std::vector<TEntry> entries;
  TkvVisibleTabList* visible = AControl->VisibleTabs();
  for (Integer v = 0; v < visible->Count(); ++v) {
    TkvTab* tab = visible->GetTab(v);
    if (tab->GetRealEnabled()) entries.push_back({tab->Caption(), tab->Index()});
  }
  if (ASort)
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
      return AnsiCompareText(RemoveAccelChars(a.Caption), RemoveAccelChars(b.Caption)) < 0;
    });
  return entries;
}

bool TkvPCGoDialog::Show(const TPoint& AScreenPos, bool ASort) {
  Items()->Clear();
  for (const TEntry& entry : BuildEntries(fControl, ASort)) {
    auto* item = new TMenuItem(this);
    item->SetCaption(entry.Caption);
    item->SetTag(entry.TabIndex);
    item->SetOnClick(TNotifyEvent(this, &TkvPCGoDialog::ItemClick));
    Items()->Add(item);
  }
  fChosen = -1;
  Popup(AScreenPos.X, AScreenPos.Y);
  const Integer chosen = fChosen;
  Items()->Clear();
  if (chosen == -1) return false;
  // The handler may free the control and this dialog with it.
  if (fOnSelect) {
    const TkvPCGoDialogSelectEvent handler = fOnSelect;
    handler(this, chosen);
  }
  return true;
}

void TkvPCGoDialog::ItemClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) fChosen = Integer(item->Tag());
}
