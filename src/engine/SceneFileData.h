#pragma once
// What preparing a scene file leaves for building (internal to the scene-file loader): every
// object with its transform, components and already converted field values, so building only
// creates objects and writes values.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Asset.h"
#include "engine/Reflection.h"
#include "engine/Scene.h"

namespace cp::scenefile {

// A JSON pointer kept for an error line that may come later: a piece of
// PreparedSceneFile::whereText, so keeping one costs no allocation of its own.
struct Where {
  std::uint32_t begin = 0;
  std::uint32_t size = 0;
};

struct FieldSet {
  const FieldInfo* field = nullptr;
  Value value;                 // ready to write, unless the value names objects
  nlohmann::json names;        // a value naming objects: converted once every object exists
  bool namesObjects = false;
  Where where;                 // for the error line should the write still fail
  // Written after every object exists: values naming objects, and static fields.
  bool late() const { return namesObjects || field->isStatic; }
};

struct ComponentPlan {
  const TypeInfo* type = nullptr;
  std::vector<FieldSet> fields;
};

struct ObjectPlan {
  std::string name;
  std::string tag = "Untagged";
  int parent = -1;  // index into the objects (parents come first)
  bool active = true;
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
  std::vector<ComponentPlan> components;
};

class PreparedSceneFile final : public PreparedScene {
 public:
  std::string file;       // for error lines
  std::string sceneName;  // as the file names it
  std::vector<std::shared_ptr<Asset>> assets;
  std::vector<ObjectPlan> objects;          // parents before children, in file order
  std::unordered_map<std::string, int> ids;  // id -> object index
  std::string whereText;                     // every kept pointer, back to back
  // The parsed file the plans were read from, when the preparer parsed it itself. Nothing reads
  // it after preparing; it is kept so that freeing its many nodes goes with the prepared scene,
  // which the scene manager frees on a worker after the switch, instead of ending the read.
  nlohmann::json parsedFile;

  std::string_view where(Where w) const { return std::string_view(whereText).substr(w.begin, w.size); }

  int objectCount() const override { return int(objects.size()); }
  bool buildSome(Engine& engine, Scene& target, int maxObjects) override;
  int builtCount() const override { return int(built_.size()); }

 private:
  struct LateWrite {
    Component* component;
    const FieldSet* field;
  };
  void buildObject(Engine& engine, Scene& target, const ObjectPlan& plan);
  void writeField(Component* component, const FieldSet& f, const Value& v);
  void writeLateFields();
  std::vector<GameObject*> built_;
  std::vector<LateWrite> late_;
  bool assetsAdded_ = false;
  bool done_ = false;
};

}  // namespace cp::scenefile
