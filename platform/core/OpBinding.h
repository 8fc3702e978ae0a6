#pragma once

#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Value.h"

namespace engine {

/// A call of a component operation by name, as a button or trigger entry holds it:
/// the object, the component class on it, the operation and its optional argument.
struct OpBinding {
  GameObject* target = nullptr;
  std::string type;
  std::string method;
  Value arg;

  bool IsSet() const { return target != nullptr && !method.empty(); }
  /// "Type.Method", as the automation interface names it.
  std::string OpName() const { return type + "." + method; }
  /// Calls the operation; logs an error and returns false when it cannot be found.
  bool Invoke() const;
};

/// Calls operation `method` of `component` with `arg`, converted to what the operation takes.
/// The one path of every call by name (buttons, delayed calls, messages, the game's calls into
/// other components): returns the error ("Type.Method: ..."), or nothing when it ran.
std::optional<std::string> CallOperation(Component& component, std::string_view method, const Value& arg);

/// Calls operation `method` of the first component of class `type` on `target` with `arg`;
/// returns the error, or nothing when it ran.
std::optional<std::string> CallOperation(GameObject& target, std::string_view type, std::string_view method,
                                         const Value& arg);

namespace detail {
/// Scene files write a binding as {"target": path, "op": "Type.Method", "arg": value}.
template <>
struct Codec<OpBinding> {
  static std::optional<std::string> Read(OpBinding& out, const Json& j, RefResolver* refs);
  static Json Write(const OpBinding& v);
};
}  // namespace detail

}  // namespace engine
