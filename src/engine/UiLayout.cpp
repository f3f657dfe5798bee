// Layout of rect transforms, the draw list and the hit test.
#include <algorithm>
#include <unordered_map>

#include "engine/Input.h"
#include "engine/UI.h"

namespace cp {
namespace {

// An axis-aligned box in canvas units, y up.
struct Box {
  glm::vec2 min{0.f}, size{0.f};
};

// Scale then offset, per axis: how a rect's own coordinates map onto the canvas.
struct Frame {
  glm::vec2 scale{1.f}, offset{0.f};
  glm::vec2 apply(glm::vec2 p) const { return p * scale + offset; }
  // This frame after `inner` (inner first).
  Frame after(const Frame& inner) const { return {inner.scale * scale, inner.offset * scale + offset}; }
};

Frame scaleAbout(glm::vec2 point, glm::vec2 s) { return {s, point - point * s}; }

struct Placement {
  Box box;      // in the parent's coordinates
  Frame frame;  // this rect's coordinates (box included) -> canvas
};

RectTransform* parentRect(const GameObject& o) { return o.parent() ? o.parent()->GetComponent<RectTransform>() : nullptr; }

const Canvas* rootCanvasOf(const GameObject& o) {
  const Canvas* top = nullptr;
  for (const GameObject* p = &o; p; p = p->parent())
    if (const Canvas* c = p->GetComponent<Canvas>()) top = c;
  return top;
}

// Where a root canvas lays out: the window (or its safe area), in pixels, and its scale.
struct CanvasArea {
  UiRect pixels;
  float scale = 1.f;  // pixels per canvas unit
  glm::vec2 size() const { return scale > 0.f ? glm::vec2(pixels.w, pixels.h) / scale : glm::vec2(0.f); }
};

CanvasArea areaFor(const Canvas* canvas, glm::vec2 window) {
  CanvasArea a;
  a.pixels = canvas && canvas->keepClearOfReserved ? safeArea(canvas->engine(), window) : UiRect{0.f, 0.f, window.x, window.y};
  glm::vec2 ref = canvas ? canvas->referenceResolution : glm::vec2(1280.f, 720.f);
  a.scale = ref.x <= 0.f || ref.y <= 0.f ? 1.f : std::max(0.f, std::min(a.pixels.w / ref.x, a.pixels.h / ref.y));
  return a;
}

// Where `rt` goes inside its parent, given the parent's placement (null: the full canvas).
Placement place(const RectTransform& rt, const Placement* parent, glm::vec2 canvasSize) {
  Placement out;
  if (!parent) {
    Box full{glm::vec2(0.f), canvasSize};
    if (rt.GetComponent<Canvas>()) {  // a root canvas is the window, whatever its fields say
      out.box = full;
      return out;
    }
    Placement root{full, Frame{}};
    return place(rt, &root, canvasSize);
  }
  const Box& p = parent->box;
  glm::vec2 a0 = p.min + rt.anchorMin * p.size, a1 = p.min + rt.anchorMax * p.size;
  glm::vec2 size = (a1 - a0) + rt.sizeDelta;
  glm::vec2 pivotAt = a0 + (a1 - a0) * rt.pivot + rt.anchoredPosition;
  out.box = {pivotAt - rt.pivot * size, size};
  glm::vec3 s = rt.transform().localScale();
  out.frame = parent->frame.after(scaleAbout(pivotAt, glm::vec2(s.x, s.y)));
  return out;
}

Placement placeFromRoot(const RectTransform& rt, glm::vec2 canvasSize) {
  if (RectTransform* p = parentRect(rt.gameObject())) {
    Placement pp = placeFromRoot(*p, canvasSize);
    return place(rt, &pp, canvasSize);
  }
  return place(rt, nullptr, canvasSize);
}

UiRect toWindow(const Placement& pl, const CanvasArea& area) {
  glm::vec2 a = pl.frame.apply(pl.box.min), b = pl.frame.apply(pl.box.min + pl.box.size);
  glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  const float scale = area.scale, bottom = area.pixels.y + area.pixels.h;
  return {area.pixels.x + lo.x * scale, bottom - hi.y * scale, (hi.x - lo.x) * scale, (hi.y - lo.y) * scale};
}

UiRect intersect(const UiRect& a, const UiRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

template <class T>
T* enabledComponent(const GameObject& o) {
  for (const auto& comp : o.components())
    if (auto* c = dynamic_cast<T*>(comp.get()); c && c->enabled()) return c;
  return nullptr;
}

// How much smaller a held-down control draws.
constexpr float kPressedScale = 0.94f;

// Walks one canvas hierarchy in draw order.
struct Collector {
  CanvasArea area;
  bool withHiddenMaskGraphics = false;  // the hit test still sees them
  std::vector<UiDrawItem>& items;
  std::vector<std::pair<const Image*, std::size_t>>& imageItems;  // this canvas's images
  std::vector<const Selectable*>& selectables;

  void visit(const GameObject& o, const Placement* parent, const UiRect& clip) {
    if (!o.activeInHierarchy()) return;
    if (const Canvas* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    Placement pl;
    UiRect rect;
    if (rt) {
      pl = place(*rt, parent, area.size());
      // A control held down draws a little smaller, with its content, and springs back when let
      // go. Drawing only: the hit test keeps the rect the pointer pressed.
      if (!withHiddenMaskGraphics)
        if (const Selectable* s = enabledComponent<Selectable>(o); s && s->pressed() && s->interactable)
          pl.frame = pl.frame.after(scaleAbout(pl.box.min + pl.box.size * 0.5f, glm::vec2(kPressedScale)));
      rect = toWindow(pl, area);
    }
    const Mask* mask = rt ? enabledComponent<Mask>(o) : nullptr;
    for (const auto& comp : o.components()) {
      auto* b = dynamic_cast<const Behaviour*>(comp.get());
      if (!b || !b->enabled()) continue;
      if (auto* sel = dynamic_cast<const Selectable*>(b)) selectables.push_back(sel);
      if (!rt) continue;
      if (auto* img = dynamic_cast<const Image*>(b)) {
        if (mask && !mask->showMaskGraphic && !withHiddenMaskGraphics) continue;
        imageItems.emplace_back(img, items.size());
        items.push_back({img, nullptr, rect, clip, img->color, area.scale});
      } else if (auto* txt = dynamic_cast<const Text*>(b)) {
        items.push_back({nullptr, txt, rect, clip, txt->color, area.scale});
      }
    }
    UiRect childClip = mask ? intersect(clip, rect) : clip;
    for (const GameObject* child : o.children()) visit(*child, rt ? &pl : nullptr, childClip);
  }

  void applyTints() {
    for (const Selectable* s : selectables) {
      const Image* tinted = s->tintedGraphic();
      for (const auto& [img, index] : imageItems)
        if (img == tinted) {
          items[index].color *= s->currentTint();
          break;
        }
    }
  }
};

void collect(Engine& engine, glm::vec2 window, bool withHiddenMaskGraphics, UiDrawList& into) {
  into.items.clear();
  engine.FindActiveComponents(into.components);
  into.roots.clear();
  for (Component* comp : into.components)
    if (comp->type().isA(Canvas::StaticType()))
      if (const auto* c = static_cast<const Canvas*>(comp); rootCanvasOf(c->gameObject()) == c) into.roots.push_back(c);
  // By sorting order, then creation (an insertion sort: a handful of canvases, no buffer).
  auto before = [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->sequence() < b->sequence();
  };
  for (std::size_t i = 1; i < into.roots.size(); ++i)
    for (std::size_t j = i; j > 0 && before(into.roots[j], into.roots[j - 1]); --j) std::swap(into.roots[j], into.roots[j - 1]);
  UiRect whole{0.f, 0.f, window.x, window.y};
  for (const Canvas* c : into.roots) {
    into.imageItems.clear();
    into.selectables.clear();
    Collector col{areaFor(c, window), withHiddenMaskGraphics, into.items, into.imageItems, into.selectables};
    col.visit(c->gameObject(), nullptr, whole);
    col.applyTints();
  }
}

std::vector<UiDrawItem> collect(Engine& engine, glm::vec2 window, bool withHiddenMaskGraphics) {
  UiDrawList list;
  collect(engine, window, withHiddenMaskGraphics, list);
  return std::move(list.items);
}

bool takesRays(const UiDrawItem& item) { return item.image ? item.image->raycastTarget : item.text->raycastTarget; }

Behaviour* controlAt(const GameObject& start) {
  for (const GameObject* o = &start; o; o = o->parent()) {
    if (Selectable* s = enabledComponent<Selectable>(*o)) return s;
    if (ScrollView* v = enabledComponent<ScrollView>(*o)) return v;
  }
  return nullptr;
}

}  // namespace

float canvasScale(const GameObject& object, glm::vec2 windowSize) { return areaFor(rootCanvasOf(object), windowSize).scale; }

UiRect rectInWindow(const RectTransform& rt, glm::vec2 windowSize) {
  const CanvasArea area = areaFor(rootCanvasOf(rt.gameObject()), windowSize);
  return toWindow(placeFromRoot(rt, area.size()), area);
}

UiRect safeArea(const Engine& engine, glm::vec2 window) {
  float top = 0.f, bottom = window.y, left = 0.f, right = window.x;
  for (const ReservedArea* a : ReservedArea::shown(engine)) {
    const Canvas* canvas = rootCanvasOf(a->gameObject());
    const RectTransform* rt = a->GetComponent<RectTransform>();
    if (!rt || (canvas && canvas->keepClearOfReserved)) continue;  // would depend on itself
    if (canvas && !canvas->enabled()) continue;
    const UiRect r = rectInWindow(*rt, window);
    if (r.w <= 0.f || r.h <= 0.f) continue;
    // The strip along the nearest edge, as deep as the rect reaches in; a rect in a corner
    // (near two edges) takes the strip that leaves the larger share of the window.
    enum Edge { Top, Bottom, Left, Right };
    const float gap[4] = {r.y, window.y - (r.y + r.h), r.x, window.x - (r.x + r.w)};
    const float share[4] = {(r.y + r.h) / window.y, (window.y - r.y) / window.y, (r.x + r.w) / window.x, (window.x - r.x) / window.x};
    const float nearest = std::min({gap[0], gap[1], gap[2], gap[3]});
    int edge = -1;
    for (int e : {Bottom, Top, Left, Right})
      if (gap[e] <= nearest + 1.f && (edge < 0 || share[e] < share[edge])) edge = e;
    switch (edge) {
      case Bottom: bottom = std::min(bottom, r.y); break;
      case Top: top = std::max(top, r.y + r.h); break;
      case Left: left = std::max(left, r.x + r.w); break;
      default: right = std::min(right, r.x); break;
    }
  }
  if (right <= left || bottom <= top) return {0.f, 0.f, window.x, window.y};  // nothing sensible left: ignore the strips
  return {left, top, right - left, bottom - top};
}

std::vector<UiDrawItem> collectUi(Engine& engine, glm::vec2 windowSize) { return collect(engine, windowSize, false); }
void collectUi(Engine& engine, glm::vec2 windowSize, UiDrawList& into) { collect(engine, windowSize, false, into); }

UiHit hitTest(Engine& engine, glm::vec2 point, glm::vec2 windowSize) {
  std::vector<UiDrawItem> items = collect(engine, windowSize, true);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!takesRays(*it) || !it->rect.contains(point) || !it->clip.contains(point)) continue;
    auto* graphic = const_cast<Behaviour*>(it->image ? static_cast<const Behaviour*>(it->image) : it->text);
    return {graphic, controlAt(graphic->gameObject())};
  }
  return {};
}

bool isPointerOverUi(Engine& engine, glm::vec2 point, glm::vec2 windowSize) {
  return bool(hitTest(engine, point, windowSize));
}

bool isPointerOverUi(Engine& engine) {
  return isPointerOverUi(engine, engine.input().pointerPosition(), engine.input().screenSize);
}

}  // namespace cp
