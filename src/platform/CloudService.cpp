#include "platform/CloudService.h"

namespace cp {

CloudService& CloudService::get() {
  static CloudService service;
  return service;
}

void CloudService::LogAnalyticsEvent(std::string_view name) { ServiceEventLog::get().record("cloud", name, std::nullopt); }

}  // namespace cp
