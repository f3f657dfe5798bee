#include "platform/CloudService.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/Inbox.h"

namespace cp {

const char* dependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "available";
    case DependencyStatus::UnavailableDisabled: return "disabled";
    case DependencyStatus::UnavailableInvalid: return "invalid";
    case DependencyStatus::UnavailableMissing: return "missing";
    case DependencyStatus::UnavailableOther: return "other";
  }
  return "other";
}

// One prerequisite check. The worker owns `thread`'s side: it writes `status` and `finished`
// under `m`; the main thread reads them under `m` and joins.
struct CloudService::Check {
  std::thread thread;
  CheckDone done;
  double due = 0.0;  // unscaled time the simulated delay ends
  bool realTime = false;
  std::mutex m;
  bool finished = false;
  DependencyStatus status = DependencyStatus::UnavailableOther;
};

namespace {

// What the service needs on the device: the inbox folder, made when missing.
DependencyStatus runCheck(const std::filesystem::path& dataDir, std::optional<DependencyStatus> forced) {
  if (forced) return *forced;
  if (dataDir.empty()) return DependencyStatus::Available;  // nothing on disk to look after
  std::error_code ec;
  const auto inbox = dataDir / CloudService::kInboxFolder;
  if (std::filesystem::is_directory(inbox, ec)) return DependencyStatus::Available;
  std::filesystem::create_directories(inbox, ec);
  if (ec || !std::filesystem::is_directory(inbox, ec)) return DependencyStatus::UnavailableMissing;
  return DependencyStatus::Available;
}

}  // namespace

CloudService& CloudService::get() {
  static CloudService service;
  return service;
}

const CloudService::AppHandle& CloudService::DefaultApp() {
  static const AppHandle app;
  return app;
}

CloudService::~CloudService() { joinAll(); }

void CloudService::LogAnalyticsEvent(std::string_view name) { ServiceEventLog::get().record("cloud", name, std::nullopt); }

void CloudService::VerifyPrerequisites(CheckDone done) {
  ++checksStarted_;
  auto check = std::make_shared<Check>();
  check->done = std::move(done);
  check->realTime = realTime_;
  const Engine* e = Engine::currentOrNull();
  check->due = (e ? e->time().unscaledTime : 0.0) + double(kCheckSeconds);
  // The worker gets copies: it touches nothing of the service but its own check.
  const std::filesystem::path dir = dataDir_;
  const std::optional<DependencyStatus> forced = forced_;
#ifdef __EMSCRIPTEN__
  // The browser build has no worker threads: the check runs now and its completion waits on the
  // main thread for the frame its delay ends, in real time as in simulated time.
  check->realTime = false;
  check->status = runCheck(dir, forced);
  check->finished = true;
#else
  Check* c = check.get();
  check->thread = std::thread([this, c, dir, forced] {
    if (c->realTime) {
      std::unique_lock<std::mutex> lock(stopMutex_);
      if (stopCv_.wait_for(lock, std::chrono::duration<float>(kCheckSeconds), [this] { return stopping_; })) return;
    }
    const DependencyStatus status = runCheck(dir, forced);
    if (c->realTime && c->done) c->done(status);  // the completion runs here, on the worker
    std::lock_guard<std::mutex> lock(c->m);
    c->status = status;
    c->finished = true;
  });
#endif
  checks_.push_back(std::move(check));
}

int CloudService::checksPending() const { return int(checks_.size()); }

void CloudService::frameStart(Engine& engine) {
  const double now = engine.time().unscaledTime;
  // Checks: a real-time one is over once its worker finished; a simulated one hands its status
  // to the completion here, in the frame its delay ends (the worker is done long before).
  for (std::size_t i = 0; i < checks_.size();) {
    Check& c = *checks_[i];
    bool finished;
    {
      std::lock_guard<std::mutex> lock(c.m);
      finished = c.finished;
    }
    if (c.realTime ? !finished : now + 1e-9 < c.due) {
      ++i;
      continue;
    }
    auto owned = checks_[i];
    checks_.erase(checks_.begin() + std::ptrdiff_t(i));
    if (owned->thread.joinable()) owned->thread.join();
    if (!owned->realTime && owned->done) owned->done(owned->status);
  }
  if ((!OnPushToken.empty() || !OnPushMessage.empty()) && now + 1e-9 >= nextPoll_) {
    nextPoll_ = now + double(kInboxPollSeconds);
    pollInbox();
  }
}

void CloudService::pollInbox() {
  if (dataDir_.empty()) return;
  inbox::Folder folder;
  std::string why;
  if (!folder.open(dataDir_, why)) {
    // Said once, not at every look: the folder stays as it is until someone changes it.
    if (!why.empty() && why != inboxProblem_) Log::error("push inbox: " + why);
    inboxProblem_ = why;
    return;
  }
  inboxProblem_.clear();
  if (!OnPushToken.empty()) {
    std::string token;
    if (folder.read(kTokenFile, inbox::kMaxTokenBytes, token, why)) {
      while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
      if (!token.empty() && token != lastToken_) {
        lastToken_ = token;
        OnPushToken.raise(token);
      }
    } else if (why.find("No such file") == std::string::npos && why != tokenProblem_) {
      Log::error(std::string("push inbox: ") + kTokenFile + " is " + why);
      tokenProblem_ = why;
    }
  }
  if (OnPushMessage.empty()) return;
  for (const std::string& name : folder.names(".json")) {
    std::string text;
    inbox::Message m;
    const bool ok = folder.read(name, inbox::kMaxMessageBytes, text, why) && inbox::parseMessage(text, m, why);
    // Moved aside before it is delivered, so it is delivered once; one that cannot be used is
    // set aside under another name, so it is reported once.
    const std::string to = name + (ok ? ".delivered" : ".refused");
    std::string moveError;
    if (!folder.rename(name, to, moveError)) {
      Log::error("push inbox: cannot move " + name + " aside (" + moveError + "); it is not delivered");
      continue;
    }
    if (!ok) {
      Log::error("push inbox: " + name + " is " + why + "; set aside as " + to);
      continue;
    }
    OnPushMessage.raise(PushMessage{std::move(m.from), std::move(m.body)});
  }
}

void CloudService::RecordCrash(std::string_view message) {
  ++crashReports_;
  if (dataDir_.empty()) return;
  nlohmann::json line = {{"time", formatRoundTrip(Device::get().clock().now())}, {"message", std::string(message)}};
  std::ofstream out(dataDir_ / kCrashFile, std::ios::app);
  out << line.dump() << '\n';
}

void CloudService::configureFromSettings() {
  Settings& s = Settings::get();
  reachable_ = s.has("networkReachable") ? s.getBool("networkReachable") : true;
}

void CloudService::setDataDir(const std::filesystem::path& dir) { dataDir_ = dir; }

void CloudService::joinAll() {
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  for (auto& c : checks_)
    if (c->thread.joinable()) c->thread.join();
  checks_.clear();
  std::lock_guard<std::mutex> lock(stopMutex_);
  stopping_ = false;
}

void CloudService::reset() {
  joinAll();
  OnPushToken.clear();
  OnPushMessage.clear();
  forced_.reset();
  realTime_ = false;
  reachable_ = true;
  checksStarted_ = 0;
  crashReports_ = 0;
  nextPoll_ = 0.0;
  lastToken_.clear();
  inboxProblem_.clear();
  tokenProblem_.clear();
  dataDir_.clear();
}

}  // namespace cp
