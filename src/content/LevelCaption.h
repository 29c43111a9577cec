#pragma once
// The "LEVEL n" ribbon over the stage page's level picture: the page shows a level only by the
// picture it puts up, so the caption follows the picture.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace meander {

class LevelCaption : public Component {
 public:
  Handle<Image> picture;
  /// Entry i is the picture of level i + 1.
  std::vector<Sprite> levelSprites;
  Handle<Text> label;

  void Update() override;

 private:
  std::string shown_;
};

}  // namespace meander
