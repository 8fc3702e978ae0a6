/*
 * Keeps the registry of component classes, answers lookups by name on them, and turns JSON into
 * checked C++ values. Field and operation lookups start at one class and climb through its bases,
 * finding each base in the registry by type. The JSON readers report failure by false or by an
 * error text and then leave their output untouched.
 */
#include "platform/core/Reflection.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include "platform/core/Assert.h"

#include "platform/core/Log.h"

namespace engine {

const ClassInfo* ClassInfo::GetBase() const {
  // A base that was declared but is not registered also yields null, so a climb through the bases
  // ends there without an error.
  if (baseType == typeid(void)) return nullptr;
  return ClassRegistry::Get().Find(baseType);
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  // The class's own fields come first, so a field here hides one of the same name in a base.
  for (const ClassInfo* c = this; c != nullptr; c = c->GetBase()) {
    for (const FieldInfo& f : c->fields) {
      if (f.name == fieldName) return &f;
    }
  }
  return nullptr;
}

const OpInfo* ClassInfo::FindOp(std::string_view opName) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->GetBase()) {
    for (const OpInfo& op : c->ops) {
      if (op.name == opName) return &op;
    }
  }
  return nullptr;
}

bool ClassInfo::IsA(std::string_view className) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->GetBase()) {
    if (c->name == className) return true;
  }
  return false;
}

ClassRegistry& ClassRegistry::Get() {
  // Built on first use, because classes register from static initialisers in several .cpp files,
  // whose order is not fixed.
  static ClassRegistry registry;
  return registry;
}

ClassInfo& ClassRegistry::Add(std::string name, std::type_index type) {
  COACHLINE_ASSERT(Find(name) == nullptr, "component class registered twice");
  auto info = std::make_unique<ClassInfo>();
  info->name = std::move(name);
  info->type = type;
  // Each entry has its own allocation, so the returned reference, which RegisterClass goes on
  // filling, stays valid when the vector grows.
  classes_.push_back(std::move(info));
  return *classes_.back();
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  for (const auto& c : classes_) {
    if (c->name == name) return c.get();
  }
  return nullptr;
}

const ClassInfo* ClassRegistry::Find(std::type_index type) const {
  for (const auto& c : classes_) {
    if (c->type == type) return c.get();
  }
  return nullptr;
}

const ClassInfo& ClassOf(const std::type_info& type) {
  const ClassInfo* info = ClassRegistry::Get().Find(std::type_index(type));
  COACHLINE_ASSERT(info, "component class is not registered (COACHLINE_COMPONENT missing?)");
  return *info;
}

namespace detail {

bool IntFromJson(const Json& j, int32_t& out) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Must come before the signed branch, since is_number_integer is true for unsigned numbers too.
  // Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(kMax)) return false;
    out = static_cast<int32_t>(j.get<uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < kMin || v > kMax) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();
    // Fractions are cut towards zero, as before; the range is checked before the cast.
    if (!std::isfinite(v) || v <= static_cast<double>(kMin) - 1.0 || v >= static_cast<double>(kMax) + 1.0) return false;
    // 2147483647.9 gets here and becomes 2147483647; 2147483648.0 does not, as casting it would be
    // undefined behaviour.
    out = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

namespace {
std::string NumberText(double d) {
  // Whole numbers print without a fraction, 5.0 as "5"; the limit keeps the value well inside long
  // long before the cast.
  if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  return Json(d).dump();
}
}  // namespace

std::optional<std::string> CheckRange(const Json& j, double low, double high, bool lowOpen) {
  auto describe = [&] {
    // The largest double is what Above passes for "no upper limit", so the message names just the
    // lower bound.
    if (high == std::numeric_limits<double>::max())
      return std::string(lowOpen ? "above " : "at least ") + NumberText(low);
    return "from " + NumberText(low) + (lowOpen ? " (not included)" : "") + " to " + NumberText(high);
  };
  auto fits = [&](const Json& v) {
    if (!v.is_number()) return true;
    const double d = v.get<double>();
    // The upper bound is always included. With low 0 and lowOpen set, 0 fails and 0.001 passes.
    return (lowOpen ? d > low : d >= low) && d <= high;
  };
  if (j.is_array()) {
    for (const Json& element : j) {
      if (!fits(element)) return "every number must be " + describe() + ", not " + element.dump();
    }
    return std::nullopt;
  }
  if (!fits(j)) return "must be " + describe() + ", not " + j.dump();
  return std::nullopt;
}

bool FloatFromJson(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // Checked as a double, before narrowing: 1e39 is finite here but does not fit a float.
  if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(v);
  return true;
}

Json PathOrNull(const GameObject* object) {
  return object ? Json(object->GetPath()) : Json(nullptr);
}

GameObject* ObjectOfComponentPointer(const Component* component) {
  return component ? component->GetGameObject() : nullptr;
}

std::optional<std::string> Codec<Vec4>::Read(Vec4& out, const Json& j, RefResolver*) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Alpha starts at 255, so the six-digit form is opaque: "#ff8000" gives 255, 128, 0, 255,
    // stored as about (1, 0.5, 0, 1).
    unsigned r = 0, g = 0, b = 0, a = 255;
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
    out = Vec4(r, g, b, a) / 255.0f;
    return std::nullopt;
  }
  // Starting from ones gives a three-number array an alpha of 1. ReadVector writes element by
  // element, so a local keeps a failure halfway from leaving `out` partly changed.
  Vec4 value(1.0f);
  if (auto error = ReadVector(value, j, 3)) return error;
  out = value;
  return std::nullopt;
}

}  // namespace detail
}  // namespace engine
