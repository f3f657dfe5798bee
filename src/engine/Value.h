#pragma once
// Value: the one dynamic value the reflection registry, the scene loader and the automation
// driver pass around. References are plain pointers here: a Value is built, used and dropped
// within one call and never stored.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace cp {

class GameObject;
class Component;
class Asset;
struct Value;
using ValueList = std::vector<Value>;

// A UI event binding: calls "Class.Method" on the component of that class on `target`.
struct Binding {
  GameObject* target = nullptr;  // resolved object (nullptr: the object that owns the event)
  std::string method;            // "Class.Method"
  std::shared_ptr<Value> arg;    // no argument when null
};
using BindingList = std::vector<Binding>;

struct ObjectPtr {
  GameObject* object = nullptr;
  bool operator==(const ObjectPtr&) const = default;
};
struct ComponentPtr {
  Component* component = nullptr;
  bool operator==(const ComponentPtr&) const = default;
};

struct Value {
  using Storage = std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3,
                               glm::vec4, ObjectPtr, ComponentPtr, std::shared_ptr<Asset>,
                               ValueList, BindingList>;
  Storage v;

  Value() = default;
  template <class T>
  Value(T x) : v(std::move(x)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v); }
  template <class T>
  bool is() const { return std::holds_alternative<T>(v); }
  template <class T>
  const T& as() const { return std::get<T>(v); }
  template <class T>
  T& as() { return std::get<T>(v); }
};

}  // namespace cp
