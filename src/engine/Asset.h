#pragma once
// Shared assets: materials, textures, sprites, audio clips and meshes. Assets are shared by
// reference (std::shared_ptr): changing a material's colour changes every renderer that uses
// it. Scene files declare them by name; the presentation layer turns them into GPU and audio
// resources. Headless runs keep only the data.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/FieldTraits.h"
#include "engine/Value.h"

namespace cp {

class Asset {
 public:
  virtual ~Asset() = default;
  virtual AssetKind kind() const = 0;
  std::string name;

  // Reflected properties ("color", "mainTexture", ...); false with `error` when unknown or wrong.
  virtual bool getProperty(std::string_view prop, Value& out) const;
  virtual bool setProperty(std::string_view prop, const Value& v, std::string& error);
  virtual std::vector<std::string> propertyNames() const { return {}; }
  // Bumped on every change, so renderers can refresh what they cached.
  std::uint64_t version = 0;
};

// A texture: generated in code (source "gen:asphalt", "gen:grass", ...) or a PNG under assets/
// (source "file:textures/logo.png").
class Texture final : public Asset {
 public:
  static constexpr AssetKind Kind = AssetKind::Texture;
  AssetKind kind() const override { return Kind; }
  std::string source;
  glm::vec4 tint{1.f};  // multiplies a generated pattern (lets one generator serve several looks)
  bool getProperty(std::string_view prop, Value& out) const override;
  bool setProperty(std::string_view prop, const Value& v, std::string& error) override;
  std::vector<std::string> propertyNames() const override { return {"source", "tint"}; }
};

// "_Color", "_MainTex" and the main texture's offset and scale, plus the metallic-roughness
// terms of a modelled surface (metallic 0..1, roughness 0..1, emissive as linear RGB added on
// top, an optional tangent-space normal map).
class Material final : public Asset {
 public:
  static constexpr AssetKind Kind = AssetKind::Material;
  AssetKind kind() const override { return Kind; }
  glm::vec4 color{1.f};
  std::shared_ptr<Texture> mainTexture;
  glm::vec2 mainTextureOffset{0.f};
  glm::vec2 mainTextureScale{1.f};
  std::string shader = "lit";  // "lit", "unlit", "transparent", "emissive"
  float metallic = 0.f;
  float roughness = 0.5f;
  glm::vec4 emissive{0.f, 0.f, 0.f, 1.f};
  std::shared_ptr<Texture> normalTexture;

  bool getProperty(std::string_view prop, Value& out) const override;
  bool setProperty(std::string_view prop, const Value& v, std::string& error) override;
  std::vector<std::string> propertyNames() const override {
    return {"color",  "mainTexture", "mainTextureOffset", "mainTextureScale", "shader",
            "metallic", "roughness",  "emissive",          "normalTexture"};
  }
};

// A UI picture: a texture, or a flat shape ("gen:round", "gen:circle", "gen:arrow", ...).
class Sprite final : public Asset {
 public:
  static constexpr AssetKind Kind = AssetKind::Sprite;
  AssetKind kind() const override { return Kind; }
  std::shared_ptr<Texture> texture;
  std::string source;           // when there is no texture: a generated shape
  glm::vec4 uv{0.f, 0.f, 1.f, 1.f};  // x, y, w, h inside the texture
  bool getProperty(std::string_view prop, Value& out) const override;
  bool setProperty(std::string_view prop, const Value& v, std::string& error) override;
  std::vector<std::string> propertyNames() const override { return {"texture", "source", "uv"}; }
};

// A sound: generated ("gen:click", "gen:engine", "gen:music1", ...) or a file under assets/.
class AudioClip final : public Asset {
 public:
  static constexpr AssetKind Kind = AssetKind::AudioClip;
  AssetKind kind() const override { return Kind; }
  std::string source;
  float length = 1.f;  // seconds
  bool getProperty(std::string_view prop, Value& out) const override;
  bool setProperty(std::string_view prop, const Value& v, std::string& error) override;
  std::vector<std::string> propertyNames() const override { return {"source", "length"}; }
};

// A primitive mesh ("Box", "Plane", "FadedPlane", "Cylinder", "Sphere", "Wheel", "Cone", "Quad"), or a
// modelled one: `model` names a file assets/models/<model>.glb and `node` one of its nodes, by
// name ("Body") or by path from a root ("car_saloon/Wheel_FL/Tyre_FL"). A model's node draws its
// own mesh in the node's own space (its children are scene objects of their own); a model
// without a node draws the whole model. When `model` is set, `primitive` is not used. Only the
// shape of the names is checked here: whether the file and the node exist is known where models
// are drawn (a missing one shows as a placeholder there).
class Mesh final : public Asset {
 public:
  static constexpr AssetKind Kind = AssetKind::Mesh;
  AssetKind kind() const override { return Kind; }
  std::string primitive = "Box";
  std::string model;
  std::string node;
  bool getProperty(std::string_view prop, Value& out) const override;
  bool setProperty(std::string_view prop, const Value& v, std::string& error) override;
  std::vector<std::string> propertyNames() const override { return {"primitive", "model", "node"}; }
};

// A model name is a file stem: letters, digits, '_' and '-' (so it never leaves the models
// folder). A node path is names joined by '/', none empty.
bool isModelName(std::string_view name);
bool isNodePath(std::string_view path);

std::shared_ptr<Asset> makeAsset(AssetKind kind);

// A set of named assets, one name per kind (a scene's, or the engine's built-ins).
class AssetSet {
 public:
  // False when an asset of that kind and name is already there.
  bool add(std::shared_ptr<Asset> asset);
  std::shared_ptr<Asset> find(AssetKind kind, std::string_view name) const;
  template <class A>
  std::shared_ptr<A> find(std::string_view name) const {
    return std::static_pointer_cast<A>(find(A::Kind, name));
  }
  const std::vector<std::shared_ptr<Asset>>& all() const { return assets_; }
  void clear() { assets_.clear(); }

 private:
  std::vector<std::shared_ptr<Asset>> assets_;
};

}  // namespace cp
