#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Segments round a ring and stacks from pole to pole, by detail level (0 is the full mesh).
constexpr std::array<int, 3> kRoundSegments = {24, 16, 8};
constexpr std::array<int, 3> kStacks = {16, 10, 6};  // even, so the equator is a ring
// Edge radii of the rounded boxes, in the unit box's units: the soft box rounds every edge
// alike; the hull is made for long bodies (a bus, a van) stretched along z, so its radius along
// z is small and its corners stay about as round as its roof edges once stretched.
constexpr float kSoftEdge = 0.2f;
constexpr Vec3 kHullEdge{0.12f, 0.12f, 0.028f};

class Builder {
 public:
  uint16_t Vertex(Vec3 position, Vec3 normal, Vec2 uv) {
    data_.vertices.push_back({position, normal, uv});
    return static_cast<uint16_t>(data_.vertices.size() - 1);
  }
  // a, b, c counter-clockwise about the outward normal.
  void Triangle(uint16_t a, uint16_t b, uint16_t c) { data_.indices.insert(data_.indices.end(), {a, b, c}); }
  // Corners counter-clockwise about the outward normal.
  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat face from its centre and half-edge vectors: `halfU` points to the right and `halfV`
  // up as the face is seen from outside in the game's axes, so textures read the right way
  // round. The game's axes are left-handed, so the outward normal is cross(halfV, halfU).
  void Face(Vec3 centre, Vec3 halfU, Vec3 halfV) {
    const Vec3 normal = glm::normalize(glm::cross(halfV, halfU));
    const uint16_t a = Vertex(centre - halfU - halfV, normal, {0.0f, 0.0f});
    const uint16_t b = Vertex(centre + halfU - halfV, normal, {1.0f, 0.0f});
    const uint16_t c = Vertex(centre + halfU + halfV, normal, {1.0f, 1.0f});
    const uint16_t d = Vertex(centre - halfU + halfV, normal, {0.0f, 1.0f});
    Quad(a, d, c, b);
  }
  size_t VertexCount() const { return data_.vertices.size(); }
  MeshData Take() { return std::move(data_); }

 private:
  MeshData data_;
};

MeshData Box() {
  Builder b;
  const float h = 0.5f;
  b.Face({h, 0, 0}, {0, 0, h}, {0, h, 0});    // +x
  b.Face({-h, 0, 0}, {0, 0, -h}, {0, h, 0});  // -x
  b.Face({0, h, 0}, {h, 0, 0}, {0, 0, h});    // +y, read from above with forward up
  b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, -h});  // -y
  b.Face({0, 0, h}, {-h, 0, 0}, {0, h, 0});   // +z
  b.Face({0, 0, -h}, {h, 0, 0}, {0, h, 0});   // -z, the side a forward-looking camera sees
  return b.Take();
}

MeshData Plane() {
  Builder b;
  // Texture v runs along +z, so a road texture lies along the forward axis.
  b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
  return b.Take();
}

MeshData Quad() {
  Builder b;
  b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});
  return b.Take();
}

MeshData Ramp() {
  Builder b;
  const float h = 0.5f;
  // Bottom, the high back wall at +z, and the slope (texture v runs up it).
  b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, -h});
  b.Face({0, 0, h}, {-h, 0, 0}, {0, h, 0});
  b.Face({0, 0, 0}, {h, 0, 0}, {0, h, h});
  // The two triangular sides.
  for (float side : {h, -h}) {
    const Vec3 normal{side > 0 ? 1.0f : -1.0f, 0.0f, 0.0f};
    const uint16_t low = b.Vertex({side, -h, -h}, normal, {0, 0});
    const uint16_t back = b.Vertex({side, -h, h}, normal, {1, 0});
    const uint16_t top = b.Vertex({side, h, h}, normal, {1, 1});
    if (side > 0) {
      b.Triangle(low, top, back);
    } else {
      b.Triangle(low, back, top);
    }
  }
  return b.Take();
}

// A ring of vertices at height y; `radius` 0.5.
void Ring(Builder& b, int segments, float y, float radius, Vec3 (*normalAt)(float angle, float), float ny, float v,
          std::vector<uint16_t>& out) {
  out.clear();
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    // Angles grow from +z towards +x; u runs the other way so textures are not mirrored.
    const float angle = (1.0f - u) * 2.0f * kPi;
    const Vec3 position{std::sin(angle) * radius, y, std::cos(angle) * radius};
    out.push_back(b.Vertex(position, normalAt(angle, ny), {u, v}));
  }
}

Vec3 SideNormal(float angle, float ny) {
  return glm::normalize(Vec3(std::sin(angle) * std::sqrt(std::max(0.0f, 1.0f - ny * ny)), ny,
                             std::cos(angle) * std::sqrt(std::max(0.0f, 1.0f - ny * ny))));
}

// Joins two rings: `lower` below `upper`, outward faces.
void Band(Builder& b, const std::vector<uint16_t>& lower, const std::vector<uint16_t>& upper) {
  // Ring angles fall with the index (see Ring), so this order is counter-clockwise outward.
  for (size_t i = 0; i + 1 < lower.size(); ++i) b.Quad(lower[i + 1], lower[i], upper[i], upper[i + 1]);
}

void Cap(Builder& b, int segments, float y, bool top) {
  const Vec3 normal{0.0f, top ? 1.0f : -1.0f, 0.0f};
  const uint16_t centre = b.Vertex({0, y, 0}, normal, {0.5f, 0.5f});
  std::vector<uint16_t> rim;
  for (int i = 0; i <= segments; ++i) {
    const float angle = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
    const Vec3 p{std::sin(angle) * 0.5f, y, std::cos(angle) * 0.5f};
    rim.push_back(b.Vertex(p, normal, {0.5f + p.x, 0.5f + p.z}));
  }
  for (int i = 0; i < segments; ++i) {
    if (top) {
      b.Triangle(centre, rim[static_cast<size_t>(i)], rim[static_cast<size_t>(i) + 1]);
    } else {
      b.Triangle(centre, rim[static_cast<size_t>(i) + 1], rim[static_cast<size_t>(i)]);
    }
  }
}

MeshData Cylinder(int segments) {
  Builder b;
  std::vector<uint16_t> lower, upper;
  Ring(b, segments, -0.5f, 0.5f, SideNormal, 0.0f, 0.0f, lower);
  Ring(b, segments, 0.5f, 0.5f, SideNormal, 0.0f, 1.0f, upper);
  Band(b, lower, upper);
  Cap(b, segments, 0.5f, true);
  Cap(b, segments, -0.5f, false);
  return b.Take();
}

// Upright with its tip at the top: a base of diameter 1 at y = -0.5 narrowing to y = +0.5.
MeshData Cone(int segments) {
  Builder b;
  // The side leans in by its radius over its height: its normals tilt up by the same amount.
  const float ny = 0.5f / std::sqrt(1.25f);
  std::vector<uint16_t> base, tip;
  Ring(b, segments, -0.5f, 0.5f, SideNormal, ny, 0.0f, base);
  // The tip is a ring of zero radius, so every side face keeps its own normal.
  Ring(b, segments, 0.5f, 0.0f, SideNormal, ny, 1.0f, tip);
  Band(b, base, tip);
  Cap(b, segments, -0.5f, false);
  return b.Take();
}

// A sphere of radius 0.5 split at the equator into two hemispheres `gap` apart (0: a sphere).
MeshData Rounded(float gap, int segments, int stacks) {
  Builder b;
  std::vector<uint16_t> previous, current;
  const float total = 1.0f + gap;
  for (int s = 0; s <= stacks; ++s) {
    const float phi = static_cast<float>(s) / static_cast<float>(stacks) * kPi;  // 0 at the bottom pole
    const float ny = -std::cos(phi);
    const float radius = 0.5f * std::sin(phi);
    float y = 0.5f * ny + (s <= stacks / 2 ? -gap * 0.5f : gap * 0.5f);
    const float v = (y + total * 0.5f) / total;
    Ring(b, segments, y, radius, SideNormal, ny, v, current);
    if (s > 0) Band(b, previous, current);
    if (gap > 0.0f && s == stacks / 2) {
      // The straight middle of a capsule: a second equator ring lifted by the gap.
      previous = current;
      y += gap;
      Ring(b, segments, y, radius, SideNormal, 0.0f, (y + total * 0.5f) / total, current);
      Band(b, previous, current);
    }
    previous = current;
  }
  // The poles' rings have zero radius; their degenerate triangles are harmless.
  return b.Take();
}

// Grid lines across one axis of a rounded box's face, ascending from -0.5 to 0.5: `steps` rows
// round each edge, spaced by equal angles, about the flat middle.
std::vector<float> RoundedLines(float radius, int steps) {
  std::vector<float> lines;
  for (int k = steps; k >= 0; --k) {
    const float angle = static_cast<float>(k) / static_cast<float>(steps) * 0.25f * kPi;
    lines.push_back(-(0.5f - radius) - radius * std::tan(angle));
  }
  for (int k = 0; k <= steps; ++k) {
    const float angle = static_cast<float>(k) / static_cast<float>(steps) * 0.25f * kPi;
    lines.push_back((0.5f - radius) + radius * std::tan(angle));
  }
  return lines;
}

// A box whose edges and corners are rounded with radii per axis (in the unit box's units, each
// below 0.5). Every face is a grid whose outer rows bend round the edges: a point of the cube's
// surface is pulled onto the ellipsoid about the nearest point of the inner box, so neighbouring
// faces meet exactly and the normals run on smoothly from one face to the next. Each edge
// takes 2 * `steps` segments.
MeshData RoundedBox(Vec3 radius, int steps) {
  Builder b;
  const Vec3 inner = Vec3(0.5f) - radius;
  const std::array<std::vector<float>, 3> lines = {RoundedLines(radius.x, steps), RoundedLines(radius.y, steps),
                                                   RoundedLines(radius.z, steps)};
  // The faces as Face lays them out: the axis and side of the face, the axes of u (right) and v
  // (up) as the face is seen from outside, and their directions.
  struct Side {
    int axis, u, v;
    float sign, uSign, vSign;
  };
  constexpr std::array<Side, 6> kSides = {{{0, 2, 1, 1, 1, 1},
                                           {0, 2, 1, -1, -1, 1},
                                           {1, 0, 2, 1, 1, 1},
                                           {1, 0, 2, -1, 1, -1},
                                           {2, 0, 1, 1, -1, 1},
                                           {2, 0, 1, -1, 1, 1}}};
  for (const Side& side : kSides) {
    const auto& us = lines[static_cast<size_t>(side.u)];
    const auto& vs = lines[static_cast<size_t>(side.v)];
    const auto first = static_cast<uint16_t>(b.VertexCount());
    for (float v : vs) {
      for (float u : us) {
        Vec3 p{0.0f};
        p[side.axis] = side.sign * 0.5f;
        p[side.u] = side.uSign * u;
        p[side.v] = side.vSign * v;
        const Vec3 core = glm::clamp(p, -inner, inner);
        const Vec3 n = glm::normalize((p - core) / radius);
        // The ellipsoid's normal is its gradient, n / radius.
        b.Vertex(core + n * radius, glm::normalize(n / radius), {u + 0.5f, v + 0.5f});
      }
    }
    const auto row = static_cast<uint16_t>(us.size());
    const auto rows = static_cast<uint16_t>(vs.size());
    for (uint16_t j = 0; j + 1 < rows; ++j) {
      for (uint16_t i = 0; i + 1 < row; ++i) {
        const auto a = static_cast<uint16_t>(first + j * row + i);
        b.Quad(a, static_cast<uint16_t>(a + row), static_cast<uint16_t>(a + row + 1), static_cast<uint16_t>(a + 1));
      }
    }
  }
  return b.Take();
}

// A flat disc of `radius` at height y, facing up or down.
void Disc(Builder& b, int segments, float y, float radius, bool top) {
  const Vec3 normal{0.0f, top ? 1.0f : -1.0f, 0.0f};
  const uint16_t centre = b.Vertex({0, y, 0}, normal, {0.5f, 0.5f});
  std::vector<uint16_t> rim;
  for (int i = 0; i <= segments; ++i) {
    const float angle = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
    const Vec3 p{std::sin(angle) * radius, y, std::cos(angle) * radius};
    rim.push_back(b.Vertex(p, normal, {0.5f + p.x, 0.5f + p.z}));
  }
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    if (top) {
      b.Triangle(centre, rim[i], rim[i + 1]);
    } else {
      b.Triangle(centre, rim[i + 1], rim[i]);
    }
  }
}

// A tyre upright along y like the cylinder: a tread of diameter 1 whose shoulders round off
// into flat side walls. The shoulder is a quarter ellipse, kShoulder across and kWall deep.
MeshData Tyre(int segments) {
  constexpr float kShoulder = 0.1f;  // radial, of the tyre's diameter 1
  constexpr float kWall = 0.2f;      // along the axle, of the tyre's width 1
  constexpr int kShoulderSteps = 2;
  Builder b;
  std::vector<uint16_t> previous, current;
  bool started = false;
  for (float end : {-1.0f, 1.0f}) {
    for (int k = 0; k <= kShoulderSteps; ++k) {
      // From the wall's edge round to the tread below, from the tread round to the wall above.
      const float t = static_cast<float>(k) / static_cast<float>(kShoulderSteps) * 0.5f * kPi;
      const float theta = end < 0.0f ? -0.5f * kPi + t : t;
      const float radius = 0.5f - kShoulder + kShoulder * std::cos(theta);
      const float y = end * (0.5f - kWall) + kWall * std::sin(theta);
      const Vec2 gradient = glm::normalize(Vec2(std::cos(theta) / kShoulder, std::sin(theta) / kWall));
      Ring(b, segments, y, radius, SideNormal, gradient.y, y + 0.5f, current);
      if (started) Band(b, previous, current);
      previous = current;
      started = true;
    }
  }
  Disc(b, segments, 0.5f, 0.5f - kShoulder, true);
  Disc(b, segments, -0.5f, 0.5f - kShoulder, false);
  return b.Take();
}

}  // namespace

bool HasCoarserDetail(std::string_view name) {
  return name == "cylinder" || name == "cone" || name == "sphere" || name == "capsule" || name == "tyre" ||
         name == "hull";
}

bool IsPrimitiveName(std::string_view name) {
  static constexpr std::array<std::string_view, 11> kNames = {
      "box", "cylinder", "sphere", "capsule", "plane", "quad", "ramp", "cone", "roundedbox", "hull", "tyre"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::optional<MeshData> BuildPrimitive(std::string_view name, float aspect, int detail) {
  const auto level = static_cast<size_t>(std::clamp(detail, 0, kMeshDetailLevels - 1));
  if (name == "box") return Box();
  if (name == "plane") return Plane();
  if (name == "quad") return Quad();
  if (name == "ramp") return Ramp();
  if (name == "cylinder") return Cylinder(kRoundSegments[level]);
  if (name == "cone") return Cone(kRoundSegments[level]);
  if (name == "sphere") return Rounded(0.0f, kRoundSegments[level], kStacks[level]);
  if (name == "roundedbox") return RoundedBox(Vec3(kSoftEdge), 1);
  if (name == "hull") return RoundedBox(kHullEdge, level == 0 ? 2 : 1);
  if (name == "tyre") return Tyre(kRoundSegments[level]);
  if (name == "capsule") return Rounded(std::max(aspect, 1.0f) - 1.0f, kRoundSegments[level], kStacks[level]);
  return std::nullopt;
}

}  // namespace engine
