#pragma once
// Weak references to engine objects and components.
//
// Every object and component carries a life token; a Ref<T> keeps the token, not the target,
// and reads as empty once the target is destroyed. Scene unloads destroy their objects, so a
// field that pointed into an unloaded scene reads empty without extra code.
#include <memory>

namespace cp {

class Tracked {
 public:
  Tracked() : life_(std::make_shared<Tracked*>(this)) {}
  virtual ~Tracked() { *life_ = nullptr; }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  // The token that Refs share; reads nullptr once the target is destroyed.
  const std::shared_ptr<Tracked*>& lifeToken() const { return life_; }
  // Called by the engine when the target is destroyed (before its memory is freed).
  void markDead() { *life_ = nullptr; }

 private:
  std::shared_ptr<Tracked*> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  template <class U>
  Ref(const Ref<U>& other) : life_(other.token()), ptr_(other.rawPointer()) {}

  void reset(T* target = nullptr) {
    ptr_ = target;
    life_ = target ? static_cast<const Tracked*>(target)->lifeToken() : nullptr;
  }
  // The target, or nullptr when empty or destroyed.
  T* get() const { return (life_ && *life_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  const std::shared_ptr<Tracked*>& token() const { return life_; }
  T* rawPointer() const { return ptr_; }

 private:
  std::shared_ptr<Tracked*> life_;
  T* ptr_ = nullptr;
};

}  // namespace cp
