#pragma once
// The shadow a deadly prop on the road's edge casts on the road: the patch of ground around its
// foot that a car must keep off. The prop may be tilted (a tree leans over the road, its lean set
// when it is placed), but its shadow lies flat: once, before its first frame, this object is put
// down on the road's surface under where it stands, turned only about the upright as the prop is.
// Only a look: it has no collider.

#include "platform/core/Component.h"

namespace meander {

class RoadShadow : public Component {
 public:
  /// How far above the road's surface the shadow lies: over the paint of the lines, which it
  /// darkens too.
  float lift = 0.05f;

 private:
  void Start() override;
};

}  // namespace meander
