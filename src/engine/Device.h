#pragma once
// Device services: the clock, opening an address, quitting, vibration, screen sleep and the
// package identifier. Game code calls them through Device::get(); the app installs the real
// platform hooks at start, tests and drive runs keep the recording defaults.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

// A local date and time with its UTC offset, in 100 ns ticks since 0001-01-01T00:00:00 local.
struct DateTime {
  std::int64_t ticks = 0;
  int offsetMinutes = 0;  // local minus UTC

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  std::int64_t utcTicks() const { return ticks - std::int64_t(offsetMinutes) * 60 * kTicksPerSecond; }
  bool operator==(const DateTime&) const = default;
};

// "2026-12-23T08:49:26.1234567+01:00": seven fractional digits and the offset ("O" format).
std::string formatRoundTrip(const DateTime& t);
// Reads exactly what formatRoundTrip writes ("O" format): YYYY-MM-DDThh:mm:ss.fffffff and an
// offset +hh:mm / -hh:mm (or Z). Anything else (no fraction, three digits, a space for T, no
// seconds, an offset without its colon) is refused with `error` saying where; for saved values
// that only the game writes, where a lenient read would take a damaged value as real.
std::optional<DateTime> parseRoundTrip(std::string_view text, std::string& error);
// Reads an ISO-8601 date and time with an offset: YYYY-MM-DDThh:mm[:ss[.f...]] followed by Z,
// +hh, +hhmm or +hh:mm (any number of fractional digits; beyond seven they are cut). With
// `error` saying what is wrong and where when it does not parse.
std::optional<DateTime> parseIsoDateTime(std::string_view text, std::string& error);
// Date parts <-> ticks (proleptic Gregorian calendar).
std::int64_t ticksFromParts(int year, int month, int day, int hour, int minute, int second, std::int64_t subTicks = 0);

// The device clock. Starts at the wall clock (with the machine's offset) or at a given time,
// whose offset becomes the local offset. A manual clock moves only with advance() (headless
// and driven runs feed it the unscaled frame time); otherwise it follows real time.
class Clock {
 public:
  DateTime now() const;
  void start(DateTime at, bool manual);
  void startAtWallClock(bool manual);
  // The command line's `--clock`: empty starts at the wall clock; a bad time is false with
  // `error` ("--clock \"...\": ...") and the clock unchanged.
  bool startFromOption(std::string_view iso, bool manual, std::string& error);
  void advance(double seconds);  // manual clocks only
  bool manual() const { return manual_; }

  static DateTime wallClockNow();

 private:
  DateTime start_{};
  bool manual_ = true;
  double advanced_ = 0.0;     // seconds fed so far (manual)
  std::int64_t realStart_ = 0;  // steady clock at start, ns (real-time clock)
};

class Device {
 public:
  static Device& get();
  Device() { reset(); }

  Clock& clock() { return clock_; }

  // Opens an http or https address in the platform's browser or store. Anything else is
  // refused with one error line. Accepted addresses are recorded (the driver's `urls`); in
  // record-only mode (drive runs) nothing is opened.
  bool openAddress(std::string_view url);
  const std::vector<std::string>& openedAddresses() const { return opened_; }
  // The platform's opener; false with `error` when it could not start.
  using Opener = bool (*)(const std::string& url, std::string& error);
  void setOpener(Opener opener) { opener_ = opener; }
  void setRecordOnly(bool on) { recordOnly_ = on; }

  // Asks the app to end after the current frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  void vibrate();
  int vibrationCount() const { return vibrations_; }
  std::function<void()> onVibrate;  // platform hook (a rumble, say)

  // false: the screen never sleeps while the game runs.
  void setScreenSleep(bool allowed);
  bool screenSleepAllowed() const { return screenSleep_; }
  std::function<void(bool allowed)> onScreenSleep;  // platform hook

  // The app's identifier: as set, else the "packageIdentifier" setting.
  std::string packageIdentifier() const;
  void setPackageIdentifier(std::string id) { packageId_ = std::move(id); }

  // Back to start-up state (tests).
  void reset();

 private:
  Clock clock_;
  std::vector<std::string> opened_;
  Opener opener_ = nullptr;
  bool recordOnly_ = false;
  bool quitRequested_ = false;
  int vibrations_ = 0;
  bool screenSleep_ = true;
  std::string packageId_;
};

// Whether `url` is an address the game may open (http or https with a host, no spaces or
// control characters); `why` says what is wrong.
bool isOpenableAddress(std::string_view url, std::string& why);

}  // namespace cp
