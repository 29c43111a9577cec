#pragma once
// What turns one picture file of the manifest into pixels, behind PictureLibrary. The desktop
// draws the SVG files themselves (librsvg); a build without librsvg reads PNGs baked from them
// ahead of time (tools/bake_pictures.cpp) and resamples those. Which one a library starts with
// is chosen when the program is built: MakeDefaultPictureSource() is defined once per target.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/RgbaImage.h"

namespace meander {

class PictureSource {
 public:
  virtual ~PictureSource() = default;

  /// The extension every manifest entry's file has (".svg", ".png").
  virtual std::string_view extension() const = 0;
  /// Files larger than this are not pictures of ours and are not read.
  virtual std::uintmax_t maxFileBytes() const = 0;
  /// `file` (the whole file's bytes) drawn stretched over exactly `width` x `height` pixels, in
  /// straight-alpha RGBA with the colour of fully transparent pixels zeroed. On failure returns
  /// false with a one-line reason in `error`, leaving `out` unspecified. Called from any thread.
  virtual bool Draw(const std::string& file, int width, int height, RgbaImage& out,
                    std::string& error) const = 0;
};

/// Renders SVG documents; only where librsvg exists (the desktop).
std::unique_ptr<PictureSource> MakeSvgPictureSource();
/// Decodes baked PNGs and resamples them to the asked size: area average where a side shrinks,
/// bilinear where it grows.
std::unique_ptr<PictureSource> MakePngPictureSource();
/// The source this build's game uses: SVG on the desktop, baked PNGs on the web.
std::unique_ptr<PictureSource> MakeDefaultPictureSource();

}  // namespace meander
