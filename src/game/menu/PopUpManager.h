#pragma once
// The menu's one confirm popup: rate, more games, privacy policy and exit. Everything goes
// through one command entry point: a kind ("Rate", "More", "Privacy", "Exit") opens the popup
// for it, and the popup's buttons answer with the kind's yes or no command ("RateYes", ...).
// The popup panel is the first child of this object.
#include <string>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class PopUpManager : public Behaviour {
  CP_TYPE(PopUpManager, Behaviour)
 public:
  static void Reflect(TypeBuilder<PopUpManager>& t);

  // The first one to reach its first frame (while it lives).
  static Ref<PopUpManager> instance;

  Ref<Button> yes;
  Ref<Button> no;
  Ref<Text> heading;
  Ref<Text> description;
  std::string moreGamesLink;       // empty: the "moreGames" setting
  std::string privacyPolicyLink;   // empty: the "privacyPolicy" setting
  std::string storePageLinkPrefix;  // empty: the "storePagePrefix" setting

  void Awake() override;
  void Start() override;

  void onMainButtonClicked(const std::string& val);
  void UpdatePopUpStatus(const std::string& val);

 private:
  void showPanel(bool on);
  void showTopBar(bool on);
};

}  // namespace cp
