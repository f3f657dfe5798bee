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

// Checks the bookkeeping of the ad service and the event log, without looking at panel layout. The
// ad tests call the AdService singleton and read its counters, which separate what was asked for
// from what was shown or paid. A rewarded video never pays inside the call: its action runs on the
// next frame, and only if the video was ready and the outcome is Earned. The last test sends
// analytics and cloud events into one shared log and reads them back from memory and from the file
// it appends to.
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
  // Only a ready video with the Earned outcome pays. The last row leaves the outcome at Earned, so
  // being not ready is enough to prevent it.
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
    // Three more frames show that the action is dropped after its first run.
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
  // The action stores how many frames have passed since the call; 0 would mean that it had not run
  // or had run in the same frame.
  ads().ShowRewarded([&] { paid = int(engine->time().frameCount - frame); });
  tick();
  EXPECT_EQ(paid, 1);
}

TEST_F(Ads, EveryCallIsCountedAndTheNoticeIsShownByTheService) {
  GameObject& notice = engine->CreateObject("VideoNotAvailable");
  notice.SetActive(false);
  // The service is given a plain test object as its notice and has to activate it itself.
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
  const AdCounters& c = ads().counters();
  // Asking whether a video is available counts as a call too, so the second number is 1 although
  // no video was ever requested.
  EXPECT_EQ((std::vector<int>{c.ShowInterstitial, c.IsRewardedAvailable, c.ShowRewarded, c.RequestBanner, c.ShowBanner,
                              c.ShowRectBanner, c.HideRectBanner, c.noticeShown, c.rewardEarned}),
            (std::vector<int>{2, 1, 0, 1, 1, 1, 1, 1, 0}));
  EXPECT_TRUE(ads().bannerShown());
  EXPECT_FALSE(ads().rectBannerShown());
  EXPECT_EQ(ads().interstitialsShown(), 2);
  ads().setInterstitialReady(false);
  ads().ShowInterstitial();
  EXPECT_EQ(ads().interstitialsShown(), 2);
  // Calls are counted even when no ad is ready: three were made, but only two interstitials were
  // shown.
  EXPECT_EQ(ads().counters().ShowInterstitial, 3);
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
  // Clearing the folder stops the appending but not the recording, so the event after this is the
  // fourth in memory and does not reach the file.
  log.setDataDir({});
  CloudService::get().LogAnalyticsEvent("Car_Customization");

  const std::vector<std::string> expected = {"analytics Main Menu start", "cloud Main_Menu -",
                                             "analytics Car Customization start", "cloud Car_Customization -"};
  std::vector<std::string> recorded;
  // Cloud events carry no status, which is written here as "-" so that one list of strings covers
  // both kinds.
  for (const ServiceEvent& e : log.events()) recorded.push_back(e.service + " " + e.name + " " + e.status.value_or("-"));
  EXPECT_EQ(recorded, expected);

  std::ifstream in(dir / "events.jsonl");
  std::vector<nlohmann::json> lines;
  // parse throws on malformed text, so this also proves that a line holds one complete JSON value.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u) << "only the events while the folder was set";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i]["time"].is_string());
    const nlohmann::json& l = lines[i];
    // The four keys are time, service, name and status. A missing status must be present as null,
    // because reading an absent key from a const object is undefined.
    EXPECT_EQ(l.size(), 4u) << l;
    EXPECT_EQ(l["service"].get<std::string>() + " " + l["name"].get<std::string>() + " " +
                  (l["status"].is_null() ? std::string("-") : l["status"].get<std::string>()),
              expected[i]);
  }
  log.clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cp::test
