#pragma once
// Paths of the automation driver:
//   Class.field            a field of the live instance of that behaviour (its `instance` or
//                          `Instance`, else the only live object carrying it); statics the same way
//   Class.Method           a bindable method
//   /A/B                   an object by its names from the scene root
//   ...then /Child, .Component, .field, .OtherComponent (a field name wins), list[3]
//   Animator.Flag          after an Animator: one of its boolean flags by name (declared in
//                          `parameters`, named by a transition on its object, or set by code)
// When several live objects carry the class, `Class.field` means the one active in the
// hierarchy (the player's car among six that carry a LevelDecider); still several is an error.
#include <memory>
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "engine/Value.h"

namespace cp {

class Engine;
class GameObject;
class Component;
class Asset;

struct PathTarget {
  enum class Kind { Object, Component, Value, Asset, Method };
  Kind kind = Kind::Object;
  GameObject* object = nullptr;
  Component* component = nullptr;     // Component; Method's and a field's owner (null for statics)
  std::shared_ptr<Asset> asset;       // Asset; an asset property's owner
  Value value;                        // Value
  // Where a Value came from, so it can be written back.
  const FieldInfo* field = nullptr;   // a reflected field...
  std::vector<int> indices;           // ...and the list indices below it
  std::string assetProperty;          // or a property of `asset`
  std::string animatorFlag;           // or a flag of the Animator `component`
  const MethodInfo* method = nullptr; // Method
};

// False with `error` saying which part of the path failed.
bool resolvePath(Engine& engine, const std::string& path, PathTarget& out, std::string& error);

}  // namespace cp
