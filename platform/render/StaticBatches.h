#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderBackend.h"

namespace engine {

class MeshRenderer;
class Renderer;
class StaticScenery;

/// A piece of merged scenery: the meshes of one material within one square of the ground.
struct SceneryBatch {
  /// Near and far: the far one has coarser round shapes (the same batch when nothing is round).
  BatchId detail[2] = {0, 0};
  Shading shading;
  bool castsShadow = true;
  /// World-space bounds.
  Vec3 boxMin{0.0f}, boxMax{0.0f};
  Vec3 centre{0.0f};
  float radius = 0.0f;
  /// Meshes merged into it.
  int meshCount = 0;
};

/// The merged batches of the static sceneries being drawn: made when a scenery is first drawn
/// (or rebuilt), uploaded once, freed when the scenery is no longer drawn. A scenery below
/// another is merged on its own, so that rebuilding it (a small group of street props) does not
/// merge the whole town again; a mesh taken out of a scenery before its rebuild is drawn on its
/// own from then on.
class StaticBatches {
 public:
  /// Side of the squares the scenery is cut into, in world units: small enough to leave out
  /// what no camera sees, large enough to keep the draws few.
  static constexpr float kCellSize = 150.0f;

  explicit StaticBatches(Renderer& renderer) : renderer_(renderer) {}
  ~StaticBatches();
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;

  /// Frames a scenery that is not drawn keeps its batches: a window that draws other scenes in
  /// between (a benchmark's reference frame, a scene shown for a moment) does not merge it again.
  static constexpr int kKeepUndrawnFrames = 120;

  /// The batches of `sceneries`, merging those not merged yet. The batches of `switchedOff`
  /// (serials) go at once; those of sceneries not named at all after kKeepUndrawnFrames frames.
  const std::vector<const SceneryBatch*>& Update(const std::vector<const StaticScenery*>& sceneries,
                                                 const std::vector<uint64_t>& switchedOff = {});
  /// The meshes the last Update let go of that are drawn on their own now (taken out of a
  /// scenery before its rebuild); the frame's meshes were gathered before, without them.
  const std::vector<MeshRenderer*>& GetReleased() const { return released_; }
  /// Triangles of an uploaded batch; 0 for a number not in use.
  int TrianglesOf(BatchId id) const { return id < triangles_.size() ? triangles_[id] : 0; }

 private:
  struct Entry {
    int version = 0;
    /// Frames since it was last drawn.
    int undrawn = 0;
    std::vector<SceneryBatch> batches;
    /// The meshes merged into the batches, let go when the scenery is merged again.
    std::vector<Ref<MeshRenderer>> merged;
  };
  std::vector<SceneryBatch> Merge(const StaticScenery& scenery, std::vector<Ref<MeshRenderer>>& merged);
  /// Lets the meshes of `entry` be drawn on their own again (before a new merge).
  void Release(Entry& entry);
  BatchId Upload(const BatchMesh& mesh);
  void Free(const Entry& entry);

  Renderer& renderer_;
  std::map<uint64_t, Entry> entries_;
  std::vector<BatchId> freeIds_;
  BatchId nextId_ = 0;
  std::vector<const SceneryBatch*> current_;
  std::vector<int> triangles_;
  std::vector<MeshRenderer*> released_;
};

}  // namespace engine
