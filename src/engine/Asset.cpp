/*
 * Lets assets be read and changed by property name, with a Value as the common currency. A setter
 * converts the Value into a temporary, checks it where the property has limits, then stores it and
 * raises version; a refused value leaves both the field and version as they were and returns a
 * message in error. makeAsset builds a default asset of a given kind, and AssetSet holds finished
 * assets and looks them up by kind and name.
 */
#include "engine/Asset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace cp {

namespace {

std::string unknownProperty(const Asset& a, std::string_view prop) {
  return "unknown property \"" + std::string(prop) + "\" of " + assetKindName(a.kind()) + " " + a.name;
}

// Reads `v` into `slot` through the field traits (so assets and fields take the same values).
template <class T>
bool assign(Asset& self, T& slot, const Value& v, std::string_view prop, std::string& error) {
  T tmp{};
  if (!FieldTraits<T>::fromValue(v, tmp, error)) {
    error = std::string(prop) + ": " + error;
    return false;
  }
  slot = std::move(tmp);
  // The counter marks a write, not a difference: storing an equal value raises it too.
  ++self.version;
  return true;
}

// Stores a string only if it exactly matches an allowed word, case included. Setting shader to
// "Lit" fails with: shader: unknown value "Lit" (one of: lit unlit transparent emissive).
bool oneOf(Asset& self, std::string& slot, const Value& v, std::string_view prop,
           std::initializer_list<std::string_view> allowed, std::string& error) {
  std::string tmp;
  if (!FieldTraits<std::string>::fromValue(v, tmp, error)) {
    error = std::string(prop) + ": " + error;
    return false;
  }
  if (std::find(allowed.begin(), allowed.end(), tmp) == allowed.end()) {
    error = std::string(prop) + ": unknown value \"" + tmp + "\" (one of:";
    for (auto a : allowed) error += " " + std::string(a);
    error += ")";
    return false;
  }
  slot = std::move(tmp);
  ++self.version;
  return true;
}

// A factor such as metallic or roughness: a finite number from 0 to 1.
bool unitInterval(Asset& self, float& slot, const Value& v, std::string_view prop, std::string& error) {
  float tmp = 0.f;
  if (!FieldTraits<float>::fromValue(v, tmp, error)) {
    error = std::string(prop) + ": " + error;
    return false;
  }
  // NaN compares false with both bounds, so without isfinite it would pass as a valid factor. The
  // ends 0 and 1 are accepted.
  if (!std::isfinite(tmp) || tmp < 0.f || tmp > 1.f) {
    error = std::string(prop) + ": must lie between 0 and 1";
    return false;
  }
  slot = tmp;
  ++self.version;
  return true;
}

}  // namespace

// Fallback for a kind that overrides nothing: no name is known, so reads return false and writes
// fail with a message.
bool Asset::getProperty(std::string_view, Value&) const { return false; }

bool Asset::setProperty(std::string_view prop, const Value&, std::string& error) {
  error = unknownProperty(*this, prop);
  return false;
}

// An unknown name leaves out untouched. The names here, in setProperty and in the header's
// propertyNames are separate lists, so a new property has to be added to all three.
bool Texture::getProperty(std::string_view prop, Value& out) const {
  if (prop == "source") out = source;
  else if (prop == "tint") out = tint;
  else return false;
  return true;
}

bool Texture::setProperty(std::string_view prop, const Value& v, std::string& error) {
  if (prop == "source") return assign(*this, source, v, prop, error);
  if (prop == "tint") return assign(*this, tint, v, prop, error);
  error = unknownProperty(*this, prop);
  return false;
}

// Textures are passed on as pointers to the base Asset, and an unset texture goes out as a null
// pointer.
bool Material::getProperty(std::string_view prop, Value& out) const {
  if (prop == "color") out = color;
  else if (prop == "mainTexture") out = std::shared_ptr<Asset>(mainTexture);
  else if (prop == "mainTextureOffset") out = mainTextureOffset;
  else if (prop == "mainTextureScale") out = mainTextureScale;
  else if (prop == "shader") out = shader;
  else if (prop == "metallic") out = metallic;
  else if (prop == "roughness") out = roughness;
  else if (prop == "emissive") out = emissive;
  else if (prop == "normalTexture") out = std::shared_ptr<Asset>(normalTexture);
  else return false;
  return true;
}

// The word list limits shader and the 0 to 1 range limits metallic and roughness. The other
// properties get no range check here, only the conversion done by FieldTraits.
bool Material::setProperty(std::string_view prop, const Value& v, std::string& error) {
  if (prop == "color") return assign(*this, color, v, prop, error);
  if (prop == "mainTexture") return assign(*this, mainTexture, v, prop, error);
  if (prop == "mainTextureOffset") return assign(*this, mainTextureOffset, v, prop, error);
  if (prop == "mainTextureScale") return assign(*this, mainTextureScale, v, prop, error);
  if (prop == "shader") return oneOf(*this, shader, v, prop, {"lit", "unlit", "transparent", "emissive"}, error);
  if (prop == "metallic") return unitInterval(*this, metallic, v, prop, error);
  if (prop == "roughness") return unitInterval(*this, roughness, v, prop, error);
  if (prop == "emissive") return assign(*this, emissive, v, prop, error);
  if (prop == "normalTexture") return assign(*this, normalTexture, v, prop, error);
  error = unknownProperty(*this, prop);
  return false;
}

bool Sprite::getProperty(std::string_view prop, Value& out) const {
  if (prop == "texture") out = std::shared_ptr<Asset>(texture);
  else if (prop == "source") out = source;
  else if (prop == "uv") out = uv;
  else return false;
  return true;
}

// The fields are independent: setting texture does not clear source, and uv is not checked against
// the 0 to 1 range here.
bool Sprite::setProperty(std::string_view prop, const Value& v, std::string& error) {
  if (prop == "texture") return assign(*this, texture, v, prop, error);
  if (prop == "source") return assign(*this, source, v, prop, error);
  if (prop == "uv") return assign(*this, uv, v, prop, error);
  error = unknownProperty(*this, prop);
  return false;
}

bool AudioClip::getProperty(std::string_view prop, Value& out) const {
  if (prop == "source") out = source;
  else if (prop == "length") out = length;
  else return false;
  return true;
}

bool AudioClip::setProperty(std::string_view prop, const Value& v, std::string& error) {
  if (prop == "source") return assign(*this, source, v, prop, error);
  if (prop == "length") {
    float seconds = 0.f;
    if (!FieldTraits<float>::fromValue(v, seconds, error)) {
      error = "length: " + error;
      return false;
    }
    // Zero is a valid length. The sign test alone would let NaN and positive infinity through.
    if (!std::isfinite(seconds) || seconds < 0.f) {
      error = "length: must be a finite number of seconds, not negative";
      return false;
    }
    length = seconds;
    ++version;
    return true;
  }
  error = unknownProperty(*this, prop);
  return false;
}

// Accepts 1 to 64 characters. Dots and slashes are refused, so "car_saloon" passes while "car.glb"
// and "../car" do not. The cast is needed because isalnum is undefined for negative char values.
bool isModelName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

bool isNodePath(std::string_view path) {
  // Each of these tests catches an empty part: "/Body", "Body/" and "A//B" fail, while
  // "car_saloon/Wheel_FL" passes.
  if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos) return false;
  // Control characters are refused. The cast keeps UTF-8 bytes above 0x7F valid, since they would
  // be negative, and so below 0x20, where char is signed.
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

bool Mesh::getProperty(std::string_view prop, Value& out) const {
  if (prop == "primitive") out = primitive;
  else if (prop == "model") out = model;
  else if (prop == "node") out = node;
  else return false;
  return true;
}

// Each property is checked by itself, so model and node can be set in either order and a node may
// be stored while model is empty. Setting primitive does not clear model.
bool Mesh::setProperty(std::string_view prop, const Value& v, std::string& error) {
  if (prop == "primitive")
    return oneOf(*this, primitive, v, prop, {"Box", "Plane", "FadedPlane", "Cylinder", "Sphere", "Wheel", "Cone", "Quad"}, error);
  if (prop == "model" || prop == "node") {
    std::string tmp;
    if (!FieldTraits<std::string>::fromValue(v, tmp, error)) {
      error = std::string(prop) + ": " + error;
      return false;
    }
    // Empty clears the field; anything else must have the shape of a model name or node path.
    if (prop == "model" && !tmp.empty() && !isModelName(tmp)) {
      error = "model: \"" + tmp + "\" is not a model name (letters, digits, '_' and '-', the stem of a file in models/)";
      return false;
    }
    if (prop == "node" && !tmp.empty() && !isNodePath(tmp)) {
      error = "node: \"" + tmp + "\" is not a node name or a path of names joined by '/'";
      return false;
    }
    (prop == "model" ? model : node) = std::move(tmp);
    ++version;
    return true;
  }
  error = unknownProperty(*this, prop);
  return false;
}

// The new asset has an empty name. Set the name before AssetSet::add, which compares names only at
// that moment.
std::shared_ptr<Asset> makeAsset(AssetKind kind) {
  switch (kind) {
    case AssetKind::Material: return std::make_shared<Material>();
    case AssetKind::Texture: return std::make_shared<Texture>();
    case AssetKind::Sprite: return std::make_shared<Sprite>();
    case AssetKind::AudioClip: return std::make_shared<AudioClip>();
    case AssetKind::Mesh: return std::make_shared<Mesh>();
  }
  // Reached only when kind holds a value outside the cases above.
  return nullptr;
}

bool AssetSet::add(std::shared_ptr<Asset> asset) {
  // Null is refused as well as a duplicate. The same name may be used once per kind, so a Texture
  // and a Material can both be called "road".
  if (!asset || find(asset->kind(), asset->name)) return false;
  assets_.push_back(std::move(asset));
  return true;
}

// Searches in the order of adding, so the first match wins if a later rename creates a duplicate.
// The typed find in the header relies on this kind test for its static cast.
std::shared_ptr<Asset> AssetSet::find(AssetKind kind, std::string_view name) const {
  for (const auto& a : assets_)
    if (a->kind() == kind && a->name == name) return a;
  return nullptr;
}

}  // namespace cp
