#pragma once
// When the player aids may show at all: a player car is driving a level (not yet parked), and
// no cutscene, end screen or pause holds the game.
namespace cp {

class Engine;
class VehicleController;

namespace AidState {

// The player's car while the aids may show; null otherwise.
VehicleController* drivenCar(const Engine& engine);

}  // namespace AidState
}  // namespace cp
