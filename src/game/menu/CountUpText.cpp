#include "game/menu/CountUpText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/Engine.h"

namespace cp {

namespace {
std::optional<long long> wholeNumber(const std::string& s) {
  long long v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
  return v;
}
}  // namespace

void CountUpText::Reflect(TypeBuilder<CountUpText>& t) { t.field("seconds", &CountUpText::seconds); }

Text* CountUpText::label() { return gameObject().GetComponent<Text>(); }

long long CountUpText::shownAt(long long from, long long to, double elapsed, double seconds) {
  if (seconds <= 0.0 || elapsed >= seconds) return to;
  const double u = std::clamp(elapsed / seconds, 0.0, 1.0);
  const double eased = 1.0 - (1.0 - u) * (1.0 - u);
  return from + static_cast<long long>(std::floor(double(to - from) * eased));
}

void CountUpText::OnEnable() {
  // A label shown (again) takes what it holds at the end of its first frame without a count: the
  // scene's placeholder and changes made while hidden are not rewards seen by the player.
  counting_ = false;
  primed_ = false;
  if (Text* t = label()) t->drawnText.clear();
}

void CountUpText::OnDisable() {
  counting_ = false;
  if (Text* t = label()) t->drawnText.clear();
}

void CountUpText::LateUpdate() {
  Text* t = label();
  if (!t) return;
  const double now = engine().time().unscaledTime;
  const std::optional<long long> value = wholeNumber(t->text);
  if (!primed_) {
    primed_ = true;
    target_ = value;
  } else if (value != target_) {
    if (value && target_ && *value > *target_) {
      // A rise during a count continues from the digits on screen.
      from_ = counting_ ? shownAt(from_, *target_, now - startedAt_, seconds) : *target_;
      startedAt_ = now;
      counting_ = true;
    } else {
      counting_ = false;
    }
    target_ = value;
  }
  if (!counting_ || !target_) {
    t->drawnText.clear();
    return;
  }
  const long long shown = shownAt(from_, *target_, now - startedAt_, seconds);
  if (shown >= *target_) {
    counting_ = false;
    t->drawnText.clear();
  } else {
    t->drawnText = std::to_string(shown);
  }
}

}  // namespace cp
