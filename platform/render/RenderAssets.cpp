/*
 * Gathers the picture names that scenes use and turns them, with the fonts if asked, into pixels
 * and mip chains in memory, without calling the GL. PictureNamesIn collects the names and
 * PaintAssets makes one picture per name, taking a PNG from the assets folder first and a picture
 * made in code otherwise. Worker threads share the job list through an atomic counter, and each
 * writes only to its own job's slot, so the results need no lock. PaintAssets returns once every
 * job is done.
 */
#include "platform/render/RenderAssets.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/core/FileRead.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Image.h"

namespace engine {
namespace {

constexpr size_t kMaxWorkers = 6;

// Returns nothing in two cases: a missing file leaves `error` untouched, as a picture need not
// have a file, while one that exists but cannot be read or decoded sets it.
std::optional<ImageRgba> LoadPng(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  // A regular file only, read without blocking (a FIFO in its place must not hang the load).
  const FileText bytes = ReadRegularFile(file);
  int w = 0, h = 0, channels = 0;
  unsigned char* data = nullptr;
  // stb_image takes the length as an int, so a larger file must be turned away before the cast.
  if (!bytes.error && bytes.bytes.size() <= static_cast<size_t>(INT32_MAX)) {
    data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.bytes.data()),
                                 static_cast<int>(bytes.bytes.size()), &w, &h, &channels, 4);
  }
  if (data == nullptr) {
    error = "picture " + file.string() + " cannot be read; drawn with the one the game makes";
    return std::nullopt;
  }
  ImageRgba image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // Files store rows top down; textures start at the bottom.
  const size_t stride = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::copy_n(data + static_cast<size_t>(h - 1 - y) * stride, stride,
                image.pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * stride));
  }
  stbi_image_free(data);
  return image;
}

}  // namespace

// Halves each side, rounding down but not below 1, until the level is 1x1: 5x3 gives 2x1, then
// 1x1. An odd side's last row or column is not sampled. Both sides must be at least 1, and `bytes`
// must hold width * height * channels values.
MipChain MakeMipChain(int width, int height, int channels, std::vector<uint8_t> bytes) {
  MipChain chain;
  chain.channels = channels;
  const auto c = static_cast<size_t>(channels);
  while (true) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    const bool last = width == 1 && height == 1;
    std::vector<uint8_t> next;
    if (!last) {
      next.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * c);
      auto at = [&](int x, int y, size_t k) {
        return static_cast<int>(
            bytes[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * c + k]);
      };
      for (int y = 0; y < h; ++y) {
        // The clamp matters once a side is down to 1: both rows are then row 0, averaged with
        // itself.
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
          const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
          for (size_t k = 0; k < c; ++k) {
            // Adding 2 rounds to nearest: 0, 0, 1, 1 gives 4 / 4 = 1, where plain division would
            // give 0.
            next[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * c + k] =
                static_cast<uint8_t>((at(x0, y0, k) + at(x1, y0, k) + at(x0, y1, k) + at(x1, y1, k) + 2) / 4);
          }
        }
      }
    }
    // `bytes` is moved away here, so the next level has to be computed from it beforehand.
    chain.levels.push_back({width, height, std::move(bytes)});
    if (last) break;
    bytes = std::move(next);
    width = w;
    height = h;
  }
  return chain;
}

PictureNames PictureNamesIn(const std::vector<Scene*>& scenes) {
  PictureNames names;
  for (Scene* scene : scenes) {
    for (const MeshRenderer* renderer : scene->ComponentsOf<MeshRenderer>()) {
      if (!renderer->material.texture.empty()) names.surfaces.insert(renderer->material.texture);
    }
    for (const Image* image : scene->ComponentsOf<Image>()) {
      if (!image->sprite.empty()) names.sprites.insert(image->sprite);
    }
  }
  return names;
}

RenderAssets PaintAssets(const PictureNames& names, bool withFonts, const std::filesystem::path& assetsDir,
                         const std::filesystem::path& fontFolder) {
  RenderAssets assets;
  // A name used both as a surface and as a sprite gets two entries, since each kind has its own
  // folder and painter.
  for (const auto* list : {&names.surfaces, &names.sprites}) {
    for (const std::string& name : *list) {
      NamedPicture& picture = assets.pictures.emplace_back();
      picture.name = name;
      picture.sprite = list == &names.sprites;
    }
  }
  if (withFonts) assets.fonts.emplace();

  // A few workers take the jobs in turn: the fonts first (the longest), then the pictures.
  std::atomic<size_t> next{0};
  const size_t jobs = assets.pictures.size() + (withFonts ? 1 : 0);
  auto work = [&] {
    // The atomic increment hands each index to exactly one worker.
    for (size_t job = next++; job < jobs; job = next++) {
      if (withFonts && job == 0) {
        BakedFonts& f = *assets.fonts;
        f.fonts = Font::BakeAll({fontFolder / "DejaVuSans.ttf", fontFolder / "DejaVuSans-Bold.ttf"}, UiBatch::kFontBakeSize,
                                f.atlas, f.errors);
        f.atlasMips = MakeMipChain(f.atlas.width, f.atlas.height, 1, f.atlas.coverage);
        continue;
      }
      NamedPicture& p = assets.pictures[job - (withFonts ? 1 : 0)];
      p.image = LoadPng(assetsDir / (p.sprite ? "sprites" : "textures") / (p.name + ".png"), p.error);
      // An error from LoadPng stays in the entry even when the painted picture replaces the file.
      if (!p.image) p.image = p.sprite ? MakeSprite(p.name) : MakeSurfaceTexture(p.name);
      if (!p.image) continue;
      // Looks at alpha bytes only and stops at the first below 250, so nearly opaque pixels do not
      // count as see-through.
      for (size_t i = 3; i < p.image->pixels.size() && !p.hasAlpha; i += 4) p.hasAlpha = p.image->pixels[i] < 250;
      // The chain takes the pixels over: level 0 is the picture, not a copy of it.
      p.mips = MakeMipChain(p.image->width, p.image->height, 4, std::move(p.image->pixels));
      p.image->pixels.clear();
    }
  };
  // hardware_concurrency may return 0 when unknown, hence the floor of 1.
  const size_t workers = std::min<size_t>({jobs, kMaxWorkers, std::max(1u, std::thread::hardware_concurrency())});
  std::vector<std::thread> threads;
  for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  // The calling thread is a worker too, which is why the loop above starts at 1.
  work();
  // The workers hold references to this function's locals, so they must finish before it returns.
  for (std::thread& t : threads) t.join();
  return assets;
}

}  // namespace engine
