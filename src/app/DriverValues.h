#pragma once
// JSON from driver commands -> Values for reflected fields. References are written as paths
// ("/A/B" or {"object":"/A/B"}), assets by name ("Red" or {"asset":"Red"}).
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Reflection.h"

namespace cp {

class Engine;

bool driverJsonToValue(Engine& engine, const nlohmann::json& j, const TypeDesc& type, Value& out, std::string& error);
// For a target without a declared type (an asset property): shaped like its current value.
bool driverJsonToValueLike(Engine& engine, const nlohmann::json& j, const Value& like, Value& out, std::string& error);

// A number given as a method's argument: an int when it is integral and fits one, else a float
// within float range; false with `error` for anything else (never a wrapped or infinite value).
bool driverNumberArg(const nlohmann::json& j, Value& out, std::string& error);

}  // namespace cp
