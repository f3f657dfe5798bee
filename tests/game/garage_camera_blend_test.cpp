// The garage camera glides between the paint, rim and sticker views: the rig's animator states
// (built here the way the menu scene builds them) are driven by the CameraBlending flags.
#include <glm/geometric.hpp>

#include "garage_scene.h"

namespace cp::test {
namespace {

class CameraGlide : public GarageTest {
 protected:
  static constexpr float kBlend = 0.8f;

  // The rig's states and transitions: "AToB" blends the camera from view A to view B; leaving
  // the rim view passes through "RimOut", which holds the rim pose for one frame.
  void buildRigStates() {
    GameObject& o = rig->gameObject();
    const std::map<std::string, GameObject*> views = {{"Paint", paintCam}, {"Rim", rimCam}, {"Sticker", stickerCam}};
    auto track = [&](const std::string& clip, std::vector<float> times, std::vector<glm::vec3> values) {
      auto& k = o.AddComponent<KeyframeTrack>();
      k.clip = clip;
      k.target = "/CarSelectionCamera";
      k.property = TrackProperty::Position;
      k.times = std::move(times);
      k.values = std::move(values);
    };
    for (const auto& [a, from] : views)
      for (const auto& [b, to] : views)
        if (a != b) track(a + "To" + b, {0.f, kBlend}, {from->transform().position(), to->transform().position()});
    track("RimOut", {0.f}, {rimCam->transform().position()});
    auto go = [&](const std::string& from, const std::string& to, const std::string& flag, bool value) {
      auto& t = o.AddComponent<AnimatorTransition>();
      t.from = from;
      t.to = to;
      t.flag = flag;
      t.value = value;
    };
    for (const char* st : {"Paint", "RimToPaint", "StickerToPaint"}) {
      go(st, "PaintToRim", "RimTrigger", true);
      go(st, "PaintToSticker", "StickerTrigger", true);
    }
    for (const char* st : {"PaintToRim", "StickerToRim"}) go(st, "RimOut", "RimTrigger", false);
    go("RimOut", "RimToSticker", "StickerTrigger", true);
    go("RimOut", "RimToPaint", "StickerTrigger", false);
    for (const char* st : {"PaintToSticker", "RimToSticker"}) {
      go(st, "StickerToRim", "RimTrigger", true);
      go(st, "StickerToPaint", "StickerTrigger", false);
    }
    rig->holdLastPose = false;
    rig->entryState = "Paint";
    rig->Play("Paint");
  }

  // What a tab button does: the panel (which puts the camera on the view's anchor at once), then
  // the camera blending.
  void press(char tab) {
    if (tab == 'r') {
      g->RimPannel();
      blend->RimsBtnPress();
    } else if (tab == 's') {
      g->StickerPannel();
      blend->StickerBtnPress();
    } else {
      g->ColorsPannel();
      blend->PaintBtnPress();
    }
  }
};

TEST_F(CameraGlide, CameraIsBetweenTheAnchorsHalfwayThroughABlendAndOnTheTargetAtItsEnd) {
  struct Row {
    char tab;
    const char* clip;
    const char* from;
    const char* to;
  };
  const std::vector<Row> rows = {
      {'r', "PaintToRim", "Paint", "Rim"},       {'s', "RimToSticker", "Rim", "Sticker"},
      {'p', "StickerToPaint", "Sticker", "Paint"}, {'r', "PaintToRim", "Paint", "Rim"},
      {'p', "RimToPaint", "Rim", "Paint"},       {'s', "PaintToSticker", "Paint", "Sticker"},
      {'r', "StickerToRim", "Sticker", "Rim"},   {'s', "RimToSticker", "Rim", "Sticker"},
  };
  openGarage();
  buildRigStates();
  const std::map<std::string, GameObject*> views = {{"Paint", paintCam}, {"Rim", rimCam}, {"Sticker", stickerCam}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clip);
    press(row.tab);
    for (int i = 0; i < 3 && rig->currentState() != row.clip; ++i) tick();
    ASSERT_EQ(rig->currentState(), row.clip);
    const glm::vec3 a = views.at(row.from)->transform().position();
    const glm::vec3 b = views.at(row.to)->transform().position();
    const float whole = glm::distance(a, b);
    ASSERT_GT(whole, 1.f);

    tick(int(kBlend * 60.f / 2.f + 0.5f));  // halfway
    const glm::vec3 mid = camera->transform().position();
    EXPECT_NEAR(glm::distance(mid, a) + glm::distance(mid, b), whole, 1e-3f);
    EXPECT_GT(glm::distance(mid, a), 0.3f * whole);
    EXPECT_GT(glm::distance(mid, b), 0.3f * whole);

    tick(int(kBlend * 60.f / 2.f + 0.5f) + 1);  // the end
    EXPECT_TRUE(rig->stateFinished());
    EXPECT_LT(glm::distance(camera->transform().position(), b), 1e-3f);
  }
  // A finished blend no longer holds the camera: a later jump (Back to the start screen) stays.
  camera->transform().setPosition(paintCam->transform().position());
  tick();
  EXPECT_LT(glm::distance(camera->transform().position(), paintCam->transform().position()), 1e-3f);
}

}  // namespace
}  // namespace cp::test
