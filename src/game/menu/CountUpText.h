#pragma once
// A balance label that counts up: when its Text's number grows, the drawn digits run from the old
// balance to the new one over `seconds` of real time (eased out). The Text's `text` is set by the
// game as before and never touched here, so whatever reads the label sees the balance at once;
// a drop, or a text that is not a whole number, shows at once.
#include <optional>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class CountUpText final : public Behaviour {
  CP_TYPE(CountUpText, Behaviour)
 public:
  static void Reflect(TypeBuilder<CountUpText>& t);
  float seconds = 0.6f;

  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

  // The number drawn `elapsed` seconds into a count from `from` to `to`.
  static long long shownAt(long long from, long long to, double elapsed, double seconds);

 private:
  Text* label();
  std::optional<long long> target_;  // the balance the label's text last held
  long long from_ = 0;
  double startedAt_ = 0.0;
  bool counting_ = false;
  bool primed_ = false;  // the first frame's value taken
};

}  // namespace cp
