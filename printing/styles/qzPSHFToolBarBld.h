// The header and footer function bar: one button per header/footer function
// (its glyph, its hint) and, when asked, an "In&sert AutoText" drop-down
// button whose menu lists the auto-text entries. The page setup dialog's
// header and footer page and the auto-text dialog build their bars with it.
#pragma once

#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Classes.h"

class TqzPSHFToolBarBuilder : public TObject {
  DECLARE_CLASS(TqzPSHFToolBarBuilder, TObject)
 public:
  // Frees the bar's buttons and builds them anew from AFunctions (the
  // function templates with the function objects, GetHFFunctionTemplates):
  // as many buttons as fit into the bar's parent, their glyphs added to
  // AImageList. With AIncludeAutoTextButton a speed button at the left drops
  // a menu of AEntries (each item's Tag its index, OnClick AEntryClick). With
  // ACenter the bar is centred in its parent. The bar shows only while it
  // holds a function button.
  static void Build(TToolBar* AToolBar, TCustomImageList* AImageList, bool ACenter, const TNotifyEvent& AEntryClick,
                    const TNotifyEvent& AFunctionClick, TStrings* AEntries, TStrings* AFunctions,
                    bool AIncludeAutoTextButton);
  // The drop-down button's click: its menu (held in its Tag) below it.
  static void AutoTextButtonClick(TObject* Sender);
  // The shared down-pointing triangle of the drop-down button.
  static TBitmap* DropDownGlyph();
};

void qzPSHFToolBarBldInitialization();
void qzPSHFToolBarBldFinalization();
