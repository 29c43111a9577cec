#pragma once
// Picks the 3D scene's resolution scale from how long the frames take, so the display's rate
// holds: a few long frames in a row step the scale down, a long run of frames with room to spare
// steps it back up. Pure arithmetic on the frame times it is given (no clock, no GL), so a
// sequence of frame times always gives the same scales.
//
//   FrameGovernor governor(1.0 / 60.0);          // the display's frame period
//   governor.SetRange(1.0f, 0.6f);               // the quality level's range
//   each frame: draw at governor.scale(), then governor.AddFrame(workSeconds);
//
// Where a host paces the frames (a browser's animation frames) the drawing runs in another
// process and a glFinish does not wait for it: the frame's own work looks short however late
// its picture is. PacedFrames turns the intervals between the host's calls into what AddFrame
// expects.
//
// The scale moves between a few fixed steps only, one step at a time, and holds after each
// change: a picture that changed sharpness every few frames would pump visibly. A step up that
// has to be taken back soon after makes the next try at it wait longer; a step down that does
// not make the frames shorter is taken back, and the next try waits longer too.

#include <array>
#include <cstdint>

namespace meander {

class FrameGovernor {
 public:
  /// The scales the governor moves between, largest first.
  static constexpr std::array<float, 6> kSteps = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};

  explicit FrameGovernor(double periodSeconds = 1.0 / 60.0);

  /// The display's frame period: what a frame's work must fit in (a period of 0 or less, or an
  /// absurd one, is taken as 60 Hz's).
  void SetPeriod(double seconds);
  double period() const { return period_; }
  /// The range the scale moves in, snapped to the nearest steps (top at least bottom). A range
  /// that differs from the last starts again at its top; the same one changes nothing.
  void SetRange(float top, float bottom);
  /// One frame's work in seconds, drawn at scale(); may change scale() for the next frame.
  void AddFrame(double workSeconds);

  /// The scale to draw the next frame at.
  float scale() const { return kSteps[step_]; }
  float top() const { return kSteps[top_]; }
  float bottom() const { return kSteps[bottom_]; }
  /// The step nearest `scale` within the range.
  float NearestInRange(float scale) const;
  /// Changes of scale since the range was set.
  int changes() const { return changes_; }

 private:
  static int NearestStep(float scale);
  /// `tried`: a step up on the frames' merit (false: a step down taken back).
  void Change(int step, bool tried = true);
  /// The work of the `i`-th frame back (1: the last one).
  float Recent(int i) const;
  double MeanRecent(int n) const;
  /// How many of the last `n` frames (all at the current scale) satisfy `over`.
  template <typename Pred>
  int CountRecent(int n, Pred over) const;

  static constexpr int kHistory = 128;
  std::array<float, kHistory> work_{};  // seconds, a ring
  int next_ = 0;                        // where the next frame goes in work_
  int sinceChange_ = 0;                 // frames at the current scale
  double period_;
  int step_ = 0;
  int top_ = 0;
  int bottom_ = 0;
  int changes_ = 0;
  std::int64_t frame_ = 0;
  std::int64_t lastUpFrame_ = -1;  // when the scale last stepped up
  int upWait_ = 0;                 // frames at a scale before a step up is considered
  double downFrom_ = 0.0;          // mean work before the last step down, until it is judged
  std::int64_t noDownUntil_ = 0;   // no step down before this frame
  int noDownWait_ = 0;             // how long a step down that did not pay holds the next off
};

/// What host-paced frames count as for FrameGovernor::AddFrame. The host calls a frame at a
/// refresh; one whose picture missed the next refresh shows as an interval of two or more
/// periods. A picture a little over the period misses only some refreshes (the host lets the
/// next frame start while the last is still drawn), so a miss makes the frames around it count
/// as the mean interval of the last few: missing one refresh in a few is not holding the rate,
/// while a lone miss (a collection, another tab) stays too short a stretch to step down for.
class PacedFrames {
 public:
  /// One frame: the interval from its start to the next frame's and its own work (seconds),
  /// for a display period of `periodSeconds`; returns the work to give AddFrame.
  double Work(double intervalSeconds, double workSeconds, double periodSeconds);

 private:
  static constexpr int kWindow = 6;
  std::array<float, kWindow> intervals_{};  // seconds, a ring
  int next_ = 0;
  int count_ = 0;  // intervals in the ring, up to kWindow
};

}  // namespace meander
