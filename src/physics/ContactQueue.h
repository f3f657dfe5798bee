#pragma once
// Contacts are collected while Box2D steps (or while the bridge changes the world) and handed
// to behaviours afterwards: a behaviour may hide, move or destroy things, which Box2D forbids
// inside its callbacks. The objects of both sides are resolved when the contact happens; tags,
// names and parents are read when it is delivered.
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "physics/ContactRecord.h"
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
  // CollisionExit is only queued for the journal: behaviours hear no end of a collision.
  enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
  Kind kind;
  ContactSide a, b;
};

class ContactQueue final : public b2ContactListener {
 public:
  // The journal of delivered contacts (kept only when asked: the automation driver's feed).
  // At most kJournalLimit records stay; the oldest go first and journalDropped() counts them.
  static constexpr std::size_t kJournalLimit = 20000;
  void keepJournal(bool on) { journaling_ = on; }
  const std::vector<ContactRecord>& journal() const { return journal_; }
  std::size_t journalDropped() const { return dropped_; }

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // Delivers every queued contact, also those that deliveries cause (a hidden object ends its
  // contacts), then empties the queue.
  void deliver(Engine& engine);
  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }

 private:
  void record(b2Contact* contact, bool begin);
  void addToJournal(const Engine& engine, const ContactEvent& e);
  std::vector<ContactEvent> events_;
  bool delivering_ = false;
  bool journaling_ = false;
  std::vector<ContactRecord> journal_;
  std::size_t dropped_ = 0;
};

// The bridge stores one of these behind every fixture's user data.
struct FixtureOwner {
  ContactSide side;
};

}  // namespace cp
