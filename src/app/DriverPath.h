#pragma once
// Paths of the automation driver:
//   Class.field            a field of the live instance of that behaviour (its `instance` or
//                          `Instance`, else the only live object carrying it); statics the same way
//   Class.Method           a bindable method
//   /A/B                   an object by its names from the scene root
//   ...then /Child, .Component, .field, .OtherComponent (a field name wins), list[3]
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
  const MethodInfo* method = nullptr; // Method
};

// False with `error` saying which part of the path failed.
bool resolvePath(Engine& engine, const std::string& path, PathTarget& out, std::string& error);

}  // namespace cp
