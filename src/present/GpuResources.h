#pragma once
// GPU copies of meshes and textures, made on first use and kept for the window's life.
// Textures are keyed by source and tint, so assets that look alike share one.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "present/Gl.h"

namespace cp {

class Texture;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  int triangles = 0;
};

struct GpuTexture {
  GLuint id = 0;
  int width = 0, height = 0;
};

class GpuResources {
 public:
  explicit GpuResources(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
  ~GpuResources();  // needs the GL context current
  GpuResources(const GpuResources&) = delete;
  GpuResources& operator=(const GpuResources&) = delete;

  const GpuMesh& mesh(std::string_view primitive);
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
  void reportOnce(const std::string& what);
  std::string assetsDir_;
  std::unordered_map<std::string, GpuMesh> meshes_;
  std::unordered_map<std::string, GpuTexture> textures_;
  std::unordered_set<std::string> reported_;
};

}  // namespace cp
