#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace game {

/// The roads of a level as straight pieces on the ground, for finding the way along them.
/// Pieces meet where they share an end (within half a metre); heights are ignored and every
/// road is driven both ways.
class RoadGraph {
 public:
  RoadGraph() = default;
  /// `ends` in pairs, metres in world space: each pair is one straight piece (an odd last end
  /// is left out).
  explicit RoadGraph(const std::vector<engine::Vec3>& ends);

  bool IsEmpty() const { return pieces_.empty(); }
  /// The point on a road nearest to `p` on the ground (y of the road); `p` itself when there are no roads.
  engine::Vec3 Nearest(engine::Vec3 p) const;
  /// The shortest way along the roads from the road point nearest `from` to the one nearest
  /// `to`, then on to `to` itself: its corners in order, without points in a straight line.
  /// Empty when there are no roads or the two are on roads that do not meet.
  std::vector<engine::Vec3> Path(engine::Vec3 from, engine::Vec3 to) const;

 private:
  struct Piece {
    int a = 0, b = 0;  // node indices
  };
  struct OnPiece {
    int piece = -1;
    engine::Vec3 point{0.0f};
  };
  OnPiece NearestOnPiece(engine::Vec3 p) const;
  int NodeAt(engine::Vec3 p);

  std::vector<engine::Vec3> nodes_;
  std::vector<Piece> pieces_;
};

/// The length of a line through `points`, in their units.
float PathLength(const std::vector<engine::Vec3>& points);

}  // namespace game
