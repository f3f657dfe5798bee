#include "game/state/Prefs.h"

namespace cp::Prefs {

namespace {
WriteObserver& observer() {
  static WriteObserver o;
  return o;
}
}  // namespace

void writeInt(std::string_view key, std::int32_t value) {
  store().WriteInt(key, value);
  if (auto& o = observer()) o(key, value);
}

void setWriteObserver(WriteObserver o) { observer() = std::move(o); }

}  // namespace cp::Prefs
