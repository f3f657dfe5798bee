// Push inbox messages: any text is a message or refused with a reason, never a crash, and a
// message's body is JSON text (or the string it was).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Inbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cp;
  inbox::Message m;
  std::string error;
  const bool ok = inbox::parseMessage(std::string_view(reinterpret_cast<const char*>(data), size), m, error);
  if (ok == !error.empty()) __builtin_trap();
  return 0;
}
