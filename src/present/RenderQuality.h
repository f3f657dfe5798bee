#pragma once
// The picture's quality levels, as the settings store them ("GameQuality": 0 high, 1 medium,
// 2 low), and what each level switches on.
#include <optional>

namespace cp {

enum class RenderQuality { High = 0, Medium = 1, Low = 2 };

// The stored setting; nullopt for a value outside 0..2 (the caller keeps what it had).
inline std::optional<RenderQuality> renderQualityFromSetting(int stored) {
  if (stored < 0 || stored > 2) return std::nullopt;
  return RenderQuality(stored);
}

struct QualityFeatures {
  int shadowMapSize;  // 0: no shadow map, blob shadows instead
  int shadowTaps;     // PCF taps per side (each tap is a 2x2 hardware comparison)
  int msaaSamples;    // 1: none
  float anisotropy;   // most texels a surface texture averages at grazing angles (1: plain mipmaps)
  // Physically based shading under the sky's light, clouds, haze and the filmic tone map. Off
  // only for measuring: the plain look (diffuse light under a flat ambient, a gradient sky).
  bool shading = true;
};

// Everything of the lit picture off: the baseline the benchmarks measure against.
inline QualityFeatures plainFeatures() { return {0, 0, 1, 1.f, false}; }

inline QualityFeatures featuresOf(RenderQuality q) {
  switch (q) {
    case RenderQuality::High: return {2048, 2, 4, 8.f};
    case RenderQuality::Medium: return {1024, 2, 2, 4.f};
    case RenderQuality::Low: break;
  }
  return {0, 0, 1, 1.f};
}

}  // namespace cp
