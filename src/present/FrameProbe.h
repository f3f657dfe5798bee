#pragma once
// Switches that leave one pass or feature of a frame out, for measuring what each costs (the
// browser's pass table in docs/performance.md). Never set in play: every switch off draws the
// real picture. Written as names joined by commas, e.g. "shadow,smooth".
#include <string>
#include <string_view>

#include "present/RenderQuality.h"

namespace cp {

struct FrameProbe {
  bool noShadowMap = false;    // "shadow": blob shadows, as at low
  bool smallShadowMap = false; // "shadow512": the map at 512 texels a side
  bool oneShadowTap = false;   // "taps1": one comparison per receiver instead of the level's PCF
  bool noSmoothing = false;    // "smooth": no FXAA pass and no multisampling
  bool multisample = false;    // "msaa": multisampling even on a software rasteriser (no FXAA)
  bool noSky = false;          // "sky": the background cleared instead of the sky drawn
  bool plainShading = false;   // "shading": the plain look (no sky light, reflections, haze, tone map)
  bool noAnisotropy = false;   // "aniso": plain mipmaps
  bool nearestMip = false;     // "mips": one mip level per read instead of blending two
  bool noFaded = false;        // "faded": the see-through solids' blended pass left out
  bool noTransparent = false;  // "transparent": glass and the other blended kinds left out
  bool noUi = false;           // "ui": the UI pass left out
  bool lowDetail = false;      // "lowpoly": the cameras draw each mesh's low-detail twin

  bool any() const;
  // The level's features with the switches that change them applied.
  QualityFeatures applyTo(QualityFeatures features) const;
};

// Reads "name,name,..."; an unknown name is an error naming it (and the probe is left empty).
bool parseFrameProbe(std::string_view text, FrameProbe& probe, std::string& error);

}  // namespace cp
