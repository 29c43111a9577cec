#include "content/ContentRegistry.h"

#include "content/AdsDemo.h"
#include "content/CourseTemplates.h"
#include "content/PlayScenes.h"
#include "content/VehicleTemplates.h"
#include "platform/core/World.h"

namespace meander {

void RegisterContent(World& world) {
  // Until the title page exists, "Top" is an empty scene with a camera.
  world.scenes().Register("Top", [](Scene& scene) { scene.CreateObject("Main Camera"); });
  AdsDemo::Register(world);
  RegisterVehicleTemplates(world);
  RegisterCourseTemplates(world);
  RegisterPlayScenes(world);
}

}  // namespace meander
