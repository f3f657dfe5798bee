#pragma once
// Where a PrefStore's values are kept: the desktop's SQLite file (PrefStoreSqlite.cpp) or the
// browser's storage (src/web/BrowserPrefStore.cpp). The store keeps the cache, the changes that
// did not reach the backing and the one message per fault (PrefStore.cpp); a backend only
// writes, and says whether the write was kept.
#include <cstdint>
#include <filesystem>
#include <string>

namespace cp {

class PrefStore;

class PrefBackend {
 public:
  virtual ~PrefBackend() = default;
  // True once the change is kept (it survives the game being killed right after).
  virtual bool putInt(const std::string& key, std::int32_t value) = 0;
  virtual bool putString(const std::string& key, const std::string& value) = 0;
  virtual bool remove(const std::string& key) = 0;
  virtual bool removeAll() = 0;
  // Why the latest write failed.
  virtual std::string failure() const = 0;
};

// The platform's opening of a store's backing, one definition per platform: loads what
// `dataDir`'s backing holds into the (empty, in-memory) store and gives it its backend, or
// leaves it in memory with the reason (said once in the log).
struct PrefBacking {
  static void open(PrefStore& store, const std::filesystem::path& dataDir);
};

}  // namespace cp
