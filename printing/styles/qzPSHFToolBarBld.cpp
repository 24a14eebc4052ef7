// The header and footer function bar builder.
#include "printing/styles/qzPSHFToolBarBld.h"

#include <algorithm>
#include <memory>

#include "foundation/kvClasses.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menus.h"
#include "printing/base/qzPSPopupMan.h"
#include "printing/base/qzPSUtl.h"
#include "printing/styles/qzHFFunctions.h"

static const char* const sqzHFInsertAutoText = "In&sert AutoText";

IMPLEMENT_CLASS(TqzPSHFToolBarBuilder)

namespace {
std::unique_ptr<TBitmap> gDropDownGlyph;
}

TBitmap* TqzPSHFToolBarBuilder::DropDownGlyph() {
  if (!gDropDownGlyph) gDropDownGlyph.reset(CreateMarlettGlyphBitmap(1, 12, 16, 12));
  return gDropDownGlyph.get();
}

void TqzPSHFToolBarBuilder::Build(TToolBar* AToolBar, TCustomImageList* AImageList, bool ACenter,
                                  const TNotifyEvent& AEntryClick, const TNotifyEvent& AFunctionClick,
                                  TStrings* AEntries, TStrings* AFunctions, bool AIncludeAutoTextButton) {
  if (!AToolBar) return;
  while (AToolBar->ControlCount() > 0) delete AToolBar->Controls(0);

  const String caption = LoadLocalizedResString(sqzHFInsertAutoText);
  int dropDownWidth = 0;
  if (AIncludeAutoTextButton) {
    HDC dc = GetDC(nullptr);
    TSize size{};
    GetTextExtentPoint32(dc, caption, &size);
    ReleaseDC(nullptr, dc);
    dropDownWidth = size.cx + 22;
  }

  // The drop-down button comes first, so that the bar lays it out at its left edge.
  if (AIncludeAutoTextButton) {
    auto* button = new TSpeedButton(AToolBar);
    button->SetName("sbtnInsertAutoText");
    button->SetParent(AToolBar);
    button->SetBounds(0, 0, dropDownWidth, AToolBar->ButtonHeight());
    button->SetCaption(caption);
    button->SetLayout(blGlyphRight);
    button->SetGlyph(DropDownGlyph());
    auto* menu = new TPopupMenu(button);
    for (int i = 0; AEntries && i < AEntries->Count(); ++i) {
      auto* item = new TMenuItem(menu);
      item->SetCaption(AEntries->Strings(i));
      item->SetTag(i);
      item->SetOnClick(AEntryClick);
      menu->Items()->Add(item);
    }
    button->SetTag(MakeTagFromObject(menu));
    button->SetOnClick(TNotifyEvent(&TqzPSHFToolBarBuilder::AutoTextButtonClick));
  }

  int buttons = 0;
  const int count = AFunctions ? AFunctions->Count() : 0;
  if (count > 0) {
    if (AImageList) {
      AImageList->SetAllocBy(count);
      for (int i = 0; i < count; ++i) {
        auto* function = dynamic_cast<TqzHFCustomFunction*>(AFunctions->Objects(i));
        TBitmap* glyph = function ? function->Glyph() : nullptr;
        if (glyph && !glyph->Empty()) AImageList->AddMasked(glyph, glyph->Canvas()->Pixels(0, glyph->Height() - 1));
      }
      AToolBar->SetImages(AImageList);
    }
    const int buttonWidth = std::max(1, AToolBar->ButtonWidth());
    const int parentWidth = AToolBar->Parent() ? AToolBar->Parent()->ClientWidth() : AToolBar->Width();
    int width = count * buttonWidth + dropDownWidth + 4;
    buttons = count;
    if (width > parentWidth - 4) {
      buttons = std::max(0, (parentWidth - dropDownWidth - 8) / buttonWidth);
      width = buttonWidth * buttons + dropDownWidth + 4;
    }
    AToolBar->SetWidth(width);
    if (ACenter) AToolBar->SetLeft((parentWidth - width) / 2);
    for (int i = 0; i < buttons; ++i) {
      auto* button = new TToolButton(AToolBar);
      button->SetParent(AToolBar);
      button->SetTag(i);
      button->SetImageIndex(i);
      if (auto* function = dynamic_cast<TqzHFCustomFunction*>(AFunctions->Objects(i))) button->SetHint(function->Hint());
      button->SetOnClick(AFunctionClick);
    }
  }
  AToolBar->SetVisible(buttons > 0);
}

void TqzPSHFToolBarBuilder::AutoTextButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TControl*>(Sender);
  if (!button) return;
  auto* menu = dynamic_cast<TPopupMenu*>(TagToObject(button->Tag()));
  if (!menu) return;
  const TPoint p = button->ClientToScreen(TPoint(0, button->Height()));
  PSPopupMenuController()->Popup(p.X, p.Y, menu, button);
}

void qzPSHFToolBarBldInitialization() { TqzPSHFToolBarBuilder::DropDownGlyph(); }
void qzPSHFToolBarBldFinalization() { gDropDownGlyph.reset(); }
