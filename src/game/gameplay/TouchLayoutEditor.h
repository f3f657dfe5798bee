#pragma once
// The on-screen controls' places: on every level start each control in `controls` moves to
// the place the player saved for it (game/state/ControlPrefs.h, keyed by the control's object
// name), and the editor lets the player drag them and change their size.
//
// Open() pauses the level and shows `editorPanel` over the HUD: a press on a shown control
// selects it (`selectionFrame` rings it, `selectedText` names it) and a drag moves it, kept
// inside the window; `sizeSlider` (0.6..1.6) sizes the selected one about its pivot. Done()
// saves every control away from its default place, hides the panel and gives the level its
// time back; ResetLayout() puts them all back. The panel covers the HUD, so nothing under it
// takes the presses while editing, and the object of the level's key shortcuts (`shortcuts`)
// is hidden meanwhile: Escape (pad B) is the editor's Done, not the pause.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class TouchLayoutEditor final : public Behaviour {
  CP_TYPE(TouchLayoutEditor, Behaviour)
 public:
  static void Reflect(TypeBuilder<TouchLayoutEditor>& t);

  std::vector<Ref<RectTransform>> controls;
  // What the editor calls each control, by index ("" for its object name).
  std::vector<std::string> captions;
  Ref<GameObject> editorPanel;
  Ref<RectTransform> selectionFrame;
  Ref<Slider> sizeSlider;
  Ref<Text> selectedText, sizeText;
  Ref<GameObject> shortcuts;

  void Open();
  void Done();
  void ResetLayout();
  void OnSizeChanged();
  // Selects control `index` as a press on it would (tests, the driver); out of range: none.
  void Select(int index);
  int selected() const { return selected_; }
  bool editing() const { return editing_; }

  void Awake() override;
  void Update() override;

 private:
  struct Default {
    glm::vec2 position{0.f}, size{0.f};
  };
  void applySaved();
  void place(int index, glm::vec2 offset, float scale);
  void keepInside(int index);
  void showSelection();
  int controlAt(glm::vec2 point) const;
  std::vector<Default> defaults_;
  int selected_ = -1;
  bool editing_ = false, dragging_ = false, hidShortcuts_ = false;
  glm::vec2 lastPointer_{0.f};
  float timeScaleBefore_ = 1.f;
};

}  // namespace cp
