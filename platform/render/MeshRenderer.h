#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

/// A surface's look. Owned by its renderer.
struct Material {
  Color mainColor{1.0f, 1.0f, 1.0f, 1.0f};
  /// Name of a texture the renderer makes or loads ("arrow", "road", "checker"); empty for none.
  std::string texture;
  Vec2 textureScale{1.0f, 1.0f};
  Vec2 mainTextureOffset{0.0f, 0.0f};
  /// Glows without lighting (lamps, flares, signs).
  bool unlit = false;
};

/// Draws a primitive mesh with the object's transform: "box", "cylinder", "sphere",
/// "capsule", "plane", "quad", "ramp", "cone", "roundedbox", "hull" or "tyre" (see
/// PrimitiveMesh.h); a unit mesh scaled by the object's scale and `size`.
class MeshRenderer : public Component {
 public:
  std::string mesh = "box";
  Vec3 size{1.0f, 1.0f, 1.0f};
  /// Offset of the mesh's centre from the object's origin, in local units.
  Vec3 center{0.0f};
  Material material;
  bool castShadows = true;

  /// Merged into the batches of a StaticScenery above it: drawn with them, not on its own.
  bool IsMerged() const { return merged_; }

  static void Reflect(ClassBuilder<MeshRenderer>& c);

 private:
  friend class StaticBatches;
  bool merged_ = false;
};

/// A sun: a directional light along the object's forward axis, with ambient light and fog
/// settings for the scene.
class Light : public Component {
 public:
  Color color{1.0f, 0.97f, 0.9f, 1.0f};
  float intensity = 1.0f;
  Color ambient{0.45f, 0.47f, 0.52f, 1.0f};
  Color fogColor{0.75f, 0.82f, 0.9f, 1.0f};
  /// Distances in world units where fog starts and is complete; 0 for no fog.
  float fogStart = 120.0f;
  float fogEnd = 450.0f;

  static void Reflect(ClassBuilder<Light>& c);
};

/// A light drawn as a glow at the object's position when enabled (brake lights, lamps).
class LensFlare : public Component {
 public:
  Color color{1.0f, 0.1f, 0.05f, 1.0f};
  /// Radius of the glow in world units.
  float brightness = 0.6f;

  static void Reflect(ClassBuilder<LensFlare>& c);
};

}  // namespace engine
