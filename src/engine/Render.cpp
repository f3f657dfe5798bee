/*
 * Makes the render components known to the reflection registry and runs the clock of particle
 * bursts. A burst keeps only a flag, a start time and a seed; its age is worked out from the
 * engine's game time on each query, so nothing here ticks per frame.
 */
#include "engine/Render.h"

#include "engine/Audio.h"
#include "engine/CameraInset.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"

namespace cp {

glm::vec4 Light::ambientColor{0.38f, 0.4f, 0.45f, 1.f};

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.field("depth", &Camera::depth)
      .field("rect", &Camera::rect)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("clearColor", &Camera::clearColor)
      .field("clearFlags", &Camera::clearFlags)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize);
}

// Replaces the first slot only, so further materials stay. A null argument is stored as a null
// entry, not removed.
void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials.front() = std::move(m);
}

// "material" and "materials" write the same vector, so the order in which they are assigned
// matters.
void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh)
      .property<std::shared_ptr<Material>>(
          "material", [](const MeshRenderer& r) { return r.material(); },
          [](MeshRenderer& r, const std::shared_ptr<Material>& m) { r.setMaterial(m); })
      .field("materials", &MeshRenderer::materials)
      .field("fade", &MeshRenderer::fade);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.field("color", &Light::color).field("intensity", &Light::intensity).staticField("ambientColor", &Light::ambientColor);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.field("count", &ParticleSystem::count)
      .field("color", &ParticleSystem::color)
      .field("speed", &ParticleSystem::speed)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("size", &ParticleSystem::size)
      .field("gravity", &ParticleSystem::gravity)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .method("Play", &ParticleSystem::Play)
      .method("Stop", &ParticleSystem::Stop);
}

// A call while inactive or disabled is dropped, not queued. A call during a burst restarts it. The
// seed wraps as unsigned arithmetic; the first Play turns 1 into 1015568748.
void ParticleSystem::Play() {
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  startTime_ = engine().time().time;
  seed_ = seed_ * 1664525u + 1013904223u;
}

void ParticleSystem::Stop() { playing_ = false; }

float ParticleSystem::elapsed() const {
  if (!playing_ || !isActiveAndEnabled()) return 0.f;
  return float(engine().time().time - startTime_);
}

// Expiry leaves playing_ set: with lifetime 1.5 this turns false at 1.5 s, while elapsed() keeps
// growing.
bool ParticleSystem::isPlaying() const { return playing_ && isActiveAndEnabled() && elapsed() < lifetime; }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

// Without this, re-enabling with playOnAwake off could resume the old burst.
void ParticleSystem::OnDisable() { playing_ = false; }

void BlobShadow::Reflect(TypeBuilder<BlobShadow>& t) {
  t.field("size", &BlobShadow::size).field("opacity", &BlobShadow::opacity).field("groundHeight", &BlobShadow::groundHeight);
}

// Behaviour must be registered earlier, because add copies the base's slot at once.
void registerRenderTypes() {
  auto& r = Registry::get();
  r.add<Camera>();
  r.add<MeshRenderer>();
  r.add<Light>();
  r.add<ParticleSystem>();
  r.add<BlobShadow>();
  r.add<CameraInset>();  // after Camera, which it names
  registerAudioTypes();
}

}  // namespace cp
