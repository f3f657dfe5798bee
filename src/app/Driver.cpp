/*
 * Turns one line of JSON into one line of answer. `handle` parses the text and passes the object
 * to `run`, which looks the command up in the table from `commands`, checks its fields and calls
 * the row's handler. Handlers share one `DriverContext`, which outlives the single command, so
 * what one sets there is seen by later ones. A bad command travels back as an exception and
 * becomes an error answer in `handle`.
 */
#include "app/Driver.h"

#include <algorithm>

#include "app/DriverCommands.h"
#include "engine/JsonText.h"
#include "platform/PrefStore.h"

namespace cp {

using nlohmann::json;

// Built once, on the first call. A row's fields are those the command accepts, not those it
// requires: a handler insists on a field by reading it with `need` or its typed variants. Names
// must be unique, since the lookup stops at the first match.
const std::vector<DriverCommand>& Driver::commands() {
  static const std::vector<DriverCommand> table = {
      {"scene", {}, sceneCommand},
      {"advance", {"seconds"}, advanceCommand},
      {"frames", {"count"}, framesCommand},
      {"call", {"target", "arg"}, callCommand},
      {"get", {"path"}, getCommand},
      {"set", {"path", "value"}, setCommand},
      {"active", {"path"}, activeCommand},
      {"text", {"path"}, textCommand},
      {"click", {"path"}, clickCommand},
      {"pose", {"path"}, poseCommand},
      {"find", {"tag", "name", "type"}, findCommand},
      {"rect", {"path"}, rectCommand},
      {"window", {"w", "h"}, windowCommand},
      {"layout", {}, layoutCommand},
      {"children", {"path"}, childrenCommand},
      {"pref", {"key"}, prefCommand},
      {"setpref", {"key", "value"}, setprefCommand},
      {"delpref", {"key"}, delprefCommand},
      {"haspref", {"key"}, hasprefCommand},
      {"input", {"throttle", "brake", "steer", "handbrake", "gear"}, inputCommand},
      {"teleport", {"x", "z", "yaw"}, teleportCommand},
      {"ads", {"interstitialReady", "rewardedReady", "rewardedOutcome"}, adsCommand},
      {"events", {}, eventsCommand},
      {"log", {"from"}, logCommand},
      {"urls", {}, urlsCommand},
      {"screenshot", {"path"}, screenshotCommand},
      {"stats", {}, statsCommand},
      {"quit", {}, quitCommand},
      // Added for scripts that play whole levels and check what a player would see and hear.
      {"shape", {"path"}, shapeCommand},
      {"contacts", {"since"}, contactsCommand},
      {"time", {}, timeCommand},
      {"audio", {}, audioCommand},
      {"key", {"key", "action"}, keyCommand},
      {"pointer", {"action", "x", "y"}, pointerCommand},
      {"touch", {"finger", "action", "x", "y"}, touchCommand},
      {"prefwrites", {"from"}, prefwritesCommand},
  };
  return table;
}

// `context_` keeps a reference to the member `hooks_`, not to the moved-from parameter, so
// `hooks_` must stay declared before `context_` in the class.
Driver::Driver(Engine& engine, DriverHooks hooks, int fps)
    : hooks_(std::move(hooks)), context_{engine, hooks_, fps} {}

namespace {

json run(DriverContext& ctx, const json& cmd) {
  const std::string name = needString(cmd, "cmd");
  const auto& table = Driver::commands();
  auto row = std::find_if(table.begin(), table.end(), [&](const DriverCommand& c) { return c.name == name; });
  if (row == table.end()) fail("unknown command \"" + name + "\"");
  // Checked before the handler runs, so a misspelled optional field is refused instead of passed
  // over. {"cmd":"pref","kye":"a"} answers: pref: unknown field "kye" (it takes "key").
  for (const auto& [key, value] : cmd.items()) {
    if (key == "cmd" || std::find(row->fields.begin(), row->fields.end(), key) != row->fields.end()) continue;
    std::string known;
    for (std::string_view f : row->fields) known += (known.empty() ? "\"" : ", \"") + std::string(f) + "\"";
    fail(name + ": unknown field \"" + key + "\" (" + (known.empty() ? "it takes no fields" : "it takes " + known) + ")");
  }
  return row->handler(ctx, cmd);
}

}  // namespace

std::string Driver::handle(const std::string& line) {
  json answer;
  const PrefStore& store = PrefStore::instance();
  // The store's failure count runs on across commands. Comparing it with this snapshot keeps an
  // earlier command's failure from being blamed on this one.
  const std::uint64_t failedBefore = store.failedWrites();
  try {
    json cmd;
    std::string why;
    if (!parseJsonText(line, cmd, why)) fail("bad command: " + why);
    if (!cmd.is_object()) fail("a command is a JSON object");
    // If `run` throws, this assignment never happens and a catch block fills the answer, but
    // whatever the handler did before throwing stays done.
    answer = {{"ok", true}, {"value", run(context_, cmd)}};
    // Whatever the command wrote (a preference, a purchase in a frame it ran) must have reached
    // the disk, at the latest with a later write of the same command; the value itself stays
    // readable from memory.
    if (store.failedWrites() != failedBefore && store.unsavedCount() > 0) answer = {{"ok", false}, {"error", "not saved: " + store.lastFailure()}};
  } catch (const DriverCommandError& e) {
    answer = {{"ok", false}, {"error", e.text}};
  } catch (const json::exception& e) {
    // Reached when JSON access itself throws, for instance on a value of an unexpected type.
    answer = {{"ok", false}, {"error", std::string("bad command: ") + e.what()}};
  }
  // An indent of -1 keeps the answer on one line, and newlines inside strings come out escaped.
  // Invalid UTF-8 is replaced because `dump` would otherwise throw, and this call lies outside the
  // try block.
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace cp
