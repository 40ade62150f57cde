// GL error names and draining.
#include "backends/gl/gl_api.h"

namespace pg::gl {

const char* errorName(GLenum error) {
    switch (error) {
        case GL_NO_ERROR: return "GL_NO_ERROR";
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "GL error";
    }
}

std::string drainErrors(const char* where) {
    std::string first;
    // A lost context can report errors forever; a bounded loop keeps us out of a hang.
    for (int i = 0; i < 16; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (first.empty()) first = std::string(where) + ": " + errorName(e);
    }
    return first;
}

}  // namespace pg::gl
