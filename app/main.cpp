/*
 * Parses the arguments, then runs the game or exits with the parser's code.
 */
#include "CommandLine.h"
#include "GameRunner.h"

int main(int argc, char** argv) {
  meander::ParseResult parsed = meander::ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return meander::RunGame(*parsed.options);
}
