#pragma once

#include <string>
#include <vector>

#include "level/RoadGraph.h"
#include "state/Game.h"

namespace game {

/// Shows the player the way to the next target along the roads: a map in a corner of the
/// screen (seen from above, north up: the roads, the route line, the targets as icons and the
/// player as an arrow at its centre), arrows on the road before each turn of the route, and the
/// distance left on the map's label in the player's units.
///
/// The map follows the walker while he is out of the bus, else the selected bus. The target is
/// the last of the walker's or the bus's targets that is active (a later stop opens only once
/// the one before is done; a stop that is done is gone).
class RouteGuide : public engine::Component {
 public:
  /// The roads in pairs of ends (world metres): each pair one straight piece.
  std::vector<engine::Vec3> roads;
  /// Where the bus is to go, in order; the labels the map's distance line names them by.
  std::vector<engine::Ref<engine::GameObject>> drivingTargets;
  std::vector<std::string> drivingLabels;
  /// Where the walker is to go, in order, and their labels.
  std::vector<engine::Ref<engine::GameObject>> walkingTargets;
  std::vector<std::string> walkingLabels;
  /// The player on foot; followed while active. Null on levels without walking.
  engine::Ref<engine::GameObject> walker;
  /// The selected bus (the child of "Cars" the saved choice names); found at start.
  engine::Ref<engine::GameObject> bus;

  /// The map's window, whose rectangle clips what it shows.
  engine::Ref<engine::RectTransform> panel;
  /// The layer of the map that moves under the player: the roads and icons are its children,
  /// placed at their world x and z times `scale`.
  engine::Ref<engine::RectTransform> content;
  /// Reference units of the map per metre.
  float scale = 1.2f;
  /// The player's arrow at the map's centre, turned to the heading.
  engine::Ref<engine::RectTransform> playerArrow;
  /// The pieces of the route line, children of `content`; the spare ones are hidden.
  std::vector<engine::Ref<engine::RectTransform>> routeLine;
  /// Route line thickness in reference units.
  float lineWidth = 5.0f;
  /// The targets' icons on the map: the driving targets' then the walking targets', in order;
  /// an icon goes once its target is gone (a stop that is done).
  std::vector<engine::Ref<engine::GameObject>> icons;
  /// Marks the current target on the map (a child of `content`).
  engine::Ref<engine::RectTransform> targetMarker;
  /// "NEXT STOP 120 m": the label of the target and the way left to it.
  engine::Ref<engine::Text> distanceText;

  /// Chevron boards on the road at the turns of the route ahead while driving (a turn of more
  /// than 30 degrees), seen by the driver as he comes up to each turn; the spare ones are hidden.
  std::vector<engine::Ref<engine::GameObject>> turnArrows;
  /// How far past a turn's corner a board stands, along the way in, and the height of its
  /// centre above the road, in metres.
  float arrowBeyond = 9.0f;
  float arrowHeight = 2.5f;

  void Start() override;
  void LateUpdate() override;

  /// The current target; null when there is none.
  engine::GameObject* GetTarget() const { return target_.Get(); }
  /// The route line's corners in world metres, from the road point nearest the player to the
  /// target; empty when there is no target or no way.
  const std::vector<engine::Vec3>& GetRoute() const { return route_; }
  /// The way left to the target along the route, in metres (0 without a target).
  float GetDistance() const { return distance_; }
  /// The distance as the map shows it: metres or kilometres, or feet or miles with "mph" chosen.
  static std::string FormatDistance(float metres, bool imperial);

  static void Reflect(engine::ClassBuilder<RouteGuide>& c);

 private:
  bool Walking() const;
  void FindTarget();
  void DrawMap(engine::Vec3 at, float heading);
  void DrawRouteLine();
  void PlaceTurnArrows();

  RoadGraph graph_;
  engine::Ref<engine::GameObject> target_;
  std::string label_;
  std::vector<engine::Vec3> route_;
  float distance_ = 0.0f;
};

}  // namespace game
