#include "platform/physics/Collision.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace meander {

const std::string& Collision::tag() const {
  static const std::string kNone;
  // The collider may have been destroyed by an earlier handler of this step; its object is
  // only freed at the end of the frame, but it no longer counts.
  Collider* c = collider.get();
  return c ? c->gameObject().tag() : kNone;
}

}  // namespace meander
