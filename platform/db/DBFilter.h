// The filter-expression language of table filters, parsed once and evaluated client-side on
// the field values of one record at a time.
//
//   expression := term { OR term }          term := factor { AND factor }
//   factor     := NOT factor | "(" expression ")" | operand IS [NOT] NULL | operand op operand
//   op         := = | <> | < | > | <= | >=
//   operand    := field | 'text' (with '' for a quote) | number
//   field      := Name | [any name] | "any name"
//
// Keywords are case-insensitive. A comparison needs at least one field. A text ending in '*'
// compared with = or <> matches every value that starts with the text before it (unless
// foNoPartialCompare). Text compares with the platform's collation, without case under
// foCaseInsensitive. A literal compared with a number, date or Boolean field is read as that
// kind (dates by the settings' date format). A comparison with a null value is false; IS NULL
// tests for it. An empty expression matches every record. Parentheses and NOT nest at most 200
// deep (deeper raises EDatabaseError); chains of OR and AND terms may be of any length.
#pragma once

#include "platform/db/DB.h"

#include <functional>
#include <memory>
#include <vector>

class TFilterExpression {
 public:
  // Gives the value of a field of the record being tested; raises for an unknown field.
  using TFieldValueFunc = std::function<Variant(const String& FieldName)>;

  // Raises EDatabaseError when the text is not a well-formed expression.
  explicit TFilterExpression(const String& Text, TFilterOptions Options = {});
  ~TFilterExpression();
  TFilterExpression(TFilterExpression&& Other) noexcept;
  TFilterExpression& operator=(TFilterExpression&& Other) noexcept;
  TFilterExpression(const TFilterExpression&) = delete;
  TFilterExpression& operator=(const TFilterExpression&) = delete;

  // Raises EDatabaseError when a literal cannot be read as the kind of the field it meets.
  bool Evaluate(const TFieldValueFunc& ValueOf) const;
  // The fields the expression names, each once, in order of appearance.
  const std::vector<String>& FieldNames() const { return fFieldNames; }
  bool IsEmpty() const { return !fRoot; }
  TFilterOptions Options() const { return fOptions; }

  struct TNode;

 private:
  std::unique_ptr<TNode> fRoot;
  std::vector<String> fFieldNames;
  TFilterOptions fOptions;
};
