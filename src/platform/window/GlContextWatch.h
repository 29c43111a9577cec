#pragma once
// Whether the window's GL context is there to draw with. A browser takes a page's WebGL context
// away when a phone goes to the background or runs short of memory, or when its GPU process
// restarts; it gives it back, empty, only to a page that cancelled the loss. A desktop's context
// is never taken away.
//
//   watch.Listen();                          // web: the canvas's context events; desktop: none
//   each frame:
//     const auto c = watch.Frame(seconds);   // what happened since the last frame, in order
//     if (c.lost)     ... drop every GL name, draw nothing, pause a running stage
//     if (c.restored) ... make everything again in the context given back
//     if (c.gaveUp)   ... it has not come back: start the game again
//
// The wait for the context is counted in the frames' own seconds, not the clock's: a browser
// runs no frames for a hidden page, and a phone in a pocket may keep its page lost for hours
// before it gives the context back on being looked at again.
//
// One implementation of Listen and Stop per build (GlContextWatchDesktop.cpp,
// GlContextWatchWeb.cpp). Main thread only; the watch must stay where it is while it listens.

namespace meander {

class GlContextWatch {
 public:
  /// Seconds of frames without a context after which it is taken not to come back. A restarting
  /// GPU process gives its contexts back within a second or two; a browser that has given up on
  /// the page's WebGL (as Chrome does after repeated losses) never does. Five seconds of a blank
  /// screen is about as long as a player waits before reloading the page themselves.
  static constexpr double kGiveUpSeconds = 5.0;

  /// What happened since the last frame: a loss and a restore can both have come between two
  /// frames (a hidden page runs none), the loss first.
  struct Changes {
    bool lost = false;
    bool restored = false;
    bool gaveUp = false;
  };

  GlContextWatch() = default;
  ~GlContextWatch() { Stop(); }
  GlContextWatch(const GlContextWatch&) = delete;
  GlContextWatch& operator=(const GlContextWatch&) = delete;

  /// Starts hearing of the context's loss and restore (web: the canvas's "webglcontextlost",
  /// cancelled so the browser may give the context back, and "webglcontextrestored"). Nothing
  /// on the desktop.
  void Listen();
  void Stop();

  /// The context was taken away (the browser's event calls this; tests may too).
  void Lose();
  /// The context was given back, empty. Ignored when it was not lost.
  void Restore();

  /// Advances by one frame of `seconds` (real time, as the frame loop counts it) and tells what
  /// happened since the last call. `gaveUp` comes once, in the frame in which the context has
  /// been lost for kGiveUpSeconds of frames; a restore after that is still told.
  Changes Frame(double seconds);

  /// True from a loss until the frame that tells its restore.
  bool lost() const { return lost_ || lostEvent_; }
  /// Seconds of frames the context has been lost for (0 when it is there).
  double lostSeconds() const { return lostFor_; }

 private:
  bool listening_ = false;
  bool lostEvent_ = false;      // a loss not yet told
  bool restoredEvent_ = false;  // a restore after the last loss, not yet told
  bool lost_ = false;           // lost as of the last frame
  bool gaveUp_ = false;         // told for this loss
  double lostFor_ = 0.0;
};

}  // namespace meander
