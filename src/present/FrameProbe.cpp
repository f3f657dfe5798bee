/*
 * Ties each switch name to its bool in FrameProbe through one table, which the parser and any()
 * both walk. applyTo() handles the switches that map onto a quality feature and leaves the
 * features alone for the rest.
 */
#include "present/FrameProbe.h"

#include <algorithm>
#include <utility>

namespace cp {
namespace {

using Switch = bool FrameProbe::*;
// A new switch needs a row here, or text cannot set it and any() does not see it.
constexpr std::pair<std::string_view, Switch> kSwitches[] = {
    {"shadow", &FrameProbe::noShadowMap}, {"shadow512", &FrameProbe::smallShadowMap}, {"taps1", &FrameProbe::oneShadowTap},
    {"smooth", &FrameProbe::noSmoothing}, {"msaa", &FrameProbe::multisample},         {"sky", &FrameProbe::noSky},
    {"shading", &FrameProbe::plainShading}, {"aniso", &FrameProbe::noAnisotropy},     {"mips", &FrameProbe::nearestMip},
    {"faded", &FrameProbe::noFaded},      {"transparent", &FrameProbe::noTransparent}, {"ui", &FrameProbe::noUi},
    {"lowpoly", &FrameProbe::lowDetail},
};

}  // namespace

bool FrameProbe::any() const {
  return std::any_of(std::begin(kSwitches), std::end(kSwitches), [this](const auto& s) { return this->*s.second; });
}

QualityFeatures FrameProbe::applyTo(QualityFeatures f) const {
  if (noShadowMap) f.shadowMapSize = 0;
  // Runs after the line that turns the map off, so "shadow,shadow512" stays at 0 instead of
  // bringing a map back.
  if (smallShadowMap && f.shadowMapSize > 0) f.shadowMapSize = 512;
  if (oneShadowTap && f.shadowTaps > 1) f.shadowTaps = 1;
  if (noSmoothing) f.msaaSamples = 1;
  if (plainShading) f.shading = false;
  if (noAnisotropy) f.anisotropy = 1.f;
  return f;
}

bool parseFrameProbe(std::string_view text, FrameProbe& probe, std::string& error) {
  // Filled apart from `probe`, so switches read before a bad name never reach the caller.
  FrameProbe read;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // Empty names are skipped: "shadow,,smooth," sets two switches, and empty text sets none.
    if (name.empty()) continue;
    const auto* s = std::find_if(std::begin(kSwitches), std::end(kSwitches), [&](const auto& e) { return e.first == name; });
    if (s == std::end(kSwitches)) {
      std::string known;
      for (const auto& e : kSwitches) known += (known.empty() ? "" : ", ") + std::string(e.first);
      error = "unknown frame probe switch \"" + std::string(name) + "\" (known: " + known + ")";
      probe = FrameProbe{};
      return false;
    }
    read.*(s->second) = true;
  }
  probe = read;
  return true;
}

}  // namespace cp
