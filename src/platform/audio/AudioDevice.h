#pragma once
// The audio device of a window run.
//
//   1. Open() starts SDL's audio and the mixer, and installs a MixerOutput as the current
//      AudioOutput. Without a device it logs one warning and returns false: the game plays on
//      silently, sources keeping their state as in a headless run.
//   2. Clips are handed to bank() (from any thread) and play as soon as they are there.
//   3. Close() uninstalls the output, halts everything and closes the device.
// Headless runs never open it. Process-wide, like the device itself; main thread only.

#include <memory>

namespace meander {

class ClipBank;
class MixerOutput;

class AudioDevice {
 public:
  /// Sample rate the device is asked for; the mixer may settle on another.
  static constexpr int kRequestedRate = 44100;

  /// Opens the device (true when it already is open); false, with one warning, without one.
  static bool Open();
  /// Closes the device; nothing happens when it is not open.
  static void Close();
  static bool isOpen();
  /// Where the clips go; nullptr while closed. Shared so a worker filling it may outlive Close.
  static std::shared_ptr<ClipBank> bank();
  /// The installed output; nullptr while closed.
  static MixerOutput* output();
};

}  // namespace meander
