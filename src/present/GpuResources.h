#pragma once
// GPU copies of meshes and textures, made on first use and kept for the window's life.
// Textures are keyed by source and tint, so assets that look alike share one.
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "present/Gl.h"

namespace cp {

class Texture;
class Material;
class Mesh;
struct MeshData;
struct ModelData;
struct Pixels;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  int triangles = 0;
  glm::vec3 centre{0.f};  // a sphere around every vertex (mesh space), for culling
  float radius = 0.f;
  bool doubleSided = false;  // modelled for both faces: drawn without back-face culling
  float minVertexAlpha = 1.f;  // the least vertex colour alpha
  // The low-detail twin the shadow map draws instead (vertex clustering, same vertex layout);
  // a mesh too small to simplify shares its own buffers here.
  GLuint shadowVao = 0, shadowVbo = 0, shadowEbo = 0;
  GLsizei shadowIndexCount = 0;
  int shadowTriangles = 0;
  // The twin's data on the CPU: still shadow casters are merged from it into one buffer.
  std::shared_ptr<const MeshData> shadowData;
};

// A vertex array of `data` in MeshVertex layout, as every mesh has (new names each call).
void uploadMeshBuffers(const MeshData& data, GLuint& vao, GLuint& vbo, GLuint& ebo);

// One draw of a mesh asset: a primitive is one part; a model's node has a part per glTF
// primitive, each with the model's own material. `forced` parts (a placeholder for a model that
// cannot be drawn) keep their material whatever the renderer asks for.
struct GpuMeshPart {
  const GpuMesh* mesh = nullptr;
  const Material* material = nullptr;  // none for a primitive: the renderer's decides
  bool forced = false;
};

struct GpuTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  std::uint8_t minAlpha = 255;  // the least alpha of any texel (filtering never reads less)
};

class GpuResources {
 public:
  explicit GpuResources(std::string assetsDir);
  ~GpuResources();  // needs the GL context current
  GpuResources(const GpuResources&) = delete;
  GpuResources& operator=(const GpuResources&) = delete;

  const GpuMesh& mesh(std::string_view primitive);
  // What a mesh asset draws, in order (a renderer's materials[i] goes with part i). Models load
  // from <assets>/models/<name>.glb on first use; a file or node that cannot be drawn logs one
  // error line and gives a magenta box.
  const std::vector<GpuMeshPart>& meshParts(const Mesh& asset);
  // Reads the named models not read yet, several files at once (a new scene's models arrive
  // together); meshParts then finds them ready.
  void preloadModels(const std::vector<std::string>& names);
  // True once the model was read (or found missing): preloading it again does nothing.
  bool modelKnown(const std::string& name) const { return models_.count(name) > 0; }
  // A load's warming: starts reading the named models not read yet on a worker (several files
  // at once) and returns at once; false while an earlier read is still under way. Any lookup or
  // preload waits for that read first, so nothing is read twice.
  bool startReadingModels(const std::vector<std::string>& names);
  // Keeps what the worker read once it is done (`wait`: waits for it). True when nothing is
  // being read any more.
  bool keepReadModels(bool wait);
  // A texture asset (none: plain white).
  const GpuTexture& texture(const Texture* t);
  // By source: "gen:NAME" or "file:relative/path.png".
  const GpuTexture& source(std::string_view src, glm::vec4 tint = glm::vec4(1.f));
  const GpuTexture& white() { return source("gen:white"); }
  // The picture a source and tint give (what source() uploads), made on the CPU now or taken
  // from the worker drawing it (startMaking); kept nowhere. The UI puts its sprites on its atlas
  // pages from here.
  void picture(std::string_view src, glm::vec4 tint, Pixels& out);
  // The same picture stored as sRGB with a full mipmap chain, for the 3D pass's colour
  // textures (none: plain white).
  const GpuTexture& surface(const Texture* t);
  // A load's warming: starts drawing a generated picture ("gen:NAME") on a worker, so that the
  // first lookup of that source, tint and colour space only uploads it. False while kMaxMaking
  // are under way (try again later); true when started, under way, made already, or nothing to
  // make (another kind of source).
  static constexpr std::size_t kMaxMaking = 3;
  bool startMaking(std::string_view src, glm::vec4 tint, bool srgb);
  // Whether that lookup would wait for a worker (its picture is still being drawn).
  bool stillMaking(std::string_view src) const;
  // Whether a lookup now would neither draw the picture here nor wait for its worker; starts the
  // worker if there is room and it was not started.
  bool readyToTake(std::string_view src, glm::vec4 tint, bool srgb) { return startMaking(src, tint, srgb) && !stillMaking(src); }
  // Generated pictures this thread drew itself or waited for a worker to finish, so far (a
  // load's warming leaves both to later frames).
  int picturesNotReady() const { return picturesNotReady_; }

 private:
  GpuTexture load(std::string_view src, glm::vec4 tint, bool srgb);
  const GpuTexture& lookup(std::string_view src, glm::vec4 tint, bool srgb);
  const GpuMesh& upload(const std::string& key, const MeshData& data, bool doubleSided = false);
  // The model's data, read on first use; null (reported once) when the file is missing or damaged.
  const ModelData* model(const std::string& name);
  std::string modelPath(const std::string& name) const;
  void keepModel(const std::string& name, bool ok, ModelData&& data, const std::string& error);
  std::vector<GpuMeshPart> modelParts(const std::string& name, const std::string& node);
  const Material* modelMaterial(const std::string& name, int index);
  bool modelImage(std::string_view src, Pixels& px);
  std::vector<GpuMeshPart> placeholder();
  void reportOnce(const std::string& what);
  std::string assetsDir_;
  std::string keyScratch_;  // lookup keys are built here, so a frame's lookups allocate nothing
  std::unordered_map<std::string, GpuMesh> meshes_;
  // A texture by its source, tint (in thousandths) and colour space; looked up without building
  // a string (the view form), so a frame's lookups allocate nothing.
  struct TextureKeyView {
    std::string_view source;
    std::array<int, 4> tint{};
    bool srgb = false;
    friend bool operator==(const TextureKeyView&, const TextureKeyView&) = default;
  };
  struct TextureKey {
    std::string source;
    std::array<int, 4> tint{};
    bool srgb = false;
    TextureKeyView view() const { return {source, tint, srgb}; }
  };
  struct TextureKeyHash {
    using is_transparent = void;
    std::size_t operator()(const TextureKeyView& k) const;
    std::size_t operator()(const TextureKey& k) const { return (*this)(k.view()); }
  };
  struct TextureKeyEqual {
    using is_transparent = void;
    bool operator()(const TextureKeyView& a, const TextureKeyView& b) const { return a == b; }
    bool operator()(const TextureKey& a, const TextureKeyView& b) const { return a.view() == b; }
    bool operator()(const TextureKeyView& a, const TextureKey& b) const { return a == b.view(); }
    bool operator()(const TextureKey& a, const TextureKey& b) const { return a.view() == b.view(); }
  };
  std::unordered_map<TextureKey, GpuTexture, TextureKeyHash, TextureKeyEqual> textures_;
  std::unordered_set<std::string> reported_;
  std::unordered_map<std::string, std::unique_ptr<ModelData>> models_;  // null: could not be read
  std::unordered_map<std::string, std::vector<GpuMeshPart>> parts_;     // by mesh asset key
  std::unordered_map<std::string, std::shared_ptr<Material>> modelMaterials_;  // "model#index"
  struct Made {
    bool known = false;  // a generator of that name exists
    std::shared_ptr<Pixels> pixels;
  };
  std::unordered_map<std::string, std::future<Made>> making_;  // generated pictures on workers, by source
  int picturesNotReady_ = 0;
  std::vector<std::string> reading_;                            // models a worker reads, and its result
  std::future<std::vector<struct ModelFileResult>> readResult_;
};

}  // namespace cp
