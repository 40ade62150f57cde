// The renderer's GLSL ES 3.00 programs: lit and unlit surfaces, the four paint effects, sprites and text.
#include "backends/gl/shaders.h"

#include <vector>

namespace pg::gl {

// Turns a material's shader name into a surface kind, assembles GLSL source for that kind and
// builds programs from vertex and fragment source. Names match exactly, case included, and an
// unknown or empty one falls back to Standard. The surface kind then picks a fragment body in
// meshFragmentSource(), which is meant to be paired with meshVertexSource(); sprites and text have
// their own fixed pairs. Sources are plain strings, so assembling them needs no GL context, while
// buildProgram() needs a current one. No state is kept between calls: failures come back as
// program 0 with the reason in the caller's string.
SurfaceShader surfaceFor(std::string_view name) {
    if (name == "Unlit") return SurfaceShader::Unlit;
    if (name == "Sprites/Default") return SurfaceShader::Sprite;
    if (name == "Korvel/Caryon") return SurfaceShader::Crayon;
    if (name == "Korvel/Glitter") return SurfaceShader::Glitter;
    if (name == "Korvel/Water") return SurfaceShader::Water;
    if (name == "Korvel/Oil") return SurfaceShader::Oil;
    return SurfaceShader::Standard;
}

// Glitter and Water are the two bodies that read uTime, so their pixels change even when the model
// and camera stand still. A body that starts using uTime has to be added here as well.
bool surfaceMovesWithTime(SurfaceShader surface) {
    return surface == SurfaceShader::Glitter || surface == SurfaceShader::Water;
}

namespace {

// Goes first in every source, because GLSL ES accepts nothing but comments and white space before
// #version. Fragment shaders have no default float precision in ES, so the precision line is
// required there; using it for both stages also keeps uniforms declared in both at the same
// precision.
constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Shared by every mesh surface: material inputs, lights and a little noise.
constexpr const char* kSurfaceCommon = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTex;
uniform float uTime;
uniform vec3 uCamPos;
uniform vec3 uViewForward;
uniform int uOrtho;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform int uLightCount;
uniform float uGloss;
out vec4 fragColor;

vec4 baseColor() {
    vec4 c = uColor * vColor;
    if (uHasTex != 0) c *= texture(uMainTex, vUv);
    return c;
}
vec3 viewDir() { return uOrtho != 0 ? -uViewForward : normalize(uCamPos - vWorld); }
vec3 surfaceNormal() {
    vec3 n = normalize(vNormal);
    // Faces seen from behind (open meshes, quads) light like their front.
    return gl_FrontFacing ? n : -n;
}
vec3 diffuse(vec3 albedo, vec3 n) {
    vec3 c = uAmbient * albedo;
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        c += albedo * uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
    }
    return c;
}
vec3 specular(vec3 n, vec3 v, float power, float strength) {
    vec3 s = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 h = normalize(-uLightDir[i] + v);
        s += uLightColor[i] * pow(max(dot(n, h), 0.0), power) * strength;
    }
    return s;
}
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float vnoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), u.x),
               mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), u.x), u.y);
}
// Bumps the normal by a height field given in world units (screen-space derivatives, no tangents).
vec3 bump(vec3 n, float height) {
    vec3 dpx = dFdx(vWorld), dpy = dFdy(vWorld);
    vec3 r1 = cross(dpy, n), r2 = cross(n, dpx);
    float det = dot(dpx, r1);
    if (abs(det) < 1e-12) return n;
    vec3 grad = sign(det) * (dFdx(height) * r1 + dFdy(height) * r2);
    return normalize(abs(det) * n - grad);
}
// Opaque variants never discard, so the depth test can reject hidden fragments before shading.
void emit(vec3 rgb, float alpha) {
#ifdef BLENDED
    if (alpha < 0.004) discard;
    fragColor = vec4(rgb, alpha);
#else
    fragColor = vec4(rgb, 1.0);
#endif
}
)";

// uGloss drives both the width and the strength of the highlight: 0 gives power 8 with strength 0,
// so no shine at all, 0.5 gives power 36 with strength 0.125, and 1 gives power 64 with strength
// 0.25.
constexpr const char* kStandard = R"(
void main() {
    vec4 base = baseColor();
    vec3 n = surfaceNormal();
    vec3 c = diffuse(base.rgb, n) + specular(n, viewDir(), 8.0 + 56.0 * uGloss, 0.25 * uGloss);
    emit(c, base.a);
}
)";

// Reads none of the light, camera or time uniforms that the shared part declares. The linker may
// drop those, so their locations can be -1 in this program, which glUniform calls silently ignore.
constexpr const char* kUnlit = R"(
void main() {
    vec4 base = baseColor();
    emit(base.rgb, base.a);
}
)";

// Wax crayon: diagonal strokes that skip over the paper's tooth, matte, a soft wrap of light.
constexpr const char* kCrayon = R"(
void main() {
    vec4 base = baseColor();
    vec2 uv = vUv;
    float along = uv.x + uv.y, across = uv.x - uv.y;
    float streak = vnoise(vec2(along * 5.0, across * 70.0)) * 0.6 + vnoise(vec2(along * 11.0, across * 140.0)) * 0.4;
    float tooth = vnoise(uv * 56.0);
    float gap = smoothstep(0.6, 0.74, streak * 0.55 + tooth * 0.45);
    vec3 paper = vec3(0.97, 0.96, 0.92);
    vec3 wax = base.rgb * (0.93 + 0.1 * streak);
    vec3 albedo = mix(wax, paper, gap * 0.6);
    vec3 n = surfaceNormal();
    // Wrapped diffuse: crayon has no hard shadow edge and no shine.
    vec3 c = uAmbient * albedo;
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        c += albedo * uLightColor[i] * clamp((dot(n, -uLightDir[i]) + 0.35) / 1.35, 0.0, 1.0);
    }
    emit(c, base.a);
}
)";

// Glitter: flakes on a grid, each with its own tilt, that flash as the view or time turns them.
constexpr const char* kGlitter = R"(
void main() {
    vec4 base = baseColor();
    vec3 n = surfaceNormal();
    vec3 v = viewDir();
    vec3 c = diffuse(base.rgb * 0.88, n) + specular(n, v, 24.0, 0.2);
    vec2 g = vUv * 36.0;
    vec2 cell = floor(g);
    vec2 f = fract(g) - 0.5;
    float h = hash12(cell);
    float h2 = hash12(cell + 17.3);
    vec3 tilt = normalize(n + 0.6 * vec3(h - 0.5, h2 - 0.5, hash12(cell + 5.1) - 0.5));
    float facing = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        facing = max(facing, dot(reflect(uLightDir[i], tilt), v));
    }
    float twinkle = 0.55 + 0.45 * sin(uTime * (2.0 + 3.0 * h) + h2 * 40.0);
    float flake = (1.0 - smoothstep(0.12, 0.38, length(f))) * step(0.55, h);
    float flash = pow(max(facing, 0.0), 12.0) * twinkle * flake;
    c += vec3(1.0, 0.97, 0.88) * flash * 1.4 + base.rgb * flake * 0.15;
    emit(c, base.a);
}
)";

// Water: moving ripples bend the light, caustic ridges brighten, a cool glossy rim.
constexpr const char* kWater = R"(
void main() {
    vec4 base = baseColor();
    vec2 p = vUv * 3.0;
    float t = uTime;
    float w1 = sin(p.x * 5.0 + t * 1.6 + 1.5 * sin(p.y * 3.0 + t * 0.7));
    float w2 = sin(p.y * 6.0 - t * 1.2 + 1.5 * sin(p.x * 4.0 - t * 0.5));
    float ridge = pow(1.0 - abs(w1 - w2) * 0.5, 6.0);
    vec3 n = bump(surfaceNormal(), (w1 + w2) * 0.004);
    vec3 v = viewDir();
    vec3 albedo = mix(base.rgb, base.rgb * vec3(0.8, 0.95, 1.12), 0.45);
    vec3 c = diffuse(albedo, n) + specular(n, v, 90.0, 0.7);
    c += ridge * vec3(0.22, 0.26, 0.28);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    c += rim * vec3(0.25, 0.32, 0.4);
    emit(c, base.a);
}
)";

// Oil paint: thick directional brush strokes whose ridges catch a glossy highlight.
constexpr const char* kOil = R"(
void main() {
    vec4 base = baseColor();
    vec2 uv = vUv;
    float warp = vnoise(uv * 3.0) * 1.2;
    float stroke = vnoise(vec2(uv.x * 3.0 + warp, uv.y * 26.0 + warp * 2.0));
    float fine = vnoise(vec2(uv.x * 9.0, uv.y * 80.0 + warp * 5.0));
    float height = stroke * 0.7 + fine * 0.3;
    vec3 n = bump(surfaceNormal(), height * 0.012);
    vec3 v = viewDir();
    vec3 albedo = base.rgb * (0.86 + 0.22 * height);
    vec3 c = diffuse(albedo, n) + specular(n, v, 40.0, 0.45);
    emit(c, base.a);
}
)";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aRect;
layout(location = 2) in vec2 aTile;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vRect;
out vec2 vTile;
out vec4 vColor;
void main() {
    vRect = aRect;
    vTile = aTile;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A rect with width 0 means aTile already is the texture coordinate; otherwise aTile counts
// repetitions of the rect (tiled sprites), which the fragment wraps.
constexpr const char* kSpriteFragment = R"(
in vec4 vRect;
in vec2 vTile;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec2 uv = vRect.z > 0.0 ? vRect.xy + fract(vTile) * vRect.zw : vTile;
    vec4 c = texture(uTex, uv) * vColor;
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// Glyph corners lie in the z = 0 plane of the text, and uMvp alone places them. The attributes sit
// at locations 0 and 2, with 1 unused, so vertex setup must follow those numbers.
constexpr const char* kTextVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uMvp * vec4(aPosition, 0.0, 1.0);
}
)";

// Glyphs are distance fields: 128/255 on the outline, 16 steps per atlas pixel.
constexpr const char* kTextFragment = R"(
in vec2 vUv;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float texels = (d - 128.0 / 255.0) * (255.0 / 16.0);
    vec2 perPixel = fwidth(vUv * uAtlasSize);
    float scale = max(0.5 * (perPixel.x + perPixel.y), 1e-3);
    float a = clamp(texels / scale + 0.5, 0.0, 1.0) * uColor.a;
    if (a < 0.004) discard;
    fragColor = vec4(uColor.rgb, a);
}
)";

// Returns a shader the caller must delete, or 0 with the compiler's log in error. On success error
// is left as it was.
GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    // The null length array tells GL the string ends at its NUL. GL copies the text, so src need
    // not outlive the call.
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the closing NUL and is 0 when there is no log. Keeping at
        // least one zeroed char makes log.data() a valid empty string in that case.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::string meshVertexSource() { return std::string(kHeader) + kMeshVertex; }

// Opaque and blended variants differ by one define, which selects the branch in emit(): blended
// output keeps its alpha and discards below 0.004, opaque output writes alpha 1.
std::string meshFragmentSource(SurfaceShader surface, bool blended) {
    const char* body = kStandard;
    switch (surface) {
        case SurfaceShader::Standard: body = kStandard; break;
        case SurfaceShader::Unlit:
        // A mesh with the sprite surface is shaded as unlit, so both kinds yield identical source
        // for the same blended flag.
        case SurfaceShader::Sprite: body = kUnlit; break;
        case SurfaceShader::Crayon: body = kCrayon; break;
        case SurfaceShader::Glitter: body = kGlitter; break;
        case SurfaceShader::Water: body = kWater; break;
        case SurfaceShader::Oil: body = kOil; break;
        // Not a real surface; it keeps the Standard body set above.
        case SurfaceShader::Count: break;
    }
    // The order matters: the define must follow #version yet precede the #ifdef in the shared
    // part, and the body calls functions that the shared part defines.
    return std::string(kHeader) + (blended ? "#define BLENDED 1\n" : "") + kSurfaceCommon + body;
}

std::string spriteVertexSource() { return std::string(kHeader) + kSpriteVertex; }
std::string spriteFragmentSource() { return std::string(kHeader) + kSpriteFragment; }
std::string textVertexSource() { return std::string(kHeader) + kTextVertex; }
// Coverage comes from distance in atlas texels over texels per screen pixel. A sample of 128/255
// lies on the outline and gives 0.5; 136/255 is half a texel inside, giving 1.0 at one texel per
// pixel but 0.75 at two, so edges stay about a pixel wide at either scale.
std::string textFragmentSource() { return std::string(kHeader) + kTextFragment; }

// The caller owns the returned program. On 0, error names the failing stage or the link step, and
// the objects made along the way have been released.
GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // The vertex shader did compile, so it has to be released here or it would leak.
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute locations are fixed by layout qualifiers in the vertex sources, so none need
    // binding before the link.
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL frees it once the program goes, so deleting
    // the program later cleans up all three objects.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        // Also frees the two shaders marked for deletion above.
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace pg::gl
