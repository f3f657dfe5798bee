#include "game/aids/GradeDisplay.h"

#include "game/aids/RunRecorder.h"

namespace cp {

void GradeDisplay::Reflect(TypeBuilder<GradeDisplay>& t) {
  t.field("stars", &GradeDisplay::stars)
      .field("lines", &GradeDisplay::lines)
      .field("title", &GradeDisplay::title)
      .field("card", &GradeDisplay::card)
      .field("dimColor", &GradeDisplay::dimColor)
      .field("litStars", &GradeDisplay::litStars);
}

void GradeDisplay::Awake() {
  litColors_.clear();
  for (const Ref<Image>& star : stars) litColors_.push_back(star ? star->color : glm::vec4(1.f));
}

void GradeDisplay::OnEnable() {
  const RunRecorder* recorder = RunRecorder::instance.get();
  const bool graded = recorder && recorder->graded;
  // Without a grade (no recorder in the scene) the panel keeps every star lit, as it was drawn.
  litStars = graded ? recorder->stars : int(stars.size());
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (Image* star = stars[i].get()) star->color = int(i) < litStars ? litColors_[i] : dimColor;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (Text* line = lines[i].get()) line->text = graded && i < recorder->gradeLines.size() ? recorder->gradeLines[i] : "";
  // A panel shown without a graded park (no recorder, or a level finished another way) would
  // show an empty card beside it.
  if (card) card->SetActive(graded);
  if (Text* t = title.get())
    t->text = graded ? std::to_string(litStars) + (litStars == 1 ? " STAR" : " STARS") + (recorder->newBest ? "  BEST!" : "")
                     : "";
}

}  // namespace cp
