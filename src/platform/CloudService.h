#pragma once
// The cloud service: analytics events (and, with the services, the prerequisite check and
// push messages). Stand-in: events go to the shared record of AnalyticsService.h.
#include <string_view>

#include "platform/AnalyticsService.h"

namespace cp {

class CloudService {
 public:
  static CloudService& get();

  // Logs one analytics event with no parameters; may be called before the service is ready.
  void LogAnalyticsEvent(std::string_view name);
};

}  // namespace cp
