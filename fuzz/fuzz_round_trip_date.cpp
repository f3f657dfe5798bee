// The "O" date and time format: any text parses or is refused with a reason; what parses writes
// out in the round-trip format and reads back as the very same moment.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cp;
  std::string error;
  const auto t = parseIsoDateTime(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!t) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const std::string text = formatRoundTrip(*t);
  std::string again;
  const auto back = parseIsoDateTime(text, again);
  if (!back || !(*back == *t)) __builtin_trap();
  return 0;
}
