#pragma once
// A prop that takes another material when the player's car hits it, for the rest of the run.
#include <memory>

#include "engine/Asset.h"
#include "engine/Behaviour.h"

namespace cp {

class ChangeMatScript : public Behaviour {
  CP_TYPE(ChangeMatScript, Behaviour)
 public:
  static void Reflect(TypeBuilder<ChangeMatScript>& t);

  std::shared_ptr<Material> ObjectMat;

  void OnCollisionEnter(GameObject& other) override;
};

}  // namespace cp
