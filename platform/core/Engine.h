#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/PointerEvent.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace engine {

class Display;

/// How an Engine is set up.
struct EngineConfig {
  /// Folder holding scenes/, prefabs/ and the build list.
  std::filesystem::path assetsDir;
  /// File of the saved progress; empty keeps the store in memory only (tests).
  std::filesystem::path prefsFile;
  /// Seed of the game's random numbers.
  uint64_t seed = 1;
  /// Screen size in pixels that the UI is laid out and hit-tested on.
  Vec2 screenSize{1280.0f, 720.0f};
  /// No window, drawing or sound device.
  bool headless = true;
};

/// The engine: scenes, the frame loop, scheduling, device settings. One exists at a time;
/// game code reaches it through the static facades (Time, SceneManager, Application ...).
class Engine {
 public:
  explicit Engine(EngineConfig config);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  /// The live engine. Calling it with none is a programming error.
  static Engine& Get();
  /// The live engine, or null.
  static Engine* TryGet();

  const EngineConfig& GetConfig() const { return config_; }

  /// The live engine's service of type T (see EngineService); null when no engine exists or
  /// no room registered T.
  template <class T>
  static T* TryService();
  /// The debug-log lines of this engine.
  LogBuffer& GetLogBuffer() { return log_; }
  /// Tells the services that `object` is being destroyed.
  void NotifyObjectDestroyed(const GameObject* object);

  /// Registers code to run on every new engine, once its scenes can load (the game installs
  /// its autopilot this way). Call during static initialisation or before creating an Engine.
  static void AddCreatedHook(std::function<void(Engine&)> hook);

  // ---- Scenes ----------------------------------------------------------------------------

  /// Loads scene `name` now. Only between frames (start-up, the automation `load`).
  /// Returns the error when the scene does not exist or its file is bad; the old scene stays.
  std::optional<std::string> LoadSceneNow(const std::string& name);
  /// Loads the scene at the end of this frame (`async` false) or once it is ready, a frame
  /// later (`async` true). A scene that does not exist is logged and nothing changes.
  void RequestLoad(const std::string& name, bool async);
  void RequestLoad(int buildIndex);
  /// The active scene; null before the first load.
  Scene* GetActiveScene() const { return activeScene_.get(); }
  /// The scene holding the objects kept across loads.
  Scene& GetPersistentScene() { return *persistentScene_; }
  /// Scene names in build order; index 0 is the splash.
  const std::vector<std::string>& GetBuildList() const { return buildList_; }
  /// Build index of a scene name; -1 when it is not in the build.
  int BuildIndexOf(std::string_view name) const;
  /// The file a scene name loads from.
  std::filesystem::path SceneFile(std::string_view name) const;
  /// True while a requested load has not happened yet.
  bool IsLoadPending() const { return pendingLoad_.has_value(); }
  /// Called when a requested load cannot happen (no such scene, or a bad file) after the error
  /// is logged; the old scene stays. The game installs the fallback that keeps the player on a
  /// working screen. Not called for LoadSceneNow, whose caller gets the error.
  std::function<void(const std::string& scene, const std::string& error)> onLoadFailed;
  /// Builds an instance of prefab `prefab` (prefabs/<prefab>.json) as a root of `scene` and
  /// activates it; null, with the error logged, when the prefab cannot be built.
  GameObject* Instantiate(const std::string& prefab, Scene& scene);
  /// Visits the loaded scenes: the persistent one first, then the active one.
  void ForEachScene(const std::function<void(Scene&)>& visit);

  // ---- Frames ----------------------------------------------------------------------------

  /// Runs one frame of `dt` real seconds: physics steps, pointer events, Update, delayed
  /// calls and routines, LateUpdate, destructions, scene loads.
  void Frame(float dt);
  Clock& GetClock() { return clock_; }
  /// Queues a pointer event for the start of the next frame.
  void QueuePointer(const PointerEvent& event);
  /// Runs Start on the components that have not started yet, as the next frame would before
  /// its updates. Touches from outside a frame (the automation) come after it, as a player's
  /// touch always comes after the new screen's Start.
  void StartPendingComponents() { RunStarts(); }
  /// Screen size in pixels.
  Vec2 GetScreenSize() const { return config_.screenSize; }
  void SetScreenSize(Vec2 size) { config_.screenSize = size; }

  // ---- Scheduling --------------------------------------------------------------------------

  /// The delayed calls and timed routines of the components.
  Scheduler& GetScheduler() { return scheduler_; }
  void AddInvoke(Component* owner, std::string op, float delay, float rate) {
    scheduler_.AddInvoke(owner, std::move(op), delay, rate);
  }
  void CancelInvokes(const Component* owner) { scheduler_.CancelInvokes(owner); }
  bool HasInvokes(const Component* owner) const { return scheduler_.HasInvokes(owner); }
  void AddRoutine(Component* owner, Routine routine) { scheduler_.AddRoutine(owner, std::move(routine)); }
  void StopRoutines(const Component* owner) { scheduler_.StopRoutines(owner); }
  /// Drops everything scheduled by a component that is going away.
  void ForgetComponent(const Component* owner) { scheduler_.ForgetComponent(owner); }
  void QueueDestroy(GameObject* object);
  void QueueDestroy(Component* component);

  // ---- Device and application ------------------------------------------------------------

  /// The volume the game set, 0 (muted) to 1.
  float GetListenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);
  /// What the player hears: the game's volume, or 0 while something covers the game.
  float GetOutputVolume() const { return covered_ ? 0.0f : listenerVolume_; }
  /// Set while a full-screen overlay (an ad) covers the game, as a phone pauses a game that
  /// another screen covers: scaled time and physics stand still and the sound is silent. The
  /// game's own time scale and volume are left as they are, for when the cover goes.
  void SetCovered(bool covered) { covered_ = covered; }
  bool IsCovered() const { return covered_; }
  bool GetScreenNeverSleeps() const { return screenNeverSleeps_; }
  void SetScreenNeverSleeps(bool neverSleeps) { screenNeverSleeps_ = neverSleeps; }
  /// Whether the game wants its window fullscreen; the window follows (headless: only kept).
  bool IsFullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen) { fullscreen_ = fullscreen; }
  void Quit() { quitRequested_ = true; }
  /// True once the game asked to quit, or the process was asked to stop (SIGINT, SIGTERM).
  bool IsQuitRequested() const;
  /// Makes SIGINT and SIGTERM end the run cleanly at the next frame, progress saved.
  static void QuitOnTerminationSignals();
  /// Uniform integer in [minInclusive, maxExclusive) from the seeded generator;
  /// minInclusive when the range is empty.
  int RandomRange(int minInclusive, int maxExclusive);
  /// Opens an external https link through the installed opener; anything else is refused.
  bool OpenUrl(const std::string& url);
  /// Installed by the window; headless runs only log the link.
  std::function<void(const std::string&)> urlOpener;

  /// The game's test driver (`autopilot on|off`); returns an error when it cannot.
  std::function<std::optional<std::string>(bool on)> autopilot;
  /// The game's player of a recorded run (`--replay FILE`): sets the run's start up and loads
  /// its scene, in place of the first scene; with `quitAtEnd` the game quits once the run has
  /// played. Returns the error when the file cannot be played.
  std::function<std::optional<std::string>(const std::filesystem::path& file, bool quitAtEnd)> replay;
  /// While set, called at the very start of every frame with the frame time the caller gave; the
  /// frame runs with the time it returns. A recorded run played back feeds its input here.
  std::function<float(float dt)> frameFeed;
  /// True while a recorded run plays: the window's own keys, pointers and pads are not fed.
  bool IsReplaying() const { return static_cast<bool>(frameFeed); }
  /// Exit code the process ends with when the game quits by itself (a replay that did not
  /// end as recorded sets 1).
  int exitCode = 0;
  /// The seeded generator's whole state as text, and back; false (and unchanged) when `state`
  /// is not such a text. A recorded run starts from the state its original started from.
  std::string GetRandomState() const;
  bool SetRandomState(const std::string& state);
  /// The window, when there is one; null headless.
  Display* display = nullptr;

 private:
  struct PendingLoad {
    std::string name;
    int framesToWait = 0;  // frame ends to let pass before the swap
  };

  static size_t ServiceSlot(std::type_index type);
  template <class F>
  void ForEachService(F&& visit) {
    for (auto& service : services_) visit(*service);
  }
  void ReadBuildList();
  std::optional<std::string> SwapTo(const std::string& name);
  void ReportLoadFailure(const std::string& name, const std::string& error);
  void UnloadActiveScene();
  void RunStarts();
  void RunPhase(Scene::Hook which, void (Component::*hook)());
  void ProcessDestroyQueue();
  void DispatchPointers();

  EngineConfig config_;
  LogBuffer log_;
  std::vector<std::unique_ptr<EngineService>> services_;
  Clock clock_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  std::vector<std::string> buildList_;
  std::optional<PendingLoad> pendingLoad_;
  Scheduler scheduler_{clock_};
  std::vector<GameObject*> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<PointerEvent> pointerQueue_;
  float listenerVolume_ = 1.0f;
  bool covered_ = false;
  bool screenNeverSleeps_ = false;
  bool fullscreen_ = false;
  bool quitRequested_ = false;
  bool reportingLoadFailure_ = false;
  std::mt19937_64 random_;
};

template <class T>
T* Engine::TryService() {
  static std::atomic<size_t> slot{static_cast<size_t>(-1)};
  Engine* engine = TryGet();
  if (engine == nullptr) return nullptr;
  size_t index = slot.load(std::memory_order_relaxed);
  if (index == static_cast<size_t>(-1)) {
    index = ServiceSlot(typeid(T));
    slot.store(index, std::memory_order_relaxed);
  }
  if (index >= engine->services_.size()) return nullptr;
  return static_cast<T*>(engine->services_[index].get());
}

/// Scene loading as game code asks for it.
class SceneManager {
 public:
  /// Loads `name` at the end of the current frame.
  static void LoadScene(const std::string& name);
  /// Loads the scene with this build index at the end of the current frame.
  static void LoadScene(int buildIndex);
  /// Starts loading `name`; the current scene stays until the new one is ready.
  static void LoadSceneAsync(const std::string& name);
  /// Name of the active scene; empty before the first load.
  static std::string GetActiveSceneName();
  /// Build index of the active scene; -1 before the first load.
  static int GetActiveSceneBuildIndex();
};

/// Device and app services.
class Application {
 public:
  static void Quit();
  /// Opens an https link in the platform's browser; other links are refused and logged.
  static bool OpenURL(const std::string& url);
  static void SetScreenNeverSleeps();
  /// Fullscreen or a window (the window follows at the end of the frame).
  static void SetFullscreen(bool fullscreen);
  static bool IsFullscreen();
  static float GetListenerVolume();
  /// The listener volume, 0 (muted) to 1.
  static void SetListenerVolume(float volume);
  /// Uniform integer in [minInclusive, maxExclusive).
  static int RandomRange(int minInclusive, int maxExclusive);
};

/// Finds the single component of type T in the loaded scenes (active objects only); null when none.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Get().ForEachScene([&](Scene& scene) {
    if (found) return;
    for (Component* c : scene.GetComponents()) {
      if (c == nullptr) continue;
      if (!includeInactive && !c->GetGameObject()->IsActiveInHierarchy()) continue;
      if (auto* typed = dynamic_cast<T*>(c)) {
        found = typed;
        return;
      }
    }
  });
  return found;
}

}  // namespace engine
