// Warming a load's draws during its build frames (SceneRenderer::warm).
//
// A software rasteriser compiles a shader variant the first time a program draws with a new
// state (texture formats and sizes, samplers, blending, depth writes, the target's formats and
// samples, the vertex layout): a new scene's first frame would compile dozens at once. Each build
// frame draws a few of the scene's parts, one instance each, into an 8 x 8 pixel corner of the
// very framebuffers the frame draws into (the camera's target and the shadow map), with the
// states the frame will use, so the variants, meshes and textures are all made before the
// switch. The frame clears both targets before it draws, so nothing of it shows.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "present/GpuResources.h"
#include "present/MaterialPass.h"
#include "present/SceneRenderer.h"
#include "present/WarmBudget.h"

namespace cp {
namespace {

constexpr int kWarmPixels = 8;
// The picture each of warmSkyOrQuad's steps draws with: none (the sky), the blob, the burst.
constexpr const char* kQuadPictures[] = {nullptr, "gen:blob", "gen:particle"};
constexpr std::size_t kModelsAtOnce = 4;  // model files a worker reads together
enum Unit : GLint { kColorUnit = 0, kNormalUnit = 1, kSkyUnit = 2, kShadowUnit = 3 };

// Whether an object of a scene being built will be active when the scene starts.
bool shownAtStart(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}

// Puts the mesh's bounding sphere inside the clip box, so its triangles land in the corner.
glm::mat4 framing(const GpuMesh& mesh) {
  const float r = std::max(mesh.radius, 1e-3f);
  return glm::translate(glm::scale(glm::mat4(1.f), glm::vec3(0.9f / r)), -mesh.centre);
}

}  // namespace

bool SceneRenderer::modelsRead(const GameObject& object) {
  // Models not read yet are read on a worker; the object waits for them.
  warmModels_.clear();
  for (const auto& c : object.components())
    if (c->type().isA(MeshRenderer::StaticType()))
      if (const auto& r = static_cast<const MeshRenderer&>(*c); r.mesh && !r.mesh->model.empty() && !gpu_.modelKnown(r.mesh->model))
        warmModels_.push_back(r.mesh->model);
  if (warmModels_.empty()) return true;
  if (gpu_.keepReadModels(false)) gpu_.startReadingModels(warmModels_);
  return false;
}

void SceneRenderer::queueWarmDraws(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (!c->type().isA(MeshRenderer::StaticType())) continue;
    const auto& r = static_cast<const MeshRenderer&>(*c);
    if (!r.enabled() || !r.mesh) continue;
    const bool floor = r.mesh->model.empty() && r.mesh->primitive == "Plane";
    const std::vector<GpuMeshPart>& parts = gpu_.meshParts(*r.mesh);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Material* m = partMaterial(r, parts, i);
      WarmDraw d{Pass::Opaque, true, false, m, parts[i].mesh};
      classify(*m, d.pass, d.lit);
      d.casts = d.pass != Pass::Transparent && !floor;
      if (warmed_.insert({d.pass, d.material, d.mesh}).second) warmQueue_.push_back(d);
      // A solid the chase camera looks through is drawn faded (blended, no depth writes): that
      // variant too, once per material and culling.
      if (d.pass == Pass::Opaque && !floor && warmedFaded_.insert({d.material, d.mesh->doubleSided}).second)
        warmQueue_.push_back({Pass::Faded, d.lit, false, d.material, d.mesh});
    }
  }
}

void SceneRenderer::beginWarmCameraPass() {
  glViewport(0, 0, kWarmPixels, kWarmPixels);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, kWarmPixels, kWarmPixels);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // The shader variants the frame will take: with the level's shadow map when it has one.
  frameShadowTaps_ = features_.shadowMapSize > 0 ? std::max(features_.shadowTaps, 1) : 0;
  ++cameraStamp_;  // each draw below sets its own framing
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
  glActiveTexture(GL_TEXTURE0 + kSkyUnit);
  glBindTexture(GL_TEXTURE_CUBE_MAP, sky_.cube());
  glBindSampler(kColorUnit, surfaceSampler_);
}

void SceneRenderer::warmCameraDraw(const WarmDraw& d, RenderStats& scratch) {
  // The states drawCamera gives each pass.
  const bool soft = d.pass != Pass::Opaque;
  if (soft) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glDepthMask(soft ? GL_FALSE : GL_TRUE);
  if (d.pass == Pass::Transparent || d.mesh->doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  setMaterial(d.material, d.lit, d.pass, d.mesh);
  glUniformMatrix4fv(meshBound_->u.viewProj, 1, GL_FALSE, glm::value_ptr(framing(*d.mesh)));
  drawGroup({d.pass, d.lit, d.casts, d.material, d.mesh, 0, 1}, warmVbo_, scratch);
}

void SceneRenderer::warmShadowDraw(const WarmDraw& d, RenderStats& scratch) {
  const GpuTexture* texture = shadowTexture(*d.material);
  glUniform1i(s_.alphaTest, texture ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, texture ? texture->id : gpu_.white().id);  // as drawShadowMap
  glUniformMatrix4fv(s_.lightViewProj, 1, GL_FALSE, glm::value_ptr(framing(*d.mesh)));
  glBindVertexArray(d.mesh->shadowVao);
  bindInstances(warmVbo_, 0);
  glDrawElementsInstanced(GL_TRIANGLES, d.mesh->shadowIndexCount, GL_UNSIGNED_INT, nullptr, 1);
  scratch.drawCalls++;
}

void SceneRenderer::warmSkyOrQuad(int step, RenderStats& scratch) {
  // The sky behind the cameras, or the quad of blob shadows or of particle bursts: one a call,
  // each its own variant to compile.
  beginWarmCameraPass();
  if (step == 0) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_);
    glUniform1i(b_.sky, kSkyUnit);
    glActiveTexture(GL_TEXTURE0 + kSkyUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky_.cube());
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    scratch.drawCalls++;
  } else {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const GpuMesh& quad = gpu_.mesh("Quad");
    Material plain;
    const bool blob = step == 1;
    setPlain(gpu_.source(kQuadPictures[step]).id);
    glUniformMatrix4fv(meshBound_->u.viewProj, 1, GL_FALSE, glm::value_ptr(framing(quad)));
    if (blob) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.f, -2.f);
    }
    drawGroup({Pass::Transparent, false, false, &plain, &quad, 0, 1}, warmVbo_, scratch);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  beginWarmCameraPass();  // the states the scene's draws start from
}

namespace {

// Whether one of the scene's sprites shows `texture`: the interface draws it (untinted, not as a
// colour surface), so making a surface of it too would generate its picture a second time on the
// main thread.
bool spriteTexture(const Scene& scene, const Asset* texture) {
  for (const auto& a : scene.assets.all())
    if (a->kind() == AssetKind::Sprite && static_cast<const Sprite&>(*a).texture.get() == texture) return true;
  return false;
}

}  // namespace

SceneRenderer::DrawState SceneRenderer::cameraState(const WarmDraw& d) {
  const shaders::MeshVariant v = variantOf(d.material, d.lit, d.pass, d.mesh);
  return materialState(v, materialTextures(v, *d.material), d.pass);
}

bool SceneRenderer::warmed(const Scene& scene) const {
  return &scene == warmScene_ && warmAsset_ >= scene.assets.all().size() && warmNext_ >= scene.objects.size() && warmQueue_.empty() &&
         warmShadowQueue_.empty() && warmQuadStep_ >= kWarmQuadSteps;
}

int SceneRenderer::warm(const Scene& scene, int loadId, WarmBudget& spent) {
  if (&scene != warmScene_ || loadId != warmLoadId_ || scene.objects.size() < warmNext_) {
    warmScene_ = &scene;
    warmLoadId_ = loadId;
    warmNext_ = warmSeen_ = warmAsset_ = 0;
    warmQuadStep_ = 0;
    warmSunFound_ = false;
    warmed_.clear();
    warmedFaded_.clear();
    warmQueue_.clear();
    warmShadowQueue_.clear();
  }
  if (!warmVbo_) {
    glGenBuffers(1, &warmVbo_);
    const Instance one{glm::mat4(1.f), glm::vec4(1.f)};
    glBindBuffer(GL_ARRAY_BUFFER, warmVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(one), &one, GL_STATIC_DRAW);
  }
  // The scene's assets are all there from the first build frame, its objects come a batch a
  // frame (the interface last): the materials' textures and the meshes are made first, a few
  // model files read together at a time. The textures' pictures are drawn on workers a few at a
  // time, ahead of the one uploaded next, which waits for the next frame until it is ready.
  const auto& assets = scene.assets.all();
  const auto startMaking = [&](const Texture* t, bool srgb) { return !t || t->source.empty() || gpu_.startMaking(t->source, t->tint, srgb); };
  // With a timed budget, a texture or material whose pictures a worker has not finished waits for
  // a later frame: looking it up now would draw them on this thread (a level's ground: 15 - 30 ms).
  const auto ready = [&](const Texture* t, bool srgb) {
    return !spent.skipsUnfinished() || !t || t->source.empty() || gpu_.readyToTake(t->source, t->tint, srgb);
  };
  const auto texturesReady = [&](const Material& m) { return ready(m.mainTexture.get(), features_.shading) && ready(m.normalTexture.get(), false); };
  for (std::size_t i = warmAsset_; i < assets.size(); ++i)
    if (assets[i]->kind() == AssetKind::Material) {
      const auto& m = static_cast<const Material&>(*assets[i]);
      if (!startMaking(m.mainTexture.get(), features_.shading) || !startMaking(m.normalTexture.get(), false)) break;
    } else if (assets[i]->kind() == AssetKind::Texture && !spriteTexture(scene, assets[i].get())) {
      if (!startMaking(static_cast<const Texture*>(assets[i].get()), features_.shading)) break;
    }
  // A quarter of the budget, so a shader variant still has room to be compiled after them.
  while (warmAsset_ < scene.assets.all().size() && !spent.spentPart(0.25)) {
    const Asset& a = *scene.assets.all()[warmAsset_];
    if (a.kind() == AssetKind::Mesh) {
      const auto& mesh = static_cast<const Mesh&>(a);
      if (!mesh.model.empty() && !gpu_.modelKnown(mesh.model)) {
        // Read on a worker, a few files at a time: this frame goes on with the rest.
        if (!gpu_.keepReadModels(false)) break;
        if (gpu_.modelKnown(mesh.model)) continue;
        warmModels_.clear();
        for (std::size_t i = warmAsset_; i < scene.assets.all().size() && warmModels_.size() < kModelsAtOnce; ++i)
          if (const Asset& b = *scene.assets.all()[i]; b.kind() == AssetKind::Mesh) {
            const std::string& model = static_cast<const Mesh&>(b).model;
            if (!model.empty() && !gpu_.modelKnown(model) && std::find(warmModels_.begin(), warmModels_.end(), model) == warmModels_.end())
              warmModels_.push_back(model);
          }
        gpu_.startReadingModels(warmModels_);
        break;
      }
      gpu_.meshParts(mesh);
    } else if (a.kind() == AssetKind::Material) {
      const auto& m = static_cast<const Material&>(a);
      if (!texturesReady(m)) break;  // drawn on a worker meanwhile
      if (features_.shading) gpu_.surface(m.mainTexture.get());
      else gpu_.texture(m.mainTexture.get());
      if (m.normalTexture && !m.normalTexture->source.empty()) gpu_.texture(m.normalTexture.get());
    } else if (a.kind() == AssetKind::Texture && !spriteTexture(scene, &a)) {
      // A texture a script puts on a material at the start (a level's ground), as a colour one.
      // A sprite's picture is the interface's (made by its own warming, not as a surface).
      const auto* t = static_cast<const Texture*>(&a);
      if (!ready(t, features_.shading)) break;  // drawn on a worker meanwhile
      if (features_.shading) gpu_.surface(t);
      else gpu_.texture(t);
    }
    ++warmAsset_;
  }
  // The first sun shown at the start has its sky made on a worker.
  for (std::size_t i = warmSeen_; i < scene.objects.size() && !warmSunFound_; ++i)
    for (const auto& c : scene.objects[i]->components())
      if (c->type().isA(Light::StaticType()) && shownAtStart(*scene.objects[i]) && static_cast<const Light&>(*c).enabled()) {
        const auto& l = static_cast<const Light&>(*c);
        sky_.prepare(-sunDirection(l), sunLight(l));
        warmSunFound_ = true;
        break;
      }
  warmSeen_ = scene.objects.size();

  RenderStats scratch;  // warm draws are no part of any frame's figures
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  drawTarget_ = target;
  glGetIntegerv(GL_SAMPLES, &drawSamples_);
  const bool shadows = features_.shadowMapSize > 0;
  beginWarmCameraPass();
  static_assert(std::size(kQuadPictures) == kWarmQuadSteps);
  // Each quad has its own variant: one compiled a frame. The blob's and the burst's pictures are
  // drawn on workers first.
  while (warmQuadStep_ < kWarmQuadSteps) {
    const DrawState state{drawTarget_, drawSamples_, -2 - warmQuadStep_, 0};
    const bool compiles = !compiledStates_.count(state);
    if (compiles ? !spent.roomForCompile() : spent()) break;
    if (const char* src = kQuadPictures[warmQuadStep_]; src && spent.skipsUnfinished() && !gpu_.readyToTake(src, glm::vec4(1.f), false))
      break;
    warmSkyOrQuad(warmQuadStep_++, scratch);
    if (compiles) {
      compiledStates_.insert(state);
      spent.compiled();
    }
  }
  while (!spent()) {
    if (warmQueue_.empty()) {
      if (warmNext_ >= scene.objects.size() || !modelsRead(*scene.objects[warmNext_])) break;
      queueWarmDraws(*scene.objects[warmNext_++]);
      beginWarmCameraPass();  // making a mesh or texture may have bound others
      continue;
    }
    const WarmDraw d = warmQueue_.front();
    if (!texturesReady(*d.material)) break;  // its variant depends on its texture (cameraState)
    const DrawState state = cameraState(d);
    const bool compiles = !compiledStates_.count(state);
    if (compiles && !spent.roomForCompile()) break;  // the next frame's one
    warmQueue_.pop_front();
    warmCameraDraw(d, scratch);
    if (compiles) {
      compiledStates_.insert(state);
      spent.compiled();
    }
    if (d.casts && shadows) warmShadowQueue_.push_back(d);
  }
  // The shadow casters within the budget; past it, one a call once the camera's draws are all
  // made, so the queue always drains.
  const bool cameraDone = warmQueue_.empty() && warmNext_ >= scene.objects.size();
  if (shadows && !warmShadowQueue_.empty() && (cameraDone || !spent())) {
    // The shadow map's own states (drawShadowMap); its next frame clears it.
    shadowMap_.begin(features_.shadowMapSize);
    glViewport(0, 0, kWarmPixels, kWarmPixels);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(shadowProgram_);
    glUniform1i(s_.tex, kColorUnit);
    glActiveTexture(GL_TEXTURE0 + kColorUnit);
    glBindSampler(kColorUnit, surfaceSampler_);
    for (bool first = true; !warmShadowQueue_.empty(); first = false) {
      const DrawState state = shadowState(shadowTexture(*warmShadowQueue_.front().material));
      const bool compiles = !compiledStates_.count(state);
      if (compiles ? !spent.roomForCompile() : spent() && !(first && cameraDone)) break;
      warmShadowDraw(warmShadowQueue_.front(), scratch);
      warmShadowQueue_.pop_front();
      if (compiles) {
        compiledStates_.insert(state);
        spent.compiled();
      }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  // Leave the states render() starts from.
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
  glBindSampler(kColorUnit, 0);
  glActiveTexture(GL_TEXTURE0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  return scratch.drawCalls;
}

}  // namespace cp
