#include "platform/render/StaticBatches.h"

#include <cmath>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"
#include "platform/render/StaticScenery.h"

namespace engine {
namespace {

// Scenery is many, its round shapes small: even near, they are merged at a coarser detail
// than a single mesh is drawn with (the trees' crowns: 320 triangles instead of 768), and far
// away coarser still (96).
constexpr int kNearDetail = 1;
constexpr int kFarDetail = 2;

// What one batch holds in common: the square of ground and the look.
using BatchKey = std::tuple<int, int, TextureId, bool, bool, bool>;  // cell x, z, texture, unlit, two-sided, casts

struct Building {
  SceneryBatch batch;
  BatchMesh meshes[2];
  bool anyCoarser = false;
  bool empty = true;
};

// True when `renderer` belongs to a scenery of its own between it and `scenery`'s object.
bool UnderNestedScenery(const MeshRenderer& renderer, const StaticScenery& scenery) {
  const GameObject* top = scenery.GetGameObject();
  for (const GameObject* at = renderer.GetGameObject(); at != nullptr && at != top; at = at->GetParent()) {
    if (at->GetComponent<StaticScenery>() != nullptr) return true;
  }
  return false;
}

// Appends `data` moved into the world by `item`, coloured and with its texture scale applied.
void Append(BatchMesh& out, const MeshData& data, const MeshItem& item, const Material& material) {
  const Mat4& m = item.model;
  // The inverse transpose of a rotation with scale: each axis divided by its squared length
  // (as the instanced shader does, so merged and instanced meshes light alike).
  const auto axis = [&](int i) {
    const Vec3 a(m[i]);
    return a / std::max(glm::dot(a, a), 1e-8f);
  };
  const glm::mat3 normalMatrix(axis(0), axis(1), axis(2));
  const auto base = static_cast<uint32_t>(out.vertices.size());
  for (const MeshVertex& v : data.vertices) {
    BatchVertex b;
    b.position = Vec3(m * Vec4(v.position, 1.0f));
    b.normal = glm::normalize(normalMatrix * v.normal);
    b.uv = v.uv * material.textureScale + material.mainTextureOffset;
    b.color = material.mainColor;
    out.vertices.push_back(b);
  }
  for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
    const uint32_t a = base + data.indices[i], b = base + data.indices[i + 1], c = base + data.indices[i + 2];
    // A mirroring model turns the winding round; merged, every face must wind the usual way.
    if (item.mirrored) {
      out.indices.insert(out.indices.end(), {a, c, b});
    } else {
      out.indices.insert(out.indices.end(), {a, b, c});
    }
  }
}

}  // namespace

StaticBatches::~StaticBatches() {
  for (const auto& [key, entry] : entries_) Free(entry);
}

BatchId StaticBatches::Upload(const BatchMesh& mesh) {
  BatchId id = nextId_;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    ++nextId_;
  }
  renderer_.GetBackend().UploadBatch(id, mesh);
  if (triangles_.size() <= id) triangles_.resize(id + 1, 0);
  triangles_[id] = static_cast<int>(mesh.indices.size() / 3);
  return id;
}

void StaticBatches::Free(const Entry& entry) {
  for (const SceneryBatch& b : entry.batches) {
    triangles_[b.detail[0]] = triangles_[b.detail[1]] = 0;
    renderer_.GetBackend().FreeBatch(b.detail[0]);
    freeIds_.push_back(b.detail[0]);
    if (b.detail[1] != b.detail[0]) {
      renderer_.GetBackend().FreeBatch(b.detail[1]);
      freeIds_.push_back(b.detail[1]);
    }
  }
}

const std::vector<const SceneryBatch*>& StaticBatches::Update(const std::vector<const StaticScenery*>& sceneries,
                                                              const std::vector<uint64_t>& switchedOff) {
  released_.clear();
  for (auto& [key, entry] : entries_) ++entry.undrawn;
  for (uint64_t serial : switchedOff) {
    auto it = entries_.find(serial);
    if (it != entries_.end()) it->second.undrawn = kKeepUndrawnFrames + 1;
  }
  current_.clear();
  for (const StaticScenery* scenery : sceneries) {
    auto it = entries_.find(scenery->GetSerial());
    if (it != entries_.end() && it->second.version != scenery->GetVersion()) {
      Release(it->second);
      Free(it->second);
      entries_.erase(it);
      it = entries_.end();
    }
    if (it == entries_.end()) {
      Entry entry;
      entry.version = scenery->GetVersion();
      entry.batches = Merge(*scenery, entry.merged);
      it = entries_.emplace(scenery->GetSerial(), std::move(entry)).first;
    }
    it->second.undrawn = 0;
    for (const SceneryBatch& b : it->second.batches) current_.push_back(&b);
  }
  std::erase_if(released_, [](const MeshRenderer* r) { return r->IsMerged() || !r->IsActiveAndEnabled(); });
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.undrawn <= kKeepUndrawnFrames) {
      ++it;
      continue;
    }
    Free(it->second);
    it = entries_.erase(it);
  }
  return current_;
}

void StaticBatches::Release(Entry& entry) {
  for (const Ref<MeshRenderer>& r : entry.merged) {
    if (MeshRenderer* renderer = r.Get()) {
      renderer->merged_ = false;
      released_.push_back(renderer);
    }
  }
  entry.merged.clear();
}

std::vector<SceneryBatch> StaticBatches::Merge(const StaticScenery& scenery, std::vector<Ref<MeshRenderer>>& merged) {
  std::map<BatchKey, Building> building;
  std::map<std::string, MeshData> shapes;  // by name and detail, made once per merge
  auto shape = [&](const MeshRenderer& r, const MeshItem& item, int detail) -> const MeshData& {
    const std::string key =
        r.mesh + ":" + std::to_string(std::lround(item.capsuleAspect * 10.0f)) + "@" + std::to_string(detail);
    auto it = shapes.find(key);
    if (it == shapes.end()) {
      std::optional<MeshData> data =
          BuildPrimitive(r.mesh, item.capsuleAspect > 0.0f ? item.capsuleAspect : 2.0f, detail);
      if (!data) data = BuildPrimitive("box");
      it = shapes.emplace(key, std::move(*data)).first;
    }
    return it->second;
  };
  for (MeshRenderer* r : scenery.GetGameObject()->GetComponentsInChildren<MeshRenderer>(false)) {
    if (!r->IsActiveAndEnabled() || UnderNestedScenery(*r, scenery)) continue;
    const Material& m = r->material;
    // See-through meshes are sorted by distance every frame; they stay single.
    if (m.mainColor.w < 0.99f) continue;
    const MeshItem item = MakeMeshItem(*r);
    const TextureId texture = renderer_.SurfaceTexture(m.texture);
    // Known names only, so an unknown one is reported as the single mesh would be.
    const MeshId mesh = renderer_.Mesh(r->mesh, item.capsuleAspect, 0);
    const bool twoSided = renderer_.IsDoubleSided(mesh);
    const bool casts = r->castShadows && renderer_.CastsShadow(mesh);
    const BatchKey key{static_cast<int>(std::floor(item.centre.x / kCellSize)),
                       static_cast<int>(std::floor(item.centre.z / kCellSize)),
                       texture,
                       m.unlit,
                       twoSided,
                       casts};
    Building& b = building[key];
    if (b.empty) {
      b.empty = false;
      b.batch.shading.texture = texture;
      b.batch.shading.alphaCut = renderer_.HasAlpha(texture);
      b.batch.shading.unlit = m.unlit;
      b.batch.shading.doubleSided = twoSided;
      b.batch.castsShadow = casts;
      b.batch.boxMin = Vec3(std::numeric_limits<float>::max());
      b.batch.boxMax = Vec3(-std::numeric_limits<float>::max());
    }
    const std::string name = IsPrimitiveName(r->mesh) ? r->mesh : "box";
    Append(b.meshes[0], shape(*r, item, kNearDetail), item, m);
    Append(b.meshes[1], shape(*r, item, kFarDetail), item, m);
    b.anyCoarser = b.anyCoarser || HasCoarserDetail(name);
    b.batch.boxMin = glm::min(b.batch.boxMin, item.centre - Vec3(item.radius));
    b.batch.boxMax = glm::max(b.batch.boxMax, item.centre + Vec3(item.radius));
    ++b.batch.meshCount;
    r->merged_ = true;
    merged.emplace_back(r);
  }
  std::vector<SceneryBatch> batches;
  for (auto& [key, b] : building) {
    b.batch.detail[0] = Upload(b.meshes[0]);
    b.batch.detail[1] = b.anyCoarser ? Upload(b.meshes[1]) : b.batch.detail[0];
    b.batch.centre = (b.batch.boxMin + b.batch.boxMax) * 0.5f;
    b.batch.radius = 0.5f * glm::length(b.batch.boxMax - b.batch.boxMin);
    batches.push_back(b.batch);
  }
  return batches;
}

}  // namespace engine
