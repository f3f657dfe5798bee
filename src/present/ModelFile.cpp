/*
 * Turns the bytes of a binary glTF file into ModelData in game axes, and answers queries about the
 * resulting node tree. readModelFile loads the bytes and hands them to readModel, which parses
 * with file access refused, then fills images, materials, meshes and nodes in that order, keeping
 * the file's own indices so that references need no remapping. Reader checks each accessor against
 * its buffer before values are copied out, and writes its errors into the caller's string. Bounds
 * come last because they walk parent links that must first be shown to hold no loop.
 * readModelFiles runs the same path on several threads.
 */
#include "present/ModelFile.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace cp {
namespace {

// The mirror between glTF's right-handed space and the game's left-handed one (its own inverse).
const glm::mat4 kMirror = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));

// --- the file system as the parser sees it: nothing outside the file is read ---

bool noFileExists(const std::string&, void*) { return false; }
// The path comes back as written, with no home directory or variable expanded in it.
std::string keepPath(const std::string& path, void*) { return path; }
bool refuseRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += "refers to the outside file \"" + path + "\" (a model must hold all its data)\n";
  return false;
}
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "writing is not allowed\n";
  return false;
}

// Keeps a picture's bytes as stored: decoding waits until a texture is made from it.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                    int size, void*) {
  // A negative size would make the range below run backwards. The as_is flag tells the parser that
  // the bytes are still encoded, so it does not expect pixels.
  if (size < 0) return false;
  image->image.assign(bytes, bytes + size);
  image->as_is = true;
  return true;
}

// --- accessors, checked against their buffers ---

class Reader {
 public:
  // Both references are kept, so the model and the error string must outlive the reader. The
  // pointers handed out through Floats point into the model's buffers and hold only while those
  // are unchanged.
  Reader(const tinygltf::Model& m, std::string& error) : m_(m), error_(error) {}

  // A float accessor's elements, checked to lie inside their buffer.
  struct Floats {
    const unsigned char* base = nullptr;
    std::size_t stride = 0, count = 0;
    // Copies byte by byte because a stride or offset from the file need not be aligned for a
    // float. Nothing is checked here: i must be below count, and k below the component count of
    // the type that was passed to floats().
    float at(std::size_t i, std::size_t k) const {
      float f;
      std::memcpy(&f, base + i * stride + k * sizeof(float), sizeof f);
      return f;
    }
  };
  // An expectCount of 0 accepts any count. Positions are read that way, and their count is then
  // demanded of the other attributes; it cannot itself be 0, because locate() refuses empty
  // accessors.
  bool floats(int index, int type, const std::string& what, std::size_t expectCount, Floats& out) {
    if (!locate(index, type, TINYGLTF_COMPONENT_TYPE_FLOAT, what.c_str(), out.base, out.stride, out.count)) return false;
    if (expectCount && out.count != expectCount) return fail(what + " (accessor " + std::to_string(index) + "): a different count than the positions");
    return true;
  }

  // A colour accessor (COLOR_0): RGB or RGBA, floats or normalised 8- or 16-bit numbers; RGB
  // gets alpha 1.
  bool colors(int index, const std::string& what, std::size_t expectCount, std::vector<glm::vec4>& out) {
    // locate() repeats this check, but the accessor's type and component type are read before that
    // call, so the index has to be proved here first.
    if (!inRange(index, m_.accessors.size(), what.c_str(), "accessor")) return false;
    const tinygltf::Accessor& a = m_.accessors[std::size_t(index)];
    const std::string where = what + " (accessor " + std::to_string(index) + ")";
    if (a.type != TINYGLTF_TYPE_VEC3 && a.type != TINYGLTF_TYPE_VEC4) return fail(where + " has the wrong element type");
    const int ct = a.componentType;
    if (ct != TINYGLTF_COMPONENT_TYPE_FLOAT && !(a.normalized && (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                                                  ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)))
      return fail(where + " has an unsupported component type (floats or normalised bytes or shorts)");
    const unsigned char* base = nullptr;
    std::size_t stride = 0, count = 0;
    if (!locate(index, a.type, ct, what.c_str(), base, stride, count)) return false;
    if (count != expectCount) return fail(where + ": a different count than the positions");
    const int channels = a.type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
    // Starting from all ones is what gives RGB colours their alpha of 1: the loop then overwrites
    // just the channels the file has.
    out.assign(count, glm::vec4(1.f));
    for (std::size_t i = 0; i < count; ++i)
      for (int k = 0; k < channels; ++k) {
        const unsigned char* p = base + i * stride + std::size_t(k) * componentSize(ct);
        float value;
        if (ct == TINYGLTF_COMPONENT_TYPE_FLOAT) {
          std::memcpy(&value, p, sizeof value);
        } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
          value = float(*p) / 255.f;
        } else {
          std::uint16_t s;
          std::memcpy(&s, p, 2);
          value = float(s) / 65535.f;
        }
        out[i][k] = value;
      }
    return true;
  }

  // Widens 8- and 16-bit indices to 32 bits. The accessor's own component type is passed to
  // locate(), so its type comparison holds by itself; signed types are still refused because
  // componentSize() gives 0 for them. That leaves 32-bit unsigned as the one case for the last
  // branch below.
  bool indices(int index, std::vector<std::uint32_t>& out) {
    if (!inRange(index, m_.accessors.size(), "indices", "accessor")) return false;
    int ct = m_.accessors[std::size_t(index)].componentType;
    if (ct == TINYGLTF_COMPONENT_TYPE_FLOAT) return fail("indices (accessor " + std::to_string(index) + ") are not whole numbers");
    const unsigned char* base = nullptr;
    std::size_t stride = 0, count = 0;
    if (!locate(index, TINYGLTF_TYPE_SCALAR, ct, "indices", base, stride, count)) return false;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* p = base + i * stride;
      if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) out[i] = *p;
      else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        out[i] = v;
      } else {
        std::memcpy(&out[i], p, 4);
      }
    }
    return true;
  }

  // Returns false so that a check can report and leave in one statement. The message replaces any
  // earlier one rather than adding to it.
  bool fail(const std::string& why) {
    error_ = why;
    return false;
  }
  // The sign is tested before the cast, since -1 would become a huge unsigned number. The parser
  // uses -1 for a reference that was not given, so an accessor without a buffer view is refused
  // here too.
  bool inRange(int index, std::size_t size, const char* what, const char* kind) {
    if (index >= 0 && std::size_t(index) < size) return true;
    return fail(std::string(what) + " names " + kind + " " + std::to_string(index) + ", which the file does not have");
  }

 private:
  static int components(int type) {
    switch (type) {
      case TINYGLTF_TYPE_SCALAR: return 1;
      case TINYGLTF_TYPE_VEC2: return 2;
      case TINYGLTF_TYPE_VEC3: return 3;
      case TINYGLTF_TYPE_VEC4: return 4;
      default: return 0;
    }
  }
  static std::size_t componentSize(int ct) {
    switch (ct) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
      default: return 0;
    }
  }

  // Follows accessor to buffer view to buffer, proving each index before it is used. The base
  // pointer is set only once all checks have passed; stride and count may already be changed on
  // failure, so callers must drop them when this returns false.
  bool locate(int index, int type, int componentType, const char* what, const unsigned char*& base, std::size_t& stride,
              std::size_t& count) {
    const std::string where = std::string(what) + " (accessor " + std::to_string(index) + ")";
    if (!inRange(index, m_.accessors.size(), what, "accessor")) return false;
    const tinygltf::Accessor& a = m_.accessors[std::size_t(index)];
    if (a.sparse.isSparse) return fail(where + " is sparse, which models here do not use");
    if (a.type != type) return fail(where + " has the wrong element type");
    std::size_t size = componentSize(a.componentType);
    if (a.componentType != componentType || size == 0) return fail(where + " has an unsupported component type");
    if (!inRange(a.bufferView, m_.bufferViews.size(), where.c_str(), "buffer view")) return false;
    const tinygltf::BufferView& v = m_.bufferViews[std::size_t(a.bufferView)];
    if (!inRange(v.buffer, m_.buffers.size(), where.c_str(), "buffer")) return false;
    const std::vector<unsigned char>& data = m_.buffers[std::size_t(v.buffer)].data;
    const std::size_t element = size * std::size_t(components(type));
    // A stride of 0 means the elements are tightly packed, so the element's own size is the step:
    // 12 bytes for a vector of three floats.
    stride = v.byteStride ? v.byteStride : element;
    count = a.count;
    // All in 64 bits with overflow in mind: view inside buffer, accessor inside view.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
      return fail(where + ": its buffer view runs past the end of the buffer");
    if (stride < element) return fail(where + ": the buffer view's stride is smaller than an element");
    if (count == 0) return fail(where + " is empty");
    // Vertex numbers are stored as 32-bit indices, so a larger count could not be addressed.
    if (count > std::numeric_limits<std::uint32_t>::max()) return fail(where + " is too large");
    // The first two tests keep the subtractions from wrapping below zero, and dividing instead of
    // multiplying avoids overflow with a huge count. The last element needs just its own size, not
    // a full stride. For a 120-byte view of 12-byte elements at stride 12, (120 - 12) / 12 = 9, so
    // a count of 10 passes and 11 fails.
    if (a.byteOffset > v.byteLength || v.byteLength - a.byteOffset < element ||
        (count - 1) > (v.byteLength - a.byteOffset - element) / stride)
      return fail(where + " runs past the end of its buffer view");
    base = data.data() + v.byteOffset + a.byteOffset;
    return true;
  }

  const tinygltf::Model& m_;
  std::string& error_;
};

// A full matrix takes precedence over separate parts. Otherwise the result is translation *
// rotation * scale, so a point is scaled first and moved last; a part that is absent leaves the
// identity in its place. The result is still in glTF axes, and readModel mirrors it.
glm::mat4 nodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);  // column major, as glm
    return m;
  }
  glm::mat4 m(1.f);
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
  // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence index 3 in
  // front.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
  return m;
}

bool finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// One primitive into game space: positions, normals and tangents mirrored, winding flipped, v
// turned. The two flips together keep a tangent's handedness: glTF's bitangent
// cross(N, T) * w points up its picture, which is the game's increasing v, and mirroring N and T
// turns their cross product, so the game's sign is -w.
bool readPrimitive(Reader& rd, const tinygltf::Primitive& p, const std::string& where, ModelPrimitive& out) {
  // The parser leaves the mode at -1 when the file does not give one, and glTF's default is
  // triangles.
  if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return rd.fail(where + " is not a list of triangles");
  auto pos = p.attributes.find("POSITION");
  if (pos == p.attributes.end()) return rd.fail(where + " has no positions");
  Reader::Floats positions, normals, uvs, tangents;
  if (!rd.floats(pos->second, TINYGLTF_TYPE_VEC3, where + " positions", 0, positions)) return false;
  const std::size_t n = positions.count;
  const bool hasNormals = p.attributes.count("NORMAL") > 0, hasUvs = p.attributes.count("TEXCOORD_0") > 0;
  if (hasNormals && !rd.floats(p.attributes.at("NORMAL"), TINYGLTF_TYPE_VEC3, where + " normals", n, normals)) return false;
  if (hasUvs && !rd.floats(p.attributes.at("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, where + " texture coordinates", n, uvs)) return false;
  const bool hasTangents = p.attributes.count("TANGENT") > 0, hasColors = p.attributes.count("COLOR_0") > 0;
  if (hasTangents && !rd.floats(p.attributes.at("TANGENT"), TINYGLTF_TYPE_VEC4, where + " tangents", n, tangents)) return false;
  std::vector<glm::vec4> colors;
  if (hasColors && !rd.colors(p.attributes.at("COLOR_0"), where + " colours", n, colors)) return false;
  MeshData& d = out.data;
  std::vector<std::uint32_t>& idx = d.indices;
  // Without an index list the vertices are used in order, three to a triangle, so 0, 1, 2, ...
  // stands in for it and the rest of the function needs no second path.
  if (p.indices >= 0) {
    if (!rd.indices(p.indices, idx)) return false;
  } else {
    idx.resize(n);
    for (std::size_t i = 0; i < n; ++i) idx[i] = std::uint32_t(i);
  }
  // The loop below reads t + 1 and t + 2, so a list with an incomplete last triangle has to be
  // refused before it.
  if (idx.size() % 3 != 0) return rd.fail(where + ": the index count is not a multiple of 3");
  std::uint32_t highest = 0;
  for (std::size_t t = 0; t < idx.size(); t += 3) {  // the mirror turns the winding: swap two corners
    std::swap(idx[t + 1], idx[t + 2]);
    highest = std::max({highest, idx[t], idx[t + 1], idx[t + 2]});
  }
  // Has to come before the normals are built below, which use the indices on the vertex array
  // unchecked.
  if (highest >= n) return rd.fail(where + ": index " + std::to_string(highest) + " is past its " + std::to_string(n) + " vertices");

  out.material = p.material;
  d.vertices.resize(n);
  bool finiteValues = true;
  for (std::size_t i = 0; i < n; ++i) {
    MeshVertex& v = d.vertices[i];
    v.px = positions.at(i, 0);
    v.py = positions.at(i, 1);
    v.pz = -positions.at(i, 2);
    if (hasNormals) {
      v.nx = normals.at(i, 0);
      v.ny = normals.at(i, 1);
      v.nz = -normals.at(i, 2);
    } else {
      v.nx = v.ny = v.nz = 0.f;
    }
    v.u = hasUvs ? uvs.at(i, 0) : 0.f;
    // glTF counts v downwards from the top of the picture, so its 0 becomes 1 here and its 0.25
    // becomes 0.75.
    v.v = hasUvs ? 1.f - uvs.at(i, 1) : 0.f;
    if (hasTangents) {
      v.tx = tangents.at(i, 0);
      v.ty = tangents.at(i, 1);
      v.tz = -tangents.at(i, 2);
      v.tw = tangents.at(i, 3) < 0.f ? 1.f : -1.f;  // -w, kept to +-1
      // Tests the file's w rather than v.tw: a NaN compares false with 0 and would already have
      // been turned into -1 above, hiding it.
      finiteValues &= std::isfinite(v.tx + v.ty + v.tz + tangents.at(i, 3));
    }
    if (hasColors) {
      v.r = colors[i].r, v.g = colors[i].g, v.b = colors[i].b, v.a = colors[i].a;
      finiteValues &= std::isfinite(v.r + v.g + v.b + v.a);
    }
    // NaN or infinity anywhere makes the sum so.
    finiteValues &= std::isfinite(v.px + v.py + v.pz + v.nx + v.ny + v.nz + v.u + v.v);
  }
  if (!finiteValues) return rd.fail(where + " holds a value that is not a finite number");
  // Builds a normal for each vertex by summing the cross products of the faces that use it. These
  // are not normalised first, and their length is twice the face's area, so large faces weigh
  // more. With game winding they point outwards: corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1),
  // towards a viewer who looks along +z and sees them clockwise.
  if (!hasNormals) {  // smooth normals from the faces (already in game space, game winding)
    std::vector<glm::vec3> acc(n, glm::vec3(0.f));
    auto at = [&](std::uint32_t i) { return glm::vec3(d.vertices[i].px, d.vertices[i].py, d.vertices[i].pz); };
    for (std::size_t t = 0; t < d.indices.size(); t += 3) {
      glm::vec3 a = at(d.indices[t]), b = at(d.indices[t + 1]), c = at(d.indices[t + 2]);
      glm::vec3 f = glm::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) acc[d.indices[t + std::size_t(k)]] += f;
    }
    for (std::size_t i = 0; i < n; ++i) {
      // The sum is zero for a vertex that no triangle uses, or whose faces are degenerate or
      // cancel out. Normalising it would give NaN, so such a vertex points up instead.
      glm::vec3 nn = glm::length(acc[i]) > 0.f ? glm::normalize(acc[i]) : glm::vec3(0, 1, 0);
      d.vertices[i].nx = nn.x;
      d.vertices[i].ny = nn.y;
      d.vertices[i].nz = nn.z;
    }
  }
  return true;
}

// Goes from a texture to the image it draws on. A missing or bad reference at either step becomes
// -1, so the material loses that picture but the model still loads, unlike a bad accessor or
// material index, which fails it.
int imageOf(const tinygltf::Model& m, int texture) {
  if (texture < 0 || std::size_t(texture) >= m.textures.size()) return -1;
  int src = m.textures[std::size_t(texture)].source;
  return src >= 0 && std::size_t(src) < m.images.size() ? src : -1;
}

ModelMaterial readMaterial(const tinygltf::Model& m, const tinygltf::Material& g) {
  ModelMaterial out;
  out.name = g.name;
  const auto& pbr = g.pbrMetallicRoughness;
  if (pbr.baseColorFactor.size() == 4)
    out.baseColor = glm::vec4(float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]), float(pbr.baseColorFactor[2]),
                              float(pbr.baseColorFactor[3]));
  out.metallic = std::clamp(float(pbr.metallicFactor), 0.f, 1.f);
  out.roughness = std::clamp(float(pbr.roughnessFactor), 0.f, 1.f);
  if (g.emissiveFactor.size() == 3) out.emissive = glm::vec3(float(g.emissiveFactor[0]), float(g.emissiveFactor[1]), float(g.emissiveFactor[2]));
  // Blender writes a light's strength above 1 through this extension.
  if (auto it = g.extensions.find("KHR_materials_emissive_strength"); it != g.extensions.end()) {
    const tinygltf::Value& s = it->second.Get("emissiveStrength");
    // Scales the factor read above, so this must follow it. The result is not clamped: a factor of
    // 1 with strength 5 gives 5. A missing or non-numeric strength leaves the factor as it is.
    if (s.IsNumber()) out.emissive *= float(s.GetNumberAsDouble());
  }
  out.baseColorImage = imageOf(m, pbr.baseColorTexture.index);
  out.normalImage = imageOf(m, g.normalTexture.index);
  out.blend = g.alphaMode == "BLEND";
  out.doubleSided = g.doubleSided;
  out.unlit = g.extensions.count("KHR_materials_unlit") > 0;
  return out;
}

}  // namespace

// Clears the output first, so nothing of an earlier model remains. After a failure it may hold the
// parts read so far, and the caller has to go by the return value.
bool readModel(const std::uint8_t* bytes, std::size_t size, ModelData& out, std::string& error) {
  out = ModelData{};
  // The parser takes the length as an unsigned int; a larger size would be cut short by the cast
  // in the call below.
  if (size > std::numeric_limits<unsigned int>::max()) {
    error = "file too large";
    return false;
  }
  tinygltf::TinyGLTF parser;
  // Both sets of callbacks must be in place before parsing starts, since the parser resolves
  // buffers and images while it loads.
  parser.SetFsCallbacks({&noFileExists, &keepPath, &refuseRead, &refuseWrite, nullptr});
  parser.SetImageLoader(&keepImageBytes, nullptr);
  tinygltf::Model m;
  std::string err, warn;
  if (!parser.LoadBinaryFromMemory(&m, &err, &warn, bytes, unsigned(size))) {
    while (!err.empty() && err.back() == '\n') err.pop_back();
    error = "not a readable binary glTF file: " + (err.empty() ? std::string("unknown reason") : err);
    return false;
  }
  Reader rd(m, error);

  for (const tinygltf::Image& img : m.images) out.images.push_back({img.mimeType, img.image});
  // Materials are read before meshes because each primitive's material index is checked against
  // how many there are.
  for (const tinygltf::Material& g : m.materials) out.materials.push_back(readMaterial(m, g));

  out.meshes.resize(m.meshes.size());
  for (std::size_t i = 0; i < m.meshes.size(); ++i) {
    const auto& prims = m.meshes[i].primitives;
    out.meshes[i].resize(prims.size());
    for (std::size_t k = 0; k < prims.size(); ++k) {
      std::string where = "mesh \"" + m.meshes[i].name + "\" primitive " + std::to_string(k);
      if (!readPrimitive(rd, prims[k], where, out.meshes[i][k])) return false;
      // A negative index passes and means the default material, so only the upper end is tested.
      int mat = out.meshes[i][k].material;
      if (mat >= int(out.materials.size())) return rd.fail(where + " names material " + std::to_string(mat) + ", which the file does not have");
    }
  }

  // All nodes exist before the loop because a parent writes into its children's entries, which may
  // come later in the list. For the same reason the loop sets fields one by one: assigning a whole
  // fresh node would wipe a parent already recorded.
  out.nodes.resize(m.nodes.size());
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& g = m.nodes[i];
    ModelNode& n = out.nodes[i];
    n.name = g.name;
    glm::mat4 local = nodeMatrix(g);
    if (!finite(local)) return rd.fail("node \"" + g.name + "\" has a transform that is not finite");
    // Mirroring on both sides expresses the same transform in game axes: a translation of (1, 2,
    // 3) becomes (1, 2, -3). As the mirror is its own inverse, the inner ones cancel when a child
    // is multiplied by its parent, so chains of these matrices stay correct.
    n.local = kMirror * local * kMirror;
    if (g.mesh >= 0 && !rd.inRange(g.mesh, m.meshes.size(), ("node \"" + g.name + "\"").c_str(), "mesh")) return false;
    n.mesh = g.mesh;
    for (int c : g.children) {
      if (!rd.inRange(c, m.nodes.size(), ("node \"" + g.name + "\"").c_str(), "child node")) return false;
      // A parent already set means the node was listed before, by another node or twice by this
      // one.
      if (out.nodes[std::size_t(c)].parent != -1 || std::size_t(c) == i)
        return rd.fail("node \"" + m.nodes[std::size_t(c)].name + "\" has two parents or is its own child");
      out.nodes[std::size_t(c)].parent = int(i);
      n.children.push_back(c);
    }
  }
  // Each node has at most one parent now; a loop would leave a ring of nodes without a root.
  for (std::size_t i = 0; i < out.nodes.size(); ++i) {
    // A walk to the root visits each node at most once, so with 3 nodes a fourth step proves a
    // loop. This must run before the bounds below, because modelMatrix() follows parent links with
    // no limit of its own.
    std::size_t steps = 0;
    for (int p = int(i); p != -1; p = out.nodes[std::size_t(p)].parent)
      if (++steps > out.nodes.size()) return rd.fail("the node hierarchy has a loop through node \"" + out.nodes[i].name + "\"");
  }

  // Bounds in glTF space: every mesh node's vertices through its glTF transform.
  bool any = false;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (std::size_t i = 0; i < out.nodes.size(); ++i) {
    if (out.nodes[i].mesh < 0) continue;
    // The vertices and node matrices were both mirrored on reading, and this extra mirror on the
    // left cancels what remains of that, leaving the file's own transform applied to the file's
    // own position.
    glm::mat4 toGltf = kMirror * out.modelMatrix(int(i));  // game-space vertices back to glTF space
    const glm::mat3 turn(toGltf);
    const glm::vec3 shift(toGltf[3]);
    for (const ModelPrimitive& p : out.meshes[std::size_t(out.nodes[i].mesh)])
      for (const MeshVertex& v : p.data.vertices) {
        glm::vec3 q = turn * glm::vec3(v.px, v.py, v.pz) + shift;
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
        any = true;
      }
  }
  // With no vertex drawn, lo and hi still hold their inverted start values, so the bounds stay at
  // zero instead.
  if (any) {
    out.boundsMin = lo;
    out.boundsMax = hi;
  }
  return true;
}

// Opening at the end makes the first position the file's size, which lets the buffer be sized once
// before reading from the start. An empty file succeeds with an empty buffer; a size that cannot
// be told comes back negative and fails.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) {
    error = path + ": cannot open the file";
    return false;
  }
  const std::streamoff size = f.tellg();
  f.seekg(0);
  out.resize(size > 0 ? std::size_t(size) : 0);
  if (size < 0 || !f.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()))) {
    error = path + ": cannot read the file";
    return false;
  }
  return true;
}

bool readModelFile(const std::string& path, ModelData& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readFileBytes(path, bytes, error)) return false;
  if (!readModel(bytes.data(), bytes.size(), out, error)) {
    // Only parse errors get the path here, as readFileBytes() has already put it in front of its
    // own.
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Threads take the next path from a shared atomic counter, so each index is claimed once and a
// slow file does not hold up the others. The results are allocated beforehand and each thread
// writes to the entries it claimed, so no lock is needed.
std::vector<ModelFileResult> readModelFiles(const std::vector<std::string>& paths, unsigned threads) {
  std::vector<ModelFileResult> results(paths.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < paths.size(); i = next++)
      results[i].ok = readModelFile(paths[i], results[i].data, results[i].error);
  };
  // Counts the calling thread, which is why the loop below starts at 1: 4 threads for 2 paths
  // start one extra thread. A request for 0 threads is treated as 1, and with no paths nothing is
  // started.
  const std::size_t workers = std::min<std::size_t>(std::max(1u, threads), paths.size());
  std::vector<std::thread> pool;
  for (std::size_t w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the others and this one share the rest
    }
  }
  work();  // the calling thread works too
  for (std::thread& t : pool) t.join();
  return results;
}

// A bare name is compared with every node, so a second match can be detected. A path takes the
// first match at each step and does not report duplicates. A trailing slash makes it a path:
// "Body/" finds a root of that name but not a deeper node.
int ModelData::findNode(std::string_view path, bool* ambiguous) const {
  if (ambiguous) *ambiguous = false;
  if (path.empty()) return -1;
  auto slash = path.find('/');
  if (slash == std::string_view::npos) {  // a bare name: anywhere in the file, but only once
    int found = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].name == path) {
        if (found != -1) {
          if (ambiguous) *ambiguous = true;
          return -1;
        }
        found = int(i);
      }
    return found;
  }
  // A path: from a root down, one name a step.
  int at = -1;
  while (!path.empty()) {
    slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    int next = -1;
    // No node has been reached yet, so the first step searches the roots; later steps look through
    // the children of the node found before.
    if (at == -1) {
      for (std::size_t i = 0; i < nodes.size() && next == -1; ++i)
        if (nodes[i].parent == -1 && nodes[i].name == step) next = int(i);
    } else {
      for (int c : nodes[std::size_t(at)].children)
        if (nodes[std::size_t(c)].name == step) {
          next = c;
          break;
        }
    }
    if (next == -1) return -1;
    at = next;
  }
  return at;
}

// Climbs from the node to its root, putting each parent's matrix on the left, so a point passes
// through the node's own transform first and the root's last. A node of -1 gives the identity.
glm::mat4 ModelData::modelMatrix(int node) const {
  glm::mat4 m(1.f);
  for (int p = node; p != -1; p = nodes[std::size_t(p)].parent) m = nodes[std::size_t(p)].local * m;
  return m;
}

// The node must be a valid index. The count covers all primitives of its mesh.
int ModelData::nodeTriangles(int node) const {
  const ModelNode& n = nodes[std::size_t(node)];
  if (n.mesh < 0) return 0;
  int t = 0;
  for (const ModelPrimitive& p : meshes[std::size_t(n.mesh)]) t += p.data.triangles();
  return t;
}

// Counts what is drawn, not what is stored: a mesh of 100 triangles used by two nodes adds 200,
// and one that no node uses adds nothing.
int ModelData::triangles() const {
  int t = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) t += nodeTriangles(int(i));
  return t;
}

}  // namespace cp
