#pragma once
// The 3D pass: the sun's shadow map, then every enabled camera in depth order into its viewport
// rect; mesh renderers batched by material and mesh (one instanced draw each, per pass); the
// generated sky behind and around them; blob shadows where there is no shadow map; particle
// bursts. Lighting is linear, tone mapped and written as sRGB.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "present/FrameProbe.h"
#include "present/Gl.h"
#include "present/RenderPose.h"
#include "present/RenderQuality.h"
#include "present/RenderStats.h"
#include "present/ShadowMap.h"
#include "present/SkyProbe.h"

namespace cp {

class Engine;
class Camera;
class Component;
class Material;
class MeshRenderer;
class BlobShadow;
class Light;
class ParticleSystem;
class GpuResources;
struct GpuMesh;

class SceneRenderer {
 public:
  explicit SceneRenderer(GpuResources& gpu) : gpu_(gpu) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // What the next frames draw: a quality level's features.
  void setFeatures(const QualityFeatures& f) { features_ = f; }
  // Passes left out for measuring (FrameProbe.h); none in play.
  void setProbe(const FrameProbe& p) { probe_ = p; }
  // Draws into the bound framebuffer of `size` pixels; adds to `stats`.
  void render(Engine& engine, glm::ivec2 size, RenderStats& stats);

  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  // Faded: an opaque material drawn see-through (MeshRenderer::fade), after the opaque pass.
  enum class Pass { Opaque, Faded, Transparent };
  struct Group {
    Pass pass;
    bool lit;
    bool casts;  // draws into the shadow map
    const Material* material;
    const GpuMesh* mesh;
    int first, count;  // into the instance list
  };

 private:
  void collect(Engine& engine);
  void drawShadowMap(const Camera& cam, glm::ivec2 size, RenderStats& stats);
  // The groups' instances that can show in a camera of `viewProj` (bounding spheres against its
  // frustum), as groups into visible_, uploaded to visibleVbo_.
  void cull(const glm::mat4& viewProj);
  void drawCamera(const Camera& cam, glm::ivec2 size, RenderStats& stats);
  void drawGroup(const Group& g, GLuint buffer, RenderStats& stats);
  static void countTriangles(const Group& g, RenderStats& stats);  // the cameras' passes only
  void bindInstances(GLuint buffer, int first);
  void setMaterial(const Material* m, bool lit);
  void setPlain(GLuint texture);  // an unlit textured draw (blobs, particles)

  GpuResources& gpu_;
  QualityFeatures features_ = featuresOf(RenderQuality::High);
  FrameProbe probe_;
  SkyProbe sky_;
  ShadowMap shadowMap_;
  ShadowFit shadowFit_;
  bool shadowOn_ = false;
  GLuint program_ = 0, shadowProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
  GLuint instanceVbo_ = 0, dynamicVbo_ = 0, visibleVbo_ = 0;
  GLuint surfaceSampler_ = 0;  // mipmaps and anisotropy for every colour texture
  float maxAnisotropy_ = 1.f;  // 1: the driver has no anisotropic filtering
  // A software rasteriser's own anisotropic filtering costs several times the whole frame:
  // there the shader filters along the footprint instead, with half the taps.
  bool softwareRasteriser_ = false;
  int shaderAnisoTaps_ = 1;
  struct {
    GLint viewProj, uvST, tex, normalTex, hasNormalTex, color, lit, blended, metallic, roughness, emissive;
    GLint sunDir, sunColor, ambient, sky, skyMaxLod, cameraPos;
    GLint shadowOn, shadowMatrix, shadowMap, shadowTexel, shadowTaps, shadowNormalOffset, haze, exposure, plain, hazeColor, anisoTaps;
  } u_{};
  struct {
    GLint lightViewProj, uvST, tex, alpha, alphaTest;
  } s_{};
  struct {
    GLint invViewProj, viewport, exposure, plain, sky;
  } b_{};
  // The frame's components by kind (refilled each frame, storage kept: no allocation in a
  // steady frame).
  std::vector<Component*> scan_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<BlobShadow*> blobs_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_, liveCameras_;
  std::vector<ParticleSystem*> bursts_;
  std::vector<std::string> modelsToRead_;
  std::vector<const Material*> materialsSeen_;
  struct Item {
    Pass pass;
    bool lit;
    const Material* material;
    const GpuMesh* mesh;
    bool floor;  // a flat plane: it only receives shadows
    glm::mat4 model;
    int order;  // in the scan: ties keep it
    float alpha;  // a faded renderer's opacity
  };
  std::vector<Item> items_;
  RenderPoseCache poses_;
  std::vector<Instance> instances_;  // meshes, then blob shadows (camera independent)
  std::vector<Group> groups_;
  std::vector<Instance> visible_;  // per camera: the instances in its view
  std::vector<Group> visibleGroups_;
  int shadowFirst_ = 0, shadowCount_ = 0;
  std::vector<Instance> particles_;  // per camera (billboards face it)
  bool hasSun_ = false;
  glm::vec3 lightDir_{0.f, -1.f, 0.f}, lightColor_{0.f};  // linear
  glm::vec3 sunColorAsGiven_{0.f};                         // sRGB, for the plain look
};

}  // namespace cp
