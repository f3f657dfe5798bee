#pragma once
// The 3D pass: the sun's shadow map, then every enabled camera in depth order into its viewport
// rect; mesh renderers batched by material and mesh (one instanced draw each, per pass); the
// generated sky behind and around them; blob shadows where there is no shadow map; particle
// bursts. Lighting is linear, tone mapped and written as sRGB.
#include <deque>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "present/FrameProbe.h"
#include "present/Gl.h"
#include "present/RenderPose.h"
#include "present/RenderQuality.h"
#include "present/RenderStats.h"
#include "present/WarmBudget.h"
#include "present/ShaderSource.h"
#include "present/ShadowMap.h"
#include "present/SkyProbe.h"

namespace cp {

class Engine;
class Scene;
class GameObject;
class Camera;
class Component;
class Material;
class MeshRenderer;
class BlobShadow;
class Light;
class ParticleSystem;
class GpuResources;
struct GpuMesh;
struct GpuTexture;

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
  // During a load's build frames, before render(): draws the parts of `scene` (inert, being
  // built; `loadId` tells one load from the next) not drawn yet into a few pixels of the bound
  // framebuffer and of the shadow map, once per material and mesh in each pass it takes, until
  // `budget` is spent; the next call goes on from there. The parts' GPU copies and the
  // rasteriser's shader variant for each draw state are then made here, not in the scene's
  // first frame, one variant a frame. render() clears all it drew; no figure of the frame counts
  // it. Returns the draws it made.
  int warm(const Scene& scene, int loadId, WarmBudget& budget);
  // Every part of `scene`, as far as it is built, drawn ahead.
  bool warmed(const Scene& scene) const;

  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  // Frames a shadow caster's world matrix stays the same before it joins the merged casters.
  static constexpr int kStillFrames = 30;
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
  void cull(const glm::mat4& viewProj, bool skipMerged = false);  // skipMerged: the merged casters' instances left out
  // Rebuilds the merged casters' buffer when the frame's still casters differ from the last.
  void mergeStillCasters();
  void drawCamera(const Camera& cam, glm::ivec2 size, RenderStats& stats);
  void drawGroup(const Group& g, GLuint buffer, RenderStats& stats);
  static void countTriangles(const Group& g, RenderStats& stats);  // the cameras' passes only
  void bindInstances(GLuint buffer, int first);
  // The mesh program of one shader variant: made on first use, kept.
  struct MeshProgram {
    GLuint id = 0;
    struct {
      GLint viewProj, uvST, color, metallic, roughness, emissive;
      GLint sunDir, sunColor, ambient, skyDiffuse, skyMaxLod, cameraPos, shadowMatrix, shadowTexel, shadowNormalOffset;
    } u{};
    int cameraStamp = -1;  // which camera's values it holds
  };
  // What every mesh program of a camera's pass takes; a program is given them when it is first
  // bound after they changed.
  struct CameraUniforms {
    glm::mat4 viewProj{1.f}, shadowMatrix{1.f};
    glm::vec3 sunDir{0.f, -1.f, 0.f}, sunColor{0.f}, ambient{0.f}, cameraPos{0.f};
    float skyMaxLod = 0.f, shadowTexel = 0.f, shadowNormalOffset = 0.f;
  };
  // The variant a draw of `m` in `pass` takes at the current features (features the variant's
  // path never reads are left out, so draws that look alike share a program).
  shaders::MeshVariant variantOf(const Material* m, bool lit, Pass pass, const GpuMesh* mesh);
  MeshProgram& meshProgram(const shaders::MeshVariant& v);
  void useMeshProgram(const shaders::MeshVariant& v);
  void setMaterial(const Material* m, bool lit, Pass pass, const GpuMesh* mesh);
  void setPlain(GLuint texture);  // an unlit textured draw (blobs, particles)
  // Warming a load's draws (SceneWarm.cpp).
  struct WarmDraw {
    Pass pass;
    bool lit, casts;
    const Material* material;
    const GpuMesh* mesh;
  };
  // A draw state the rasteriser has a shader variant for once it drew with it: the camera
  // target and its samples (or the shadow map's size), the program's variant (-1: the shadow
  // program; -2 - step: the sky and the warming's quads), the pass (textured or not for the
  // shadow program) with the shapes of the textures it samples (textureShape: the rasteriser
  // compiles a variant per texture shape too). The frames' draws and the warming's note each
  // one they use.
  using DrawState = std::tuple<GLint, GLint, int, int>;
  DrawState cameraState(const WarmDraw& d);
  // The colour and normal textures (none without a normal map) a draw of `m` in variant `v` binds.
  struct MaterialTextures {
    const GpuTexture& color;
    const GpuTexture* normal;
  };
  MaterialTextures materialTextures(const shaders::MeshVariant& v, const Material& m);
  DrawState materialState(const shaders::MeshVariant& v, const MaterialTextures& t, Pass pass) const;
  const GpuTexture* shadowTexture(const Material& m);  // what a caster's cut reads (none: untextured)
  DrawState shadowState(const GpuTexture* texture) const;
  // What of a texture's shape a software rasteriser's shader variant depends on: a power-of-two
  // width, height, and whether it has smaller levels (3 bits).
  static int textureShape(const GpuTexture& t);
  static bool textured(const Material& m);  // the shadow program's texture-cut state
  bool modelsRead(const GameObject& object);
  void queueWarmDraws(const GameObject& object);
  void beginWarmCameraPass();
  void warmCameraDraw(const WarmDraw& d, RenderStats& scratch);
  void warmShadowDraw(const WarmDraw& d, RenderStats& scratch);
  // The sky, the blob shadows' and the particle bursts' quads: draw `step` (0 - 2) of them.
  static constexpr int kWarmQuadSteps = 3;
  void warmSkyOrQuad(int step, RenderStats& scratch);

  GpuResources& gpu_;
  QualityFeatures features_ = featuresOf(RenderQuality::High);
  FrameProbe probe_;
  SkyProbe sky_;
  ShadowMap shadowMap_;
  ShadowFit shadowFit_;
  bool shadowOn_ = false;
  GLuint shadowProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
  std::map<int, MeshProgram> meshPrograms_;  // by MeshVariant::key
  MeshProgram* meshBound_ = nullptr;          // the one in use
  CameraUniforms camera_;
  int cameraStamp_ = 0;
  int frameShadowTaps_ = 0;
  std::string meshProgramError_;  // the last variant that did not build  // the camera passes' PCF taps per side; 0: no shadow map this frame
  GLuint instanceVbo_ = 0, dynamicVbo_ = 0, visibleVbo_ = 0;
  GLuint surfaceSampler_ = 0;  // mipmaps and anisotropy for every colour texture
  float maxAnisotropy_ = 1.f;  // 1: the driver has no anisotropic filtering
  // A software rasteriser's own anisotropic filtering costs several times the whole frame:
  // there the shader filters along the footprint instead, with half the taps.
  bool softwareRasteriser_ = false;
  int shaderAnisoTaps_ = 1;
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
    bool still;   // its world matrix has not changed for kStillFrames frames
  };
  // Still shadow casters: an opaque, untextured caster without a physics body whose world
  // matrix has stayed the same for some frames is drawn into the shadow map from one world-space buffer with the others
  // (one draw per square of the world the map's box reaches), rebuilt whenever that set or a
  // matrix in it changes; a caster that moves leaves it at once. The merge compares content (mesh and matrix), so a reused object address
  // cannot keep a stale copy.
  struct StillPose {
    glm::mat4 matrix{1.f};
    int frames = 0;            // frames in a row with this matrix
    std::uint64_t seen = 0;    // the last frame it was drawn
  };
  struct MergedCaster {
    const GpuMesh* mesh;
    glm::mat4 model;
    glm::ivec2 cell;  // the square of the world (x, z) its sphere's centre is in
    int order;        // in the frame's list: ties keep it (not part of what is merged)
    friend bool operator==(const MergedCaster& a, const MergedCaster& b) {
      return a.mesh == b.mesh && a.model == b.model && a.cell == b.cell;
    }
  };
  struct MergedCell {  // one square's casters: a range of the merged buffer, culled as one
    glm::ivec2 cell;
    GLsizei firstIndex, indexCount;
    int triangles;
    glm::vec3 centre;
    float radius;
  };
  std::unordered_map<const GameObject*, StillPose> stillPoses_;
  std::uint64_t frameNumber_ = 0;
  std::vector<char> merged_;  // per instance of instances_: drawn from the merged buffer instead
  std::vector<MergedCaster> mergedCasters_, mergedNext_;
  std::vector<MergedCell> mergedCells_;
  GLuint mergedVao_ = 0, mergedVbo_ = 0, mergedEbo_ = 0, identityVbo_ = 0;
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
  // The load being warmed: its scene, the next object to look at, what was drawn already.
  const Scene* warmScene_ = nullptr;
  int warmLoadId_ = -1;
  std::size_t warmNext_ = 0, warmSeen_ = 0;  // objects drawn / looked at for models and the sun
  std::size_t warmAsset_ = 0;                // the scene's assets made
  int warmQuadStep_ = 0;  // of kWarmQuadSteps
  bool warmSunFound_ = false;
  std::set<std::pair<const Material*, bool>> warmedFaded_;  // faded variants drawn: material, both faces
  std::set<std::tuple<Pass, const Material*, const GpuMesh*>> warmed_;
  std::deque<WarmDraw> warmQueue_, warmShadowQueue_;
  std::set<DrawState> compiledStates_;  // drawn with: kept across loads, like the variants
  GLint drawTarget_ = 0, drawSamples_ = 0;  // the camera target a frame or a warming draws into
  std::vector<std::string> warmModels_;
  GLuint warmVbo_ = 0;  // one instance where the mesh sits
};

}  // namespace cp
