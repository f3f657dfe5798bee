#include "physics/ContactQueue.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace cp {

namespace {
// A chain of deliveries that keeps making contacts (a behaviour toggling a collider on every
// contact, say) is cut off here rather than hanging the frame.
constexpr std::size_t kMaxEventsPerDelivery = 100000;

const FixtureOwner* ownerOf(b2Fixture* f) { return reinterpret_cast<const FixtureOwner*>(f->GetUserData().pointer); }

// Calls `send` on the collider's object and, when it is another one, on the rigid body's object.
template <class F>
void toReceivers(const ContactSide& side, F&& send) {
  GameObject* c = side.colliderObject.get();
  GameObject* b = side.bodyObject.get();
  if (c) send(*c);
  if (b && b != c) send(*b);
}
}  // namespace

void ContactQueue::BeginContact(b2Contact* contact) { record(contact, true); }
void ContactQueue::EndContact(b2Contact* contact) { record(contact, false); }

void ContactQueue::record(b2Contact* contact, bool begin) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  const FixtureOwner* a = ownerOf(fa);
  const FixtureOwner* b = ownerOf(fb);
  if (!a || !b) return;
  const bool trigger = fa->IsSensor() || fb->IsSensor();
  if (!trigger && !begin && !journaling_) return;  // solids only report their start
  ContactEvent::Kind kind = !trigger ? (begin ? ContactEvent::Kind::CollisionEnter : ContactEvent::Kind::CollisionExit)
                            : begin  ? ContactEvent::Kind::TriggerEnter
                                     : ContactEvent::Kind::TriggerExit;
  events_.push_back({kind, a->side, b->side});
}

void ContactQueue::addToJournal(const Engine& engine, const ContactEvent& e) {
  if (journal_.size() >= kJournalLimit) {
    const std::size_t drop = kJournalLimit / 4;
    journal_.erase(journal_.begin(), journal_.begin() + std::ptrdiff_t(drop));
    dropped_ += drop;
  }
  const bool enter = e.kind == ContactEvent::Kind::CollisionEnter || e.kind == ContactEvent::Kind::TriggerEnter;
  const bool trigger = e.kind == ContactEvent::Kind::TriggerEnter || e.kind == ContactEvent::Kind::TriggerExit;
  journal_.push_back({engine.time().frameCount, enter, trigger, e.a.colliderObject->path(), e.b.colliderObject->path()});
}

void ContactQueue::deliver(Engine& engine) {
  if (delivering_) return;  // the outer loop picks up what a delivery adds
  delivering_ = true;
  std::size_t i = 0;
  for (; i < events_.size() && i < kMaxEventsPerDelivery; ++i) {
    const ContactEvent e = events_[i];  // a copy: deliveries may grow the queue
    if (!e.a.colliderObject || !e.b.colliderObject) continue;  // one side is gone
    if (journaling_) addToJournal(engine, e);
    switch (e.kind) {
      case ContactEvent::Kind::CollisionExit: break;
      case ContactEvent::Kind::CollisionEnter: {
        // The other side is the object of its rigid body (its collider's object when static).
        if (GameObject* other = e.b.bodyObject.get())
          toReceivers(e.a, [&](GameObject& r) { engine.deliverCollisionEnter(r, *other); });
        if (GameObject* other = e.a.bodyObject.get())
          toReceivers(e.b, [&](GameObject& r) { engine.deliverCollisionEnter(r, *other); });
        break;
      }
      case ContactEvent::Kind::TriggerEnter:
      case ContactEvent::Kind::TriggerExit: {
        const bool enter = e.kind == ContactEvent::Kind::TriggerEnter;
        auto send = [&](GameObject& receiver, GameObject& other) {
          if (enter)
            engine.deliverTriggerEnter(receiver, other);
          else
            engine.deliverTriggerExit(receiver, other);
        };
        // A trigger contact names the other collider's own object.
        if (GameObject* other = e.b.colliderObject.get()) toReceivers(e.a, [&](GameObject& r) { send(r, *other); });
        if (GameObject* other = e.a.colliderObject.get()) toReceivers(e.b, [&](GameObject& r) { send(r, *other); });
        break;
      }
    }
  }
  if (i < events_.size()) Log::error("physics: contact deliveries kept causing contacts; the rest were dropped");
  events_.clear();
  delivering_ = false;
}

}  // namespace cp
