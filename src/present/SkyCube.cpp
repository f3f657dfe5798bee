/*
 * Computes an analytic sky on the CPU and bakes it into a cube map whose levels hold it blurred
 * for rising roughness. makeProbe fills a sharp cube from radiance, halves it into a mip chain,
 * then gathers weighted samples of that chain into each rougher output level. Both stages run
 * through parallelFor, and the first has to finish before the second, which reads across faces and
 * levels. sample undoes faceDirection's mapping, so the two must change together.
 */
#include "present/SkyCube.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <system_error>
#include <thread>

namespace cp::sky {
namespace {

// GLSL's helpers, as the shaders define them.
float fract(float x) { return x - std::floor(x); }
glm::vec2 fract(glm::vec2 v) { return v - glm::floor(v); }
float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// The same point gives the same value, which lets neighbouring cells of noise agree on their
// shared corners.
float hash(glm::vec2 p) {
  p = fract(p * glm::vec2(0.1031f, 0.1030f));
  p += glm::dot(p, glm::vec2(p.y, p.x) + 33.33f);
  return fract((p.x + p.y) * p.x);
}

float noise(glm::vec2 p) {
  const glm::vec2 i = glm::floor(p);
  glm::vec2 f = fract(p);
  f = f * f * (3.f - 2.f * f);
  const float a = hash(i), b = hash(i + glm::vec2(1.f, 0.f)), c = hash(i + glm::vec2(0.f, 1.f)), d = hash(i + glm::vec2(1.f, 1.f));
  return glm::mix(glm::mix(a, b, f.x), glm::mix(c, d, f.x), f.y);
}

float clouds(glm::vec2 p) {
  float s = 0.f, amp = 0.5f;
  for (int o = 0; o < 4; ++o) {
    s += amp * noise(p);
    p = p * 2.03f + glm::vec2(17.1f, 9.2f);
    amp *= 0.5f;
  }
  // The four weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so this brings the sum back to
  // the range 0 to 1.
  return s / 0.9375f;
}

// Mirrors the 32 bits and scales by 2^-32, so 1, 2 and 3 give 0.5, 0.25 and 0.75, and successive
// indices spread evenly.
float radicalInverse(unsigned bits) {
  bits = (bits << 16u) | (bits >> 16u);
  bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
  bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
  bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
  bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
  return float(bits) * 2.3283064365386963e-10f;
}

constexpr int kSamples = 32;  // per texel of a rough level

// GGX half vectors around +z for `roughness`, each with the source level that covers the solid
// angle it stands for (so few samples still give a smooth result).
std::vector<glm::vec4> ggxSamples(float roughness, int count, int size, int levels) {
  const float pi = std::numbers::pi_v<float>;
  const float a = roughness * roughness, a2 = a * a;
  const float texelAngle = 4.f * pi / (6.f * float(size * size));
  std::vector<glm::vec4> out;
  for (int i = 0; i < count; ++i) {
    float u1 = (float(i) + 0.5f) / float(count), u2 = radicalInverse(unsigned(i));
    float phi = 2.f * pi * u1;
    float cosT = std::sqrt((1.f - u2) / (1.f + (a2 - 1.f) * u2));
    float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    float d = cosT * cosT * (a2 - 1.f) + 1.f;
    float D = a2 / (pi * d * d);
    float pdf = D / 4.f;  // normal = view: D * cos / (4 * cos)
    float sampleAngle = 1.f / (float(count) * pdf + 1e-4f);
    // Each level quadruples a texel's solid angle, hence half the log2; the 1 adds extra blur. At
    // roughness 1, 32 samples and size 128 the ratio is 3072, giving about level 6.8 before the
    // cap.
    float lod = std::clamp(0.5f * std::log2(sampleAngle / texelAngle) + 1.f, 0.f, float(levels - 1));
    out.push_back({sinT * std::cos(phi), sinT * std::sin(phi), cosT, lod});
  }
  return out;
}

glm::vec2 texelSt(int x, int y, int size) { return {(float(x) + 0.5f) / float(size) * 2.f - 1.f, (float(y) + 0.5f) / float(size) * 2.f - 1.f}; }

// Runs fn(0) .. fn(count - 1) on up to `threads` threads (fewer when none can be had).
void parallelFor(int count, unsigned threads, const std::function<void(int)>& fn) {
  std::vector<std::thread> pool;
  // Each index is handed out once, so fn needs no lock as long as different indices write
  // different data.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) fn(i);
  };
  // Starts at 1 because the calling thread is a worker too; with 0 or 1 threads it does
  // everything.
  for (unsigned t = 1; t < std::min<unsigned>(threads, unsigned(count)); ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the calling thread does the rest
    }
  }
  work();
  // The workers hold references to locals here, so they have to end before the return.
  for (std::thread& t : pool) t.join();
}

glm::vec3 texel(const CubeLevel& l, int face, int x, int y) {
  // Clamping stays within the face: reads at a border do not blend with the neighbouring face.
  x = std::clamp(x, 0, l.size - 1);
  y = std::clamp(y, 0, l.size - 1);
  return glm::vec3(l.faces[std::size_t(face)][std::size_t(y * l.size + x)]);
}

glm::vec3 bilinear(const CubeLevel& l, int face, glm::vec2 st01) {
  const float u = st01.x * float(l.size) - 0.5f, v = st01.y * float(l.size) - 0.5f;
  const int x = int(std::floor(u)), y = int(std::floor(v));
  const float fx = u - float(x), fy = v - float(y);
  return glm::mix(glm::mix(texel(l, face, x, y), texel(l, face, x + 1, y), fx), glm::mix(texel(l, face, x, y + 1), texel(l, face, x + 1, y + 1), fx),
                  fy);
}

}  // namespace

glm::vec3 radiance(glm::vec3 d, glm::vec3 sunToward, glm::vec3 sunLight) {
  const glm::vec3 zenith(0.09f, 0.24f, 0.66f), horizon(0.55f, 0.67f, 0.85f), ground(0.26f, 0.26f, 0.27f);
  const float y = d.y;
  // Below the horizon the ground colour is reached at y = -1/3, where -y * 3 hits 1.
  glm::vec3 c = y >= 0.f ? glm::mix(horizon, zenith, std::pow(y, 0.55f))
                         : glm::mix(horizon * 0.8f, ground, std::pow(std::min(-y * 3.f, 1.f), 0.6f));
  const float mu = std::max(glm::dot(d, sunToward), 0.f);
  // Divides out the brightness and keeps the hue; the 1e-3 floor avoids dividing by zero for a
  // black sun.
  const glm::vec3 sunTint = sunLight / std::max(std::max(sunLight.r, sunLight.g), std::max(sunLight.b, 1e-3f));
  c += sunTint * (0.22f * std::pow(mu, 6.f) + 0.5f * std::pow(mu, 90.f)) * (y >= 0.f ? 1.f : 0.3f);
  if (y > 0.f) {
    // The 0.1 keeps the division finite near the horizon, and cover fades the clouds in over y
    // from 0 to 0.12, where the pattern is most stretched.
    const glm::vec2 p = glm::vec2(d.x, d.z) / (y + 0.1f) * 1.6f;
    const float n = clouds(p + glm::vec2(3.7f, 1.3f));
    const float cover = smoothstep(0.52f, 0.8f, n) * smoothstep(0.f, 0.12f, y);
    const glm::vec3 cloud = glm::mix(glm::vec3(0.78f, 0.8f, 0.84f), glm::vec3(1.05f, 1.02f, 0.98f), 0.5f + 0.5f * mu) * (0.75f + 0.35f * n);
    c = glm::mix(c, cloud, cover * 0.8f);
  }
  return c;
}

// GL's face order, +X, -X, +Y, -Y, +Z, -Z, with st in -1 to 1; the result is not normalised.
glm::vec3 faceDirection(int face, glm::vec2 st) {
  switch (face) {
    case 0: return {1.f, -st.y, -st.x};
    case 1: return {-1.f, -st.y, st.x};
    case 2: return {st.x, 1.f, st.y};
    case 3: return {st.x, -1.f, -st.y};
    case 4: return {st.x, -st.y, 1.f};
    default: return {-st.x, -st.y, -1.f};
  }
}

// `dir` need not be unit length but must not be zero, since its largest component divides the
// others. (2, 1, 0) picks face 0 with sc = 0, tc = -1 and ma = 2, so st01 is (0.5, 0.25).
glm::vec3 sample(const Cube& cube, glm::vec3 dir, float lod) {
  // The face and its coordinates by the major axis (GL's cube map selection).
  const glm::vec3 a = glm::abs(dir);
  int face = 0;
  float sc = 0, tc = 0, ma = 1;
  if (a.x >= a.y && a.x >= a.z) {
    face = dir.x > 0.f ? 0 : 1, sc = dir.x > 0.f ? -dir.z : dir.z, tc = -dir.y, ma = a.x;
  } else if (a.y >= a.z) {
    face = dir.y > 0.f ? 2 : 3, sc = dir.x, tc = dir.y > 0.f ? dir.z : -dir.z, ma = a.y;
  } else {
    face = dir.z > 0.f ? 4 : 5, sc = dir.z > 0.f ? dir.x : -dir.x, tc = -dir.y, ma = a.z;
  }
  const glm::vec2 st01((sc / ma + 1.f) * 0.5f, (tc / ma + 1.f) * 0.5f);
  lod = std::clamp(lod, 0.f, float(cube.size() - 1));
  const int l0 = int(std::floor(lod));
  const int l1 = std::min(l0 + 1, int(cube.size()) - 1);
  const float f = lod - float(l0);
  const glm::vec3 c0 = bilinear(cube[std::size_t(l0)], face, st01);
  return f > 0.f ? glm::mix(c0, bilinear(cube[std::size_t(l1)], face, st01), f) : c0;
}

// `levels` must be at least 1 and `size` a positive multiple of 2^(levels - 1), so that each level
// halves exactly and the box filter covers the whole level above.
Cube makeProbe(glm::vec3 sunToward, glm::vec3 sunLight, int size, int levels, unsigned threads) {
  // The sharp sky, then its box-filtered levels as the prefilter's sparse-sample source.
  Cube source(static_cast<std::size_t>(levels));
  for (int l = 0; l < levels; ++l) {
    source[std::size_t(l)].size = size >> l;
    for (auto& f : source[std::size_t(l)].faces) f.resize(std::size_t((size >> l) * (size >> l)));
  }
  // One job per face: a face's chain reads only that face, so jobs do not wait on each other.
  parallelFor(6, threads, [&](int face) {
    CubeLevel& top = source[0];
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        top.faces[std::size_t(face)][std::size_t(y * size + x)] =
            glm::vec4(radiance(glm::normalize(faceDirection(face, texelSt(x, y, size))), sunToward, sunLight), 1.f);
    for (int l = 1; l < levels; ++l) {
      const CubeLevel& up = source[std::size_t(l - 1)];
      CubeLevel& down = source[std::size_t(l)];
      for (int y = 0; y < down.size; ++y)
        for (int x = 0; x < down.size; ++x) {
          const auto& u = up.faces[std::size_t(face)];
          const int s = up.size;
          down.faces[std::size_t(face)][std::size_t(y * down.size + x)] =
              (u[std::size_t(2 * y * s + 2 * x)] + u[std::size_t(2 * y * s + 2 * x + 1)] + u[std::size_t((2 * y + 1) * s + 2 * x)] +
               u[std::size_t((2 * y + 1) * s + 2 * x + 1)]) *
              0.25f;
        }
    }
  });

  // Level 0 is the sharp sky itself; each rougher level gathers GGX-distributed samples around
  // the texel's direction (normal = view = reflection), each from a blurrier source level.
  Cube out(static_cast<std::size_t>(levels));
  out[0] = source[0];
  std::vector<std::vector<glm::vec4>> samples(static_cast<std::size_t>(levels));
  for (int l = 1; l < levels; ++l) {
    // Roughness rises evenly with the level: with 7 levels, level 3 holds 0.5. The samples depend
    // on the level alone, so one list serves its six faces.
    samples[std::size_t(l)] = ggxSamples(float(l) / float(levels - 1), kSamples, size, levels);
    out[std::size_t(l)].size = size >> l;
    for (auto& f : out[std::size_t(l)].faces) f.resize(std::size_t((size >> l) * (size >> l)));
  }
  parallelFor(6 * (levels - 1), threads, [&](int job) {
    // Job 8, for example, is face 2 of level 2.
    const int face = job % 6, l = 1 + job / 6;
    CubeLevel& level = out[std::size_t(l)];
    for (int y = 0; y < level.size; ++y)
      for (int x = 0; x < level.size; ++x) {
        const glm::vec3 n = glm::normalize(faceDirection(face, texelSt(x, y, level.size)));
        const glm::vec3 up = std::abs(n.y) < 0.999f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
        const glm::vec3 tx = glm::normalize(glm::cross(up, n));
        const glm::vec3 ty = glm::cross(n, tx);
        glm::vec3 sum(0.f);
        float weight = 0.f;
        for (const glm::vec4& s : samples[std::size_t(l)]) {
          const glm::vec3 h = tx * s.x + ty * s.y + n * s.z;
          const glm::vec3 dir = 2.f * glm::dot(n, h) * h - n;
          const float nl = glm::dot(n, dir);
          // Directions below the surface are dropped; the rest count by their cosine, and dividing
          // by the same total keeps a uniform sky unchanged.
          if (nl > 0.f) {
            sum += sample(source, dir, s.w) * nl;
            weight += nl;
          }
        }
        level.faces[std::size_t(face)][std::size_t(y * level.size + x)] = glm::vec4(sum / std::max(weight, 1e-4f), 1.f);
      }
  });
  return out;
}

}  // namespace cp::sky
