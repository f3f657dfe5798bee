/*
 * Runs one yes/no panel that serves four questions. A question name passed to onMainButtonClicked
 * fills in the texts, binds both buttons back to that same method with an answer such as "RateYes"
 * or "RateNo", hides the menu's top bar and shows the panel. The pressed answer then arrives as a
 * second call, which carries it out and brings the top bar back. The panel itself is the first
 * child of this object, so the child order in the scene matters.
 */
#include "game/menu/PopUpManager.h"

#include <memory>
#include <vector>

#include "engine/Device.h"
#include "engine/Settings.h"
#include "game/ui/UiHelpers.h"
#include "game/menu/MainMenuHandler.h"

namespace cp {

Ref<PopUpManager> PopUpManager::instance;

namespace {

struct Kind {
  const char* name;
  const char* heading;
  const char* description;
};

constexpr Kind kKinds[] = {
    {"Rate", "RATE US", "Enjoying this game? Please rate us."},
    {"More", "MORE GAMES", "DO YOU WANT TO VISIT OUR MORE GAMES"},
    {"Privacy", "PRIVACY POLICY", "DO YOU WANT TO VISIT OUR PRIVACY POLICY?"},
    {"Exit", "EXIT GAME", "DO YOU WANT TO QUIT THE GAME?"},
};

// The match is exact: "Rate" is a question, but "RateYes" is not, which is how onMainButtonClicked
// tells a question from an answer.
const Kind* kindOf(const std::string& val) {
  for (const Kind& k : kKinds)
    if (val == k.name) return &k;
  return nullptr;
}

// A setting's value when the scene left the field empty (and the setting exists).
void fromSetting(std::string& field, const char* key) {
  if (field.empty() && Settings::get().has(key)) field = Settings::get().getString(key);
}

}  // namespace

void PopUpManager::Reflect(TypeBuilder<PopUpManager>& t) {
  t.staticField("instance", &PopUpManager::instance)
      .field("yes", &PopUpManager::yes)
      .field("no", &PopUpManager::no)
      .field("heading", &PopUpManager::heading)
      .field("description", &PopUpManager::description)
      .field("moreGamesLink", &PopUpManager::moreGamesLink)
      .field("privacyPolicyLink", &PopUpManager::privacyPolicyLink)
      .field("storePageLinkPrefix", &PopUpManager::storePageLinkPrefix)
      .method("onMainButtonClicked", &PopUpManager::onMainButtonClicked)
      .method("UpdatePopUpStatus", &PopUpManager::UpdatePopUpStatus);
}

void PopUpManager::Awake() {
  fromSetting(moreGamesLink, "moreGames");
  fromSetting(privacyPolicyLink, "privacyPolicy");
  fromSetting(storePageLinkPrefix, "storePagePrefix");
}

namespace {
// Must stay equal to the class name and the method name registered in Reflect, since the buttons
// reach the method through this text and dropAnswers finds its bindings by it.
constexpr const char* kAnswerMethod = "PopUpManager.onMainButtonClicked";

// Takes this panel's answer off a button; the scene's own bindings (its press click) stay.
void dropAnswers(Button& button) {
  std::erase_if(button.onClick, [](const Binding& b) { return b.method == kAnswerMethod; });
}
}  // namespace

void PopUpManager::Start() {
  // A later panel does not replace an instance that is already held.
  if (!instance) instance.reset(this);
}

void PopUpManager::showPanel(bool on) {
  if (!gameObject().children().empty()) gameObject().children().front()->SetActive(on);
}

void PopUpManager::showTopBar(bool on) {
  if (MainMenuHandler* menu = MainMenuHandler::instance.get()) ui::show(menu->topBar, on);
}

void PopUpManager::UpdatePopUpStatus(const std::string& val) {
  const Kind* k = kindOf(val);
  // An unknown name leaves the texts, the buttons and the top bar as they were.
  if (!k) return;
  if (heading) heading->text = k->heading;
  if (description) description->text = k->description;
  auto answer = [&](const Ref<Button>& button, const std::string& command) {
    if (!button) return;
    // Without this the answers would pile up: after asking "Rate" and then "Exit", the yes button
    // would carry both "RateYes" and "ExitYes".
    dropAnswers(*button);
    Binding b;
    b.target = &gameObject();
    b.method = kAnswerMethod;
    b.arg = std::make_shared<Value>(command);
    // The answer goes in front of the bindings the scene gave the button.
    button->onClick.insert(button->onClick.begin(), std::move(b));
  };
  answer(yes, val + "Yes");
  answer(no, val + "No");
  showTopBar(false);
}

void PopUpManager::onMainButtonClicked(const std::string& val) {
  if (kindOf(val)) {
    // Texts and answers are set before the panel shows, so it never appears with those of the
    // previous question.
    UpdatePopUpStatus(val);
    showPanel(true);
    return;
  }
  // Only the yes button is cleared here; the no button keeps its answer until the next question
  // replaces it.
  auto clearYes = [&] {
    if (yes) dropAnswers(*yes);
  };
  // Used by the three declines other than "ExitNo"; without a menu controller it does nothing.
  auto interstitial = [] {
    if (MainMenuHandler* menu = MainMenuHandler::instance.get()) menu->ShowAdInter();
  };
  // Opening goes through the device, which refuses an empty or non-web address with one error line.
  if (val == "RateYes") {
    Device::get().openAddress(storePageLinkPrefix + Device::get().packageIdentifier());
    showPanel(false);
    clearYes();
    showTopBar(true);
  } else if (val == "MoreYes") {
    Device::get().openAddress(moreGamesLink);
    showPanel(false);
    clearYes();
    showTopBar(true);
  } else if (val == "PrivacyYes") {
    Device::get().openAddress(privacyPolicyLink);
    showPanel(false);
    clearYes();
    showTopBar(true);
  } else if (val == "RateNo") {
    interstitial();
    showPanel(false);
    showTopBar(true);
  } else if (val == "MoreNo") {
    showPanel(false);
    interstitial();
    showTopBar(true);
  } else if (val == "PrivacyNo") {
    interstitial();
    showPanel(false);
    showTopBar(true);
  } else if (val == "ExitYes") {
    Device::get().quit();
    showTopBar(true);
  } else if (val == "ExitNo") {
    showPanel(false);
    showTopBar(true);
  }
}

}  // namespace cp
