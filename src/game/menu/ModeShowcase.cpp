/*
 * Matches the loading panel's picture and tip to the chosen mode, read once per showing, so
 * ModeSelected must be set before the panel is activated.
 */
#include "game/menu/ModeShowcase.h"

#include "game/menu/MainMenuHandler.h"

namespace cp {

void ModeShowcase::Reflect(TypeBuilder<ModeShowcase>& t) {
  t.field("pictures", &ModeShowcase::pictures).field("tips", &ModeShowcase::tips).field("tipText", &ModeShowcase::tipText);
}

void ModeShowcase::OnEnable() {
  const int mode = MainMenuHandler::ModeSelected;
  for (std::size_t i = 0; i < pictures.size(); ++i)
    if (GameObject* p = pictures[i].get()) p->SetActive(int(i) == mode);
  // Mode 3 with two tips clears the label.
  if (Text* t = tipText.get()) t->text = mode >= 0 && mode < int(tips.size()) ? tips[std::size_t(mode)] : "";
}

}  // namespace cp
