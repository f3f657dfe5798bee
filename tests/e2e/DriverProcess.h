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
#include <string_view>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace cp::test {

class DriverProcess {
 public:
  // Starts `carpark --headless --drive` (or `carpark --drive` in a window) with these extra arguments.
  // `environment` entries ("NAME=value") are added to the child's environment.
  explicit DriverProcess(std::vector<std::string> extraArgs, bool windowed = false, std::vector<std::string> environment = {})
      : DriverProcess(CARPARK_BINARY, std::move(extraArgs), windowed, std::move(environment)) {}
  // The same with another copy of the binary (an installed one).
  DriverProcess(const std::string& binary, std::vector<std::string> extraArgs, bool windowed = false,
                std::vector<std::string> environment = {}) {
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
    // `environment` replaces inherited entries of the same name.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      bool replaced = false;
      for (const auto& mine : environment)
        replaced = replaced || entry.substr(0, entry.find('=') + 1) == std::string_view(mine).substr(0, mine.find('=') + 1);
      if (!replaced) envp.push_back(*e);
    }
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0)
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
  // Pipelined use (many commands in flight, as a burst): writes one line without waiting, and
  // reads the next answer; false when the process has gone.
  void writeLine(const std::string& line) {
    std::fprintf(toChild_, "%s\n", line.c_str());
    std::fflush(toChild_);
  }
  bool readAnswer(nlohmann::json& answer) {
    std::string text;
    int c;
    while ((c = std::fgetc(fromChild_)) != EOF && c != '\n') text += char(c);
    if (text.empty()) return false;
    answer = nlohmann::json::parse(text);
    return true;
  }
  // Kills the process on the spot (as a crash or a power button would) and reaps it.
  void killNow() {
    if (pid_ <= 0 || exited_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    exited_ = true;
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
