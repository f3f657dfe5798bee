#pragma once
// The page's input events, queued by the html5 callbacks as they arrive and handed to the input
// model at the start of a frame (the callbacks run between frames, on the same thread). Mouse =
// finger 0 and the pointer; each touch gets an id from 1 up for as long as it is down, so the
// on-screen pedals and the steering work together; the first gamepad is sampled each frame.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace cp {

class Input;

class WebInput {
 public:
  // Listens on the canvas (mouse, touch) and the window (keys, gamepads).
  void attach(const char* canvasSelector);
  // `pixelRatio`: canvas pixels per CSS pixel (event positions are CSS pixels).
  void deliver(Input& input, float pixelRatio);

  enum class Kind { PointerDown, PointerMove, PointerUp, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp };
  struct Event {
    Kind kind;
    int touch = 0;        // browser touch identifier
    glm::vec2 css{0.f};   // position in CSS pixels, canvas origin
    std::string key;      // model key name
  };
  void push(Event e) { queue_.push_back(std::move(e)); }

 private:
  int fingerFor(int touch, bool create);
  void samplePad(Input& input);
  std::vector<Event> queue_;
  std::map<int, int> fingers_;  // browser touch id -> model finger id
  bool padConnected_ = false;
};

}  // namespace cp
