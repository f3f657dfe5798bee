// PrefStore's backing in the browser: the page's localStorage, one item per key under the prefix
// "carpark/" ("i" + decimal for an int, "s" + text for a string). localStorage writes are
// synchronous: when a Write call returns, a reload of the page reads the value back. Storage
// that cannot be used at all (private mode, switched off) gives one message and a store in
// memory, as the desktop store does with an unusable file; a refused write (storage full) is
// kept by the store (PrefStore.cpp) and written with the next write the storage takes.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/PrefBackend.h"
#include "platform/PrefStore.h"

namespace cp {
namespace {

constexpr const char* kPrefix = "carpark/";

// 1 when the page may use localStorage (reading and writing a probe item works).
EM_JS(int, storage_usable, (), {
  try {
    var s = window.localStorage;
    s.setItem("carpark-probe", "1");
    s.removeItem("carpark-probe");
    return 1;
  } catch (e) {
    return 0;
  }
});

// Every item under `prefix` as a JSON object (malloc'd; the caller frees it).
EM_JS(char*, storage_load, (const char* prefix), {
  var p = UTF8ToString(prefix);
  var out = {};
  try {
    var s = window.localStorage;
    for (var i = 0; i < s.length; ++i) {
      var k = s.key(i);
      if (k !== null && k.startsWith(p)) out[k.substring(p.length)] = s.getItem(k);
    }
  } catch (e) {
  }
  var text = JSON.stringify(out);
  var n = lengthBytesUTF8(text) + 1;
  var mem = _malloc(n);
  stringToUTF8(text, mem, n);
  return mem;
});

// 1 when the item was stored.
EM_JS(int, storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, storage_remove, (const char* prefix, const char* key, int all), {
  try {
    var s = window.localStorage;
    var p = UTF8ToString(prefix);
    if (!all) {
      s.removeItem(p + UTF8ToString(key));
      return 1;
    }
    var doomed = [];
    for (var i = 0; i < s.length; ++i) {
      var k = s.key(i);
      if (k !== null && k.startsWith(p)) doomed.push(k);
    }
    doomed.forEach(function(k) { s.removeItem(k); });
    return 1;
  } catch (e) {
    return 0;
  }
});

// One item per key under kPrefix; localStorage keeps a write once setItem returns.
class LocalStorageBackend final : public PrefBackend {
 public:
  bool putInt(const std::string& key, std::int32_t value) override { return set(key, "i" + std::to_string(value)); }
  bool putString(const std::string& key, const std::string& value) override { return set(key, "s" + value); }
  bool remove(const std::string& key) override { return storage_remove(kPrefix, key.c_str(), 0) != 0; }
  bool removeAll() override { return storage_remove(kPrefix, "", 1) != 0; }
  std::string failure() const override { return "the browser's storage refused the write (full?)"; }

 private:
  static bool set(const std::string& key, const std::string& value) {
    const std::string item = kPrefix + key;
    return storage_set(item.c_str(), value.c_str()) != 0;
  }
};

}  // namespace

// The folder does not matter in the browser: the page's storage is the one place.
void PrefBacking::open(PrefStore& store, const std::filesystem::path&) {
  if (!storage_usable()) {
    store.fallbackReason_ = "the browser's storage is not available (private mode, full or switched off)";
    Log::error("PrefStore: " + store.fallbackReason_ + "; progress is kept in memory until the page closes");
    return;
  }
  store.file_ = std::string("localStorage:") + kPrefix;
  store.backend_ = std::make_unique<LocalStorageBackend>();
  char* raw = storage_load(kPrefix);
  const nlohmann::json items = nlohmann::json::parse(raw, nullptr, false);
  std::free(raw);
  if (!items.is_object()) return;
  for (const auto& [key, item] : items.items()) {
    const std::string v = item.is_string() ? item.get<std::string>() : std::string();
    PrefStore::Entry e;
    if (!v.empty() && v[0] == 's') {
      e.kind = PrefStore::Kind::String;
      e.sval = v.substr(1);
    } else if (!v.empty() && v[0] == 'i' && std::from_chars(v.data() + 1, v.data() + v.size(), e.ival).ec == std::errc() &&
               std::to_string(e.ival) == v.substr(1)) {
      e.kind = PrefStore::Kind::Int;
    } else {
      Log::error("PrefStore: the saved value of '" + key + "' in the browser's storage is damaged; it is ignored");
      continue;
    }
    store.cache_.emplace(key, std::move(e));
  }
}

}  // namespace cp
