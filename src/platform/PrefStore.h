#pragma once
// The persistent preference store: 32-bit integers and strings under string keys.
//
// Every write goes straight to the platform's backing (PrefBackend.h: on the desktop an SQLite
// file, prefs.sqlite in the data folder; in the browser the page's storage) and into an
// in-memory cache; reads only ever look at the cache. A write has reached the operating system
// when the call returns, so it survives the game crashing or being killed right after.
//
// Ints and strings share one key namespace: writing a key replaces whatever it held, of either
// kind. ReadInt of a key holding a string reads 0, ReadString of a key holding an int reads "".
//
// Main thread only: the store has no lock of its own (the game reads and writes from the main
// thread only, and a lock would double the cost of a read).
//
// Two processes may share a data folder without damaging the file; for each key the later
// writer wins. Each store loads the file once when it opens, so it does not see another
// process's writes until it is opened again.
//
// A write that fails (full disk, I/O error, a lock another process holds) logs one line for the
// fault, not one per write; the change stays in memory and goes to the file with the next write
// that succeeds.
//
// When the file is damaged (also: cut to a few bytes) it is moved aside (prefs.sqlite.damaged-<UTC time>) and the store
// starts empty; when the folder or file cannot be used at all the store keeps working in memory
// until the game closes. Either case logs one error line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cp {

class PrefBackend;

class PrefStore {
 public:
  enum class Kind { None, Int, String };

  // An empty store that keeps everything in memory.
  PrefStore();
  // The store of `dataDir`/prefs.sqlite; the folder is created if missing.
  explicit PrefStore(const std::filesystem::path& dataDir);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The process-wide store the game uses. In memory until open() points it at a folder.
  static PrefStore& instance();
  // Points instance() at `dataDir`; references to instance() stay valid.
  static PrefStore& open(const std::filesystem::path& dataDir);

  int ReadInt(std::string_view key) const;
  void WriteInt(std::string_view key, std::int32_t value);
  std::string ReadString(std::string_view key) const;
  void WriteString(std::string_view key, std::string_view value);
  bool Contains(std::string_view key) const;
  void Delete(std::string_view key);
  void Clear();

  // What `key` holds (for the automation driver, which does not know a key's kind).
  Kind kindOf(std::string_view key) const;

  // One change, as the write observer hears it: WriteInt / WriteString (with the value),
  // Delete (the key) or Clear.
  struct Change {
    enum class Op { WriteInt, WriteString, Delete, Clear };
    Op op;
    std::string_view key;
    std::int32_t intValue = 0;
    std::string_view stringValue;
  };
  // Called after every change, in order (the automation driver keeps a journal of them); an
  // empty function stops it. The views are only valid during the call.
  void setChangeObserver(std::function<void(const Change&)> observer) { observer_ = std::move(observer); }
  std::size_t size() const { return cache_.size(); }

  // Drops the current backing and loads `dataDir`/prefs.sqlite (or goes empty and in memory).
  void reopen(const std::filesystem::path& dataDir);
  void reopenInMemory();

  // False when the values live only in memory (by choice or because the file was unusable).
  bool persistent() const;
  // The database file (in the browser: the storage's key prefix); empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }

  // Writes that did not reach the file (full disk, I/O error, a lock held too long, a file that
  // could not be used at all so the store keeps to memory), counted
  // over the store's life; a caller compares it before and after its writes. Such a change stays
  // readable from memory and is written with the next write that succeeds.
  std::uint64_t failedWrites() const { return failedWrites_; }
  // Why the latest write failed; "" once a write succeeds again.
  const std::string& lastFailure() const { return lastFailure_; }
  // Changes waiting for a write that succeeds.
  std::size_t unsavedCount() const { return unsaved_.size() + (clearPending_ ? 1 : 0); }

  static constexpr const char* kFileName = "prefs.sqlite";

 private:
  struct Entry {
    Kind kind = Kind::None;
    std::int32_t ival = 0;
    std::string sval;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  // The platform's opening of the backing is a friend: it loads cache_ and sets backend_ (or
  // fallbackReason_ when the store keeps to memory).
  friend struct PrefBacking;
  Entry& slot(std::string_view key);
  // Writes the cache's state of `key` (a delete when it is gone).
  bool saveKey(const std::string& key);
  // Writes what failed before, then `key` (none when null); a failure keeps it for the next write.
  void save(const std::string* key);
  void noteFailure();

  Cache cache_;
  std::filesystem::path file_;
  std::unique_ptr<PrefBackend> backend_;  // null: in memory
  std::function<void(const Change&)> observer_;
  std::set<std::string> unsaved_;  // keys whose last change did not reach the file
  bool clearPending_ = false;      // a Clear that did not reach the file
  std::uint64_t failedWrites_ = 0;
  std::string lastFailure_;
  std::string fallbackReason_;  // why a store meant for a file keeps to memory ("" by choice)
};

}  // namespace cp
