/*
 * Builds a GL program from two shader sources, reporting the driver's log when a stage or the link
 * fails. Every failure path deletes what was made so far and returns 0, which the passes test as
 * "not ok".
 */
#include "platform/device/gl_program.h"

#include <string>

#include "platform/core/errors.h"
#include "platform/device/gl.h"

namespace platform {
namespace {

GLuint Compile(GLenum type, const char* source, const char* what) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    ReportErrorF("renderer: the %s %s shader does not compile: %s", what,
                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

uint32_t CompileProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what);
  // Both stages are compiled before this test, so errors in both are reported in one run.
  // glDeleteShader ignores 0, so the stage that failed needs no check.
  if (!vs || !fs) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion; it goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    ReportErrorF("renderer: the %s program does not link: %s", what, log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace platform
