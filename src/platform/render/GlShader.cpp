/*
 * Compiles a vertex and a fragment body behind a version header chosen for the current context,
 * and links them into one program. Build drops the old program before it starts, so a failure
 * leaves the object with none rather than with the previous one. Errors from either stage go to
 * the log under the shader's name.
 */
#include "platform/render/GlShader.h"

#include "platform/render/Gl.h"

#include <vector>

#include "platform/system/Log.h"

namespace meander {

namespace {

GLuint Compile(const std::string& name, GLenum stage, const char* body) {
  GLuint s = glCreateShader(stage);
  // The header goes first because GLSL wants the version directive ahead of any other code.
  const char* parts[] = {GlShader::VersionHeader(), body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return s;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // At least one zeroed byte keeps the text terminated even when the driver reports an empty log.
  std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
  glGetShaderInfoLog(s, len, nullptr, log.data());
  Log::Error("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
             " does not compile: " + std::string(log.data()));
  glDeleteShader(s);
  return 0;
}

}  // namespace

const char* GlShader::VersionHeader() {
  if (Gl::IsDesktopGl()) return "#version 330 core\n";
  // GLSL ES gives fragment shaders no default float precision, so bodies without their own would
  // not compile.
  return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
}

GlShader::~GlShader() {
  Destroy();
}

void GlShader::Destroy() {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
}

bool GlShader::Build(const std::string& name, const char* vertexBody, const char* fragmentBody) {
  Destroy();
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexBody);
  // A failed vertex stage skips the fragment stage, so only the first error is logged.
  GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragmentBody) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked here; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    Log::Error("shader " + name + " does not link: " + std::string(log.data()));
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  return true;
}

int GlShader::Uniform(const char* name) const {
  // GL ignores uniform values set at location -1, so callers need not check for it.
  return program_ ? glGetUniformLocation(program_, name) : -1;
}

void GlShader::Use() const {
  glUseProgram(program_);
}

}  // namespace meander
