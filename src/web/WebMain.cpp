// carpark in the browser: the page's address is the command line ("?drive&seed=11" is
// "--drive --seed 11"), the assets come from the page's data bundle, then the game. The game
// lives on after main returns: the page runs its frames.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

namespace {

// The query string without '?', decoded by the page (keys and values joined by '\n').
EM_JS(char*, page_arguments, (), {
  var out = [];
  new URLSearchParams(window.location.search).forEach(function(v, k) {
    out.push("--" + k);
    if (v !== "") out.push(v);
  });
  var text = out.join("\n");
  var n = lengthBytesUTF8(text) + 1;
  var mem = _malloc(n);
  stringToUTF8(text, mem, n);
  return mem;
});

std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < s.size()) {
    std::size_t to = s.find('\n', from);
    if (to == std::string::npos) to = s.size();
    out.push_back(s.substr(from, to - from));
    from = to + 1;
  }
  return out;
}

}  // namespace

int main() {
  char* raw = page_arguments();
  std::vector<std::string> args = splitLines(raw);
  std::free(raw);
  cp::ParseResult parsed = cp::parseOptions(args);
  // The bundle's folders: the page's address cannot move them.
  parsed.options.assetsDir = "/assets";
  parsed.options.dataDir = "/data";
  if (!parsed.error.empty() || parsed.options.headless || parsed.options.help || parsed.options.version ||
      !parsed.options.screenshotPath.empty() || parsed.options.runFor) {
    const std::string why = parsed.error.empty() ? "the page takes only --drive, --seed, --clock and --fps" : parsed.error;
    std::fprintf(stderr, "carpark: %s\n", why.c_str());
    return 2;
  }
  static cp::App* app = new cp::App(parsed.options);  // lives as long as the page
  return app->run();
}
