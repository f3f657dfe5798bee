#pragma once
// The push inbox on disk, read as untrusted input: inbox/ inside the data folder holds the
// registration token (inbox/token) and one message per *.json file. Whatever put the files
// there may also have put symbolic links, folders, pipes or huge files: the inbox folder and its
// files are opened without following links, only regular files are read, sizes and nesting are
// limited, and every rename stays inside the opened folder.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cp::inbox {

constexpr std::size_t kMaxMessageBytes = 64 * 1024;
constexpr std::size_t kMaxTokenBytes = 4 * 1024;
constexpr std::size_t kMaxMessageDepth = 32;

struct Message {
  std::string from;
  std::string body;  // the JSON of "body", as text ("" when there is none; a string as itself)
};

// Reads one message's text: {"from": sender, "body": anything}. False with `error` when it is
// bigger than kMaxMessageBytes, not JSON, nested deeper than kMaxMessageDepth or no message.
bool parseMessage(std::string_view text, Message& out, std::string& error);

// An open inbox folder (never a link); every name is a plain file name inside it.
class Folder {
 public:
  // Opens `dataDir`/inbox; false (and no error) when there is none, false with `error` when it
  // is a link or no folder.
  bool open(const std::filesystem::path& dataDir, std::string& error);
  ~Folder();
  Folder() = default;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Names of the entries ending in `suffix`, sorted.
  std::vector<std::string> names(std::string_view suffix) const;
  // The whole text of the regular file `name` when it holds at most `limit` bytes; false with
  // `error` for a link, anything but a regular file, or a bigger file (it is not read then).
  bool read(const std::string& name, std::size_t limit, std::string& text, std::string& error) const;
  // Renames `from` to `to` inside the folder.
  bool rename(const std::string& from, const std::string& to, std::string& error) const;

 private:
  int fd_ = -1;
};

}  // namespace cp::inbox
