// Escape / Enter and the pad's B / A reach a screen's back, pause and confirm actions.
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Input.h"
#include "game/behaviours/KeyShortcuts.h"

namespace cp::test {
namespace {

// Records which of its methods the shortcuts call, so a key press can be compared with the action
// it should trigger. Reflect lists the methods by name, and the test binds them to the shortcuts
// as strings. Each row then sets the panel, presses one key or pad button, releases it a frame
// later and expects exactly one recorded call.
class ShortcutTarget final : public Behaviour {
  CP_TYPE(ShortcutTarget, Behaviour)
 public:
  std::vector<std::string> calls;
  void Back() { calls.push_back("Back"); }
  void Close() { calls.push_back("Close"); }
  void Confirm() { calls.push_back("Confirm"); }
  static void Reflect(TypeBuilder<ShortcutTarget>& t) {
    t.method("Back", &ShortcutTarget::Back).method("Close", &ShortcutTarget::Close).method("Confirm", &ShortcutTarget::Confirm);
  }
};

// Builds a list with one binding, naming the method as type and method joined by a dot.
BindingList call(const char* method) { return {Binding{nullptr, std::string("ShortcutTarget.") + method, nullptr}}; }

TEST_F(GameTest, ShortcutsRunTheScreensActionsAndEscapeClosesAnOpenPanel) {
  Registry::get().add<ShortcutTarget>();
  GameObject& o = engine->CreateObject("Keys");
  auto& target = o.AddComponent<ShortcutTarget>();
  auto& keys = o.AddComponent<KeyShortcuts>();
  GameObject& panel = engine->CreateObject("Panel");
  panel.SetActive(false);
  keys.onEscape = call("Back");
  keys.onEscapeWhileOpen = call("Close");
  keys.onEnter = call("Confirm");
  keys.openPanel.reset(&panel);
  tick();

  struct Press {
    const char* key;         // a key name, or "" for a pad button
    PadButton button;
    bool panelOpen;
    const char* expected;
  };
  // Rows with a key name never read their button, so Count only fills the field. Return confirms
  // even while the panel is open.
  const Press presses[] = {
      {"Escape", PadButton::Count, false, "Back"},
      {"Escape", PadButton::Count, true, "Close"},
      {"Return", PadButton::Count, true, "Confirm"},
      {"", PadButton::B, false, "Back"},
      {"", PadButton::A, false, "Confirm"},
  };
  Input& in = engine->input();
  for (const Press& p : presses) {
    SCOPED_TRACE(p.expected);
    panel.SetActive(p.panelOpen);
    target.calls.clear();
    in.beginFrame();
    if (*p.key) in.keyDown(p.key);
    else in.buttonDown(p.button);
    tick();
    // The release gets a frame of its own, so a second call on release would show up in the list.
    in.beginFrame();
    if (*p.key) in.keyUp(p.key);
    else in.buttonUp(p.button);
    tick();  // held or released keys do nothing more
    EXPECT_EQ(target.calls, std::vector<std::string>{p.expected});
  }
}

}  // namespace
}  // namespace cp::test
