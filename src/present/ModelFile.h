#pragma once
// A modelled object read from a binary glTF (.glb) file, CPU side, already in the game's space.
//
// Axes: glTF is right-handed with +y up and the model's front along -z (a modelling tool's
// front +y, right +x, up +z, exported y-up). The game is left-handed, x right, y up, z forward.
// Every position, normal and node transform is mirrored in z (x, y, z) -> (x, y, -z), so the
// front lands on +z and the right stays on +x; the mirror turns the winding, so every triangle
// is flipped to keep the game's rule (clockwise seen from outside). Texture coordinates are
// turned to the game's convention (v = 1 is the top of a picture).
//
// The file must be self-contained: buffers and pictures inside it (the binary chunk or data:
// addresses). A reference to any other file is refused, so a model can never make the game read
// a path it names. Every accessor, buffer view and index is checked against its buffer: a damaged
// file is an error, never a read outside the data.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "present/MeshGen.h"

namespace cp {

struct ModelMaterial {
  std::string name;
  glm::vec4 baseColor{1.f};  // linear factor, times the base colour picture
  float metallic = 1.f, roughness = 1.f;  // glTF's defaults
  glm::vec3 emissive{0.f};
  int baseColorImage = -1;  // into ModelData::images, -1 for none
  int normalImage = -1;
  bool blend = false;  // alpha blended (glass)
  bool unlit = false;
  bool doubleSided = false;  // both faces show (drawn without back-face culling)
};

// A picture as stored in the file (PNG or JPEG bytes): decoded when a texture is made from it.
struct ModelImage {
  std::string mimeType;
  std::vector<std::uint8_t> encoded;
};

struct ModelPrimitive {
  MeshData data;      // in its node's own space (game axes)
  int material = -1;  // into ModelData::materials, -1 for glTF's default material
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  glm::mat4 local{1.f};  // relative to the parent (game axes)
  int mesh = -1;         // into ModelData::meshes, -1 for an empty node
};

struct ModelData {
  std::vector<ModelNode> nodes;
  std::vector<std::vector<ModelPrimitive>> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelImage> images;
  // Of every drawn vertex, in the file's own glTF space (as a modelling tool's manifest gives it).
  glm::vec3 boundsMin{0.f}, boundsMax{0.f};

  // A node by name ("Body") or by path of names from a root ("Wheel_FL/Tyre"); -1 when there is
  // none, or (`ambiguous`) when a bare name belongs to several nodes.
  int findNode(std::string_view path, bool* ambiguous = nullptr) const;
  // The node's transform relative to the model's root (game axes).
  glm::mat4 modelMatrix(int node) const;
  // Triangles of the node's own mesh (not its children's); 0 for an empty node.
  int nodeTriangles(int node) const;
  int triangles() const;
};

// False with `error` (what is wrong and where inside the file) for a damaged or unsupported file.
bool readModel(const std::uint8_t* bytes, std::size_t size, ModelData& out, std::string& error);
// A whole file into memory (what a model load costs at least).
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);
// Reads the file first; the error then starts with the path.
bool readModelFile(const std::string& path, ModelData& out, std::string& error);

struct ModelFileResult {
  bool ok = false;
  ModelData data;
  std::string error;
};
// Several files at once, on up to `threads` worker threads (a scene's models load together:
// reading and parsing one file overlaps with the others). Results in the order of `paths`.
std::vector<ModelFileResult> readModelFiles(const std::vector<std::string>& paths, unsigned threads);

}  // namespace cp
