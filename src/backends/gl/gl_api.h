// OpenGL ES 3.0 entry points for the renderer, and the error check used in debug builds and tests.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace pg::gl {

// Name of a glGetError code ("GL_INVALID_ENUM", ...).
const char* errorName(GLenum error);

// Drains glGetError; returns the first error's name prefixed by `where`, or an empty string.
std::string drainErrors(const char* where);

}  // namespace pg::gl
