#pragma once
// Where attempts are kept in the data folder: replays/last.rpl (the latest attempt of any level)
// and replays/best-MODE-LEVEL.rpl (the best graded park of each level). Files are replaced
// whole and safely (platform/SavedFile.h); a missing file is no event, a damaged one is one
// error line naming the file and what is wrong.
#include <string>

#include "game/aids/RunRecord.h"

namespace cp::ReplayFiles {

inline constexpr const char* kLast = "replays/last.rpl";
std::string bestName(int mode, int level);

// False with one error line when the file could not be written.
bool save(const std::string& name, const RunRecord& run);

enum class Loaded { Ok, Missing, Damaged };
// Damaged also logs one line: "replay: FILE: WHAT; WHAT_FOR" (`whatFor` says what goes without it).
Loaded load(const std::string& name, RunRecord& out, const char* whatFor);

}  // namespace cp::ReplayFiles
