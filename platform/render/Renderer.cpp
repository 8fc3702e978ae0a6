// The drawing front end: reads the scenes once per frame into a FramePlan for the backend.
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/SceneView.h"
#include "platform/render/StaticBatches.h"

namespace engine {
namespace {

// Merged scenery is drawn coarser where one pixel covers more than this many metres.
constexpr float kCoarseMetresPerPixel = 0.11f;
// A single mesh is drawn at full detail while its radius covers at least the first many pixels,
// at the middle detail down to the second, below that at the coarsest: what decides whether
// facets show is the size on the screen. A ring of n segments strays r (1 - cos(pi / n)) from the
// true outline: under a pixel for the middle level's 16 up to 52 pixels, the coarsest's 8 up to 13.
constexpr float kFullDetailPixels = 52.0f, kMiddleDetailPixels = 13.0f;
// Meshes whose radius covers less than this many pixels are left out.
constexpr float kSmallestRadiusPixels = 0.5f;
// The round shapes that cast into the shadow map are the coarser ones: the map's texels are
// larger than their facets.
constexpr int kShadowDetail = 1;
// Shadows are looked up within this distance of the camera (metres): beyond it the shadows of
// what stands in the street are a few pixels, and those pixels take the shader without them.
constexpr float kShadowRadius = 60.0f;
// The sun's shadow map covers what the main camera sees within kShadowRadius: a square of this
// half side around a point half that radius ahead of it (the view's corners at the radius lie
// 0.75 of it from there; the rest leaves room for receivers above the ground), and this depth
// either side of it.
constexpr float kShadowExtent = 0.75f * kShadowRadius + 10.0f, kShadowDepth = 160.0f;
// Views less tall than this (pixels) are insets: they draw the coarsest shapes, no shadows,
// and only what lies within kSmallViewReach metres, fading into the fog before it.
constexpr int kSmallViewPixels = 360;
constexpr float kSmallViewReach = 110.0f;

// Frustum planes (a, b, c, d with the normal pointing inside) of a view-projection matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 centre, float radius) {
  for (const Vec4& p : planes) {
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

// World units one pixel of the camera's view covers at one unit of distance.
float MetresPerPixelPerMetre(const CameraView& camera) {
  return 2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f) / static_cast<float>(camera.viewport[3]);
}

bool SameShading(const Shading& a, const Shading& b) {
  return a.texture == b.texture && a.alphaCut == b.alphaCut && a.unlit == b.unlit && a.doubleSided == b.doubleSided &&
         a.mirrored == b.mirrored && a.beyondShadows == b.beyondShadows;
}

// The drawing order of opaque things: fewer state changes (cut-outs last, then by texture and
// mesh), near first within a run of equals, which helps the depth test.
bool OpaqueOrder(const Shading& a, MeshId meshA, float distanceA, const Shading& b, MeshId meshB, float distanceB) {
  if (a.alphaCut != b.alphaCut) return b.alphaCut;
  if (a.texture != b.texture) return a.texture < b.texture;
  if (meshA != meshB) return meshA < meshB;
  if (a.mirrored != b.mirrored) return b.mirrored;
  if (a.unlit != b.unlit) return b.unlit;
  if (a.beyondShadows != b.beyondShadows) return b.beyondShadows;
  return distanceA < distanceB;
}

// Batches lower than this (metres) are ground: roads, pavements, grass.
constexpr float kFlatHeight = 1.0f;

// The detail level of a single mesh of `radius` seen from `distance` in a view where one pixel
// covers `perPixel` metres per metre of distance.
int DetailBySize(float radius, float distance, float perPixel) {
  const float pixels = radius / std::max(distance * perPixel, 1e-6f);
  return pixels >= kFullDetailPixels ? 0 : pixels >= kMiddleDetailPixels ? 1 : 2;
}

struct OrderedBatch {
  BatchRun run;
  bool flat = false;
  float centreDistance = 0.0f;
};

// The drawing order of merged scenery. The software rasteriser (and any GPU) skips the shading
// of pixels the depth test already hides, so what stands up is drawn near to far and the ground
// after it: whatever stands on the ground hides some of it, the ground hides nothing above it.
// Ground pieces keep their order among themselves (by texture, then distance), so where two of
// them lie so close that depth cannot tell them apart far away, the same one wins as before.
// Cut-outs (discarding shaders turn the early depth test off) come last.
bool BatchOrder(const OrderedBatch& a, const OrderedBatch& b) {
  if (a.run.shading.alphaCut != b.run.shading.alphaCut) return b.run.shading.alphaCut;
  if (a.flat != b.flat) return b.flat;
  if (a.flat) return OpaqueOrder(a.run.shading, 0, a.run.distance, b.run.shading, 0, b.run.distance);
  return a.centreDistance < b.centreDistance;
}

struct Entry {
  const MeshItem* item;
  MeshId mesh;
  Shading shading;
  float distance;
};

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, RendererOptions options)
    : backend_(std::move(backend)), options_(std::move(options)) {
  hasAlpha_.assign(kWhiteSprite + 1, false);
  batches_ = std::make_unique<StaticBatches>(*this);
}

Renderer::~Renderer() {
  // The batches go back to the backend before it goes.
  batches_.reset();
}

std::string Renderer::Describe() const {
  return backend_->Describe();
}

void Renderer::Finish() {
  backend_->Finish();
}

ImageRgba Renderer::ReadFrame(Vec2 pixelSize) {
  return backend_->ReadFrame(pixelSize);
}

void Renderer::DrawEmpty(Vec2 pixelSize) {
  backend_->Clear(pixelSize);
}

void Renderer::DrawFrame(Engine& engine, Vec2 pixelSize) {
  DrawScenes(LoadedScenes(engine), pixelSize);
}

// ---- Art -------------------------------------------------------------------------------------

void Renderer::Store(NamedPicture& picture) {
  auto& table = picture.sprite ? sprites_ : surfaces_;
  if (table.count(picture.name)) return;
  if (!picture.error.empty()) Log::Error(picture.error);
  if (picture.image) {
    const TextureId id = nextTexture_++;
    backend_->UploadTexture(id, picture.mips, !picture.sprite);
    picture.mips = {};  // the GL holds it now; the rest of the batch uploads without this copy
    hasAlpha_.resize(id + 1, false);
    hasAlpha_[id] = picture.hasAlpha;
    table.emplace(picture.name, id);
    return;
  }
  Log::Error(picture.sprite
                 ? "sprite '" + picture.name + "' is unknown; the image is drawn as a plain panel of its colour"
                 : "texture '" + picture.name + "' is unknown; the surface is drawn in its plain colour");
  table.emplace(picture.name, picture.sprite ? kWhiteSprite : kWhiteSurface);
}

void Renderer::Adopt(RenderAssets assets) {
  for (NamedPicture& picture : assets.pictures) Store(picture);
  if (!assets.fonts || fontsLoaded_) return;
  BakedFonts& baked = *assets.fonts;
  fontsLoaded_ = true;
  for (const std::string& e : baked.errors) Log::Error(e);
  fonts_ = std::move(baked.fonts);
  backend_->UploadGlyphAtlas(baked.atlasMips);
  // The pictures' pixels and the atlas' bitmap are on the GPU now; `assets` drops its copies.
}

TextureId Renderer::SurfaceTexture(const std::string& name) {
  if (name.empty()) return kWhiteSurface;
  auto it = surfaces_.find(name);
  if (it != surfaces_.end()) return it->second;
  PictureNames names;
  names.surfaces.insert(name);
  Adopt(PaintAssets(names, false, options_.assetsDir, options_.fontFolder));
  return surfaces_.at(name);
}

TextureId Renderer::SpriteTexture(const std::string& name) {
  if (name.empty()) return kWhiteSprite;
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  PictureNames names;
  names.sprites.insert(name);
  Adopt(PaintAssets(names, false, options_.assetsDir, options_.fontFolder));
  return sprites_.at(name);
}

void Renderer::Prepare(const std::vector<Scene*>& scenes) {
  PictureNames names = PictureNamesIn(scenes);
  std::erase_if(names.surfaces, [this](const std::string& n) { return surfaces_.count(n) > 0; });
  std::erase_if(names.sprites, [this](const std::string& n) { return sprites_.count(n) > 0; });
  if (names.Empty() && fontsLoaded_) return;
  Adopt(PaintAssets(names, !fontsLoaded_, options_.assetsDir, options_.fontFolder));
}

MeshId Renderer::Mesh(const std::string& name, float capsuleAspect, int detail) {
  if (!HasCoarserDetail(name)) detail = 0;
  std::string key = name;
  if (capsuleAspect > 0.0f) key += ":" + std::to_string(static_cast<int>(std::lround(capsuleAspect * 10.0f)));
  if (detail > 0) key += "@" + std::to_string(detail);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  std::optional<MeshData> data = BuildPrimitive(name, capsuleAspect > 0.0f ? capsuleAspect : 2.0f, detail);
  if (!data) {
    if (reported_.insert("mesh:" + name).second) {
      Log::Error("mesh '" + name +
                 "' is not a primitive (box, cylinder, sphere, capsule, plane, quad, ramp); drawn as a box");
    }
    data = BuildPrimitive("box");
  }
  const auto id = static_cast<MeshId>(meshFlags_.size());
  backend_->UploadMesh(id, *data);
  meshFlags_.push_back({name == "quad", name != "plane" && name != "quad", static_cast<int>(data->indices.size() / 3)});
  meshes_.emplace(key, id);
  return id;
}

// ---- The frame -------------------------------------------------------------------------------

namespace {

// Cuts a sorted list into runs of one mesh and shading and appends their instances.
void AppendRuns(const std::vector<Entry>& entries, std::vector<DrawInstance>& instances, std::vector<MeshRun>& runs,
                int& meshesDrawn) {
  for (size_t first = 0; first < entries.size();) {
    const Entry& e = entries[first];
    size_t end = first + 1;
    while (end < entries.size() && entries[end].mesh == e.mesh && SameShading(entries[end].shading, e.shading)) ++end;
    MeshRun run;
    run.mesh = e.mesh;
    run.shading = e.shading;
    run.firstInstance = static_cast<uint32_t>(instances.size());
    run.instanceCount = static_cast<uint32_t>(end - first);
    for (size_t i = first; i < end; ++i) {
      const Material& m = entries[i].item->renderer->material;
      instances.push_back({entries[i].item->model, m.mainColor,
                           Vec4(m.textureScale.x, m.textureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y)});
    }
    meshesDrawn += static_cast<int>(run.instanceCount);
    runs.push_back(run);
    first = end;
  }
}

}  // namespace

void Renderer::DrawScenes(const std::vector<Scene*>& scenes, Vec2 pixelSize) {
  stats_ = {};
  SceneView view = CollectSceneView(scenes, pixelSize);
  Prepare(scenes);
  plan_.pixelSize = pixelSize;
  plan_.renderScale = GraphicsQuality::GetRenderScale();
  plan_.light = view.light;
  plan_.instances.clear();
  plan_.cameras.clear();
  plan_.glows = view.glows;
  const std::vector<const SceneryBatch*>& batches = batches_->Update(view.sceneries, view.switchedOffSceneries);
  // Merged just now: drawn with their batches from this frame on.
  std::erase_if(view.meshes, [](const MeshItem& item) { return item.renderer->IsMerged(); });
  // Let go of just now: drawn on their own from this frame on.
  for (MeshRenderer* r : batches_->GetReleased()) view.meshes.push_back(MakeMeshItem(*r));

  // ---- The sun's shadow map, fitted to the main camera.
  ShadowPass& shadow = plan_.shadow;
  shadow = {};
  shadow.mapSize = options_.shadowMapSize;
  std::array<Vec4, 6> shadowPlanes{};
  if (options_.shadowMapSize > 0 && GraphicsQuality::GetShadows() && !view.cameras.empty()) {
    const CameraView* main = &view.cameras.back();
    for (const CameraView& c : view.cameras) {
      if (c.isMain) main = &c;
    }
    // A square of ground around what the main camera looks at, seen from the sun. Its texel
    // grid is kept fixed in the world so shadow edges do not crawl as the camera moves.
    Vec3 flatForward{main->forward.x, 0.0f, main->forward.z};
    flatForward = glm::length(flatForward) > 1e-3f ? glm::normalize(flatForward) : Vec3(0, 0, 1);
    const Vec3 focus = main->position + flatForward * (kShadowRadius * 0.5f);
    const Vec3 toSun = view.light.toSun;
    const Vec3 up = std::abs(toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAt(Vec3(0.0f), -toSun, up);
    const float texel = 2.0f * kShadowExtent / static_cast<float>(options_.shadowMapSize);
    Vec3 focusLight = Vec3(lightView * Vec4(focus, 1.0f));
    focusLight.x = std::floor(focusLight.x / texel) * texel;
    focusLight.y = std::floor(focusLight.y / texel) * texel;
    const Mat4 projection =
        glm::ortho(focusLight.x - kShadowExtent, focusLight.x + kShadowExtent, focusLight.y - kShadowExtent,
                   focusLight.y + kShadowExtent, -focusLight.z - kShadowDepth, -focusLight.z + kShadowDepth);
    shadow.lightViewProjection = projection * lightView;
    shadowPlanes = FrustumPlanes(shadow.lightViewProjection);
    std::vector<Entry> casters;
    for (const MeshItem& item : view.meshes) {
      const MeshRenderer& r = *item.renderer;
      if (!r.castShadows || r.material.mainColor.w < 0.99f) continue;
      const MeshId mesh = Mesh(r.mesh, item.capsuleAspect, kShadowDetail);
      if (CastsShadow(mesh) && SphereVisible(shadowPlanes, item.centre, item.radius)) {
        Entry& caster = casters.emplace_back(Entry{&item, mesh, {}, 0.0f});
        caster.shading.doubleSided = IsDoubleSided(mesh);
        caster.shading.mirrored = item.mirrored;
      }
    }
    std::stable_sort(casters.begin(), casters.end(), [](const Entry& a, const Entry& b) {
      return a.mesh != b.mesh ? a.mesh < b.mesh : a.shading.mirrored < b.shading.mirrored;
    });
    int unused = 0;
    AppendRuns(casters, plan_.instances, shadow.runs, unused);
    for (const SceneryBatch* b : batches) {
      if (b->castsShadow && SphereVisible(shadowPlanes, b->centre, b->radius)) {
        BatchRun& run = shadow.batches.emplace_back();
        run.batch = b->detail[1];
        run.shading = b->shading;
      }
    }
    // Depth -1..1 and x, y -1..1 to texture space 0..1.
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    shadow.worldToShadowMap = bias * shadow.lightViewProjection;
    shadow.on = !shadow.runs.empty() || !shadow.batches.empty();
  }
  // Wholly outside the sun's box (nothing there can be in shadow), or beyond the radius in
  // which shadows are looked up (`nearest`: from the camera to the nearest point of it).
  auto beyondShadows = [&](Vec3 centre, float radius, float nearest) {
    return !shadow.on || nearest > kShadowRadius || !SphereVisible(shadowPlanes, centre, radius);
  };

  // ---- Each camera's draws.
  for (const CameraView& camera : view.cameras) {
    CameraPass& pass = plan_.cameras.emplace_back();
    pass.camera = camera;
    pass.viewProjection = camera.projection * camera.view;
    // A small view's pixels are large: an inset of the street around the bus, not of the town.
    const bool smallView = camera.viewport[3] < kSmallViewPixels;
    float fogEnd = std::min(view.light.fogEnd, camera.farClip * 4.0f);
    float fogStart = view.light.fogStart;
    if (smallView) {
      const bool sceneFog = fogEnd > fogStart;
      fogEnd = sceneFog ? std::min(fogEnd, kSmallViewReach) : kSmallViewReach;
      fogStart = sceneFog ? std::min(fogStart, fogEnd * 0.45f) : fogEnd * 0.45f;
    }
    pass.fog = Vec2(fogStart, fogEnd);
    const bool fogged = fogEnd > fogStart;
    const auto planes = FrustumPlanes(pass.viewProjection);
    const float perPixel = MetresPerPixelPerMetre(camera);

    std::vector<Entry> opaque, transparent;
    opaque.reserve(view.meshes.size());
    for (const MeshItem& item : view.meshes) {
      const MeshRenderer& r = *item.renderer;
      const Material& m = r.material;
      if (m.mainColor.w <= 0.0f) continue;
      const bool see = m.mainColor.w < 0.99f;
      const float distance = glm::length(item.centre - camera.position);
      // Out of view, wholly in the fog (drawn it would be the fog's colour) or below a pixel.
      if (!SphereVisible(planes, item.centre, item.radius) || (fogged && distance - item.radius > fogEnd) ||
          item.radius < kSmallestRadiusPixels * perPixel * distance) {
        if (!see) ++stats_.meshesCulled;
        continue;
      }
      const int detail = smallView ? kMeshDetailLevels - 1 : DetailBySize(item.radius, distance, perPixel);
      Entry e{&item, Mesh(r.mesh, item.capsuleAspect, detail), {}, distance};
      e.shading.texture = SurfaceTexture(m.texture);
      e.shading.alphaCut = HasAlpha(e.shading.texture) && !see;
      e.shading.unlit = m.unlit;
      e.shading.doubleSided = IsDoubleSided(e.mesh);
      e.shading.mirrored = item.mirrored;
      e.shading.beyondShadows = smallView || beyondShadows(item.centre, item.radius, distance - item.radius);
      (see ? transparent : opaque).push_back(e);
    }
    std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
      return OpaqueOrder(a.shading, a.mesh, a.distance, b.shading, b.mesh, b.distance);
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const Entry& a, const Entry& b) { return a.distance > b.distance; });
    AppendRuns(opaque, plan_.instances, pass.opaque, stats_.meshesDrawn);
    AppendRuns(transparent, plan_.instances, pass.transparent, stats_.meshesDrawn);

    std::vector<OrderedBatch> ordered;
    for (const SceneryBatch* b : batches) {
      const float nearest = glm::length(glm::clamp(camera.position, b->boxMin, b->boxMax) - camera.position);
      if (!SphereVisible(planes, b->centre, b->radius) || (fogged && nearest > fogEnd)) {
        stats_.meshesCulled += b->meshCount;
        continue;
      }
      OrderedBatch o;
      o.run.distance = nearest;
      o.run.batch = b->detail[smallView || nearest * perPixel > kCoarseMetresPerPixel ? 1 : 0];
      o.run.shading = b->shading;
      o.run.shading.beyondShadows = smallView || beyondShadows(b->centre, b->radius, nearest);
      o.flat = b->boxMax.y - b->boxMin.y < kFlatHeight;
      o.centreDistance = glm::length(b->centre - camera.position);
      ordered.push_back(o);
      stats_.meshesDrawn += b->meshCount;
      ++stats_.batchesDrawn;
    }
    std::sort(ordered.begin(), ordered.end(), BatchOrder);
    pass.batches.reserve(ordered.size());
    for (const OrderedBatch& o : ordered) pass.batches.push_back(o.run);
  }

  // ---- The UI on top.
  ui_.Clear();
  UiFonts fonts;
  if (!fonts_.empty()) fonts.regular = fonts_[0].get();
  fonts.bold = fonts_.size() > 1 ? fonts_[1].get() : fonts.regular;
  ui_.Build(scenes, fonts);
  plan_.ui.batch = &ui_;
  plan_.ui.textures.clear();
  for (const UiDraw& draw : ui_.GetDraws()) {
    plan_.ui.textures.push_back(SpriteTexture(draw.sprite));
    if (draw.indexCount > 0) stats_.uiTriangles += static_cast<int>(draw.indexCount / 3);
  }

  stats_.drawCalls = backend_->Draw(plan_);
  CountPasses();
}

void Renderer::CountPasses() {
  const auto addRuns = [this](const std::vector<MeshRun>& runs, PassStats& pass) {
    for (const MeshRun& run : runs) {
      ++pass.drawCalls;
      pass.triangles += TrianglesOf(run.mesh) * static_cast<int>(run.instanceCount);
    }
  };
  const auto addBatches = [this](const std::vector<BatchRun>& runs, PassStats& pass) {
    for (const BatchRun& run : runs) {
      ++pass.drawCalls;
      pass.triangles += batches_->TrianglesOf(run.batch);
    }
  };
  if (plan_.shadow.on) {
    addRuns(plan_.shadow.runs, stats_.shadow);
    addBatches(plan_.shadow.batches, stats_.shadow);
  }
  for (const CameraPass& camera : plan_.cameras) {
    PassStats& pass = stats_.cameras.emplace_back();
    addRuns(camera.opaque, pass);
    addBatches(camera.batches, pass);
    addRuns(camera.transparent, pass);
    for (const GlowItem& glow : plan_.glows) {
      if (glow.radius <= 0.0f) continue;
      ++pass.drawCalls;
      pass.triangles += 2;
    }
  }
  for (const UiDraw& draw : ui_.GetDraws()) {
    if (draw.indexCount == 0) continue;
    ++stats_.ui.drawCalls;
    stats_.ui.triangles += static_cast<int>(draw.indexCount / 3);
  }
}

}  // namespace engine
