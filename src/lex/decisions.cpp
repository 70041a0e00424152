#include "lex/decisions.h"

#include <limits>

#include "base/char_class.h"
#include "lex/byte_scan.h"

namespace dclsift {

namespace {

// An integer as the preprocessor computes it, of one of its two types: the
// signed or the unsigned one of 64 bits. An operand of both types converts
// to the unsigned one. The value that "?:" picks beside an unknown one may
// be of either type, as the unknown one's type decides: an operation whose
// result the types tell apart is then known only when both give the same.
enum class Signedness : unsigned char { is_signed, is_unsigned, either };

struct Number {
  std::uint64_t bits = 0;
  Signedness sign = Signedness::is_signed;
};

// A value of the evaluation: a number, or nothing when it is unknown.
using Value = std::optional<Number>;

constexpr Number signed_number(std::int64_t value) noexcept {
  return {static_cast<std::uint64_t>(value), Signedness::is_signed};
}

// 1 or 0, as a comparison or a logical operator gives it.
constexpr Number truth_number(bool value) noexcept {
  return signed_number(value ? 1 : 0);
}

// A decimal, octal or hexadecimal literal with "u" and "l" suffixes: of the
// unsigned type with a "u", or when it is too large for the signed one. A
// literal that does not fit in 64 bits is unknown.
Value number(std::string_view text) noexcept {
  unsigned base = 10;
  std::size_t at = 0;
  if (text.size() > 1 && text[0] == '0') {
    if (text[1] == 'x' || text[1] == 'X') {
      base = 16;
      at = 2;
    } else {
      base = 8;
      at = 1;
    }
  }
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; at < text.size(); ++at, ++digits) {
    const char c = text[at];
    unsigned digit = 16;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= base) break;
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) return Value();
    value = value * base + digit;
  }
  if (base == 16 && digits == 0) return Value();
  bool unsigned_suffix = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c != 'u' && c != 'U' && c != 'l' && c != 'L') return Value();
    unsigned_suffix = unsigned_suffix || c == 'u' || c == 'U';
  }
  const bool fits_signed =
      value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return Number{value,
                unsigned_suffix || !fits_signed ? Signedness::is_unsigned : Signedness::is_signed};
}

// Whether `name` is defined, as "defined NAME" tells it: 1 for a -D name, 0
// for a -U name, unknown for any other.
[[gnu::noinline]] Value defined_value_of_name(std::string_view name,
                                              const MacroSettings& settings) {
  const MacroSetting* const setting = settings.find(name);
  return setting == nullptr ? Value() : truth_number(setting->defined);
}

// Most names are told to be none of them by their length.
Value defined_value(std::string_view name, const MacroSettings& settings) {
  return settings.may_name(name) ? defined_value_of_name(name, settings) : Value();
}

// The value of a name or number as an operand: a number's own; a -D name's
// value (unknown when it is no number), 0 for a -U name, unknown for any
// other name.
Value word_value(std::string_view token, const MacroSettings& settings) {
  if (token[0] >= '0' && token[0] <= '9') return number(token);
  if (!settings.may_name(token)) return Value();
  const MacroSetting* const setting = settings.find(token);
  if (setting == nullptr) return Value();
  if (!setting->defined) return signed_number(0);
  const std::string& value = setting->value;
  const auto first = static_cast<unsigned char>(value.empty() ? 0 : value[0]);
  return first >= '0' && first <= '9' ? number(value) : Value();
}

// The type that two operands convert to.
constexpr Signedness common_type(Signedness a, Signedness b) noexcept {
  if (a == Signedness::is_unsigned || b == Signedness::is_unsigned) return Signedness::is_unsigned;
  if (a == Signedness::either || b == Signedness::either) return Signedness::either;
  return Signedness::is_signed;
}

// Reads a condition's text token by token and evaluates it by C's rules of
// precedence, as a recursive descent: ?:, ||, &&, |, ^, &, == !=,
// < > <= >=, << >>, + -, * / %, unary operators.
class Evaluator {
 public:
  Evaluator(std::string_view text, const MacroSettings& settings) noexcept
      : text_(text), settings_(settings) {
    advance();
  }

  // The value of the whole text; `readable` false when it is no expression,
  // or one nested deeper than `kDeepest` levels.
  Value evaluate(bool& readable) {
    const Value value = conditional();
    readable = ok_ && token_.empty();
    return readable ? value : Value();
  }

 private:
  // Tokens: a name, a number, an operator of one or two characters.
  void advance() noexcept {
    std::size_t i = 0;
    while (i < text_.size() && is_white_space(static_cast<unsigned char>(text_[i]))) ++i;
    text_.remove_prefix(i);
    if (text_.empty()) {
      token_ = {};
      return;
    }
    const auto first = static_cast<unsigned char>(text_[0]);
    std::size_t length = 1;
    if (is_identifier_char(first)) {
      // Names and numbers (with their suffixes) alike.
      while (length < text_.size() &&
             is_identifier_char(static_cast<unsigned char>(text_[length]))) {
        ++length;
      }
    } else if (text_.size() >= 2) {
      // The operators of two characters: << >> <= >= == != && ||.
      const char a = text_[0];
      const char b = text_[1];
      const bool pair = ((a == '<' || a == '>') && (b == a || b == '=')) ||
                        ((a == '=' || a == '!') && b == '=') || ((a == '&' || a == '|') && b == a);
      if (pair) length = 2;
    }
    token_ = text_.substr(0, length);
    text_.remove_prefix(length);
  }

  // `token` is an operator of one or two characters.
  bool accept(std::string_view token) noexcept {
    if (token_.size() != token.size() || token_[0] != token[0] ||
        (token.size() == 2 && token_[1] != token[1])) {
      return false;
    }
    advance();
    return true;
  }

  void expect(std::string_view token) noexcept {
    if (!accept(token)) ok_ = false;
  }

  // A known value that says whether something is true.
  static bool truth(const Value& value, bool wanted) noexcept {
    return value.has_value() && (value->bits != 0) == wanted;
  }

  // Parentheses, unary operators and "?:" nest by recursion: a text nested
  // deeper than anyone writes one is taken as unreadable before the stack
  // runs out. `read` reads the nested part.
  static constexpr int kDeepest = 256;
  template <class Read>
  Value nested(Read read) {
    if (depth_ == kDeepest) {
      ok_ = false;
      return Value();
    }
    ++depth_;
    const Value value = read();
    --depth_;
    return value;
  }

  // The value picked of two, of the type they convert to: of either type
  // when the other one is unknown and the picked one is no unsigned one.
  Value conditional() {
    const Value condition = logical_or();
    if (!accept("?")) return condition;
    const Value yes = nested([this] { return conditional(); });
    expect(":");
    const Value no = nested([this] { return conditional(); });
    if (!condition) return Value();
    const bool picks_yes = condition->bits != 0;
    Value picked = picks_yes ? yes : no;
    const Value& other = picks_yes ? no : yes;
    if (!picked) return Value();
    picked->sign = other ? common_type(picked->sign, other->sign)
                         : common_type(picked->sign, Signedness::either);
    return picked;
  }

  Value logical_or() {
    Value left = logical_and();
    while (ok_ && accept("||")) {
      const Value right = logical_and();
      if (truth(left, true) || truth(right, true)) {
        left = truth_number(true);
      } else if (left && right) {
        left = truth_number(false);
      } else {
        left = Value();
      }
    }
    return left;
  }

  Value logical_and() {
    Value left = binary(1);
    while (ok_ && accept("&&")) {
      const Value right = binary(1);
      if (truth(left, false) || truth(right, false)) {
        left = truth_number(false);
      } else if (left && right) {
        left = truth_number(true);
      } else {
        left = Value();
      }
    }
    return left;
  }

  // How tightly a binary operator from | to * / % binds (0: no such
  // operator), told by its first byte and length.
  static int precedence(std::string_view op) noexcept {
    if (op.empty() || op.size() > 2) return 0;
    const char second = op.size() == 2 ? op[1] : '\0';
    switch (op[0]) {
      case '|':
        return second == '\0' ? 1 : 0;
      case '^':
        return 2;
      case '&':
        return second == '\0' ? 3 : 0;
      case '=':
        return second == '=' ? 4 : 0;
      case '!':
        return second == '=' ? 4 : 0;
      case '<':
      case '>':
        return second == op[0] ? 6 : 5;
      case '+':
      case '-':
        return 7;
      case '*':
      case '/':
      case '%':
        return 8;
      default:
        return 0;
    }
  }

  // The binary operators that bind at least as tightly as `least`, by
  // precedence climbing.
  Value binary(int least) {
    Value left = unary();
    for (;;) {
      const int binds = precedence(token_);
      if (binds == 0 || binds < least || !ok_) return left;
      const std::string_view op = token_;
      advance();
      const Value right = binary(binds + 1);
      left = left && right ? apply(op, *left, *right) : Value();
    }
  }

  static bool is_comparison(std::string_view op) noexcept {
    return op == "<" || op == ">" || op == "<=" || op == ">=" || op == "==" || op == "!=";
  }

  // A binary operator on two operands of one type, unsigned or not.
  static Value apply_as(std::string_view op, std::uint64_t ua, std::uint64_t ub,
                        bool unsigned_type) noexcept {
    const auto a = static_cast<std::int64_t>(ua);
    const auto b = static_cast<std::int64_t>(ub);
    if (op == "==") return truth_number(ua == ub);
    if (op == "!=") return truth_number(ua != ub);
    if (op == "<") return truth_number(unsigned_type ? ua < ub : a < b);
    if (op == ">") return truth_number(unsigned_type ? ua > ub : a > b);
    if (op == "<=") return truth_number(unsigned_type ? ua <= ub : a <= b);
    if (op == ">=") return truth_number(unsigned_type ? ua >= ub : a >= b);
    const Signedness type = unsigned_type ? Signedness::is_unsigned : Signedness::is_signed;
    if (op == "|") return Number{ua | ub, type};
    if (op == "^") return Number{ua ^ ub, type};
    if (op == "&") return Number{ua & ub, type};
    if (op == "+") return Number{ua + ub, type};
    if (op == "-") return Number{ua - ub, type};
    if (op == "*") return Number{ua * ub, type};
    // "/" and "%": no value for a division by zero, nor for the one that
    // overflows.
    if (ub == 0) return Value();
    if (unsigned_type) return Number{op == "/" ? ua / ub : ua % ub, type};
    if (a == std::numeric_limits<std::int64_t>::min() && b == -1) return Value();
    return signed_number(op == "/" ? a / b : a % b);
  }

  // A shift, of the left operand's type; none by a negative count or by 64
  // or more.
  static Value shift(std::string_view op, Number a, Number b) noexcept {
    if (b.bits >= 64) return Value();
    if (op == "<<") return Number{a.bits << b.bits, a.sign};
    const bool negative = a.bits >> 63 != 0;
    if (!negative || a.sign == Signedness::is_unsigned) return Number{a.bits >> b.bits, a.sign};
    if (a.sign == Signedness::either) return Value();  // logical or arithmetic
    return signed_number(static_cast<std::int64_t>(a.bits) >> b.bits);
  }

  static Value apply(std::string_view op, Number a, Number b) noexcept {
    if (op == "<<" || op == ">>") return shift(op, a, b);
    const Signedness type = common_type(a.sign, b.sign);
    if (type != Signedness::either) {
      return apply_as(op, a.bits, b.bits, type == Signedness::is_unsigned);
    }
    // Known only where both types give the same.
    const Value as_signed = apply_as(op, a.bits, b.bits, false);
    const Value as_unsigned = apply_as(op, a.bits, b.bits, true);
    if (!as_signed || !as_unsigned || as_signed->bits != as_unsigned->bits) return Value();
    return Number{as_signed->bits, is_comparison(op) ? Signedness::is_signed : Signedness::either};
  }

  Value unary() {
    if (accept("!")) {
      const Value value = nested([this] { return unary(); });
      return value ? Value(truth_number(value->bits == 0)) : Value();
    }
    if (accept("~")) {
      const Value value = nested([this] { return unary(); });
      return value ? Value(Number{~value->bits, value->sign}) : Value();
    }
    if (accept("-")) {
      const Value value = nested([this] { return unary(); });
      return value ? Value(Number{0 - value->bits, value->sign}) : Value();
    }
    if (accept("+")) return nested([this] { return unary(); });
    return primary();
  }

  Value primary() {
    if (accept("(")) {
      const Value value = nested([this] { return conditional(); });
      expect(")");
      return value;
    }
    const std::string_view token = token_;
    if (token.empty() || !is_identifier_char(static_cast<unsigned char>(token[0]))) {
      ok_ = false;
      return Value();
    }
    advance();
    if (token == "defined") {
      const bool parenthesised = accept("(");
      const std::string_view name = token_;
      if (name.empty() || !is_identifier_char(static_cast<unsigned char>(name[0]))) {
        ok_ = false;
        return Value();
      }
      advance();
      if (parenthesised) expect(")");
      return defined_value(name, settings_);
    }
    return word_value(token, settings_);
  }

  std::string_view text_;
  std::string_view token_;
  const MacroSettings& settings_;
  bool ok_ = true;
  int depth_ = 0;  // of the nested parts being read
};

// The text without the white space around it.
std::string_view trimmed(std::string_view text) noexcept {
  while (!text.empty() && is_white_space(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_white_space(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

Truth truth_of(const Value& value) noexcept {
  if (!value) return Truth::unknown;
  return value->bits != 0 ? Truth::is_true : Truth::is_false;
}

// Most conditions are one name or one number ("#ifdef NAME", "#if 0"):
// decided without the evaluator, or null when the text is any other.
std::optional<Truth> decide_one_word(std::string_view keyword, std::string_view rest,
                                     const MacroSettings& settings) {
  const std::string_view word = trimmed(rest);
  if (word.empty()) return std::nullopt;
  const auto* const begin = reinterpret_cast<const unsigned char*>(word.data());
  if (scan_name(begin, begin + word.size()) != begin + word.size()) return std::nullopt;
  return decide_word(keyword, word, settings);
}

// Whether the condition's text may be decided, as its words and operators
// show without reading it as an expression. Only -D and -U names and numbers
// are known; an unknown operand makes every operation on it unknown, but for
// "&&", "||" and "?:". So a text with no -D or -U name is never decided
// when it has no number, nor when it has a name and none of those three.
bool may_be_decided(std::string_view rest, const MacroSettings& settings) noexcept {
  const auto* at = reinterpret_cast<const unsigned char*>(rest.data());
  const auto* const end = at + rest.size();
  bool number = false;
  bool unknown_name = false;
  bool short_circuit = false;
  while (at != end) {
    const unsigned char c = *at;
    if (!is_identifier_char(c)) {
      short_circuit =
          short_circuit || c == '?' || ((c == '&' || c == '|') && at + 1 != end && at[1] == c);
      ++at;
      continue;
    }
    const unsigned char* const word_end = scan_name(at, end);
    if (c >= '0' && c <= '9') {
      number = true;
    } else if (defined_value(
                   {reinterpret_cast<const char*>(at), static_cast<std::size_t>(word_end - at)},
                   settings)) {
      return true;  // a -D or -U name
    } else {
      unknown_name = true;
    }
    at = word_end;
  }
  return number && (!unknown_name || short_circuit);
}

}  // namespace

std::optional<Truth> decide_word(std::string_view keyword, std::string_view word,
                                 const MacroSettings& settings) {
  // "if" and "elif" test a value; "ifdef", "ifndef", "elifdef" and
  // "elifndef" whether the name is defined, and the two with "ndef" negate.
  const bool defined_test = keyword.size() >= 5;
  if (!defined_test) return truth_of(word_value(word, settings));
  if (word[0] >= '0' && word[0] <= '9') return std::nullopt;  // no name: unreadable
  const Value defined = defined_value(word, settings);
  if (!defined) return Truth::unknown;
  const bool negated = keyword.size() == 6 || keyword.size() == 8;
  return (defined->bits != 0) != negated ? Truth::is_true : Truth::is_false;
}

Truth decide_condition(std::string_view keyword, std::string_view rest,
                       const MacroSettings& settings, bool& readable, bool readable_wanted) {
  if (!readable_wanted && !may_be_decided(rest, settings)) return Truth::unknown;
  if (const std::optional<Truth> truth = decide_one_word(keyword, rest, settings)) return *truth;
  if (!keyword.ends_with("def")) return truth_of(Evaluator(rest, settings).evaluate(readable));
  // "#ifdef X" is "#if defined(X)", "#ifndef X" is "#if !defined(X)".
  const std::string text =
      (keyword.ends_with("ndef") ? "!defined(" : "defined(") + std::string(rest) + ")";
  return truth_of(Evaluator(text, settings).evaluate(readable));
}

}  // namespace dclsift
