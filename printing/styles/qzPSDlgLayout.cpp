// The dialogs' shared layout helpers.
#include "printing/styles/qzPSDlgLayout.h"

#include "platform/gui/Forms.h"

void ArrangeHelpButton(TForm* Form, int HelpContext, TButton* OK, TButton* Cancel, TButton* Help) {
  const bool help = HelpContext != 0;
  TBorderIcons icons = Form->BorderIcons();
  if (help) icons.Include(biHelp);
  else icons.Exclude(biHelp);
  Form->SetBorderIcons(icons);
  if (help == Help->Visible()) return;
  Help->SetVisible(help);
  if (!help) {
    OK->SetLeft(Cancel->Left());
    Cancel->SetLeft(Help->Left());
  }
}
