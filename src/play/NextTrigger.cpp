/*
 * Extends the road by one segment when the player enters; the cycle's position lives in
 * RoadManager, so segments sharing a manager continue one sequence.
 */
#include "play/NextTrigger.h"

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderBounds.h"
#include "play/RoadManager.h"
#include "state/Tags.h"

namespace meander {

void NextTrigger::Start() {
  manager = scene().FindFirst<RoadManager>();
  LayoutTrafficCars();
}

void NextTrigger::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  if (!manager || !root) return;
  const int count = static_cast<int>(roadPrefabs.size());
  int& index = manager->roadIndex;
  // With three prefabs, 1 becomes 2, and 2 becomes 3 and wraps to 0.
  if (index < count) ++index;
  if (index >= count) index = 0;
  if (count == 0) return;
  // A name that names no template creates nothing; the cycle has moved on all the same.
  Prefab next = world().LoadTemplate(roadPrefabs[static_cast<std::size_t>(index)]);
  if (!next) return;
  const Transform& r = root->transform();
  // A root at z 100 that is 50 long puts the next segment at z 150.
  const float length = RenderedExtent(*root, Axis::Z);
  scene().Instantiate(next, r.position() + Vec3(0.0f, 0.0f, length), r.rotation());
}

}  // namespace meander
