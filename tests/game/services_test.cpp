// The cores of the service stand-ins the game calls: ads and the analytics / cloud record.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameTest.h"
#include "platform/AnalyticsService.h"
#include "platform/CloudService.h"

namespace cp::test {
namespace {

class Ads : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AdService::get().attach(*engine);
  }
  AdService& ads() { return AdService::get(); }
};

TEST_F(Ads, RewardedVideoEndsOnTheNextFrameWithTheSetOutcome) {
  struct Row {
    bool ready;
    RewardedOutcome outcome;
    int paid;  // times the success action ran
  };
  const std::vector<Row> rows = {{true, RewardedOutcome::Earned, 1}, {true, RewardedOutcome::Closed, 0},
                                 {false, RewardedOutcome::Earned, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("ready ") + (r.ready ? "yes" : "no") +
                 (r.outcome == RewardedOutcome::Earned ? ", earned" : ", closed"));
    ads().reset();
    ads().setRewardedReady(r.ready);
    ads().setRewardedOutcome(r.outcome);
    int paid = 0;
    ads().ShowRewarded([&] { ++paid; });
    EXPECT_EQ(paid, 0) << "paid inside the call";
    tick();
    EXPECT_EQ(paid, r.paid);
    tick(3);
    EXPECT_EQ(paid, r.paid) << "paid twice";
    EXPECT_EQ(ads().counters().ShowRewarded, 1);
    EXPECT_EQ(ads().counters().rewardEarned, r.paid);
  }
}

TEST_F(Ads, RewardedVideoAskedForDuringAFrameEndsInTheFollowingOne) {
  int paid = 0;
  tick();
  const auto frame = engine->time().frameCount;
  ads().ShowRewarded([&] { paid = int(engine->time().frameCount - frame); });
  tick();
  EXPECT_EQ(paid, 1);
}

TEST_F(Ads, EveryCallIsCountedAndTheNoticeIsShownByTheService) {
  GameObject& notice = engine->CreateObject("VideoNotAvailable");
  notice.SetActive(false);
  ads().videoNotAvailableNotice.reset(&notice);
  ads().ShowInterstitial();
  ads().ShowInterstitial();
  EXPECT_TRUE(ads().IsRewardedAvailable());
  ads().RequestBanner();
  ads().ShowBanner();
  ads().ShowRectBanner(AdCorner::BottomLeft);
  ads().HideRectBanner();
  ads().ShowVideoNotAvailableNotice();
  EXPECT_TRUE(notice.activeSelf());
  const nlohmann::json expected = {{"ShowInterstitial", 2}, {"IsRewardedAvailable", 1}, {"ShowRewarded", 0},
                                   {"RequestBanner", 1},    {"ShowBanner", 1},          {"ShowRectBanner", 1},
                                   {"HideRectBanner", 1},   {"noticeShown", 1},         {"rewardEarned", 0}};
  EXPECT_EQ(ads().countersJson(), expected);
  EXPECT_TRUE(ads().bannerShown());
  EXPECT_FALSE(ads().rectBannerShown());
  EXPECT_EQ(ads().interstitialsShown(), 2);
  ads().setInterstitialReady(false);
  ads().ShowInterstitial();
  EXPECT_EQ(ads().interstitialsShown(), 2);
  EXPECT_EQ(ads().counters().ShowInterstitial, 3);
}

TEST_F(Ads, DriverCommandSetsAvailabilityAndRefusesWrongFieldsWhole) {
  struct Row {
    const char* command;
    bool ok;
    bool interstitial, rewarded;
    RewardedOutcome outcome;  // the state afterwards
  };
  const std::vector<Row> rows = {
      {R"({})", true, true, true, RewardedOutcome::Earned},
      {R"({"rewardedReady":false})", true, true, false, RewardedOutcome::Earned},
      {R"({"rewardedOutcome":"closed","interstitialReady":false})", true, false, false, RewardedOutcome::Closed},
      {R"({"interstitialReady":true,"rewardedOutcome":"maybe"})", false, false, false, RewardedOutcome::Closed},
      {R"({"rewardedReady":1})", false, false, false, RewardedOutcome::Closed},
      {R"({"rewardedOutcome":"earned","rewardedReady":true})", true, false, true, RewardedOutcome::Earned},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    std::string error;
    const nlohmann::json answer = ads().driverCommand(nlohmann::json::parse(r.command), error);
    EXPECT_EQ(error.empty(), r.ok) << error;
    EXPECT_EQ(answer.is_object(), r.ok);
    if (r.ok) {
      EXPECT_EQ(answer, ads().countersJson());
    }
    EXPECT_EQ(ads().interstitialReady(), r.interstitial);
    EXPECT_EQ(ads().rewardedReady(), r.rewarded);
    EXPECT_EQ(ads().rewardedOutcome(), r.outcome);
  }
}

TEST(ServiceEvents, ProgressionStartsAndCloudEventsAreRecordedInOrderAndAppendedAsJsonLines) {
  const auto dir = std::filesystem::temp_directory_path() / ("carpark-events-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ServiceEventLog& log = ServiceEventLog::get();
  log.clear();
  log.setDataDir(dir);
  AnalyticsService::get().Initialize();
  AnalyticsService::get().ProgressionStart("Main Menu");
  CloudService::get().LogAnalyticsEvent("Main_Menu");
  AnalyticsService::get().ProgressionStart("Car Customization");
  log.setDataDir({});
  CloudService::get().LogAnalyticsEvent("Car_Customization");

  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"service":"analytics","name":"Main Menu","status":"start"},
    {"service":"cloud","name":"Main_Menu","status":null},
    {"service":"analytics","name":"Car Customization","status":"start"},
    {"service":"cloud","name":"Car_Customization","status":null}])");
  EXPECT_EQ(log.toJson(), expected);

  std::ifstream in(dir / "events.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u) << "only the events while the folder was set";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i]["time"].is_string());
    lines[i].erase("time");
    EXPECT_EQ(lines[i], expected[i]);
  }
  log.clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cp::test
