#pragma once
// The garage controller of the menu scene. For now it carries what the start-up path needs:
// its registration, the garage's statics, the rim set of a first run and the direct play
// button; the car carousel, paint, rims and stickers join it with the garage.
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Behaviour.h"

namespace cp {

class Customization : public Behaviour {
  CP_TYPE(Customization, Behaviour)
 public:
  static void Reflect(TypeBuilder<Customization>& t);
  // Runs before MainMenuHandler, whose first-run check reaches instance.
  static constexpr int kExecutionOrder = -100;

  // The garage of the loaded menu scene: every new one replaces the last.
  static Ref<Customization> instance;
  // The car the player drives: one index into every per-car list of both scenes.
  static int selectedCar;
  static int selectedRim;
  static int selectedColor;
  static int selectedSticker;
  // Back to app-start values (tests).
  static void resetStatics();

  // Scene references.
  std::vector<std::shared_ptr<Material>> carTyreMat;     // each car's rim material
  std::vector<std::shared_ptr<Texture>> carRimTextures;  // one rim picture per rim id
  int currentCarPannelIndex = 0;                         // open item panel: 0 rims, 1 paint, 2 stickers

  void Awake() override;
  void Start() override;

  // Puts rim set 0 on every garage car (first run).
  void RimForFirstTime();
  // Plays the chosen car at once, without the loading panel.
  void GarageNext();
};

}  // namespace cp
