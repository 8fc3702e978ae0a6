// The primitive meshes every scene is built from: closed, facing outwards, the right size,
// and with textures running the way roads and signs need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/render/PrimitiveMesh.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Vec3 Cross(const MeshData& m, size_t t) {
  const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
             c = m.vertices[m.indices[t + 2]].position;
  return glm::cross(b - a, c - a);
}

// Signed volume by the divergence theorem: positive when the faces wind outwards.
float Volume(const MeshData& m) {
  double v = 0.0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
               c = m.vertices[m.indices[t + 2]].position;
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

TEST(PrimitiveMeshTest, ClosedShapesAreWatertightFaceOutwardsAndHaveTheirVolume) {
  struct Case {
    const char* name;
    float aspect;
    float volume;             // of the ideal shape
    Vec3 halfExtent;          // of the mesh's box
    float tolerance = 0.03f;  // of the volume, for the facets' shortfall
  };
  const float r = 0.5f;
  // A box rounded with radii (rx, ry, rz): the inner box, its faces pushed out, quarter
  // elliptic cylinders along its edges and an ellipsoid at its corners.
  auto rounded = [](Vec3 rad) {
    const Vec3 in = Vec3(0.5f) - rad;
    return 8.0f * (in.x * in.y * in.z + rad.x * in.y * in.z + rad.y * in.x * in.z + rad.z * in.x * in.y +
                   kPi / 4.0f * (rad.x * rad.y * in.z + rad.x * rad.z * in.y + rad.y * rad.z * in.x) +
                   kPi / 6.0f * rad.x * rad.y * rad.z);
  };
  // The tyre: a tread cylinder, two side walls and two shoulders of a quarter ellipse (Pappus).
  const float shoulder = 0.1f, wall = 0.2f;
  const float quarter = kPi / 4.0f * shoulder * wall;
  const float centroid = 0.4f + 4.0f * shoulder / (3.0f * kPi);
  const float tyre = kPi * 0.4f * 0.4f * 1.0f + kPi * r * r * (1.0f - 2.0f * wall) -
                     kPi * 0.4f * 0.4f * (1.0f - 2.0f * wall) + 2.0f * 2.0f * kPi * centroid * quarter;
  const Case cases[] = {
      // Its edges are rounded in two facets only, as small parts are: they cut away a little more.
      {"roundedbox", 2.0f, rounded(Vec3(0.2f)), {0.5f, 0.5f, 0.5f}, 0.05f},
      {"hull", 2.0f, rounded(Vec3(0.12f, 0.12f, 0.028f)), {0.5f, 0.5f, 0.5f}},
      {"tyre", 2.0f, tyre, {0.5f, 0.5f, 0.5f}},
      {"box", 2.0f, 1.0f, {0.5f, 0.5f, 0.5f}},
      {"cylinder", 2.0f, kPi * r * r, {0.5f, 0.5f, 0.5f}},
      {"cone", 2.0f, kPi * r * r / 3.0f, {0.5f, 0.5f, 0.5f}},
      {"sphere", 2.0f, 4.0f / 3.0f * kPi * r * r * r, {0.5f, 0.5f, 0.5f}},
      {"ramp", 2.0f, 0.5f, {0.5f, 0.5f, 0.5f}},
      // A capsule made 3 diameters high: a cylinder of height 2 and two half spheres.
      {"capsule", 3.0f, kPi * r * r * 2.0f + 4.0f / 3.0f * kPi * r * r * r, {0.5f, 1.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mesh = BuildPrimitive(c.name, c.aspect);
    ASSERT_TRUE(mesh.has_value());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    for (uint16_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());

    // Every edge is shared by a face going the other way: no holes, no flipped face.
    std::map<std::tuple<int, int, int, int, int, int>, int> edges;
    auto key = [](Vec3 p, Vec3 q) {
      auto k = [](float f) { return static_cast<int>(std::lround(f * 1e4f)); };
      return std::make_tuple(k(p.x), k(p.y), k(p.z), k(q.x), k(q.y), k(q.z));
    };
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
      if (glm::length(Cross(*mesh, t)) < 1e-7f) continue;  // the poles' slivers
      for (int e = 0; e < 3; ++e) {
        const Vec3 p = mesh->vertices[mesh->indices[t + e]].position;
        const Vec3 q = mesh->vertices[mesh->indices[t + (e + 1) % 3]].position;
        if (glm::length(p - q) > 1e-6f) ++edges[key(p, q)];
      }
    }
    for (const auto& [edge, count] : edges) {
      const auto [a, b, cc, d, e, f] = edge;
      const auto it = edges.find(std::make_tuple(d, e, f, a, b, cc));
      ASSERT_TRUE(it != edges.end() && it->second == count) << "open or flipped edge";
    }

    EXPECT_NEAR(Volume(*mesh), c.volume, c.volume * c.tolerance);
    for (const MeshVertex& v : mesh->vertices) {
      EXPECT_LE(std::abs(v.position.x), c.halfExtent.x + 1e-5f);
      EXPECT_LE(std::abs(v.position.y), c.halfExtent.y + 1e-5f);
      EXPECT_LE(std::abs(v.position.z), c.halfExtent.z + 1e-5f);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    // The stored normals agree with the winding (lighting and culling see the same side).
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
      const Vec3 face = Cross(*mesh, t);
      if (glm::length(face) < 1e-7f) continue;
      const Vec3 n = mesh->vertices[mesh->indices[t]].normal + mesh->vertices[mesh->indices[t + 1]].normal +
                     mesh->vertices[mesh->indices[t + 2]].normal;
      ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3;
    }
  }
}

TEST(PrimitiveMeshTest, FlatPiecesFaceTheirViewerAndTexturesRunAlongTheRoad) {
  // The ground faces up with v along +z, so a road texture runs forward.
  const auto plane = BuildPrimitive("plane");
  ASSERT_TRUE(plane.has_value());
  for (const MeshVertex& v : plane->vertices) {
    EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(v.position.y, 0.0f);
    EXPECT_NEAR(v.uv.y, v.position.z + 0.5f, 1e-6f);
    EXPECT_NEAR(v.uv.x, v.position.x + 0.5f, 1e-6f);
  }
  // A quad faces a camera that looks along +z at it, reading left to right along +x.
  const auto quad = BuildPrimitive("quad");
  ASSERT_TRUE(quad.has_value());
  for (const MeshVertex& v : quad->vertices) {
    EXPECT_EQ(v.normal, Vec3(0, 0, -1));
    EXPECT_NEAR(v.uv.x, v.position.x + 0.5f, 1e-6f);
    EXPECT_NEAR(v.uv.y, v.position.y + 0.5f, 1e-6f);
  }
  for (const auto* m : {&*plane, &*quad}) {
    for (size_t t = 0; t < m->indices.size(); t += 3) EXPECT_GT(glm::dot(Cross(*m, t), m->vertices[0].normal), 0.0f);
  }
}

TEST(PrimitiveMeshTest, TheRampRisesAlongForward) {
  const auto ramp = BuildPrimitive("ramp");
  ASSERT_TRUE(ramp.has_value());
  for (const MeshVertex& v : ramp->vertices) {
    // Nothing stands above the slope from the low front edge to the high back.
    EXPECT_LE(v.position.y, v.position.z + 1e-5f);
  }
  const bool hasHighBack = std::any_of(ramp->vertices.begin(), ramp->vertices.end(), [](const MeshVertex& v) {
    return v.position.z > 0.49f && v.position.y > 0.49f;
  });
  EXPECT_TRUE(hasHighBack);
}

TEST(PrimitiveMeshTest, RoundedBoxesAreSmoothAndFlatInTheMiddleOfTheirFaces) {
  for (const char* name : {"roundedbox", "hull"}) {
    SCOPED_TRACE(name);
    const auto mesh = BuildPrimitive(name);
    ASSERT_TRUE(mesh.has_value());
    // Each corner of the shell has one normal however many faces meet there: no creases.
    std::map<std::tuple<int, int, int>, Vec3> normals;
    for (const MeshVertex& v : mesh->vertices) {
      auto k = [](float f) { return static_cast<int>(std::lround(f * 1e4f)); };
      const auto [it, fresh] =
          normals.emplace(std::make_tuple(k(v.position.x), k(v.position.y), k(v.position.z)), v.normal);
      if (!fresh) {
        EXPECT_LT(glm::length(it->second - v.normal), 1e-4f);
      }
      // Normals point away from the middle, as lighting needs.
      EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
    }
    // The sides stay flat where panels and windows are laid on them.
    const bool flatSide = std::any_of(mesh->vertices.begin(), mesh->vertices.end(), [](const MeshVertex& v) {
      return std::abs(v.position.x - 0.5f) < 1e-5f && std::abs(v.position.y) < 0.4f &&
             glm::length(v.normal - Vec3(1, 0, 0)) < 1e-5f;
    });
    EXPECT_TRUE(flatSide);
  }
  // A hull stretched five times along z ends in corners about as round as its roof edges.
  const auto hull = BuildPrimitive("hull");
  float roundFrom = 0.5f;  // how far from the front face the side starts to bend
  for (const MeshVertex& v : hull->vertices) {
    if (std::abs(v.position.x - 0.5f) < 1e-5f && std::abs(v.position.y) < 0.4f) {
      roundFrom = std::min(roundFrom, 0.5f - v.position.z);
    }
  }
  EXPECT_NEAR(roundFrom * 5.0f, 0.12f, 0.03f);
}

TEST(PrimitiveMeshTest, UnknownNamesGiveNothing) {
  EXPECT_FALSE(BuildPrimitive("teapot").has_value());
  EXPECT_FALSE(IsPrimitiveName("teapot"));
  for (const char* name :
       {"box", "cylinder", "sphere", "capsule", "plane", "quad", "ramp", "cone", "roundedbox", "hull", "tyre"}) {
    EXPECT_TRUE(IsPrimitiveName(name)) << name;
    EXPECT_TRUE(BuildPrimitive(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace engine
