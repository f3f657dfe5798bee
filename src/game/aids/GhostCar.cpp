/*
 * Replays the poses of a saved best run on a shell of the player's car, one pose for each fixed
 * step. The first FixedUpdate loads the run and builds the shell; later steps pose it, show or
 * hide it and advance the frame.
 */
#include "game/aids/GhostCar.h"

#include "engine/Engine.h"
#include "game/aids/AidToggle.h"
#include "game/aids/CarShell.h"
#include "game/aids/ReplayFiles.h"
#include "game/aids/ReplayViewer.h"
#include "game/gameplay/GameManager.h"
#include "game/menu/MainMenuHandler.h"
#include "game/state/PrefKeys.h"
#include "platform/VehicleController.h"

namespace cp {

bool GhostCar::ghostsOn = true;

void GhostCar::Reflect(TypeBuilder<GhostCar>& t) {
  t.staticField("ghostsOn", &GhostCar::ghostsOn)
      .field("tint", &GhostCar::tint)
      .field("loaded", &GhostCar::loaded)
      .field("showing", &GhostCar::showing)
      .field("frame", &GhostCar::frame)
      .field("frameCount", &GhostCar::frameCount);
}

void GhostCar::Start() {
  loaded = showing = tried_ = counting_ = false;
  frame = frameCount = 0;
}

void GhostCar::load() {
  // Set before the checks, so a failed load is not tried again at every step. Turning ghostsOn on
  // later does not load a run either.
  tried_ = true;
  GameManager* gm = GameManager::instance.get();
  if (!ghostsOn || !AidToggle::settingOn(PrefKeys::AidGhost) || !gm || !gm->player) return;
  const int mode = MainMenuHandler::ModeSelected, level = gm->currentLevel;
  RunRecord run;
  if (ReplayFiles::load(ReplayFiles::bestName(mode, level), run, "no ghost") != ReplayFiles::Loaded::Ok) return;
  // The record must name this mode and level itself, and an empty one is refused because the pose
  // index below needs at least one pose.
  if (run.mode != mode || run.level != level || run.poses.empty()) return;
  best_ = std::move(run);
  frameCount = int(best_.poses.size());
  GameObject& shell = engine().CreateObject("GhostShell", &gameObject());
  buildCarShell(engine(), shell, *gm->player, markerMaterial(tint));
  shell.SetActive(false);
  shell_.reset(&shell);
  loaded = true;
}

void GhostCar::FixedUpdate() {
  // On the first step, when every Start of the scene has run (the level controller's picks the car).
  if (!tried_) load();
  if (!loaded || !shell_) return;
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  // Once a player car has been seen this stays true, so the run keeps advancing while the ghost is
  // hidden.
  counting_ = counting_ || car;
  showing = car && ghostsOn && !ReplayViewer::anyOpen();
  if (showing) {
    // With 100 poses the frame stops at 99, so the ghost waits at its last pose.
    const RunPose& p = best_.poses[std::size_t(std::min(frame, frameCount - 1))];
    // The height comes from the player's car; the pose supplies only x, z and yaw.
    const float y = car->gameObject().transform().position().y;
    shell_->transform().setPosition({p.x, y, p.z});
    shell_->transform().setRotation(quatFromYaw(p.yaw));
  }
  if (shell_->activeSelf() != showing) shell_->SetActive(showing);
  if (counting_ && frame < frameCount - 1) ++frame;
}

// Leaves frame and counting_ alone, so the ghost reappears further along its run, not where it
// vanished.
void GhostCar::hideNow() {
  showing = false;
  if (shell_) shell_->SetActive(false);
}

}  // namespace cp
