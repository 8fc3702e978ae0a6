// The physics world's events: which colliders touch or overlap after a step, and the enter, stay
// and leave calls to the components of both parties, in a fixed order.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsBullet.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

// A trigger pair starts overlapping at real penetration and lets go only once the shapes are
// this far apart, so a body resting on a volume's face does not flicker in and out.
constexpr float kTriggerEnterDistance = 0.0f;
constexpr float kTriggerLeaveDistance = 0.01f;
// Solid shapes count as touching within these gaps (contacts carry a small margin).
constexpr float kTouchEnterDistance = 0.01f;
constexpr float kTouchLeaveDistance = 0.04f;
// A volume that must hold the whole of the other shape lets go once it pokes out this far.
constexpr float kWholeInsideLeaveDistance = 0.02f;
/// The collider a contact point belongs to on one side of a manifold.
ColliderProxy* ResolveProxy(const btCollisionObject* object, int childIndex) {
  auto* handle = static_cast<PhysicsHandle*>(object->getUserPointer());
  if (handle == nullptr) return nullptr;
  if (handle->kind == PhysicsHandle::Kind::Collider) return static_cast<ColliderProxy*>(handle);
  auto* record = static_cast<BodyRecord*>(handle);
  if (record->solids.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(record->solids.size())) {
    return record->solids[static_cast<size_t>(childIndex)];
  }
  return record->solids.front();
}

/// The world pose of a collider's shape; false when the collider is not in the world now.
bool ShapePose(const ColliderProxy& proxy, btTransform& pose) {
  if (proxy.collider == nullptr || !proxy.shape) return false;
  if (proxy.object) {
    if (!proxy.inWorld) return false;
    pose = proxy.object->getWorldTransform();
    return true;
  }
  if (proxy.body == nullptr || !proxy.body->body || !proxy.body->inWorld) return false;
  pose = proxy.body->body->getWorldTransform() * proxy.bodyLocal;
  return true;
}

/// The gap between two colliders' shapes in world units (negative while they overlap); nothing
/// when either is out of the world or its shape is not convex.
std::optional<float> Gap(const ColliderProxy& a, const ColliderProxy& b) {
  btTransform poseA;
  btTransform poseB;
  if (!ShapePose(a, poseA) || !ShapePose(b, poseB)) return std::nullopt;
  if (!a.shape->isConvex() || !b.shape->isConvex()) return std::nullopt;
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver penetration;
  btGjkPairDetector detector(static_cast<const btConvexShape*>(a.shape.get()),
                             static_cast<const btConvexShape*>(b.shape.get()), &simplex, &penetration);
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = poseA;
  input.m_transformB = poseB;
  btPointCollector closest;
  detector.getClosestPoints(input, closest, nullptr);
  if (!closest.m_hasResult) return std::nullopt;
  return closest.m_distance;
}

/// The side of a trigger pair that is a box volume counting only what is wholly inside it; null
/// for an ordinary pair.
const ColliderProxy* Encloser(const ColliderProxy& a, const ColliderProxy& b) {
  for (const ColliderProxy* p : {&a, &b}) {
    const Collider* c = p->collider;
    if (c != nullptr && p->trigger && c->IsWholeInside() && c->GetShape().kind == Collider::ShapeKind::Box) return p;
  }
  return nullptr;
}

/// How far the other collider's shape reaches out of the box volume, metres (zero or less while
/// the whole of it is inside); nothing when either is out of the world.
std::optional<float> Overhang(const ColliderProxy& box, const ColliderProxy& other) {
  btTransform boxPose;
  btTransform otherPose;
  if (!ShapePose(box, boxPose) || !ShapePose(other, otherPose)) return std::nullopt;
  const Vec3 half = glm::abs(box.collider->GetShape().size) * glm::abs(box.scale) * 0.5f;
  // The other shape's bounds in the box's own axes (exact for a box, however it is turned).
  btVector3 low;
  btVector3 high;
  other.shape->getAabb(boxPose.inverse() * otherPose, low, high);
  float overhang = -std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    overhang = std::max(overhang, high[axis] - half[axis]);
    overhang = std::max(overhang, -half[axis] - low[axis]);
  }
  return overhang;
}

bool SameKey(const PhysicsWorld::Impl::Pair& x, const PhysicsWorld::Impl::Pair& y) {
  return x.a == y.a && x.b == y.b;
}
bool KeyLess(const PhysicsWorld::Impl::Pair& x, const PhysicsWorld::Impl::Pair& y) {
  if (x.a->id != y.a->id) return x.a->id < y.a->id;
  return x.b->id < y.b->id;
}

/// Calls `fn(component, other)` on every live component of `self`'s object and, when it sits
/// on a child, of its rigid body's object; stops as soon as either collider goes away.
template <class Fn>
void Deliver(const ColliderProxy& self, const ColliderProxy& other, Fn&& fn) {
  if (self.collider == nullptr || other.collider == nullptr) return;
  GameObject* objects[2] = {self.collider->GetGameObject(), nullptr};
  if (self.body && self.body->rigidbody) objects[1] = self.body->rigidbody->GetGameObject();
  if (objects[1] == objects[0]) objects[1] = nullptr;
  for (GameObject* object : objects) {
    if (object == nullptr) continue;
    const auto& components = object->GetAllComponents();
    for (size_t i = 0; i < components.size(); ++i) {
      if (self.collider == nullptr || other.collider == nullptr) return;
      Component* c = components[i].get();
      if (c->IsActiveAndEnabled()) fn(*c, *other.collider);
    }
  }
}

}  // namespace

// ---- Events ----------------------------------------------------------------------------------

void PhysicsWorld::Impl::CollectContacts() {
  scratch.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    // The points of one manifold mostly join the same two colliders: only the deepest of a run
    // of those is kept, which spares the sort below most of its work.
    const size_t manifoldStart = scratch.size();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderProxy* p0 = ResolveProxy(m->getBody0(), pt.m_index0);
      ColliderProxy* p1 = ResolveProxy(m->getBody1(), pt.m_index1);
      if (p0 == nullptr || p1 == nullptr || p0 == p1 || !p0->collider || !p1->collider) continue;
      const bool swap = p0->id > p1->id;
      ColliderProxy* a = swap ? p1 : p0;
      ColliderProxy* b = swap ? p0 : p1;
      const float depth = pt.getDistance();
      Pair* same =
          scratch.size() > manifoldStart && scratch.back().a == a && scratch.back().b == b ? &scratch.back() : nullptr;
      if (same != nullptr && same->depth <= depth) continue;
      Pair& pair = same != nullptr ? *same : scratch.emplace_back();
      pair.a = a;
      pair.b = b;
      pair.trigger = p0->trigger || p1->trigger;
      pair.depth = depth;
      // Bullet's normal points from body 1 towards body 0.
      const Vec3 normal = FromBt(pt.m_normalWorldOnB);
      pair.normalOnB = swap ? -normal : normal;
      pair.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
    }
  }
  std::sort(scratch.begin(), scratch.end(), [](const Pair& x, const Pair& y) {
    if (!SameKey(x, y)) return KeyLess(x, y);
    return x.depth < y.depth;
  });
  scratch.erase(std::unique(scratch.begin(), scratch.end(), SameKey), scratch.end());
}

void PhysicsWorld::Impl::Dispatch(const std::vector<Pair>& previous) {
  // Decide which pairs touch now, with a little hysteresis against the last step.
  contacts.clear();
  events.clear();
  size_t p = 0;
  auto emitExitsBefore = [&](const Pair* upTo) {
    while (p < previous.size() && (upTo == nullptr || KeyLess(previous[p], *upTo))) {
      const Pair& gone = previous[p++];
      if (!gone.trigger) continue;
      // Shapes that no longer overlap at all cannot be one inside the other.
      if (Encloser(*gone.a, *gone.b) != nullptr) {
        events.push_back({gone, PairEvent::Exit});
        continue;
      }
      // Bullet drops a pair's contact as soon as the shapes stop overlapping, before its depth
      // turns positive: a body resting on a volume's face, pushed out by a hair every few
      // steps, would leave and enter again. Such a pair stays until the shapes are really apart.
      if (std::optional<float> gap = Gap(*gone.a, *gone.b); gap && *gap <= kTriggerLeaveDistance) {
        Pair kept = gone;
        kept.depth = *gap;
        contacts.push_back(kept);
        events.push_back({kept, PairEvent::Stay});
        continue;
      }
      events.push_back({gone, PairEvent::Exit});
    }
  };
  for (const Pair& now : scratch) {
    emitExitsBefore(&now);
    const bool was = p < previous.size() && SameKey(previous[p], now);
    const float limit = now.trigger ? (was ? kTriggerLeaveDistance : kTriggerEnterDistance)
                                    : (was ? kTouchLeaveDistance : kTouchEnterDistance);
    bool touching = now.trigger && !was ? now.depth < limit : now.depth <= limit;
    if (const ColliderProxy* box = Encloser(*now.a, *now.b)) {
      const ColliderProxy& other = box == now.a ? *now.b : *now.a;
      const std::optional<float> overhang = Overhang(*box, other);
      touching = overhang && *overhang <= (was ? kWholeInsideLeaveDistance : 0.0f);
    }
    if (was) ++p;
    if (touching) {
      contacts.push_back(now);
      if (!was) events.push_back({now, PairEvent::Enter});
      if (was && now.trigger) events.push_back({now, PairEvent::Stay});
    } else if (was && now.trigger) {
      events.push_back({now, PairEvent::Exit});
    }
  }
  emitExitsBefore(nullptr);

  for (const PendingEvent& e : events) {
    const Pair& pair = e.pair;
    if (pair.trigger) {
      auto hook = e.event == PairEvent::Enter  ? &Component::OnTriggerEnter
                  : e.event == PairEvent::Stay ? &Component::OnTriggerStay
                                               : &Component::OnTriggerExit;
      Deliver(*pair.a, *pair.b, [hook](Component& c, Collider& other) { (c.*hook)(other); });
      Deliver(*pair.b, *pair.a, [hook](Component& c, Collider& other) { (c.*hook)(other); });
      continue;
    }
    if (e.event != PairEvent::Enter) continue;
    const Vec3 va = pair.a->body ? pair.a->body->preStepVelocity : Vec3(0.0f);
    const Vec3 vb = pair.b->body ? pair.b->body->preStepVelocity : Vec3(0.0f);
    auto collisionWith = [&](const ColliderProxy& other, Vec3 normal, Vec3 relative) {
      Collision c;
      c.collider = other.collider;
      c.gameObject = other.collider ? other.collider->GetGameObject() : nullptr;
      c.rigidbody = other.body ? other.body->rigidbody : nullptr;
      c.contactPoint = pair.point;
      c.normal = normal;
      c.relativeVelocity = relative;
      return c;
    };
    if (pair.a->collider && pair.b->collider) {
      const Collision forA = collisionWith(*pair.b, pair.normalOnB, vb - va);
      Deliver(*pair.a, *pair.b, [&forA](Component& c, Collider&) { c.OnCollisionEnter(forA); });
    }
    if (pair.a->collider && pair.b->collider) {
      const Collision forB = collisionWith(*pair.a, -pair.normalOnB, va - vb);
      Deliver(*pair.b, *pair.a, [&forB](Component& c, Collider&) { c.OnCollisionEnter(forB); });
    }
  }
}

}  // namespace engine
