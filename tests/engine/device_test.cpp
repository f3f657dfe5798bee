/*
 * Checks the device's clock and its opening of web addresses. Times go from text to a DateTime
 * through parseIsoDateTime and back through formatRoundTrip, and a bad text must yield an error
 * that quotes it. A Clock started from such a time is then moved by hand. The address tests share
 * a fixture that silences the log's echo, then count log lines and swap the opener function to see
 * what Device accepts, records and hands on.
 */
#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Log.h"

namespace cp {
namespace {

struct RoundTripCase {
  int y, mo, d, h, mi, s;
  // The fraction in ten-millionths of a second, from 0 to 9999999, which is why seven digits write
  // it exactly: 1 becomes .0000001.
  std::int64_t subTicks;
  // Signed as a whole, hours and minutes together: -330 is -(5 * 60 + 30), written -05:30.
  int offsetMinutes;
  const char* text;
};

TEST(DeviceClock, RoundTripFormatWritesSevenDigitsAndTheOffsetAndReadsBackExactly) {
  const RoundTripCase cases[] = {
      {2026, 12, 23, 8, 49, 26, 1234567, 60, "2026-12-23T08:49:26.1234567+01:00"},
      {2000, 2, 29, 23, 59, 59, 9999999, -330, "2000-02-29T23:59:59.9999999-05:30"},
      {2024, 3, 10, 2, 3, 4, 1, -480, "2024-03-10T02:03:04.0000001-08:00"},
      {1, 1, 1, 0, 0, 0, 0, 0, "0001-01-01T00:00:00.0000000+00:00"},
      {9999, 12, 31, 23, 59, 59, 9999999, -720, "9999-12-31T23:59:59.9999999-12:00"},
      {1970, 1, 1, 0, 0, 0, 0, 840, "1970-01-01T00:00:00.0000000+14:00"},
      {1900, 3, 1, 12, 0, 0, 5000000, 45, "1900-03-01T12:00:00.5000000+00:45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The parts are the local time at the offset, not UTC: 8:49:26 with 60 minutes is written as
    // 08:49:26 and +01:00, with no hour added or taken away.
    DateTime t{ticksFromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.subTicks), c.offsetMinutes};
    EXPECT_EQ(formatRoundTrip(t), c.text);
    std::string error;
    auto back = parseIsoDateTime(c.text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, t);
  }
}

TEST(DeviceClock, ParsesTheIsoFormsTheCommandLineTakes) {
  // Input on the left, its full form on the right. Digits past the seventh are cut, not rounded:
  // .123456789 gives .1234567, where rounding would give .1234568. The last row needs the sign
  // kept apart from the hour, since -00 as a number would lose it.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-12-23T08:00:00+01:00", "2026-12-23T08:00:00.0000000+01:00"},
      {"2026-12-23T08:00:00Z", "2026-12-23T08:00:00.0000000+00:00"},
      {"2026-12-23t08:00:00,25z", "2026-12-23T08:00:00.2500000+00:00"},
      {"2026-12-23T08:00:00.5-03:00", "2026-12-23T08:00:00.5000000-03:00"},
      {"2026-12-23T08:00:00.123456789+0530", "2026-12-23T08:00:00.1234567+05:30"},
      {"2026-12-23T08:00+01", "2026-12-23T08:00:00.0000000+01:00"},
      {"2028-02-29 23:15:07.1-00:30", "2028-02-29T23:15:07.1000000-00:30"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    std::string error;
    auto t = parseIsoDateTime(in, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(formatRoundTrip(*t), out);
  }
  std::string e1, e2;
  // One instant written with two offsets: 08:00 at +01:00 is 07:00 in UTC, so the UTC ticks agree
  // though the local times differ.
  EXPECT_EQ(parseIsoDateTime("2026-12-23T08:00:00+01:00", e1)->utcTicks(), parseIsoDateTime("2026-12-23T07:00:00Z", e2)->utcTicks());
}

TEST(DeviceClock, RefusesBadTimesSayingWhatAndWhere) {
  // Characters are counted from 1. The second text is 19 long, so its missing offset is reported
  // at 20. A number out of range is reported where it begins: the month at 6, the day at 9, the
  // hour at 12.
  const std::pair<const char*, const char*> cases[] = {
      {"", "expected 4 digits of the year at character 1"},
      {"2026-12-23T08:00:00", "missing the UTC offset (Z or +hh:mm) at character 20"},
      {"2026-12-23", "expected 'T' and a time of day after the date at character 11"},
      {"2026-13-01T00:00:00Z", "month 13 is out of range at character 6"},
      {"2026-02-29T00:00:00Z", "day 29 is out of range at character 9"},
      {"2026-12-23T24:00:00Z", "hour 24 is out of range at character 12"},
      {"2026-12-23T08:60:00Z", "minute 60 is out of range"},
      {"2026-12-23T08:00:00+15:00", "offset hour 15 is out of range"},
      {"2026-12-23T08:00:00+14:30", "the offset is beyond 14 hours"},
      {"2026-12-23T08:00:00.Z", "expected digits of the fraction of a second at character 21"},
      {"2026-12-23T08:00:00+01:00 extra", "unexpected text after the offset at character 26"},
      {"2026-12-23T8:00:00Z", "expected 2 digits of the hour"},
      {"0000-01-01T00:00:00Z", "year 0 is out of range"},
  };
  for (const auto& [in, fragment] : cases) {
    SCOPED_TRACE(in);
    std::string error;
    EXPECT_FALSE(parseIsoDateTime(in, error));
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("\"") + in + "\""), std::string::npos) << error;
  }
}

TEST(DeviceClock, ManualClockMovesOnlyWithTheFedTimeAndKeepsItsOffset) {
  std::string error;
  Clock clock;
  DateTime at = *parseIsoDateTime("2026-12-23T23:59:59.5+01:00", error);
  clock.start(at, true);
  EXPECT_EQ(clock.now(), at);
  // Four quarters make one second, which carries 23:59:59.5 over midnight into the next day; 0.25
  // is exact in binary, so no rounding creeps into the sum.
  for (int i = 0; i < 4; ++i) clock.advance(0.25);
  EXPECT_EQ(formatRoundTrip(clock.now()), "2026-12-24T00:00:00.5000000+01:00");
  clock.advance(-5.0);  // time never runs back
  EXPECT_EQ(formatRoundTrip(clock.now()), "2026-12-24T00:00:00.5000000+01:00");

  EXPECT_FALSE(clock.startFromOption("2026-12-24", true, error));
  // rfind with position 0 matches only at the start, so the message must open with the option and
  // the text it was given.
  EXPECT_EQ(error.rfind("--clock \"2026-12-24\": expected 'T'", 0), 0u) << error;
  // A refused option leaves the running time as it was; the accepted one below replaces both the
  // time and the offset.
  EXPECT_EQ(formatRoundTrip(clock.now()), "2026-12-24T00:00:00.5000000+01:00");
  EXPECT_TRUE(clock.startFromOption("2027-01-01T00:00:00-02:00", true, error));
  EXPECT_EQ(formatRoundTrip(clock.now()), "2027-01-01T00:00:00.0000000-02:00");
}

class OpenAddress : public ::testing::Test {
 protected:
  // These tests provoke error lines on purpose. The echo is a setting of the whole process, so
  // TearDown has to turn it on again for the tests that follow.
  void SetUp() override { Log::setEcho(false); }
  void TearDown() override { Log::setEcho(true); }
  Device device;
};

TEST_F(OpenAddress, RefusesAnythingButHttpAndHttpsWithOneErrorLine) {
  // Each entry misses the accepted form in its own way, such as another scheme, no host after the
  // slashes, a space or line break inside, or a character ahead of the scheme.
  const char* refused[] = {"", "ftp://x", "javascript:alert(1)", "file:///etc/passwd", "https://", "http://exa mple.com",
                           "https://a.example\n", "-https://example.com", "httpsx://example.com"};
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    // The log keeps growing through the loop, so the count taken here marks where this address's
    // own line will stand. The ASSERT below must pass before that line is indexed.
    std::size_t before = Log::count();
    EXPECT_FALSE(device.openAddress(url));
    ASSERT_EQ(Log::count(), before + 1);
    auto line = Log::lines(before)[0];
    EXPECT_EQ(line.level, LogLine::Level::Error);
    EXPECT_NE(line.text.find("Refused"), std::string::npos);
  }
  EXPECT_TRUE(device.openedAddresses().empty());
}

// Outlives the test that fills it, so a test clears it before installing recordingOpener.
std::vector<std::string> handed;
bool recordingOpener(const std::string& url, std::string&) {
  handed.push_back(url);
  return true;
}
bool failingOpener(const std::string&, std::string& error) {
  error = "no browser";
  return false;
}

TEST_F(OpenAddress, HandsAcceptedAddressesToTheOpenerUnlessRecordingOnly) {
  handed.clear();
  device.setOpener(recordingOpener);
  EXPECT_TRUE(device.openAddress("https://play.example.com/store/apps/details?id=com.carpark.game"));
  EXPECT_TRUE(device.openAddress("HTTP://example.com"));
  // From here an address is accepted and recorded but does not reach the opener. That is why
  // handed ends with two entries while openedAddresses has three.
  device.setRecordOnly(true);
  EXPECT_TRUE(device.openAddress("https://carpark.example.com/privacy"));
  EXPECT_EQ(handed, (std::vector<std::string>{"https://play.example.com/store/apps/details?id=com.carpark.game", "HTTP://example.com"}));
  EXPECT_EQ(device.openedAddresses().size(), 3u);

  device.setRecordOnly(false);
  // An opener that fails turns the whole call into a failure, and its own words must appear in the
  // single line logged.
  device.setOpener(failingOpener);
  std::size_t before = Log::count();
  EXPECT_FALSE(device.openAddress("https://example.com"));
  ASSERT_EQ(Log::count(), before + 1);
  EXPECT_NE(Log::lines(before)[0].text.find("no browser"), std::string::npos);
}

}  // namespace
}  // namespace cp
