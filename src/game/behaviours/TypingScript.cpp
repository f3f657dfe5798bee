/*
 * Types text into a label from a routine that sleeps after each character. start and
 * NextPrahse_Description both launch typing(); the latter first copies the phrase at curphrase
 * into fullText and afterwards moves curphrase on. AnimationEvent_Handler forwards an animation's
 * event to the TypingScript on its parent.
 */
#include "game/behaviours/TypingScript.h"

namespace cp {

void TypingScript::Reflect(TypeBuilder<TypingScript>& t) {
  t.field("fullText", &TypingScript::fullText)
      .field("delayInTextTyping", &TypingScript::delayInTextTyping)
      .field("currentText", &TypingScript::currentText)
      .field("chatText", &TypingScript::chatText)
      .field("Description_Phrases", &TypingScript::Description_Phrases)
      .field("curphrase", &TypingScript::curphrase)
      .method("start", &TypingScript::start)
      .method("NextPrahse_Description", &TypingScript::NextPrahse_Description);
}

void TypingScript::start() { StartRoutine(typing()); }

void TypingScript::NextPrahse_Description() {
  // Past the last phrase, or with a negative index, nothing is typed and curphrase stays put.
  if (curphrase < 0 || curphrase >= int(Description_Phrases.size())) return;
  fullText = Description_Phrases[std::size_t(curphrase)];
  StartRoutine(typing());
  ++curphrase;
}

Routine TypingScript::typing() {
  // An empty fullText ends the routine at once and leaves the label's old text standing.
  for (std::size_t i = 0; i < fullText.size(); ++i) {
    currentText = fullText.substr(0, i + 1);
    if (chatText) {
      chatText->text = currentText;
      chatText->layoutText = fullText;  // drawn on the whole phrase's lines as it grows
    }
    co_await WaitRealtime(delayInTextTyping);
  }
}

void AnimationEvent_Handler::Reflect(TypeBuilder<AnimationEvent_Handler>& t) {
  t.field("_typingscript", &AnimationEvent_Handler::_typingscript).method("nextPhrase", &AnimationEvent_Handler::nextPhrase);
}

void AnimationEvent_Handler::Start() {
  GameObject* parent = gameObject().parent();
  // With no parent, or no TypingScript on it, the reference is empty and nextPhrase does nothing.
  _typingscript.reset(parent ? parent->GetComponent<TypingScript>() : nullptr);
}

void AnimationEvent_Handler::nextPhrase() {
  if (_typingscript) _typingscript->NextPrahse_Description();
}

}  // namespace cp
