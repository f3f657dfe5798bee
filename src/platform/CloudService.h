#pragma once
// The cloud service: analytics events, crash reports, the prerequisite check and push messages.
//
// Stand-in, nothing leaves the machine:
// - events go to the shared record of AnalyticsService.h ("cloud", no status);
// - VerifyPrerequisites makes sure the inbox folder exists in the data folder (creating it when
//   missing) on a worker thread, kCheckSeconds after it was asked. With real waits (a game
//   played in real time) the worker sleeps and runs the completion itself; simulated (the
//   default: tests, headless runs and the driver) the worker only computes the status and the
//   main thread hands it to the completion in the frame whose unscaled time reaches the delay;
// - the push token is the text of inbox/token; every other inbox/*.json file is one message,
//   {"from": sender, "body": anything}, delivered once and then renamed to *.json.delivered
//   (one that cannot be read, see Inbox.h, is renamed to *.json.refused with one error line);
// - crash reports are appended to crashes.jsonl in the data folder.
// No key or address is built in; reachability comes from the setting "networkReachable".
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "platform/AnalyticsService.h"

namespace cp {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
const char* dependencyStatusName(DependencyStatus s);

// A list of handlers for one kind of event; main thread only.
template <class... Args>
class ServiceSignal {
 public:
  using Handler = std::function<void(const Args&...)>;
  int subscribe(Handler h) {
    handlers_[++last_] = std::move(h);
    return last_;
  }
  void unsubscribe(int id) { handlers_.erase(id); }
  bool empty() const { return handlers_.empty(); }
  std::size_t size() const { return handlers_.size(); }
  void raise(const Args&... args) {
    auto copy = handlers_;  // a handler may unsubscribe
    for (auto& [id, h] : copy)
      if (handlers_.count(id)) h(args...);
  }
  void clear() { handlers_.clear(); }

 private:
  std::map<int, Handler> handlers_;
  int last_ = 0;
};

class CloudService final : public System {
 public:
  static CloudService& get();
  static constexpr float kCheckSeconds = 1.f;       // the check's delay
  static constexpr float kInboxPollSeconds = 1.f;   // unscaled time between looks into the inbox
  static constexpr const char* kInboxFolder = "inbox";
  static constexpr const char* kTokenFile = "token";
  static constexpr const char* kCrashFile = "crashes.jsonl";

  // The service's default app, valid once a check has reported Available.
  struct AppHandle {
    std::string name = "default";
  };
  static const AppHandle& DefaultApp();

  struct PushMessage {
    std::string from;
    std::string body;  // the JSON of "body", as text
  };

  ~CloudService() override;

  // Logs one analytics event with no parameters; may be called before the check has finished.
  void LogAnalyticsEvent(std::string_view name);

  using CheckDone = std::function<void(DependencyStatus)>;
  // Asynchronous; `done` runs once with the status (see above for the thread it runs on).
  void VerifyPrerequisites(CheckDone done);

  // Raised on the main thread with the push registration token (never written to the log).
  ServiceSignal<std::string> OnPushToken;
  // Raised on the main thread for each push message received.
  ServiceSignal<PushMessage> OnPushMessage;

  // Crash reporting: one record per error raised.
  void RecordCrash(std::string_view message);
  int crashReports() const { return crashReports_; }

  bool networkReachable() const { return reachable_; }
  void setNetworkReachable(bool on) { reachable_ = on; }
  void configureFromSettings();  // "networkReachable" (online when absent)

  // Where the inbox and the crash file live; empty: no inbox, crashes only counted.
  void setDataDir(const std::filesystem::path& dir);
  // Real waits on the worker (true) or simulated in frames (false, the default).
  void setRealTime(bool on) { realTime_ = on; }
  // The check reports this status instead of looking at the data folder (stand-in control).
  void setForcedStatus(std::optional<DependencyStatus> s) { forced_ = s; }
  int checksStarted() const { return checksStarted_; }
  int checksPending() const;

  void attach(Engine& engine) { engine.addSystem(this); }
  // Waits for the workers, forgets handlers, checks, the token and the counters.
  void reset();

  void frameStart(Engine& engine) override;
  // Looks into the inbox now (also done by itself every kInboxPollSeconds).
  void pollInbox();

 private:
  struct Check;
  void joinAll();
  std::vector<std::shared_ptr<Check>> checks_;
  std::filesystem::path dataDir_;
  bool reachable_ = true;
  bool realTime_ = false;
  std::optional<DependencyStatus> forced_;
  int checksStarted_ = 0;
  int crashReports_ = 0;
  double nextPoll_ = 0.0;
  std::string lastToken_;
  std::string inboxProblem_;  // the inbox folder's last refusal, said once
  std::string tokenProblem_;  // likewise for the token file
  // Tells sleeping workers to give up (shutdown, reset).
  std::mutex stopMutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
};

}  // namespace cp
