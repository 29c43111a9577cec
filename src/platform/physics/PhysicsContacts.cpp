// The physics world's contacts: the pairs that started touching in a step, and their collision
// and trigger entries told to the objects' components.

#include <algorithm>
#include <functional>

#include "platform/physics/PhysicsWorldImpl.h"

namespace meander {

using physics::ObjectRecord;
using physics::PairKey;
using physics::ToVec3;

namespace {

// Closer than this counts as touching; Bullet keeps contact points a little apart too.
constexpr btScalar kTouchDistance = btScalar(0.01);

// Bullet may list the same two objects in either order, so the lower address goes first and both
// orders give one key. std::less is used because a plain < on pointers to unrelated objects has no
// guaranteed order.
PairKey MakeKey(const btCollisionObject* x, const btCollisionObject* y) {
  return std::less<>()(x, y) ? PairKey{x, y} : PairKey{y, x};
}

}  // namespace

template <class Fn>
void PhysicsWorld::Impl::Tell(GameObject* object, Fn&& fn) {
  if (!object) return;
  // Handlers may add components; index rather than iterate.
  for (std::size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    // Tested just before each call, since a handler run earlier in this loop may have disabled or
    // destroyed a later component, or deactivated the object.
    if (c->IsDestroyed() || !c->awoken() || !c->enabled() || !object->activeInHierarchy()) {
      continue;
    }
    fn(*c);
  }
}

// Drops the remembered pairs of an object taken out of the Bullet world, so that its next contact
// counts as new, even if another object comes to use the same address. Erasing keeps the rest in
// order, which the binary search in FindNewContacts depends on.
void PhysicsWorld::Impl::PurgePairs(const btCollisionObject* object) {
  std::erase_if(previous, [object](const PairKey& k) { return k.a == object || k.b == object; });
}

PhysicsWorld::Impl::Side PhysicsWorld::Impl::MakeSide(const btCollisionObject* object,
                                                      int childIndex) {
  Side side;
  const auto* rec = static_cast<const ObjectRecord*>(object->getUserPointer());
  if (!rec) return side;
  if (rec->kind == ObjectRecord::Kind::Body) {
    Rigidbody* rb = rec->body;
    Rigidbody::Body& b = rb->body();
    side.receiver = &rb->gameObject();
    side.body = rb;
    // The velocity Step saved before Bullet ran; by now the solver may have changed the body's own
    // velocity in response to the impact.
    side.velocity = b.preStepVelocity;
    if (!b.colliders.empty()) {
      auto i = static_cast<std::size_t>(childIndex);
      // A compound's child index is also the index in colliders. An index of -1 or one past the
      // end falls back to the first collider.
      side.collider =
          (childIndex >= 0 && i < b.colliders.size()) ? b.colliders[i] : b.colliders.front();
    }
  } else {
    side.receiver = &rec->collider->gameObject();
    side.collider = rec->collider;
    side.trigger = rec->kind == ObjectRecord::Kind::Trigger;
  }
  return side;
}

void PhysicsWorld::Impl::Record(btPersistentManifold& m) {
  Event e;
  int first = -1;
  for (int i = 0; i < m.getNumContacts(); ++i) {
    const btManifoldPoint& p = m.getContactPoint(i);
    if (p.getDistance() > kTouchDistance) continue;
    if (first < 0) first = i;
    // Touching points past kMaxContacts are dropped in manifold order, not by depth.
    if (e.count < Collision::kMaxContacts) {
      ContactPoint& cp = e.points[e.count++];
      cp.point = ToVec3((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
      cp.normal = ToVec3(p.m_normalWorldOnB);
      cp.separation = p.getDistance();
    }
  }
  if (first < 0) return;
  const btManifoldPoint& p = m.getContactPoint(first);
  e.side[0] = MakeSide(m.getBody0(), p.m_index0);
  e.side[1] = MakeSide(m.getBody1(), p.m_index1);
  if (!e.side[0].receiver || !e.side[1].receiver) return;
  events.push_back(std::move(e));
}

void PhysicsWorld::Impl::FindNewContacts() {
  touches.clear();
  keys.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int j = 0; j < m->getNumContacts() && !touching; ++j)
      touching = m->getContactPoint(j).getDistance() <= kTouchDistance;
    if (!touching) continue;
    PairKey key = MakeKey(m->getBody0(), m->getBody1());
    touches.push_back({key, m});
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  emitted.clear();
  for (const Touch& t : touches) {
    // If P is in previous and the touches are P, Q, Q, then P is skipped, the first Q is recorded
    // and emitted stops the second. One pair can have several manifolds when a compound is
    // involved.
    if (std::binary_search(previous.begin(), previous.end(), t.key)) continue;
    if (std::find(emitted.begin(), emitted.end(), t.key) != emitted.end()) continue;
    emitted.push_back(t.key);
    Record(*t.manifold);
  }
  // Done after the loop, which still needs the last step's pairs. The sorted keys become the next
  // step's previous, and a pair that has parted drops out, so touching again is reported again.
  previous.swap(keys);
}

void PhysicsWorld::Impl::FillCollision(Collision& out, const Event& e, int self) {
  const Side& other = e.side[1 - self];
  out.collider = other.collider;
  out.gameObject = other.receiver;
  out.rigidbody = other.body;
  out.relativeVelocity = other.velocity - e.side[self].velocity;
  out.contactCount = e.count;
  for (int i = 0; i < e.count; ++i) {
    out.contacts[static_cast<std::size_t>(i)] = e.points[i];
    // Bullet's normal points from body 1 towards body 0; turning it for side 1 gives each receiver
    // a normal that points towards itself.
    if (self == 1) out.contacts[static_cast<std::size_t>(i)].normal = -e.points[i].normal;
  }
}

void PhysicsWorld::Impl::Deliver() {
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    if (e.side[0].trigger || e.side[1].trigger) {
      int t = e.side[0].trigger ? 0 : 1;
      const Side& trig = e.side[t];
      const Side& other = e.side[1 - t];
      if (!trig.collider || !other.collider) continue;
      Tell(trig.receiver.get(), [&](Component& c) {
        if (other.collider) c.OnTriggerEnter(*other.collider);
      });
      Tell(other.receiver.get(), [&](Component& c) {
        if (trig.collider) c.OnTriggerEnter(*trig.collider);
      });
      continue;
    }
    for (int self = 0; self < 2; ++self) {
      if (!e.side[self].receiver || !e.side[1 - self].collider) continue;
      Collision collision;
      FillCollision(collision, e, self);
      Tell(e.side[self].receiver.get(), [&](Component& c) { c.OnCollisionEnter(collision); });
    }
  }
  events.clear();
}

}  // namespace meander
