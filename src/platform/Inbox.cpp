/*
 * Works on the inbox through one directory descriptor, so names(), read() and rename() stay with
 * the folder that was opened even if its path is replaced later. A message passes through open(),
 * names(), read() and parseMessage(), and rename() then moves its file aside. Error texts from
 * read() and parseMessage() are phrases such as "bigger than 65536 bytes", which the caller puts
 * after the file name.
 */
#include "platform/Inbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/JsonText.h"

namespace cp::inbox {

bool parseMessage(std::string_view text, Message& out, std::string& error) {
  if (text.size() > kMaxMessageBytes) {
    error = "bigger than " + std::to_string(kMaxMessageBytes) + " bytes";
    return false;
  }
  nlohmann::json doc;
  if (!parseJsonText(text, doc, error, kMaxMessageDepth)) return false;
  if (!doc.is_object() || !doc.contains("from") || !doc["from"].is_string()) {
    error = "not a message ({\"from\": sender, \"body\": ...})";
    return false;
  }
  // `out` is first written here, so refused text leaves it unchanged.
  out.from = doc["from"].get<std::string>();
  out.body.clear();
  // A string body loses its quotes, so "5" and 5 both arrive as 5. For other values, the replace
  // handler keeps dump() from throwing on invalid UTF-8.
  if (auto b = doc.find("body"); b != doc.end())
    out.body = b->is_string() ? b->get<std::string>() : b->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return true;
}

bool Folder::open(const std::filesystem::path& dataDir, std::string& error) {
  error.clear();
  const std::string path = (dataDir / "inbox").string();
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ >= 0) return true;
  if (errno == ENOENT) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) error = path + " is a symbolic link; it is not read";
  else error = path + " cannot be opened as a folder (" + std::strerror(errno) + ")";
  return false;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> Folder::names(std::string_view suffix) const {
  std::vector<std::string> out;
  // closedir() also closes the descriptor given to fdopendir(), so the listing uses a duplicate
  // and `fd_` stays open for read() and rename().
  const int dup = fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
  if (dup < 0) return out;
  DIR* dir = ::fdopendir(dup);
  if (!dir) {
    ::close(dup);
    return out;
  }
  while (const dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    // With ".json", "a.json" matches, but "a.json.delivered" and a file named just ".json" do not.
    if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) out.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

bool Folder::read(const std::string& name, std::size_t limit, std::string& text, std::string& error) const {
  // Non-blocking, so a pipe named like a message cannot hang the frame.
  const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ELOOP ? "a symbolic link; it is not read" : std::string("cannot be opened (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  // Checks the opened descriptor, not the name, so the file examined is the one read.
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ok = false;
  } else if (ok && std::size_t(st.st_size) > limit) {
    error = "bigger than " + std::to_string(limit) + " bytes";
    ok = false;
  }
  if (ok) {
    text.clear();
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        ok = false;
        break;
      }
      if (n == 0) break;
      text.append(buf, std::size_t(n));
      // The size from fstat() can be out of date, so the limit is checked again after each block.
      // `text` may then hold part of the file, so use it only when the result is true.
      if (text.size() > limit) {  // grew while being read
        error = "bigger than " + std::to_string(limit) + " bytes";
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

bool Folder::rename(const std::string& from, const std::string& to, std::string& error) const {
  if (::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace cp::inbox
