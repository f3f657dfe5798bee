/*
 * Both services' events go through one shared log, which stamps an event with the device clock,
 * appends it to disk if a folder is set and then stores it in memory, so a failed append still
 * leaves the event in events().
 */
#include "platform/AnalyticsService.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/Log.h"

namespace cp {

ServiceEventLog& ServiceEventLog::get() {
  static ServiceEventLog log;
  return log;
}

void ServiceEventLog::setDataDir(const std::filesystem::path& dataDir) {
  file_ = dataDir.empty() ? std::filesystem::path() : dataDir / kFileName;
  writeFailed_ = false;
}

void ServiceEventLog::record(std::string_view service, std::string_view name, std::optional<std::string> status) {
  ServiceEvent e{formatRoundTrip(Device::get().clock().now()), std::string(service), std::string(name), std::move(status)};
  if (!file_.empty()) {
    nlohmann::json line = {{"time", e.time}, {"service", e.service}, {"name", e.name}, {"status", nullptr}};
    if (e.status) line["status"] = *e.status;
    std::ofstream out(file_, std::ios::app);
    out << line.dump() << '\n';
    out.flush();
    // The stream is opened anew for each event, so a later append can succeed after a failed one.
    // Only the error line is held back, until setDataDir() resets the flag.
    if (!out && !writeFailed_) {
      writeFailed_ = true;
      Log::error("service events: cannot append to " + file_.string() + "; events are kept in memory only");
    }
  }
  events_.push_back(std::move(e));
}

AnalyticsService& AnalyticsService::get() {
  static AnalyticsService service;
  return service;
}

void AnalyticsService::ProgressionStart(std::string_view progression) {
  ServiceEventLog::get().record("analytics", progression, std::string("start"));
}

}  // namespace cp
