#pragma once
// The system's OpenGL driver keeps (and on unloading loses track of) a few hundred bytes that
// the leak checker of sanitizer builds reports at exit, from a library that is gone by then, so
// they cannot be suppressed by name. Tests that open a GL window call this first: leak checking
// stops for this process and for the game processes it starts. Nothing happens in other builds.

namespace meander::test {

void IgnoreGlDriverLeaks();

}  // namespace meander::test
