#pragma once
// A screen element showing a named picture, tinted by its colour; without a picture it is a
// plain rectangle of the colour.

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace meander {

class Image : public Graphic {
 public:
  Sprite sprite;
  bool preserveAspect = false;
};

}  // namespace meander
