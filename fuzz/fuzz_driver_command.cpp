// The driver's command lines: every line gets exactly one JSON answer, ok or an error, on a
// small live scene (a canvas with a text and a toggle, a crate with a mesh).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzSetup.h"
#include "app/Driver.h"
#include "engine/Engine.h"
#include "engine/SceneFile.h"
#include "engine/UI.h"

namespace {

const char* kScene = R"({
  "scene": "Splash",
  "assets": {"materials": [{"name": "Red", "color": [1, 0, 0, 1]}], "meshes": [{"name": "Box", "primitive": "Box"}]},
  "objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1280, 720]}}, {"type": "Canvas"}],
     "children": [
       {"name": "Label", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 50]}},
                                         {"type": "Text", "fields": {"text": "Hello"}}]},
       {"name": "Switch", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}},
                                          {"type": "Image"}, {"type": "Toggle", "fields": {"isOn": false}}]}
     ]},
    {"name": "Crate", "tag": "Obstacle", "position": [3, 0, 4],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": ["Red"]}}],
     "children": [{"name": "Lid"}]}
  ]
})";

// Frames a command may run per input: "frames 1000000" is a valid command, not a finding.
constexpr int kFramesPerInput = 200;
int framesLeft = 0;

cp::Engine& engine() {
  static cp::Engine* e = [] {
    auto* en = new cp::Engine();
    en->makeCurrent();
    en->addSystem(new cp::UiSystem());
    en->scenes().setBuildList({{"Splash", "fixture"}});
    en->scenes().setPreparer([](const cp::SceneEntry&, std::string& error) { return cp::prepareSceneText(kScene, "fixture", error); });
    if (!en->scenes().LoadSceneNow(0)) __builtin_trap();
    return en;
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cp;
  fuzz::setUpOnce();
  Engine& e = engine();
  DriverHooks hooks;
  hooks.runFrame = [&e] {
    if (framesLeft-- > 0) e.tick(1.f / 60.f);
  };
  hooks.windowSize = [] { return glm::vec2(1280.f, 720.f); };
  Driver driver(e, hooks, 60);
  framesLeft = kFramesPerInput;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty() && !driver.quitRequested()) {
    const std::size_t nl = text.find('\n');
    const std::string line(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    const std::string answer = driver.handle(line);
    const auto a = nlohmann::json::parse(answer, nullptr, false);
    // One answer, {"ok": true, "value": ..} or {"ok": false, "error": ".."}.
    if (a.is_discarded() || !a.is_object() || !a.contains("ok") || !a["ok"].is_boolean()) __builtin_trap();
    if (!a["ok"].get<bool>() && !(a.contains("error") && a["error"].is_string())) __builtin_trap();
  }
  fuzz::forgetLog();
  return 0;
}
