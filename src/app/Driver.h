#pragma once
// The automation driver: one JSON command a line in, one JSON answer a line out.
// Answers are {"ok":true,"value":...} or {"ok":false,"error":"..."}; a bad command (unknown
// name, a field the command does not take, a missing or wrong field) gets an error answer and
// the driver goes on. Frames advance only when a command asks.
#include <string>

#include "app/DriverCommand.h"

namespace cp {

class Engine;

class Driver {
 public:
  Driver(Engine& engine, DriverHooks hooks, int fps);

  // Handles one command line and returns the answer line (without the newline).
  std::string handle(const std::string& line);
  bool quitRequested() const { return context_.quit; }

  // Every command the driver knows, in the order the design lists them.
  static const std::vector<DriverCommand>& commands();

 private:
  DriverHooks hooks_;
  DriverContext context_;
};

}  // namespace cp
