/*
 * Holds one list of events per coming frame; the front list is the next frame's, and each
 * `applyFrame` drops one.
 */
#include "app/DriverInputQueue.h"

#include "engine/Input.h"

namespace cp {

void DriverInputQueue::add(int framesAhead, Event event) {
  if (framesAhead < 0) framesAhead = 0;
  while (int(frames_.size()) <= framesAhead) frames_.emplace_back();
  frames_[std::size_t(framesAhead)].push_back(std::move(event));
}

void DriverInputQueue::applyFrame(Input& input) {
  if (frames_.empty()) return;
  // Taken out before running, so an event that adds another reaches a later frame.
  std::vector<Event> now = std::move(frames_.front());
  frames_.pop_front();
  for (Event& e : now) e(input);
}

}  // namespace cp
