/*
 * Plays a kept run back as a top view with wheel traces, hit markers and a copy of the car.
 * loadKept reads and checks a run once; openSource copies it, hides the panels and the player's
 * car, builds a temporary world and shows the first pose. From then on FixedUpdate and the step
 * methods all move through show, which places the car and writes the texts. Close undoes the
 * hiding from the lists that openSource filled, so whatever is hidden on opening must be recorded
 * there.
 */
#include "game/aids/ReplayViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "game/aids/CarShell.h"
#include "game/aids/GhostCar.h"
#include "game/aids/ReplayFiles.h"
#include "game/aids/RunRecorder.h"
#include "game/gameplay/GameManager.h"
#include "platform/VehicleController.h"

namespace cp {

namespace {

constexpr float kTraceHeight = 0.03f;  // just over the ground, under the car
constexpr float kTraceWidth = 0.22f;
const glm::vec4 kTraceColor{0.08f, 0.08f, 0.1f, 1.f};
const glm::vec4 kFrontTraceColor{0.15f, 0.35f, 0.9f, 1.f};
const glm::vec4 kHitColor{0.95f, 0.12f, 0.1f, 1.f};

// Turns a car-space offset (.x right, .y forward) into world x and z. Yaw 0 faces +z and grows
// towards +x: at yaw 90 with the car at the origin, the offset (0.8, 1.35) lands at x = 1.35, z =
// -0.8.
glm::vec2 wheelAt(const RunPose& p, glm::vec2 offset) {
  const float r = glm::radians(p.yaw);
  const glm::vec2 forward{std::sin(r), std::cos(r)}, right{std::cos(r), -std::sin(r)};
  return glm::vec2(p.x, p.z) + right * offset.x + forward * offset.y;
}

}  // namespace

// Shared by all viewers: refers to the one opened last, and is emptied when that one closes or is
// disabled.
Ref<ReplayViewer> ReplayViewer::openViewer_;

void ReplayViewer::Reflect(TypeBuilder<ReplayViewer>& t) {
  t.field("titleText", &ReplayViewer::titleText)
      .field("frameText", &ReplayViewer::frameText)
      .field("playLabel", &ReplayViewer::playLabel)
      .field("coverPanels", &ReplayViewer::coverPanels)
      .field("hideWhileOpen", &ReplayViewer::hideWhileOpen)
      .field("open", &ReplayViewer::open)
      .field("source", &ReplayViewer::source)
      .field("playing", &ReplayViewer::playing)
      .field("frame", &ReplayViewer::frame)
      .field("frameCount", &ReplayViewer::frameCount)
      .field("hitSteps", &ReplayViewer::hitSteps)
      .field("traceSegments", &ReplayViewer::traceSegments)
      .field("hitMarkers", &ReplayViewer::hitMarkers)
      .field("shownX", &ReplayViewer::shownX)
      .field("shownZ", &ReplayViewer::shownZ)
      .field("shownYaw", &ReplayViewer::shownYaw)
      .method("Open", &ReplayViewer::Open)
      .method("OpenBest", &ReplayViewer::OpenBest)
      .method("Close", &ReplayViewer::Close)
      .method("TogglePause", &ReplayViewer::TogglePause)
      .method("Step", &ReplayViewer::Step)
      .method("StepBack", &ReplayViewer::StepBack)
      .method("NextHit", &ReplayViewer::NextHit)
      .method("JumpToFrame", &ReplayViewer::JumpToFrame);
}

bool ReplayViewer::loadKept(int which) {
  if (which != LastAttempt && which != BestRun) return false;
  KeptRun& kept = kept_[std::size_t(which)];
  // The outcome, good or bad, is remembered, so asking again neither reads the file nor logs its
  // error a second time.
  if (kept.state != Kept::Unread) return kept.state == Kept::Readable;
  RunRecorder* recorder = RunRecorder::instance.get();
  if (!recorder || recorder->run().poses.empty()) return false;  // nothing recorded yet: ask again later
  recorder->finish();  // the attempt is over once its replay is asked for: it is kept first
  // Set before the attempt, so that each failing return below leaves the run marked as unreadable.
  kept.state = Kept::Unreadable;
  const RunRecord& mine = recorder->run();
  const bool best = which == BestRun;
  const std::string file = best ? ReplayFiles::bestName(mine.mode, mine.level) : std::string(ReplayFiles::kLast);
  const char* without = best ? "no replay of the best run" : "no replay of this attempt";
  RunRecord run;
  switch (ReplayFiles::load(file, run, without)) {
    case ReplayFiles::Loaded::Missing:
      // The last attempt was asked to be finished just above, so its absence is an error. A level
      // without a best run is normal and stays silent.
      if (!best) Log::error("replay: " + file + " is missing; " + without);
      return false;
    case ReplayFiles::Loaded::Damaged:
      return false;
    case ReplayFiles::Loaded::Ok:
      break;
  }
  // The last attempt has one file name for all levels, so a file that reads well can still belong
  // to another. Empty runs are refused because buildWorld takes the first pose without checking.
  if (run.mode != mine.mode || run.level != mine.level || run.poses.empty()) {
    // Not this level's run (the attempt's save failed, which was said then): it would mislead.
    Log::error("replay: " + file + " holds another level's run; " + without);
    return false;
  }
  kept.run = std::move(run);
  kept.state = Kept::Readable;
  return true;
}

void ReplayViewer::Open() { openSource(LastAttempt); }
void ReplayViewer::OpenBest() { openSource(BestRun); }

void ReplayViewer::openSource(int which) {
  if (open || !loadKept(which)) return;
  // A copy, so the kept run stays available for the next opening.
  run_ = kept_[std::size_t(which)].run;
  source = which;
  if (Text* t = titleText.get()) t->text = which == BestRun ? "BEST RUN" : "REPLAY";
  gameObject().SetActive(true);
  frameCount = int(run_.poses.size());
  hitSteps = run_.hitSteps;
  open = true;
  playing = true;
  openViewer_.reset(this);

  covered_.clear();
  for (const Ref<GameObject>& panel : coverPanels) {
    // Only what is active now is touched and recorded; otherwise closing would reveal things that
    // were already hidden.
    if (!panel || !panel->activeSelf()) continue;
    Covered c;
    c.object = panel;
    if (Image* image = panel->GetComponent<Image>()) {
      c.image.reset(image);
      c.imageWasOn = image->enabled();
      // The panel object itself stays active. Its image is switched off and its active children
      // are hidden one by one.
      image->setEnabled(false);
    }
    for (GameObject* child : panel->children())
      if (child->activeSelf()) {
        child->SetActive(false);
        hidden_.emplace_back(child);
      }
    covered_.push_back(std::move(c));
  }
  // A child hidden in the loop above is no longer active, so an object named in both lists is
  // recorded once.
  for (const Ref<GameObject>& o : hideWhileOpen)
    if (o && o->activeSelf()) {
      o->SetActive(false);
      hidden_.push_back(o);
    }
  buildWorld();  // before the player car's look is put away: the replay car copies it
  if (GameManager* gm = GameManager::instance.get(); gm && gm->player)
  {
    // Only renderers that were on are recorded, so parts of the car that were already invisible
    // stay so after Close.
    for (MeshRenderer* r : gm->player->GetComponentsInChildren<MeshRenderer>())
      if (r->enabled()) {
        r->setEnabled(false);
        hiddenRenderers_.emplace_back(r);
      }
    for (BlobShadow* b : gm->player->GetComponentsInChildren<BlobShadow>())
      if (b->enabled()) {
        b->setEnabled(false);
        hiddenShadows_.emplace_back(b);
      }
  }
  if (auto* ghost = engine().FindObjectOfType<GhostCar>()) ghost->hideNow();
  show(0);
}

void ReplayViewer::buildWorld() {
  if (world_) engine().Destroy(*world_);
  Engine& e = engine();
  GameObject& world = e.CreateObject("ReplayWorld");
  // Everything built below is a child of this object, so destroying it removes the whole replay
  // scene.
  world_.reset(&world);
  traceSegments = hitMarkers = 0;

  // The wheels' places on the car, from the car's own geometry.
  float halfTrack = 0.8f, halfBase = 1.35f, y = 0.f;
  // Without a player car the default half track and half wheelbase above are used, and the ground
  // height is 0.
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->player) {
    if (const auto* v = gm->player->GetComponent<VehicleController>()) halfTrack = v->trackWidth / 2.f, halfBase = v->wheelbase / 2.f;
    y = gm->player->transform().position().y;
  }

  auto box = std::make_shared<Mesh>();
  box->primitive = "Box";
  auto disc = std::make_shared<Mesh>();
  disc->primitive = "Cylinder";
  auto rear = markerMaterial(kTraceColor), front = markerMaterial(kFrontTraceColor), hit = markerMaterial(kHitColor);

  // Path length of the car, to space the trace points so each wheel keeps to its segment budget.
  float length = 0.f;
  for (std::size_t i = 1; i < run_.poses.size(); ++i)
    length += glm::length(glm::vec2(run_.poses[i].x - run_.poses[i - 1].x, run_.poses[i].z - run_.poses[i - 1].z));
  // Short paths use kTraceStep; a path longer than kTraceStep times the budget gets wider spacing
  // instead of more segments.
  const float step = std::max(kTraceStep, length / float(kMaxTraceSegments));

  // The front wheels come first; the choice of trace colour below relies on that order.
  const glm::vec2 wheels[4] = {{-halfTrack, halfBase}, {halfTrack, halfBase}, {-halfTrack, -halfBase}, {halfTrack, -halfBase}};
  for (int w = 0; w < 4; ++w) {
    glm::vec2 last = wheelAt(run_.poses.front(), wheels[w]);
    for (const RunPose& p : run_.poses) {
      const glm::vec2 at = wheelAt(p, wheels[w]);
      const glm::vec2 d = at - last;
      const float len = glm::length(d);
      // last is not moved here, so the small steps of a slow car add up until they are long enough
      // for a segment.
      if (len < step) continue;
      if (len > 3.f) {  // a teleport: no trace across the jump
        last = at;
        continue;
      }
      GameObject& seg = e.CreateObject("Trace", &world);
      const glm::vec2 mid = (at + last) / 2.f;
      seg.transform().setPosition({mid.x, y + kTraceHeight, mid.y});
      // atan2 takes x first because yaw is measured from +z: a step of (1, 0) gives 90 degrees.
      // The box's long side is its z axis, and the extra 0.02 m makes neighbouring segments
      // overlap.
      seg.transform().setRotation(quatFromYaw(glm::degrees(std::atan2(d.x, d.y))));
      seg.transform().setLocalScale({kTraceWidth, 0.01f, len + 0.02f});
      auto& r = seg.AddComponent<MeshRenderer>();
      r.mesh = box;
      r.materials = {w < 2 ? front : rear};
      ++traceSegments;
      last = at;
    }
  }
  for (int h : run_.hitSteps) {
    // The hit step is used directly as an index, so a run must hold only hit steps below its
    // number of poses.
    const RunPose& p = run_.poses[std::size_t(h)];
    GameObject& marker = e.CreateObject("HitMarker", &world);
    marker.transform().setPosition({p.x, y + 0.05f, p.z});
    marker.transform().setLocalScale({2.4f, 0.05f, 2.4f});  // wider than the car: seen around it
    auto& r = marker.AddComponent<MeshRenderer>();
    r.mesh = disc;
    r.materials = {hit};
    ++hitMarkers;
  }

  GameObject& car = e.CreateObject("ReplayCar", &world);
  if (gm && gm->player) buildCarShell(e, car, *gm->player, nullptr);
  car_.reset(&car);

  // Straight down over the middle of the path, far enough out for all of it at the window's shape,
  // with room for the bars at the top and bottom of the screen.
  glm::vec2 lo{run_.poses.front().x, run_.poses.front().z}, hi = lo;
  for (const RunPose& p : run_.poses) lo = glm::min(lo, {p.x, p.z}), hi = glm::max(hi, {p.x, p.z});
  // The 4 m margin keeps the car in view at the edge of its path and gives a run that never moved
  // a view of some size.
  const glm::vec2 centre = (lo + hi) / 2.f, half = (hi - lo) / 2.f + glm::vec2(4.f);
  GameObject& eye = e.CreateObject("ReplayCamera", &world);
  eye.transform().setPosition({centre.x, y + 60.f, centre.y});
  eye.transform().setEulerAngles({90.f, 0.f, 0.f});
  auto& cam = eye.AddComponent<Camera>();
  cam.orthographic = true;
  const glm::vec2 screen = e.input().screenSize;
  const float aspect = screen.y > 0.f ? std::max(screen.x / screen.y, 0.5f) : 16.f / 9.f;
  // The size is half the view's height, so the half width is divided by the aspect before
  // comparing. A path 20 m wide and 10 m deep has half sizes of 14 and 9; at 16:9 the width needs
  // 7.9, so 9 wins and the size becomes 12.6.
  cam.orthographicSize = std::max(half.y, half.x / aspect) * 1.4f;
  cam.depth = 100.f;  // over the gameplay camera and the rear view
  cam.farClip = 200.f;
}

void ReplayViewer::show(int step) {
  if (frameCount <= 0) return;
  // The clamp lives here, so callers may pass a step before the first pose or past the last one.
  frame = std::clamp(step, 0, frameCount - 1);
  const RunPose& p = run_.poses[std::size_t(frame)];
  shownX = p.x, shownZ = p.z, shownYaw = p.yaw;
  if (GameObject* car = car_.get()) {
    float y = 0.f;
    if (GameManager* gm = GameManager::instance.get(); gm && gm->player) y = gm->player->transform().position().y;
    car->transform().setPosition({p.x, y, p.z});
    car->transform().setRotation(quatFromYaw(p.yaw));
  }
  if (Text* t = frameText.get()) {
    int hitsSoFar = 0;
    // A hit counts from the very frame it happened on.
    for (int h : hitSteps) hitsSoFar += h <= frame ? 1 : 0;
    char buffer[96];
    // Time runs from pose 0, so the total uses frameCount - 1: at 50 steps a second, 101 poses
    // last 2.00 s.
    std::snprintf(buffer, sizeof buffer, "%.2f s / %.2f s   hits %d of %d", double(frame) / RunRecord::kStepRate,
                  double(frameCount - 1) / RunRecord::kStepRate, hitsSoFar, int(hitSteps.size()));
    t->text = buffer;
  }
  if (Text* t = playLabel.get()) t->text = playing ? "PAUSE" : "PLAY";
}

void ReplayViewer::FixedUpdate() {
  if (!open || !playing) return;
  // The last pose stays on screen. playing is cleared before show, because show writes the
  // button's label from it.
  if (frame + 1 >= frameCount) {
    playing = false;
    show(frame);
    return;
  }
  // One pose per fixed step, so playback keeps the recorded speed when the fixed rate equals
  // RunRecord::kStepRate.
  show(frame + 1);
}

void ReplayViewer::TogglePause() {
  if (!open) return;
  // Play from the start again once the end was reached.
  if (!playing && frame + 1 >= frameCount) frame = 0;
  playing = !playing;
  show(frame);
}

void ReplayViewer::Step() {
  if (!open) return;
  playing = false;
  show(frame + 1);
}

void ReplayViewer::StepBack() {
  if (!open) return;
  playing = false;
  show(frame - 1);
}

void ReplayViewer::NextHit() {
  if (!open || hitSteps.empty()) return;
  playing = false;
  // Finds the first hit strictly after the current frame, which needs hitSteps in ascending order.
  // With hits at 40 and 90, frame 40 goes to 90, and frame 90 wraps round to 40.
  auto next = std::upper_bound(hitSteps.begin(), hitSteps.end(), frame);
  show(next == hitSteps.end() ? hitSteps.front() : *next);
}

void ReplayViewer::JumpToFrame(int step) {
  if (!open) return;
  playing = false;
  show(step);
}

void ReplayViewer::Close() {
  if (!open) return;
  // The state is cleared and the scene restored before the object is deactivated, so OnDisable has
  // nothing left to undo.
  open = playing = false;
  openViewer_.reset();
  restoreScene();
  gameObject().SetActive(false);
}

void ReplayViewer::OnDisable() {
  // Only the scene going hides the panel while open (Close hides it after giving the scene back);
  // nothing is to be shown again in a scene that is being torn down.
  open = playing = false;
  if (openViewer_.get() == this) openViewer_.reset();
}

void ReplayViewer::restoreScene() {
  if (world_) {
    // Deactivated first, so that the replay's camera and car are gone at once, whenever Destroy
    // takes effect.
    world_->SetActive(false);
    engine().Destroy(*world_);
    world_.reset();
  }
  car_.reset();
  // The image goes back to its recorded state, which may have been off. The references here and
  // below are tested because an object may have been destroyed while the replay was open.
  for (Covered& c : covered_)
    if (Image* image = c.image.get()) image->setEnabled(c.imageWasOn);
  covered_.clear();
  for (const Ref<GameObject>& o : hidden_)
    if (o) o->SetActive(true);
  hidden_.clear();
  for (const Ref<MeshRenderer>& r : hiddenRenderers_)
    if (r) r->setEnabled(true);
  hiddenRenderers_.clear();
  for (const Ref<BlobShadow>& b : hiddenShadows_)
    if (b) b->setEnabled(true);
  hiddenShadows_.clear();
}

}  // namespace cp
