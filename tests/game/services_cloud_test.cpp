// The cloud stand-in and the manager that starts it: the check's timeline, the guarded custom
// events, a second manager, push tokens and messages, and the crash test.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GameTest.h"
#include "game/services/CloudServicesManager.h"
#include "game/services/CrashTestTrigger.h"
#include "platform/CloudService.h"

namespace cp::test {
namespace {

// Follows CloudServicesManager through its start: a five-second wait, a one-second dependency
// check, then message handlers at seven seconds. A manager publishes itself through instance()
// only once its check succeeds, and the event, second-manager and scene-load tests build on that
// moment. Pushed tokens and messages are files placed in an inbox folder below the data folder,
// and their handling is seen through log lines and renamed files. CloudService and ServiceEventLog
// are singletons, so the fixture resets them around each test. The last test covers
// CrashTestTrigger, which reports to the same service.
class Cloud : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CloudService::get().reset();
    CloudService::get().attach(*engine);
    ServiceEventLog::get().clear();
    // An empty path means no folder, so events are kept in memory and not appended to a file.
    ServiceEventLog::get().setDataDir({});
  }
  void TearDown() override {
    GameTest::TearDown();
    CloudService::get().reset();
    ServiceEventLog::get().clear();
    // Only tests that called dataDir() have a folder; for the others the path is empty and nothing
    // is removed.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  CloudServicesManager& addManager(const char* name = "CloudServices") {
    return engine->CreateObject(name).AddComponent<CloudServicesManager>();
  }
  std::filesystem::path dataDir() {
    // The process id keeps test processes that run side by side out of each other's folder. The
    // removal that follows clears what an earlier process with the same id may have left.
    dir_ = std::filesystem::temp_directory_path() / ("carpark-cloud-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    CloudService::get().setDataDir(dir_);
    return dir_;
  }
  std::vector<std::string> cloudEvents() const {
    std::vector<std::string> out;
    for (const auto& e : ServiceEventLog::get().events())
      if (e.service == "cloud") out.push_back(e.name);
    return out;
  }
  std::filesystem::path dir_;
};

TEST_F(Cloud, TheCheckStartsAfterFiveSecondsAndTheHandlersTwoSecondsAfterThat) {
  struct Row {
    float at;  // game seconds since the manager's first frame
    int checks;
    bool ready, listening;
  };
  // The check takes 1 s of unscaled time; ready at 6 s, listening from 7 s.
  const std::vector<Row> rows = {{1.f, 0, false, false},  {4.9f, 0, false, false}, {5.1f, 1, false, false},
                                 {5.9f, 1, false, false}, {6.1f, 1, true, false},  {6.9f, 1, true, false},
                                 {7.1f, 1, true, true},   {20.f, 1, true, true}};
  CloudServicesManager& m = addManager();
  // The times in the rows count from this frame, so it has to run before the first advance.
  tick();  // Start
  float at = 0.f;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.at);
    advance(r.at - at);
    at = r.at;
    EXPECT_EQ(CloudService::get().checksStarted(), r.checks);
    // instance() stays null until the check has succeeded, so it changes in the same step as
    // cloudApp().
    EXPECT_EQ(CloudServicesManager::instance() == &m, r.ready);
    EXPECT_EQ(m.cloudApp() != nullptr, r.ready);
    EXPECT_EQ(m.listening(), r.listening);
  }
}

TEST_F(Cloud, AFailedCheckLeavesTheManagerNotReadyButListening) {
  // With a forced failure the check still runs and ends, but nothing is published. The handlers
  // are attached all the same, since they depend on time and not on the result.
  CloudService::get().setForcedStatus(DependencyStatus::UnavailableMissing);
  CloudServicesManager& m = addManager();
  tick();
  advance(10.f);
  EXPECT_EQ(CloudServicesManager::instance(), nullptr);
  EXPECT_EQ(m.cloudApp(), nullptr);
  EXPECT_TRUE(m.listening());
  EXPECT_EQ(CloudService::get().checksStarted(), 1) << "a failed check is not retried";
  EXPECT_TRUE(errors().empty());
}

TEST_F(Cloud, LogCustomEventNeedsAReadyServiceAndTheNetwork) {
  struct Row {
    const char* what;
    std::optional<DependencyStatus> status;
    bool online;
    float at;  // seconds after the manager started
    bool recorded;
  };
  // With the check running from 5 s to 6 s, 4 s falls before it, 5.5 s inside it and 6.5 s after
  // it. The failed case waits until 8 s, so its refusal cannot be put down to a check still
  // running.
  const std::vector<Row> rows = {
      {"during the first 5 s", std::nullopt, true, 4.f, false},
      {"while checking", std::nullopt, true, 5.5f, false},
      {"ready and online", std::nullopt, true, 6.5f, true},
      {"ready but offline", std::nullopt, false, 6.5f, false},
      {"check failed", DependencyStatus::UnavailableOther, true, 8.f, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CloudService::get().reset();
    CloudService::get().setForcedStatus(r.status);
    CloudService::get().setNetworkReachable(r.online);
    ServiceEventLog::get().clear();
    GameObject& holder = engine->CreateObject("CloudServices");
    CloudServicesManager& m = holder.AddComponent<CloudServicesManager>();
    tick();
    advance(r.at);
    m.LogCustomEvent("Custom_Event");
    // The log is read straight after the call, with no frame in between, so an accepted event must
    // be recorded within the call itself.
    EXPECT_EQ(cloudEvents(), r.recorded ? std::vector<std::string>{"Custom_Event"} : std::vector<std::string>{});
    // The manager has to be gone before the next row, or that row's manager would meet a ready
    // first one and remove itself.
    engine->Destroy(holder);
    tick();
    EXPECT_EQ(CloudServicesManager::instance(), nullptr) << "a manager that goes withdraws itself";
  }
}

TEST_F(Cloud, ASecondManagerRemovesItselfOnlyWhenTheFirstIsReady) {
  struct Row {
    float secondStartsAt;  // seconds after the first
    bool secondStays;
  };
  // The first manager is ready at 6 s. A second one started at 1 s or 5.5 s finds no instance and
  // stays; at 6.5 s or 30 s it finds one and goes.
  const std::vector<Row> rows = {{1.f, true}, {5.5f, true}, {6.5f, false}, {30.f, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.secondStartsAt);
    CloudService::get().reset();
    CloudService::get().attach(*engine);
    GameObject& first = engine->CreateObject("First");
    first.AddComponent<CloudServicesManager>();
    tick();
    advance(r.secondStartsAt);
    GameObject& second = engine->CreateObject("Second");
    // The second object may be destroyed during the next frames. The Ref then tests false, whereas
    // the plain reference must not be touched any more.
    Ref<GameObject> secondRef(&second);
    second.AddComponent<CloudServicesManager>();
    tick(2);
    EXPECT_EQ(bool(secondRef), r.secondStays);
    ASSERT_TRUE(engine->FindAllByName("First").size() == 1u);
    EXPECT_EQ(first.scene(), &engine->persistentScene()) << "the first one lives on across loads";
    engine->Destroy(first);
    if (secondRef) engine->Destroy(*secondRef);
    tick();
  }
}

TEST_F(Cloud, TheManagerSurvivesSceneLoads) {
  content[kSplash] = [](Engine& e, Scene& s) { addObject(e, s, "CloudServices").AddComponent<CloudServicesManager>(); };
  loadNow(kSplash);
  // One frame lets the manager start and leave the splash scene for the persistent one before the
  // next load removes that scene's objects.
  tick();
  loadNow(kMenu);
  advance(8.f);
  ASSERT_NE(CloudServicesManager::instance(), nullptr);
  EXPECT_EQ(CloudServicesManager::instance()->gameObject().name, "CloudServices");
}

TEST_F(Cloud, PushTokenAndMessagesComeFromTheInbox) {
  const auto dir = dataDir();
  CloudServicesManager& m = addManager();
  tick();
  // The folder exists only once the check has run, so the files below cannot be written any
  // earlier.
  advance(6.f);  // the check made the inbox
  ASSERT_TRUE(std::filesystem::is_directory(dir / "inbox"));
  const std::string token = "tok-5e1f-not-for-the-log";
  std::ofstream(dir / "inbox" / "token") << token << "\n";
  std::ofstream(dir / "inbox" / "0001.json") << R"({"from":"news-sender","body":{"title":"hi"}})";
  std::ofstream(dir / "inbox" / "0002.json") << R"({"body":"no sender"})";
  // This brings the time to 6.5 s, still short of the 7 s at which the handlers are attached.
  advance(0.5f);
  EXPECT_TRUE(infos().empty()) << "nothing heard before the handlers are there";
  advance(3.f);
  ASSERT_TRUE(m.listening());

  struct Row {
    const char* line;
    int count;
  };
  const std::vector<Row> rows = {{"Received a push registration token", 1}, {"Received a new message from: news-sender", 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a line logged twice would be noticed.
    for (const auto& l : infos()) n += l == r.line;
    EXPECT_EQ(n, r.count);
  }
  // Looks through log lines of any level, not just the info lines, so the token may not turn up in
  // an error either.
  for (const auto& l : Log::lines()) EXPECT_EQ(l.text.find(token), std::string::npos) << "the token is never logged";
  EXPECT_EQ(errors().size(), 1u) << "the message without a sender";
  // The renaming marks a message as done, which keeps later looks into the inbox from delivering
  // it again.
  EXPECT_TRUE(std::filesystem::exists(dir / "inbox" / "0001.json.delivered"));
  EXPECT_FALSE(std::filesystem::exists(dir / "inbox" / "0001.json"));
  advance(3.f);
  int messages = 0;
  for (const auto& l : infos()) messages += l.rfind("Received a new message", 0) == 0;
  EXPECT_EQ(messages, 1) << "each message once";
}

// What else may sit in the inbox: links out of the data folder, a folder or a pipe named like a
// message, a huge or deeply nested message. None is read or delivered, nothing outside the
// inbox is touched, and each is one error line however often the inbox is looked at.
TEST_F(Cloud, HostileInboxEntriesAreRefusedOnceAndNothingOutsideIsTouched) {
  namespace fs = std::filesystem;
  const auto dir = dataDir();
  CloudServicesManager& m = addManager();
  tick();
  advance(6.f);
  // The outside folder lies next to the inbox but within the test's own data folder, so the
  // teardown removes it as well.
  const fs::path in = dir / "inbox", outside = dir / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret") << "outside-secret";
  std::ofstream(outside / "0001.json") << R"({"from":"outsider","body":"x"})";
  fs::create_symlink(outside / "secret", in / "token");
  fs::create_symlink(outside / "0001.json", in / "0001.json");
  fs::create_directories(in / "0002.json");
  // Opening a pipe for reading normally blocks until someone writes to it, so a service that
  // opened this entry could hang the test.
  ASSERT_EQ(::mkfifo((in / "0003.json").c_str(), 0600), 0);
  std::ofstream(in / "0004.json") << R"({"from":"deep","body":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
  { std::ofstream(in / "0005.json") << R"({"from":"huge","body":")"; }
  fs::resize_file(in / "0005.json", 100'000'000);  // sparse: costs no disk
  // An ordinary message placed last shows that the refused entries before it do not stop the rest
  // of the inbox from being delivered.
  std::ofstream(in / "0006.json") << R"({"from":"fine","body":{"a":[1,2]}})";
  advance(4.f);
  ASSERT_TRUE(m.listening());
  advance(3.f);  // more looks into the inbox

  int received = 0;
  for (const auto& l : infos()) {
    received += l.rfind("Received a new message", 0) == 0;
    EXPECT_EQ(l.find("outsider"), std::string::npos) << l;
    EXPECT_EQ(l.find("Received a push registration token"), std::string::npos) << l;
  }
  EXPECT_EQ(received, 1) << "only the plain message";
  // Pairs the text expected in the error line with the name the entry is given afterwards. The
  // token has no such name, so its second half is empty and the renaming check is skipped.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"token is a symbolic link", ""},       {"0001.json is a symbolic link", "0001.json.refused"},
      {"0002.json is not a regular file", "0002.json.refused"}, {"0003.json is not a regular file", "0003.json.refused"},
      {"0004.json is nested deeper than 32 levels", "0004.json.refused"},
      {"0005.json is bigger than 65536 bytes", "0005.json.refused"},
  };
  const auto errs = errors();
  // Comparing the total as well means that an error about anything else, or a repeated one, makes
  // the test fail.
  EXPECT_EQ(errs.size(), refusals.size());
  for (const auto& [line, aside] : refusals) {
    int n = 0;
    for (const auto& e : errs) n += e.find(line) != std::string::npos;
    EXPECT_EQ(n, 1) << line;
    if (!aside.empty()) {
      // symlink_status looks at the entry itself, so a renamed link counts by its own presence and
      // not by that of its target.
      EXPECT_TRUE(fs::exists(fs::symlink_status(in / aside))) << aside;
    }
  }
  EXPECT_TRUE(fs::exists(outside / "0001.json")) << "the link's target is not renamed";
  EXPECT_TRUE(fs::exists(in / "0006.json.delivered"));
}

TEST_F(Cloud, AnInboxThatIsALinkIsNotFollowed) {
  namespace fs = std::filesystem;
  const auto dir = dataDir();
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "0001.json") << R"({"from":"elsewhere","body":"x"})";
  // The link is in place before the manager starts, so the check finds something called inbox
  // already there when it would make the folder.
  fs::create_directory_symlink(elsewhere, dir / "inbox");
  CloudServicesManager& m = addManager();
  tick();
  advance(12.f);
  ASSERT_TRUE(m.listening());
  for (const auto& l : infos()) EXPECT_EQ(l.rfind("Received a new message", 0), std::string::npos) << l;
  EXPECT_TRUE(fs::exists(elsewhere / "0001.json")) << "no file of another folder is renamed";
  EXPECT_FALSE(fs::exists(elsewhere / "0001.json.delivered"));
  int lines = 0;
  for (const auto& e : errors()) lines += e.find("inbox is a symbolic link") != std::string::npos;
  EXPECT_EQ(lines, 1) << "said once over several looks";
}

TEST_F(Cloud, WithRealWaitsTheCheckCompletesOnTheWorkerAndOnlyPublishes) {
  CloudService::get().setRealTime(true);
  CloudServicesManager& m = addManager();
  tick();
  advance(5.5f);
  ASSERT_EQ(CloudService::get().checksStarted(), 1);
  // The main thread reads Instance while the worker may be writing it; no frame is needed.
  bool ready = false;
  // Waits at most 400 times 50 ms, about 20 seconds. No tick runs in the loop, so the instance can
  // only be published by the worker thread.
  for (int i = 0; i < 400 && !ready; ++i) {
    ready = CloudServicesManager::instance() == &m;
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(ready);
  // Read after instance() has answered, so the app must already be set by the time the manager is
  // visible to other threads.
  EXPECT_NE(m.cloudApp(), nullptr);
}

TEST_F(Cloud, AManagerGoneBeforeItsCheckEndsPublishesNothing) {
  GameObject& holder = engine->CreateObject("CloudServices");
  holder.AddComponent<CloudServicesManager>();
  tick();
  advance(5.5f);
  // At 5.5 s the check is half done. The two seconds that follow carry it past its end, when there
  // is no manager left to publish.
  engine->Destroy(holder);
  advance(2.f);
  EXPECT_EQ(CloudServicesManager::instance(), nullptr);
  EXPECT_EQ(CloudService::get().checksPending(), 0);
}

TEST_F(Cloud, CrashTestRaisesOnItsFirstFrameAndThenEvery61Frames) {
  struct Row {
    int frame;
    int errors;
  };
  // Errors are due on frames 1, 62 and 123, each 61 after the last; the rows also look at the
  // frame just before, where the count must not have moved.
  const std::vector<Row> rows = {{1, 1}, {2, 1}, {61, 1}, {62, 2}, {122, 2}, {123, 3}};
  auto& t = engine->CreateObject("Crash").AddComponent<CrashTestTrigger>();
  t.updatesBeforeException = 12;  // the first frame starts it from 0 whatever the scene says
  int frame = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frame);
    tick(r.frame - frame);
    frame = r.frame;
    EXPECT_EQ(int(errors().size()), r.errors);
    // An exception must show up both as an error line and as a crash report, so the two counts
    // have to agree.
    EXPECT_EQ(CloudService::get().crashReports(), r.errors);
  }
  EXPECT_EQ(errors().front(), "CrashTestTrigger: test exception please ignore");
}

}  // namespace
}  // namespace cp::test
