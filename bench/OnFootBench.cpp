// The walker's cost: one frame of the real fine-scene level with the driver on foot, standing
// still or walking with the joystick held at its rim (his capsule, the stick, the camera and the
// figure's limbs all at work).
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

void BM_Level3FrameOnFoot(benchmark::State& state) {
  const bool walking = state.range(0) != 0;
  Log::SetEcho(false);
  EngineConfig config;
  config.assetsDir = COACHLINE_ASSETS_DIR;
  config.seed = 1;
  Engine engine(config);
  std::ostringstream sink;
  Automation automation(
      engine, [&] { engine.Frame(kFrameTime); }, sink);
  for (const char* line :
       {"load Level3", "frames 2", "tap HUD/ObjectiveDialog/Panel/OkButton", "set Cars/Bus01 position 3 0.1 117",
        "until OnFootHUD/exitCarButton active 3", "tap OnFootHUD/exitCarButton", "frames 30"}) {
    automation.RunLine(line);
  }
  GameObject* stick = engine.GetActiveScene()->FindPath("OnFootHUD/Joystick");
  if (stick == nullptr || !stick->IsActiveInHierarchy()) {
    state.SkipWithError("the driver did not get out");
    return;
  }
  const ScreenRect rect = stick->GetComponent<RectTransform>()->GetScreenRect();
  if (walking) {
    // Held at the rim, pointing up and to the right: he runs, turning, round and round.
    const Vec2 c = rect.Center();
    engine.QueuePointer({PointerEvent::Kind::Down, c, 3});
    engine.QueuePointer({PointerEvent::Kind::Drag, c + Vec2{rect.width * 0.4f, rect.width * 0.3f}, 3});
  }
  for (int i = 0; i < 60; ++i) engine.Frame(kFrameTime);
  for (auto _ : state) engine.Frame(kFrameTime);
  state.SetLabel(walking ? "walking" : "standing");
}
BENCHMARK(BM_Level3FrameOnFoot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
