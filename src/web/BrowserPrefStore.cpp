// PrefStore in the browser: the page's localStorage, one item per key under the prefix
// "carpark/" ("i" + decimal for an int, "s" + text for a string). localStorage writes are
// synchronous: when a Write call returns, a reload of the page reads the value back. When the
// storage refuses (private mode, storage full or switched off) the store logs one message and
// keeps the values in memory from then on, as the desktop store does with an unusable file.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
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

}  // namespace

PrefStore::PrefStore() = default;
PrefStore::PrefStore(const std::filesystem::path& dataDir) { reopen(dataDir); }
PrefStore::~PrefStore() = default;

PrefStore& PrefStore::instance() {
  static PrefStore store;
  return store;
}

PrefStore& PrefStore::open(const std::filesystem::path& dataDir) {
  instance().reopen(dataDir);
  return instance();
}

bool PrefStore::persistent() const { return !file_.empty(); }

void PrefStore::reopenInMemory() {
  cache_.clear();
  file_.clear();
}

// The folder does not matter in the browser: the page's storage is the one place.
void PrefStore::reopen(const std::filesystem::path&) {
  reopenInMemory();
  if (!storage_usable()) {
    Log::error("PrefStore: the browser's storage is not available (private mode, full or switched off); progress is kept in memory until the page closes");
    return;
  }
  file_ = std::string("localStorage:") + kPrefix;
  char* raw = storage_load(kPrefix);
  const nlohmann::json items = nlohmann::json::parse(raw, nullptr, false);
  std::free(raw);
  if (!items.is_object()) return;
  for (const auto& [key, item] : items.items()) {
    const std::string v = item.is_string() ? item.get<std::string>() : std::string();
    Entry e;
    if (!v.empty() && v[0] == 's') {
      e.kind = Kind::String;
      e.sval = v.substr(1);
    } else if (!v.empty() && v[0] == 'i' && std::from_chars(v.data() + 1, v.data() + v.size(), e.ival).ec == std::errc() &&
               std::to_string(e.ival) == v.substr(1)) {
      e.kind = Kind::Int;
    } else {
      Log::error("PrefStore: the saved value of '" + key + "' in the browser's storage is damaged; it is ignored");
      continue;
    }
    cache_.emplace(key, std::move(e));
  }
}

PrefStore::Entry& PrefStore::slot(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(std::string(key), Entry{}).first;
  return it->second;
}

void PrefStore::logWriteFailure(std::string_view what) const {
  Log::error("PrefStore: the browser's storage refused to " + std::string(what) +
             " (private mode or full); progress is kept in memory until the page closes");
}

int PrefStore::ReadInt(std::string_view key) const {
  auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == Kind::Int ? it->second.ival : 0;
}

std::string PrefStore::ReadString(std::string_view key) const {
  auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == Kind::String ? it->second.sval : std::string();
}

bool PrefStore::Contains(std::string_view key) const { return cache_.find(key) != cache_.end(); }

PrefStore::Kind PrefStore::kindOf(std::string_view key) const {
  auto it = cache_.find(key);
  return it != cache_.end() ? it->second.kind : Kind::None;
}

void PrefStore::WriteInt(std::string_view key, std::int32_t value) {
  Entry& e = slot(key);
  e.kind = Kind::Int;
  e.ival = value;
  e.sval.clear();
  if (!persistent()) return;
  if (!storage_set((kPrefix + std::string(key)).c_str(), ("i" + std::to_string(value)).c_str())) {
    logWriteFailure("save '" + std::string(key) + "'");
    file_.clear();
  }
}

void PrefStore::WriteString(std::string_view key, std::string_view value) {
  Entry& e = slot(key);
  e.kind = Kind::String;
  e.ival = 0;
  e.sval.assign(value);
  if (!persistent()) return;
  if (!storage_set((kPrefix + std::string(key)).c_str(), ("s" + std::string(value)).c_str())) {
    logWriteFailure("save '" + std::string(key) + "'");
    file_.clear();
  }
}

void PrefStore::Delete(std::string_view key) {
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
  if (!persistent()) return;
  if (!storage_remove(kPrefix, std::string(key).c_str(), 0)) {
    logWriteFailure("delete '" + std::string(key) + "'");
    file_.clear();
  }
}

void PrefStore::Clear() {
  cache_.clear();
  if (!persistent()) return;
  if (!storage_remove(kPrefix, "", 1)) {
    logWriteFailure("clear the preferences");
    file_.clear();
  }
}

}  // namespace cp
