#include "present/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "present/GpuResources.h"
#include "present/RenderPose.h"

namespace cp {
namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uUvST;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * (aModel * vec4(aPos, 1.0));
  vNormal = transpose(inverse(mat3(aModel))) * aNormal;
  vUv = aUv * uUvST.xy + uUvST.zw;
  vColor = aColor;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * uColor * vColor;
  if (c.a < 0.02) discard;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float d = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    c.rgb *= ambient + uLightColor * d;
  }
  fragColor = c;
}
)";

// A full-viewport triangle shaded by the view ray: sky above the horizon, haze below.
const char* kSkyVs = R"(#version 330 core
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec4 uViewport;
out vec4 fragColor;
void main() {
  vec2 ndc = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(ndc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 zenith = vec3(0.28, 0.5, 0.85), horizon = vec3(0.78, 0.87, 0.96), ground = vec3(0.5, 0.52, 0.55);
  vec3 c = dir.y > 0.0 ? mix(horizon, zenith, pow(dir.y, 0.6)) : mix(horizon, ground, pow(-dir.y, 0.4));
  fragColor = vec4(c, 1.0);
}
)";

Material& defaultMaterial() {
  static Material m = [] {
    Material d;
    d.color = glm::vec4(0.8f, 0.8f, 0.8f, 1.f);
    return d;
  }();
  return m;
}

// Pass and lighting from the material's shader name.
void classify(const Material& m, SceneRenderer::Pass& pass, bool& lit) {
  pass = m.shader == "transparent" ? SceneRenderer::Pass::Transparent : SceneRenderer::Pass::Opaque;
  lit = !(m.shader == "unlit" || m.shader == "emissive");
}

float hash01(unsigned a, unsigned b) {
  unsigned h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return float(h & 0xffffff) / float(0xffffff);
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  glDeleteProgram(program_);
  glDeleteProgram(skyProgram_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &dynamicVbo_);
  glDeleteBuffers(1, &visibleVbo_);
}

bool SceneRenderer::init(std::string& error) {
  program_ = gl::buildProgram(kMeshVs, kMeshFs, error);
  if (!program_) return false;
  skyProgram_ = gl::buildProgram(kSkyVs, kSkyFs, error);
  if (!skyProgram_) return false;
  u_.viewProj = glGetUniformLocation(program_, "uViewProj");
  u_.uvST = glGetUniformLocation(program_, "uUvST");
  u_.tex = glGetUniformLocation(program_, "uTex");
  u_.color = glGetUniformLocation(program_, "uColor");
  u_.lit = glGetUniformLocation(program_, "uLit");
  u_.lightDir = glGetUniformLocation(program_, "uLightDir");
  u_.lightColor = glGetUniformLocation(program_, "uLightColor");
  u_.ambient = glGetUniformLocation(program_, "uAmbient");
  sky_.invViewProj = glGetUniformLocation(skyProgram_, "uInvViewProj");
  sky_.viewport = glGetUniformLocation(skyProgram_, "uViewport");
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &dynamicVbo_);
  glGenBuffers(1, &visibleVbo_);
  return true;
}

void SceneRenderer::collect(Engine& engine) {
  struct Item {
    Pass pass;
    bool lit;
    const Material* material;
    const GpuMesh* mesh;
    glm::mat4 model;
  };
  std::vector<Item> items;
  const auto renderers = engine.FindObjectsOfType<MeshRenderer>();
  std::vector<std::string> models;
  for (MeshRenderer* r : renderers)
    if (r->enabled() && r->mesh && !r->mesh->model.empty()) models.push_back(r->mesh->model);
  gpu_.preloadModels(models);  // a new scene's model files are read together
  for (MeshRenderer* r : renderers) {
    if (!r->enabled() || !r->mesh) continue;
    const glm::mat4 model = renderMatrix(r->gameObject());
    // Part i draws with the renderer's materials[i]; past the renderer's list, with the part's
    // own (a model's material from its file), else the default.
    const std::vector<GpuMeshPart>& parts = gpu_.meshParts(*r->mesh);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Material* m = parts[i].forced                                  ? parts[i].material
                          : i < r->materials.size() && r->materials[i]     ? r->materials[i].get()
                          : parts[i].material                              ? parts[i].material
                                                                           : &defaultMaterial();
      Item it{Pass::Opaque, true, m, parts[i].mesh, model};
      classify(*m, it.pass, it.lit);
      items.push_back(it);
    }
  }
  // One instanced draw per (pass, material, mesh): sort so that each group is contiguous.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.pass != b.pass) return a.pass < b.pass;
    if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
    return std::less<const GpuMesh*>()(a.mesh, b.mesh);
  });
  instances_.clear();
  groups_.clear();
  for (const Item& it : items) {
    if (groups_.empty() || groups_.back().material != it.material || groups_.back().mesh != it.mesh || groups_.back().pass != it.pass)
      groups_.push_back({it.pass, it.lit, it.material, it.mesh, int(instances_.size()), 0});
    groups_.back().count++;
    instances_.push_back({it.model, glm::vec4(1.f)});
  }
  // Blob shadows: a flat quad on the ground under the object, turned with its yaw.
  shadowFirst_ = int(instances_.size());
  for (BlobShadow* s : engine.FindObjectsOfType<BlobShadow>()) {
    if (!s->enabled()) continue;
    glm::mat4 w = renderMatrix(s->gameObject());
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

  lightColor_ = glm::vec3(0.f);
  for (Light* l : engine.FindObjectsOfType<Light>()) {
    if (!l->enabled()) continue;
    lightDir_ = glm::normalize(l->transform().forward());
    lightColor_ = glm::vec3(l->color) * l->intensity;
    break;
  }
}

void SceneRenderer::cull(const glm::mat4& viewProj) {
  // The frustum's planes from the matrix rows (a point p is inside when dot(plane, p) >= 0).
  const glm::mat4 t = glm::transpose(viewProj);
  glm::vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  visible_.clear();
  visibleGroups_.clear();
  for (const Group& g : groups_) {
    Group v = g;
    v.first = int(visible_.size());
    for (int i = g.first; i < g.first + g.count; ++i) {
      const glm::mat4& m = instances_[std::size_t(i)].model;
      const glm::vec3 c(m * glm::vec4(g.mesh->centre, 1.f));
      const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
      const float r = g.mesh->radius * scale;
      bool in = true;
      for (const glm::vec4& p : planes) in = in && glm::dot(glm::vec3(p), c) + p.w >= -r;
      if (in) visible_.push_back(instances_[std::size_t(i)]);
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

void SceneRenderer::setMaterial(const Material* m, bool lit) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gpu_.texture(m->mainTexture.get()).id);
  glUniform4f(u_.uvST, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x, m->mainTextureOffset.y);
  glUniform4fv(u_.color, 1, glm::value_ptr(m->color));
  glUniform1i(u_.lit, lit ? 1 : 0);
}

void SceneRenderer::drawGroup(const Group& g, GLuint buffer, RenderStats& stats) {
  glBindVertexArray(g.mesh->vao);
  bindInstances(buffer, g.first);
  glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
  stats.drawCalls++;
  stats.triangles += g.mesh->triangles * g.count;
}

void SceneRenderer::drawCamera(const Camera& cam, glm::ivec2 size, Engine& engine, RenderStats& stats) {
  // Viewport rect: fractions of the window, origin bottom left (as GL's).
  int x0 = int(std::lround(std::clamp(cam.rect.x, 0.f, 1.f) * float(size.x)));
  int y0 = int(std::lround(std::clamp(cam.rect.y, 0.f, 1.f) * float(size.y)));
  int x1 = int(std::lround(std::clamp(cam.rect.x + cam.rect.z, 0.f, 1.f) * float(size.x)));
  int y1 = int(std::lround(std::clamp(cam.rect.y + cam.rect.w, 0.f, 1.f) * float(size.y)));
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  stats.cameras++;
  glViewport(x0, y0, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, w, h);

  const float aspect = float(w) / float(h);
  glm::mat4 proj = cam.orthographic
                       ? glm::orthoLH_NO(-cam.orthographicSize * aspect, cam.orthographicSize * aspect, -cam.orthographicSize,
                                         cam.orthographicSize, cam.nearClip, cam.farClip)
                       : glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 1.f, 179.f)), aspect, cam.nearClip, cam.farClip);
  glm::mat4 camWorld = renderMatrix(cam.gameObject());
  // Drop the scale: a camera's view only follows its position and rotation.
  glm::mat4 pose(1.f);
  for (int c = 0; c < 3; ++c) pose[c] = glm::vec4(glm::normalize(glm::vec3(camWorld[c])), 0.f);
  pose[3] = camWorld[3];
  glm::mat4 viewProj = proj * glm::inverse(pose);

  switch (cam.clearFlags) {
    case CameraClear::SolidColor:
      glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Skybox: {
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glUseProgram(skyProgram_);
      glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
      glUniform4f(sky_.viewport, float(x0), float(y0), float(w), float(h));
      glBindVertexArray(skyVao_);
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
  glUseProgram(program_);
  glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(u_.tex, 0);
  glUniform3fv(u_.lightDir, 1, glm::value_ptr(lightDir_));
  glUniform3fv(u_.lightColor, 1, glm::value_ptr(lightColor_));
  glUniform3fv(u_.ambient, 1, glm::value_ptr(glm::vec3(Light::ambientColor)));

  cull(viewProj);
  for (const Group& g : visibleGroups_) {
    if (g.pass != Pass::Opaque) continue;
    setMaterial(g.material, g.lit);
    if (g.mesh->doubleSided) glDisable(GL_CULL_FACE);
    drawGroup(g, visibleVbo_, stats);
    if (g.mesh->doubleSided) glEnable(GL_CULL_FACE);
  }

  // Soft things: no depth writes, blended, both faces.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  const GpuMesh& quad = gpu_.mesh("Quad");
  if (shadowCount_ > 0) {
    Material blob;
    blob.color = glm::vec4(1.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu_.source("gen:blob").id);
    glUniform4f(u_.uvST, 1, 1, 0, 0);
    glUniform4f(u_.color, 1, 1, 1, 1);
    glUniform1i(u_.lit, 0);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    drawGroup({Pass::Transparent, false, &blob, &quad, shadowFirst_, shadowCount_}, instanceVbo_, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  for (const Group& g : visibleGroups_) {
    if (g.pass != Pass::Transparent) continue;
    setMaterial(g.material, g.lit);
    drawGroup(g, visibleVbo_, stats);
  }

  // Particle bursts: billboards turned to this camera, animated from each burst's start.
  particles_.clear();
  glm::mat3 camRot(pose);
  for (ParticleSystem* ps : engine.FindObjectsOfType<ParticleSystem>()) {
    float t = ps->elapsed();
    if (!ps->isPlaying() || ps->lifetime <= 0.f) continue;
    float life = t / ps->lifetime;
    glm::vec3 origin(renderMatrix(ps->gameObject())[3]);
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
      particles_.push_back({m, glm::vec4(glm::vec3(ps->color), ps->color.a * (1.f - life))});
    }
  }
  if (!particles_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particles_.size() * sizeof(Instance)), particles_.data(), GL_STREAM_DRAW);
    Material dot;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu_.source("gen:particle").id);
    glUniform4f(u_.uvST, 1, 1, 0, 0);
    glUniform4f(u_.color, 1, 1, 1, 1);
    glUniform1i(u_.lit, 0);
    drawGroup({Pass::Transparent, false, &dot, &quad, 0, int(particles_.size())}, dynamicVbo_, stats);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::render(Engine& engine, glm::ivec2 size, RenderStats& stats) {
  collect(engine);
  std::vector<Camera*> cams;
  for (Camera* c : engine.FindObjectsOfType<Camera>())
    if (c->enabled()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  glViewport(0, 0, size.x, size.y);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* c : cams) drawCamera(*c, size, engine, stats);
  std::vector<const Material*> seen;
  for (const Group& g : groups_) seen.push_back(g.material);
  std::sort(seen.begin(), seen.end());
  stats.materials = int(std::unique(seen.begin(), seen.end()) - seen.begin());
}

}  // namespace cp
