#pragma once
// The "Garage" scene opened in a test world with every scene and template of the game, driven
// by taps on its elements by name, as a script or a finger would.

#include <string>

#include "content/ContentRegistry.h"
#include "content/GarageScene.h"
#include "garage/MainMenu.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/Consts.h"
#include "state/Tags.h"
#include "support/TestWorld.h"

namespace meander::test {

class GarageFixture : public WorldTest {
 protected:
  GarageFixture() { RegisterContent(world); }

  /// Loads the garage and runs its first frame (the menus' start steps).
  void OpenGarage() {
    ASSERT_TRUE(world.LoadSceneNow(GarageScene::kName));
    Step();
  }
  /// A store in which the garage has run before (car 0 owned, no coins).
  static void NotFirstRun() {
    SettingsStore::SetInt(Consts::KEY_FIRST_RUN, 3);
    SettingsStore::SetInt("Car0", 3);
  }
  /// A tap on the element `name`, in its own frame.
  void Tap(const std::string& name) {
    world.input().RequestTap(name);
    Step();
  }
  MainMenu& menu() { return *scene().FindFirst<MainMenu>(); }
  /// The object of that name, active or not.
  GameObject* Named(const std::string& name) {
    for (const auto& o : scene().objects()) {
      if (!o->IsDestroyed() && o->name() == name) return o.get();
    }
    return nullptr;
  }
  std::string TextOf(const std::string& name) {
    GameObject* o = Named(name);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no label " + name + ">";
  }
  bool IsShown(const std::string& name) {
    GameObject* o = Named(name);
    return o && o->activeInHierarchy();
  }
  /// The car standing in the garage, or nullptr.
  GameObject* Shown() { return scene().FindWithTag(tags::kPlayer); }
  int LivePlayers() {
    int n = 0;
    for (const auto& o : scene().objects())
      n += !o->IsDestroyed() && o->CompareTag(tags::kPlayer) ? 1 : 0;
    return n;
  }
  static int Int(const std::string& key) { return SettingsStore::GetInt(key, -999); }
  static float Float(const std::string& key) { return SettingsStore::GetFloat(key, -999.0f); }
};

}  // namespace meander::test
