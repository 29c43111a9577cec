// The web's pictures: no librsvg there, so the game reads the PNGs the native build baked from
// the SVG files (tools/bake_pictures.cpp) and resamples them to the screen.

#include "platform/render/PictureSource.h"

namespace meander {

std::unique_ptr<PictureSource> MakeDefaultPictureSource() {
  return MakePngPictureSource();
}

}  // namespace meander
