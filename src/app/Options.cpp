/*
 * Turns the command line into an Options value, or into an error text for the first argument that
 * is wrong. One pass over the arguments compares each with the known names, and options with a
 * value take the next argument and check it with the small parsers at the top. Nothing is printed
 * or carried out here: help and version only set flags, and the usage text is handed back as a
 * string.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace cp {
namespace {

// Accepts a decimal number only if it fills the whole string and lies within lo and hi, both
// included. `out` may already hold a refused number when this returns false, so callers must go by
// the result.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The end test refuses trailing text such as "60fps", where from_chars stops after 60 without an
  // error. An empty string or a leading plus sign or space fails in from_chars itself.
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

bool parseSeconds(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    // stof stops quietly at the first foreign character, so "5s" is caught by comparing the length
    // used. It also reads "inf" and "nan", which the finite test turns away.
    return used == s.size() && std::isfinite(out) && out >= 0.f;
  } catch (...) {
    // stof throws when there is no number at all or it is beyond float range; both count as a
    // plain refusal.
    return false;
  }
}

}  // namespace

bool parseWindowSize(const std::string& s, glm::ivec2& out) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  // Splits at the first x, so "1920x1080" gives 1920 and 1080, while "1920x1080x2" fails because
  // "1080x2" is not a number. `out` is written only once both sides have passed.
  if (!parseInt(s.substr(0, x), kMinWindow, kMaxWindow, w) || !parseInt(s.substr(x + 1), kMinWindow, kMaxWindow, h)) return false;
  out = {int(w), int(h)};
  return true;
}

std::string usageText() {
  return
      "usage: carpark [options]\n"
      "\n"
      "  --headless               run without a window (no video or audio)\n"
      "  --drive                  read automation commands (JSON lines) on standard input\n"
      "  --data-dir DIR           folder for saved progress and settings\n"
      "                           (default $XDG_DATA_HOME/carpark or ~/.local/share/carpark)\n"
      "  --assets DIR             folder with the game's assets (default: next to the binary)\n"
      "  --seed N                 seed of the random source (default: from the clock)\n"
      "  --clock ISO-8601         start the device clock at this time, e.g. 2026-12-23T08:00:00+01:00\n"
      "  --fps N                  frame rate of headless and driven runs (default 60)\n"
      "  --run-for SECONDS        headless: stop after this much game time\n"
      "  --window WxH             window size in pixels, e.g. 1920x1080 (headless: the virtual\n"
      "                           window the UI lays out in; default 1280x720)\n"
      "  --screenshot PATH        write a PNG of the window, then exit\n"
      "  --screenshot-after SECS  when to take it (unscaled seconds after the first frame)\n"
      "  --help                   show this text\n"
      "  --version                show the version\n";
}

// An empty `error` means success. On an error the options read so far stay in the result, and an
// option given twice keeps its last value.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = "option " + a + " needs a value";
        return false;
      }
      // Moves the loop's own index on, so the value is not read as an option afterwards. It is
      // taken whatever it looks like: "--data-dir --headless" names a folder called "--headless".
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a wrong argument further along still gives an error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--drive") {
      o.drive = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
      if (o.dataDir.empty()) { r.error = "--data-dir needs a folder"; return r; }
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return r;
      if (o.assetsDir.empty()) { r.error = "--assets needs a folder"; return r; }
    } else if (a == "--seed") {
      if (!value(v)) return r;
      long long n = 0;
      if (!parseInt(v, 0, 4294967295LL, n)) { r.error = "--seed: '" + v + "' is not a number from 0 to 4294967295"; return r; }
      // The upper limit is the largest 32-bit unsigned number, so the cast keeps the seed whole.
      o.seed = unsigned(n);
    } else if (a == "--clock") {
      // The time is kept as text and not checked here.
      if (!value(o.clock)) return r;
    } else if (a == "--fps") {
      if (!value(v)) return r;
      long long n = 0;
      if (!parseInt(v, 1, 1000, n)) { r.error = "--fps: '" + v + "' is not a whole number from 1 to 1000"; return r; }
      o.fps = int(n);
    } else if (a == "--run-for") {
      if (!value(v)) return r;
      float s = 0;
      if (!parseSeconds(v, s)) { r.error = "--run-for: '" + v + "' is not a number of seconds"; return r; }
      o.runFor = s;
    } else if (a == "--window") {
      if (!value(v)) return r;
      if (!parseWindowSize(v, o.window)) {
        r.error = "--window: '" + v + "' is not WIDTHxHEIGHT with each from " + std::to_string(kMinWindow) + " to " +
                  std::to_string(kMaxWindow) + " pixels";
        return r;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshotPath)) return r;
    } else if (a == "--screenshot-after") {
      if (!value(v)) return r;
      if (!parseSeconds(v, o.screenshotAfter)) { r.error = "--screenshot-after: '" + v + "' is not a number of seconds"; return r; }
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // Tested after the loop because the two options may come in either order.
  if (o.headless && !o.screenshotPath.empty()) r.error = "--screenshot needs a window; it cannot be used with --headless";
  return r;
}

}  // namespace cp
