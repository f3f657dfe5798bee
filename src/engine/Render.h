#pragma once
// Render data: cameras, mesh renderers, the light, particle bursts and blob shadows. The window's
// renderer reads these each frame; headless runs keep them as plain data.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Behaviour.h"

namespace cp {

enum class CameraClear { Skybox, SolidColor, DepthOnly };

// Looks along its object's +z. Every enabled camera draws, lowest depth first, into its viewport
// rect, so a camera with a higher depth and a small rect shows as an inset (the rear view).
class Camera final : public Behaviour {
  CP_TYPE(Camera, Behaviour)
 public:
  static void Reflect(TypeBuilder<Camera>& t);
  float depth = 0.f;
  // x, y, w, h as fractions of the window, origin bottom left (y grows up).
  glm::vec4 rect{0.f, 0.f, 1.f, 1.f};
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.f;
  glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.f};
  CameraClear clearFlags = CameraClear::Skybox;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height in world units
};

// Draws a primitive mesh with its materials (the first one for the whole mesh; the others are
// kept for game code that swaps them).
class MeshRenderer final : public Behaviour {
  CP_TYPE(MeshRenderer, Behaviour)
 public:
  static void Reflect(TypeBuilder<MeshRenderer>& t);
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
  // How opaque it is drawn, 0..1: below 1 it is drawn see-through, blended after the solid
  // things (the gameplay camera fades what stands between it and the car).
  float fade = 1.f;

  std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
  void setMaterial(std::shared_ptr<Material> m);
};

// The directional light: shines along its object's +z.
class Light final : public Behaviour {
  CP_TYPE(Light, Behaviour)
 public:
  static void Reflect(TypeBuilder<Light>& t);
  glm::vec4 color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 1.f;
  // Shared by the whole scene (there is one sky).
  static glm::vec4 ambientColor;
};

// A burst of particles from its object's position: plays when its object is shown (with
// playOnAwake) or when Play is called. The renderer animates it from the time it started.
class ParticleSystem final : public Behaviour {
  CP_TYPE(ParticleSystem, Behaviour)
 public:
  static void Reflect(TypeBuilder<ParticleSystem>& t);
  int count = 40;
  glm::vec4 color{1.f, 0.85f, 0.2f, 1.f};
  float speed = 4.f;      // initial speed, world units per second
  float lifetime = 1.5f;  // seconds of game time
  float size = 0.25f;     // world units
  float gravity = 4.f;    // pulls the particles down
  bool playOnAwake = true;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds since the burst started (0 when stopped).
  float elapsed() const;
  // Changes with every Play, so each burst scatters differently.
  unsigned seed() const { return seed_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  double startTime_ = 0.0;
  unsigned seed_ = 1;
};

// A soft dark ellipse on the ground under its object (cars).
class BlobShadow final : public Behaviour {
  CP_TYPE(BlobShadow, Behaviour)
 public:
  static void Reflect(TypeBuilder<BlobShadow>& t);
  glm::vec2 size{2.2f, 4.6f};  // width (object x) and length (object z), world units
  float opacity = 0.55f;
  float groundHeight = 0.f;    // the planar world's ground
};

}  // namespace cp

CP_ENUM_NAMES(cp::CameraClear, "Skybox", "SolidColor", "DepthOnly")
