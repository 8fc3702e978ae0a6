/*
 * Writes one fixed line to the log each time its object's collision callback runs.
 */
#include "stunt/CollisionDetection.h"

using namespace engine;

namespace game {

void CollisionDetection::OnCollisionEnter(const Collision&) {
  Log::Info("Colliding");
}

void CollisionDetection::Reflect(ClassBuilder<CollisionDetection>&) {}

COACHLINE_COMPONENT(CollisionDetection);

}  // namespace game
