// carpark: the command line, then the game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  cp::ParseResult parsed = cp::parseOptions(args);
  // A bad command line ends here with status 2, before an App is built.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "carpark: %s\nTry 'carpark --help'.\n", parsed.error.c_str());
    return 2;
  }
  // Help is tested first, so it wins when the version flag is set too.
  if (parsed.options.help) {
    std::fputs(cp::usageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("carpark %s\n", CARPARK_VERSION);
    return 0;
  }
  cp::App app(parsed.options);
  return app.run();
}
