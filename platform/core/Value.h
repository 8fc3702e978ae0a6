#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

/// The optional argument of a bound operation: none, an int, a float or a string.
using Value = std::variant<std::monostate, int32_t, float, std::string>;

/// The argument an operation takes.
enum class ArgKind { None, Int, Float, Bool, String };

/// Converts a value for an operation that takes `kind`; false when it cannot (a string for a number).
bool ConvertValue(const Value& in, ArgKind kind, Value& out);
/// The value as JSON (null for none).
Json ValueToJson(const Value& value);
/// A JSON scalar as a value; false for arrays, objects and fractional numbers that overflow.
bool ValueFromJson(const Json& json, Value& out);
/// A script word as a value: an integer, a float, else the text itself.
Value ValueFromWord(const std::string& word);

}  // namespace engine
