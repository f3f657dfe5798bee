#pragma once
// What every driver command handler shares: the context it runs in, the table row that names
// it, and the helpers that read a command's fields. A handler reports a bad command by calling
// fail(), which the driver turns into an error answer.
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/DriverPath.h"

namespace cp {

class Engine;
class GameObject;
class DriverInputQueue;
class PhysicsSystem;
class PrefJournal;
struct RenderStats;
class Text;
struct UiRect;

// What the driver needs from the rest of the app (the window, the frame loop, the journals).
// A part left empty makes its commands answer with an error.
struct DriverHooks {
  std::function<void()> runFrame;                                               // one frame
  std::function<bool(const std::string& path, std::string& error)> screenshot;  // windowed only
  std::function<glm::vec2()> windowSize;
  DriverInputQueue* inputQueue = nullptr;  // keys, pointer and touches for the coming frames
  PhysicsSystem* physics = nullptr;        // shapes and the contact journal
  const PrefJournal* prefJournal = nullptr;
  std::function<bool(glm::ivec2 size, std::string& error)> resizeWindow;
  // Pixels `text` covers drawn at `rect` with `scale` pixels per canvas unit (the renderer's
  // own font metrics); unset: texts are not measured.
  std::function<glm::vec2(const Text& text, const UiRect& rect, float scale)> measureText;
  std::function<const RenderStats*()> renderStats;  // windowed only: the last drawn frame's
};

struct DriverContext {
  Engine& engine;
  const DriverHooks& hooks;
  int fps;
  bool quit = false;
};

using DriverHandler = nlohmann::json (*)(DriverContext& ctx, const nlohmann::json& cmd);

// One row of the command table: the command's name, the fields it accepts besides "cmd" (any
// other field is an error), and its handler.
struct DriverCommand {
  std::string_view name;
  std::vector<std::string_view> fields;
  DriverHandler handler;
};

// Thrown inside a handler to answer with an error; never leaves Driver::handle.
struct DriverCommandError {
  std::string text;
};

[[noreturn]] void fail(std::string text);

// Field readers: each fails with the field's name when it is missing or of the wrong kind.
const nlohmann::json& need(const nlohmann::json& cmd, const char* key);
std::string needString(const nlohmann::json& cmd, const char* key);
double needNumber(const nlohmann::json& cmd, const char* key);  // finite
bool needBool(const nlohmann::json& cmd, const char* key);

// Paths (see DriverPath.h): what a path reaches, or the object it names or sits on.
PathTarget resolve(Engine& engine, const std::string& path);
GameObject& resolveObject(Engine& engine, const std::string& path);

// {"object": path, "active": bool}, the answer for anything that ends at an object.
nlohmann::json objectAnswer(const GameObject& o);

}  // namespace cp
