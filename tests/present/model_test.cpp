// Model files: reading into the game's axes, damaged files, and drawing (own materials, the
// renderer's materials by slot, the placeholder). The fixture marked.glb is described in
// tests/present/make_model_fixtures.py.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "PresentFixture.h"
#include "present/MeshGen.h"
#include "present/ModelFile.h"

namespace cp::presenttest {
namespace {

const std::string kModels = CARPARK_SOURCE_DIR "/tests/present/assets/models/";

std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

ModelData readMarked() {
  ModelData m;
  std::string error;
  EXPECT_TRUE(readModelFile(kModels + "marked.glb", m, error)) << error;
  return m;
}

glm::vec3 centre(const MeshData& d) {
  glm::vec3 s(0.f);
  for (const MeshVertex& v : d.vertices) s += glm::vec3(v.px, v.py, v.pz);
  return s / float(d.vertices.size());
}

// +1 when every triangle's (b - a) x (c - a) points along its corners' normals, -1 when every
// one points against them, 0 when mixed.
int windingAgainstNormals(const MeshData& d) {
  int along = 0, against = 0;
  for (std::size_t t = 0; t < d.indices.size(); t += 3) {
    auto p = [&](std::size_t k) {
      const MeshVertex& v = d.vertices[d.indices[t + k]];
      return glm::vec3(v.px, v.py, v.pz);
    };
    const MeshVertex& v0 = d.vertices[d.indices[t]];
    float s = glm::dot(glm::cross(p(1) - p(0), p(2) - p(0)), glm::vec3(v0.nx, v0.ny, v0.nz));
    (s > 0 ? along : against)++;
  }
  return against == 0 ? 1 : along == 0 ? -1 : 0;
}

TEST(ModelFile, NodesAndMaterialsLandInTheGameAxes) {
  ModelData m = readMarked();
  ASSERT_EQ(m.nodes.size(), 7u);
  int root = m.findNode("marked"), body = m.findNode("Body"), nose = m.findNode("Nose"), fin = m.findNode("Fin");
  int wheel = m.findNode("Wheel_FL"), tyre = m.findNode("marked/Wheel_FL/Tyre_FL");
  ASSERT_GE(root, 0);
  ASSERT_GE(body, 0);
  ASSERT_GE(tyre, 0);
  EXPECT_EQ(m.nodes[std::size_t(root)].parent, -1);
  EXPECT_EQ(m.nodes[std::size_t(tyre)].parent, wheel);
  EXPECT_EQ(m.findNode("Tyre_FL"), tyre);
  EXPECT_EQ(m.findNode("Wheel_FL/Tyre_FL"), -1) << "a path starts at a root";
  EXPECT_EQ(m.findNode("Wheel"), -1);

  // The front (modelled +y) is the game's +z, the right (+x) stays +x, up is +y.
  EXPECT_GT(centre(m.meshes[std::size_t(m.nodes[std::size_t(nose)].mesh)][0].data).z, 2.f);
  EXPECT_GT(centre(m.meshes[std::size_t(m.nodes[std::size_t(fin)].mesh)][0].data).x, 1.f);
  glm::vec3 w(m.modelMatrix(wheel)[3]);
  EXPECT_NEAR(w.x, -1.f, 1e-5f);  // front left
  EXPECT_NEAR(w.y, 0.3f, 1e-5f);
  EXPECT_NEAR(w.z, 1.5f, 1e-5f);
  // The wheel is turned 90 degrees about up (left-handed yaw +90 sends +z to +x... through the mirror
  // a modelled turn that sends +y (front) to -x (left) sends the game's +z to -x).
  glm::vec3 fwd = glm::mat3(m.modelMatrix(wheel)) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(fwd.x, -1.f, 1e-5f);
  EXPECT_NEAR(fwd.z, 0.f, 1e-5f);

  // Bounds stay in the file's glTF space (front towards -z there).
  EXPECT_NEAR(m.boundsMin.x, -1.1f, 1e-4f);
  EXPECT_NEAR(m.boundsMax.x, 1.5f, 1e-4f);
  EXPECT_NEAR(m.boundsMin.y, 0.f, 1e-4f);
  EXPECT_NEAR(m.boundsMax.y, 1.01f, 1e-4f);
  EXPECT_NEAR(m.boundsMin.z, -2.5f, 1e-4f);
  EXPECT_NEAR(m.boundsMax.z, 2.f, 1e-4f);

  // Body: one primitive per material, in the file's order; 12 triangles in all.
  const auto& bodyPrims = m.meshes[std::size_t(m.nodes[std::size_t(body)].mesh)];
  ASSERT_EQ(bodyPrims.size(), 2u);
  EXPECT_EQ(m.materials[std::size_t(bodyPrims[0].material)].name, "Paint");
  EXPECT_EQ(m.materials[std::size_t(bodyPrims[1].material)].name, "Trim");
  EXPECT_EQ(m.nodeTriangles(body), 12);
  EXPECT_EQ(m.nodeTriangles(wheel), 0);
  EXPECT_EQ(m.triangles(), 12 * 4 + 2);
  const ModelMaterial& paint = m.materials[std::size_t(bodyPrims[0].material)];
  EXPECT_EQ(paint.baseColor, glm::vec4(1, 0, 0, 1));
  EXPECT_NEAR(paint.metallic, 0.25f, 1e-5f);
  EXPECT_NEAR(paint.roughness, 0.75f, 1e-5f);
  EXPECT_EQ(paint.baseColorImage, -1);
  EXPECT_TRUE(paint.doubleSided);
  EXPECT_FALSE(m.materials[std::size_t(m.meshes[std::size_t(m.nodes[std::size_t(nose)].mesh)][0].material)].doubleSided);
}

TEST(ModelFile, WindingAndTextureCoordinatesFollowTheGameRules) {
  MeshData box;
  ASSERT_TRUE(buildPrimitive("Box", box));
  const int gameRule = windingAgainstNormals(box);
  ASSERT_NE(gameRule, 0);
  ModelData m = readMarked();
  for (const auto& mesh : m.meshes)
    for (const ModelPrimitive& p : mesh) EXPECT_EQ(windingAgainstNormals(p.data), gameRule);

  // The decal's picture: its top left texel sits at the front left corner (v = 1 is a picture's top).
  const ModelNode& decal = m.nodes[std::size_t(m.findNode("Decal"))];
  const ModelPrimitive& p = m.meshes[std::size_t(decal.mesh)][0];
  ASSERT_GE(m.materials[std::size_t(p.material)].baseColorImage, 0);
  EXPECT_EQ(m.images[std::size_t(m.materials[std::size_t(p.material)].baseColorImage)].mimeType, "image/png");
  for (const MeshVertex& v : p.data.vertices) {
    EXPECT_FLOAT_EQ(v.u, v.px < 0 ? 0.f : 1.f);
    EXPECT_FLOAT_EQ(v.v, v.pz > 0 ? 1.f : 0.f);
  }
}

// --- damaged files ---

// A binary glTF file from a JSON text and a binary chunk.
std::vector<std::uint8_t> glb(std::string json, std::vector<std::uint8_t> bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  u32(0x46546C67u);
  u32(2);
  u32(std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
  u32(std::uint32_t(json.size()));
  u32(0x4E4F534Au);
  out.insert(out.end(), json.begin(), json.end());
  u32(std::uint32_t(bin.size()));
  u32(0x004E4942u);
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

// One triangle: three positions (36 bytes) then three 16-bit indices, with parts replaceable.
struct Triangle {
  std::string buffer = R"({"byteLength": 44})";
  std::string positionsView = R"({"buffer": 0, "byteOffset": 0, "byteLength": 36})";
  std::string positions = R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})";
  std::string primitive = R"({"attributes": {"POSITION": 0}, "indices": 1})";
  std::string nodes = R"([{"name": "Tri", "mesh": 0}])";
  std::vector<std::uint16_t> index{0, 1, 2};
  float firstX = 0.f;

  std::vector<std::uint8_t> file() const {
    std::string json = R"({"asset": {"version": "2.0"}, "buffers": [)" + buffer + R"(], "bufferViews": [)" + positionsView +
                       R"(, {"buffer": 0, "byteOffset": 36, "byteLength": 6}], "accessors": [)" + positions +
                       R"(, {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}], "meshes": [{"primitives": [)" +
                       primitive + R"(]}], "nodes": )" + nodes + "}";
    float p[9] = {firstX, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<std::uint8_t> bin(44, 0);
    std::memcpy(bin.data(), p, sizeof p);
    std::memcpy(bin.data() + 36, index.data(), 6);
    return glb(json, bin);
  }
};

TEST(ModelFile, DamagedFilesAreErrorsThatSayWhat) {
  std::string error;
  ModelData m;
  ASSERT_TRUE(readModel(Triangle{}.file().data(), Triangle{}.file().size(), m, error)) << error;
  EXPECT_EQ(m.triangles(), 1);

  struct Case {
    const char* what;
    Triangle t;
    const char* says;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto change, const char* says) {
    Triangle t;
    change(t);
    cases.push_back({what, t, says});
  };
  add("accessor longer than its view", [](Triangle& t) { t.positions = R"({"bufferView": 0, "componentType": 5126, "count": 300, "type": "VEC3"})"; },
      "runs past the end of its buffer view");
  add("accessor offset past its view", [](Triangle& t) { t.positions = R"({"bufferView": 0, "byteOffset": 40, "componentType": 5126, "count": 1, "type": "VEC3"})"; },
      "runs past the end of its buffer view");
  add("view past its buffer", [](Triangle& t) { t.positionsView = R"({"buffer": 0, "byteOffset": 40, "byteLength": 36})"; }, "past the end");
  add("index past the vertices", [](Triangle& t) { t.index = {0, 1, 7}; }, "index 7 is past its 3 vertices");
  add("a value that is not a number", [](Triangle& t) { t.firstX = std::numeric_limits<float>::quiet_NaN(); }, "not a finite number");
  add("lines instead of triangles", [](Triangle& t) { t.primitive = R"({"attributes": {"POSITION": 0}, "indices": 1, "mode": 1})"; },
      "not a list of triangles");
  add("positions of the wrong type", [](Triangle& t) { t.positions = R"({"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC2"})"; },
      "wrong element type");
  add("an outside buffer file", [](Triangle& t) { t.buffer = R"({"byteLength": 44, "uri": "../../secret.bin"})"; }, "");
  add("a node loop", [](Triangle& t) { t.nodes = R"([{"name": "A", "children": [1]}, {"name": "B", "children": [0]}])"; }, "loop");
  add("a node with two parents", [](Triangle& t) { t.nodes = R"([{"name": "A", "children": [2]}, {"name": "B", "children": [2]}, {"name": "C"}])"; },
      "two parents");
  add("a node's missing mesh", [](Triangle& t) { t.nodes = R"([{"name": "Tri", "mesh": 4}])"; }, "does not have");
  for (const Case& c : cases) {
    auto bytes = c.t.file();
    error.clear();
    EXPECT_FALSE(readModel(bytes.data(), bytes.size(), m, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(error.empty()) << c.what;
  }

  // Cut short anywhere, or not a model at all.
  const auto whole = fileBytes(kModels + "marked.glb");
  ASSERT_GT(whole.size(), 1000u);
  for (std::size_t size : {std::size_t(0), std::size_t(11), std::size_t(30), whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
    error.clear();
    EXPECT_FALSE(readModel(whole.data(), size, m, error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
  std::vector<std::uint8_t> noise(4096);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 2654435761u >> 13);
  EXPECT_FALSE(readModel(noise.data(), noise.size(), m, error));
  EXPECT_FALSE(readModelFile(kModels + "absent.glb", m, error));
  EXPECT_NE(error.find("absent.glb"), std::string::npos) << error;
}

TEST(ModelFile, SeveralFilesAtOnceKeepTheirOrderAndTheirErrors) {
  const std::vector<std::string> paths = {kModels + "marked.glb", kModels + "absent.glb", kModels + "broken.glb", kModels + "marked.glb"};
  for (unsigned threads : {1u, 3u, 8u}) {
    auto r = readModelFiles(paths, threads);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].ok && r[3].ok) << threads;
    EXPECT_EQ(r[0].data.triangles(), 50);
    EXPECT_EQ(r[3].data.triangles(), 50);
    EXPECT_FALSE(r[1].ok);
    EXPECT_NE(r[1].error.find("absent.glb"), std::string::npos);
    EXPECT_FALSE(r[2].ok);
    EXPECT_NE(r[2].error.find("broken.glb"), std::string::npos);
  }
}

// --- vertex colours, tangents, JPEG pictures ---

// Per triangle of `d`: the directions in which u and v grow across it (game space).
void uvDirections(const MeshData& d, std::size_t t, glm::vec3& alongU, glm::vec3& alongV) {
  auto p = [&](std::size_t k) {
    const MeshVertex& v = d.vertices[d.indices[t + k]];
    return glm::vec3(v.px, v.py, v.pz);
  };
  auto uv = [&](std::size_t k) {
    const MeshVertex& v = d.vertices[d.indices[t + k]];
    return glm::vec2(v.u, v.v);
  };
  glm::vec3 e1 = p(1) - p(0), e2 = p(2) - p(0);
  glm::vec2 d1 = uv(1) - uv(0), d2 = uv(2) - uv(0);
  float r = 1.f / (d1.x * d2.y - d2.x * d1.y);
  alongU = glm::normalize((e1 * d2.y - e2 * d1.y) * r);
  alongV = glm::normalize((e2 * d1.x - e1 * d2.x) * r);
}

TEST(ModelFile, VertexColoursTangentsAndJpegPicturesAreRead) {
  ModelData m;
  std::string error;
  ASSERT_TRUE(readModelFile(kModels + "painted.glb", m, error)) << error;
  int tinted = m.findNode("Tinted"), photo = m.findNode("Photo");
  ASSERT_GE(tinted, 0);
  ASSERT_GE(photo, 0);
  const MeshData& red = m.meshes[std::size_t(m.nodes[std::size_t(tinted)].mesh)][0].data;
  const MeshData& blue = m.meshes[std::size_t(m.nodes[std::size_t(photo)].mesh)][0].data;
  for (const MeshVertex& v : red.vertices) EXPECT_EQ(glm::vec4(v.r, v.g, v.b, v.a), glm::vec4(1, 0, 0, 1));
  for (const MeshVertex& v : blue.vertices) EXPECT_EQ(glm::vec4(v.r, v.g, v.b, v.a), glm::vec4(1)) << "no colours: white";

  ASSERT_EQ(m.images.size(), 1u);
  EXPECT_EQ(m.images[0].mimeType, "image/jpeg");
  ASSERT_GT(m.images[0].encoded.size(), 2u);
  EXPECT_EQ(m.images[0].encoded[0], 0xFF);
  EXPECT_EQ(m.images[0].encoded[1], 0xD8);

  // The tangent runs along u and cross(normal, tangent) * tw along v, as the shader's own
  // frame from derivatives has them: the exporter's tangents agree with the game's textures.
  for (const MeshData* d : {&red, &blue})
    for (std::size_t t = 0; t < d->indices.size(); t += 3) {
      glm::vec3 alongU, alongV;
      uvDirections(*d, t, alongU, alongV);
      for (std::size_t k = 0; k < 3; ++k) {
        const MeshVertex& v = d->vertices[d->indices[t + k]];
        ASSERT_NE(v.tw, 0.f);
        glm::vec3 tangent(v.tx, v.ty, v.tz), normal(v.nx, v.ny, v.nz);
        EXPECT_GT(glm::dot(glm::normalize(tangent), alongU), 0.99f);
        EXPECT_GT(glm::dot(glm::cross(normal, tangent) * v.tw, alongV), 0.99f);
      }
    }
}

// One triangle with a COLOR_0 accessor of the given encoding (`colour` its three elements' bytes).
std::vector<std::uint8_t> colouredTriangle(int componentType, const char* type, bool normalized,
                                           const std::vector<std::uint8_t>& colour) {
  std::vector<std::uint8_t> bin(44 + colour.size(), 0);
  float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::uint16_t index[3] = {0, 1, 2};
  std::memcpy(bin.data(), p, sizeof p);
  std::memcpy(bin.data() + 36, index, sizeof index);
  std::copy(colour.begin(), colour.end(), bin.begin() + 44);
  std::string json =
      R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": )" + std::to_string(bin.size()) +
      R"(}], "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6},)"
      R"( {"buffer": 0, "byteOffset": 44, "byteLength": )" + std::to_string(colour.size()) +
      R"(}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},)"
      R"( {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"},)"
      R"( {"bufferView": 2, "componentType": )" + std::to_string(componentType) + R"(, "count": 3, "type": ")" + type +
      R"(", "normalized": )" + (normalized ? "true" : "false") +
      R"(}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 2}, "indices": 1}]}], "nodes": [{"name": "Tri", "mesh": 0}]})";
  return glb(json, bin);
}

TEST(ModelFile, VertexColourEncodings) {
  auto floats = [](std::initializer_list<float> f) {
    std::vector<std::uint8_t> out(f.size() * 4);
    std::memcpy(out.data(), std::data(f), out.size());
    return out;
  };
  std::vector<std::uint8_t> shorts(3 * 4 * 2, 0);
  const std::uint16_t half[4] = {65535, 0, 32768, 65535};  // red, no green, half blue, opaque
  for (int k = 0; k < 3; ++k) std::memcpy(shorts.data() + k * 8, half, 8);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int componentType;
    const char* type;
    bool normalized;
    glm::vec4 want;    // of every vertex
    const char* says;  // an error, when not empty
  };
  const Case cases[] = {
      {"floats, RGB: alpha 1", floats({0.25f, 0.5f, 0.75f, 0.25f, 0.5f, 0.75f, 0.25f, 0.5f, 0.75f}), 5126, "VEC3", false,
       {0.25f, 0.5f, 0.75f, 1.f}, ""},
      {"normalised bytes, RGBA", std::vector<std::uint8_t>{255, 0, 51, 102, 255, 0, 51, 102, 255, 0, 51, 102}, 5121, "VEC4", true,
       {1.f, 0.f, 0.2f, 0.4f}, ""},
      {"normalised shorts, RGBA", shorts, 5123, "VEC4", true, {1.f, 0.f, 32768.f / 65535.f, 1.f}, ""},
      {"bytes that are not normalised", std::vector<std::uint8_t>(12, 1), 5121, "VEC4", false, {}, "unsupported component type"},
      {"one number a vertex", floats({1, 1, 1}), 5126, "SCALAR", false, {}, "wrong element type"},
      {"fewer colours than positions", floats({1, 1, 1, 1, 1, 1}), 5126, "VEC3", false, {}, "past the end"},
  };
  for (const Case& c : cases) {
    auto file = colouredTriangle(c.componentType, c.type, c.normalized, c.bytes);
    ModelData m;
    std::string error;
    const bool ok = readModel(file.data(), file.size(), m, error);
    if (*c.says) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
      continue;
    }
    ASSERT_TRUE(ok) << c.what << ": " << error;
    for (const MeshVertex& v : m.meshes[0][0].data.vertices) {
      EXPECT_NEAR(v.r, c.want.r, 1e-5f) << c.what;
      EXPECT_NEAR(v.g, c.want.g, 1e-5f) << c.what;
      EXPECT_NEAR(v.b, c.want.b, 1e-5f) << c.what;
      EXPECT_NEAR(v.a, c.want.a, 1e-5f) << c.what;
    }
  }
}

// --- drawing ---

class ModelDrawTest : public PresentTest {
 protected:
  void SetUp() override {
    PresentTest::SetUp();
    savedAmbient_ = Light::ambientColor;
    Light::ambientColor = {1, 1, 1, 1};  // no light: a face looking up shows its plain colour
    // Parts are found by their flat colours: the plain look (no sky light, no tone map) keeps
    // them as given.
    if (window_) window().overrideFeatures(plainFeatures());
    Log::clear();
  }
  void TearDown() override { Light::ambientColor = savedAmbient_; }

  // Looking straight down with +z (the front) at the top of the picture, +x at the right.
  void topView(float halfHeight) {
    GameObject& o = engine.CreateObject("Top");
    o.transform().setPosition({0, 20, 0});
    o.transform().setEulerAngles({90, 0, 0});
    auto& c = o.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = halfHeight;
    c.clearFlags = CameraClear::SolidColor;
    c.clearColor = {0, 0, 0, 1};
  }
  MeshRenderer& modelObject(const char* name, const char* model, const char* node, glm::vec3 pos = {0, 0, 0}) {
    GameObject& o = engine.CreateObject(name);
    o.transform().setPosition(pos);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = std::make_shared<Mesh>();
    r.mesh->model = model;
    r.mesh->node = node;
    return r;
  }
  // Screen pixel of a ground point (x, z) for topView(halfHeight).
  glm::ivec2 pixel(const Frame& f, float halfHeight, float x, float z) const {
    float scale = float(f.height) / (2 * halfHeight);
    return {int(float(f.width) / 2 + x * scale), int(float(f.height) / 2 - z * scale)};
  }
  int errorLines() const {
    int n = 0;
    for (const LogLine& l : Log::lines())
      if (l.level == LogLine::Level::Error) ++n;
    return n;
  }
  glm::vec4 savedAmbient_{};
};

TEST_F(ModelDrawTest, WholeModelShowsFrontRightAndPictureWhereTheyBelong) {
  topView(3);
  modelObject("Marked", "marked", "");
  Frame f = draw();
  auto at = [&](float x, float z) {
    glm::ivec2 p = pixel(f, 3, x, z);
    return f.at(p.x, p.y);
  };
  auto near = [](glm::ivec3 c, glm::ivec3 want) { return glm::all(glm::lessThanEqual(glm::abs(c - want), glm::ivec3(12))); };
  EXPECT_PRED2(near, at(0, 2.25f), glm::ivec3(0, 255, 0)) << "the nose (front) is at +z";
  EXPECT_PRED2(near, at(1.25f, 0), glm::ivec3(255, 255, 0)) << "the fin (right) is at +x";
  // The roof picture, seen from above as drawn: red top left, green top right, blue bottom left.
  EXPECT_PRED2(near, at(-0.5f, 1), glm::ivec3(255, 0, 0));
  EXPECT_PRED2(near, at(0.5f, 1), glm::ivec3(0, 255, 0));
  EXPECT_PRED2(near, at(-0.5f, -1), glm::ivec3(0, 0, 255));
  EXPECT_PRED2(near, at(0.5f, -1), glm::ivec3(255, 255, 255));
  EXPECT_PRED2(near, at(-1.06f, 1.5f), glm::ivec3(25, 25, 25)) << "the front left tyre";
  EXPECT_EQ(errorLines(), 0);
}

TEST_F(ModelDrawTest, RendererMaterialsReplaceTheFileOnesSlotBySlot) {
  topView(3);
  MeshRenderer& body = modelObject("Body", "marked", "Body");
  Frame f = draw();
  glm::ivec2 roof = pixel(f, 3, 0, 0);
  EXPECT_EQ(f.at(roof.x, roof.y), glm::ivec3(0, 0, 255)) << "the top half is the file's Trim";
  body.materials = {material({1, 1, 1, 1})};  // replaces Paint only
  EXPECT_EQ(draw().at(roof.x, roof.y), glm::ivec3(0, 0, 255));
  body.materials = {material({1, 1, 1, 1}), material({1, 0.5f, 0, 1})};
  EXPECT_NEAR(draw().at(roof.x, roof.y).g, 128, 2);
  // The node draws in its own space: the object's transform moves it, children are not drawn.
  body.transform().setPosition({1, 0, 0});
  f = draw();
  EXPECT_NEAR(f.at(pixel(f, 3, 1.8f, 0).x, pixel(f, 3, 1.8f, 0).y).g, 128, 2);
  EXPECT_EQ(f.at(pixel(f, 3, 0, 2.25f).x, pixel(f, 3, 0, 2.25f).y), glm::ivec3(0, 0, 0)) << "no nose";
  EXPECT_EQ(errorLines(), 0);
}

TEST_F(ModelDrawTest, MissingDamagedOrUnknownNodeDrawsMagentaAndSaysSoOnce) {
  topView(6);
  struct Case {
    const char* model;
    const char* node;
    float x;
    const char* says;
  };
  const Case cases[] = {{"absent", "Body", -4, "absent.glb"}, {"broken", "", 0, "broken.glb"}, {"marked", "Roof", 4, "no node \"Roof\""}};
  for (const Case& c : cases) modelObject(c.model, c.model, c.node, {c.x, 0, 0});
  Frame f;
  for (int i = 0; i < 3; ++i) f = draw();
  for (const Case& c : cases) {
    glm::ivec2 p = pixel(f, 6, c.x, 0);
    EXPECT_EQ(f.at(p.x, p.y), glm::ivec3(255, 0, 255)) << c.model;
    int lines = 0;
    for (const LogLine& l : Log::lines())
      if (l.level == LogLine::Level::Error && l.text.find(c.says) != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << c.says;
  }
  EXPECT_EQ(errorLines(), 3);
}

// A double-sided surface shows from behind too (the decal seen from below); a one-sided one
// (the nose box seen from inside) does not.
TEST_F(ModelDrawTest, DoubleSidedSurfacesShowBothFaces) {
  GameObject& eye = engine.CreateObject("Below");
  eye.transform().setPosition({0, -5, 0});
  eye.transform().setEulerAngles({-90, 0, 0});  // looking straight up
  auto& c = eye.AddComponent<Camera>();
  c.orthographic = true;
  c.orthographicSize = 3;
  c.clearFlags = CameraClear::SolidColor;
  c.clearColor = {0, 0, 0, 1};
  modelObject("Decal", "marked", "Decal");
  Frame f = draw();
  EXPECT_GT(f.count({153, 0, 0}, 15), 100) << "the decal's back shows its picture (lit from below: 0.6)";
  engine.FindObjectsOfType<MeshRenderer>()[0]->gameObject().SetActive(false);
  // Inside the nose box, looking at its far wall: only back faces face the camera.
  eye.transform().setPosition({0, 0.5f, 2.05f});
  eye.transform().setEulerAngles({0, 0, 0});
  c.orthographic = false;
  c.nearClip = 0.01f;
  modelObject("Nose", "marked", "Nose");
  f = draw();
  EXPECT_EQ(f.count({0, 255, 0}, 40), 0) << "a one-sided box is culled from inside";
}

// What a camera cannot see is not submitted: a box behind it or far beside it costs no triangles,
// one that only pokes into the view still draws.
TEST_F(ModelDrawTest, VertexColoursAndJpegPicturesShow) {
  topView(3);
  modelObject("Painted", "painted", "");
  Frame f = draw();
  auto at = [&](float x, float z) {
    glm::ivec2 p = pixel(f, 3, x, z);
    return f.at(p.x, p.y);
  };
  auto near = [](glm::ivec3 c, glm::ivec3 want) { return glm::all(glm::lessThanEqual(glm::abs(c - want), glm::ivec3(16))); };
  EXPECT_PRED2(near, at(-1.25f, 0), glm::ivec3(255, 0, 0)) << "a white material times red vertex colours";
  EXPECT_PRED2(near, at(1.25f, 0), glm::ivec3(0, 0, 255)) << "the JPEG picture";
  EXPECT_EQ(errorLines(), 0);
}

TEST_F(ModelDrawTest, OnlyWhatACameraCanSeeIsSubmitted) {
  camera("Eye", {0, 0, 0}, {0, 0, 0, 1});  // looks along +z
  auto red = material({1, 0, 0, 1});
  meshObject("InFront", "Box", {0, 0, 5}, {1, 1, 1}, red);
  GameObject& moving = meshObject("Moving", "Box", {0, 0, -5}, {1, 1, 1}, red);
  draw();
  EXPECT_EQ(window().stats().triangles, 12);
  moving.transform().setPosition({40, 0, 5});  // far to the right
  draw();
  EXPECT_EQ(window().stats().triangles, 12);
  // Centre outside the view, a corner inside: the left edge of the view at z = 5 is x = -5 * tan(fov_h/2).
  moving.transform().setLocalScale({4, 1, 1});
  moving.transform().setPosition({-5.f * 16.f / 9.f * std::tan(glm::radians(30.f)) - 1.5f, 0, 5});
  Frame f = draw();
  EXPECT_EQ(window().stats().triangles, 24);
  EXPECT_GT(f.count({255, 0, 0}, 10, 0, 0, 8, f.height), 0) << "it shows at the left edge";
}

}  // namespace
}  // namespace cp::presenttest
