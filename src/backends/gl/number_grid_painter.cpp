// The number grids' instanced glyph quads: digit shapes as uniforms, one buffer of glyphs per grid.
#include "backends/gl/number_grid_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "backends/gl/fonts.h"
#include "backends/gl/shaders.h"
#include "platform/render/number_grid.h"

namespace pg::gl {

namespace {

// The quad's corner comes from the vertex number, its place from the instance: the glyph's cell,
// its left edge across the cell in units of a sixth, and the digit's box and atlas rectangle.
constexpr const char* kVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCell;
layout(location = 1) in float aDigit;
layout(location = 2) in float aUnit;
uniform mat4 uMvp;
uniform vec3 uGrid;  // origin x, y and the cell size, local units
uniform vec4 uBox[10];  // x0, y0, x1, y1 in cells, from the glyph's left edge and the cell's bottom
uniform vec4 uUv[10];
uniform vec2 uInset;  // how far in from the bitmap's edges the quad starts: in cells, and in the atlas
out vec2 vUv;
void main() {
    int d = int(aDigit + 0.5);
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 inCells = aCell + vec2(aUnit / 6.0, 0.0) + mix(uBox[d].xy + uInset.x, uBox[d].zw - uInset.x, corner);
    vUv = mix(uUv[d].xy + uInset.y, uUv[d].zw - uInset.y, corner);
    gl_Position = uMvp * vec4(uGrid.xy + inCells * uGrid.z, 0.0, 1.0);
}
)";

}  // namespace

// Calling it again after success does nothing. The fragment shader is the one shared with text, so
// uColor and the atlas uniforms are looked up in a program built from both sources.
bool NumberGridPainter::init(std::string& error) {
    if (program_) return true;
    program_ = buildProgram(kVertex, textFragmentSource(), error);
    if (!program_) {
        error = "number grid program: " + error;
        return false;
    }
    mvp_ = glGetUniformLocation(program_, "uMvp");
    grid_ = glGetUniformLocation(program_, "uGrid");
    boxes_ = glGetUniformLocation(program_, "uBox");
    uvs_ = glGetUniformLocation(program_, "uUv");
    inset_ = glGetUniformLocation(program_, "uInset");
    color_ = glGetUniformLocation(program_, "uColor");
    GlyphAtlas::setUpProgram(program_);
    return true;
}

void NumberGridPainter::free(Entry& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    e.vao = e.vbo = 0;
}

// Needs the GL context current. The digit tables stay, being plain memory sent with each draw; the
// grids' buffers are built again on their next draw after init().
void NumberGridPainter::destroy() {
    for (auto& [_, e] : entries_) free(e);
    entries_.clear();
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

// Fills the digit tables from the atlas and returns at once while they match its generation.
// Without the text face or a usable "0", haveDigits_ stays false, draw() draws nothing, and the
// next call tries again.
void NumberGridPainter::prepare(GlyphAtlas& atlas) {
    if (haveDigits_ && digitsGeneration_ == atlas.generation()) return;
    FontLibrary& lib = FontLibrary::shared();
    haveDigits_ = false;
    if (!lib.hasFace(FontLibrary::kTextFace)) return;
    const FontLibrary::GlyphRef zero = lib.glyph(FontLibrary::kTextFace, U'0');
    if (zero.face < 0 || zero.advance <= 0) return;
    // Three digit advances fill a cell; every digit stands on the baseline that centres a "0".
    const float k = 1.0f / (static_cast<float>(NumberGrid::kDigitsPerCell) * zero.advance * FontLibrary::kSdfPixelSize);
    cellsPerTexel_ = k;
    // Asking for a digit can fill the atlas and clear it, leaving the digits fetched before it
    // with stale coordinates. The second round then starts from a nearly empty texture. Slots are
    // copied, not referenced, because clearing destroys the originals.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = atlas.generation();
        GlyphAtlas::Slot slots[10];
        for (int d = 0; d < 10; ++d) slots[d] = atlas.slot(lib.glyph(FontLibrary::kTextFace, static_cast<char32_t>(U'0' + d)));
        if (atlas.generation() != generation) continue;  // the atlas started over mid-way
        // Puts the middle of the "0" at half the cell's height. With k 0.01, bottom -10 and height
        // 80 the baseline is 0.2, and the "0" reaches from 0.1 to 0.9.
        const float baseline = 0.5f - (slots[0].bottom + slots[0].height * 0.5f) * k;
        for (int d = 0; d < 10; ++d) {
            const GlyphAtlas::Slot& s = slots[d];
            float* box = &boxesData_[static_cast<std::size_t>(d) * 4];
            float* uv = &uvsData_[static_cast<std::size_t>(d) * 4];
            box[0] = s.left * k;
            box[1] = baseline + s.bottom * k;
            box[2] = s.drawn ? (s.left + s.width) * k : box[0];  // nothing drawn: an empty quad
            box[3] = s.drawn ? box[1] + s.height * k : box[1];
            uv[0] = s.u0, uv[1] = s.v0, uv[2] = s.u1, uv[3] = s.v1;
        }
        digitsGeneration_ = generation;
        // The "0" stands for the whole set: if it has no bitmap, no grid is drawn, while another
        // digit without one just becomes an empty quad.
        haveDigits_ = slots[0].drawn;
        return;
    }
}

// Returns 0 without touching GL when the digit tables belong to another atlas generation, since
// their coordinates would point at other glyphs. Otherwise it creates the grid's buffer if needed,
// refreshes it when the revision differs, and draws.
int NumberGridPainter::draw(const NumberGrid& grid, const Mat4& viewProj, const GlyphAtlas& atlas) {
    const auto& glyphs = grid.glyphs();
    if (!program_ || !haveDigits_ || digitsGeneration_ != atlas.generation() || glyphs.empty()) return 0;
    Entry& e = entries_[&grid];
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        const auto stride = static_cast<GLsizei>(sizeof(NumberGrid::Glyph));
        glEnableVertexAttribArray(0);
        // The integers reach the shader as plain floats, not scaled to 0..1, so cell 300 arrives
        // as 300.0. The divisor of 1 advances the attribute once per glyph instead of once per
        // corner.
        glVertexAttribPointer(0, 2, GL_UNSIGNED_SHORT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(NumberGrid::Glyph, x)));
        glVertexAttribDivisor(0, 1);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(NumberGrid::Glyph, digit)));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_BYTE, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(NumberGrid::Glyph, unit)));
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);
    }
    if (e.revision != grid.revision()) {
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        if (glyphs.size() > e.capacity) {
            // Grows by at least half to keep reallocations rare: a full buffer of 100 asked for
            // 101 becomes 150. The buffer keeps its name, so the vertex array set up above stays
            // valid.
            e.capacity = std::max(glyphs.size(), e.capacity * 3 / 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.capacity * sizeof(NumberGrid::Glyph)), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(glyphs.size() * sizeof(NumberGrid::Glyph)), glyphs.data());
        e.revision = grid.revision();
        e.count = glyphs.size();
    }
    const Mat4 mvp = viewProj * grid.transform().localToWorldMatrix();
    // A glyph's bitmap holds its distance field kSdfSpread texels past the outline on every side,
    // but only what lies within half a screen pixel of the outline shows: the quad is cut to that
    // (and a texel more), which halves the pixels shaded for large digits.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Width of one cell on screen. Clip space is 2 units wide, hence the half: an x scale of 0.1,
    // a viewport 800 wide and a cell size of 1 give 40 pixels. Taking the length of the x column
    // keeps this right when the view is rotated.
    const float cellPixels = std::hypot(mvp.at(0, 0), mvp.at(1, 0)) * static_cast<float>(viewport[2]) * 0.5f * grid.cellSize();
    // A cell of no width gets a huge value, which the clamp below turns into an inset of 0, the
    // uncut quad. With 96 texels per cell and 40 pixels, a pixel covers 2.4 texels; a spread of 8
    // would then give an inset of 8 - 1.2 - 1 = 5.8.
    const float texelsPerPixel = cellPixels > 0 ? 1.0f / (cellsPerTexel_ * cellPixels) : 1e9f;
    const float inset = std::clamp(static_cast<float>(FontLibrary::kSdfSpread) - 0.5f * texelsPerPixel - 1.0f, 0.0f,
                                   static_cast<float>(FontLibrary::kSdfSpread));
    const Color c = grid.color();
    glUseProgram(program_);
    // The same inset in two units, cells for the corners and atlas fractions for the texture
    // coordinates. Both must shrink together or the digits would be stretched.
    glUniform2f(inset_, inset * cellsPerTexel_, inset / static_cast<float>(GlyphAtlas::kSize));
    glUniformMatrix4fv(mvp_, 1, GL_FALSE, mvp.m);
    glUniform3f(grid_, grid.origin().x, grid.origin().y, grid.cellSize());
    glUniform4fv(boxes_, 10, boxesData_.data());
    glUniform4fv(uvs_, 10, uvsData_.data());
    glUniform4f(color_, c.r, c.g, c.b, c.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.texture());
    glBindVertexArray(e.vao);
    // Four strip vertices per glyph; the shader derives each corner from the vertex number, so no
    // corner buffer is bound.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(e.count));
    return static_cast<int>(e.count);
}

// Needs the GL context current. Grids are compared by address and never read, so an entry can be
// dropped after its grid has been destroyed.
void NumberGridPainter::collectGarbage(const std::vector<NumberGrid*>& live) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (std::find(live.begin(), live.end(), it->first) == live.end()) {
            free(it->second);
            // erase() hands back the next entry, so the loop advances by itself only when it keeps
            // one.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pg::gl
