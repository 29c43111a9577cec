#include "content/ContentRegistry.h"

#include "content/AdsDemo.h"
#include "content/GarageScene.h"
#include "content/VehicleTemplates.h"
#include "platform/core/World.h"

namespace meander {

void RegisterContent(World& world) {
  // Until the title page exists, "Top" is an empty scene with a camera.
  world.scenes().Register("Top", [](Scene& scene) { scene.CreateObject("Main Camera"); });
  AdsDemo::Register(world);
  RegisterVehicleTemplates(world);
  GarageScene::Register(world);
}

}  // namespace meander
