// What the text editor tests share: text properties whose editing style a
// test sets (the styles the combo boxes answer: must match an item, fixed list).
#pragma once

#include "editors/kvTextEdit.h"

class TStyledTextProperties : public TkvTextEditProperties {
  DECLARE_CLASS(TStyledTextProperties, TkvTextEditProperties)
 public:
  using TkvTextEditProperties::TkvTextEditProperties;
  Byte Style = kvesFreeText;
  Byte GetEditingStyle() override { return Style; }
};
inline IMPLEMENT_CLASS(TStyledTextProperties)
