// The driver's commands for the player's car and the service stand-ins.
#include <cmath>

#include "app/DriverCommands.h"
#include "engine/Device.h"
#include "platform/AdService.h"
#include "platform/AnalyticsService.h"
#include "platform/VehicleController.h"
#include "platform/VehicleInput.h"

namespace cp {

using nlohmann::json;

namespace {

// A field left out keeps `current`; a present one must be a number in [lo, hi].
float inputNumber(const json& cmd, const char* key, float lo, float hi, float current) {
  auto it = cmd.find(key);
  if (it == cmd.end()) return current;
  if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi))
    fail(std::string(key) + " must be a number from " + std::to_string(int(lo)) + " to " + std::to_string(int(hi)));
  return it->get<float>();
}

// The counters, plus the stand-in's availability and outcome as they are now.
json adsAnswer(const AdService& ads) {
  const AdCounters& c = ads.counters();
  return {{"interstitialReady", ads.interstitialReady()},
          {"rewardedReady", ads.rewardedReady()},
          {"rewardedOutcome", ads.rewardedOutcome() == RewardedOutcome::Earned ? "earned" : "closed"},
          {"ShowInterstitial", c.ShowInterstitial}, {"IsRewardedAvailable", c.IsRewardedAvailable},
          {"ShowRewarded", c.ShowRewarded},         {"RequestBanner", c.RequestBanner},
          {"ShowBanner", c.ShowBanner},             {"ShowRectBanner", c.ShowRectBanner},
          {"HideRectBanner", c.HideRectBanner},     {"noticeShown", c.noticeShown},
          {"rewardEarned", c.rewardEarned}};
}

}  // namespace

json inputCommand(DriverContext&, const json& cmd) {
  // Read in full first, so a wrong field changes nothing.
  DriveCommand c = VehicleInput::player().get(VehicleInput::Source::Driver);
  c.throttle = inputNumber(cmd, "throttle", 0.f, 1.f, c.throttle);
  c.brake = inputNumber(cmd, "brake", 0.f, 1.f, c.brake);
  c.steer = inputNumber(cmd, "steer", -1.f, 1.f, c.steer);
  if (cmd.contains("handbrake")) {
    if (!cmd["handbrake"].is_boolean()) fail("handbrake must be true or false");
    c.handbrake = cmd["handbrake"].get<bool>();
  }
  std::string gear;
  VehicleController* car = nullptr;
  if (cmd.contains("gear")) {
    const json& g = cmd["gear"];
    if (!g.is_string() || (g != "reverse" && g != "neutral" && g != "drive"))
      fail("gear must be \"reverse\", \"neutral\" or \"drive\"");
    gear = g.get<std::string>();
    car = VehicleController::ActivePlayerVehicle();
    if (!car) fail("gear: no active player car");
  }
  VehicleInput::player().set(VehicleInput::Source::Driver, c);
  // The same three positions as the dashboard's gear lever; "drive" leaves a forward gear as it is.
  if (gear == "reverse") {
    car->ShiftGear(-1);
    car->NeutralGear = false;
  } else if (gear == "neutral") {
    car->NeutralGear = true;
  } else if (gear == "drive") {
    if (car->gear() < 0) car->ShiftGear(0);
    car->NeutralGear = false;
  }
  return nullptr;
}

json teleportCommand(DriverContext&, const json& cmd) {
  // Far beyond every level yet well inside what the physics engine copes with.
  constexpr double kMaxDistance = 500.0, kMaxYaw = 3600.0;
  const double x = needNumber(cmd, "x"), z = needNumber(cmd, "z");
  const double yaw = cmd.contains("yaw") ? needNumber(cmd, "yaw") : 0.0;
  if (std::hypot(x, z) > kMaxDistance) fail("teleport: the position must lie within 500 units of the origin");
  if (std::abs(yaw) > kMaxYaw) fail("teleport: \"yaw\" must be from -3600 to 3600 degrees");
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  if (!car) fail("no active player car");
  car->Teleport(float(x), float(z), float(yaw));
  return nullptr;
}

json adsCommand(DriverContext&, const json& cmd) {
  AdService& ads = AdService::get();
  // Checked in full first, so a wrong field changes nothing.
  for (const char* key : {"interstitialReady", "rewardedReady"})
    if (cmd.contains(key) && !cmd[key].is_boolean()) fail(std::string("ads: \"") + key + "\" must be true or false");
  if (cmd.contains("rewardedOutcome")) {
    const json& o = cmd["rewardedOutcome"];
    if (!o.is_string() || (o != "earned" && o != "closed")) fail("ads: \"rewardedOutcome\" must be \"earned\" or \"closed\"");
  }
  if (cmd.contains("interstitialReady")) ads.setInterstitialReady(cmd["interstitialReady"].get<bool>());
  if (cmd.contains("rewardedReady")) ads.setRewardedReady(cmd["rewardedReady"].get<bool>());
  if (cmd.contains("rewardedOutcome"))
    ads.setRewardedOutcome(cmd["rewardedOutcome"] == "earned" ? RewardedOutcome::Earned : RewardedOutcome::Closed);
  return adsAnswer(ads);
}

json eventsCommand(DriverContext&, const json&) {
  json out = json::array();
  for (const ServiceEvent& e : ServiceEventLog::get().events()) {
    json j = {{"service", e.service}, {"name", e.name}, {"status", nullptr}};
    if (e.status) j["status"] = *e.status;
    out.push_back(std::move(j));
  }
  return out;
}

json urlsCommand(DriverContext&, const json&) { return json(Device::get().openedAddresses()); }

}  // namespace cp
