// The UI components: their reflected fields and the value logic of Toggle and Slider.
// Layout and hit test: UiLayout.cpp. Pointer routing and clicks: UiInput.cpp.
#include "engine/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineTypes.h"
#include "engine/Scene.h"

namespace cp {
namespace {

// Values set while a scene is being built are stored quietly; once it runs, changes notify
// (the driver and game code expect a toggle flipped from code to run its handlers).
bool notifies(const Component& c) {
  const Scene* s = c.gameObject().scene();
  return s && s->live;
}

}  // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.field("referenceResolution", &Canvas::referenceResolution)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("keepClearOfReserved", &Canvas::keepClearOfReserved);
}

namespace {
// Shown reserved areas of every engine (tests run several); a handful at most.
std::vector<Ref<ReservedArea>>& shownAreas() {
  static std::vector<Ref<ReservedArea>> areas;
  return areas;
}
void forget(const ReservedArea* a) {
  auto& v = shownAreas();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Ref<ReservedArea>& r) { return !r || r.get() == a; }), v.end());
}
}  // namespace

void ReservedArea::OnEnable() {
  forget(this);
  shownAreas().emplace_back(this);
}

void ReservedArea::OnDisable() { forget(this); }

std::vector<ReservedArea*> ReservedArea::shown(const Engine& engine) {
  std::vector<ReservedArea*> out;
  for (const Ref<ReservedArea>& r : shownAreas())
    if (ReservedArea* a = r.get(); a && &a->engine() == &engine && a->isActiveAndEnabled()) out.push_back(a);
  return out;
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillAmount", &Image::fillAmount)
      .field("fillMethod", &Image::fillMethod)
      .field("raycastTarget", &Image::raycastTarget)
      .field("preserveAspect", &Image::preserveAspect);
}

void Text::Reflect(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .field("raycastTarget", &Text::raycastTarget);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.field("interactable", &Selectable::interactable)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor)
      .field("targetGraphic", &Selectable::targetGraphic);
}

Image* Selectable::tintedGraphic() const {
  if (Image* img = targetGraphic.get()) return img;
  return GetComponent<Image>();
}

glm::vec4 Selectable::currentTint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::Reflect(TypeBuilder<Button>& t) { t.field("onClick", &Button::onClick); }

// isOn comes before the bindings so that copying a toggle sets the value while it has no
// handlers yet.
void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.property<bool>(
       "isOn", [](const Toggle& x) { return x.isOn(); },
       [](Toggle& x, const bool& on) { notifies(x) ? x.setIsOn(on) : x.setIsOnWithoutNotify(on); })
      .field("onValueChanged", &Toggle::onValueChanged)
      .field("graphic", &Toggle::graphic);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  syncGraphic();
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  setIsOnWithoutNotify(on);
  runBindings(engine(), onValueChanged, gameObject());
}

void Toggle::syncGraphic() {
  if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn_) g->SetActive(isOn_);
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.field("direction", &Slider::direction)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .property<float>(
          "value", [](const Slider& x) { return x.value(); },
          [](Slider& x, const float& v) { notifies(x) ? x.setValue(v) : x.setValueWithoutNotify(v); })
      .field("onValueChanged", &Slider::onValueChanged)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect);
}

float Slider::constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setValueWithoutNotify(float v) {
  // Kept as given while the scene is built: the range may arrive later.
  value_ = notifies(*this) ? constrain(v) : v;
  syncVisuals();
}

void Slider::setValue(float v) {
  float before = value_;
  value_ = constrain(v);
  syncVisuals();
  if (value_ != before) runBindings(engine(), onValueChanged, gameObject());
}

void Slider::OnEnable() {
  value_ = constrain(value_);
  syncVisuals();
}

float Slider::normalizedAt(glm::vec2 point, const UiRect& r) const {
  // Window y grows down.
  float t = 0.f;
  switch (direction) {
    case SliderDirection::LeftToRight: t = r.w > 0.f ? (point.x - r.x) / r.w : 0.f; break;
    case SliderDirection::RightToLeft: t = r.w > 0.f ? (r.x + r.w - point.x) / r.w : 0.f; break;
    case SliderDirection::TopToBottom: t = r.h > 0.f ? (point.y - r.y) / r.h : 0.f; break;
    case SliderDirection::BottomToTop: t = r.h > 0.f ? (r.y + r.h - point.y) / r.h : 0.f; break;
  }
  return std::clamp(t, 0.f, 1.f);
}

void Slider::syncVisuals() {
  const float t = normalizedValue();
  // Along the slider's axis in anchor space (y up): where the minimum is and where the value is.
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical() ? 1 : 0;
  const float at = reversed ? 1.f - t : t;
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin[axis] = reversed ? at : 0.f;
    fill->anchorMax[axis] = reversed ? 1.f : at;
  }
  if (RectTransform* handle = handleRect.get()) handle->anchorMin[axis] = handle->anchorMax[axis] = at;
}

void ScrollView::Reflect(TypeBuilder<ScrollView>& t) {
  t.field("scrollEnabled", &ScrollView::scrollEnabled)
      .field("content", &ScrollView::content)
      .field("horizontal", &ScrollView::horizontal)
      .field("vertical", &ScrollView::vertical)
      .field("normalizedPosition", &ScrollView::normalizedPosition);
}

void Mask::Reflect(TypeBuilder<Mask>& t) { t.field("showMaskGraphic", &Mask::showMaskGraphic); }

void registerUiTypes() {
  auto& r = Registry::get();
  r.add<RectTransform>();
  r.add<Canvas>();
  r.add<Image>();
  r.add<Text>();
  r.add<Selectable>();  // before the controls: they name it as their base
  r.add<Button>();
  r.add<Toggle>();
  r.add<Slider>();
  r.add<ScrollView>();
  r.add<Mask>();
  r.add<ReservedArea>();
}

}  // namespace cp
