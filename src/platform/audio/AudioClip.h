#pragma once
// A sound: its name and length, and (when an audio device is in use) its samples, which the
// output loads by name. Headless runs keep only the name and length.

#include <memory>
#include <string>

namespace meander {

struct AudioClip {
  std::string name;
  float length = 1.0f;   // seconds
  bool isMusic = false;  // streamed music rather than a short effect
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef MakeClip(std::string name, float length, bool isMusic = false) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), length, isMusic});
}

}  // namespace meander
