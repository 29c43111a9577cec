/*
 * Runs each registration against the given world, in an order that matters for the templates.
 */
#include "content/ContentRegistry.h"

#include "content/AdsDemo.h"
#include "content/CourseTemplates.h"
#include "content/GarageScene.h"
#include "content/PlayScenes.h"
#include "content/Showroom.h"
#include "content/TopScene.h"
#include "content/UiGallery.h"
#include "content/VehicleTemplates.h"
#include "platform/core/World.h"

namespace meander {

void RegisterContent(World& world) {
  TopScene::Register(world);
  AdsDemo::Register(world);
  RegisterVehicleTemplates(world);
  GarageScene::Register(world);
  // Needs the vehicle templates registered above: the course's wrecks and loose things look up
  // their base at once and reuse its build.
  RegisterCourseTemplates(world);
  RegisterPlayScenes(world);
  Showroom::Register(world);
  UiGallery::Register(world);
}

}  // namespace meander
