#pragma once
// Typewriter text, and the bridge from an animation's events to it.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

// Types `fullText` into `chatText` one character at a time, waiting `delayInTextTyping` of
// real time after each (it types on while the game is paused). Every round reads `fullText`
// again, so a phrase set meanwhile takes over from the current position; a new phrase starts a
// new round and leaves a running one going.
class TypingScript final : public Behaviour {
  CP_TYPE(TypingScript, Behaviour)
 public:
  static void Reflect(TypeBuilder<TypingScript>& t);
  std::string fullText;
  float delayInTextTyping = 0.f;
  std::string currentText;
  Ref<Text> chatText;
  std::vector<std::string> Description_Phrases;
  int curphrase = 0;

  // Types `fullText` from the start (bound in scenes).
  void start();
  // Types the next phrase, if there is one left.
  void NextPrahse_Description();
  Routine typing();
};

class AnimationEvent_Handler final : public Behaviour {
  CP_TYPE(AnimationEvent_Handler, Behaviour)
 public:
  static void Reflect(TypeBuilder<AnimationEvent_Handler>& t);
  Ref<TypingScript> _typingscript;
  void Start() override;
  // Called by an animation event.
  void nextPhrase();
};

}  // namespace cp
