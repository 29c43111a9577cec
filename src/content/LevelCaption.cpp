/*
 * Rewrites the label only when the picture's sprite name changes, numbering it by its place in the
 * list.
 */
#include "content/LevelCaption.h"

namespace meander {

void LevelCaption::Update() {
  if (!picture || !label || picture->sprite.name == shown_) return;
  shown_ = picture->sprite.name;
  for (std::size_t i = 0; i < levelSprites.size(); ++i) {
    if (levelSprites[i].name == shown_) {
      label->text = "LEVEL " + std::to_string(i + 1);
      return;
    }
  }
  // A picture outside the list leaves the caption blank.
  label->text.clear();
}

}  // namespace meander
