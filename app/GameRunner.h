#pragma once
// Sets up the platform from the options and runs the frame loop until the game quits or the
// requested frames or seconds have passed.

#include "CommandLine.h"

namespace meander {

/// Runs the game; returns the process exit code.
int RunGame(const Options& options);

/// Where the settings store lives when --data-dir is not given (Host::DefaultDataDir).
std::string DefaultDataDir();

}  // namespace meander
