#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/OpBinding.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiEvents.h"

namespace engine {

/// Calls bound operations or code callbacks on pointer down, drag and up over its object
/// (held buttons such as pedals: down sends +1, up sends 0).
class EventTrigger : public Component, public PointerHandler {
 public:
  enum class Event { Down, Drag, Up, Click };

  /// A scene-file entry: {"event": "down"|"drag"|"up"|"click", "target": ..., "op": ..., "arg": ...}.
  struct Entry {
    Event event = Event::Down;
    OpBinding binding;
    std::function<void(const PointerEvent&)> callback;  // set by code instead of a binding
    const Component* owner = nullptr;                   // the component whose code the callback runs, if any
    ObjectHandle ownerObject;                           // its object: once gone, the callback is never called
  };

  std::vector<Entry> entries;

  /// Appends a code callback for `event`. With an `owner`, the callback goes with the owner's
  /// object (it is never called once that object is freed) or with RemoveCallbacksOf(owner).
  void Add(Event event, std::function<void(const PointerEvent&)> callback, const Component* owner = nullptr);
  /// Removes every callback added for `owner`.
  void RemoveCallbacksOf(const Component* owner);

  void OnPointerDown(const PointerEvent& event) override { Fire(Event::Down, event); }
  void OnPointerDrag(const PointerEvent& event) override { Fire(Event::Drag, event); }
  void OnPointerUp(const PointerEvent& event) override { Fire(Event::Up, event); }
  void OnPointerClick(const PointerEvent& event) override { Fire(Event::Click, event); }

  static void Reflect(ClassBuilder<EventTrigger>& c);

 private:
  void Fire(Event event, const PointerEvent& pointer);
};

namespace detail {
template <>
struct Codec<EventTrigger::Entry> {
  static std::optional<std::string> Read(EventTrigger::Entry& out, const Json& j, RefResolver* refs);
  static Json Write(const EventTrigger::Entry& v);
};
}  // namespace detail

}  // namespace engine
