#pragma once
// An end panel's REPLAY button: when it shows it asks the replay view whether the kept attempt
// reads. If it does not (missing, damaged, another attempt's), the caption says "NO REPLAY" and
// the button takes no clicks, so a press never seems to do nothing.
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class ReplayViewer;

class ReplayButton : public Behaviour {
  CP_TYPE(ReplayButton, Behaviour)
 public:
  static void Reflect(TypeBuilder<ReplayButton>& t);

  static constexpr const char* kReady = "REPLAY";
  static constexpr const char* kNone = "NO REPLAY";

  Ref<ReplayViewer> viewer;
  Ref<Text> caption;
  bool available = false;  // read by the driver

  void OnEnable() override;
};

}  // namespace cp
