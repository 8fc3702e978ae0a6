/*
 * Carries operation arguments between the Value variant, JSON and plain words. Booleans have no
 * alternative of their own and travel as the integers 0 and 1, while a missing argument is
 * monostate, or null in JSON. The two functions that can fail return false and leave their output
 * untouched.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cmath>

namespace engine {

bool ConvertValue(const Value& in, ArgKind kind, Value& out) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::String:
      if (const auto* s = std::get_if<std::string>(&in)) {
        out = *s;
        return true;
      }
      return false;
    // An integer passes unchanged for Bool too, so 5 is not reduced to 1. A missing argument
    // counts as zero.
    case ArgKind::Int:
    case ArgKind::Bool:
      if (const auto* i = std::get_if<int32_t>(&in)) {
        out = *i;
        return true;
      }
      if (const auto* f = std::get_if<float>(&in)) {
        // Checked before the cast: a float beyond the int range has no int value.
        if (!std::isfinite(*f) || *f <= -2147483904.0f || *f >= 2147483648.0f) return false;
        // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2. The lower bound tested is
        // the next float below -2147483648, so that value itself still passes.
        out = static_cast<int32_t>(*f);
        return true;
      }
      if (std::holds_alternative<std::monostate>(in)) {
        out = int32_t{0};
        return true;
      }
      return false;
    case ArgKind::Float:
      if (const auto* f = std::get_if<float>(&in)) {
        out = *f;
        return true;
      }
      if (const auto* i = std::get_if<int32_t>(&in)) {
        out = static_cast<float>(*i);
        return true;
      }
      if (std::holds_alternative<std::monostate>(in)) {
        out = 0.0f;
        return true;
      }
      return false;
  }
  return false;
}

Json ValueToJson(const Value& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return *i;
  if (const auto* f = std::get_if<float>(&value)) return *f;
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  return nullptr;
}

bool ValueFromJson(const Json& json, Value& out) {
  if (json.is_null()) {
    out = std::monostate{};
  } else if (json.is_boolean()) {
    out = int32_t{json.get<bool>() ? 1 : 0};
  } else if (json.is_number_integer()) {
    // Beyond the int range is no value an operation can take.
    if (json.is_number_unsigned() ? json.get<uint64_t>() > INT32_MAX
                                  : json.get<int64_t>() < INT32_MIN || json.get<int64_t>() > INT32_MAX) {
      return false;
    }
    // Cannot wrap: 3000000000 was refused above.
    out = static_cast<int32_t>(json.get<int64_t>());
  } else if (json.is_number()) {
    const double v = json.get<double>();
    // The limit lies just under the largest float, so the narrowing cannot produce infinity.
    if (!std::isfinite(v) || std::abs(v) > 3.4e38) return false;
    out = static_cast<float>(v);
  } else if (json.is_string()) {
    out = json.get<std::string>();
  } else {
    return false;
  }
  return true;
}

// A number must use up the whole word: "12" is an int, "1.5" a float because the integer parse
// stops at the dot, and "12abc" stays text. An integer too large for int32_t falls through to
// float; "inf" and "nan" stay text.
Value ValueFromWord(const std::string& word) {
  const char* begin = word.data();
  const char* end = begin + word.size();
  int32_t i = 0;
  if (auto [p, ec] = std::from_chars(begin, end, i); ec == std::errc() && p == end) return i;
  float f = 0.0f;
  if (auto [p, ec] = std::from_chars(begin, end, f); ec == std::errc() && p == end && std::isfinite(f)) return f;
  return word;
}

}  // namespace engine
