/*
 * Builds one JSON object from the world's screen and the element list its current scene's screen
 * layer collects, and returns it as a compact string. Boxes go through the same flip from a
 * bottom-left to a top-left origin.
 */
#include "platform/ui/ScreenDescription.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiLayer.h"

namespace meander {

namespace {

// y from the top of the screen, as a page measures it.
nlohmann::json Box(const ScreenRect& r, float screenHeight) {
  // The top edge is r.y + r.height from the bottom: on a screen 2532 high, y 102 and height 2289
  // give 141.
  return {
      {"x", r.x}, {"y", screenHeight - r.y - r.height}, {"width", r.width}, {"height", r.height}};
}

}  // namespace

std::string DescribeScreen(World& world) {
  const Screen& screen = world.screen();
  const auto h = static_cast<float>(screen.height());
  nlohmann::json out = {{"scene", world.activeSceneName()},
                        {"width", screen.width()},
                        {"height", screen.height()},
                        {"safe", Box(screen.safeArea(), h)}};
  // Made an array up front so that a world without a scene yields an empty list rather than null.
  nlohmann::json elements = nlohmann::json::array();
  if (Scene* scene = world.scene()) {
    std::vector<UiLayer::ScreenElement> found;
    scene->System<UiLayer>().ListScreenElements(found);
    for (const UiLayer::ScreenElement& e : found) {
      nlohmann::json item = Box(e.rect, h);
      item["name"] = e.object->name();
      if (e.kind == UiLayer::ScreenElement::Kind::Text) {
        item["kind"] = "text";
        item["size"] = e.textSize;
      } else {
        item["kind"] = "control";
      }
      elements.push_back(std::move(item));
    }
  }
  out["elements"] = std::move(elements);
  return out.dump();
}

}  // namespace meander
