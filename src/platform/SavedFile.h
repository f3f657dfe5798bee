#pragma once
// Small saved files in the data folder (replays and the like), written so that a crash or a full
// disk never leaves a half-written file under the real name: the bytes go to a temporary file in
// the same folder, are synced, and then renamed over the old file (and the folder is synced).
//
// Names are relative to the data folder and made by the game itself ("replays/last.rpl"); a
// name with "..", an absolute path or an empty part is refused. Without a data folder (no
// --data-dir and no home, or a test) the files live in memory for the life of the process.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cp::SavedFile {

using Bytes = std::vector<std::uint8_t>;

// Where the files go from now on; an empty path keeps them in memory.
void setFolder(const std::filesystem::path& dataDir);
const std::filesystem::path& folder();

// Replaces `name` with `bytes`. False with `error` (the file and the reason) when it failed;
// the old file, if any, is then still there unchanged.
bool write(std::string_view name, const Bytes& bytes, std::string& error);

// Reads `name` whole, up to `maxBytes`. False with `error` when it is missing, unreadable or
// larger (`missing` tells a file that is not there from one that failed).
bool read(std::string_view name, Bytes& out, std::size_t maxBytes, std::string& error, bool* missing = nullptr);

// Forgets every file held in memory (tests).
void clearMemory();

}  // namespace cp::SavedFile
