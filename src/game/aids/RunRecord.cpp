/*
 * Turns a RunRecord into compact bytes and back. encodeRun rounds each pose to whole units and
 * writes its change from the previous rounded pose, or the absolute values when the change does
 * not fit, then closes the bytes with a checksum. decodeRun tests signature, size and checksum
 * first, then walks the body through Reader and sums the changes up again. Both directions share
 * the unit constants and the marker byte, so a change to the layout on one side has to be matched
 * on the other.
 */
#include "game/aids/RunRecord.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <cstring>

namespace cp {

namespace {

constexpr std::uint8_t kVersion = 1;
constexpr std::int8_t kAbsolute = -128;
constexpr float kPosUnits = 100.f;  // per metre
constexpr float kYawUnits = 20.f;   // per degree
constexpr std::int32_t kTurn = 360 * 20;

// Table-driven CRC-32 in its reflected form. The table is built once, on the first call; each
// entry is one byte value pushed through eight shift steps, so the loop below can take a whole
// byte at a time.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Masking keeps the low eight bits, so a negative change is stored in two's complement: -1 becomes
// 0xFF.
void put8(std::vector<std::uint8_t>& b, int v) { b.push_back(std::uint8_t(v & 0xFF)); }
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put8(b, int(v));
  put8(b, int(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// The yaw in units, in [0, kTurn).
std::int32_t yawUnits(float yaw) {
  // The remainder keeps the sign of the dividend, so a negative heading is lifted by one turn: -90
  // degrees gives -1800, then 5400.
  std::int32_t q = std::int32_t(std::lround(double(yaw) * kYawUnits)) % kTurn;
  return q < 0 ? q + kTurn : q;
}
// A yaw change in units, in (-kTurn/2, kTurn/2].
std::int32_t yawChange(std::int32_t from, std::int32_t to) {
  // Takes the short way round through zero: from 7190 to 10 the plain difference is -7180, which
  // becomes 20, one degree, and fits a byte.
  std::int32_t d = (to - from) % kTurn;
  if (d > kTurn / 2) d -= kTurn;
  if (d <= -kTurn / 2) d += kTurn;
  return d;
}
// The decoder's running sum can leave the range of one turn, so it is folded back first. 5400
// units are 270 degrees and come out as -90.
float yawDegrees(std::int32_t q) {
  q %= kTurn;
  if (q < 0) q += kTurn;
  float deg = float(q) / kYawUnits;
  return deg > 180.f ? deg - 360.f : deg;
}
std::int32_t posUnits(float metres) {
  // The driver keeps the car within 500 m; anything beyond a kilometre is clamped, not wrapped.
  const double q = std::clamp(double(metres) * kPosUnits, -1.0e5, 1.0e5);
  return std::int32_t(std::lround(q));
}
// -128 is excluded because, as the first byte of a pose, it marks an absolute one. The upper limit
// of 127 means 1.27 m or 6.35 degrees in one step.
bool fits8(std::int32_t d) { return d > -128 && d <= 127; }

// A little-endian cursor that stops at `end`, which may lie before the end of the vector. It holds
// a reference, so the bytes must outlive it. A failed read leaves v unchanged, but a wider read
// may already have moved the position.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& b, std::size_t end) : b_(b), end_(end) {}
  bool u8(std::uint32_t& v) {
    if (at_ + 1 > end_) return false;
    v = b_[at_++];
    return true;
  }
  bool u16(std::uint32_t& v) {
    std::uint32_t lo = 0, hi = 0;
    if (!u8(lo) || !u8(hi)) return false;
    v = lo | (hi << 8);
    return true;
  }
  bool u32(std::uint32_t& v) {
    std::uint32_t lo = 0, hi = 0;
    if (!u16(lo) || !u16(hi)) return false;
    v = lo | (hi << 16);
    return true;
  }
  bool i32(std::int32_t& v) {
    std::uint32_t u = 0;
    if (!u32(u)) return false;
    std::memcpy(&v, &u, sizeof v);
    return true;
  }
  std::size_t at() const { return at_; }

 private:
  const std::vector<std::uint8_t>& b_;
  std::size_t end_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encodeRun(const RunRecord& run) {
  std::vector<std::uint8_t> b;
  const std::size_t poses = std::min(run.poses.size(), std::size_t(RunRecord::kMaxPoses));
  std::vector<std::uint32_t> hits;
  // Hits outside the stored poses, out of order or past the limit are dropped, since decodeRun
  // refuses them. Equal steps stay: two hits can fall in one step.
  for (int h : run.hitSteps)
    if (h >= 0 && std::size_t(h) < poses && hits.size() < std::size_t(RunRecord::kMaxHits) &&
        (hits.empty() || std::uint32_t(h) >= hits.back()))
      hits.push_back(std::uint32_t(h));
  // Exact when only the first pose is absolute: 30 fixed bytes, plus the 10 by which that 13-byte
  // pose exceeds the usual 3.
  b.reserve(40 + 4 * hits.size() + 3 * poses);
  b.insert(b.end(), {'C', 'P', 'R', 'P'});
  put8(b, kVersion);
  put8(b, run.mode);
  put8(b, run.level);
  put8(b, run.car);
  put8(b, run.parked ? 1 : 0);
  put8(b, run.stars);
  put8(b, run.points);
  put8(b, 0);
  put16(b, RunRecord::kStepRate);
  put32(b, std::uint32_t(poses));
  put32(b, std::uint32_t(hits.size()));
  for (std::uint32_t h : hits) put32(b, h);

  std::vector<std::uint8_t> payload;
  payload.reserve(3 * poses);
  std::int32_t px = 0, pz = 0, pyaw = 0;
  for (std::size_t i = 0; i < poses; ++i) {
    const RunPose& p = run.poses[i];
    const std::int32_t x = posUnits(p.x), z = posUnits(p.z), yaw = yawUnits(p.yaw);
    // The change is taken between rounded values, not raw ones, so rounding errors do not add up
    // along the run: the decoder's sum lands on the same units as x, z and yaw here.
    const std::int32_t dx = x - px, dz = z - pz, dyaw = yawChange(pyaw, yaw);
    if (i > 0 && fits8(dx) && fits8(dz) && fits8(dyaw)) {
      put8(payload, dx);
      put8(payload, dz);
      put8(payload, dyaw);
    } else {
      put8(payload, kAbsolute);
      put32(payload, std::uint32_t(x));
      put32(payload, std::uint32_t(z));
      put32(payload, std::uint32_t(yaw));
    }
    px = x, pz = z, pyaw = yaw;
  }
  put32(b, std::uint32_t(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  // The checksum is computed before put32 appends it, so it covers everything up to but not
  // including itself.
  put32(b, crc32(b.data(), b.size()));
  return b;
}

bool decodeRun(const std::vector<std::uint8_t>& bytes, RunRecord& out, std::string& why) {
  auto fail = [&](const std::string& what, std::size_t at) {
    why = what + " at byte " + std::to_string(at);
    return false;
  };
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "CPRP", 4) != 0) return fail("not a replay file", 0);
  if (bytes.size() < 32) return fail("cut off after " + std::to_string(bytes.size()) + " bytes", bytes.size());
  const std::size_t body = bytes.size() - 4;
  const std::uint32_t stored = std::uint32_t(bytes[body]) | std::uint32_t(bytes[body + 1]) << 8 |
                               std::uint32_t(bytes[body + 2]) << 16 | std::uint32_t(bytes[body + 3]) << 24;
  if (crc32(bytes.data(), body) != stored) return fail("checksum does not match (damaged or cut off)", body);

  // The reader ends at the checksum, so its four bytes cannot be taken for poses.
  Reader r(bytes, body);
  std::uint32_t skip = 0, version = 0, mode = 0, level = 0, car = 0, flags = 0, stars = 0, points = 0, reserved = 0,
                rate = 0, poseCount = 0, hitCount = 0;
  for (int i = 0; i < 4; ++i) r.u8(skip);
  r.u8(version);
  if (version != kVersion) return fail("version " + std::to_string(version) + " is not 1", 4);
  if (!r.u8(mode) || !r.u8(level) || !r.u8(car) || !r.u8(flags) || !r.u8(stars) || !r.u8(points) || !r.u8(reserved) ||
      !r.u16(rate) || !r.u32(poseCount) || !r.u32(hitCount))
    return fail("header cut off", r.at());
  if (rate != RunRecord::kStepRate) return fail("step rate " + std::to_string(rate) + " is not 50", 12);
  if (flags > 1 || stars > 3 || points > 10) return fail("grade fields out of range", 8);
  // Both counts are bounded before they size a reserve below, so a wrong count cannot ask for a
  // huge allocation.
  if (poseCount > std::uint32_t(RunRecord::kMaxPoses)) return fail("too many poses (" + std::to_string(poseCount) + ")", 14);
  if (hitCount > std::uint32_t(RunRecord::kMaxHits) || hitCount > poseCount)
    return fail("too many hits (" + std::to_string(hitCount) + ")", 18);
  RunRecord run;
  run.mode = int(mode), run.level = int(level), run.car = int(car);
  run.parked = flags == 1, run.stars = int(stars), run.points = int(points);
  run.hitSteps.reserve(hitCount);
  for (std::uint32_t i = 0; i < hitCount; ++i) {
    std::uint32_t h = 0;
    const std::size_t at = r.at();
    if (!r.u32(h)) return fail("hit list cut off", at);
    if (h >= poseCount || (!run.hitSteps.empty() && int(h) < run.hitSteps.back()))
      return fail("hit step " + std::to_string(h) + " out of order or past the poses", at);
    run.hitSteps.push_back(int(h));
  }
  std::uint32_t payloadLength = 0;
  if (!r.u32(payloadLength)) return fail("payload length cut off", r.at());
  if (std::size_t(payloadLength) != body - r.at()) return fail("payload length does not match the file", r.at());
  run.poses.reserve(poseCount);
  std::int32_t x = 0, z = 0, yaw = 0;
  for (std::uint32_t i = 0; i < poseCount; ++i) {
    const std::size_t at = r.at();
    std::uint32_t first = 0;
    if (!r.u8(first)) return fail("poses cut off after " + std::to_string(i), at);
    // Goes through int8_t to bring the sign back: 0xFF reads as -1 and 0x80 as -128, the marker.
    const auto signedByte = [](std::uint32_t u) { return std::int32_t(std::int8_t(std::uint8_t(u))); };
    if (signedByte(first) == kAbsolute) {
      if (!r.i32(x) || !r.i32(z) || !r.i32(yaw)) return fail("pose " + std::to_string(i) + " cut off", at);
    } else {
      if (i == 0) return fail("the first pose is not absolute", at);
      std::uint32_t dz = 0, dyaw = 0;
      if (!r.u8(dz) || !r.u8(dyaw)) return fail("pose " + std::to_string(i) + " cut off", at);
      x += signedByte(first), z += signedByte(dz), yaw += signedByte(dyaw);
    }
    // The same bound as the clamp in posUnits. Testing it at each pose also keeps the running x
    // and z small enough for the next change to be added without overflow.
    if (std::abs(x) > 100000 || std::abs(z) > 100000) return fail("pose " + std::to_string(i) + " too far out", at);
    run.poses.push_back({float(x) / kPosUnits, float(z) / kPosUnits, yawDegrees(yaw)});
  }
  if (r.at() != body) return fail("bytes left after the poses", r.at());
  out = std::move(run);
  return true;
}

}  // namespace cp
