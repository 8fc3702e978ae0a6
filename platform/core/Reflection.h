#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace engine {

/// Resolves the object references written in a scene or prefab file.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  /// The object a reference string names; null with `error` set when nothing matches.
  virtual GameObject* Resolve(const std::string& ref, std::string& error) = 0;
};

/// One field of a component class that scene files and the automation interface can set.
struct FieldInfo {
  std::string name;
  /// Sets the field from JSON; returns an error message, or nothing on success.
  std::function<std::optional<std::string>(Component&, const Json&, RefResolver*)> set;
  /// The field's value as JSON (references as object paths, null when empty).
  std::function<Json(const Component&)> get;
  /// The JSON value of element `index` of an array field, or the referenced object of a
  /// reference field; null when the field holds no object there.
  std::function<GameObject*(const Component&, int index)> objectAt;
};

/// One operation of a component class that buttons, messages and delayed calls reach by name.
struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;
};

/// The registered description of a component class: its name, factory, fields and operations.
class ClassInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::type_index baseType = typeid(void);             // typeid(void) when the class has no registered base
  std::function<std::unique_ptr<Component>()> create;  // null for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  /// Which per-frame hooks the class overrides; the engine calls the others on no component
  /// of the class (a hook it cannot see, such as one declared private, counts as overridden).
  struct Hooks {
    bool fixedUpdate = true;
    bool update = true;
    bool lateUpdate = true;
  } hooks;

  /// The field or op by name, looked up in this class and then its bases; null when none.
  const FieldInfo* FindField(std::string_view fieldName) const;
  const OpInfo* FindOp(std::string_view opName) const;
  /// True when this class is `className` or derives from it.
  bool IsA(std::string_view className) const;
  /// The registered base class; null when none.
  const ClassInfo* GetBase() const;
};

/// The registry of every component class.
class ClassRegistry {
 public:
  static ClassRegistry& Get();
  /// Adds a class; a second registration under one name is a programming error.
  ClassInfo& Add(std::string name, std::type_index type);
  /// The class by its name; null when not registered.
  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  const std::vector<std::unique_ptr<ClassInfo>>& All() const { return classes_; }

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
};

// ---- Field codecs: how a field type is read from and written to JSON -------------------

namespace detail {

Json PathOrNull(const GameObject* object);
GameObject* ObjectOfComponentPointer(const Component* component);

template <class T, class = void>
struct Codec;

/// A JSON number as a 32-bit int: false for anything else, for NaN or infinity and for a
/// number beyond the int range (which a plain conversion would take silently, or worse).
bool IntFromJson(const Json& j, int32_t& out);
/// A JSON number as a finite float: false for anything else and beyond the float range.
bool FloatFromJson(const Json& j, float& out);

template <>
struct Codec<int> {
  static std::optional<std::string> Read(int& out, const Json& j, RefResolver*) {
    if (!j.is_number()) return "expected a number";
    int32_t value = 0;
    if (!IntFromJson(j, value)) return "number out of the int range (-2147483648 to 2147483647)";
    out = value;
    return std::nullopt;
  }
  static Json Write(const int& v) { return v; }
};
template <>
struct Codec<float> {
  static std::optional<std::string> Read(float& out, const Json& j, RefResolver*) {
    if (!j.is_number()) return "expected a number";
    if (!FloatFromJson(j, out)) return "number out of the float range";
    return std::nullopt;
  }
  static Json Write(const float& v) { return v; }
};
template <>
struct Codec<bool> {
  static std::optional<std::string> Read(bool& out, const Json& j, RefResolver*) {
    if (j.is_boolean()) {
      out = j.get<bool>();
    } else if (j.is_number_integer()) {
      out = j.get<int64_t>() != 0;
    } else {
      return "expected true or false";
    }
    return std::nullopt;
  }
  static Json Write(const bool& v) { return v; }
};
template <>
struct Codec<std::string> {
  static std::optional<std::string> Read(std::string& out, const Json& j, RefResolver*) {
    if (!j.is_string()) return "expected a string";
    out = j.get<std::string>();
    return std::nullopt;
  }
  static Json Write(const std::string& v) { return v; }
};

template <glm::length_t N>
std::optional<std::string> ReadVector(glm::vec<N, float>& out, const Json& j, int minCount) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || j.size() > static_cast<size_t>(N)) {
    return "expected an array of " + std::to_string(N) + " numbers";
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return "expected an array of numbers";
    if (!FloatFromJson(j[i], out[static_cast<glm::length_t>(i)])) return "number out of the float range";
  }
  return std::nullopt;
}
template <glm::length_t N>
Json WriteVector(const glm::vec<N, float>& v) {
  Json out = Json::array();
  for (glm::length_t i = 0; i < N; ++i) out.push_back(v[i]);
  return out;
}

template <>
struct Codec<Vec2> {
  static std::optional<std::string> Read(Vec2& out, const Json& j, RefResolver*) { return ReadVector(out, j, 2); }
  static Json Write(const Vec2& v) { return WriteVector(v); }
};
template <>
struct Codec<Vec3> {
  static std::optional<std::string> Read(Vec3& out, const Json& j, RefResolver*) { return ReadVector(out, j, 3); }
  static Json Write(const Vec3& v) { return WriteVector(v); }
};
/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Vec4> {
  static std::optional<std::string> Read(Vec4& out, const Json& j, RefResolver*);
  static Json Write(const Vec4& v) { return WriteVector(v); }
};

template <>
struct Codec<GameObject*> {
  static std::optional<std::string> Read(GameObject*& out, const Json& j, RefResolver* refs) {
    if (j.is_null()) {
      out = nullptr;
      return std::nullopt;
    }
    if (!j.is_string()) return "expected an object reference (a path string)";
    if (refs == nullptr) return "object references can only be set from a scene file";
    std::string error;
    out = refs->Resolve(j.get<std::string>(), error);
    if (out == nullptr) return error;
    return std::nullopt;
  }
  static Json Write(GameObject* const& v) { return PathOrNull(v); }
};

/// A checked reference reads and writes as a plain one: the path of its object.
template <>
struct Codec<ObjectHandle> {
  static std::optional<std::string> Read(ObjectHandle& out, const Json& j, RefResolver* refs) {
    GameObject* object = nullptr;
    if (auto error = Codec<GameObject*>::Read(object, j, refs)) return error;
    out = object;
    return std::nullopt;
  }
  static Json Write(const ObjectHandle& v) { return PathOrNull(v.Get()); }
};

template <>
struct Codec<Transform*> {
  static std::optional<std::string> Read(Transform*& out, const Json& j, RefResolver* refs) {
    GameObject* object = nullptr;
    if (auto error = Codec<GameObject*>::Read(object, j, refs)) return error;
    out = object ? &object->GetTransform() : nullptr;
    return std::nullopt;
  }
  static Json Write(Transform* const& v) { return PathOrNull(v ? &v->GetGameObject() : nullptr); }
};

/// A reference to a component: the path of its object; the component of the field's type there.
template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::optional<std::string> Read(T*& out, const Json& j, RefResolver* refs) {
    GameObject* object = nullptr;
    if (auto error = Codec<GameObject*>::Read(object, j, refs)) return error;
    if (object == nullptr) {
      out = nullptr;
      return std::nullopt;
    }
    out = object->GetComponent<T>();
    if (out == nullptr) return "object '" + object->GetPath() + "' has no component of the field's type";
    return std::nullopt;
  }
  static Json Write(T* const& v) { return PathOrNull(ObjectOfComponentPointer(v)); }
};

/// A checked reference reads and writes as the plain pointer it stands for.
template <class T>
struct Codec<Ref<T>> {
  static std::optional<std::string> Read(Ref<T>& out, const Json& j, RefResolver* refs) {
    T* target = nullptr;
    auto error = Codec<T*>::Read(target, j, refs);
    out = target;
    return error;
  }
  static Json Write(const Ref<T>& v) { return Codec<T*>::Write(v.Get()); }
};

template <class E>
struct Codec<std::vector<E>> {
  static std::optional<std::string> Read(std::vector<E>& out, const Json& j, RefResolver* refs) {
    if (!j.is_array()) return "expected an array";
    std::vector<E> values(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (auto error = Codec<E>::Read(values[i], j[i], refs)) return "element " + std::to_string(i) + ": " + *error;
    }
    out = std::move(values);
    return std::nullopt;
  }
  static Json Write(const std::vector<E>& v) {
    Json out = Json::array();
    for (const E& e : v) out.push_back(Codec<E>::Write(e));
    return out;
  }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
GameObject* ObjectOf(const T& value) {
  if constexpr (IsRef<T>::value) {
    return ObjectOf(value.Get());
  } else if constexpr (std::is_same_v<T, GameObject*>) {
    return value;
  } else if constexpr (std::is_same_v<T, ObjectHandle>) {
    return value.Get();
  } else if constexpr (std::is_same_v<T, Transform*>) {
    return value ? &value->GetGameObject() : nullptr;
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
    return ObjectOfComponentPointer(value);
  } else if constexpr (requires {
                         { value.target } -> std::convertible_to<GameObject*>;
                       }) {
    return value.target;  // a binding refers to its target object
  } else {
    return nullptr;
  }
}

/// Null when every number in `j` lies in range; the message otherwise. Values that are not
/// numbers pass (the field's own codec reports them).
std::optional<std::string> CheckRange(const Json& j, double low, double high, bool lowOpen);

template <class T>
struct ArgOf;
template <>
struct ArgOf<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int From(const Value& v) { return std::get<int32_t>(v); }
};
template <>
struct ArgOf<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float From(const Value& v) { return std::get<float>(v); }
};
template <>
struct ArgOf<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool From(const Value& v) { return std::get<int32_t>(v) != 0; }
};
template <>
struct ArgOf<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string From(const Value& v) { return std::get<std::string>(v); }
};

}  // namespace detail

/// Describes class T to the registry; used inside `static void Reflect(ClassBuilder<T>&)`.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  /// A field that scene files may set and the automation interface may read.
  template <class F>
  ClassBuilder& Field(std::string name, F T::*member) {
    FieldInfo field;
    field.name = std::move(name);
    field.set = [member](Component& c, const Json& j, RefResolver* refs) {
      return detail::Codec<F>::Read(static_cast<T&>(c).*member, j, refs);
    };
    field.get = [member](const Component& c) { return detail::Codec<F>::Write(static_cast<const T&>(c).*member); };
    field.objectAt = [member](const Component& c, int index) -> GameObject* {
      const F& value = static_cast<const T&>(c).*member;
      if constexpr (requires {
                      value.size();
                      value[0];
                    } &&
                    !std::is_same_v<F, std::string>) {
        if (index < 0 || static_cast<size_t>(index) >= value.size()) return nullptr;
        return detail::ObjectOf(value[static_cast<size_t>(index)]);
      } else {
        return index <= 0 ? detail::ObjectOf(value) : nullptr;
      }
    };
    info_.fields.push_back(std::move(field));
    return *this;
  }

  /// A class-wide (static) member shown as a field: reading or writing it through any component
  /// of the class reads or writes the one value the class holds.
  template <class F>
  ClassBuilder& StaticField(std::string name, F* member) {
    FieldInfo field;
    field.name = std::move(name);
    if constexpr (requires { typename F::BackedValue; }) {
      // A class-wide value kept elsewhere (read and written through Get and Set).
      using V = typename F::BackedValue;
      field.set = [member](Component&, const Json& j, RefResolver* refs) {
        V value = member->Get();
        auto error = detail::Codec<V>::Read(value, j, refs);
        if (!error) member->Set(value);
        return error;
      };
      field.get = [member](const Component&) { return detail::Codec<V>::Write(member->Get()); };
      field.objectAt = [member](const Component&, int index) -> GameObject* {
        return index <= 0 ? detail::ObjectOf(member->Get()) : nullptr;
      };
    } else {
      field.set = [member](Component&, const Json& j, RefResolver* refs) {
        return detail::Codec<F>::Read(*member, j, refs);
      };
      field.get = [member](const Component&) { return detail::Codec<F>::Write(*member); };
      field.objectAt = [member](const Component&, int index) -> GameObject* {
        if constexpr (requires {
                        member->size();
                        (*member)[0];
                      } &&
                      !std::is_same_v<F, std::string>) {
          if (index < 0 || static_cast<size_t>(index) >= member->size()) return nullptr;
          return detail::ObjectOf((*member)[static_cast<size_t>(index)]);
        } else {
          return index <= 0 ? detail::ObjectOf(*member) : nullptr;
        }
      };
    }
    info_.fields.push_back(std::move(field));
    return *this;
  }

  /// A value read and written through accessors (for fields that check what they are given).
  template <class F>
  ClassBuilder& Property(std::string name, F (T::*getter)() const, void (T::*setter)(F)) {
    FieldInfo field;
    field.name = std::move(name);
    field.set = [setter](Component& c, const Json& j, RefResolver* refs) -> std::optional<std::string> {
      F value{};
      if (auto error = detail::Codec<F>::Read(value, j, refs)) return error;
      (static_cast<T&>(c).*setter)(value);
      return std::nullopt;
    };
    field.get = [getter](const Component& c) { return detail::Codec<F>::Write((static_cast<const T&>(c).*getter)()); };
    field.objectAt = [](const Component&, int) -> GameObject* { return nullptr; };
    info_.fields.push_back(std::move(field));
    return *this;
  }

  /// Requires the field registered last (a number, or an array of numbers) to lie within
  /// [`low`, `high`], or above `low` when `lowOpen` is set: a tuning value the code divides or
  /// clamps by. A scene file giving another value fails to load, naming the field.
  ClassBuilder& Within(double low, double high, bool lowOpen = false) {
    FieldInfo& field = info_.fields.back();
    field.set = [set = std::move(field.set), low, high, lowOpen](Component& c, const Json& j,
                                                                 RefResolver* refs) -> std::optional<std::string> {
      if (auto error = detail::CheckRange(j, low, high, lowOpen)) return error;
      return set(c, j, refs);
    };
    return *this;
  }
  /// Requires the field registered last to be above `low` (see Within).
  ClassBuilder& Above(double low) { return Within(low, std::numeric_limits<double>::max(), true); }

  /// An operation without an argument.
  ClassBuilder& Op(std::string name, void (T::*method)()) {
    info_.ops.push_back(
        {std::move(name), ArgKind::None, [method](Component& c, const Value&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }

  /// An operation with one int, float, bool or string argument.
  template <class A>
  ClassBuilder& Op(std::string name, void (T::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.ops.push_back({std::move(name), detail::ArgOf<Arg>::kind, [method](Component& c, const Value& v) {
                           (static_cast<T&>(c).*method)(detail::ArgOf<Arg>::From(v));
                         }});
    return *this;
  }

  /// Declares the registered base class whose fields and ops T inherits.
  template <class B>
  ClassBuilder& Base() {
    // Resolved lazily: the base may register after T during static initialisation.
    info_.baseType = typeid(B);
    return *this;
  }

 private:
  ClassInfo& info_;
};

/// Registers component class T under `name`. T may define `static void Reflect(ClassBuilder<T>&)`.
// Where name lookup finds `Hook` in T: the class that declares it last. Component itself
// means T does not override it.
#define COACHLINE_OVERRIDES(T, Hook)                                               \
  [] {                                                                             \
    if constexpr (requires { &T::Hook; }) {                                        \
      return !std::is_same_v<decltype(&T::Hook), void (::engine::Component::*)()>; \
    } else {                                                                       \
      return true;                                                                 \
    }                                                                              \
  }()

template <class T>
bool RegisterClass(const char* name) {
  ClassInfo& info = ClassRegistry::Get().Add(name, typeid(T));
  info.hooks.fixedUpdate = COACHLINE_OVERRIDES(T, FixedUpdate);
  info.hooks.update = COACHLINE_OVERRIDES(T, Update);
  info.hooks.lateUpdate = COACHLINE_OVERRIDES(T, LateUpdate);
  if constexpr (!std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  }
  if constexpr (requires(ClassBuilder<T> & b) { T::Reflect(b); }) {
    ClassBuilder<T> builder(info);
    T::Reflect(builder);
  }
  return true;
}
#undef COACHLINE_OVERRIDES

}  // namespace engine

/// Registers a field, class-wide field or operation under the member's own name, so the name a
/// scene file uses cannot drift from the member: `c.COACHLINE_FIELD(ParkingStop, Buses)`.
#define COACHLINE_FIELD(Type, member) Field(#member, &Type::member)
#define COACHLINE_STATIC_FIELD(Type, member) StaticField(#member, &Type::member)
#define COACHLINE_OP(Type, method) Op(#method, &Type::method)

/// Registers a component class; place once in the class's .cpp file, at namespace scope.
#define COACHLINE_COMPONENT(Type) \
  [[maybe_unused]] static const bool kRegistered##Type = ::engine::RegisterClass<Type>(#Type)
