#pragma once
// The running game: boots the services and the engine, then runs one of three loops —
// windowed (real time), headless (fixed step) or driven (frames on command). In the browser the
// windowed and driven loops are the page's (runInBrowser).
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"

namespace cp {

class Engine;
class Frontend;
class System;
class PhysicsSystem;
class DriverInputQueue;
class PrefJournal;

class App {
 public:
  explicit App(Options options);
  ~App();
  // Returns the process exit status.
  int run();

 private:
  bool boot(std::string& error);
  // One frame. `draw` false leaves its picture owed: a driven page draws once per driver command
  // (drawOwedPicture), since the page shows no frame in between.
  void frame(float unscaledDt, bool draw = true);
  // After a frame whose scene load was refused: prints why and answers the exit status 2.
  bool sceneRefused();
  int failRun();
  int runWindowed();
  int runHeadless();
  int runDriven();
#ifdef __EMSCRIPTEN__
  // The browser (src/web/AppInBrowser.cpp): frames on the page's animation frames, or, driven,
  // on the page's carpark.drive(line) calls. Returns at once; the page keeps the game alive.
  int runInBrowser();
  static void browserFrame(void* app);
  // Draws the latest frame if its picture is owed (after each driver command).
  void drawOwedPicture();
#endif

  Options options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Frontend> frontend_;
  std::vector<std::unique_ptr<System>> systems_;
  PhysicsSystem* physics_ = nullptr;  // one of systems_
  // Drive mode only: what the driver queues for the coming frames, and the preference journal.
  std::unique_ptr<DriverInputQueue> driverInput_;
  std::unique_ptr<PrefJournal> prefJournal_;
  std::string refusal_;  // the refused scene load that ends the run
  bool pictureOwed_ = false;  // the latest frame ran undrawn and shows the scene it ran
};

}  // namespace cp
