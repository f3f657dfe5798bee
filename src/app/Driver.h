#pragma once
// The automation driver: one JSON command a line in, one JSON answer a line out.
// Answers are {"ok":true,"value":...} or {"ok":false,"error":"..."}; a bad command gets an
// error answer and the driver goes on. Frames advance only when a command asks.
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace cp {

class Engine;

// What the driver needs from the rest of the app (the window, the car, the services).
struct DriverHooks {
  std::function<void()> runFrame;                                             // one frame
  std::function<bool(const std::string& path, std::string& error)> screenshot;  // windowed only
  std::function<bool(const nlohmann::json& cmd, std::string& error)> input;    // vehicle input
  std::function<bool(float x, float z, float yaw, std::string& error)> teleport;
  std::function<nlohmann::json(const nlohmann::json& cmd, std::string& error)> ads;
  std::function<nlohmann::json()> events;
  std::function<nlohmann::json()> urls;
  std::function<glm::vec2()> windowSize;
};

class Driver {
 public:
  Driver(Engine& engine, DriverHooks hooks, int fps);

  // Handles one command line and returns the answer line (without the newline).
  std::string handle(const std::string& line);
  bool quitRequested() const { return quit_; }

 private:
  nlohmann::json run(const nlohmann::json& cmd);
  Engine& engine_;
  DriverHooks hooks_;
  int fps_;
  bool quit_ = false;
};

}  // namespace cp
