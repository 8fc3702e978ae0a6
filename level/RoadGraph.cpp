/*
 * Turns pairs of road ends into a graph and finds the shortest way along it. The constructor
 * merges ends that lie close together into shared nodes, which is what joins the pieces. Path
 * snaps both places to their nearest pieces, runs a search between the snapped points and tidies
 * the corners it finds; Nearest uses the same snapping alone. Distances are measured on x and z,
 * while the points keep their heights.
 */
#include "level/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

using namespace engine;

namespace game {

using engine::Vec3;

namespace {

constexpr float kMergeDistance = 0.5f;

float GroundDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The point of the piece a-b nearest to p, on the ground.
Vec3 NearestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float lengthSquared = dx * dx + dz * dz;
  // A piece without length would divide by zero below.
  if (lengthSquared <= 0.0f) return a;
  // The clamp keeps the point on the piece: for a piece from (0, 0) to (10, 0) and p at (13, 4), t
  // is 1.3, cut to 1, which gives the far end.
  const float t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSquared, 0.0f, 1.0f);
  return a + (b - a) * t;
}

// Drops repeated points and the middle one of three in a straight line.
std::vector<Vec3> Simplified(const std::vector<Vec3>& points) {
  std::vector<Vec3> out;
  for (const Vec3& p : points) {
    if (!out.empty() && GroundDistance(out.back(), p) < 0.01f) continue;
    if (out.size() >= 2) {
      const Vec3 a = out[out.size() - 2], b = out.back();
      const float cross = (b.x - a.x) * (p.z - b.z) - (b.z - a.z) * (p.x - b.x);
      const float dot = (b.x - a.x) * (p.x - b.x) + (b.z - a.z) * (p.z - b.z);
      // The cross product is held against the two lengths, so the test is on the angle, about
      // 0.001 radians, whatever the size of the pieces. The dot product must be positive, so a
      // point where the way doubles back is kept.
      if (std::abs(cross) < 1e-3f * GroundDistance(a, b) * GroundDistance(b, p) + 1e-6f && dot > 0.0f) {
        out.back() = p;
        continue;
      }
    }
    out.push_back(p);
  }
  return out;
}

}  // namespace

RoadGraph::RoadGraph(const std::vector<Vec3>& ends) {
  for (size_t i = 0; i + 1 < ends.size(); i += 2) {
    const int a = NodeAt(ends[i]);
    const int b = NodeAt(ends[i + 1]);
    // Both ends of a very short piece can merge into one node; such a piece leads nowhere and is
    // dropped.
    if (a != b) pieces_.push_back({a, b});
  }
}

// The first node in reach wins and keeps its own position, so the order of the ends can decide
// where a junction lies. Each call scans the whole list, so building time grows with the square of
// the number of ends.
int RoadGraph::NodeAt(Vec3 p) {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (GroundDistance(nodes_[i], p) <= kMergeDistance) return static_cast<int>(i);
  }
  nodes_.push_back(p);
  return static_cast<int>(nodes_.size()) - 1;
}

RoadGraph::OnPiece RoadGraph::NearestOnPiece(Vec3 p) const {
  OnPiece best;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Vec3 q = NearestOnSegment(nodes_[pieces_[i].a], nodes_[pieces_[i].b], p);
    const float d = GroundDistance(p, q);
    if (d < bestDistance) {
      bestDistance = d;
      best = {static_cast<int>(i), q};
    }
  }
  return best;
}

Vec3 RoadGraph::Nearest(Vec3 p) const {
  const OnPiece on = NearestOnPiece(p);
  return on.piece < 0 ? p : on.point;
}

std::vector<Vec3> RoadGraph::Path(Vec3 from, Vec3 to) const {
  const OnPiece start = NearestOnPiece(from);
  const OnPiece end = NearestOnPiece(to);
  if (start.piece < 0 || end.piece < 0) return {};

  // Dijkstra over the road ends, with the start and the end as two more nodes.
  const int count = static_cast<int>(nodes_.size());
  // With 5 road ends, the start is node 5 and the end node 6, hence the two extra places in each
  // list.
  const int startNode = count, endNode = count + 1;
  std::vector<std::vector<std::pair<int, float>>> links(count + 2);
  auto link = [&](int a, int b, float length) {
    links[a].push_back({b, length});
    links[b].push_back({a, length});
  };
  auto point = [&](int node) { return node == startNode ? start.point : node == endNode ? end.point : nodes_[node]; };
  for (const Piece& piece : pieces_) link(piece.a, piece.b, GroundDistance(nodes_[piece.a], nodes_[piece.b]));
  for (int node : {pieces_[start.piece].a, pieces_[start.piece].b}) {
    link(startNode, node, GroundDistance(start.point, nodes_[node]));
  }
  for (int node : {pieces_[end.piece].a, pieces_[end.piece].b})
    link(endNode, node, GroundDistance(end.point, nodes_[node]));
  // Without this link a trip within one piece would go round by a road end: from 40 to 60 on a
  // piece 100 long it would cost 100 instead of 20.
  if (start.piece == end.piece) link(startNode, endNode, GroundDistance(start.point, end.point));

  std::vector<float> distance(count + 2, std::numeric_limits<float>::max());
  std::vector<int> previous(count + 2, -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  distance[startNode] = 0.0f;
  open.push({0.0f, startNode});
  while (!open.empty()) {
    const auto [d, node] = open.top();
    open.pop();
    // A node is pushed again whenever a shorter way to it turns up; its older, longer entries are
    // skipped here.
    if (d > distance[node]) continue;
    // Lengths are not negative, so once the end is taken from the queue its distance is final.
    if (node == endNode) break;
    for (const auto& [next, length] : links[node]) {
      if (d + length < distance[next]) {
        distance[next] = d + length;
        previous[next] = node;
        open.push({distance[next], next});
      }
    }
  }
  if (previous[endNode] < 0) return {};
  std::vector<Vec3> path;
  // The start has no previous node, so its -1 ends the walk back.
  for (int node = endNode; node >= 0; node = previous[node]) path.push_back(point(node));
  std::reverse(path.begin(), path.end());
  // When the target itself lies on the road, this repeats the last point and Simplified drops it.
  path.push_back(to);
  return Simplified(path);
}

// Gives 0 for an empty list or a single point.
float PathLength(const std::vector<Vec3>& points) {
  float length = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) length += GroundDistance(points[i - 1], points[i]);
  return length;
}

}  // namespace game
