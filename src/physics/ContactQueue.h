#pragma once
// Contacts are collected while Box2D steps (or while the bridge changes the world) and handed
// to behaviours afterwards: a behaviour may hide, move or destroy things, which Box2D forbids
// inside its callbacks. The objects of both sides are resolved when the contact happens; tags,
// names and parents are read when it is delivered.
#include <box2d/b2_world_callbacks.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace cp {

class Engine;

// One side of a contact: the collider's own object and the object carrying its rigid body
// (the same object for a static collider).
struct ContactSide {
  Ref<GameObject> colliderObject;
  Ref<GameObject> bodyObject;
};

struct ContactEvent {
  enum class Kind { CollisionEnter, TriggerEnter, TriggerExit };
  Kind kind;
  ContactSide a, b;
};

class ContactQueue final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // Delivers every queued contact, also those that deliveries cause (a hidden object ends its
  // contacts), then empties the queue.
  void deliver(Engine& engine);
  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }

 private:
  void record(b2Contact* contact, bool begin);
  std::vector<ContactEvent> events_;
  bool delivering_ = false;
};

// The bridge stores one of these behind every fixture's user data.
struct FixtureOwner {
  ContactSide side;
};

}  // namespace cp
