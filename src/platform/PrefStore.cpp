// The store's cache and its write-through: every change goes into the cache, then to the
// backing; a change the backing refused waits in `unsaved_` and goes first with the next write.
// The backing itself is the platform's (PrefBackend.h).
#include "platform/PrefStore.h"

#include "engine/Log.h"
#include "platform/PrefBackend.h"

namespace cp {

PrefStore::PrefStore() = default;

PrefStore::PrefStore(const std::filesystem::path& dataDir) { reopen(dataDir); }

PrefStore::~PrefStore() = default;

bool PrefStore::persistent() const { return backend_ != nullptr; }

PrefStore& PrefStore::instance() {
  static PrefStore store;
  return store;
}

PrefStore& PrefStore::open(const std::filesystem::path& dataDir) {
  instance().reopen(dataDir);
  return instance();
}

void PrefStore::reopenInMemory() {
  backend_.reset();
  cache_.clear();
  file_.clear();
  unsaved_.clear();
  clearPending_ = false;
  lastFailure_.clear();
  fallbackReason_.clear();
}

void PrefStore::reopen(const std::filesystem::path& dataDir) {
  reopenInMemory();
  PrefBacking::open(*this, dataDir);
}

PrefStore::Entry& PrefStore::slot(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(std::string(key), Entry{}).first;
  return it->second;
}

bool PrefStore::saveKey(const std::string& key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return backend_->remove(key);
  if (it->second.kind == Kind::Int) return backend_->putInt(key, it->second.ival);
  return backend_->putString(key, it->second.sval);
}

void PrefStore::save(const std::string* key) {
  if (!backend_) {
    // Kept in memory because the backing could not be used: no write reaches it.
    if (!fallbackReason_.empty()) {
      ++failedWrites_;
      lastFailure_ = fallbackReason_;
      if (key) unsaved_.insert(*key);
    }
    return;
  }
  bool ok = true;
  if (clearPending_) {
    ok = backend_->removeAll();
    if (ok) clearPending_ = false;
  }
  // The changes that failed earlier go first, so a success leaves the backing as the cache is.
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end();) {
    if (key && *it == *key) {
      ++it;
    } else if (saveKey(*it)) {
      it = unsaved_.erase(it);
    } else {
      ok = false;
    }
  }
  if (ok && key) ok = saveKey(*key);
  if (ok) {
    if (key) unsaved_.erase(*key);
    if (!lastFailure_.empty()) {
      Log::info("PrefStore: saving to " + file_.string() + " works again; every change is saved");
      lastFailure_.clear();
    }
    return;
  }
  if (key) unsaved_.insert(*key);
  noteFailure();
}

void PrefStore::noteFailure() {
  const std::string reason = backend_->failure();
  ++failedWrites_;
  // One line per fault, not per write: a full disk would otherwise log every frame.
  if (lastFailure_.empty())
    Log::error("PrefStore: cannot save to " + file_.string() + ": " + reason +
               "; changes hold in memory and are saved with the next write that succeeds");
  lastFailure_ = reason;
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
  if (observer_) observer_({Change::Op::WriteInt, key, value, {}});
  const std::string k(key);
  save(&k);
}

void PrefStore::WriteString(std::string_view key, std::string_view value) {
  Entry& e = slot(key);
  e.kind = Kind::String;
  e.ival = 0;
  e.sval.assign(value);
  if (observer_) observer_({Change::Op::WriteString, key, 0, value});
  const std::string k(key);
  save(&k);
}

void PrefStore::Delete(std::string_view key) {
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
  if (observer_) observer_({Change::Op::Delete, key, 0, {}});
  // Deleted in the backing even when this store never loaded the key: another process may have
  // written it since.
  const std::string k(key);
  save(&k);
}

void PrefStore::Clear() {
  cache_.clear();
  if (observer_) observer_({Change::Op::Clear, {}, 0, {}});
  unsaved_.clear();
  if (!backend_) return;
  clearPending_ = true;
  save(nullptr);
}

}  // namespace cp
