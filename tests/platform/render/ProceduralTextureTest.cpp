// The textures and sprites the game paints in code.
#include <gtest/gtest.h>

#include <set>

#include "platform/render/ProceduralTexture.h"

namespace engine {
namespace {

struct Rgba8 {
  int r, g, b, a;
};

Rgba8 Pixel(const ImageRgba& image, float u, float v) {
  const int x = std::min(image.width - 1, static_cast<int>(u * static_cast<float>(image.width)));
  const int y = std::min(image.height - 1, static_cast<int>(v * static_cast<float>(image.height)));
  const uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

size_t DistinctColours(const ImageRgba& image) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    colours.insert(static_cast<uint32_t>(image.pixels[i]) << 24 | static_cast<uint32_t>(image.pixels[i + 1]) << 16 |
                   static_cast<uint32_t>(image.pixels[i + 2]) << 8 | image.pixels[i + 3]);
  }
  return colours.size();
}

bool PowerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

TEST(ProceduralTextureTest, EveryNamedPictureIsMadeAndHasSomethingOnIt) {
  const char* surfaces[] = {"road",   "asphalt",  "arrow",   "grass",    "checker", "brick", "facade",
                            "window", "concrete", "sand",    "dirt",     "water",   "wood",  "metal",
                            "tiles",  "roof",     "stripes", "crossing", "bay",     "finish"};
  for (const char* name : surfaces) {
    SCOPED_TRACE(name);
    const auto image = MakeSurfaceTexture(name);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(PowerOfTwo(image->width) && PowerOfTwo(image->height));  // mipmaps and repeat on any GL
    EXPECT_EQ(image->pixels.size(), static_cast<size_t>(image->width * image->height * 4));
    EXPECT_GT(DistinctColours(*image), 1u);
  }
  const char* sprites[] = {
      "circle",     "ring",        "glow",       "rounded",  "wheel",         "steering", "arrow",       "arrow_up",
      "arrow_left", "arrow_right", "arrow_down", "pedal",    "accelerator",   "brake",    "pause",       "play",
      "nitro",      "flame1",      "flame2",     "flame3",   "flame4",        "dial",     "speedometer", "needle",
      "star",       "coin",        "lock",       "joystick", "joystick_knob", "bus",      "gauge"};
  for (const char* name : sprites) {
    SCOPED_TRACE(name);
    const auto image = MakeSprite(name);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(PowerOfTwo(image->width) && PowerOfTwo(image->height));
    // A sprite is a shape on a clear ground: its corner is transparent, something is opaque.
    EXPECT_EQ(Pixel(*image, 0.0f, 0.0f).a, 0);
    int opaque = 0;
    for (size_t i = 3; i < image->pixels.size(); i += 4) opaque += image->pixels[i] > 200;
    EXPECT_GT(opaque, 50);
  }
  EXPECT_FALSE(MakeSurfaceTexture("no-such-texture").has_value());
  EXPECT_FALSE(MakeSprite("no-such-sprite").has_value());
}

TEST(ProceduralTextureTest, TheRoadHasEdgeLinesAndADashedCentreAlongV) {
  const auto road = MakeSurfaceTexture("road");
  ASSERT_TRUE(road.has_value());
  const Rgba8 asphalt = Pixel(*road, 0.3f, 0.5f);
  EXPECT_LT(asphalt.r, 90);
  // Light edge lines near both sides, all the way along.
  for (float v : {0.1f, 0.6f}) {
    EXPECT_GT(Pixel(*road, 0.055f, v).g, 200);
    EXPECT_GT(Pixel(*road, 0.945f, v).g, 200);
  }
  // The centre line is painted yellow on the first half of each tile and missing on the second.
  const Rgba8 dash = Pixel(*road, 0.5f, 0.25f), gap = Pixel(*road, 0.5f, 0.75f);
  EXPECT_GT(dash.r, 200);
  EXPECT_LT(dash.b, 100);
  EXPECT_LT(gap.r, 90);
}

TEST(ProceduralTextureTest, TheGuideArrowIsCutOutAndPointsForward) {
  const auto arrow = MakeSurfaceTexture("arrow");
  ASSERT_TRUE(arrow.has_value());
  // Clear around it, so the road shows through; the tip is at high v, the open end at low v.
  EXPECT_EQ(Pixel(*arrow, 0.05f, 0.95f).a, 0);
  EXPECT_EQ(Pixel(*arrow, 0.5f, 0.40f).a, 0);  // the notch of the chevron
  EXPECT_GT(Pixel(*arrow, 0.5f, 0.80f).a, 200);
  EXPECT_EQ(Pixel(*arrow, 0.5f, 0.95f).a, 0);
}

}  // namespace
}  // namespace engine
