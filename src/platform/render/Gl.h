#pragma once
// The OpenGL API the renderer draws with. The desktop resolves it at run time through epoxy
// (desktop GL 3.3 or GLES 3, whichever the driver gives); a browser has WebGL 2 only, which is
// GLES 3 linked directly. Everything that draws includes this instead of either header, so the
// few questions that depend on which API is behind it are answered in one place.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace meander::Gl {

/// The API's name as the log says it: what a window needs and could not get.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kApiName = "WebGL 2";
#else
inline constexpr const char* kApiName = "OpenGL 3.3";
#endif

/// True when the context is desktop OpenGL (its shaders take "#version 330 core"), false for
/// GLES 3 and WebGL 2 ("#version 300 es").
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

/// False where only GLES 3 can be had (a browser's WebGL 2): a window asks for that alone.
inline bool DesktopGlPossible() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return true;
#endif
}

/// The context's version times ten (33 for 3.3); WebGL 2 counts as GLES 3.0.
inline int Version() {
#ifdef __EMSCRIPTEN__
  return 30;
#else
  return epoxy_gl_version();
#endif
}

}  // namespace meander::Gl
