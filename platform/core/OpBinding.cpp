/*
 * Runs component operations chosen by name, and reads and writes such calls as scene JSON. Invoke
 * takes the GameObject overload, which finds the component and hands over to the Component
 * overload; there the argument is converted and the operation runs. Failures travel back as text,
 * and Invoke logs them. Read makes the same lookups and a trial conversion without calling
 * anything.
 */
#include "platform/core/OpBinding.h"

#include "platform/core/Log.h"

namespace engine {

std::optional<std::string> CallOperation(Component& component, std::string_view method, const Value& arg) {
  const std::string& type = component.GetClass().name;
  const OpInfo* op = component.GetClass().FindOp(method);
  if (op == nullptr) return type + " has no operation " + std::string(method);
  Value converted;
  // The operation's wrapper takes its argument out with std::get, which throws when the value
  // holds another type, so nothing is called until the conversion has succeeded.
  if (!ConvertValue(arg, op->arg, converted)) return type + "." + std::string(method) + ": argument of the wrong kind";
  op->call(component, converted);
  return std::nullopt;
}

std::optional<std::string> CallOperation(GameObject& target, std::string_view type, std::string_view method,
                                         const Value& arg) {
  Component* component = target.GetComponentByName(type);
  if (component == nullptr) return "object '" + target.GetPath() + "' has no component " + std::string(type);
  // Named by the class asked for, which may be a base of the component's own.
  if (component->GetClass().FindOp(method) == nullptr)
    return std::string(type) + " has no operation " + std::string(method);
  return CallOperation(*component, method, arg);
}

bool OpBinding::Invoke() const {
  // An unset binding does nothing and logs nothing; false here is not an error report.
  if (!IsSet()) return false;
  if (auto error = CallOperation(*target, type, method, arg)) {
    Log::Error("button operation " + OpName() + ": " + *error);
    return false;
  }
  return true;
}

namespace detail {

std::optional<std::string> Codec<OpBinding>::Read(OpBinding& out, const Json& j, RefResolver* refs) {
  if (j.is_null()) {
    out = OpBinding{};
    return std::nullopt;
  }
  if (!j.is_object() || !j.contains("op") || !j["op"].is_string()) {
    return "expected {\"target\": path, \"op\": \"Type.Method\", \"arg\": value}";
  }
  // Filled apart from `out`, which is assigned only after the last check, so a failed read leaves
  // the field as it was.
  OpBinding binding;
  const std::string op = j["op"].get<std::string>();
  const size_t dot = op.find('.');
  // The first dot splits: "Door.Open" gives type "Door" and method "Open", while ".Open" and
  // "Door." are refused.
  if (dot == std::string::npos || dot == 0 || dot + 1 == op.size()) return "op must read \"Type.Method\"";
  binding.type = op.substr(0, dot);
  binding.method = op.substr(dot + 1);
  if (auto error = Codec<GameObject*>::Read(binding.target, j.value("target", Json(".")), refs)) {
    return "target: " + *error;
  }
  if (j.contains("arg") && !ValueFromJson(j["arg"], binding.arg)) return "arg must be a number or a string";
  // Check the binding now, so a typo in a scene file shows at load time and not at the first tap.
  Component* component = binding.target->GetComponentByName(binding.type);
  if (component == nullptr) return "target '" + binding.target->GetPath() + "' has no component " + binding.type;
  const OpInfo* info = component->GetClass().FindOp(binding.method);
  if (info == nullptr) return binding.type + " has no operation " + binding.method;
  Value converted;
  // The converted value is dropped: the binding keeps the argument as read, and CallOperation
  // converts it on each call.
  if (!ConvertValue(binding.arg, info->arg, converted)) return "arg does not fit " + op;
  out = std::move(binding);
  return std::nullopt;
}

Json Codec<OpBinding>::Write(const OpBinding& v) {
  if (!v.IsSet()) return nullptr;
  return Json{{"target", PathOrNull(v.target)}, {"op", v.OpName()}, {"arg", ValueToJson(v.arg)}};
}

}  // namespace detail
}  // namespace engine
