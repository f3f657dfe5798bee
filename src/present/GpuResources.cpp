/*
 * Turns names of primitives, model nodes and pictures into GL buffers and textures when they are
 * first asked for, and returns references into maps that hold them until the destructor. A mesh
 * asset goes from meshParts through modelParts and model to upload; a picture goes from texture,
 * surface or source through lookup and load to picture, which yields the pixels. The warming calls
 * put file reading and picture drawing on workers, whose lambdas own copies of the names they
 * need; the calling thread collects the futures, fills the maps and uploads. Failures are logged
 * once and cached too, so a broken asset is not retried each frame.
 */
#include "present/GpuResources.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>
#include <stb/stb_image.h>

#include "engine/Asset.h"
#include "engine/Log.h"
#include "engine/BackgroundThread.h"
#include "present/MeshGen.h"
#include "present/MeshSimplify.h"
#include "present/ModelFile.h"
#include "present/TextureGen.h"

namespace cp {

GpuResources::GpuResources(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

// Only GL names are released by hand. Work still running is waited for afterwards, when the
// members go: the destructor of a future from std::async blocks until its task ends.
GpuResources::~GpuResources() {
  for (auto& [name, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    // A mesh without a simpler twin has the same names in both sets, so they must be deleted once
    // only.
    if (m.shadowVao != m.vao) {
      glDeleteVertexArrays(1, &m.shadowVao);
      glDeleteBuffers(1, &m.shadowVbo);
      glDeleteBuffers(1, &m.shadowEbo);
    }
  }
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
}

namespace {

// A copy of `data` moved by `m` (normals by its inverse transpose; a mirroring `m` turns the
// winding back).
MeshData transformed(const MeshData& data, const glm::mat4& m) {
  MeshData out = data;
  // The inverse transpose keeps normals perpendicular under uneven scale: with a scale of (2, 1,
  // 1) the normal direction (1, 1, 0) becomes (0.5, 1, 0), not (2, 1, 0).
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (MeshVertex& v : out.vertices) {
    glm::vec3 p(m * glm::vec4(v.px, v.py, v.pz, 1.f));
    glm::vec3 n = nm * glm::vec3(v.nx, v.ny, v.nz);
    // A zero normal stays zero; normalising it would divide by zero and put NaNs in the buffer.
    if (glm::length(n) > 0.f) n = glm::normalize(n);
    v.px = p.x, v.py = p.y, v.pz = p.z;
    v.nx = n.x, v.ny = n.y, v.nz = n.z;
    // Tangents lie in the surface, so they move by the matrix itself, not by its inverse
    // transpose. A vertex whose tw is 0 keeps its tangent untouched.
    if (v.tw != 0.f) {
      glm::vec3 t = glm::mat3(m) * glm::vec3(v.tx, v.ty, v.tz);
      if (glm::length(t) > 0.f) t = glm::normalize(t);
      v.tx = t.x, v.ty = t.y, v.tz = t.z;
    }
  }
  // A negative determinant means a mirror, for instance a scale of (-1, 1, 1). Triangle 0,1,2
  // becomes 0,2,1, so that its front face stays the front for back-face culling.
  if (glm::determinant(glm::mat3(m)) < 0.f) {
    for (std::size_t t = 0; t + 2 < out.indices.size(); t += 3) std::swap(out.indices[t + 1], out.indices[t + 2]);
    for (MeshVertex& v : out.vertices) v.tw = -v.tw;  // a mirror turns cross(normal, tangent)
  }
  return out;
}

}  // namespace

// Attributes 0 position, 1 normal, 2 uv, 8 vertex colour, 9 tangent; 3..7 are the instance
// attributes.
void uploadMeshBuffers(const MeshData& data, GLuint& vao, GLuint& vbo, GLuint& ebo) {
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &ebo);
  // The vertex array records this binding, so it has to be bound already. Each
  // glVertexAttribPointer below likewise captures the vertex buffer bound at that moment.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
  const auto stride = GLsizei(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, r)));
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, tx)));
  // Unbound so that a later element buffer binding cannot change this vertex array.
  glBindVertexArray(0);
}

// The message text itself is the key: the same text is logged once in the object's life, while a
// different name or reason gets its own line.
void GpuResources::reportOnce(const std::string& what) {
  if (reported_.insert(what).second) Log::error(what);
}

// Looks the primitive up by its bare name and builds it on a miss. It overwrites keyScratch_, so a
// caller that still needs its own key there must copy it first.
const GpuMesh& GpuResources::mesh(std::string_view primitive) {
  keyScratch_.assign(primitive);  // a frame's lookups reuse its storage
  auto it = meshes_.find(keyScratch_);
  if (it != meshes_.end()) return it->second;
  MeshData data;
  if (!buildPrimitive(primitive, data)) reportOnce("unknown mesh primitive \"" + std::string(primitive) + "\" (drawn as a box)");
  return upload(std::string(primitive), data);
}

// Makes the full mesh, its shadow twin and its culling bounds, and files them under `key`. A known
// key returns the stored mesh without looking at `data` or `doubleSided`, so a key must stand for
// one geometry.
const GpuMesh& GpuResources::upload(const std::string& key, const MeshData& data, bool doubleSided) {
  if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  GpuMesh m;
  uploadMeshBuffers(data, m.vao, m.vbo, m.ebo);
  MeshData twin = clusterVertices(data, kShadowCell);
  // The twin gets buffers of its own only if clustering removed triangles. Otherwise the shadow
  // fields repeat the full mesh's names, and `twin` becomes a plain copy so that shadowData is
  // filled either way.
  if (twin.triangles() < data.triangles()) {
    uploadMeshBuffers(twin, m.shadowVao, m.shadowVbo, m.shadowEbo);
    m.shadowIndexCount = GLsizei(twin.indices.size());
    m.shadowTriangles = twin.triangles();
  } else {
    m.shadowVao = m.vao, m.shadowVbo = m.vbo, m.shadowEbo = m.ebo;
    twin = data;
    m.shadowIndexCount = GLsizei(data.indices.size());
    m.shadowTriangles = data.triangles();
  }
  m.shadowData = std::make_shared<const MeshData>(std::move(twin));
  m.indexCount = GLsizei(data.indices.size());
  m.triangles = data.triangles();
  m.doubleSided = doubleSided;
  if (!data.vertices.empty()) {
    glm::vec3 lo(data.vertices[0].px, data.vertices[0].py, data.vertices[0].pz), hi = lo;
    for (const MeshVertex& v : data.vertices) {
      lo = glm::min(lo, glm::vec3(v.px, v.py, v.pz));
      hi = glm::max(hi, glm::vec3(v.px, v.py, v.pz));
    }
    // The sphere is centred on the bounding box and reaches its corners: a box from -1 to 1 on
    // each axis gives radius 1.73. It holds every vertex but need not be the tightest sphere.
    // Without vertices, centre and radius stay 0.
    m.centre = (lo + hi) * 0.5f;
    m.radius = glm::length(hi - lo) * 0.5f;
    for (const MeshVertex& v : data.vertices) m.minVertexAlpha = std::min(m.minVertexAlpha, v.a);
  }
  // Growing an unordered_map does not move its elements, so the pointers that GpuMeshPart keeps to
  // these meshes stay valid as more are added.
  return meshes_.emplace(key, m).first->second;
}

// Resolves an asset once and caches the part list, placeholders included. Keys look like
// "primitive:Box" or "model:car#wheel"; an empty node gives "model:car#", which stands for the
// whole model.
const std::vector<GpuMeshPart>& GpuResources::meshParts(const Mesh& asset) {
  keyScratch_.clear();  // a frame's lookups reuse its storage
  if (asset.model.empty()) keyScratch_.append("primitive:").append(asset.primitive);
  else keyScratch_.append("model:").append(asset.model).append("#").append(asset.node);
  auto it = parts_.find(keyScratch_);
  if (it != parts_.end()) return it->second;
  // Copied because mesh(), called below directly or through modelParts, reuses keyScratch_.
  std::string key = keyScratch_;
  std::vector<GpuMeshPart> parts;
  if (asset.model.empty()) parts.push_back({&mesh(asset.primitive), nullptr, false});
  else parts = modelParts(asset.model, asset.node);
  return parts_.emplace(std::move(key), std::move(parts)).first->second;
}

std::string GpuResources::modelPath(const std::string& name) const { return assetsDir_ + "/models/" + name + ".glb"; }

// Files the result of a read. A failure is stored as null, which counts as known, so the file is
// not read again. An entry that already exists is left as it is.
void GpuResources::keepModel(const std::string& name, bool ok, ModelData&& data, const std::string& error) {
  if (!ok) reportOnce("cannot load model " + error + " (drawn as a magenta box)");
  models_.emplace(name, ok ? std::make_unique<ModelData>(std::move(data)) : nullptr);
}

bool GpuResources::startReadingModels(const std::vector<std::string>& names) {
  // Once this returns true no read is pending and reading_ is empty, so the list built below
  // belongs to the new read alone.
  if (!keepReadModels(false)) return false;
  std::vector<std::string> paths;
  for (const std::string& n : names) {
    if (models_.count(n) || std::find(reading_.begin(), reading_.end(), n) != reading_.end()) continue;
    if (!isModelName(n)) {
      model(n);  // reported and kept as missing now: nothing waits for it
      continue;
    }
    reading_.push_back(n);
    paths.push_back(modelPath(n));
  }
  if (reading_.empty()) return true;
  // The lambda takes `paths` by value and does not capture this; results reach models_ only
  // through keepReadModels on the calling thread, so the maps need no lock.
  readResult_ = std::async(std::launch::async, [paths] {
    runInBackground();
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound: 0 gives
    // 1 thread, 2 gives 2, 16 gives 4.
    return readModelFiles(paths, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  });
  return true;
}

bool GpuResources::keepReadModels(bool wait) {
  if (!readResult_.valid()) return true;
  if (!wait && readResult_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // get() also makes the future invalid, which is how the next call knows that nothing is under
  // way. Results are matched to reading_ by position, so that list must not change while a read
  // runs.
  auto results = readResult_.get();
  for (std::size_t i = 0; i < reading_.size(); ++i) keepModel(reading_[i], results[i].ok, std::move(results[i].data), results[i].error);
  reading_.clear();
  return true;
}

// Collects a pending read first, so that its models count as known and are not read twice.
// Duplicates and names of the wrong form are left out; the latter are reported when model() is
// asked for them.
void GpuResources::preloadModels(const std::vector<std::string>& names) {
  keepReadModels(true);
  std::vector<std::string> todo, paths;
  for (const std::string& n : names)
    if (isModelName(n) && !models_.count(n) && std::find(todo.begin(), todo.end(), n) == todo.end()) {
      todo.push_back(n);
      paths.push_back(modelPath(n));
    }
  if (todo.empty()) return;
  auto results = readModelFiles(paths, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  for (std::size_t i = 0; i < todo.size(); ++i) keepModel(todo[i], results[i].ok, std::move(results[i].data), results[i].error);
}

const ModelData* GpuResources::model(const std::string& name) {
  // An unknown name may be among those a worker is reading, so the read is collected before the
  // file is opened here. Known names return without waiting.
  if (!models_.count(name)) keepReadModels(true);
  auto it = models_.find(name);
  if (it != models_.end()) return it->second.get();
  // The name's shape is checked by the scene loader; checked again here, as it makes a path.
  if (!isModelName(name)) {
    reportOnce("\"" + name + "\" is not a model name (drawn as a magenta box)");
    return models_.emplace(name, nullptr).first->second.get();
  }
  ModelData data;
  std::string error;
  bool ok = readModelFile(modelPath(name), data, error);
  keepModel(name, ok, std::move(data), error);
  return models_.at(name).get();
}

// One unlit magenta material serves all failures. Its key has no '#', so it cannot meet a
// "model#index" key.
std::vector<GpuMeshPart> GpuResources::placeholder() {
  auto& m = modelMaterials_["placeholder"];
  if (!m) {
    m = std::make_shared<Material>();
    m->name = "ModelPlaceholder";
    m->color = glm::vec4(1.f, 0.f, 1.f, 1.f);
    m->shader = "unlit";
  }
  return {{&mesh("Box"), m.get(), true}};
}

// Builds the material on first request and returns the same pointer afterwards. The model must
// have loaded and `index` must be valid, as the result of model() is used unchecked; modelParts
// sees to the null model and to negative indices.
const Material* GpuResources::modelMaterial(const std::string& name, int index) {
  const std::string key = name + "#" + std::to_string(index);
  auto& slot = modelMaterials_[key];
  if (slot) return slot.get();
  const ModelMaterial& g = model(name)->materials[std::size_t(index)];
  slot = std::make_shared<Material>();
  slot->name = g.name;
  slot->color = g.baseColor;
  slot->metallic = g.metallic;
  slot->roughness = g.roughness;
  slot->emissive = glm::vec4(g.emissive, 1.f);
  // Unlit wins over blending: a material with both flags gets "unlit".
  slot->shader = g.unlit ? "unlit" : g.blend ? "transparent" : "lit";
  auto picture = [&](int image) {
    if (image < 0) return std::shared_ptr<Texture>();
    auto t = std::make_shared<Texture>();
    // Only the name of the picture is set here. Decoding waits until lookup meets this source, and
    // modelImage takes it apart again.
    t->source = "model:" + name + "#" + std::to_string(image);
    return t;
  };
  slot->mainTexture = picture(g.baseColorImage);
  slot->normalTexture = picture(g.normalImage);
  return slot.get();
}

std::vector<GpuMeshPart> GpuResources::modelParts(const std::string& name, const std::string& node) {
  const ModelData* data = model(name);
  if (!data) return placeholder();
  // Uploads the parts of one node's mesh. The key holds node and primitive, for example
  // "model:car#wheel|3|0", so nodes sharing a mesh still get separate entries; that matters when
  // `bake` places each one differently. A node without a mesh gives no parts.
  auto partsOf = [&](int n, const std::string& key, const glm::mat4* bake) {
    std::vector<GpuMeshPart> parts;
    const ModelNode& mn = data->nodes[std::size_t(n)];
    if (mn.mesh < 0) return parts;
    const auto& prims = data->meshes[std::size_t(mn.mesh)];
    for (std::size_t i = 0; i < prims.size(); ++i) {
      const std::string meshKey = key + "|" + std::to_string(n) + "|" + std::to_string(i);
      const Material* mat = prims[i].material >= 0 ? modelMaterial(name, prims[i].material) : nullptr;
      // A double-sided surface is a property of the modelled geometry, whatever material draws it.
      const bool twoSided = prims[i].material >= 0 && data->materials[std::size_t(prims[i].material)].doubleSided;
      parts.push_back({&upload(meshKey, bake ? transformed(prims[i].data, *bake) : prims[i].data, twoSided), mat, false});
    }
    return parts;
  };
  const std::string key = "model:" + name + "#" + node;
  if (node.empty()) {  // the whole model, every node's mesh placed relative to the model's root
    std::vector<GpuMeshPart> all;
    for (std::size_t n = 0; n < data->nodes.size(); ++n) {
      glm::mat4 m = data->modelMatrix(int(n));
      for (GpuMeshPart& p : partsOf(int(n), key, &m)) all.push_back(p);
    }
    return all;
  }
  bool ambiguous = false;
  int n = data->findNode(node, &ambiguous);
  if (n < 0) {
    reportOnce("model " + name + (ambiguous ? " has several nodes named \"" : " has no node \"") + node + "\" (drawn as a magenta box)");
    return placeholder();
  }
  // A single named node is not baked: its vertices stay in the node's own space.
  return partsOf(n, key, nullptr);
}

bool GpuResources::modelImage(std::string_view src, Pixels& px) {
  // "model:NAME#INDEX", made by modelMaterial only.
  auto hash = src.find('#');
  // The 6 skips "model:". In "model:car#2" the '#' is at 9, so the name is the 3 characters "car"
  // and the index is 2.
  const std::string name(src.substr(6, hash - 6));
  const ModelData* data = model(name);
  std::size_t index = std::size_t(std::atoi(std::string(src.substr(hash + 1)).c_str()));
  if (!data || index >= data->images.size()) return false;
  const auto& bytes = data->images[index].encoded;
  int w = 0, h = 0, n = 0;
  // stb takes the length as an int, so a larger buffer is not passed on. The final 4 asks for RGBA
  // whatever the file holds.
  unsigned char* rgba = bytes.size() <= std::size_t(std::numeric_limits<int>::max())
                            ? stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4)
                            : nullptr;
  if (!rgba) {
    reportOnce("model " + name + ": picture " + std::to_string(index) + " cannot be decoded: " +
               (stbi_failure_reason() ? stbi_failure_reason() : "unknown reason"));
    return false;
  }
  px.resize(w, h);
  std::copy(rgba, rgba + std::size_t(w) * std::size_t(h) * 4, px.rgba.begin());
  stbi_image_free(rgba);
  return true;
}

const GpuTexture& GpuResources::texture(const Texture* t) {
  if (!t || t->source.empty()) return white();
  return source(t->source, t->tint);
}

// Shares the cache with texture(), but the colour space is part of the key, so a picture used both
// ways is uploaded twice.
const GpuTexture& GpuResources::surface(const Texture* t) {
  if (!t || t->source.empty()) return lookup("gen:white", glm::vec4(1.f), true);
  return lookup(t->source, t->tint, true);
}

const GpuTexture& GpuResources::source(std::string_view src, glm::vec4 tint) { return lookup(src, tint, false); }

std::size_t GpuResources::TextureKeyHash::operator()(const TextureKeyView& k) const {
  std::size_t h = std::hash<std::string_view>()(k.source);
  // Mixes in the four rounded tint values one after another, so their order counts; the lowest bit
  // then separates the two colour spaces.
  for (int v : k.tint) h = h * 1000003u ^ std::hash<int>()(v);
  return h * 2u + (k.srgb ? 1u : 0u);
}

const GpuTexture& GpuResources::lookup(std::string_view src, glm::vec4 tint, bool srgb) {
  // Tints that agree to a thousandth share a texture.
  TextureKeyView key{src, {}, srgb};
  // Tints of 0.5 and 0.5004 both become 500. The one looked up first decides the pixels that both
  // then use.
  for (int c = 0; c < 4; ++c) key.tint[std::size_t(c)] = int(std::lround(double(tint[c]) * 1000.0));
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  return textures_.emplace(TextureKey{std::string(src), key.tint, srgb}, load(src, tint, srgb)).first->second;
}

bool GpuResources::startMaking(std::string_view src, glm::vec4 tint, bool srgb) {
  if (src.substr(0, 4) != "gen:" || making_.count(std::string(src))) return true;
  TextureKeyView key{src, {}, srgb};
  for (int c = 0; c < 4; ++c) key.tint[std::size_t(c)] = int(std::lround(double(tint[c]) * 1000.0));
  if (textures_.find(key) != textures_.end()) return true;
  // Finished pictures that nobody has taken yet count as well; room appears when picture() removes
  // one.
  if (making_.size() >= kMaxMaking) return false;
  // The worker draws the untinted picture, so making_ is keyed by source alone. The name is copied
  // because `src` is only a view and may end before the worker does.
  making_.emplace(std::string(src), std::async(std::launch::async, [name = std::string(src.substr(4))] {
                    runInBackground();
                    Made m;
                    m.pixels = std::make_shared<Pixels>();
                    m.known = generateTexture(name, *m.pixels);  // an unknown one is reported when looked up
                    return m;
                  }));
  return true;
}

// False also for a source that was never started, so this alone does not say that a picture is
// ready; readyToTake calls startMaking first.
bool GpuResources::stillMaking(std::string_view src) const {
  auto it = making_.find(std::string(src));
  return it != making_.end() && it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void GpuResources::picture(std::string_view src, glm::vec4 tint, Pixels& px) {
  if (auto made = making_.find(std::string(src)); made != making_.end()) {
    if (made->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) ++picturesNotReady_;
    // get() blocks until the worker is done. The entry is then erased, so another tint of the same
    // source has to be drawn again.
    Made m = made->second.get();
    making_.erase(made);
    px = std::move(*m.pixels);
    if (!m.known) reportOnce("unknown generated texture \"" + std::string(src) + "\"");
  } else if (src.substr(0, 4) == "gen:") {
    ++picturesNotReady_;
    if (!generateTexture(src.substr(4), px)) reportOnce("unknown generated texture \"" + std::string(src) + "\"");
  } else if (src.substr(0, 5) == "file:") {
    std::string path = assetsDir_ + "/" + std::string(src.substr(5));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (data) {
      px.resize(w, h);
      std::copy(data, data + std::size_t(w) * std::size_t(h) * 4, px.rgba.begin());
      stbi_image_free(data);
    } else {
      reportOnce("cannot load texture " + path + ": " + stbi_failure_reason());
      generateTexture("missing", px);
    }
  } else if (src.substr(0, 6) == "model:" && src.find('#') != std::string_view::npos) {
    if (!modelImage(src, px)) generateTexture("missing", px);
  } else {
    reportOnce("texture source \"" + std::string(src) + "\" is neither gen: nor file:");
    generateTexture("missing", px);
  }
  // Channel i % 4 is scaled by its own tint value, and adding 0.5 rounds to nearest: 255 at 0.25
  // gives 63.75, stored as 64. Clamping the tint to 0..1 keeps the result within a byte.
  if (tint != glm::vec4(1.f))
    for (std::size_t i = 0; i < px.rgba.size(); ++i)
      px.rgba[i] = std::uint8_t(float(px.rgba[i]) * std::clamp(tint[int(i % 4)], 0.f, 1.f) + 0.5f);
}

GpuTexture GpuResources::load(std::string_view src, glm::vec4 tint, bool srgb) {
  Pixels px;
  picture(src, tint, px);
  // The 3D pass's sampler always filters across levels, so every texture has them.
  const bool mipmaps = true;
  GpuTexture t;
  t.id = gl::uploadTexture(px.rgba.data(), px.width, px.height, true, mipmaps, srgb);
  t.width = px.width;
  t.height = px.height;
  // Alpha is every fourth byte, starting at 3. It is read after tinting, so a translucent tint
  // lowers minAlpha as well.
  for (std::size_t i = 3; i < px.rgba.size(); i += 4) t.minAlpha = std::min(t.minAlpha, px.rgba[i]);
  return t;
}

}  // namespace cp
