// The art made before drawing: mipmap chains, and pictures painted or read from files that
// replace them.
#include <stb/stb_image_write.h>

#include <fstream>
#include <map>

#include "TestSupport.h"
#include "platform/render/RenderAssets.h"

namespace engine {
namespace {

TEST(MipChainTest, LevelsHalveDownToOnePixelAndAverageTheirBoxes) {
  struct Case {
    int width, height;
    std::vector<std::pair<int, int>> levels;
  };
  const Case cases[] = {
      {4, 4, {{4, 4}, {2, 2}, {1, 1}}},
      {8, 2, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
      {1, 1, {{1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // A constant picture stays the same colour at every level.
    std::vector<uint8_t> bytes(static_cast<size_t>(c.width * c.height) * 4);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(40 + 50 * (i % 4));
    const MipChain chain = MakeMipChain(c.width, c.height, 4, bytes);
    ASSERT_EQ(chain.levels.size(), c.levels.size());
    for (size_t l = 0; l < c.levels.size(); ++l) {
      EXPECT_EQ(chain.levels[l].width, c.levels[l].first);
      EXPECT_EQ(chain.levels[l].height, c.levels[l].second);
      ASSERT_EQ(chain.levels[l].bytes.size(), static_cast<size_t>(c.levels[l].first * c.levels[l].second) * 4);
      for (size_t i = 0; i < chain.levels[l].bytes.size(); ++i) EXPECT_EQ(chain.levels[l].bytes[i], 40 + 50 * (i % 4));
    }
  }
  // One channel, 2 x 2 to one: the rounded mean.
  const MipChain coverage = MakeMipChain(2, 2, 1, {0, 255, 255, 255});
  ASSERT_EQ(coverage.levels.size(), 2u);
  EXPECT_EQ(coverage.levels[1].bytes[0], (0 + 255 * 3 + 2) / 4);
}

TEST(PaintAssetsTest, PicturesArePaintedReadFromReplacingFilesOrLeftForTheFallback) {
  testing_support::TempDir assets;
  std::filesystem::create_directories(assets.Path() / "textures");
  std::filesystem::create_directories(assets.Path() / "sprites");
  // A 4 x 2 file replaces the painted road; its first row (the top in the file) is red.
  std::vector<uint8_t> file(4 * 2 * 4, 255);
  for (int x = 0; x < 4; ++x) file[static_cast<size_t>(x) * 4 + 1] = file[static_cast<size_t>(x) * 4 + 2] = 0;
  ASSERT_NE(stbi_write_png((assets.Path() / "textures" / "road.png").c_str(), 4, 2, 4, file.data(), 16), 0);
  std::ofstream(assets.Path() / "sprites" / "coin.png") << "not a picture";

  PictureNames names;
  names.surfaces = {"road", "arrow", "no_such_texture"};
  names.sprites = {"coin"};
  const RenderAssets art = PaintAssets(names, true, assets.Path(), "/nonexistent-fonts");
  ASSERT_EQ(art.pictures.size(), 4u);
  std::map<std::string, const NamedPicture*> byName;
  for (const NamedPicture& p : art.pictures) byName[p.name] = &p;

  const NamedPicture& road = *byName.at("road");
  ASSERT_TRUE(road.image.has_value());
  EXPECT_EQ(road.image->width, 4);
  EXPECT_EQ(road.image->height, 2);
  // Rows run bottom up in textures: the file's top row is the last one. The pixels are held once,
  // as the chain's first level.
  ASSERT_EQ(road.mips.levels.size(), 3u);
  const MipChain::Level& full = road.mips.levels.front();
  ASSERT_EQ(full.bytes.size(), 4u * 2u * 4u);
  EXPECT_EQ(full.bytes[(1 * 4 + 0) * 4 + 1], 0);
  EXPECT_EQ(full.bytes[(0 * 4 + 0) * 4 + 1], 255);
  EXPECT_TRUE(road.image->pixels.empty());
  EXPECT_FALSE(road.hasAlpha);

  const NamedPicture& arrow = *byName.at("arrow");
  ASSERT_TRUE(arrow.image.has_value());
  EXPECT_TRUE(arrow.hasAlpha);  // drawn as a cut-out
  EXPECT_EQ(arrow.mips.levels.front().width, arrow.image->width);

  // A broken file: one message, and the painted coin instead.
  const NamedPicture& coin = *byName.at("coin");
  EXPECT_NE(coin.error.find("coin.png"), std::string::npos);
  ASSERT_TRUE(coin.image.has_value());
  EXPECT_GT(coin.image->width, 1);

  // An unknown name has nothing: the renderer draws its fallback.
  EXPECT_FALSE(byName.at("no_such_texture")->image.has_value());
  EXPECT_TRUE(byName.at("no_such_texture")->error.empty());

  // The fonts were asked for and are missing: errors, and block letters to draw with.
  ASSERT_TRUE(art.fonts.has_value());
  EXPECT_EQ(art.fonts->errors.size(), 2u);
  EXPECT_EQ(art.fonts->fonts.size(), 2u);
  EXPECT_EQ(art.fonts->atlasMips.levels.front().width, art.fonts->atlas.width);
}

}  // namespace
}  // namespace engine
