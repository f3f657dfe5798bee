#pragma once
// The 3D pass: every enabled camera in depth order into its viewport rect; mesh renderers
// batched by material and mesh (one instanced draw each); blob shadows; particle bursts.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "present/Gl.h"
#include "present/RenderStats.h"

namespace cp {

class Engine;
class Camera;
class Material;
class GpuResources;
struct GpuMesh;

class SceneRenderer {
 public:
  explicit SceneRenderer(GpuResources& gpu) : gpu_(gpu) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // Draws into the bound framebuffer of `size` pixels; adds to `stats`.
  void render(Engine& engine, glm::ivec2 size, RenderStats& stats);

  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  enum class Pass { Opaque, Transparent };
  struct Group {
    Pass pass;
    bool lit;
    const Material* material;
    const GpuMesh* mesh;
    int first, count;  // into the instance list
  };

 private:
  void collect(Engine& engine);
  // The groups' instances that can show in a camera of `viewProj` (bounding spheres against its
  // frustum), as groups into visible_, uploaded to visibleVbo_.
  void cull(const glm::mat4& viewProj);
  void drawCamera(const Camera& cam, glm::ivec2 size, Engine& engine, RenderStats& stats);
  void drawGroup(const Group& g, GLuint buffer, RenderStats& stats);
  void bindInstances(GLuint buffer, int first);
  void setMaterial(const Material* m, bool lit);

  GpuResources& gpu_;
  GLuint program_ = 0, skyProgram_ = 0, skyVao_ = 0;
  GLuint instanceVbo_ = 0, dynamicVbo_ = 0, visibleVbo_ = 0;
  struct {
    GLint viewProj, uvST, tex, color, lit, lightDir, lightColor, ambient;
  } u_{};
  struct {
    GLint invViewProj, viewport;
  } sky_{};
  std::vector<Instance> instances_;  // meshes, then blob shadows (camera independent)
  std::vector<Group> groups_;
  std::vector<Instance> visible_;  // per camera: the instances in its view
  std::vector<Group> visibleGroups_;
  int shadowFirst_ = 0, shadowCount_ = 0;
  std::vector<Instance> particles_;  // per camera (billboards face it)
  glm::vec3 lightDir_{0.f, -1.f, 0.f}, lightColor_{0.f};
};

}  // namespace cp
