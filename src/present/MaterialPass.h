#pragma once
// Which material a renderer's mesh part draws with, in which pass, and the sun's light: shared by
// the frame's draw list and the load's warming draws, so both take the same states.
#include <algorithm>
#include <cstddef>
#include <glm/gtc/color_space.hpp>
#include <vector>

#include "engine/Render.h"
#include "present/GpuResources.h"
#include "present/SceneRenderer.h"

namespace cp {

// What a part without any material draws with.
inline const Material& defaultMaterial() {
  static const Material m = [] {
    Material d;
    d.color = glm::vec4(0.8f, 0.8f, 0.8f, 1.f);
    return d;
  }();
  return m;
}

// Part i draws with the renderer's materials[i]; past the renderer's list, with the part's own
// (a model's material from its file), else the default. A forced part keeps its own.
inline const Material* partMaterial(const MeshRenderer& r, const std::vector<GpuMeshPart>& parts, std::size_t i) {
  if (parts[i].forced) return parts[i].material;
  if (i < r.materials.size() && r.materials[i]) return r.materials[i].get();
  return parts[i].material ? parts[i].material : &defaultMaterial();
}

// Pass and lighting from the material's shader name.
inline void classify(const Material& m, SceneRenderer::Pass& pass, bool& lit) {
  pass = m.shader == "transparent" ? SceneRenderer::Pass::Transparent : SceneRenderer::Pass::Opaque;
  lit = !(m.shader == "unlit" || m.shader == "emissive");
}

inline glm::vec4 linearColor(glm::vec4 srgb) {
  return {glm::convertSRGBToLinear(glm::clamp(glm::vec3(srgb), 0.f, 1.f)), srgb.a};
}

// Where the sun shines (its object's +z) and its light, linear.
inline glm::vec3 sunDirection(const Light& l) { return glm::normalize(l.transform().forward()); }
inline glm::vec3 sunLight(const Light& l) { return glm::vec3(linearColor(l.color)) * std::max(l.intensity, 0.f); }

}  // namespace cp
