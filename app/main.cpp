#include <string>

#include "CommandLine.h"
#include "GameRunner.h"
#include "platform/system/Host.h"

int main(int argc, char** argv) {
  meander::ParseResult parsed = meander::ParseCommandLine(argc, argv);
  const int code = parsed.options ? meander::RunGame(*parsed.options) : parsed.exitCode;
  // A page stays when the program ends: a start that ended early must say so there, or the
  // player looks at a loading bar that never moves (a cause told before holds).
  if (code != 0) {
    meander::Host::StartFailed(meander::Host::StartFailure::kOther,
                               "the game ended with code " + std::to_string(code));
  }
  return code;
}
