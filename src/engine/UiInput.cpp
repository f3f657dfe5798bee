// Routing the pointer to UI controls: clicks, toggles, slider drags and scrolling.
#include <algorithm>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/UI.h"

namespace cp {
namespace {

// How far (pixels) a press on a button inside a scroll view may move before it becomes a scroll.
constexpr float kDragThreshold = 10.f;

// Maps a window point to a value in the slider's range: with minValue 10, maxValue 20 and a
// normalized position of 0.25 it gives 12.5. Without a RectTransform it answers the current value,
// so passing the result to setValue asks for no change.
float sliderValueAt(const Slider& s, glm::vec2 point, glm::vec2 window) {
  const RectTransform* rt = s.GetComponent<RectTransform>();
  if (!rt) return s.value();
  return s.minValue + s.normalizedAt(point, rectInWindow(*rt, window)) * (s.maxValue - s.minValue);
}

// Keeps the content covering the viewport on each scrolling axis (a smaller content sticks to
// the left / top) and reports where it stands.
void clampContent(ScrollView& v, RectTransform& content, glm::vec2 window) {
  const RectTransform* viewRt = v.GetComponent<RectTransform>();
  if (!viewRt) return;
  UiRect view = rectInWindow(*viewRt, window), c = rectInWindow(content, window);
  float scale = canvasScale(v.gameObject(), window);
  // The scale comes out as 0 for a window without area, and both axes below divide by it.
  if (scale <= 0.f) return;
  // The early return also keeps clamp's lower bound from passing its upper one. Content 300 long
  // in a viewport of 100 starting at 50 may start anywhere from -150 (ends aligned) to 50 (starts
  // aligned), so 80 becomes 50.
  auto fit = [](float pos, float len, float viewPos, float viewLen) {
    if (len <= viewLen) return viewPos;
    return std::clamp(pos, viewPos + viewLen - len, viewPos);
  };
  if (v.horizontal) {
    float target = fit(c.x, c.w, view.x, view.w);
    content.anchoredPosition.x += (target - c.x) / scale;
    // Runs from 0 with the left edges aligned to 1 with the right edges aligned; content that fits
    // stays at 0, which also avoids dividing by zero. Below, the y value is flipped, so 1 is the
    // top.
    v.normalizedPosition.x = c.w > view.w ? (view.x - target) / (c.w - view.w) : 0.f;
  }
  if (v.vertical) {
    float target = fit(c.y, c.h, view.y, view.h);
    content.anchoredPosition.y -= (target - c.y) / scale;  // canvas y grows up
    v.normalizedPosition.y = c.h > view.h ? 1.f - (view.y - target) / (c.h - view.h) : 1.f;
  }
}

// The delta is in window pixels with y down, while anchoredPosition is in canvas units with y up,
// hence the division and the minus on y. The move is applied unchecked and clampContent then pulls
// it back into range.
void scrollBy(ScrollView& v, glm::vec2 deltaPixels, glm::vec2 window) {
  RectTransform* content = v.content.get();
  if (!content || !v.scrollEnabled) return;
  float scale = canvasScale(v.gameObject(), window);
  if (scale <= 0.f) return;
  if (v.horizontal) content->anchoredPosition.x += deltaPixels.x / scale;
  if (v.vertical) content->anchoredPosition.y -= deltaPixels.y / scale;
  clampContent(v, *content, window);
}

// Starts at the parent and takes the nearest match. A view that is disabled or has scrollEnabled
// off is passed over, so an outer one can still take the drag.
ScrollView* scrollViewAbove(const GameObject& o) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    for (ScrollView* v : p->GetComponents<ScrollView>())
      if (v->enabled() && v->scrollEnabled) return v;
  return nullptr;
}

bool usable(const Selectable& s) { return s.interactable && s.isActiveAndEnabled(); }

// What a completed press (down and up on the control) does.
void activate(Selectable& s, glm::vec2 point, glm::vec2 window) {
  if (auto* b = dynamic_cast<Button*>(&s)) {
    runBindings(b->engine(), b->onClick, b->gameObject());
  } else if (auto* t = dynamic_cast<Toggle*>(&s)) {
    t->setIsOn(!t->isOn());
  } else if (auto* sl = dynamic_cast<Slider*>(&s)) {
    // Pointer presses don't reach this branch, because release returns early for sliders;
    // clickControl does, and sets the value found at the control's centre.
    sl->setValue(sliderValueAt(*sl, point, window));
  }
}

bool onShownCanvas(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (const Canvas* c = p->GetComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

}  // namespace

void runBindings(Engine& engine, const BindingList& bindings, GameObject& owner) {
  // A handler may change the list (or the owner); run a copy.
  BindingList copy = bindings;
  for (const Binding& b : copy) {
    // A binding without a target acts on the owner, and one without an argument passes an empty
    // Value. A failed call is logged and the remaining bindings still run.
    GameObject& target = b.target ? *b.target : owner;
    std::string error;
    if (!engine.callMethod(target, b.method, b.arg ? *b.arg : Value(), error))
      Log::error("UI action " + b.method + " on " + target.path() + " failed: " + error);
  }
}

void UiSystem::frameStart(Engine& engine) {
  Input& in = engine.input();
  glm::vec2 window = in.screenSize, point = in.pointerPosition();
  // The order matters: a tap that begins and ends within one frame runs press, drag and release in
  // turn, and on the last frame drag applies the final movement before release clears the state.
  if (in.pointerPressedThisFrame()) press(engine, point, window);
  if (in.pointerHeld() || in.pointerReleasedThisFrame()) drag(engine, point, window);
  if (in.pointerReleasedThisFrame()) release(engine, point, window);
  routeOtherFingers(engine, window);
}

void UiSystem::routeOtherFingers(Engine& engine, glm::vec2 window) {
  const Input& in = engine.input();
  for (const Touch& t : in.touches()) {
    auto held = fingerButtons_.find(t.fingerId);
    if (t.phase == TouchPhase::Began) {
      // The pointer's own finger already goes through press, drag and release; handling it here
      // too would activate its button twice. The other fingers work Buttons only, not toggles,
      // sliders or scrolling.
      if (t.fingerId == in.pointerFinger()) continue;
      auto* b = dynamic_cast<Button*>(hitTest(engine, t.position, window).control);
      if (!b || !usable(*b)) continue;
      b->setPressed(true);
      fingerButtons_[t.fingerId].reset(b);
      continue;
    }
    if (held == fingerButtons_.end()) continue;
    Button* b = held->second.get();
    const bool over = b && usable(*b) && hitTest(engine, t.position, window).control == b;
    if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
      if (b) b->setPressed(over);
      continue;
    }
    if (b) b->setPressed(false);
    // Erasing invalidates held, so b and over are worked out first. The entry is gone before
    // activate runs any handlers, and a touch that finishes in a phase other than Ended lets go
    // without a click.
    fingerButtons_.erase(held);
    if (b && over && t.phase == TouchPhase::Ended) activate(*b, t.position, window);
  }
  // Fingers gone without an end (a new input frame dropped them) let go of their buttons.
  for (auto it = fingerButtons_.begin(); it != fingerButtons_.end();) {
    const bool present = std::any_of(in.touches().begin(), in.touches().end(), [&](const Touch& t) { return t.fingerId == it->first; });
    if (present) {
      ++it;
      continue;
    }
    if (Button* b = it->second.get()) b->setPressed(false);
    it = fingerButtons_.erase(it);
  }
}

void UiSystem::press(Engine& engine, glm::vec2 point, glm::vec2 window) {
  if (auto* s = dynamic_cast<Selectable*>(target_.get())) s->setPressed(false);
  target_.reset();
  scrolling_.reset();
  pressPoint_ = lastPoint_ = point;
  UiHit hit = hitTest(engine, point, window);
  if (auto* v = dynamic_cast<ScrollView*>(hit.control)) {
    // A press that lands on the view itself ends here even when scrolling is off, leaving no
    // target for drag or release.
    if (v->scrollEnabled) scrolling_.reset(v);
    return;
  }
  auto* s = dynamic_cast<Selectable*>(hit.control);
  if (!s) return;
  // Remembered before the usable check, so a drag that starts on a non-interactable button can
  // still turn into a scroll.
  target_.reset(s);
  if (!usable(*s)) return;
  s->setPressed(true);
  if (auto* sl = dynamic_cast<Slider*>(s)) sl->setValue(sliderValueAt(*sl, point, window));
}

void UiSystem::drag(Engine& engine, glm::vec2 point, glm::vec2 window) {
  if (ScrollView* v = scrolling_.get()) {
    scrollBy(*v, point - lastPoint_, window);
    lastPoint_ = point;
    return;
  }
  auto* s = dynamic_cast<Selectable*>(target_.get());
  if (!s) return;
  if (auto* sl = dynamic_cast<Slider*>(s)) {
    // A slider held still is not written again, so a value set from elsewhere during the hold
    // survives until the pointer moves.
    if (usable(*sl) && point != lastPoint_) sl->setValue(sliderValueAt(*sl, point, window));
    lastPoint_ = point;
    return;
  }
  // Measured from the press point, not from the last frame, so slow drags add up. A move of (6, 8)
  // is exactly 10 and stays a press; (6, 9) is about 10.8 and scrolls.
  if (glm::length(point - pressPoint_) > kDragThreshold) {
    if (ScrollView* v = scrollViewAbove(s->gameObject())) {  // the press turns into a scroll
      s->setPressed(false);
      target_.reset();
      scrolling_.reset(v);
      // Uses the whole distance since the press, so the content catches up with the pointer
      // instead of lagging by the threshold.
      scrollBy(*v, point - pressPoint_, window);
      lastPoint_ = point;
      return;
    }
  }
  lastPoint_ = point;
  // Sliding off the control shows it released, and sliding back presses it again, since the target
  // is kept until release.
  s->setPressed(usable(*s) && hitTest(engine, point, window).control == s);
}

void UiSystem::release(Engine& engine, glm::vec2 point, glm::vec2 window) {
  auto* s = dynamic_cast<Selectable*>(target_.get());
  // Cleared before activate, so handlers run with no press in progress; s still holds the control
  // for the rest of this call.
  target_.reset();
  scrolling_.reset();
  if (!s) return;
  s->setPressed(false);
  if (dynamic_cast<Slider*>(s)) return;  // a slider acts while dragged
  if (usable(*s) && hitTest(engine, point, window).control == s) activate(*s, point, window);
}

// Clicks a control without the pointer, but only if a user could: the checks run from the control
// itself out to what lies over its centre, and the first that fails sets error. It calls activate
// directly, so the pressed state and any press in progress stay untouched.
bool clickControl(Engine& engine, GameObject& control, std::string& error) {
  const std::string path = control.path();
  auto* s = control.GetComponent<Selectable>();
  if (!s) {
    error = path + " has no Button, Toggle or Slider";
    return false;
  }
  if (!control.activeInHierarchy() || !onShownCanvas(control)) {
    error = path + " is hidden";
    return false;
  }
  if (!s->enabled()) {
    error = path + ": its " + s->type().name + " is disabled";
    return false;
  }
  if (!s->interactable) {
    error = path + " is not interactable";
    return false;
  }
  const RectTransform* rt = control.GetComponent<RectTransform>();
  if (!rt) {
    error = path + " has no RectTransform";
    return false;
  }
  glm::vec2 window = engine.input().screenSize;
  glm::vec2 centre = rectInWindow(*rt, window).center();
  if (!UiRect{0.f, 0.f, window.x, window.y}.contains(centre)) {
    error = path + " is outside the window";
    return false;
  }
  UiHit hit = hitTest(engine, centre, window);
  // Another control on top counts as covering, even when it is a child of this one. A hit without
  // a graphic means nothing at that point takes rays.
  if (hit.control != s) {
    if (!hit.graphic)
      error = path + " has nothing that takes clicks at its centre";
    else
      error = path + " is covered by " + hit.graphic->gameObject().path();
    return false;
  }
  activate(*s, centre, window);
  return true;
}

}  // namespace cp
