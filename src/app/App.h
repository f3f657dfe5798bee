#pragma once
// The running game: boots the services and the engine, then runs one of three loops —
// windowed (real time), headless (fixed step) or driven (frames on command).
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"

namespace cp {

class Engine;
class Frontend;
class System;

class App {
 public:
  explicit App(Options options);
  ~App();
  // Returns the process exit status.
  int run();

 private:
  bool boot(std::string& error);
  void frame(float unscaledDt);
  // After a frame whose scene load was refused: prints why and answers the exit status 2.
  bool sceneRefused();
  int failRun();
  int runWindowed();
  int runHeadless();
  int runDriven();

  Options options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Frontend> frontend_;
  std::vector<std::unique_ptr<System>> systems_;
  std::string refusal_;  // the refused scene load that ends the run
};

}  // namespace cp
