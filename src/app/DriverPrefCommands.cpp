// The driver's commands on the saved preferences.
#include <cstdint>

#include <cmath>

#include "app/DriverCommands.h"
#include "app/PrefJournal.h"
#include "platform/PrefStore.h"

namespace cp {

using nlohmann::json;

// The stored kind picks the JSON type of the answer: a String goes out as text, and a key of any
// other kind is read through ReadInt.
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
    // An unsigned JSON number above the signed range must not wrap to a negative one.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::uint64_t(INT32_MAX)
                               : (v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX))
      fail("value out of the 32-bit range");
    // Both range checks have passed, so the cast keeps the number exactly: 2147483647 is stored as
    // it is, while 2147483648 has already failed.
    store.WriteInt(key, std::int32_t(v.get<std::int64_t>()));
  } else if (v.is_string()) {
    store.WriteString(key, v.get<std::string>());
  } else {
    fail("\"value\" must be an integer or a string");
  }
  return nullptr;
}

// The journal is an optional hook, so its presence is checked before it is dereferenced.
json prefwritesCommand(DriverContext& ctx, const json& cmd) {
  if (!ctx.hooks.prefJournal) fail("no preference journal in this run");
  const PrefJournal& journal = *ctx.hooks.prefJournal;
  std::size_t from = 0;
  if (cmd.contains("from")) {
    const double f = needNumber(cmd, "from");
    if (f < 0 || f != std::floor(f)) fail("\"from\" must be an entry index (0 or more)");
    from = std::size_t(f);
  }
  json out = json::array();
  // Entries carry the journal's own numbering, which need not begin at 0. With firstIndex() 10 and
  // "from" 12, the entries 10 and 11 are passed over and the first one answered has index 12, so a
  // caller can go on from its last index plus one.
  std::size_t index = journal.firstIndex();
  for (const PrefJournal::Entry& e : journal.entries()) {
    if (index >= from) {
      json j = {{"index", index}, {"frame", e.frame}, {"key", e.key}};
      using Op = PrefStore::Change::Op;
      switch (e.op) {
        case Op::WriteInt: j["op"] = "set"; j["value"] = e.intValue; break;
        case Op::WriteString: j["op"] = "set"; j["value"] = e.stringValue; break;
        case Op::Delete: j["op"] = "delete"; break;
        // A clear concerns no single key, so the key set above is taken out again.
        case Op::Clear: j["op"] = "clear"; j.erase("key"); break;
      }
      out.push_back(std::move(j));
    }
    // Counts the passed-over entries too; otherwise the numbers of the later ones would shift.
    ++index;
  }
  return out;
}

}  // namespace cp
