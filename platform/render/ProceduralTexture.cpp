// The game's textures and UI sprites, painted in code: the game ships no picture files.
#include "platform/render/ProceduralTexture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/core/Math.h"

namespace engine {
namespace {

// Two lookup functions at the end turn a name into a picture by running the matching builder,
// which paints it from scratch on a Painter and hands the pixels out with Take as its last step.
// Surface builders colour the whole square from texture coordinates, using lattice noise that
// wraps at the edges, and some lay markings on top. Sprite builders mostly start transparent and
// stack shapes, given as signed pixel distances, so the order of Shape calls is the order from
// back to front. Coordinates run upwards, with y = 0 at the bottom row. Nothing is random between
// runs: the noise depends only on position, period and seed.
constexpr float kPi = std::numbers::pi_v<float>;

// Straight colour, not multiplied by alpha, nominally 0..1 per channel. The defaults make `{}`
// opaque black, which is what a builder passing `{}` as the Painter background starts from.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba kWhite{1, 1, 1, 1};
// White with zero alpha, not black, so that filtering a sprite's edge texels does not mix dark
// colour into a white shape.
constexpr Rgba kClear{1, 1, 1, 0};

// Scales brightness and leaves alpha alone. Factors above 1 lighten, and the clamp stops a bright
// channel from leaving 0..1.
Rgba Shade(Rgba c, float f) {
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}
// Interpolates all four channels, alpha included. `t` is not clamped here, so callers keep it in
// range.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A hash of integer lattice points, 0..1, tiling with `period`.
float Hash(int x, int y, int period, uint32_t seed) {
  // The remainder of a negative number is negative in C++, so the period is added and the
  // remainder taken again: with period 16, -1 becomes 15 and 16 becomes 0. This wrap is what makes
  // the noise tile; the period must be positive.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  // Unsigned arithmetic wraps on overflow by definition, so these products are well defined and
  // the same on every platform. Changing a constant or a seed changes the look of the textures
  // built on it.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps the low 16 bits, so both 0 and 1 can come out exactly.
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth value noise over the unit square, `cells` lattice cells across, tiling.
float Noise(float u, float v, int cells, uint32_t seed) {
  // The cell count also serves as the hash period, so the last cell blends towards the values of
  // the first and u = 1 gives the same result as u = 0.
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // Smoothstep: the slope is zero at both ends of a cell, which hides the lattice lines plain
  // linear blending would show. A fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = Hash(x0, y0, cells, seed), b = Hash(x0 + 1, y0, cells, seed);
  const float c = Hash(x0, y0 + 1, cells, seed), d = Hash(x0 + 1, y0 + 1, cells, seed);
  return Lerp(Lerp(a, b, fx), Lerp(c, d, fx), fy);
}

// Two octaves of noise, 0..1.
float Grain(float u, float v, int cells, uint32_t seed) {
  // The weights add up to 1, which keeps the sum in 0..1; callers subtract 0.5 to get a swing
  // around zero. The fine octave has a whole multiple of the cells, so it tiles too, and its own
  // seed keeps it from echoing the coarse one.
  return Noise(u, v, cells, seed) * 0.65f + Noise(u, v, cells * 4, seed + 7) * 0.35f;
}

/// A pixel rectangle a shape lies in (x0, y0 inclusive, x1, y1 exclusive); shapes are only
/// evaluated inside it.
struct Bounds {
  // The defaults mean "no limit" yet still fit in an int, which matters because Shape casts them
  // before clipping to the image.
  float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
  static Bounds Around(float cx, float cy, float halfWidth, float halfHeight) {
    // The two extra pixels leave room for the soft edge, which reaches half a pixel past the
    // outline. Around(64, 64, 10, 5) covers x 52..76 and y 57..71.
    return {cx - halfWidth - 2.0f, cy - halfHeight - 2.0f, cx + halfWidth + 2.0f, cy + halfHeight + 2.0f};
  }
};

/// Paints into an image with shapes given as signed distances in pixels (negative inside).
class Painter {
 public:
  // The pixel buffer must have its size before Fill runs, since Put writes straight into it.
  Painter(int width, int height, Rgba background) {
    image_.width = width;
    image_.height = height;
    image_.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Fill([&](float, float) { return background; });
  }

  int Width() const { return image_.width; }
  int Height() const { return image_.height; }

  /// Sets every pixel from a function of its texture coordinates (0..1).
  void Fill(const std::function<Rgba(float u, float v)>& colourAt) {
    for (int y = 0; y < image_.height; ++y) {
      for (int x = 0; x < image_.width; ++x) {
        // Samples at pixel centres, so u and v never reach 0 or 1: at 128 pixels they run from
        // 0.0039 to 0.9961. Builders rely on this when they cast u * cells to an int and expect a
        // result below `cells`.
        Put(x, y,
            colourAt((static_cast<float>(x) + 0.5f) / static_cast<float>(image_.width),
                     (static_cast<float>(y) + 0.5f) / static_cast<float>(image_.height)));
      }
    }
  }

  /// Blends a shape over the picture: `distance` in pixels from pixel centre coordinates,
  /// `colourAt` the shape's colour there.
  void Shape(const std::function<float(float x, float y)>& distance,
             const std::function<Rgba(float x, float y)>& colourAt, const Bounds& bounds = {}) {
    // Rounds the rectangle outwards to whole pixels and clips it to the image, so Put is never
    // asked for a pixel outside. A rectangle that misses the image gives an empty loop.
    const int xs = std::max(0, static_cast<int>(bounds.x0)),
              xe = std::min(image_.width, static_cast<int>(std::ceil(bounds.x1)));
    const int ys = std::max(0, static_cast<int>(bounds.y0)),
              ye = std::min(image_.height, static_cast<int>(std::ceil(bounds.y1)));
    for (int y = ys; y < ye; ++y) {
      for (int x = xs; x < xe; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // Turns distance into a one pixel wide soft edge: a centre on the outline gets 0.5, one
        // half a pixel inside gets 1, one half a pixel outside gets 0. This expects the distance
        // to change by about 1 per pixel; a scaled distance would blur or harden the edge.
        const float coverage = std::clamp(0.5f - distance(px, py), 0.0f, 1.0f);
        if (coverage <= 0.0f) continue;
        Rgba c = colourAt(px, py);
        c.a *= coverage;
        Blend(x, y, c);
      }
    }
  }
  // Single-colour form: wraps the colour in a constant function and uses the overload above.
  void Shape(const std::function<float(float x, float y)>& distance, Rgba colour, const Bounds& bounds = {}) {
    Shape(
        distance, [colour](float, float) { return colour; }, bounds);
  }

  // Moves the pixels out instead of copying them, so the Painter must not be painted on
  // afterwards.
  ImageRgba Take() { return std::move(image_); }

 private:
  // Clamps first, then rounds to the nearest step, so 0.5 becomes 128 and values beyond the range
  // cannot wrap around in the byte.
  static uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
  void Put(int x, int y, Rgba c) {
    uint8_t* p = image_.At(x, y);
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(c.a);
  }
  // The usual "over" blend for straight alpha: colours are weighted by their alpha, summed, and
  // divided by the resulting alpha. White at 0.5 over opaque black gives grey 128 with alpha 1;
  // over a clear pixel it stays pure white with alpha 0.5, so the hidden background colour does
  // not leak into soft edges.
  void Blend(int x, int y, Rgba c) {
    uint8_t* p = image_.At(x, y);
    const float dstA = p[3] / 255.0f;
    const float outA = c.a + dstA * (1.0f - c.a);
    // With both alphas zero there is nothing to draw, and the division below would be by zero.
    if (outA <= 0.0f) return;
    auto channel = [&](float src, uint8_t dst) { return (src * c.a + dst / 255.0f * dstA * (1.0f - c.a)) / outA; };
    Put(x, y, {channel(c.r, p[0]), channel(c.g, p[1]), channel(c.b, p[2]), outA});
  }

  ImageRgba image_;
};

// ---- Distance functions (pixels) -----------------------------------------------------------

float Circle(float x, float y, float cx, float cy, float r) {
  // Taking the absolute value of this distance and subtracting w turns the disc into a ring of
  // width 2w about radius r, which is how the ring shapes here are made.
  return std::hypot(x - cx, y - cy) - r;
}
// `hw` and `hh` are the half sizes with the rounding included. The box is shrunk by r, measured,
// and grown again by r: with half sizes 10 and 5 and r = 2, the point (10, 0) has qx = 2 and qy =
// -3, giving 2 + 0 - 2 = 0, right on the outline. The `min` term supplies the negative distance
// deep inside.
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Distance to the nearest point of the line from a to b, less r. Clamping t to the ends gives
// round caps, and the small floor on the divisor turns a zero-length segment into a circle instead
// of dividing by zero.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float t = std::clamp((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - r;
}
// A convex polygon given counter-clockwise; approximate distance (exact inside, fine at edges).
float Convex(float x, float y, const std::vector<Vec2>& points) {
  // Takes the largest of the signed distances to the edge lines, so a point is inside only if it
  // is behind all of them.
  float d = -1e9f;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % points.size()];
    const Vec2 edge = glm::normalize(b - a);
    // Turns the edge a quarter clockwise: an edge along (1, 0) gets (0, -1), which is outside for
    // a counter-clockwise polygon with y up. Clockwise points would flip inside and outside, and
    // two equal neighbouring points would leave no direction to normalise.
    const Vec2 outward{edge.y, -edge.x};
    d = std::max(d, glm::dot(Vec2(x, y) - a, outward));
  }
  // Past a corner this is less than the true distance, so subtracting an amount grows the polygon
  // with pointed corners, not rounded ones.
  return d;
}

// ---- Surface textures ------------------------------------------------------------------------

Rgba AsphaltAt(float u, float v) {
  const float n = Grain(u, v, 16, 1);
  // Lattice cells hashing above 0.93, about 7 in 100, become light specks. At 256 pixels each
  // pixel has its own cell; a 128 pixel image samples every second one.
  const float speck = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 256, 9) > 0.93f ? 0.06f : 0.0f;
  const float g = 0.24f + (n - 0.5f) * 0.08f + speck;
  return {g, g, g * 1.04f, 1};
}

ImageRgba Asphalt() {
  Painter p(128, 128, {});
  p.Fill(AsphaltAt);
  return p.Take();
}

// The markings go over the same AsphaltAt ground that Crossing and Bay use, so these surfaces
// match plain asphalt.
ImageRgba Road() {
  const int size = 256;
  Painter p(size, size, {});
  p.Fill(AsphaltAt);
  const float s = static_cast<float>(size);
  const Rgba line{0.95f, 0.95f, 0.92f, 1};
  const Rgba centre{0.98f, 0.82f, 0.15f, 1};
  // Solid edge lines and a dashed centre line along v.
  p.Shape([&](float x, float) { return std::abs(x - s * 0.055f) - s * 0.018f; }, line,
          Bounds::Around(s * 0.055f, s * 0.5f, s * 0.018f, s * 0.5f));
  p.Shape([&](float x, float) { return std::abs(x - s * 0.945f) - s * 0.018f; }, line,
          Bounds::Around(s * 0.945f, s * 0.5f, s * 0.018f, s * 0.5f));
  // `max` intersects a vertical and a horizontal band into one dash, from 0.09 to 0.41 of the
  // height. The gap comes from the rest of the tile, so repeating the texture along v makes the
  // dashed line.
  p.Shape([&](float x,
              float y) { return std::max(std::abs(x - s * 0.5f) - s * 0.014f, std::abs(y - s * 0.25f) - s * 0.16f); },
          centre, Bounds::Around(s * 0.5f, s * 0.25f, s * 0.014f, s * 0.16f));
  return p.Take();
}

ImageRgba Arrow() {
  const int size = 128;
  // Transparent green background: filtered edge texels then stay greenish.
  Painter p(size, size, {0.2f, 0.9f, 0.3f, 0.0f});
  const float s = static_cast<float>(size);
  // A chevron pointing to +v, with a dark rim for contrast on any ground.
  const std::vector<Vec2> left = {
      {s * 0.12f, s * 0.30f}, {s * 0.30f, s * 0.30f}, {s * 0.56f, s * 0.66f}, {s * 0.44f, s * 0.86f}};
  const std::vector<Vec2> right = {
      {s * 0.70f, s * 0.30f}, {s * 0.88f, s * 0.30f}, {s * 0.56f, s * 0.86f}, {s * 0.44f, s * 0.66f}};
  // `min` is the union of the two arms. Each arm is convex by itself, as Convex needs, while the
  // whole chevron is not.
  auto chevron = [&](float x, float y) { return std::min(Convex(x, y, left), Convex(x, y, right)); };
  // The rim is the same shape grown by 3 pixels. It has to be painted first, so that the bright
  // chevron covers all but its border.
  p.Shape([&](float x, float y) { return chevron(x, y) - 3.0f; }, Rgba{0.05f, 0.25f, 0.05f, 0.9f});
  p.Shape(chevron, Rgba{0.35f, 1.0f, 0.35f, 1});
  return p.Take();
}

ImageRgba Grass() {
  Painter p(128, 128, {});
  p.Fill([](float u, float v) {
    const float n = Grain(u, v, 8, 3);
    const float blade = Hash(static_cast<int>(u * 128), static_cast<int>(v * 128), 128, 4);
    // Brightness runs from 0.615 to 1.085: soft patches contribute 0.175 either way and the
    // per-pixel hash 0.06.
    const float g = 0.85f + (n - 0.5f) * 0.35f + (blade - 0.5f) * 0.12f;
    return Shade(Rgba{0.30f, 0.55f, 0.20f, 1}, g);
  });
  return p.Take();
}

// Squares alternate by the parity of column plus row: with 4 cells, u = 0.3 and v = 0.6 give 1 + 2
// = 3, so `b`. `cells` must be even, or equal colours would meet where the texture repeats.
ImageRgba Checker(int cells, Rgba a, Rgba b) {
  Painter p(128, 128, {});
  p.Fill([&](float u, float v) {
    const int i = static_cast<int>(u * static_cast<float>(cells)) + static_cast<int>(v * static_cast<float>(cells));
    return (i % 2 == 0) ? a : b;
  });
  return p.Take();
}

ImageRgba Brick() {
  Painter p(128, 128, {});
  p.Fill([](float u, float v) {
    const int rows = 8, cols = 4;
    const float y = v * rows;
    const int row = static_cast<int>(y);
    // Odd rows shift by half a brick. The even row count keeps this alternation going where the
    // top row meets the bottom row of the next repeat.
    const float x = u * cols + (row % 2 ? 0.5f : 0.0f);
    const int col = static_cast<int>(std::floor(x));
    const float fx = x - std::floor(x), fy = y - static_cast<float>(row);
    // The two limits differ because a brick is 32 pixels long and 16 high: both 0.05 * 32 and 0.1
    // * 16 give a joint of 1.6 pixels.
    if (fx < 0.05f || fy < 0.1f) return Rgba{0.78f, 0.76f, 0.72f, 1};  // mortar
    const float tone = 0.85f + Hash(col, row, 64, 5) * 0.25f + (Grain(u, v, 16, 6) - 0.5f) * 0.15f;
    return Shade(Rgba{0.66f, 0.30f, 0.22f, 1}, tone);
  });
  return p.Take();
}

// A building wall: light plaster (tinted by the material colour) with a 4 x 4 grid of windows.
ImageRgba Facade() {
  const int size = 256;
  Painter p(size, size, {});
  p.Fill([](float u, float v) {
    const float n = (Grain(u, v, 16, 11) - 0.5f) * 0.06f;
    const float g = 0.92f + n;
    return Rgba{g, g, g * 0.98f, 1};
  });
  const float cell = static_cast<float>(size) / 4.0f;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // The window sits slightly above the middle of its 64 pixel cell, leaving room for the sill
      // below.
      const float cx = (static_cast<float>(i) + 0.5f) * cell, cy = (static_cast<float>(j) + 0.55f) * cell;
      // Drawn once per window, so the whole pane is either lit or not; above 0.8 the glass gets a
      // warm tint.
      const float lit = Hash(i, j, 4, 12);
      const Bounds window = Bounds::Around(cx, cy, cell * 0.36f, cell * 0.40f);
      p.Shape([=](float x, float y) { return RoundBox(x, y, cx, cy, cell * 0.30f, cell * 0.34f, 2.0f); },
              Rgba{0.35f, 0.35f, 0.38f, 1}, window);  // frame
      p.Shape([=](float x, float y) { return RoundBox(x, y, cx, cy, cell * 0.25f, cell * 0.29f, 1.0f); },
              [=](float x, float y) {
                // Runs from 0 at the bottom of the pane to 1 at the top, as 0.58 is twice the
                // pane's half height of 0.29.
                const float t = (y - (cy - cell * 0.29f)) / (cell * 0.58f);
                // Brightens the part to the upper right of a slanted line through the pane's
                // centre, like a reflection.
                const float sheen = (x - cx + (y - cy) * 0.6f) > 0 ? 0.08f : 0.0f;
                Rgba glass = Mix(Rgba{0.20f, 0.32f, 0.45f, 1}, Rgba{0.55f, 0.70f, 0.85f, 1}, t * 0.6f + sheen);
                if (lit > 0.8f) glass = Mix(glass, Rgba{0.95f, 0.85f, 0.55f, 1}, 0.6f);
                return glass;
              },
              window);
      // The sill has its own bounds because it is wider than the frame and hangs below it. Painted
      // last, it overlaps the frame's bottom edge.
      p.Shape([=](float x, float y) { return RoundBox(x, y, cx, cy - cell * 0.36f, cell * 0.34f, cell * 0.03f, 1.0f); },
              Rgba{0.75f, 0.74f, 0.72f, 1}, Bounds::Around(cx, cy - cell * 0.36f, cell * 0.34f, cell * 0.03f));  // sill
    }
  }
  return p.Take();
}

// `amount` is the full swing of brightness around 1: 0.25 gives factors from 0.875 to 1.125.
ImageRgba Noisy(Rgba base, float amount, int cells, uint32_t seed) {
  Painter p(128, 128, {});
  p.Fill([=](float u, float v) { return Shade(base, 1.0f + (Grain(u, v, cells, seed) - 0.5f) * amount); });
  return p.Take();
}

ImageRgba Concrete() {
  Painter p(128, 128, {});
  p.Fill([](float u, float v) {
    const float g = 0.68f + (Grain(u, v, 16, 21) - 0.5f) * 0.10f;
    // The joint lies along only two sides, two pixels wide at this size, so neighbouring repeats
    // share one line and do not double it.
    const bool joint = u < 0.015f || v < 0.015f;
    return joint ? Rgba{0.45f, 0.45f, 0.45f, 1} : Rgba{g, g, g * 0.98f, 1};
  });
  return p.Take();
}

ImageRgba Water() {
  Painter p(128, 128, {});
  p.Fill([](float u, float v) {
    // Six whole waves along v let the pattern meet itself at the edge; the tiling noise bends them
    // by up to one and a half wavelengths. Keep the 6 a whole number.
    const float wave = std::sin((v * 6.0f + Noise(u, v, 4, 31) * 1.5f) * 2.0f * kPi) * 0.5f + 0.5f;
    return Mix(Rgba{0.10f, 0.35f, 0.60f, 1}, Rgba{0.30f, 0.60f, 0.85f, 1}, wave * 0.5f);
  });
  return p.Take();
}

ImageRgba Wood() {
  Painter p(128, 128, {});
  p.Fill([](float u, float v) {
    const int plank = static_cast<int>(u * 4);
    const float fu = u * 4 - static_cast<float>(plank);
    if (fu < 0.04f) return Rgba{0.25f, 0.15f, 0.08f, 1};
    // The plank number is added to the seed, so neighbouring planks have different grain. Three
    // whole waves along v keep the plank seamless end to end.
    const float ring = std::sin((v * 3.0f + Noise(u, v, 4, 41 + static_cast<uint32_t>(plank)) * 2.0f) * 2.0f * kPi);
    return Shade(Rgba{0.60f, 0.40f, 0.22f, 1}, 0.9f + ring * 0.08f + Hash(plank, 0, 8, 42) * 0.15f);
  });
  return p.Take();
}

ImageRgba Metal() {
  Painter p(128, 128, {});
  p.Fill([](float u, float v) {
    // Scaling u by 0.1 crosses only 3.2 lattice cells against 32 along v, which stretches the
    // noise into streaks along u.
    const float streak = Noise(u * 0.1f, v, 32, 51);
    const float g = 0.62f + (streak - 0.5f) * 0.12f;
    return Rgba{g, g * 1.01f, g * 1.04f, 1};
  });
  return p.Take();
}

ImageRgba Tiles(Rgba base, int cells, uint32_t seed) {
  Painter p(128, 128, {});
  p.Fill([=](float u, float v) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const float fx = x - std::floor(x), fy = y - std::floor(y);
    // The darker joint belongs to the left and bottom of each tile, so joints are not doubled
    // between tiles. At 4 cells it is two pixels wide, at 8 cells one.
    if (fx < 0.06f || fy < 0.06f) return Shade(base, 0.55f);
    return Shade(base, 0.9f + Hash(static_cast<int>(x), static_cast<int>(y), cells, seed) * 0.2f);
  });
  return p.Take();
}

ImageRgba Stripes() {
  Painter p(128, 128, {});
  p.Fill([](float u, float v) {
    // Diagonal bands that repeat every 0.5 of u + v. A step of 1 in either direction is two whole
    // repeats, so the bands join up: u = 0.3 and v = 0.4 give 0.7, leaving 0.2, which is red.
    const float band = std::fmod(u + v, 0.5f);
    return band < 0.25f ? Rgba{0.85f, 0.12f, 0.10f, 1} : Rgba{0.96f, 0.96f, 0.96f, 1};
  });
  return p.Take();
}

ImageRgba Crossing() {
  Painter p(128, 128, {});
  p.Fill([](float u, float v) {
    const float fu = std::fmod(u * 4.0f, 1.0f);
    // Each quarter of the width has a stripe over its middle 0.6, with 0.2 of ground on both
    // sides, so the spacing stays even across repeats.
    return (fu > 0.2f && fu < 0.8f) ? Rgba{0.93f, 0.93f, 0.90f, 1} : AsphaltAt(u, v);
  });
  return p.Take();
}

ImageRgba Bay() {
  const int size = 128;
  Painter p(size, size, {});
  p.Fill(AsphaltAt);
  const float s = static_cast<float>(size);
  const Rgba paint{0.96f, 0.92f, 0.30f, 1};
  // Side lines and the far end; the near end stays open to drive in.
  p.Shape([&](float x, float) { return std::abs(x - s * 0.05f) - s * 0.03f; }, paint);
  // The side lines have no limit in y and run the whole height, crossing the end line. The paint
  // is opaque, so the crossings look no different.
  p.Shape([&](float x, float) { return std::abs(x - s * 0.95f) - s * 0.03f; }, paint);
  p.Shape([&](float, float y) { return std::abs(y - s * 0.95f) - s * 0.03f; }, paint);
  return p.Take();
}

// ---- Sprites ---------------------------------------------------------------------------------

constexpr int kSprite = 128;
constexpr float kS = static_cast<float>(kSprite);
// 64 lies on the border between pixels 63 and 64, which makes shapes centred there symmetric. It
// serves for x and y alike, as sprites are square.
constexpr float kC = kS * 0.5f;

ImageRgba Disc(float radius, Rgba colour) {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([=](float x, float y) { return Circle(x, y, kC, kC, radius); }, colour);
  return p.Take();
}

// `outer` is the outside radius. The band is built around its middle line: outer 63 and width 18
// give a middle of 54 and a band from 45 to 63.
ImageRgba Ring(float outer, float width) {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([=](float x, float y) { return std::abs(Circle(x, y, kC, kC, outer - width * 0.5f)) - width * 0.5f; },
          kWhite);
  return p.Take();
}

ImageRgba Glow() {
  Painter p(kSprite, kSprite, kClear);
  p.Fill([](float u, float v) {
    // The limit of 1 matters in the corners, where the scaled distance goes up to 1.41: squaring 1
    // - r would otherwise make the glow rise again there.
    const float r = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
    const float a = (1.0f - r) * (1.0f - r);
    return Rgba{1, 1, 1, a};
  });
  return p.Take();
}

ImageRgba SteeringWheel() {
  Painter p(kSprite, kSprite, kClear);
  const Rgba rim{0.22f, 0.22f, 0.24f, 1}, spoke{0.55f, 0.56f, 0.60f, 1}, hub{0.30f, 0.30f, 0.33f, 1};
  const float outer = kC - 3.0f, width = 13.0f;
  auto rimShape = [=](float x, float y) { return std::abs(Circle(x, y, kC, kC, outer - width * 0.5f)) - width * 0.5f; };
  // A light outline 1.5 pixels wider on both sides of the rim; the dark rim painted next leaves
  // just its edges showing.
  p.Shape([=](float x, float y) { return rimShape(x, y) - 1.5f; }, Rgba{0.9f, 0.9f, 0.9f, 1});
  p.Shape(rimShape, rim);
  // Three spokes: left, right and down; a marker on top shows the wheel's turn.
  for (float angle : {0.0f, kPi, 1.5f * kPi}) {
    // Spokes end on the rim's middle line, at radius 54.5. With their round caps of 6 they reach
    // 60.5, just within the rim's outside radius of 61, and the hub painted later covers where
    // they meet.
    const float ex = kC + std::cos(angle) * (outer - width * 0.5f), ey = kC + std::sin(angle) * (outer - width * 0.5f);
    p.Shape([=](float x, float y) { return Segment(x, y, kC, kC, ex, ey, 6.0f); }, spoke);
  }
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC, 16.0f); }, hub);
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC, 7.0f); }, Rgba{0.85f, 0.15f, 0.12f, 1});
  p.Shape(
      [=](float x, float y) { return RoundBox(x, y, kC, kC + outer - width * 0.5f, 5.0f, width * 0.5f + 1.0f, 2.0f); },
      Rgba{0.95f, 0.75f, 0.1f, 1});
  return p.Take();
}

// An arrow pointing along `angle` (radians, 0 = right, counter-clockwise).
ImageRgba ArrowSprite(float angle) {
  Painter p(kSprite, kSprite, kClear);
  const float c = std::cos(angle), s = std::sin(angle);
  auto local = [=](float x, float y) {  // into the arrow's frame, pointing right
    const float dx = x - kC, dy = y - kC;
    // Rotates by minus `angle`, so the shape below is described once, pointing right. For an up
    // arrow, a pixel 10 above the centre maps to (10, 0), on the arrow's axis.
    return Vec2(dx * c + dy * s, -dx * s + dy * c);
  };
  // The tip is at 52, but growing the head by 2 and the shadow by 3 more pushes the pointed corner
  // out to about 59.5. The sprite ends at 64, so there is little room for a larger head.
  const std::vector<Vec2> head = {{10, -38}, {52, 0}, {10, 38}};
  auto shape = [=](float x, float y) {
    const Vec2 q = local(x, y);
    const float shaft = RoundBox(q.x, q.y, -16.0f, 0.0f, 30.0f, 14.0f, 4.0f);
    return std::min(shaft, Convex(q.x, q.y, head) - 2.0f);
  };
  // Translucent dark border, painted before the white arrow so that it stays readable on light
  // backgrounds.
  p.Shape([=](float x, float y) { return shape(x, y) - 3.0f; }, Rgba{0, 0, 0, 0.45f});
  p.Shape(shape, kWhite);
  return p.Take();
}

ImageRgba Pedal(float halfWidth, float halfHeight, Rgba tone) {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([=](float x, float y) { return RoundBox(x, y, kC, kC, halfWidth + 2, halfHeight + 2, 12.0f); },
          Rgba{0.1f, 0.1f, 0.1f, 0.9f});
  // Lighter towards the top: the factor goes from 0.8 at the sprite's bottom edge to 1.1 at its
  // top.
  p.Shape([=](float x, float y) { return RoundBox(x, y, kC, kC, halfWidth, halfHeight, 10.0f); },
          [=](float, float y) { return Shade(tone, 0.8f + 0.3f * (y / kS)); });
  // One rib per 10 pixels of half height, spread evenly with 12 pixels free at each end. A half
  // height of 58 gives 5 ribs at y = 18, 41, 64, 87 and 110. The `max` in the spacing avoids
  // dividing by zero for a single rib.
  const int ribs = static_cast<int>(halfHeight / 10.0f);
  for (int i = 0; i < ribs; ++i) {
    const float y0 =
        kC - halfHeight + 12.0f + static_cast<float>(i) * (2.0f * halfHeight - 24.0f) / std::max(1, ribs - 1);
    p.Shape([=](float x, float y) { return RoundBox(x, y, kC, y0, halfWidth - 10.0f, 2.5f, 2.0f); },
            Rgba{0.12f, 0.12f, 0.12f, 0.85f});
  }
  return p.Take();
}

ImageRgba Pause() {
  Painter p(kSprite, kSprite, kClear);
  for (float cx : {kC - 20.0f, kC + 20.0f}) {
    p.Shape([=](float x, float y) { return RoundBox(x, y, cx, kC, 11.0f, 36.0f, 4.0f); }, kWhite);
  }
  return p.Take();
}

ImageRgba Play() {
  Painter p(kSprite, kSprite, kClear);
  const std::vector<Vec2> tri = {{kC - 26, kC - 38}, {kC + 40, kC}, {kC - 26, kC + 38}};
  p.Shape([=](float x, float y) { return Convex(x, y, tri) - 4.0f; }, kWhite);
  return p.Take();
}

// A flame; `phase` 0..3 flickers its outline for the flame animation frames.
ImageRgba Flame(int phase) {
  Painter p(kSprite, kSprite, kClear);
  // Phases 0 to 3 lean by about 0, +6, -1.5 and -5.6 pixels, while the height alternates between
  // 44 and 52, so no two frames match.
  const float sway = std::sin(static_cast<float>(phase) * 1.7f) * 6.0f;
  const float height = 44.0f + static_cast<float>(phase % 2) * 8.0f;
  auto flame = [=](float x, float y, float scale) {
    // A teardrop: a circle below, narrowing to a tip above.
    const float cy = kC - 18.0f;
    const float t = std::clamp((y - cy) / (height * scale + 20.0f), 0.0f, 1.0f);
    // The sway grows with the square of the height, so the base stays put while the upper part
    // swings.
    const float cx = kC + sway * t * t;
    const float radius = 28.0f * scale * (1.0f - t * t * 0.95f);
    // Above the base centre only the sideways distance counts, against a narrowing radius; below
    // it the vertical part joins in and rounds the bottom.
    return std::hypot((x - cx), std::max(0.0f, cy - y)) - radius;
  };
  p.Shape([=](float x, float y) { return flame(x, y, 1.0f); }, Rgba{0.95f, 0.35f, 0.05f, 1});
  // Adding to y moves the layer down. The smaller layers would otherwise float in the middle;
  // shifted, their bottoms lie near 21 and 25, just above the outer flame's 18.
  p.Shape([=](float x, float y) { return flame(x, y + 6.0f, 0.68f); }, Rgba{1.0f, 0.70f, 0.10f, 1});
  p.Shape([=](float x, float y) { return flame(x, y + 10.0f, 0.38f); }, Rgba{1.0f, 0.95f, 0.70f, 1});
  return p.Take();
}

// A speed dial: ticks every 20 units from 0 (at the left) turning clockwise 160 degrees to 200,
// matching a needle that points left at rest and turns 0.8 degrees per unit.
ImageRgba Dial() {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC, kC - 2.0f); }, Rgba{0.08f, 0.09f, 0.12f, 0.9f});
  p.Shape([](float x, float y) { return std::abs(Circle(x, y, kC, kC, kC - 5.0f)) - 2.0f; },
          Rgba{0.8f, 0.8f, 0.85f, 1});
  for (int i = 0; i <= 20; ++i) {
    // Each step is 8 degrees, or 10 units: i = 0 points left at 180 degrees, i = 10 (100 units) is
    // at 100 degrees and i = 20 (200 units) at 20 degrees. Change this together with the needle's
    // rate of turn.
    const float angle = kPi - static_cast<float>(i) * (160.0f / 20.0f) * kPi / 180.0f;
    // Even steps are the long ticks, every 20 units, with short ones halfway between. From i = 16,
    // which is 160 units, they turn red.
    const bool major = i % 2 == 0;
    const float r0 = kC - (major ? 22.0f : 15.0f), r1 = kC - 9.0f;
    const Rgba colour = i >= 16 ? Rgba{0.95f, 0.25f, 0.2f, 1} : Rgba{0.95f, 0.95f, 0.95f, 1};
    const float ax = kC + std::cos(angle) * r0, ay = kC + std::sin(angle) * r0;
    const float bx = kC + std::cos(angle) * r1, by = kC + std::sin(angle) * r1;
    p.Shape([=](float x, float y) { return Segment(x, y, ax, ay, bx, by, major ? 2.2f : 1.2f); }, colour,
            {std::min(ax, bx) - 4.0f, std::min(ay, by) - 4.0f, std::max(ax, bx) + 4.0f, std::max(ay, by) + 4.0f});
  }
  return p.Take();
}

// A needle from the centre to the left edge, turning about the centre.
ImageRgba Needle() {
  Painter p(kSprite, kSprite, kClear);
  // The long end points left, matching the dial's zero, and the blade is widest at the centre. The
  // pivot has to stay at the sprite's centre for the needle to turn in place.
  const std::vector<Vec2> blade = {{6, kC}, {kC, kC - 5}, {kC + 10, kC}, {kC, kC + 5}};
  p.Shape([=](float x, float y) { return Convex(x, y, blade); }, Rgba{0.95f, 0.2f, 0.15f, 1});
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC, 9.0f); }, Rgba{0.85f, 0.85f, 0.88f, 1});
  return p.Take();
}

ImageRgba Star() {
  Painter p(kSprite, kSprite, kClear);
  std::vector<Vec2> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
    // Starting straight up, points alternate every 36 degrees between tips at radius 60 and
    // notches at about 25.
    const float r = i % 2 == 0 ? kC - 4.0f : (kC - 4.0f) * 0.42f;
    points.push_back({kC + std::cos(angle) * r, kC + std::sin(angle) * r});
  }
  // A star is not convex: union of the five triangles made of each tip and the inner pentagon.
  std::vector<Vec2> inner;
  for (size_t i = 1; i < points.size(); i += 2) inner.push_back(points[i]);
  auto shape = [=](float x, float y) {
    float d = Convex(x, y, inner);
    for (size_t i = 0; i < points.size(); i += 2) {
      // `(i + 9) % 10` is the point before i, wrapping from 0 to 9. Notch, tip, notch is
      // counter-clockwise order, as Convex needs.
      d = std::min(d, Convex(x, y, {points[(i + 9) % 10], points[i], points[(i + 1) % 10]}));
    }
    return d;
  };
  p.Shape(shape, kWhite);
  return p.Take();
}

ImageRgba Coin() {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC, kC - 4.0f); }, Rgba{0.85f, 0.62f, 0.10f, 1});
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC, kC - 14.0f); }, Rgba{1.0f, 0.82f, 0.25f, 1});
  p.Shape([](float x, float y) { return RoundBox(x, y, kC, kC, 8.0f, 30.0f, 3.0f); }, Rgba{0.85f, 0.62f, 0.10f, 1});
  return p.Take();
}

ImageRgba Lock() {
  Painter p(kSprite, kSprite, kClear);
  p.Shape(
      [](float x, float y) { return std::max(std::abs(Circle(x, y, kC, kC + 12.0f, 24.0f)) - 7.0f, kC + 4.0f - y); },
      kWhite);
  p.Shape([](float x, float y) { return RoundBox(x, y, kC, kC - 18.0f, 38.0f, 30.0f, 6.0f); }, kWhite);
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC - 14.0f, 7.0f); }, Rgba{0.2f, 0.2f, 0.2f, 1});
  return p.Take();
}

ImageRgba JoystickKnob() {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC, kC - 4.0f); },
          [](float x, float y) {
            // Measures from a spot up and left of the centre, which puts the highlight there.
            // Within the disc t stays below about 0.61, so the darkest colour is never fully
            // reached.
            const float t = std::clamp(std::hypot(x - kC * 0.8f, y - kC * 1.2f) / kS, 0.0f, 1.0f);
            return Mix(Rgba{0.95f, 0.95f, 0.97f, 1}, Rgba{0.55f, 0.56f, 0.62f, 1}, t);
          });
  return p.Take();
}

ImageRgba Joystick() {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([](float x, float y) { return Circle(x, y, kC, kC, kC - 2.0f); }, Rgba{0.1f, 0.1f, 0.12f, 0.45f});
  // The ring blends over the translucent pad, so its alpha there is 0.8 + 0.45 * 0.2 = 0.89.
  p.Shape([](float x, float y) { return std::abs(Circle(x, y, kC, kC, kC - 5.0f)) - 2.5f; }, Rgba{1, 1, 1, 0.8f});
  return p.Take();
}

ImageRgba BusSide() {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([](float x, float y) { return RoundBox(x, y, kC, kC + 6.0f, 58.0f, 28.0f, 8.0f); },
          Rgba{0.98f, 0.75f, 0.12f, 1});
  for (int i = 0; i < 5; ++i) {
    // Five windows centred from 22 to 98. The last ends at x = 105, clear of the taller front pane
    // that starts at 109.
    const float cx = 22.0f + static_cast<float>(i) * 19.0f;
    p.Shape([=](float x, float y) { return RoundBox(x, y, cx, kC + 16.0f, 7.0f, 9.0f, 2.0f); },
            Rgba{0.25f, 0.4f, 0.55f, 1});
  }
  p.Shape([](float x, float y) { return RoundBox(x, y, kC + 50.0f, kC + 10.0f, 5.0f, 16.0f, 2.0f); },
          Rgba{0.25f, 0.4f, 0.55f, 1});
  // Wheel centres are at y = 42, exactly the body's bottom edge, so half of each wheel shows below
  // it. They come after the body to cover it.
  for (float cx : {30.0f, 98.0f}) {
    p.Shape([=](float x, float y) { return Circle(x, y, cx, kC - 22.0f, 12.0f); }, Rgba{0.1f, 0.1f, 0.1f, 1});
    p.Shape([=](float x, float y) { return Circle(x, y, cx, kC - 22.0f, 5.0f); }, Rgba{0.7f, 0.7f, 0.7f, 1});
  }
  return p.Take();
}

ImageRgba RoundedSquare() {
  Painter p(kSprite, kSprite, kClear);
  p.Shape([](float x, float y) { return RoundBox(x, y, kC, kC, kC - 1.0f, kC - 1.0f, 24.0f); }, kWhite);
  return p.Take();
}

}  // namespace

// Names must match exactly, including case. Each call paints a new image, so a caller that needs
// one repeatedly should keep it.
std::optional<ImageRgba> MakeSurfaceTexture(std::string_view name) {
  if (name == "road") return Road();
  if (name == "asphalt") return Asphalt();
  if (name == "arrow") return Arrow();
  if (name == "grass") return Grass();
  if (name == "checker") return Checker(8, {0.85f, 0.85f, 0.85f, 1}, {0.45f, 0.45f, 0.48f, 1});
  // The same pattern as "checker" with half as many squares across and stronger contrast.
  if (name == "finish") return Checker(4, {0.95f, 0.95f, 0.95f, 1}, {0.08f, 0.08f, 0.08f, 1});
  if (name == "brick") return Brick();
  if (name == "facade" || name == "window" || name == "windows") return Facade();
  if (name == "concrete") return Concrete();
  if (name == "sand") return Noisy({0.86f, 0.76f, 0.55f, 1}, 0.25f, 16, 61);
  if (name == "dirt") return Noisy({0.50f, 0.37f, 0.25f, 1}, 0.40f, 12, 62);
  if (name == "water") return Water();
  if (name == "wood") return Wood();
  if (name == "metal") return Metal();
  if (name == "tiles") return Tiles({0.80f, 0.78f, 0.72f, 1}, 4, 71);
  if (name == "roof") return Tiles({0.55f, 0.22f, 0.16f, 1}, 8, 72);
  if (name == "stripes") return Stripes();
  if (name == "crossing") return Crossing();
  if (name == "bay") return Bay();
  return std::nullopt;
}

// Looks names up separately from MakeSurfaceTexture: "arrow" exists in both and gives a different
// picture in each.
std::optional<ImageRgba> MakeSprite(std::string_view name) {
  if (name == "circle") return Disc(kC - 1.0f, kWhite);
  if (name == "ring" || name == "gauge") return Ring(kC - 1.0f, 18.0f);
  if (name == "glow") return Glow();
  if (name == "rounded") return RoundedSquare();
  if (name == "wheel" || name == "steering") return SteeringWheel();
  // Angles are counter-clockwise with y up, so a quarter turn points to the top of the sprite.
  if (name == "arrow" || name == "arrow_up") return ArrowSprite(kPi * 0.5f);
  if (name == "arrow_left") return ArrowSprite(kPi);
  if (name == "arrow_right") return ArrowSprite(0.0f);
  if (name == "arrow_down") return ArrowSprite(-kPi * 0.5f);
  if (name == "pedal" || name == "accelerator") return Pedal(30.0f, 58.0f, {0.75f, 0.76f, 0.80f, 1});
  if (name == "brake") return Pedal(52.0f, 40.0f, {0.75f, 0.76f, 0.80f, 1});
  if (name == "pause") return Pause();
  if (name == "play") return Play();
  // Frame names count from 1 but phases from 0; "nitro" is the same picture as the first frame.
  if (name == "nitro" || name == "flame1") return Flame(0);
  if (name == "flame2") return Flame(1);
  if (name == "flame3") return Flame(2);
  if (name == "flame4") return Flame(3);
  if (name == "dial" || name == "speedometer") return Dial();
  if (name == "needle") return Needle();
  if (name == "star") return Star();
  if (name == "coin") return Coin();
  if (name == "lock") return Lock();
  if (name == "joystick") return Joystick();
  if (name == "joystick_knob") return JoystickKnob();
  if (name == "bus") return BusSide();
  return std::nullopt;
}

}  // namespace engine
