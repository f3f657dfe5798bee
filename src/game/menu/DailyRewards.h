#pragma once
// The daily reward's clock and claim rules. One instance for the whole app: it survives scene
// loads and keeps its clock running (in game time) in every scene. The clock starts from the
// device clock once per app start and then moves one second per second of game time.
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Device.h"

namespace cp {

class DailyRewards : public Behaviour {
  CP_TYPE(DailyRewards, Behaviour)
 public:
  static void Reflect(TypeBuilder<DailyRewards>& t);

  static constexpr std::int64_t kTicksPerHour = 3600 * DateTime::kTicksPerSecond;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
  static constexpr int kResetDays = 90;  // a gap this long starts the cycle again

  // The registered instance; looks in the live scenes, and creates a hidden object carrying
  // one when there is none.
  static DailyRewards& Instance();
  static Ref<DailyRewards> instance;

  // The prize of each day (day d at index d - 1); its length is the cycle's number of days.
  std::vector<int> rewards{100, 5, 200, 10, 300, 15, 500};
  DateTime timer;           // "now" on the reward clock
  DateTime lastRewardTime;  // the last claim
  int availableReward = 0;  // the day that can be claimed now; 0 = none
  int lastReward = 0;       // the last day claimed; 0 = none
  // Called with the day when a claim succeeds / when the day was claimed already. Each entry
  // carries its owner, so an owner going away takes its actions with it.
  struct Action {
    const void* owner;
    std::function<void(int)> fn;
  };
  std::vector<Action> onClaimPrize;
  std::vector<Action> onPrizeAlreadyClaimed;
  float t = 0.f;  // game seconds gathered towards the next clock second
  bool isInitialized = false;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Initialize();
  void CheckRewards();
  void ClaimPrize(int day);
  void Reset();

  // Removes every action `owner` added.
  void removeActions(const void* owner);
  // The prize of `day`, or nullopt-like -1 when the list has no such day.
  int prizeOf(int day) const;
};

}  // namespace cp
