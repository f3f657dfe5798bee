/*
 * Converts dates to 100 ns ticks and back, runs a clock on them, and handles requests for platform
 * services. parseRoundTrip checks the exact shape and leaves the values to parseIsoDateTime, which
 * walks the text with a Reader and ends in ticksFromParts. Clock keeps a start time and adds the
 * elapsed time when now() is called. Device is a shared object that notes a request in its own
 * state before calling a hook, so the state can be read with no hook installed.
 */
#include "engine/Device.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace cp {
namespace {

constexpr std::int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerDay = 24 * 60 * kTicksPerMinute;

// Days since 1970-01-01 of a proleptic Gregorian date (and back), after H. Hinnant's algorithms.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month arithmetic regular.
  y -= m <= 2;
  // Rounds down for negative years too, since plain division would round towards zero. An era is
  // 400 years, or 146097 days.
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01: y is 1969, era 4,
  // yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term keeps the final day of an era in
  // year 399: 146096 - 100 + 4 - 1 = 145999, which divides to 399.
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March: 0 is March, 10 January and 11 February, hence the year correction
  // below.
  std::int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}

const std::int64_t kDayOne = daysFromCivil(1, 1, 1);

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table; the parser checks it first.
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// A cursor over the text being parsed, with errors that say where.
struct Reader {
  std::string_view s;
  std::size_t pos = 0;
  std::string& error;

  bool fail(const std::string& what) {
    error = "\"" + std::string(s) + "\": " + what + " at character " + std::to_string(pos + 1);
    return false;
  }
  bool atEnd() const { return pos >= s.size(); }
  // The '\0' at the end matches no digit or expected literal, so the checks below fail there
  // without a bounds test of their own.
  char peek() const { return atEnd() ? '\0' : s[pos]; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  // Reads exactly this many digits. On failure pos stays on the offending character, which is
  // where the message points.
  bool number(int digits, const char* what, int& out) {
    out = 0;
    for (int i = 0; i < digits; ++i) {
      if (!isDigit(peek())) return fail(std::string("expected ") + std::to_string(digits) + " digits of the " + what);
      out = out * 10 + (s[pos++] - '0');
    }
    return true;
  }
  bool literal(char c, const char* what) {
    if (peek() != c) return fail(std::string("expected ") + what);
    ++pos;
    return true;
  }
  bool range(int v, int lo, int hi, const char* what, std::size_t at) {
    if (v >= lo && v <= hi) return true;
    // Steps back to the start of the value, so the message points at the number and not past it.
    pos = at;
    return fail(std::string(what) + " " + std::to_string(v) + " is out of range");
  }
};

std::int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// For 0 to 99 only; a larger value would give a first character that is not a digit.
std::string twoDigits(int v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); }

}  // namespace

// Does no range checks; the parts must already form a valid date. The result counts local time,
// with no offset applied.
std::int64_t ticksFromParts(int year, int month, int day, int hour, int minute, int second, std::int64_t subTicks) {
  std::int64_t days = daysFromCivil(year, month, day) - kDayOne;
  return days * kTicksPerDay + ((std::int64_t(hour) * 60 + minute) * 60 + second) * DateTime::kTicksPerSecond + subTicks;
}

std::string formatRoundTrip(const DateTime& t) {
  std::int64_t days = t.ticks / kTicksPerDay, rest = t.ticks % kTicksPerDay;
  // Division rounds towards zero, so ticks before year 1 need a borrow: -1 becomes day -1 with
  // 863999999999 ticks left over.
  if (rest < 0) {
    rest += kTicksPerDay;
    --days;
  }
  int y, m, d;
  civilFromDays(days + kDayOne, y, m, d);
  std::int64_t secs = rest / DateTime::kTicksPerSecond, frac = rest % DateTime::kTicksPerSecond;
  char buf[64];
  // The sign is printed separately from the magnitude, so -90 becomes "-01:30" and not two
  // negative parts.
  int off = t.offsetMinutes < 0 ? -t.offsetMinutes : t.offsetMinutes;
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%s:%s", y, m, d, int(secs / 3600), int(secs / 60 % 60),
                int(secs % 60), static_cast<long long>(frac), t.offsetMinutes < 0 ? '-' : '+', twoDigits(off / 60).c_str(),
                twoDigits(off % 60).c_str());
  return buf;
}

std::optional<DateTime> parseRoundTrip(std::string_view text, std::string& error) {
  // The shape first: d = digit, the rest literal; the offset is "Z" or [+-]dd:dd.
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.ddddddd";
  const std::string_view expected = "YYYY-MM-DDThh:mm:ss.fffffff+hh:mm";
  auto refuse = [&](std::size_t at) -> std::optional<DateTime> {
    error = "\"" + std::string(text) + "\" is not in the round-trip format " + std::string(expected) + " (at character " +
            std::to_string(at + 1) + ")";
    return std::nullopt;
  };
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (i >= text.size()) return refuse(i);
    const bool ok = kShape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == kShape[i];
    if (!ok) return refuse(i);
  }
  // The loop has shown that the text is at least as long as the shape, so substr cannot throw.
  const std::string_view offset = text.substr(kShape.size());
  if (offset != "Z") {
    static constexpr std::string_view kOffset = "+dd:dd";
    // Points to where the shorter of the two ends: for "+01:0" that is 27 + 5, reported as
    // character 33.
    if (offset.size() != kOffset.size()) return refuse(kShape.size() + std::min(offset.size(), kOffset.size()));
    for (std::size_t i = 0; i < kOffset.size(); ++i) {
      const char c = offset[i];
      const bool ok = i == 0 ? (c == '+' || c == '-') : kOffset[i] == 'd' ? (c >= '0' && c <= '9') : c == kOffset[i];
      if (!ok) return refuse(kShape.size() + i);
    }
  }
  // The values (months, days, hours, offsets in range) as the general reader checks them.
  return parseIsoDateTime(text, error);
}

std::optional<DateTime> parseIsoDateTime(std::string_view text, std::string& error) {
  Reader r{text, 0, error};
  int year, month, day, hour, minute, second = 0;
  std::size_t at = 0;
  if (!r.number(4, "year", year) || !r.literal('-', "'-' after the year")) return std::nullopt;
  at = r.pos;
  if (!r.number(2, "month", month) || !r.range(month, 1, 12, "month", at)) return std::nullopt;
  if (!r.literal('-', "'-' after the month")) return std::nullopt;
  at = r.pos;
  if (!r.number(2, "day", day)) return std::nullopt;
  // The day waits until year and month are known, since its limit depends on both: 2023-02-29 is
  // refused at character 9.
  if (!r.range(year, 1, 9999, "year", 0) || !r.range(day, 1, daysInMonth(year, month), "day", at)) return std::nullopt;
  if (r.peek() != 'T' && r.peek() != 't' && r.peek() != ' ') {
    r.fail("expected 'T' and a time of day after the date");
    return std::nullopt;
  }
  ++r.pos;
  at = r.pos;
  if (!r.number(2, "hour", hour) || !r.range(hour, 0, 23, "hour", at)) return std::nullopt;
  if (!r.literal(':', "':' after the hour")) return std::nullopt;
  at = r.pos;
  if (!r.number(2, "minute", minute) || !r.range(minute, 0, 59, "minute", at)) return std::nullopt;
  std::int64_t subTicks = 0;
  if (r.peek() == ':') {
    ++r.pos;
    at = r.pos;
    if (!r.number(2, "second", second) || !r.range(second, 0, 59, "second", at)) return std::nullopt;
    if (r.peek() == '.' || r.peek() == ',') {
      ++r.pos;
      if (!Reader::isDigit(r.peek())) {
        r.fail("expected digits of the fraction of a second");
        return std::nullopt;
      }
      std::int64_t scale = DateTime::kTicksPerSecond / 10;
      // The first digit is worth a tenth of a second: ".25" adds 2 * 1000000 + 5 * 100000 =
      // 2500000 ticks. After seven digits scale is 0, so the rest are consumed but add nothing.
      for (; Reader::isDigit(r.peek()); ++r.pos, scale /= 10) subTicks += (r.peek() - '0') * scale;
    }
  }
  int offset = 0;
  char sign = r.peek();
  if (sign == 'Z' || sign == 'z') {
    ++r.pos;
  } else if (sign == '+' || sign == '-') {
    ++r.pos;
    int oh, om = 0;
    at = r.pos;
    if (!r.number(2, "offset hours", oh) || !r.range(oh, 0, 14, "offset hour", at)) return std::nullopt;
    if (r.peek() == ':' || Reader::isDigit(r.peek())) {
      if (r.peek() == ':') ++r.pos;
      at = r.pos;
      if (!r.number(2, "offset minutes", om) || !r.range(om, 0, 59, "offset minute", at)) return std::nullopt;
    }
    // The checks on the parts alone would let +14:30 through.
    if (oh * 60 + om > 14 * 60) {
      r.pos = at;
      r.fail("the offset is beyond 14 hours");
      return std::nullopt;
    }
    // The sign covers hours and minutes together: -01:30 is -90.
    offset = (sign == '-' ? -1 : 1) * (oh * 60 + om);
  } else {
    r.fail(r.atEnd() ? "missing the UTC offset (Z or +hh:mm)" : "expected the UTC offset (Z or +hh:mm)");
    return std::nullopt;
  }
  if (!r.atEnd()) {
    r.fail("unexpected text after the offset");
    return std::nullopt;
  }
  return DateTime{ticksFromParts(year, month, day, hour, minute, second, subTicks), offset};
}

// ---- Clock ----

DateTime Clock::wallClockNow() {
  auto nowPoint = std::chrono::system_clock::now();
  std::int64_t utcTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(nowPoint.time_since_epoch()).count() / 100 +
                          ticksFromParts(1970, 1, 1, 0, 0, 0);
  std::time_t secs = std::chrono::system_clock::to_time_t(nowPoint);
  std::tm local{};
  localtime_r(&secs, &local);
  // tm_gmtoff is in seconds east of UTC, daylight saving included.
  int offset = int(local.tm_gmtoff / 60);
  // DateTime ticks are local, so the offset is added to the UTC count; utcTicks() takes it off
  // again.
  return {utcTicks + std::int64_t(offset) * kTicksPerMinute, offset};
}

void Clock::start(DateTime at, bool manual) {
  start_ = at;
  manual_ = manual;
  advanced_ = 0.0;
  realStart_ = steadyNanos();
}

void Clock::startAtWallClock(bool manual) { start(wallClockNow(), manual); }

bool Clock::startFromOption(std::string_view iso, bool manual, std::string& error) {
  if (iso.empty()) {
    startAtWallClock(manual);
    return true;
  }
  // A separate string, so the option's name can be put in front of the parser's message.
  std::string why;
  auto at = parseIsoDateTime(iso, why);
  if (!at) {
    error = "--clock " + why;
    return false;
  }
  start(*at, manual);
  return true;
}

void Clock::advance(double seconds) {
  // The comparison also drops NaN, and ignoring negative steps keeps a manual clock from running
  // backwards.
  if (manual_ && seconds > 0.0) advanced_ += seconds;
}

DateTime Clock::now() const {
  // Rounds the total rather than each step, so frame times that are not whole ticks do not build
  // up an error. The real-time branch uses the steady clock, so changing the system time after the
  // start does not move it.
  std::int64_t elapsed = manual_ ? std::llround(advanced_ * double(DateTime::kTicksPerSecond)) : (steadyNanos() - realStart_) / 100;
  return {start_.ticks + elapsed, start_.offsetMinutes};
}

// ---- Device ----

Device& Device::get() {
  static Device d;
  return d;
}

// Also run by the constructor. It drops the opener and both hooks, so a platform that still needs
// them must install them again afterwards.
void Device::reset() {
  clock_.startAtWallClock(false);
  opened_.clear();
  opener_ = nullptr;
  recordOnly_ = false;
  quitRequested_ = false;
  vibrations_ = 0;
  screenSleep_ = true;
  packageId_.clear();
  onVibrate = nullptr;
  onScreenSleep = nullptr;
}

bool isOpenableAddress(std::string_view url, std::string& why) {
  if (url.empty()) {
    why = "the address is empty";
    return false;
  }
  // Unsigned, because bytes from 0x80 up could be negative as plain char and would then count as
  // control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) {
      why = "the address contains a space or a control character";
      return false;
    }
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    // Only the address is lowered, so the prefix must be given in lower case.
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  // The prefix length doubles as the position of the host; 0 means neither scheme matched.
  std::size_t hostAt = startsWithNoCase("https://") ? 8 : startsWithNoCase("http://") ? 7 : 0;
  if (!hostAt) {
    why = "only http and https addresses are opened";
    return false;
  }
  std::size_t hostEnd = url.find_first_of("/?#", hostAt);
  if ((hostEnd == std::string_view::npos ? url.size() : hostEnd) == hostAt) {
    why = "the address has no host";
    return false;
  }
  return true;
}

bool Device::openAddress(std::string_view url) {
  std::string why;
  if (!isOpenableAddress(url, why)) {
    Log::error("Refused to open the address \"" + std::string(url) + "\": " + why);
    return false;
  }
  // Recorded before the opener runs, so an address whose opening fails stays in the list.
  opened_.emplace_back(url);
  if (recordOnly_ || !opener_) return true;
  std::string error;
  if (!opener_(opened_.back(), error)) {
    Log::error("Could not open " + opened_.back() + ": " + error);
    return false;
  }
  return true;
}

std::string Device::packageIdentifier() const {
  // An empty identifier counts as not set and falls back to the setting, then to an empty string.
  if (!packageId_.empty()) return packageId_;
  const Settings& s = Settings::get();
  return s.has("packageIdentifier") ? s.getString("packageIdentifier") : std::string();
}

void Device::vibrate() {
  ++vibrations_;
  if (onVibrate) onVibrate();
}

void Device::setScreenSleep(bool allowed) {
  screenSleep_ = allowed;
  // Called on each request, even when the value has not changed.
  if (onScreenSleep) onScreenSleep(allowed);
}

}  // namespace cp
