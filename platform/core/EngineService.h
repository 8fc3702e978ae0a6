#pragma once

#include <functional>
#include <memory>
#include <typeindex>

namespace engine {

class Engine;
class GameObject;
struct PointerEvent;

/// State that a room of the engine layer keeps for the life of one Engine (the key state, the
/// UI's held presses, the saved-progress store), and the moments of a frame it takes part in.
/// One of each registered kind is created with every Engine, in registration order, and
/// destroyed with it; the room's static facade reaches it through `Engine::Service<T>()`.
class EngineService {
 public:
  virtual ~EngineService() = default;
  /// Start of a frame, before its physics steps.
  virtual void BeginFrame() {}
  /// One queued pointer event, before the frame's updates.
  virtual void OnPointer(const PointerEvent& /*event*/) {}
  /// End of a frame, after destructions and scene loads; `unscaledTime` in seconds.
  virtual void EndFrame(double /*unscaledTime*/) {}
  /// A new scene has loaded and the old one is about to be released.
  virtual void BeforeSceneSwap() {}
  /// The old scene is gone; the new one is about to be activated.
  virtual void AfterSceneUnload() {}
  /// `object` is being destroyed: drop what refers to it.
  virtual void OnObjectDestroyed(const GameObject* /*object*/) {}
  /// The engine is going away; make durable what must outlive it.
  virtual void OnShutdown() {}
};

/// Makes every Engine create a service of type T (T constructible from `Engine&`). Place once
/// in the room's .cpp file at namespace scope: `COACHLINE_ENGINE_SERVICE(InputState);`.
using ServiceFactory = std::function<std::unique_ptr<EngineService>(Engine&)>;
bool RegisterEngineService(std::type_index type, ServiceFactory factory);

}  // namespace engine

#define COACHLINE_ENGINE_SERVICE(Type)                                                           \
  [[maybe_unused]] static const bool kServiceRegistered##Type = ::engine::RegisterEngineService( \
      typeid(Type), [](::engine::Engine& e) { return std::unique_ptr<::engine::EngineService>(new Type(e)); })
