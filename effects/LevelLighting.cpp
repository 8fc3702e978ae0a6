/*
 * Replaces a scene's light once, at start, with one of two fixed sets of values, or leaves it as
 * authored for day. The look number picks the set, and Apply writes it to the lights and cameras
 * of the scenes the engine holds. Night goes on to switch on lamp glows and to give the buses lit
 * headlights.
 */
#include "effects/LevelLighting.h"

#include <vector>

using namespace engine;

namespace game {
namespace {

struct Look {
  Color sun;
  float intensity;
  float sunHeight;  // degrees above the horizon
  Color ambient;
  Color sky;
  float fogStart, fogEnd;
};

// Day keeps what the scene says; the others replace it.
constexpr Look kLateAfternoon{{1.0f, 0.72f, 0.45f, 1.0f},  0.95f,  16.0f, {0.42f, 0.36f, 0.38f, 1.0f},
                              {0.93f, 0.62f, 0.42f, 1.0f}, 140.0f, 480.0f};
constexpr Look kNight{{0.55f, 0.62f, 0.85f, 1.0f}, 0.28f, 35.0f, {0.12f, 0.14f, 0.22f, 1.0f},
                      {0.03f, 0.04f, 0.09f, 1.0f}, 60.0f, 300.0f};

// Calls fn on each component that is a T or derives from it. LightHeadlights, which adds
// components, walks the objects instead of this list.
template <class T, class Fn>
void ForEachInScene(Fn&& fn) {
  Engine::Get().ForEachScene([&](Scene& scene) {
    for (Component* c : scene.GetComponents()) {
      if (auto* typed = dynamic_cast<T*>(c)) fn(*typed);
    }
  });
}

void Apply(const Look& look) {
  ForEachInScene<Light>([&](Light& light) {
    light.color = look.sun;
    light.intensity = look.intensity;
    light.ambient = look.ambient;
    light.fogColor = look.sky;
    light.fogStart = look.fogStart;
    light.fogEnd = look.fogEnd;
    // Only the pitch comes from the look: the scene's own heading is kept, so the sun still shines
    // from the same side, and roll is cleared.
    const Vec3 euler = light.GetTransform().GetEulerAngles();
    light.GetTransform().SetEulerAngles({look.sunHeight, euler.y, 0.0f});
  });
  ForEachInScene<Camera>([&](Camera& camera) { camera.backgroundColor = look.sky; });
}

}  // namespace

void LevelLighting::Start() {
  switch (static_cast<LevelLook>(look)) {
    case LevelLook::Day:
      return;
    case LevelLook::LateAfternoon:
      Apply(kLateAfternoon);
      return;
    case LevelLook::Night:
      Apply(kNight);
      LightLamps();
      LightHeadlights();
      return;
  }
  // Reached only by a number outside the enum, since each case returns; the scene's light is then
  // left as it was.
  Log::Error("LevelLighting on " + GetGameObject()->GetPath() + ": unknown look " + std::to_string(look));
}

void LevelLighting::LightLamps() {
  ForEachInScene<LensFlare>([](LensFlare& flare) {
    if (flare.GetGameObject()->GetName() == "LampGlow") flare.SetEnabled(true);
  });
}

// A missing "Cars" object, body or lamp is skipped, so buses without headlights do no harm.
void LevelLighting::LightHeadlights() {
  GameObject* cars = GameObject::FindWithTag("Cars");
  if (cars == nullptr) return;
  for (int i = 0; i < cars->GetChildCount(); ++i) {
    GameObject* body = cars->GetChild(i)->FindChild("body");
    if (body == nullptr) continue;
    for (const char* name : {"HeadlightL", "HeadlightR"}) {
      GameObject* lamp = body->FindChild(name);
      if (lamp == nullptr) continue;
      if (auto* mesh = lamp->GetComponent<MeshRenderer>()) {
        mesh->material.mainColor = {1.0f, 0.96f, 0.8f, 1.0f};
        mesh->material.unlit = true;
      }
      auto* flare = lamp->GetComponent<LensFlare>();
      // A flare already on the lamp is reused, so a lamp does not end up with two.
      if (flare == nullptr) flare = lamp->AddComponent<LensFlare>();
      flare->color = {1.0f, 0.93f, 0.75f, 1.0f};
      flare->brightness = 0.7f;
      flare->SetEnabled(true);
    }
  }
}

void LevelLighting::Reflect(ClassBuilder<LevelLighting>& c) {
  c.COACHLINE_FIELD(LevelLighting, look);
}

COACHLINE_COMPONENT(LevelLighting);

}  // namespace game
