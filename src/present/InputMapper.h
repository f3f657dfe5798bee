#pragma once
// SDL events -> the engine's input model. Mouse = finger 0 and the pointer; touch fingers get
// ids from 1 up (the first one down drives the pointer); keys by SDL's key names ("Left",
// "W", "Space", "Return", "Escape", "R", ...; keypad Enter reads as "Return"); the first game
// controller feeds the pad axes (-1..1, triggers 0..1) and buttons. Inside present/ only.
#include <SDL2/SDL.h>

#include <glm/glm.hpp>
#include <map>

namespace cp {

class Input;

class InputMapper {
 public:
  ~InputMapper();
  // `scale`: drawable pixels per window coordinate (high-DPI); `pixels`: drawable size.
  void handle(const SDL_Event& e, Input& input, glm::vec2 scale, glm::vec2 pixels);

 private:
  int fingerId(SDL_FingerID f, bool create);
  void openController(int deviceIndex, Input& input);
  std::map<SDL_FingerID, int> fingers_;
  SDL_GameController* pad_ = nullptr;
  SDL_JoystickID padId_ = -1;
};

}  // namespace cp
