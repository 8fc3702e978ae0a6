// A drawing backend for tests: draws nothing and keeps what the front end gave it.
#pragma once

#include <map>
#include <string>

#include "platform/render/RenderBackend.h"

namespace engine {

/// A backend that draws nothing and keeps what it was given.
class RecordingBackend final : public RenderBackend {
 public:
  struct Log {
    std::map<MeshId, size_t> meshTriangles;
    std::map<BatchId, BatchMesh> batches;
    int batchUploads = 0;
    int batchesFreed = 0;
    int frames = 0;
  };
  explicit RecordingBackend(Log& log) : log_(log) {}
  void UploadMesh(MeshId id, const MeshData& data) override { log_.meshTriangles[id] = data.indices.size() / 3; }
  void UploadBatch(BatchId id, const BatchMesh& mesh) override {
    log_.batches[id] = mesh;
    ++log_.batchUploads;
  }
  void FreeBatch(BatchId id) override {
    log_.batches.erase(id);
    ++log_.batchesFreed;
  }
  void UploadTexture(TextureId, const MipChain&, bool) override {}
  void UploadGlyphAtlas(const MipChain&) override {}
  int Draw(const FramePlan&) override { return ++log_.frames, 0; }
  void Clear(Vec2) override {}
  ImageRgba ReadFrame(Vec2) override { return {}; }
  void Finish() override {}
  std::string Describe() const override { return "recording"; }

 private:
  Log& log_;
};

}  // namespace engine
