// The address opener in the browser: a new tab, never this one (the game keeps running).
#include <emscripten/emscripten.h>

#include "platform/DesktopOpen.h"

namespace cp {
namespace {

// Only web and mail addresses: a "javascript:" or "data:" address would run in the page.
EM_JS(int, open_tab, (const char* url), {
  var u = UTF8ToString(url);
  if (!/^(https?|mailto):/i.test(u)) return 0;
  window.open(u, "_blank", "noopener");  // null with noopener, opened or blocked alike
  return 1;
});

}  // namespace

bool openWithDesktop(const std::string& url, std::string& error) {
  if (open_tab(url.c_str())) return true;
  error = "the page opens only http, https and mailto addresses, not '" + url + "'";
  return false;
}

}  // namespace cp
