#pragma once
// Opens an address with the desktop's handler (xdg-open), for Device::setOpener.
#include <string>

namespace cp {

// Starts `xdg-open url` (an argument vector, never a shell; stdin and stdout on /dev/null) and
// returns at once; false with `error` when it could not start.
bool openWithDesktop(const std::string& url, std::string& error);

}  // namespace cp
