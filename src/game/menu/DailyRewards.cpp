/*
 * Keeps the daily reward cycle: a clock that runs in game time, the day that may be claimed now
 * and the last day claimed. CheckRewards derives both day numbers from the saved claim and the
 * clock, starting the clock itself if nobody has. ClaimPrize runs the registered actions, which do
 * the paying, then saves the claim and calls CheckRewards again, so the day closes at once.
 */
#include "game/menu/DailyRewards.h"

#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"

namespace cp {

Ref<DailyRewards> DailyRewards::instance;

namespace {

std::string formatTime(const DateTime& d) { return formatRoundTrip(d); }

// Writes `out` only on success, so a text that fails to parse leaves the caller's time as it was.
bool parseTime(const std::string& s, DateTime& out, std::string& why) {
  auto parsed = parseIsoDateTime(s, why);
  if (!parsed) return false;
  out = *parsed;
  return true;
}

// The same moment in `offsetMinutes` (a read-back time is shown in the device's local time).
DateTime inOffset(const DateTime& d, int offsetMinutes) {
  // ticks holds local time, so the offset goes back onto the UTC ticks: 120 minutes adds 7200
  // seconds.
  return {d.utcTicks() + std::int64_t(offsetMinutes) * 60 * DateTime::kTicksPerSecond, offsetMinutes};
}

}  // namespace

void DailyRewards::Reflect(TypeBuilder<DailyRewards>& t) {
  using D = DailyRewards;
  t.staticField("instance", &D::instance)
      .field("rewards", &D::rewards)
      .property<std::string>(
          "timer", [](const D& d) { return formatTime(d.timer); },
          [](D& d, const std::string& s) {
            std::string why;
            if (!parseTime(s, d.timer, why)) Log::error("DailyRewards.timer: " + why);
          })
      .property<std::string>(
          "lastRewardTime", [](const D& d) { return formatTime(d.lastRewardTime); },
          [](D& d, const std::string& s) {
            std::string why;
            if (!parseTime(s, d.lastRewardTime, why)) Log::error("DailyRewards.lastRewardTime: " + why);
          })
      .field("availableReward", &D::availableReward)
      .field("lastReward", &D::lastReward)
      .field("t", &D::t)
      .field("isInitialized", &D::isInitialized)
      .method("Initialize", &D::Initialize)
      .method("CheckRewards", &D::CheckRewards)
      .method("ClaimPrize", &D::ClaimPrize)
      .method("Reset", &D::Reset);
}

DailyRewards& DailyRewards::Instance() {
  if (DailyRewards* d = instance.get()) return *d;
  Engine& engine = Engine::current();
  if (auto* found = engine.FindObjectOfType<DailyRewards>(true)) {
    instance.reset(found);
    return *found;
  }
  GameObject& holder = engine.CreateObject("DailyRewards");
  auto& created = holder.AddComponent<DailyRewards>();  // registers itself in Awake
  engine.DontDestroyOnLoad(holder);
  instance.reset(&created);
  return created;
}

void DailyRewards::Awake() {
  engine().DontDestroyOnLoad(gameObject());
  if (!instance) {
    instance.reset(this);
  } else if (instance.get() != this) {
    // A later instance removes its whole object, so the registered clock and its actions stay in
    // use.
    engine().Destroy(gameObject());
  }
}

void DailyRewards::OnDestroy() {
  // A duplicate that Awake destroyed also ends here and must not clear the registered one.
  if (instance.get() == this) instance.reset();
}

void DailyRewards::Update() {
  t += engine().time().deltaTime;
  if (t >= 1.f) {
    timer.ticks += DateTime::kTicksPerSecond;
    t = 0.f;
  }
}

void DailyRewards::Initialize() {
  timer = Device::get().clock().now();
  isInitialized = true;
}

void DailyRewards::CheckRewards() {
  if (!isInitialized) Initialize();
  const std::string last = Prefs::store().ReadString(PrefKeys::LastRewardTime);
  // Reloaded on each check: the zeroing of lastReward below is in memory only, and the saved day
  // changes with the next claim.
  lastReward = Prefs::readInt(PrefKeys::LastReward);

  if (last.empty()) {
    availableReward = 1;
    return;
  }
  // Only the claim writes this key, in the round-trip format: anything else is damage, never a claim.
  std::string why;
  const std::optional<DateTime> saved = parseRoundTrip(last, why);
  if (!saved) {
    Log::error("DailyRewards: \"LastRewardTime\": " + why + "; counting it as a first visit");
    availableReward = 1;
    return;
  }
  lastRewardTime = inOffset(*saved, timer.offsetMinutes);
  // Both sides are in UTC, so a change of time zone between claims does not shift the gap.
  const std::int64_t diff = timer.utcTicks() - lastRewardTime.utcTicks();
  Log::info("Last claim was " + std::to_string(diff / kTicksPerHour) + " hours ago.");

  // Whole days, rounded down: 23 hours give 0 and nothing is ready, 47 hours give 1.
  const std::int64_t days = (std::llabs(diff) / kTicksPerHour) / 24;
  if (days == 0) {
    availableReward = 0;
  } else if (days < kResetDays) {
    // After the last day of the list the cycle restarts: with 7 prizes and lastReward 7, day 1 is
    // ready and no day counts as claimed.
    if (lastReward == int(rewards.size())) {
      availableReward = 1;
      lastReward = 0;
    } else {
      availableReward = lastReward + 1;
      Log::info("Player can claim prize " + std::to_string(availableReward));
    }
  } else {
    availableReward = 1;
    lastReward = 0;
    Log::info("Prize reset ");
  }
}

int DailyRewards::prizeOf(int day) const {
  if (day < 1 || day > int(rewards.size())) return -1;
  return rewards[std::size_t(day - 1)];
}

void DailyRewards::ClaimPrize(int day) {
  // Day 0 means nothing is ready: claiming it would record a claim and restart the wait.
  if (day == availableReward && day >= 1) {
    // Copies: an action may remove actions while they run.
    const auto actions = onClaimPrize;
    for (auto& a : actions)
      if (a.fn) a.fn(day);
    if (prizeOf(day) >= 0)
      Log::info("Reward [" + std::to_string(prizeOf(day)) + "] Claimed!");
    else
      Log::error("DailyRewards: day " + std::to_string(day) + " has no prize in rewards (" +
                 std::to_string(rewards.size()) + " days)");
    // Saved after the actions have run. CheckRewards reads the two keys together, and the time
    // comes from the reward clock, not the device clock.
    Prefs::writeInt(PrefKeys::LastReward, availableReward);
    Prefs::store().WriteString(PrefKeys::LastRewardTime, formatTime(timer));
  } else if (lastReward >= day) {
    // A click while nothing is ready arrives as day 0, which is never above lastReward, so it is
    // answered here.
    const auto actions = onPrizeAlreadyClaimed;
    for (auto& a : actions)
      if (a.fn) a.fn(day);
    Log::info("Reward already claimed. Try again tomorrow");
  } else {
    Log::info("Cannot Claim this reward! Can only claim reward #" + std::to_string(availableReward));
  }
  // Straight after a claim the gap is 0 days, so availableReward becomes 0 and a second click pays
  // nothing.
  CheckRewards();
}

// Clears the saved claim only; the fields in memory change at the next CheckRewards.
void DailyRewards::Reset() {
  Prefs::store().Delete(PrefKeys::LastReward);
  Prefs::store().Delete(PrefKeys::LastRewardTime);
}

void DailyRewards::removeActions(const void* owner) {
  // The owner is compared as an address and never followed.
  std::erase_if(onClaimPrize, [owner](const Action& a) { return a.owner == owner; });
  std::erase_if(onPrizeAlreadyClaimed, [owner](const Action& a) { return a.owner == owner; });
}

}  // namespace cp
