#pragma once
// Driving the player car into a parking bay through the driver, the way a player would: lined
// up on the bay's axis some metres out, rolling in slowly (in reverse gear for a rear-first
// park), braking so the car comes to rest with its centre `short_` metres before the bay's.
#include <cmath>
#include <string>

#include "DriverProcess.h"

namespace cp::test {

class BayDrive {
 public:
  BayDrive(DriverProcess& game, std::string bayPath) : game_(game), bayPath_(std::move(bayPath)) {}

  struct Plan {
    double out = 7.0;        // start this far before the bay's centre, on its axis
    double short_ = 0.0;     // come to rest this far before the centre (negative: past it)
    double across = 0.0;     // start this far toward RightLine
    bool rearFirst = false;  // back in
  };

  // Drives the plan; returns the car's distance along the bay's axis from its centre at the
  // end: at rest, or where it stood when it counted as parked.
  double drive(const Plan& p) {
    const nlohmann::json bay = game_.value({{"cmd", "pose"}, {"path", bayPath_}});
    const double r = bay["yaw"].get<double>() * M_PI / 180.0;
    ax_ = std::sin(r), az_ = std::cos(r);
    cx_ = bay["x"].get<double>(), cz_ = bay["z"].get<double>();
    const double rx = az_, rz = -ax_;  // toward RightLine
    game_.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 0}, {"steer", 0}});
    game_.value({{"cmd", "teleport"},
                 {"x", cx_ - ax_ * p.out + rx * p.across},
                 {"z", cz_ - az_ * p.out + rz * p.across},
                 {"yaw", bay["yaw"].get<double>() + (p.rearFirst ? 180.0 : 0.0)}});
    game_.value({{"cmd", "call"}, {"target", "GameManager.player.VehicleController.ShiftGear"}, {"arg", p.rearFirst ? -1 : 0}});
    double s = along(), previous = s, speed = 0;
    const double dt = 0.05;
    for (int i = 0; i < 400; ++i) {
      const double left = -p.short_ - s;  // still to go
      // Braking at 6 m/s^2 needs v^2 / 12 metres; a little margin for the step.
      if (left <= speed * speed / 12.0 + speed * dt) break;
      game_.value({{"cmd", "input"}, {"throttle", speed < 2.0 ? 0.3 : 0.0}, {"brake", 0}});
      game_.value({{"cmd", "advance"}, {"seconds", dt}});
      s = along();
      speed = (s - previous) / dt;
      previous = s;
    }
    // Brake to rest, stopping the clock the moment the judge accepts the car (so a caller can
    // time what follows from there).
    game_.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
    for (double t = 0; t < 1.5 && !parked(); t += dt) game_.value({{"cmd", "advance"}, {"seconds", dt}});
    return along();
  }

 bool parked() {
    return game_.value({{"cmd", "get"}, {"path", "GameManager.player.LevelDecider.isCarHasParked"}}).get<bool>();
  }
  // The judge's verdict by name (the driver answers the enum's index).
  std::string rule() {
    static const char* names[] = {"Outside", "WrongWay", "Askew", "NotAllIn", "TooFar", "OffCentre", "TooFast", "Parked"};
    const int i = game_.value({{"cmd", "get"}, {"path", "GameManager.player.LevelDecider.bayRule"}}).get<int>();
    return i >= 0 && i < 8 ? names[i] : "?" + std::to_string(i);
  }

 private:
  double along() {
    const nlohmann::json car = game_.value({{"cmd", "pose"}, {"path", "GameManager.player"}});
    return (car["x"].get<double>() - cx_) * ax_ + (car["z"].get<double>() - cz_) * az_;
  }
  DriverProcess& game_;
  std::string bayPath_;
  double ax_ = 0, az_ = 1, cx_ = 0, cz_ = 0;
};

}  // namespace cp::test
