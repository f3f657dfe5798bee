/*
 * Replaces "${...}" expressions in template JSON with numbers worked out from a copy's index,
 * written `i`. substituteFor takes a value and the type it is meant for, and goes down through
 * arrays and bindings to single strings. A string that is one whole expression becomes a JSON
 * number where a number is wanted; otherwise substituteText puts the digits into the text. Both
 * ways end in evalIndexExpression, which runs a fresh Parser over the expression. Failures come
 * back as false with a message.
 */
#include "engine/SceneTemplates.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace cp::scenefile {

using nlohmann::json;

namespace {

// Whole numbers stay exact in `i` until a real operand turns up. isInt says which field holds the
// value; the other may be stale.
struct Number {
  bool isInt = true;
  long long i = 0;
  double d = 0.0;
  double real() const { return isInt ? double(i) : d; }
};

// Recursive descent over: sum := product (('+'|'-') product)*, product := unary (('*'|'/'|'%') unary)*,
// unary := ('-'|'+') unary | number | 'i' | '(' sum ')'.
class Parser {
 public:
  // Keeps a view, so the text must outlive the parser.
  Parser(std::string_view text, long long index) : s_(text), index_(index) {}

  bool run(Number& out, std::string& error) {
    if (!sum(out)) {
      error = error_;
      return false;
    }
    skipSpace();
    // The whole text must be used up: "i 2" parses as `i` and then fails on the '2'.
    if (pos_ != s_.size()) {
      error = "unexpected '" + std::string(1, s_[pos_]) + "'";
      return false;
    }
    return true;
  }

 private:
  std::string_view s_;
  long long index_;
  std::size_t pos_ = 0;
  std::string error_;
  int depth_ = 0;

  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool peek(char c) {
    skipSpace();
    return pos_ < s_.size() && s_[pos_] == c;
  }
  bool failWith(std::string e) {
    error_ = std::move(e);
    return false;
  }

  // Two integers give an integer, so 7/2 is 3 and -7%3 is -1, while one real operand makes the
  // result real: 7/2.0 is 3.5. A real result may be infinite here; evalIndexExpression turns that
  // down at the end.
  bool apply(char op, Number& a, const Number& b) {
    if (a.isInt && b.isInt) {
      long long r = 0;
      bool overflow = false;
      switch (op) {
        case '+': overflow = __builtin_add_overflow(a.i, b.i, &r); break;
        case '-': overflow = __builtin_sub_overflow(a.i, b.i, &r); break;
        case '*': overflow = __builtin_mul_overflow(a.i, b.i, &r); break;
        case '/':
        case '%':
          if (b.i == 0) return failWith("division by zero");
          // This quotient does not fit in a long long, and C++ leaves both / and % undefined for
          // the pair.
          if (a.i == LLONG_MIN && b.i == -1) return failWith("overflow");
          r = op == '/' ? a.i / b.i : a.i % b.i;
          break;
      }
      if (overflow) return failWith("overflow");
      a.i = r;
      return true;
    }
    double x = a.real(), y = b.real();
    switch (op) {
      case '+': a.d = x + y; break;
      case '-': a.d = x - y; break;
      case '*': a.d = x * y; break;
      case '/':
        if (y == 0.0) return failWith("division by zero");
        a.d = x / y;
        break;
      case '%': return failWith("'%' takes integers");
    }
    a.isInt = false;
    return true;
  }

  bool sum(Number& out) {
    if (!product(out)) return false;
    // Folding from the left makes 10-3-2 come out as 7-2 = 5. peek leaves pos_ on the operator for
    // the next line to read.
    while (peek('+') || peek('-')) {
      char op = s_[pos_++];
      Number rhs;
      if (!product(rhs) || !apply(op, out, rhs)) return false;
    }
    return true;
  }

  bool product(Number& out) {
    if (!unary(out)) return false;
    // Factors are combined before sum sees them, so 1+2*3 is 1+6 = 7.
    while (peek('*') || peek('/') || peek('%')) {
      char op = s_[pos_++];
      Number rhs;
      if (!unary(rhs) || !apply(op, out, rhs)) return false;
    }
    return true;
  }

  bool unary(Number& out) {
    // Each sign and each '(' comes back through here, so this count bounds the recursion: a long
    // run of "((((" or "----" fails instead of using up the stack.
    if (++depth_ > 64) return failWith("expression nested too deeply");
    bool ok = unaryInner(out);
    --depth_;
    return ok;
  }

  bool unaryInner(Number& out) {
    skipSpace();
    if (pos_ >= s_.size()) return failWith("unexpected end of expression");
    char c = s_[pos_];
    if (c == '-' || c == '+') {
      ++pos_;
      if (!unary(out)) return false;
      if (c == '-') {
        if (out.isInt) {
          // number() cannot yield this value, but arithmetic can, and its negation does not fit.
          if (out.i == LLONG_MIN) return failWith("overflow");
          out.i = -out.i;
        } else {
          out.d = -out.d;
        }
      }
      return true;
    }
    if (c == '(') {
      ++pos_;
      if (!sum(out)) return false;
      if (!peek(')')) return failWith("missing ')'");
      ++pos_;
      return true;
    }
    if (c == 'i') {
      ++pos_;
      out = Number{true, index_, 0.0};
      return true;
    }
    if ((c >= '0' && c <= '9') || c == '.') return number(out);
    return failWith("unexpected '" + std::string(1, c) + "'");
  }

  bool number(Number& out) {
    std::size_t start = pos_;
    bool real = false;
    // Signs and exponents are not taken: "1e3" leaves the 'e' unread, and the parse fails there.
    // "1.2.3" is taken whole, but from_chars stops at the second dot, so r.ptr != e makes it a bad
    // number.
    while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.')) {
      if (s_[pos_] == '.') real = true;
      ++pos_;
    }
    const char* b = s_.data() + start;
    const char* e = s_.data() + pos_;
    if (real) {
      double d = 0.0;
      auto r = std::from_chars(b, e, d);
      if (r.ec != std::errc() || r.ptr != e) return failWith("bad number \"" + std::string(b, e) + "\"");
      out = Number{false, 0, d};
    } else {
      long long i = 0;
      auto r = std::from_chars(b, e, i);
      if (r.ec != std::errc() || r.ptr != e) return failWith("bad number \"" + std::string(b, e) + "\"");
      out = Number{true, i, 0.0};
    }
    return true;
  }
};

std::string numberText(const json& n) {
  if (n.is_number_integer()) return std::to_string(n.get<long long>());
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double: 0.5
  // is "0.5" and 2.0 is "2".
  auto r = std::to_chars(buf, buf + sizeof buf, n.get<double>());
  return std::string(buf, r.ptr);
}

// The expression of a string that is exactly "${...}" (and has no other "${").
bool wholeExpression(std::string_view s, std::string_view& expr) {
  // For "${i+1}" the size is 6 and expr is the 3 characters "i+1". "${i}${i}" also starts and ends
  // right, but its inner "${" rules it out and it is handled as text.
  if (s.size() < 3 || s.substr(0, 2) != "${" || s.back() != '}') return false;
  expr = s.substr(2, s.size() - 3);
  return expr.find("${") == std::string_view::npos && expr.find('}') == std::string_view::npos;
}

bool isNumeric(ValueKind k) { return k == ValueKind::Int || k == ValueKind::Float || k == ValueKind::Enum; }

bool substituteString(const std::string& s, bool wantNumber, long long i, json& out, std::string& error) {
  std::string_view expr;
  // With i = 3, "${i}" becomes the number 3 when a number is wanted and the string "3" when not;
  // "1${i}" is the string "13" either way.
  if (wantNumber && wholeExpression(s, expr)) {
    if (!evalIndexExpression(expr, i, out, error)) {
      error = "in \"" + s + "\": " + error;
      return false;
    }
    return true;
  }
  std::string text;
  if (!substituteText(s, i, text, error)) return false;
  out = std::move(text);
  return true;
}

bool substituteBinding(const json& b, long long i, json& out, std::string& error) {
  out = json::object();
  // The argument is text only for methods that take a string.
  bool argIsText = false;
  // The method name may hold an expression itself, so it is substituted before the lookup, then
  // split at its first dot into type and method. If either is unknown, argIsText stays false and
  // an argument such as "${i}" becomes a number.
  if (auto m = b.find("method"); m != b.end() && m->is_string()) {
    std::string method;
    if (!substituteText(m->get<std::string>(), i, method, error)) return false;
    auto dot = method.find('.');
    if (dot != std::string::npos)
      if (const TypeInfo* t = Registry::get().find(std::string_view(method).substr(0, dot)))
        if (const MethodInfo* mi = t->findMethod(std::string_view(method).substr(dot + 1))) argIsText = mi->arg == ArgKind::String;
  }
  for (const auto& [key, v] : b.items()) {
    if (v.is_string()) {
      if (!substituteString(v.get<std::string>(), key == "arg" && !argIsText, i, out[key], error)) return false;
    } else {
      out[key] = v;
    }
  }
  return true;
}

}  // namespace

// A real result stays real even when whole: "4/2" stores the integer 2, "4/2.0" the double 2.0.
// `out` is set only on success.
bool evalIndexExpression(std::string_view expr, long long i, json& out, std::string& error) {
  Number n;
  if (!Parser(expr, i).run(n, error)) return false;
  if (n.isInt) {
    out = n.i;
  } else {
    if (!std::isfinite(n.d)) {
      error = "the result is not a finite number";
      return false;
    }
    out = n.d;
  }
  return true;
}

bool hasExpression(std::string_view s) { return s.find("${") != std::string_view::npos; }

// Looks at values at every depth, but not at object keys.
bool needsSubstitution(const json& j) {
  switch (j.type()) {
    case json::value_t::string: return hasExpression(j.get_ref<const std::string&>());
    case json::value_t::array:
    case json::value_t::object:
      for (const auto& e : j)
        if (needsSubstitution(e)) return true;
      return false;
    default: return false;
  }
}

// With i = 2, "Slot ${i+1} of 4" gives "Slot 3 of 4". `out` is cleared first, so it must not be
// the same string as `text`; after a failure it may hold the part done so far.
bool substituteText(const std::string& text, long long i, std::string& out, std::string& error) {
  out.clear();
  std::size_t pos = 0;
  while (true) {
    std::size_t open = text.find("${", pos);
    if (open == std::string::npos) break;
    std::size_t close = text.find('}', open + 2);
    if (close == std::string::npos) {
      error = "in \"" + text + "\": \"${\" without \"}\"";
      return false;
    }
    out.append(text, pos, open - pos);
    json value;
    if (!evalIndexExpression(std::string_view(text).substr(open + 2, close - open - 2), i, value, error)) {
      error = "in \"" + text + "\": " + error;
      return false;
    }
    out += numberText(value);
    pos = close + 1;
  }
  out.append(text, pos, std::string::npos);
  return true;
}

// The type decides what an expression turns into: with i = 3, ["${i}", 0] becomes [3, 0] for a
// Vec2, while a list of strings gets "3". List elements come back through here with the list's
// element type.
bool substituteFor(const json& j, const TypeDesc& type, long long i, json& out, std::string& error) {
  if (j.is_string()) return substituteString(j.get<std::string>(), isNumeric(type.kind), i, out, error);
  if (j.is_array()) {
    out = json::array();
    // Vector and color components have no type of their own, so Float stands in to make their
    // expressions numbers.
    TypeDesc number;
    number.kind = ValueKind::Float;
    for (const auto& e : j) {
      json sub;
      bool ok = true;
      switch (type.kind) {
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Color: ok = substituteFor(e, number, i, sub, error); break;
        case ValueKind::List: ok = type.element ? substituteFor(e, *type.element, i, sub, error) : (sub = e, true); break;
        case ValueKind::Bindings: ok = e.is_object() ? substituteBinding(e, i, sub, error) : (sub = e, true); break;
        default: sub = e;
      }
      if (!ok) return false;
      out.push_back(std::move(sub));
    }
    return true;
  }
  out = j;
  return true;
}

}  // namespace cp::scenefile
