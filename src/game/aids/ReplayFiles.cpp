/*
 * Writes run records to named files and reads them back through the encoder and decoder. Failures
 * come back as a result value, and all but a missing file are logged here.
 */
#include "game/aids/ReplayFiles.h"

#include "engine/Log.h"
#include "platform/SavedFile.h"

namespace cp::ReplayFiles {

std::string bestName(int mode, int level) {
  return "replays/best-" + std::to_string(mode) + "-" + std::to_string(level) + ".rpl";
}

bool save(const std::string& name, const RunRecord& run) {
  std::string error;
  if (SavedFile::write(name, encodeRun(run), error)) return true;
  Log::error("replay: " + error + "; the attempt is not kept");
  return false;
}

Loaded load(const std::string& name, RunRecord& out, const char* whatFor) {
  SavedFile::Bytes bytes;
  std::string error;
  bool missing = false;
  if (!SavedFile::read(name, bytes, RunRecord::kMaxFileBytes, error, &missing)) {
    // Returned without a log line, because only the caller knows whether the file should have
    // existed.
    if (missing) return Loaded::Missing;
    Log::error("replay: " + error + "; " + whatFor);
    return Loaded::Damaged;
  }
  // The file could be read but its contents may still be bad; out is meant for use only after Ok.
  if (!decodeRun(bytes, out, error)) {
    Log::error("replay: " + name + ": " + error + "; " + whatFor);
    return Loaded::Damaged;
  }
  return Loaded::Ok;
}

}  // namespace cp::ReplayFiles
