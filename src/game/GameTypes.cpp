/*
 * Hands the game's component types to the shared reflection registry, one add call for each type,
 * grouped by the part of the game they serve. Nothing is created here: the calls only make the
 * types known, so they have to run before anything looks a game type up through the registry.
 * Customization and ComponentEnablerDisabler pass an execution order of their own, and the rest
 * take the default of add. The includes are needed in full, because add is a template and must see
 * each class's definition.
 */
#include "game/GameTypes.h"

#include "engine/Reflection.h"
#include "game/aids/AidToggle.h"
#include "game/aids/GhostCar.h"
#include "game/aids/ReplayButton.h"
#include "game/aids/GradeDisplay.h"
#include "game/aids/GuideLines.h"
#include "game/aids/LevelGradeBadges.h"
#include "game/aids/ParkingSensors.h"
#include "game/aids/ReplayViewer.h"
#include "game/aids/RunRecorder.h"
#include "game/gameplay/AITrigger.h"
#include "game/gameplay/ChangeMatScript.h"
#include "game/gameplay/CompleteEndScreen.h"
#include "game/gameplay/ComponentEnablerDisabler.h"
#include "game/gameplay/CutSceneManager.h"
#include "game/gameplay/Cutscene_Handler.h"
#include "game/gameplay/FailedEndScreen.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayCamera.h"
#include "game/gameplay/GearLever.h"
#include "game/gameplay/HoldButton.h"
#include "game/gameplay/LevelDecider.h"
#include "game/gameplay/BayGuide.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/ParkingBay.h"
#include "game/gameplay/LightIndicator.h"
#include "game/gameplay/MyUIManager.h"
#include "game/gameplay/PauseEndScreen.h"
#include "game/gameplay/Speed_Up_Script.h"
#include "game/gameplay/TouchLayoutEditor.h"
#include "game/menu/ControlsPage.h"
#include "game/garage/CameraBlending.h"
#include "game/garage/CameraOrbit.h"
#include "game/garage/Car_Selection.h"
#include "game/garage/PlayerConstumeHandler.h"
#include "game/menu/RewardNavigation.h"
#include "game/garage/SelectionCameraRotation.h"
#include "game/menu/CountUpText.h"
#include "game/menu/DailyRewardUI.h"
#include "game/menu/DailyRewards.h"
#include "game/menu/DailyRewardsInterface.h"
#include "game/menu/ModeSelection.h"
#include "game/menu/ParkingLevelSelection.h"
#include "game/menu/PopUpManager.h"
#include "game/menu/SettingPanel.h"
#include "game/menu/SettingsHandler.h"
#include "game/garage/Customization.h"
#include "game/behaviours/LoadingBarScript.h"
#include "game/menu/MainMenuHandler.h"
#include "game/behaviours/SplashScreen.h"
#include "game/services/BannerPanels.h"
#include "game/services/CloudServicesManager.h"
#include "game/services/CrashTestTrigger.h"
#include "game/behaviours/KeyShortcuts.h"
#include "game/behaviours/PropMotion.h"
#include "game/behaviours/SceneHelpers.h"
#include "game/behaviours/TutorialTips.h"
#include "game/menu/ModeShowcase.h"
#include "game/behaviours/TypingScript.h"

namespace cp {

void RegisterGameTypes() {
  // The game's controllers join here as they are written (state, gameplay, menu, garage,
  // services, behaviours), each with its execution order.
  Registry& r = Registry::get();

  // State and scene flow. The garage registers itself before the menu's first-run check reaches it.
  r.add<Customization>(Customization::kExecutionOrder);
  // From here on the calls pass no order, apart from ComponentEnablerDisabler further down. A type
  // that must act before or after the others needs its constant passed here as well as declared in
  // its class.
  r.add<MainMenuHandler>();
  r.add<SplashScreen>();
  r.add<LoadingBarScript>();

  // Gameplay.
  r.add<GameManager>();
  r.add<LevelHandler>();
  // AidState::drivenCar looks for this component on the player's car and hides the aids once its
  // isCarHasParked is set.
  r.add<LevelDecider>();
  r.add<ParkingBay>();
  r.add<BayGuide>();
  r.add<MyUIManager>();
  r.add<CompleteEndScreen>();
  r.add<FailedEndScreen>();
  r.add<PauseEndScreen>();
  r.add<GearLever>();  // after the platform's GearSlider
  r.add<LightIndicator>();
  r.add<HoldButton>();
  r.add<AITrigger>();
  r.add<ChangeMatScript>();
  r.add<Speed_Up_Script>();
  r.add<TouchLayoutEditor>();
  r.add<ControlsPage>();
  // Player aids.
  r.add<ParkingSensors>();
  r.add<GuideLines>();
  // Its Reflect lists Toggle and Refresh as methods, which is what lets a button's binding name
  // them as text, in the form "AidToggle.Toggle".
  r.add<AidToggle>();
  r.add<GameplayCamera>();
  r.add<RunRecorder>();
  // Reads RunRecorder::instance when its panel is enabled and copes with there being none, so a
  // scene may hold this type without the recorder.
  r.add<GradeDisplay>();
  r.add<ReplayViewer>();
  // Asks ReplayViewer::anyOpen on its steps and stays hidden while a replay is open.
  r.add<GhostCar>();
  r.add<ReplayButton>();
  r.add<LevelGradeBadges>();
  r.add<Cutscene_Handler>();
  // The cutscene family's gate acts before its intro controller on the first frame.
  r.add<ComponentEnablerDisabler>(ComponentEnablerDisabler::kExecutionOrder);
  r.add<CutSceneManager>();

  // Main menu.
  r.add<ModeSelection>();
  r.add<ParkingLevelSelection>();
  r.add<PopUpManager>();
  r.add<SettingPanel>();
  r.add<SettingsHandler>();
  r.add<DailyRewards>();
  r.add<DailyRewardsInterface>();
  r.add<DailyRewardUI>();
  r.add<CountUpText>();

  // Services and the scenes' small behaviours.
  r.add<CloudServicesManager>();
  r.add<CrashTestTrigger>();
  // No header above bears this name, nor that of several types below such as Arrow or EndTriggerd:
  // they come in through headers named otherwise. An include that seems to match no add call may
  // therefore still be needed.
  r.add<NativeBannerAdSCript>();
  r.add<RateUSPanelAd>();
  r.add<TypingScript>();
  r.add<AnimationEvent_Handler>();
  r.add<TutorialTips>();
  r.add<ModeShowcase>();
  r.add<Arrow>();
  r.add<Rotate>();
  r.add<KeyShortcuts>();
  r.add<OffsetMove>();
  r.add<OffsetMover>();
  r.add<HideAfterTime>();
  r.add<CursorLockHide>();
  r.add<ParkingLevel6>();
  r.add<SceneStartCalls>();
  r.add<TextBacking>();
  r.add<EndTriggerd>();
  r.add<LevelFailed>();

  // Garage.
  r.add<Car_Selection>();
  // Customization is not repeated in this group, since it was already added at the top with its
  // execution order.
  r.add<CameraBlending>();
  r.add<SelectionCameraRotation>();
  r.add<CameraOrbit>();
  r.add<PlayerConstumeHandler>();
  r.add<RewardNavigation>();
}

}  // namespace cp
