#pragma once
// The progression analytics service, and the event record it shares with the cloud service.
//
// Stand-in: nothing leaves the machine. Every progression start and every cloud event is kept
// in order (the automation driver's `events`) and appended as one JSON line
// {"time", "service", "name", "status"} to events.jsonl in the data folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

struct ServiceEvent {
  std::string time;     // the device clock, round-trip format
  std::string service;  // "analytics" or "cloud"
  std::string name;
  std::optional<std::string> status;  // "start" for a progression start; none for a cloud event
};

class ServiceEventLog {
 public:
  static ServiceEventLog& get();
  static constexpr const char* kFileName = "events.jsonl";

  // Appends to `dataDir`/events.jsonl from now on; an empty path keeps events in memory only.
  void setDataDir(const std::filesystem::path& dataDir);
  void record(std::string_view service, std::string_view name, std::optional<std::string> status);
  const std::vector<ServiceEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<ServiceEvent> events_;
  std::filesystem::path file_;
  bool writeFailed_ = false;  // reported once
};

class AnalyticsService {
 public:
  static AnalyticsService& get();

  // Starts the service; calling it again while it runs is harmless. Not an event.
  void Initialize() { initialized_ = true; }
  bool initialized() const { return initialized_; }
  // Records one progression event with the status "start".
  void ProgressionStart(std::string_view progression);

  void reset() { initialized_ = false; }

 private:
  bool initialized_ = false;
};

}  // namespace cp
