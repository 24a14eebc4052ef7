// Parser and evaluator of filter expressions: a tokenizer, a recursive-descent parser into a
// small tree, and comparisons that read each literal as the kind of the field it meets.
//
// A chain of terms joined by OR (or factors joined by AND) becomes one node with a list of
// operands, so that a long chain is no deeper than a short one; only parentheses and NOT
// nest, and their depth is capped. Parsing, evaluating and freeing the tree therefore never
// recurse deeper than the cap, whatever the length of the text.
#include "platform/db/DBFilter.h"

#include "platform/db/DBConsts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

using namespace DBConsts;

namespace {

enum class TokKind { End, Name, Text, Number, LParen, RParen, Op, And, Or, Not, Is, Null };

struct Token {
  TokKind kind = TokKind::End;
  String text;  // names and texts without their quotes; operators as written
};

bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '$' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '.'; }

String Describe(const Token& t) { return t.kind == TokKind::End ? String("end of expression") : "'" + t.text + "'"; }

std::vector<Token> Tokenize(const String& s) {
  std::vector<Token> out;
  size_t i = 0;
  const size_t n = s.size();
  auto lastAllowsSign = [&out] {
    if (out.empty()) return true;
    TokKind k = out.back().kind;
    return k == TokKind::Op || k == TokKind::LParen || k == TokKind::And || k == TokKind::Or || k == TokKind::Not;
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c <= ' ') {
      ++i;
      continue;
    }
    Token t;
    if (c == '\'') {
      String text;
      size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        if (s[j] == '\'') {
          if (j + 1 < n && s[j + 1] == '\'') {
            text.push_back('\'');
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        text.push_back(s[j++]);
      }
      if (!closed) DatabaseError(SExprUnterminatedString);
      t = {TokKind::Text, text};
      i = j;
    } else if (c == '[' || c == '"') {
      char close = c == '[' ? ']' : '"';
      size_t j = s.find(close, i + 1);
      if (j == String::npos) DatabaseError(SExprUnterminatedName);
      t = {TokKind::Name, s.substr(i + 1, j - i - 1)};
      if (Trim(t.text).empty()) DatabaseErrorFmt(SExprExpected, {"field name", Describe({TokKind::Op, s.substr(i, j - i + 1)})});
      i = j + 1;
    } else if (std::isdigit(c) || ((c == '-' || c == '+') && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])) && lastAllowsSign()) ||
               (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t j = i + 1;
      while (j < n && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
          j = k;
          while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        }
      }
      if (j < n && IsNameStart(static_cast<unsigned char>(s[j])))
        DatabaseErrorFmt(SExprInvalidChar, {s.substr(j, Utf8CharSize(s, j))});
      t = {TokKind::Number, s.substr(i, j - i)};
      if (std::count(t.text.begin(), t.text.end(), '.') > 1) DatabaseErrorFmt(SExprExpected, {"number", Describe(t)});
      i = j;
    } else if (IsNameStart(c)) {
      size_t j = i + 1;
      while (j < n && IsNameChar(static_cast<unsigned char>(s[j]))) ++j;
      String word = s.substr(i, j - i);
      String upper = UpperCase(word);
      TokKind kind = TokKind::Name;
      if (upper == "AND") kind = TokKind::And;
      else if (upper == "OR") kind = TokKind::Or;
      else if (upper == "NOT") kind = TokKind::Not;
      else if (upper == "IS") kind = TokKind::Is;
      else if (upper == "NULL") kind = TokKind::Null;
      t = {kind, word};
      i = j;
    } else if (c == '(') {
      t = {TokKind::LParen, "("};
      ++i;
    } else if (c == ')') {
      t = {TokKind::RParen, ")"};
      ++i;
    } else if (c == '=') {
      t = {TokKind::Op, "="};
      ++i;
    } else if (c == '<') {
      if (i + 1 < n && (s[i + 1] == '>' || s[i + 1] == '=')) {
        t = {TokKind::Op, s.substr(i, 2)};
        i += 2;
      } else {
        t = {TokKind::Op, "<"};
        ++i;
      }
    } else if (c == '>') {
      if (i + 1 < n && s[i + 1] == '=') {
        t = {TokKind::Op, ">="};
        i += 2;
      } else {
        t = {TokKind::Op, ">"};
        ++i;
      }
    } else {
      DatabaseErrorFmt(SExprInvalidChar, {s.substr(i, Utf8CharSize(s, i))});
    }
    out.push_back(std::move(t));
  }
  out.push_back({TokKind::End, String()});
  return out;
}

enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge };

struct Operand {
  bool isField = false;
  String name;       // field name
  bool isText = false;
  String text;       // the literal as written (without quotes, and without a partial '*')
  bool partial = false;
};

}  // namespace

struct TFilterExpression::TNode {
  enum class Kind { And, Or, Not, Compare, IsNull };
  Kind kind = Kind::Compare;
  std::vector<std::unique_ptr<TNode>> operands;  // of And and Or (two or more) and of Not (one)
  CmpOp op = CmpOp::Eq;
  Operand a, b;
  bool negated = false;  // IS NOT NULL
};

namespace {

using TNode = TFilterExpression::TNode;

class Parser {
 public:
  Parser(std::vector<Token> tokens, TFilterOptions options, std::vector<String>& names)
      : fTokens(std::move(tokens)), fOptions(options), fNames(names) {}

  // How deep parentheses and NOT may nest.
  static constexpr int kMaxDepth = 200;

  std::unique_ptr<TNode> Parse() {
    auto root = Expression();
    if (Peek().kind != TokKind::End) DatabaseErrorFmt(SExprTrailing, {Describe(Peek())});
    return root;
  }

 private:
  const Token& Peek() const { return fTokens[fPos]; }
  Token Take() { return fTokens[fPos++]; }

  // One operand, or a node of the given kind over every operand of the chain.
  template <class F>
  std::unique_ptr<TNode> Chain(TNode::Kind kind, TokKind joiner, F&& operand) {
    auto first = operand();
    if (Peek().kind != joiner) return first;
    auto node = std::make_unique<TNode>();
    node->kind = kind;
    node->operands.push_back(std::move(first));
    while (Peek().kind == joiner) {
      Take();
      node->operands.push_back(operand());
    }
    return node;
  }

  std::unique_ptr<TNode> Expression() { return Chain(TNode::Kind::Or, TokKind::Or, [this] { return Term(); }); }

  std::unique_ptr<TNode> Term() { return Chain(TNode::Kind::And, TokKind::And, [this] { return Factor(); }); }

  std::unique_ptr<TNode> Factor() {
    if (++fDepth > kMaxDepth) DatabaseErrorFmt(SExprExpected, {"a shallower expression", Describe(Peek())});
    std::unique_ptr<TNode> result;
    if (Peek().kind == TokKind::Not) {
      Take();
      result = std::make_unique<TNode>();
      result->kind = TNode::Kind::Not;
      result->operands.push_back(Factor());
    } else if (Peek().kind == TokKind::LParen) {
      Take();
      result = Expression();
      if (Peek().kind != TokKind::RParen) DatabaseErrorFmt(SExprExpected, {"')'", Describe(Peek())});
      Take();
    } else {
      result = Comparison();
    }
    --fDepth;
    return result;
  }

  Operand ReadOperand() {
    Token t = Take();
    Operand o;
    switch (t.kind) {
      case TokKind::Name:
        o.isField = true;
        o.name = t.text;
        if (fSeen.insert(t.text).second) fNames.push_back(t.text);
        break;
      case TokKind::Text:
        o.isText = true;
        o.text = t.text;
        if (!fOptions.Contains(foNoPartialCompare) && !o.text.empty() && o.text.back() == '*') {
          o.partial = true;
          o.text.pop_back();
        }
        break;
      case TokKind::Number:
        o.text = t.text;
        break;
      default:
        DatabaseErrorFmt(SExprExpected, {"field name or value", Describe(t)});
    }
    return o;
  }

  std::unique_ptr<TNode> Comparison() {
    auto node = std::make_unique<TNode>();
    node->a = ReadOperand();
    if (Peek().kind == TokKind::Is) {
      Take();
      if (Peek().kind == TokKind::Not) {
        Take();
        node->negated = true;
      }
      if (Peek().kind != TokKind::Null) DatabaseErrorFmt(SExprExpected, {"NULL", Describe(Peek())});
      Take();
      if (!node->a.isField) DatabaseErrorFmt(SExprNoField, {"IS NULL"});
      node->kind = TNode::Kind::IsNull;
      return node;
    }
    Token op = Take();
    if (op.kind != TokKind::Op) DatabaseErrorFmt(SExprExpected, {"comparison operator", Describe(op)});
    static const std::pair<const char*, CmpOp> ops[] = {{"=", CmpOp::Eq},  {"<>", CmpOp::Ne}, {"<", CmpOp::Lt},
                                                         {">", CmpOp::Gt},  {"<=", CmpOp::Le}, {">=", CmpOp::Ge}};
    for (const auto& [text, value] : ops)
      if (op.text == text) node->op = value;
    node->b = ReadOperand();
    if (!node->a.isField && !node->b.isField) DatabaseErrorFmt(SExprNoField, {op.text});
    node->kind = TNode::Kind::Compare;
    return node;
  }

  struct TSameText {
    bool operator()(const String& a, const String& b) const { return AnsiCompareText(a, b) < 0; }
  };

  std::vector<Token> fTokens;
  size_t fPos = 0;
  int fDepth = 0;
  TFilterOptions fOptions;
  std::vector<String>& fNames;
  std::set<String, TSameText> fSeen;  // the names in fNames, each once whatever its case
};

// ---------------------------------------------------------------------------
// Evaluation
// ---------------------------------------------------------------------------

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

bool Holds(CmpOp op, int c) {
  switch (op) {
    case CmpOp::Eq: return c == 0;
    case CmpOp::Ne: return c != 0;
    case CmpOp::Lt: return c < 0;
    case CmpOp::Gt: return c > 0;
    case CmpOp::Le: return c <= 0;
    case CmpOp::Ge: return c >= 0;
  }
  return false;
}

CmpOp Mirror(CmpOp op) {
  switch (op) {
    case CmpOp::Lt: return CmpOp::Gt;
    case CmpOp::Gt: return CmpOp::Lt;
    case CmpOp::Le: return CmpOp::Ge;
    case CmpOp::Ge: return CmpOp::Le;
    default: return op;
  }
}

bool ReadNumber(const String& text, double& value) {
  Extended e;
  if (TryStrToFloat(text, e)) {
    value = static_cast<double>(e);
    return true;
  }
  TFormatSettings dot = FormatSettings();
  dot.DecimalSeparator = '.';
  if (TryStrToFloat(text, e, dot)) {
    value = static_cast<double>(e);
    return true;
  }
  return false;
}

[[noreturn]] void BadValue(const Operand& literal, const String& field) {
  DatabaseErrorFmt(SExprBadValue, {literal.text + (literal.partial ? "*" : ""), field});
}

int CompareTexts(const String& value, const String& key, bool caseless) {
  int c = caseless ? AnsiCompareText(value, key) : AnsiCompareStr(value, key);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A field's value against a literal.
bool CompareWithLiteral(const Variant& value, CmpOp op, const Operand& literal, const String& field,
                        TFilterOptions options) {
  const bool caseless = options.Contains(foCaseInsensitive);
  TVarType type = VarType(value) & varTypeMask;
  if (VarIsStr(value) || VarIsBytes(value)) {
    String text = VarToStr(value);
    if (literal.partial && (op == CmpOp::Eq || op == CmpOp::Ne)) {
      String head = Utf8Copy(text, 0, Utf8Length(literal.text));
      bool starts = CompareTexts(head, literal.text, caseless) == 0;
      return op == CmpOp::Eq ? starts : !starts;
    }
    return Holds(op, CompareTexts(text, literal.text, caseless));
  }
  if (type == varDate || VarIsSQLTimeStamp(value)) {
    TDateTime date = 0;
    if (!literal.isText) BadValue(literal, field);
    if (!TryStrToDateTime(literal.text, date)) BadValue(literal, field);
    return Holds(op, Sign(VarToDateTime(value) - date));
  }
  if (type == varBoolean) {
    bool flag = false;
    if (!TryStrToBool(literal.text, flag)) BadValue(literal, field);
    int a = value.AsBoolean() ? 1 : 0, b = flag ? 1 : 0;
    return Holds(op, a - b);
  }
  if (VarIsNumeric(value) || VarIsFMTBcd(value)) {
    double number = 0;
    if (!ReadNumber(literal.text, number)) BadValue(literal, field);
    return Holds(op, Sign(value.AsDouble() - number));
  }
  BadValue(literal, field);
}

bool EvalCompare(const TNode& node, const TFilterExpression::TFieldValueFunc& valueOf, TFilterOptions options) {
  if (node.a.isField && node.b.isField) {
    Variant a = valueOf(node.a.name), b = valueOf(node.b.name);
    if (VarIsClear(a) || VarIsNull(a) || VarIsClear(b) || VarIsNull(b)) return false;
    if ((VarIsStr(a) || VarIsBytes(a)) && (VarIsStr(b) || VarIsBytes(b)))
      return Holds(node.op, CompareTexts(VarToStr(a), VarToStr(b), options.Contains(foCaseInsensitive)));
    try {
      switch (VarCompareValue(a, b)) {
        case vrEqual: return Holds(node.op, 0);
        case vrLessThan: return Holds(node.op, -1);
        case vrGreaterThan: return Holds(node.op, 1);
        default: return node.op == CmpOp::Ne;
      }
    } catch (const EVariantError&) {
      DatabaseErrorFmt(SExprBadValue, {node.a.name, node.b.name});
    }
  }
  const Operand& field = node.a.isField ? node.a : node.b;
  const Operand& literal = node.a.isField ? node.b : node.a;
  CmpOp op = node.a.isField ? node.op : Mirror(node.op);
  Variant value = valueOf(field.name);
  if (VarIsClear(value) || VarIsNull(value)) return false;
  return CompareWithLiteral(value, op, literal, field.name, options);
}

bool Eval(const TNode& node, const TFilterExpression::TFieldValueFunc& valueOf, TFilterOptions options) {
  switch (node.kind) {
    case TNode::Kind::And:
      return std::all_of(node.operands.begin(), node.operands.end(),
                         [&](const auto& operand) { return Eval(*operand, valueOf, options); });
    case TNode::Kind::Or:
      return std::any_of(node.operands.begin(), node.operands.end(),
                         [&](const auto& operand) { return Eval(*operand, valueOf, options); });
    case TNode::Kind::Not: return !Eval(*node.operands.front(), valueOf, options);
    case TNode::Kind::IsNull: {
      Variant value = valueOf(node.a.name);
      bool isNull = VarIsClear(value) || VarIsNull(value);
      return node.negated ? !isNull : isNull;
    }
    case TNode::Kind::Compare: return EvalCompare(node, valueOf, options);
  }
  return false;
}

}  // namespace

TFilterExpression::TFilterExpression(const String& Text, TFilterOptions Options) : fOptions(Options) {
  if (Trim(Text).empty()) return;
  fRoot = Parser(Tokenize(Text), Options, fFieldNames).Parse();
}

TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression&& Other) noexcept = default;
TFilterExpression& TFilterExpression::operator=(TFilterExpression&& Other) noexcept = default;

bool TFilterExpression::Evaluate(const TFieldValueFunc& ValueOf) const {
  if (!fRoot) return true;
  return Eval(*fRoot, ValueOf, fOptions);
}
