#pragma once
// The UI model: canvases, rect transforms, graphics (Image, Text) and controls (Button, Toggle,
// Slider, ScrollView), plus the layout, the draw list and the hit test the window and the
// automation driver share.
//
// Coordinates. Inside a canvas, rects are in canvas units with y growing up, laid out like this:
// a RectTransform's anchors pick a rect inside its parent's rect (anchorMin, anchorMax, 0..1);
// sizeDelta adds to the anchors' size; the pivot (0..1 inside its own rect) sits at the anchors'
// pivot point plus anchoredPosition. The object's localScale (x, y) scales it and its children
// about the pivot. A root canvas covers the whole window: its size in canvas units is
// window / scale with scale = min(w / ref.x, h / ref.y) (ref = referenceResolution, 1280x720),
// so the reference area always fits and the longer side gets more room. An object whose parent
// has no RectTransform is laid out inside that full canvas.
// Everything the layout functions return is in window pixels, origin top left, y down.
//
// Reserved strips. A shown ReservedArea (the ad banner) claims the window strip along the edge
// it stands on; every root canvas that keeps clear of reserved areas (the default) then lays
// out in the rest of the window (its scale and size computed from that smaller area), so
// nothing of it sits under the banner. The canvas holding a reserved area ignores them.
//
// Draw order: root canvases by sortingOrder, then scene order; inside a canvas, hierarchy order
// (parents before children, children in order). Later items are on top.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"

namespace cp {

struct UiRect {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;  // window pixels, origin top left
  glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

class RectTransform final : public Component {
  CP_TYPE(RectTransform, Component)
 public:
  static void Reflect(TypeBuilder<RectTransform>& t);
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.f};
  glm::vec2 sizeDelta{100.f};
};

class Canvas final : public Behaviour {
  CP_TYPE(Canvas, Behaviour)
 public:
  static void Reflect(TypeBuilder<Canvas>& t);
  glm::vec2 referenceResolution{1280.f, 720.f};
  int sortingOrder = 0;  // higher draws on top
  bool keepClearOfReserved = true;  // lay out beside shown ReservedAreas (see the top of this file)
};

// Marks its object's rect as a strip of the window other canvases keep clear of while it is
// shown: the strip runs along the window edge the rect is nearest to and is as deep as the rect
// reaches in from that edge. Put it only on a canvas that does not keep clear itself.
class ReservedArea final : public Behaviour {
  CP_TYPE(ReservedArea, Behaviour)
 public:
  static void Reflect(TypeBuilder<ReservedArea>&) {}
  void OnEnable() override;
  void OnDisable() override;
  // The shown reserved areas of `engine`, in the order they were shown.
  static std::vector<ReservedArea*> shown(const Engine& engine);
};

enum class FillMethod { None, Horizontal, Radial360 };
enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Image final : public Behaviour {
  CP_TYPE(Image, Behaviour)
 public:
  static void Reflect(TypeBuilder<Image>& t);
  std::shared_ptr<Sprite> sprite;  // none: a flat rectangle of `color`
  glm::vec4 color{1.f};
  float fillAmount = 1.f;          // 0..1 of the fill method (Horizontal fills from the left, Radial360 clockwise from the top)
  FillMethod fillMethod = FillMethod::None;
  bool raycastTarget = true;
  bool preserveAspect = false;
};

class Text final : public Behaviour {
  CP_TYPE(Text, Behaviour)
 public:
  static void Reflect(TypeBuilder<Text>& t);
  std::string text;
  // When not empty the renderer draws this instead of `text` (a counter counting up to `text`);
  // every reader of the label (layout, the driver, the game) still sees `text`.
  std::string drawnText;
  // A text being typed out letter by letter: while `text` is a prefix of this, the renderer
  // breaks its lines where this whole text's lines break, so a word that will not fit on a line
  // starts on the next from its first letter instead of jumping there as it grows.
  std::string layoutText;
  int fontSize = 24;  // canvas units (multiply by UiDrawItem::scale for pixels)
  glm::vec4 color{0.f, 0.f, 0.f, 1.f};
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool bold = false;
  bool raycastTarget = false;  // labels let clicks through to what is under them
};

// What Button, Toggle and Slider share: the interactable flag and the colour tint of the target
// graphic (normal, pressed while held, disabled when not interactable).
class Selectable : public Behaviour {
  CP_TYPE(Selectable, Behaviour)
 public:
  static void Reflect(TypeBuilder<Selectable>& t);
  bool interactable = true;
  glm::vec4 normalColor{1.f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Ref<Image> targetGraphic;  // none: the Image on the same object

  // Held down by the pointer (and the pointer still over it).
  bool pressed() const { return pressed_; }
  void setPressed(bool p) { pressed_ = p; }
  // The tint the target graphic gets now.
  glm::vec4 currentTint() const;
  Image* tintedGraphic() const;

 private:
  bool pressed_ = false;
};

class Button final : public Selectable {
  CP_TYPE(Button, Selectable)
 public:
  static void Reflect(TypeBuilder<Button>& t);
  BindingList onClick;
};

class Toggle final : public Selectable {
  CP_TYPE(Toggle, Selectable)
 public:
  static void Reflect(TypeBuilder<Toggle>& t);
  BindingList onValueChanged;  // runs after isOn changed
  Ref<GameObject> graphic;     // shown exactly while on

  bool isOn() const { return isOn_; }
  // Runs onValueChanged when the value changes (also from code, as players expect of a toggle).
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void OnEnable() override { syncGraphic(); }

 private:
  void syncGraphic();
  bool isOn_ = true;
};

// Where the slider's minimum is: LeftToRight puts it at the left end, TopToBottom at the top.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable {
  CP_TYPE(Slider, Selectable)
 public:
  static void Reflect(TypeBuilder<Slider>& t);
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  BindingList onValueChanged;  // runs after value changed
  Ref<RectTransform> fillRect;    // stretched from the minimum's end to the value
  Ref<RectTransform> handleRect;  // placed at the value, along the slider's direction

  float value() const { return value_; }
  float normalizedValue() const;
  bool vertical() const { return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom; }
  // 0..1 of the way from the minimum's end for a window point (pixels) over a rect of the slider.
  float normalizedAt(glm::vec2 point, const UiRect& rect) const;
  // Clamps (and rounds for wholeNumbers), moves the fill and handle, runs onValueChanged when it changed.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void OnEnable() override;

 private:
  void syncVisuals();
  float constrain(float v) const;
  float value_ = 0.f;
};

class ScrollView final : public Behaviour {
  CP_TYPE(ScrollView, Behaviour)
 public:
  static void Reflect(TypeBuilder<ScrollView>& t);
  bool scrollEnabled = true;
  Ref<RectTransform> content;  // moved by drags, kept covering this object's rect (the viewport)
  bool horizontal = false;
  bool vertical = true;
  glm::vec2 normalizedPosition{0.f, 1.f};  // 0..1 per axis; (0, 1) = left, top. Updated by scrolling.
};

// Clips the graphics of its children (and descendants) to its own rect.
class Mask final : public Behaviour {
  CP_TYPE(Mask, Behaviour)
 public:
  static void Reflect(TypeBuilder<Mask>& t);
  bool showMaskGraphic = true;  // false: the mask's own Image is not drawn (it still takes clicks)
};

// ---- Layout and drawing ----


// The object's rect in window pixels.
UiRect rectInWindow(const RectTransform& rt, glm::vec2 windowSize);
// The part of the window a keep-clear canvas lays out in: the window less the shown reserved
// strips (window pixels).
UiRect safeArea(const Engine& engine, glm::vec2 windowSize);
// Pixels per canvas unit for the canvas the object is on.
float canvasScale(const GameObject& object, glm::vec2 windowSize);

// One thing to draw. Exactly one of image / text is set.
struct UiDrawItem {
  const Image* image = nullptr;
  const Text* text = nullptr;
  UiRect rect;         // where it goes
  UiRect clip;         // draw only inside this (enclosing masks; the whole window when none)
  glm::vec4 color{1.f};  // final colour: the graphic's colour times its control's tint
  float scale = 1.f;   // pixels per canvas unit (font sizes are in canvas units)
};

// Every visible graphic (active in hierarchy, enabled, on an enabled canvas), in draw order.
std::vector<UiDrawItem> collectUi(Engine& engine, glm::vec2 windowSize);
// The same into `into.items`; the list keeps the walk's working storage between calls, so a
// renderer's steady frame allocates nothing.
struct UiDrawList {
  std::vector<UiDrawItem> items;
  std::vector<Component*> components;
  std::vector<const Canvas*> roots;
  std::vector<std::pair<const Image*, std::size_t>> imageItems;
  std::vector<const Selectable*> selectables;
};
void collectUi(Engine& engine, glm::vec2 windowSize, UiDrawList& into);

// ---- Hit test ----

struct UiHit {
  Behaviour* graphic = nullptr;  // the topmost raycast-target Image or Text under the point
  Behaviour* control = nullptr;  // the nearest enabled Button, Toggle, Slider or ScrollView on it or above it
  explicit operator bool() const { return graphic != nullptr; }
};
UiHit hitTest(Engine& engine, glm::vec2 point, glm::vec2 windowSize);
bool isPointerOverUi(Engine& engine, glm::vec2 point, glm::vec2 windowSize);
// At the input's pointer, in the input's screen size.
bool isPointerOverUi(Engine& engine);

// ---- Input routing ----

// Routes the pointer to the controls each frame (register with Engine::addSystem):
// press and release over the same Button = click (onClick), over the same Toggle = flip;
// a Slider follows the pointer along its direction while held; a ScrollView (or a control inside one, once the
// pointer moved a few pixels) scrolls its content while dragged. Every other finger on a touch
// screen presses and holds a Button of its own (the pedals and the steering arrows at once) and
// clicks it when lifted over it.
class UiSystem final : public System {
 public:
  void frameStart(Engine& engine) override;

 private:
  void press(Engine& engine, glm::vec2 point, glm::vec2 windowSize);
  void drag(Engine& engine, glm::vec2 point, glm::vec2 windowSize);
  void release(Engine& engine, glm::vec2 point, glm::vec2 windowSize);
  void routeOtherFingers(Engine& engine, glm::vec2 windowSize);
  Ref<Behaviour> target_;        // the control pressed
  std::map<int, Ref<Button>> fingerButtons_;  // finger id -> the Button it holds (not the pointer's)
  Ref<ScrollView> scrolling_;    // the scroll view taking the drag
  glm::vec2 pressPoint_{0.f};
  glm::vec2 lastPoint_{0.f};
};

// Clicks `control` as a press and release at its rect's centre would (window size from the
// input). False with `error` when it is hidden, not interactable, covered by another raycast
// target ("covered by /Path/Of/Other") or not a control.
bool clickControl(Engine& engine, GameObject& control, std::string& error);

// Runs a list of bindings on behalf of `owner` (a binding without a target calls on the owner);
// each failure is one error line in the log.
void runBindings(Engine& engine, const BindingList& bindings, GameObject& owner);

}  // namespace cp

CP_ENUM_NAMES(cp::FillMethod, "None", "Horizontal", "Radial360")
CP_ENUM_NAMES(cp::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
CP_ENUM_NAMES(cp::TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")
