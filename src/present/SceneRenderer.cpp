#include "present/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/color_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PhysicsData.h"
#include "engine/Render.h"
#include "present/GpuResources.h"
#include "present/MaterialPass.h"
#include "present/MeshGen.h"
#include "present/RenderPose.h"
#include "present/ShaderSource.h"
#include "present/Smoothing.h"

namespace cp {
namespace {

// Picture constants. Exposure scales the light before the filmic curve; with it a mid-grey
// surface in full sun lands in the middle of the output range.
constexpr float kExposure = 1.0f;
// How strongly the sky lights every face, per unit of `Light.ambientColor` (linear).
constexpr float kAmbientScale = 3.2f;
// Haze: none within the start distance, then thickening towards the horizon's colour.
constexpr float kHazeStart = 35.f, kHazeDensity = 0.004f;
const glm::vec3 kHazeColor(0.55f, 0.66f, 0.8f);  // linear, the sky's horizon
// The shadow map serves this far along the main camera's view; casters this far beyond the area
// towards the sun (tall buildings) still cast into it.
constexpr float kShadowDistance = 45.f, kShadowBehind = 40.f;
// Where the sky's sun stands when a scene has no light.
const glm::vec3 kDefaultSunToward = glm::normalize(glm::vec3(-0.35f, 0.75f, -0.5f));

// An opaque draw whose least alpha is at least this keeps every texel (the shader's cut is 0.02).
constexpr float kAlphaTestMargin = 0.05f;
// Texture units of the mesh program.
enum Unit : GLint { kColorUnit = 0, kNormalUnit = 1, kSkyUnit = 2, kShadowUnit = 3 };

float hash01(unsigned a, unsigned b) {
  unsigned h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return float(h & 0xffffff) / float(0xffffff);
}

// The frustum's planes from the matrix rows (a point p is inside when dot(plane, p) >= 0).
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& viewProj) {
    const glm::mat4 t = glm::transpose(viewProj);
    const glm::vec4 rows[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (int i = 0; i < 6; ++i) planes[i] = rows[i] / glm::length(glm::vec3(rows[i]));
  }
  bool holds(glm::vec3 centre, float radius) const {
    bool in = true;
    for (const glm::vec4& p : planes) in = in && glm::dot(glm::vec3(p), centre) + p.w >= -radius;
    return in;
  }
};

// A bounding sphere of an instance of `mesh` (mesh space sphere moved by `model`).
std::pair<glm::vec3, float> sphereOf(const GpuMesh& mesh, const glm::mat4& m) {
  const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  return {glm::vec3(m * glm::vec4(mesh.centre, 1.f)), mesh.radius * scale};
}

// Whether physics may move the object (a body on it or above it): such a caster stays out of the
// merged still casters even while it rests, so starting to move never rebuilds the merge.
bool hasBody(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->GetComponent<Rigidbody>()) return true;
  return false;
}

// Still casters are merged per square of this many world units, so the map's culling still
// leaves the squares outside its box out.
constexpr float kMergeCell = 24.f;

glm::mat4 cameraPose(const Camera& cam) {
  glm::mat4 camWorld = renderMatrix(cam.gameObject());
  // Drop the scale: a camera's view only follows its position and rotation.
  glm::mat4 pose(1.f);
  for (int c = 0; c < 3; ++c) pose[c] = glm::vec4(glm::normalize(glm::vec3(camWorld[c])), 0.f);
  pose[3] = camWorld[3];
  return pose;
}

struct Viewport {
  int x, y, w, h;
};

Viewport viewportOf(const Camera& cam, glm::ivec2 size) {
  // Fractions of the window, origin bottom left (as GL's).
  int x0 = int(std::lround(std::clamp(cam.rect.x, 0.f, 1.f) * float(size.x)));
  int y0 = int(std::lround(std::clamp(cam.rect.y, 0.f, 1.f) * float(size.y)));
  int x1 = int(std::lround(std::clamp(cam.rect.x + cam.rect.z, 0.f, 1.f) * float(size.x)));
  int y1 = int(std::lround(std::clamp(cam.rect.y + cam.rect.w, 0.f, 1.f) * float(size.y)));
  return {x0, y0, x1 - x0, y1 - y0};
}

glm::mat4 viewProjOf(const Camera& cam, const Viewport& vp) {
  const float aspect = float(vp.w) / float(std::max(vp.h, 1));
  glm::mat4 proj = cam.orthographic
                       ? glm::orthoLH_NO(-cam.orthographicSize * aspect, cam.orthographicSize * aspect, -cam.orthographicSize,
                                         cam.orthographicSize, cam.nearClip, cam.farClip)
                       : glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 1.f, 179.f)), aspect, cam.nearClip, cam.farClip);
  return proj * glm::inverse(cameraPose(cam));
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [key, p] : meshPrograms_) glDeleteProgram(p.id);
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(skyProgram_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &dynamicVbo_);
  glDeleteSamplers(1, &surfaceSampler_);
  glDeleteBuffers(1, &visibleVbo_);
  glDeleteBuffers(1, &warmVbo_);
  glDeleteVertexArrays(1, &mergedVao_);
  glDeleteBuffers(1, &mergedVbo_);
  glDeleteBuffers(1, &mergedEbo_);
  glDeleteBuffers(1, &identityVbo_);
}

bool SceneRenderer::init(std::string& error) {
  // The fullest variant compiles now, so a fault in the mesh shader shows at start.
  shaders::MeshVariant fullest;
  fullest.normalMap = true;
  fullest.anisoTaps = 4;
  fullest.shadowTaps = 2;
  if (!meshProgram(fullest).id) {
    error = meshProgramError_;
    return false;
  }
  shadowProgram_ =
      gl::buildProgram(shaders::withHeader({shaders::kShadowVs}).c_str(), shaders::withHeader({shaders::kShadowFs}).c_str(), error);
  if (!shadowProgram_) return false;
  skyProgram_ = gl::buildProgram(shaders::withHeader({shaders::kFullscreenVs}).c_str(),
                                 shaders::withHeader({shaders::kSkyBackgroundFs}).c_str(), error);
  if (!skyProgram_) return false;
  if (!sky_.init(error)) return false;
  auto loc = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  s_ = {loc(shadowProgram_, "uLightViewProj"), loc(shadowProgram_, "uUvST"), loc(shadowProgram_, "uTex"),
        loc(shadowProgram_, "uAlpha"), loc(shadowProgram_, "uAlphaTest")};
  b_ = {loc(skyProgram_, "uInvViewProj"), loc(skyProgram_, "uViewport"), loc(skyProgram_, "uExposure"), loc(skyProgram_, "uPlain"),
        loc(skyProgram_, "uSky")};
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &dynamicVbo_);
  glGenSamplers(1, &surfaceSampler_);
  glSamplerParameteri(surfaceSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(surfaceSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(surfaceSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(surfaceSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (gl::hasExtension("GL_EXT_texture_filter_anisotropic") || gl::hasExtension("GL_ARB_texture_filter_anisotropic"))
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
  if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) softwareRasteriser_ = isSoftwareRasteriser(renderer);
  glGenBuffers(1, &visibleVbo_);
  const Instance identity{glm::mat4(1.f), glm::vec4(1.f)};
  glGenBuffers(1, &identityVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, identityVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(Instance)), &identity, GL_STATIC_DRAW);
  return true;
}

void SceneRenderer::collect(Engine& engine) {
  // One scan of the live scenes for every kind the frame draws (in scene order, as each
  // kind's own lookup would give them); the lists keep their storage from frame to frame.
  engine.FindActiveComponents(scan_);
  renderers_.clear();
  blobs_.clear();
  lights_.clear();
  cameras_.clear();
  bursts_.clear();
  for (Component* c : scan_) {
    const TypeInfo& t = c->type();
    if (t.isA(MeshRenderer::StaticType())) renderers_.push_back(static_cast<MeshRenderer*>(c));
    else if (t.isA(BlobShadow::StaticType())) blobs_.push_back(static_cast<BlobShadow*>(c));
    else if (t.isA(Light::StaticType())) lights_.push_back(static_cast<Light*>(c));
    else if (t.isA(Camera::StaticType())) cameras_.push_back(static_cast<Camera*>(c));
    else if (t.isA(ParticleSystem::StaticType())) bursts_.push_back(static_cast<ParticleSystem*>(c));
  }
  std::vector<Item>& items = items_;
  items.clear();
  modelsToRead_.clear();
  for (MeshRenderer* r : renderers_)
    if (r->enabled() && r->mesh && !r->mesh->model.empty() && !gpu_.modelKnown(r->mesh->model)) modelsToRead_.push_back(r->mesh->model);
  if (!modelsToRead_.empty()) gpu_.preloadModels(modelsToRead_);  // a new scene's model files are read together
  ++frameNumber_;
  for (MeshRenderer* r : renderers_) {
    if (!r->enabled() || !r->mesh) continue;
    const glm::mat4 model = poses_.matrix(r->gameObject());
    StillPose& pose = stillPoses_[&r->gameObject()];
    pose.frames = pose.seen + 1 == frameNumber_ && pose.matrix == model ? pose.frames + 1 : 0;
    pose.matrix = model;
    pose.seen = frameNumber_;
    const bool still = pose.frames >= kStillFrames && !hasBody(r->gameObject());
    const bool floor = r->mesh->model.empty() && r->mesh->primitive == "Plane";
    const std::vector<GpuMeshPart>& parts = gpu_.meshParts(*r->mesh);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Material* m = partMaterial(*r, parts, i);
      Item it{Pass::Opaque, true, m, parts[i].mesh, floor, model, int(items.size()), 1.f, still};
      classify(*m, it.pass, it.lit);
      if (r->fade < 1.f && it.pass == Pass::Opaque) {
        it.pass = Pass::Faded;
        it.alpha = std::clamp(r->fade, 0.f, 1.f);
      }
      items.push_back(it);
    }
  }
  // One instanced draw per (pass, material, mesh): sort so that each group is contiguous.
  // (std::sort with the scan order as the last key: stable, without a merge buffer a frame.)
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.pass != b.pass) return a.pass < b.pass;
    if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
    if (a.mesh != b.mesh) return std::less<const GpuMesh*>()(a.mesh, b.mesh);
    return a.order < b.order;
  });
  std::erase_if(stillPoses_, [this](const auto& entry) { return entry.second.seen != frameNumber_; });
  instances_.clear();
  groups_.clear();
  merged_.clear();
  mergedNext_.clear();
  for (const Item& it : items) {
    if (groups_.empty() || groups_.back().material != it.material || groups_.back().mesh != it.mesh || groups_.back().pass != it.pass)
      groups_.push_back({it.pass, it.lit, it.pass != Pass::Transparent && !it.floor, it.material, it.mesh, int(instances_.size()), 0});
    groups_.back().count++;
    instances_.push_back({it.model, glm::vec4(1.f, 1.f, 1.f, it.alpha)});
    // Casters the shadow map draws without a texture (no alpha cut), standing still.
    const bool merge = it.still && groups_.back().casts && it.pass == Pass::Opaque && !textured(*it.material) && it.mesh->shadowData;
    merged_.push_back(merge ? 1 : 0);
    if (merge) {
      const glm::vec3 c = sphereOf(*it.mesh, it.model).first;
      mergedNext_.push_back(
          {it.mesh, it.model, {int(std::floor(c.x / kMergeCell)), int(std::floor(c.z / kMergeCell))}, int(mergedNext_.size())});
    }
  }
  // By square, ties in list order (the same casters give the same buffer; no merge buffer a frame).
  std::sort(mergedNext_.begin(), mergedNext_.end(), [](const MergedCaster& a, const MergedCaster& b) {
    return std::tie(a.cell.x, a.cell.y, a.order) < std::tie(b.cell.x, b.cell.y, b.order);
  });
  mergeStillCasters();
  // Blob shadows: a flat quad on the ground under the object, turned with its yaw.
  shadowFirst_ = int(instances_.size());
  for (BlobShadow* s : blobs_) {
    if (!s->enabled()) continue;
    glm::mat4 w = poses_.matrix(s->gameObject());
    glm::vec3 p(w[3]);
    glm::vec3 fwd(w[2]);
    float yaw = std::atan2(fwd.x, fwd.z);
    glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(p.x, s->groundHeight + 0.02f, p.z));
    m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(90.f), glm::vec3(1, 0, 0));
    m = glm::scale(m, glm::vec3(s->size.x, s->size.y, 1.f));
    instances_.push_back({m, glm::vec4(1.f, 1.f, 1.f, std::clamp(s->opacity, 0.f, 1.f))});
  }
  shadowCount_ = int(instances_.size()) - shadowFirst_;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);

  hasSun_ = false;
  lightColor_ = glm::vec3(0.f);
  for (Light* l : lights_) {
    if (!l->enabled()) continue;
    lightDir_ = sunDirection(*l);
    lightColor_ = sunLight(*l);
    sunColorAsGiven_ = glm::vec3(l->color) * std::max(l->intensity, 0.f);
    hasSun_ = true;
    break;
  }
}

void SceneRenderer::mergeStillCasters() {
  if (mergedNext_ == mergedCasters_) return;
  std::swap(mergedCasters_, mergedNext_);
  glDeleteVertexArrays(1, &mergedVao_);
  glDeleteBuffers(1, &mergedVbo_);
  glDeleteBuffers(1, &mergedEbo_);
  mergedVao_ = mergedVbo_ = mergedEbo_ = 0;
  mergedCells_.clear();
  if (mergedCasters_.empty()) return;
  // Each caster's twin moved into the world as the shadow vertex shader would move it; a range
  // of indices per square, with a sphere around its casters' spheres.
  MeshData all;
  for (const MergedCaster& c : mergedCasters_) {
    const MeshData& twin = *c.mesh->shadowData;
    if (mergedCells_.empty() || mergedCells_.back().cell != c.cell)
      mergedCells_.push_back({c.cell, GLsizei(all.indices.size()), 0, 0, glm::vec3(0.f), -1.f});
    MergedCell& cell = mergedCells_.back();
    const auto [centre, radius] = sphereOf(*c.mesh, c.model);
    if (cell.radius < 0.f) {
      cell.centre = centre, cell.radius = radius;
    } else {  // the smallest sphere around both
      const float d = glm::length(centre - cell.centre);
      if (radius >= d + cell.radius) {
        cell.centre = centre, cell.radius = radius;
      } else if (d + radius > cell.radius) {
        const float r = (d + radius + cell.radius) * 0.5f;
        if (d > 1e-6f) cell.centre += (centre - cell.centre) * ((r - cell.radius) / d);
        cell.radius = r;
      }
    }
    cell.indexCount += GLsizei(twin.indices.size());
    cell.triangles += twin.triangles();
    const auto base = std::uint32_t(all.vertices.size());
    for (MeshVertex v : twin.vertices) {
      const glm::vec4 w = c.model * glm::vec4(v.px, v.py, v.pz, 1.f);
      v.px = w.x, v.py = w.y, v.pz = w.z;
      all.vertices.push_back(v);
    }
    for (std::uint32_t i : twin.indices) all.indices.push_back(base + i);
  }
  uploadMeshBuffers(all, mergedVao_, mergedVbo_, mergedEbo_);
}

void SceneRenderer::cull(const glm::mat4& viewProj, bool skipMerged) {
  const Frustum frustum(viewProj);
  visible_.clear();
  visibleGroups_.clear();
  for (const Group& g : groups_) {
    Group v = g;
    v.first = int(visible_.size());
    for (int i = g.first; i < g.first + g.count; ++i) {
      if (skipMerged && merged_[std::size_t(i)]) continue;
      const auto [c, r] = sphereOf(*g.mesh, instances_[std::size_t(i)].model);
      if (frustum.holds(c, r)) visible_.push_back(instances_[std::size_t(i)]);
    }
    v.count = int(visible_.size()) - v.first;
    if (v.count > 0) visibleGroups_.push_back(v);
  }
  glBindBuffer(GL_ARRAY_BUFFER, visibleVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(visible_.size() * sizeof(Instance)), visible_.data(), GL_STREAM_DRAW);
}

void SceneRenderer::bindInstances(GLuint buffer, int first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto stride = GLsizei(sizeof(Instance));
  const std::size_t base = std::size_t(first) * sizeof(Instance);
  for (int c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(GLuint(3 + c));
    glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + sizeof(glm::vec4) * std::size_t(c)));
    glVertexAttribDivisor(GLuint(3 + c), 1);
  }
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribDivisor(7, 1);
}

shaders::MeshVariant SceneRenderer::variantOf(const Material* m, bool lit, Pass pass, const GpuMesh* mesh) {
  shaders::MeshVariant v;
  v.plain = !features_.shading;
  v.lit = lit;
  v.anisoTaps = shaderAnisoTaps_;
  if (lit && !v.plain) {
    v.normalMap = m->normalTexture && !m->normalTexture->source.empty();
    v.blended = m->shader == "transparent";
    v.roughReflection = !v.blended && shaders::roughSkyReflection(std::clamp(m->metallic, 0.f, 1.f), std::clamp(m->roughness, 0.03f, 1.f));
    v.shadowTaps = frameShadowTaps_;
  }
  // An opaque draw drops no texel when its least alpha (texture, colour, vertices; an opaque
  // instance's is 1) stays clear of the cut: without the test the rasteriser may skip hidden
  // pixels before shading them.
  if (pass == Pass::Opaque && mesh) {
    const GpuTexture& t = v.plain ? gpu_.texture(m->mainTexture.get()) : gpu_.surface(m->mainTexture.get());
    v.alphaTest = float(t.minAlpha) / 255.f * m->color.a * mesh->minVertexAlpha < kAlphaTestMargin;
  }
  return v;
}

SceneRenderer::MeshProgram& SceneRenderer::meshProgram(const shaders::MeshVariant& v) {
  auto [it, added] = meshPrograms_.try_emplace(v.key());
  MeshProgram& p = it->second;
  if (!added) return p;
  std::string error;
  p.id = gl::buildProgram(shaders::withHeader({shaders::kMeshVs}).c_str(), shaders::meshFragmentSource(v).c_str(), error);
  if (!p.id) {
    meshProgramError_ = "mesh shader variant " + std::to_string(v.key()) + ": " + error;
    Log::error(meshProgramError_);
    return p;
  }
  auto loc = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
  p.u = {loc("uViewProj"), loc("uUvST"),      loc("uColor"),    loc("uMetallic"),  loc("uRoughness"),    loc("uEmissive"),
         loc("uSunDir"),   loc("uSunColor"),  loc("uAmbient"),  loc("uSkyDiffuse"), loc("uSkyMaxLod"), loc("uCameraPos"),
         loc("uShadowMatrix"), loc("uShadowTexel"), loc("uShadowNormalOffset")};
  // What never changes: the texture units and the picture's constants.
  glUseProgram(p.id);
  glUniform1i(loc("uTex"), kColorUnit);
  glUniform1i(loc("uNormalTex"), kNormalUnit);
  glUniform1i(loc("uSky"), kSkyUnit);
  glUniform1i(loc("uShadowMap"), kShadowUnit);
  glUniform2f(loc("uHaze"), kHazeStart, kHazeDensity);
  glUniform3fv(loc("uHazeColor"), 1, glm::value_ptr(kHazeColor));
  glUniform1f(loc("uExposure"), kExposure);
  return p;
}

void SceneRenderer::useMeshProgram(const shaders::MeshVariant& v) {
  MeshProgram& p = meshProgram(v);
  glUseProgram(p.id);  // always: the other passes use programs of their own
  meshBound_ = &p;
  if (p.cameraStamp == cameraStamp_) return;
  p.cameraStamp = cameraStamp_;
  const CameraUniforms& c = camera_;
  glUniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, glm::value_ptr(c.viewProj));
  glUniform3fv(p.u.sunDir, 1, glm::value_ptr(c.sunDir));
  glUniform3fv(p.u.sunColor, 1, glm::value_ptr(c.sunColor));
  glUniform3fv(p.u.ambient, 1, glm::value_ptr(c.ambient));
  glUniform3fv(p.u.skyDiffuse, GLsizei(sky_.diffuse().k.size()), glm::value_ptr(sky_.diffuse().k[0]));
  glUniform1f(p.u.skyMaxLod, c.skyMaxLod);
  glUniform3fv(p.u.cameraPos, 1, glm::value_ptr(c.cameraPos));
  glUniformMatrix4fv(p.u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(c.shadowMatrix));
  glUniform1f(p.u.shadowTexel, c.shadowTexel);
  glUniform1f(p.u.shadowNormalOffset, c.shadowNormalOffset);
}

bool SceneRenderer::textured(const Material& m) { return m.mainTexture && !m.mainTexture->source.empty(); }

int SceneRenderer::textureShape(const GpuTexture& t) {
  const auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  return (pot(t.width) ? 1 : 0) | (pot(t.height) ? 2 : 0) | (t.width > 1 || t.height > 1 ? 4 : 0);
}

SceneRenderer::MaterialTextures SceneRenderer::materialTextures(const shaders::MeshVariant& v, const Material& m) {
  // The plain look works on the stored (sRGB) values directly, as a renderer without linear
  // lighting would.
  return {v.plain ? gpu_.texture(m.mainTexture.get()) : gpu_.surface(m.mainTexture.get()),
          v.normalMap ? &gpu_.texture(m.normalTexture.get()) : nullptr};
}

SceneRenderer::DrawState SceneRenderer::materialState(const shaders::MeshVariant& v, const MaterialTextures& t, Pass pass) const {
  const int shapes = textureShape(t.color) | (t.normal ? textureShape(*t.normal) << 3 : 0);
  return {drawTarget_, drawSamples_, v.key(), int(pass) | shapes << 2};
}

const GpuTexture* SceneRenderer::shadowTexture(const Material& m) { return textured(m) ? &gpu_.surface(m.mainTexture.get()) : nullptr; }

SceneRenderer::DrawState SceneRenderer::shadowState(const GpuTexture* texture) const {
  return {-1, features_.shadowMapSize, -1, texture ? 1 | textureShape(*texture) << 1 : 0};
}

void SceneRenderer::setMaterial(const Material* m, bool lit, Pass pass, const GpuMesh* mesh) {
  const shaders::MeshVariant v = variantOf(m, lit, pass, mesh);
  useMeshProgram(v);
  const MaterialTextures textures = materialTextures(v, *m);
  compiledStates_.insert(materialState(v, textures, pass));
  const auto& u = meshBound_->u;
  glActiveTexture(GL_TEXTURE0 + kColorUnit);
  glBindTexture(GL_TEXTURE_2D, textures.color.id);
  if (textures.normal) {
    glActiveTexture(GL_TEXTURE0 + kNormalUnit);
    glBindTexture(GL_TEXTURE_2D, textures.normal->id);
  }
  glUniform4f(u.uvST, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x, m->mainTextureOffset.y);
  glUniform4fv(u.color, 1, glm::value_ptr(v.plain ? m->color : linearColor(m->color)));
  glUniform1f(u.metallic, m->metallic);
  glUniform1f(u.roughness, m->roughness);
  glUniform3fv(u.emissive, 1, glm::value_ptr(glm::max(glm::vec3(m->emissive), glm::vec3(0.f))));
}

void SceneRenderer::setPlain(GLuint texture) {
  shaders::MeshVariant v;
  v.plain = !features_.shading;
  v.lit = false;
  useMeshProgram(v);
  glActiveTexture(GL_TEXTURE0 + kColorUnit);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform4f(meshBound_->u.uvST, 1, 1, 0, 0);
  glUniform4f(meshBound_->u.color, 1, 1, 1, 1);
}

void SceneRenderer::drawGroup(const Group& g, GLuint buffer, RenderStats& stats) {
  const bool twin = probe_.lowDetail && g.mesh->shadowVao;
  glBindVertexArray(twin ? g.mesh->shadowVao : g.mesh->vao);
  bindInstances(buffer, g.first);
  glDrawElementsInstanced(GL_TRIANGLES, twin ? g.mesh->shadowIndexCount : g.mesh->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
  stats.drawCalls++;
}

void SceneRenderer::countTriangles(const Group& g, RenderStats& stats) { stats.triangles += g.mesh->triangles * g.count; }

void SceneRenderer::drawShadowMap(const Camera& cam, glm::ivec2 size, RenderStats& stats) {
  const QualityFeatures& f = features_;
  Viewport vp = viewportOf(cam, size);
  shadowFit_ = fitShadow(lightDir_, glm::inverse(viewProjOf(cam, vp)), std::min(kShadowDistance, cam.farClip), kShadowBehind,
                         f.shadowMapSize);
  GLint oldFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
  shadowMap_.begin(f.shadowMapSize);
  stats.shadowMapSize = f.shadowMapSize;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // thin and open shapes cast from both sides
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(s_.lightViewProj, 1, GL_FALSE, glm::value_ptr(shadowFit_.lightViewProj));
  glUniform1i(s_.tex, kColorUnit);
  glActiveTexture(GL_TEXTURE0 + kColorUnit);
  glBindSampler(kColorUnit, surfaceSampler_);
  // Untextured casters read nothing, but the rasteriser's variant still depends on the texture
  // bound: always the same one (shadowState).
  const GLuint blank = gpu_.white().id;
  glBindTexture(GL_TEXTURE_2D, blank);
  // The still casters a square at a time, then the others, each inside the map's box.
  if (!mergedCells_.empty()) {
    glUniform1i(s_.alphaTest, 0);
    glBindVertexArray(mergedVao_);
    bindInstances(identityVbo_, 0);
    const Frustum box(shadowFit_.lightViewProj);
    for (const MergedCell& cell : mergedCells_) {
      if (!box.holds(cell.centre, cell.radius)) continue;
      const auto offset = std::size_t(cell.firstIndex) * sizeof(std::uint32_t);
      glDrawElementsInstanced(GL_TRIANGLES, cell.indexCount, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset), 1);
      stats.drawCalls++;
      stats.shadowDrawCalls++;
      stats.shadowTriangles += cell.triangles;
    }
  }
  cull(shadowFit_.lightViewProj, true);
  for (const Group& g : visibleGroups_) {
    if (!g.casts) continue;
    const Material* m = g.material;
    const GpuTexture* texture = shadowTexture(*m);
    compiledStates_.insert(shadowState(texture));
    glUniform1i(s_.alphaTest, texture ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->id : blank);
    glUniform1f(s_.alpha, m->color.a);
    glUniform4f(s_.uvST, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x, m->mainTextureOffset.y);
    // The mesh's low-detail twin: the map needs the outline, not the curves.
    glBindVertexArray(g.mesh->shadowVao);
    bindInstances(visibleVbo_, g.first);
    glDrawElementsInstanced(GL_TRIANGLES, g.mesh->shadowIndexCount, GL_UNSIGNED_INT, nullptr, g.count);
    stats.drawCalls++;
    stats.shadowDrawCalls++;
    stats.shadowTriangles += g.mesh->shadowTriangles * g.count;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindSampler(kColorUnit, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFbo));
}

void SceneRenderer::drawCamera(const Camera& cam, glm::ivec2 size, RenderStats& stats) {
  const Viewport vp = viewportOf(cam, size);
  if (vp.w <= 0 || vp.h <= 0) return;
  stats.cameras++;
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.w, vp.h);

  const glm::mat4 pose = cameraPose(cam);
  const glm::mat4 viewProj = viewProjOf(cam, vp);

  switch (cam.clearFlags) {
    case CameraClear::SolidColor:
      glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Skybox: {
      if (probe_.noSky) {
        glClearColor(kHazeColor.r, kHazeColor.g, kHazeColor.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      }
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glUseProgram(skyProgram_);
      sky_.setSunUniforms(skyProgram_);
      glUniformMatrix4fv(b_.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
      glUniform4f(b_.viewport, float(vp.x), float(vp.y), float(vp.w), float(vp.h));
      glUniform1f(b_.exposure, kExposure);
      glUniform1i(b_.plain, features_.shading ? 0 : 1);
      glUniform1i(b_.sky, kSkyUnit);
      glActiveTexture(GL_TEXTURE0 + kSkyUnit);
      glBindTexture(GL_TEXTURE_CUBE_MAP, sky_.cube());
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      stats.drawCalls++;
      stats.triangles++;
      break;
    }
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  CameraUniforms& c = camera_;
  c.viewProj = viewProj;
  c.sunDir = lightDir_;
  const glm::vec3 sunColor = features_.shading ? lightColor_ : glm::vec3(sunColorAsGiven_);
  c.sunColor = hasSun_ ? sunColor : glm::vec3(0.f);
  // The plain look lights with the flat ambient as given; the sky's light is scaled to it.
  c.ambient = features_.shading ? glm::vec3(linearColor(Light::ambientColor)) * kAmbientScale : glm::vec3(Light::ambientColor);
  c.skyMaxLod = sky_.maxLod();
  c.cameraPos = glm::vec3(pose[3]);
  if (shadowOn_) {
    c.shadowMatrix = shadowFit_.shadowMatrix;
    c.shadowTexel = 1.f / float(shadowMap_.size());
    c.shadowNormalOffset = shadowFit_.worldPerTexel * 1.5f;
  }
  ++cameraStamp_;
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
  glActiveTexture(GL_TEXTURE0 + kSkyUnit);
  glBindTexture(GL_TEXTURE_CUBE_MAP, sky_.cube());
  glBindSampler(kColorUnit, surfaceSampler_);

  cull(viewProj);
  for (const Group& g : visibleGroups_) {
    if (g.pass != Pass::Opaque) continue;
    setMaterial(g.material, g.lit, g.pass, g.mesh);
    if (g.mesh->doubleSided) glDisable(GL_CULL_FACE);
    drawGroup(g, visibleVbo_, stats);
    countTriangles(g, stats);
    if (g.mesh->doubleSided) glEnable(GL_CULL_FACE);
  }

  // Soft things: no depth writes, blended. Faded solids first with their back faces culled
  // (a see-through box shows its near side only), then the rest with both faces.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Group& g : visibleGroups_) {
    if (g.pass != Pass::Faded || probe_.noFaded) continue;
    setMaterial(g.material, g.lit, g.pass, g.mesh);
    if (g.mesh->doubleSided) glDisable(GL_CULL_FACE);
    drawGroup(g, visibleVbo_, stats);
    countTriangles(g, stats);
    if (g.mesh->doubleSided) glEnable(GL_CULL_FACE);
  }
  glDisable(GL_CULL_FACE);
  const GpuMesh& quad = gpu_.mesh("Quad");
  if (shadowCount_ > 0 && !shadowOn_) {
    Material blob;
    setPlain(gpu_.source("gen:blob").id);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    const Group blobs{Pass::Transparent, false, false, &blob, &quad, shadowFirst_, shadowCount_};
    drawGroup(blobs, instanceVbo_, stats);
    countTriangles(blobs, stats);
    stats.blobShadows += shadowCount_;
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  for (const Group& g : visibleGroups_) {
    if (g.pass != Pass::Transparent || probe_.noTransparent) continue;
    setMaterial(g.material, g.lit, g.pass, g.mesh);
    drawGroup(g, visibleVbo_, stats);
    countTriangles(g, stats);
  }

  // Particle bursts: billboards turned to this camera, animated from each burst's start.
  particles_.clear();
  glm::mat3 camRot(pose);
  for (ParticleSystem* ps : bursts_) {
    float t = ps->elapsed();
    if (!ps->isPlaying() || ps->lifetime <= 0.f) continue;
    float life = t / ps->lifetime;
    glm::vec3 origin(renderMatrix(ps->gameObject())[3]);
    const glm::vec4 color = features_.shading ? linearColor(ps->color) : ps->color;
    for (int i = 0; i < std::clamp(ps->count, 0, 2000); ++i) {
      float az = hash01(ps->seed(), unsigned(2 * i)) * 6.2831853f;
      float up = 0.35f + 0.65f * hash01(ps->seed(), unsigned(2 * i + 1));  // cosine of the cone angle
      float sp = ps->speed * (0.55f + 0.45f * hash01(ps->seed() + 7u, unsigned(i)));
      float side = std::sqrt(std::max(0.f, 1.f - up * up));
      glm::vec3 dir(std::cos(az) * side, up, std::sin(az) * side);
      glm::vec3 p = origin + dir * sp * t - glm::vec3(0, 0.5f * ps->gravity * t * t, 0);
      float s = ps->size * (1.f - 0.5f * life);
      glm::mat4 m(glm::mat3(camRot) * s);
      m[3] = glm::vec4(p, 1.f);
      particles_.push_back({m, glm::vec4(glm::vec3(color), color.a * (1.f - life))});
    }
  }
  if (!particles_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particles_.size() * sizeof(Instance)), particles_.data(), GL_STREAM_DRAW);
    Material dot;
    setPlain(gpu_.source("gen:particle").id);
    const Group dots{Pass::Transparent, false, false, &dot, &quad, 0, int(particles_.size())};
    drawGroup(dots, dynamicVbo_, stats);
    countTriangles(dots, stats);
  }
  glBindSampler(kColorUnit, 0);
  glActiveTexture(GL_TEXTURE0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::render(Engine& engine, glm::ivec2 size, RenderStats& stats) {
  collect(engine);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawTarget_);
  glGetIntegerv(GL_SAMPLES, &drawSamples_);
  const QualityFeatures& features = features_;
  const float hardwareAnisotropy = softwareRasteriser_ ? 1.f : std::clamp(features.anisotropy, 1.f, maxAnisotropy_);
  glSamplerParameterf(surfaceSampler_, GL_TEXTURE_MAX_ANISOTROPY_EXT, hardwareAnisotropy);
  glSamplerParameteri(surfaceSampler_, GL_TEXTURE_MIN_FILTER, probe_.nearestMip ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  shaderAnisoTaps_ = softwareRasteriser_ && features.shading ? std::max(1, int(features.anisotropy) / 2) : 1;
  if (sky_.update(hasSun_ ? -lightDir_ : kDefaultSunToward, hasSun_ ? lightColor_ : glm::vec3(1.f)))
    stats.skyCaptureMs = sky_.lastCaptureMs();

  std::vector<Camera*>& cams = liveCameras_;
  cams.clear();
  for (Camera* c : cameras_)
    if (c->enabled()) cams.push_back(c);
  // By depth, equals in scene order (an insertion sort: a handful of cameras, no buffer).
  for (std::size_t i = 1; i < cams.size(); ++i)
    for (std::size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);

  // The shadows serve the camera that covers most of the window (the first of equals).
  const Camera* main = nullptr;
  float mainArea = 0.f;
  for (const Camera* c : cams) {
    Viewport vp = viewportOf(*c, size);
    float area = float(std::max(vp.w, 0)) * float(std::max(vp.h, 0));
    if (area > mainArea) main = c, mainArea = area;
  }
  shadowOn_ = features.shadowMapSize > 0 && hasSun_ && main && glm::length(lightColor_) > 0.f;
  frameShadowTaps_ = shadowOn_ ? std::max(features.shadowTaps, 1) : 0;
  if (shadowOn_) drawShadowMap(*main, size, stats);

  glViewport(0, 0, size.x, size.y);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* c : cams) drawCamera(*c, size, stats);
  std::vector<const Material*>& seen = materialsSeen_;
  seen.clear();
  for (const Group& g : groups_) seen.push_back(g.material);
  std::sort(seen.begin(), seen.end());
  stats.materials = int(std::unique(seen.begin(), seen.end()) - seen.begin());
  poses_.endFrame();
}

}  // namespace cp
