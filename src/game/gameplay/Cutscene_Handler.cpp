#include "game/gameplay/Cutscene_Handler.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/garage/Customization.h"

namespace cp {

void Cutscene_Handler::Reflect(TypeBuilder<Cutscene_Handler>& t) {
  t.field("CarPosition", &Cutscene_Handler::CarPosition)
      .field("CurrentPlayer", &Cutscene_Handler::CurrentPlayer)
      .field("PlayerCars", &Cutscene_Handler::PlayerCars);
}

void Cutscene_Handler::Start() {
  const int car = Customization::selectedCar;
  GameObject* anchor = CarPosition.get();
  if (car < 0 || car >= int(PlayerCars.size()) || !PlayerCars[std::size_t(car)] || !anchor) {
    Log::error("Cutscene_Handler: no car template " + std::to_string(car) + " among " +
               std::to_string(int(PlayerCars.size())) + " or no CarPosition; the cutscene has no car");
    return;
  }
  GameObject& copy = engine().Instantiate(*PlayerCars[std::size_t(car)]);
  copy.transform().setPosition(anchor->transform().position());
  copy.transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  CurrentPlayer.reset(&copy);
  copy.SetParent(anchor);
  copy.transform().setLocalPosition(glm::vec3(0.f));
  copy.transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

}  // namespace cp
