// PrefStore in the browser: the page's localStorage, one item per key under the prefix
// "carpark/" ("i" + decimal for an int, "s" + text for a string). localStorage writes are
// synchronous: when a Write call returns, a reload of the page reads the value back. Storage
// that cannot be used at all (private mode, switched off) gives one message and a store in
// memory, as the desktop store does with an unusable file; a refused write (storage full) is
// kept in memory and written with the next write the storage takes.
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
  unsaved_.clear();
  clearPending_ = false;
  lastFailure_.clear();
  fallbackReason_.clear();
}

// The folder does not matter in the browser: the page's storage is the one place.
void PrefStore::reopen(const std::filesystem::path&) {
  reopenInMemory();
  if (!storage_usable()) {
    fallbackReason_ = "the browser's storage is not available (private mode, full or switched off)";
    Log::error("PrefStore: " + fallbackReason_ + "; progress is kept in memory until the page closes");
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

// A refused write (storage full) is counted and logged once per fault; the change stays in
// memory and is written with the next write that the storage takes.
void PrefStore::noteFailure() {
  ++failedWrites_;
  if (lastFailure_.empty())
    Log::error("PrefStore: the browser's storage refused a write (full?); changes stay in memory until it takes one again");
  lastFailure_ = "the browser's storage refused the write";
}

bool PrefStore::saveKey(const std::string& key) {
  const std::string item = kPrefix + key;
  auto it = cache_.find(key);
  if (it == cache_.end()) return storage_remove(kPrefix, key.c_str(), 0) != 0;
  const Entry& e = it->second;
  const std::string value = e.kind == Kind::Int ? "i" + std::to_string(e.ival) : "s" + e.sval;
  return storage_set(item.c_str(), value.c_str()) != 0;
}

void PrefStore::save(const std::string* key) {
  if (!persistent()) {
    // Kept in memory because the storage could not be used: no write reaches it.
    if (!fallbackReason_.empty()) {
      ++failedWrites_;
      lastFailure_ = fallbackReason_;
      if (key) unsaved_.insert(*key);
    }
    return;
  }
  bool ok = true;
  if (clearPending_) {
    ok = storage_remove(kPrefix, "", 1) != 0;
    if (ok) clearPending_ = false;
  }
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end();) {
    ok = saveKey(*it);
    if (ok) it = unsaved_.erase(it);
  }
  if (key) {
    if (ok) ok = saveKey(*key);
    if (!ok) unsaved_.insert(*key);
  }
  if (!ok) noteFailure();
  else lastFailure_.clear();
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
  const std::string k(key);
  save(&k);
}

void PrefStore::WriteString(std::string_view key, std::string_view value) {
  Entry& e = slot(key);
  e.kind = Kind::String;
  e.ival = 0;
  e.sval.assign(value);
  const std::string k(key);
  save(&k);
}

void PrefStore::Delete(std::string_view key) {
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
  const std::string k(key);
  save(&k);
}

void PrefStore::Clear() {
  cache_.clear();
  unsaved_.clear();
  clearPending_ = true;
  save(nullptr);
}

}  // namespace cp
