// GLSL ES 3.00 sources of the renderer and the program builder.
#pragma once

#include <string>
#include <string_view>

#include "backends/gl/gl_api.h"

namespace pg::gl {

// Surface looks of meshes, one program each.
enum class SurfaceShader { Standard, Unlit, Sprite, Crayon, Glitter, Water, Oil, Count };

// The look for a material's shader name; unknown names are drawn as "Standard".
SurfaceShader surfaceFor(std::string_view shaderName);
// Looks that read the clock (flashing flakes, moving ripples) change on screen with nothing else changing.
bool surfaceMovesWithTime(SurfaceShader surface);

// Attribute locations shared by the sources and the vertex layouts.
namespace attr {
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColor = 3, kInstance0 = 4;  // 4..7: instance matrix
constexpr GLuint kRect = 1;  // sprite vertices: the sprite's uv rect (with kPosition, kUv, kColor)
}  // namespace attr

std::string meshVertexSource();
// Blended variants output alpha and drop clear fragments; opaque ones write alpha 1 and never discard.
std::string meshFragmentSource(SurfaceShader surface, bool blended);
std::string spriteVertexSource();
std::string spriteFragmentSource();
std::string textVertexSource();
std::string textFragmentSource();

// Compiles and links; 0 with the driver's log in error on failure.
GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string& error);

}  // namespace pg::gl
