#pragma once
// A linked GL shader program built from GLSL bodies written in the subset that OpenGL 3.3 core
// and OpenGL ES 3.0 share: the version header (`#version 330 core`, or `#version 300 es` with
// default precisions) is put in front here, so the same bodies run on a desktop and on a phone.
// Needs a current GL context; compile errors are logged with the shader's name.

#include <string>

namespace meander {

class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  /// Compiles and links; false (logged) on an error. Attribute locations are given in the
  /// bodies with layout qualifiers.
  bool Build(const std::string& name, const char* vertexBody, const char* fragmentBody);
  void Destroy();
  /// Drops the program's name without deleting it: its context is gone, and the name may
  /// already stand for another object of the context that replaced it.
  void Forget() { program_ = 0; }

  /// The program object; 0 until built.
  unsigned id() const { return program_; }
  bool valid() const { return program_ != 0; }
  /// The location of uniform `name`, -1 when the program has none (optimised out).
  int Uniform(const char* name) const;
  void Use() const;

  /// The version header for the current context.
  static const char* VersionHeader();

 private:
  unsigned program_ = 0;
};

}  // namespace meander
