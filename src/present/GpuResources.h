#pragma once
// GPU copies of meshes and textures, made on first use and kept for the window's life.
// Textures are keyed by source and tint, so assets that look alike share one.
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
};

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
  // A texture asset (none: plain white).
  const GpuTexture& texture(const Texture* t);
  // By source: "gen:NAME" or "file:relative/path.png".
  const GpuTexture& source(std::string_view src, glm::vec4 tint = glm::vec4(1.f));
  const GpuTexture& white() { return source("gen:white"); }
  // The same picture stored as sRGB with a full mipmap chain, for the 3D pass's colour
  // textures (none: plain white).
  const GpuTexture& surface(const Texture* t);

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
  std::unordered_map<std::string, GpuMesh> meshes_;
  std::unordered_map<std::string, GpuTexture> textures_;
  std::unordered_set<std::string> reported_;
  std::unordered_map<std::string, std::unique_ptr<ModelData>> models_;  // null: could not be read
  std::unordered_map<std::string, std::vector<GpuMeshPart>> parts_;     // by mesh asset key
  std::unordered_map<std::string, std::shared_ptr<Material>> modelMaterials_;  // "model#index"
};

}  // namespace cp
