// Calls by name: "Class.Method" (or "Method" on the first component that has it) on an object,
// as UI bindings and scene calls name them.
#include "engine/EngineImpl.h"
#include "engine/Reflection.h"

namespace cp {

bool Engine::callMethod(GameObject& target, std::string_view classDotMethod, const Value& arg, std::string& error) {
  // Splits at the last dot, so "A.B.Open" means class "A.B" and method "Open". ".Open" has an
  // empty class and falls through to the search over all components, while "Door." is refused for
  // its empty method.
  auto dot = classDotMethod.rfind('.');
  std::string_view cls = dot == std::string_view::npos ? std::string_view{} : classDotMethod.substr(0, dot);
  std::string_view method = dot == std::string_view::npos ? classDotMethod : classDotMethod.substr(dot + 1);
  if (method.empty()) {
    error = "\"" + std::string(classDotMethod) + "\" names no method";
    return false;
  }
  if (!cls.empty()) {
    const TypeInfo* type = Registry::get().find(cls);
    if (!type) {
      error = "no class named " + std::string(cls);
      return false;
    }
    Component* c = target.GetComponent(*type);
    if (!c) {
      error = "\"" + target.path() + "\" has no " + std::string(cls) + " component";
      return false;
    }
    // Looks in the component's own type, not the type named in the call.
    const MethodInfo* m = c->type().findMethod(method);
    if (!m) {
      error = std::string(cls) + " has no method " + std::string(method);
      return false;
    }
    m->invoke(c, arg);
    return true;
  }
  for (auto& c : target.components())
    if (const MethodInfo* m = c->type().findMethod(method)) {
      // Returns right after the call, so the loop does not go on over a component list the method
      // may have changed.
      m->invoke(c.get(), arg);
      return true;
    }
  error = "no component of \"" + target.path() + "\" has a method " + std::string(method);
  return false;
}

}  // namespace cp
