#pragma once
// Who calls the frames. A desktop process calls them itself, one after another, until the run
// ends; a browser calls them from its display's refresh and never lets a frame block, so the run
// must live on the heap and its start must return. The run is handed over whole: it lives as
// long as the loop does, and goes when the loop ends. One implementation per build
// (FrameLoopDesktop.cpp, FrameLoopWeb.cpp).

#include <memory>

namespace meander {

class FrameLoop {
 public:
  /// One run of the game, frame by frame.
  class Body {
   public:
    virtual ~Body() = default;
    /// Runs one frame; false when the run is over.
    virtual bool Frame() = 0;
    /// The process's exit code once the run is over.
    virtual int ExitCode() const = 0;
  };

  /// Runs `body` until its Frame() returns false. On the desktop this returns its exit code once
  /// the run is over; in a browser it returns 0 at once, and the browser runs the frames.
  static int Run(std::unique_ptr<Body> body);
  /// True where the host paces the frames to the display (a browser): a frame must then not wait
  /// for its due time itself.
  static bool PacedByHost();
};

}  // namespace meander
