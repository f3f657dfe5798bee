/*
 * Stores named byte blobs as files under one data folder or, while that folder is empty, in a map
 * in memory. write and read first pass the name through validName, then hold the one mutex for the
 * whole operation, so two calls in this process never work on the same temporary file at once.
 * setFolder picks the store for later calls and moves nothing from one to the other.
 */
#include "platform/SavedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace cp::SavedFile {

namespace fs = std::filesystem;

namespace {

struct State {
  std::mutex mutex;
  fs::path folder;
  // std::less<> lets read look up a string_view without building a string.
  std::map<std::string, Bytes, std::less<>> memory;
};
State& state() {
  static State s;
  return s;
}

// A name the game made: relative, plain parts only.
bool validName(std::string_view name, std::string& error) {
  // Runs before the name is joined to the folder, because joining an absolute path would drop the
  // folder and ".." would climb out of it. "replays/last.rpl" passes; "", "/a", "a/../b" and
  // "replays/" (its last part is empty) fail.
  const fs::path p{std::string(name)};
  bool ok = !name.empty() && p.is_relative();
  for (const fs::path& part : p)
    if (part.empty() || part == ".." || part == ".") ok = false;
  if (!ok) error = "\"" + std::string(name) + "\" is not a file name inside the data folder";
  return ok;
}

std::string reason() { return std::strerror(errno); }

bool writeAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes: if it takes 4 of 10, done becomes 4 and the next call
    // sends the other 6. A result of zero counts as failure, so the loop cannot spin.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

bool syncFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

void setFolder(const fs::path& dataDir) {
  std::lock_guard lock(state().mutex);
  state().folder = dataDir;
}

const fs::path& folder() { return state().folder; }

bool write(std::string_view name, const Bytes& bytes, std::string& error) {
  if (!validName(name, error)) return false;
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.folder.empty()) {
    s.memory[std::string(name)] = bytes;
    return true;
  }
  const fs::path target = s.folder / std::string(name);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot make " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  // Kept beside the target because rename cannot cross filesystems.
  const fs::path temp = target.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = "cannot write " + temp.string() + ": " + reason();
    return false;
  }
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // Taken before close and unlink, which may overwrite errno.
  const std::string why = written ? "" : reason();
  ::close(fd);
  // After a failed write or sync the rename is not tried, so the old file stays.
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    error = "cannot write " + target.string() + ": " + (written ? reason() : why);
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(target.parent_path());  // the rename is done; a failed folder sync loses nothing said
  return true;
}

bool read(std::string_view name, Bytes& out, std::size_t maxBytes, std::string& error, bool* missing) {
  if (missing) *missing = false;
  if (!validName(name, error)) return false;
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.folder.empty()) {
    auto it = s.memory.find(name);
    if (it == s.memory.end()) {
      if (missing) *missing = true;
      error = std::string(name) + " is not saved";
      return false;
    }
    out = it->second;
    return true;
  }
  const fs::path file = s.folder / std::string(name);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // Other failures, such as a refused permission, leave it false.
    if (missing) *missing = errno == ENOENT;
    error = "cannot read " + file.string() + ": " + reason();
    return false;
  }
  out.clear();
  std::uint8_t buffer[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + file.string() + ": " + reason();
      ok = false;
      break;
    }
    if (n == 0) break;
    // Checked before the append, so out never grows past maxBytes. With a limit of 20000, a first
    // chunk of 16384 fits and a second of 4000 fails, leaving the first in out.
    if (out.size() + std::size_t(n) > maxBytes) {
      error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
      ok = false;
      break;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return ok;
}

void clearMemory() {
  std::lock_guard lock(state().mutex);
  state().memory.clear();
}

}  // namespace cp::SavedFile
