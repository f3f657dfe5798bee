#pragma once
// The replay of the attempt just played, as the game kept it in replays/last.rpl (so the player
// sees what was saved, not what memory holds), or of the level's best run
// (replays/best-MODE-LEVEL.rpl), seen from straight above: the car's path as the traces
// of its four wheels, a red marker where each hit happened, and the car at the shown step. It
// plays at the physics rate (one recorded step per fixed step); pause, a step either way and a
// jump to the next hit. Opened from the complete and failed panels, which it covers while open
// (their own reveal goes on untouched underneath) and gives back on Close.
#include <array>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "game/aids/RunRecord.h"

namespace cp {

class ReplayViewer : public Behaviour {
  CP_TYPE(ReplayViewer, Behaviour)
 public:
  static void Reflect(TypeBuilder<ReplayViewer>& t);

  static constexpr float kTraceStep = 0.3f;    // m between trace points
  static constexpr int kMaxTraceSegments = 400;  // per wheel; longer paths take longer steps

  enum Source { LastAttempt = 0, BestRun = 1 };

  Ref<Text> titleText;  // "REPLAY" or "BEST RUN"
  Ref<Text> frameText;  // "2.40 s / 9.80 s   hit 1 of 2"
  Ref<Text> playLabel;  // "PAUSE" while playing, "PLAY" when paused
  // Panels covered while the replay is open: their picture (image and children) goes, the panel
  // and its behaviours stay active.
  std::vector<Ref<GameObject>> coverPanels;
  // HUD objects hidden while the replay is open and shown again on Close if they were shown.
  std::vector<Ref<GameObject>> hideWhileOpen;

  // Read by the driver.
  bool open = false;
  int source = LastAttempt;  // what is open
  bool playing = false;
  int frame = 0;
  int frameCount = 0;
  std::vector<int> hitSteps;
  int traceSegments = 0;  // all four wheels
  int hitMarkers = 0;
  float shownX = 0.f, shownZ = 0.f, shownYaw = 0.f;  // the replay car's pose

  // Reads the kept last attempt (or the level's best run), once per attempt (the scene is loaded
  // again for each one): false when the file is missing, damaged (one log line naming the file
  // and the byte) or holds another level's run. A missing best run is no event (none was
  // parked yet). The end panels' buttons ask before they show.
  bool loadKept(int which = LastAttempt);
  void Open();      // the last attempt; closed, and nothing else, when it cannot be read
  void OpenBest();  // the level's best run, likewise
  void Close();
  void TogglePause();
  void Step();      // one step on, paused
  void StepBack();  // one step back, paused
  void NextHit();   // to the next hit after the shown step (from the first again after the last), paused
  void JumpToFrame(int step);

  void FixedUpdate() override;
  void OnDisable() override;

  // Whether a replay is open in the loaded scene (the ghost stays away meanwhile).
  static bool anyOpen() { return openViewer_.get() != nullptr; }

 private:
  static Ref<ReplayViewer> openViewer_;
  RunRecord run_;  // what is open
  enum class Kept { Unread, Readable, Unreadable };
  struct KeptRun {
    Kept state = Kept::Unread;
    RunRecord run;
  };
  std::array<KeptRun, 2> kept_;
  void openSource(int which);
  Ref<GameObject> world_;  // traces, markers, the replay car and the camera, at the scene root
  Ref<GameObject> car_;
  struct Covered {
    Ref<GameObject> object;
    Ref<Image> image;  // the panel's own picture, disabled while covered
    bool imageWasOn = false;
  };
  std::vector<Covered> covered_;
  std::vector<Ref<GameObject>> hidden_;
  // The player car's look, off while the replay car drives.
  std::vector<Ref<MeshRenderer>> hiddenRenderers_;
  std::vector<Ref<BlobShadow>> hiddenShadows_;

  void buildWorld();
  void show(int step);
  void restoreScene();
};

}  // namespace cp
