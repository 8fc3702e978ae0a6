#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/ProceduralTexture.h"

namespace engine {

class Scene;

/// A picture and its smaller copies, each half the size of the one before (2 x 2 boxes
/// averaged) down to 1 x 1: the mipmap levels, made on the CPU (a software GL is slow to
/// start its own mipmap pass).
struct MipChain {
  int channels = 4;
  struct Level {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
  };
  std::vector<Level> levels;
};
MipChain MakeMipChain(int width, int height, int channels, std::vector<uint8_t> bytes);

/// A picture by name, painted (or read from a file that replaces it) ahead of its upload.
struct NamedPicture {
  std::string name;
  bool sprite = false;
  /// The picture's size; nothing when the name is unknown (drawn with the fallback look). Its
  /// pixels have moved into `mips` (level 0), so the picture is held once.
  std::optional<ImageRgba> image;
  /// The picture's mipmap levels (level 0 is the picture), when there is one; emptied by the
  /// renderer once uploaded.
  MipChain mips;
  /// Some texel is not opaque (cut-outs like the guide arrow).
  bool hasAlpha = false;
  /// A replacing file that could not be read.
  std::string error;
};

/// The UI fonts baked into their atlas.
struct BakedFonts {
  GlyphAtlas atlas;
  MipChain atlasMips;
  std::vector<std::unique_ptr<Font>> fonts;  // regular, bold
  std::vector<std::string> errors;
};

/// The art a renderer uploads: CPU work only, so it can be made on other threads before the
/// GL context exists (the window takes a while to open).
struct RenderAssets {
  std::vector<NamedPicture> pictures;
  std::optional<BakedFonts> fonts;
};

/// Texture and sprite names.
struct PictureNames {
  std::set<std::string> surfaces, sprites;
  bool Empty() const { return surfaces.empty() && sprites.empty(); }
};
/// The names the scenes' renderers and images use (inactive ones too, so they are ready when shown).
PictureNames PictureNamesIn(const std::vector<Scene*>& scenes);

/// Paints the named pictures (one thread each) and, when `withFonts`, bakes the UI fonts from
/// `fontFolder` meanwhile. Pictures under assetsDir/textures or assetsDir/sprites replace made ones.
RenderAssets PaintAssets(const PictureNames& names, bool withFonts, const std::filesystem::path& assetsDir,
                         const std::filesystem::path& fontFolder);

}  // namespace engine
