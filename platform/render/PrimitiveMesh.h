#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

/// One corner of a drawn triangle.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

/// Triangles of a primitive, in the mesh's own axes (+x right, +y up, +z forward).
/// Every triangle is wound counter-clockwise about its outward normal (right-hand rule).
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

/// The primitives MeshRenderer draws. Each fits the unit box [-0.5, 0.5]^3 about the origin:
/// - "box": the unit cube, texture 0..1 on every face;
/// - "cylinder": upright along y, diameter 1, height 1;
/// - "cone": upright along y, a base of diameter 1 at the bottom, the tip at the top;
/// - "sphere": diameter 1;
/// - "capsule": upright; `aspect` is height / diameter, the mesh is 1 wide and `aspect`
///   high (scale y by 1/aspect to fit the box), so its ends stay round when stretched;
/// - "plane": the square y = 0 facing up (ground, bays, road pieces);
/// - "quad": the square z = 0 facing back along -z, towards a camera looking forward at it;
/// - "ramp": a wedge rising along +z, from the bottom edge at z = -0.5 to full height at
///   z = +0.5, with the sloped face on top;
/// - "roundedbox": the unit cube with every edge and corner rounded (radius 0.2 of its size);
/// - "hull": a body shell for long things stretched along z (buses, vans): its edges rounded by
///   0.12 of its width and height, and by 0.028 of its length along z, so that stretched about
///   four to six times along z its corners look as round as its roof edges;
/// - "tyre": upright along y like "cylinder", diameter 1 and width 1, its shoulders rounded
///   into flat side walls.
/// `detail` 0 is the full mesh; 1 and 2 are coarser round shapes (fewer segments and stacks) for
/// things seen small: far away, in a small view, in the shadow map. Nothing for an unknown name.
std::optional<MeshData> BuildPrimitive(std::string_view name, float aspect = 2.0f, int detail = 0);

/// Detail levels BuildPrimitive makes (0 .. kMeshDetailLevels - 1).
constexpr int kMeshDetailLevels = 3;
/// True for the round shapes whose coarser detail levels have fewer triangles.
bool HasCoarserDetail(std::string_view name);

/// True for the names BuildPrimitive knows.
bool IsPrimitiveName(std::string_view name);

}  // namespace engine
