#pragma once
// Values <-> JSON.
//
// JSON -> Value follows a field's TypeDesc and is strict: numbers for numbers, arrays of exactly
// 2, 3 or 4 numbers for vectors and colours, an enum's name or index, arrays for lists,
// [{"target": name, "method": "Class.Method", "arg": 3}] for bindings. Names that stand for
// objects, components and assets are handed to a JsonReferences, so the scene loader (ids of a
// file) and others can each say what a name means.
//
// Value -> JSON is what the automation driver answers: objects (and components, through their
// object) as {"object": "/A/B", "active": true}, assets as {"asset": "name"}, empty references
// as null, lists as arrays.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Reflection.h"
#include "engine/Value.h"

namespace cp {

class JsonReferences {
 public:
  virtual ~JsonReferences() = default;
  // Each answers false with `error` set when the name means nothing.
  virtual bool object(const std::string& name, ObjectPtr& out, std::string& error) = 0;
  // The component of `type` on the object of that name.
  virtual bool component(const std::string& name, const TypeInfo& type, ComponentPtr& out, std::string& error) = 0;
  virtual bool asset(AssetKind kind, const std::string& name, std::shared_ptr<Asset>& out, std::string& error) = 0;
  // A binding's target, which must carry a `type` component. An empty name is the object that
  // owns the event: `out` then stays nullptr.
  virtual bool bindingTarget(const std::string& name, const TypeInfo& type, GameObject*& out, std::string& error) = 0;
};

struct JsonError {
  std::string where;  // JSON pointer inside the converted value ("" for the value itself, "/2/target")
  std::string what;
};

// False with `error` set when `j` does not fit `type`; `out` is then unchanged.
bool jsonToValue(const nlohmann::json& j, const TypeDesc& type, JsonReferences& refs, Value& out, JsonError& error);

nlohmann::json valueToJson(const Value& v);

// Whether values of this type name objects or components (they can only be resolved once those exist).
bool typeNamesObjects(const TypeDesc& type);

}  // namespace cp
