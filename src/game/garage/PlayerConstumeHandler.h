#pragma once
// Dresses a driver figure from the saved shirt, hair, cap and glasses, on its first frame.
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Behaviour.h"

namespace cp {

class PlayerConstumeHandler : public Behaviour {
  CP_TYPE(PlayerConstumeHandler, Behaviour)
 public:
  static void Reflect(TypeBuilder<PlayerConstumeHandler>& t);

  std::shared_ptr<Material> shirtMat;  // shared by every figure that wears it
  std::vector<std::shared_ptr<Texture>> playerShirts;
  std::vector<Ref<GameObject>> playerhairs;
  std::vector<Ref<GameObject>> playerHats;
  std::vector<Ref<GameObject>> playerGlasses;

  void Start() override;
  void PlayerCostume();
};

}  // namespace cp
