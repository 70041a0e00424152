#include "lex/decisions.h"

#include <limits>

#include "base/char_class.h"
#include "lex/byte_scan.h"

namespace dclsift {

namespace {

// A value of the evaluation: an integer, or nothing when it is unknown.
using Value = std::optional<std::int64_t>;

// A decimal, octal or hexadecimal literal with "u" and "l" suffixes; a
// literal that does not fit is unknown.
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
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c != 'u' && c != 'U' && c != 'l' && c != 'L') return Value();
  }
  return static_cast<std::int64_t>(value);
}

// Whether `name` is defined, as "defined NAME" tells it: 1 for a -D name, 0
// for a -U name, unknown for any other.
[[gnu::noinline]] Value defined_value_of_name(std::string_view name,
                                              const MacroSettings& settings) {
  for (const auto& [defined_name, value] : settings.definitions()) {
    if (defined_name == name) return 1;
  }
  for (const std::string& undefined_name : settings.undefinitions()) {
    if (undefined_name == name) return 0;
  }
  return Value();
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
  for (const auto& [defined_name, value] : settings.definitions()) {
    if (defined_name != token) continue;
    const auto first = static_cast<unsigned char>(value.empty() ? 0 : value[0]);
    return first >= '0' && first <= '9' && !value.empty() ? number(value) : Value();
  }
  for (const std::string& undefined_name : settings.undefinitions()) {
    if (undefined_name == token) return 0;
  }
  return Value();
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

  // The value of the whole text; `readable` false when it is no expression.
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

  static std::int64_t wrap(std::uint64_t value) noexcept {
    return static_cast<std::int64_t>(value);
  }

  // A known value that says whether something is true.
  static bool truth(const Value& value, bool wanted) noexcept {
    return value.has_value() && (*value != 0) == wanted;
  }

  Value conditional() {
    const Value condition = logical_or();
    if (!accept("?")) return condition;
    const Value yes = conditional();
    expect(":");
    const Value no = conditional();
    if (!condition) return Value();
    return *condition != 0 ? yes : no;
  }

  Value logical_or() {
    Value left = logical_and();
    while (ok_ && accept("||")) {
      const Value right = logical_and();
      if (truth(left, true) || truth(right, true)) {
        left = 1;
      } else if (left && right) {
        left = 0;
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
        left = 0;
      } else if (left && right) {
        left = 1;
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

  static Value apply(std::string_view op, std::int64_t a, std::int64_t b) noexcept {
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    if (op == "|") return wrap(ua | ub);
    if (op == "^") return wrap(ua ^ ub);
    if (op == "&") return wrap(ua & ub);
    if (op == "==") return a == b ? 1 : 0;
    if (op == "!=") return a != b ? 1 : 0;
    if (op == "<") return a < b ? 1 : 0;
    if (op == ">") return a > b ? 1 : 0;
    if (op == "<=") return a <= b ? 1 : 0;
    if (op == ">=") return a >= b ? 1 : 0;
    if (op == "<<" || op == ">>") {
      if (b < 0 || b >= 64) return Value();
      return op == "<<" ? wrap(ua << b) : a >> b;
    }
    if (op == "+") return wrap(ua + ub);
    if (op == "-") return wrap(ua - ub);
    if (op == "*") return wrap(ua * ub);
    // "/" and "%": no value for a division by zero, nor for the one that
    // overflows.
    if (b == 0 || (a == std::numeric_limits<std::int64_t>::min() && b == -1)) return Value();
    return op == "/" ? a / b : a % b;
  }

  Value unary() {
    if (accept("!")) {
      const Value value = unary();
      return value ? Value(*value == 0 ? 1 : 0) : Value();
    }
    if (accept("~")) {
      const Value value = unary();
      return value ? Value(wrap(~static_cast<std::uint64_t>(*value))) : Value();
    }
    if (accept("-")) {
      const Value value = unary();
      return value ? Value(wrap(0 - static_cast<std::uint64_t>(*value))) : Value();
    }
    if (accept("+")) return unary();
    return primary();
  }

  Value primary() {
    if (accept("(")) {
      const Value value = conditional();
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
  return *value != 0 ? Truth::is_true : Truth::is_false;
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
  return (*defined != 0) != negated ? Truth::is_true : Truth::is_false;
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
