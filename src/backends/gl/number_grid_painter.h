// Number grids drawn from the glyph atlas: one instanced draw of a quad per digit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gl/gl_api.h"
#include "backends/gl/glyph_atlas.h"
#include "platform/core/math.h"

namespace pg {
class NumberGrid;
}

namespace pg::gl {

// Every grid keeps a buffer of its glyphs on the GPU, sent again only when the grid's revision
// changes and grown only when it holds more glyphs than ever, so a steady or panning view costs one
// draw call and no new buffer storage. The digits' shapes and places in the atlas are looked up
// once per atlas generation and handed to the shader as uniforms.
class NumberGridPainter {
public:
    bool init(std::string& error);
    void destroy();
    // Before the atlas is prepared for the frame: makes sure the ten digits are in it.
    void prepare(GlyphAtlas& atlas);
    // Inside the sorted pass (blending on); viewProj of the camera. Answers the glyphs drawn.
    int draw(const NumberGrid& grid, const Mat4& viewProj, const GlyphAtlas& atlas);
    // Drops the buffers of grids no longer live. A live grid keeps its buffer while its numbers are
    // hidden, so zooming out and in again makes no new one.
    void collectGarbage(const std::vector<NumberGrid*>& live);

private:
    struct Entry {
        GLuint vao = 0, vbo = 0;
        std::size_t capacity = 0;  // glyphs the buffer holds
        std::uint64_t revision = 0;
        std::size_t count = 0;
    };
    static void free(Entry& e);

    GLuint program_ = 0;
    GLint mvp_ = -1, grid_ = -1, boxes_ = -1, uvs_ = -1, inset_ = -1, color_ = -1;
    float cellsPerTexel_ = 0;
    std::uint64_t digitsGeneration_ = 0;
    bool haveDigits_ = false;
    std::array<float, 40> boxesData_{}, uvsData_{};
    std::unordered_map<const NumberGrid*, Entry> entries_;
};

}  // namespace pg::gl
