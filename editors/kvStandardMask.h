// The standard mask: a fixed-position input mask such as «(99) 00-00;0;_». The
// mask text is parsed into one item per character position: literal positions
// hold a fixed character, the others take a class of characters and may
// convert their case. Positions count characters, not bytes.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/System.h"

class TkvStandardMaskCustomItem {
 public:
  virtual ~TkvStandardMaskCustomItem() = default;
  // Whether the character fits the position; a many-item converts it in place.
  virtual bool Fits(char32_t& ACh) const = 0;
};

class TkvStandardMaskLiteralItem : public TkvStandardMaskCustomItem {
 public:
  explicit TkvStandardMaskLiteralItem(char32_t ACh) : fChar(ACh) {}
  bool Fits(char32_t& ACh) const override { return ACh == fChar; }
  char32_t Char() const { return fChar; }

 private:
  char32_t fChar;
};

// Case control: 0 upper case, 1 lower case, 2 as typed.
enum TkvStandardMaskCaseControl : Byte { smcUpper, smcLower, smcNone };

class TkvStandardMaskManyItem : public TkvStandardMaskCustomItem {
 public:
  TkvStandardMaskManyItem(TkvStandardMaskCaseControl ACaseControl, bool AOptional)
      : fCaseControl(ACaseControl), fOptional(AOptional) {}
  bool Fits(char32_t& ACh) const final;
  TkvStandardMaskCaseControl CaseControl() const { return fCaseControl; }
  bool Optional() const { return fOptional; }

 protected:
  virtual bool Takes(char32_t ACh) const = 0;

 private:
  TkvStandardMaskCaseControl fCaseControl;
  bool fOptional;
};

#define KV_STANDARD_MASK_ITEM(Cls)                                  \
  class Cls : public TkvStandardMaskManyItem {                      \
   public:                                                          \
    using TkvStandardMaskManyItem::TkvStandardMaskManyItem;         \
                                                                    \
   protected:                                                       \
    bool Takes(char32_t ACh) const override;                        \
  };
KV_STANDARD_MASK_ITEM(TkvStandardMaskAlphaItem)         // 'L', 'l': a Latin letter
KV_STANDARD_MASK_ITEM(TkvStandardMaskAlphaNumericItem)  // 'A', 'a': a Latin letter or a digit
KV_STANDARD_MASK_ITEM(TkvStandardMaskASCIIItem)         // 'C', 'c': any character
KV_STANDARD_MASK_ITEM(TkvStandardMaskNumericItem)       // '0', '9': a digit
KV_STANDARD_MASK_ITEM(TkvStandardMaskNumericSymbolItem) // '#': a digit, '+' or '-'
#undef KV_STANDARD_MASK_ITEM

class TkvStandardMask {
 public:
  TkvStandardMask() = default;
  void SetMaskText(const String& AMask);
  void ClearMask();
  // Lays the text out over the positions.
  void FormatText(String& AText, bool AUseConverted = true, bool ATextHasLiterals = true) const;
  // The value of a laid-out text.
  void ValueText(String& AText) const;
  // Whether a laid-out text fills the mask; may convert its case.
  bool IsTextValid(String& AText) const;
  String EmptyValue() const;
  String EmptyText() const;

  int ItemCount() const { return static_cast<int>(fItems.size()); }
  const TkvStandardMaskCustomItem* Items(int Index) const { return fItems.at(static_cast<size_t>(Index)).get(); }
  char32_t Blank() const { return fBlank; }
  bool Leading() const { return fLeading; }
  bool SaveLiterals() const { return fSaveLiterals; }
  const String& MaskText() const { return fMaskText; }

 private:
  bool IsLiteral(size_t i) const;
  bool IsBlankChar(char32_t c) const { return c == fBlank || c == ' '; }

  char32_t fBlank = '_';
  std::vector<std::unique_ptr<TkvStandardMaskCustomItem>> fItems;
  bool fLeading = false;
  bool fSaveLiterals = true;
  String fMaskText;
};
