#pragma once
// An end panel's REPLAY (or BEST RUN) button: when it shows it asks the replay view whether the
// kept attempt (or the level's best run) reads. If it does not (missing, damaged, another
// level's), the caption says "NO REPLAY" ("NO BEST RUN") and the button takes no clicks, so a
// press never seems to do nothing.
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class ReplayViewer;

class ReplayButton : public Behaviour {
  CP_TYPE(ReplayButton, Behaviour)
 public:
  static void Reflect(TypeBuilder<ReplayButton>& t);

  Ref<ReplayViewer> viewer;
  bool bestRun = false;  // the level's best run rather than the last attempt
  Ref<Text> caption;
  bool available = false;  // read by the driver
  const char* readyCaption() const { return bestRun ? "BEST RUN" : "REPLAY"; }
  const char* noneCaption() const { return bestRun ? "NO BEST RUN" : "NO REPLAY"; }

  void OnEnable() override;
};

}  // namespace cp
