/*
 * Two reflected components, SfPanel and SfGadget, give tests something to fill, read back and bind
 * to by name. Their Reflect functions pair strings with members, and the gadget's bound methods
 * leave their effect in plain fields that a test can inspect. Call registerSceneTestTypes first,
 * as it rebuilds the shared registry with both types.
 */
#pragma once
// Component types for the scene-file and value/JSON tests: one field of every kind the loader
// converts, a static field, and methods of each argument kind for bindings.
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Behaviour.h"
#include "engine/EngineTypes.h"
#include "engine/Reflection.h"

namespace cp::sftest {

enum class Speed { Off, Slow, Fast };

}  // namespace cp::sftest

// The names stand in the enumerators' order, so a speed added to the enum needs its name at the
// same place here.
CP_ENUM_NAMES(cp::sftest::Speed, "Off", "Slow", "Fast")

namespace cp::sftest {

class SfPanel : public Component {
  CP_TYPE(SfPanel, Component)
 public:
  int width = 0;
  static void Reflect(TypeBuilder<SfPanel>& t) { t.field("width", &SfPanel::width); }
};

class SfGadget : public Behaviour {
  CP_TYPE(SfGadget, Behaviour)
 public:
  int count = 0;
  float speed = 0.f;
  std::string label;
  glm::vec2 v2{0.f};
  glm::vec3 v3{0.f};
  glm::vec4 tint{1.f};
  Speed mode = Speed::Off;
  Ref<GameObject> target;
  Ref<SfPanel> panel;
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Material> material;
  std::shared_ptr<Material> builtin;
  std::vector<Ref<GameObject>> items;
  std::vector<int> numbers;
  BindingList onClick;
  inline static int shared = 0;

  // What the bound methods did; these stay out of Reflect. picked starts at -1 so that Pick(0) can
  // be told from no call at all.
  int pressed = 0;
  int picked = -1;
  std::string said;
  void Press() { ++pressed; }
  void Pick(int i) { picked = i; }
  void Say(const std::string& s) { said = s; }

  static void Reflect(TypeBuilder<SfGadget>& t) {
    t.field("count", &SfGadget::count)
        .field("speed", &SfGadget::speed)
        .field("label", &SfGadget::label)
        .field("v2", &SfGadget::v2)
        .field("v3", &SfGadget::v3)
        .field("tint", &SfGadget::tint)
        .field("mode", &SfGadget::mode)
        .field("target", &SfGadget::target)
        .field("panel", &SfGadget::panel)
        .field("sprite", &SfGadget::sprite)
        .field("material", &SfGadget::material)
        .field("builtin", &SfGadget::builtin)
        .field("items", &SfGadget::items)
        .field("numbers", &SfGadget::numbers)
        .field("onClick", &SfGadget::onClick)
        .staticField("shared", &SfGadget::shared)
        .method("Press", &SfGadget::Press)
        .method("Pick", &SfGadget::Pick)
        .method("Say", &SfGadget::Say);
  }
};

inline void registerSceneTestTypes() {
  Registry::get().reset();
  registerCoreTypes();
  Registry::get().add<SfPanel>();
  Registry::get().add<SfGadget>();
  // A static field outlives each gadget and the registry's reset, so a value left by an earlier
  // test has to be cleared by hand.
  SfGadget::shared = 0;
}

}  // namespace cp::sftest
