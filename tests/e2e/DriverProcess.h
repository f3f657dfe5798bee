#pragma once
// Runs the real carpark binary with --drive and talks to it over pipes, for end-to-end tests.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace cp::test {

class DriverProcess {
 public:
  // Starts `carpark --headless --drive` (or `carpark --drive` in a window) with these extra arguments.
  explicit DriverProcess(std::vector<std::string> extraArgs, bool windowed = false)
      : DriverProcess(CARPARK_BINARY, std::move(extraArgs), windowed) {}
  // The same with another copy of the binary (an installed one).
  DriverProcess(const std::string& binary, std::vector<std::string> extraArgs, bool windowed = false) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args = {binary, "--drive"};
    if (!windowed) args.insert(args.begin() + 1, "--headless");
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), &fa, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("could not start " + binary);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    toChild_ = fdopen(in[1], "w");
    fromChild_ = fdopen(out[0], "r");
  }
  ~DriverProcess() {
    if (toChild_) std::fclose(toChild_);
    if (fromChild_) std::fclose(fromChild_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Sends one command and returns the parsed answer line.
  nlohmann::json send(const nlohmann::json& cmd) { return sendLine(cmd.dump()); }
  nlohmann::json sendLine(const std::string& line) {
    std::fprintf(toChild_, "%s\n", line.c_str());
    std::fflush(toChild_);
    std::string answer;
    int c;
    while ((c = std::fgetc(fromChild_)) != EOF && c != '\n') answer += char(c);
    if (answer.empty()) throw std::runtime_error("no answer to " + line);
    return nlohmann::json::parse(answer);
  }
  // The value of a command that must succeed.
  nlohmann::json value(const nlohmann::json& cmd) {
    nlohmann::json a = send(cmd);
    if (!a.value("ok", false)) throw std::runtime_error(cmd.dump() + " failed: " + a.dump());
    return a["value"];
  }
  // Waits for the process to end; its exit status.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  std::FILE* toChild_ = nullptr;
  std::FILE* fromChild_ = nullptr;
};


}  // namespace cp::test
