/*
 * Runs the game: owns the active and the persistent scene, advances the clock and drives
 * components, services and scene systems through each frame in a fixed order. Destructions and
 * requested scene loads are queued while game code runs and carried out near the end of Frame, so
 * objects are not freed in the middle of a phase. A single global pointer marks the live engine,
 * and the static facades at the end forward to it. Services are registered before an engine exists
 * and outlive both scenes.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>
#include "platform/core/Assert.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"

namespace engine {

namespace {
Engine* gEngine = nullptr;
// A signal handler may safely write little more than this type, so it only sets the flag;
// IsQuitRequested reads it later from normal code.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int) {
  gStopSignal = 1;
}

struct ServiceKind {
  std::type_index type;
  ServiceFactory create;
};

// A static inside a function is built on first use, so registrations made during static
// initialisation work whatever order the source files are initialised in.
std::vector<ServiceKind>& ServiceKinds() {
  static std::vector<ServiceKind> kinds;
  return kinds;
}

std::vector<std::function<void(Engine&)>>& CreatedHooks() {
  static std::vector<std::function<void(Engine&)>> hooks;
  return hooks;
}
}  // namespace

bool RegisterEngineService(std::type_index type, ServiceFactory factory) {
  // A kind's index here is also its index in services_, and TryService caches it. A late
  // registration would have a slot with no service behind it.
  COACHLINE_ASSERT(gEngine == nullptr, "services are registered before any Engine exists");
  ServiceKinds().push_back({type, std::move(factory)});
  return true;
}

size_t Engine::ServiceSlot(std::type_index type) {
  const auto& kinds = ServiceKinds();
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i].type == type) return i;
  }
  // The largest size_t fails TryService's bounds check, so an unregistered type comes out as null.
  return static_cast<size_t>(-1);
}

void Engine::NotifyObjectDestroyed(const GameObject* object) {
  ForEachService([object](EngineService& s) { s.OnObjectDestroyed(object); });
}

void Engine::QuitOnTerminationSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

bool Engine::IsQuitRequested() const {
  return quitRequested_ || gStopSignal != 0;
}

void Engine::AddCreatedHook(std::function<void(Engine&)> hook) {
  CreatedHooks().push_back(std::move(hook));
}

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  COACHLINE_ASSERT(gEngine == nullptr, "only one Engine may exist at a time");
  // Set before anything else is built, because service factories, log calls and created hooks may
  // already ask for the live engine.
  gEngine = this;
  persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  persistentScene_->activated_ = true;
  Log::AdoptDetachedLines(log_);
  // Services exist before the first scene: its components read saved progress in Awake.
  for (const ServiceKind& kind : ServiceKinds()) services_.push_back(kind.create(*this));
  ReadBuildList();
  for (const auto& hook : CreatedHooks()) hook(*this);
}

Engine::~Engine() {
  // The active scene goes while services and the global pointer still exist, so OnDisable and
  // OnDestroy handlers can use both.
  UnloadActiveScene();
  persistentScene_.reset();
  ForEachService([](EngineService& s) { s.OnShutdown(); });
  // Dropped before the engine is: nothing writes to our progress file after we are gone.
  services_.clear();
  Log::ReturnLinesToDetached(log_);
  gEngine = nullptr;
}

Engine& Engine::Get() {
  COACHLINE_ASSERT(gEngine, "no Engine exists");
  return *gEngine;
}

Engine* Engine::TryGet() {
  return gEngine;
}

// ---- Scenes -------------------------------------------------------------------------------

void Engine::ReadBuildList() {
  const std::filesystem::path file = config_.assetsDir / "scenes" / "build.json";
  std::ifstream in(file);
  // Without a list every build index is -1, yet scenes can still be loaded by name as long as
  // their file exists.
  if (!in) {
    Log::Error("build list " + file.string() + ": cannot be read");
    return;
  }
  try {
    const Json j = Json::parse(in, nullptr, true, true);
    // Names are added one at a time, so a bad third entry leaves the first two in the list.
    for (const Json& name : j.at("scenes")) buildList_.push_back(name.get<std::string>());
  } catch (const std::exception& e) {
    Log::Error("build list " + file.string() + ": " + e.what());
  }
}

int Engine::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::filesystem::path Engine::SceneFile(std::string_view name) const {
  return config_.assetsDir / "scenes" / (std::string(name) + ".json");
}

void Engine::ForEachScene(const std::function<void(Scene&)>& visit) {
  visit(*persistentScene_);
  if (activeScene_) visit(*activeScene_);
}

std::optional<std::string> Engine::LoadSceneNow(const std::string& name) {
  return SwapTo(name);
}

// A scene passes when it is in the build list or its file exists; SwapTo still checks the file
// later. A second request before the swap replaces the first, so the last one wins.
void Engine::RequestLoad(const std::string& name, bool async) {
  const int index = BuildIndexOf(name);
  if (index < 0 && !std::filesystem::exists(SceneFile(name))) {
    const std::string error = "Scene '" + name + "' couldn't be loaded because it has not been added to the build";
    Log::Error(error);
    ReportLoadFailure(name, error);
    return;
  }
  // At once: at the end of this frame. Asynchronously: the old scene stays one frame longer.
  pendingLoad_ = PendingLoad{name, async ? 1 : 0};
}

void Engine::RequestLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: not in the build");
    return;
  }
  RequestLoad(buildList_[static_cast<size_t>(buildIndex)], false);
}

void Engine::ReportLoadFailure(const std::string& name, const std::string& error) {
  // A fallback whose own load fails is not asked again about that one: no loop.
  if (!onLoadFailed || reportingLoadFailure_) return;
  // The handler may call RequestLoad, which comes back into this method when the fallback scene is
  // missing too; the flag ends that recursion.
  reportingLoadFailure_ = true;
  onLoadFailed(name, error);
  reportingLoadFailure_ = false;
}

GameObject* Engine::Instantiate(const std::string& prefab, Scene& scene) {
  // The prefab is loaded as a small scene of its own. Its first root is moved out into `scene`,
  // and the rest is freed with `result`.
  SceneLoadResult result = SceneLoader(config_.assetsDir).LoadPrefab(prefab);
  if (!result) {
    Log::Error(result.error);
    return nullptr;
  }
  std::unique_ptr<GameObject> root = result.scene->ReleaseRoot(result.scene->GetRoots().front().get());
  GameObject* object = root.get();
  scene.AdoptRoot(std::move(root));
  // In a scene that is not activated yet, the object waits for SwapTo to activate the roots.
  if (scene.IsActivated() && object->IsActiveSelf()) object->PropagateActivation(true);
  return object;
}

void Engine::UnloadActiveScene() {
  if (!activeScene_) return;
  // Everything first hears OnDisable, then OnDestroy, then the scene is freed.
  for (const auto& root : activeScene_->GetRoots()) {
    if (root->IsActiveInHierarchy()) root->PropagateActivation(false);
  }
  for (Component* c : activeScene_->GetComponents()) {
    if (c == nullptr || c->destroyed_) continue;
    // A component that was never active had no Awake, so it gets no OnDestroy either.
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    // Pending calls and routines must go before the component is freed, or the scheduler would
    // keep a dangling owner.
    ForgetComponent(c);
  }
  activeScene_.reset();
}

std::optional<std::string> Engine::SwapTo(const std::string& name) {
  const std::filesystem::path file = SceneFile(name);
  if (!std::filesystem::exists(file)) {
    std::string error = "Scene '" + name + "' couldn't be loaded: no scene file " + file.string();
    Log::Error(error);
    return error;
  }
  // The new scene is read completely before the old one is touched, so a bad file leaves the
  // player where they were.
  SceneLoadResult result = SceneLoader(config_.assetsDir).Load(file, name, BuildIndexOf(name));
  if (!result) {
    Log::Error(result.error);
    return result.error;
  }
  ForEachService([](EngineService& s) { s.BeforeSceneSwap(); });
  UnloadActiveScene();
  // OnDestroy handlers may have queued objects of the scene just freed; those raw pointers must
  // not reach ProcessDestroyQueue.
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  ForEachService([](EngineService& s) { s.AfterSceneUnload(); });
  activeScene_ = std::move(result.scene);
  // Set before the roots wake, so that an object instantiated from an Awake is activated at once;
  // it is not in the copied list below.
  activeScene_->activated_ = true;
  // Walk a copy: an Awake may move its root to the kept objects (DontDestroyOnLoad), which
  // shifts the list and would skip the next root. Activating a root twice does nothing.
  std::vector<GameObject*> roots;
  for (const auto& root : activeScene_->GetRoots()) roots.push_back(root.get());
  for (GameObject* root : roots) {
    if (root->IsActiveSelf()) root->PropagateActivation(true);
  }
  Log::Info("scene loaded: " + name);
  return std::nullopt;
}

// ---- Frames -------------------------------------------------------------------------------

void Engine::QueuePointer(const PointerEvent& event) {
  pointerQueue_.push_back(event);
}

void Engine::DispatchPointers() {
  std::vector<PointerEvent> events;
  // Events queued by a handler land in the emptied queue and wait for the next frame, and the
  // loop's own list cannot change under it.
  events.swap(pointerQueue_);
  for (const PointerEvent& e : events) {
    ForEachService([&e](EngineService& s) { s.OnPointer(e); });
  }
}

void Engine::RunStarts() {
  ForEachScene([](Scene& scene) { scene.RunStarts(); });
}

void Engine::RunPhase(Scene::Hook which, void (Component::*hook)()) {
  // Only the components whose class overrides the hook are visited.
  ForEachScene([which, hook](Scene& scene) {
    const auto& list = scene.GetHookList(which);
    // New components join at the next phase; the size is read once.
    const size_t count = list.size();
    // Hooks may add components and make the list reallocate, so it is walked by index. A component
    // that went live during this phase is skipped until its Start has run.
    for (size_t i = 0; i < count; ++i) {
      Component* c = list[i];
      if (c == nullptr || !c->live_ || !c->started_) continue;
      (c->*hook)();
    }
  });
}

void Engine::Frame(float dt) {
  if (frameFeed) dt = frameFeed(dt);
  // A clock that went backwards, or a broken one, gives an empty frame.
  if (!std::isfinite(dt)) dt = 0.0f;
  dt = std::max(dt, 0.0f);
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = dt;
  // Unscaled time takes the whole dt, without the cap or the time scale that apply to scaled time.
  clock_.unscaledTime += dt;
  // A covered game gets no scaled time at all; its own time scale comes back with it.
  clock_.deltaTime = covered_ ? 0.0f : std::min(dt, Clock::kMaxFrameTime) * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  ForEachService([](EngineService& s) { s.BeginFrame(); });

  // The loop below overwrites deltaTime with the fixed step, so the frame's own value is kept and
  // put back before Update.
  const float frameDelta = clock_.deltaTime;
  // A tiny tolerance so that 50 frames of 0.02 s give exactly 50 steps despite rounding.
  while (clock_.fixedTime + Clock::kFixedStep <= clock_.time + 1e-7) {
    // Moved on first, so Time::GetTime inside the step gives the step's end. Time short of a full
    // step carries over: with a step of 0.02, 0.05 s gives two steps and leaves 0.01 for the next
    // frame.
    clock_.fixedTime += Clock::kFixedStep;
    clock_.inFixedStep = true;
    clock_.deltaTime = Clock::kFixedStep;
    // Repeated in each step, so a component created in one step has its Start before its first
    // FixedUpdate.
    RunStarts();
    RunPhase(Scene::Hook::FixedUpdate, &Component::FixedUpdate);
    ForEachScene([](Scene& scene) {
      for (size_t i = 0; i < scene.GetSystems().size(); ++i)
        scene.GetSystems()[i]->PhysicsStep(scene, Clock::kFixedStep);
    });
    clock_.inFixedStep = false;
  }
  clock_.deltaTime = frameDelta;

  // Pointers come before the Starts, so whatever a touch creates is started and updated in this
  // same frame.
  DispatchPointers();
  RunStarts();
  RunPhase(Scene::Hook::Update, &Component::Update);
  scheduler_.Run();
  RunPhase(Scene::Hook::LateUpdate, &Component::LateUpdate);

  // Only now are queued objects freed; through the phases above, pointers to them stay valid.
  ProcessDestroyQueue();
  ForEachScene([](Scene& scene) {
    for (size_t i = 0; i < scene.GetSystems().size(); ++i) scene.GetSystems()[i]->EndFrame(scene);
    scene.CompactComponents();
  });
  // The count is compared before it drops. At 0 the swap happens at this frame's end; at 1 this
  // end only lowers it to 0 and the next one swaps.
  if (pendingLoad_ && pendingLoad_->framesToWait-- == 0) {
    // The request is copied and cleared before the swap, because an Awake in the new scene or the
    // failure handler may set a new one that has to survive.
    const std::string name = pendingLoad_->name;
    pendingLoad_.reset();
    if (auto error = SwapTo(name)) ReportLoadFailure(name, *error);
  }
  const double now = clock_.unscaledTime;
  ForEachService([now](EngineService& s) { s.EndFrame(now); });
}

// ---- Scheduling ---------------------------------------------------------------------------

void Engine::QueueDestroy(GameObject* object) {
  // An object queued twice would be destroyed again after it was freed, so duplicates are dropped.
  if (std::find(destroyQueue_.begin(), destroyQueue_.end(), object) == destroyQueue_.end()) {
    destroyQueue_.push_back(object);
  }
}

void Engine::QueueDestroy(Component* component) {
  for (const Ref<Component>& queued : componentDestroyQueue_) {
    if (queued.Get() == component) return;
  }
  componentDestroyQueue_.emplace_back(component);
}

void Engine::ProcessDestroyQueue() {
  // Components first: one whose object goes in this frame as well is freed with it anyway.
  while (!componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(componentDestroyQueue_);
    for (const Ref<Component>& ref : batch) {
      // The reference gives null when the component has already gone, for instance through an
      // earlier entry of the batch.
      if (Component* c = ref.Get()) c->GetGameObject()->DestroyComponentNow(c);
    }
  }
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(destroyQueue_);
    // An object whose ancestor is also going is freed with it; skip it here.
    std::vector<GameObject*> tops;
    for (GameObject* o : batch) {
      bool underAnother = false;
      // With a parent and its grandchild both queued, the walk up from the grandchild finds the
      // parent, so only the parent is destroyed directly.
      for (GameObject* p = o->GetParent(); p && !underAnother; p = p->GetParent()) {
        underAnother = std::find(batch.begin(), batch.end(), p) != batch.end();
      }
      if (!underAnother) tops.push_back(o);
    }
    for (GameObject* o : tops) o->DestroyNow();
  }
}

// ---- Device -------------------------------------------------------------------------------

void Engine::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

int Engine::RandomRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus one: a range of 1 to 7 gives 1 to 6. An
  // empty range returns earlier and leaves the generator's state as it was.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(random_);
}

std::string Engine::GetRandomState() const {
  std::ostringstream out;
  out << random_;
  return out.str();
}

bool Engine::SetRandomState(const std::string& state) {
  std::istringstream in(state);
  std::mt19937_64 read;
  in >> read;
  // Parsing goes into a separate generator, so text that fails halfway leaves the current one
  // unchanged.
  if (in.fail()) return false;
  random_ = read;
  return true;
}

bool Engine::OpenUrl(const std::string& url) {
  // Only web links leave the game; anything else (file:, custom schemes) is refused.
  const bool https =
      url.rfind("https://", 0) == 0 && url.size() > 8 && url.find_first_of(" \t\r\n\"'`\\") == std::string::npos;
  if (!https) {
    Log::Error("OpenURL refused (only https links are opened): " + url);
    return false;
  }
  if (urlOpener) {
    urlOpener(url);
  } else {
    Log::Info("OpenURL " + url);
  }
  return true;
}

// ---- Facades ------------------------------------------------------------------------------

float Time::DeltaTime() {
  return Engine::Get().GetClock().deltaTime;
}
float Time::UnscaledDeltaTime() {
  return Engine::Get().GetClock().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
  return Clock::kFixedStep;
}
double Time::GetTime() {
  const Clock& c = Engine::Get().GetClock();
  // During a physics step the clock's scaled time already stands at the frame's end, so the step's
  // own time is given instead.
  return c.inFixedStep ? c.fixedTime : c.time;
}
double Time::UnscaledTime() {
  return Engine::Get().GetClock().unscaledTime;
}
float Time::TimeScale() {
  return Engine::Get().GetClock().timeScale;
}
void Time::SetTimeScale(float scale) {
  // Takes effect with the next Frame, since this frame's deltaTime is already worked out. Negative
  // scales become 0, which stops scaled time.
  Engine::Get().GetClock().timeScale = std::max(scale, 0.0f);
}
int64_t Time::FrameCount() {
  return Engine::Get().GetClock().frameCount;
}

void SceneManager::LoadScene(const std::string& name) {
  Engine::Get().RequestLoad(name, false);
}
void SceneManager::LoadScene(int buildIndex) {
  Engine::Get().RequestLoad(buildIndex);
}
void SceneManager::LoadSceneAsync(const std::string& name) {
  Engine::Get().RequestLoad(name, true);
}
std::string SceneManager::GetActiveSceneName() {
  Scene* scene = Engine::Get().GetActiveScene();
  return scene ? scene->GetName() : std::string();
}
int SceneManager::GetActiveSceneBuildIndex() {
  Scene* scene = Engine::Get().GetActiveScene();
  return scene ? scene->GetBuildIndex() : -1;
}

void Application::Quit() {
  // Only sets a flag; the frame in progress still runs to its end.
  Engine::Get().Quit();
}
bool Application::OpenURL(const std::string& url) {
  return Engine::Get().OpenUrl(url);
}
void Application::SetScreenNeverSleeps() {
  Engine::Get().SetScreenNeverSleeps(true);
}
void Application::SetFullscreen(bool fullscreen) {
  Engine::Get().SetFullscreen(fullscreen);
}
bool Application::IsFullscreen() {
  return Engine::Get().IsFullscreen();
}
float Application::GetListenerVolume() {
  // The game's own setting, which stays the same while a cover silences the output.
  return Engine::Get().GetListenerVolume();
}
void Application::SetListenerVolume(float volume) {
  Engine::Get().SetListenerVolume(volume);
}
int Application::RandomRange(int minInclusive, int maxExclusive) {
  return Engine::Get().RandomRange(minInclusive, maxExclusive);
}

}  // namespace engine
