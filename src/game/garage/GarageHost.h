#pragma once
// What the garage needs from the screen that holds it (the main menu): the camera its views
// move, the top bar to show a balance after a purchase, the panel selectors' pop-in. The menu controller registers itself
// (Customization::setHost), so the garage never names the menu and the menu may call the garage.
#include "engine/GameObject.h"

namespace cp {

class GarageHost {
 public:
  // The camera the garage's rim, paint and sticker views move (null: none).
  virtual GameObject* garageCamera() const = 0;
  // A purchase left `left` coins (or diamonds): the balance shown takes it.
  virtual void showBalance(bool coins, int left) = 0;
  // A garage panel opened (0 rims, 1 paint, 2 stickers): its selector on the screen pops in.
  virtual void playSelectorIn(int panel) = 0;

 protected:
  ~GarageHost() = default;
};

}  // namespace cp
