#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Engine;
class MeshRenderer;
class Scene;
class StaticScenery;
struct Material;

/// What one camera sees with: matrices for the drawing backend and where it draws.
struct CameraView {
  /// World to eye space, looking down -z (the game's forward axis is turned to face -z).
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 position{0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  /// Pixels, origin bottom left: x, y, width, height.
  int viewport[4] = {0, 0, 0, 0};
  Color background{0.0f};
  bool clearColor = true;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float fieldOfView = 60.0f;
  bool isMain = false;
};

/// The sun, ambient light and fog of the scene (from its Light, or a plain daylight).
struct LightSetup {
  /// Unit vector towards the sun.
  Vec3 toSun{0.3f, 0.8f, -0.5f};
  Color sun{1.0f, 0.97f, 0.9f, 1.0f};
  Color ambient{0.45f, 0.47f, 0.52f, 1.0f};
  Color fogColor{0.75f, 0.82f, 0.9f, 1.0f};
  float fogStart = 0.0f;
  float fogEnd = 0.0f;  // no fog while fogEnd <= fogStart
  bool fromScene = false;
};

/// One mesh to draw.
struct MeshItem {
  const MeshRenderer* renderer = nullptr;
  /// Unit mesh to object-local, then to world: includes the renderer's size and centre.
  Mat4 model{1.0f};
  /// Height / diameter of a capsule (its mesh is made for this shape); 0 for other meshes.
  float capsuleAspect = 0.0f;
  /// The model matrix mirrors (negative scale): front faces wind the other way.
  bool mirrored = false;
  /// World-space bounding sphere, for culling.
  Vec3 centre{0.0f};
  float radius = 0.0f;
};

/// A lens-flare glow.
struct GlowItem {
  Vec3 position{0.0f};
  Color color{1.0f};
  float radius = 0.5f;
};

/// Everything the scene drawing needs for one frame, read from the loaded scenes.
struct SceneView {
  /// Active, enabled cameras, lowest depth first (scene order among equal depths).
  std::vector<CameraView> cameras;
  LightSetup light;
  /// The meshes drawn on their own (not merged into static scenery).
  std::vector<MeshItem> meshes;
  std::vector<GlowItem> glows;
  /// Active, enabled static sceneries, whose merged batches are drawn.
  std::vector<const StaticScenery*> sceneries;
  /// Serials of the static sceneries in these scenes that are switched off (their batches go).
  std::vector<uint64_t> switchedOffSceneries;
};

/// A renderer's mesh as it stands in the world now.
MeshItem MakeMeshItem(const MeshRenderer& renderer);

/// Reads the engine's loaded scenes for a screen of `screenSize` pixels.
SceneView CollectSceneView(Engine& engine, Vec2 screenSize);
/// Reads the given scenes (which need not be loaded in the engine, as the benchmark's).
/// The main camera is the active one tagged "MainCamera", else the first active one.
SceneView CollectSceneView(const std::vector<Scene*>& scenes, Vec2 screenSize);
/// The engine's loaded scenes: the persistent one first, then the active one.
std::vector<Scene*> LoadedScenes(Engine& engine);

/// The view matrix of a camera at `position` with `rotation` (the game's axes: looking
/// along its +z). Mirrors z so the result is the usual right-handed eye space.
Mat4 CameraViewMatrix(Vec3 position, Quat rotation);

}  // namespace engine
