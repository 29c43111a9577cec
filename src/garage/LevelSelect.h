#pragma once
// The garage flow's level menu: shows each level's best distance ("Record : <km> km", from
// "BestRecord<i>") and stores the level picked as "LevelID" before moving on to the mode menu.

#include <vector>

#include "platform/core/Component.h"

namespace meander {

class GameObject;
class Text;

class LevelSelect : public Component {
 public:
  Handle<GameObject> currentMenu;
  Handle<GameObject> nextMenu;
  /// One label per level index.
  std::vector<Handle<Text>> bestRecords;

  /// Stores `id` as "LevelID" and swaps the menus.
  void SelectLevel(int id);

  void Start() override;
};

}  // namespace meander
