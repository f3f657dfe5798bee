#pragma once
// Runs the real carpark binary once to its end (no driver), for tests of how a run ends: its
// exit status and what it wrote on standard error.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace cp::test {

struct RunResult {
  int status = -1;  // the exit status; -1 when the process died of a signal
  std::string errors;
};

inline RunResult runCarparkOnce(std::vector<std::string> extraArgs) {
  TempDir logDir;
  const std::string errFile = (logDir.path() / "stderr.txt").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = {CARPARK_BINARY};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, CARPARK_BINARY, &fa, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("could not start " CARPARK_BINARY);
  posix_spawn_file_actions_destroy(&fa);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  r.errors = text.str();
  return r;
}

}  // namespace cp::test
