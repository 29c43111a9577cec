#pragma once
// Sizes its element to a shape (`aspectRatio`, width / height) in its parent, centred: as large
// as fits inside it (FitInParent), or as small as covers it whole (EnvelopeParent: a background
// picture over a screen of any shape, cropped rather than stretched). A LayoutFitter, so it
// follows its parent's size.

#include "platform/ui/LayoutFitter.h"

namespace meander {

class AspectRatioFitter : public LayoutFitter {
 public:
  enum class AspectMode { FitInParent, EnvelopeParent };

  AspectMode aspectMode = AspectMode::EnvelopeParent;
  float aspectRatio = 1.0f;

  bool Fit() override;
};

}  // namespace meander
