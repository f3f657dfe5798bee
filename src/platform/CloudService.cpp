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

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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
  const auto inbox = dataDir_ / kInboxFolder;
  std::error_code ec;
  if (!std::filesystem::is_directory(inbox, ec)) return;
  if (!OnPushToken.empty()) {
    const auto tokenFile = inbox / kTokenFile;
    if (std::filesystem::is_regular_file(tokenFile, ec)) {
      std::string token = readAll(tokenFile);
      while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
      if (!token.empty() && token != lastToken_) {
        lastToken_ = token;
        OnPushToken.raise(token);
      }
    }
  }
  if (OnPushMessage.empty()) return;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::directory_iterator(inbox, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const auto parsed = nlohmann::json::parse(readAll(f), nullptr, false);
    std::filesystem::path done = f;
    done += ".delivered";
    std::filesystem::rename(f, done, ec);
    if (ec) {
      Log::error("push inbox: cannot move " + f.filename().string() + " aside; it is not delivered");
      continue;
    }
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("from") || !parsed["from"].is_string()) {
      Log::error("push inbox: " + f.filename().string() + " is not a message ({\"from\": sender, \"body\": ...})");
      continue;
    }
    PushMessage m;
    m.from = parsed["from"].get<std::string>();
    if (parsed.contains("body")) m.body = parsed["body"].is_string() ? parsed["body"].get<std::string>() : parsed["body"].dump();
    OnPushMessage.raise(m);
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
  dataDir_.clear();
}

}  // namespace cp
