/*
 * Registers the garage controller and keeps the garage's selection in statics. Awake publishes the
 * object in instance, which is how MainMenuHandler reaches RimForFirstTime from its own Awake;
 * Start then puts the car choice back to 0. The statics outlive a scene load, while the materials,
 * rim textures and open panel index belong to one scene's object.
 */
#include "game/state/Customization.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace cp {

Ref<Customization> Customization::instance;
int Customization::selectedCar = 0;
int Customization::selectedRim = 0;
int Customization::selectedColor = 0;
int Customization::selectedSticker = 0;

void Customization::resetStatics() {
  instance.reset();
  selectedCar = 0;
  selectedRim = 0;
  selectedColor = 0;
  selectedSticker = 0;
}

void Customization::Reflect(TypeBuilder<Customization>& t) {
  t.staticField("instance", &Customization::instance)
      .staticField("selectedCar", &Customization::selectedCar)
      .staticField("selectedRim", &Customization::selectedRim)
      .staticField("selectedColor", &Customization::selectedColor)
      .staticField("selectedSticker", &Customization::selectedSticker)
      .field("carTyreMat", &Customization::carTyreMat)
      .field("carRimTextures", &Customization::carRimTextures)
      .field("currentCarPannelIndex", &Customization::currentCarPannelIndex)
      .method("RimForFirstTime", &Customization::RimForFirstTime)
      .method("GarageNext", &Customization::GarageNext);
}

void Customization::Awake() { instance.reset(this); }

void Customization::Start() {
  // Every menu load starts the garage on car 0, also when coming back from a level.
  selectedCar = 0;
  currentCarPannelIndex = 0;
}

void Customization::RimForFirstTime() {
  // A garage with no tyre materials has nothing to change and returns without an error; only a
  // missing texture 0 is logged.
  if (carTyreMat.empty()) return;
  if (carRimTextures.empty() || !carRimTextures[0]) {
    Log::error("Customization.RimForFirstTime: carRimTextures has no rim set 0; the rims keep their scene texture");
    return;
  }
  for (auto& mat : carTyreMat) {
    if (!mat) continue;
    mat->mainTexture = carRimTextures[0];
    ++mat->version;
  }
}

// The statics are left as they are, so the loaded scene finds the current selectedCar.
void Customization::GarageNext() { engine().scenes().LoadScene(2); }

}  // namespace cp
