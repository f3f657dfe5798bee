// The driver's commands on the saved preferences.
#include <cstdint>

#include "app/DriverCommands.h"
#include "platform/PrefStore.h"

namespace cp {

using nlohmann::json;

json prefCommand(DriverContext&, const json& cmd) {
  const std::string key = needString(cmd, "key");
  PrefStore& store = PrefStore::instance();
  if (store.kindOf(key) == PrefStore::Kind::String) return store.ReadString(key);
  return store.ReadInt(key);
}

json hasprefCommand(DriverContext&, const json& cmd) { return PrefStore::instance().Contains(needString(cmd, "key")); }

json delprefCommand(DriverContext&, const json& cmd) {
  PrefStore::instance().Delete(needString(cmd, "key"));
  return nullptr;
}

json setprefCommand(DriverContext&, const json& cmd) {
  const std::string key = needString(cmd, "key");
  PrefStore& store = PrefStore::instance();
  const json& v = need(cmd, "value");
  if (v.is_number_integer()) {
    auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) fail("value out of the 32-bit range");
    store.WriteInt(key, int(n));
  } else if (v.is_string()) {
    store.WriteString(key, v.get<std::string>());
  } else {
    fail("\"value\" must be an integer or a string");
  }
  return nullptr;
}

}  // namespace cp
