#include "present/GpuResources.h"

#include <algorithm>
#include <cstdio>
#include <stb/stb_image.h>

#include "engine/Asset.h"
#include "engine/Log.h"
#include "present/MeshGen.h"
#include "present/TextureGen.h"

namespace cp {

GpuResources::~GpuResources() {
  for (auto& [name, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
}

void GpuResources::reportOnce(const std::string& what) {
  if (reported_.insert(what).second) Log::error(what);
}

const GpuMesh& GpuResources::mesh(std::string_view primitive) {
  auto it = meshes_.find(std::string(primitive));
  if (it != meshes_.end()) return it->second;
  MeshData data;
  if (!buildPrimitive(primitive, data)) reportOnce("unknown mesh primitive \"" + std::string(primitive) + "\" (drawn as a box)");
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
  const auto stride = GLsizei(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
  glBindVertexArray(0);
  m.indexCount = GLsizei(data.indices.size());
  m.triangles = data.triangles();
  return meshes_.emplace(std::string(primitive), m).first->second;
}

const GpuTexture& GpuResources::texture(const Texture* t) {
  if (!t || t->source.empty()) return white();
  return source(t->source, t->tint);
}

const GpuTexture& GpuResources::surface(const Texture* t) {
  if (!t || t->source.empty()) return lookup("gen:white", glm::vec4(1.f), true);
  return lookup(t->source, t->tint, true);
}

const GpuTexture& GpuResources::source(std::string_view src, glm::vec4 tint) { return lookup(src, tint, false); }

const GpuTexture& GpuResources::lookup(std::string_view src, glm::vec4 tint, bool srgb) {
  char tintKey[64];
  std::snprintf(tintKey, sizeof tintKey, "|%.3f,%.3f,%.3f,%.3f%s", double(tint.r), double(tint.g), double(tint.b), double(tint.a),
                srgb ? "|srgb" : "");
  std::string key = std::string(src) + tintKey;
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  return textures_.emplace(key, load(src, tint, srgb)).first->second;
}

GpuTexture GpuResources::load(std::string_view src, glm::vec4 tint, bool srgb) {
  Pixels px;
  if (src.substr(0, 4) == "gen:") {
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
  } else {
    reportOnce("texture source \"" + std::string(src) + "\" is neither gen: nor file:");
    generateTexture("missing", px);
  }
  if (tint != glm::vec4(1.f))
    for (std::size_t i = 0; i < px.rgba.size(); ++i)
      px.rgba[i] = std::uint8_t(float(px.rgba[i]) * std::clamp(tint[int(i % 4)], 0.f, 1.f) + 0.5f);
  // The 3D pass's samplers always filter across levels, so its textures always have them.
  bool mipmaps = srgb || px.width > 4;
  GpuTexture t;
  t.id = gl::uploadTexture(px.rgba.data(), px.width, px.height, true, mipmaps, srgb);
  t.width = px.width;
  t.height = px.height;
  return t;
}

}  // namespace cp
