/*
 * Registers the level's four object references under their field names; the class adds no runtime
 * logic here.
 */
#include "game/gameplay/LevelHandler.h"

namespace cp {

void LevelHandler::Reflect(TypeBuilder<LevelHandler>& t) {
  t.field("carStartPos", &LevelHandler::carStartPos)
      .field("CarSecondPos", &LevelHandler::CarSecondPos)
      .field("ParkingPoint", &LevelHandler::ParkingPoint)
      .field("playerCar", &LevelHandler::playerCar);
}

}  // namespace cp
