#pragma once
// The templates of the play scenes' courses.
//
// Shared by the three sceneries: the player's car (the vehicle template with its engine note),
// the traffic cars, the meander car, the spark of its rams, and the loose things the cars leave
// (rubbish, a lost wheel, spilled boxes, wrecks). Each scenery has its own road segments (three,
// used in a cycle, their roadside merged in), two traffic signs, two trees, a construction site,
// a trash bag, a goal marker and a skyline, in its own colours.
//
// Everything the course spawns carries a TimedObjectDestroyer, so nothing piles up behind the
// player. Register after the vehicle templates: the course's cars and loose things are made from
// them.

#include <string>
#include <vector>

namespace meander {

class World;
struct SceneryLook;

namespace course_templates {
inline constexpr const char* kSedan = "CourseSedan";
inline constexpr const char* kBus = "CourseBus";
inline constexpr const char* kTruck = "CourseTruck";
inline constexpr const char* kCardboardBoxes = "CourseCardboardBoxes";
inline constexpr const char* kWreck = "CourseWreck";
inline constexpr const char* kSedanWreck = "CourseSedanWreck";
inline constexpr const char* kBusWreck = "CourseBusWreck";
inline constexpr const char* kTruckWreck = "CourseTruckWreck";
inline constexpr const char* kRubbish = "CourseRubbish";
inline constexpr const char* kFlyingWheel = "CourseFlyingWheel";
inline constexpr const char* kMeanderCar = "MeanderCar";
inline constexpr const char* kSpark = "CourseSpark";

/// Length of a road segment along z, in world units.
inline constexpr float kRoadLength = 600.0f;
/// Half the road's width: the road surface spans x from -kRoadHalfWidth to kRoadHalfWidth.
inline constexpr float kRoadHalfWidth = 15.0f;
/// Where along its segment the trigger that adds the next segment stands.
inline constexpr float kTriggerAt = 110.0f;
/// The meander car's cruise, in world units per second of game time (the player's top is 35).
inline constexpr float kMeanderCruise = 36.0f;

/// "Road{name}1" .. "Road{name}3", in cycle order.
std::vector<std::string> RoadNames(const SceneryLook& look);
std::vector<std::string> SignNames(const SceneryLook& look);
std::vector<std::string> TreeNames(const SceneryLook& look);
std::string ConstructionSiteName(const SceneryLook& look);
std::string TrashBagName(const SceneryLook& look);
std::string GoalMarkName(const SceneryLook& look);
/// The skyline the camera rig carries along: "Skyline{name}".
std::string SkylineName(const SceneryLook& look);
}  // namespace course_templates

/// Registers the shared templates and those of every scenery.
void RegisterCourseTemplates(World& world);

}  // namespace meander
