/*
 * Lets the player drag and resize the on-screen controls and keeps the result in ControlPrefs.
 * Awake records the scene's own places in defaults_, index for index with controls, then lays the
 * saved offsets and scales over them. Open freezes the game and starts editing, Update handles
 * picking and dragging, and OnSizeChanged handles the slider. These edits touch just the live
 * rects until Done turns them back into offsets and stores them. Rects are compared in window
 * pixels with y down, while anchored positions are canvas units with y up, so moves are divided by
 * the canvas scale and flipped.
 */
#include "game/gameplay/TouchLayoutEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Input.h"
#include "game/state/ControlPrefs.h"

namespace cp {

namespace {
// The frame stands this far (canvas units) outside the selected control.
constexpr float kFramePad = 8.f;

glm::vec2 windowSize(Engine& e) { return e.input().screenSize; }
}  // namespace

// The selected and editing properties have empty setters, so a write through reflection is
// ignored.
void TouchLayoutEditor::Reflect(TypeBuilder<TouchLayoutEditor>& t) {
  t.field("controls", &TouchLayoutEditor::controls)
      .field("captions", &TouchLayoutEditor::captions)
      .field("editorPanel", &TouchLayoutEditor::editorPanel)
      .field("selectionFrame", &TouchLayoutEditor::selectionFrame)
      .field("sizeSlider", &TouchLayoutEditor::sizeSlider)
      .field("selectedText", &TouchLayoutEditor::selectedText)
      .field("sizeText", &TouchLayoutEditor::sizeText)
      .field("shortcuts", &TouchLayoutEditor::shortcuts)
      .property<int>(
          "selected", [](const TouchLayoutEditor& e) { return e.selected(); }, [](TouchLayoutEditor&, const int&) {})
      .property<bool>(
          "editing", [](const TouchLayoutEditor& e) { return e.editing(); }, [](TouchLayoutEditor&, const bool&) {})
      .method("Open", &TouchLayoutEditor::Open)
      .method("Done", &TouchLayoutEditor::Done)
      .method("ResetLayout", &TouchLayoutEditor::ResetLayout)
      .method("OnSizeChanged", &TouchLayoutEditor::OnSizeChanged)
      .method("Select", &TouchLayoutEditor::Select);
}

void TouchLayoutEditor::Awake() {
  // The bindings and the steering feel are the player's too: every level starts with the saved ones.
  ControlPrefs::loadBindings();
  ControlPrefs::loadSteering();
  // The defaults must be taken before applySaved moves anything, or the saved offsets would become
  // part of them. An empty reference still gets an entry, which keeps both lists in step.
  defaults_.clear();
  for (const Ref<RectTransform>& r : controls) {
    const RectTransform* rt = r.get();
    defaults_.push_back(rt ? Default{rt->anchoredPosition, rt->sizeDelta} : Default{});
  }
  applySaved();
}

// Places are looked up by object name: renaming a control loses its saved place, and two controls
// of one name would share it.
void TouchLayoutEditor::applySaved() {
  for (int i = 0; i < int(controls.size()); ++i) {
    const RectTransform* rt = controls[std::size_t(i)].get();
    if (!rt) continue;
    const ControlPrefs::TouchPlace p = ControlPrefs::loadTouchPlace(rt->gameObject().name);
    place(i, {p.dx, p.dy}, p.scale);
  }
}

// Works from the default and not from the current rect, so repeated calls do not add up. A default
// x of 100 and width of 120 with offset 10 and scale 1.5 give 110 and 180.
void TouchLayoutEditor::place(int index, glm::vec2 offset, float scale) {
  RectTransform* rt = controls[std::size_t(index)].get();
  if (!rt) return;
  const Default& d = defaults_[std::size_t(index)];
  rt->anchoredPosition = d.position + offset;
  rt->sizeDelta = d.size * scale;
}

// Moves a control back inside its parent's rect (the canvas) when a drag or a size took part
// of it out of the window.
void TouchLayoutEditor::keepInside(int index) {
  RectTransform* rt = controls[std::size_t(index)].get();
  if (!rt) return;
  const glm::vec2 win = windowSize(engine());
  const UiRect r = rectInWindow(*rt, win);
  const GameObject* parent = rt->gameObject().parent();
  const RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  const UiRect area = prt ? rectInWindow(*prt, win) : UiRect{0.f, 0.f, win.x, win.y};
  const float scale = canvasScale(rt->gameObject(), win);
  // Written as a negation so that NaN is turned away along with zero, before the division below.
  if (!(scale > 0.f)) return;
  glm::vec2 shift{0.f};  // window pixels, y down
  // When a control is larger than the area and sticks out on both sides, its left and top edges
  // are the ones brought in.
  if (r.x < area.x) shift.x = area.x - r.x;
  else if (r.x + r.w > area.x + area.w) shift.x = area.x + area.w - (r.x + r.w);
  if (r.y < area.y) shift.y = area.y - r.y;
  else if (r.y + r.h > area.y + area.h) shift.y = area.y + area.h - (r.y + r.h);
  // A right edge 30 pixels outside at canvas scale 2 moves the control 15 units to the left.
  rt->anchoredPosition += glm::vec2(shift.x, -shift.y) / scale;
}

void TouchLayoutEditor::Open() {
  // A second Open would record the frozen time scale of 0 as the one to return to, and Done would
  // then leave the game stopped.
  if (editing_) return;
  editing_ = true;
  dragging_ = false;
  timeScaleBefore_ = engine().time().timeScale;
  engine().time().timeScale = 0.f;
  if (GameObject* s = shortcuts.get(); s && s->activeSelf()) {
    s->SetActive(false);
    // Remembered so that Done does not show shortcuts that were already hidden before editing.
    hidShortcuts_ = true;
  }
  if (GameObject* p = editorPanel.get(); p && !p->activeSelf()) p->SetActive(true);
  // Start on the first control that shows, so the size slider has something to act on.
  selected_ = -1;
  for (int i = 0; i < int(controls.size()) && selected_ < 0; ++i)
    if (const RectTransform* rt = controls[std::size_t(i)].get(); rt && rt->gameObject().activeInHierarchy()) selected_ = i;
  showSelection();
}

void TouchLayoutEditor::Done() {
  if (!editing_) return;
  for (int i = 0; i < int(controls.size()); ++i) {
    const RectTransform* rt = controls[std::size_t(i)].get();
    if (!rt) continue;
    const Default& d = defaults_[std::size_t(i)];
    ControlPrefs::TouchPlace p;
    p.dx = rt->anchoredPosition.x - d.position.x;
    p.dy = rt->anchoredPosition.y - d.position.y;
    // Width alone gives the scale, as place and OnSizeChanged stretch both sides by the same
    // factor. A default without width counts as scale 1.
    p.scale = d.size.x > 0.f ? rt->sizeDelta.x / d.size.x : 1.f;
    // The small margins absorb rounding, so a control put back in its default place has its saved
    // entry reset.
    const bool moved = std::abs(p.dx) > 0.05f || std::abs(p.dy) > 0.05f || std::abs(p.scale - 1.f) > 0.0005f;
    if (moved)
      ControlPrefs::saveTouchPlace(rt->gameObject().name, p);
    else
      ControlPrefs::resetTouchPlace(rt->gameObject().name);
  }
  editing_ = dragging_ = false;
  if (GameObject* p = editorPanel.get(); p && p->activeSelf()) p->SetActive(false);
  if (GameObject* s = shortcuts.get(); s && hidShortcuts_) s->SetActive(true);
  hidShortcuts_ = false;
  // Returns to the earlier scale and not to 1, so a game that was paused when the editor opened
  // stays paused.
  engine().time().timeScale = timeScaleBefore_;
}

// Changes just the live rects; the saved places are reset when Done finds no difference from the
// defaults.
void TouchLayoutEditor::ResetLayout() {
  for (int i = 0; i < int(controls.size()); ++i) place(i, glm::vec2(0.f), 1.f);
  showSelection();
}

// An index out of range or an empty reference clears the selection, and showSelection then hides
// the frame.
void TouchLayoutEditor::Select(int index) {
  selected_ = index >= 0 && index < int(controls.size()) && controls[std::size_t(index)] ? index : -1;
  showSelection();
}

void TouchLayoutEditor::OnSizeChanged() {
  const Slider* s = sizeSlider.get();
  if (!s || selected_ < 0) return;
  RectTransform* rt = controls[std::size_t(selected_)].get();
  if (!rt) return;
  const float scale = std::clamp(s->value(), ControlPrefs::TouchPlace::kScaleMin, ControlPrefs::TouchPlace::kScaleMax);
  // Scaled from the default size, so moving the slider back and forth returns to the same size.
  // Growing can push an edge out of the area, hence the keepInside that follows.
  rt->sizeDelta = defaults_[std::size_t(selected_)].size * scale;
  keepInside(selected_);
  showSelection();
}

int TouchLayoutEditor::controlAt(glm::vec2 point) const {
  const glm::vec2 win = windowSize(engine());
  // The last listed is drawn last: look from the top down.
  for (int i = int(controls.size()) - 1; i >= 0; --i) {
    const RectTransform* rt = controls[std::size_t(i)].get();
    if (rt && rt->gameObject().activeInHierarchy() && rectInWindow(*rt, win).contains(point)) return i;
  }
  return -1;
}

void TouchLayoutEditor::Update() {
  if (!editing_) return;
  const Input& in = engine().input();
  if (in.keyPressed("Escape") || in.buttonPressed(PadButton::B)) {
    Done();
    return;
  }
  const glm::vec2 point = in.pointerPosition();
  if (in.pointerPressedThisFrame()) {
    // The editor's own buttons and slider take their presses.
    const UiHit hit = hitTest(engine(), point, windowSize(engine()));
    // A press on one of the interface's own controls gives -1 and starts no drag; a press on empty
    // space keeps the current selection.
    const int at = hit.control ? -1 : controlAt(point);
    if (at >= 0) {
      selected_ = at;
      dragging_ = true;
      // Starting from the press point makes the first step zero, so the control does not jump to
      // the pointer.
      lastPointer_ = point;
      showSelection();
    }
  }
  if (dragging_ && in.pointerHeld()) {
    RectTransform* rt = controls[std::size_t(selected_)].get();
    const float scale = rt ? canvasScale(rt->gameObject(), windowSize(engine())) : 0.f;
    if (rt && scale > 0.f && point != lastPointer_) {
      // At canvas scale 2 a drag of 20 pixels right and 10 down moves the control by (10, -5)
      // units.
      const glm::vec2 d = (point - lastPointer_) / scale;
      rt->anchoredPosition += glm::vec2(d.x, -d.y);  // window y grows down, canvas y up
      keepInside(selected_);
      showSelection();
    }
    // Updated even when keepInside held the control back, so it follows at once when the pointer
    // turns round.
    lastPointer_ = point;
  } else {
    dragging_ = false;
  }
}

// Brings the frame, slider and texts in line with selected_; callers run it after changing the
// selection or the selected rect.
void TouchLayoutEditor::showSelection() {
  RectTransform* frame = selectionFrame.get();
  const RectTransform* rt = selected_ >= 0 ? controls[std::size_t(selected_)].get() : nullptr;
  if (frame && frame->gameObject().activeSelf() != (rt != nullptr)) frame->gameObject().SetActive(rt != nullptr);
  if (!rt) {
    if (Text* t = selectedText.get()) t->text = "Tap a control to pick it";
    if (Text* t = sizeText.get()) t->text = "";
    return;
  }
  const glm::vec2 win = windowSize(engine());
  const float scale = defaults_[std::size_t(selected_)].size.x > 0.f
                          ? rt->sizeDelta.x / defaults_[std::size_t(selected_)].size.x
                          : 1.f;
  // Setting the slider silently keeps this from calling back into OnSizeChanged, which itself ends
  // here.
  if (Slider* s = sizeSlider.get()) s->setValueWithoutNotify(scale);
  if (Text* t = sizeText.get()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d %%", int(std::lround(scale * 100.f)));
    t->text = buf;
  }
  if (Text* t = selectedText.get()) {
    // A caption list shorter than controls is allowed: a missing or empty caption falls back to
    // the object's name.
    const std::string& c = std::size_t(selected_) < captions.size() ? captions[std::size_t(selected_)] : std::string();
    t->text = c.empty() ? rt->gameObject().name : c;
  }
  if (!frame) return;
  // The frame sits in the panel, anchored at its bottom left corner.
  const GameObject* parent = frame->gameObject().parent();
  const RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  const float cs = canvasScale(frame->gameObject(), win);
  if (!prt || !(cs > 0.f)) return;
  const UiRect area = rectInWindow(*prt, win);
  const UiRect r = rectInWindow(*rt, win);
  frame->anchorMin = frame->anchorMax = glm::vec2(0.f);
  frame->pivot = glm::vec2(0.f);
  // In an 800 by 600 area at the origin with scale 2, a control at (200, 300) of 100 by 50 pixels
  // puts the frame at (92, 117) with size 66 by 41, padding included.
  frame->anchoredPosition = glm::vec2(r.x - area.x, area.y + area.h - (r.y + r.h)) / cs - glm::vec2(kFramePad);
  frame->sizeDelta = glm::vec2(r.w, r.h) / cs + glm::vec2(2.f * kFramePad);
}

}  // namespace cp
