#pragma once
// How a frame's edges are smoothed, chosen the same way by every front end: multisampling at the
// quality level's sample count (as far as the GPU goes), except on a software rasteriser, which
// shades every sample: there FXAA over the plain frame stands in for it.
#include <algorithm>
#include <string_view>

#include "present/RenderQuality.h"

namespace cp {

struct Smoothing {
  int samples = 1;    // of the buffer the 3D picture is drawn into (1: not multisampled)
  bool fxaa = false;  // the 3D picture goes through FXAA on its way to the screen
};

inline Smoothing smoothingFor(const QualityFeatures& features, bool softwareRasteriser, int maxSamples) {
  const bool smooth = features.msaaSamples > 1;
  if (smooth && softwareRasteriser) return {1, true};
  return {std::clamp(features.msaaSamples, 1, std::max(maxSamples, 1)), false};
}

// Whether a GL renderer's name is one of the software rasterisers (Mesa's llvmpipe and softpipe,
// SwiftShader under a browser's ANGLE).
inline bool isSoftwareRasteriser(std::string_view rendererName) {
  for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader"})
    if (rendererName.find(soft) != std::string_view::npos) return true;
  return false;
}

}  // namespace cp
