// The game's window on SDL2: events to the engine's input, frames with real frame times,
// the renderer drawing into the window's GL context, the sound device.
#include "platform/app/GameWindow.h"

#include <SDL.h>
#include <cstdlib>  // names the C library (__GLIBC__)
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

#include "platform/app/PictureFolder.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputMap.h"
#include "platform/render/Font.h"
#include "platform/render/RendererGl.h"
#include "platform/save/Preferences.h"
#include "platform/ui/UiEvents.h"

namespace engine {
namespace {

// Taken when the program starts, for the "first frame" line.
const auto kProcessStart = std::chrono::steady_clock::now();

constexpr float kFirstFrameTime = 1.0f / 60.0f;

// Expects 4 bytes per pixel and rows without padding. `error` is written on failure and left alone
// on success, so callers look at the result first.
bool WritePng(const std::string& file, const ImageRgba& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = "nothing was drawn";
    return false;
  }
  // Our rows run bottom up; PNG rows top down.
  const int stride = image.width * 4;
  std::vector<uint8_t> flipped(image.pixels.size());
  for (int y = 0; y < image.height; ++y) {
    // With 720 rows, source row 0 lands in row 719 and source row 719 in row 0.
    std::copy_n(image.pixels.begin() + static_cast<ptrdiff_t>(y) * stride, stride,
                flipped.begin() + static_cast<ptrdiff_t>(image.height - 1 - y) * stride);
  }
  if (stbi_write_png(file.c_str(), image.width, image.height, 4, flipped.data(), stride) == 0) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

// SDL reads these attributes while it creates the window and the context, so this has to run after
// SDL_Init and before SDL_CreateWindow.
void SetContextAttributes(bool gles) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

// Input leaves HandleEvent by two ways: pointers are queued on the engine at once, while keys and
// pads gather in input_ until PumpEvents applies them. Step then runs the engine's frame, draws it
// and swaps. The order of calls is Open, Attach, then Step or Play. DrawAndPresent can do without
// an engine, which is why the event code checks engine_ for null.
struct GameWindow::Impl {
  explicit Impl(const AppOptions& options) : options_(options) {}
  ~Impl() { Close(); }

  bool Open(std::string& error);
  void Attach(Engine& engine, Display& display);
  void Step();
  void Play();
  void DrawAndPresent(const std::vector<Scene*>& scenes);
  std::optional<std::string> Screenshot(const std::string& file, const std::function<void()>& stepFrame);
  void Close();
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  void UpdateSize();
  /// Puts the window in or out of fullscreen as the engine wants it.
  void SyncFullscreen();
  void OpenController(int index);
  /// The sound device and the controllers: opened as the second frame begins, so the player
  /// sees the game before the slow parts of start-up are done.
  void OpenDevices();
  /// Gives the heap's free pages back to the system.
  void ReturnFreedMemory();
  int PointerIdOf(SDL_FingerID finger);
  void QueuePointer(PointerEvent::Kind kind, Vec2 screen, int id);
  /// Keys, pointers, pads and focus changes: what a recorded run that is playing stands in for.
  static bool IsPlayerInput(const SDL_Event& e);

  AppOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  // Null until Open succeeds. It draws through context_, so it has to be destroyed before that is
  // deleted.
  std::unique_ptr<Renderer> renderer_;
  // Null until OpenDevices runs, so the first frame is played without sound.
  std::unique_ptr<AudioDevice> audio_;
  // Not owned. Null until Attach, which must come before Step or Play.
  Engine* engine_ = nullptr;
  DeviceInput input_;
  // Open handles by instance id, which stays with a controller while it is connected, unlike its
  // device index.
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  // Fingers now touching, each with its pointer id; lifting a finger removes its entry.
  std::map<SDL_FingerID, int> fingers_;
  bool mouseDown_ = false;
  // Size in pixels: what the renderer draws and the engine takes as its screen.
  Vec2 drawable_{0.0f};
  // Size in the units SDL gives mouse positions in, which can differ from pixels on a high-DPI
  // display.
  Vec2 windowSize_{0.0f};
  // Performance counter read by the last Step; 0 means that no frame has run.
  uint64_t lastCounter_ = 0;
  bool neverSleeps_ = false;
  bool presentedFirst_ = false;
  /// The scene whose first frame last gave the freed heap back (see ReturnFreedMemory).
  const Scene* trimmedAfter_ = nullptr;
  bool devicesOpen_ = false;
  // Length of one display refresh, for Play's pacing; 60 Hz is assumed unless Open learns the real
  // rate.
  double refreshSeconds_ = 1.0 / 60.0;
  // Where the next Step writes its picture; empty means none is asked for.
  std::string shotFile_;
  std::optional<std::string> shotError_;
  // Tells a picture written without error from a frame that never came, since shotError_ is empty
  // in both cases.
  bool shotTaken_ = false;

  /// F12: the frame just drawn into the user's pictures folder, numbered through "ImageName".
  void SaveNumberedScreenshot();
};

// On failure, what was already made stays in the members and Close, run by the destructor,
// releases it, so the early returns need no clean-up. Each stage needs the one before: attributes,
// window, context, and then the GL backend, which needs a current context.
bool GameWindow::Impl::Open(std::string& error) {
  // Touch and mouse stay apart: a finger is not also a mouse, and the reverse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() + " (use --headless on a machine without a display)";
    return false;
  }
  SetContextAttributes(options_.gles);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Coachline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(options_.size.x), static_cast<int>(options_.size.y), flags);
  if (window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    error = std::string("cannot create an ") + (options_.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
            " context: " + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // A refused interval is worth a message only when vsync was asked for; Play's clock pacing then
  // holds the frame rate.
  if (SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0) != 0 && options_.vsync) {
    Log::Info("vsync is not available; frames are paced by the clock");
  }
  SDL_DisplayMode mode;
  // SDL reports a rate of 0 when it does not know it, which must not become a divisor. A 144 Hz
  // display gives about 6.9 ms.
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0) {
    refreshSeconds_ = 1.0 / mode.refresh_rate;
  }

  RendererOptions rendererOptions;
  rendererOptions.assetsDir = options_.assetsDir;
  rendererOptions.fontFolder = Font::DefaultFolder();
  std::unique_ptr<RenderBackend> backend =
      CreateGlBackend(options_.gles ? GlDialect::kEs30 : GlDialect::kDesktop33, error);
  if (!backend) {
    error = "cannot draw: " + error;
    return false;
  }
  renderer_ = std::make_unique<Renderer>(std::move(backend), rendererOptions);
  Log::Info("drawing with " + renderer_->Describe());
  UpdateSize();
  return true;
}

// Runs from the destructor, also after a failed Open, hence the null checks. The renderer goes
// while its GL context still exists, the context before its window, and SDL_Quit last, as the
// calls above it need SDL running.
void GameWindow::Impl::Close() {
  audio_.reset();
  renderer_.reset();
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  controllers_.clear();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

// Call it after Open, which measured drawable_ when there was no engine to tell. The engine is
// kept by pointer, so it has to outlive its use by Step and Play.
void GameWindow::Impl::Attach(Engine& engine, Display& display) {
  engine_ = &engine;
  engine.display = &display;
  // Captures nothing, so the function does not depend on this window's lifetime.
  engine.urlOpener = [](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Error("cannot open " + url + ": " + SDL_GetError());
  };
  engine.SetScreenSize(drawable_);
  // The engine holds the wish (the settings screen, F11); Step makes the window follow it.
  if (options_.fullscreen) engine.SetFullscreen(true);
}

// Compares SDL's own window flags with the engine's wish, so it can be called every frame and
// changes nothing while the two agree.
void GameWindow::Impl::SyncFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (engine_->IsFullscreen() == full) return;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Measured at once, so the next drawing has the new size without waiting for the resize event.
  UpdateSize();
}

// A size of 0 is raised to 1, so that neither the renderer nor the scaling of mouse positions gets
// an empty size. Both sizes are kept because they can differ: a 1280x720 window may have 2560x1440
// pixels.
void GameWindow::Impl::UpdateSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  drawable_ = Vec2(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
  SDL_GetWindowSize(window_, &w, &h);
  windowSize_ = Vec2(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
  if (engine_) engine_->SetScreenSize(drawable_);
}

void GameWindow::Impl::OpenController(int index) {
  if (!SDL_IsGameController(index)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(index);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // The same controller can come twice, from the loop in OpenDevices and from SDL's "added" event.
  // SDL counts the opens of a device, so this close gives back just the second one.
  if (controllers_.count(id)) {
    SDL_GameControllerClose(controller);
    return;
  }
  controllers_[id] = controller;
  Log::Info(std::string("game controller: ") + SDL_GameControllerName(controller));
}

// A finger keeps its id until it is lifted, and the id is then free again. With fingers 1 and 2
// down, lifting the first and touching anew gives the new finger 1, not 3.
int GameWindow::Impl::PointerIdOf(SDL_FingerID finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  // The mouse is pointer 0; fingers take the smallest free number from 1.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
  fingers_[finger] = id;
  return id;
}

bool GameWindow::Impl::IsPlayerInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Fullscreen and screenshots stay the player's while a recorded run plays.
      return e.key.keysym.scancode != SDL_SCANCODE_F11 && e.key.keysym.scancode != SDL_SCANCODE_F12;
    case SDL_WINDOWEVENT:
      // Losing the focus releases the held keys, which would disturb the recorded input, so it
      // counts as the player's.
      return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

void GameWindow::Impl::QueuePointer(PointerEvent::Kind kind, Vec2 screen, int id) {
  if (engine_ == nullptr) return;
  PointerEvent event;
  event.kind = kind;
  event.position = screen;
  event.pointerId = id;
  engine_->QueuePointer(event);
}

void GameWindow::Impl::HandleEvent(const SDL_Event& e) {
  // Closing or resizing the window and plugging controllers in or out still get through during a
  // replay.
  if (engine_ != nullptr && engine_->IsReplaying() && IsPlayerInput(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      // Just marks the engine as quitting; the Step under way finishes and Play's loop ends at its
      // next check.
      if (engine_) engine_->Quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSize();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Once the focus is gone, key releases go to another window, so a held key would stay down
        // without this.
        input_.ReleaseAll();
        Input::NoteFocusLost();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Auto-repeat tells nothing new about a key that is already down, and it would flip
      // fullscreen back and forth while F11 is held.
      if (down && e.key.repeat) break;
      if (down && e.key.keysym.scancode == SDL_SCANCODE_F11 && engine_) {
        engine_->SetFullscreen(!engine_->IsFullscreen());
        SyncFullscreen();
      }
      if (auto key = KeyFromScancode(e.key.keysym.scancode)) input_.SetKeyboardKey(*key, down);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events made from touches are dropped; otherwise one touch would arrive both as
      // pointer 0 and as its finger.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      QueuePointer(mouseDown_ ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                   WindowPointToScreen(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                                       windowSize_, drawable_),
                   0);
      break;
    case SDL_MOUSEMOTION:
      // Motion matters only as a drag, so moves without the left button held are dropped.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      QueuePointer(PointerEvent::Kind::Drag,
                   WindowPointToScreen(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                                       windowSize_, drawable_),
                   0);
      break;
    // SDL's y runs down and the engine's runs up: on a 1280x720 drawable a touch at (0.25, 0.25)
    // becomes (320, 540).
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come as fractions of the window.
      const Vec2 screen{e.tfinger.x * drawable_.x, (1.0f - e.tfinger.y) * drawable_.y};
      const int id = PointerIdOf(e.tfinger.fingerId);
      const PointerEvent::Kind kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                                      : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                               : PointerEvent::Kind::Drag;
      QueuePointer(kind, screen, id);
      // Erased after the Up event is queued, so that event still carries the finger's own id.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is the device index; for a removed one it is the instance id,
      // the key of controllers_.
      OpenController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        // A control held while the pad was unplugged would otherwise stay down.
        input_.ReleasePad();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A button that maps to no control gives an empty optional and is ignored.
      if (auto control = PadControlFromButton(e.cbutton.button)) {
        input_.SetPadControl(*control, e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // Axis values are 16-bit integers, so 16384 becomes about 0.5. Sticks rest at 0 and go both
      // ways; triggers go from 0 to 1.
      const float value = static_cast<float>(e.caxis.value) / 32767.0f;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input_.SetStick(value);
      // SDL counts the stick's y downwards; forward is up.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) input_.SetStickForward(-value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) input_.SetTrigger(PadControl::LeftTrigger, value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) input_.SetTrigger(PadControl::RightTrigger, value);
      break;
    }
    default:
      break;
  }
}

void GameWindow::Impl::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  // Applied once the queue is empty, so the coming frame sees the state after all the waiting
  // events.
  input_.Apply();
}

// The order matters: events come before the engine's frame so that it acts on fresh input, drawing
// comes after it so that the picture shows its result, and pictures are read back before the swap.
void GameWindow::Impl::Step() {
  // The first frame is on screen (and told) before the devices take their time to open.
  if (presentedFirst_) OpenDevices();
  PumpEvents();
  const uint64_t now = SDL_GetPerformanceCounter();
  float dt = kFirstFrameTime;
  if (lastCounter_ != 0)
    dt = static_cast<float>(static_cast<double>(now - lastCounter_) / SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  engine_->Frame(dt);
  // Read after the frame: its key edges stay until the next one begins.
  const bool screenshotKey = Input::GetKeyDownWhileCaptured(Key::F12);
  // Done before drawing, so a change of fullscreen made during the engine's frame is already drawn
  // at the new size.
  SyncFullscreen();

  // SDL is told only of changes. The starting value, false, matches the hint in Open that lets the
  // screensaver run.
  if (engine_->GetScreenNeverSleeps() != neverSleeps_) {
    neverSleeps_ = engine_->GetScreenNeverSleeps();
    neverSleeps_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
  }
  if (audio_) audio_->Update(*engine_, dt);
  renderer_->DrawFrame(*engine_, drawable_);
  // Read before the swap, after which the back buffer's contents are undefined. Clearing the path
  // makes the request good for one frame, even if writing fails.
  if (!shotFile_.empty()) {
    std::string error;
    if (!WritePng(shotFile_, renderer_->ReadFrame(drawable_), error)) shotError_ = error;
    shotTaken_ = true;
    shotFile_.clear();
  }
  if (screenshotKey) SaveNumberedScreenshot();
  SDL_GL_SwapWindow(window_);
  // The old scene's address is compared and never dereferenced, so that scene may already be gone.
  // It starts as null, so the first scene counts as a change too.
  if (engine_->GetActiveScene() != trimmedAfter_) {
    trimmedAfter_ = engine_->GetActiveScene();
    ReturnFreedMemory();
  }
  if (!presentedFirst_) {
    presentedFirst_ = true;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
    Log::Info("first frame presented " + std::to_string(static_cast<int>(ms)) + " ms after start");
  }
}

// Does nothing where the C library is not glibc.
void GameWindow::Impl::ReturnFreedMemory() {
#ifdef __GLIBC__
  // A new scene's first frame leaves much freed behind (pictures painted and uploaded, shader
  // builds, the last scene's objects); handing those pages back keeps them from adding up.
  malloc_trim(0);
#endif
}

void GameWindow::Impl::OpenDevices() {
  if (devicesOpen_) return;
  // Set before anything is opened, so a device that fails is not tried again at every Step.
  devicesOpen_ = true;
  audio_ = AudioDevice::Open();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Info(std::string("no game controllers: ") + SDL_GetError());
  // Takes the controllers already plugged in; later ones come through SDL's "added" event.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

// Checks for quitting between frames only. Without vsync there is no pacing, and frames follow
// each other as fast as they can.
void GameWindow::Impl::Play() {
  while (!engine_->IsQuitRequested()) {
    const uint64_t start = SDL_GetPerformanceCounter();
    Step();
    if (!options_.vsync) continue;
    // Where vsync does not hold the swap back (some drivers, a virtual display), pace by the clock.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
    const double rest = refreshSeconds_ - spent;
    // At 60 Hz a frame that took 5 ms leaves about 11.7 ms, cut to a delay of 11. Rests of 2 ms or
    // less are not slept, since SDL_Delay may take longer than asked.
    if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
  }
}

// Must run between DrawFrame and the swap, as Step does, because it reads the frame back from the
// renderer. Failures are logged and the game goes on.
void GameWindow::Impl::SaveNumberedScreenshot() {
  const std::filesystem::path folder = PictureFolder();
  if (folder.empty()) {
    Log::Error("Screenshot: no pictures folder (HOME is not set)");
    return;
  }
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) {
    Log::Error("Screenshot: cannot create " + folder.string() + ": " + made.message());
    return;
  }
  int number = 0;
  // The search begins at the stored number, or 1 when none is stored, and `number` receives the
  // one chosen.
  const std::filesystem::path file = NextScreenshotFile(folder, Preferences::GetInt("ImageName", 1), number);
  std::string error;
  if (!WritePng(file.string(), renderer_->ReadFrame(drawable_), error)) {
    Log::Error("Screenshot: " + error);
    return;
  }
  // Stored only after the file is written, so a failed shot does not move the numbering on.
  Preferences::SetInt("ImageName", number + 1);
  Log::Info("Screenshot saved to " + file.string());
}

// Leaves a request in shotFile_ and lets `stepFrame` run; the Step it leads to writes the file. An
// empty result means success.
std::optional<std::string> GameWindow::Impl::Screenshot(const std::string& file,
                                                        const std::function<void()>& stepFrame) {
  shotFile_ = file;
  shotError_.reset();
  shotTaken_ = false;
  stepFrame();
  // Still set if no Step ran; a later frame would then write a picture nobody is waiting for.
  shotFile_.clear();
  if (!shotTaken_) return std::string("no frame was drawn (the game is quitting)");
  return shotError_;
}

void GameWindow::Impl::DrawAndPresent(const std::vector<Scene*>& scenes) {
  // Keeps the window answering the system during a benchmark, which does not go through Step.
  PumpEvents();
  if (scenes.empty()) {
    renderer_->DrawEmpty(drawable_);
  } else {
    renderer_->DrawScenes(scenes, drawable_);
  }
  SDL_GL_SwapWindow(window_);
  renderer_->Finish();
}

GameWindow::GameWindow(const AppOptions& options) : impl_(std::make_unique<Impl>(options)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
GameWindow::~GameWindow() = default;
bool GameWindow::Open(std::string& error) {
  return impl_->Open(error);
}
void GameWindow::Attach(Engine& engine) {
  impl_->Attach(engine, *this);
}
// Needs a successful Open first, since the renderer does not exist before it; the same holds for
// GetRenderer.
void GameWindow::Adopt(RenderAssets assets) {
  impl_->renderer_->Adopt(std::move(assets));
}
Vec2 GameWindow::GetDrawableSize() const {
  return impl_->drawable_;
}
Renderer& GameWindow::GetRenderer() {
  return *impl_->renderer_;
}
void GameWindow::Step() {
  impl_->Step();
}
void GameWindow::Play() {
  impl_->Play();
}
void GameWindow::DrawAndPresent(const std::vector<Scene*>& scenes) {
  impl_->DrawAndPresent(scenes);
}
std::optional<std::string> GameWindow::Screenshot(const std::string& file, const std::function<void()>& stepFrame) {
  return impl_->Screenshot(file, stepFrame);
}

// Uses no Impl: it makes and frees its own SDL objects and returns 0, or 1 when there is no window
// or context. A `frames` below 1 counts as 1.
int GameWindow::RunEmptyWindow(Vec2 size, int frames, bool triangle) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "no window: " << SDL_GetError() << "\n";
    return 1;
  }
  SetContextAttributes(false);
  SDL_Window* window =
      SDL_CreateWindow("Coachline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.x),
                       static_cast<int>(size.y), SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::cerr << "no GL context: " << SDL_GetError() << "\n";
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  for (int i = 0; i < std::max(frames, 1); ++i) {
    SDL_Event event;
    // Events are drained so that the window stays responsive and then dropped, so closing the
    // window does not end the run early.
    while (SDL_PollEvent(&event)) {
    }
    ClearCurrentGl(size, GlDialect::kDesktop33, triangle);
    SDL_GL_SwapWindow(window);
    // std::endl flushes, so a process timing the start reads the word at once and not when the
    // output buffer is emptied.
    if (i == 0) std::cout << "presented" << std::endl;
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace engine
